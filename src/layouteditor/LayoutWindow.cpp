#include "layouteditor/LayoutWindow.h"

#include "app/App.h"
#include "core/CorvanoFiles.h"
#include "app/CorvanoMenuBar.h"
#include "core/GUDialogs.h"
#include "core/GUString.h"
#include "core/Globals.h"
#include "layouteditor/FrameCellDelegate.h"
#include "layouteditor/LayoutDisplay.h"
#include "model/Layout.h"
#include "platform/DialogPresenter.h"
#include "platform/NumberText.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The content area at opening; the window never becomes smaller.
constexpr int kContentWidth = 616;
constexpr int kContentHeight = 598;
// The frame list never becomes shorter than laid out; below the bar stays at least this much.
constexpr int kListHeight = 125;
constexpr int kMinAfterArea = 200;
constexpr int kBottomMargin = 22;
constexpr int kMaxNameLength = 32;

const QString kCouldNotOpen = QStringLiteral("The layout could not be opened.");
const QString kCouldNotSave = QStringLiteral("The layout could not be saved.");
const QString kInvalid = QStringLiteral("Invalid layout.");

// The bar between the frame list and the preview, with a grip that shows it can be dragged.
class GripHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Q_UNUSED(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        const int x = width() / 2 - 20;
        const int y = height() / 2 - 2;
        for (int line = 0; line < 3; ++line)
            painter.drawLine(x, y + 2 * line, x + 40, y + 2 * line);
    }
};

class GripSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle* createHandle() override { return new GripHandle(orientation(), this); }
};
} // namespace

LayoutWindow::LayoutWindow(QWidget* parent)
    : BaseWindow(parent)
{
    setWindowTitle(QStringLiteral("Untitled"));
    createControls();
    // The window's size is that of its content area plus the menu bar it carries.
    const int menuHeight = menuBar() ? menuBar()->sizeHint().height() : 0;
    resize(kContentWidth, kContentHeight + menuHeight);
    setMinimumSize(kContentWidth, kContentHeight + menuHeight);
    populateSplitter();
    updateDisplay();
    makeDirty();
}

LayoutWindow::~LayoutWindow() = default;

