// The template's part in building a page: one frame per rectangle.
#include "model/Layout.h"
#include "model/PictureFrame.h"

PictureFramePtr Layout::createPictureFrame(FrameHost* display, Page* page, int index)
{
    if (index < 0 || index >= layouts.size())
        return nullptr;
    const LayoutValues& r = layouts.at(index);
    return std::make_shared<PictureFrame>(display, page, r.x, r.y, r.width, r.height);
}
