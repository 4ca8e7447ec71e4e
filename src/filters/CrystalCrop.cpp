#include "filters/CrystalCrop.h"

#include <algorithm>
#include <cmath>
#include <numeric>

int crystalPeriod(int v)
{
    return v <= 100 ? 2 : v / std::gcd(v, 50);
}

// The cells are laid from the picture's corner and their shapes repeat every period
// pixels, so a start at a multiple of the period lays the very cells of the whole
// picture over the area. The effect finds a pixel's place as pixel / size + 1000 in
// single precision, whose rounding step doubles at 1024, 2048...: a start far enough
// back that the crop's places lie in the same such range as the whole picture's
// rounds them alike, and the cells' borders then match too. Places below 1024 lie in
// the origin's own range, which no crop leaves, within 24 steps of the corner: there
// the crop starts at the corner, whose places are the whole picture's own even where
// the area reaches past 1024. The reach is bounded; beyond it only the cells match,
// and a border pixel may differ.
int crystalCropStart(int first, int last, float size, int period)
{
    constexpr double kOrigin = 1000;
    constexpr int kReach = 2048; // pixels of extra crop the preview may spend on it
    const double place = first / double(size) + kOrigin;
    const double range = std::exp2(std::floor(std::log2(place)));
    const bool atCorner = range < kOrigin;
    const double back = atCorner ? first : (range - kOrigin) * size;
    int start = first;
    if (back <= kReach && (atCorner || last / double(size) + kOrigin < 2 * range))
        start = std::max(0, first - int(std::ceil(back)));
    return start / period * period;
}
