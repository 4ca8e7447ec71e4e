/*
 * Builds the 256-entry lookup tables that the tone effects apply to each channel: gain and bias,
 * exposure, contrast stretch and equalize. It also does the per-pixel work of replace colour and
 * of mask blending. channelRanges and histograms split the rows over threads, scan each chunk into
 * a local result without locking, and merge that result into the shared total under a mutex. Their
 * results then feed stretchTable and equalizeTable. replaceColorRows chooses a specialised row
 * loop once, by pixel step, mask and shading, so the inner loop does not branch on those.
 */
#include "plugins/tone/ToneAlgorithms.h"

#include "plugins/common/PluginCommon.h"
#include "plugins/common/Truncate.h"
#include "plugins/tone/Channels.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

namespace tone {

void gainTable(float gain, float bias, Table table)
{
    for (int i = 0; i < 256; ++i) {
        const float x = float(i) / 255.0f;
        // With gain 0.5, k is 0 and s is 0, so both branches give g = x. With bias 0.5, kb is also
        // 0, so y is about x * 255 and the table is close to the identity.
        const float k = 1.0f / gain - 2.0f;
        const float s = k * (1.0f - 2.0f * x);
        // The curve splits at the midpoint of the range. Each half has its own rational form in s.
        const float g = x < 0.5f ? x / (s + 1.0f) : (s - x) / (s - 1.0f);
        const float kb = 1.0f / bias - 2.0f;
        // The bias curve is applied on top of the gain curve's output g.
        const float y = g / (kb * (1.0f - g) + 1.0f) * 255.0f;
        table[i] = plugin::truncateByte(y);
    }
}

void exposureTable(float exposure, Table table)
{
    for (int i = 0; i < 256; ++i) {
        // With exposure 1, i = 255 gives (1 - e^-1) * 255, about 161.2, so the entry is 161. With
        // exposure 0, every entry is 0.
        const float y = (1.0f - std::exp(-(float(i) / 255.0f) * exposure)) * 255.0f;
        table[i] = plugin::truncateByte(y);
    }
}

ChannelRange channelRanges(const PixelView& picture, int threads)
{
    // total starts with low 255 and high 0, so an empty picture returns a range where low is
    // greater than high.
    ChannelRange total;
    if (picture.isEmpty())
        return total;
    std::mutex mutex;
    const Channels c(picture);
    // Each chunk collects its own part without locking; only the merge at its end takes the mutex.
    plugin::parallelRows(picture.height, threads, [&](std::int32_t first, std::int32_t end) {
        ChannelRange part;
        for (std::int32_t y = first; y < end; ++y) {
            const std::uint8_t* p = picture.row(y);
            for (std::int32_t x = 0; x < picture.width; ++x, p += picture.bytesPerPixel)
                for (int k = 0; k < 3; ++k) {
                    // The offsets pick red, green and blue within the pixel, so k indexes the same
                    // channel in part and total.
                    const int v = p[c.offset[k]];
                    part.low[k] = std::min(part.low[k], v);
                    part.high[k] = std::max(part.high[k], v);
                }
        }
        const std::lock_guard<std::mutex> lock(mutex);
        for (int k = 0; k < 3; ++k) {
            total.low[k] = std::min(total.low[k], part.low[k]);
            total.high[k] = std::max(total.high[k], part.high[k]);
        }
    });
    return total;
}

void stretchTable(std::int32_t low, std::int32_t high, Table table)
{
    // When low equals high, scale and offset stay 0. The loop then gives 255 for v >= high and 0
    // below, a hard threshold.
    double scale = 0.0;
    double offset = 0.0;
    if (low != high) {
        // For low 50 and high 200, scale is 1.7 and offset is -85, so v = 100 maps to 85.
        scale = 255.0 / double(high - low);
        offset = 0.0 - double(low) * scale;
    }
    for (int v = 0; v < 256; ++v) {
        // This test comes before the low test, so a range with low above high maps every v at or
        // above high to 255.
        if (v >= high)
            table[v] = 255;
        else if (v > low)
            table[v] = plugin::truncateByte(double(v) * scale + offset);
        else
            table[v] = 0;
    }
}

Histograms histograms(const PixelView& picture, int threads)
{
    Histograms total;
    if (picture.isEmpty())
        return total;
    std::mutex mutex;
    const Channels c(picture);
    plugin::parallelRows(picture.height, threads, [&](std::int32_t first, std::int32_t end) {
        // 32-bit counters per chunk (a chunk holds far fewer than 2^32 pixels), summed in 64 bits.
        std::uint32_t part[3][256] = {};
        for (std::int32_t y = first; y < end; ++y) {
            const std::uint8_t* p = picture.row(y);
            for (std::int32_t x = 0; x < picture.width; ++x, p += picture.bytesPerPixel) {
                // A channel byte, 0..255, indexes its bin directly.
                ++part[0][p[c.offset[0]]];
                ++part[1][p[c.offset[1]]];
                ++part[2][p[c.offset[2]]];
            }
        }
        // Each chunk's counts are added once under the lock, widened to 64 bits in total.
        const std::lock_guard<std::mutex> lock(mutex);
        for (int k = 0; k < 3; ++k)
            for (int v = 0; v < 256; ++v)
                total.count[k][v] += part[k][v];
    });
    return total;
}

void equalizeTable(const std::uint64_t count[256], std::uint64_t pixels, Table table)
{
    // pixels must be above 0, or k divides by zero.
    const float k = 255.0f / float(pixels);
    // The table is the running share of pixels at or below each value. For 4 pixels with count[0]
    // = 1 and count[1] = 3, k = 63.75, table[0] = 63 and table[1] = 255.
    float running = float(count[0]) * k;
    table[0] = plugin::truncateByte(running);
    for (int v = 1; v < 256; ++v) {
        running = running + float(count[v]) * k;
        table[v] = plugin::truncateByte(running);
    }
}

namespace {
// One routine per layout and mode, chosen once per call: the pixel loop itself has no choices
// beyond the match.
template <int Step, bool Masked, bool Shading>
void replaceRows(const PixelView& source, const PixelView& destination, const PixelView& mask,
                 const ReplaceColorParams& params, std::int32_t first, std::int32_t end)
{
    const int r = source.red, g = source.green, b = source.blue;
    // Step 0 means the stride is read from the view at run time. 4 fixes it at compile time.
    const int step = Step ? Step : source.bytesPerPixel;
    const int sr = params.source[0], sg = params.source[1], sb = params.source[2];
    const int fr = params.fill[0], fg = params.fill[1], fb = params.fill[2];
    // trunc(sqrt(d2)) <= tolerance exactly when d2 < (tolerance + 1)^2, for whole d2.
    const int limit = (params.tolerance + 1) * (params.tolerance + 1);
    const bool outer = params.outerFill;
    for (std::int32_t y = first; y < end; ++y) {
        const std::uint8_t* s = source.row(y);
        std::uint8_t* d = destination.row(y);
        const std::uint8_t* m = Masked ? mask.row(y) : nullptr;
        for (std::int32_t x = 0; x < source.width; ++x, s += step, d += step) {
            const int ir = s[r], ig = s[g], ib = s[b];
            // The squared distance is at most 3 * 255^2 = 195075. Tolerance 442 gives limit 443^2
            // = 196249, so every pixel matches at that tolerance.
            const int d2 = (ir - sr) * (ir - sr) + (ig - sg) * (ig - sg) + (ib - sb) * (ib - sb);
            int outR = ir, outG = ig, outB = ib;
            // outerFill flips the test, so the pixels outside the tolerance are filled instead.
            if ((d2 < limit) != outer) {
                if constexpr (Shading) {
                    // Shading moves the fill by the pixel's offset from the source colour. Fill
                    // 100, source 50 and pixel 60 give 90.
                    outR = std::clamp(fr + sr - ir, 0, 255);
                    outG = std::clamp(fg + sg - ig, 0, 255);
                    outB = std::clamp(fb + sb - ib, 0, 255);
                } else {
                    outR = fr;
                    outG = fg;
                    outB = fb;
                }
            }
            if constexpr (Masked) {
                // The mask has its own stride, so its pixel is found from x rather than by
                // stepping with step.
                const std::uint8_t* mp = m + std::ptrdiff_t(x) * mask.bytesPerPixel;
                // Where the mask is black, the replaced colour stands as is. Elsewhere, maskBlend
                // mixes the replaced value with the original by the mask's channel.
                if (!plugin::isBlack(mp, mask)) {
                    outR = plugin::maskBlend(outR, ir, mp[mask.red]);
                    outG = plugin::maskBlend(outG, ig, mp[mask.green]);
                    outB = plugin::maskBlend(outB, ib, mp[mask.blue]);
                }
            }
            // All three channels are written even for pixels that did not match, so a separate
            // destination still receives the source colours.
            d[r] = std::uint8_t(outR);
            d[g] = std::uint8_t(outG);
            d[b] = std::uint8_t(outB);
        }
    }
}

template <int Step>
void replaceRowsOf(const PixelView& source, const PixelView& destination, const PixelView& mask,
                   const ReplaceColorParams& params, std::int32_t first, std::int32_t end)
{
    // A mask view with a null base selects the unmasked loops.
    const bool masked = mask.base != nullptr;
    if (masked && params.shading)
        replaceRows<Step, true, true>(source, destination, mask, params, first, end);
    else if (masked)
        replaceRows<Step, true, false>(source, destination, mask, params, first, end);
    else if (params.shading)
        replaceRows<Step, false, true>(source, destination, mask, params, first, end);
    else
        replaceRows<Step, false, false>(source, destination, mask, params, first, end);
}
} // namespace

void replaceColorRows(const PixelView& source, const PixelView& destination, const PixelView& mask,
                      const ReplaceColorParams& params, std::int32_t first, std::int32_t end)
{
    // Only 4-byte pixels get a constant stride. Every other layout uses the view's bytesPerPixel.
    if (source.bytesPerPixel == 4)
        replaceRowsOf<4>(source, destination, mask, params, first, end);
    else
        replaceRowsOf<0>(source, destination, mask, params, first, end);
}

void blendWithMask(const PixelView& source, const PixelView& destination, const PixelView& mask,
                   const std::function<void(std::int32_t row)>& rowDone)
{
    const Channels c(source);
    const Channels mc(mask);
    // The loops follow the destination's size, so the source and the mask must cover at least that
    // many rows and columns.
    for (std::int32_t y = 0; y < destination.height; ++y) {
        const std::uint8_t* s = source.row(y);
        std::uint8_t* d = destination.row(y);
        const std::uint8_t* m = mask.row(y);
        for (std::int32_t x = 0; x < destination.width;
             ++x, s += source.bytesPerPixel, d += destination.bytesPerPixel, m += mask.bytesPerPixel) {
            // A black mask pixel leaves the destination pixel unchanged.
            if (plugin::isBlack(m, mask))
                continue;
            // Each channel mixes the destination's value with the source's by the mask's matching
            // channel.
            for (int k = 0; k < 3; ++k)
                d[c.offset[k]] = plugin::maskBlend(d[c.offset[k]], s[c.offset[k]], m[mc.offset[k]]);
        }
        // rowDone may be empty, in which case no per-row callback is made.
        if (rowDone)
            rowDone(y);
    }
}

} // namespace tone
