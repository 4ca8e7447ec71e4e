#include "layouteditor/EditorPage.h"

#include "core/GUGraphics.h"
#include "core/Globals.h"
#include "model/Layout.h"
#include "model/LayoutOverlap.h"
#include "platform/NumberText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {
const QColor kValidColor(0x7F, 0x7F, 0x7F);
const QColor kInvalidColor(0xFF, 0x00, 0x00);
// The label is 12 pixels high, as at 72 pixels per inch, whatever the screen's resolution.
constexpr int kLabelPixelSize = 12;

// A w x h outline pen pixels thick, drawn inside the rectangle in the painter's pen colour.
void outline(QPainter& painter, int x, int y, int w, int h, int pen)
{
    const int deviceWidth = painter.device()->width();
    const int deviceHeight = painter.device()->height();
    const QColor color = painter.pen().color();
    for (int ring = 0; ring < pen && w - 2 * ring > 0 && h - 2 * ring > 0; ++ring) {
        const int rx = x + ring;
        const int ry = y + ring;
        const int rw = w - 2 * ring;
        const int rh = h - 2 * ring;
        // A ring wholly on the picture is four filled strips, the same pixels
        // the pen would give and many times faster; the pen keeps the rest
        // (a ring one pixel across, one reaching past the edge) as it draws it.
        if (rw >= 2 && rh >= 2 && rx >= 0 && ry >= 0 && rw <= deviceWidth - rx && rh <= deviceHeight - ry) {
            painter.fillRect(rx, ry, rw, 1, color);
            painter.fillRect(rx, ry + rh - 1, rw, 1, color);
            painter.fillRect(rx, ry, 1, rh, color);
            painter.fillRect(rx + rw - 1, ry, 1, rh, color);
        } else {
            painter.drawRect(rx, ry, rw - 1, rh - 1);
        }
    }
}
} // namespace

void EditorPage::setLayout(const LayoutPtr& layout, int width, int height)
{
    Q_UNUSED(width);
    Q_UNUSED(height);
    lo = layout;
}

void EditorPage::adjustDisplay(int width, int height)
{
    if (m_display && m_display->width() == width && m_display->height() == height)
        return;
    m_display = Picture::create(std::max(1, width), std::max(1, height));
}

PicturePtr EditorPage::draw(int width, int height, int selection)
{
    adjustDisplay(width, height);
    if (!m_display)
        return m_display;
    QPainter painter(m_display.get());
    GUGraphics::erase(painter);
    if (!lo || !(lo->pageHeight > 0) || !std::isfinite(lo->pageHeight))
        return m_display;
    m_scale = height / lo->pageHeight;
    // One painter, font and label table for every frame: a layout may hold a
    // hundred thousand, most often of a few sizes.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    QFont font(QStringLiteral("Geneva"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kLabelPixelSize);
    font.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics(font, m_display.get());
    Labels labels;
    const int count = int(lo->layouts.size());
    // Marked once for the whole drawing: asking isValid frame by frame costs every pair.
    const std::vector<bool> overlapping = overlappingFrames(*lo);
    const bool hasSelection = selection >= 0 && selection < count;
    if (hasSelection)
        drawFrame(painter, metrics, labels, selection, true, !overlapping[size_t(selection)]);
    for (int i = 0; i < count; ++i) {
        if (!hasSelection || i != selection)
            drawFrame(painter, metrics, labels, i, false, !overlapping[size_t(i)]);
    }
    return m_display;
}

void EditorPage::drawFrame(QPainter& painter, const QFontMetrics& metrics, Labels& labels, int index, bool selected,
                           bool valid)
{
    const LayoutValues& f = lo->layouts.at(index);
    if (!(f.width > 0) || !(f.height > 0))
        return;
    const QColor color = valid ? kValidColor : kInvalidColor;
    const int pen = valid ? 1 : 2;

    // Values read from a file may be far off the page; keep the pixel arithmetic in range.
    constexpr double kFar = 1 << 24;
    auto px = [this, kFar](double inches) { return std::clamp(inches * m_scale, -kFar, kFar); };
    const double left = px(f.x);
    const double top = px(f.y);
    const double width = px(f.width);
    const double height = px(f.height);
    const int x = toInt32(left);
    const int y = toInt32(top);
    const int w = toInt32(width);
    const int h = toInt32(height);

    if (selected && w > 0 && h > 0)
        painter.fillRect(x, y, w, h, QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    painter.setPen(QPen(color, 1));
    outline(painter, x, y, w, h, pen);

    const std::pair<double, double> size(f.width, f.height);
    auto label = labels.constFind(size);
    if (label == labels.cend()) {
        const QString text = Globals::formatLabel(f.width, f.height, true);
        label = labels.insert(size, {text, metrics.horizontalAdvance(text)});
    }
    painter.drawText(toInt32(left + width / 2 - label->width / 2.0), toInt32(top + height / 2), label->text);
}

bool EditorPage::isValid(const Layout& layout, int index) const
{
    for (int i = 0; i < int(layout.layouts.size()); ++i) {
        if (i != index && layout.isOverlapping(i, index))
            return false;
    }
    return true;
}
