#include "plugins/texture/Crystallize.h"

#include "plugins/common/PluginCommon.h"
#include "plugins/common/RowRange.h"
#include "plugins/common/Truncate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace texture {

namespace {

// Lattice positions are offset so that every cell index a search reaches stays positive.
constexpr float kOrigin = 1000.0f;
// Displaced points a row range without the run's shared table keeps at a time, a band of cell rows.
constexpr std::size_t kCachedPoints = 1 << 16;

using ShapePoint = Crystallizer::ShapePoint;

// Keeps the three records ordered by distance; a point as far as a kept one ranks behind it.
template <typename Record>
inline void rank(Record r[3], const Record& point)
{
    if (point.distance < r[0].distance) {
        r[2] = r[1];
        r[1] = r[0];
        r[0] = point;
    } else if (point.distance < r[1].distance) {
        r[2] = r[1];
        r[1] = point;
    } else if (point.distance < r[2].distance) {
        r[2] = point;
    }
}

// The cells a search looks at, in order: the query's own cell (fx, fy its position inside),
// then each neighbour while a point there could still come nearer than the third distance kept.
// examine(column step, row step, x and y of the query relative to that cell).
template <typename Examine>
inline void visitCells(float fx, float fy, const float& third, Examine&& examine)
{
    examine(0, 0, fx, fy);
    if (third > fy)
        examine(0, -1, fx, fy + 1.0f);
    if (third > 1.0f - fy)
        examine(0, 1, fx, fy - 1.0f);
    if (third > fx) {
        examine(-1, 0, fx + 1.0f, fy);
        if (third > fy)
            examine(-1, -1, fx + 1.0f, fy + 1.0f);
        if (third > 1.0f - fy)
            examine(-1, 1, fx + 1.0f, fy - 1.0f);
    }
    if (third > 1.0f - fx) {
        examine(1, 0, fx - 1.0f, fy);
        if (third > fy)
            examine(1, -1, fx - 1.0f, fy + 1.0f);
        if (third > 1.0f - fy)
            examine(1, 1, fx - 1.0f, fy - 1.0f);
    }
}

float latticeCoordinate(std::int32_t pixel, float size)
{
    return float(pixel) / size + kOrigin;
}

std::int32_t sampleIndex(float lattice, float size, std::int32_t limit)
{
    const std::int32_t at = plugin::truncate32((lattice - kOrigin) * size);
    return at < 0 ? 0 : (at >= limit ? limit - 1 : at);
}

} // namespace

// Where the points of a cell lie, three ways: straight from the cell shape, displaced by noise
// on every look-up, or displaced once and looked up in a table.
struct FixedPoints {
    const Crystallizer& c;
    ShapePoint at(std::int32_t cx, std::int32_t cy, std::int32_t k) const { return c.m_shape[cy & 1][cx & 1][k]; }
};

struct DisplacedPoints {
    const Crystallizer& c;
    ShapePoint at(std::int32_t cx, std::int32_t cy, std::int32_t k) const
    {
        return c.displaced(cx, cy, c.m_shape[cy & 1][cx & 1][k]);
    }
};

struct CachedPoints {
    const Crystallizer& c;
    const float* table; // x and y per point, cell rows firstRow .. , columns firstColumn ..
    std::int32_t firstColumn;
    std::int32_t columns;
    std::int32_t firstRow;
    std::int32_t rows;
    std::int32_t perCell;
    ShapePoint at(std::int32_t cx, std::int32_t cy, std::int32_t k) const
    {
        ShapePoint p = c.m_shape[cy & 1][cx & 1][k];
        const std::uint32_t column = std::uint32_t(cx) - std::uint32_t(firstColumn);
        const std::uint32_t row = std::uint32_t(cy) - std::uint32_t(firstRow);
        if (column >= std::uint32_t(columns) || row >= std::uint32_t(rows))
            return c.displaced(cx, cy, p);
        const float* xy = table + 2 * ((std::size_t(row) * std::size_t(columns) + column) * perCell + k);
        p.x = xy[0];
        p.y = xy[1];
        return p;
    }
};

