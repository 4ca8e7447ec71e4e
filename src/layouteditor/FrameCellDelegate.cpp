#include "layouteditor/FrameCellDelegate.h"

#include "core/Globals.h"
#include "layouteditor/TextCleaner.h"

#include <QKeyEvent>
#include <QLineEdit>

FrameCellDelegate::FrameCellDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

QWidget* FrameCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    Q_UNUSED(option);
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("FrameCellEditor"));
    field->setAlignment(Qt::AlignCenter);
    field->setFrame(false);
    // Pasted or dropped text keeps what the keys could have typed: no sign, no letters.
    TextCleaner::install(field, [](const QString& text) { return Globals::cleanNumericText(text, 2); });
    m_editor = field;
    m_index = index;
    const QPersistentModelIndex cell(index);
    connect(field, &QLineEdit::textEdited, this, [this, cell](const QString& text) {
        if (cell.isValid() && onTextChange)
            onTextChange(cell.row(), cell.column(), text);
    });
    return field;
}

void FrameCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    // Only when the edit starts: the stored value changes with every keystroke,
    // and the text being typed must not be replaced by it.
    if (!field || field->property("filled").toBool())
        return;
    field->setProperty("filled", true);
    field->setText(index.data(Qt::DisplayRole).toString());
    field->selectAll();
}

void FrameCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    Q_UNUSED(model);
    // This edit is over, whichever way it ended (focus lost, Tab, the window).
    if (editor == m_editor)
        m_editor = nullptr;
    // The stored value followed every keystroke; ending the edit only shows it formatted and limited.
    if (index.isValid() && onEditEnded)
        onEditEnded(index.row(), index.column());
}

void FrameCellDelegate::endEdit()
{
    if (!m_editor)
        return;
    QLineEdit* editor = m_editor;
    m_editor = nullptr;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool FrameCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(object);
    if (!field || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(object, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        const bool backwards = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        if (m_index.isValid() && onTab)
            onTab(m_index.row(), m_index.column(), backwards);
        return true;
    }
    // Refused keys are dropped; the others reach the field as usual.
    return Globals::isValidNumericKey(field, key, 2);
}
