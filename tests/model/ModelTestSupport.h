#pragma once
// Pictures and small builders shared by the model tests.
#include "platform/Picture.h"

#include <QColor>
#include <QImage>

namespace ModelTest {
// The colour of band i of bandPhoto.
QColor bandColour(int band);
// width by height pixels in vertical bands of bandWidth pixels, each a distinct colour.
PicturePtr bandPhoto(int width, int height, int bandWidth);
// The quadrant photo of TestSupport as a shared picture.
PicturePtr quadrantPhoto(int width, int height);
// Colours within a small tolerance (smooth scaling mixes at most a few levels).
bool near(QColor a, QColor b, int tolerance = 6);
// A white canvas of the given size.
QImage canvas(int width, int height);
} // namespace ModelTest

#include "model/PictureFrame.h"

#include <ostream>

// Readable placement records in test failures.
void PrintTo(const PictureFrame::FrameData& d, std::ostream* os);