// The search from scratch for one lattice position, as the pixel rows' search must agree with.
template <typename Points, std::int32_t perCell>
void nearestPoints(const Points& points, float qx, float qy, CrystalPoint r[3])
{
    r[0] = r[1] = r[2] = CrystalPoint{qx, qy, 2.0f};
    const std::int32_t ix = plugin::truncate32(qx);
    const std::int32_t iy = plugin::truncate32(qy);
    visitCells(qx - float(ix), qy - float(iy), r[2].distance, [&](int columnStep, int rowStep, float lx, float ly) {
        const std::int32_t cx = ix + columnStep, cy = iy + rowStep;
        for (std::int32_t k = 0; k < perCell; ++k) {
            const ShapePoint p = points.at(cx, cy, k);
            const float dx = std::fabs(lx - p.x) * p.weight;
            const float dy = std::fabs(ly - p.y) * p.weight;
            rank(r, CrystalPoint{float(cx) + p.x, float(cy) + p.y, std::sqrt(dx * dx + dy * dy)});
        }
    });
}

// The search for one pixel row. Along a row the query's cell row and its position inside stay
// the same, so the points of the three cell rows around it are gathered once per segment of
// the row, with their vertical distance terms and the source pixels they sample; each pixel
// then only adds its horizontal term. The terms are the very ones a search from scratch forms.
template <typename Points, std::int32_t perCell>
struct RowSearch {
    static constexpr std::int32_t kSegment = 128;
    static constexpr std::int32_t kMaxColumns = kSegment + 4; // cells one segment reaches (Size >= 1)

    static constexpr std::int32_t kSpan = 3 * perCell;          // points of three neighbouring cells
    static constexpr std::int32_t kLanes = (kSpan + 3) / 4 * 4; // the same in whole vectors of four

    // The points of the three cell rows, point after point along each row (and room for the
    // last cells' unused vector lanes).
    struct Candidates {
        float x[3][kMaxColumns * perCell + 4];      // position inside its cell
        float weight[3][kMaxColumns * perCell + 4]; // of its distances
        float dy2[3][kMaxColumns * perCell + 4];    // squared weighted vertical distance from the row's queries
        const std::uint8_t* sample[3][kMaxColumns * perCell];
    };

    // The distances from a query at fx inside its cell to the points of the 3 x 3 cells around it,
    // the first of them at index first of each row.
    static void distances(const Candidates& candidates, std::int32_t first, float fx, float out[3][kLanes])
    {
        float lx[kLanes];
        for (std::int32_t t = 0; t < kLanes; ++t)
            lx[t] = t < perCell ? fx + 1.0f : (t < 2 * perCell ? fx : fx - 1.0f);
#if defined(__SSE2__)
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        for (std::int32_t row = 0; row < 3; ++row) {
            for (std::int32_t t = 0; t < kLanes; t += 4) {
                const __m128 x = _mm_loadu_ps(candidates.x[row] + first + t);
                const __m128 w = _mm_loadu_ps(candidates.weight[row] + first + t);
                const __m128 dy2 = _mm_loadu_ps(candidates.dy2[row] + first + t);
                const __m128 dx = _mm_mul_ps(_mm_and_ps(_mm_sub_ps(_mm_loadu_ps(lx + t), x), magnitude), w);
                _mm_storeu_ps(out[row] + t, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), dy2)));
            }
        }
#else
        for (std::int32_t row = 0; row < 3; ++row) {
            const float* x = candidates.x[row] + first;
            const float* w = candidates.weight[row] + first;
            const float* dy2 = candidates.dy2[row] + first;
            for (std::int32_t t = 0; t < kSpan; ++t) {
                const float dx = std::fabs(lx[t] - x[t]) * w[t];
                out[row][t] = std::sqrt(dx * dx + dy2[t]);
            }
        }
