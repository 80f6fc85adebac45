/*
 * Does the pixel writes of every drawing call. A Paint resolves to one pixel or, for a pattern
 * brush, to a pixel of the pattern tiled from the brush origin; FillArea, FillSpans and PlotPixel
 * clip each write against the canvas's clip rectangles and combine it with the destination through
 * a binary raster operation, while BlendCoverage mixes one colour by an 8-bit coverage map. On a
 * monochrome canvas colours are quantised to black or white and results keep only their low 24
 * bits. A Paint points at its brush's pattern surface without owning it, so the brush must outlive
 * the Paint.
 */
#include "platform/gdi/Raster.h"

#include <algorithm>

namespace platform::gdi {

uint32_t ApplyRop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
    case 0x00:
        return 0;
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0xAA:
        return d;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x66:
        return s ^ d;
    case 0x5A:
        return p ^ d;
    case 0x55:
        return ~d;
    case 0x33:
        return ~s;
    case 0xFF:
        return 0xFFFFFFFF;
    default:
        break;
    }
    // Any other code is built from minterms: each set bit i adds the bits where P, S and D equal
    // bits 2, 1 and 0 of i. For 0xC0, bits 6 and 7 give P&S&~D | P&S&D, that is P&S.
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1 << i)))
            continue;
        uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        r |= term;
    }
    return r;
}

uint32_t QuantizeMono(uint32_t pixel) {
    uint32_t b = pixel & 0xff, g = (pixel >> 8) & 0xff, r = (pixel >> 16) & 0xff;
    // The weights sum to 1000, so this tests for a weighted mean of at least 128: pure red gives
    // 76245 and turns black, yellow gives 225930 and turns white.
    return (r * 299 + g * 587 + b * 114) >= 128000 ? 0x00FFFFFF : 0;
}

uint32_t TargetPixel(COLORREF color, bool mono) {
    uint32_t pixel = PixelFromColorRef(color);
    return mono ? QuantizeMono(pixel) : pixel;
}

Paint Paint::Solid(uint32_t pixel) {
    Paint paint;
    paint.m_pixel = pixel;
    return paint;
}

Paint Paint::FromBrush(const Brush& brush, const DcState& state, POINT anchor, bool monoTarget) {
    Paint paint;
    if (brush.GetStyle() != Brush::Style::Pattern || brush.Pattern().IsEmpty()) {
        paint.m_pixel = TargetPixel(brush.Color(), monoTarget);
        return paint;
    }
    paint.m_pattern = &brush.Pattern();
    paint.m_mono = brush.IsMonoPattern();
    // A monochrome pattern already maps to m_fore and m_back, which are target pixels, so only
    // colour patterns need quantising.
    paint.m_quantize = monoTarget && !paint.m_mono;
    // A monochrome pattern draws its black pixels in the text colour and its
    // white ones in the background colour.
    paint.m_fore = TargetPixel(state.textColor, monoTarget);
    paint.m_back = TargetPixel(state.bkColor, monoTarget);
    paint.m_anchor = anchor;
    return paint;
}

uint32_t Paint::At(int x, int y) const {
    if (!m_pattern)
        return m_pixel;
    int w = m_pattern->Width(), h = m_pattern->Height();
    // C++ % keeps the sign of x - anchor, hence the fix-ups below: anchor 3, width 8 and x 1 give
    // -2, then 6.
    int px = (x - m_anchor.x) % w;
    int py = (y - m_anchor.y) % h;
    if (px < 0)
        px += w;
    if (py < 0)
        py += h;
    uint32_t p = m_pattern->At(px, py);
    // Any non-black pattern pixel counts as white.
    if (m_mono)
        return (p & 0x00FFFFFF) ? m_back : m_fore;
    return m_quantize ? QuantizeMono(p) : p;
}

// out may be the same object as area: each field reads only its own field of area before writing
// it.
bool ClipTo(const RECT& area, const RECT& clip, RECT& out) {
    out.left = std::max(area.left, clip.left);
    out.top = std::max(area.top, clip.top);
    out.right = std::min(area.right, clip.right);
    out.bottom = std::min(area.bottom, clip.bottom);
    return out.left < out.right && out.top < out.bottom;
}

