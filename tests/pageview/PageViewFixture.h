/*
 * Sets up a page view at a fixed 650 by 648 size with an 8.5 by 11 inch page. The view is wired to
 * a TestHost that keeps one undo and one redo record, and to a NamedAnswerPresenter installed as
 * the current dialog presenter. Tests add template or free-form pages and photos through the
 * fixture, then drive the view by sending built mouse and wheel events straight to it, finding
 * targets with at() and centreOf(), which turn page inches (72 per inch) into view pixels under
 * the current scroll. The view's Dirty and Change signals are counted in dirty and changes so
 * tests can check them afterwards.
 */
#pragma once
// A page view in a window-sized test host: a recording window with the
// single-level undo store, scripted dialogs, and real Qt events.
#include "app/App.h"
#include "common/ScriptedDialogPresenter.h"
#include "common/TestSupport.h"
#include "model/FreeFormLayout.h"
#include "model/FreeFormPage.h"
#include "model/Layout.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "model/UndoItem.h"
#include "pageview/PageDisplay.h"
#include "pageview/PageViewHost.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRectF>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <ostream>

// Lets test messages name Qt strings.
inline std::ostream& operator<<(std::ostream& os, const QString& text)
{
    return os << text.toStdString();
}

// The window's side of the seam, as the main window keeps it: one undo and one redo record.
class TestHost : public PageViewHost {
public:
    // Set by SetUp; undoAction and redoAction call updateView(true) on it after each step.
    PageDisplay* view = nullptr;
    UndoItemPtr undoItem;
    UndoItemPtr redoItem;
    int added = 0;
    QList<Qt::CursorShape> cursorsAtRecord; // the pointer's shape as each record arrived

    // A new record replaces the held undo and drops any redo, so only the latest action can be
    // undone. The override cursor's shape, or the arrow when none is set, is logged so tests can
    // check what the pointer showed while the record was made.
    void addUndoItem(const UndoItemPtr& item) override
    {
        undoItem = item;
        redoItem = nullptr;
        ++added;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorsAtRecord.append(cursor ? cursor->shape() : Qt::ArrowCursor);
    }
    QString undoName() const override { return undoItem ? undoItem->name : QString(); }
    QString redoName() const override { return redoItem ? redoItem->name : QString(); }
    // Undoes the held record once, finishes it and moves it to the redo slot, leaving nothing to
    // undo; a second call does nothing until a redo or a new record arrives.
    void undoAction() override
    {
        if (!undoItem)
            return;
        UndoItemPtr item = undoItem;
        item->undo();
        item->finish();
        redoItem = item;
        undoItem = nullptr;
        view->updateView(true);
    }
    // The mirror of undoAction: the record goes back to the undo slot and the redo slot empties,
    // so redo also works one step only.
    void redoAction() override
    {
        if (!redoItem)
            return;
        UndoItemPtr item = redoItem;
        item->redo();
        item->finish();
        undoItem = item;
        redoItem = nullptr;
        view->updateView(true);
    }
};

// Answers a message by the name of the button to press; records everything.
class NamedAnswerPresenter : public ScriptedDialogPresenter {
public:
    QStringList answers;
    // The base class is asked first and its answer is kept as the fallback. The next queued name
    // is then looked up among the request's buttons. For example, answers {"Save"} with buttons
    // {"Cancel", "Save"} returns 1 and empties the queue. An empty queue, or a name the request
    // does not offer, gives the fallback.
    int showMessage(const MessageRequest& request) override
    {
        const int fallback = ScriptedDialogPresenter::showMessage(request);
        if (answers.isEmpty())
            return fallback;
        // indexOf gives -1 for a name not offered; the name is used up either way.
        const int index = int(request.buttons.indexOf(answers.takeFirst()));
        return index >= 0 ? index : fallback;
    }
};

class PageViewTest : public ::testing::Test {
protected:
    static constexpr int kViewWidth = 650;
    static constexpr int kViewHeight = 648;

