/*
 * Declares a CWnd subclass for static controls. Its Create fixes the window class, and its members
 * read and set the control's icon and bitmap by message.
 */
#pragma once
// CStatic, the class library's object for a "STATIC" control.

#include "platform/classlib/Wnd.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Static.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    using CWnd::Create;
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
};