namespace {

void FillRow(Surface& surface, int y, int x0, int x1, const Paint& paint, int rop2, bool mono) {
    uint32_t* row = surface.Row(y);
    if (paint.IsSolid()) {
        uint32_t p = paint.At(0, 0);
        if (rop2 == R2_COPYPEN) {
            std::fill(row + x0, row + x1, p);
            return;
        }
        for (int x = x0; x < x1; ++x) {
            uint32_t v = ApplyRop2(rop2, p, row[x]);
            // Results such as R2_NOT can set the top byte, which a monochrome canvas drops.
            row[x] = mono ? (v & 0x00FFFFFF) : v;
        }
        return;
    }
    for (int x = x0; x < x1; ++x) {
        uint32_t v = ApplyRop2(rop2, paint.At(x, y), row[x]);
        row[x] = mono ? (v & 0x00FFFFFF) : v;
    }
}

} // namespace

void FillArea(const Canvas& canvas, const RECT& area, const Paint& paint, int rop2) {
    if (!canvas.surface || rop2 == R2_NOP)
        return;
    for (const RECT& clip : *canvas.clip) {
        RECT r;
        if (!ClipTo(area, clip, r))
            continue;
        for (int y = r.top; y < r.bottom; ++y)
            FillRow(*canvas.surface, y, r.left, r.right, paint, rop2, canvas.mono);
    }
}

void FillSpans(const Canvas& canvas, const std::vector<Span>& spans, const Paint& paint, int rop2) {
    if (!canvas.surface || rop2 == R2_NOP)
        return;
    for (const Span& span : spans) {
        RECT area;
        area.left = span.x0;
        area.right = span.x1;
        area.top = span.y;
        area.bottom = span.y + 1;
        for (const RECT& clip : *canvas.clip) {
            RECT r;
            if (ClipTo(area, clip, r))
                FillRow(*canvas.surface, span.y, r.left, r.right, paint, rop2, canvas.mono);
        }
    }
}

void PlotPixel(const Canvas& canvas, int x, int y, uint32_t pixel, int rop2) {
    if (!canvas.surface)
        return;
    for (const RECT& clip : *canvas.clip) {
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) {
            uint32_t& d = canvas.surface->At(x, y);
            uint32_t v = ApplyRop2(rop2, pixel, d);
            d = canvas.mono ? (v & 0x00FFFFFF) : v;
            // Returning at the first clip rectangle that holds the point writes the pixel once
            // even when clip rectangles overlap.
            return;
        }
    }
}

void BlendCoverage(const Canvas& canvas, int x, int y, const uint8_t* coverage, int width, int height,
                   uint32_t pixel, const RECT* limit) {
    if (!canvas.surface || width <= 0 || height <= 0)
        return;
    RECT area;
    area.left = x;
    area.top = y;
    area.right = x + width;
    area.bottom = y + height;
    // The limit clips area in place; x and y stay the coverage map's origin.
    if (limit && !ClipTo(area, *limit, area))
        return;
    uint32_t cb = pixel & 0xff, cg = (pixel >> 8) & 0xff, cr = (pixel >> 16) & 0xff;
    for (const RECT& clip : *canvas.clip) {
        RECT r;
        if (!ClipTo(area, clip, r))
            continue;
        for (int yy = r.top; yy < r.bottom; ++yy) {
            uint32_t* row = canvas.surface->Row(yy);
            // Rows and columns are indexed from the unclipped origin, so clipping skips coverage
            // entries instead of shifting them.
            const uint8_t* cov = coverage + static_cast<size_t>(yy - y) * width;
            for (int xx = r.left; xx < r.right; ++xx) {
                uint32_t k = cov[xx - x];
                if (k == 0)
                    continue;
                // A monochrome canvas cannot blend: coverage of 128 or more paints the colour,
                // less leaves the pixel.
                if (canvas.mono) {
                    if (k >= 128)
                        row[xx] = pixel & 0x00FFFFFF;
                    continue;
                }
                if (k == 255) {
                    row[xx] = pixel & 0x00FFFFFF;
                    continue;
                }
                uint32_t d = row[xx];
                uint32_t inv = 255 - k;
                // Rounded mix per channel: coverage 64 of channel 255 over 0 gives (16320 + 127) /
                // 255 = 64.
                uint32_t b = (cb * k + (d & 0xff) * inv + 127) / 255;
                uint32_t g = (cg * k + ((d >> 8) & 0xff) * inv + 127) / 255;
                uint32_t rr = (cr * k + ((d >> 16) & 0xff) * inv + 127) / 255;
                row[xx] = b | (g << 8) | (rr << 16);
            }
        }
    }
}

} // namespace platform::gdi
