#pragma once
// Shared set-up of the libFuzzer targets: the application object on the
// offscreen platform, private user folders and a presenter that never blocks.
#include "model/FrameHost.h"
#include "model/ModelTypes.h"

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>

namespace FuzzSupport {
// Once per process, from LLVMFuzzerInitialize: App, Globals tables, XDG folders.
void initialize(int* argc, char*** argv);
// The input as bytes (no copy is kept by the caller).
inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
// Deletes the windows that closed during one input.
void flushEvents();
} // namespace FuzzSupport

// The page view's part for pages and frames made outside a window.
class FuzzHost : public FrameHost {
public:
    QList<PagePtr> pages;
    void selectFrame(const PictureFramePtr& frame) override;
    void updateView(bool redraw) override;
    void addUndoItem(const UndoItemPtr&) override {}
    void addPage(const PagePtr& page) override;
    void deleteLastPage() override;
    void deletePage(int index) override;
    void insertPage(const PagePtr& page, int index) override;
    void renumberPages() override;
};
