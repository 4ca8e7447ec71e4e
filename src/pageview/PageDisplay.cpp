#include "pageview/PageDisplay.h"

#include "core/App.h"
#include "core/FrameSizeMenus.h"
#include "core/GUDialogs.h"
#include "core/Globals.h"
#include "model/FreeFormPage.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "model/UndoDeleteFrame.h"
#include "model/UndoDeletePage.h"
#include "model/UndoFrameSettings.h"
#include "model/UndoFreeFormFrameSet.h"
#include "model/UndoImageReset.h"
#include "model/UndoRotate.h"
#include "model/UndoSetPicture.h"
#include "pageview/PageViewHost.h"
#include "platform/DialogPresenter.h"
#include "platform/NumberText.h"
#include "platform/PictureOpener.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

// The before-state of a gesture's undo record: the selected frame's placement
// as it was when the frame was selected.
struct PageDisplay::StartData {
    PictureFrame::FrameData data;
};

const QColor PageDisplay::kBackgroundColor(0xA0, 0xAD, 0xCD);
const QColor PageDisplay::kBorderColor(0xCE, 0xCE, 0xCE);
const QColor PageDisplay::kCornerColor(0xFF, 0xFF, 0xFF);

namespace {

constexpr int kScrollBarThickness = 16;
constexpr int kScrollLineStep = 8;
constexpr double kVerticalPageStep = 0.75;
constexpr int kWheelPixelsPerStep = 4;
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

PageDisplay::PageDisplay(QWidget* parent)
    : QWidget(parent)
    , targetStartData(std::make_unique<StartData>())
{
    // The back buffer covers the whole view; the right button is the contextual click.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::PreventContextMenu);

    computeBorderColors(kBackgroundColor);

    vBar = new QScrollBar(Qt::Vertical, this);
    hBar = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {vBar, hBar}) {
        bar->setSingleStep(kScrollLineStep);
        bar->setRange(0, 0);
        bar->setPageStep(0);
        bar->setCursor(Qt::ArrowCursor);
    }
    connect(vBar, &QScrollBar::valueChanged, this, &PageDisplay::VScroll);
    connect(hBar, &QScrollBar::valueChanged, this, &PageDisplay::HScroll);

    menuRunner = [](QMenu& menu, const QPoint& globalPos) { return menu.exec(globalPos); };
    resizeView();
}

PageDisplay::~PageDisplay()
{
    // The application and its palettes must not keep a frame whose view is gone.
    App* app = App::instance();
    if (app && app->targetFrame && app->targetFrame->getParent() == this)
        app->setFrame(nullptr);
}

void PageDisplay::setMenuRunner(MenuRunner runner)
{
    menuRunner = std::move(runner);
}

// ---------------------------------------------------------------------------
// Geometry, scrolling and drawing

void PageDisplay::computeBorderColors(const QColor& base)
{
    for (int i = 0; i < kShadowSteps; ++i) {
        const double f = (i + 1) * 0.125;
        borderColors[i] = QColor(toInt32(base.red() * f), toInt32(base.green() * f), toInt32(base.blue() * f));
    }
}

QColor PageDisplay::getPageBorderColor(int index) const
{
    return borderColors.at(std::size_t(index));
}

void PageDisplay::resizeView()
{
    adjustScrollbars();
    adjustDisplay();
    adjustScrollbarParameters();
    draw();
}

void PageDisplay::resizeEvent(QResizeEvent*)
{
    resizeView();
}

void PageDisplay::adjustScrollbars()
{
    // A bar counts as shown when nobody hid it, so the layout holds before the window shows.
    const bool vVisible = vBar && !vBar->isHidden();
    const bool hVisible = hBar && !hBar->isHidden();
    const int w = width(), h = height();
    if (vBar) {
        const int barHeight = hVisible ? h - kScrollBarThickness : h - 2;
        vBar->setGeometry(w - kScrollBarThickness, 1, kScrollBarThickness, std::max(barHeight, 0));
    }
    if (hBar) {
        const int barWidth = vVisible ? w - kScrollBarThickness : w - 2;
        hBar->setGeometry(1, h - kScrollBarThickness, std::max(barWidth, 0), kScrollBarThickness);
    }
}

