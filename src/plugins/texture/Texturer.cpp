#include "plugins/texture/Texturer.h"

#include "plugins/common/CRandom.h"
#include "plugins/common/PluginCommon.h"
#include "plugins/common/RowRange.h"
#include "plugins/common/Truncate.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace texture {

namespace {

// Columns rendered together: their interpolation weights stay in the first-level cache while
// the rows of a range go by.
constexpr std::int32_t kColumnBlock = 256;
// The most octaves a texture sums.
constexpr std::size_t kMaxOctaves = 8;

std::int32_t wrappingAdd(std::int32_t a, std::int32_t b)
{
    return std::int32_t(std::uint32_t(a) + std::uint32_t(b));
}

struct BlendArgs {
    const PixelView* src;
    const PixelView* dst;
    const PixelView* mask;
    float originalLevel;
    float textureLevel;
    float color[3]; // red, green, blue of the texture colour
};

// The levels and the texture value are limited to 0..1 and the texture colour to 0..255, so the
// blend of a channel lies in 0..510 and is never NaN: only the upper limit needs a test.
inline std::uint8_t upTo255(float r)
{
    return std::uint8_t(std::int32_t(r < 255.0f ? r : 255.0f));
}

template <bool useColor>
std::uint8_t textured(std::uint8_t source, float v, float level0, float level1, float color)
{
    const float s = float(source);
    if constexpr (useColor)
        return upTo255(s * (1.0f - v) + color * v);
    else
        return upTo255(s * level0 + s * level1 * v);
}

// One row segment: every pixel's red, green and blue from the source and the texture value.
template <int bytesPerPixel, bool masked, bool useColor>
void blendSegment(const BlendArgs& args, std::int32_t x0, std::int32_t count, std::int32_t y, const float* values)
{
    const PixelView& src = *args.src;
    const PixelView& dst = *args.dst;
    const std::uint8_t* s = src.pixel(x0, y);
    std::uint8_t* d = dst.pixel(x0, y);
    const std::uint8_t* m = masked ? args.mask->pixel(x0, y) : nullptr;
    const int sr = src.red, sg = src.green, sb = src.blue;
    const int dr = dst.red, dg = dst.green, db = dst.blue;
    const int mr = masked ? args.mask->red : 0, mg = masked ? args.mask->green : 0, mb = masked ? args.mask->blue : 0;
    const int maskStep = masked ? args.mask->bytesPerPixel : 0;
    const float o = args.originalLevel, t = args.textureLevel;
    const float kr = args.color[0], kg = args.color[1], kb = args.color[2];
    for (std::int32_t i = 0; i < count; ++i) {
        const float v = values[i];
        std::uint8_t r = textured<useColor>(s[sr], v, o, t, kr);
        std::uint8_t g = textured<useColor>(s[sg], v, o, t, kg);
        std::uint8_t b = textured<useColor>(s[sb], v, o, t, kb);
        if constexpr (masked) {
            if (!plugin::isBlack(m, *args.mask)) {
                r = plugin::maskBlend(r, s[sr], m[mr]);
                g = plugin::maskBlend(g, s[sg], m[mg]);
                b = plugin::maskBlend(b, s[sb], m[mb]);
            }
            m += maskStep;
        }
        d[dr] = r;
        d[dg] = g;
        d[db] = b;
        s += bytesPerPixel;
        d += bytesPerPixel;
    }
}

using BlendRoutine = void (*)(const BlendArgs&, std::int32_t, std::int32_t, std::int32_t, const float*);

template <int bytesPerPixel>
BlendRoutine blendFor(bool masked, bool useColor)
{
    if (masked)
        return useColor ? blendSegment<bytesPerPixel, true, true> : blendSegment<bytesPerPixel, true, false>;
    return useColor ? blendSegment<bytesPerPixel, false, true> : blendSegment<bytesPerPixel, false, false>;
}

#if defined(__SSE2__)
// The same for 32-bit pictures in the framework's own layout (blue, green, red, alpha in memory)
// without a mask, four pixels at a time: the very single-precision operations per channel, and
// alpha left as it is.
template <bool useColor>
void blendSegmentBgra(const BlendArgs& args, std::int32_t x0, std::int32_t count, std::int32_t y, const float* values)
{
    const std::uint8_t* s = args.src->pixel(x0, y);
    std::uint8_t* d = args.dst->pixel(x0, y);
    const __m128 level0 = _mm_set1_ps(args.originalLevel);
    const __m128 level1 = _mm_set1_ps(args.textureLevel);
    const __m128 color = _mm_setr_ps(args.color[2], args.color[1], args.color[0], 0.0f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 limit = _mm_set1_ps(255.0f);
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(std::int32_t(0xFF000000u));
    const auto channels = [&](__m128i pixel, float v) {
        const __m128 f = _mm_cvtepi32_ps(pixel);
        const __m128 vv = _mm_set1_ps(v);
        __m128 r;
        if constexpr (useColor)
            r = _mm_add_ps(_mm_mul_ps(f, _mm_sub_ps(one, vv)), _mm_mul_ps(color, vv));
        else
            r = _mm_add_ps(_mm_mul_ps(f, level0), _mm_mul_ps(_mm_mul_ps(f, level1), vv));
        return _mm_cvttps_epi32(_mm_min_ps(r, limit));
    };
    std::int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        const __m128i low = _mm_unpacklo_epi8(px, zero);
        const __m128i high = _mm_unpackhi_epi8(px, zero);
        const __m128i p0 = channels(_mm_unpacklo_epi16(low, zero), values[i]);
        const __m128i p1 = channels(_mm_unpackhi_epi16(low, zero), values[i + 1]);
        const __m128i p2 = channels(_mm_unpacklo_epi16(high, zero), values[i + 2]);
        const __m128i p3 = channels(_mm_unpackhi_epi16(high, zero), values[i + 3]);
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
        const __m128i kept = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i)), alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_or_si128(_mm_andnot_si128(alpha, packed), kept));
    }
    if (i < count)
        blendSegment<4, false, useColor>(args, x0 + i, count - i, y, values + i);
}
#endif

