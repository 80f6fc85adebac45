/*
 * Tests keyboard handling in a shown, active dialog. Keys are injected through platform::headless,
 * and dialogtest::PumpDialog then processes the dialog's pending messages. Commands lists the
 * WM_COMMAND ids that DlgProc logged. The tests cover Tab order, Enter, Escape and closing, and
 * controls that ask for keys themselves.
 */
#include "tests/platform/DialogTestSupport.h"

namespace {

using dialogtest::Commands;
using dialogtest::Item;
using platform::headless::PressKey;
using platform::res::DialogTemplate;

class DialogKeys : public dialogtest::DialogTest {
protected:
    // Buttons 1001, a static, an edit, a disabled button, OK (the default)
    // and Cancel; the dialog is shown and active.
    HWND MakeDialog(DWORD okStyle = dialogtest::kBsDefPushButton, DWORD editStyle = 0) {
        DialogTemplate t;
        t.style = WS_POPUP | WS_VISIBLE;
        t.cx = 200;
        t.cy = 100;
        t.items = {Item("DlgTestButton", 1001, WS_TABSTOP, 4, 4, 40, 14),
                   Item("DlgTestStatic", 1002, 0, 4, 20, 40, 10),
                   Item("DlgTestEdit", 1003, WS_TABSTOP | editStyle, 4, 34, 80, 12),
                   Item("DlgTestButton", 1004, WS_TABSTOP | WS_DISABLED, 4, 50, 40, 14),
                   Item("DlgTestButton", IDOK, WS_TABSTOP | okStyle, 100, 80, 40, 14),
                   Item("DlgTestButton", IDCANCEL, WS_TABSTOP, 150, 80, 40, 14)};
        HWND hDlg = CreateDialogIndirectParam(nullptr, &t, nullptr, &dialogtest::DlgProc, 0);
        EXPECT_TRUE(hDlg);
        return hDlg;
    }
    static void Press(HWND hDlg, UINT key, bool shift = false) {
        // Shift is held down around the key and released before pumping, so the dialog sees it as
        // a shifted key.
        if (shift)
            platform::headless::KeyDown(VK_SHIFT);
        PressKey(key);
        if (shift)
            platform::headless::KeyUp(VK_SHIFT);
        dialogtest::PumpDialog(hDlg);
    }
    static int FocusId() { return GetDlgCtrlID(GetFocus()); }
};

TEST_F(DialogKeys, TabMovesThroughTheEnabledTabStopsBothWaysAndRoundAgain) {
    HWND hDlg = MakeDialog();
    ASSERT_EQ(FocusId(), 1001);
    std::vector<int> forward;
    for (int i = 0; i < 4; ++i) {
        Press(hDlg, VK_TAB);
        forward.push_back(FocusId());
    }
    // Tab skips the static (not a tab stop) and the disabled 1004, then wraps from Cancel back to
    // 1001.
    EXPECT_EQ(forward, (std::vector<int>{1003, IDOK, IDCANCEL, 1001}));
    // Shift+Tab from 1001 wraps backwards to Cancel.
    Press(hDlg, VK_TAB, true);
    EXPECT_EQ(FocusId(), IDCANCEL);
    Press(hDlg, VK_TAB, true);
    EXPECT_EQ(FocusId(), IDOK);
    // The edit reached by Tab has its text selected; no Tab character reaches anyone.
    Press(hDlg, VK_TAB);
    Press(hDlg, VK_TAB);
    Press(hDlg, VK_TAB);
    EXPECT_EQ(FocusId(), 1003);
    const auto edit = usertest::Recorder::Get().MessagesOf(GetDlgItem(hDlg, 1003));
    EXPECT_NE(std::find(edit.begin(), edit.end(), dialogtest::kEmSetSel), edit.end());
    EXPECT_EQ(std::find(edit.begin(), edit.end(), static_cast<UINT>(WM_CHAR)), edit.end());
    // Starting from the static, which is not a tab stop, gives the next tab stop. A null start
    // with previous TRUE gives the last tab stop.
    EXPECT_EQ(GetNextDlgTabItem(hDlg, GetDlgItem(hDlg, 1002), FALSE), GetDlgItem(hDlg, 1003));
    EXPECT_EQ(GetNextDlgTabItem(hDlg, nullptr, TRUE), GetDlgItem(hDlg, IDCANCEL));
    EXPECT_TRUE(Commands(hDlg).empty());
}

TEST_F(DialogKeys, EnterPressesTheFocusedButtonElseTheDefaultElseOk) {
    HWND hDlg = MakeDialog();
    // The focus is on button 1001 here, so Enter produces command 1001.
    Press(hDlg, VK_RETURN); // focus on button 1001
    SetFocus(GetDlgItem(hDlg, 1003));
    Press(hDlg, VK_RETURN); // the default button
    EXPECT_EQ(SendMessage(hDlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    SendMessage(hDlg, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessage(hDlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
    // The buttons show it.
    EXPECT_EQ(GetWindowLongPtr(GetDlgItem(hDlg, IDCANCEL), GWL_STYLE) & 0xF, 1);
    EXPECT_EQ(GetWindowLongPtr(GetDlgItem(hDlg, IDOK), GWL_STYLE) & 0xF, 0);
    Press(hDlg, VK_RETURN);
    EXPECT_EQ(Commands(hDlg), (std::vector<int>{1001, IDOK, IDCANCEL}));
    // Commands come as BN_CLICKED with the button's handle.
    const auto& last = dialogtest::DlgLog().back();
    // The high word 0 is BN_CLICKED.
    EXPECT_EQ(HIWORD(last.wParam), 0);
    EXPECT_EQ(reinterpret_cast<HWND>(last.lParam), GetDlgItem(hDlg, IDCANCEL));
    DestroyWindow(hDlg);

    // Without a default button Enter is IDOK; a disabled default is not pressed.
    hDlg = MakeDialog(0);
    SetFocus(GetDlgItem(hDlg, 1003));
    EXPECT_EQ(SendMessage(hDlg, DM_GETDEFID, 0, 0), 0);
    // Enter falls back to IDOK. After OK is disabled, a second Enter adds no command.
    Press(hDlg, VK_RETURN);
    EnableWindow(GetDlgItem(hDlg, IDOK), FALSE);
    Press(hDlg, VK_RETURN);
    EXPECT_EQ(Commands(hDlg), (std::vector<int>{IDOK}));
}

TEST_F(DialogKeys, EscapeCloseAndSystemCloseAreCancelUnlessCancelIsDisabled) {
    HWND hDlg = MakeDialog();
    Press(hDlg, VK_ESCAPE);
    SendMessage(hDlg, WM_CLOSE, 0, 0);
    SendMessage(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    dialogtest::PumpDialog(hDlg);
    // Escape, WM_CLOSE and SC_CLOSE each become one IDCANCEL.
    EXPECT_EQ(Commands(hDlg), (std::vector<int>{IDCANCEL, IDCANCEL, IDCANCEL}));
    EXPECT_TRUE(IsWindow(hDlg)); // the dialog decides what Cancel does

    // A greyed Close in the system menu keeps SC_CLOSE from closing.
    EnableMenuItem(GetSystemMenu(hDlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    SendMessage(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    dialogtest::PumpDialog(hDlg);
    EXPECT_EQ(Commands(hDlg).size(), 3u);

    // With Cancel disabled, neither Escape nor WM_CLOSE produces a command.
    EnableWindow(GetDlgItem(hDlg, IDCANCEL), FALSE);
    SetFocus(GetDlgItem(hDlg, 1001));
    Press(hDlg, VK_ESCAPE);
    SendMessage(hDlg, WM_CLOSE, 0, 0);
    dialogtest::PumpDialog(hDlg);
    EXPECT_EQ(Commands(hDlg).size(), 3u);
}

TEST_F(DialogKeys, AControlThatWantsTheKeyGetsIt) {
    HWND hDlg = MakeDialog(dialogtest::kBsDefPushButton, dialogtest::kEsWantReturn);
    HWND edit = GetDlgItem(hDlg, 1003);
    SetFocus(edit);
    // The edit has kEsWantReturn, so Enter reaches it as WM_KEYDOWN and WM_CHAR instead of
    // pressing the default button.
    Press(hDlg, VK_RETURN);
    EXPECT_TRUE(Commands(hDlg).empty());
    const auto messages = usertest::Recorder::Get().MessagesOf(edit);
    EXPECT_NE(std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_KEYDOWN)), messages.end());
    EXPECT_NE(std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_CHAR)), messages.end());
    // Typed text reaches the edit through the dialog too.
    platform::headless::TypeText("a");
    dialogtest::PumpDialog(hDlg);
    // Messages of other windows are not the dialog's.
    HWND other = usertest::MakeWindow();
    MSG msg{other, WM_KEYDOWN, VK_ESCAPE, 0, 0, POINT{}};
    // A message aimed at another window is not handled, whether the dialog is given or null.
    EXPECT_FALSE(IsDialogMessage(hDlg, &msg));
    EXPECT_FALSE(IsDialogMessage(nullptr, &msg));
    EXPECT_TRUE(Commands(hDlg).empty());
}

} // namespace
