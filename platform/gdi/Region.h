#pragma once
// Regions: sets of pixels kept as non-overlapping rectangles sorted by rows
// (bands) and then by columns; used for clipping and for CreateRectRgn,
// CreatePolygonRgn and the other region calls.

#include <vector>

#include "platform/gdi/GdiObject.h"

namespace platform::gdi {

// A run of pixels [x0, x1) on row y.
struct Span {
    int y = 0;
    int x0 = 0;
    int x1 = 0;
};

class Region : public GdiObject {
public:
    Region() : GdiObject(ObjectKind::Region) {}
    Region(const Region& other) : GdiObject(ObjectKind::Region), m_rects(other.m_rects) {}
    Region& operator=(const Region& other) {
        m_rects = other.m_rects;
        return *this;
    }

    static Region FromRect(const RECT& rect);
    // Spans in any order; overlapping spans are merged.
    static Region FromSpans(std::vector<Span> spans);
    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF of a and b.
    static Region Combine(const Region& a, const Region& b, int mode);

    bool IsEmpty() const { return m_rects.empty(); }
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& rect) const;
    RECT Bounds() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    void Offset(int dx, int dy);
    const std::vector<RECT>& Rects() const { return m_rects; }
    bool operator==(const Region& other) const;

private:
    std::vector<RECT> m_rects;
};

// The spans that fill a polygon (ALTERNATE or WINDING). A region's vertices
// are pixel corners and pixels count by their centres. A drawn polygon's
// vertices are pixel centres, as its outline's are (centred), so that the fill
// meets the outline without a gap and never passes it.
std::vector<Span> PolygonSpans(const POINT* points, int count, int fillMode, bool centred = false);
// The spans that fill the ellipse inscribed in [left, right) x [top, bottom),
// shrunk by inset pixels on every side.
std::vector<Span> EllipseSpans(const RECT& box, double inset);

} // namespace platform::gdi

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
// Answers the complexity of the result, ERROR for a bad handle.
int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, LPRECT rect);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
