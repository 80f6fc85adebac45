#include "platform/win.h"
#include "tests/platform/ControlsTestSupport.h"

namespace {

using controltest::Parent;
using controltest::TextOf;
using controltest::Type;

class ControlsEdit : public usertest::UserTest {};

DWORD Selection(HWND edit) {
    return static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0));
}

void Key(HWND edit, UINT key) {
    SendMessage(edit, WM_KEYDOWN, key, 1);
}

TEST_F(ControlsEdit, ALimitNeverSplitsADoubleByteCharacter) {
    Parent parent;
    const HWND edit = parent.Make(WC_EDIT, ES_AUTOHSCROLL, 3);
    SendMessage(edit, EM_LIMITTEXT, 5, 0);
    Type(edit, "ab中文"); // 6 bytes: the second character does not fit whole
    EXPECT_EQ(TextOf(edit), "ab中");
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 5);
    const std::vector<int> expected = {EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE,
                                       EN_UPDATE, EN_CHANGE, EN_MAXTEXT};
    EXPECT_EQ(parent.Commands(3), expected);
    // A replacement is held to the limit as well.
    SendMessage(edit, EM_SETSEL, 0, 1);
    SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("文字"));
    EXPECT_EQ(TextOf(edit), "文b中");
    EXPECT_EQ(Selection(edit), MAKELONG(2, 2));
    // EM_LIMITTEXT 0 lifts the limit; setting the text ignores it anyway.
    SendMessage(edit, EM_LIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(ControlsEdit, CaretMovesAndDeletesWholeCharacters) {
    Parent parent;
    const HWND edit = parent.Make(WC_EDIT, ES_AUTOHSCROLL, 3, "a中b文");
    SendMessage(edit, EM_SETSEL, 2, 2); // inside 中: moves to its start
    EXPECT_EQ(Selection(edit), MAKELONG(1, 1));
    Key(edit, VK_RIGHT);
    EXPECT_EQ(Selection(edit), MAKELONG(3, 3));
    Key(edit, VK_LEFT);
    EXPECT_EQ(Selection(edit), MAKELONG(1, 1));
    Key(edit, VK_DELETE);
    EXPECT_EQ(TextOf(edit), "ab文");
    Key(edit, VK_END);
    Type(edit, "\b");
    EXPECT_EQ(TextOf(edit), "ab");
    // A trail byte that looks like a lead byte: 中 is D6 D0; the walk from the
    // start knows D0 is a trail.
    SetWindowText(edit, "中中");
    Key(edit, VK_END);
    Type(edit, "\b");
    EXPECT_EQ(TextOf(edit), "中");
    // A lead byte without a valid trail byte is dropped.
    Type(edit, std::string("\xD6\x0D", 2));
    EXPECT_EQ(TextOf(edit), "中");
}

TEST_F(ControlsEdit, ReadOnlyNumberAndPasswordFields) {
    Parent parent;
    const HWND readOnly = parent.Make(WC_EDIT, ES_READONLY, 1, "fixed");
    Type(readOnly, "x\b");
    EXPECT_EQ(TextOf(readOnly), "fixed");
    SendMessage(readOnly, EM_SETREADONLY, FALSE, 0);
    Type(readOnly, "!");
    EXPECT_EQ(TextOf(readOnly), "!fixed");

    const HWND number = parent.Make(WC_EDIT, ES_NUMBER, 2);
    Type(number, "1a2");
    EXPECT_EQ(TextOf(number), "12");

    const HWND password = parent.Make(WC_EDIT, ES_PASSWORD, 4);
    EXPECT_EQ(SendMessage(password, EM_GETPASSWORDCHAR, 0, 0), '*');
    Type(password, "密码");
    EXPECT_EQ(TextOf(password), "密码");
    platform::SetClipboardText("before");
    SendMessage(password, EM_SETSEL, 0, -1);
    SendMessage(password, WM_COPY, 0, 0);
    SendMessage(password, WM_CUT, 0, 0);
    EXPECT_EQ(platform::ClipboardText(), "before"); // a password never leaves
    EXPECT_EQ(TextOf(password), "密码");
}

TEST_F(ControlsEdit, ClipboardUndoAndSelectionBetweenFields) {
    Parent parent;
    const HWND from = parent.Make(WC_EDIT, 0, 1, "你好 world");
    const HWND to = parent.Make(WC_EDIT, 0, 2);
    SendMessage(from, EM_SETSEL, 0, 4);
    SendMessage(from, WM_CHAR, 0x18, 1); // Ctrl+X
    EXPECT_EQ(TextOf(from), " world");
    SendMessage(to, WM_CHAR, 0x16, 1); // Ctrl+V
    SendMessage(to, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(to), "你好你好");
    EXPECT_TRUE(SendMessage(from, EM_CANUNDO, 0, 0));
    SendMessage(from, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(from), "你好 world");
    // A single line keeps only the first line of what is pasted.
    platform::SetClipboardText("one\r\ntwo");
    SendMessage(to, EM_SETSEL, 0, -1);
    SendMessage(to, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(to), "one");
    EXPECT_TRUE(SendMessage(to, EM_GETMODIFY, 0, 0));
    SendMessage(to, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(Selection(to), MAKELONG(3, 3));
}

TEST_F(ControlsEdit, MultiLineTextLinesAndReturn) {
    Parent parent;
    const HWND edit = parent.Make(WC_EDIT, ES_MULTILINE | ES_WANTRETURN, 6, "", {0, 0, 200, 120});
    EXPECT_TRUE(SendMessage(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
    Type(edit, "第一\r二");
    EXPECT_EQ(TextOf(edit), "第一\r\n二");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 1, 0), 6);
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 6, 0), 2);
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, 7, 0), 1);
    char line[16] = {};
    *reinterpret_cast<WORD*>(line) = sizeof line;
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line)), 4);
    EXPECT_EQ(std::string(line, 4), "第一");
    // One backspace takes the whole line break.
    Key(edit, VK_HOME);
    Type(edit, "\b");
    EXPECT_EQ(TextOf(edit), "第一二");
    // Text set from outside is not reported by a multi-line edit.
    parent.heard.clear();
    SetWindowText(edit, "x");
    EXPECT_TRUE(parent.Commands(6).empty());
}

TEST_F(ControlsEdit, FocusIsReportedAndTheMouseSetsTheCaret) {
    Parent parent;
    const HWND edit = parent.Make(WC_EDIT, 0, 9, "abcdef", {0, 0, 300, 24});
    SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, controltest::At(1000, 5)); // far right: the end
    SendMessage(edit, WM_LBUTTONUP, 0, controltest::At(1000, 5));
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Selection(edit), MAKELONG(6, 6));
    SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, controltest::At(0, 5));
    SendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, controltest::At(1000, 5));
    SendMessage(edit, WM_LBUTTONUP, 0, controltest::At(1000, 5));
    EXPECT_EQ(Selection(edit), MAKELONG(0, 6));
    SetFocus(parent.hwnd);
    EXPECT_EQ(parent.Commands(9), std::vector<int>({EN_SETFOCUS, EN_KILLFOCUS}));
}

} // namespace
