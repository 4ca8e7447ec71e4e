#include "mainwindow/CorvanoWindow.h"

#include "app/App.h"
#include "app/CorvanoMenuBar.h"
#include "core/GUDialogs.h"
#include "core/Globals.h"
#include "core/PreferenceDocument.h"
#include "core/PreferenceKeys.h"
#include "core/WindowPosition.h"
#include "mainwindow/LayoutListDelegate.h"
#include "mainwindow/PaperCheck.h"
#include "model/FreeFormLayout.h"
#include "model/FreeFormPage.h"
#include "model/Layout.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "model/UndoAddPage.h"
#include "model/UndoItem.h"
#include "pageview/PageDisplay.h"
#include "platform/DialogPresenter.h"
#include "platform/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSizeF>
#include <QTreeWidget>
#include <functional>

namespace {

// The content area as the controls' positions are given for it.
constexpr int kContentWidth = 834;
constexpr int kContentHeight = 682;

// The items whose state this window decides; every other item enables itself.
const char* const kManagedItems[] = {
    "FilePrint", "EditUndo", "EditRedo", "EditCut", "EditCopy", "EditPaste", "EditClear",
    "RotateRight", "RotateLeft", "Rotate180", "ImageResetImage", "ArrangeBringForward",
    "ArrangeBringToFront", "ArrangeSendBackward", "ArrangeSendToBack",
};

// A control keeps its distance to each edge it is locked to; locked to two
// opposite edges it stretches.
struct Anchor {
    QRect base;
    bool left, top, right, bottom;
};

QRect anchored(const Anchor& a, int dw, int dh)
{
    QRect r = a.base;
    if (a.right && a.left)
        r.setWidth(std::max(1, r.width() + dw));
    else if (a.right)
        r.moveLeft(r.left() + dw);
    if (a.bottom && a.top)
        r.setHeight(std::max(1, r.height() + dh));
    else if (a.bottom)
        r.moveTop(r.top() + dh);
    return r;
}

const Anchor kDisplayAnchor{QRect(20, 14, 650, 648), true, true, true, true};
const Anchor kListAnchor{QRect(682, 37, 132, 593), false, true, true, true};
const Anchor kPopupAnchor{QRect(682, 14, 132, 20), false, true, true, false};
const Anchor kPrintAnchor{QRect(708, 642, 80, 20), false, false, true, true};

} // namespace

CorvanoWindow::CorvanoWindow(QWidget* parent)
    : BaseWindow(parent)
{
    setWindowTitle(QStringLiteral("Corvano"));
    createControls();

    // The sizes are the content's, below the menu bar, which here lies inside the window.
    setMinimumSize(minimumContentSize() + QSize(0, menuBarHeight()));
    setContentSize(defaultContentSize());

    // What opening the window does: the page view lays itself out, the paper
    // sizes are offered and the first one applied, the Print button set.
    placeControls();
    loadLayouts();
    // The paper names are known now, and with them the popup's width.
    setContentSize(defaultContentSize());
    checkButtonStatus();
}

int CorvanoWindow::menuBarHeight() const
{
    const QWidget* bar = menuWidget();
    if (!bar || bar->isHidden())
        return 0;
    const int forWidth = bar->hasHeightForWidth() ? bar->heightForWidth(std::max(width(), kContentWidth)) : -1;
    return forWidth > 0 ? forWidth : bar->sizeHint().height();
}

int CorvanoWindow::popupExtraWidth() const
{
    // Long custom paper names are cut at some point rather than squeezing the page view away.
    constexpr int kMostExtra = 268;
    return std::clamp(m_pageSizePopup->sizeHint().width() - kPopupAnchor.base.width(), 0, kMostExtra);
}

QSize CorvanoWindow::minimumContentSize()
{
    return QSize(500, 300);
}

QSize CorvanoWindow::defaultContentSize() const
{
    return QSize(kContentWidth + popupExtraWidth(), kContentHeight);
}

void CorvanoWindow::setContentSize(const QSize& size)
{
    resize(size.width(), size.height() + menuBarHeight());
}

QRect CorvanoWindow::contentBounds() const
{
    return QRect(m_content->mapToGlobal(QPoint(0, 0)), m_content->size());
}

void CorvanoWindow::setContentBounds(const QRect& bounds)
{
    const int bar = menuBarHeight();
    setGeometry(bounds.adjusted(0, -bar, 0, 0));
}

CorvanoWindow::~CorvanoWindow()
{
    // The view's pages and the undo records point back at the view; drop the records first.
    currentUndoItem.reset();
    currentRedoItem.reset();
    // The page view, deleted with the window, lets go of the application's frame itself.
}

