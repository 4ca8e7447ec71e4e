#pragma once
// Double to 32-bit integer the way every effect table expects: truncation toward zero,
// saturating at the type's limits, and 0 for a value that is not a number.
#include <cmath>
#include <cstdint>
#include <limits>

namespace plugin {
inline std::int32_t truncate32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The same, limited to a byte's range.
inline std::uint8_t truncateByte(double value)
{
    const std::int32_t v = truncate32(value);
    return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Double to float: a value beyond the float range becomes the infinity of its sign instead of
// an undefined conversion; NaN stays NaN.
inline float narrowToFloat(double value)
{
    if (value > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (value < -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
} // namespace plugin
