/*
 * Turns a tree widget into a flat list with a fixed heading, one selectable row at a time,
 * separators drawn between columns, and every column but the last given an equal share of the
 * width on each resize. When the list is built reorderable, a row drag carries this list's address
 * and the row index under its own MIME type. dragEnterEvent and dragMoveEvent accept only data
 * that names this list, and dropEvent moves the item itself with takeTopLevelItem and
 * insertTopLevelItem. startDrag builds the drag from the selected row, so a drag begins only when
 * a row is selected.
 */
#include "dialogs/SizeListBox.h"

#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Rows travel as "list id, row": only a drag that started in the same list is taken.
const QString kRowType = QStringLiteral("application/x-corvano-size-row");

// Draws each cell as usual, then a thin line at its right edge between columns.
class SeparatorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // The last column gets no line, because it stretches to the list's right edge.
        if (index.column() + 1 < index.model()->columnCount()) {
            painter->save();
            painter->setPen(option.palette.color(QPalette::Mid));
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
            painter->restore();
        }
    }
};

} // namespace

SizeListBox::SizeListBox(const QStringList& headings, bool reorderable, QWidget* parent)
    : QTreeWidget(parent),
      m_reorderable(reorderable)
{
    setColumnCount(int(headings.size()));
    setHeaderLabels(headings);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    // The last section stretches to fill whatever width the equal shares from shareColumns leave
    // over.
    header()->setStretchLastSection(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    setItemDelegate(new SeparatorDelegate(this));
    if (reorderable) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        // dropEvent is overridden and never calls the base class, so the move itself is done by
        // that override and not by Qt's InternalMove handling.
        setDragDropMode(QAbstractItemView::InternalMove);
        setDefaultDropAction(Qt::MoveAction);
    } else {
        setDragDropMode(QAbstractItemView::NoDragDrop);
    }
}

int SizeListBox::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

bool SizeListBox::removeSelectedRow()
{
    const int row = selectedRow();
    if (row < 0)
        return false;
    // takeTopLevelItem hands the item over to the caller, and delete frees it.
    delete takeTopLevelItem(row);
    // No other row takes the selection over.
    clearSelection();
    setCurrentItem(nullptr);
    return true;
}

QTreeWidgetItem* SizeListBox::appendRow(const QStringList& cells)
{
    auto* item = new QTreeWidgetItem(cells);
    // ItemIsDropEnabled is left out, so a drop lands between rows and never onto one.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (m_reorderable)
        flags |= Qt::ItemIsDragEnabled;
    item->setFlags(flags);
    addTopLevelItem(item);
    return item;
}

void SizeListBox::shareColumns()
{
    const int columns = columnCount();
    // For example, a viewport 300 wide with 3 columns gives columns 0 and 1 a width of 100 each,
    // and the last column stretches to the remaining 100; the max guards against a list with no
    // columns.
    const int share = viewport()->width() / std::max(1, columns);
    for (int c = 0; c + 1 < columns; ++c)
        header()->resizeSection(c, share);
}

void SizeListBox::resizeEvent(QResizeEvent* event)
{
    // The base call runs first so that the viewport already has its new width when the shares are
    // computed.
    QTreeWidget::resizeEvent(event);
    shareColumns();
}

QStringList SizeListBox::mimeTypes() const
{
    return {kRowType};
}

QMimeData* SizeListBox::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    // Only the first item is used, since at most one row can be selected.
    return items.isEmpty() ? nullptr : rowDragData(indexOfTopLevelItem(items.first()));
}

QMimeData* SizeListBox::rowDragData(int row) const
{
    auto* mime = new QMimeData();
    // The list is named by its address in decimal, followed by a space and the row; draggedRow
    // compares that address with its own.
    const QString text = QString::number(reinterpret_cast<quintptr>(this)) + QLatin1Char(' ') + QString::number(row);
    mime->setData(kRowType, text.toLatin1());
    return mime;
}

int SizeListBox::draggedRow(const QMimeData* mime) const
{
    // A list that is not reorderable refuses every drag, including one of its own rows.
    if (!m_reorderable || !mime || !mime->hasFormat(kRowType))
        return -1;
    const QList<QByteArray> fields = mime->data(kRowType).split(' ');
    if (fields.size() != 2 || fields[0].toULongLong() != reinterpret_cast<quintptr>(this))
        return -1;
    bool ok = false;
    const int row = fields[1].toInt(&ok);
    // The row is checked against the current count, so stale or malformed data gives -1.
    return ok && row >= 0 && row < topLevelItemCount() ? row : -1;
}

int SizeListBox::dropRow(const QPoint& position) const
{
    QTreeWidgetItem* under = itemAt(position);
    // A point below the last row, or in an empty list, appends at the end.
    if (!under)
        return topLevelItemCount();
    const int row = indexOfTopLevelItem(under);
    const QRect bounds = visualItemRect(under);
    // For example, if row 2 spans y 40 to 59, its centre is 49, so a drop at y 45 gives 2 and a
    // drop at y 55 gives 3.
    return position.y() < bounds.center().y() ? row : row + 1;
}

void SizeListBox::acceptRowDrag(QDragMoveEvent* event) const
{
    if (draggedRow(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void SizeListBox::dragEnterEvent(QDragEnterEvent* event)
{
    // The base handler runs first, and then acceptRowDrag decides acceptance, overriding whatever
    // the base decided.
    QTreeWidget::dragEnterEvent(event);
    acceptRowDrag(event);
}

void SizeListBox::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidget::dragMoveEvent(event);
    acceptRowDrag(event);
}

void SizeListBox::dropEvent(QDropEvent* event)
{
    const int from = draggedRow(event->mimeData());
    if (from < 0) {
        event->ignore();
        return;
    }
    int to = dropRow(event->position().toPoint());
    // The row itself leaves its place first, so places after it move up by one.
    if (to > from)
        --to;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Since the base dropEvent is skipped, the drag state is cleared here and the viewport
    // repainted so the drop indicator disappears.
    setState(QAbstractItemView::NoState);
    viewport()->update();
    // A drop back onto the row's own place is still accepted, but it changes nothing.
    if (to == from)
        return;
    // The selection is read before the take, because removing the item loses it; setCurrentItem
    // restores it on the moved item.
    const bool wasSelected = selectedRow() == from;
    // The item moves whole, with every cell's data.
    QTreeWidgetItem* item = takeTopLevelItem(from);
    insertTopLevelItem(to, item);
    if (wasSelected)
        setCurrentItem(item);
}

void SizeListBox::startDrag(Qt::DropActions supportedActions)
{
    // Only a move is ever offered, whatever actions the view passes in.
    Q_UNUSED(supportedActions);
    const int row = selectedRow();
    if (row < 0)
        return;
    auto* drag = new QDrag(this);
    // The drag carries the same data that mimeData would build, so draggedRow reads it the same
    // way.
    drag->setMimeData(rowDragData(row));
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}
