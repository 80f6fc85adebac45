#pragma once
// Helpers of the SDL2 display tests against a real X server: reading back
// what the X server shows, and handling the thread's messages until a
// condition holds.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/Display.h"
#include "platform/win.h"

namespace sdltest {

// The SDL2 display started on the X server, and the test's own connection to
// that server, with XTest, to read the screen back and to make input.
class SdlDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(platform::display::StartDisplay(platform::display::Choice::Sdl), platform::display::Backend::Sdl)
            << "SDL2 could not start on DISPLAY";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor));
    }
    void TearDown() override {
        platform::display::StopDisplay();
        if (display)
            XCloseDisplay(display);
    }

    Display* display = nullptr;
};

// Generous: a loaded machine may take seconds to map a window.
constexpr DWORD kPatienceMs = 20000;

// Handles the thread's messages until the condition holds or time runs out;
// preTranslate, when given, sees each message first and answers whether it
// handled it.
inline bool PumpUntil(const std::function<bool()>& done, const std::function<bool(MSG*)>& preTranslate = nullptr) {
    platform::RealClock clock;
    const uint64_t start = clock.MonotonicMs();
    while (!done()) {
        if (clock.MonotonicMs() - start > kPatienceMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (preTranslate && preTranslate(&msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return true;
}

// The colour the X server shows at a point of the root window.
inline COLORREF ScreenPixel(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return CLR_INVALID;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    auto channel = [pixel](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<BYTE>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    const COLORREF color = RGB(channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask));
    XDestroyImage(image);
    return color;
}

// A shown popup window of a class of its own with the given procedure;
// null when it cannot be made.
inline HWND MakePopup(WNDPROC proc, const char* className, const char* title, int left, int top, int width,
                      int height) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    if (RegisterClass(&windowClass) == 0)
        return nullptr;
    HWND hWnd = CreateWindowEx(0, className, title, WS_POPUP | WS_VISIBLE, left, top, width, height, nullptr,
                               nullptr, nullptr, nullptr);
    if (hWnd)
        UpdateWindow(hWnd);
    return hWnd;
}

} // namespace sdltest
