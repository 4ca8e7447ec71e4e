#pragma once
// Bringing a photo to a picture frame's exact pixel size: the largest region of
// the frame's proportions is cut out of the photo and scaled to the frame.
#include <QImage>
#include <QSize>
#include <cstdint>

namespace FrameCrop {

// Cropping modes as the converter window passes them; any other value is best fit.
enum Cropping { Horizontally = 1, Vertically = 2, BestFit = 3 };

// A region of the photo in its own pixels. Sizes are 64-bit, so a huge photo or
// an extreme frame cannot overflow while the region is worked out.
struct SourceRect {
    int64_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const SourceRect&) const = default;
};

// slope is the frame's height over its width. Wider photos keep their full height
// and lose equal strips left and right; taller ones keep their full width and lose
// a quarter of the excess at the top, the rest at the bottom. Fractions truncate.
SourceRect cropHorizontally(int64_t pw, int64_t ph, double slope);
SourceRect cropVertically(int64_t pw, int64_t ph, double slope);
SourceRect cropBestfit(int64_t pw, int64_t ph, double slope);
SourceRect sourceRect(int cropping, int64_t pw, int64_t ph, double slope);

// The smallest size the whole photo (pw x ph) may be decoded at so that its
// region still covers the frame pixel for pixel; the photo's own size when no
// reduction is possible.
QSize decodeSizeFor(QSize photo, QSize frame, int cropping);

// The photo at the frame's size. photo may be a reduced decode of a photo of
// fullSize pixels: the region is found on the full size and mapped onto it. A
// photo that already has the frame's size comes back as it is; a region with a
// zero side gives a white picture. A null image when memory runs out.
// decoded is the size the photo was decoded at when photo holds only its top rows
// (invalid: photo's own size).
QImage scaleToFrame(const QImage& photo, QSize fullSize, QSize frame, int cropping, QSize decoded = QSize());

// How many top rows of a photo of fullSize pixels, decoded at decoded, scaleToFrame
// reads; the decoded height when it reads them all.
int rowsUsed(QSize decoded, QSize fullSize, QSize frame, int cropping);

} // namespace FrameCrop
