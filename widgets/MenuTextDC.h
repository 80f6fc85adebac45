#pragma once
// CMenuTextDC, the device context a menu item is drawn through: a memory
// context of the item's size whose window origin is the item's top-left
// corner, so that drawing uses the target's coordinates, copied onto the
// target in one piece when it goes (no half-drawn item on the screen). On a
// printing context it draws straight onto the target.

#include "platform/classlib/DC.h"
#include "platform/classlib/Rect.h"

class CMenuTextDC : public CDC {
public:
    CMenuTextDC(HDC hTarget, const RECT& rect);
    ~CMenuTextDC() override;
    CMenuTextDC(const CMenuTextDC&) = delete;
    CMenuTextDC& operator=(const CMenuTextDC&) = delete;

    // Output goes to this context's own handle.
    BOOL PtVisible(int x, int y) const;
    BOOL RectVisible(LPCRECT lpRect) const;
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                    INT* lpDxWidths);
    CSize TabbedTextOut(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions, INT* lpnTabStopPositions,
                        int nTabOrigin);
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    // The text (lpData, nCount bytes; nCount 0: up to its zero) drawn in the
    // grey-text colour, or the output procedure called to draw it.
    BOOL GrayString(HBRUSH hBrush, BOOL (*lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount, int x, int y,
                    int nWidth, int nHeight);
    // No device here takes escapes: always 0.
    int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData);

    bool IsPrinting() const { return m_bPrinting; }

private:
    HDC m_hTarget = nullptr;
    CRect m_rect;
    bool m_bPrinting = false;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
};
