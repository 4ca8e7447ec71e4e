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
#include "platform/WaitCursor.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cmath>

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

// The picture a clipboard or a drag carries as data: encoded bytes whenever it
// offers them, so that the picture opener decodes them with its limits. Another
// program's data offered as an image object would be decoded by Qt without them.
PageDisplay::DropItem pictureDataItem(const QMimeData& mime)
{
    PageDisplay::DropItem item;
    item.imageData = encodedPictureOf(mime);
    if (item.imageData.isEmpty() && mime.hasImage())
        item.image = qvariant_cast<QImage>(mime.imageData());
    return item;
}

// Where the pictures of one drop go, in page pixels: the first at the drop point,
// each next one a step down and right of the one before. One that would leave the
// page starts again at the page's top-left corner, then a step lower at each new
// start, passing by places within a step of one this drop has taken, so that a
// strip of every picture stays in sight.
class Cascade {
public:
    Cascade(const QSizeF& page, const QPointF& dropPoint) : m_page(page), m_dropPoint(dropPoint) {}

    QPointF next(const QSizeF& frame) const
    {
        if (m_taken.isEmpty())
            return m_dropPoint;
        const QPointF step(kCascadeStep, kCascadeStep);
        QPointF at = m_taken.last() + step;
        int starts = 0;
        while (leavesPage(at, frame) || crowds(at)) {
            if (!leavesPage(at, frame)) {
                at += step;
                continue;
            }
            at = QPointF(0, kCascadeStep * starts++);
            if (leavesPage(at, frame))
                return {}; // the page is full of this drop
        }
        return at;
    }

    void take(const QPointF& at) { m_taken.append(at); }

private:
    bool leavesPage(const QPointF& at, const QSizeF& frame) const
    {
        constexpr double slack = 1e-6;
        return at.x() + frame.width() > m_page.width() + slack || at.y() + frame.height() > m_page.height() + slack;
    }
    bool crowds(const QPointF& at) const
    {
        return std::any_of(m_taken.begin(), m_taken.end(), [&at](const QPointF& place) {
            return std::abs(place.x() - at.x()) < kCascadeStep && std::abs(place.y() - at.y()) < kCascadeStep;
        });
    }

    QSizeF m_page;
    QPointF m_dropPoint;
    QList<QPointF> m_taken;
};

// How the message about a refused picture names an item.
QString itemName(const PageDisplay::DropItem& item)
{
    if (item.hasFile)
        return QStringLiteral("\u201C%1\u201D").arg(QFileInfo(item.path).fileName());
    return QStringLiteral("the dropped picture");
}

// "“a.jpg”, “b.png” and 2 more were not placed.": the explanation of the one
// message a drop gives for the pictures the opener refused.
QString notPlacedText(const QStringList& names)
{
    constexpr int kNamed = 3;
    QString list;
    if (names.size() <= kNamed) {
        list = names.size() < 2
            ? names.value(0)
            : names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
    } else {
        list =
            names.mid(0, kNamed).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(names.size() - kNamed);
    }
    QString text = QStringLiteral("%1 %2 not placed.")
                       .arg(list, names.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    text[0] = text[0].toUpper();
    return text;
}

// A reason the opener gave, as a sentence of its own.
QString asSentence(const QString& reason)
{
    QString sentence = reason.trimmed();
    if (!sentence.endsWith(QLatin1Char('.')))
        sentence += QLatin1Char('.');
    return sentence;
}

// A picture the opener refused says why, in one message for the whole drop or paste.
void showRefusal(const QString& reason, const QString& explanation)
{
    GUDialogs::showError(asSentence(reason), explanation);
}

// The pictures of one drop the opener refused, each under its own reason: one message for
// the drop, the files grouped by reason in the order the reasons first came.
class Refusals {
public:
    void add(const QString& reason, const QString& name)
    {
        const QString sentence = asSentence(reason);
        auto group = std::find_if(m_groups.begin(), m_groups.end(),
                                  [&sentence](const Group& g) { return g.reason == sentence; });
        if (group == m_groups.end())
            m_groups.append({sentence, {name}});
        else
            group->names << name;
        ++m_count;
    }

    void show() const
    {
        if (m_groups.isEmpty())
            return;
        if (m_groups.size() == 1) {
            showRefusal(m_groups.first().reason, notPlacedText(m_groups.first().names));
            return;
        }
        QStringList paragraphs;
        for (const Group& group : m_groups)
            paragraphs << group.reason + QLatin1Char(' ') + notPlacedText(group.names);
        GUDialogs::showError(QStringLiteral("%1 pictures were not placed.").arg(m_count),
                             paragraphs.join(QStringLiteral("\n\n")));
    }

private:
    struct Group {
        QString reason;
        QStringList names;
    };
    QList<Group> m_groups;
    int m_count = 0;
};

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
                item = pictureDataItem(mime);
                dataTaken = true;
            }
            items.append(item);
        }
        return items;
    }
    items.append(pictureDataItem(mime));
    return items;
}

