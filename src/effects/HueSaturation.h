#pragma once
// Hue, saturation and lightness in HSL. Index 0 of each setting acts on every
// hue; indexes 1 to 6 on the reds, yellows, greens, cyans, blues and magentas
// alone (60 degree sectors centred on 0, 60, ... 300), added to index 0.
//   hue         degrees added to the hue (-180 to 180)
//   saturation  percent: S becomes S * (1 + s / 100), clamped to 0..1 (-100 and below: grey)
//   lightness   percent of the way to white (above 0) or black (below 0), out of 200
// All zero leaves the picture as it is. Use: reset, set, calculate, then apply
// as often as wanted; the object is a plain value that may be copied to a worker.
#include "effects/EffectSupport.h"

#include <array>

class HueSaturation {
public:
    void reset();
    // Out-of-range indexes are ignored.
    void setHue(int hueChannel, double value);
    void setSaturation(int hueChannel, double value);
    void setLightness(int hueChannel, double value);
    // Prepares the adjustment that apply uses from the current settings.
    void calculate();

    PicturePtr apply(const PicturePtr& source, const PicturePtr& mask = nullptr) const;
    QImage region(const QImage& source, const QRect& area, const EffectSupport::Cancel* cancel = nullptr) const;

private:
    struct Adjustment {
        float hue = 0;                      // in sixths of a turn, -3 to 3 after wrapping
        float saturation = 1;               // factor on the chroma
        bool turns = false;                 // hue or saturation changes
        std::array<uchar, 256> lightness{}; // per channel, after hue and saturation
    };
    QRgb adjust(QRgb pixel) const;

    std::array<double, 7> m_hue{}, m_saturation{}, m_lightness{};
    std::array<Adjustment, 7> m_prepared{}; // 0 for every hue, 1 to 6 per sector, master added
    bool m_identity = true;
    bool m_bySector = false;
};
