/*
 * Paints each row of the layout list from a list the window owns, indexed by model row: a white
 * background, or a fixed blue one when selected; the layout's icon centred across the cell five
 * pixels below its top; and the name, bold 11-pixel Geneva, centred beneath. The list is read
 * through its pointer on every paint, so it must stay alive while the delegate paints. Every row
 * reports the same height.
 */
#include "mainwindow/LayoutListDelegate.h"

#include "model/Layout.h"

#include <QFontMetrics>
#include <QPainter>

// Only the pointer is kept, so rows added or removed later show on the next paint.
LayoutListDelegate::LayoutListDelegate(const QList<LayoutPtr>* rows, QObject* parent)
    : QStyledItemDelegate(parent),
      m_rows(rows)
{
}

QColor LayoutListDelegate::selectedBackground()
{
    return QColor(0x30, 0x7E, 0xDC);
}

void LayoutListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    // The clip keeps a wide icon or long name from spilling into neighbouring rows.
    painter->setClipRect(cell);
    painter->fillRect(cell, selected ? selectedBackground() : QColor(Qt::white));

    const int row = index.row();
    // A row beyond the list or a null entry shows only the background.
    if (row >= 0 && row < m_rows->size() && m_rows->at(row)) {
        const Layout& layout = *m_rows->at(row);
        // A layout without an icon draws a null image of zero size, so its name sits just below
        // the top.
        const QImage icon = layout.icon ? *layout.icon : QImage();
        // A 200-pixel cell and a 64-pixel icon give an offset of 68.
        const int iconLeft = int(cell.width() / 2.0 - icon.width() / 2.0);
        painter->drawImage(cell.left() + iconLeft, cell.top() + 5, icon);

        QFont font(QStringLiteral("Geneva"));
        font.setPixelSize(11);
        font.setBold(true);
        painter->setFont(font);
        const QFontMetrics metrics(font);
        const int nameLeft = int(cell.width() / 2.0 - metrics.horizontalAdvance(layout.name) / 2.0);
        // Icon height plus ascent plus 10: five pixels above the icon and five between it and the
        // text; a 96-pixel icon with ascent 9 puts the baseline 115 pixels down, inside the
        // 128-pixel row.
        const int baseline = icon.height() + metrics.ascent() + 10;
        painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
        painter->drawText(cell.left() + nameLeft, cell.top() + baseline, layout.name);
    }
    painter->restore();
}

QSize LayoutListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(index);
    // Only the height is fixed; the width follows the view.
    return QSize(option.rect.width(), RowHeight);
}
