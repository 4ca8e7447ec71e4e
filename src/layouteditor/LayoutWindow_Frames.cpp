// The layout editor's editing: the frame list and its cells, the "+" and "-"
// buttons, the name field, the paper-size popup and the display unit.
#include "layouteditor/LayoutWindow.h"

#include "core/AppState.h"
#include "core/Globals.h"
#include "layouteditor/FrameCellDelegate.h"
#include "layouteditor/LayoutDisplay.h"
#include "platform/NumberText.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSizeF>
#include <QTableWidget>

namespace {
// Each popup row keeps its paper size in inches; a row for a size the table does not offer is marked.
constexpr int kPaperSizeRole = Qt::UserRole;
constexpr int kOtherPaperRole = Qt::UserRole + 1;
// A frame cell keeps its value in inches; no value counts as 0.
constexpr int kInchesRole = Qt::UserRole;

bool useInches()
{
    const AppState* app = AppState::instance();
    return app ? app->useInches : true;
}

// A frame cell: its value in inches, shown centred in the display unit. The
// text is made when the list asks for it (only the rows on the screen), so a
// layout of a hundred thousand frames fills its list in an instant and a
// change of unit only repaints.
class FrameCell : public QTableWidgetItem {
public:
    explicit FrameCell(double inches) : QTableWidgetItem(UserType), m_inches(inches) {}

    QTableWidgetItem* clone() const override { return new FrameCell(*this); }

    QVariant data(int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return Globals::formatNumber(m_inches, true, false);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case kInchesRole:
            return m_inches;
        default:
            return QTableWidgetItem::data(role);
        }
    }

    void setData(int role, const QVariant& value) override
    {
        if (role == kInchesRole)
            m_inches = value.toDouble();
        // Stored there too, so the list hears of the change and repaints the cell.
        QTableWidgetItem::setData(role, value);
    }

private:
    double m_inches = 0;
};
} // namespace

QTableWidgetItem* LayoutWindow::cell(int row, int column) const
{
    return m_framesListbox->item(row, column);
}

double LayoutWindow::frameValue(int row, int column) const
{
    const QTableWidgetItem* item = cell(row, column);
    return item ? item->data(kInchesRole).toDouble() : 0.0;
}

void LayoutWindow::fillRow(int row, const double* values)
{
    for (int column = 0; column < 4; ++column)
        m_framesListbox->setItem(row, column, new FrameCell(values ? values[column] : 0.0));
}

void LayoutWindow::appendRow(const double* values)
{
    const int row = m_framesListbox->rowCount();
    m_framesListbox->insertRow(row);
    fillRow(row, values);
}

// --- Cell editing ------------------------------------------------------------------

void LayoutWindow::endCellEdit()
{
    m_cellDelegate->endEdit();
}

void LayoutWindow::editCell(int row, int column)
{
    QTableWidgetItem* item = cell(row, column);
    if (!item)
        return;
    endCellEdit();
    m_framesListbox->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    m_framesListbox->editItem(item);
}

void LayoutWindow::FramesListbox_CellTextChange(int row, int column, const QString& text)
{
    QTableWidgetItem* item = cell(row, column);
    if (!item)
        return;
    double value = Val(text);
    if (!useInches())
        value = Globals::cmToInches(value);
    // The stored value follows every keystroke; the preview follows when the edit ends.
    item->setData(kInchesRole, value);
    makeDirty();
}

void LayoutWindow::FramesListbox_CellLostFocus(int row, int column)
{
    QTableWidgetItem* item = cell(row, column);
    if (!item)
        return;
    double width = 0;
    double height = 0;
    selectedPaperSize(width, height);
    // Left and width are kept within the paper's width, top and height within its height, each by itself.
    const double limit = (column == 0 || column == 2) ? width : height;
    if (frameValue(row, column) > limit) {
        item->setData(kInchesRole, limit);
    }
    updateDisplay();
}

void LayoutWindow::FramesListbox_CellTab(int row, int column, bool backwards)
{
    // Tab moves along the row and wraps within it; it never leaves the row.
    const int next = backwards ? (column + 3) % 4 : (column + 1) % 4;
    editCell(row, next);
}

