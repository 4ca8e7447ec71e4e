#pragma once
// Edits one cell of the layout editor's frame list in place: centred text, only
// digits and one point with two decimals can be typed, Tab and Shift+Tab move
// along the row. Return, Enter and Escape are refused like letters; the edit
// ends when the field loses focus or when the window ends it.
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class QLineEdit;

class FrameCellDelegate : public QStyledItemDelegate {
public:
    explicit FrameCellDelegate(QObject* parent = nullptr);

    // Every change the user makes to the edited text.
    std::function<void(int row, int column, const QString& text)> onTextChange;
    // The edit ended: the cell's text is to be shown from its stored value again.
    std::function<void(int row, int column)> onEditEnded;
    // Tab (forward) or Shift+Tab pressed in the cell.
    std::function<void(int row, int column, bool backwards)> onTab;

    // Ends the open edit, storing it as losing focus would; nothing when none is open.
    void endEdit();
    QLineEdit* editor() const { return m_editor; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    mutable QPointer<QLineEdit> m_editor;
    mutable QPersistentModelIndex m_index;
};
