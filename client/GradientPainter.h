#pragma once
// CGradientPainter fills a rectangle with a linear gradient of several colour
// stops, along one of four directions, optionally rotated along its axis.
// The gradient is laid out as strips of solid colour: each band between two
// neighbouring stops gets one strip per colour step, at most one per pixel.

#include <vector>

#include "platform/classlib.h"

// One strip of a gradient: a solid colour over a run of pixels.
struct GradientStrip {
    COLORREF color = 0;
    int length = 0;

    bool operator==(const GradientStrip&) const = default;
};
using GradientStrips = std::vector<GradientStrip>;

class CGradientPainter {
public:
    // Where the first stop lies.
    enum Direction { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };
    // The colour budget of a palette-based display: what is left of 256
    // entries after the system's twenty.
    static constexpr UINT kPaletteColours = 236;
    // No budget: one strip per colour step.
    static constexpr UINT kUnlimitedColours = 0xFFFFFFFFu;

    CGradientPainter();

    // ---- Slots, in order ----
    virtual ~CGradientPainter();
    // Paints [from, to) of the rectangle along the axis (to -1: to the end)
    // with the gradient rotated by offset pixels.
    virtual void Paint(CDC* pDC, const CRect& rect, int from, int to, int offset);
    // The strips of [from, to) of the gradient laid over extent pixels and
    // rotated by offset pixels (taken modulo extent). Nothing for an empty
    // extent.
    virtual void BuildStrips(GradientStrips& list, int offset, int extent, int from, int to, UINT maxColours);
    // The strips of [from, to) of the unrotated gradient over extent pixels;
    // each band gets maxColours / bands colours at most.
    virtual void BuildBands(GradientStrips& list, int extent, int from, int to, UINT maxColours);
    // Appends the strips of [from, to) (relative to the band's start) of one
    // band from colour1 to colour2 over length pixels, in at most maxSteps
    // colours.
    virtual void AddBandStrips(GradientStrips& list, COLORREF colour1, COLORREF colour2, int length, int from,
                               int to, UINT maxSteps);
    // ---- end of slots ----

    // Replaces the stops by count colours given as further arguments (each a
    // COLORREF); the bands share the extent equally. A count below 1 changes
    // nothing.
    void SetColors(int count, ...);

    std::vector<COLORREF> m_colors;
    int m_bUsePalette = 0;
    CPalette m_palette;
    // One share per band, in percent of the extent.
    std::vector<double> m_bandShares;
    int m_nDirection = kLeft;
    float m_fScale = 1.0f;

private:
    // The palette of a palette-based display: one entry per strip of the
    // gradient in the display's colour budget.
    void BuildPalette();
    // The rectangle of the strip [start, end) along the axis.
    CRect StripRect(const CRect& rect, int start, int end) const;
};