bool isBgra(const PixelView& v)
{
    return v.bytesPerPixel == 4 && v.blue == 0 && v.green == 1 && v.red == 2 && v.alpha == 3;
}

BlendRoutine blendFor(const PixelView& src, const PixelView& dst, bool masked, bool useColor)
{
#if defined(__SSE2__)
    if (!masked && isBgra(src) && isBgra(dst))
        return useColor ? blendSegmentBgra<true> : blendSegmentBgra<false>;
#endif
    return src.bytesPerPixel == 3 ? blendFor<3>(masked, useColor) : blendFor<4>(masked, useColor);
}

// A texture value limited to 0..1; NaN (from a NaN or infinite ring count) means no texture.
// The loops over a row segment that carry the noise, built for the processor's widest vectors
// where it has them; the arithmetic is the same either way (no fused operations).
#define CORVANO_VECTOR_LOOP __attribute__((target_clones("avx2", "default")))

CORVANO_VECTOR_LOOP
void latticeOnColumns(const std::int32_t* ix, std::uint32_t rowIndex, std::int32_t count, double* out)
{
    for (std::int32_t i = 0; i < count; ++i)
        out[i] = PerlinNoise::lattice(std::uint32_t(ix[i]) + rowIndex);
}

CORVANO_VECTOR_LOOP
void latticeBetweenColumns(const std::int32_t* ix, const double* wx, std::uint32_t rowIndex, std::int32_t count,
                           double* out)
{
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t n = std::uint32_t(ix[i]) + rowIndex;
        const double w = wx[i];
        out[i] = PerlinNoise::lattice(n) * (1.0 - w) + PerlinNoise::lattice(n + 1u) * w;
    }
}

CORVANO_VECTOR_LOOP
void addOctave(double* sums, const double* upper, double a, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
        sums[i] = sums[i] + upper[i] * a;
}

CORVANO_VECTOR_LOOP
void addOctave(double* sums, const double* upper, const double* lower, double wy, double a, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
        sums[i] = sums[i] + (upper[i] * (1.0 - wy) + lower[i] * wy) * a;
}

float limitValue(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

} // namespace

std::int32_t latticeOffset(std::uint32_t seed)
{
    plugin::CRandom random(seed);
    return plugin::truncate32(double(random.next()) * (1.0 / 2147483648.0) * 4999.0);
}

PerlinNoise noiseFor(TextureKind kind)
{
    switch (kind) {
    case TextureKind::Clouds:
        return {0.03125, 1.0, 0.5, 8};
    case TextureKind::Labyrinth:
        return {0.0625, 1.0, 0.65, 1};
    case TextureKind::Marble:
        return {0.03125, 1.0, 0.65, 2};
    case TextureKind::Textile:
        return {0.125, 1.0, 0.65, 3};
    case TextureKind::Wood:
        return {0.03125, 0.05, 0.5, 8};
    }
    return {};
}

float limitLevel(double level)
{
    if (!(level > 0.0))
        return 0.0f;
    return level > 1.0 ? 1.0f : float(level);
}

