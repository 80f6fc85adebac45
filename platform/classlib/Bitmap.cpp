/*
 * Each creation or load calls the matching GDI function and attaches the new handle to this
 * object, answering with Attach's result. The queries read the attached handle through GetObject
 * or the GDI bits functions.
 */
#include "platform/classlib/Bitmap.h"

#include "platform/classlib/DC.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageFile.h"

IMPLEMENT_DYNCREATE(CBitmap, CGdiObject)

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) {
    return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
}

BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName) {
    return Attach(::LoadBitmap(nullptr, lpszResourceName));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
    // MAKEINTRESOURCE turns the id into a resource name, so both overloads load the same way.
    return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap) {
    // A null record fails without calling GDI or attaching anything.
    if (!lpBitmap)
        return FALSE;
    return CreateBitmap(lpBitmap->bmWidth, lpBitmap->bmHeight, lpBitmap->bmPlanes, lpBitmap->bmBitsPixel,
                        lpBitmap->bmBits);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    // Without a CDC, a null HDC is passed on to the GDI function.
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->GetSafeHdc() : nullptr, nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const {
    return GetObject(sizeof(BITMAP), pBitMap);
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const {
    // The count is narrowed to LONG for the GDI call, and the result is widened back to DWORD.
    return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(dwCount), lpBits));
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits) {
    return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), dwCount, lpBits));
}
