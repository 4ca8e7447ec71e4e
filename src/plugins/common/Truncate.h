#pragma once
// Float-to-integer conversions of the effect bundles. A plain cast of NaN, an infinity or a value
// beyond the integer's range is undefined behaviour; effect parameters reach these conversions
// unchecked (NaN sizes, huge disorder), so every conversion goes through here. Plain C++, since
// the bundles link no framework.
#include <cstdint>
#include <limits>

namespace plugins {

// Truncation toward zero, saturating at the Int32 range; NaN gives 0.
inline std::int32_t toInt32(double value)
{
    if (!(value == value))
        return 0;
    if (value >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

// Double to float: a value beyond the float range becomes the infinity of its sign instead of
// an undefined conversion.
inline float toFloat(double value)
{
    if (value > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (value < -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

// A channel value: truncation toward zero limited to 0..255; NaN gives 0.
inline std::uint8_t toChannel(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return std::uint8_t(value);
}

}  // namespace plugins
