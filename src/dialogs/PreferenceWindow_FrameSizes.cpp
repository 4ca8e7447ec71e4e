// The Frame Sizes panel: the user's own frame sizes, offered after the built-in ones.
#include "dialogs/PreferenceWindow.h"

#include "core/AppState.h"
#include "core/Globals.h"
#include "core/MeasurementField.h"
#include "dialogs/SizeListBox.h"
#include "platform/DialogPresenter.h"
#include "platform/NumberText.h"

#include <QPushButton>

namespace {
// Each cell keeps its length in inches; the text only shows it.
constexpr int kInchesRole = Qt::UserRole;
} // namespace

// The list is cleared first, so a reload never doubles the rows. Without an application state it
// stays empty, and only entries flagged custom are listed; the built-in frame sizes are not.
void PreferenceWindow::loadFrameSizes()
{
    m_fsSizesListbox->clear();
    const AppState* app = AppState::instance();
    if (!app)
        return;
    for (const Globals::FrameDimension& size : app->frameSizeList) {
        if (size.custom)
            addFrameSize(size.width, size.height);
    }
}

void PreferenceWindow::addFrameSize(double width, double height)
{
    // The row is appended with two empty cells and filled as the last row, at index
    // topLevelItemCount() - 1.
    m_fsSizesListbox->appendRow({QString(), QString()});
    setFrameSizeRow(m_fsSizesListbox->topLevelItemCount() - 1, width, height);
}

void PreferenceWindow::setFrameSizeRow(int row, double width, double height)
{
    QTreeWidgetItem* item = m_fsSizesListbox->topLevelItem(row);
    item->setText(0, Globals::formatNumber(width, true, true));
    // The text shows the length, and the role keeps it in inches; getFrameSizes reads only the
    // role.
    item->setData(0, kInchesRole, width);
    item->setText(1, Globals::formatNumber(height, true, true));
    item->setData(1, kInchesRole, height);
    item->setTextAlignment(0, Qt::AlignCenter);
    item->setTextAlignment(1, Qt::AlignCenter);
}

void PreferenceWindow::FSSizesListbox_Change()
{
    // The result is -1 when no row is selected.
    const int row = m_fsSizesListbox->selectedRow();
    if (row < 0) {
        // The button caption is the mode flag: FSAddButton_Action reads "Add" or "Update" from it.
        m_fsAddButton->setText(QStringLiteral("Add"));
        m_fsDeleteButton->setEnabled(false);
        return;
    }
    const QTreeWidgetItem* item = m_fsSizesListbox->topLevelItem(row);
    m_fsAddButton->setText(QStringLiteral("Update"));
    // The numbers the row shows, without their unit label.
    m_fsWidthField->setText(MeasurementField::stripInvalidNumericCharacters(item->text(0)));
    m_fsHeightField->setText(MeasurementField::stripInvalidNumericCharacters(item->text(1)));
    m_fsDeleteButton->setEnabled(true);
}

void PreferenceWindow::FSCheckAddButton()
{
    // A frame needs a size above 0 both ways.
    m_fsAddButton->setEnabled(m_fsWidthField->getValue() > 0 && m_fsHeightField->getValue() > 0);
}

void PreferenceWindow::FSAddButton_Action()
{
    const double typedWidth = m_fsWidthField->getValue();
    const double typedHeight = m_fsHeightField->getValue();
    // This re-check holds when the handler runs while the fields are not valid. Written as !(x >
    // 0), it also rejects NaN, for which x > 0 is false.
    if (!(typedWidth > 0) || !(typedHeight > 0)) {
        DialogPresenter::current().beep();
        return;
    }
    const bool adding = m_fsAddButton->text() == QStringLiteral("Add");
    if (adding) {
        // The same numbers as a listed row, in the order width then height: nothing to add.
        for (int row = 0; row < m_fsSizesListbox->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = m_fsSizesListbox->topLevelItem(row);
            // The typed numbers, still in the unit in force, are compared with each row's shown
            // text read through Val. The check runs only when adding; an update may repeat another
            // row.
            if (Val(item->text(0)) == typedWidth && Val(item->text(1)) == typedHeight) {
                DialogPresenter::current().beep();
                return;
            }
        }
    }
    // Conversion to inches happens only after the duplicate check.
    const double width = typedInches(typedWidth);
    const double height = typedInches(typedHeight);
    if (adding) {
        addFrameSize(width, height);
        clearFrameSizeFields();
        m_fsWidthField->setFocus();
    } else {
        const int row = m_fsSizesListbox->selectedRow();
        // In Update mode the selected row is rewritten in place; if the selection has gone,
        // nothing changes.
        if (row >= 0)
            setFrameSizeRow(row, width, height);
    }
}

void PreferenceWindow::FSDeleteButton_Action()
{
    // A false result, as when no row is selected, changes nothing.
    if (!m_fsSizesListbox->removeSelectedRow())
        return;
    // Called directly to reset the caption to "Add" and disable Delete after the row has gone.
    FSSizesListbox_Change();
    clearFrameSizeFields();
    m_fsWidthField->setFocus();
}

void PreferenceWindow::clearFrameSizeFields()
{
    m_fsWidthField->setText(QString());
    m_fsHeightField->setText(QString());
}

QString PreferenceWindow::getFrameSizes() const
{
    QStringList pairs;
    for (int row = 0; row < m_fsSizesListbox->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_fsSizesListbox->topLevelItem(row);
        // Each row becomes its two inch values with the pattern 0.00, separated by a space, and
        // the rows are joined by commas, for example "w h,w h" for two rows.
        pairs.append(Format(item->data(0, kInchesRole).toDouble(), QStringLiteral("0.00")) + QLatin1Char(' ')
                     + Format(item->data(1, kInchesRole).toDouble(), QStringLiteral("0.00")));
    }
    return pairs.join(QLatin1Char(','));
}
