#pragma once
// Procedural textures laid over a picture: clouds, wood rings, marble, textile and labyrinth,
// each a function of value noise at the pixel, blended with the source by two levels or towards
// a texture colour, optionally through a mask.
//
// A Texturer is built once per render, on the calling thread (it precomputes the per-column
// interpolation weights); renderRows then runs on any number of threads at once over disjoint
// row ranges and gives the same pixels however the rows are split.
#include "plugins/abi/PixelView.h"
#include "plugins/texture/PerlinNoise.h"

#include <cstdint>
#include <vector>

namespace texture {

enum class TextureKind { Clouds, Wood, Marble, Textile, Labyrinth };

struct TextureSettings {
    TextureKind kind = TextureKind::Clouds;
    float originalLevel = 0.7f; // 0..1
    float textureLevel = 0.3f;  // 0..1
    float rings = 12.0f;        // wood only
    bool useTextureColor = false;
    std::uint32_t textureColor = 0xFFFFFF; // &hRRGGBB; with useTextureColor the levels are not used
    std::int32_t offset = 0;               // lattice offset, latticeOffset(seed)
};

// The lattice offset a render draws from its seed: the first number of the C library's sequence
// scaled to 0 .. 4998.
std::int32_t latticeOffset(std::uint32_t seed);

// The noise generator of each texture.
PerlinNoise noiseFor(TextureKind kind);

// A level as the renderer keeps it: limited to 0..1, NaN gives 0.
float limitLevel(double level);

class Texturer {
public:
    // Throws std::bad_alloc when the column tables cannot be had.
    Texturer(const TextureSettings& settings, std::int32_t width, std::int32_t height);

    // Renders rows [rowBegin, rowEnd) of dst from src (same size and format) through the mask
    // when there is one (at least as large, same format). Only red, green and blue are written.
    void renderRows(const PixelView& src, const PixelView& dst, const PixelView* mask, std::int32_t rowBegin,
                    std::int32_t rowEnd) const;

    // The octave sum and the texture value (0..1) at a pixel, as the render computes them.
    double noiseAt(std::int32_t x, std::int32_t y) const;
    float valueAt(std::int32_t x, std::int32_t y) const;

    const TextureSettings& settings() const { return m_settings; }
    const PerlinNoise& noise() const { return m_noise; }

private:
    struct RowCache;
    void noiseSums(RowCache& cache, std::int32_t x0, std::int32_t count, std::int32_t y, double* sums) const;
    void latticeRow(std::size_t octave, std::int32_t x0, std::int32_t count, std::int32_t row, double* out) const;
    template <TextureKind kind>
    void values(std::int32_t x0, std::int32_t count, std::int32_t y, const double* sums, float* out) const;
    template <TextureKind kind>
    void renderKind(const PixelView& src, const PixelView& dst, const PixelView* mask, std::int32_t rowBegin,
                    std::int32_t rowEnd) const;

    TextureSettings m_settings;
    PerlinNoise m_noise;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    // Per octave: its frequency and amplitude, and per column the lattice column and the
    // interpolation weight towards the next one.
    std::vector<double> m_octaveFrequency;
    std::vector<double> m_octaveAmplitude;
    std::vector<std::int32_t> m_columnLattice; // octave * width + x
    std::vector<double> m_columnWeight;
    std::vector<bool> m_octaveOnColumns; // every weight of the octave is 0
    // Marble: width / 96 / width and height / 48 / height; wood: the centre.
    float m_marbleX = 0.0f;
    float m_marbleY = 0.0f;
    std::int32_t m_halfWidth = 0;
    std::int32_t m_halfHeight = 0;
};

} // namespace texture
