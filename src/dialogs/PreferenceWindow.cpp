/*
 * Builds the fixed-size modal preferences dialog and runs its navigation, where a three-row
 * category list on the left picks which of three pages a stacked widget shows. Page controls are
 * laid out on one grid in window coordinates and shifted by the panel origin onto their page, so
 * labels, fields and buttons line up across pages and with the window's own buttons. The
 * constructor creates and connects every control first, then selects the first category and fills
 * the lists and popups. A category change flows from the list selection to the stack index and
 * then to the page's focus and unit title. Cancel closes through QDialog's own reject, because
 * this class's override does nothing.
 */
#include "dialogs/PreferenceWindow.h"

#include "core/AppState.h"
#include "core/Globals.h"
#include "core/MeasurementField.h"
#include "dialogs/SizeListBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>

namespace {

// The page panel's place in the window; the controls on its panels are given
// in window coordinates.
const QPoint kPanelOrigin(118, 14);

// Rows of the category list: the selected one filled blue with white text,
// whether or not the list has the focus; the others plain.
class CategoryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The row is painted by hand instead of with the style's selection look, so the chosen row
    // keeps the same blue when the focus is elsewhere; the list is set never to take the focus, so
    // that is its usual state.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        // Saving and restoring the painter keeps this row's pen and font from carrying over to the
        // next row painted with it.
        painter->save();
        if (selected)
            painter->fillRect(option.rect, QColor(0x38, 0x75, 0xD7));
        painter->setPen(selected ? QColor(Qt::white) : option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        // Only the display text is drawn, inset 4 px on the left and 2 px on the right; any icon
        // or check state of the item is not painted.
        painter->drawText(option.rect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Keeps the style's width but fixes every row at 18 px, so the three categories take 54 px
        // at the top of the list.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 18);
    }
};

// Bounds are in the parent's coordinates, so callers on a page pass them through place(); vertical
// centring is always added to the given horizontal alignment.
QLabel* makeLabel(QWidget* parent, const QString& text, const QRect& bounds, Qt::Alignment align, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(bounds);
    label->setAlignment(align | Qt::AlignVCenter);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// A small button that never takes the keyboard focus, disabled until its panel enables it.
QPushButton* makeBevelButton(QWidget* parent, const QString& caption, const QRect& bounds, int boldPixelSize = 0)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(bounds);
    // Without the focus, Tab passes over these buttons, and the page's tab order only links its
    // text fields.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    // Each starts disabled: PSCheckAddButton and FSCheckAddButton enable Add, and the list-change
    // handlers enable Delete.
    button->setEnabled(false);
    // A size of 0 keeps the default font; the "-" buttons pass 18 to get a large bold minus.
    if (boldPixelSize > 0) {
        QFont font = button->font();
        font.setBold(true);
        font.setPixelSize(boldPixelSize);
        button->setFont(font);
    }
    return button;
}

// A length field in window coordinates on a panel.
MeasurementField* makeField(QWidget* panel, const QString& name, const QRect& window)
{
    auto* field = new MeasurementField(panel);
    field->setObjectName(name);
    // Unlike labels and buttons, the rect is shifted here, so callers pass window coordinates; for
    // example, window (176, 87) lands at (58, 73) on the page.
    field->setGeometry(window.translated(-kPanelOrigin));
    return field;
}

QComboBox* makePopup(QWidget* parent, const QRect& bounds)
{
    auto* popup = new QComboBox(parent);
    popup->setGeometry(bounds);
    QFont font = popup->font();
    // Every popup gets an 11-pixel font, whatever the default font size is.
    font.setPixelSize(11);
    popup->setFont(font);
    return popup;
}

} // namespace

PreferenceWindow::PreferenceWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Corvano Preferences"));
    setModal(true);
    // A movable modal dialog without close, minimise or maximise boxes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // At 488 by 379 the layout closes evenly: the buttons' bottom edge 345 + 20 = 365 matches the
    // list's 14 + 351, and Save's right edge 396 + 80 = 476 matches the panel's 118 + 358.
    setFixedSize(488, 379);
    // After this, selecting row 0 fires itemSelectionChanged, so PrefListbox_Change sets the stack
    // to index 0, which it already shows; currentChanged does not fire and PrefGroupbox_Change
    // does not run.
    createControls();

    // What opening does: the category list shows "General", the lists and
    // popups are filled from the stored preferences and from the application.
    m_prefListbox->setCurrentRow(0);
    // The page list is read from the stored preference text, while frame sizes come from the
    // application's loaded list.
    loadPageSizeList();
    loadPaperSizes();
    loadFrameSizes();
    loadDefaults();
}