void CorvanoWindow::createControls()
{
    m_content = new QWidget(this);
    setCentralWidget(m_content);
    m_content->installEventFilter(this);

    m_display = new PageDisplay(m_content);
    m_display->setObjectName(QStringLiteral("Display"));
    m_display->setFocusPolicy(Qt::StrongFocus);
    m_display->setParentWindow(this);
    connect(m_display, &PageDisplay::Dirty, this, &CorvanoWindow::Display_Dirty);
    connect(m_display, &PageDisplay::Change, this, &CorvanoWindow::Display_Change);
    // A click that only selects an empty frame raises no event of the view, and
    // Paste follows the clipboard: the menus are brought up to date after both.
    m_display->installEventFilter(this);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CorvanoWindow::documentChanged);

    m_layoutsListbox = new QTreeWidget(m_content);
    m_layoutsListbox->setObjectName(QStringLiteral("LayoutsListbox"));
    m_layoutsListbox->setColumnCount(1);
    m_layoutsListbox->setHeaderLabels({QStringLiteral("Layouts")});
    m_layoutsListbox->header()->setSectionsClickable(false);
    m_layoutsListbox->header()->setSectionsMovable(false);
    m_layoutsListbox->header()->setDefaultAlignment(Qt::AlignCenter);
    m_layoutsListbox->header()->setStretchLastSection(true);
    m_layoutsListbox->setRootIsDecorated(false);
    m_layoutsListbox->setUniformRowHeights(true);
    m_layoutsListbox->setSelectionMode(QAbstractItemView::SingleSelection);
    m_layoutsListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layoutsListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_layoutsListbox->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The keyboard stays with the page view: a click selects a row but never takes the focus.
    m_layoutsListbox->setFocusPolicy(Qt::NoFocus);
    m_delegate = new LayoutListDelegate(&m_layoutRows, m_layoutsListbox);
    m_layoutsListbox->setItemDelegate(m_delegate);
    connect(m_layoutsListbox, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int) { LayoutsListbox_DoubleClick(); });

    m_pageSizePopup = new QComboBox(m_content);
    m_pageSizePopup->setObjectName(QStringLiteral("PageSizePopup"));
    m_pageSizePopup->setFocusPolicy(Qt::NoFocus);
    QFont popupFont = m_pageSizePopup->font();
    popupFont.setPixelSize(11);
    m_pageSizePopup->setFont(popupFont);
    m_pageSizePopup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_pageSizePopup, &QComboBox::currentIndexChanged, this,
            [this](int) { PageSizePopup_Change(); });

    m_printButton = new QPushButton(QStringLiteral("Print"), m_content);
    m_printButton->setObjectName(QStringLiteral("PrintButton"));
    m_printButton->setFocusPolicy(Qt::NoFocus);
    m_printButton->setAutoDefault(false);
    m_printButton->setEnabled(false);
    connect(m_printButton, &QPushButton::clicked, this, &CorvanoWindow::PrintButton_Action);
}

void CorvanoWindow::placeControls()
{
    if (!m_content)
        return;
    // The right-hand column is wider by what the paper popup needs beyond its 132
    // pixels; the default window is wider by as much, so the page view keeps its size.
    const int extra = popupExtraWidth();
    const int dw = m_content->width() - defaultContentSize().width();
    const int dh = m_content->height() - kContentHeight;
    const auto place = [dw, dh](QWidget* control, Anchor anchor, int widen, int shift) {
        anchor.base.setWidth(anchor.base.width() + widen);
        anchor.base.translate(shift, 0);
        control->setGeometry(anchored(anchor, dw, dh));
    };
    place(m_display, kDisplayAnchor, 0, 0);
    place(m_layoutsListbox, kListAnchor, extra, 0);
    place(m_pageSizePopup, kPopupAnchor, extra, 0);
    place(m_printButton, kPrintAnchor, 0, extra / 2);
}

bool CorvanoWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        placeControls();
    if (watched == m_display
        && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress))
        QMetaObject::invokeMethod(this, &CorvanoWindow::documentChanged, Qt::QueuedConnection);
    return BaseWindow::eventFilter(watched, event);
}

// --- BaseWindow ---------------------------------------------------------------

QRect CorvanoWindow::paletteRoom() const
{
    QRect room(m_display->mapToGlobal(QPoint(0, 0)), m_display->size());
    if (const QScrollBar* bar = m_display->vScrollbar(); bar && !bar->isHidden())
        room.setRight(room.left() + bar->x() - 1);
    if (const QScrollBar* bar = m_display->hScrollbar(); bar && !bar->isHidden())
        room.setBottom(room.top() + bar->y() - 1);
    return room;
}