#endif
    }
    struct Record {
        float distance;
        const std::uint8_t* sample;
    };

    // rank() without branches: the distances of neighbouring pixels are not predictable.
    static void rankRecord(Record r[3], float distance, const std::uint8_t* sample)
    {
        const bool l0 = distance < r[0].distance, l1 = distance < r[1].distance, l2 = distance < r[2].distance;
        const Record point{distance, sample};
        r[2] = l1 ? r[1] : (l2 ? point : r[2]);
        r[1] = l0 ? r[0] : (l1 ? point : r[1]);
        r[0] = l0 ? point : r[0];
    }

    template <bool masked>
    static void rows(const Crystallizer& c, const Points& points, const PixelView& src, const PixelView& dst,
                     const PixelView* mask, std::int32_t rowBegin, std::int32_t rowEnd)
    {
        const CrystallizeSettings& s = c.settings();
        const float size = s.size;
        const std::int32_t width = src.width;
        const std::int32_t height = src.height;
        const int step = src.bytesPerPixel;
        const int sr = src.red, sg = src.green, sb = src.blue;
        const int dr = dst.red, dg = dst.green, db = dst.blue;
        const int mr = masked ? mask->red : 0, mg = masked ? mask->green : 0, mb = masked ? mask->blue : 0;
        const int maskStep = masked ? mask->bytesPerPixel : 0;
        const float edge[3] = {float((s.edgeColor >> 16) & 0xFF), float((s.edgeColor >> 8) & 0xFF),
                               float(s.edgeColor & 0xFF)};
        Candidates candidates{};
        for (std::int32_t i = rowBegin; i < rowEnd; ++i) {
            const float qy = latticeCoordinate(i, size);
            const std::int32_t iy = plugin::truncate32(qy);
            const float fy = qy - float(iy);
            const float ly[3] = {fy + 1.0f, fy, fy - 1.0f};
            const std::int32_t querySampleRow = sampleIndex(qy, size, height);
            for (std::int32_t x0 = 0, x1 = 0; x0 < width; x0 = x1) {
                x1 = std::min(width, x0 + kSegment);
                const std::int32_t firstColumn = plugin::truncate32(latticeCoordinate(x0, size)) - 1;
                const auto columnsTo = [&](std::int32_t end) {
                    return plugin::truncate32(latticeCoordinate(end - 1, size)) + 2 - firstColumn;
                };
                // Beyond 2^24 columns the coordinates round coarsely and a segment may reach
                // further: shorter segments then (one pixel reaches three cells).
                while (columnsTo(x1) > kMaxColumns)
                    x1 = x0 + (x1 - x0) / 2;
                const std::int32_t columns = columnsTo(x1);
                for (std::int32_t r = 0; r < 3; ++r) {
                    const std::int32_t cy = iy - 1 + r;
                    for (std::int32_t column = 0; column < columns; ++column) {
                        const std::int32_t cx = firstColumn + column;
                        for (std::int32_t k = 0; k < perCell; ++k) {
                            const ShapePoint p = points.at(cx, cy, k);
                            const float dy = std::fabs(ly[r] - p.y) * p.weight;
                            const std::int32_t at = column * perCell + k;
                            candidates.x[r][at] = p.x;
                            candidates.weight[r][at] = p.weight;
                            candidates.dy2[r][at] = dy * dy;
                            candidates.sample[r][at] = src.pixel(sampleIndex(float(cx) + p.x, size, width),
                                                                 sampleIndex(float(cy) + p.y, size, height));
                        }
                    }
                }
                const std::uint8_t* source = src.pixel(x0, i);
                std::uint8_t* d = dst.pixel(x0, i);
                const std::uint8_t* m = masked ? mask->pixel(x0, i) : nullptr;
                for (std::int32_t j = x0; j < x1; ++j, source += step, d += step) {
                    if constexpr (masked) {
                        if ((m[mr] & m[mg] & m[mb]) == 255) {
                            d[dr] = source[sr];
                            d[dg] = source[sg];
                            d[db] = source[sb];
                            m += maskStep;
                            continue;
                        }
                    }
                    const float qx = latticeCoordinate(j, size);
                    const std::int32_t ix = plugin::truncate32(qx);
                    const float fx = qx - float(ix);
                    const std::int32_t column = ix - firstColumn;
                    // Every distance of the 3 x 3 cells first (the search may skip some, but the
                    // values do not depend on the order), then the search over them.
                    const std::int32_t first = (column - 1) * perCell;
                    float distance[3][kLanes];
                    distances(candidates, first, fx, distance);
                    Record r[3] = {{2.0f, nullptr}, {2.0f, nullptr}, {2.0f, nullptr}};
                    visitCells(fx, fy, r[2].distance, [&](int columnStep, int rowStep, float, float) {
                        const std::int32_t at = (columnStep + 1) * perCell;
                        const std::uint8_t* const* sample = candidates.sample[rowStep + 1] + first + at;
                        for (std::int32_t k = 0; k < perCell; ++k)
                            rankRecord(r, distance[rowStep + 1][at + k], sample[k]);
                    });
                    // A record no point reached stays at the query itself.
                    const std::uint8_t* own = nullptr;
                    if (!r[0].sample || !r[1].sample)
                        own = src.pixel(sampleIndex(qx, size, width), querySampleRow);
                    const std::uint8_t* s0 = r[0].sample ? r[0].sample : own;
                    // t lies in 0..1, so every mix below stays between two channel values.
                    const float t = c.edgeFactor(r[0].distance, r[1].distance);
                    std::uint8_t out[3];
                    const int channels[3] = {sr, sg, sb};
                    if (s.hideEdges) {
                        const std::uint8_t* s1 = r[1].sample ? r[1].sample : own;
                        for (int ch = 0; ch < 3; ++ch) {
                            const float a = float(s0[channels[ch]]);
                            const float b = float(s1[channels[ch]]);
                            const float mid = float(std::int32_t(b + (a - b) * 0.5f));
                            out[ch] = std::uint8_t(std::int32_t(mid + (a - mid) * t));
                        }
                    } else {
                        for (int ch = 0; ch < 3; ++ch)
                            out[ch] = std::uint8_t(std::int32_t(edge[ch] + (float(s0[channels[ch]]) - edge[ch]) * t));
                    }
                    if constexpr (masked) {
                        if (!plugin::isBlack(m, *mask)) {
                            out[0] = plugin::maskBlend(out[0], source[sr], m[mr]);
                            out[1] = plugin::maskBlend(out[1], source[sg], m[mg]);
                            out[2] = plugin::maskBlend(out[2], source[sb], m[mb]);
                        }
                        m += maskStep;
                    }
                    d[dr] = out[0];
                    d[dg] = out[1];
                    d[db] = out[2];
                }
            }
        }
    }

    static void render(const Crystallizer& c, const Points& points, const PixelView& src, const PixelView& dst,
                       const PixelView* mask, std::int32_t rowBegin, std::int32_t rowEnd)
    {
        if (mask)
            rows<true>(c, points, src, dst, mask, rowBegin, rowEnd);
        else
            rows<false>(c, points, src, dst, mask, rowBegin, rowEnd);
    }
};