void LayoutWindow::FramesListbox_Change()
{
    const QModelIndexList rows = m_framesListbox->selectionModel()->selectedRows();
    m_pageDisplay->setSelection(rows.size() == 1 ? rows.first().row() : -1);
    updateDisplay();
    checkButtons();
}

void LayoutWindow::checkButtons()
{
    m_deleteButton->setEnabled(!m_framesListbox->selectionModel()->selectedRows().isEmpty());
}

// --- Buttons and the name field ----------------------------------------------------------

void LayoutWindow::AddButton_Action()
{
    endCellEdit();
    appendRow(nullptr);
    editCell(m_framesListbox->rowCount() - 1, 0);
    updateDisplay();
    makeDirty();
}

void LayoutWindow::DeleteButton_Action()
{
    // An open edit is stored and closed before its row can go.
    endCellEdit();
    const QModelIndexList selected = m_framesListbox->selectionModel()->selectedRows();
    QList<int> rows;
    for (const QModelIndex& index : selected)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    {
        const QSignalBlocker blocker(m_framesListbox);
        for (int row : rows)
            m_framesListbox->removeRow(row);
        m_framesListbox->clearSelection();
    }
    // No row is selected any more, so the preview shows no selection.
    m_pageDisplay->setSelection(-1);
    checkButtons();
    updateDisplay();
    makeDirty();
}

void LayoutWindow::DisplayField_TextChange()
{
    makeDirty();
}

// --- Paper size --------------------------------------------------------------------

void LayoutWindow::fillPaperSizePopup()
{
    Globals::loadValidPaperSizesPopup(m_pageSizePopup);
    for (int row = 0; row < m_pageSizePopup->count() && row < Globals::psLookup.size(); ++row) {
        const PageSizeTagPtr& tag = Globals::psLookup.at(row);
        m_pageSizePopup->setItemData(row, QSizeF(tag->width, tag->height), kPaperSizeRole);
    }
}

void LayoutWindow::selectedPaperSize(double& width, double& height) const
{
    const QSizeF size = m_pageSizePopup->currentData(kPaperSizeRole).toSizeF();
    width = size.width();
    height = size.height();
}

void LayoutWindow::selectPageSize(double width, double height)
{
    for (int row = 0; row < m_pageSizePopup->count(); ++row) {
        const QSizeF size = m_pageSizePopup->itemData(row, kPaperSizeRole).toSizeF();
        if (size.width() == width && size.height() == height) {
            m_pageSizePopup->setCurrentIndex(row);
            return;
        }
    }
    if (!(width > 0) || !(height > 0))
        return;
    // A paper the table does not offer (a custom size since removed, a file from
    // elsewhere) stays the layout's paper: saving must not put it on another.
    for (int row = m_pageSizePopup->count() - 1; row >= 0; --row) {
        if (m_pageSizePopup->itemData(row, kOtherPaperRole).toBool())
            m_pageSizePopup->removeItem(row);
    }
    m_pageSizePopup->addItem(QStringLiteral("Other - ") + Globals::formatLabel(width, height, false));
    const int row = m_pageSizePopup->count() - 1;
    m_pageSizePopup->setItemData(row, QSizeF(width, height), kPaperSizeRole);
    m_pageSizePopup->setItemData(row, true, kOtherPaperRole);
    m_pageSizePopup->setCurrentIndex(row);
}

void LayoutWindow::PageSizePopup_Change()
{
    updateDisplay();
    makeDirty();
}

// --- Unit --------------------------------------------------------------------------

void LayoutWindow::updateMeasurements()
{
    endCellEdit();
    double width = 0;
    double height = 0;
    selectedPaperSize(width, height);
    {
        // The names change, the chosen paper does not: nothing of the document changes here.
        const QSignalBlocker blocker(m_pageSizePopup);
        fillPaperSizePopup();
        selectPageSize(width, height);
    }
    changeMeasurements();
    updateDisplay();
    m_pageDisplay->updateMeasurements();
}

void LayoutWindow::changeMeasurements()
{
    // Each cell shows its value in the unit of the moment: a repaint is all it takes.
    m_framesListbox->viewport()->update();
}
