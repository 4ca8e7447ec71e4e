#pragma once
// How a masked effect mixes its value with the source, per channel: a black mask pixel gives
// the effect's value, any other (effect * (255 - m) + source * m) >> 8, so white leaves the
// source less one step (source * 255 / 256).
#include <cstdint>

namespace plugins {

inline std::uint8_t maskBlend(std::uint8_t effect, std::uint8_t source, std::uint8_t m)
{
    return std::uint8_t((unsigned(effect) * (255u - m) + unsigned(source) * m) >> 8);
}

inline bool isBlackMask(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return (r | g | b) == 0; }

}  // namespace plugins
