/*
 * Tests MessageBox from inside its own modal loop. A WM_APP message is posted to a helper window
 * before the call, and the box's loop dispatches it once the box is active. The helper records the
 * owner's enabled state and the box's extended style and caption, then acts with keys, clicks or
 * close messages. DialogMessageBoxLayout separately checks LayOutMessageBox's geometry against a
 * memory DC that has a 12-pixel font selected.
 */
#include <functional>

#include "platform/user/MessageBoxLayout.h"

#include "tests/platform/DialogTestSupport.h"

namespace {

using platform::headless::PressKey;

class DialogMessageBox : public dialogtest::DialogTest {
protected:
    // Runs a message box owned by main while the user does what act says,
    // once the box is up (act gets the box).
    int Run(UINT type, const std::function<void(HWND)>& act, const char* text = "确定退出吗？") {
        HWND user = usertest::MakeWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_APP)
                return std::nullopt;
            // The box is the active window while its loop dispatches the posted message.
            HWND box = GetActiveWindow();
            seenOwnerEnabled = IsWindowEnabled(main);
            seenExStyle = static_cast<DWORD>(GetWindowLongPtr(box, GWL_EXSTYLE));
            GetWindowText(box, seenCaption, sizeof seenCaption);
            act(box);
            return 0;
        });
        // The post has to come before MessageBox, because the call blocks until the box is
        // answered.
        PostMessage(user, WM_APP, 0, 0);
        const int answer = MessageBox(main, text, "岚驿坊", type);
        DestroyWindow(user);
        return answer;
    }

    // These fields are written by the helper inside the modal loop and read after Run returns. The
    // caption buffer holds 32 chars.
    HWND main = nullptr;
    BOOL seenOwnerEnabled = TRUE;
    DWORD seenExStyle = 0;
    char seenCaption[32] = {};

    void SetUp() override {
        dialogtest::DialogTest::SetUp();
        // main is a visible 600 x 400 top-level window at the origin, and it owns every box.
        main = displaytest::MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 600, 400);
    }
};

std::function<void(HWND)> Keys(std::vector<UINT> keys) {
    // keys is captured by value because the returned function outlives the argument.
    return [keys](HWND) {
        for (UINT key : keys)
            PressKey(key);
    };
}

TEST_F(DialogMessageBox, AnswersByKeysAndClicks) {
    struct Case {
        const char* what;
        UINT type;
        std::function<void(HWND)> act;
        int answer;
    } cases[] = {
        {"OK by Enter", MB_OK, Keys({VK_RETURN}), IDOK},
        {"OK alone by Escape", MB_OK | MB_ICONINFORMATION, Keys({VK_ESCAPE}), IDOK},
        {"Cancel by Escape", MB_OKCANCEL, Keys({VK_ESCAPE}), IDCANCEL},
        {"Yes/No ignores Escape", MB_YESNO | MB_ICONQUESTION, Keys({VK_ESCAPE, VK_RETURN}), IDYES},
        {"second button default", MB_YESNO | MB_DEFBUTTON2, Keys({VK_RETURN}), IDNO},
        {"third button default", MB_YESNOCANCEL | MB_DEFBUTTON3, Keys({VK_RETURN}), IDCANCEL},
        {"Tab to the next", MB_YESNOCANCEL, Keys({VK_TAB, VK_RETURN}), IDNO},
        {"closing a Yes/No box does nothing",
         MB_YESNO,
         [](HWND box) {
             // SC_CLOSE has no effect on a Yes/No box, so the following Enter answers IDYES.
             SendMessage(box, WM_SYSCOMMAND, SC_CLOSE, 0);
             PressKey(VK_RETURN);
         },
         IDYES},
        {"closing a box with Cancel", MB_OKCANCEL, [](HWND box) { PostMessage(box, WM_CLOSE, 0, 0); }, IDCANCEL},
        {"a click on a button",
         MB_ABORTRETRYIGNORE | MB_ICONSTOP,
         [](HWND box) {
             RECT r;
             GetWindowRect(GetDlgItem(box, IDIGNORE), &r);
             // The click lands 3 pixels inside the top-left corner of the Ignore button.
             platform::headless::Click(r.left + 3, r.top + 3);
         },
         IDIGNORE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.type, c.act), c.answer);
        // The owner was disabled while the box was up and is enabled again afterwards.
        EXPECT_FALSE(seenOwnerEnabled);
        EXPECT_TRUE(IsWindowEnabled(main));
        EXPECT_EQ(GetTopWindow(nullptr), main); // the box is gone
    }
    EXPECT_STREQ(seenCaption, "岚驿坊");
    // WS_EX_TOPMOST is set only when MB_TOPMOST is given.
    EXPECT_EQ(seenExStyle & WS_EX_TOPMOST, 0u);
    Run(MB_OK | MB_TOPMOST, Keys({VK_RETURN}));
    EXPECT_NE(seenExStyle & WS_EX_TOPMOST, 0u);
}