void CorvanoWindow::updateMeasurements()
{
    refreshPaperSizes();
    m_display->updateMeasurements();
}

bool CorvanoWindow::isDirty() const
{
    // The window's own modified flag counts too, for code that marks any document window.
    return contentsChanged || isWindowModified();
}

void CorvanoWindow::setContentsChanged(bool changed)
{
    contentsChanged = changed;
    if (!changed && isWindowModified())
        setWindowModified(false);
}

bool CorvanoWindow::menuAction(const QString& itemName)
{
    App* app = App::instance();
    const PictureFramePtr appFrame = app ? app->targetFrame : PictureFramePtr();
    const PictureFramePtr viewFrame = m_display->getTargetFrame();
    static const QHash<QString, std::function<void(CorvanoWindow&, const PictureFramePtr&,
                                                   const PictureFramePtr&)>> handlers = {
        {"ArrangeBringForward", [](CorvanoWindow& w, auto&, auto&) { w.m_display->handleBringForward(); }},
        {"ArrangeBringToFront", [](CorvanoWindow& w, auto&, auto&) { w.m_display->handleBringToFront(); }},
        {"ArrangeSendBackward", [](CorvanoWindow& w, auto&, auto&) { w.m_display->handleSendBackward(); }},
        {"ArrangeSendToBack", [](CorvanoWindow& w, auto&, auto&) { w.m_display->handleSendToBack(); }},
        {"EditClear", [](CorvanoWindow& w, auto& f, auto&) { w.m_display->editDeleteAction(f); }},
        {"EditCopy", [](CorvanoWindow& w, auto& f, auto&) { w.m_display->editCopyAction(f); }},
        {"EditCut", [](CorvanoWindow& w, auto& f, auto&) { w.m_display->editCutAction(f); }},
        {"EditPaste", [](CorvanoWindow& w, auto& f, auto&) { w.m_display->editPasteAction(f); }},
        {"EditRedo", [](CorvanoWindow& w, auto&, auto&) { w.redoAction(); }},
        {"EditUndo", [](CorvanoWindow& w, auto&, auto&) { w.undoAction(); }},
        {"FileClose", [](CorvanoWindow& w, auto&, auto&) { w.close(); }},
        {"FilePrint", [](CorvanoWindow& w, auto&, auto&) { w.printAction(); }},
        {"ImageResetImage", [](CorvanoWindow& w, auto&, auto& v) { w.m_display->imageReset(v); }},
        {"Rotate180", [](CorvanoWindow& w, auto&, auto& v) { w.m_display->rotate180(v); }},
        {"RotateLeft", [](CorvanoWindow& w, auto&, auto& v) { w.m_display->rotateLeft(v); }},
        {"RotateRight", [](CorvanoWindow& w, auto&, auto& v) { w.m_display->rotateRight(v); }},
        {"WindowPositionRemember", [](CorvanoWindow& w, auto&, auto&) { w.rememberPosition(); }},
        {"WindowPositionReset", [](CorvanoWindow& w, auto&, auto&) { w.resetPosition(); }},
    };
    const auto handler = handlers.find(itemName);
    if (handler == handlers.end())
        return false;
    const bool closing = itemName == QLatin1String("FileClose");
    handler.value()(*this, appFrame, viewFrame);
    if (!closing)
        documentChanged();
    return true;
}

void CorvanoWindow::enableMenuItems()
{
    CorvanoMenuBar& bar = CorvanoMenuBar::instance();
    const auto enable = [&bar](const char* name, bool enabled) {
        if (QAction* item = bar.item(QLatin1String(name)))
            item->setEnabled(enabled);
    };
    for (const char* name : kManagedItems)
        enable(name, false);

    enable("FilePrint", m_display->hasPhotos());
    if (QAction* undo = bar.item(QStringLiteral("EditUndo"))) {
        undo->setText(QStringLiteral("Undo ") + undoName());
        undo->setEnabled(bool(currentUndoItem));
    }
    if (QAction* redo = bar.item(QStringLiteral("EditRedo"))) {
        redo->setText(QStringLiteral("Redo ") + redoName());
        redo->setEnabled(bool(currentRedoItem));
    }

    const PictureFramePtr frame = m_display->getTargetFrame();
    if (!frame || !frame->isSelected())
        return;
    if (frame->hasPhoto()) {
        for (const char* name : {"RotateRight", "RotateLeft", "Rotate180", "ImageResetImage",
                                 "EditClear", "EditCopy", "EditCut"})
            enable(name, true);
    }
    enable("EditPaste", PageDisplay::holdsPicture(QGuiApplication::clipboard()->mimeData()));
    for (const char* name : {"ArrangeBringForward", "ArrangeBringToFront", "ArrangeSendBackward",
                             "ArrangeSendToBack"})
        enable(name, true);
}