Texturer::Texturer(const TextureSettings& settings, std::int32_t width, std::int32_t height)
    : m_settings(settings),
      m_noise(noiseFor(settings.kind)),
      m_width(std::max(width, 0)),
      m_height(std::max(height, 0))
{
    m_settings.originalLevel = limitLevel(settings.originalLevel);
    m_settings.textureLevel = limitLevel(settings.textureLevel);
    const std::int32_t octaves = std::min(std::max(m_noise.octaves, 0), std::int32_t(kMaxOctaves));
    double f = m_noise.frequency;
    double a = m_noise.amplitude;
    for (std::int32_t o = 0; o < octaves; ++o) {
        m_octaveFrequency.push_back(f);
        m_octaveAmplitude.push_back(a);
        f = 2.0 * f;
        a = a * m_noise.persistence;
    }
    const std::size_t cells = std::size_t(octaves) * std::size_t(m_width);
    m_columnLattice.resize(cells);
    m_columnWeight.resize(cells);
    for (std::int32_t o = 0; o < octaves; ++o) {
        for (std::int32_t x = 0; x < m_width; ++x) {
            const double cx = double(wrappingAdd(x, m_settings.offset)) * m_octaveFrequency[o];
            const std::int32_t ix = plugin::truncate32(cx);
            const std::size_t at = std::size_t(o) * std::size_t(m_width) + std::size_t(x);
            m_columnLattice[at] = ix;
            m_columnWeight[at] = PerlinNoise::cosineWeight(cx - ix);
        }
        const auto weights = m_columnWeight.begin() + std::ptrdiff_t(o) * m_width;
        m_octaveOnColumns.push_back(std::all_of(weights, weights + m_width, [](double w) { return w == 0.0; }));
    }
    if (m_width > 0 && m_height > 0) {
        m_marbleX = (float(m_width) / 96.0f) / float(m_width);
        m_marbleY = (float(m_height) / 48.0f) / float(m_height);
    }
    m_halfWidth = m_width / 2;
    m_halfHeight = m_height / 2;
}

double Texturer::noiseAt(std::int32_t x, std::int32_t y) const
{
    return m_noise.function2D(double(wrappingAdd(x, m_settings.offset)), double(wrappingAdd(y, m_settings.offset)));
}

float Texturer::valueAt(std::int32_t x, std::int32_t y) const
{
    const double n = noiseAt(x, y);
    float v = 0.0f;
    switch (m_settings.kind) {
    case TextureKind::Clouds:
        values<TextureKind::Clouds>(x, 1, y, &n, &v);
        break;
    case TextureKind::Wood:
        values<TextureKind::Wood>(x, 1, y, &n, &v);
        break;
    case TextureKind::Marble:
        values<TextureKind::Marble>(x, 1, y, &n, &v);
        break;
    case TextureKind::Textile:
        values<TextureKind::Textile>(x, 1, y, &n, &v);
        break;
    case TextureKind::Labyrinth:
        values<TextureKind::Labyrinth>(x, 1, y, &n, &v);
        break;
    }
    return v;
}

// Per octave, the noise of the two lattice rows around the current pixel row, interpolated
// along x for every column of a block. Pixel rows between the same two lattice rows share them,
// and the lower one becomes the upper one when the next lattice row is reached.
struct Texturer::RowCache {
    std::int32_t upperRow[kMaxOctaves] = {};
    bool upperValid[kMaxOctaves] = {};
    bool lowerValid[kMaxOctaves] = {}; // the lower row is upperRow + 1
    double upper[kMaxOctaves][kColumnBlock];
    double lower[kMaxOctaves][kColumnBlock];

    void reset()
    {
        std::fill(std::begin(upperValid), std::end(upperValid), false);
        std::fill(std::begin(lowerValid), std::end(lowerValid), false);
    }
};

// Lattice row `row` of an octave, interpolated along x at each column of the segment. Where
// every column of the octave falls on a lattice column (weight 0) the next column adds
// nothing: a * 1 + b * 0 is a for the finite lattice values, so only one value is drawn.
void Texturer::latticeRow(std::size_t octave, std::int32_t x0, std::int32_t count, std::int32_t row, double* out) const
{
    const std::uint32_t rowIndex = 57u * std::uint32_t(row);
    const std::size_t at = octave * std::size_t(m_width) + std::size_t(x0);
    const std::int32_t* ix = m_columnLattice.data() + at;
    if (m_octaveOnColumns[octave])
        latticeOnColumns(ix, rowIndex, count, out);
    else
        latticeBetweenColumns(ix, m_columnWeight.data() + at, rowIndex, count, out);
}

