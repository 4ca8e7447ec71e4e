#include "effects/HueSaturation.h"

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
        const double lightness = std::clamp((m_lightness[0] + (i > 0 ? m_lightness[i] : 0)) / 200.0, -1.0, 1.0);
        Adjustment& a = m_prepared[i];
        // Whole turns do nothing; what is left lies within half a turn either way.
        double sixths = std::fmod(hue / 60.0, 6.0);
        if (sixths > 3)
            sixths -= 6;
        else if (sixths < -3)
            sixths += 6;
        a.hue = float(sixths);
        a.saturation = float(std::max(0.0, 1.0 + saturation / 100.0));
        a.turns = a.hue != 0 || a.saturation != 1;
        // Towards white above 0, towards black below, in proportion.
        for (int c = 0; c < 256; ++c) {
            const double v = lightness > 0 ? c + (255 - c) * lightness : c * (1 + lightness);
            a.lightness[c] = EffectSupport::clampByte(int(std::lround(v)));
        }
        if (hue != 0 || saturation != 0 || lightness != 0)
            m_identity = false;
        if (i > 0 && (m_hue[i] != 0 || m_saturation[i] != 0 || m_lightness[i] != 0))
            m_bySector = true;
    }
}

namespace {
// 1 / chroma for every chroma, so no pixel pays for a division.
const std::array<float, 256>& reciprocals()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 1; i < 256; ++i)
            t[i] = 1.0f / float(i);
        return t;
    }();
    return table;
}
} // namespace

QRgb HueSaturation::adjust(QRgb p) const
{
    int r = qRed(p), g = qGreen(p), b = qBlue(p);
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    const int chroma = mx - mn;
    const Adjustment* a = &m_prepared[0];
    if (chroma == 0)
        return qRgb(a->lightness[r], a->lightness[g], a->lightness[b]);
    const float inverse = reciprocals()[chroma];
    const auto hueOf = [&] {
        // Hue in sixths of a turn, 0 to 6.
        if (mx == r)
            return float(g - b) * inverse + (g < b ? 6.0f : 0.0f);
        if (mx == g)
            return float(b - r) * inverse + 2.0f;
        return float(r - g) * inverse + 4.0f;
    };
    float h = 0;
    if (m_bySector) {
        h = hueOf();
        a = &m_prepared[1 + int(h + 0.5f) % 6];
    }
    if (a->turns) {
        // HSL keeps the lightness (max + min) / 2; the saturation scales the chroma,
        // which may not pass what that lightness allows.
        const int sum = mx + mn;
        const float room = float(255 - std::abs(sum - 255));
        const float c = std::min(float(chroma) * a->saturation, room);
        const float mid = float(sum) * 0.5f;
        if (a->hue == 0) {
            // The hue stays: each channel keeps its place about the middle, scaled.
            const float k = c * inverse;
            r = EffectSupport::clampByte(int(mid + (float(r) - mid) * k + 0.5f));
            g = EffectSupport::clampByte(int(mid + (float(g) - mid) * k + 0.5f));
            b = EffectSupport::clampByte(int(mid + (float(b) - mid) * k + 0.5f));
        } else {
            if (!m_bySector)
                h = hueOf();
            const float m = mid - c * 0.5f;
            h += a->hue;
            if (h < 0)
                h += 6;
            else if (h >= 6)
                h -= 6;
            const int sector = std::min(5, int(h));
            const float f = h - float(sector);
            const float x = c * ((sector & 1) ? 1 - f : f);
            // Which of chroma, x and 0 each channel takes in each sector, without branches.
            static constexpr uchar kTakes[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
            const float values[3] = {c, x, 0};
            r = EffectSupport::clampByte(int(values[kTakes[sector][0]] + m + 0.5f));
            g = EffectSupport::clampByte(int(values[kTakes[sector][1]] + m + 0.5f));
            b = EffectSupport::clampByte(int(values[kTakes[sector][2]] + m + 0.5f));
        }
    }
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
    if (m_identity)
        return EffectSupport::mapPixels(
            source, area, [](QRgb p) { return p; }, cancel);
    if (!m_bySector && !m_prepared[0].turns) {
        const uchar* table = m_prepared[0].lightness.data();
        return EffectSupport::mapChannels(source, area, table, table, table, cancel);
    }
    if (!m_bySector) {
        // One adjustment for every hue: the whole conversion without a branch, so the
        // compiler can work on several pixels at once.
        const Adjustment& a = m_prepared[0];
        const float turn = a.hue * 2; // in twelfths of a turn
        const float saturation = a.saturation;
        const uchar* light = a.lightness.data();
        bool lightens = false;
        for (int c = 0; c < 256; ++c)
            lightens = lightens || light[c] != c;
        return EffectSupport::mapRows(
            source, area,
            [&](int y, QRgb* out) {
                const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + x0;
                const int count = width; // a local, so that the writes cannot change it
                for (int x = 0; x < count; ++x) {
                    const float r = float((in[x] >> 16) & 0xff), g = float((in[x] >> 8) & 0xff),
                                b = float(in[x] & 0xff);
                    const float mx = std::max(r, std::max(g, b));
                    const float mn = std::min(r, std::min(g, b));
                    const float chroma = mx - mn;
                    const float inverse = 1.0f / std::max(chroma, 1.0f);
                    // The hue in twelfths of a turn, 0 to 12, from whichever channel is largest.
                    // Selections by arithmetic, so that no step waits on a branch.
                    const float fromRed = (g - b) * inverse * 2 + 12.0f * float(g < b);
                    const float fromGreen = (b - r) * inverse * 2 + 4;
                    const float fromBlue = (r - g) * inverse * 2 + 8;
                    const float isRed = float(mx == r);
                    const float isGreen = (1 - isRed) * float(mx == g);
                    float h = isRed * fromRed + isGreen * fromGreen + (1 - isRed - isGreen) * fromBlue + turn;
                    h += 12.0f * float(h < 0) - 12.0f * float(h >= 12);
                    const float sum = mx + mn;
                    const float c = std::min(chroma * saturation, 255 - std::fabs(sum - 255));
                    const float mid = sum * 0.5f;
                    // HSL to RGB: each channel sits at its own offset around the circle.
                    const auto channel = [&](float offset) {
                        float k = offset + h;
                        k -= 12.0f * float(k >= 12);
                        const float t = std::max(-1.0f, std::min(std::min(k - 3, 9 - k), 1.0f));
                        return uint(int(std::min(255.0f, std::max(0.0f, mid - c * 0.5f * t + 0.5f))));
                    };
                    out[x] = 0xff000000u | (channel(0) << 16) | (channel(8) << 8) | channel(4);
                }
                if (lightens) {
                    for (int x = 0; x < width; ++x) {
                        const QRgb p = out[x];
                        out[x] = qRgb(light[qRed(p)], light[qGreen(p)], light[qBlue(p)]);
                    }
                }
            },
            cancel);
    }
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