    // The presenter and host are set before the view exists, and the clipboard and app frame are
    // reset so nothing from an earlier test carries in. resizeView follows resize so the view
    // takes the new size before the page size is set. 8.5 by 11 is also the size addTemplatePage
    // gives its layouts.
    void SetUp() override
    {
        DialogPresenter::setCurrent(&dialogs);
        QGuiApplication::clipboard()->clear();
        app()->setFrame(nullptr);
        app()->frameSizeList = {{5, 3, false}, {4, 4, false}, {6, 4, false}, {7, 5, false}, {8, 10, false}};
        view = std::make_unique<PageDisplay>();
        host.view = view.get();
        view->setParentWindow(&host);
        view->resize(kViewWidth, kViewHeight);
        view->resizeView();
        view->setPageSize(8.5, 11);
        // Every emission appends its flag, so tests see both how many came and in what order.
        QObject::connect(view.get(), &PageDisplay::Dirty, [this](bool changed) { dirty.append(changed); });
        QObject::connect(view.get(), &PageDisplay::Change, [this] { ++changes; });
    }

    // The view is destroyed first, and only then are the app frame and the current presenter
    // cleared.
    void TearDown() override
    {
        view.reset();
        app()->setFrame(nullptr);
        DialogPresenter::setCurrent(nullptr);
    }

    static App* app() { return App::instance(); }

    // A template page with frames at the given rectangles (inches).
    PagePtr addTemplatePage(const QList<QRectF>& frames)
    {
        // Each rectangle becomes one frame in the given order, so frames[i] of the returned page
        // matches frames[i] of the argument.
        Layout layout;
        layout.pageWidth = 8.5;
        layout.pageHeight = 11;
        for (const QRectF& r : frames)
            layout.addFrame(r.x(), r.y(), r.width(), r.height());
        auto page = std::make_shared<Page>(view.get(), layout);
        view->addPage(page);
        return page;
    }

    PagePtr addFreeFormPage()
    {
        FreeFormLayout layout(8.5, 11);
        auto page = std::make_shared<FreeFormPage>(view.get(), layout);
        view->addPage(page);
        return page;
    }

    static PicturePtr photo(int width = 400, int height = 300)
    {
        return Picture::fromImage(TestSupport::quadrantImage(width, height));
    }

    // View position of a page pixel on page index (as the view is scrolled now).
    QPoint at(int pageIndex, double pageX, double pageY) const
    {
        // Pages stack down the view with kPageGap between them. If a page were 792 pixels high and
        // the gap 10, then with no scroll, page y 50 on page index 2 would land at 2 * 802 + 50 =
        // 1654.
        const int step = view->getPageHeight() + PageDisplay::kPageGap;
        return QPoint(view->getPageLeft() + int(pageX), pageIndex * step + int(pageY) - view->vScrollbar()->value());
    }
    // Centre of a frame in view coordinates.
    QPoint centreOf(int pageIndex, const PictureFramePtr& frame) const
    {
        // Frame data is in inches, so it is scaled by 72. A frame at x 1, width 4 has its centre
        // at 3 inches, which is page pixel 216.
        return at(pageIndex, (frame->data.x + frame->data.width / 2) * 72,
                  (frame->data.y + frame->data.height / 2) * 72);
    }

    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // sendEvent delivers the event at once, so the view has handled it before the helper
        // returns.
        QMouseEvent event(type, QPointF(pos), QPointF(view->mapToGlobal(pos)), button, buttons, modifiers);
        QApplication::sendEvent(view.get(), &event);
    }
    void press(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, pos, button, button, modifiers);
    }
    // A move with the left button held and no button changing state.
    void drag(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    // The left button is the one changing, and none is held afterwards.
    void release(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void hover(QPoint pos) { mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }
    void wheel(QPoint angleDelta)
    {
        // Only an angle delta is given: no pixel delta, no modifiers, not inverted, always at view
        // point (100, 100).
        QWheelEvent event(QPointF(100, 100), QPointF(view->mapToGlobal(QPoint(100, 100))), QPoint(), angleDelta,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &event);
    }

    // The view as it shows on screen.
    QImage screen() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    static QRgb rgb(int r, int g, int b) { return qRgb(r, g, b); }

    // The names of a menu's entries, "-" for separators.
    static QStringList itemsOf(const QMenu& menu)
    {
        QStringList names;
        for (QAction* action : menu.actions())
            names << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return names;
    }

    NamedAnswerPresenter dialogs;
    TestHost host;
    std::unique_ptr<PageDisplay> view;
    QList<bool> dirty;
    int changes = 0;
};
