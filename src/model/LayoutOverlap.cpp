// Which frames of a template overlap another one, for the layout editor's
// marking: a sweep over the left edges instead of every pair, so a layout of a
// hundred thousand frames is marked at once.
#include "model/LayoutOverlap.h"
#include "model/Layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <queue>
#include <tuple>
#include <utility>

namespace {

// Range add and range maximum over the elementary pieces of the y axis.
class MaxTree {
public:
    explicit MaxTree(int size) : m_size(std::max(1, size)), m_max(4 * size_t(m_size), 0), m_add(4 * size_t(m_size), 0)
    {
    }
    void add(int first, int last, int amount) { add(1, 0, m_size - 1, first, last, amount); }
    int max(int first, int last) const { return max(1, 0, m_size - 1, first, last); }

private:
    void add(size_t node, int lo, int hi, int first, int last, int amount)
    {
        if (last < lo || hi < first)
            return;
        if (first <= lo && hi <= last) {
            m_max[node] += amount;
            m_add[node] += amount;
            return;
        }
        const int mid = lo + (hi - lo) / 2;
        add(2 * node, lo, mid, first, last, amount);
        add(2 * node + 1, mid + 1, hi, first, last, amount);
        m_max[node] = m_add[node] + std::max(m_max[2 * node], m_max[2 * node + 1]);
    }
    int max(size_t node, int lo, int hi, int first, int last) const
    {
        if (last < lo || hi < first)
            return 0;
        if (first <= lo && hi <= last)
            return m_max[node];
        const int mid = lo + (hi - lo) / 2;
        return m_add[node] + std::max(max(2 * node, lo, mid, first, last), max(2 * node + 1, mid + 1, hi, first, last));
    }

    int m_size;
    std::vector<int> m_max; // the largest count in the node's range, its own additions included
    std::vector<int> m_add; // added to the node's whole range
};

// A rectangle as the overlap test computes its sides.
struct Sides {
    double left, right, top, bottom;
};

} // namespace

std::vector<bool> overlappingFrames(const Layout& layout)
{
    const int count = int(layout.layouts.size());
    std::vector<bool> marked(size_t(count), false);
    std::vector<Sides> sides(static_cast<size_t>(count));
    // Rectangles with a positive extent on both axes (infinite sides allowed)
    // overlap exactly when their open intervals meet on both axes, which the
    // sweep answers. A NaN side fails every comparison, so such a rectangle
    // overlaps nothing; one with no extent on an axis can still overlap (a line
    // strictly inside another frame's span does) and is compared frame by frame.
    std::vector<int> regular;
    // Without extent across (x), down (y) or both.
    std::vector<int> flatX, flatY, flatBoth;
    for (int i = 0; i < count; ++i) {
        const LayoutValues& f = layout.layouts.at(i);
        const Sides s{f.x, f.x + f.width, f.y, f.y + f.height};
        sides[size_t(i)] = s;
        if (std::isnan(s.left) || std::isnan(s.right) || std::isnan(s.top) || std::isnan(s.bottom))
            continue;
        const bool across = s.right > s.left;
        const bool down = s.bottom > s.top;
        (across ? (down ? regular : flatY) : (down ? flatX : flatBoth)).push_back(i);
    }

    // Two rectangles without extent on the same axis never overlap (b.left <
    // a.right <= a.left < b.right <= b.left cannot hold), so none overlaps
    // itself or an equal one, and equal ones answer alike: each distinct one is
    // compared once with the frames that have extent where it has none (the
    // pairs of a flatX and a flatY frame from the flatX side). A file of new
    // frames, "0 0 0 0" again and again, costs one pass.
    auto key = [&sides](int i) {
        const Sides& s = sides[size_t(i)];
        return std::tuple(s.left, s.right, s.top, s.bottom);
    };
    auto compare = [&](std::vector<int>& flat, const std::vector<int>& others, const std::vector<int>& more) {
        std::sort(flat.begin(), flat.end(), [&key](int a, int b) { return key(a) < key(b); });
        for (size_t first = 0; first < flat.size();) {
            size_t end = first + 1;
            while (end < flat.size() && key(flat[end]) == key(flat[first]))
                ++end;
            const Sides& a = sides[size_t(flat[first])];
            bool overlapped = false;
            for (const std::vector<int>* list : {&others, &more}) {
                for (int j : *list) {
                    const Sides& b = sides[size_t(j)];
                    // Layout::isOverlapping on the same sums.
                    if (b.left < a.right && a.left < b.right && b.top < a.bottom && a.top < b.bottom) {
                        overlapped = true;
                        marked[size_t(j)] = true;
                    }
                }
            }
            for (size_t k = first; k < end && overlapped; ++k)
                marked[size_t(flat[k])] = true;
            first = end;
        }
    };
    compare(flatX, regular, flatY);
    compare(flatY, regular, {});
    compare(flatBoth, regular, {});

    // The y axis cut into elementary pieces [ys[k], ys[k + 1]); a rectangle
    // covers the pieces from its top's index up to before its bottom's.
    std::vector<double> ys;
    ys.reserve(2 * regular.size());
    for (int i : regular) {
        ys.push_back(sides[size_t(i)].top);
        ys.push_back(sides[size_t(i)].bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    auto indexOf = [&ys](double y) { return int(std::lower_bound(ys.begin(), ys.end(), y) - ys.begin()); };
    MaxTree covered(int(ys.size()) - 1);

    std::stable_sort(regular.begin(), regular.end(),
                     [&sides](int a, int b) { return sides[size_t(a)].left < sides[size_t(b)].left; });
    // Every active rectangle spans the sweep line, so any two of them that meet
    // on the y axis overlap. The unmarked ones among them meet no other active
    // one: their y intervals are disjoint, kept by top.
    using Ending = std::pair<double, int>;
    std::priority_queue<Ending, std::vector<Ending>, std::greater<>> active;
    std::map<double, int> unmarked;
    for (int r : regular) {
        const Sides& s = sides[size_t(r)];
        while (!active.empty() && active.top().first <= s.left) {
            const int gone = active.top().second;
            active.pop();
            const Sides& g = sides[size_t(gone)];
            covered.add(indexOf(g.top), indexOf(g.bottom) - 1, -1);
            if (!marked[size_t(gone)])
                unmarked.erase(g.top);
        }
        const int first = indexOf(s.top);
        const int last = indexOf(s.bottom) - 1;
        if (covered.max(first, last) > 0)
            marked[size_t(r)] = true;
        auto it = unmarked.lower_bound(s.top);
        if (it != unmarked.begin() && sides[size_t(std::prev(it)->second)].bottom > s.top)
            --it;
        while (it != unmarked.end() && it->first < s.bottom) {
            marked[size_t(it->second)] = true;
            it = unmarked.erase(it);
        }
        covered.add(first, last, 1);
        if (!marked[size_t(r)])
            unmarked.emplace(s.top, r);
        active.emplace(s.right, r);
    }
    return marked;
}
