#include "widgets/FlatSplitterWnd.h"

#include <algorithm>

namespace {

// The bitmap's size, or (0, 0) for none.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || !::GetObject(bitmap, sizeof info, &info))
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// The offset of a coordinate inside a tile of the given size, counted from
// the device origin (never negative).
int TileOffset(int coordinate, int size) {
    const int offset = coordinate % size;
    return offset < 0 ? offset + size : offset;
}

// Fills the rectangle with the bitmap as a pattern anchored at the device
// origin, so that neighbouring rectangles continue one another: the first
// row and column are partial tiles, the rest whole ones, all cut to the
// rectangle.
void TileBitmap(HDC dc, HBITMAP bitmap, const CRect& rect) {
    const SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0 || rect.IsRectEmpty())
        return;
    const HDC source = ::CreateCompatibleDC(dc);
    if (!source)
        return;
    const HGDIOBJ old = ::SelectObject(source, bitmap);
    for (int y = rect.top; y < rect.bottom;) {
        const int sy = TileOffset(y, size.cy);
        const int cy = std::min<int>(size.cy - sy, rect.bottom - y);
        for (int x = rect.left; x < rect.right;) {
            const int sx = TileOffset(x, size.cx);
            const int cx = std::min<int>(size.cx - sx, rect.right - x);
            ::BitBlt(dc, x, y, cx, cy, source, sx, sy, SRCCOPY);
            x += cx;
        }
        y += cy;
    }
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

// The bitmap at its own size at a point.
void DrawBitmapAt(HDC dc, HBITMAP bitmap, POINT at) {
    const SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    const HDC source = ::CreateCompatibleDC(dc);
    if (!source)
        return;
    const HGDIOBJ old = ::SelectObject(source, bitmap);
    ::BitBlt(dc, at.x, at.y, size.cx, size.cy, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

} // namespace

CFlatSplitterWnd::CFlatSplitterWnd() {
    m_cxSplitter = m_cySplitter = 5;
    m_cxSplitterGap = m_cySplitterGap = 5;
    m_cxBorder = m_cyBorder = 1;
    m_cxBorderShare = m_cyBorderShare = 0;
}

void CFlatSplitterWnd::SetDrawStyle(int nStyle) {
    m_nDrawStyle = nStyle;
}

void CFlatSplitterWnd::SetBarBitmaps(HBITMAP hVerticalBar, HBITMAP hHorizontalBar) {
    m_hVerticalBar = hVerticalBar;
    m_hHorizontalBar = hHorizontalBar;
}

void CFlatSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
    // Without a device context the base only invalidates the part.
    if (!pDC || !pDC->m_hDC) {
        CSplitterWnd::OnDrawSplitter(nullptr, nType, rect);
        return;
    }
    if (nType == splitBorder) {
        DrawBorder(pDC->m_hDC, rect);
        return;
    }
    CSplitterWnd::OnDrawSplitter(pDC, nType, rect);
    if (nType == splitBar)
        DrawBar(pDC->m_hDC, rect);
}

void CFlatSplitterWnd::DrawBorder(HDC dc, const CRect& rect) const {
    switch (m_nDrawStyle) {
    case styleFlat:
        ::Draw3dRect(dc, &rect, ::GetSysColor(COLOR_GRAYTEXT), ::GetSysColor(COLOR_3DHILIGHT));
        break;
    case styleTiled:
    case styleTiledGrip:
        break;
    case styleFlatFramed:
        ::Draw3dRect(dc, &rect, m_crBar, m_crBar);
        break;
    default:
        ::Draw3dRect(dc, &rect, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
        break;
    }
}

void CFlatSplitterWnd::DrawBar(HDC dc, const CRect& rect) const {
    switch (m_nDrawStyle) {
    case styleFlat:
    case styleFlatFramed:
        ::FillSolidRect(dc, &rect, m_crBar);
        break;
    case styleTiled:
    case styleTiledGrip:
        TileBitmap(dc, rect.Width() <= rect.Height() ? m_hVerticalBar : m_hHorizontalBar, rect);
        if (m_nDrawStyle == styleTiledGrip)
            DrawBitmapAt(dc, m_hGrip, rect.TopLeft());
        break;
    default:
        break;
    }
}