void PageDisplay::adjustDisplay()
{
    int x = 0, y = 0;
    if (vBar)
        x = vBar->isHidden() ? 1 : width() - vBar->x();
    if (hBar)
        y = hBar->isHidden() ? 1 : height() - hBar->y();
    const QSize wanted(std::max(width() - x - 1, 1), std::max(height() - y - 1, 1));
    if (display.size() != wanted) {
        display = QImage(wanted, QImage::Format_RGB32);
        // A buffer that cannot be had leaves the view blank rather than crashing the paint.
        if (display.isNull())
            display = QImage(1, 1, QImage::Format_RGB32);
    }
}

void PageDisplay::adjustScrollbarParameters()
{
    const int count = getPageCount();
    if (vBar) {
        const int total = count * (pageHeight + kPageGap);
        if (count > 0 && display.height() < total) {
            vBar->setPageStep(toInt32(display.height() * kVerticalPageStep));
            vBar->setMaximum(total - display.height());
        } else {
            vBar->setPageStep(0);
            vBar->setMaximum(0);
        }
    }
    if (hBar) {
        if (count > 0 && display.width() < pageWidth) {
            hBar->setPageStep(toInt32(pageWidth / 2.0));
            hBar->setMaximum(pageWidth - display.width());
        } else {
            hBar->setPageStep(0);
            hBar->setMaximum(0);
        }
    }
}

void PageDisplay::setPageSize(double width, double height)
{
    pageWidth = Globals::toPixels(width);
    pageHeight = Globals::toPixels(height);
}

void PageDisplay::HScroll(int value)
{
    xDisplayPosition = -value;
    updateView(true);
}

void PageDisplay::VScroll(int value)
{
    yDisplayPosition = -value;
    updateView(true);
}

void PageDisplay::scrollToPage(int index)
{
    if (vBar)
        vBar->setValue(index * (pageHeight + kPageGap));
}

void PageDisplay::updateMeasurements()
{
    for (const PagePtr& page : pages)
        page->update();
    updateView(true);
}

int PageDisplay::getPageLeft() const
{
    return toInt32(std::max((display.width() - pageWidth) / 2.0, 0.0) + xDisplayPosition);
}

void PageDisplay::convertGlobalToPage(int x, int y, int& page, int& pageX, int& pageY) const
{
    const int step = pageHeight + kPageGap;
    pageX = x - getPageLeft();
    const int c = toInt32(std::abs(double(yDisplayPosition)) + y);
    page = toInt32(double(c) / step);
    pageY = c - page * step;
}

void PageDisplay::updateView(bool redraw)
{
    forgetDepartedFrames();
    if (redraw)
        draw();
    QWidget::update();
}

void PageDisplay::draw()
{
    if (display.isNull())
        return;
    QPainter g(&display);
    drawBackground(g);
    if (pages.isEmpty())
        return;
    const int step = pageHeight + kPageGap;
    const int offset = std::abs(yDisplayPosition);
    const int first = std::max(offset / step, 0);
    const int last = std::min((offset + display.height()) / step + 1, getPageCount() - 1);
    const int left = getPageLeft();
    int y = first * step + yDisplayPosition;
    for (int i = first; i <= last; ++i) {
        const PagePtr& page = pages[i];
        page->update();
        drawPageShadow(g, left, y, page->getWidth(), page->getHeight());
        page->draw(g, left, y);
        y += step;
    }
}

void PageDisplay::drawBackground(QPainter& g)
{
    g.fillRect(QRect(0, 0, display.width(), display.height()), kBackgroundColor);
}

void PageDisplay::drawPageShadow(QPainter& g, int x, int y, int width, int height)
{
    // Outline i covers (width + i) by (height + i) pixels; the page drawn over
    // it leaves a six-pixel band right of and below it, darkest at the page.
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setBrush(Qt::NoBrush);
    for (int i = 0; i < kShadowSteps; ++i) {
        g.setPen(QPen(getPageBorderColor(i), 1));
        const double radius = (i + 1) / 2.0;
        g.drawRoundedRect(QRect(x, y, width + i - 1, height + i - 1), radius, radius);
    }
    g.restore();
}