float limitCellSize(float size)
{
    if (std::isnan(size))
        return 16.0f;
    return size < 1.0f ? 1.0f : (size > 300.0f ? 300.0f : size);
}

bool isCellType(std::int32_t type)
{
    return type >= kTriangle && type <= kBigAndSmall;
}

std::int32_t pointsPerCell(std::int32_t type)
{
    switch (type) {
    case kTriangle:
    case kBigAndSmall:
        return 2;
    case kSquare:
    case kHexagon:
        return 1;
    }
    return 0;
}

Crystallizer::Crystallizer(const CrystallizeSettings& settings, std::int32_t width, std::int32_t height,
                           std::size_t sharedPoints)
    : m_settings(settings),
      m_width(std::max(width, 0)),
      m_height(std::max(height, 0))
{
    m_settings.size = limitCellSize(settings.size);
    const double edgeWidth = std::fabs(double(m_settings.edgeWidth));
    if (edgeWidth >= 1e-15 && edgeWidth <= 1e15)
        m_insideGap = edgeWidth * edgeWidth * (1.0 + 1.0 / 65536.0);
    if (!isCellType(m_settings.type))
        m_settings.type = kHexagon;
    for (int rowParity = 0; rowParity < 2; ++rowParity) {
        for (int columnParity = 0; columnParity < 2; ++columnParity) {
            ShapePoint* p = m_shape[rowParity][columnParity];
            switch (m_settings.type) {
            case kTriangle:
                p[0] = {rowParity ? 0.75f : 0.25f, 0.35f, 1.0f};
                p[1] = {rowParity ? 0.25f : 0.75f, 0.65f, 1.0f};
                break;
            case kSquare:
                p[0] = {0.5f, 0.5f, 1.0f};
                break;
            case kHexagon:
                p[0] = {0.75f, columnParity ? 0.5f : 0.0f, 1.0f};
                break;
            case kBigAndSmall:
                p[0] = {0.207f, 0.207f, 1.0f};
                p[1] = {0.707f, 0.707f, 1.6f};
                break;
            }
        }
    }
    if (m_settings.disorder != 0.0f && m_width > 0 && m_height > 0) {
        const float size = m_settings.size;
        const std::int32_t firstColumn = plugin::truncate32(latticeCoordinate(0, size)) - 1;
        const std::int32_t columns = plugin::truncate32(latticeCoordinate(m_width - 1, size)) + 2 - firstColumn;
        const std::int32_t firstRow = plugin::truncate32(latticeCoordinate(0, size)) - 1;
        const std::int32_t rows = plugin::truncate32(latticeCoordinate(m_height - 1, size)) + 2 - firstRow;
        const std::int32_t perCell = pointsPerCell(m_settings.type);
        if (std::size_t(columns) * std::size_t(rows) * std::size_t(perCell) <= sharedPoints) {
            try {
                m_table = std::make_unique<PointTable>(firstColumn, columns, firstRow, rows, perCell);
            } catch (const std::bad_alloc&) {
                m_table.reset(); // each range keeps its own bands
            }
        }
    }
}