void LayoutWindow::createControls()
{
    auto* content = new QWidget(this);
    setCentralWidget(content);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(20, 13, 20, kBottomMargin);
    outer->setSpacing(10);

    auto* topRow = new QHBoxLayout();
    topRow->setSpacing(5);
    m_displayLabel = new QLabel(QStringLiteral("Display Name:"), content);
    m_displayLabel->setObjectName(QStringLiteral("DisplayLabel"));
    m_displayField = new QLineEdit(content);
    m_displayField->setObjectName(QStringLiteral("DisplayField"));
    m_displayField->setMaxLength(kMaxNameLength);
    m_pageSizeLabel = new QLabel(QStringLiteral("Page Size:"), content);
    m_pageSizeLabel->setObjectName(QStringLiteral("PageSizeLabel"));
    m_pageSizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pageSizePopup = new QComboBox(content);
    m_pageSizePopup->setObjectName(QStringLiteral("PageSizePopup"));
    m_pageSizePopup->setMinimumWidth(159);
    m_pageSizePopup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    topRow->addWidget(m_displayLabel);
    topRow->addWidget(m_displayField, 1);
    topRow->addSpacing(5);
    topRow->addWidget(m_pageSizeLabel);
    topRow->addWidget(m_pageSizePopup);
    outer->addLayout(topRow);

    m_displaySplitter = new GripSplitter(Qt::Vertical, content);
    m_displaySplitter->setObjectName(QStringLiteral("DisplaySplitter"));
    m_displaySplitter->setChildrenCollapsible(false);
    m_displaySplitter->setHandleWidth(10);
    outer->addWidget(m_displaySplitter, 1);

    m_framesListbox = new QTableWidget(0, 4, m_displaySplitter);
    m_framesListbox->setObjectName(QStringLiteral("FramesListbox"));
    m_framesListbox->setHorizontalHeaderLabels(
        {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"), QStringLiteral("Height")});
    m_framesListbox->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_framesListbox->horizontalHeader()->setHighlightSections(false);
    m_framesListbox->verticalHeader()->setVisible(false);
    m_framesListbox->verticalHeader()->setDefaultSectionSize(21);
    m_framesListbox->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_framesListbox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_framesListbox->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                     | QAbstractItemView::EditKeyPressed);
    m_framesListbox->setGridStyle(Qt::DotLine);
    m_framesListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_framesListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_framesListbox->setTabKeyNavigation(false);
    m_cellDelegate = new FrameCellDelegate(m_framesListbox);
    m_framesListbox->setItemDelegate(m_cellDelegate);

    auto* lower = new QWidget(m_displaySplitter);
    lower->setObjectName(QStringLiteral("PreviewArea"));
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(7);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->setSpacing(3);
    auto makeButton = [lower](const char* name, const QString& caption, int width) {
        auto* button = new QPushButton(caption, lower);
        button->setObjectName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setFixedSize(width, 22);
        return button;
    };
    m_addButton = makeButton("AddButton", QStringLiteral("+"), 24);
    m_deleteButton = makeButton("DeleteButton", QStringLiteral("-"), 24);
    m_deleteButton->setEnabled(false);
    m_validateButton = makeButton("ValidateButton", QStringLiteral("Validate"), 80);
    buttonRow->addWidget(m_addButton);
    buttonRow->addWidget(m_deleteButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_validateButton);
    lowerLayout->addLayout(buttonRow);

    m_pageDisplay = new LayoutDisplay(lower);
    m_pageDisplay->setObjectName(QStringLiteral("PageDisplay"));
    m_pageDisplay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lowerLayout->addWidget(m_pageDisplay, 1);
    m_vScrollbar = new QScrollBar(Qt::Vertical);
    m_vScrollbar->setObjectName(QStringLiteral("VScrollbar"));
    m_vScrollbar->setRange(0, 100);
    m_vScrollbar->setSingleStep(4);
    m_vScrollbar->setPageStep(20);
    m_vScrollbar->setTracking(true);
    m_pageDisplay->setScrollbar(m_vScrollbar);

    // The paper sizes are offered before anything asks for the selected one.
    fillPaperSizePopup();

    connect(m_displayField, &QLineEdit::textChanged, this, &LayoutWindow::DisplayField_TextChange);
    m_cellDelegate->onTextChange = [this](int r, int c, const QString& t) { FramesListbox_CellTextChange(r, c, t); };
    m_cellDelegate->onEditEnded = [this](int r, int c) { FramesListbox_CellLostFocus(r, c); };
    m_cellDelegate->onTab = [this](int r, int c, bool back) { FramesListbox_CellTab(r, c, back); };
    connect(m_framesListbox, &QTableWidget::itemSelectionChanged, this, &LayoutWindow::FramesListbox_Change);
    connect(m_addButton, &QPushButton::clicked, this, &LayoutWindow::AddButton_Action);
    connect(m_deleteButton, &QPushButton::clicked, this, &LayoutWindow::DeleteButton_Action);
    connect(m_validateButton, &QPushButton::clicked, this, &LayoutWindow::ValidateButton_Action);
    connect(m_pageSizePopup, &QComboBox::currentIndexChanged, this, [this](int) { PageSizePopup_Change(); });
    connect(m_pageDisplay, &LayoutDisplay::mouseWheel, this, &LayoutWindow::PageDisplay_MouseWheel);
    connect(m_vScrollbar, &QScrollBar::valueChanged, this, &LayoutWindow::VScrollbar_ValueChanged);
}

void LayoutWindow::populateSplitter()
{
    // Above the bar the list, which never becomes shorter than laid out; below it
    // the button row and the preview, which keep at least kMinAfterArea to the
    // window's bottom. Growing the window grows the preview.
    m_framesListbox->setMinimumHeight(kListHeight);
    if (QWidget* lower = m_displaySplitter->widget(1))
        lower->setMinimumHeight(kMinAfterArea - kBottomMargin);
    m_displaySplitter->setStretchFactor(0, 0);
    m_displaySplitter->setStretchFactor(1, 1);
    m_displaySplitter->setSizes({kListHeight, kContentHeight});
}

void LayoutWindow::PageDisplay_MouseWheel(int deltaX, int deltaY)
{
    Q_UNUSED(deltaX);
    // The scroll bar keeps its value in range and scrolls the preview through its change.
    m_vScrollbar->setValue(m_vScrollbar->value() + deltaY * m_vScrollbar->singleStep());
}

void LayoutWindow::VScrollbar_ValueChanged(int value)
{
    m_pageDisplay->vScroll(value);
}

// --- BaseWindow -------------------------------------------------------------------

bool LayoutWindow::isDirty() const
{
    // The window's own modified flag counts too, for code that marks any document window.
    return m_contentsChanged || isWindowModified();
}

bool LayoutWindow::menuAction(const QString& itemName)
{
    if (itemName == QLatin1String("FileSave")) {
        saveAction(false);
        return true;
    }
    if (itemName == QLatin1String("FileSaveAs")) {
        saveAction(true);
        return true;
    }
    if (itemName == QLatin1String("FileClose")) {
        close();
        return true;
    }
    return false;
}

void LayoutWindow::enableMenuItems()
{
    // The editor keeps no undo: the Edit menu reads plainly "Undo " and "Redo ", not enabled.
    const CorvanoMenuBar& bar = CorvanoMenuBar::instance();
    if (QAction* undo = bar.item(QStringLiteral("EditUndo")))
        undo->setText(QStringLiteral("Undo "));
    if (QAction* redo = bar.item(QStringLiteral("EditRedo")))
        redo->setText(QStringLiteral("Redo "));
}

bool LayoutWindow::cancelClose(bool appQuitting)
{
    // Closing never saves; a window with changes asks first, unless the application asked already.
    return askBeforeClosing(appQuitting, QStringLiteral("There are unsaved changes."));
}

// --- The document ------------------------------------------------------------------

LayoutWindow* LayoutWindow::openFile(const QString& path)
{
    QString text;
    QString reason;
    if (!CorvanoFiles::readLayoutText(path, text, &reason)) {
        GUDialogs::showError(kCouldNotOpen, reason);
        return nullptr;
    }
    // Only a whole layout reaches the editor: a file the templates would skip
    // is not shown half read.
    int lineNumber = 0;
    QString message;
    if (!Globals::valadateLayout(text, lineNumber, message)) {
        GUDialogs::showError(kInvalid, message);
        return nullptr;
    }
    auto* window = new LayoutWindow();
    window->fi = path;
    window->setWindowTitle(GUString::getPrefix(QFileInfo(path).fileName()));
    window->setLayout(text);
    window->m_pageDisplay->resizeDisplay();
    return window;
}

void LayoutWindow::setLayout(const QString& text)
{
    endCellEdit();
    m_framesListbox->setRowCount(0);
    m_pageDisplay->setSelection(-1);
    // The page model's reader is the one reader of layout text: the editor shows what the templates hold.
    const Layout read(text);
    for (const LayoutValues& frame : read.layouts) {
        const double values[4] = {frame.x, frame.y, frame.width, frame.height};
        appendRow(values);
    }
    // A longer name from a file is kept whole rather than cut at the field's limit.
    m_displayField->setMaxLength(std::max(kMaxNameLength, int(read.name.size())));
    m_displayField->setText(read.name);
    selectPageSize(read.pageWidth, read.pageHeight);
    updateDisplay();
    makeClean();
}

QString LayoutWindow::getLayout() const
{
    double width = 0;
    double height = 0;
    selectedPaperSize(width, height);
    QStringList lines;
    lines << QStringLiteral("NA") + m_displayField->text().trimmed();
    lines << QStringLiteral("PW") + Str(width);
    lines << QStringLiteral("PH") + Str(height);
    for (int row = 0; row < m_framesListbox->rowCount(); ++row) {
        lines << QStringLiteral("LO") + getFrameCell(row, 0) + QLatin1Char(' ') + getFrameCell(row, 1)
                + QLatin1Char(' ') + getFrameCell(row, 2) + QLatin1Char(' ') + getFrameCell(row, 3);
    }
    return lines.join(QLatin1Char('\r'));
}

LayoutPtr LayoutWindow::getLayoutData() const
{
    auto layout = std::make_shared<Layout>();
    selectedPaperSize(layout->pageWidth, layout->pageHeight);
    for (int row = 0; row < m_framesListbox->rowCount(); ++row)
        layout->addFrame(frameValue(row, 0), frameValue(row, 1), frameValue(row, 2), frameValue(row, 3));
    return layout;
}

void LayoutWindow::updateDisplay()
{
    m_pageDisplay->setLayout(getLayoutData());
}

bool LayoutWindow::saveAction(bool saveAs)
{
    // What is being typed counts, and shows as it is saved.
    endCellEdit();
    App* app = App::instance();
    if (saveAs || fi.isEmpty()) {
        FileRequest request;
        request.title = QStringLiteral("Save Custom Layout");
        request.folder = app ? app->getExternalLayoutFolder() : QString();
        request.suggestedName = QStringLiteral("Untitled.lay");
        request.filter = CorvanoFiles::layoutFilter();
        request.defaultSuffix = CorvanoFiles::layoutExtension.mid(1);
        const QString chosen = DialogPresenter::current().saveFile(request);
        if (chosen.isEmpty())
            return false;
        fi = chosen;
    }
    QString reason;
    const bool written = CorvanoFiles::writeLayoutText(fi, getLayout(), &reason);
    if (written) {
        setWindowTitle(GUString::getPrefix(QFileInfo(fi).fileName()));
        makeClean();
    } else {
        GUDialogs::showError(kCouldNotSave, reason);
    }
    // Main windows opened from now on offer the templates as the folders hold them.
    if (app)
        app->loadLayouts();
    return written;
}

void LayoutWindow::ValidateButton_Action()
{
    int lineNumber = 0;
    QString message;
    if (Globals::valadateLayout(getLayout(), lineNumber, message))
        GUDialogs::showError(QStringLiteral("The layout is valid."), QString());
    else
        GUDialogs::showError(kInvalid, message);
}

void LayoutWindow::makeDirty()
{
    m_contentsChanged = true;
}

void LayoutWindow::makeClean()
{
    m_contentsChanged = false;
    if (isWindowModified())
        setWindowModified(false);
}