void PreferenceWindow::createControls()
{
    m_saveButton = new QPushButton(QStringLiteral("Save"), this);
    m_saveButton->setObjectName(QStringLiteral("SaveButton"));
    m_saveButton->setGeometry(396, 345, 80, 20);
    // With auto-default off on every button, no button becomes the dialog's default, so Return in
    // a field has nothing to press.
    m_saveButton->setAutoDefault(false);
    // The handlers are plain member functions, not slots, so each signal reaches its handler
    // through a lambda.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { SaveButton_Action(); });

    m_prefListbox = new QListWidget(this);
    m_prefListbox->setObjectName(QStringLiteral("PrefListbox"));
    m_prefListbox->setGeometry(12, 14, 100, 351);
    // The row order is the stack index that both change handlers rely on: 0 General, 1 Page Sizes,
    // 2 Frame Sizes.
    m_prefListbox->addItems({QStringLiteral("General"), QStringLiteral("Page Sizes"), QStringLiteral("Frame Sizes")});
    m_prefListbox->setItemDelegate(new CategoryDelegate(m_prefListbox));
    // Single selection still lets a Ctrl-click clear the chosen row; PrefListbox_Change puts the
    // selection back.
    m_prefListbox->setSelectionMode(QAbstractItemView::SingleSelection);
    m_prefListbox->setFocusPolicy(Qt::NoFocus);
    m_prefListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_prefListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_prefListbox, &QListWidget::itemSelectionChanged, this, [this] { PrefListbox_Change(); });

    m_prefGroupbox = new QStackedWidget(this);
    m_prefGroupbox->setObjectName(QStringLiteral("PrefGroupbox"));
    // The page area is 358 by 319 at (118, 14), the origin that place() and makeField subtract.
    m_prefGroupbox->setGeometry(QRect(kPanelOrigin, QSize(358, 319)));
    for (int i = 0; i < 3; ++i)
        m_prefGroupbox->addWidget(new QWidget());
    createGeneralPanel(m_prefGroupbox->widget(0));
    createPageSizesPanel(m_prefGroupbox->widget(1));
    createFrameSizesPanel(m_prefGroupbox->widget(2));
    // The index is set before the connect below, so building the dialog runs no
    // PrefGroupbox_Change, and the page titles keep their plain text until the page is first
    // shown.
    m_prefGroupbox->setCurrentIndex(0);
    connect(m_prefGroupbox, &QStackedWidget::currentChanged, this, [this](int) { PrefGroupbox_Change(); });

    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setGeometry(304, 345, 80, 20);
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });

    // Tab order on the window follows creation: Save, the shown panel's controls, Cancel.
}

void PreferenceWindow::createGeneralPanel(QWidget* panel)
{
    // Converts a window rect to a page rect; for example, (124, 21) becomes (6, 7).
    const auto place = [](const QRect& window) { return window.translated(-kPanelOrigin); };
    m_genPrefLabel =
        makeLabel(panel, QStringLiteral("General Settings"), place(QRect(124, 21, 344, 20)), Qt::AlignHCenter, true);
    m_psDefaultLabel =
        makeLabel(panel, QStringLiteral("Default Page Size:"), place(QRect(142, 53, 116, 20)), Qt::AlignRight);
    // Wider than designed (161): centimetre entries such as "ANSI E - 86.36 x 111.76 cm" need it in Qt's fonts.
    m_psDefaultPopup = makePopup(panel, place(QRect(263, 54, 205, 20)));
    m_psDefaultPopup->setObjectName(QStringLiteral("PSDefaultPopup"));
    m_measurementLabel =
        makeLabel(panel, QStringLiteral("Measurements:"), place(QRect(149, 85, 109, 20)), Qt::AlignRight);
    m_measurementDefaultPopup = makePopup(panel, place(QRect(263, 86, 205, 20)));
    m_measurementDefaultPopup->setObjectName(QStringLiteral("MeasurementDefaultPopup"));
    // The item index is the stored unit value: Save writes index 0 for inches and 1 for
    // centimetres, and loadDefaults maps the stored number back onto these two rows.
    m_measurementDefaultPopup->addItems({QStringLiteral("Inches"), QStringLiteral("Centimeters")});
    m_measurementDefaultPopup->setCurrentIndex(0);
}

