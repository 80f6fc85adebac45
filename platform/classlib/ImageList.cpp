/*
 * Binds image list handles to CImageList objects through this thread's handle map, in the same way
 * drawing objects are bound. Attach records the permanent owner, Detach removes it, and the
 * destructor destroys a handle that is still held. The other methods pass m_hImageList, together
 * with the handles of the given bitmaps or device context, to the matching ImageList_ function.
 */
#include "platform/classlib/ImageList.h"

#include "platform/classlib/Bitmap.h"
#include "platform/classlib/DC.h"
#include "platform/classlib/HandleMap.h"
#include "platform/gdi/Icon.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace {

using ImageListMap = platform::classlib::HandleMap<CImageList, HIMAGELIST, &CImageList::m_hImageList>;

// A null bitmap or context becomes a null handle instead of being dereferenced.
HBITMAP HandleOf(CBitmap* pBitmap) {
    return pBitmap ? static_cast<HBITMAP>(pBitmap->GetSafeHandle()) : nullptr;
}

HDC HandleOf(CDC* pDC) {
    return pDC ? pDC->GetSafeHdc() : nullptr;
}

} // namespace

CImageList::~CImageList() {
    DeleteImageList();
}

CImageList* CImageList::FromHandle(HIMAGELIST hImageList) {
    return ImageListMap::FromHandle(hImageList);
}

CImageList* CImageList::FromHandlePermanent(HIMAGELIST hImageList) {
    return ImageListMap::FromHandlePermanent(hImageList);
}

BOOL CImageList::Attach(HIMAGELIST hImageList) {
    // Attach fails on a null handle, or when a list is already held, so an existing list is never
    // replaced.
    if (!hImageList || m_hImageList)
        return FALSE;
    m_hImageList = hImageList;
    ImageListMap::SetPermanent(hImageList, this);
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST hImageList = m_hImageList;
    if (hImageList)
        ImageListMap::RemoveHandle(hImageList, this);
    m_hImageList = nullptr;
    return hImageList;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    // A failed ImageList_Create returns null, which Attach rejects, so Create fails without
    // binding anything.
    return Attach(::ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
    CBitmap bitmap;
    BITMAP info;
    // The initial count comes from the strip width. A 160-pixel-wide bitmap with cx 16 gives 10
    // images, each as tall as the bitmap. A cx of zero or less is refused before it could divide.
    if (cx <= 0 || !bitmap.LoadBitmap(nBitmapID) || !bitmap.GetBitmap(&info))
        return FALSE;
    if (!Create(cx, info.bmHeight, ILC_COLORDDB | ILC_MASK, info.bmWidth / cx, nGrow))
        return FALSE;
    // If the images cannot be added, the new list is destroyed and the object holds no handle. The
    // local bitmap's handle is deleted when the bitmap goes out of scope.
    if (Add(&bitmap, crMask) < 0) {
        DeleteImageList();
        return FALSE;
    }
    return TRUE;
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList)
        return FALSE;
    // Detach unbinds the handle before it is destroyed.
    return ::ImageList_Destroy(Detach());
}

int CImageList::GetImageCount() const {
    return ::ImageList_GetImageCount(m_hImageList);
}

BOOL CImageList::SetImageCount(UINT uNewCount) {
    return ::ImageList_SetImageCount(m_hImageList, uNewCount);
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
    return ::ImageList_Add(m_hImageList, HandleOf(pbmImage), HandleOf(pbmMask));
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    // Pixels of the crMask colour become transparent, and the bitmap is cut into as many images as
    // fit across its width.
    return ::ImageList_AddMasked(m_hImageList, HandleOf(pbmImage), crMask);
}

int CImageList::Add(HICON hIcon) {
    return ::ImageList_AddIcon(m_hImageList, hIcon);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
    return ::ImageList_Replace(m_hImageList, nImage, HandleOf(pbmImage), HandleOf(pbmMask));
}

int CImageList::Replace(int nImage, HICON hIcon) {
    // An index of -1 appends the icon. The result is the icon's index, or -1 on failure.
    return ::ImageList_ReplaceIcon(m_hImageList, nImage, hIcon);
}

BOOL CImageList::Remove(int nImage) {
    return ::ImageList_Remove(m_hImageList, nImage);
}

HICON CImageList::ExtractIcon(int nImage) {
    // The icon returned is a new one, and the caller must destroy it.
    return ::ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL);
}

COLORREF CImageList::SetBkColor(COLORREF cr) {
    return ::ImageList_SetBkColor(m_hImageList, cr);
}

COLORREF CImageList::GetBkColor() const {
    return ::ImageList_GetBkColor(m_hImageList);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    return ::ImageList_Draw(m_hImageList, nImage, HandleOf(pDC), pt.x, pt.y, nStyle);
}

BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle) {
    return ::ImageList_DrawEx(m_hImageList, nImage, HandleOf(pDC), pt.x, pt.y, sz.cx, sz.cy, clrBk, clrFg, nStyle);
}
