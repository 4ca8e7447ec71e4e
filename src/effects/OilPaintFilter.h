#pragma once
// Oil paint, the classic intensity-histogram filter: around each pixel, within
// brushSize pixels each way (the window clipped at the picture's edges), the
// pixels are sorted into smoothness levels of intensity (r + g + b) / 3; the
// pixel becomes the average colour of the fullest level (the darkest of equally
// full ones). brushSize 0 leaves the picture as it is; a brush size outside 0 to 5
// or a smoothness outside 1 to 256 is refused (nil).
#include "effects/EffectSupport.h"

class OilPaintFilter {
public:
    static PicturePtr apply(const PicturePtr& p, int brushSize, int smoothness, const PicturePtr& mask = nullptr);
    static QImage region(const QImage& p, const QRect& area, int brushSize, int smoothness,
                         const EffectSupport::Cancel* cancel = nullptr);
};