void PreferenceWindow::createPageSizesPanel(QWidget* panel)
{
    const auto place = [](const QRect& window) { return window.translated(-kPanelOrigin); };
    m_psPrefLabel =
        makeLabel(panel, QStringLiteral("Custom Page Sizes"), place(QRect(124, 21, 344, 20)), Qt::AlignHCenter, true);
    m_psNameLabel = makeLabel(panel, QStringLiteral("Name:"), place(QRect(130, 53, 42, 20)), Qt::AlignRight);
    m_psNameField = new QLineEdit(panel);
    m_psNameField->setObjectName(QStringLiteral("PSNameField"));
    m_psNameField->setGeometry(place(QRect(176, 53, 292, 22)));
    m_psWidthLabel = makeLabel(panel, QStringLiteral("Width:"), place(QRect(130, 87, 42, 20)), Qt::AlignRight);
    m_psWidthField = makeField(panel, QStringLiteral("PSWidthField"), QRect(176, 87, 73, 22));
    m_psHeightLabel = makeLabel(panel, QStringLiteral("Height:"), place(QRect(253, 87, 53, 20)), Qt::AlignRight);
    m_psHeightField = makeField(panel, QStringLiteral("PSHeightField"), QRect(311, 87, 73, 22));
    m_psAddButton = makeBevelButton(panel, QStringLiteral("Add"), place(QRect(396, 87, 72, 22)));
    m_psAddButton->setObjectName(QStringLiteral("PSAddButton"));
    m_psSizesListbox = new SizeListBox({QStringLiteral("Name"), QStringLiteral("Size")}, false, panel);
    m_psSizesListbox->setObjectName(QStringLiteral("PSSizesListbox"));
    m_psSizesListbox->setGeometry(place(QRect(176, 121, 252, 203)));
    m_psDeleteButton = makeBevelButton(panel, QStringLiteral("-"), place(QRect(440, 302, 28, 22)), 18);
    m_psDeleteButton->setObjectName(QStringLiteral("PSDeleteButton"));

    // Add and Delete take no focus, so these links make Tab go name, width, height on this page.
    setTabOrder(m_psNameField, m_psWidthField);
    setTabOrder(m_psWidthField, m_psHeightField);

    // Any edit to the three fields re-checks whether Add or Update may be pressed.
    connect(m_psNameField, &QLineEdit::textChanged, this, [this] { PSCheckAddButton(); });
    connect(m_psWidthField, &MeasurementField::fieldTextChanged, this, [this] { PSCheckAddButton(); });
    connect(m_psHeightField, &MeasurementField::fieldTextChanged, this, [this] { PSCheckAddButton(); });
    // A selection change switches the button between Add and Update and copies the row into the
    // fields.
    connect(m_psSizesListbox, &QTreeWidget::itemSelectionChanged, this, [this] { PSSizesListbox_Change(); });
    connect(m_psAddButton, &QPushButton::clicked, this, [this] { PSAddButton_Action(); });
    connect(m_psDeleteButton, &QPushButton::clicked, this, [this] { PSDeleteButton_Action(); });
}