void PageDisplay::drawBorder(QPainter& g)
{
    g.setPen(QPen(kBorderColor, 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(0, 0, width() - 1, height() - 1);
}

void PageDisplay::drawCorner(QPainter& g)
{
    if (!vBar || !hBar || vBar->isHidden() || hBar->isHidden())
        return;
    const int c = hBar->x() + hBar->width();
    const int r = vBar->y() + vBar->height();
    g.fillRect(QRect(c, r, width() - c, height() - r), kCornerColor);
}

void PageDisplay::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.drawImage(1, 1, display);
    drawCorner(g);
    drawBorder(g);
    emit Paint(g);
}

void PageDisplay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (opened)
        return;
    opened = true;
    emit Open();
}

// ---------------------------------------------------------------------------
// Page list and printing

void PageDisplay::refresh()
{
    adjustScrollbarParameters();
    updateView(true);
}

void PageDisplay::addPage(const PagePtr& page)
{
    if (!page)
        return;
    pages.append(page);
    renumberPages();
    refresh();
}

void PageDisplay::insertPage(const PagePtr& page, int index)
{
    if (!page || index < 0 || index > getPageCount())
        return;
    pages.insert(index, page);
    renumberPages();
    refresh();
}

void PageDisplay::deletePage(int index)
{
    if (index < 0 || index >= getPageCount())
        return;
    pages.removeAt(index);
    renumberPages();
    refresh();
}

void PageDisplay::deleteLastPage()
{
    if (!pages.isEmpty())
        pages.removeLast();
    refresh();
}

void PageDisplay::deleteAll()
{
    pages.clear();
    refresh();
}

void PageDisplay::renumberPages()
{
    for (int i = 0; i < getPageCount(); ++i) {
        pages[i]->pageNumber = i + 1;
        pages[i]->update();
    }
}

bool PageDisplay::hasPhotos() const
{
    return std::any_of(pages.begin(), pages.end(), [](const PagePtr& page) { return page->hasPhotos(); });
}

std::pair<int, int> PageDisplay::printRange(int firstPage, int lastPage) const
{
    return {firstPage <= 0 ? 1 : firstPage, lastPage <= 0 ? getPageCount() : std::min(lastPage, getPageCount())};
}

bool PageDisplay::hasPhotos(int firstPage, int lastPage) const
{
    const auto [first, last] = printRange(firstPage, lastPage);
    for (int i = first; i <= last; ++i) {
        if (pages[i - 1]->hasPhotos())
            return true;
    }
    return false;
}

int PageDisplay::print(QPainter& painter, const PrintSetup& setup, int firstPage, int lastPage)
{
    const auto [first, last] = printRange(firstPage, lastPage);

    PrintSetup pageSetup = setup;
    painter.save();
    if (setup.turned) {
        // A quarter turn clockwise: the page's top edge runs down the sheet's
        // right edge, page x down the sheet, page y leftwards across it.
        painter.translate(painter.device() ? painter.device()->width() : 0, 0);
        painter.rotate(90);
        std::swap(pageSetup.hres, pageSetup.vres);
        std::swap(pageSetup.pageLeft, pageSetup.pageTop);
    }
    auto* paged = dynamic_cast<QPagedPaintDevice*>(painter.device());
    int printed = 0;
    for (int i = first; i <= last; ++i) {
        const PagePtr& page = pages[i - 1];
        if (!page->hasPhotos())
            continue;
        // A new sheet only between two pages that print: no blank sheet is fed.
        if (printed > 0 && paged)
            paged->newPage();
        page->print(painter, pageSetup);
        ++printed;
    }
    painter.restore();
    return printed;
}

// ---------------------------------------------------------------------------
// Hit tests and selection

