/*
 * Declares CScrollBar, a CWnd whose members read and set the position, range and SCROLLINFO of a
 * standalone scroll-bar control.
 */
#pragma once
// CScrollBar, the class library's object for a "SCROLLBAR" control.

#include "platform/classlib/Wnd.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ScrollBar.h"

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    using CWnd::Create;
    // Makes the control with the scroll-bar class; the inherited Create overloads stay visible
    // through the using declaration.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    void ShowScrollBar(BOOL bShow = TRUE);
};
