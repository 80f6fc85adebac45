#pragma once
// What the display shows: the top-level windows in z-order and, for each, the
// picture last presented by EndPaint or ReleaseDC. The pictures are copies
// kept apart from the surfaces that the owning threads draw into, so the
// display thread reads them at any time and a window whose thread is blocked
// keeps showing its last picture.

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Surface.h"
#include "platform/user/UserTypes.h"

namespace platform {

struct ScreenWindow {
    HWND hwnd = nullptr;
    DWORD threadId = 0;
    RECT rect; // on the screen
    bool shown = false;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    bool foreground = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title; // GBK
};

// The top-level windows in z-order, the topmost first.
std::vector<ScreenWindow> ScreenWindows();

// Calls read with the presented picture of a top-level window and a number
// that grows with every presentation, under the pictures' lock (so it must be
// quick and call nothing of the layer). FALSE when the window has no picture.
bool ReadPresentedPicture(HWND hWnd, const std::function<void(const gdi::Surface&, uint64_t)>& read);
// A copy of what a window shows (a child: its part of its top-level's
// picture); empty when it has none.
gdi::Surface CaptureWindow(HWND hWnd);
// The whole screen: the desktop colour under the shown, not minimised
// top-level windows, bottom first.
gdi::Surface CaptureScreen();

// A display backend learns here what it has to show. Calls come from any
// thread, possibly with the layer's locks held: they must only take note and
// wake the display thread.
class DisplayListener {
public:
    virtual ~DisplayListener() = default;
    // Top-level windows or their pictures changed.
    virtual void ScreenChanged() = 0;
    // SetCursor chose another cursor.
    virtual void CursorChanged() = 0;
    // SetCursorPos moved the pointer.
    virtual void PointerMoved(POINT screen) = 0;
};
// Null for none (the headless display).
void SetDisplayListener(DisplayListener* listener);

// Called with a top-level window's last picture and its number as the window
// goes, with the layer's locks held: it must only copy and take note. Null
// for none.
using PictureGoneHook = void (*)(HWND hWnd, const gdi::Surface& pixels, uint64_t version);
void SetPictureGoneHook(PictureGoneHook hook);

} // namespace platform
