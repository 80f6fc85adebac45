#pragma once
// The skin library: the look of the client's windows from a skin folder (a
// "skin.ini" and the pictures it names). The client loads one skin at start,
// may switch to another while running, asks it for bitmaps and colours by
// name, and tells it about frames, dialogs, buttons and windows about to be
// hidden. Bitmaps handed out stay owned by the library and stay valid until
// the library is released, also across a switch (callers keep them). Flat
// push buttons are drawn from the skin's pictures of their control ids
// (platform/skin/SkinFile.h).

#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserTypes.h"

// Loads the skin of a "skin.ini" at start-up; afterwards windows are skinned.
// A path that names no file leaves the skin in use (none at start-up). The
// flags select nothing.
void SkinLoad(LPCSTR skinIniPath, int flags);
// Switches the running windows to the skin of another "skin.ini": every
// window is invalidated with its background erased, and repaints when its
// thread next looks at its queue. A path that names no file changes nothing.
void SkinSwitch(LPCSTR skinIniPath, int flags);
// Releases the skin and every bitmap handed out.
void SkinRelease();
// Skins a frame window (called once, when the frame is created).
void SkinAttachFrame(HWND frame, DWORD flags);
// A skinned window is about to be hidden.
void SkinBeforeHide(HWND hWnd);
// Gives a push button the skin's button look.
void SkinSetButtonLook(HWND button, int flags);
// A colour of the skin by number (0x00BBGGRR); the format and the numbers
// are in platform/skin/SkinFile.h. Without the colour, a default.
COLORREF SkinGetColor(int index);

// The library paints the background of this dialog (TRUE) or not (FALSE):
// the skin's "DialogBK" picture tiled, else its dialog colour. The dialog is
// forgotten when it is destroyed; without a skin it erases as usual.
void skinppSetDialogEraseBkgnd(HWND dialog, BOOL paint);
// The bitmap of a name of the skin's [BitmapResource] (or [JPGResource]);
// null when the skin has none of that name. Owned by the library.
HBITMAP skinppGetBitmapRes(LPCSTR name);
// The window's background is this (off-screen) context from now on.
void skinppSetBackgroundDC(HWND hWnd, HDC dc);

#include <string>
#include <vector>

namespace platform::skin {

// The calls that change nothing visible (SkinAttachFrame, SkinBeforeHide,
// SkinSetButtonLook, skinppSetBackgroundDC) are recorded, so that tests can
// see them: the call's name, its window and its number argument.
struct SkinCall {
    std::string name;
    HWND hWnd = nullptr;
    DWORD value = 0;
};
std::vector<SkinCall> RecordedCalls();
void ClearRecordedCalls();

} // namespace platform::skin
