#pragma once
// CGdiObject, the class library's drawing object: one object bound to one
// drawing handle (pen, brush, font, bitmap), which it deletes when it goes.
// FromHandle finds the object bound to a handle on this thread, or makes a
// temporary one of the class that the handle's kind asks for (CPen, CBrush,
// CFont, CBitmap), so the typed FromHandle of each class may cast it.

#include "platform/classlib/Object.h"
#include "platform/gdi/GdiTypes.h"

class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() = default;
    // Deletes a handle that is still attached.
    ~CGdiObject() override;

    HGDIOBJ m_hObject = nullptr;
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    static CGdiObject* FromHandle(HGDIOBJ hObject);
    static CGdiObject* FromHandlePermanent(HGDIOBJ hObject);
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    // A stock object (never deleted by the object).
    BOOL CreateStockObject(int nIndex);
    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;
    bool operator==(const CGdiObject& other) const { return m_hObject == other.m_hObject; }
};
