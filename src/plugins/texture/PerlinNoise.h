#pragma once
// Value noise: pseudo-random values on an integer lattice, cosine interpolation between them and
// a sum of octaves. Evaluation keeps no state, so one generator serves many threads at once.
#include <cstdint>

namespace texture {

constexpr double kPi = 3.141592653589793;

struct PerlinNoise {
    double frequency = 0.0625;
    double amplitude = 1.0;
    double persistence = 0.65;
    std::int32_t octaves = 4;

    // The lattice value of index n, in (-1, 1]; all integer arithmetic wraps modulo 2^32.
    static double lattice(std::uint32_t n)
    {
        n ^= n << 13;
        const std::uint32_t h = (n * (n * n * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu;
        return 1.0 - double(std::int32_t(h)) / 1073741824.0; // h < 2^31: the signed conversion is exact
    }
    static std::uint32_t index(std::int32_t x, std::int32_t y) { return std::uint32_t(x) + 57u * std::uint32_t(y); }
    static double lattice(std::int32_t x, std::int32_t y) { return lattice(index(x, y)); }

    // The weight of b when interpolating from a to b at fraction t.
    static double cosineWeight(double t);
    static double cosineInterpolate(double a, double b, double t);
    // Interpolated noise: the lattice values around the point blended along x, then along y.
    static double smoothed(double x);
    static double smoothed(double x, double y);

    // The octave sums.
    double function(double x) const;
    double function2D(double x, double y) const;
};

} // namespace texture