int PageDisplay::findPage(int x, int y) const
{
    int page = 0, px = 0, py = 0;
    convertGlobalToPage(x, y, page, px, py);
    if (page < 0 || page >= getPageCount())
        return -1;
    if (px < 0 || px > pageWidth || py < 0 || py > pageHeight)
        return -1;
    return page;
}

bool PageDisplay::findFrame(int x, int y, PagePtr& page, PictureFramePtr& frame) const
{
    const int index = findPage(x, y);
    if (index < 0) {
        page = nullptr;
        frame = nullptr;
        return false;
    }
    page = pages[index];
    int ignored = 0, px = 0, py = 0;
    convertGlobalToPage(x, y, ignored, px, py);
    const int j = page->findFrame(px, py);
    if (j >= 0) {
        frame = page->getFrame(j);
        return true;
    }
    frame = nullptr;
    return false;
}

bool PageDisplay::findPageCoordinates(int x, int y, int& pageX, int& pageY) const
{
    if (findPage(x, y) < 0)
        return false;
    int ignored = 0;
    convertGlobalToPage(x, y, ignored, pageX, pageY);
    return true;
}

void PageDisplay::selectFrame(const PictureFramePtr& frame)
{
    deselectAll();
    if (frame) {
        frame->selectPicture(true);
        targetFrame = frame;
        targetStartData->data = frame->data;
    }
    if (App* app = App::instance())
        app->setFrame(frame && frame->isSelected() ? frame : nullptr);
    updateView(true);
}

void PageDisplay::deselectAll()
{
    for (const PagePtr& page : pages)
        page->deselectAllFrames();
}

PagePtr PageDisplay::pageOf(const PictureFramePtr& frame) const
{
    if (!frame)
        return nullptr;
    for (const PagePtr& page : pages) {
        if (page->frames.contains(frame))
            return page;
    }
    return nullptr;
}

void PageDisplay::forgetDepartedFrames()
{
    // A frame that left the document (deleted, or taken away by an undo) must
    // not stay the target of later commands, which would act on it unseen.
    if (targetFrame && !pageOf(targetFrame)) {
        targetFrame->selectPicture(false); // should an undo bring it back, it comes back unhighlighted
        targetFrame = nullptr;
    }
    if (pressedFrame && !pageOf(pressedFrame))
        pressedFrame = nullptr;
    if (targetDropFrame && !pageOf(targetDropFrame))
        targetDropFrame = nullptr;
    if (targetPage && !pages.contains(targetPage))
        targetPage = nullptr;
    App* app = App::instance();
    if (app && app->targetFrame && app->targetFrame->getParent() == this && !pageOf(app->targetFrame))
        app->setFrame(nullptr);
}

// ---------------------------------------------------------------------------
// Mouse

void PageDisplay::setGestureCursor(Qt::CursorShape shape)
{
    if (shape == Qt::ArrowCursor)
        unsetCursor();
    else
        setCursor(shape);
}

void PageDisplay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (pressAccepted)
        return; // a second button during a gesture
    const QPoint p = event->position().toPoint();
    pressAccepted = mouseDown(p.x(), p.y(), event->button(), event->modifiers());
}

void PageDisplay::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint p = event->position().toPoint();
    if (pressAccepted) {
        mouseDrag(p.x(), p.y());
        return;
    }
    if (event->buttons() == Qt::NoButton) {
        PagePtr page;
        PictureFramePtr frame;
        findFrame(p.x(), p.y(), page, frame);
        setGestureCursor(frame && frame->hasPhoto() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    }
    emit MouseMove(p.x(), p.y());
}

void PageDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!pressAccepted || event->button() != Qt::LeftButton)
        return;
    pressAccepted = false;
    const QPoint p = event->position().toPoint();
    mouseUp(p.x(), p.y());
}

