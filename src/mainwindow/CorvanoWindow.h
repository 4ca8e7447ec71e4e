#pragma once
// The main document window: a stack of pages of one paper size in the page
// view, the layout list that adds pages, the paper-size popup, the Print
// button, one level of undo and redo, and the changed flag (photos placed and
// not printed since).
#include "core/BaseWindow.h"
#include "model/ModelTypes.h"
#include "model/PrintSetup.h"
#include "pageview/PageDisplay.h"
#include "pageview/PageViewHost.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class LayoutListDelegate;
class QComboBox;
class QPaintDevice;
class QPushButton;
class QTreeWidget;

class CorvanoWindow : public BaseWindow, public PageViewHost {
    Q_OBJECT
public:
    explicit CorvanoWindow(QWidget* parent = nullptr);
    ~CorvanoWindow() override;

    // The one undo record and the one redo record; at most one of them is set.
    UndoItemPtr currentUndoItem;
    UndoItemPtr currentRedoItem;

    // --- BaseWindow ----------------------------------------------------------
    // The page view without its scroll bars: the paper popup, the layout list
    // and the Print button stay clear of a palette opened over the window.
    QRect paletteRoom() const override;
    void updateMeasurements() override;
    bool isDirty() const override;
    bool menuAction(const QString& itemName) override;
    void enableMenuItems() override;

    // --- PageViewHost --------------------------------------------------------
    void addUndoItem(const UndoItemPtr& item) override;
    QString undoName() const override;
    QString redoName() const override;
    void undoAction() override;
    void redoAction() override;

    // --- Controls ------------------------------------------------------------
    PageDisplay* Display() const { return m_display; }
    QTreeWidget* LayoutsListbox() const { return m_layoutsListbox; }
    QComboBox* PageSizePopup() const { return m_pageSizePopup; }
    QPushButton* PrintButton() const { return m_printButton; }
    // The template offered by a row of the layout list, nullptr outside the list.
    LayoutPtr layoutAt(int row) const;
    int layoutCount() const { return int(m_layoutRows.size()); }

    // --- Paper size and layout list -----------------------------------------
    // Applies another paper size; asks first when photos would be lost. True when it went ahead.
    bool changeLayouts(const QString& name, bool force);
    // The paper size in inches, from the free-form row; false while the list is empty.
    bool getCurrentPageDimensions(double& width, double& height) const;
    void loadLayoutList(const QString& name);
    void loadLayouts();
    // After the paper-size table was rebuilt: the popup offers the table anew with
    // the paper in use still chosen, and the layout list follows; the pages stay.
    void refreshPaperSizes();
    // Appends a page built from the template of a row of the layout list, with its undo record.
    void addPageFromRow(int row);

    // --- Undo and the changed flag -------------------------------------------
    void clearUndo();
    void makeDirty(bool changed);

    // --- Printing ------------------------------------------------------------
    void printAction();
    // The Print button is enabled while some page holds photos.
    void checkButtonStatus();
    // Compares the paper with the device's sheet (its size at its own resolution)
    // and, when it fits, sets setup.turned to how it fits. Tells the user otherwise.
    bool checkPaperSize(const QPaintDevice& device, PrintSetup& setup);
    // Prints pages first to last (from 1; 0 to 0 = all) onto an open painter
    // whose device is the sheet; returns the number of pages printed. progress
    // hears of each page printed and may stop the job (PageDisplay::print).
    virtual int printPages(QPainter& painter, const PrintSetup& setup, int first, int last,
                           const PageDisplay::PrintProgress& progress = {});
    // The progress dialog's line while page `page` of `pages` prints.
    static QString printProgressText(int page, int pages);
    // Whether a page of the range (from 1; 0 to 0 = all) holds photos.
    bool rangeHasPhotos(int first, int last) const;

    // --- Window position -----------------------------------------------------
    // The content area below the menu bar, on the screen: what the stored
    // position keeps and restores.
    QRect contentBounds() const;
    void setContentBounds(const QRect& bounds);
    // The content's size of a new window: 834 x 682, wider by what the paper
    // popup needs to show its longest entry.
    QSize defaultContentSize() const;
    static QSize minimumContentSize();
    // The menu bar's share of the window, above the content.
    int menuBarHeight() const;
    // "left top width height" as the stored window position reads.
    static QString positionText(const QRect& bounds);
    void rememberPosition();
    void resetPosition();

protected:
    bool cancelClose(bool appQuitting) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fills the paper-size popup from the table, each row with its paper's size.
    void fillPaperPopup();
    void createControls();
    void placeControls();
    int popupExtraWidth() const;
    void setContentSize(const QSize& size);
    void Display_Dirty(bool changed);
    void Display_Change();
    void LayoutsListbox_DoubleClick();
    void PageSizePopup_Change();
    void PrintButton_Action();
    // The paper size kept with a popup row, in inches.
    bool rowPaperSize(int row, double& width, double& height) const;
    // After every change of the document or of the undo store: the Print
    // button, and the menus when this window is in front.
    void documentChanged();
    void setContentsChanged(bool changed);

    PageDisplay* m_display = nullptr;
    QTreeWidget* m_layoutsListbox = nullptr;
    QComboBox* m_pageSizePopup = nullptr;
    QPushButton* m_printButton = nullptr;
    LayoutListDelegate* m_delegate = nullptr;
    QWidget* m_content = nullptr;
    QList<LayoutPtr> m_layoutRows;
    int lastListIndex = -1;
    bool m_contentsChanged = false;
};
