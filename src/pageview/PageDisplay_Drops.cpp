#include "pageview/PageDisplay.h"

#include "core/GUDialogs.h"
#include "core/Globals.h"
#include "model/FreeFormPage.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "model/UndoFreeFormFrameSet.h"
#include "model/UndoSetPicture.h"
#include "platform/DialogPresenter.h"
#include "platform/PictureOpener.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace {

constexpr int kCascadeStep = 30;
constexpr int kPicturesWithoutAsking = 5;

// A picture carried by the clipboard or a drag as encoded bytes (PNG, JPEG...),
// decoded by the one picture opener with its limits.
QByteArray encodedPictureOf(const QMimeData& mime)
{
    for (const QString& format : mime.formats()) {
        if (format.startsWith(QLatin1String("image/"))) {
            const QByteArray bytes = mime.data(format);
            if (!bytes.isEmpty())
                return bytes;
        }
    }
    return {};
}

PicturePtr pictureOf(const QMimeData& mime)
{
    if (mime.hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime.imageData());
        if (!image.isNull())
            return Picture::fromImage(image);
    }
    const QByteArray bytes = encodedPictureOf(mime);
    return bytes.isEmpty() ? nullptr : PictureOpener::fromData(bytes);
}

// Every drag is welcome, but only as a copy: the source is never deleted.
bool acceptAsCopy(QDropEvent* event)
{
    if (!(event->possibleActions() & Qt::CopyAction))
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void beep()
{
    DialogPresenter::current().beep();
}

} // namespace

bool PageDisplay::deselectDropFrame()
{
    for (const PagePtr& page : pages) {
        if (page->deselectDrop())
            return true;
    }
    return false;
}

void PageDisplay::selectDropFrame(int x, int y)
{
    bool changed = deselectDropFrame();
    targetDropFrame = nullptr;
    PagePtr page;
    PictureFramePtr frame;
    if (findFrame(x, y, page, frame)) {
        targetDropFrame = frame;
        frame->selectDrop(true);
        changed = true;
    }
    if (changed)
        updateView(true);
}

void PageDisplay::dragEnterEvent(QDragEnterEvent* event)
{
    acceptAsCopy(event);
}

void PageDisplay::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptAsCopy(event))
        return;
    const QPoint p = event->position().toPoint();
    selectDropFrame(p.x(), p.y());
}

void PageDisplay::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
    if (deselectDropFrame())
        updateView(true);
}

void PageDisplay::dropEvent(QDropEvent* event)
{
    if (!acceptAsCopy(event))
        return;
    // The drag source waits for this event to return: reading files and any
    // question the drop asks happen after it, from the event loop.
    const QList<DropItem> items = event->mimeData() ? dropItemsFrom(*event->mimeData()) : QList<DropItem>();
    const QPoint position = event->position().toPoint();
    QMetaObject::invokeMethod(
        this, [this, items, position] { dropObject(items, position); }, Qt::QueuedConnection);
}

bool PageDisplay::holdsPicture(const QMimeData* mime)
{
    // Judged by the formats offered: reading another program's clipboard data
    // is a transfer between processes, too slow for a menu enabled on every click.
    if (!mime)
        return false;
    const QStringList formats = mime->formats();
    return mime->hasImage() || std::any_of(formats.begin(), formats.end(), [](const QString& format) {
               return format.startsWith(QLatin1String("image/"));
           });
}

QList<PageDisplay::DropItem> PageDisplay::dropItemsFrom(const QMimeData& mime)
{
    QList<DropItem> items;
    const auto withPictureData = [&mime](DropItem item) {
        item.imageData = encodedPictureOf(mime);
        if (item.imageData.isEmpty() && mime.hasImage())
            item.image = qvariant_cast<QImage>(mime.imageData());
        return item;
    };
    if (mime.hasUrls()) {
        // A web browser drags an image as its web link together with the
        // picture's data: the first link that is no local file carries that data.
        bool dataTaken = false;
        for (const QUrl& url : mime.urls()) {
            DropItem item;
            if (url.isLocalFile()) {
                item.hasFile = true;
                item.path = url.toLocalFile();
            } else if (!dataTaken) {
                item = withPictureData(item);
                dataTaken = true;
            }
            items.append(item);
        }
        return items;
    }
    items.append(withPictureData(DropItem()));
    return items;
}

PicturePtr PageDisplay::getDragItemPicture(const DropItem& item) const
{
    if (item.hasFile)
        return PictureOpener::open(item.path);
    if (!item.imageData.isEmpty())
        return PictureOpener::fromData(item.imageData);
    if (!item.image.isNull())
        return Picture::fromImage(item.image);
    return nullptr;
}

