// A dialog through the SDL2 display against a real X server (run under
// xvfb-run, as its own executable): made from a template with the standard
// controls, clicked and typed into through the X server, its keys handled by
// the dialog manager.

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/win.h"
#include "tests/platform/DisplaySdlTestSupport.h"

namespace {

constexpr int kEditId = 100;

std::vector<int> g_commands;
std::string g_textOnOk;

INT_PTR CALLBACK DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    const int id = LOWORD(wParam);
    if (id != IDOK && id != IDCANCEL)
        return FALSE;
    g_commands.push_back(id);
    if (id == IDOK) {
        char text[64] = {};
        GetDlgItemText(hDlg, kEditId, text, sizeof text);
        g_textOnOk = text;
    }
    return TRUE;
}

// Handles the thread's messages, the dialog's through IsDialogMessage, until
// the condition holds or time runs out.
bool PumpUntil(HWND hDlg, const std::function<bool()>& done) {
    return sdltest::PumpUntil(done, [hDlg](MSG* msg) { return IsDialogMessage(hDlg, msg) != FALSE; });
}

using sdltest::ScreenPixel;
using sdltest::SdlDisplayTest;

// The middle of a control on the screen.
POINT CentreOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ClickAt(Display* display, POINT at) {
    XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

void TypeKey(Display* display, KeySym key) {
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

platform::res::DialogItem Item(const char* className, int id, DWORD style, int x, int y, int cx, int cy,
                               const char* text) {
    platform::res::DialogItem item;
    item.className = className;
    item.id = id;
    item.style = style | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.text = text;
    return item;
}

TEST_F(SdlDisplayTest, DialogIsClickedAndTypedInto) {

    platform::res::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE | DS_ABSALIGN;
    t.x = 40;
    t.y = 30;
    t.cx = 160;
    t.cy = 70;
    t.caption = "对话框";
    t.items = {Item("STATIC", -1, SS_LEFT, 8, 8, 40, 10, "名字"),
               Item("EDIT", kEditId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 7, 100, 12, ""),
               Item("BUTTON", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 48, 50, 14, "确定"),
               Item("BUTTON", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 100, 48, 50, 14, "取消")};
    HWND hDlg = CreateDialogIndirectParam(nullptr, &t, nullptr, &DialogProc, 0);
    ASSERT_NE(hDlg, nullptr);
    UpdateWindow(hDlg);
    HWND edit = GetDlgItem(hDlg, kEditId);
    // The dialog's face, where no control is, reached the screen.
    RECT window;
    GetWindowRect(hDlg, &window);
    EXPECT_TRUE(PumpUntil(hDlg, [&] {
        return ScreenPixel(display, window.left + 3, window.bottom - 3) == GetSysColor(COLOR_3DFACE);
    })) << "the dialog never reached the X screen";

    // A click into the edit, some typing, Enter: OK with the typed text.
    ClickAt(display, CentreOf(edit));
    EXPECT_TRUE(PumpUntil(hDlg, [&] { return GetFocus() == edit; })) << "the click did not focus the edit";
    for (KeySym key : {XK_a, XK_b, XK_c})
        TypeKey(display, key);
    EXPECT_TRUE(PumpUntil(hDlg, [&] { return GetWindowTextLength(edit) == 3; }))
        << "text: " << GetWindowTextLength(edit) << " characters";
    TypeKey(display, XK_Return);
    EXPECT_TRUE(PumpUntil(hDlg, [&] { return !g_commands.empty(); })) << "Enter pressed nothing";
    EXPECT_EQ(g_commands, std::vector<int>{IDOK});
    EXPECT_EQ(g_textOnOk, "abc");

    // Tab leaves the edit for the buttons; a click on Cancel is IDCANCEL.
    TypeKey(display, XK_Tab);
    EXPECT_TRUE(PumpUntil(hDlg, [&] { return GetFocus() == GetDlgItem(hDlg, IDOK); }));
    ClickAt(display, CentreOf(GetDlgItem(hDlg, IDCANCEL)));
    EXPECT_TRUE(PumpUntil(hDlg, [&] { return g_commands.size() == 2; })) << "the click pressed nothing";
    EXPECT_EQ(g_commands, (std::vector<int>{IDOK, IDCANCEL}));

    DestroyWindow(hDlg);
}

} // namespace
