#pragma once
// Pixel work shared by every drawing call: raster operations, paints (a solid
// colour or a brush pattern) and clipped writes into a canvas.

#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"

namespace platform::gdi {

// Binary raster operation (R2_*) of a pen or brush pixel p on a destination d.
inline uint32_t ApplyRop2(int rop2, uint32_t p, uint32_t d) {
    unsigned t = static_cast<unsigned>(rop2 - 1) & 0xF;
    uint32_t r = 0;
    if (t & 1)
        r |= ~p & ~d;
    if (t & 2)
        r |= ~p & d;
    if (t & 4)
        r |= p & ~d;
    if (t & 8)
        r |= p & d;
    return r;
}

// Ternary raster operation: code is bits 16 to 23 of a ROP value; bit
// (P << 2 | S << 1 | D) of the code gives each result bit.
uint32_t ApplyRop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d);

// A colour as a pixel of the target: black or white on a monochrome target.
uint32_t TargetPixel(COLORREF color, bool mono);
uint32_t QuantizeMono(uint32_t pixel);

class Paint {
public:
    static Paint Solid(uint32_t pixel);
    // The brush of a context; anchor is the brush origin on the surface.
    static Paint FromBrush(const Brush& brush, const DcState& state, POINT anchor, bool monoTarget);

    bool IsSolid() const { return m_pattern == nullptr; }
    uint32_t At(int x, int y) const;

private:
    uint32_t m_pixel = 0;
    const Surface* m_pattern = nullptr;
    bool m_mono = false;
    bool m_quantize = false;
    uint32_t m_fore = 0;
    uint32_t m_back = 0;
    POINT m_anchor;
};

// area and spans in surface coordinates.
void FillArea(const Canvas& canvas, const RECT& area, const Paint& paint, int rop2);
void FillSpans(const Canvas& canvas, const std::vector<Span>& spans, const Paint& paint, int rop2);
void PlotPixel(const Canvas& canvas, int x, int y, uint32_t pixel, int rop2);
// Blends a coverage bitmap (0-255) in one colour; limit further clips (may be null).
void BlendCoverage(const Canvas& canvas, int x, int y, const uint8_t* coverage, int width, int height,
                   uint32_t pixel, const RECT* limit);
// Intersection of a rectangle with one clip rectangle; false when empty.
bool ClipTo(const RECT& area, const RECT& clip, RECT& out);

} // namespace platform::gdi
