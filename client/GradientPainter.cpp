/*
 * Paints a multi-stop linear gradient as a run of solid strips. Paint picks a colour budget from
 * the device. BuildStrips rotates the laid-out gradient, and BuildBands splits the extent among
 * neighbouring stops by their shares. AddBandStrips turns one band into strips, one per colour
 * step. Paint then fills the strips in order from the edge of the first stop, and on a palette
 * display it uses a palette of the same gradient, built once and kept until SetColors replaces the
 * stops.
 */
#include "client/GradientPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// A painter starts with one black stop, so there is always a first colour.
constexpr COLORREF kFirstStop = RGB(0, 0, 0);
// Marks a colour as palette-relative (PALETTERGB).
constexpr COLORREF kPaletteRelative = 0x02000000;

int Channel(COLORREF colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFF);
}

// Where pixel i of n steps over length pixels starts.
int StepStart(UINT i, UINT steps, int length) {
    // The product is taken in 64 bits so that it cannot overflow; e.g. step 2 of 3 over 10 pixels
    // starts at 20 / 3 = 6.
    return static_cast<int>(static_cast<long long>(i) * length / steps);
}

// The strips of [from, to) of a strip list that starts at pixel 0.
GradientStrips Slice(const GradientStrips& strips, int from, int to) {
    GradientStrips slice;
    // Each strip is clipped to [from, to) by its running start; e.g. lengths 4 and 6 sliced to [2,
    // 7) give 2 pixels of the first and 3 of the second.
    int start = 0;
    for (const GradientStrip& strip : strips) {
        const int end = start + strip.length;
        const int clippedStart = std::max(start, from);
        const int clippedEnd = std::min(end, to);
        if (clippedStart < clippedEnd)
            slice.push_back({strip.color, clippedEnd - clippedStart});
        // Once a strip ends at or past to, no later strip can reach into the range.
        if (end >= to)
            break;
        start = end;
    }
    return slice;
}

} // namespace

CGradientPainter::CGradientPainter() : m_colors{kFirstStop} {}

CGradientPainter::~CGradientPainter() = default;

void CGradientPainter::SetColors(int count, ...) {
    // Returning before the clear means SetColors never leaves the painter without stops.
    if (count < 1)
        return;
    va_list args;
    va_start(args, count);
    m_colors.clear();
    for (int i = 0; i < count; ++i)
        m_colors.push_back(va_arg(args, COLORREF));
    va_end(args);
    // count stops make count - 1 bands sharing 100 percent equally, e.g. 3 stops give two shares
    // of 50; a single stop gets no share.
    m_bandShares.assign(static_cast<size_t>(count - 1), count > 1 ? 100.0 / (count - 1) : 0.0);
    // The kept palette describes the old stops; deleting it makes the next palette paint build it
    // again.
    m_palette.DeleteObject();
}

void CGradientPainter::AddBandStrips(GradientStrips& list, COLORREF colour1, COLORREF colour2, int length,
                                     int from, int to, UINT maxSteps) {
    if (length <= 0 || from >= to)
        return;
    const int differences[3] = {Channel(colour2, 0) - Channel(colour1, 0),
                                Channel(colour2, 8) - Channel(colour1, 8),
                                Channel(colour2, 16) - Channel(colour1, 16)};
    // One step per unit of the largest channel difference, limited by the budget and by one step
    // per pixel, and at least one; e.g. black to RGB(0, 0, 255) over 100 pixels with no budget
    // takes 100 steps.
    UINT steps = 0;
    for (int difference : differences)
        steps = std::max(steps, static_cast<UINT>(std::abs(difference)));
    steps = std::min(steps, maxSteps);
    steps = std::min(steps, static_cast<UINT>(length));
    steps = std::max(steps, 1u);

    // from and to are relative to the band's start and may lie outside it; steps ending at or
    // before from are skipped and the kept ends are clipped. E.g. 3 steps over 10 pixels span [0,
    // 3), [3, 6) and [6, 10).
    for (UINT i = 0; i < steps; ++i) {
        const int start = StepStart(i, steps, length);
        const int end = i + 1 == steps ? length : StepStart(i + 1, steps, length);
        if (end <= from)
            continue;
        BYTE parts[3];
        for (int c = 0; c < 3; ++c) {
            // Step i adds i / steps of each difference to colour1, truncated, so the first strip
            // is colour1 and the last stops one step short of colour2.
            const double value = Channel(colour1, 8 * c) + i * (static_cast<double>(differences[c]) / steps);
            parts[c] = static_cast<BYTE>(static_cast<int>(value) & 0xFF);
        }
        list.push_back({RGB(parts[0], parts[1], parts[2]), std::min(end, to) - std::max(start, from)});
        if (end >= to)
            break;
    }
}

void CGradientPainter::BuildBands(GradientStrips& list, int extent, int from, int to, UINT maxColours) {
    list.clear();
    if (from >= to || m_colors.empty())
        return;
    if (m_colors.size() == 1) {
        list.push_back({m_colors.front(), to - from});
        return;
    }
    const UINT bands = static_cast<UINT>(m_colors.size() - 1);
    // The colour budget is split evenly, e.g. 236 palette colours over 2 bands allow 118 steps
    // each.
    const UINT budget = maxColours / bands;
    double sharesSoFar = 0;
    int bandStart = 0;
    for (UINT k = 0; k < bands; ++k) {
        // The shares follow SetColors; stops set directly share equally.
        sharesSoFar += k < m_bandShares.size() ? m_bandShares[k] : 100.0 / bands;
        // A band ends at the floor of its cumulative share of extent, and the last at extent
        // itself, so no pixel is lost to rounding; e.g. extent 101 with two 50 percent bands ends
        // them at 50 and 101.
        const int bandEnd =
            k + 1 == bands ? extent : static_cast<int>(std::floor(extent * sharesSoFar / 100.0));
        if (bandEnd > from)
            AddBandStrips(list, m_colors[k], m_colors[k + 1], bandEnd - bandStart, from - bandStart,
                          to - bandStart, budget);
        if (bandEnd >= to)
            break;
        bandStart = bandEnd;
    }
}

