/*
 * Binds drawing handles to CGdiObject objects through this thread's handle map. Attach records an
 * object as the handle's permanent owner and Detach removes it. DeleteObject detaches first and
 * then deletes the handle. FromHandle falls back to a temporary object whose class follows the
 * handle's kind.
 */
#include "platform/classlib/GdiObject.h"

#include "platform/classlib/Bitmap.h"
#include "platform/classlib/Brush.h"
#include "platform/classlib/Font.h"
#include "platform/classlib/HandleMap.h"
#include "platform/classlib/Pen.h"
#include "platform/gdi/StockObjects.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)

namespace {

CGdiObject* MakeOfKind(HGDIOBJ hObject) {
    switch (::GetObjectType(hObject)) {
    case OBJ_PEN:
        return new CPen;
    case OBJ_BRUSH:
        return new CBrush;
    case OBJ_FONT:
        return new CFont;
    case OBJ_BITMAP:
        return new CBitmap;
    default:
        // Any other kind, including a handle GetObjectType does not recognise, gets a plain
        // CGdiObject.
        return new CGdiObject;
    }
}

using GdiMap = platform::classlib::HandleMap<CGdiObject, HGDIOBJ, &CGdiObject::m_hObject, &MakeOfKind>;

} // namespace

CGdiObject::~CGdiObject() {
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    return GdiMap::FromHandle(hObject);
}

CGdiObject* CGdiObject::FromHandlePermanent(HGDIOBJ hObject) {
    return GdiMap::FromHandlePermanent(hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    // Attach fails on a null handle, or when the object already holds one, so a bound handle is
    // never replaced.
    if (!hObject || m_hObject)
        return FALSE;
    m_hObject = hObject;
    GdiMap::SetPermanent(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ hObject = m_hObject;
    // RemoveHandle drops the map entry only if it names this object.
    if (hObject)
        GdiMap::RemoveHandle(hObject, this);
    m_hObject = nullptr;
    return hObject;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    // Detach clears both the member and the map entry before the handle is deleted, so the handle
    // is deleted only once.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
    return Attach(::GetStockObject(nIndex));
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
    return ::GetObject(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const {
    return static_cast<UINT>(::GetObjectType(m_hObject));
}
