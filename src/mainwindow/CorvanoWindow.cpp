#include "mainwindow/CorvanoWindow.h"

#include "core/AppState.h"
#include "core/SharedMenus.h"
#include "mainwindow/LayoutListDelegate.h"
#include "model/PictureFrame.h"
#include "model/UndoItem.h"
#include "pageview/PageDisplay.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

// The content area as the controls' positions are given for it.
constexpr int kContentWidth = 834;
constexpr int kContentHeight = 682;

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

CorvanoWindow::CorvanoWindow(QWidget* parent) : BaseWindow(parent)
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
    connect(m_pageSizePopup, &QComboBox::currentIndexChanged, this, [this](int) { PageSizePopup_Change(); });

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
    return m_contentsChanged || isWindowModified();
}

void CorvanoWindow::setContentsChanged(bool changed)
{
    m_contentsChanged = changed;
    if (!changed && isWindowModified())
        setWindowModified(false);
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
    AppState* app = AppState::instance();
    if (app && app->menus().frontWindow() == this)
        enableMenuItems();
}

// --- Page view events ------------------------------------------------------------

void CorvanoWindow::Display_Dirty(bool changed)
{
    if (AppState* app = AppState::instance())
        app->setFrame(m_display->getTargetFrame());
    makeDirty(changed);
    documentChanged();
}

void CorvanoWindow::Display_Change()
{
    documentChanged();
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
    if (AppState* app = AppState::instance())
        app->setFrame(nullptr);
    clearUndo();
}

void CorvanoWindow::changeEvent(QEvent* event)
{
    BaseWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    AppState* app = AppState::instance();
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
