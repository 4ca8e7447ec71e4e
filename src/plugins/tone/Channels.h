#pragma once
// The channel offsets of a pixel view in red, green, blue order, shared by the tone algorithms.
#include "plugins/abi/PixelView.h"

namespace tone {

struct Channels {
    int offset[3];
    explicit Channels(const PixelView& v) : offset{v.red, v.green, v.blue} {}
};

} // namespace tone
