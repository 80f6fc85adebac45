/*
 * Buffers the drawing of one menu item. The constructor makes a memory context and bitmap of the
 * item's size and shifts its window origin, so callers draw in the target's coordinates. The
 * wrappers below send output to that context. The destructor copies the result onto the target and
 * then frees the buffer. On a raster printer the target itself is drawn on and nothing is copied.
 */
#include "widgets/MenuTextDC.h"

#include <cstring>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/gdi/Text.h"

CMenuTextDC::CMenuTextDC(HDC hTarget, const RECT& rect) : m_hTarget(hTarget), m_rect(rect) {
    m_bPrinting = ::GetDeviceCaps(hTarget, TECHNOLOGY) == DT_RASPRINTER;
    if (m_bPrinting) {
        m_hDC = hTarget;
        return;
    }
    m_hDC = ::CreateCompatibleDC(hTarget);
    m_hBitmap = ::CreateCompatibleBitmap(hTarget, m_rect.Width(), m_rect.Height());
    // The old bitmap is kept so that the destructor can deselect m_hBitmap before deleting it.
    m_hOldBitmap = ::SelectObject(m_hDC, m_hBitmap);
    ::SetWindowOrgEx(m_hDC, m_rect.left, m_rect.top, nullptr);
}

// Copies the buffer back first, then restores the old bitmap, deletes the item bitmap once it is
// no longer selected, and deletes the memory context last.
CMenuTextDC::~CMenuTextDC() {
    if (m_bPrinting) {
        m_hDC = nullptr;  // the target's, not ours to delete
        return;
    }
    ::BitBlt(m_hTarget, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), m_hDC, m_rect.left, m_rect.top,
             SRCCOPY);
    ::SelectObject(m_hDC, m_hOldBitmap);
    ::DeleteObject(m_hBitmap);
    DeleteDC();
}

BOOL CMenuTextDC::PtVisible(int x, int y) const {
    return ::PtVisible(m_hDC, x, y);
}

BOOL CMenuTextDC::RectVisible(LPCRECT lpRect) const {
    return ::RectVisible(m_hDC, lpRect);
}

BOOL CMenuTextDC::TextOut(int x, int y, LPCSTR lpszString, int nCount) {
    return ::TextOut(m_hDC, x, y, lpszString, nCount);
}

BOOL CMenuTextDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                             INT* lpDxWidths) {
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

CSize CMenuTextDC::TabbedTextOut(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions,
                                 INT* lpnTabStopPositions, int nTabOrigin) {
    const LONG size =
        ::TabbedTextOut(m_hDC, x, y, lpszString, nCount, nTabPositions, lpnTabStopPositions, nTabOrigin);
    // TabbedTextOut packs the drawn width into the low word and the height into the high word.
    return CSize(LOWORD(static_cast<DWORD>(size)), HIWORD(static_cast<DWORD>(size)));
}

int CMenuTextDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
}

// The brush, width and height are ignored. A negative count, like 0, draws up to the terminating
// zero. The old text colour is put back whether or not anything was drawn.
BOOL CMenuTextDC::GrayString(HBRUSH, BOOL (*lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount, int x,
                             int y, int, int) {
    const COLORREF old = ::SetTextColor(m_hDC, ::GetSysColor(COLOR_GRAYTEXT));
    BOOL done = FALSE;
    if (lpfnOutput) {
        done = lpfnOutput(m_hDC, lpData, nCount);
    } else if (const char* text = reinterpret_cast<const char*>(lpData)) {
        const int count = nCount > 0 ? nCount : static_cast<int>(std::strlen(text));
        done = ::TextOut(m_hDC, x, y, text, count);
    }
    ::SetTextColor(m_hDC, old);
    return done;
}

int CMenuTextDC::Escape(int, int, LPCSTR, LPVOID) {
    return 0;
}
