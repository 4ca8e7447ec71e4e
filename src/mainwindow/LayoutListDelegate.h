#pragma once
// Paints one row of the main window's layout list: the template's icon
// centred at the top, its name centred below, blue behind a selected row.
#include "model/ModelTypes.h"

#include <QList>
#include <QStyledItemDelegate>

class LayoutListDelegate : public QStyledItemDelegate {
public:
    // rows: the templates of the list, row by row, owned by the window.
    LayoutListDelegate(const QList<LayoutPtr>* rows, QObject* parent);

    static constexpr int RowHeight = 128;
    static QColor selectedBackground();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QList<LayoutPtr>* m_rows;
};