void PreferenceWindow::createFrameSizesPanel(QWidget* panel)
{
    const auto place = [](const QRect& window) { return window.translated(-kPanelOrigin); };
    m_fsPrefLabel =
        makeLabel(panel, QStringLiteral("Custom Frame Sizes"), place(QRect(124, 21, 344, 20)), Qt::AlignHCenter, true);
    m_fsWidthLabel = makeLabel(panel, QStringLiteral("Width:"), place(QRect(130, 54, 42, 20)), Qt::AlignRight);
    m_fsWidthField = makeField(panel, QStringLiteral("FSWidthField"), QRect(176, 53, 73, 22));
    m_fsHeightLabel = makeLabel(panel, QStringLiteral("Height:"), place(QRect(253, 54, 53, 20)), Qt::AlignRight);
    m_fsHeightField = makeField(panel, QStringLiteral("FSHeightField"), QRect(311, 53, 73, 22));
    m_fsAddButton = makeBevelButton(panel, QStringLiteral("Add"), place(QRect(396, 54, 72, 22)));
    m_fsAddButton->setObjectName(QStringLiteral("FSAddButton"));
    m_fsSizesListbox = new SizeListBox({QStringLiteral("Width"), QStringLiteral("Height")}, true, panel);
    m_fsSizesListbox->setObjectName(QStringLiteral("FSSizesListbox"));
    m_fsSizesListbox->setGeometry(place(QRect(175, 87, 253, 237)));
    // Both columns centred, headings too.
    m_fsSizesListbox->headerItem()->setTextAlignment(0, Qt::AlignCenter);
    m_fsSizesListbox->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    m_fsDeleteButton = makeBevelButton(panel, QStringLiteral("-"), place(QRect(440, 302, 28, 22)), 18);
    m_fsDeleteButton->setObjectName(QStringLiteral("FSDeleteButton"));

    // Only the two length fields are linked; Add and Delete are outside the tab order.
    setTabOrder(m_fsWidthField, m_fsHeightField);

    connect(m_fsWidthField, &MeasurementField::fieldTextChanged, this, [this] { FSCheckAddButton(); });
    connect(m_fsHeightField, &MeasurementField::fieldTextChanged, this, [this] { FSCheckAddButton(); });
    connect(m_fsSizesListbox, &QTreeWidget::itemSelectionChanged, this, [this] { FSSizesListbox_Change(); });
    connect(m_fsAddButton, &QPushButton::clicked, this, [this] { FSAddButton_Action(); });
    connect(m_fsDeleteButton, &QPushButton::clicked, this, [this] { FSDeleteButton_Action(); });
}

bool PreferenceWindow::useInches()
{
    const AppState* app = AppState::instance();
    // Without an application state the dialog assumes inches.
    return app ? app->useInches : true;
}

double PreferenceWindow::typedInches(double typed)
{
    // The typed number is used as is in inches mode and passed through cmToInches otherwise, so
    // the list rows always hold inches; for example, 8.5 typed in inches mode stays 8.5.
    return useInches() ? typed : Globals::cmToInches(typed);
}

void PreferenceWindow::PrefListbox_Change()
{
    const QList<QListWidgetItem*> selected = m_prefListbox->selectedItems();
    if (selected.isEmpty()) {
        // A category is always chosen: a click below the rows or a Ctrl-click
        // on the chosen row leaves it chosen.
        const QSignalBlocker quiet(m_prefListbox);
        // The blocker stops this setCurrentRow from re-entering the handler. The row comes from
        // the stack, which still shows the page that was chosen before.
        m_prefListbox->setCurrentRow(m_prefGroupbox->currentIndex());
        // The viewport is repainted so the restored selection shows after the click that cleared
        // it.
        m_prefListbox->viewport()->update();
        return;
    }
    // A list row maps straight to a stack index, so choosing "Frame Sizes" (row 2) shows page 2.
    m_prefGroupbox->setCurrentIndex(m_prefListbox->row(selected.first()));
}

void PreferenceWindow::PrefGroupbox_Change()
{
    // The titles name the unit in force, not the one chosen and not yet saved.
    const bool inches = useInches();
    // Only the two size pages react; General needs no focus or title change.
    switch (m_prefGroupbox->currentIndex()) {
    case 1:
        // Each size page puts the focus on its first field: the name for paper, the width for
        // frames.
        m_psNameField->setFocus();
        m_psPrefLabel->setText(inches ? QStringLiteral("Custom Page Sizes (in)")
                                      : QStringLiteral("Custom Page Sizes (cm)"));
        break;
    case 2:
        m_fsWidthField->setFocus();
        m_fsPrefLabel->setText(inches ? QStringLiteral("Custom Frame Sizes (in)")
                                      : QStringLiteral("Custom Frame Sizes (cm)"));
        break;
    default:
        break;
    }
}

void PreferenceWindow::CancelButton_Action()
{
    // The base class is called directly because this class's reject() does nothing. The result is
    // Rejected, and no setting has been stored, since edits stay in the controls until Save.
    QDialog::reject();
}

// The body is empty, so Escape and close requests that arrive here leave the dialog open.
void PreferenceWindow::reject()
{
}
