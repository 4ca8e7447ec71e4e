#pragma once
// The two size lists of the preferences: a list with a heading row and thin
// column separators, single selection that may be empty, and, when asked,
// rows the user reorders by dragging them within the list.
#include <QTreeWidget>

class SizeListBox : public QTreeWidget {
    Q_OBJECT
public:
    SizeListBox(const QStringList& headings, bool reorderable, QWidget* parent = nullptr);

    // The selected row, -1 when none.
    int selectedRow() const;
    // A new row at the end; its flags keep it from taking drops onto itself.
    QTreeWidgetItem* appendRow(const QStringList& cells);
    // Removes the selected row and leaves none selected; false when none was.
    bool removeSelectedRow();
    // Each of the columns takes an equal share of the width.
    void shareColumns();

    // The drag data of a row: what a drag of that row carries to a drop.
    QMimeData* rowDragData(int row) const;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The drop moves the row itself; nothing is removed when the drag ends.
    void startDrag(Qt::DropActions supportedActions) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Takes a drag of one of this list's rows as a move, refuses anything else.
    void acceptRowDrag(QDragMoveEvent* event) const;
    // The row a drag began at when the data came from this very list, else -1.
    int draggedRow(const QMimeData* mime) const;
    // Where a drop at this point puts the row: before the row under the upper
    // half of a row, after it under the lower half, at the end below the rows.
    int dropRow(const QPoint& position) const;

    bool m_reorderable = false;
};
