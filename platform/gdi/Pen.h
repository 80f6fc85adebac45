#pragma once
// Pens: solid, dashed or dotted lines of a width and a colour, and the null pen.

#include <memory>

#include "platform/gdi/GdiObject.h"

namespace platform::gdi {

class Pen : public GdiObject {
public:
    Pen(int style, int width, COLORREF color)
        : GdiObject(ObjectKind::Pen), m_style(style & PS_STYLE_MASK), m_width(width < 1 ? 1 : width),
          m_color(color & 0x00FFFFFF) {}

    int Style() const { return m_style; }
    int Width() const { return m_width; }
    COLORREF Color() const { return m_color; }
    bool IsNull() const { return m_style == PS_NULL; }
    LOGPEN Describe() const;

private:
    int m_style;
    int m_width;
    COLORREF m_color;
};

std::shared_ptr<Pen> FindPen(HPEN pen);

} // namespace platform::gdi

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