bool PageDisplay::mouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    shiftDown = modifiers.testFlag(Qt::ShiftModifier);
    scaleImageFlag = false;
    moveImageFlag = false;
    pressedFrame = nullptr;
    startXMousePosition = lastXMousePosition = x;
    startYMousePosition = lastYMousePosition = y;

    if (button == Qt::RightButton) {
        // A click beside every frame leaves the highlight where it is, and with
        // it the target, so the commands reach the frame that shows selected.
        PictureFramePtr hit;
        findFrame(x, y, targetPage, hit);
        if (hit)
            selectFrame(hit);
        handleContextualClick(x, y);
        return false;
    }
    if (button != Qt::LeftButton)
        return false;

    findFrame(x, y, targetPage, targetFrame);
    if (!targetFrame) {
        selectFrame(nullptr);
        targetPage = nullptr;
        targetFrame = nullptr;
        return false;
    }
    int px = 0, py = 0;
    findPageCoordinates(x, y, px, py);
    mouseDeltaX = targetFrame->data.x - px / Globals::resolution;
    mouseDeltaY = targetFrame->data.y - py / Globals::resolution;
    const PictureFramePtr frame = targetFrame;
    selectFrame(frame);
    if (!frame->hasPhoto())
        return false;
    // Alt is the zoom key; Ctrl too, since window managers often take Alt-drag.
    if (modifiers & (Qt::AltModifier | Qt::ControlModifier)) {
        setGestureCursor(Qt::SizeVerCursor);
        scaleImageFlag = true;
    } else {
        setGestureCursor(Qt::ClosedHandCursor);
    }
    pressedFrame = frame;
    return true;
}

void PageDisplay::mouseDrag(int x, int y)
{
    if (x == lastXMousePosition && y == lastYMousePosition)
        return;
    const PictureFramePtr frame = pressedFrame;
    if (frame) {
        if (shiftDown) {
            int px = 0, py = 0;
            if (findPageCoordinates(x, y, px, py)) {
                frame->data.x = px / Globals::resolution + mouseDeltaX;
                frame->data.y = py / Globals::resolution + mouseDeltaY;
                updateView(true);
            }
        } else {
            const int dx = lastXMousePosition - x;
            const int dy = lastYMousePosition - y;
            if (scaleImageFlag)
                frame->scalePicture(dy);
            else if (frame->movePicture(dx, dy))
                moveImageFlag = true;
            // The redraw re-renders every visible page, the frame's among them.
            updateView(true);
        }
    }
    lastXMousePosition = x;
    lastYMousePosition = y;
}

void PageDisplay::mouseUp(int x, int y)
{
    const PictureFramePtr frame = pressedFrame;
    QString name;
    if (scaleImageFlag)
        name = QStringLiteral("Image Resize");
    else if (shiftDown)
        name = QStringLiteral("Move");
    else if (moveImageFlag)
        name = QStringLiteral("Image Move");
    if (frame && !name.isEmpty())
        addUndoItem(std::make_shared<UndoFrameSettings>(name, frame, targetStartData->data));

    PagePtr pageUnder;
    PictureFramePtr frameUnder;
    findFrame(x, y, pageUnder, frameUnder);
    setGestureCursor(frameUnder && frameUnder->hasPhoto() ? Qt::OpenHandCursor : Qt::ArrowCursor);

    // The pressed frame stays the selected and targeted one wherever the
    // pointer was let go, so the next command reaches the highlighted frame.
    if (frame) {
        targetFrame = frame;
        targetPage = pageOf(frame);
    }
    scaleImageFlag = false;
    moveImageFlag = false;
    emit Change();
    shiftDown = false;
    pressedFrame = nullptr;
    if (App* app = App::instance())
        app->setFrame(targetFrame);
}

