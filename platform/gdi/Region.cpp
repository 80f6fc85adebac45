/*
 * Stores a region as a list of rectangles grouped in bands: the rectangles of one band share top
 * and bottom, and bands follow one another downwards. FromSpans and Combine build this layout
 * through AppendBand, which stretches the previous band instead of adding a band with the same
 * columns directly below it. Combine cuts the plane into slabs at every rectangle top and bottom,
 * cuts each slab into pieces at every interval edge, and keeps the pieces the mode selects.
 * PolygonSpans and EllipseSpans turn shapes into per-row spans for FromSpans, and the Win32 calls
 * at the end keep regions in the handle table.
 */
#include "platform/gdi/Region.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/Rect.h"

namespace platform::gdi {

namespace {

// Columns [x0, x1) of one band.
struct Interval {
    int x0;
    int x1;
};

// The last count rectangles must form one whole band ending at top with the same columns; the
// check on out[first - 1] stops the tail of a wider band from matching. Rows y 0 and 1 that both
// hold [2, 5) thus become the single rectangle {2, 0, 5, 2}.
void AppendBand(std::vector<RECT>& out, int top, int bottom, const std::vector<Interval>& intervals) {
    // A band whose intervals equal those of the band right above grows that band.
    size_t count = intervals.size();
    if (count > 0 && out.size() >= count) {
        size_t first = out.size() - count;
        bool same = out[first].bottom == top && (first == 0 || out[first - 1].top != out[first].top);
        for (size_t i = 0; same && i < count; ++i) {
            const RECT& r = out[first + i];
            same = r.top == out[first].top && r.bottom == top && r.left == intervals[i].x0 &&
                   r.right == intervals[i].x1;
        }
        if (same) {
            for (size_t i = 0; i < count; ++i)
                out[first + i].bottom = bottom;
            return;
        }
    }
    for (const Interval& iv : intervals) {
        RECT r;
        r.left = iv.x0;
        r.top = top;
        r.right = iv.x1;
        r.bottom = bottom;
        out.push_back(r);
    }
}

// Combine's slabs are cut at every rectangle edge, so each rectangle either spans the whole slab
// or misses it; this picks the spanning ones.
std::vector<Interval> IntervalsAt(const std::vector<RECT>& rects, int top, int bottom) {
    std::vector<Interval> out;
    for (const RECT& r : rects)
        if (r.top <= top && r.bottom >= bottom)
            out.push_back({r.left, r.right});
    return out;
}

// Combine tests only a piece's left edge, which is enough because pieces are cut at every interval
// edge.
bool InsideIntervals(const std::vector<Interval>& ivs, int x) {
    for (const Interval& iv : ivs)
        if (x >= iv.x0 && x < iv.x1)
            return true;
    return false;
}

bool Apply(int mode, bool a, bool b) {
    switch (mode) {
    case RGN_AND:
        return a && b;
    case RGN_OR:
        return a || b;
    case RGN_XOR:
        return a != b;
    case RGN_DIFF:
        return a && !b;
    // RGN_COPY and unknown modes keep a's membership; Combine handles RGN_COPY before it reaches
    // this.
    default:
        return a;
    }
}

} // namespace

Region Region::FromRect(const RECT& rect) {
    Region region;
    if (!IsRectEmpty(&rect))
        region.m_rects.push_back(rect);
    return region;
}

Region Region::FromSpans(std::vector<Span> spans) {
    // Sorting by row and then x0 lets one pass merge each row: spans [0, 3) and [3, 5) become [0,
    // 5), and empty spans are dropped. Each row is a one-pixel band, so equal neighbouring rows
    // merge into taller rectangles.
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    Region region;
    size_t i = 0;
    while (i < spans.size()) {
        int y = spans[i].y;
        std::vector<Interval> row;
        for (; i < spans.size() && spans[i].y == y; ++i) {
            if (spans[i].x1 <= spans[i].x0)
                continue;
            if (!row.empty() && spans[i].x0 <= row.back().x1)
                row.back().x1 = std::max(row.back().x1, spans[i].x1);
            else
                row.push_back({spans[i].x0, spans[i].x1});
        }
        if (!row.empty())
            AppendBand(region.m_rects, y, y + 1, row);
    }
    return region;
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
    Region out;
    if (mode == RGN_COPY) {
        out.m_rects = a.m_rects;
        return out;
    }
    // Example: a = {0,0,4,4} OR b = {2,2,6,6} gives slabs cut at 0, 2, 4 and 6. Slab 0-2 keeps [0,
    // 4); slab 2-4 has pieces 0-2, 2-4 and 4-6, all kept and joined into [0, 6); slab 4-6 keeps
    // [2, 6).
    std::vector<int> ys;
    for (const RECT& r : a.m_rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    for (const RECT& r : b.m_rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        int top = ys[k], bottom = ys[k + 1];
        std::vector<Interval> ia = IntervalsAt(a.m_rects, top, bottom);
        std::vector<Interval> ib = IntervalsAt(b.m_rects, top, bottom);
        std::vector<int> xs;
        for (const Interval& iv : ia) {
            xs.push_back(iv.x0);
            xs.push_back(iv.x1);
        }
        for (const Interval& iv : ib) {
            xs.push_back(iv.x0);
            xs.push_back(iv.x1);
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::vector<Interval> result;
        for (size_t j = 0; j + 1 < xs.size(); ++j) {
            int x = xs[j];
            if (!Apply(mode, InsideIntervals(ia, x), InsideIntervals(ib, x)))
                continue;
            // Adjacent kept pieces are joined, so a band never holds two touching intervals.
            if (!result.empty() && result.back().x1 == x)
                result.back().x1 = xs[j + 1];
            else
                result.push_back({x, xs[j + 1]});
        }
        if (!result.empty())
            AppendBand(out.m_rects, top, bottom, result);
    }
    return out;
}

bool Region::Contains(int x, int y) const {
    for (const RECT& r : m_rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

bool Region::Intersects(const RECT& rect) const {
    RECT tmp;
    for (const RECT& r : m_rects)
        if (IntersectRect(&tmp, &r, &rect))
            return true;
    return false;
}

RECT Region::Bounds() const {
    RECT box;
    for (const RECT& r : m_rects)
        UnionRect(&box, &box, &r);
    return box;
}

int Region::Complexity() const {
    if (m_rects.empty())
        return NULLREGION;
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : m_rects)
        OffsetRect(&r, dx, dy);
}

// Compares the rectangle lists in order, so it relies on both regions having been built into the
// same band layout.
bool Region::operator==(const Region& other) const {
    if (m_rects.size() != other.m_rects.size())
        return false;
    for (size_t i = 0; i < m_rects.size(); ++i)
        if (!EqualRect(&m_rects[i], &other.m_rects[i]))
            return false;
    return true;
}

// Scanline fill over rows minY to maxY - 1; fewer than 3 points give no spans.
std::vector<Span> PolygonSpans(const POINT* points, int count, int fillMode, bool centred) {
    std::vector<Span> spans;
    if (!points || count < 3)
        return spans;
    int minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minY = std::min<int>(minY, points[i].y);
        maxY = std::max<int>(maxY, points[i].y);
    }
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> crossings;
    for (int y = minY; y < maxY; ++y) {
        // With centred set, row y is sampled at y itself; otherwise it is sampled at its centre y
        // + 0.5.
        double sy = centred ? y : y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const POINT& p = points[i];
            const POINT& q = points[(i + 1) % count];
            if (p.y == q.y)
                continue;
            bool down = q.y > p.y;
            double y0 = down ? p.y : q.y, y1 = down ? q.y : p.y;
            // Each edge covers [y0, y1), so a vertex shared by two edges is crossed once per row;
            // horizontal edges were skipped above.
            if (sy < y0 || sy >= y1)
                continue;
            double t = (sy - p.y) / static_cast<double>(q.y - p.y);
            crossings.push_back({p.x + t * (q.x - p.x), down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        // Crossings carry +1 for downward edges and -1 for upward ones; WINDING fills where the
        // running sum is non-zero, the other mode where k is even.
        int winding = 0;
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            winding += crossings[k].dir;
            bool inside = fillMode == WINDING ? winding != 0 : (k % 2) == 0;
            if (!inside)
                continue;
            // A region takes pixel x when its centre x + 0.5 lies in [xa, xb);
            // a drawn polygon when x lies in [xa, xb].
            int x0 = centred ? static_cast<int>(std::ceil(crossings[k].x))
                             : static_cast<int>(std::ceil(crossings[k].x - 0.5));
            int x1 = centred ? static_cast<int>(std::floor(crossings[k + 1].x)) + 1
                             : static_cast<int>(std::ceil(crossings[k + 1].x - 0.5));
            if (x1 > x0)
                spans.push_back({y, x0, x1});
        }
    }
    return spans;
}

std::vector<Span> EllipseSpans(const RECT& box, double inset) {
    std::vector<Span> spans;
    // The semi-axes shrink by inset; a non-positive one gives no spans.
    double a = (box.right - box.left) / 2.0 - inset;
    double b = (box.bottom - box.top) / 2.0 - inset;
    if (a <= 0 || b <= 0)
        return spans;
    double cx = (box.left + box.right) / 2.0;
    double cy = (box.top + box.bottom) / 2.0;
    for (int y = box.top; y < box.bottom; ++y) {
        double dy = (y + 0.5 - cy) / b;
        double rest = 1.0 - dy * dy;
        if (rest < 0)
            continue;
        double half = a * std::sqrt(rest);
        // A pixel is taken when its centre x + 0.5 lies within half of cx. For box {0,0,4,4}, row
        // 0 has half about 1.32, giving [1, 3), and row 1 has half about 1.94, giving [0, 4).
        int x0 = static_cast<int>(std::ceil(cx - half - 0.5));
        int x1 = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
        if (x1 > x0)
            spans.push_back({y, x0, x1});
    }
    return spans;
}

} // namespace platform::gdi

using platform::gdi::HandleTable;
using platform::gdi::ObjectKind;
using platform::gdi::Region;

namespace {

// Wraps a copy of region in a shared object held by the handle table.
HRGN AddRegion(Region region) {
    return static_cast<HRGN>(HandleTable::Add(std::make_shared<Region>(region)));
}

std::shared_ptr<Region> FindRegion(HRGN rgn) {
    return HandleTable::FindAs<Region>(rgn, ObjectKind::Region);
}

RECT MakeRect(int left, int top, int right, int bottom) {
    RECT r;
    SetRect(&r, left, top, right, bottom);
    return r;
}

} // namespace

// A zero-width or zero-height rectangle still gives a handle, to an empty region.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Like Win32, the corners may come in any order.
    return AddRegion(Region::FromRect(MakeRect(std::min(left, right), std::min(top, bottom),
                                               std::max(left, right), std::max(top, bottom))));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect)
        return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    RECT box =
        MakeRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
    return AddRegion(Region::FromSpans(platform::gdi::EllipseSpans(box, 0)));
}

// Zero to two points give a handle to an empty region; a negative count gives null.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (!points || count < 0)
        return nullptr;
    return AddRegion(Region::FromSpans(platform::gdi::PolygonSpans(points, count, fillMode)));
}

