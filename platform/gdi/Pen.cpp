/*
 * Creates pens in the handle table, checking only the style, and turns a pen back into a LOGPEN
 * record.
 */
#include "platform/gdi/Pen.h"

namespace platform::gdi {

// The record carries the pen's stored values, so a width below 1 reads back as 1 and style bits
// outside PS_STYLE_MASK are gone.
LOGPEN Pen::Describe() const {
    LOGPEN record;
    record.lopnStyle = static_cast<UINT>(m_style);
    record.lopnWidth.x = m_width;
    record.lopnColor = m_color;
    return record;
}

std::shared_ptr<Pen> FindPen(HPEN pen) {
    return HandleTable::FindAs<Pen>(pen, ObjectKind::Pen);
}

} // namespace platform::gdi

HPEN CreatePen(int style, int width, COLORREF color) {
    int kind = style & PS_STYLE_MASK;
    if (kind > PS_INSIDEFRAME)
        return nullptr;
    return static_cast<HPEN>(
        platform::gdi::HandleTable::Add(std::make_shared<platform::gdi::Pen>(style, width, color)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen)
        return nullptr;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}