Crystallizer::ShapePoint Crystallizer::displaced(std::int32_t cx, std::int32_t cy, ShapePoint p) const
{
    const double disorder = m_settings.disorder;
    const float x = (float(cx) + p.x) * 271.0f;
    const float y = (float(cy) + p.y) * 271.0f;
    p.x = plugin::narrowToFloat(double(p.x) + disorder * m_noise.function2D(x, y));
    const float x2 = (float(cx) + p.x) * 271.0f + 89.0f;
    const float y2 = (float(cy) + p.y) * 271.0f + 137.0f;
    p.y = plugin::narrowToFloat(double(p.y) + disorder * m_noise.function2D(x2, y2));
    return p;
}

float Crystallizer::edgeFactor(float d0, float d1) const
{
    // Most pixels lie well inside their cell: a gap clearly beyond the squared width gives 1
    // without the two divisions, whose rounding cannot bring such a gap below 1.
    const float gap = d1 - d0;
    if (double(gap) >= m_insideGap)
        return 1.0f;
    // An edge width of 0 puts every pixel whose two distances differ inside its cell; where they
    // are equal (0 / 0) the pixel lies on the edge, as a tie does at any width.
    const float u = (gap / m_settings.edgeWidth) / m_settings.edgeWidth;
    if (u >= 1.0f)
        return 1.0f;
    if (u > 0.0f)
        return u * u * (3.0f - 2.0f * u);
    return 0.0f;
}