void PageDisplay::mouseUpAction(int x, int y)
{
    if (QApplication::mouseButtons() != Qt::NoButton)
        return;
    findFrame(x, y, targetPage, targetFrame);
    setGestureCursor(targetFrame ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void PageDisplay::wheelEvent(QWheelEvent* event)
{
    // One notch is as many steps as the desktop scrolls lines (3 by default),
    // each step four pixels; high-resolution wheels add up to whole steps.
    const int lines = std::max(QApplication::wheelScrollLines(), 1);
    const QPoint angle = event->angleDelta();
    wheelRemainderX -= angle.x() * lines;
    wheelRemainderY -= angle.y() * lines;
    const int deltaX = wheelRemainderX / 120;
    const int deltaY = wheelRemainderY / 120;
    wheelRemainderX -= deltaX * 120;
    wheelRemainderY -= deltaY * 120;
    if (deltaX != 0 && hBar)
        hBar->setValue(hBar->value() + deltaX * kWheelPixelsPerStep);
    if (deltaY != 0 && vBar)
        vBar->setValue(vBar->value() + deltaY * kWheelPixelsPerStep);
    // The view always keeps the wheel, whatever the window answers: it has
    // scrolled with it, and a touchpad's later steps must keep coming here.
    const QPoint p = event->position().toPoint();
    emit MouseWheel(p.x(), p.y(), deltaX, deltaY);
    event->accept();
}

// ---------------------------------------------------------------------------
// Drag and drop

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
        for (const QUrl& url : mime.urls()) {
            DropItem item;
            item.hasFile = true;
            if (url.isLocalFile())
                item.path = url.toLocalFile();
            items.append(item);
        }
        return items;
    }
    DropItem item;
    item.imageData = encodedPictureOf(mime);
    if (item.imageData.isEmpty() && mime.hasImage())
        item.image = qvariant_cast<QImage>(mime.imageData());
    items.append(item);
    return items;
}

