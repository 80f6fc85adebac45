// The SDL2 display against a real X server (run under xvfb-run, as its own
// executable so that the other tests never need a display): a window painted
// by the program appears on the X screen, a click and a key made through the
// X server come back as messages, and the repainted window reaches the screen.

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <functional>
#include <string>

#include "platform/display/Display.h"
#include "platform/win.h"
#include "tests/platform/DisplaySdlTestSupport.h"

namespace {

using sdltest::PumpUntil;
using sdltest::ScreenPixel;
using sdltest::SdlDisplayTest;

constexpr int kLeft = 40;
constexpr int kTop = 30;
constexpr int kWidth = 200;
constexpr int kHeight = 120;

const COLORREF kQuadrants[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
constexpr COLORREF kClicked = RGB(255, 255, 255);

struct WindowState {
    int clickedQuadrant = -1;
    POINT click{-1, -1};
    bool sawKeyA = false;
    std::string chars;
};
WindowState g_state;

int QuadrantAt(int x, int y) {
    return (x >= kWidth / 2 ? 1 : 0) + (y >= kHeight / 2 ? 2 : 0);
}

LRESULT CALLBACK SmokeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hWnd, &paint);
        for (int q = 0; q < 4; ++q) {
            const int x = (q % 2) * kWidth / 2;
            const int y = (q / 2) * kHeight / 2;
            RECT r{x, y, x + kWidth / 2, y + kHeight / 2};
            HBRUSH brush = CreateSolidBrush(q == g_state.clickedQuadrant ? kClicked : kQuadrants[q]);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
        EndPaint(hWnd, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        g_state.click = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        g_state.clickedQuadrant = QuadrantAt(g_state.click.x, g_state.click.y);
        InvalidateRect(hWnd, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        if (wParam == 'A')
            g_state.sawKeyA = true;
        return 0;
    case WM_CHAR:
        g_state.chars += static_cast<char>(wParam);
        return 0;
    default:
        return DefWindowProc(hWnd, message, wParam, lParam);
    }
}

bool ScreenShowsPattern(Display* display, int clicked) {
    for (int q = 0; q < 4; ++q) {
        const int x = kLeft + (q % 2) * kWidth / 2 + kWidth / 4;
        const int y = kTop + (q / 2) * kHeight / 2 + kHeight / 4;
        if (ScreenPixel(display, x, y) != (q == clicked ? kClicked : kQuadrants[q]))
            return false;
    }
    return true;
}

TEST_F(SdlDisplayTest, PaintedWindowReachesTheXServerAndItsInputComesBack) {

    HWND hWnd = sdltest::MakePopup(&SmokeProc, "DisplaySdlSmoke", "烟雾测试", kLeft, kTop, kWidth, kHeight);
    ASSERT_NE(hWnd, nullptr);

    EXPECT_TRUE(PumpUntil([&] { return ScreenShowsPattern(display, -1); }))
        << "the pattern never reached the X screen";

    // A click through the X server, on the lower right quadrant.
    const int clickX = kLeft + 150;
    const int clickY = kTop + 90;
    XTestFakeMotionEvent(display, -1, clickX, clickY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    EXPECT_TRUE(PumpUntil([&] { return g_state.clickedQuadrant >= 0; })) << "no WM_LBUTTONDOWN";
    EXPECT_EQ(g_state.click.x, 150);
    EXPECT_EQ(g_state.click.y, 90);
    EXPECT_TRUE(PumpUntil([&] { return ScreenShowsPattern(display, 3); })) << "the repainted window never showed";
    POINT pointer;
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, clickX);
    EXPECT_EQ(pointer.y, clickY);

    // A key through the X server: the key, and its text.
    const KeyCode a = XKeysymToKeycode(display, XK_a);
    XTestFakeKeyEvent(display, a, True, CurrentTime);
    XTestFakeKeyEvent(display, a, False, CurrentTime);
    XFlush(display);
    EXPECT_TRUE(PumpUntil([&] { return g_state.sawKeyA && g_state.chars == "a"; }))
        << "key seen: " << g_state.sawKeyA << ", text: '" << g_state.chars << "'";

    DestroyWindow(hWnd);
    platform::display::StopDisplay();
    EXPECT_EQ(platform::display::CurrentBackend(), platform::display::Backend::Headless);
}

} // namespace
