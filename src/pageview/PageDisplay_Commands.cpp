/*
 * Carries out the view's editing commands on a frame or page and builds and dispatches the
 * contextual menu. Each command changes the model, hands an undo record to addUndoItem and redraws
 * through updateView. The picture commands also emit Dirty. handleContextualClick finds the page
 * and frame under the click and builds a menu from what was hit. It runs the menu through
 * m_menuRunner and maps the chosen action's object name back to a command. targetPage holds the
 * clicked page while this happens and is cleared after Change.
 */
#include "pageview/PageDisplay.h"

#include "core/AppState.h"
#include "core/FrameSizeMenus.h"
#include "core/Globals.h"
#include "model/FreeFormPage.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "model/UndoDeleteFrame.h"
#include "model/UndoDeletePage.h"
#include "model/UndoFreeFormFrameSet.h"
#include "model/UndoImageReset.h"
#include "model/UndoRotate.h"
#include "model/UndoSetPicture.h"
#include "pageview/PageViewHost.h"
#include "platform/WaitCursor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

void PageDisplay::editDeleteAction(const PictureFramePtr& frame)
{
    // A missing frame or one without a photo records nothing.
    if (!frame || !frame->hasPhoto())
        return;
    removePicture(frame, QStringLiteral("Delete"), false);
}

void PageDisplay::removePicture(const PictureFramePtr& frame, const QString& name, bool redoWithPlacementBefore)
{
    const PicturePtr beforePicture = frame->getPicture();
    // Taken before the picture is cleared, so the record's undo can restore both picture and
    // placement.
    const PictureFrame::FrameData beforeData = frame->data;
    frame->setPicture(nullptr, false);
    updateView(true);
    // Redo clears the picture again and applies either the placement from before (Cut) or the data
    // left after clearing (Delete).
    addUndoItem(std::make_shared<UndoSetPicture>(name, frame, beforePicture, beforeData, nullptr,
                                                 redoWithPlacementBefore ? beforeData : frame->data));
    emit Dirty(true);
}

void PageDisplay::imageReset(const PictureFramePtr& frame)
{
    if (!frame || !frame->hasPhoto())
        return;
    // Here the record is built before the frame changes, unlike the other commands.
    addUndoItem(std::make_shared<UndoImageReset>(QStringLiteral("Image Reset"), frame));
    frame->imageReset();
    updateView(true);
    emit Dirty(true);
}

void PageDisplay::rotateCommand(const PictureFramePtr& frame, const QString& name, double rotation)
{
    if (!frame || !frame->hasPhoto())
        return;
    // Turning a camera photo and fitting it anew takes a moment.
    const WaitCursor busy;
    frame->rotateBy(rotation);
    updateView(true);
    // The record holds only the signed angle, e.g. -90 for Rotate Left, not the frame's earlier
    // state.
    addUndoItem(std::make_shared<UndoRotate>(name, frame, rotation));
    emit Dirty(true);
}

void PageDisplay::rotateRight(const PictureFramePtr& frame)
{
    rotateCommand(frame, QStringLiteral("Rotate Right"), 90);
}

void PageDisplay::rotateLeft(const PictureFramePtr& frame)
{
    rotateCommand(frame, QStringLiteral("Rotate Left"), -90);
}

void PageDisplay::rotate180(const PictureFramePtr& frame)
{
    rotateCommand(frame, QStringLiteral("Rotate 180"), 180);
}

void PageDisplay::zOrderCommand(ZOrder move, const QString& name)
{
    // Acts on the selected frame, not on a frame passed in; with no page found nothing changes and
    // nothing is recorded.
    const PictureFramePtr frame = targetFrame;
    const PagePtr page = pageOf(frame);
    if (!page)
        return;
    // Snapshot of the frames before the move; the record pairs it with the list after, so undo
    // restores the earlier stacking order.
    const QList<PictureFramePtr> before = page->cloneFrames();
    switch (move) {
    case ZOrder::Forward:
        page->sendForwards(frame->id);
        break;
    case ZOrder::ToFront:
        page->sendToFront(frame->id);
        break;
    case ZOrder::Backward:
        page->sendBackwards(frame->id);
        break;
    case ZOrder::ToBack:
        page->sendToBack(frame->id);
        break;
    }
    addUndoItem(std::make_shared<UndoFreeFormFrameSet>(name, page, before, page->frames));
    updateView(true);
}

