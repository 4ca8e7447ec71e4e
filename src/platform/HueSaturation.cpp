#include "platform/HueSaturation.h"

#include <algorithm>
#include <cmath>

void HueSaturation::reset()
{
    m_hue.fill(0);
    m_saturation.fill(0);
    m_lightness.fill(0);
    calculate();
}

void HueSaturation::setHue(int channel, double value)
{
    if (channel >= 0 && channel < 7 && std::isfinite(value))
        m_hue[channel] = value;
}

void HueSaturation::setSaturation(int channel, double value)
{
    if (channel >= 0 && channel < 7 && std::isfinite(value))
        m_saturation[channel] = value;
}

void HueSaturation::setLightness(int channel, double value)
{
    if (channel >= 0 && channel < 7 && std::isfinite(value))
        m_lightness[channel] = value;
}

void HueSaturation::calculate()
{
    m_identity = true;
    m_bySector = false;
    for (int i = 0; i < 7; ++i) {
        const double hue = m_hue[0] + (i > 0 ? m_hue[i] : 0);
        const double saturation = m_saturation[0] + (i > 0 ? m_saturation[i] : 0);
        const double lightness = m_lightness[0] + (i > 0 ? m_lightness[i] : 0);
        m_prepared[i] = {hue / 60.0, std::max(0.0, 1.0 + saturation / 100.0),
                         std::clamp(lightness / 200.0, -1.0, 1.0)};
        if (hue != 0 || saturation != 0 || lightness != 0)
            m_identity = false;
        if (i > 0 && (m_hue[i] != 0 || m_saturation[i] != 0 || m_lightness[i] != 0))
            m_bySector = true;
    }
}

QRgb HueSaturation::adjust(QRgb p) const
{
    double r = qRed(p) / 255.0, g = qGreen(p) / 255.0, b = qBlue(p) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double chroma = mx - mn;
    const double l = (mx + mn) / 2;
    // Hue in sixths of a turn, 0 to 6.
    double h = 0;
    if (chroma > 0) {
        if (mx == r)
            h = (g - b) / chroma;
        else if (mx == g)
            h = (b - r) / chroma + 2;
        else
            h = (r - g) / chroma + 4;
        if (h < 0)
            h += 6;
    }
    const Adjustment& a = m_bySector && chroma > 0 ? m_prepared[1 + int(std::fmod(h + 0.5, 6.0))] : m_prepared[0];
    if (chroma > 0 && (a.hue != 0 || a.saturation != 1)) {
        double s = chroma / (1 - std::fabs(2 * l - 1));
        s = std::min(1.0, s * a.saturation);
        h = std::fmod(h + a.hue, 6.0);
        if (h < 0)
            h += 6;
        const double c = (1 - std::fabs(2 * l - 1)) * s;
        const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
        const double m = l - c / 2;
        const int sector = std::min(5, int(h));
        const double rgb[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
        r = rgb[sector][0] + m;
        g = rgb[sector][1] + m;
        b = rgb[sector][2] + m;
    }
    if (a.lightness > 0) {
        r += (1 - r) * a.lightness;
        g += (1 - g) * a.lightness;
        b += (1 - b) * a.lightness;
    } else if (a.lightness < 0) {
        r *= 1 + a.lightness;
        g *= 1 + a.lightness;
        b *= 1 + a.lightness;
    }
    const auto byte = [](double v) { return EffectSupport::clampByte(int(std::lround(v * 255))); };
    return qRgb(byte(r), byte(g), byte(b));
}

PicturePtr HueSaturation::apply(const PicturePtr& source, const PicturePtr& mask) const
{
    return EffectSupport::whole(source, mask, [this](const QImage& s, const QRect& a) { return region(s, a); });
}

QImage HueSaturation::region(const QImage& sourceImage, const QRect& area, const EffectSupport::Cancel* cancel) const
{
    const QImage source = EffectSupport::asRgb32(sourceImage);
    const int x0 = area.left();
    const int width = area.width();
    if (m_identity)
        return EffectSupport::mapPixels(source, area, [](QRgb p) { return p; }, cancel);
    return EffectSupport::mapRows(
        source, area,
        [&](int y, QRgb* out) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + x0;
            // Neighbouring pixels often repeat; reuse the last answer.
            QRgb lastIn = in[0] ^ 1, lastOut = 0;
            for (int x = 0; x < width; ++x) {
                if (in[x] != lastIn) {
                    lastIn = in[x];
                    lastOut = adjust(lastIn);
                }
                out[x] = lastOut;
            }
        },
        cancel);
}
