#include "plugins/texture/PerlinNoise.h"
#include "plugins/common/CRandom.h"
#include "plugins/common/Truncate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using texture::PerlinNoise;

TEST(CRandom, GivesTheCLibrarySequenceForASeed)
{
    // The process-wide generator serves only as the reference here.
    for (const unsigned seed : {0u, 1u, 42u, 1765432100u, 2147483647u, 4294967295u}) {
        std::srand(seed);
        plugin::CRandom random(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(random.next(), std::rand()) << "seed " << seed << " draw " << i;
    }
    EXPECT_EQ(plugin::CRandom(1).next(), 1804289383);
}

TEST(PerlinNoise, LatticeValues)
{
    EXPECT_DOUBLE_EQ(PerlinNoise::lattice(0u), 1.0 - 1376312589.0 / 1073741824.0);
    EXPECT_NEAR(PerlinNoise::lattice(0u), -0.28179, 1e-5);
    // The two-dimensional index is x + 57 y, wrapping.
    EXPECT_EQ(PerlinNoise::lattice(3, 5), PerlinNoise::lattice(3u + 57u * 5u));
    EXPECT_EQ(PerlinNoise::lattice(-1, 0), PerlinNoise::lattice(0xFFFFFFFFu));
    for (std::uint32_t n : {1u, 2u, 1000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        const double v = PerlinNoise::lattice(n);
        EXPECT_GT(v, -1.0);
        EXPECT_LE(v, 1.0);
    }
}

TEST(PerlinNoise, CosineInterpolationAndSmoothing)
{
    EXPECT_EQ(PerlinNoise::cosineInterpolate(0.25, -0.75, 0.0), 0.25);
    EXPECT_EQ(PerlinNoise::cosineInterpolate(0.25, -0.75, 1.0), -0.75);
    EXPECT_NEAR(PerlinNoise::cosineInterpolate(0.25, -0.75, 0.5), -0.25, 1e-15);
    // At a lattice point the interpolated noise is the lattice value itself.
    EXPECT_EQ(PerlinNoise::smoothed(3.0, 5.0), PerlinNoise::lattice(3, 5));
    EXPECT_EQ(PerlinNoise::smoothed(-4.0, 2.0), PerlinNoise::lattice(-4, 2));
    EXPECT_EQ(PerlinNoise::smoothed(7.0), PerlinNoise::lattice(7u));
    // Halfway between two lattice columns: their mean.
    EXPECT_NEAR(PerlinNoise::smoothed(3.5, 5.0), (PerlinNoise::lattice(3, 5) + PerlinNoise::lattice(4, 5)) / 2, 1e-15);
    // Truncation toward zero: between -1 and 0 the noise starts from lattice column 0.
    EXPECT_NEAR(PerlinNoise::smoothed(-0.5),
                PerlinNoise::cosineInterpolate(PerlinNoise::lattice(0u), PerlinNoise::lattice(1u), -0.5), 1e-15);
}

TEST(PerlinNoise, OctaveSum)
{
    // At the origin every octave samples lattice value 0.
    const PerlinNoise clouds{0.03125, 1.0, 0.5, 8};
    double expected = 0.0, a = 1.0;
    for (int o = 0; o < 8; ++o, a *= 0.5)
        expected = expected + PerlinNoise::lattice(0u) * a;
    EXPECT_EQ(clouds.function2D(0.0, 0.0), expected);
    EXPECT_NEAR(expected, -0.5613805, 1e-7);
    // Octave frequencies double: 16 at frequency 1/16 and 1/8 are lattice points 1 and 2.
    const PerlinNoise two{0.0625, 1.0, 0.65, 2};
    EXPECT_DOUBLE_EQ(two.function2D(16.0, 16.0), PerlinNoise::lattice(1, 1) + PerlinNoise::lattice(2, 2) * 0.65);
    EXPECT_DOUBLE_EQ(two.function(16.0), PerlinNoise::lattice(1u) + PerlinNoise::lattice(2u) * 0.65);
    // Hostile arguments give a value, never a trap.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(two.function2D(inf, 0.0)));
    EXPECT_TRUE(std::isnan(two.function2D(std::nan(""), 1.0)));
    EXPECT_TRUE(std::isfinite(two.function2D(1e15, -1e15)));
}