void Crystallizer::nearest(float qx, float qy, CrystalPoint points[3]) const
{
    const bool disordered = m_settings.disorder != 0.0f;
    switch (pointsPerCell(m_settings.type)) {
    case 1:
        if (disordered)
            nearestPoints<DisplacedPoints, 1>(DisplacedPoints{*this}, qx, qy, points);
        else
            nearestPoints<FixedPoints, 1>(FixedPoints{*this}, qx, qy, points);
        break;
    default:
        if (disordered)
            nearestPoints<DisplacedPoints, 2>(DisplacedPoints{*this}, qx, qy, points);
        else
            nearestPoints<FixedPoints, 2>(FixedPoints{*this}, qx, qy, points);
        break;
    }
}

// One cell row of displaced points, point after point along the row.
void Crystallizer::displaceRow(std::int32_t cy, std::int32_t firstColumn, std::int32_t columns, float* xy) const
{
    const std::int32_t perCell = pointsPerCell(m_settings.type);
    for (std::int32_t column = 0; column < columns; ++column) {
        const std::int32_t cx = firstColumn + column;
        for (std::int32_t k = 0; k < perCell; ++k) {
            const ShapePoint p = displaced(cx, cy, m_shape[cy & 1][cx & 1][k]);
            *xy++ = p.x;
            *xy++ = p.y;
        }
    }
}

// The displaced points of every cell a run reaches, shared by its parts: each cell row is
// displaced by the first part that needs it while the others wait for it or do other rows.
class Crystallizer::PointTable {
public:
    PointTable(std::int32_t firstColumn, std::int32_t columns, std::int32_t firstRow, std::int32_t rows,
               std::int32_t perCell)
        : m_firstColumn(firstColumn),
          m_columns(columns),
          m_firstRow(firstRow),
          m_rows(rows),
          m_perCell(perCell),
          m_points(new float[std::size_t(rows) * std::size_t(columns) * std::size_t(perCell) * 2]),
          m_state(new std::atomic<std::uint8_t>[std::size_t(rows)]())
    {
    }

    // Makes cell rows from .. to (those inside the table) ready.
    void prepare(const Crystallizer& c, std::int32_t from, std::int32_t to)
    {
        from = std::max(from, m_firstRow) - m_firstRow;
        to = std::min(to, m_firstRow + m_rows - 1) - m_firstRow;
        for (std::int32_t row = from; row <= to; ++row) {
            std::uint8_t expected = kEmpty;
            if (m_state[row].compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
                c.displaceRow(m_firstRow + row, m_firstColumn, m_columns, rowPoints(row));
                m_state[row].store(kReady, std::memory_order_release);
            }
        }
        for (std::int32_t row = from; row <= to; ++row)
            while (m_state[row].load(std::memory_order_acquire) != kReady)
                std::this_thread::yield();
    }

    // The table's cell rows from .. to, which prepare made ready. Rows beyond them may be
    // being filled by another part at this moment: a search that strays there computes its
    // points itself, which gives the same values without reading a row before it is ready.
    CachedPoints points(const Crystallizer& c, std::int32_t from, std::int32_t to) const
    {
        from = std::max(from, m_firstRow);
        to = std::min(to, m_firstRow + m_rows - 1);
        const float* first = m_points.get()
            + std::size_t(std::max(0, from - m_firstRow)) * std::size_t(m_columns) * std::size_t(m_perCell) * 2;
        return {c, first, m_firstColumn, m_columns, from, std::max(0, to - from + 1), m_perCell};
    }

private:
    enum : std::uint8_t { kEmpty, kFilling, kReady };
    float* rowPoints(std::int32_t row)
    {
        return m_points.get() + std::size_t(row) * std::size_t(m_columns) * m_perCell * 2;
    }

    std::int32_t m_firstColumn, m_columns, m_firstRow, m_rows, m_perCell;
    std::unique_ptr<float[]> m_points;
    std::unique_ptr<std::atomic<std::uint8_t>[]> m_state;
};

Crystallizer::~Crystallizer() = default;

