/*
 * Rasterises the Win32 drawing calls (lines, rectangles, ellipses, polygons, regions, edges, focus
 * rectangles and single pixels) onto a DeviceContext's canvas. Each public call looks up its
 * context with FindDc, converts logical coordinates to surface coordinates with ToSurface, gets
 * the target and clip from MakeCanvas, and hands solid or brush paint to the raster helpers
 * PlotPixel, FillArea and FillSpans. Outline and fill colours, the raster operation, background
 * mode and current position come from the context's DcState. Shapes are built as row spans so that
 * the fill and the pen-width outline can be split with region arithmetic.
 */
#include "platform/gdi/Draw.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/Raster.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/SystemMetrics.h"

using namespace platform::gdi;

namespace {

// Both corners are mapped first and then sorted, so a rectangle given right-to-left or
// bottom-to-top still comes out with left <= right and top <= bottom.
RECT SurfaceRect(const DeviceContext& dc, int left, int top, int right, int bottom) {
    POINT a = dc.ToSurface(left, top);
    POINT b = dc.ToSurface(right, bottom);
    RECT r;
    SetRect(&r, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    return r;
}

// The pattern anchor is the brush origin offset by the device origin, so hatch and pattern brushes
// line up in device coordinates whatever the logical origins are.
Paint BrushPaint(DeviceContext& dc, const Brush& brush) {
    POINT anchor = dc.DeviceOrigin();
    anchor.x += dc.State().brushOrg.x;
    anchor.y += dc.State().brushOrg.y;
    return Paint::FromBrush(brush, dc.State(), anchor, dc.TargetIsMono());
}

// Handle values 1 to 31 follow the Win32 convention of passing a system colour index plus one in
// place of a brush, so 6 selects the brush of colour index 5.
std::shared_ptr<Brush> ResolveBrush(HBRUSH brush) {
    uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    if (value >= 1 && value <= 31)
        return FindBrush(GetSysColorBrush(static_cast<int>(value - 1)));
    return FindBrush(brush);
}

// Dash patterns of cosmetic pens, in pixels on and off.
const std::vector<int>& DashPattern(int style) {
    static const std::vector<int> kSolid;
    static const std::vector<int> kDash = {18, 6};
    static const std::vector<int> kDot = {3, 3};
    static const std::vector<int> kDashDot = {9, 6, 3, 6};
    static const std::vector<int> kDashDotDot = {9, 3, 3, 3, 3, 3};
    // Even entries are pixels drawn and odd entries are gaps, and the pattern repeats; an empty
    // list means solid.
    switch (style) {
    case PS_DASH:
        return kDash;
    case PS_DOT:
        return kDot;
    case PS_DASHDOT:
        return kDashDot;
    case PS_DASHDOTDOT:
        return kDashDotDot;
    default:
        return kSolid;
    }
}

// Draws the pixels from a to b (b excluded) in surface coordinates.
void DrawSegment(DeviceContext& dc, const Canvas& canvas, POINT a, POINT b) {
    // Dereferences the selected pen without a check, so a context must always have a pen selected.
    const Pen& pen = *dc.State().pen;
    if (pen.IsNull())
        return;
    const DcState& state = dc.State();
    uint32_t pixel = TargetPixel(pen.Color(), canvas.mono);
    uint32_t gap = TargetPixel(state.bkColor, canvas.mono);
    // Only one-pixel pens are dashed; any wider pen draws solid whatever its style.
    const std::vector<int>& dashes = pen.Width() == 1 ? DashPattern(pen.Style()) : DashPattern(PS_SOLID);
    int period = 0;
    for (int d : dashes)
        period += d;
    int width = pen.Width();
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    int x = a.x, y = a.y;
    // Bresenham stepping; the loop stops on reaching b, so b itself is never drawn and a == b
    // draws nothing. The dash phase restarts at step 0 on every segment.
    for (int step = 0; x != b.x || y != b.y; ++step) {
        bool on = true;
        if (period > 0) {
            // For PS_DASH the period is 24, so step 20 gives pos 20, which passes the 18
            // on-pixels, leaving 2 in entry 1, a gap.
            int pos = step % period;
            for (size_t i = 0; i < dashes.size(); ++i) {
                if (pos < dashes[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                pos -= dashes[i];
            }
        }
        // Gap pixels are painted in the background colour only in OPAQUE mode; in TRANSPARENT mode
        // they are skipped.
        if (on || state.bkMode == OPAQUE) {
            uint32_t p = on ? pixel : gap;
            if (width == 1) {
                PlotPixel(canvas, x, y, p, state.rop2);
            } else {
                // A wide pen stamps a width-by-width square around each point; width 3 covers x-1
                // to x+1, and an even width such as 4 covers x-1 to x+2, leaning right and down.
                RECT dot;
                SetRect(&dot, x - (width - 1) / 2, y - (width - 1) / 2, x - (width - 1) / 2 + width,
                        y - (width - 1) / 2 + width);
                FillArea(canvas, dot, Paint::Solid(p), state.rop2);
            }
        }
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void FillSurfaceRect(DeviceContext& dc, const RECT& area, const Brush& brush, int rop2) {
    // A hollow brush or an empty area draws nothing and skips building a canvas.
    if (brush.IsHollow() || IsRectEmpty(&area))
        return;
    Canvas canvas = dc.MakeCanvas();
    FillArea(canvas, area, BrushPaint(dc, brush), rop2);
}

void FillSurfaceColor(DeviceContext& dc, const RECT& area, COLORREF color) {
    Canvas canvas = dc.MakeCanvas();
    // Always a solid colour with R2_COPYPEN, ignoring the context's brush and raster operation.
    FillArea(canvas, area, Paint::Solid(TargetPixel(color, canvas.mono)), R2_COPYPEN);
}

void OffsetSpans(std::vector<Span>& spans, POINT offset) {
    for (Span& s : spans) {
        s.y += offset.y;
        s.x0 += offset.x;
        s.x1 += offset.x;
    }
}

std::vector<Span> SpansOf(const Region& region) {
    // One span per row of each region rectangle, so a 3-row rectangle gives 3 spans.
    std::vector<Span> spans;
    for (const RECT& r : region.Rects())
        for (int y = r.top; y < r.bottom; ++y)
            spans.push_back({y, static_cast<int>(r.left), static_cast<int>(r.right)});
    return spans;
}

// Fills a shape's interior with the brush and its outline of pen width with
// the pen colour: the outline is the shape minus the shape shrunk by the width.
template <typename MakeSpans> BOOL DrawShape(HDC hdc, MakeSpans&& makeSpans) {
    auto dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    const DcState& state = dc->State();
    Canvas canvas = dc->MakeCanvas();
    bool noPen = state.pen->IsNull();
    // With no pen the inset is 0, so inner equals outer and the whole shape takes the brush.
    int width = noPen ? 0 : state.pen->Width();
    Region outer = Region::FromSpans(makeSpans(0, noPen));
    Region inner = Region::FromSpans(makeSpans(width, noPen));
    // The interior is filled before the outline, and the two never overlap because the outline is
    // the difference of outer and inner.
    if (!state.brush->IsHollow())
        FillSpans(canvas, SpansOf(inner), BrushPaint(*dc, *state.brush), state.rop2);
    if (!noPen)
        FillSpans(canvas, SpansOf(Region::Combine(outer, inner, RGN_DIFF)),
                  Paint::Solid(TargetPixel(state.pen->Color(), canvas.mono)), state.rop2);
    return TRUE;
}

} // namespace

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
    auto context = FindDc(dc);
    if (!context)
        return FALSE;
    if (old)
        *old = context->State().currentPos;
    context->State().currentPos.x = x;
    context->State().currentPos.y = y;
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    auto context = FindDc(dc);
    if (!context)
        return FALSE;
    POINT from = context->State().currentPos;
    Canvas canvas = context->MakeCanvas();
    DrawSegment(*context, canvas, context->ToSurface(from.x, from.y), context->ToSurface(x, y));
    context->State().currentPos.x = x;
    context->State().currentPos.y = y;
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    auto context = FindDc(dc);
    if (!context || !points || count < 2)
        return FALSE;
    Canvas canvas = context->MakeCanvas();
    for (int i = 0; i + 1 < count; ++i)
        DrawSegment(*context, canvas, context->ToSurface(points[i].x, points[i].y),
                    context->ToSurface(points[i + 1].x, points[i + 1].y));
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    // The box is mapped to surface coordinates once here; the lambda only insets it. For box
    // (0,0,10,10) and a 2-pixel pen the inner part is (2,2,8,8), leaving a 2-pixel pen ring.
    RECT box = SurfaceRect(*dc, left, top, right, bottom);
    return DrawShape(hdc, [box](int inset, bool noPen) {
        RECT r = box;
        // Without a pen the interior ends one pixel earlier, as in Win32.
        if (noPen) {
            r.right -= 1;
            r.bottom -= 1;
        }
        InflateRect(&r, -inset, -inset);
        std::vector<Span> spans;
        // The r.left < r.right test yields no spans when the inset consumes the whole width.
        for (int y = r.top; y < r.bottom && r.left < r.right; ++y)
            spans.push_back({y, static_cast<int>(r.left), static_cast<int>(r.right)});
        return spans;
    });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    RECT box = SurfaceRect(*dc, left, top, right, bottom);
    return DrawShape(hdc, [box](int inset, bool noPen) {
        RECT r = box;
        // Same one-pixel shrink as Rectangle when no pen is selected; EllipseSpans then applies
        // the pen-width inset.
        if (noPen) {
            r.right -= 1;
            r.bottom -= 1;
        }
        return EllipseSpans(r, inset);
    });
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    auto dc = FindDc(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    const DcState& state = dc->State();
    Canvas canvas = dc->MakeCanvas();
    // Vertices are mapped once and reused by the fill and by every outline edge.
    std::vector<POINT> surface(points, points + count);
    for (POINT& p : surface)
        p = dc->ToSurface(p.x, p.y);
    // Fewer than three points can enclose nothing, so only the outline is drawn then; with two
    // points it is the segment there and back.
    if (!state.brush->IsHollow() && count >= 3)
        FillSpans(canvas, PolygonSpans(surface.data(), count, state.polyFillMode, !state.pen->IsNull()),
                  BrushPaint(*dc, *state.brush), state.rop2);
    // The index wraps so the last edge closes back to the first vertex; the outline goes on top of
    // the fill.
    for (int i = 0; i < count; ++i)
        DrawSegment(*dc, canvas, surface[i], surface[(i + 1) % count]);
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    auto dc = FindDc(hdc);
    auto b = ResolveBrush(brush);
    if (!dc || !rect || !b)
        return 0;
    // Fills with the given brush and R2_COPYPEN, leaving the selected brush and the context's
    // raster operation unused.
    FillSurfaceRect(*dc, SurfaceRect(*dc, rect->left, rect->top, rect->right, rect->bottom), *b, R2_COPYPEN);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    auto dc = FindDc(hdc);
    auto b = ResolveBrush(brush);
    if (!dc || !rect || !b)
        return 0;
    RECT r = SurfaceRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    if (IsRectEmpty(&r))
        return 1;
    // Four one-pixel strips drawn with the brush, not the pen; the corners are painted twice,
    // which R2_COPYPEN makes harmless.
    RECT sides[4];
    SetRect(&sides[0], r.left, r.top, r.right, r.top + 1);
    SetRect(&sides[1], r.left, r.bottom - 1, r.right, r.bottom);
    SetRect(&sides[2], r.left, r.top, r.left + 1, r.bottom);
    SetRect(&sides[3], r.right - 1, r.top, r.right, r.bottom);
    for (const RECT& side : sides)
        FillSurfaceRect(*dc, side, *b, R2_COPYPEN);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    auto dc = FindDc(hdc);
    if (!dc || !rect)
        return FALSE;
    Canvas canvas = dc->MakeCanvas();
    // XOR with white inverts each of the three colour channels, so a second call restores the
    // pixels.
    FillArea(canvas, SurfaceRect(*dc, rect->left, rect->top, rect->right, rect->bottom),
             Paint::Solid(0x00FFFFFF), R2_XORPEN);
    return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
    auto dc = FindDc(hdc);
    auto region = HandleTable::FindAs<Region>(rgn, ObjectKind::Region);
    auto b = ResolveBrush(brush);
    if (!dc || !region || !b)
        return FALSE;
    if (b->IsHollow())
        return TRUE;
    std::vector<Span> spans = SpansOf(*region);
    // A region is in logical coordinates here.
    OffsetSpans(spans, dc->ToSurface(0, 0));
    Canvas canvas = dc->MakeCanvas();
    FillSpans(canvas, spans, BrushPaint(*dc, *b), R2_COPYPEN);
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
    auto dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    // Passes the selected brush's handle, which FillRgn resolves back to the same brush.
    return FillRgn(hdc, rgn, static_cast<HBRUSH>(dc->State().brush->Handle()));
}

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
    auto dc = FindDc(hdc);
    if (!dc || !rect)
        return FALSE;
    RECT r = *rect;
    struct Layer {
        UINT raised;
        UINT sunken;
        int raisedTopLeft, raisedBottomRight, sunkenTopLeft, sunkenBottomRight;
    };
    // Entry 0 is the outer border and entry 1 the inner one; each names the system colours for the
    // top-left and bottom-right sides when raised or sunken.
    const Layer layers[2] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DHILIGHT},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_3DHILIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
    };
    for (int i = 0; i < 2; ++i) {
        const Layer& layer = layers[i];
        if (!(edge & (layer.raised | layer.sunken)))
            continue;
        int tl = (edge & layer.raised) ? layer.raisedTopLeft : layer.sunkenTopLeft;
        int br = (edge & layer.raised) ? layer.raisedBottomRight : layer.sunkenBottomRight;
        // BF_MONO and BF_FLAT replace the raised and sunken colours with one colour per layer for
        // all four sides.
        if (flags & BF_MONO) {
            tl = br = i == 0 ? COLOR_WINDOWFRAME : COLOR_WINDOW;
        } else if (flags & BF_FLAT) {
            tl = br = i == 0 ? COLOR_BTNSHADOW : COLOR_BTNFACE;
        }
        COLORREF tlColor = GetSysColor(tl), brColor = GetSysColor(br);
        RECT side;
        if (flags & BF_TOP) {
            // The top and left sides stop one pixel short, so the bottom and right sides own the
            // top-right and bottom-left corners.
            SetRect(&side, r.left, r.top, r.right - 1, r.top + 1);
            FillSurfaceColor(*dc, SurfaceRect(*dc, side.left, side.top, side.right, side.bottom), tlColor);
        }
        if (flags & BF_LEFT) {
            SetRect(&side, r.left, r.top, r.left + 1, r.bottom - 1);
            FillSurfaceColor(*dc, SurfaceRect(*dc, side.left, side.top, side.right, side.bottom), tlColor);
        }
        if (flags & BF_BOTTOM) {
            SetRect(&side, r.left, r.bottom - 1, r.right, r.bottom);
            FillSurfaceColor(*dc, SurfaceRect(*dc, side.left, side.top, side.right, side.bottom), brColor);
        }
        if (flags & BF_RIGHT) {
            SetRect(&side, r.right - 1, r.top, r.right, r.bottom);
            FillSurfaceColor(*dc, SurfaceRect(*dc, side.left, side.top, side.right, side.bottom), brColor);
        }
        // Each drawn layer moves the rectangle in by one on every flagged side, so a raised outer
        // and inner border with BF_RECT turns (0,0,10,10) into (2,2,8,8).
        if (flags & BF_LEFT)
            r.left += 1;
        if (flags & BF_TOP)
            r.top += 1;
        if (flags & BF_RIGHT)
            r.right -= 1;
        if (flags & BF_BOTTOM)
            r.bottom -= 1;
    }
    if ((flags & BF_MIDDLE) && !IsRectEmpty(&r))
        FillSurfaceColor(*dc, SurfaceRect(*dc, r.left, r.top, r.right, r.bottom),
                         GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
    // With BF_ADJUST the caller's rectangle receives the area left inside the drawn borders.
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    auto dc = FindDc(hdc);
    if (!dc || !rect)
        return FALSE;
    RECT r = SurfaceRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    if (IsRectEmpty(&r))
        return TRUE;
    Canvas canvas = dc->MakeCanvas();
    // Every other pixel is XORed, with parity taken from the top-left corner, so drawing the same
    // rectangle twice erases it.
    auto dot = [&](int x, int y) {
        if (((x - r.left) + (y - r.top)) % 2 == 0)
            PlotPixel(canvas, x, y, 0x00FFFFFF, R2_XORPEN);
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // In a rectangle one row tall the bottom row is the top row; drawing it again would XOR
        // the dots back off.
        if (r.bottom - 1 > r.top)
            dot(x, r.bottom - 1);
    }
    // Side columns skip the top and bottom rows, which the loop above already drew.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left)
            dot(r.right - 1, y);
    }
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    auto dc = FindDc(hdc);
    if (!dc)
        return CLR_INVALID;
    Canvas canvas = dc->MakeCanvas();
    POINT p = dc->ToSurface(x, y);
    uint32_t pixel = TargetPixel(color, canvas.mono);
    PlotPixel(canvas, p.x, p.y, pixel, R2_COPYPEN);
    // Returns the colour actually stored after TargetPixel conversion, which on a monochrome
    // target can differ from the one asked for.
    return ColorRefFromPixel(pixel);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
    return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    auto dc = FindDc(hdc);
    if (!dc)
        return CLR_INVALID;
    Canvas canvas = dc->MakeCanvas();
    POINT p = dc->ToSurface(x, y);
    if (!canvas.surface)
        return CLR_INVALID;
    // A point outside every clip rectangle, or a context with no surface, reports CLR_INVALID
    // rather than reading the pixel.
    for (const RECT& clip : *canvas.clip)
        if (p.x >= clip.left && p.x < clip.right && p.y >= clip.top && p.y < clip.bottom)
            return ColorRefFromPixel(canvas.surface->At(p.x, p.y)) & 0x00FFFFFF;
    return CLR_INVALID;
}

void FillSolidRect(HDC hdc, const RECT* rect, COLORREF color) {
    auto dc = FindDc(hdc);
    if (!dc || !rect)
        return;
    // Leaves the fill colour set as the context's background colour, which later opaque drawing
    // and GetBkColor will see.
    dc->State().bkColor = color & 0x00FFFFFF;
    FillSurfaceColor(*dc, SurfaceRect(*dc, rect->left, rect->top, rect->right, rect->bottom), color);
}

void FillSolidRect(HDC dc, int x, int y, int cx, int cy, COLORREF color) {
    RECT r;
    SetRect(&r, x, y, x + cx, y + cy);
    FillSolidRect(dc, &r, color);
}

void Draw3dRect(HDC dc, const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
    if (!rect)
        return;
    Draw3dRect(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
               bottomRight);
}

void Draw3dRect(HDC dc, int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    // The top and left strips are one pixel short, so the bottom-right colour owns the top-right
    // and bottom-left corners; for (0,0,4,3) the right strip is (3,0,4,3) and the bottom strip
    // (0,2,4,3).
    FillSolidRect(dc, x, y, cx - 1, 1, topLeft);
    FillSolidRect(dc, x, y, 1, cy - 1, topLeft);
    FillSolidRect(dc, x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(dc, x, y + cy - 1, cx, 1, bottomRight);
}
