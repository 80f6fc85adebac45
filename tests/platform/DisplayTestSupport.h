#pragma once
// Helpers of the painting, input and display tests: windows that paint
// themselves in one colour and record what they painted, a fixture that
// leaves the input state, the screen and the clock as they were, and reading
// back what the screen shows.

#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "tests/platform/UserTestSupport.h"

namespace displaytest {

// What one WM_PAINT of a window saw.
struct PaintRecord {
    HWND hwnd;
    RECT rcPaint;
    BOOL fErase;
};

inline std::vector<PaintRecord>& Paints() {
    static std::vector<PaintRecord> paints;
    return paints;
}

// A handler that paints the whole client area in one colour, records the
// paint and erases nothing itself (WM_ERASEBKGND goes to DefWindowProc).
inline usertest::Handler SolidPainter(COLORREF color) {
    return [color](HWND hWnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hWnd, &paint);
        Paints().push_back(PaintRecord{hWnd, paint.rcPaint, paint.fErase});
        RECT client;
        GetClientRect(hWnd, &client);
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(hWnd, &paint);
        return 0;
    };
}

// A window of the recording class with the given handler, style and place.
inline HWND MakeAt(usertest::Handler handler, HWND parent, DWORD style, int x, int y, int width, int height,
                   int id = 0, DWORD exStyle = 0, const char* className = nullptr) {
    return CreateWindowEx(exStyle, className ? className : usertest::ClassName(), "", style, x, y, width,
                          height, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                          handler ? &handler : nullptr);
}

// The colour a window shows at a point of its own (window) coordinates.
inline COLORREF ShownAt(HWND hWnd, int x, int y) {
    const platform::gdi::Surface picture = platform::CaptureWindow(hWnd);
    if (!picture.Contains(x, y))
        return CLR_INVALID;
    return platform::gdi::ColorRefFromPixel(picture.At(x, y)) & 0xFFFFFF;
}

inline COLORREF ScreenAt(int x, int y) {
    const platform::gdi::Surface screen = platform::CaptureScreen();
    if (!screen.Contains(x, y))
        return CLR_INVALID;
    return platform::gdi::ColorRefFromPixel(screen.At(x, y)) & 0xFFFFFF;
}

// Fresh windows, input, screen and a virtual clock for each test.
class DisplayTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        platform::input::Reset();
        Paints().clear();
    }
    void TearDown() override {
        usertest::UserTest::TearDown();
        platform::input::Reset();
        Paints().clear();
    }

    platform::ScopedVirtualClock clock{1000};
    platform::gdi::ScopedScreenSettings screen{platform::gdi::ScreenSettings{}};
};

} // namespace displaytest
