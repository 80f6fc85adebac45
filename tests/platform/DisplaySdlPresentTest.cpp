// The SDL2 display against a real X server (run under xvfb-run): after a
// window was shown whole, a repaint of a small part reaches the X screen, and
// the X screen then shows, pixel for pixel, the picture the window presented.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/display/Display.h"
#include "platform/win.h"
#include "tests/platform/DisplaySdlTestSupport.h"

namespace {

using sdltest::PumpUntil;
using sdltest::ScreenPixel;
using sdltest::SdlDisplayTest;

constexpr int kLeft = 60;
constexpr int kTop = 50;
constexpr int kWidth = 160;
constexpr int kHeight = 100;
// The part repainted after the first picture.
constexpr RECT kPart = {30, 20, 70, 45};

COLORREF g_partColour = RGB(0, 128, 255);

// Stripes of many colours, and the part in its colour of the moment.
LRESULT CALLBACK StripesProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT)
        return DefWindowProc(hWnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hWnd, &paint);
    for (int x = 0; x < kWidth; x += 4) {
        RECT stripe{x, 0, x + 4, kHeight};
        HBRUSH brush = CreateSolidBrush(RGB(x, 255 - x, (x * 7) & 255));
        FillRect(dc, &stripe, brush);
        DeleteObject(brush);
    }
    HBRUSH brush = CreateSolidBrush(g_partColour);
    FillRect(dc, &kPart, brush);
    DeleteObject(brush);
    EndPaint(hWnd, &paint);
    return 0;
}

// Whether the X screen shows every pixel of the window's presented picture.
bool ScreenShowsThePicture(Display* display, HWND hWnd) {
    const platform::gdi::Surface picture = platform::CaptureWindow(hWnd);
    if (picture.Width() != kWidth || picture.Height() != kHeight)
        return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), kLeft, kTop, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool same = true;
    for (int y = 0; y < kHeight && same; ++y)
        for (int x = 0; x < kWidth && same; ++x)
            same = (XGetPixel(image, x, y) & 0xFFFFFF) == (picture.At(x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return same;
}

TEST_F(SdlDisplayTest, ARepaintedPartReachesTheScreenAndTheRestStaysAsPresented) {
    HWND hWnd = sdltest::MakePopup(&StripesProc, "DisplaySdlPresent", "部分", kLeft, kTop, kWidth, kHeight);
    ASSERT_NE(hWnd, nullptr);
    const int partX = kLeft + (kPart.left + kPart.right) / 2;
    const int partY = kTop + (kPart.top + kPart.bottom) / 2;
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(display, partX, partY) == g_partColour; }))
        << "the window never reached the X screen";
    EXPECT_TRUE(PumpUntil([&] { return ScreenShowsThePicture(display, hWnd); }));

    // Only the part is repainted and presented; the screen follows.
    g_partColour = RGB(255, 64, 0);
    InvalidateRect(hWnd, &kPart, FALSE);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(display, partX, partY) == g_partColour; }))
        << "the repainted part never reached the X screen";
    EXPECT_TRUE(PumpUntil([&] { return ScreenShowsThePicture(display, hWnd); }))
        << "the X screen differs from the presented picture";

    DestroyWindow(hWnd);
}

} // namespace
