/*
 * CPen makes pens through the GDI calls, attaches each new handle to the object, and can read a
 * pen back into a LOGPEN.
 */
#include "platform/classlib/Pen.h"

#include "platform/gdi/Pen.h"

IMPLEMENT_DYNCREATE(CPen, CGdiObject)

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen* CPen::FromHandle(HPEN hPen) {
    return static_cast<CPen*>(CGdiObject::FromHandle(hPen));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePenIndirect(LOGPEN* lpLogPen) {
    return Attach(::CreatePenIndirect(lpLogPen));
}

int CPen::GetLogPen(LOGPEN* pLogPen) const {
    // GetObject is asked for exactly one LOGPEN's worth of bytes.
    return GetObject(sizeof(LOGPEN), pLogPen);
}
