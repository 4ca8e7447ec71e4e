#pragma once
// A frame of a free-form page. It behaves exactly as a PictureFrame; the class
// tells where the frame came from.
#include "model/PictureFrame.h"

class FreeFormFrame : public PictureFrame {
public:
    using PictureFrame::PictureFrame;
};
