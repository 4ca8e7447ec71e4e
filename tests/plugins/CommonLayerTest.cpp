// The pieces of the common pixel layer every bundle compiles in: the C library's random
// sequence per call, saturating truncation and the mask blend rule.
#include "plugins/common/CRandom.h"
#include "plugins/common/PluginCommon.h"
#include "plugins/common/Truncate.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

TEST(CommonLayer, RandomSequenceIsTheCLibrarys)
{
    for (const unsigned seed : {0u, 1u, 42u, 1700000000u, 4294967295u}) {
        std::srand(seed);
        plugin::CRandom random(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(random.next(), std::rand()) << seed << ' ' << i;
    }
    plugin::CRandom a(5), b(5);
    a.next();
    EXPECT_NE(a.next(), b.next()); // each generator keeps its own place
    plugin::CRandom f(9);
    for (int i = 0; i < 1000; ++i) {
        const double v = f.fraction();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
    }
}

TEST(CommonLayer, TruncationSaturatesAndNaNIsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(plugin::narrowToFloat(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(plugin::narrowToFloat(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(plugin::narrowToFloat(0.1), 0.1f);
    EXPECT_EQ(plugin::truncate32(2.9), 2);
    EXPECT_EQ(plugin::truncate32(-2.9), -2);
    EXPECT_EQ(plugin::truncate32(nan), 0);
    EXPECT_EQ(plugin::truncate32(inf), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(plugin::truncate32(-inf), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(plugin::truncate32(3e9), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(plugin::truncateByte(255.99), 255);
    EXPECT_EQ(plugin::truncateByte(-0.5), 0);
    EXPECT_EQ(plugin::truncateByte(300.0), 255);
    EXPECT_EQ(plugin::truncateByte(nan), 0);
}

TEST(CommonLayer, MaskBlendRule)
{
    // White gives source x 255 / 256; red 128 of (128, 0, 0) mixes red, green and blue keep
    // the effect x 255 >> 8.
    EXPECT_EQ(plugin::maskBlend(0, 200, 255), 199);
    EXPECT_EQ(plugin::maskBlend(0, 0, 255), 0);
    EXPECT_EQ(plugin::maskBlend(100, 200, 128), (100 * 127 + 200 * 128) >> 8);
    EXPECT_EQ(plugin::maskBlend(100, 200, 0), (100 * 255) >> 8);
}
