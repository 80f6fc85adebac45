#pragma once
// Brushes: solid colours, bitmap patterns (a copy of the bitmap, taken when the
// brush is made) and the hollow brush.

#include <memory>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Surface.h"

namespace platform::gdi {

class Brush : public GdiObject {
public:
    enum class Style { Solid, Hollow, Pattern };

    Brush(Style style, COLORREF color) : GdiObject(ObjectKind::Brush), m_style(style), m_color(color) {}
    static std::shared_ptr<Brush> MakePattern(const Surface& pattern, bool mono);

    Style GetStyle() const { return m_style; }
    COLORREF Color() const { return m_color; }
    bool IsHollow() const { return m_style == Style::Hollow; }
    const Surface& Pattern() const { return m_pattern; }
    bool IsMonoPattern() const { return m_patternMono; }
    LOGBRUSH Describe() const;

private:
    Style m_style;
    COLORREF m_color = 0;
    Surface m_pattern;
    bool m_patternMono = false;
};

std::shared_ptr<Brush> FindBrush(HBRUSH brush);

} // namespace platform::gdi

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// The brush of a system colour; a stock object that DeleteObject leaves alone.
HBRUSH GetSysColorBrush(int index);
