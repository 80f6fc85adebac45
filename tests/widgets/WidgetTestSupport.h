#pragma once
// Helpers of the widget tests: a top-level pane that records the commands
// of its controls, a message pump that offers each message to the windows'
// PreTranslateMessage first (as the application's loop does), and the colour
// a point of the pane shows.

#include <vector>

#include "platform/classlib.h"
#include "tests/platform/DisplayTestSupport.h"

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

} // namespace widgettest
