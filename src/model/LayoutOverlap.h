#pragma once
// Which frames of a layout template overlap another one, all found at once.
#include <vector>

class Layout;

// For every frame of layout, whether Layout::isOverlapping holds between it and
// any other frame: the answers of asking every pair, whatever the values (no
// extent, NaN, infinities), in about n log n for n frames with an extent.
std::vector<bool> overlappingFrames(const Layout& layout);
