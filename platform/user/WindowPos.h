#pragma once
// Where windows are and how they show: show states, moves and sizes, the
// z-order, coordinates, enabling, window text and the window relations.
// A top-level window's rectangle is on the screen and all of it is client
// area (a real window manager draws its decorations); a child's rectangle is
// in its parent's client coordinates and a border style gives it a frame
// inside that rectangle, which DefWindowProc computes (WM_NCCALCSIZE) and
// draws (WM_NCPAINT).

#include "platform/user/UserTypes.h"

// Answers whether the window was visible before. SW_HIDE, SW_SHOW,
// SW_SHOWNA, SW_SHOWNOACTIVATE, SW_SHOWNORMAL, SW_SHOWDEFAULT,
// SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED, SW_MINIMIZE, SW_SHOWMINNOACTIVE and
// SW_RESTORE. WM_SHOWWINDOW comes when the visibility changes, WM_SIZE with
// SIZE_MAXIMIZED, SIZE_MINIMIZED (0 x 0) or SIZE_RESTORED when the state does.
// A maximised top-level window covers the work area, a maximised child its
// parent's client area. A minimised window stays visible.
BOOL ShowWindow(HWND hWnd, int command);
// WS_VISIBLE on the window and on all its ancestors.
BOOL IsWindowVisible(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);

// Sends WM_WINDOWPOSCHANGING (whose handler may change the placement), then
// WM_NCCALCSIZE for a child whose size or frame changes, then
// WM_WINDOWPOSCHANGED, on which DefWindowProc sends WM_MOVE and WM_SIZE.
// Places in the z-order: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST
// or a sibling to go behind. A top-level window of the calling thread is
// activated unless SWP_NOACTIVATE is given. What a change uncovers or covers
// is repainted (SWP_NOREDRAW and SWP_NOCOPYBITS change nothing in that).
BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hWnd);

// Several placements applied together, in the order given, by
// EndDeferWindowPos. A failing DeferWindowPos frees the list and answers null.
struct HDWP__;
typedef HDWP__* HDWP;
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(HDWP list, HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL EndDeferWindowPos(HDWP list);

// On the screen.
BOOL GetWindowRect(HWND hWnd, LPRECT rect);
// (0, 0, width, height) of the client area.
BOOL GetClientRect(HWND hWnd, LPRECT rect);
BOOL ScreenToClient(HWND hWnd, LPPOINT point);
BOOL ClientToScreen(HWND hWnd, LPPOINT point);
// From one window's client coordinates to another's (null: the screen);
// answers the offset, x in the low word and y in the high word.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
// The deepest visible, enabled window under a screen point.
HWND WindowFromPoint(POINT point);

// GW_CHILD: the topmost child; GW_HWNDFIRST, GW_HWNDLAST, GW_HWNDNEXT (the
// next lower), GW_HWNDPREV among the siblings (top-level windows for a
// top-level window); GW_OWNER.
HWND GetWindow(HWND hWnd, UINT relation);
// The topmost child, or the topmost top-level window for null.
HWND GetTopWindow(HWND hWnd);
// GA_PARENT (null for a top-level window), GA_ROOT, GA_ROOTOWNER.
HWND GetAncestor(HWND hWnd, UINT kind);
BOOL IsChild(HWND parent, HWND hWnd);

// Answers whether the window was disabled before. Disabling sends
// WM_CANCELMODE first; a change sends WM_ENABLE. A disabled window takes no
// mouse input (it goes to the enabled parent) and loses the focus.
BOOL EnableWindow(HWND hWnd, BOOL enable);
BOOL IsWindowEnabled(HWND hWnd);

// Window text through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH (a
// window may keep its text to itself). Text is GBK; a copy never ends in
// half a character.
BOOL SetWindowText(HWND hWnd, LPCSTR text);
int GetWindowText(HWND hWnd, LPSTR text, int size);
int GetWindowTextLength(HWND hWnd);

// The 32-bit forms of GetWindowLongPtr and SetWindowLongPtr; a window
// procedure does not fit in 32 bits and is refused (GWLP_WNDPROC).
LONG GetWindowLong(HWND hWnd, int index);
LONG SetWindowLong(HWND hWnd, int index, LONG value);

namespace platform {

// Moves, sizes or changes the show state of a top-level window as a window
// manager does: posted to the window's thread, which applies it without
// activating the window. For the display backends.
void RequestPlacement(HWND hWnd, const RECT& rect);
void RequestShowState(HWND hWnd, int command);

} // namespace platform
