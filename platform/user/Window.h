#pragma once
// Window classes and windows: registration, creation, destruction, the window
// tree and the default window procedure. A window belongs to the thread that
// created it; its messages are handled on that thread.

#include "platform/user/UserTypes.h"

ATOM RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);

// Sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE before it returns. A child
// window (WS_CHILD without WS_POPUP) needs a parent of the same thread and
// takes menu as its control id; for any other window the parent is its owner. Answers null when
// the class is unknown, the parent is not valid, or WM_NCCREATE answers FALSE or
// WM_CREATE answers -1 (the window is destroyed again).
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Only the thread that owns the window can destroy it. Windows owned by it are
// destroyed first; then it gets WM_DESTROY, its children are destroyed (each
// with its own WM_DESTROY and WM_NCDESTROY), and it gets WM_NCDESTROY last. The
// handle stays valid until WM_NCDESTROY has returned and is never issued again.
// Its timers stop and the messages still posted to it are dropped.
BOOL DestroyWindow(HWND hWnd);
// True from creation until the end of WM_NCDESTROY; for a window of another
// process as Ipc.h says.
BOOL IsWindow(HWND hWnd);
// The parent of a child window, the owner of a popup window, otherwise null.
HWND GetParent(HWND hWnd);
// The id of a child window, 0 for any other window.
int GetDlgCtrlID(HWND hWnd);

LRESULT DefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtr(HWND hWnd, int index);
// Answers the previous value, 0 on failure.
LONG_PTR SetWindowLongPtr(HWND hWnd, int index, LONG_PTR value);

namespace platform {

// Called on the creating thread as soon as a window exists, before its first
// message (WM_NCCREATE), so that the class library can bind its object to the
// handle and route the window's messages through itself.
typedef void (*WindowCreateHook)(HWND hWnd);
void SetWindowCreateHook(WindowCreateHook hook);

// Destroys every window that the calling thread still owns, top-level windows
// in the order of their creation. Run when a thread ends.
void DestroyThreadWindows();

// The thread that owns a window, 0 for no window.
DWORD WindowThreadId(HWND hWnd);

} // namespace platform