void PageDisplay::handleBringForward()
{
    zOrderCommand(ZOrder::Forward, QStringLiteral("Bring Forward"));
}

void PageDisplay::handleBringToFront()
{
    zOrderCommand(ZOrder::ToFront, QStringLiteral("Bring To Front"));
}

void PageDisplay::handleSendBackward()
{
    zOrderCommand(ZOrder::Backward, QStringLiteral("Send Backward"));
}

void PageDisplay::handleSendToBack()
{
    zOrderCommand(ZOrder::ToBack, QStringLiteral("Send To Back"));
}

void PageDisplay::handleDeleteFrame(const PagePtr& page, const PictureFramePtr& frame)
{
    if (!page || !frame)
        return;
    // deleteFrame gives the frame's former position, negative when the page did not hold it; the
    // record keeps that position.
    const int index = page->deleteFrame(frame);
    if (index < 0)
        return;
    auto record = std::make_shared<UndoDeleteFrame>(QStringLiteral("Delete Frame"), frame);
    record->index = index;
    addUndoItem(record);
    frame->selectPicture(false);
    updateView(true);
}

// ---------------------------------------------------------------------------
// Contextual menu

std::unique_ptr<QMenu> PageDisplay::createContextualMenu(int x, int y, QAction** undoItem, QAction** redoItem)
{
    auto menu = std::make_unique<QMenu>(this);
    PagePtr page;
    PictureFramePtr frame;
    const bool hit = findFrame(x, y, page, frame);
    // False whenever findFrame left page null.
    const bool freeForm = dynamic_cast<FreeFormPage*>(page.get()) != nullptr;
    const bool photo = hit && frame->hasPhoto();
    const QString separator = QStringLiteral("-");
    QMenu* m = menu.get();
    // Lets the separator added near the end skip itself when one already ends the menu.
    auto lastIsSeparator = [m] { return !m->actions().isEmpty() && m->actions().constLast()->isSeparator(); };

    // Undo and Redo appear only when the host names something; otherwise their pointers stay null
    // and cannot match a chosen action.
    if (parentWindow && !parentWindow->undoName().isEmpty())
        *undoItem = Globals::addMenuItem(m, QStringLiteral("Undo ") + parentWindow->undoName());
    if (parentWindow && !parentWindow->redoName().isEmpty())
        *redoItem = Globals::addMenuItem(m, QStringLiteral("Redo ") + parentWindow->redoName());
    if (!m->actions().isEmpty())
        Globals::addMenuItem(m, separator);
    if (photo) {
        Globals::addMenuItem(m, QStringLiteral("Cut"));
        Globals::addMenuItem(m, QStringLiteral("Copy"));
    }
    // Paste is offered on any frame hit, with or without a photo, when the clipboard's formats
    // hold a picture.
    if (hit && holdsPicture(QGuiApplication::clipboard()->mimeData()))
        Globals::addMenuItem(m, QStringLiteral("Paste"));
    if (photo) {
        Globals::addMenuItem(m, QStringLiteral("Delete"));
        Globals::addMenuItem(m, separator);
    }
    // Without an AppState the size menus are built from an empty list.
    const QList<Globals::FrameDimension> sizes =
        AppState::instance() ? AppState::instance()->frameSizeList : QList<Globals::FrameDimension>();
    if (hit && freeForm) {
        // The builder enables each item from the frame the click selected.
        QMenu* sub = Globals::addSubMenu(m, QStringLiteral("Frame Size"));
        Globals::buildFrameSizeMenu(sizes, sub, photo);
    }
    if (photo) {
        QMenu* sub = Globals::addSubMenu(m, QStringLiteral("Rotate"));
        Globals::addMenuItem(sub, QStringLiteral("Rotate Right"));
        Globals::addMenuItem(sub, QStringLiteral("Rotate Left"));
        Globals::addMenuItem(sub, QStringLiteral("Rotate 180"));
    }
    if (hit) {
        QMenu* sub = Globals::addSubMenu(m, QStringLiteral("Arrange"));
        Globals::addMenuItem(sub, QStringLiteral("Send Forward"));
        Globals::addMenuItem(sub, QStringLiteral("Send To Front"));
        Globals::addMenuItem(sub, separator);
        Globals::addMenuItem(sub, QStringLiteral("Send Backward"));
        Globals::addMenuItem(sub, QStringLiteral("Send To Back"));
    }
    if (photo) {
        Globals::addMenuItem(m, separator);
        Globals::addMenuItem(m, QStringLiteral("Reset Image"));
    }
    if (!m->actions().isEmpty() && !lastIsSeparator())
        Globals::addMenuItem(m, separator);
    bool pageItems = false;
    if (freeForm) {
        // The click point in page units: page pixels divided by Globals::resolution, e.g. px 300
        // at resolution 100 gives 3.
        int index = 0, px = 0, py = 0;
        convertGlobalToPage(x, y, index, px, py);
        QMenu* sub = Globals::addSubMenu(m, QStringLiteral("Create Frame"));
        Globals::buildCreateFrameSizeMenu(sizes, sub, page, px / Globals::resolution, py / Globals::resolution);
        pageItems = true;
    }
    if (hit && freeForm) {
        Globals::addMenuItem(m, QStringLiteral("Delete Frame"));
        pageItems = true;
    }
    if (pageItems)
        Globals::addMenuItem(m, separator);
    // Delete Page is always offered, as the last item.
    Globals::addMenuItem(m, QStringLiteral("Delete Page"));
    return menu;
}