template <std::int32_t type, bool disordered>
void Crystallizer::renderType(const PixelView& src, const PixelView& dst, const PixelView* mask, std::int32_t rowBegin,
                              std::int32_t rowEnd) const
{
    constexpr std::int32_t perCell = (type == kTriangle || type == kBigAndSmall) ? 2 : 1;
    if constexpr (!disordered) {
        RowSearch<FixedPoints, perCell>::render(*this, FixedPoints{*this}, src, dst, mask, rowBegin, rowEnd);
    } else {
        // Each displaced point costs two octave sums and a pixel looks at up to nine cells, so
        // points are displaced once and looked up: in the run's shared table when there is one,
        // else band after band of cell rows for this range alone.
        const float size = m_settings.size;
        const auto cellRow = [size](std::int32_t pixelRow) {
            return plugin::truncate32(latticeCoordinate(pixelRow, size));
        };
        if (m_table) {
            const std::int32_t from = cellRow(rowBegin) - 1, to = cellRow(rowEnd - 1) + 1;
            m_table->prepare(*this, from, to);
            RowSearch<CachedPoints, perCell>::render(*this, m_table->points(*this, from, to), src, dst, mask, rowBegin,
                                                     rowEnd);
            return;
        }
        const std::int32_t firstColumn = plugin::truncate32(latticeCoordinate(0, size)) - 1;
        const std::int32_t columns = plugin::truncate32(latticeCoordinate(m_width - 1, size)) + 2 - firstColumn;
        const std::size_t perRow = std::size_t(columns) * perCell;
        const std::size_t bandCellRows = std::max<std::size_t>(3, kCachedPoints / perRow);
        const std::int32_t bandRows = std::max(1, plugin::truncate32(float(bandCellRows - 2) * size));
        std::vector<float> table;
        for (std::int32_t b0 = rowBegin; b0 < rowEnd;) {
            const std::int32_t b1 = std::int32_t(std::min<std::int64_t>(rowEnd, std::int64_t(b0) + bandRows));
            const std::int32_t firstRow = cellRow(b0) - 1;
            const std::int32_t rows = cellRow(b1 - 1) + 2 - firstRow;
            try {
                table.resize(std::size_t(rows) * perRow * 2);
            } catch (const std::bad_alloc&) {
                // No room for the table: displace the points at every look-up instead.
                RowSearch<DisplacedPoints, perCell>::render(*this, DisplacedPoints{*this}, src, dst, mask, b0, rowEnd);
                return;
            }
            for (std::int32_t row = 0; row < rows; ++row)
                displaceRow(firstRow + row, firstColumn, columns, table.data() + std::size_t(row) * perRow * 2);
            const CachedPoints points{*this, table.data(), firstColumn, columns, firstRow, rows, perCell};
            RowSearch<CachedPoints, perCell>::render(*this, points, src, dst, mask, b0, b1);
            b0 = b1;
        }
    }
}

void Crystallizer::renderRows(const PixelView& src, const PixelView& dst, const PixelView* mask, std::int32_t rowBegin,
                              std::int32_t rowEnd) const
{
    if (!plugin::clipRows(src, dst, mask, m_width, m_height, rowBegin, rowEnd))
        return;
    const bool disordered = m_settings.disorder != 0.0f;
    switch (m_settings.type) {
    case kTriangle:
        disordered ? renderType<kTriangle, true>(src, dst, mask, rowBegin, rowEnd)
                   : renderType<kTriangle, false>(src, dst, mask, rowBegin, rowEnd);
        break;
    case kSquare:
        disordered ? renderType<kSquare, true>(src, dst, mask, rowBegin, rowEnd)
                   : renderType<kSquare, false>(src, dst, mask, rowBegin, rowEnd);
        break;
    case kBigAndSmall:
        disordered ? renderType<kBigAndSmall, true>(src, dst, mask, rowBegin, rowEnd)
                   : renderType<kBigAndSmall, false>(src, dst, mask, rowBegin, rowEnd);
        break;
    default:
        disordered ? renderType<kHexagon, true>(src, dst, mask, rowBegin, rowEnd)
                   : renderType<kHexagon, false>(src, dst, mask, rowBegin, rowEnd);
        break;
    }
}

} // namespace texture
