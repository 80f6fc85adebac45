#pragma once
// Helpers of the dialog tests: small control classes that answer the dialog
// manager as buttons, edits and statics do (and record their messages), a
// dialog procedure that hands every message to the test, templates made in
// code, and a pump that runs messages through IsDialogMessage.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "tests/platform/DisplayTestSupport.h"

namespace dialogtest {

constexpr UINT kBmGetCheck = 0x00F0;
constexpr UINT kBmSetCheck = 0x00F1;
constexpr UINT kBmSetStyle = 0x00F4;
constexpr DWORD kBsDefPushButton = 0x1;
constexpr UINT kEmSetSel = 0x00B1;
constexpr DWORD kEsWantReturn = 0x1000;

inline std::map<HWND, HFONT>& FontsSet() {
    static std::map<HWND, HFONT> fonts;
    return fonts;
}

// A push button: BS_DEFPUSHBUTTON says it is the default; a click (button
// up) sends WM_COMMAND BN_CLICKED to the parent; BM_SETCHECK keeps a state.
inline LRESULT CALLBACK ButtonProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_BUTTON |
               ((GetWindowLongPtr(hWnd, GWL_STYLE) & 0xF) == kBsDefPushButton ? DLGC_DEFPUSHBUTTON
                                                                                : DLGC_UNDEFPUSHBUTTON);
    case kBmSetStyle:
        SetWindowLongPtr(hWnd, GWL_STYLE,
                         static_cast<LONG_PTR>((GetWindowLongPtr(hWnd, GWL_STYLE) & ~0xFL) | (wParam & 0xF)));
        break;
    case kBmSetCheck:
        SetWindowLongPtr(hWnd, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
        return 0;
    case kBmGetCheck:
        return GetWindowLongPtr(hWnd, GWLP_USERDATA);
    case WM_LBUTTONUP:
        SendMessage(GetParent(hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hWnd), 0), reinterpret_cast<LPARAM>(hWnd));
        break;
    case WM_SETFONT:
        FontsSet()[hWnd] = reinterpret_cast<HFONT>(wParam);
        break;
    }
    return usertest::Recorder::Proc(hWnd, message, wParam, lParam);
}

// An edit: wants characters, has a selection, wants Enter with ES_WANTRETURN.
inline LRESULT CALLBACK EditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE: {
        UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL;
        if ((GetWindowLongPtr(hWnd, GWL_STYLE) & kEsWantReturn) && wParam == VK_RETURN)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFONT:
        FontsSet()[hWnd] = reinterpret_cast<HFONT>(wParam);
        break;
    }
    return usertest::Recorder::Proc(hWnd, message, wParam, lParam);
}

inline LRESULT CALLBACK StaticProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE)
        return DLGC_STATIC;
    if (message == WM_SETFONT)
        FontsSet()[hWnd] = reinterpret_cast<HFONT>(wParam);
    return usertest::Recorder::Proc(hWnd, message, wParam, lParam);
}

inline bool RegisterOnce(const char* name, WNDPROC proc) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.lpszClassName = name;
    return RegisterClass(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

inline void RegisterControls() {
    static const bool registered = RegisterOnce("DlgTestButton", &ButtonProc) &&
                                   RegisterOnce("DlgTestEdit", &EditProc) &&
                                   RegisterOnce("DlgTestStatic", &StaticProc);
    (void)registered;
}

// The test's dialog procedure: the handler set for the test sees every
// message; the messages are recorded.
using DlgHandler = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;
inline DlgHandler& CurrentHandler() {
    static DlgHandler handler;
    return handler;
}
struct DlgEntry {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
inline std::vector<DlgEntry>& DlgLog() {
    static std::vector<DlgEntry> log;
    return log;
}
inline INT_PTR CALLBACK DlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    DlgLog().push_back(DlgEntry{hDlg, message, wParam, lParam});
    DlgHandler handler = CurrentHandler();
    return handler ? handler(hDlg, message, wParam, lParam) : FALSE;
}
// The command ids the dialog received, in order.
inline std::vector<int> Commands(HWND hDlg) {
    std::vector<int> ids;
    for (const DlgEntry& entry : DlgLog())
        if (entry.hwnd == hDlg && entry.message == WM_COMMAND)
            ids.push_back(LOWORD(entry.wParam));
    return ids;
}

inline platform::res::DialogItem Item(const char* className, int id, DWORD style, int x, int y, int cx, int cy,
                                      const char* text = "") {
    platform::res::DialogItem item;
    item.className = className;
    item.text = text;
    item.id = id;
    item.style = style | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

// Dispatches what is ready, the dialog's messages through IsDialogMessage.
inline void PumpDialog(HWND hDlg) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessage(hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
}

class DialogTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        RegisterControls();
        FontsSet().clear();
        DlgLog().clear();
        CurrentHandler() = nullptr;
    }
    void TearDown() override {
        displaytest::DisplayTest::TearDown();
        CurrentHandler() = nullptr;
        DlgLog().clear();
    }
};

} // namespace dialogtest
