#pragma once
// Gray scale: every pixel becomes the grey of a weighted sum of its channels,
// by type: 0 NTSC and PAL (0.299, 0.587, 0.114), 1 ITU-R BT.709 (0.2126, 0.7152,
// 0.0722), 2 plain average (a third each), 3 weighted average (R + 2G + B) / 4;
// rounded to the nearest step. Another type is refused (nil). Unlike
// QImage::convertToFormat(Grayscale8) the weighting is chosen and the picture stays RGB32.
#include "effects/EffectSupport.h"

class GrayscaleEffect {
public:
    static PicturePtr apply(const PicturePtr& source, int grayscaleTypeValue, const PicturePtr& mask = nullptr);
    // A null picture for a refused type.
    static QImage region(const QImage& source, const QRect& area, int grayscaleTypeValue,
                         const EffectSupport::Cancel* cancel = nullptr);
    // The grey of one pixel by a type's weights (0 to 3); the sepia tone starts from type 0.
    static int luma(QRgb pixel, int grayscaleTypeValue);
};
