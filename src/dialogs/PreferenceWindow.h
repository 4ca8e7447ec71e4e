#pragma once
// The modal preferences dialog: a category list chooses one of three panels,
// general settings (default paper size, unit), the user's own paper sizes and
// the user's own frame sizes. Edits live in the controls until Save stores
// them all at once; Cancel drops them.
#include <QDialog>

class MeasurementField;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class SizeListBox;

class PreferenceWindow : public QDialog {
    Q_OBJECT
public:
    // Builds and fills the dialog from the stored preferences; the caller shows it.
    explicit PreferenceWindow(QWidget* parent = nullptr);

    // --- Controls --------------------------------------------------------------
    QPushButton* SaveButton() const { return m_saveButton; }
    QListWidget* PrefListbox() const { return m_prefListbox; }
    QStackedWidget* PrefGroupbox() const { return m_prefGroupbox; }
    MeasurementField* PSWidthField() const { return m_psWidthField; }
    MeasurementField* PSHeightField() const { return m_psHeightField; }
    QLabel* PSWidthLabel() const { return m_psWidthLabel; }
    QLabel* PSHeightLabel() const { return m_psHeightLabel; }
    QLabel* PSPrefLabel() const { return m_psPrefLabel; }
    SizeListBox* PSSizesListbox() const { return m_psSizesListbox; }
    QPushButton* PSAddButton() const { return m_psAddButton; }
    QLabel* PSNameLabel() const { return m_psNameLabel; }
    QLineEdit* PSNameField() const { return m_psNameField; }
    QLabel* GenPrefLabel() const { return m_genPrefLabel; }
    QLabel* FSPrefLabel() const { return m_fsPrefLabel; }
    QPushButton* FSAddButton() const { return m_fsAddButton; }
    QLabel* FSWidthLabel() const { return m_fsWidthLabel; }
    MeasurementField* FSWidthField() const { return m_fsWidthField; }
    MeasurementField* FSHeightField() const { return m_fsHeightField; }
    QLabel* FSHeightLabel() const { return m_fsHeightLabel; }
    SizeListBox* FSSizesListbox() const { return m_fsSizesListbox; }
    QPushButton* FSDeleteButton() const { return m_fsDeleteButton; }
    QComboBox* PSDefaultPopup() const { return m_psDefaultPopup; }
    QLabel* PSDefaultLabel() const { return m_psDefaultLabel; }
    QPushButton* PSDeleteButton() const { return m_psDeleteButton; }
    QComboBox* MeasurementDefaultPopup() const { return m_measurementDefaultPopup; }
    QLabel* MeasurementLabel() const { return m_measurementLabel; }
    QPushButton* CancelButton() const { return m_cancelButton; }

    // --- Handlers --------------------------------------------------------------
    // Stores the four settings, saves once, has the application follow them and
    // closes. When the file cannot be written the user is told, nothing is kept
    // in the store and the dialog stays open.
    void SaveButton_Action();
    void CancelButton_Action();
    void PrefListbox_Change();
    void PrefGroupbox_Change();

    void PSSizesListbox_Change();
    void PSAddButton_Action();
    void PSDeleteButton_Action();
    void FSSizesListbox_Change();
    void FSAddButton_Action();
    void FSDeleteButton_Action();

    // The texts Save stores for the two lists.
    QString getFrameSizes() const;
    QString getPageSizes() const;

protected:
    // Return and Escape press neither button, and the window has no close box:
    // Save and Cancel are the only ways out.
    void reject() override;

private:
    void createControls();
    void createGeneralPanel(QWidget* panel);
    void createPageSizesPanel(QWidget* panel);
    void createFrameSizesPanel(QWidget* panel);

    void addFrameSize(double width, double height);
    void clearFrameSizeFields();
    void clearPageSizeFields();
    static QString convertValueToString(double value);
    // The unit in force: true for inches.
    static bool useInches();
    // A length typed in the unit in force, in inches.
    static double typedInches(double typed);
    void FSCheckAddButton();
    void PSCheckAddButton();
    void loadDefaults();
    void loadFrameSizes();
    void loadPaperSizes();
    void loadPageSizeList();
    void setPageSizeRow(int row, double width, double height, const QString& name);
    void setFrameSizeRow(int row, double width, double height);

    QPushButton* m_saveButton = nullptr;
    QListWidget* m_prefListbox = nullptr;
    QStackedWidget* m_prefGroupbox = nullptr;
    MeasurementField* m_psWidthField = nullptr;
    MeasurementField* m_psHeightField = nullptr;
    QLabel* m_psWidthLabel = nullptr;
    QLabel* m_psHeightLabel = nullptr;
    QLabel* m_psPrefLabel = nullptr;
    SizeListBox* m_psSizesListbox = nullptr;
    QPushButton* m_psAddButton = nullptr;
    QLabel* m_psNameLabel = nullptr;
    QLineEdit* m_psNameField = nullptr;
    QLabel* m_genPrefLabel = nullptr;
    QLabel* m_fsPrefLabel = nullptr;
    QPushButton* m_fsAddButton = nullptr;
    QLabel* m_fsWidthLabel = nullptr;
    MeasurementField* m_fsWidthField = nullptr;
    MeasurementField* m_fsHeightField = nullptr;
    QLabel* m_fsHeightLabel = nullptr;
    SizeListBox* m_fsSizesListbox = nullptr;
    QPushButton* m_fsDeleteButton = nullptr;
    QComboBox* m_psDefaultPopup = nullptr;
    QLabel* m_psDefaultLabel = nullptr;
    QPushButton* m_psDeleteButton = nullptr;
    QComboBox* m_measurementDefaultPopup = nullptr;
    QLabel* m_measurementLabel = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
