#pragma once
// Crystallize: every pixel takes the colour of the source under its nearest feature point, the
// points laid on a square lattice of cells Size pixels wide (one or two per cell by the cell
// type), optionally displaced by noise; near the border of two cells the colour fades into the
// edge colour, or into the mean of the two cells' colours when edges are hidden.
//
// A Crystallizer is built once per run on the calling thread; renderRows then runs on any number
// of threads at once over disjoint row ranges and gives the same pixels however they are split.
#include "plugins/abi/PixelView.h"
#include "plugins/texture/PerlinNoise.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace texture {

enum CellType : std::int32_t { kTriangle = 1, kSquare = 2, kHexagon = 3, kBigAndSmall = 4 };

struct CrystallizeSettings {
    float size = 16.0f;    // cell width in pixels; limitCellSize applies
    float disorder = 0.0f; // displacement of the points, in cells per unit of noise
    std::int32_t type = kHexagon;
    float edgeWidth = 0.4f;
    bool hideEdges = false;
    std::uint32_t edgeColor = 0x000000; // &hRRGGBB
};

// Size as a run uses it: 1 .. 300; NaN (no size at all) gives the default 16.
float limitCellSize(float size);
bool isCellType(std::int32_t type);
// Points per cell of a type (1 or 2); 0 for a value that is no type.
std::int32_t pointsPerCell(std::int32_t type);

// One of the three nearest feature points of a search: absolute lattice position and distance.
struct CrystalPoint {
    float x = 0.0f;
    float y = 0.0f;
    float distance = 2.0f;
};

class Crystallizer {
public:
    // The most displaced points a run keeps in one table for all its row ranges; beyond that
    // each range displaces its own, band by band.
    static constexpr std::size_t kSharedPoints = std::size_t(1) << 23;

    // Size is limited and an unknown type taken as hexagons.
    Crystallizer(const CrystallizeSettings& settings, std::int32_t width, std::int32_t height,
                 std::size_t sharedPoints = kSharedPoints);
    ~Crystallizer();
    Crystallizer(const Crystallizer&) = delete;
    Crystallizer& operator=(const Crystallizer&) = delete;

    // Renders rows [rowBegin, rowEnd) of dst from src (same size and format) through the mask
    // when there is one (at least as large, same format). Only red, green and blue are written.
    void renderRows(const PixelView& src, const PixelView& dst, const PixelView* mask, std::int32_t rowBegin,
                    std::int32_t rowEnd) const;

    // The three nearest feature points of a lattice position (the pixel at column j and row i
    // is at j / size + 1000, i / size + 1000), nearest first.
    void nearest(float qx, float qy, CrystalPoint points[3]) const;
    // The weight (0..1) of the cell colour against the edge for two nearest distances.
    float edgeFactor(float d0, float d1) const;

    const CrystallizeSettings& settings() const { return m_settings; }

    struct ShapePoint {
        float x;
        float y;
        float weight;
    };

private:
    template <std::int32_t type, bool disordered>
    void renderType(const PixelView& src, const PixelView& dst, const PixelView* mask, std::int32_t rowBegin,
                    std::int32_t rowEnd) const;
    ShapePoint displaced(std::int32_t cx, std::int32_t cy, ShapePoint p) const;
    void displaceRow(std::int32_t cy, std::int32_t firstColumn, std::int32_t columns, float* xy) const;
    class PointTable;

    CrystallizeSettings m_settings;
    PerlinNoise m_noise; // the displacement noise, default generator
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    ShapePoint m_shape[2][2][2] = {};    // [cell row parity][cell column parity][point]
    std::unique_ptr<PointTable> m_table; // displaced points shared by the parts of a run
    double m_insideGap = 1e300;          // a distance gap from which edgeFactor is surely 1

    friend struct FixedPoints;
    friend struct DisplacedPoints;
    friend struct CachedPoints;
};

} // namespace texture
