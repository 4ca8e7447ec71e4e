/*
 * Implements the layout template. setLayout clears the frames, takes the name, page size and frame
 * rectangles from layout text through LayoutFile::parse, then redraws the icon and looks up the
 * paper-size name. The icon is a picture whose height is the icon-height setting and whose width
 * follows the page's proportions; drawIconPage fills and borders it, and drawIcon outlines each
 * frame scaled from inches to icon pixels. The overlap checks compare open interiors, so frames
 * that only touch do not overlap.
 */
#include "model/Layout.h"

#include "model/LayoutFile.h"
#include "model/ModelSettings.h"
#include "platform/NumberText.h"

#include <QPainter>
#include <cmath>

namespace {
const QColor kIconFill(0xF2, 0xF2, 0xF2);
const QColor kIconBorder(0xB5, 0xB5, 0xB5);
const QColor kIconFrame(0xA3, 0xB8, 0xFF);
// The widest icon, in icon heights: a strip of a page must not make a huge picture.
constexpr int kMaxIconRatio = 4;

int iconHeightSetting()
{
    const int height = ModelSettings::iconHeight();
    // A zero or negative setting falls back to 100 pixels.
    return height > 0 ? height : 100;
}

void outline(QPainter& painter, int x, int y, int width, int height, const QColor& color)
{
    if (width <= 0 || height <= 0)
        return;
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect covers one pixel more than the width and height, so
    // subtracting one keeps the outline inside the given box.
    painter.drawRect(x, y, width - 1, height - 1);
}
} // namespace

Layout::Layout() = default;

Layout::Layout(const QString& text)
{
    setLayout(text);
}

void Layout::addFrame(double x, double y, double width, double height)
{
    LayoutValues values;
    values.x = x;
    values.y = y;
    values.width = width;
    values.height = height;
    layouts.append(values);
}

void Layout::setLayout(const QString& text)
{
    layouts.clear();
    // The current name and page size are the start values, so text without an NA, PW or PH line
    // keeps them; the frames start empty.
    const LayoutFile::Contents read = LayoutFile::parse(text, {name, pageWidth, pageHeight, {}});
    name = read.name;
    pageWidth = read.pageWidth;
    pageHeight = read.pageHeight;
    for (const LayoutValues& frame : read.frames)
        addFrame(frame.x, frame.y, frame.width, frame.height);
    // The icon depends on the new page size and frames and the popup name on the page size, so
    // both must follow the parse.
    drawIcon();
    updatePopupName();
}

void Layout::updatePopupName()
{
    popupName = ModelSettings::lookupPageSize(pageWidth, pageHeight);
}

QSize Layout::iconSize() const
{
    const int height = iconHeightSetting();
    // A page without a usable size gets a square icon.
    if (!(pageWidth > 0) || !(pageHeight > 0) || !std::isfinite(pageWidth / pageHeight))
        return QSize(height, height);
    const double width = height * (pageWidth / pageHeight);
    // Example: height 100 and an 11 by 8.5 page give width 129; a page ten times wider than tall
    // is held to 400, and a sliver to 1.
    return QSize(std::clamp(toInt32(width), 1, kMaxIconRatio * height), height);
}

bool Layout::drawIconPage()
{
    const QSize size = iconSize();
    icon = Picture::create(size.width(), size.height());
    if (!icon)
        return false;
    QPainter painter(icon.get());
    painter.fillRect(0, 0, size.width(), size.height(), kIconFill);
    outline(painter, 0, 0, size.width(), size.height(), kIconBorder);
    return true;
}

void Layout::drawIcon()
{
    // A page without a positive height keeps the plain empty-page icon, avoiding a division by
    // zero or a negative scale.
    if (!drawIconPage() || !(pageHeight > 0))
        return;
    const QSize size = icon->size();
    QPainter painter(icon.get());
    // One scale, pixels per inch of page height, serves both axes, matching iconSize's proportions
    // unless its width was clamped.
    const double scale = icon->height() / pageHeight;
    // Frames far outside the page are clipped by the picture; keep the numbers sane.
    const double limit = 4.0 * kMaxIconRatio * size.height();
    auto px = [scale, limit](double inches) { return toInt32(std::clamp(inches * scale, -limit, limit)); };
    for (const LayoutValues& frame : std::as_const(layouts))
        outline(painter, px(frame.x), px(frame.y), px(frame.width), px(frame.height), kIconFrame);
}

QString Layout::getLayoutString(int index) const
{
    const LayoutValues& frame = layouts.at(index);
    using LayoutFile::formatValue;
    return QStringLiteral("left = ") + formatValue(frame.x) + QStringLiteral(", top = ") + formatValue(frame.y)
        + QStringLiteral(", width = ") + formatValue(frame.width) + QStringLiteral(", height = ")
        + formatValue(frame.height);
}

bool Layout::isOverlapping(int i, int j) const
{
    const LayoutValues& a = layouts.at(i);
    const LayoutValues& b = layouts.at(j);
    // Strict comparisons: x 0 width 1 and x 1 width 1 share an edge but do not overlap.
    return b.x < a.x + a.width && a.x < b.x + b.width && b.y < a.y + a.height && a.y < b.y + b.height;
}

bool Layout::detectOverlap(int& i, int& j) const
{
    const int count = int(layouts.size());
    // Tries every ordered pair, n squared tests; since the test is symmetric, the first hit has
    // the smallest index with any overlap as i and the smallest index overlapping it as j.
    for (int outer = 0; outer < count; ++outer) {
        for (int inner = 0; inner < count; ++inner) {
            if (outer != inner && isOverlapping(outer, inner)) {
                i = outer;
                j = inner;
                return true;
            }
        }
    }
    return false;
}
