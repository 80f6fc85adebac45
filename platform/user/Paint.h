#pragma once
// Painting: every window collects an update region; WM_PAINT comes when the
// thread's queue holds nothing else but timers, parents before their
// children and lower siblings before higher ones, so what is on top is drawn
// last. BeginPaint hands out a device context on the window's part of its
// top-level surface, clipped to what can be seen and to the update region,
// and EndPaint and ReleaseDC hand what was drawn to the display.

#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserTypes.h"

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    // TRUE when the background is still to be erased (WM_ERASEBKGND answered 0).
    BOOL fErase = FALSE;
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// RedrawWindow flags.
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// Rectangles and regions are in client coordinates; null means the whole
// client area. A window that cannot be seen collects nothing: it is painted
// whole when it is shown. Without WS_CLIPCHILDREN the children under the
// invalidated part are invalidated too, as the parent paints over them.
BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hWnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hWnd, const RECT* rect);
BOOL ValidateRgn(HWND hWnd, HRGN rgn);
// The bounds of the update region; FALSE when it is empty. The erase flag is
// accepted but erases nothing.
BOOL GetUpdateRect(HWND hWnd, LPRECT rect, BOOL erase);
int GetUpdateRgn(HWND hWnd, HRGN rgn, BOOL erase);
// RDW_UPDATENOW and RDW_ERASENOW both paint at once (WM_PAINT sent to the
// window and, with RDW_ALLCHILDREN, to its descendants).
BOOL RedrawWindow(HWND hWnd, const RECT* rect, HRGN rgn, UINT flags);
// Paints the window and its descendants at once when they wait for it.
BOOL UpdateWindow(HWND hWnd);

// Validates the update region; sends WM_NCPAINT when the frame is due and
// WM_ERASEBKGND when erasing was asked for. Null for a window that does not
// exist; the context draws nothing for a window that cannot be seen.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* paint);
// The client area (GetDC) or the whole window (GetWindowDC), clipped to what
// can be seen (and to the children with WS_CLIPCHILDREN); GetDC(null) gives a
// context of the screen that draws nothing and that BitBlt copies from as
// from what the display shows. Each is given back with ReleaseDC.
HDC GetDC(HWND hWnd);
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC dc);
HWND WindowFromDC(HDC dc);
