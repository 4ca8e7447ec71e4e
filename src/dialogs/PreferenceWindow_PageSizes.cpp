// The Page Sizes panel: the user's own named paper sizes.
#include "dialogs/PreferenceWindow.h"

#include "core/AppState.h"
#include "core/Globals.h"
#include "core/MeasurementField.h"
#include "core/PreferenceDocument.h"
#include "core/PreferenceKeys.h"
#include "dialogs/SizeListBox.h"
#include "model/PageSizeTag.h"
#include "platform/DialogPresenter.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
// Each row keeps its paper in inches; the cells only show it.
constexpr int kNameRole = Qt::UserRole;
// All four values sit on column 0 of the row, under their own roles.
constexpr int kWidthRole = Qt::UserRole + 1;
constexpr int kHeightRole = Qt::UserRole + 2;
constexpr int kCustomRole = Qt::UserRole + 3;
} // namespace

// The list is not cleared here; the constructor calls this once on the empty list.
void PreferenceWindow::loadPageSizeList()
{
    const AppState* app = AppState::instance();
    const QString stored =
        app && app->prefs() ? app->prefs()->getPreference(QLatin1String(PreferenceKeys::kCustomPaperSizes)) : QString();
    // An entry that does not decode is skipped, as the start-up skips it.
    for (const PageSizeTagPtr& tag : PageSizeTag::listFromStored(stored)) {
        m_psSizesListbox->appendRow({QString(), QString()});
        const int row = m_psSizesListbox->topLevelItemCount() - 1;
        setPageSizeRow(row, tag->width, tag->height, tag->name);
        // This must follow setPageSizeRow, which always marks the row custom, so that the stored
        // flag is put back.
        m_psSizesListbox->topLevelItem(row)->setData(0, kCustomRole, tag->custom);
    }
}

void PreferenceWindow::setPageSizeRow(int row, double width, double height, const QString& name)
{
    QTreeWidgetItem* item = m_psSizesListbox->topLevelItem(row);
    item->setData(0, kNameRole, name);
    item->setData(0, kWidthRole, width);
    item->setData(0, kHeightRole, height);
    // Rows added or updated in the dialog are always marked custom.
    item->setData(0, kCustomRole, true);
    item->setText(0, name);
    item->setText(1, Globals::formatLabel(width, height, false));
}

void PreferenceWindow::PSSizesListbox_Change()
{
    const int row = m_psSizesListbox->selectedRow();
    if (row < 0) {
        m_psAddButton->setText(QStringLiteral("Add"));
        m_psDeleteButton->setEnabled(false);
        return;
    }
    const QTreeWidgetItem* item = m_psSizesListbox->topLevelItem(row);
    m_psAddButton->setText(QStringLiteral("Update"));
    m_psNameField->setText(item->data(0, kNameRole).toString());
    // The fields show the stored inches in the unit in force, with two decimals, through
    // convertValueToString.
    m_psWidthField->setText(convertValueToString(item->data(0, kWidthRole).toDouble()));
    m_psHeightField->setText(convertValueToString(item->data(0, kHeightRole).toDouble()));
    m_psDeleteButton->setEnabled(true);
}

void PreferenceWindow::PSCheckAddButton()
{
    // A paper needs a name and a size above 0 both ways.
    m_psAddButton->setEnabled(!m_psNameField->text().trimmed().isEmpty() && m_psWidthField->getValue() > 0
                              && m_psHeightField->getValue() > 0);
}

void PreferenceWindow::PSAddButton_Action()
{
    double width = typedInches(m_psWidthField->getValue());
    double height = typedInches(m_psHeightField->getValue());
    const QString name = m_psNameField->text().trimmed();
    // A value of -1 means Add mode; in Update mode it is the selected row, or -1 if none is
    // selected.
    const int selected = m_psAddButton->text() == QStringLiteral("Add") ? -1 : m_psSizesListbox->selectedRow();
    if (selected >= 0) {
        // The fields show two decimals: a length the user left as shown keeps its
        // stored value, so renaming "A4cm" does not round it to another paper.
        const QTreeWidgetItem* item = m_psSizesListbox->topLevelItem(selected);
        const double storedWidth = item->data(0, kWidthRole).toDouble();
        const double storedHeight = item->data(0, kHeightRole).toDouble();
        // For example, a stored width of 8.2677 inches is shown as "8.27". If the field still
        // reads "8.27", the stored 8.2677 is kept instead of the converted 8.27.
        if (m_psWidthField->text() == convertValueToString(storedWidth))
            width = storedWidth;
        if (m_psHeightField->text() == convertValueToString(storedHeight))
            height = storedHeight;
    }
    // This repeats the enable rule as a guard. !(x > 0) also rejects NaN.
    if (!(width > 0) || !(height > 0) || name.isEmpty()) {
        DialogPresenter::current().beep();
        return;
    }
    // Add appends a row and clears the fields for the next entry; Update only rewrites the
    // selected row.
    if (m_psAddButton->text() == QStringLiteral("Add")) {
        m_psSizesListbox->appendRow({QString(), QString()});
        setPageSizeRow(m_psSizesListbox->topLevelItemCount() - 1, width, height, name);
        clearPageSizeFields();
        m_psNameField->setFocus();
    } else if (selected >= 0) {
        setPageSizeRow(selected, width, height, name);
    }
    // The default-paper popup is refilled and set back to the stored default, so an unsaved choice
    // in it is reset to the stored one.
    loadPaperSizes();
}

void PreferenceWindow::PSDeleteButton_Action()
{
    if (!m_psSizesListbox->removeSelectedRow())
        return;
    // Called directly to reset the caption to "Add" and disable Delete after the removal.
    PSSizesListbox_Change();
    clearPageSizeFields();
    m_psNameField->setFocus();
}

void PreferenceWindow::clearPageSizeFields()
{
    m_psWidthField->setText(QString());
    m_psHeightField->setText(QString());
    m_psNameField->setText(QString());
}

QString PreferenceWindow::getPageSizes() const
{
    QStringList entries;
    for (int row = 0; row < m_psSizesListbox->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_psSizesListbox->topLevelItem(row);
        // Each row is encoded through PageSizeTag from its role data, with its custom flag, not
        // from the cell text.
        entries.append(PageSizeTag(item->data(0, kWidthRole).toDouble(), item->data(0, kHeightRole).toDouble(),
                                   item->data(0, kNameRole).toString(), item->data(0, kCustomRole).toBool())
                           .encode());
    }
    // The entries are joined by single spaces, not the commas used for frames. This is the text
    // Save stores under kCustomPaperSizes, and loadPageSizeList reads it back through
    // listFromStored.
    return entries.join(QLatin1Char(' '));
}
