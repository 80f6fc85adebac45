#pragma once
// Mouse and keyboard input. A display backend (or a test, through the
// headless display) reports what the user does; the layer turns it into
// messages queued for the thread of the window under the pointer (or of
// the focus), and decides where each one goes when it is taken from the
// queue, as things are then, not as they were when the user acted: a click
// queued behind one that opened a modal dialog finds the window under it
// disabled and goes nowhere, a key queued behind it goes to the dialog's
// focus. A message whose window belongs to another thread by then moves to
// that thread's queue, and each thread takes the user's input in the order
// it was made (a press moved there comes before the release that went there
// directly, whichever thread looks first).
// - mouse messages go to the capture window, else to the deepest shown,
//   enabled window under the point where the user acted (a disabled child
//   passes them to its parent; a window of a disabled top-level window, as
//   a modal loop's owner is, gets none), in its client coordinates, with the
//   MK_ flags of that moment in wParam; a press of the same button on the
//   window of the last press within the double-click time and distance
//   becomes WM_xBUTTONDBLCLK for a class with CS_DBLCLKS (before the
//   message filter of GetMessage or PeekMessage is asked); WM_MOUSEWHEEL
//   carries screen coordinates and goes where the other mouse messages go;
//   consecutive moves are merged;
// - keys go to the focus window of the foreground window's thread (or the
//   foreground window itself), none while it or an ancestor is disabled:
//   WM_KEYDOWN and WM_KEYUP (WM_SYSKEYDOWN and WM_SYSKEYUP while Alt is
//   held) with the repeat count, the previous-state and the transition bits
//   in lParam;
// - typed text comes as WM_CHAR, one message per byte: a Chinese character
//   arrives as its GBK lead byte, then its trail byte, as an ANSI window
//   receives it. TranslateMessage adds WM_CHAR only for the keys that type no
//   text: Backspace, Tab, Enter, Escape and Ctrl with a letter (1 to 26).
// When a mouse message is taken from the queue, a click first activates the
// window (WM_MOUSEACTIVATE decides) and the window is asked for its cursor
// (WM_SETCURSOR), unless the mouse is captured. The display's close box is
// input too (CloseBox.h).

#include <string_view>

#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserTypes.h"

// Standard cursors of LoadCursor with no module.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)

#define ERROR_INVALID_FLAGS 1004L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

// Only a window of the calling thread; answers the previous capture window.
// The window losing the capture gets WM_CAPTURECHANGED (lParam the new one).
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
// The capture window when it belongs to the calling thread.
HWND GetCapture();

// TME_LEAVE (a WM_MOUSELEAVE is posted once the pointer is over another
// window, or at once when it is not over this one), with TME_CANCEL to stop
// asking, and TME_QUERY. TME_HOVER is not offered.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);

// With no module, the standard cursors (IDC_); with a module, the program's
// own cursor resource (a .cur file in its table) at the system's cursor
// size, shared as LoadImage's LR_SHARED shares it.
HCURSOR LoadCursor(HINSTANCE module, LPCSTR name);
inline HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name) {
    return LoadCursor(module, name);
}
// The standard cursors are never destroyed (TRUE all the same).
BOOL DestroyCursor(HCURSOR cursor);
// Answers the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(LPPOINT point);
// Moves the pointer (kept on the screen) as the user would.
BOOL SetCursorPos(int x, int y);

// 0x8000 while the key (or mouse button, VK_LBUTTON ...) is down; the low bit
// toggles with each press. GetKeyState answers as the calling thread's
// messages taken so far tell it (so a message is handled with the keys as
// they were when it was made), GetAsyncKeyState as things are now.
SHORT GetKeyState(int key);
SHORT GetAsyncKeyState(int key);

namespace platform {

// The standard cursor's id (32512 ...) of a handle, 0 for any other cursor.
int StandardCursorId(HCURSOR cursor);

namespace input {

enum class MouseButton { Left, Right, Middle };

// What the user does, in screen coordinates; callable from any thread.
void MovePointer(POINT screen);
void PressButton(MouseButton button);
void ReleaseButton(MouseButton button);
// Multiples of WHEEL_DELTA, positive away from the user.
void TurnWheel(int delta);
// A key going down (repeat: the count of this message, autorepeat when the
// key is already down) or up, by virtual-key code.
void KeyDown(UINT key, int repeat = 1);
void KeyUp(UINT key);
// Typed text as GBK bytes.
void TypeText(std::string_view gbk);
// Forgets which keys and buttons are down, the capture and the last click.
void Reset();

// Whether the pointer goes through a window to the windows below it, as
// through a window that answers WM_NCHITTEST with HTTRANSPARENT (a group box
// over the controls it frames): mouse input and WindowFromPoint look past it.
void SetPassThrough(HWND window, bool through);

} // namespace input

} // namespace platform