PicturePtr PageDisplay::getDragItemPicture(const DropItem& item) const
{
    if (item.hasFile)
        return item.path.isEmpty() ? nullptr : PictureOpener::open(item.path);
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
// Editing commands

void PageDisplay::addUndoItem(const UndoItemPtr& item)
{
    if (parentWindow && item)
        parentWindow->addUndoItem(item);
}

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

void PageDisplay::editDeleteAction(const PictureFramePtr& frame)
{
    if (!frame || !frame->hasPhoto())
        return;
    removePicture(frame, QStringLiteral("Delete"), false);
}

void PageDisplay::removePicture(const PictureFramePtr& frame, const QString& name, bool redoWithPlacementBefore)
{
    const PicturePtr beforePicture = frame->getPicture();
    const PictureFrame::FrameData beforeData = frame->data;
    frame->setPicture(nullptr, false);
    updateView(true);
    addUndoItem(std::make_shared<UndoSetPicture>(name, frame, beforePicture, beforeData, nullptr,
                                                 redoWithPlacementBefore ? beforeData : frame->data));
    emit Dirty(true);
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

void PageDisplay::imageReset(const PictureFramePtr& frame)
{
    if (!frame || !frame->hasPhoto())
        return;
    addUndoItem(std::make_shared<UndoImageReset>(QStringLiteral("Image Reset"), frame));
    frame->imageReset();
    updateView(true);
    emit Dirty(true);
}

void PageDisplay::rotateCommand(const PictureFramePtr& frame, const QString& name, double rotation)
{
    if (!frame || !frame->hasPhoto())
        return;
    frame->rotateBy(rotation);
    updateView(true);
    addUndoItem(std::make_shared<UndoRotate>(name, frame, rotation));
    emit Dirty(true);
}

void PageDisplay::rotateRight(const PictureFramePtr& frame)
{
    rotateCommand(frame, QStringLiteral("Rotate Right"), 90);
}

void PageDisplay::rotateLeft(const PictureFramePtr& frame)
{
    rotateCommand(frame, QStringLiteral("Rotate Left"), -90);
}

void PageDisplay::rotate180(const PictureFramePtr& frame)
{
    rotateCommand(frame, QStringLiteral("Rotate 180"), 180);
}

void PageDisplay::zOrderCommand(ZOrder move, const QString& name)
{
    const PictureFramePtr frame = targetFrame;
    const PagePtr page = pageOf(frame);
    if (!page)
        return;
    const QList<PictureFramePtr> before = page->cloneFrames();
    switch (move) {
    case ZOrder::Forward: page->sendForwards(frame->id); break;
    case ZOrder::ToFront: page->sendToFront(frame->id); break;
    case ZOrder::Backward: page->sendBackwards(frame->id); break;
    case ZOrder::ToBack: page->sendToBack(frame->id); break;
    }
    addUndoItem(std::make_shared<UndoFreeFormFrameSet>(name, page, before, page->frames));
    updateView(true);
}

void PageDisplay::handleBringForward()
{
    zOrderCommand(ZOrder::Forward, QStringLiteral("Bring Forward"));
}

void PageDisplay::handleBringToFront()
{
    zOrderCommand(ZOrder::ToFront, QStringLiteral("Bring To Front"));
}

void PageDisplay::handleSendBackward()
{
    zOrderCommand(ZOrder::Backward, QStringLiteral("Send Backward"));
}

void PageDisplay::handleSendToBack()
{
    zOrderCommand(ZOrder::ToBack, QStringLiteral("Send To Back"));
}

void PageDisplay::handleDeleteFrame(const PagePtr& page, const PictureFramePtr& frame)
{
    if (!page || !frame)
        return;
    const int index = page->deleteFrame(frame);
    if (index < 0)
        return;
    auto record = std::make_shared<UndoDeleteFrame>(QStringLiteral("Delete Frame"), frame);
    record->index = index;
    addUndoItem(record);
    frame->selectPicture(false);
    updateView(true);
}

bool PageDisplay::deletePageAction(int index)
{
    if (index < 0 || index >= getPageCount())
        return false;
    if (pages[index]->hasPhotos()
        && !GUDialogs::showChoice(QStringLiteral("This page has photos on it."),
                                  QStringLiteral("Do you wish to delete this page?"), QStringLiteral("Delete")))
        return false;
    deletePage(index);
    return true;
}

// ---------------------------------------------------------------------------
// Contextual menu

std::unique_ptr<QMenu> PageDisplay::createContextualMenu(int x, int y, QAction** undoItem, QAction** redoItem)
{
    auto menu = std::make_unique<QMenu>(this);
    PagePtr page;
    PictureFramePtr frame;
    const bool hit = findFrame(x, y, page, frame);
    const bool freeForm = dynamic_cast<FreeFormPage*>(page.get()) != nullptr;
    const bool photo = hit && frame->hasPhoto();
    const QString separator = QStringLiteral("-");
    QMenu* m = menu.get();
    auto lastIsSeparator = [m] { return !m->actions().isEmpty() && m->actions().constLast()->isSeparator(); };

    if (parentWindow && !parentWindow->undoName().isEmpty())
        *undoItem = Globals::addMenuItem(m, QStringLiteral("Undo ") + parentWindow->undoName());
    if (parentWindow && !parentWindow->redoName().isEmpty())
        *redoItem = Globals::addMenuItem(m, QStringLiteral("Redo ") + parentWindow->redoName());
    if (!m->actions().isEmpty())
        Globals::addMenuItem(m, separator);
    if (photo) {
        Globals::addMenuItem(m, QStringLiteral("Cut"));
        Globals::addMenuItem(m, QStringLiteral("Copy"));
    }
    if (hit && holdsPicture(QGuiApplication::clipboard()->mimeData()))
        Globals::addMenuItem(m, QStringLiteral("Paste"));
    if (photo) {
        Globals::addMenuItem(m, QStringLiteral("Delete"));
        Globals::addMenuItem(m, separator);
    }
    const QList<Globals::FrameDimension> sizes = App::instance() ? App::instance()->frameSizeList
                                                                 : QList<Globals::FrameDimension>();
    if (hit && freeForm) {
        // The builder enables each item from the frame the click selected.
        QMenu* sub = Globals::addSubMenu(m, QStringLiteral("Frame Size"));
        Globals::buildFrameSizeMenu(sizes, sub, photo);
    }
    if (photo) {
        QMenu* sub = Globals::addSubMenu(m, QStringLiteral("Rotate"));
        Globals::addMenuItem(sub, QStringLiteral("Rotate Right"));
        Globals::addMenuItem(sub, QStringLiteral("Rotate Left"));
        Globals::addMenuItem(sub, QStringLiteral("Rotate 180"));
    }
    if (hit) {
        QMenu* sub = Globals::addSubMenu(m, QStringLiteral("Arrange"));
        Globals::addMenuItem(sub, QStringLiteral("Send Forward"));
        Globals::addMenuItem(sub, QStringLiteral("Send To Front"));
        Globals::addMenuItem(sub, separator);
        Globals::addMenuItem(sub, QStringLiteral("Send Backward"));
        Globals::addMenuItem(sub, QStringLiteral("Send To Back"));
    }
    if (photo) {
        Globals::addMenuItem(m, separator);
        Globals::addMenuItem(m, QStringLiteral("Reset Image"));
    }
    if (!m->actions().isEmpty() && !lastIsSeparator())
        Globals::addMenuItem(m, separator);
    bool pageItems = false;
    if (freeForm) {
        int index = 0, px = 0, py = 0;
        convertGlobalToPage(x, y, index, px, py);
        QMenu* sub = Globals::addSubMenu(m, QStringLiteral("Create Frame"));
        Globals::buildCreateFrameSizeMenu(sizes, sub, page, px / Globals::resolution, py / Globals::resolution);
        pageItems = true;
    }
    if (hit && freeForm) {
        Globals::addMenuItem(m, QStringLiteral("Delete Frame"));
        pageItems = true;
    }
    if (pageItems)
        Globals::addMenuItem(m, separator);
    Globals::addMenuItem(m, QStringLiteral("Delete Page"));
    return menu;
}

void PageDisplay::handleContextualClick(int x, int y)
{
    if (findPage(x, y) < 0)
        return;
    PagePtr page;
    PictureFramePtr frame;
    findFrame(x, y, page, frame);
    targetPage = page;

    QAction* undoItem = nullptr;
    QAction* redoItem = nullptr;
    const std::unique_ptr<QMenu> menu = createContextualMenu(x, y, &undoItem, &redoItem);
    QAction* chosen = menuRunner ? menuRunner(*menu, mapToGlobal(QPoint(x, y))) : nullptr;
    const QString text = chosen ? chosen->text() : QString();

    if (!chosen) {
    } else if (chosen == undoItem) {
        if (parentWindow)
            parentWindow->undoAction();
    } else if (chosen == redoItem) {
        if (parentWindow)
            parentWindow->redoAction();
    } else if (text == QLatin1String("Cut")) {
        editCutAction(frame);
    } else if (text == QLatin1String("Copy")) {
        editCopyAction(frame);
    } else if (text == QLatin1String("Paste")) {
        editPasteAction(frame);
    } else if (text == QLatin1String("Delete")) {
        editDeleteAction(frame);
    } else if (text == QLatin1String("Rotate Right")) {
        rotateRight(frame);
    } else if (text == QLatin1String("Rotate Left")) {
        rotateLeft(frame);
    } else if (text == QLatin1String("Rotate 180")) {
        rotate180(frame);
    } else if (text == QLatin1String("Send Forward")) {
        handleBringForward();
    } else if (text == QLatin1String("Send To Front")) {
        handleBringToFront();
    } else if (text == QLatin1String("Send Backward")) {
        handleSendBackward();
    } else if (text == QLatin1String("Send To Back")) {
        handleSendToBack();
    } else if (text == QLatin1String("Reset Image")) {
        imageReset(getTargetFrame());
    } else if (text == QLatin1String("Delete Frame")) {
        handleDeleteFrame(page, frame);
    } else if (text == QLatin1String("Delete Page")) {
        // The page that was clicked, wherever it stands once the menu has closed.
        const int index = int(pages.indexOf(page));
        const bool heldPhotos = page && page->hasPhotos();
        const bool removed = deletePageAction(index);
        if (removed)
            addUndoItem(std::make_shared<UndoDeletePage>(QStringLiteral("Delete Page"), this, page, index));
        // Photos that only an undo can bring back still make the window worth asking about.
        emit Dirty(getPageCount() > 0 || (removed && heldPhotos));
    }
    emit Change();
    targetPage = nullptr;
}