// --- Undo and the changed flag ---------------------------------------------------

void CorvanoWindow::addUndoItem(const UndoItemPtr& item)
{
    currentUndoItem = item;
    currentRedoItem.reset();
    documentChanged();
}

QString CorvanoWindow::undoName() const
{
    return currentUndoItem ? currentUndoItem->name : QString();
}

QString CorvanoWindow::redoName() const
{
    return currentRedoItem ? currentRedoItem->name : QString();
}

void CorvanoWindow::undoAction()
{
    if (!currentUndoItem)
        return;
    const UndoItemPtr item = currentUndoItem;
    item->undo();
    item->finish();
    currentRedoItem = item;
    currentUndoItem.reset();
    m_display->updateView(true);
    documentChanged();
}

void CorvanoWindow::redoAction()
{
    if (!currentRedoItem)
        return;
    const UndoItemPtr item = currentRedoItem;
    item->redo();
    item->finish();
    currentUndoItem = item;
    currentRedoItem.reset();
    m_display->updateView(true);
    documentChanged();
}

void CorvanoWindow::clearUndo()
{
    currentUndoItem.reset();
    currentRedoItem.reset();
}

void CorvanoWindow::makeDirty(bool changed)
{
    if (changed == isDirty())
        return;
    setContentsChanged(changed);
    checkButtonStatus();
}

void CorvanoWindow::documentChanged()
{
    checkButtonStatus();
    if (CorvanoMenuBar::instance().frontWindow() == this)
        enableMenuItems();
}

// --- Page view events ------------------------------------------------------------

void CorvanoWindow::Display_Dirty(bool changed)
{
    if (App* app = App::instance())
        app->setFrame(m_display->getTargetFrame());
    makeDirty(changed);
    documentChanged();
}

void CorvanoWindow::Display_Change()
{
    documentChanged();
}

void CorvanoWindow::PrintButton_Action()
{
    printAction();
}

// --- Paper size and layout list ----------------------------------------------------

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
                                  QStringLiteral("You will lose the photos in the layouts."),
                                  QStringLiteral("Change")))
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
    if (App* app = App::instance()) {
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

void CorvanoWindow::checkButtonStatus()
{
    m_printButton->setEnabled(m_display->hasPhotos());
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

// --- Window position ---------------------------------------------------------------

QString CorvanoWindow::positionText(const QRect& bounds)
{
    return WindowPosition::encode(bounds);
}

void CorvanoWindow::rememberPosition()
{
    App* app = App::instance();
    if (!app || !app->prefs())
        return;
    if (!app->prefs()->setPreference(QLatin1String(PreferenceKeys::kWindowPosition), positionText(contentBounds()), true)) {
        GUDialogs::showError(QStringLiteral("The window position could not be saved."),
                             app->prefs()->lastError());
        return;
    }
    GUDialogs::showError(QStringLiteral("Default first window position saved."),
                         QStringLiteral("When you start Corvano, the first window will open in this position."));
}

void CorvanoWindow::resetPosition()
{
    App* app = App::instance();
    if (!app || !app->prefs())
        return;
    if (!app->prefs()->setPreference(QLatin1String(PreferenceKeys::kWindowPosition), QString(), true)) {
        GUDialogs::showError(QStringLiteral("The window position could not be reset."),
                             app->prefs()->lastError());
        return;
    }
    GUDialogs::showError(QStringLiteral("Default first window position reset."), QString());
}

// --- Window events -------------------------------------------------------------------

bool CorvanoWindow::cancelClose(bool appQuitting)
{
    return askBeforeClosing(appQuitting, QStringLiteral("These photos have not been printed."));
}

void CorvanoWindow::closeEvent(QCloseEvent* event)
{
    BaseWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (App* app = App::instance())
        app->setFrame(nullptr);
    clearUndo();
}

void CorvanoWindow::changeEvent(QEvent* event)
{
    BaseWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    App* app = App::instance();
    if (!app)
        return;
    if (isActiveWindow()) {
        app->setFrame(m_display->getTargetFrame());
        documentChanged();
        return;
    }
    // Another window of the program in front keeps the frame: a palette is about to
    // work on it, a document window targets its own selection as it comes to front,
    // and the others (a layout editor, a dialog) leave it to this window's return.
    // Only leaving the program lets it go.
    if (QApplication::activeWindow())
        return;
    app->setFrame(nullptr);
}
