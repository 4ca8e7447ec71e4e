/*
 * Evaluates the value noise: smoothed splits a coordinate into a truncated lattice cell and the
 * fraction inside it, then blends neighbouring lattice values with a cosine weight. The octave
 * sums add smoothed values while frequency doubles and amplitude is multiplied by persistence at
 * each step. With the defaults, the samples are at 0.0625, 0.125, 0.25 and 0.5, weighted 1, 0.65,
 * 0.4225 and 0.274625; zero octaves gives 0.
 */
#include "plugins/texture/PerlinNoise.h"

#include "plugins/common/Truncate.h"

#include <cmath>

namespace texture {

double PerlinNoise::cosineWeight(double t)
{
    // 0 at t = 0, 0.5 at t = 0.5 and 1 at t = 1, with zero slope at both ends.
    return (1.0 - std::cos(t * kPi)) * 0.5;
}

double PerlinNoise::cosineInterpolate(double a, double b, double t)
{
    const double f = cosineWeight(t);
    return a * (1.0 - f) + b * f;
}

double PerlinNoise::smoothed(double x)
{
    const std::int32_t ix = plugin::truncate32(x);
    const double fx = x - ix;
    return cosineInterpolate(lattice(std::uint32_t(ix)), lattice(std::uint32_t(ix) + 1u), fx);
}

double PerlinNoise::smoothed(double x, double y)
{
    const std::int32_t ix = plugin::truncate32(x);
    const std::int32_t iy = plugin::truncate32(y);
    const double fx = x - ix;
    const double fy = y - iy;
    // Lattice rows are 57 indices apart, so n + 1 is the next column, n + 57 the next row and n +
    // 58 the diagonal corner.
    const std::uint32_t n = index(ix, iy);
    const double top = cosineInterpolate(lattice(n), lattice(n + 1u), fx);
    const double bottom = cosineInterpolate(lattice(n + 57u), lattice(n + 58u), fx);
    return cosineInterpolate(top, bottom, fy);
}

double PerlinNoise::function(double x) const
{
    double f = frequency;
    double a = amplitude;
    double sum = 0.0;
    for (std::int32_t i = 0; i < octaves; ++i) {
        sum = sum + smoothed(x * f) * a;
        f = 2.0 * f;
        a = a * persistence;
    }
    return sum;
}

double PerlinNoise::function2D(double x, double y) const
{
    double f = frequency;
    double a = amplitude;
    double sum = 0.0;
    for (std::int32_t i = 0; i < octaves; ++i) {
        sum = sum + smoothed(x * f, y * f) * a;
        f = 2.0 * f;
        a = a * persistence;
    }
    return sum;
}

} // namespace texture
