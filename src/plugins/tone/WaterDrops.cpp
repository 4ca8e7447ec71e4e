#include "plugins/tone/WaterDrops.h"

#include "plugins/common/CRandom.h"
#include "plugins/common/PluginCommon.h"
#include "plugins/common/Truncate.h"
#include "plugins/tone/Channels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <queue>
#include <thread>
#include <vector>

namespace tone {
namespace {

// The shading of a drop pixel: the first band whose threshold the distance reaches decides,
// then the angle within it.
int dropShade(double dist, double u, double a)
{
    struct Interval {
        double low, high; // (low, high]
        int change;
    };
    struct Band {
        double threshold;
        Interval intervals[3];
        int count;
    };
    static const Band bands[] = {
        {0.9, {{-2.5, -2.25, -40}, {-2.25, 0.0, -80}, {0.0, 0.25, -40}}, 3},
        {0.8, {{-2.35, -1.5, -30}, {-1.5, -0.75, -40}, {-0.75, 0.1, -30}}, 3},
        {0.7, {{-2.0, -0.1, -20}, {1.9, 2.5, 60}, {0, 0, 0}}, 2},
        {0.6, {{-2.25, -2.0, 20}, {-1.75, -0.5, -20}, {-0.25, 0.0, 20}}, 3},
        {0.5, {{-2.0, -1.75, 30}, {-0.5, -0.25, 30}, {0, 0, 0}}, 2},
        {0.4, {{-1.75, -0.5, 40}, {0, 0, 0}, {0, 0, 0}}, 1},
        {0.3, {{-2.25, 0.0, 30}, {0, 0, 0}, {0, 0, 0}}, 1},
        {0.2, {{-1.75, -0.5, 20}, {0, 0, 0}, {0, 0, 0}}, 1},
    };
    for (const Band& band : bands) {
        if (!(dist >= band.threshold * u))
            continue;
        for (int i = 0; i < band.count; ++i)
            if (a > band.intervals[i].low && a <= band.intervals[i].high)
                return band.intervals[i].change;
        return 0;
    }
    return 0;
}

// What a drop of one size does at each offset from its centre; the same for every drop of that
// size, so it is worked out once per size and call.
struct DropShape {
    struct Pixel {
        std::int32_t dy, dx;   // destination offset
        std::int32_t sdy, sdx; // source sample offset
        std::int32_t shade;
    };
    std::vector<Pixel> pixels; // drawn pixels, row-major
    // The drawn pixels as runs of columns: in row dy the columns first to last.
    struct Run {
        std::int32_t dy, first, last;
    };
    std::vector<Run> runs;
    // The smallest and largest offset, in either direction, of a drawn pixel or its sample: a
    // drop whose centre lies this far inside the picture has every pixel drawn.
    std::int32_t lowest = 0, highest = 0;
    // Softened offsets, row by row: in row m the columns n from first to last.
    struct RimRow {
        std::int32_t m, first, last;
    };
    std::vector<RimRow> rim;
    std::int32_t t = 0, b = 1, size = 0;
};

DropShape makeShape(std::int32_t size, bool shading)
{
    DropShape shape;
    shape.size = size;
    shape.t = size / 2;
    shape.b = size / 25 + 1;
    const std::int32_t t = shape.t;
    const double u = double(t);
    const double k = u / std::log(0.4 * u + 1.0);
    for (std::int32_t dy = -t; dy <= size - t - 1; ++dy)
        for (std::int32_t dx = -t; dx <= size - t - 1; ++dx) {
            const double dist = std::sqrt(double(dx * dx + dy * dy));
            const double a = std::atan2(double(dy), double(dx));
            if (dist > u)
                continue;
            const double g = (std::exp(dist / k) - 1.0) / 0.4;
            if (!std::isfinite(g))
                continue; // a drop of size 0 or 1: no sample lies inside the picture
            DropShape::Pixel p{dy, dx, plugin::truncate32(std::sin(a) * g), plugin::truncate32(std::cos(a) * g),
                               shading ? dropShade(dist, u, a) : 0};
            shape.pixels.push_back(p);
            shape.lowest = std::min({shape.lowest, dy, dx, p.sdy, p.sdx});
            shape.highest = std::max({shape.highest, dy, dx, p.sdy, p.sdx});
            if (!shape.runs.empty() && shape.runs.back().dy == dy && shape.runs.back().last + 1 == dx)
                shape.runs.back().last = dx;
            else
                shape.runs.push_back({dy, dx, dx});
        }
    if (shading) {
        const std::int32_t b = shape.b;
        for (std::int32_t m = -t - b; m <= size - t + b - 1; ++m) {
            // Within a row the offsets inside the circle are one run of columns.
            DropShape::RimRow row{m, 0, -1};
            for (std::int32_t n = -t - b; n <= size - t + b - 1; ++n)
                if (std::sqrt(double(m * m + n * n)) <= 1.1 * u) {
                    if (row.last < row.first)
                        row.first = n;
                    row.last = n;
                }
            if (row.last >= row.first)
                shape.rim.push_back(row);
        }
    }
    return shape;
}

// The pixels drops already cover, one bit a pixel: the map of a 24-megapixel picture is 3 MB,
// so it stays in the cache while drops are placed, and a row of a square is tested by the word.
class TakenMap {
public:
    TakenMap(std::int32_t width, std::int32_t height)
        : m_words((std::size_t(width) + 63) / 64),
          m_bits(m_words * std::size_t(height), 0)
    {
    }
    void set(std::int32_t x, std::int32_t y)
    {
        m_bits[std::size_t(y) * m_words + std::size_t(x) / 64] |= std::uint64_t(1) << (x % 64);
    }
    // Covers columns left .. right (both included) of row y.
    void setRun(std::int32_t y, std::int32_t left, std::int32_t right)
    {
        const Span span(left, right);
        std::uint64_t* row = m_bits.data() + std::size_t(y) * m_words;
        if (span.firstWord == span.lastWord) {
            row[span.firstWord] |= span.firstMask & span.lastMask;
            return;
        }
        row[span.firstWord] |= span.firstMask;
        for (std::int32_t w = span.firstWord + 1; w < span.lastWord; ++w)
            row[w] = ~std::uint64_t(0);
        row[span.lastWord] |= span.lastMask;
    }
    // Whether any of columns left .. right (both included) of row y is covered.
    bool anyInRow(std::int32_t y, std::int32_t left, std::int32_t right) const
    {
        if (left > right)
            return false;
        const Span span(left, right);
        const std::uint64_t* row = m_bits.data() + std::size_t(y) * m_words;
        if (span.firstWord == span.lastWord)
            return (row[span.firstWord] & span.firstMask & span.lastMask) != 0;
        if (row[span.firstWord] & span.firstMask)
            return true;
        for (std::int32_t w = span.firstWord + 1; w < span.lastWord; ++w)
            if (row[w])
                return true;
        return (row[span.lastWord] & span.lastMask) != 0;
    }

private:
    // The words of a row that columns left .. right touch, and the bits of them in the first and last.
    struct Span {
        Span(std::int32_t left, std::int32_t right)
            : firstWord(left / 64),
              lastWord(right / 64),
              firstMask(~std::uint64_t(0) << (left % 64)),
              lastMask(~std::uint64_t(0) >> (63 - right % 64))
        {
        }
        std::int32_t firstWord, lastWord;
        std::uint64_t firstMask, lastMask;
    };
    std::size_t m_words;
    std::vector<std::uint64_t> m_bits;
};

struct Drop {
    std::int32_t x, y;
    const DropShape* shape;
    // Rows and columns the drop reads or writes, bounds included.
    std::int32_t top, bottom, left, right;
};

bool overlaps(const Drop& a, const Drop& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

void drawDrop(const PixelView& source, const PixelView& destination, const Drop& drop)
{
    const Channels sc(source);
    const Channels dc(destination);
    const std::int32_t w = destination.width, h = destination.height;
    for (const DropShape::Pixel& p : drop.shape->pixels) {
        const std::int32_t ty = drop.y + p.dy, tx = drop.x + p.dx;
        const std::int32_t sy = drop.y + p.sdy, sx = drop.x + p.sdx;
        if (ty < 0 || ty >= h || tx < 0 || tx >= w || sy < 0 || sy >= h || sx < 0 || sx >= w)
            continue;
        const std::uint8_t* s = source.pixel(sx, sy);
        std::uint8_t* d = destination.pixel(tx, ty);
        for (int k = 0; k < 3; ++k)
            d[dc.offset[k]] = std::uint8_t(std::clamp(int(s[sc.offset[k]]) + p.shade, 0, 255));
    }
    // Each rim pixel becomes the mean of the (2b + 1)^2 square around it as the picture is at
    // that moment, earlier rim pixels included. Per rim row the square's column sums are made
    // once and the square slides along the row; a changed pixel corrects its column at once.
    const std::int32_t b = drop.shape->b;
    constexpr int kSpan = 128; // columns of a rim row plus the square's reach: at most 99 + 4 * 4
    int columnSum[3][kSpan];
    for (const DropShape::RimRow& row : drop.shape->rim) {
        const std::int32_t py = drop.y + row.m;
        const std::int32_t first = std::max(0, drop.x + row.first), last = std::min(w - 1, drop.x + row.last);
        if (py < 0 || py >= h || first > last)
            continue;
        const std::int32_t top = std::max(0, py - b), bottom = std::min(h - 1, py + b);
        const std::int32_t left = std::max(0, first - b), right = std::min(w - 1, last + b);
        for (std::int32_t c = left; c <= right; ++c) {
            int sum[3] = {0, 0, 0};
            for (std::int32_t yy = top; yy <= bottom; ++yy) {
                const std::uint8_t* q = destination.pixel(c, yy);
                for (int k = 0; k < 3; ++k)
                    sum[k] += q[dc.offset[k]];
            }
            for (int k = 0; k < 3; ++k)
                columnSum[k][c - left] = sum[k];
        }
        int window[3] = {0, 0, 0};
        std::int32_t columns = 0;
        for (std::int32_t c = std::max(0, first - b); c <= std::min(w - 1, first + b); ++c, ++columns)
            for (int k = 0; k < 3; ++k)
                window[k] += columnSum[k][c - left];
        const int rows = bottom - top + 1;
        for (std::int32_t px = first; px <= last; ++px) {
            if (px > first) {
                if (px - 1 - b >= 0) {
                    for (int k = 0; k < 3; ++k)
                        window[k] -= columnSum[k][px - 1 - b - left];
                    --columns;
                }
                if (px + b <= w - 1) {
                    for (int k = 0; k < 3; ++k)
                        window[k] += columnSum[k][px + b - left];
                    ++columns;
                }
            }
            const float count = float(columns * rows);
            std::uint8_t* d = destination.pixel(px, py);
            for (int k = 0; k < 3; ++k) {
                const std::uint8_t mean = plugin::truncateByte(float(window[k]) / count);
                const int change = int(mean) - int(d[dc.offset[k]]);
                d[dc.offset[k]] = mean;
                columnSum[k][px - left] += change;
                window[k] += change;
            }
        }
    }
}

// Draws the drops so that the pixels are those of drawing them one after the other: a drop
// comes after every earlier drop whose area it shares, and drops that share no area are drawn on
// all threads at once, each as soon as the drops before it in its area are done.
void drawDrops(const PixelView& source, const PixelView& destination, const std::vector<Drop>& drops, int threads)
{
    const std::size_t n = drops.size();
    if (threads <= 1 || n < 2) {
        for (const Drop& drop : drops)
            drawDrop(source, destination, drop);
        return;
    }
    // Drops meet only near each other: each is filed under the cells of a coarse grid that its
    // area touches and compared only with the earlier drops filed there.
    constexpr std::int32_t kCell = 128;
    std::int32_t minX = drops[0].left, minY = drops[0].top, maxX = drops[0].right, maxY = drops[0].bottom;
    for (const Drop& d : drops) {
        minX = std::min(minX, d.left);
        minY = std::min(minY, d.top);
        maxX = std::max(maxX, d.right);
        maxY = std::max(maxY, d.bottom);
    }
    const std::int32_t columns = (maxX - minX) / kCell + 1, rows = (maxY - minY) / kCell + 1;
    std::vector<std::vector<std::uint32_t>> cells(std::size_t(columns) * std::size_t(rows));
    std::vector<std::vector<std::uint32_t>> after(n); // the later drops that wait for each drop
    std::vector<std::int32_t> waitingFor(n, 0);
    std::vector<std::uint32_t> seenBy(n, std::uint32_t(-1));
    for (std::size_t j = 0; j < n; ++j) {
        const Drop& d = drops[j];
        for (std::int32_t cy = (d.top - minY) / kCell; cy <= (d.bottom - minY) / kCell; ++cy)
            for (std::int32_t cx = (d.left - minX) / kCell; cx <= (d.right - minX) / kCell; ++cx) {
                std::vector<std::uint32_t>& cell = cells[std::size_t(cy) * std::size_t(columns) + std::size_t(cx)];
                for (const std::uint32_t i : cell)
                    if (seenBy[i] != j && overlaps(drops[i], d)) {
                        seenBy[i] = std::uint32_t(j);
                        after[i].push_back(std::uint32_t(j));
                        ++waitingFor[j];
                    }
                cell.push_back(std::uint32_t(j));
            }
    }
    // Drops ready to draw, earliest first; a drawn drop frees the later ones that waited only for it.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::uint32_t> readyStorage;
    readyStorage.reserve(n); // nothing allocates once the threads run
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> ready(std::greater<>(),
                                                                                         std::move(readyStorage));
    for (std::size_t j = 0; j < n; ++j)
        if (waitingFor[j] == 0)
            ready.push(std::uint32_t(j));
    std::size_t drawn = 0;
    plugin::runOnThreads(threads, [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return !ready.empty() || drawn == n; });
            if (ready.empty())
                return;
            const std::uint32_t i = ready.top();
            ready.pop();
            lock.unlock();
            drawDrop(source, destination, drops[i]);
            lock.lock();
            ++drawn;
            std::size_t freed = 0;
            for (const std::uint32_t j : after[i])
                if (--waitingFor[j] == 0) {
                    ready.push(j);
                    ++freed;
                }
            if (drawn == n)
                changed.notify_all();
            else
                for (; freed > 0; --freed)
                    changed.notify_one();
        }
    });
}
} // namespace

