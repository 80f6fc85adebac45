// CDC's selection of the drawing-object wrappers.

#include "platform/classlib/Bitmap.h"
#include "platform/classlib/Brush.h"
#include "platform/classlib/DC.h"
#include "platform/classlib/Font.h"
#include "platform/classlib/Pen.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/StockObjects.h"

namespace {

// The previous object of the same kind as the one selected, so the typed
// overloads may cast it.
CGdiObject* Select(HDC hDC, CGdiObject* pObject) {
    if (!hDC || !pObject)
        return nullptr;
    return CGdiObject::FromHandle(::SelectObject(hDC, pObject->GetSafeHandle()));
}

} // namespace

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    return Select(m_hDC, pObject);
}

CPen* CDC::SelectObject(CPen* pPen) {
    return static_cast<CPen*>(Select(m_hDC, pPen));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    return static_cast<CBrush*>(Select(m_hDC, pBrush));
}

CFont* CDC::SelectObject(CFont* pFont) {
    return static_cast<CFont*>(Select(m_hDC, pFont));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    return static_cast<CBitmap*>(Select(m_hDC, pBitmap));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
    return m_hDC ? ::SelectObject(m_hDC, hObject) : nullptr;
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
    HGDIOBJ stock = ::GetStockObject(nIndex);
    return stock && m_hDC ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : nullptr;
}
