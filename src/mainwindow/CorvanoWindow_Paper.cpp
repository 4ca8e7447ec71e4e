// CorvanoWindow's paper: the paper-size popup, the layout list it fills with
// the templates for that paper, and pages added from the list.
#include "mainwindow/CorvanoWindow.h"

#include "core/AppState.h"
#include "core/GUDialogs.h"
#include "core/Globals.h"
#include "model/FreeFormLayout.h"
#include "model/FreeFormPage.h"
#include "model/Layout.h"
#include "model/Page.h"
#include "model/UndoAddPage.h"
#include "pageview/PageDisplay.h"
#include "platform/DialogPresenter.h"

#include <QComboBox>
#include <QSizeF>
#include <QTreeWidget>

void CorvanoWindow::fillPaperPopup()
{
    const QSignalBlocker quiet(m_pageSizePopup);
    Globals::loadPaperSizesPopup(m_pageSizePopup);
    // Each row keeps its paper's size, so that a later rebuild of the
    // paper-size table (another unit) never leaves a row without one.
    for (int row = 0; row < m_pageSizePopup->count(); ++row) {
        double width = 0, height = 0;
        Globals::lookupPageSize(m_pageSizePopup->itemText(row), width, height);
        m_pageSizePopup->setItemData(row, QSizeF(width, height));
    }
    // Other names (another unit, custom papers) may need another width.
    placeControls();
}

void CorvanoWindow::loadLayouts()
{
    fillPaperPopup();
    // Filling the popup selected a row from code; apply it as a choice.
    PageSizePopup_Change();
}

void CorvanoWindow::refreshPaperSizes()
{
    double width = 0, height = 0;
    if (!rowPaperSize(lastListIndex, width, height)) {
        loadLayouts();
        return;
    }
    const QString inUse = m_pageSizePopup->itemText(lastListIndex);
    fillPaperPopup();
    // The paper in use stays chosen, under its new entry name: the row of the
    // same paper name and size, else of the same size. A paper gone from the
    // table stays offered while this window's pages use it.
    int row = -1;
    for (int pass = 0; pass < 2 && row < 0; ++pass) {
        for (int r = 0; r < m_pageSizePopup->count() && row < 0; ++r) {
            double w = 0, h = 0;
            const bool sameName = Globals::paperNameOf(m_pageSizePopup->itemText(r))
                                      .compare(Globals::paperNameOf(inUse), Qt::CaseInsensitive)
                == 0;
            if (rowPaperSize(r, w, h) && w == width && h == height && (pass == 1 || sameName))
                row = r;
        }
    }
    const QSignalBlocker quiet(m_pageSizePopup);
    if (row < 0) {
        m_pageSizePopup->addItem(inUse, QSizeF(width, height));
        row = m_pageSizePopup->count() - 1;
    }
    m_pageSizePopup->setCurrentIndex(row);
    lastListIndex = row;
    // The templates' paper names follow the table; the list offers them again.
    loadLayoutList(m_pageSizePopup->itemText(row));
}

bool CorvanoWindow::rowPaperSize(int row, double& width, double& height) const
{
    if (row < 0 || row >= m_pageSizePopup->count())
        return false;
    const QSizeF size = m_pageSizePopup->itemData(row).toSizeF();
    width = size.width();
    height = size.height();
    return true;
}

void CorvanoWindow::PageSizePopup_Change()
{
    const int row = m_pageSizePopup->currentIndex();
    if (row == lastListIndex)
        return;
    const auto restore = [this] {
        const QSignalBlocker quiet(m_pageSizePopup);
        m_pageSizePopup->setCurrentIndex(lastListIndex);
    };
    double width = 0, height = 0;
    if (!rowPaperSize(row, width, height) || !(width > 0) || !(height > 0)) {
        // A page of no size cannot be shown or printed: keep the paper in use.
        restore();
        if (row >= 0)
            DialogPresenter::current().beep();
        return;
    }
    if (!changeLayouts(m_pageSizePopup->itemText(row), false)) {
        restore();
        return;
    }
    if (getCurrentPageDimensions(width, height))
        m_display->setPageSize(width, height);
    m_display->deleteAll(); // lays the scroll bars out anew and redraws
    lastListIndex = row;
    documentChanged();
}

bool CorvanoWindow::changeLayouts(const QString& name, bool force)
{
    if (!force && m_display->hasPhotos()
        && !GUDialogs::showChoice(QStringLiteral("Are you sure you want to change the paper size?"),
                                  QStringLiteral("You will lose the photos in the layouts."), QStringLiteral("Change")))
        return false;
    loadLayoutList(name);
    checkButtonStatus();
    clearUndo();
    makeDirty(false);
    return true;
}

void CorvanoWindow::loadLayoutList(const QString& name)
{
    m_layoutsListbox->clear();
    m_layoutRows.clear();

    double width = 0, height = 0;
    const int row = m_pageSizePopup->findText(name, Qt::MatchFixedString);
    if (!rowPaperSize(row, width, height))
        Globals::lookupPageSize(name, width, height);

    // Templates name their paper as the paper-size table does now; when the
    // table was rebuilt in another unit since this window opened, the row's
    // own name is no longer in it and its size finds the current name.
    double tableWidth = 0, tableHeight = 0;
    Globals::lookupPageSize(name, tableWidth, tableHeight);
    const QString key = (tableWidth == 0 && tableHeight == 0 && (width > 0 || height > 0))
        ? Globals::lookupPageSize(width, height)
        : name;

    m_layoutRows.append(std::make_shared<FreeFormLayout>(width, height));
    if (AppState* app = AppState::instance()) {
        for (const LayoutPtr& layout : app->layouts) {
            if (layout && layout->popupName.compare(key, Qt::CaseInsensitive) == 0)
                m_layoutRows.append(layout);
        }
    }
    for (int i = 0; i < m_layoutRows.size(); ++i)
        m_layoutsListbox->addTopLevelItem(new QTreeWidgetItem(QStringList(QString())));
}

LayoutPtr CorvanoWindow::layoutAt(int row) const
{
    return row >= 0 && row < m_layoutRows.size() ? m_layoutRows.at(row) : LayoutPtr();
}

bool CorvanoWindow::getCurrentPageDimensions(double& width, double& height) const
{
    if (m_layoutRows.isEmpty())
        return false;
    width = m_layoutRows.first()->pageWidth;
    height = m_layoutRows.first()->pageHeight;
    return true;
}

void CorvanoWindow::LayoutsListbox_DoubleClick()
{
    const QList<QTreeWidgetItem*> selected = m_layoutsListbox->selectedItems();
    if (selected.isEmpty())
        return;
    addPageFromRow(m_layoutsListbox->indexOfTopLevelItem(selected.first()));
}

void CorvanoWindow::addPageFromRow(int row)
{
    const LayoutPtr layout = layoutAt(row);
    if (!layout)
        return;
    if (!Page::fitsPixelBudget(*layout)) {
        GUDialogs::showError(Page::refusalMessage(*layout), Page::refusalExplanation(*layout));
        return;
    }
    m_display->addPage(makePage(m_display, *layout)); // redraws
    m_display->scrollToPage(m_display->getPageCount() - 1);
    addUndoItem(std::make_shared<UndoAddPage>(QStringLiteral("Add Page"), m_display, layout));
}
