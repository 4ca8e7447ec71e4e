/*
 * Builds one sheet of the document from a template: it makes a preview picture when the size fits
 * the pixel budget, asks the template for a frame per rectangle, then renders once. The frame list
 * doubles as the z-order, and the send* methods reorder it by frame id. update repaints the shared
 * preview from the bottom frame up. Printing first prepares every frame's piece concurrently in
 * preparePrint, then draws them in printPieces, in the same bottom-up order. The static budget and
 * refusal functions let the window check a template before it creates a page.
 */
#include "model/Page.h"

#include "model/FrameHost.h"
#include "model/FreeFormFrame.h"
#include "model/Layout.h"
#include "model/ModelSettings.h"
#include "model/PictureFrame.h"
#include "model/PrintSetup.h"
#include "platform/NumberText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>

// When the budget fails, display stays null: getWidth and getHeight then return 0, and both draw
// and update do nothing.
Page::Page(FrameHost* host, double width, double height) : parent(host), pageWidth(width), pageHeight(height)
{
    // A template may name any page size; only the preview is bounded, so a huge
    // page never asks for gigabytes (or, with overcommit, takes them).
    if (fitsPixelBudget(width, height))
        display = Picture::create(ModelSettings::toPixels(width), ModelSettings::toPixels(height));
}

bool Page::fitsPixelBudget(double pageWidth, double pageHeight)
{
    // The sizes are widened to qint64 so that w * h cannot overflow int for very large pages.
    const qint64 w = ModelSettings::toPixels(pageWidth), h = ModelSettings::toPixels(pageHeight);
    // For example, an 8.5 by 11 inch page is 612 by 792, or 484,704 pixels.
    return w >= 1 && h >= 1 && w * h <= kMaxFramePixels;
}

namespace {
bool tooSmall(const Layout& layout)
{
    // Any side under 1/72 inch truncates to 0 pixels and counts as too small.
    return ModelSettings::toPixels(layout.pageWidth) < 1 || ModelSettings::toPixels(layout.pageHeight) < 1;
}

// Pixels of every frame rendering the template's frames get; a frame beyond the
// budget is rendered nowhere and takes none.
qint64 framePixels(const Layout& layout)
{
    qint64 total = 0;
    for (const LayoutValues& r : layout.layouts)
        if (PictureFrame::fitsPixelBudget(r.width, r.height))
            total += qint64(ModelSettings::toPixels(r.width)) * ModelSettings::toPixels(r.height);
    return total;
}
} // namespace

bool Page::fitsPixelBudget(const Layout& layout)
{
    // Both the page's own preview and the sum of all frame renderings must fit within the same
    // limit.
    return fitsPixelBudget(layout.pageWidth, layout.pageHeight) && framePixels(layout) <= kMaxFramePixels;
}

QString Page::refusalMessage(const Layout& layout)
{
    // The checks run in the same order as the failures of fitsPixelBudget(layout), so the first
    // cause found gives the message. A tiny page also fails the size test, which is why tooSmall
    // comes first.
    if (tooSmall(layout))
        return QStringLiteral("The page is too small.");
    if (!fitsPixelBudget(layout.pageWidth, layout.pageHeight))
        return QStringLiteral("The page is too large.");
    return QStringLiteral("The frames of the page are too large.");
}

QString Page::refusalExplanation(const Layout& layout)
{
    if (tooSmall(layout))
        return QStringLiteral("A page must be at least one pixel wide and high at 72 pixels per inch.");
    if (!fitsPixelBudget(layout.pageWidth, layout.pageHeight))
        return QStringLiteral("A page may cover at most %1 megapixels at 72 pixels per inch.")
            .arg(kMaxFramePixels / 1000000);
    return QStringLiteral("The frames of a page may cover at most %1 megapixels together at 72 pixels per inch.")
        .arg(kMaxFramePixels / 1000000);
}

Page::Page(FrameHost* host, const Layout& layout) : Page(host, layout.pageWidth, layout.pageHeight)
{
    // Making a frame leaves the template as it was.
    auto& source = const_cast<Layout&>(layout);
    const int last = int(layout.layouts.size()) - 1;
    // A rectangle for which createPictureFrame returns nullptr gets no frame, and the frames after
    // it move up one index.
    for (int i = 0; i <= last; ++i)
        if (PictureFramePtr frame = source.createPictureFrame(host, this, i))
            frames.append(frame);
    // The page is rendered once, after all frames are in place, rather than once per frame.
    update();
}

Page::~Page() = default;

