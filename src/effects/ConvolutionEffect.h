#pragma once
// 3 x 3 convolutions with the edge pixels repeated beyond the picture (clamped
// edges), each sum divided by the kernel's weight (truncated) and clamped:
//   smooth   1 1 1 / 1 w 1 / 1 1 1, divided by w + 8 (w, the centre weight, 1 to kMaxWeight - 8)
//   sharpen  0 -1 0 / -1 5 -1 / 0 -1 0
//   emboss   -2 -1 0 / -1 1 1 / 0 1 2  (relief lit from the bottom right; flat areas keep their colour)
#include "effects/EffectSupport.h"

class ConvolutionEffect {
public:
    // The largest total of the weights' sizes a kernel may have (sums stay within 32 bits).
    static constexpr int kMaxWeight = 1 << 20;

    static PicturePtr smooth(const PicturePtr& source, int weight, const PicturePtr& mask = nullptr);
    static PicturePtr sharpen(const PicturePtr& source, const PicturePtr& mask = nullptr);
    static PicturePtr emboss(const PicturePtr& source, const PicturePtr& mask = nullptr);

    // The kernel's nine weights row by row; divisor above 0. Null for a bad divisor or kernel.
    static QImage convolve(const QImage& source, const QRect& area, const int (&kernel)[9], int divisor,
                           const EffectSupport::Cancel* cancel = nullptr);
};