PicturePtr PageDisplay::getDragItemPicture(const DropItem& item, QString* error) const
{
    if (item.hasFile)
        return PictureOpener::open(item.path, error);
    if (!item.imageData.isEmpty())
        return PictureOpener::fromData(item.imageData, error);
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
    // Only the first item counts; what is no picture beeps and changes nothing,
    // and a picture the opener refused says why.
    QString refusal;
    const PicturePtr picture = items.isEmpty() ? nullptr : getDragItemPicture(items.first(), &refusal);
    if (!picture) {
        if (refusal.isEmpty())
            beep();
        else
            showRefusal(refusal, notPlacedText({itemName(items.first())}));
        return;
    }
    const WaitCursor busy;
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
    // Frames of several pictures are kept small enough that the cascade fits on
    // the page, though never below half the page; a single picture may fill it.
    const QSizeF pageSize = freeForm->size();
    const double spread = kCascadeStep * std::max<qsizetype>(items.size() - 1, 0) / Globals::resolution;
    const QSizeF room(std::max(pageSize.width() - spread, pageSize.width() / 2),
                      std::max(pageSize.height() - spread, pageSize.height() / 2));
    Cascade cascade(pageSize * Globals::resolution, QPointF(x, y));
    int placed = 0;
    int refused = 0;
    Refusals refusals;
    bool confirmed = false;
    PictureFramePtr last;
    for (const DropItem& item : items) {
        QString error;
        const PicturePtr picture = getDragItemPicture(item, &error);
        if (!picture) {
            // Not a picture: skipped, and the cascade does not move.
            if (!error.isEmpty())
                refusals.add(error, itemName(item));
            continue;
        }
        if (placed + 1 > kPicturesWithoutAsking && !confirmed) {
            if (!GUDialogs::showChoice(QStringLiteral("You are about to drop in more than five pictures."),
                                       QStringLiteral("Are you sure you wish to continue?"),
                                       QStringLiteral("Continue")))
                break;
            confirmed = true;
        }
        const WaitCursor busy;
        const QPointF at = cascade.next(freeForm->pictureFrameSize(picture, room) * Globals::resolution);
        const PictureFramePtr frame =
            freeForm->insertPicture(this, 0, at.x() / Globals::resolution, at.y() / Globals::resolution, picture, room);
        if (!frame) {
            ++refused;
            continue;
        }
        cascade.take(QPointF(frame->data.x, frame->data.y) * Globals::resolution);
        last = frame;
        updateView(true);
        ++placed;
    }
    refusals.show();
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
    // Pasted data is opened as dropped data is, with the same limits and the same orientation.
    QString refusal;
    const PicturePtr picture = getDragItemPicture(pictureDataItem(*mime), &refusal);
    if (!picture) {
        // Nothing to paste keeps the frame's photo quietly; a refused picture says why.
        if (!refusal.isEmpty())
            showRefusal(refusal, QStringLiteral("The picture on the clipboard was not pasted."));
        return;
    }
    const QByteArray record = mime->data(QString::fromLatin1(kFrameDataMimeType));

    const WaitCursor busy;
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