TEST_F(DialogMessageBox, TaskModalWithoutOwnerHoldsTheThreadsWindows) {
    HWND user = usertest::MakeWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_APP) {
            // With MB_TASKMODAL and no owner, main is still disabled while the box is up.
            seenOwnerEnabled = IsWindowEnabled(main);
            PressKey(VK_RETURN);
        }
        return std::nullopt;
    });
    PostMessage(user, WM_APP, 0, 0);
    EXPECT_EQ(MessageBox(nullptr, "x", nullptr, MB_OK | MB_TASKMODAL), IDOK);
    EXPECT_FALSE(seenOwnerEnabled);
    EXPECT_TRUE(IsWindowEnabled(main));
}

// The parts of a box in the dialog font: "宋体" 12 pixels, Latin 6 wide.
class DialogMessageBoxLayout : public ::testing::Test {
protected:
    void SetUp() override {
        dc = CreateCompatibleDC(nullptr);
        font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        // old is kept so it can be selected back before the font is deleted, since a font selected
        // into a DC must not be deleted.
        old = SelectObject(dc, font);
    }
    void TearDown() override {
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
    }
    platform::MessageBoxLayout Lay(const char* text, UINT type) {
        // SIZE{6,12} is passed as the base unit size that the layout uses.
        return platform::LayOutMessageBox(dc, text, type, SIZE{6, 12});
    }
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ old = nullptr;
};

TEST_F(DialogMessageBoxLayout, IconTextAndButtonsFromTheText) {
    // Margin 10, icon 32 with a gap of 12, buttons 75 x 21 with gaps of 6.
    auto layout = Lay("确定退出吗？", MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(layout.icon.left, 10);
    EXPECT_EQ(layout.icon.top, 10);
    EXPECT_EQ(layout.text.left, 54);
    EXPECT_EQ(layout.text.right, 54 + 72);
    EXPECT_EQ(layout.text.top, 10 + (32 - 12) / 2); // in the icon's middle
    EXPECT_EQ(layout.client.cx, 176);               // the button row decides
    EXPECT_EQ(layout.client.cy, 10 + 32 + 10 + 21 + 10);
    ASSERT_EQ(layout.buttons.size(), 2u);
    EXPECT_EQ(layout.buttons[0].id, IDOK);
    EXPECT_EQ(layout.buttons[0].label, "确定");
    EXPECT_EQ(layout.buttons[0].rect.left, 10);
    EXPECT_EQ(layout.buttons[1].id, IDCANCEL);
    EXPECT_EQ(layout.buttons[1].rect.left, 10 + 75 + 6);
    EXPECT_EQ(layout.buttons[1].rect.bottom - layout.buttons[1].rect.top, 21);
    EXPECT_EQ(layout.buttons[1].rect.top, 10 + 32 + 10);

    // Without an icon the text starts at the margin; lines end the text's height.
    layout = Lay("第一行\r\n第二行\r\n第三行\r\n", MB_OK);
    EXPECT_EQ(layout.text.left, 10);
    EXPECT_EQ(layout.text.top, 10);
    EXPECT_EQ(layout.text.bottom - layout.text.top, 36);
    EXPECT_EQ(layout.client.cy, 10 + 36 + 10 + 21 + 10);
    EXPECT_EQ(layout.buttons.size(), 1u);
    EXPECT_EQ(layout.buttons[0].rect.left, (layout.client.cx - 75) / 2); // centred

    // A long text wraps at the widest line and grows the box downwards.
    std::string longText;
    for (int i = 0; i < 100; ++i)
        longText += "银子";
    layout = Lay(longText.c_str(), MB_OK | MB_ICONWARNING);
    EXPECT_LE(layout.text.right - layout.text.left, 420);
    EXPECT_GE(layout.text.right - layout.text.left, 408);
    EXPECT_EQ(layout.text.bottom - layout.text.top, 12 * ((200 * 12 + 419) / 420));
    EXPECT_EQ(layout.client.cx, layout.text.right + 10);
}

TEST_F(DialogMessageBoxLayout, ButtonsOfEachTypeAndTheDefault) {
    // An out-of-range default is clamped to the last button. DEFBUTTON2 with one button gives 0,
    // and DEFBUTTON3 with two buttons gives 1.
    struct Case {
        UINT type;
        std::vector<int> ids;
        int defaultButton;
    } cases[] = {
        {MB_OK, {IDOK}, 0},
        {MB_OK | MB_DEFBUTTON2, {IDOK}, 0},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, 1},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, 2},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, 0},
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, 1},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto layout = Lay("x", c.type);
        std::vector<int> ids;
        for (const auto& button : layout.buttons)
            ids.push_back(button.id);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(layout.defaultButton, c.defaultButton);
    }
}

} // namespace
