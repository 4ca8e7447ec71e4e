#pragma once
// Pixelate: the picture cut into pixelSize by pixelSize blocks from its top-left
// corner (the last row and column of blocks may be smaller), each block filled
// with the truncated average of its pixels; pixelSize 1 leaves the picture as it
// is, below 1 is refused (nil). With renderGrid, each block's top row and left
// column take gridColor. Unlike scaling down and up with QImage this averages
// every pixel of a block and never blurs across block edges.
#include "effects/EffectSupport.h"

class Pixelate {
public:
    static PicturePtr apply(const PicturePtr& src, int pixelSize, bool renderGrid = false, QRgb gridColor = 0,
                            const PicturePtr& mask = nullptr);
    static QImage region(const QImage& src, const QRect& area, int pixelSize, bool renderGrid = false,
                         QRgb gridColor = 0, const EffectSupport::Cancel* cancel = nullptr);
};