void waterDrops(const PixelView& source, const PixelView& destination, const WaterDropsParams& params)
{
    if (params.largestDropSize < 2 || params.largestDropSize > 100)
        return; // the rim's sliding square is sized for drops of up to 99 pixels
    const std::int32_t width = destination.width;
    const std::int32_t height = destination.height;
    const auto report = [&](std::int32_t done) {
        if (params.progress)
            params.progress(done);
    };
    const int threads = std::max(1, params.threads);
    plugin::parallelRows(height, threads, [&](std::int32_t first, std::int32_t end) {
        plugin::copyColours(source, destination, first, end);
    });
    std::optional<TakenMap> taken;
    try {
        taken.emplace(width, height);
    } catch (const std::bad_alloc&) {
        report(height);
        return; // no room to track the drops: the plain copy
    }
    report(height);

    plugin::CRandom random(params.seed);
    // What a drop of each size draws, worked out once and side by side: sizes are 0 .. largest - 1.
    std::vector<DropShape> shapes(std::size_t(params.largestDropSize));
    std::atomic<std::int32_t> nextShape{0};
    std::atomic<bool> outOfMemory{false};
    plugin::runOnThreads(std::min(threads, params.largestDropSize), [&] {
        try {
            for (std::int32_t size; (size = nextShape.fetch_add(1)) < params.largestDropSize;)
                shapes[std::size_t(size)] = makeShape(size, params.shading);
        } catch (const std::bad_alloc&) {
            outOfMemory = true; // reported on the calling thread, where the caller can catch it
        }
    });
    if (outOfMemory)
        throw std::bad_alloc();
    std::vector<Drop> drops;
    for (std::int32_t i = 0; i < params.density; ++i) {
        const std::int32_t size = plugin::truncate32(params.largestDropSize * random.fraction());
        const std::int32_t t = size / 2;
        // A free place: no drop yet anywhere in the square of half-width t around it.
        bool found = false;
        std::int32_t x = 0, y = 0;
        for (int attempt = 0; attempt < 9999 && !found; ++attempt) {
            x = plugin::truncate32((width - 1) * random.fraction());
            y = plugin::truncate32((height - 1) * random.fraction());
            found = true;
            const std::int32_t left = std::max(0, x - t), right = std::min(width - 1, x + t);
            for (std::int32_t yy = std::max(0, y - t); found && yy <= std::min(height - 1, y + t); ++yy)
                found = !taken->anyInRow(yy, left, right);
        }
        if (!found)
            break; // the picture is full: no further drops
        const DropShape& shape = shapes[std::size_t(size)];
        if (std::min(x, y) + shape.lowest >= 0 && x + shape.highest < width && y + shape.highest < height) {
            for (const DropShape::Run& run : shape.runs)
                taken->setRun(y + run.dy, x + run.first, x + run.last);
        } else {
            for (const DropShape::Pixel& p : shape.pixels) {
                const std::int32_t ty = y + p.dy, tx = x + p.dx, sy = y + p.sdy, sx = x + p.sdx;
                if (ty >= 0 && ty < height && tx >= 0 && tx < width && sy >= 0 && sy < height && sx >= 0 && sx < width)
                    taken->set(tx, ty);
            }
        }
        const std::int32_t reach = t + 2 * shape.b + 1;
        drops.push_back({x, y, &shape, y - reach, y + size - t + 2 * shape.b, x - reach, x + size - t + 2 * shape.b});
        if (i % 20 == 0)
            report(height + i);
    }
    drawDrops(source, destination, drops, threads);
}

} // namespace tone
