#pragma once
// Helpers of the widget tests: a top-level pane that records the commands
// of its controls, a message pump that offers each message to the windows'
// PreTranslateMessage first (as the application's loop does), the colour a
// point of the pane shows, and the comparison of a picture with a golden PNG
// beside these tests (the actual picture is written beside the test binary
// when they differ).

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/classlib.h"
#include "platform/gdi/ImageFile.h"
#include "platform/imaging/Picture.h"
#include "tests/platform/DisplayTestSupport.h"
#include "tests/platform/GdiTestSupport.h"

namespace widgettest {

struct Command {
    int id;
    int code;
    bool operator==(const Command&) const = default;
};

// A borderless top-level pane at the screen's origin, so its client, window
// and screen coordinates are the same.
class CPane : public CWnd {
public:
    BOOL Make(int width = 200, int height = 100) {
        return CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
    }
    std::vector<Command> commands;
    // WM_APP and up, by message.
    std::function<void(UINT, WPARAM, LPARAM)> onApp;
    // What the pane erases its background with.
    COLORREF background = RGB(255, 255, 255);

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override {
        CRect client;
        GetClientRect(&client);
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(pDC->m_hDC, &client, brush);
        DeleteObject(brush);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message < WM_APP || !onApp)
            return CWnd::OnUserMessage(message, wParam, lParam, pResult);
        onApp(message, wParam, lParam);
        *pResult = 0;
        return TRUE;
    }
};

// Dispatches what is ready, through PreTranslateMessage first.
inline void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (CWnd::WalkPreTranslateTree(nullptr, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// The colour the screen shows at a point, once everything is painted.
inline COLORREF Shown(HWND topLevel, int x, int y) {
    Pump();
    return displaytest::ShownAt(topLevel, x, y);
}

class WidgetTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        ASSERT_TRUE(pane.Make());
        SetForegroundWindow(pane.m_hWnd);
        Pump();
    }
    void TearDown() override {
        pane.DestroyWindow();
        displaytest::DisplayTest::TearDown();
    }

    CPane pane;
};

// A plain window class painted white, for parents and panes.
inline LPCSTR WhiteClass() {
    return AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

// The number of pixels that differ from the golden picture, -1 when the
// golden picture is missing or of another size.
inline int GoldenDifferences(const platform::gdi::Surface& actual, const std::string& name) {
    std::ifstream file(std::string(QORV_TEST_DATA_DIR) + "/golden/" + name + ".png", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    platform::imaging::Picture expected;
    if (bytes.empty() || !expected.Decode(bytes.data(), bytes.size(), platform::imaging::ImageFormat::Png) ||
        static_cast<int>(expected.Width()) != actual.Width() ||
        static_cast<int>(expected.Height()) != actual.Height())
        return -1;
    int differences = 0;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            differences += (expected.PixelBgra(0, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) &
                            0xFFFFFF) != (actual.At(x, y) & 0xFFFFFF);
    return differences;
}

inline void ExpectGolden(const platform::gdi::Surface& actual, const std::string& name) {
    const int differences = GoldenDifferences(actual, name);
    if (differences == 0)
        return;
    const std::string path = name + ".actual.png";
    platform::gdi::SaveSurfacePng(actual, path);
    ADD_FAILURE() << (differences > 0 ? std::to_string(differences) + " pixels differ" : "no golden picture")
                  << "; the actual picture is " << path;
}

// The colour of a picture's pixel, alpha dropped.
inline COLORREF ColorAt(const platform::gdi::Surface& picture, int x, int y) {
    return platform::gdi::ColorRefFromPixel(picture.At(x, y)) & 0xFFFFFF;
}

} // namespace widgettest