bool Page::holdsPartOf(double x, double y, double width, double height) const
{
    // In the pixels the preview draws: columns left .. left + w - 1 against 0 .. page width - 1.
    const qint64 left = ModelSettings::toPixels(x), top = ModelSettings::toPixels(y);
    const qint64 w = ModelSettings::toPixels(width), h = ModelSettings::toPixels(height);
    // For example, on a page 8.5 inches wide (612 px), a frame at x = 8.5 has left = 612, which is
    // not less than 612, so it is off the page. A frame at x = -1 with width 1.01 spans -72 + 72 =
    // 0 pixels, which is not more than 0, so it is off the page too.
    return left < ModelSettings::toPixels(pageWidth) && left + w > 0 && top < ModelSettings::toPixels(pageHeight)
        && top + h > 0;
}

QPointF Page::placeOnPage(double x, double y, double width, double height) const
{
    // This clamps the corner to the range 0 .. room - length. For a frame 3 inches wide at x = 7
    // on an 8.5 inch page, the result is 5.5. A frame larger than the page gets a negative upper
    // bound, so max yields 0 and the frame starts at the edge.
    const auto along = [](double at, double length, double room) { return std::max(0.0, std::min(at, room - length)); };
    return {along(x, width, pageWidth), along(y, height, pageHeight)};
}

QList<PictureFramePtr> Page::cloneFrames() const
{
    QList<PictureFramePtr> clones;
    clones.reserve(frames.size());
    for (const PictureFramePtr& frame : frames)
        clones.append(frame->clone());
    return clones;
}

int Page::indexOfId(int32_t id) const
{
    for (int i = 0; i < frames.size(); ++i)
        if (frames.at(i)->id == id)
            return i;
    return -1;
}

int Page::deleteFrame(const PictureFramePtr& frame)
{
    if (!frame)
        return -1;
    // Frames are matched by id, not by pointer, so any object carrying the same id removes the
    // page's frame.
    const int index = indexOfId(frame->id);
    if (index >= 0)
        frames.removeAt(index);
    return index;
}

void Page::deselectAllFrames()
{
    for (const PictureFramePtr& frame : frames)
        frame->selectPicture(false);
}

bool Page::deselectDrop()
{
    // The search stops at the first highlighted frame; any later ones keep their highlight.
    for (const PictureFramePtr& frame : frames) {
        if (frame->isDropSelected()) {
            frame->selectDrop(false);
            return true;
        }
    }
    return false;
}

void Page::draw(QPainter& g, int x, int y) const
{
    if (display)
        g.drawImage(x, y, *display);
}

void Page::drawDropBorder(QPainter& g, int x, int y, int width, int height) const
{
    // A 4 by 4 pixel pen: the outline lies inside the rectangle.
    if (!PictureFrame::isPaintable(x, y, width, height))
        return; // far beyond the page, where the painter's coordinates overflow
    const QColor colour = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight).darker(130);
    const int pen = 4;
    // Limiting each bar to the rectangle's size keeps the bars inside it. A rectangle 3 pixels
    // high gets top and bottom bars of 3 rows each, which overlap.
    g.fillRect(x, y, width, std::min(pen, height), colour);
    g.fillRect(x, y + height - std::min(pen, height), width, std::min(pen, height), colour);
    g.fillRect(x, y, std::min(pen, width), height, colour);
    g.fillRect(x + width - std::min(pen, width), y, std::min(pen, width), height, colour);
}

void Page::drawField(QPainter&)
{
}

void Page::drawFooter(QPainter& g)
{
    // The footer's baseline sits 8 pixels above the bottom of the device being painted, which is
    // the preview.
    drawCentredText(g, QStringLiteral("Page ") + QString::number(pageNumber), QStringLiteral("Geneva"), 10,
                    QColor(0x7F7F7F), g.device()->height() - 8);
}

void Page::drawCentredText(QPainter& g, const QString& text, const QString& family, int pixelSize, const QColor& colour,
                           int baseline)
{
    QFont font(family);
    font.setBold(true);
    font.setPixelSize(pixelSize);
    g.setFont(font);
    g.setPen(colour);
    const double width = g.device()->width();
    const double textWidth = QFontMetricsF(font, g.device()).horizontalAdvance(text);
    // For a 612 pixel wide preview and text 40 pixels wide, the text starts at x = 286.
    g.drawText(toInt32((width - textWidth) / 2), baseline, text);
}