void PageDisplay::handleContextualClick(int x, int y)
{
    // A click where findPage finds no page opens no menu.
    if (findPage(x, y) < 0)
        return;
    PagePtr page;
    PictureFramePtr frame;
    findFrame(x, y, page, frame);
    // Holds the clicked page while the menu is open; cleared at the end.
    targetPage = page;

    QAction* undoItem = nullptr;
    QAction* redoItem = nullptr;
    const std::unique_ptr<QMenu> menu = createContextualMenu(x, y, &undoItem, &redoItem);
    // No runner counts as a dismissed menu; Change is still emitted below.
    QAction* chosen = m_menuRunner ? m_menuRunner(*menu, mapToGlobal(QPoint(x, y))) : nullptr;
    // Items are told by name, not by their visible text, which a platform theme may change.
    const QString text = chosen ? chosen->objectName() : QString();

    if (!chosen) {
    } else if (chosen == undoItem) {
        if (parentWindow)
            parentWindow->undoAction();
    } else if (chosen == redoItem) {
        if (parentWindow)
            parentWindow->redoAction();
    } else if (text == QLatin1String("Cut")) {
        editCutAction(frame);
    } else if (text == QLatin1String("Copy")) {
        editCopyAction(frame);
    } else if (text == QLatin1String("Paste")) {
        editPasteAction(frame);
    } else if (text == QLatin1String("Delete")) {
        editDeleteAction(frame);
    } else if (text == QLatin1String("Rotate Right")) {
        rotateRight(frame);
    } else if (text == QLatin1String("Rotate Left")) {
        rotateLeft(frame);
    } else if (text == QLatin1String("Rotate 180")) {
        rotate180(frame);
    } else if (text == QLatin1String("Send Forward")) {
        handleBringForward();
    } else if (text == QLatin1String("Send To Front")) {
        handleBringToFront();
    } else if (text == QLatin1String("Send Backward")) {
        handleSendBackward();
    } else if (text == QLatin1String("Send To Back")) {
        handleSendToBack();
    } else if (text == QLatin1String("Reset Image")) {
        // Reset Image acts on the selected frame, not on the frame under the click.
        imageReset(getTargetFrame());
    } else if (text == QLatin1String("Delete Frame")) {
        handleDeleteFrame(page, frame);
    } else if (text == QLatin1String("Delete Page")) {
        // The page that was clicked, wherever it stands once the menu has closed.
        const int index = int(pages.indexOf(page));
        // Read before deletion, because whether the page held photos decides Dirty afterwards.
        const bool heldPhotos = page && page->hasPhotos();
        // Only an actual removal gets an undo record, with the index the page had.
        const bool removed = deletePageAction(index);
        if (removed)
            addUndoItem(std::make_shared<UndoDeletePage>(QStringLiteral("Delete Page"), this, page, index));
        // Photos that only an undo can bring back still make the window worth asking about.
        emit Dirty(getPageCount() > 0 || (removed && heldPhotos));
    }
    // Emitted for every outcome, including a dismissed menu.
    emit Change();
    targetPage = nullptr;
}
