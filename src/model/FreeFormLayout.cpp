/*
 * Gives the free-form template its page size and name, and an icon that is the empty page from
 * drawIconPage with the letters "FF" in place of frame outlines.
 */
#include "model/FreeFormLayout.h"

#include "platform/NumberText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

FreeFormLayout::FreeFormLayout(double width, double height)
{
    pageWidth = width;
    pageHeight = height;
    name = QStringLiteral("Free Form");
    drawIcon();
}

void FreeFormLayout::drawIcon()
{
    if (!drawIconPage())
        return;
    const QSize size = icon->size();
    QPainter painter(icon.get());
    QFont font(QStringLiteral("arial"));
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xA3, 0xB8, 0xFF));
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("FF");
    // Half the spare width on each side; the baseline lies half the ascent below the middle, so
    // the letters' ascent is centred vertically.
    const int left = toInt32((size.width() - metrics.horizontalAdvance(text)) / 2.0);
    const int baseline = toInt32((size.height() + metrics.ascent()) / 2.0);
    painter.drawText(left, baseline, text);
}
