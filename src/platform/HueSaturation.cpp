/*
 * Adjusts hue, saturation and lightness of pixels in seven channels: entry 0 applies to all
 * colours, and entries 1 to 6 add to it for pixels whose hue lies in one sixth of the colour
 * wheel. The setters store raw values; calculate must run after them to fold each channel with
 * entry 0 into a prepared Adjustment (hue offset in sixths, saturation factor, 256-entry lightness
 * table) and to set the identity and per-sector flags that region and adjust read.
 */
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
    // Out-of-range channels and NaN or infinite values are ignored, keeping the earlier value;
    // nothing takes effect until calculate runs.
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
        // Lightness is summed, divided by 200 and clamped to −1..1: 50 plus 30 gives 0.4, and 300
        // gives 1.
        const double lightness = std::clamp((m_lightness[0] + (i > 0 ? m_lightness[i] : 0)) / 200.0, -1.0, 1.0);
        Adjustment& a = m_prepared[i];
        // Whole turns do nothing; what is left lies within half a turn either way.
        double sixths = std::fmod(hue / 60.0, 6.0);
        if (sixths > 3)
            sixths -= 6;
        else if (sixths < -3)
            sixths += 6;
        a.hue = float(sixths);
        // Saturation becomes a factor: −100 or below gives 0 (grey), +50 gives 1.5; turns is false
        // only when hue and saturation both leave colours as they are, letting adjust skip the HSL
        // step.
        a.saturation = float(std::max(0.0, 1.0 + saturation / 100.0));
        a.turns = a.hue != 0 || a.saturation != 1;
        // Towards white above 0, towards black below, in proportion.
        for (int c = 0; c < 256; ++c) {
            // For lightness 0.4, c = 100 becomes 100 + 155 × 0.4 = 162; for −0.4 it becomes 100 ×
            // 0.6 = 60.
            const double v = lightness > 0 ? c + (255 - c) * lightness : c * (1 + lightness);
            a.lightness[c] = EffectSupport::clampByte(int(std::lround(v)));
        }
        if (hue != 0 || saturation != 0 || lightness != 0)
            m_identity = false;
        // Sector entries are used only when one of them is nonzero; otherwise every pixel takes
        // entry 0.
        if (i > 0 && (m_hue[i] != 0 || m_saturation[i] != 0 || m_lightness[i] != 0))
            m_bySector = true;
    }
}

QRgb HueSaturation::adjust(QRgb p) const
{
    int r = qRed(p), g = qGreen(p), b = qBlue(p);
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    const int chroma = mx - mn;
    const Adjustment* a = &m_prepared[0];
    // Grey pixels (chroma 0) have no hue, so only the lightness table of entry 0 applies to them.
    if (chroma > 0) {
        // Hue in sixths of a turn, 0 to 6.
        float h;
        if (mx == r)
            h = float(g - b) / float(chroma) + (g < b ? 6.0f : 0.0f);
        else if (mx == g)
            h = float(b - r) / float(chroma) + 2.0f;
        else
            h = float(r - g) / float(chroma) + 4.0f;
        if (m_bySector)
            a = &m_prepared[1 + int(h + 0.5f) % 6];
        if (a->turns) {
            // HSL keeps the lightness (max + min) / 2; the saturation scales the chroma,
            // which may not pass what that lightness allows.
            const int sum = mx + mn;
            // Example: mx 200 and mn 100 give sum 300 and room 255 − 45 = 210, so a saturation
            // factor of 3 yields chroma 210, not 300.
            const float room = float(255 - std::abs(sum - 255));
            const float c = std::min(float(chroma) * a->saturation, room);
            const float m = float(sum) * 0.5f - c * 0.5f;
            h += a->hue;
            if (h < 0)
                h += 6;
            else if (h >= 6)
                h -= 6;
            const int sector = std::min(5, int(h));
            const float f = h - float(sector);
            // x is the middle channel's share of the chroma, rising through even sectors and
            // falling through odd ones, as in the usual HSL-to-RGB construction.
            const float x = c * ((sector & 1) ? 1 - f : f);
            // Which of chroma, x and 0 each channel takes in each sector, without branches.
            static constexpr uchar kTakes[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
            const float values[3] = {c, x, 0};
            const float rf = values[kTakes[sector][0]];
            const float gf = values[kTakes[sector][1]];
            const float bf = values[kTakes[sector][2]];
            r = EffectSupport::clampByte(int(rf + m + 0.5f));
            g = EffectSupport::clampByte(int(gf + m + 0.5f));
            b = EffectSupport::clampByte(int(bf + m + 0.5f));
        }
    }
    // The lightness table runs last, on the channels after any hue and saturation change.
    return qRgb(a->lightness[r], a->lightness[g], a->lightness[b]);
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
    // With nothing to change, pixels are copied as they are through mapPixels.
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