void CGradientPainter::BuildStrips(GradientStrips& list, int offset, int extent, int from, int to,
                                   UINT maxColours) {
    list.clear();
    // An empty area has no gradient (and no rotation to take modulo of).
    if (extent <= 0)
        return;
    // The remainder of a negative offset is negative, so it is lifted into [0, extent); e.g. -30
    // over 100 pixels becomes 70.
    offset %= extent;
    if (offset < 0)
        offset += extent;
    if (offset == 0 || m_colors.size() < 2) {
        BuildBands(list, extent, from, to, maxColours);
        return;
    }
    // Rotating by offset moves the last offset pixels to the front.
    GradientStrips full;
    // The whole unrotated gradient is built, its last offset pixels moved before the rest, and
    // [from, to) cut from that; e.g. offset 30 over 100 pixels lays pixels 70-99 before 0-69.
    BuildBands(full, extent, 0, extent, maxColours);
    GradientStrips rotated = Slice(full, extent - offset, extent);
    const GradientStrips head = Slice(full, 0, extent - offset);
    rotated.insert(rotated.end(), head.begin(), head.end());
    list = Slice(rotated, from, to);
}

void CGradientPainter::BuildPalette() {
    GradientStrips strips;
    // 236 pixels with a budget of 236 colours give at most 236 strips, one palette entry each,
    // which fits the WORD count.
    BuildStrips(strips, 0, kPaletteColours, 0, kPaletteColours, kPaletteColours);
    if (strips.empty())
        return;
    // LOGPALETTE declares room for one entry, so the buffer is sized as the offset of the entries
    // plus one PALETTEENTRY per strip; the vector frees it when the method returns.
    std::vector<std::byte> storage(offsetof(LOGPALETTE, palPalEntry) + strips.size() * sizeof(PALETTEENTRY));
    auto* palette = new (storage.data()) LOGPALETTE;
    palette->palNumEntries = static_cast<WORD>(strips.size());
    PALETTEENTRY* entries = palette->palPalEntry;
    for (size_t i = 0; i < strips.size(); ++i)
        entries[i] = PALETTEENTRY{GetRValue(strips[i].color), GetGValue(strips[i].color),
                                  GetBValue(strips[i].color), 0};
    m_palette.CreatePalette(palette);
}

CRect CGradientPainter::StripRect(const CRect& rect, int start, int end) const {
    // start and end count from the edge of the first stop, so for kRight and kBottom they run back
    // from the right or bottom edge; any other value counts from the left.
    switch (m_nDirection) {
    case kRight:
        return CRect(rect.right - end, rect.top, rect.right - start, rect.bottom);
    case kTop:
        return CRect(rect.left, rect.top + start, rect.right, rect.top + end);
    case kBottom:
        return CRect(rect.left, rect.bottom - end, rect.right, rect.bottom - start);
    default:
        return CRect(rect.left + start, rect.top, rect.left + end, rect.bottom);
    }
}

void CGradientPainter::Paint(CDC* pDC, const CRect& rect, int from, int to, int offset) {
    if (!pDC || !pDC->m_hDC || m_colors.empty())
        return;
    const HDC dc = pDC->m_hDC;
    const bool paletteDisplay = (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
    // Too few colours for a gradient: the first stop's colour only.
    if (!paletteDisplay && ::GetDeviceCaps(dc, BITSPIXEL) * ::GetDeviceCaps(dc, PLANES) < 8) {
        ::FillSolidRect(dc, &rect, m_colors.front());
        return;
    }
    const int extent = m_nDirection == kTop || m_nDirection == kBottom ? rect.Height() : rect.Width();
    if (to == -1)
        to = extent;
    GradientStrips strips;
    // The gradient is laid over the axis length times m_fScale, truncated; pixels of [from, to)
    // past that scaled length get no strip and keep what they show.
    BuildStrips(strips, offset, static_cast<int>(static_cast<float>(extent) * m_fScale), from, to,
                paletteDisplay ? kPaletteColours : kUnlimitedColours);

    HPALETTE previousPalette = nullptr;
    if (paletteDisplay && m_bUsePalette) {
        if (!m_palette.m_hObject)
            BuildPalette();
        if (m_palette.m_hObject) {
            previousPalette = ::SelectPalette(dc, m_palette, TRUE);
            ::RealizePalette(dc);
        }
    }
    int position = from;
    for (const GradientStrip& strip : strips) {
        const CRect area = StripRect(rect, position, position + strip.length);
        position += strip.length;
        if (paletteDisplay) {
            // With the palette selected, the palette-relative flag makes the brush take that
            // palette's nearest entry; each brush is deleted right after its fill.
            HBRUSH brush =
                ::CreateSolidBrush(previousPalette ? (strip.color | kPaletteRelative) : strip.color);
            ::FillRect(dc, &area, brush);
            ::DeleteObject(brush);
        } else {
            ::FillSolidRect(dc, &area, strip.color);
        }
    }
    if (previousPalette)
        ::SelectPalette(dc, previousPalette, TRUE);
}
