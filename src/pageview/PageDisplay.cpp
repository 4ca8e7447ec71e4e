#include "pageview/PageDisplay.h"

#include "pageview/PageViewHost.h"

#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

struct PageDisplay::StartData {
};

const QColor PageDisplay::kBackgroundColor(0xA0, 0xAD, 0xCD);
const QColor PageDisplay::kBorderColor(0xCE, 0xCE, 0xCE);
const QColor PageDisplay::kCornerColor(0xFF, 0xFF, 0xFF);

PageDisplay::PageDisplay(QWidget* parent)
    : QWidget(parent)
    , targetStartData(std::make_unique<StartData>())
{
    vBar = new QScrollBar(Qt::Vertical, this);
    hBar = new QScrollBar(Qt::Horizontal, this);
}

PageDisplay::~PageDisplay() = default;

void PageDisplay::setMenuRunner(MenuRunner runner) { menuRunner = std::move(runner); }
void PageDisplay::selectFrame(const PictureFramePtr&) {}
void PageDisplay::updateView(bool) {}
void PageDisplay::addUndoItem(const UndoItemPtr&) {}
void PageDisplay::addPage(const PagePtr&) {}
void PageDisplay::deleteLastPage() {}
void PageDisplay::deletePage(int) {}
void PageDisplay::insertPage(const PagePtr&, int) {}
void PageDisplay::renumberPages() {}
void PageDisplay::resizeView() {}
void PageDisplay::setPageSize(double, double) {}
void PageDisplay::adjustScrollbarParameters() {}
void PageDisplay::HScroll(int) {}
void PageDisplay::VScroll(int) {}
void PageDisplay::scrollToPage(int) {}
void PageDisplay::updateMeasurements() {}
QColor PageDisplay::getPageBorderColor(int index) const { return borderColors.at(index); }
int PageDisplay::getPageLeft() const { return 0; }
void PageDisplay::convertGlobalToPage(int, int, int&, int&, int&) const {}
void PageDisplay::deleteAll() {}
bool PageDisplay::hasPhotos() const { return false; }
int PageDisplay::print(QPainter&, const PrintSetup&, int, int) { return 0; }
int PageDisplay::findPage(int, int) const { return -1; }
bool PageDisplay::findFrame(int, int, PagePtr&, PictureFramePtr&) const { return false; }
bool PageDisplay::findPageCoordinates(int, int, int&, int&) const { return false; }
void PageDisplay::deselectAll() {}
void PageDisplay::mouseUpAction(int, int) {}
void PageDisplay::selectDropFrame(int, int) {}
QList<PageDisplay::DropItem> PageDisplay::dropItemsFrom(const QMimeData&) { return {}; }
void PageDisplay::dropObject(const QList<DropItem>&, const QPoint&) {}
void PageDisplay::handlePictureDropOnFrame(const QList<DropItem>&) {}
void PageDisplay::handleFreeFormDrop(const QList<DropItem>&, int, int) {}
void PageDisplay::editCopyAction(const PictureFramePtr&) {}
void PageDisplay::editCutAction(const PictureFramePtr&) {}
void PageDisplay::editDeleteAction(const PictureFramePtr&) {}
void PageDisplay::editPasteAction(const PictureFramePtr&) {}
void PageDisplay::imageReset(const PictureFramePtr&) {}
void PageDisplay::rotateRight(const PictureFramePtr&) {}
void PageDisplay::rotateLeft(const PictureFramePtr&) {}
void PageDisplay::rotate180(const PictureFramePtr&) {}
void PageDisplay::handleBringForward() {}
void PageDisplay::handleBringToFront() {}
void PageDisplay::handleSendBackward() {}
void PageDisplay::handleSendToBack() {}
void PageDisplay::handleDeleteFrame(const PagePtr&, const PictureFramePtr&) {}
void PageDisplay::handleContextualClick(int, int) {}
void PageDisplay::paintEvent(QPaintEvent*) {}
void PageDisplay::resizeEvent(QResizeEvent*) {}
void PageDisplay::mousePressEvent(QMouseEvent*) {}
void PageDisplay::mouseMoveEvent(QMouseEvent*) {}
void PageDisplay::mouseReleaseEvent(QMouseEvent*) {}
void PageDisplay::wheelEvent(QWheelEvent*) {}
void PageDisplay::dragEnterEvent(QDragEnterEvent*) {}
void PageDisplay::dragMoveEvent(QDragMoveEvent*) {}
void PageDisplay::dragLeaveEvent(QDragLeaveEvent*) {}
void PageDisplay::dropEvent(QDropEvent*) {}