// Unlike CreateRectRgn, the corners are taken as given, so an inverted rectangle leaves the region
// empty.
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    auto region = FindRegion(rgn);
    if (!region)
        return FALSE;
    *region = Region::FromRect(MakeRect(left, top, right, bottom));
    return TRUE;
}

// RGN_COPY needs only src1. The result is built before it is assigned, so dst may also be one of
// the sources.
int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
    auto out = FindRegion(dst);
    auto a = FindRegion(src1);
    if (!out || !a || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    if (mode == RGN_COPY) {
        *out = *a;
        return out->Complexity();
    }
    auto b = FindRegion(src2);
    if (!b)
        return ERROR;
    *out = Region::Combine(*a, *b, mode);
    return out->Complexity();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    auto region = FindRegion(rgn);
    if (!region)
        return ERROR;
    region->Offset(dx, dy);
    return region->Complexity();
}

int GetRgnBox(HRGN rgn, LPRECT rect) {
    auto region = FindRegion(rgn);
    if (!region || !rect)
        return ERROR;
    *rect = region->Bounds();
    return region->Complexity();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto region = FindRegion(rgn);
    return region && region->Contains(x, y);
}

// TRUE when any of the region's rectangles overlaps rect, not only when rect lies wholly inside
// the region.
BOOL RectInRegion(HRGN rgn, const RECT* rect) {
    auto region = FindRegion(rgn);
    return region && rect && region->Intersects(*rect);
}

// An unknown handle on either side makes the answer FALSE.
BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = FindRegion(a);
    auto rb = FindRegion(b);
    return ra && rb && *ra == *rb;
}
