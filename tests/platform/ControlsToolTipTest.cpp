/*
 * Exercises a tooltip control and a scroll bar in the test's virtual user layer. Mouse builds
 * synthetic mouse messages and Relay hands them to the tip with TTM_RELAYEVENT. Time passes only
 * through the fixture's virtual clock, and usertest::PumpReady then delivers whatever timers have
 * come due. Because of this the show and pop delays can be checked to the millisecond.
 */
#include <cstring>
#include <string>

#include "platform/win.h"
#include "tests/platform/ControlsTestSupport.h"

namespace {

using controltest::At;
using controltest::Parent;

class ControlsToolTip : public usertest::UserTest {
protected:
    // The clock starts at 1000 and moves only when a test calls Advance. A delay such as the 500
    // ms initial time elapses only after an Advance that is followed by PumpReady.
    platform::ScopedVirtualClock clock{1000};
};

// At packs the client point into lParam, and pt gets the same point shifted by 100 each way.
// Client (10,10) therefore gives pt (110,110), and the placement checks below expect the shown
// tip's top-left at (110,130).
MSG Mouse(HWND hWnd, UINT message, int x, int y) {
    MSG msg;
    msg.hwnd = hWnd;
    msg.message = message;
    msg.lParam = At(x, y);
    msg.pt = {x + 100, y + 100};
    return msg;
}

// msg is a local copy, and it lives until SendMessage returns, which is as long as the tip reads
// it through the pointer.
void Relay(HWND tip, MSG msg) {
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

TEST_F(ControlsToolTip, ShowsAfterTheDelayAndPopsOnAClickOrLater) {
    Parent parent;
    const HWND button = parent.Make(WC_BUTTON, BS_PUSHBUTTON, 1, "ok", {0, 0, 80, 30});
    const HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0,
                                    0, parent.hwnd, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tip);
    TOOLINFO info;
    info.hwnd = button;
    info.uId = 1;
    info.rect = {0, 0, 80, 30};
    info.lpszText = const_cast<char*>("确定");
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
    // The tip rejects a second tool with the same hwnd and uId pair.
    EXPECT_FALSE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info))); // once per tool
    EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);

    Relay(tip, Mouse(button, WM_MOUSEMOVE, 10, 10));
    // At 499 ms after the move the tip is still hidden, and one more millisecond shows it, so the
    // boundary is exact.
    clock->Advance(499);
    usertest::PumpReady();
    EXPECT_FALSE(IsWindowVisible(tip));
    clock->Advance(1);
    usertest::PumpReady();
    EXPECT_TRUE(IsWindowVisible(tip));
    RECT rect;
    GetWindowRect(tip, &rect);
    EXPECT_EQ(rect.left, 110); // at the mouse, below it
    EXPECT_EQ(rect.top, 130);

    // The text may change while it shows.
    info.lpszText = const_cast<char*>("取消");
    SendMessage(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
    char text[80] = {};
    // TTM_GETTEXT writes into the buffer that lpszText points to, so info is reused with a zeroed
    // local buffer.
    info.lpszText = text;
    SendMessage(tip, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, "取消");

    // A click puts it away; it does not come back while the mouse stays.
    Relay(tip, Mouse(button, WM_LBUTTONDOWN, 10, 10));
    EXPECT_FALSE(IsWindowVisible(tip));
    // A one-pixel move inside the tool does not restart the delay after a click, even once 1000 ms
    // have passed.
    Relay(tip, Mouse(button, WM_MOUSEMOVE, 11, 10));
    clock->Advance(1000);
    usertest::PumpReady();
    EXPECT_FALSE(IsWindowVisible(tip));

    // Leaving and coming back shows it again; it goes by itself after the
    // pop-up time.
    Relay(tip, Mouse(button, WM_MOUSEMOVE, 200, 10));
    Relay(tip, Mouse(button, WM_MOUSEMOVE, 10, 10));
    clock->Advance(500);
    usertest::PumpReady();
    EXPECT_TRUE(IsWindowVisible(tip));
    // The tip hides itself once it has been shown for 5000 ms.
    clock->Advance(5000);
    usertest::PumpReady();
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(ControlsToolTip, InactiveTipsStayHiddenAndCallbacksAskForText) {
    Parent parent;
    const HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, parent.hwnd, nullptr,
                                    nullptr, nullptr);
    TOOLINFO info;
    // TTF_IDISHWND makes uId the window handle, so the whole window is the tool.
    // LPSTR_TEXTCALLBACK makes the tip ask its parent for the text through TTN_GETDISPINFO.
    info.uFlags = TTF_IDISHWND;
    info.hwnd = parent.hwnd;
    info.uId = reinterpret_cast<UINT_PTR>(parent.hwnd);
    info.lpszText = LPSTR_TEXTCALLBACK;
    SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info));
    SendMessage(tip, TTM_ACTIVATE, FALSE, 0);
    Relay(tip, Mouse(parent.hwnd, WM_MOUSEMOVE, 5, 5));
    // 600 ms is past the initial delay, so the tip stays hidden only because it is inactive.
    clock->Advance(600);
    usertest::PumpReady();
    EXPECT_FALSE(IsWindowVisible(tip));

    int asked = 0;
    parent.onNotify = [&](const NMHDR* header) -> LRESULT {
        if (header->code == TTN_GETDISPINFO) {
            ++asked;
            std::strcpy(reinterpret_cast<NMTTDISPINFO*>(const_cast<NMHDR*>(header))->szText, "玩家");
        }
        return 0;
    };
    SendMessage(tip, TTM_ACTIVATE, TRUE, 0);
    Relay(tip, Mouse(parent.hwnd, WM_MOUSEMOVE, 300, 300)); // off and on again
    Relay(tip, Mouse(parent.hwnd, WM_MOUSEMOVE, 5, 5));
    clock->Advance(500);
    usertest::PumpReady();
    EXPECT_TRUE(IsWindowVisible(tip));
    // The text is asked for once per showing.
    EXPECT_EQ(asked, 1);
    // The tool's window hears the tip show and go.
    SendMessage(tip, TTM_POP, 0, 0);
    // Notifications are looked up by the tool's id, and here that id is the window handle cast to
    // int. The expected order is: ask for text, show, pop.
    const std::vector<int> heard =
        parent.Notifications(static_cast<int>(reinterpret_cast<UINT_PTR>(parent.hwnd)));
    EXPECT_EQ(heard, std::vector<int>({static_cast<int>(TTN_GETDISPINFO), static_cast<int>(TTN_SHOW),
                                       static_cast<int>(TTN_POP)}));
}