void PageDisplay::dropObject(const QList<DropItem>& items, const QPoint& position)
{
    if (getPageCount() == 0) {
        GUDialogs::showError(
            QStringLiteral("Before you can add pictures, you need to add a page layout for your pictures."),
            QStringLiteral("Please add a page by double clicking on one of the page layouts on the right side "
                           "of the window."));
        return;
    }
    const int x = position.x(), y = position.y();
    findFrame(x, y, targetPage, targetDropFrame);
    if (!targetPage) {
        beep();
    } else if (targetDropFrame) {
        handlePictureDropOnFrame(items);
    } else if (dynamic_cast<FreeFormPage*>(targetPage.get())) {
        int index = 0, px = 0, py = 0;
        convertGlobalToPage(x, y, index, px, py);
        handleFreeFormDrop(items, px, py);
    }
    if (deselectDropFrame())
        updateView(true);
}

void PageDisplay::handlePictureDropOnFrame(const QList<DropItem>& items)
{
    const PictureFramePtr frame = targetDropFrame;
    if (!frame)
        return;
    // Only the first item counts; what is no picture beeps and changes nothing.
    const PicturePtr picture = items.isEmpty() ? nullptr : getDragItemPicture(items.first());
    if (!picture) {
        beep();
        return;
    }
    const PicturePtr beforePicture = frame->getPicture();
    const PictureFrame::FrameData beforeData = frame->data;
    if (!frame->setPicture(picture, true)) {
        beep();
        return;
    }
    const PictureFrame::FrameData afterData = frame->data;
    selectFrame(frame);
    addUndoItem(std::make_shared<UndoSetPicture>(QStringLiteral("Picture Drop"), frame, beforePicture, beforeData,
                                                 frame->getPicture(), afterData));
    emit Dirty(true);
    emit Change();
}

void PageDisplay::handleFreeFormDrop(const QList<DropItem>& items, int x, int y)
{
    const PagePtr page = targetPage;
    auto* freeForm = dynamic_cast<FreeFormPage*>(page.get());
    if (!freeForm)
        return;
    const QList<PictureFramePtr> before = page->cloneFrames();
    int placed = 0;
    int refused = 0;
    bool confirmed = false;
    PictureFramePtr last;
    for (const DropItem& item : items) {
        const PicturePtr picture = getDragItemPicture(item);
        if (!picture)
            continue; // not a picture: skipped, and the cascade does not move
        if (placed + 1 > kPicturesWithoutAsking && !confirmed) {
            if (!GUDialogs::showChoice(QStringLiteral("You are about to drop in more than five pictures."),
                                       QStringLiteral("Are you sure you wish to continue?"),
                                       QStringLiteral("Continue")))
                break;
            confirmed = true;
        }
        const PictureFramePtr frame =
            freeForm->insertPicture(this, 0, (x + kCascadeStep * placed) / Globals::resolution,
                                    (y + kCascadeStep * placed) / Globals::resolution, picture);
        if (!frame) {
            ++refused;
            continue;
        }
        last = frame;
        updateView(true);
        ++placed;
    }
    if (refused > 0)
        GUDialogs::showError(QStringLiteral("A picture is too large to be placed on the page."),
                             PictureFrame::pixelBudgetExplanation());
    // Nothing placed: nothing changed, so nothing to undo and nothing to save.
    if (placed == 0)
        return;
    selectFrame(last);
    addUndoItem(std::make_shared<UndoFreeFormFrameSet>(QStringLiteral("Picture Drop"), page, before, page->frames));
    emit Dirty(true);
    emit Change();
}

// ---------------------------------------------------------------------------
// Clipboard

void PageDisplay::editCopyAction(const PictureFramePtr& frame)
{
    if (!frame || !frame->hasPhoto())
        return;
    auto* mime = new QMimeData;
    mime->setImageData(*frame->getPicture());
    mime->setData(QString::fromLatin1(kFrameDataMimeType), frame->data.stringValue(false));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void PageDisplay::editCutAction(const PictureFramePtr& frame)
{
    if (!frame || !frame->hasPhoto())
        return;
    // A fresh clipboard content with the picture only: no placement record of an earlier copy stays.
    auto* mime = new QMimeData;
    mime->setImageData(*frame->getPicture());
    QGuiApplication::clipboard()->setMimeData(mime);
    removePicture(frame, QStringLiteral("Cut"), true);
}

void PageDisplay::editPasteAction(const PictureFramePtr& frame)
{
    if (!frame)
        return;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    const PicturePtr picture = pictureOf(*mime);
    if (!picture)
        return; // nothing to paste: the frame keeps its photo
    const QByteArray record = mime->data(QString::fromLatin1(kFrameDataMimeType));

    const PicturePtr beforePicture = frame->getPicture();
    const PictureFrame::FrameData beforeData = frame->data;
    if (!frame->setPicture(picture, true)) {
        beep();
        return;
    }
    if (!record.isEmpty())
        frame->applyPastedFrameData(record);
    updateView(true);
    addUndoItem(std::make_shared<UndoSetPicture>(QStringLiteral("Paste"), frame, beforePicture, beforeData,
                                                 frame->getPicture(), frame->data));
    emit Dirty(true);
}
