#include "layouteditor/LayoutWindow.h"

#include "core/AppState.h"
#include "core/GUDialogs.h"
#include "core/GUString.h"
#include "core/Globals.h"
#include "core/SharedMenus.h"
#include "layouteditor/FrameCellDelegate.h"
#include "layouteditor/LayoutDisplay.h"
#include "layouteditor/SplitterBar.h"
#include "layouteditor/TextCleaner.h"
#include "model/Layout.h"
#include "model/LayoutFile.h"
#include "platform/DialogPresenter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <utility>

namespace {
// The content area at opening; the window never becomes smaller.
constexpr int kContentWidth = 616;
constexpr int kContentHeight = 598;
// The bar's laid-out top: the frame list never becomes shorter than it is then.
constexpr int kSplitterTop = 181;
// Below the bar's top stays at least this much of the window.
constexpr int kMinAfterArea = 200;
constexpr int kMaxNameLength = 32;
// The paper names of the table ("ISO A3 - 11.69 x 16.54 in", "ANSI E - 86.36 x
// 111.76 cm") need this much in Qt's fonts; the name field gives up the room.
constexpr int kPopupWidth = 205;

const QString kCouldNotOpen = QStringLiteral("The layout could not be opened.");
const QString kCouldNotSave = QStringLiteral("The layout could not be saved.");
const QString kInvalid = QStringLiteral("Invalid layout.");
} // namespace

LayoutWindow::LayoutWindow(QWidget* parent) : BaseWindow(parent)
{
    setWindowTitle(QStringLiteral("Untitled"));
    // A document window that can be resized but not maximized.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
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
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("LayoutContent"));
    setCentralWidget(m_content);
    m_content->resize(kContentWidth, kContentHeight);
    m_content->installEventFilter(this);
    QWidget* content = m_content;

    m_displayLabel = new QLabel(QStringLiteral("Display Name:"), content);
    m_displayLabel->setObjectName(QStringLiteral("DisplayLabel"));
    m_displayLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_displayField = new QLineEdit(content);
    m_displayField->setObjectName(QStringLiteral("DisplayField"));
    m_displayField->setMaxLength(kMaxNameLength);
    // A name is one line, however it arrives: what Validate approves is what loads.
    TextCleaner::install(m_displayField, oneLineText);
    m_pageSizeLabel = new QLabel(QStringLiteral("Page Size:"), content);
    m_pageSizeLabel->setObjectName(QStringLiteral("PageSizeLabel"));
    m_pageSizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pageSizePopup = new QComboBox(content);
    m_pageSizePopup->setObjectName(QStringLiteral("PageSizePopup"));
    // A longer custom name is cut in the closed popup, never in its list.
    m_pageSizePopup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pageSizePopup->view()->setTextElideMode(Qt::ElideNone);

    m_framesListbox = new QTableWidget(0, 4, content);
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

    auto makeButton = [content](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, content);
        button->setObjectName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        return button;
    };
    m_addButton = makeButton("AddButton", QStringLiteral("+"));
    m_deleteButton = makeButton("DeleteButton", QStringLiteral("-"));
    m_deleteButton->setEnabled(false);
    m_validateButton = makeButton("ValidateButton", QStringLiteral("Validate"));

    m_displaySplitter = new SplitterBar(content);
    m_displaySplitter->setObjectName(QStringLiteral("DisplaySplitter"));

    m_pageDisplay = new LayoutDisplay(content);
    m_pageDisplay->setObjectName(QStringLiteral("PageDisplay"));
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
    connect(m_displaySplitter, &SplitterBar::moved, this, [this](int) { placeControls(); });
}

void LayoutWindow::populateSplitter()
{
    // The bar never goes above where it was laid out, so the list never becomes
    // shorter than then, and stays at least kMinAfterArea above the bottom.
    m_displaySplitter->setGeometry(77, kSplitterTop, kContentWidth - 189, 10);
    m_displaySplitter->minBeforeArea = kSplitterTop;
    m_displaySplitter->minAfterArea = kMinAfterArea;
    placeControls();
}

void LayoutWindow::placeControls()
{
    const int width = m_content->width();
    const int height = m_content->height();
    // A shrinking window takes the bar up with it: below it stays kMinAfterArea.
    if (m_displaySplitter->position() > height - kMinAfterArea)
        m_displaySplitter->move(m_displaySplitter->x(), height - kMinAfterArea);
    const int bar = m_displaySplitter->position();
    // Above the bar the list grows with it; the button row (the bar in its
    // middle) and the preview move with it; the preview keeps the rest.
    const int popupLeft = width - 20 - kPopupWidth;
    const int labelLeft = popupLeft - 5 - 68;
    m_displayLabel->setGeometry(20, 14, 95, 20);
    m_displayField->setGeometry(120, 13, labelLeft - 5 - 120, 22);
    m_pageSizeLabel->setGeometry(labelLeft, 14, 68, 20);
    m_pageSizePopup->setGeometry(popupLeft, 13, kPopupWidth, 20);
    m_framesListbox->setGeometry(20, 45, width - 40, bar - 56);
    m_addButton->setGeometry(20, bar - 5, 20, 20);
    m_deleteButton->setGeometry(43, bar - 5, 20, 20);
    m_validateButton->setGeometry(width - 100, bar - 5, 80, 20);
    m_displaySplitter->setGeometry(77, bar, width - 189, 10);
    m_pageDisplay->setGeometry(20, bar + 22, width - 40, height - bar - 44);
}