// The octave sums of a row segment, octave by octave over the columns: each pixel's sum adds its
// octaves in the same order as PerlinNoise::function2D, from the same terms, so the figures are
// the same as one evaluation per pixel. A pixel row on a lattice row (weight 0) needs only that
// lattice row, for the same reason as in latticeRow.
void Texturer::noiseSums(RowCache& cache, std::int32_t x0, std::int32_t count, std::int32_t y, double* sums) const
{
    std::fill(sums, sums + count, 0.0);
    const double row = double(wrappingAdd(y, m_settings.offset));
    for (std::size_t o = 0; o < m_octaveFrequency.size(); ++o) {
        const double cy = row * m_octaveFrequency[o];
        const std::int32_t iy = plugin::truncate32(cy);
        const double wy = PerlinNoise::cosineWeight(cy - iy);
        if (!cache.upperValid[o] || cache.upperRow[o] != iy) {
            const bool next = cache.upperValid[o] && std::int32_t(std::uint32_t(cache.upperRow[o]) + 1u) == iy;
            if (next && cache.lowerValid[o])
                std::copy(cache.lower[o], cache.lower[o] + count, cache.upper[o]);
            else
                latticeRow(o, x0, count, iy, cache.upper[o]);
            cache.upperRow[o] = iy;
            cache.upperValid[o] = true;
            cache.lowerValid[o] = false;
        }
        const double a = m_octaveAmplitude[o];
        const double* upper = cache.upper[o];
        if (wy == 0.0) {
            addOctave(sums, upper, a, count);
            continue;
        }
        if (!cache.lowerValid[o]) {
            latticeRow(o, x0, count, std::int32_t(std::uint32_t(iy) + 1u), cache.lower[o]);
            cache.lowerValid[o] = true;
        }
        addOctave(sums, upper, cache.lower[o], wy, a, count);
    }
}

template <TextureKind kind>
void Texturer::values(std::int32_t x0, std::int32_t count, std::int32_t y, const double* sums, float* out) const
{
    for (std::int32_t i = 0; i < count; ++i) {
        const double n = sums[i];
        const std::int32_t x = x0 + i;
        if constexpr (kind == TextureKind::Clouds) {
            out[i] = limitValue(float(n) * 0.5f + 0.5f);
        } else if constexpr (kind == TextureKind::Labyrinth) {
            out[i] = limitValue(std::fabs(float(n)));
        } else if constexpr (kind == TextureKind::Marble) {
            const float g = m_marbleX * float(x) + float(y) * m_marbleY;
            out[i] = limitValue(std::fabs(float(std::sin((n + double(g)) * kPi))));
        } else if constexpr (kind == TextureKind::Textile) {
            out[i] = limitValue(0.5f + 0.25f * (float(std::sin(n + double(y))) + float(std::sin(n + double(x)))));
        } else {
            const float dx = float(x - m_halfWidth) / float(m_width);
            const float dy = float(y - m_halfHeight) / float(m_height);
            const double d = std::sqrt(double(dx * dx + dy * dy));
            out[i] = limitValue(std::fabs(float(std::sin(double(m_settings.rings) * ((n + d) * kPi) * 2.0))));
        }
    }
}

template <TextureKind kind>
void Texturer::renderKind(const PixelView& src, const PixelView& dst, const PixelView* mask, std::int32_t rowBegin,
                          std::int32_t rowEnd) const
{
    BlendArgs args{&src,
                   &dst,
                   mask,
                   m_settings.originalLevel,
                   m_settings.textureLevel,
                   {float((m_settings.textureColor >> 16) & 0xFF), float((m_settings.textureColor >> 8) & 0xFF),
                    float(m_settings.textureColor & 0xFF)}};
    const BlendRoutine blend = blendFor(src, dst, mask != nullptr, m_settings.useTextureColor);
    double sums[kColumnBlock];
    float values[kColumnBlock];
    RowCache cache;
    for (std::int32_t x0 = 0; x0 < m_width; x0 += kColumnBlock) {
        const std::int32_t count = std::min(kColumnBlock, m_width - x0);
        cache.reset();
        for (std::int32_t y = rowBegin; y < rowEnd; ++y) {
            noiseSums(cache, x0, count, y, sums);
            this->values<kind>(x0, count, y, sums, values);
            blend(args, x0, count, y, values);
        }
    }
}

void Texturer::renderRows(const PixelView& src, const PixelView& dst, const PixelView* mask, std::int32_t rowBegin,
                          std::int32_t rowEnd) const
{
    if (!plugin::clipRows(src, dst, mask, m_width, m_height, rowBegin, rowEnd))
        return;
    switch (m_settings.kind) {
    case TextureKind::Clouds:
        renderKind<TextureKind::Clouds>(src, dst, mask, rowBegin, rowEnd);
        break;
    case TextureKind::Wood:
        renderKind<TextureKind::Wood>(src, dst, mask, rowBegin, rowEnd);
        break;
    case TextureKind::Marble:
        renderKind<TextureKind::Marble>(src, dst, mask, rowBegin, rowEnd);
        break;
    case TextureKind::Textile:
        renderKind<TextureKind::Textile>(src, dst, mask, rowBegin, rowEnd);
        break;
    case TextureKind::Labyrinth:
        renderKind<TextureKind::Labyrinth>(src, dst, mask, rowBegin, rowEnd);
        break;
    }
}

} // namespace texture
