// Layout::createPictureFrame belongs with the picture frame; this stands in until then.
#include "model/Layout.h"

PictureFramePtr Layout::createPictureFrame(FrameHost* display, Page* page, int index)
{
    Q_UNUSED(display);
    Q_UNUSED(page);
    Q_UNUSED(index);
    return nullptr;
}