TEST_F(ControlsToolTip, ScrollBarMovesWithinItsRange) {
    Parent parent;
    std::vector<WORD> codes;
    const HWND bar = parent.Make(WC_SCROLLBAR, SBS_VERT, 4, "", {0, 0, 16, 200});
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 500;
    // nPos 500 is clamped to nMax - nPage + 1 = 99 - 10 + 1 = 90, and SetScrollInfo returns that
    // new position.
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 90); // the last page
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 90);
    // SetScrollPos returns the previous position, 90, while it sets the position to 5.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 5, TRUE), 90);
    int low = -1, high = -1;
    EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &low, &high));
    EXPECT_EQ(high, 99);
    // The window's own bars keep their values too.
    SetScrollRange(parent.hwnd, SB_VERT, 0, 20, FALSE);
    // With no page set, 30 is clamped to the range's maximum of 20.
    SetScrollPos(parent.hwnd, SB_VERT, 30, FALSE);
    EXPECT_EQ(GetScrollPos(parent.hwnd, SB_VERT), 20);
    // A click on the lower arrow asks the parent to scroll a line down.
    int heard = -1;
    usertest::Recorder::Get().SetHandler(
        parent.hwnd, [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            // Only the first WM_VSCROLL from the bar is recorded (heard < 0). Later codes, such as
            // those sent on button up, are ignored.
            if (message == WM_VSCROLL && reinterpret_cast<HWND>(lParam) == bar && heard < 0)
                heard = LOWORD(wParam);
            return std::nullopt;
        });
    // (5,195) in the 16 x 200 bar falls on the lower arrow.
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 195));
    SendMessage(bar, WM_LBUTTONUP, 0, At(5, 195));
    EXPECT_EQ(heard, SB_LINEDOWN);
}

} // namespace