bool LayoutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        placeControls();
    return BaseWindow::eventFilter(watched, event);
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
    AppState* app = AppState::instance();
    if (!app)
        return;
    const SharedMenus& bar = app->menus();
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
    if (!LayoutFile::readLayoutText(path, text, &reason)) {
        GUDialogs::showError(kCouldNotOpen, reason);
        return nullptr;
    }
    // Whatever the checks say, bytes no text editor writes are refused: the
    // checker takes any name after "NA", control characters and NUL included.
    if (!LayoutFile::isLayoutText(text)) {
        GUDialogs::showError(kCouldNotOpen, QStringLiteral("The file holds no layout text."));
        return nullptr;
    }
    // What the editor saved must open again, so a text that fails the checks
    // (a frame still 0 wide, a negative position) is shown as far as it reads
    // and the user is told what is wrong.
    int lineNumber = 0;
    QString message;
    const bool valid = LayoutFile::valadateLayout(text, lineNumber, message);
    auto* window = new LayoutWindow();
    window->fi = path;
    window->setWindowTitle(GUString::getPrefix(QFileInfo(path).fileName()));
    window->setLayout(text);
    window->m_pageDisplay->resizeDisplay();
    if (!valid)
        window->m_openProblem = message;
    return window;
}

void LayoutWindow::showEvent(QShowEvent* event)
{
    BaseWindow::showEvent(event);
    if (m_openProblem.isEmpty())
        return;
    // Told once, over the window that shows the layout.
    const QString problem = std::exchange(m_openProblem, QString());
    QTimer::singleShot(0, this, [problem] { GUDialogs::showError(kInvalid, problem); });
}

void LayoutWindow::setLayout(const QString& text)
{
    endCellEdit();
    m_framesListbox->setRowCount(0);
    m_pageDisplay->setSelection(-1);
    // The templates' reader is the one reader of layout text: the editor shows what the templates hold.
    const LayoutFile::Contents read = LayoutFile::parse(text);
    // All rows at once: the list lays itself out once, not once a frame.
    m_framesListbox->setRowCount(int(read.frames.size()));
    for (int row = 0; row < int(read.frames.size()); ++row) {
        const LayoutValues& frame = read.frames.at(row);
        const double values[4] = {frame.x, frame.y, frame.width, frame.height};
        fillRow(row, values);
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
    const LayoutPtr layout = getLayoutData();
    return LayoutFile::compose(
        {m_displayField->text().trimmed(), layout->pageWidth, layout->pageHeight, layout->layouts});
}

LayoutPtr LayoutWindow::getLayoutData() const
{
    auto layout = std::make_shared<Layout>();
    selectedPaperSize(layout->pageWidth, layout->pageHeight);
    layout->layouts.reserve(m_framesListbox->rowCount());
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
    AppState* app = AppState::instance();
    if (saveAs || fi.isEmpty()) {
        FileRequest request;
        request.title = QStringLiteral("Save Custom Layout");
        request.folder = app ? app->getExternalLayoutFolder() : QString();
        request.suggestedName = QStringLiteral("Untitled.lay");
        request.filter = LayoutFile::layoutFilter();
        request.defaultSuffix = LayoutFile::layoutExtension.mid(1);
        // The dialog adds no suffix to a name with a dot of its own
        // ("Card 4.5x6"), so the name is completed here and a replacement is
        // confirmed under the name that will really be written.
        request.confirmOverwrite = false;
        const QString chosen = DialogPresenter::current().saveFile(request);
        if (chosen.isEmpty())
            return false;
        const QString target = LayoutFile::withLayoutExtension(chosen);
        if (QFileInfo::exists(target)
            && !GUDialogs::showChoice(
                QStringLiteral("\u201C%1\u201D already exists.").arg(QFileInfo(target).fileName()),
                QStringLiteral("Do you want to replace it?"), QStringLiteral("Replace")))
            return false;
        fi = target;
    }
    QString reason;
    const bool written = LayoutFile::writeLayoutText(fi, getLayout(), &reason);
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
    if (LayoutFile::valadateLayout(getLayout(), lineNumber, message))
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
