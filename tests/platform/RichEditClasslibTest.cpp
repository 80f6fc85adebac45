/*
 * Drives a rich edit display through the class-library wrappers the way a chat pane does: a
 * CLinkPane window parents a CRichEditCtrl, and every step goes through the wrapper methods rather
 * than raw messages. The test sets a default format, turns on link events and appends formatted
 * segments by selecting each new piece and then formatting it. It then checks positions, lines and
 * byte counts, and sends a press on the link that reaches CLinkPane::OnNotify as EN_LINK. After
 * that it covers selection formats, copying, the text limit, clearing, picture insertion and line
 * scrolling.
 */
#include <cstring>
#include <string>

#include "platform/classlib.h"
#include "tests/platform/UserTestSupport.h"

namespace {

class RichEditClasslib : public usertest::UserTest {};

// A pane that takes the link presses of its display, as the chat pane does.
class CLinkPane : public CWnd {
public:
    // The text of the last link pressed, read from the display over the link's range; empty until
    // a press arrives.
    std::string clicked;

protected:
    // Only the header at the front of lParam is read until the code is EN_LINK. Setting *pResult
    // to 1 and returning TRUE tells the display the press was taken, so it does not act on it
    // itself. Every other notification goes on to the base class.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        const auto* link = reinterpret_cast<const ENLINK*>(lParam);
        if (link->nmhdr.code == EN_LINK && link->msg == WM_LBUTTONDOWN) {
            auto* display = static_cast<CRichEditCtrl*>(CWnd::FromHandle(link->nmhdr.hwndFrom));
            display->GetTextRange(link->chrg.cpMin, link->chrg.cpMax, clicked);
            *pResult = 1;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

TEST_F(RichEditClasslib, TheChatDisplaysAppendThroughTheWrappers) {
    EXPECT_TRUE(AfxInitRichEdit2());
    CLinkPane pane;
    ASSERT_TRUE(pane.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CRichEditCtrl display;
    ASSERT_TRUE(display.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL,
                               CRect(0, 0, 300, 120), &pane, 1005));

    CHARFORMAT2 byDefault; // the larger record is read as far as it goes
    byDefault.dwMask = CFM_SIZE | CFM_FACE;
    byDefault.yHeight = 200;
    std::strcpy(byDefault.szFaceName, "宋体");
    EXPECT_TRUE(display.SetDefaultCharFormat(byDefault));
    CHARFORMAT read;
    EXPECT_EQ(display.GetDefaultCharFormat(read) & CFM_SIZE, static_cast<DWORD>(CFM_SIZE));
    EXPECT_EQ(read.yHeight, 200);

    // SetEventMask returns the mask in force before the call, so 0 shows that no events are sent
    // by default.
    EXPECT_EQ(display.SetEventMask(display.GetEventMask() | ENM_LINK), 0u);
    EXPECT_EQ(display.GetEventMask(), ENM_LINK);
    // Each call returns the colour in force before it: first the system window colour, then the
    // one just set.
    EXPECT_EQ(display.SetBackgroundColor(FALSE, 0xFFFFF0), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(display.SetBackgroundColor(FALSE, 0xFFFFF0), 0xFFFFF0u);

    // One segment after another: to the end, the text, its format.
    const auto append = [&](const char* text, DWORD effects, COLORREF color) {
        // The caret goes to the end and its position is kept as start, so after ReplaceSel the
        // range from start to the end of text is exactly the new segment and the format lands on
        // it alone.
        display.SetSel(-1, -1);
        long start = 0;
        long end = 0;
        display.GetSel(start, end);
        display.ReplaceSel(text);
        display.SetSel(start, -1);
        CHARFORMAT format;
        format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET;
        format.dwEffects = effects;
        format.crTextColor = color;
        format.yHeight = 180;
        format.bCharSet = GB2312_CHARSET;
        std::strcpy(format.szFaceName, "宋体");
        EXPECT_TRUE(display.SetSelectionCharFormat(format));
        display.HideSelection(TRUE, FALSE);
    };
    append(" 欢迎来到", 0, 0);
    append("岚驿坊\r\n", CFE_BOLD, 0x5C83A3);
    append("规则", CFE_LINK | CFE_UNDERLINE, 255);
    append("\r\n", 0, 0);
    EXPECT_EQ(display.GetLineCount(), 3);
    // 9 + 8 + 4 + 2 bytes for the four segments gives 23.
    EXPECT_EQ(display.GetTextLength(), 23); // bytes, breaks as "\r\n"
    std::string text;
    // 12 positions: 5 + 3 + break + 2 + break; their bytes are 9 + 6 + 1 + 4 + 1 = 21, with each
    // break read as one \r.
    EXPECT_EQ(display.GetTextRange(0, -1, text), 21); // bytes of 12 positions
    EXPECT_EQ(text, " 欢迎来到岚驿坊\r规则\r");
    EXPECT_EQ(display.LineIndex(1), 9);
    EXPECT_EQ(display.LineLength(9), 2);
    EXPECT_EQ(display.LineFromChar(10), 1);

    // A press on the link reaches the pane with its range.
    display.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 20));
    EXPECT_EQ(pane.clicked, "规则");

    display.SetSel(5, 8);
    // Positions 5..7 are the bold segment that follows the first five.
    EXPECT_EQ(display.GetSelText(), "岚驿坊");
    EXPECT_EQ(display.GetSelectionType(), SEL_TEXT | SEL_MULTICHAR);
    CHARFORMAT selected;
    display.GetSelectionCharFormat(selected);
    EXPECT_EQ(selected.dwEffects & CFE_BOLD, static_cast<DWORD>(CFE_BOLD));
    EXPECT_EQ(selected.crTextColor, 0x5C83A3u);
    display.Copy();
    EXPECT_EQ(platform::ClipboardText(), "岚驿坊");

    display.LimitText(100);
    EXPECT_EQ(display.GetLimitText(), 100);
    display.LimitText();
    EXPECT_EQ(display.GetLimitText(), 65536);

    // The clearing of the chat pane.
    display.SetReadOnly(FALSE);
    display.SetSel(0, -1);
    display.Clear();
    display.SetReadOnly(TRUE);
    EXPECT_EQ(display.GetTextLength(), 0);
    EXPECT_EQ(display.GetLineCount(), 1);

    // The bitmap is deleted right after insertion, so the display must hold its own copy; the
    // picture counts as one position.
    const HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    EXPECT_TRUE(display.InsertBitmap(bitmap));
    DeleteObject(bitmap);
    EXPECT_EQ(display.GetTextLength(), 1);
    for (int i = 0; i < 30; ++i)
        display.ReplaceSel("line\r\n");
    display.LineScroll(-100);
    display.LineScroll(2);
    EXPECT_EQ(display.GetFirstVisibleLine(), 2);
    EXPECT_FALSE(display.CanUndo());
}

} // namespace
