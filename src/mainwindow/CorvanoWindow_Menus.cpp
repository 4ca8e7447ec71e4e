// CorvanoWindow's menu items: what each item it handles does, and which of
// them are enabled while it is the front window.
#include "mainwindow/CorvanoWindow.h"

#include "core/AppState.h"
#include "core/SharedMenus.h"
#include "model/PictureFrame.h"
#include "pageview/PageDisplay.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <functional>

namespace {

// The items whose state this window decides; every other item enables itself.
const char* const kManagedItems[] = {
    "FilePrint",
    "EditUndo",
    "EditRedo",
    "EditCut",
    "EditCopy",
    "EditPaste",
    "EditClear",
    "RotateRight",
    "RotateLeft",
    "Rotate180",
    "ImageResetImage",
    "ArrangeBringForward",
    "ArrangeBringToFront",
    "ArrangeSendBackward",
    "ArrangeSendToBack",
};

} // namespace

// Finds the item in a table that is built once, on the first call, and returns false for any name
// it lacks. The Edit items act on the application's target frame. The rotate and reset items act
// on the page view's own target frame.
bool CorvanoWindow::menuAction(const QString& itemName)
{
    AppState* app = AppState::instance();
    // With no application state, the Edit items receive an empty frame pointer.
    const PictureFramePtr appFrame = app ? app->targetFrame : PictureFramePtr();
    const PictureFramePtr viewFrame = m_display->getTargetFrame();
    static const QHash<QString, std::function<void(CorvanoWindow&, const PictureFramePtr&, const PictureFramePtr&)>>
        handlers = {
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
    // FileClose is the only handled item after which documentChanged is not called.
    const bool closing = itemName == QLatin1String("FileClose");
    handler.value()(*this, appFrame, viewFrame);
    // Every other handled item brings the Print button up to date, and also the menus while this
    // window is in front.
    if (!closing)
        documentChanged();
    return true;
}

// Disables every managed item first, then enables each one again from the current state. A managed
// item that none of the steps below mentions stays disabled. Nothing changes when there is no
// application state.
void CorvanoWindow::enableMenuItems()
{
    AppState* app = AppState::instance();
    if (!app)
        return;
    const SharedMenus& bar = app->menus();
    const auto enable = [&bar](const char* name, bool enabled) {
        if (QAction* item = bar.item(QLatin1String(name)))
            item->setEnabled(enabled);
    };
    for (const char* name : kManagedItems)
        enable(name, false);

    enable("FilePrint", m_display->hasPhotos());
    if (QAction* undo = bar.item(QStringLiteral("EditUndo"))) {
        // With a record named "Add Page", the item reads "Undo Add Page". With no record it reads
        // "Undo " and is disabled.
        undo->setText(QStringLiteral("Undo ") + undoName());
        undo->setEnabled(bool(currentUndoItem));
    }
    if (QAction* redo = bar.item(QStringLiteral("EditRedo"))) {
        redo->setText(QStringLiteral("Redo ") + redoName());
        redo->setEnabled(bool(currentRedoItem));
    }

    const PictureFramePtr frame = m_display->getTargetFrame();
    // With no target frame, or one that is not selected, only Print, Undo and Redo can end up
    // enabled.
    if (!frame || !frame->isSelected())
        return;
    // The rotate, reset, Clear, Copy and Cut items need a photo in the selected frame.
    if (frame->hasPhoto()) {
        for (const char* name :
             {"RotateRight", "RotateLeft", "Rotate180", "ImageResetImage", "EditClear", "EditCopy", "EditCut"})
            enable(name, true);
    }
    // Paste depends only on whether the clipboard holds a picture. The clipboard's dataChanged
    // signal leads here through documentChanged, so this check reruns when the clipboard changes.
    enable("EditPaste", PageDisplay::holdsPicture(QGuiApplication::clipboard()->mimeData()));
    // The arrange items apply to any selected frame, empty or not.
    for (const char* name : {"ArrangeBringForward", "ArrangeBringToFront", "ArrangeSendBackward", "ArrangeSendToBack"})
        enable(name, true);
}
