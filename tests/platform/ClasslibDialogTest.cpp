/*
 * Tests of the classlib dialog wrappers build templates in memory and run them on a headless user
 * layer: a child template made into a bound pane, a modal box ended by keys, centring on the
 * owner, a self-deleting modeless box, a message box's owner, and focus and default-button moves.
 * CNotingDialog logs each hook it passes through, so the tests compare the order of load, init,
 * ok, save, cancel, timer, gone and deleted against expected lists. Modal runs are steered from
 * inside the dialog's own loop by handlers on a helper window that act on posted WM_APP messages.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/classlib.h"
#include "tests/platform/DialogTestSupport.h"

namespace {

using dialogtest::Item;
using platform::res::DialogTemplate;

class ClasslibDialog : public dialogtest::DialogTest {};

// A pane made from a child template, as a form view or a dialog bar is.
class CPaneWnd : public CWnd {
public:
    std::vector<UINT> seen;

protected:
    // The creation, initialisation and font messages are recorded in the order they arrive, and
    // every message still goes to the base class.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_NCCREATE || message == WM_INITDIALOG || message == WM_SETFONT)
            seen.push_back(message);
        return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
};

// A DS_CONTROL child template of 100 by 40 units with a button and an edit; the edit at 30, 8
// units lands at 45, 12 pixels, the same 1.5 scale the centring test shows.
DialogTemplate PaneTemplate() {
    DialogTemplate t;
    t.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
    t.cx = 100;
    t.cy = 40;
    t.items = {Item("DlgTestButton", 1001, WS_TABSTOP, 4, 8, 20, 10), Item("DlgTestEdit", 1002, WS_TABSTOP, 30, 8, 40, 10)};
    return t;
}

TEST_F(ClasslibDialog, ChildTemplateMakesABoundPane) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    CPaneWnd pane;
    const DialogTemplate t = PaneTemplate();
    // The window is bound to pane, so FromHandlePermanent finds the object and the pane sees
    // WM_NCCREATE first and WM_INITDIALOG last.
    ASSERT_TRUE(pane.CreateDlgIndirect(&t, &frame));
    EXPECT_EQ(CWnd::FromHandlePermanent(pane.m_hWnd), &pane);
    EXPECT_EQ(pane.GetParent(), &frame);
    EXPECT_TRUE(pane.IsWindowVisible());
    // The object saw the window's first message and its initialisation.
    ASSERT_FALSE(pane.seen.empty());
    EXPECT_EQ(pane.seen.front(), static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(pane.seen.back(), static_cast<UINT>(WM_INITDIALOG));
    RECT r;
    ::GetWindowRect(::GetDlgItem(pane.m_hWnd, 1002), &r);
    EXPECT_EQ(r.left, 45);
    EXPECT_EQ(r.top, 12);
    pane.SetDlgItemText(1002, "abc");
    char text[8];
    EXPECT_EQ(pane.GetDlgItemText(1002, text, sizeof text), 3);
    EXPECT_STREQ(text, "abc");
    pane.DestroyWindow();
    EXPECT_EQ(pane.m_hWnd, nullptr);

    // A missing template is a failure, not a crash.
    platform::res::ResourceTable empty;
    // With an empty table the lookup of template 141 fails; the table is uninstalled again
    // afterwards so later tests do not find it.
    platform::res::InstallResourceTable(&empty);
    CPaneWnd missing;
    EXPECT_FALSE(missing.CreateDlg(MAKEINTRESOURCE(141), &frame));
    EXPECT_EQ(missing.m_hWnd, nullptr);
    platform::res::InstallResourceTable(nullptr);
}

// A dialog that notes what happens to it.
class CNotingDialog : public CDialog {
public:
    explicit CNotingDialog(std::vector<std::string>* log, CWnd* parent = nullptr)
        : CDialog(276, parent), m_log(log) {}
    ~CNotingDialog() override { Note("deleted"); }
    // When set, cancelling or a timer tick destroys the window and PostNcDestroy deletes the
    // object, so such a dialog must be created with new.
    bool selfDeleting = false;
    // When set, OnCancel logs and returns without ending the dialog.
    bool refuseCancel = false;

protected:
    void Note(const std::string& line) {
        if (m_log)
            m_log->push_back(line);
    }
    BOOL OnInitDialog() override {
        // The base OnInitDialog runs first, which is why load is logged before init; the 100 ms
        // timer drives the self-deleting timer case.
        CDialog::OnInitDialog();
        Note("init");
        SetTimer(1, 100, nullptr);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override {
        // Only the direction is logged; save comes after ok because the base OnOK exchanges data
        // before ending the dialog.
        Note(pDX->m_bSaveAndValidate ? "save" : "load");
    }
    void OnOK() override {
        Note("ok");
        CDialog::OnOK();
    }
    void OnCancel() override {
        // Logging comes first so a refused cancel still shows in the log; a self-deleting dialog
        // is destroyed rather than ended, since it runs modeless.
        Note("cancel");
        if (refuseCancel)
            return;
        if (selfDeleting)
            DestroyWindow();
        else
            CDialog::OnCancel();
    }
    void OnTimer(UINT_PTR) override {
        // Each tick is logged; the modeless test advances the clock 100 ms per pump, so the first
        // pump brings a tick.
        Note("timer");
        // Destroyed (and deleted) inside its own handler.
        if (selfDeleting)
            DestroyWindow();
    }
    void PostNcDestroy() override {
        // This is the last hook for the window; once the object is deleted here, nothing may touch
        // it after DestroyWindow returns.
        Note("gone");
        if (selfDeleting)
            delete this;
    }

private:
    std::vector<std::string>* m_log;
};

DialogTemplate BoxTemplate() {
    // A modal-frame popup of 220 by 104 units holding an edit that wants Return, OK as the default
    // push button, and Cancel.
    DialogTemplate t;
    t.id = 276;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.cx = 220;
    t.cy = 104;
    t.items = {Item("DlgTestEdit", 1101, WS_TABSTOP | dialogtest::kEsWantReturn, 10, 10, 200, 40),
               Item("DlgTestButton", IDOK, WS_TABSTOP | dialogtest::kBsDefPushButton, 60, 80, 50, 14),
               Item("DlgTestButton", IDCANCEL, WS_TABSTOP, 120, 80, 50, 14)};
    return t;
}

class ClasslibDialogBox : public ClasslibDialog {
protected:
    void SetUp() override {
        // The box template is installed before each test, a visible frame at 100, 50 of 800 by 600
        // serves as owner, and a helper window receives the posted handlers.
        ClasslibDialog::SetUp();
        table.dialogs.push_back(BoxTemplate());
        platform::res::InstallResourceTable(&table);
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 100, 50, 800, 600, nullptr, nullptr));
        helper = usertest::MakeWindow();
    }
    void TearDown() override {
        // The table is uninstalled before the base teardown so no later fixture finds it.
        platform::res::InstallResourceTable(nullptr);
        ClasslibDialog::TearDown();
    }
    // The user presses the keys one after the other, each once the one
    // before has been handled (a key goes to where the focus is when it is
    // pressed).
    void TypeKeys(std::vector<UINT> keys, BOOL* ownerEnabled) {
        // Each WM_APP records the frame's enabled state, presses key number wParam and posts the
        // next index, so a key is pressed only after the one before has been handled; the final
        // post only records.
        usertest::Recorder::Get().SetHandler(
            helper, [this, keys, ownerEnabled](HWND h, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                if (message != WM_APP)
                    return std::nullopt;
                *ownerEnabled = frame.IsWindowEnabled();
                if (wParam < keys.size()) {
                    platform::headless::PressKey(keys[wParam]);
                    PostMessage(h, WM_APP, wParam + 1, 0);
                }
                return 0;
            });
        // This first post takes effect once DoModal's loop starts pumping.
        PostMessage(helper, WM_APP, 0, 0);
    }
    // Posts a message whose handler (run inside the dialog's loop) acts.
    void WhenUp(std::function<void()> act) {
        // The handler returns nullopt even after acting, leaving the message to default handling.
        usertest::Recorder::Get().SetHandler(helper, [act](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_APP)
                act();
            return std::nullopt;
        });
        PostMessage(helper, WM_APP, 0, 0);
    }
    platform::res::ResourceTable table;
    CWnd frame;
    HWND helper = nullptr;
};

// The first case shows Return in the want-return edit does not press the default button, and the
// third that a refused cancel keeps the dialog up for the keys that follow; in every case the
// frame is disabled during the loop, enabled after, and the window is gone.
TEST_F(ClasslibDialogBox, DoModalEndsThroughOnOkAndOnCancel) {
    struct Case {
        const char* what;
        std::vector<UINT> keys;
        bool refuseCancel;
        INT_PTR result;
        std::vector<std::string> log;
    } cases[] = {
        {"Enter in the edit is a new line, then OK by Tab and Enter", {VK_RETURN, VK_TAB, VK_RETURN}, false,
         IDOK, {"load", "init", "ok", "save", "gone"}},
        {"Escape", {VK_ESCAPE}, false, IDCANCEL, {"load", "init", "cancel", "gone"}},
        {"a refused Cancel, then OK", {VK_ESCAPE, VK_TAB, VK_RETURN}, true, IDOK,
         {"load", "init", "cancel", "ok", "save", "gone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        CNotingDialog dialog(&log, &frame);
        dialog.refuseCancel = c.refuseCancel;
        BOOL frameEnabled = TRUE;
        TypeKeys(c.keys, &frameEnabled);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(log, c.log);
        EXPECT_FALSE(frameEnabled);
        EXPECT_TRUE(frame.IsWindowEnabled());
        EXPECT_EQ(dialog.m_hWnd, nullptr);
    }
}

TEST_F(ClasslibDialogBox, ModalDialogIsCentredOnItsOwner) {
    // The window that is active inside the loop is the dialog itself, so its rectangle is read
    // there before Escape ends it.
    CNotingDialog dialog(nullptr, &frame);
    RECT placed{};
    WhenUp([&] {
        ::GetWindowRect(::GetActiveWindow(), &placed);
        platform::headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // 220 x 104 units are 330 x 156 pixels, in the middle of the frame.
    EXPECT_EQ(placed.left, 100 + (800 - 330) / 2);
    EXPECT_EQ(placed.top, 50 + (600 - 156) / 2);
    EXPECT_EQ(placed.right - placed.left, 330);
}

// Each dialog is made with new and with no parent pointer, yet CreateIndirect gives it the frame
// as owner; after the ending action the loop pumps up to ten 100 ms steps until deleted is logged.
TEST_F(ClasslibDialogBox, ModelessSelfDeletingDialogGoesWithItsWindow) {
    struct Case {
        const char* what;
        std::function<void(CNotingDialog*)> end;
        std::vector<std::string> log;
    } cases[] = {
        {"Cancel clicked",
         [](CNotingDialog* dialog) {
             RECT r;
             ::GetWindowRect(::GetDlgItem(dialog->m_hWnd, IDCANCEL), &r);
             // Clicking two pixels inside Cancel runs OnCancel, which destroys the self-deleting
             // dialog.
             platform::headless::Click(r.left + 2, r.top + 2);
         },
         {"load", "init", "cancel", "gone", "deleted"}},
        {"its own timer", [](CNotingDialog*) {}, {"load", "init", "timer", "gone", "deleted"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        auto* dialog = new CNotingDialog(&log);
        dialog->selfDeleting = true;
        DialogTemplate t = BoxTemplate();
        t.style |= WS_VISIBLE;
        ASSERT_TRUE(dialog->CreateIndirect(&t, &frame));
        EXPECT_EQ(::GetWindow(dialog->m_hWnd, GW_OWNER), frame.m_hWnd);
        EXPECT_TRUE(frame.IsWindowEnabled()); // modeless: the owner goes on
        c.end(dialog);
        // log.back() is read before any pump, which relies on init already being logged during
        // CreateIndirect.
        for (int i = 0; i < 10 && log.back() != "deleted"; ++i) {
            clock->Advance(100);
            dialogtest::PumpDialog(nullptr);
        }
        EXPECT_EQ(log, c.log);
    }
}

// The message box runs modally; its caption and owner are read from inside its loop, and the frame
// is enabled again once it returns.
TEST_F(ClasslibDialogBox, WindowsMessageBoxIsOwnedByTheWindow) {
    char caption[16] = {};
    HWND owner = nullptr;
    WhenUp([&] {
        HWND box = ::GetActiveWindow();
        ::GetWindowText(box, caption, sizeof caption);
        owner = ::GetWindow(box, GW_OWNER);
        platform::headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(frame.MessageBox("保险箱打开失败。", "游戏", MB_OKCANCEL | MB_ICONSTOP), IDCANCEL);
    EXPECT_STREQ(caption, "游戏");
    EXPECT_EQ(owner, frame.m_hWnd);
    EXPECT_TRUE(frame.IsWindowEnabled());
}

// A visible modeless box puts the focus on its first tab stop, the edit; NextDlgCtrl and
// PrevDlgCtrl step through the tab stops, and GetDefID reports IDOK, from kBsDefPushButton, with
// DC_HASDEFID in the high word.
TEST_F(ClasslibDialogBox, FocusAndDefaultButton) {
    CNotingDialog dialog(nullptr);
    DialogTemplate t = BoxTemplate();
    t.style |= WS_VISIBLE;
    ASSERT_TRUE(dialog.CreateIndirect(&t, &frame));
    HWND edit = ::GetDlgItem(dialog.m_hWnd, 1101);
    EXPECT_EQ(::GetFocus(), edit);
    dialog.NextDlgCtrl();
    EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), IDOK);
    dialog.PrevDlgCtrl();
    EXPECT_EQ(::GetFocus(), edit);
    EXPECT_EQ(dialog.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
    dialog.SetDefID(IDCANCEL);
    EXPECT_EQ(dialog.GetDefID(), static_cast<DWORD>(MAKELONG(IDCANCEL, DC_HASDEFID)));
    CPaneWnd notAControl;
    dialog.GotoDlgCtrl(&notAControl); // no window: nothing happens
    EXPECT_EQ(::GetFocus(), edit);
    // This dialog lives on the stack and does not delete itself, so its window is destroyed here
    // before the object goes out of scope.
    dialog.DestroyWindow();
}

} // namespace
