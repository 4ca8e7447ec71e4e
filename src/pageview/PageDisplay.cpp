/*
 * Sets up the page view widget. The constructor sets its painting, focus, mouse and drop
 * attributes, shadow colours and two scroll bars wired to the scroll handlers, plus the default
 * menu runner, then lays them out. The destructor clears the application's target frame when that
 * frame belongs to this view. Undo records are passed on to the host window.
 */
#include "pageview/PageDisplay.h"

#include "core/AppState.h"
#include "pageview/PageViewHost.h"

#include <QMenu>
#include <QScrollBar>

namespace {

// Pixels moved by one arrow click on either scroll bar.
constexpr int kScrollLineStep = 8;

} // namespace

const QColor PageDisplay::kBackgroundColor(0xA0, 0xAD, 0xCD);
const QColor PageDisplay::kBorderColor(0xCE, 0xCE, 0xCE);
const QColor PageDisplay::kCornerColor(0xFF, 0xFF, 0xFF);

PageDisplay::PageDisplay(QWidget* parent) : QWidget(parent), targetStartData(std::make_unique<StartData>())
{
    // The back buffer covers the whole view; the right button is the contextual click.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::PreventContextMenu);

    computeBorderColors(kBackgroundColor);

    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {m_vBar, m_hBar}) {
        bar->setSingleStep(kScrollLineStep);
        // Empty range and no page step until adjustScrollbarParameters sizes them from the pages.
        bar->setRange(0, 0);
        bar->setPageStep(0);
        bar->setCursor(Qt::ArrowCursor);
    }
    connect(m_vBar, &QScrollBar::valueChanged, this, &PageDisplay::VScroll);
    connect(m_hBar, &QScrollBar::valueChanged, this, &PageDisplay::HScroll);

    m_menuRunner = [](QMenu& menu, const QPoint& globalPos) { return menu.exec(globalPos); };
    // Runs last, since it positions the bars created above.
    resizeView();
}

PageDisplay::~PageDisplay()
{
    // The application and its palettes must not keep a frame whose view is gone.
    AppState* app = AppState::instance();
    if (app && app->targetFrame && app->targetFrame->getParent() == this)
        app->setFrame(nullptr);
}

void PageDisplay::setMenuRunner(MenuRunner runner)
{
    m_menuRunner = std::move(runner);
}

void PageDisplay::addUndoItem(const UndoItemPtr& item)
{
    // Without a host window, or with a null item, the record is not kept anywhere.
    if (parentWindow && item)
        parentWindow->addUndoItem(item);
}