int Page::findFrame(int x, int y) const
{
    // Searching from index 0, the top of the z-order, means the topmost frame under the point
    // wins.
    for (int i = 0; i < frames.size(); ++i)
        if (frames.at(i)->isPointWithin(x, y))
            return i;
    return -1;
}

PictureFramePtr Page::getFrame(int index) const
{
    if (index < 0 || index >= frames.size())
        return nullptr;
    return frames.at(index);
}

int Page::getFrameCount() const
{
    return int(frames.size()) - 1;
}

int Page::getHeight() const
{
    return display ? display->height() : 0;
}

int Page::getWidth() const
{
    return display ? display->width() : 0;
}

bool Page::hasPhotos() const
{
    return std::any_of(frames.begin(), frames.end(), [](const PictureFramePtr& f) { return f->hasPhoto(); });
}

PictureFramePtr Page::insertFreeFormFrame(int index, double x, double y, double width, double height)
{
    if (!PictureFrame::fitsPixelBudget(width, height))
        return nullptr;
    PictureFramePtr frame = std::make_shared<FreeFormFrame>(parent, this, x, y, width, height);
    // A frame whose rendering could not be made is dropped, leaving the page unchanged.
    if (!frame->display)
        return nullptr;
    // The index is clamped: -3 inserts at the top (index 0), and anything past the end appends at
    // the bottom.
    frames.insert(std::clamp(index, 0, int(frames.size())), frame);
    return frame;
}

bool Page::print(QPainter& g, const PrintSetup& setup) const
{
    if (!hasPhotos())
        return false;
    return printPieces(g, preparePrint(setup));
}

QList<PictureFrame::PrintPiece> Page::preparePrint(const PrintSetup& setup) const
{
    // Each frame's cut-out and reduction reads only its own photo: one frame a task.
    return QtConcurrent::blockingMapped<QList<PictureFrame::PrintPiece>>(
        frames, [setup](const PictureFramePtr& frame) { return frame->preparePrint(setup); });
}

bool Page::printPieces(QPainter& g, const QList<PictureFrame::PrintPiece>& pieces) const
{
    if (!hasPhotos())
        return false;
    // Drawing runs from the last index down, so frame 0 is drawn last and lies on top, as in the
    // preview.
    for (int n = int(pieces.size()) - 1; n >= 0; --n)
        PictureFrame::drawPrintPiece(g, pieces.at(n));
    return true;
}

void Page::sendBackwards(int32_t id)
{
    const int i = indexOfId(id);
    // Moving toward the end of the list moves the frame down the z-order; the bottom frame stays
    // put.
    if (i >= 0 && i < frames.size() - 1)
        frames.move(i, i + 1);
}

void Page::sendForwards(int32_t id)
{
    const int i = indexOfId(id);
    // The frame at index 0 is already on top and does not move.
    if (i >= 1)
        frames.move(i, i - 1);
}

void Page::sendToBack(int32_t id)
{
    const int i = indexOfId(id);
    if (i >= 0)
        frames.move(i, frames.size() - 1);
}

void Page::sendToFront(int32_t id)
{
    const int i = indexOfId(id);
    if (i >= 0)
        frames.move(i, 0);
}

void Page::update()
{
    if (!display)
        return;
    QPainter g(display.get());
    // The preview picture is reused between renders, so it is cleared to white before anything is
    // drawn on it.
    g.fillRect(display->rect(), Qt::white);
    drawFooter(g);
    drawField(g);
    PictureFramePtr dropTarget;
    // The loop runs bottom up, so index 0 is painted last and covers the frames below it.
    for (int n = int(frames.size()) - 1; n >= 0; --n) {
        const PictureFramePtr f = frames.at(n);
        // update(false) re-renders the frame's own picture without refitting or recentring the
        // photo.
        f->update(false);
        const int px = ModelSettings::toPixels(f->data.x), py = ModelSettings::toPixels(f->data.y);
        if (f->isDropSelected())
            dropTarget = f;
        // The selection border is drawn before the frame's image, which is then painted over it.
        if (f->isSelected())
            f->drawSelectionBorder(g, px, py);
        if (f->display && PictureFrame::isPaintable(px, py, f->display->width(), f->display->height()))
            g.drawImage(px, py, *f->display);
    }
    // The drop border goes over all frames. When several frames are drop-selected, the last one
    // met, the topmost, gets the border.
    if (dropTarget)
        drawDropBorder(g, ModelSettings::toPixels(dropTarget->data.x), ModelSettings::toPixels(dropTarget->data.y),
                       ModelSettings::toPixels(dropTarget->data.width),
                       ModelSettings::toPixels(dropTarget->data.height));
}
