/*
 * Plain pixel routines for three distort effects, working on pixel views in place or from a source
 * into a destination. diffuse walks the whole picture in reading order and draws every partner
 * offset from one generator seeded once, so its result depends on the picture, mask, radius and
 * seed together and the picture cannot be split into parts. polarRows maps each destination pixel
 * to a source position, through polarSample or per-column directions from depolarDirection, and
 * mixes the four pixels around it, using the back pixel for any that fall outside. interlaceRows
 * paints rows and columns with the back colour by two counters that run over the range [first,
 * end).
 */
#include "plugins/distort/DistortAlgorithms.h"

#include "plugins/common/CRandom.h"
#include "plugins/common/PluginCommon.h"
#include "plugins/common/Truncate.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

namespace distort {
namespace {
constexpr double kPi = std::numbers::pi;
}

void diffuse(const PixelView& picture, std::int64_t radius, bool blur, const PixelView& mask, std::uint32_t seed,
             const std::function<void(std::int32_t row)>& rowDone)
{
    // One generator for the whole picture: the order of draws decides which pixels pair up, so the
    // same seed and mask give the same result only while pixels draw in the same order.
    plugin::CRandom random(seed);
    // With fraction() below 1 the offset runs 0 .. 2*radius; for radius 3 it is 0..6 and at + 3 -
    // offset spans at - 3 .. at + 3.
    const double f = 2.0 * double(radius) + 1.0;
    const std::int64_t lastRow = picture.height - 1;
    const std::int64_t lastColumn = picture.width - 1;
    const bool masked = mask.base != nullptr;
    const int r = picture.red, g = picture.green, b = picture.blue;
    // Clamping to the edges makes border pixels pair with the first or last row or column more
    // often than with any other.
    const auto partner = [&](std::int64_t at, std::int64_t last) {
        const std::int64_t offset = std::int64_t(random.fraction() * f);
        return std::clamp<std::int64_t>(at + radius - offset, 0, last);
    };
    for (std::int32_t y = 0; y < picture.height; ++y) {
        std::uint8_t* p = picture.row(y);
        const std::uint8_t* m = masked ? mask.row(y) : nullptr;
        for (std::int32_t x = 0; x < picture.width; ++x, p += picture.bytesPerPixel) {
            // Without a mask every pixel counts as black and takes part.
            const bool black = !m || plugin::isBlack(m + std::ptrdiff_t(x) * mask.bytesPerPixel, mask);
            // In blur mode a non-black pixel still draws its row and column below and only then
            // skips, so the stream advances for every pixel.
            if (m && !blur && !black)
                continue; // swapping under a mask draws only for the pixels that take part
            // Row first, then column: swapping these two draws changes every pairing.
            const std::int64_t py = partner(y, lastRow);
            const std::int64_t px = partner(x, lastColumn);
            // A pixel paired with itself is left as it is.
            if (!black || (py == y && px == x))
                continue;
            // The partner may lie in a row not yet visited, so a pixel moved here can be moved
            // again when its own turn comes.
            std::uint8_t* q = picture.pixel(std::int32_t(px), std::int32_t(py));
            // Only the red, green and blue bytes change; alpha and any other byte stay.
            for (const int c : {r, g, b}) {
                if (blur) {
                    // Both pixels get the mean rounded down, e.g. 200 and 101 give 301 >> 1 = 150.
                    const std::uint8_t mean = std::uint8_t((p[c] + q[c]) >> 1);
                    p[c] = mean;
                    q[c] = mean;
                } else {
                    std::swap(p[c], q[c]);
                }
            }
        }
        if (rowDone)
            rowDone(y);
    }
}

Sample polarSample(std::int32_t xi, std::int32_t yi, std::int32_t width, std::int32_t height, bool rectangularToPolar,
                   bool flipMapping)
{
    const double x = xi, y = yi, W = width, H = height;
    if (rectangularToPolar) {
        // Centre between the middle pixels: width 5 gives cx 2, width 4 gives 1.5.
        const double cx = (W - 1) * 0.5, cy = (H - 1) * 0.5;
        double theta;
        // Angle measured clockwise from straight up, 0 up to a full turn; the separate cases for y
        // equal to cy keep the divisions away from zero, and the centre pixel itself gets pi/2.
        if (x >= cx) {
            if (y < cy)
                theta = std::atan((x - cx) / (cy - y));
            else if (y == cy)
                theta = kPi / 2;
            else
                theta = kPi - std::atan((x - cx) / (y - cy));
        } else {
            if (y > cy)
                theta = kPi + std::atan((cx - x) / (y - cy));
            else if (y == cy)
                theta = 3 * kPi / 2;
            else
                theta = 2 * kPi - std::atan((cx - x) / (cy - y));
        }
        // Distance of the pixel from the centre, in pixels.
        const double radius = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        if (!(theta < 2 * kPi)) // fmod leaves angles below a full turn as they are
            theta = std::fmod(theta, 2 * kPi);
        // With flipMapping the angle grows from column 0 to column W - 1 over a full turn,
        // otherwise from W - 1 down to 0; for W 101 an angle of pi gives column 50 either way.
        const double sx = flipMapping ? theta * (W - 1) / (2 * kPi) : (W - 1) - theta * (W - 1) / (2 * kPi);
        const double rmax = std::min(cx, cy);
        // The radius of the inscribed circle maps to row H: for 101 by 101 pixels rmax is 50, and
        // radius 25 gives row 101 / 50 * 25 = 50.5.
        return {sx, H / rmax * radius};
    }
    // The other way round: the column fixes the direction from the centre and the row the distance
    // along it.
    const Direction d = depolarDirection(xi, width, flipMapping);
    // Row 0 samples the centre (W/2, H/2) and row H would lie on the inscribed circle of radius
    // min(W, H) / 2.
    const double t = y / H * std::min(W * 0.5, H * 0.5);
    return {W / 2 + t * d.x, H / 2 + t * d.y};
}

Direction depolarDirection(std::int32_t xi, std::int32_t width, bool flipMapping)
{
    // The angle of the column, reduced to phi in [0, pi/2]; the signs say which quadrant.
    const double x = xi, W = width;
    // Whichever branch is taken, the result equals (sin theta, -cos theta): clockwise from
    // straight up. Without flipMapping column 0 gives a full turn, which the fmod brings back to 0
    // and so to (0, -1), straight up.
    double theta = flipMapping ? 2 * kPi * x / W : 2 * kPi * (W - x) / W;
    if (!(theta < 2 * kPi))
        theta = std::fmod(theta, 2 * kPi);
    if (theta >= 3 * kPi / 2) {
        const double phi = 2 * kPi - theta;
        return {-std::sin(phi), -std::cos(phi)};
    }
    if (theta >= kPi) {
        const double phi = theta - kPi;
        return {-std::sin(phi), std::cos(phi)};
    }
    if (theta >= kPi / 2) {
        const double phi = kPi - theta;
        return {std::sin(phi), std::cos(phi)};
    }
    return {std::sin(theta), -std::cos(theta)};
}

namespace {
// Step 4 fixes the pixel size at compile time; 0 reads it from the source at run time.
template <int Step>
void polarRowsOf(const PixelView& source, const PixelView& destination, const std::uint8_t* back,
                 bool rectangularToPolar, bool flipMapping, std::int32_t first, std::int32_t end)
{
    const int step = Step ? Step : source.bytesPerPixel;
    const std::int32_t W = source.width, H = source.height;
    // Polar to rectangular: a column's direction is the same in every row, worked out once.
    std::vector<Direction> directions;
    if (!rectangularToPolar) {
        try {
            directions.resize(std::size_t(W));
            for (std::int32_t x = 0; x < W; ++x)
                directions[std::size_t(x)] = depolarDirection(x, W, flipMapping);
        } catch (const std::bad_alloc&) {
            directions.clear(); // then each pixel works it out itself
        }
    }
    // The same radius and centre as polarSample's polar-to-rectangular case, so a cached direction
    // gives the very sample it would.
    const double rmax = std::min(W * 0.5, H * 0.5);
    // In tiles of a few columns over the block's rows: neighbouring destination pixels sample
    // neighbouring source pixels, while a whole row samples a circle across the whole picture.
    constexpr std::int32_t kTile = 64;
    for (std::int32_t x0 = 0; x0 < W; x0 += kTile) {
        for (std::int32_t y = first; y < end; ++y) {
            std::uint8_t* d = destination.row(y) + std::ptrdiff_t(x0) * step;
            // The distance from the centre depends on the row alone.
            const double t = double(y) / double(H) * rmax;
            for (std::int32_t x = x0; x < std::min(W, x0 + kTile); ++x, d += step) {
                const Sample s = directions.empty()
                    ? polarSample(x, y, W, H, rectangularToPolar, flipMapping)
                    : Sample{W / 2.0 + t * directions[std::size_t(x)].x, H / 2.0 + t * directions[std::size_t(x)].y};
                // The nearest pixel trunc(s + 0.5) must lie in the picture; not-a-number and infinite
                // samples fall outside like any other.
                const double rx = s.x + 0.5, ry = s.y + 0.5;
                if (!(rx > -1.0 && rx < double(W) && ry > -1.0 && ry < double(H))) {
                    std::copy(back, back + step, d);
                    continue;
                }
                const std::int32_t ix = std::int32_t(s.x), iy = std::int32_t(s.y);
                // For example s.x = -1.2: rx = -0.7 passes the test above, but ix truncates to -1.
                if (ix < 0 || iy < 0) {
                    // Just left of or above the picture the corner pixel would lie outside it.
                    std::copy(back, back + step, d);
                    continue;
                }
                // fmod(v, 1), exactly: the integer part of a double comes off without rounding.
                double fx = s.x - std::trunc(s.x), fy = s.y - std::trunc(s.y);
                // A sample just left of 0, e.g. s.x = -0.25, keeps ix 0 and gets fx 0.75.
                if (fx < 0)
                    fx += 1.0;
                if (fy < 0)
                    fy += 1.0;
                const std::uint8_t* s00 = source.pixel(ix, iy);
                // Neighbours past the last column or row are the back pixel, so the right and
                // lower edges blend towards the back colour.
                const std::uint8_t* sRight = ix + 1 < W ? s00 + step : back;
                const std::uint8_t* sLower = iy + 1 < H ? source.pixel(ix, iy + 1) : back;
                const std::uint8_t* sDiagonal = ix + 1 < W && iy + 1 < H ? sLower + step : back;
                // Every byte of the pixel is mixed, alpha and padding too; back supplies them
                // outside the picture.
                for (int k = 0; k < step; ++k) {
                    const double top = s00[k] + (sRight[k] - s00[k]) * fx;
                    const double bottom = sLower[k] + (sDiagonal[k] - sLower[k]) * fx;
                    // fx and fy lie in [0, 1), so the mix stays between the corner values and fits
                    // a byte; the conversion truncates.
                    d[k] = std::uint8_t(top + (bottom - top) * fy);
                }
            }
        }
    }
}
} // namespace

void polarRows(const PixelView& source, const PixelView& destination, const std::uint8_t* back, bool rectangularToPolar,
               bool flipMapping, std::int32_t first, std::int32_t end)
{
    // Four-byte pixels get their own instance with the step known at compile time.
    if (source.bytesPerPixel == 4)
        polarRowsOf<4>(source, destination, back, rectangularToPolar, flipMapping, first, end);
    else
        polarRowsOf<0>(source, destination, back, rectangularToPolar, flipMapping, first, end);
}

void interlaceRows(const PixelView& source, const PixelView& destination, const PixelView& mask,
                   std::int32_t horizontal, std::int32_t vertical, const std::uint8_t back[3], std::int32_t first,
                   std::int32_t end)
{
    // hc counts rows to the next full painted row and vc columns to the next painted column; at 1
    // the row or column is painted and the counter goes back to 2, and 0 starts a negative count
    // that never reaches 1.
    std::int32_t hc = horizontal;
    std::int32_t vc = vertical;
    // A range that starts on an odd row swaps vertical 1 and 2, e.g. 1 becomes 2; horizontal is
    // not adjusted.
    if (first % 2 != 0 && (vc == 1 || vc == 2))
        vc = 3 - vc;
    const bool masked = mask.base != nullptr;
    // The source's channel offsets index the destination pixel too.
    const int offsets[3] = {source.red, source.green, source.blue};
    const int maskOffsets[3] = {mask.red, mask.green, mask.blue};
    // Only pixels the pattern picks are written; the others keep whatever the destination already
    // holds.
    const auto paint = [&](std::int32_t x, std::int32_t y) {
        const std::uint8_t* s = source.pixel(x, y);
        std::uint8_t* d = destination.pixel(x, y);
        const std::uint8_t* m = masked ? mask.pixel(x, y) : nullptr;
        if (!m || plugin::isBlack(m, mask)) {
            for (int k = 0; k < 3; ++k)
                d[offsets[k]] = back[k];
        } else {
            for (int k = 0; k < 3; ++k)
                d[offsets[k]] = plugin::maskBlend(back[k], s[offsets[k]], m[maskOffsets[k]]);
        }
    };
    for (std::int32_t y = first; y < end; ++y) {
        if (hc == 1) {
            for (std::int32_t x = 0; x < source.width; ++x)
                paint(x, y);
            hc = 2;
            continue;
        }
        for (std::int32_t x = 0; x < source.width; ++x) {
            // vc runs on from one row into the next without reset, so the columns painted in a row
            // depend on the width and on earlier rows; full painted rows do not advance it.
            if (vc == 1) {
                paint(x, y);
                vc = 2;
            } else {
                vc -= 1;
            }
        }
        hc -= 1;
    }
}

} // namespace distort
