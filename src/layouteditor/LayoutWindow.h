#pragma once
// The layout editor: one layout template (a display name, a paper size and an
// ordered list of frame rectangles in inches) edited in a frame list, checked,
// previewed to scale and saved as a layout file.
#include "core/BaseWindow.h"
#include "model/ModelTypes.h"

#include <QString>

class FrameCellDelegate;
class LayoutDisplay;
class SplitterBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTableWidget;
class QTableWidgetItem;

class LayoutWindow : public BaseWindow {
    Q_OBJECT
public:
    // A new, empty layout on the first paper size, marked as holding changes.
    explicit LayoutWindow(QWidget* parent = nullptr);
    ~LayoutWindow() override;

    // A window for a layout file, titled with its name. A file that cannot be
    // read, is too large to be a layout or holds anything but text (a NUL, a
    // control character), whatever the layout checks say, is refused: the user
    // is told why and no window is made (nullptr). A text that fails the
    // layout checks is opened as far as it reads, and once the window shows
    // the user is told what the checks found.
    static LayoutWindow* openFile(const QString& path);

    // --- BaseWindow ----------------------------------------------------------
    // The unit changed: the paper sizes are offered in it (the chosen one stays
    // chosen) and every cell shows its value in it.
    void updateMeasurements() override;
    bool isDirty() const override;
    bool menuAction(const QString& itemName) override;
    void enableMenuItems() override;

    // --- Controls ------------------------------------------------------------
    QLineEdit* DisplayField() const { return m_displayField; }
    QTableWidget* FramesListbox() const { return m_framesListbox; }
    QLabel* DisplayLabel() const { return m_displayLabel; }
    QPushButton* AddButton() const { return m_addButton; }
    QPushButton* DeleteButton() const { return m_deleteButton; }
    QLabel* PageSizeLabel() const { return m_pageSizeLabel; }
    QPushButton* ValidateButton() const { return m_validateButton; }
    QComboBox* PageSizePopup() const { return m_pageSizePopup; }
    LayoutDisplay* PageDisplay() const { return m_pageDisplay; }
    QScrollBar* VScrollbar() const { return m_vScrollbar; }
    SplitterBar* DisplaySplitter() const { return m_displaySplitter; }

    // --- The document ----------------------------------------------------------
    // The file this window reads from and saves to; "" for a new window.
    QString filePath() const { return fi; }
    // Replaces the document by layout text, read as the templates are read; the
    // window is then unchanged.
    void setLayout(const QString& text);
    // The layout text of the document, as a file holds it.
    QString getLayout() const;
    // A fresh page-model layout of the document, for the preview.
    LayoutPtr getLayoutData() const;
    // Saves, asking for a file when asked to or when the window has none; true when written.
    bool saveAction(bool saveAs);
    void makeDirty();
    void makeClean();
    // Selects the paper of exactly this size; one not offered is added to the
    // popup as a row of its own; a size of 0 leaves the popup as it is.
    void selectPageSize(double width, double height);
    // The selected paper size in inches; 0 and 0 when none is selected.
    void selectedPaperSize(double& width, double& height) const;
    // The preview shows the document as the controls hold it now.
    void updateDisplay();
    // Ends the edit of a frame cell as losing focus would; nothing when none is open.
    void endCellEdit();
    // Opens a frame cell for editing with its text selected.
    void editCell(int row, int column);

    // The frame list's value in inches (0 when it holds none).
    double frameValue(int row, int column) const;

protected:
    bool cancelClose(bool appQuitting) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void populateSplitter();
    // Places every control from the content area's size and the bar's position.
    void placeControls();
    void fillPaperSizePopup();

    // Frame list, buttons, name field and paper-size popup.
    void DisplayField_TextChange();
    void FramesListbox_CellTextChange(int row, int column, const QString& text);
    void FramesListbox_CellLostFocus(int row, int column);
    void FramesListbox_CellTab(int row, int column, bool backwards);
    void FramesListbox_Change();
    void AddButton_Action();
    void DeleteButton_Action();
    void ValidateButton_Action();
    void PageSizePopup_Change();
    void PageDisplay_MouseWheel(int deltaX, int deltaY);
    void VScrollbar_ValueChanged(int value);

    void changeMeasurements();
    void checkButtons();
    QTableWidgetItem* cell(int row, int column) const;
    // The four cells of a row, of values (left, top, width, height) or all 0 without.
    void fillRow(int row, const double* values);
    void appendRow(const double* values);

    QString fi;
    bool m_contentsChanged = false;
    QLineEdit* m_displayField = nullptr;
    QTableWidget* m_framesListbox = nullptr;
    QLabel* m_displayLabel = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QLabel* m_pageSizeLabel = nullptr;
    QPushButton* m_validateButton = nullptr;
    QComboBox* m_pageSizePopup = nullptr;
    LayoutDisplay* m_pageDisplay = nullptr;
    QScrollBar* m_vScrollbar = nullptr;
    SplitterBar* m_displaySplitter = nullptr;
    QWidget* m_content = nullptr;
    // What the checker found in the file this window was opened from; told once the window shows.
    QString m_openProblem;
    FrameCellDelegate* m_cellDelegate = nullptr;
};
