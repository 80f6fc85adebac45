// The product's player pane: the look-on permission (menu item 1906, the
// permission message, the end of a hand) and the answer to another
// player's exit request.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/ChatView.h"
#include "app/ExitReplyPopup.h"
#include "client/GameUtil.h"
#include "app/PlayerView.h"
#include "client/PlayerCardPopup.h"
#include "client/TrayPopupDlg.h"
#include "platform/display/Headless.h"
#include "tests/app/PanesTestSupport.h"
#include "widgets/OwnerDrawMenu.h"

namespace {

using panestest::kOwnId;
using panestest::PanesTest;

// The other seated player and two lookers-on, one watching chair 0 and one watching chair 1; the
// two codes pick the permission and exit-answer requests out of the recorded ones.
constexpr int kOtherId = 6002;
constexpr int kWatcherOfOwn = 6010;
constexpr int kWatcherOfOther = 6011;
constexpr DWORD kPermissionCode = 221052;
constexpr DWORD kExitReplyCode = 400007;

// Notes item 1906 as the pane prepared it, then closes the menu.
class CTestPlayerView : public CPlayerView {
public:
    // The base prepares the menu first, so the state and text read here are what the player would
    // see. The item is found through FindItemById, which yields the menu that holds it and its
    // position; if the item is missing the text stays empty. Escape ends the menu's loop so the
    // context-menu message returns.
    void OnContextMenuHook(int nRowUser, COwnerDrawMenu* pMenu) override {
        CPlayerView::OnContextMenuHook(nRowUser, pMenu);
        itemState = pMenu->GetMenuState(kCmdAllowLook, MF_BYCOMMAND);
        int position = -1;
        COwnerDrawMenu* holder = pMenu->FindItemById(kCmdAllowLook, position);
        const MenuItemData* item = holder ? holder->GetItemData(position) : nullptr;
        itemText = item ? item->text : std::wstring();
        platform::headless::PressKey(VK_ESCAPE);
    }
    UINT itemState = 0;
    std::wstring itemText;
};

class PlayerView : public PanesTest {
protected:
    void SetUp() override {
        // Chair 0 is the own user's and chair 1 the other's, with one looker-on watching each. The
        // chat pane is made and handed to the main window before the player pane is made.
        PanesTest::SetUp();
        app.Seat(0, kOwnId, "自己");
        app.Seat(1, kOtherId, "阿明");
        app.Looker(0, kWatcherOfOwn, "看客", 0);
        app.Looker(1, kWatcherOfOther, "路人", 1);
        chat = MakePane<CChatView>(CRect(0, 200, 300, 400));
        ASSERT_NE(chat, nullptr);
        main.chat = chat;
        view = MakePane<CTestPlayerView>(CRect(0, 0, 300, 200));
        ASSERT_NE(view, nullptr);
        view->SendMessage(WM_PLAYER_VIEW_WELCOME, 0, 0);
        main.SetForegroundWindow();
    }
    // Opens the menu of the user's row from the keyboard.
    void OpenMenuOf(int userId) {
        // Only the user's row is selected, and itemText is cleared so that a menu that never
        // opened leaves it empty. The position (-1, -1) marks a context menu asked for from the
        // keyboard, so the selected row is the one the menu is for.
        CReportListCtrl& list = view->GetList();
        const int row = list.FindItemByData(static_cast<DWORD_PTR>(userId));
        ASSERT_GE(row, 0);
        list.ClearSelection();
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        view->itemText.clear();
        ::SendMessage(view->m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.m_hWnd), MAKELPARAM(-1, -1));
    }
    // Enabled means that neither the grayed bit nor the disabled bit is set in the noted state.
    bool ItemEnabled() const { return (view->itemState & (MF_GRAYED | MF_DISABLED)) == 0; }
    // A fresh start record: word 8 is 1, word 14 is 1 while a hand runs and 0 between hands, and
    // every other word is zero.
    void HandRunning(bool running) { app.SetStartWords({{8, 1}, {14, running ? 1 : 0}}); }
    // Sent rather than posted, so the pane has handled the answer by the time Permit returns.
    void Permit(int userId, int allow) {
        view->SendMessage(WM_LOOK_PERMISSION, static_cast<WPARAM>(userId), allow);
    }
    // One more byte than the text's length leaves room for the terminator; the string is then cut
    // to the count actually copied.
    std::string ChatText() {
        CRichChatCtrl& display = chat->GetDisplay();
        std::string text(static_cast<size_t>(display.GetWindowTextLength()) + 1, '\0');
        text.resize(static_cast<size_t>(display.GetWindowText(text.data(), static_cast<int>(text.size()))));
        return text;
    }
    // The open popup that holds the control.
    static HWND PopupWith(int controlId) {
        for (HWND top = ::GetTopWindow(nullptr); top; top = ::GetWindow(top, GW_HWNDNEXT))
            if (::GetDlgItem(top, controlId))
                return top;
        return nullptr;
    }
    // Lets the popups run for a while: slide in, stay, slide out.
    void RunPopups(int ms) {
        for (int run = 0; run < ms; run += CTrayPopupDlg::kSlideMs) {
            clock->Advance(CTrayPopupDlg::kSlideMs);
            usertest::PumpReady();
        }
    }
    // The player clicks the control of the popup through the display.
    static void ClickOn(HWND popup, int controlId) {
        // Clicks the middle of the control's screen rectangle through the headless display, then
        // pumps, so the popup has handled the click on return.
        RECT link{};
        ::GetWindowRect(::GetDlgItem(popup, controlId), &link);
        platform::headless::Click((link.left + link.right) / 2, (link.top + link.bottom) / 2);
        usertest::PumpReady();
    }
    void EndHand() {
        // An all-zero result record of 2048 bytes ends the hand.
        std::vector<BYTE> result(2048);
        view->ApplyGameResult(result.data(), static_cast<int>(result.size()));
    }
    // Overlapping matches count too, since each search restarts one past the last find: "aaa"
    // holds "aa" twice.
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    CChatView* chat = nullptr;
    CTestPlayerView* view = nullptr;
};

// The item is enabled only for a looker-on of chair 0 while the own client sits. Its text names
// the row's user when that user looks on and the own client does not.
TEST_F(PlayerView, TheLookItemIsOfferedOnlyForALookerOnOfTheOwnChair) {
    struct Case {
        const char* name;
        int rowUser;
        BOOL ownLookOn;
        bool enabled;
        const wchar_t* text; // null: the menu's own text
    };
    const Case cases[] = {
        {"a looker-on of the own chair", kWatcherOfOwn, FALSE, true, L"允许看客看牌"},
        {"a looker-on watching another chair", kWatcherOfOther, FALSE, false, L"允许路人看牌"},
        {"a seated player", kOtherId, FALSE, false, L"允许看牌"},
        {"the own client looks on", kWatcherOfOwn, TRUE, false, L"允许看牌"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.SetOwn(0, c.ownLookOn);
        OpenMenuOf(c.rowUser);
        EXPECT_EQ(ItemEnabled(), c.enabled);
        EXPECT_EQ(view->itemText, c.text);
    }
}

// Id 17 belongs to nobody in the test, so it is not in the allowed set.
TEST_F(PlayerView, AFreshPaneAllowsNobody) {
    EXPECT_EQ(view->AllowedCount(), 0u);
    EXPECT_FALSE(view->HasUser(17));
}

// Word 4 of the body is the looker-on's id and word 5 the allow flag. Allowing twice sends twice
// and writes the chat line twice, yet the set holds the user once, and the menu then offers to
// forbid.
TEST_F(PlayerView, PermissionIsSentKeptAndToldInTheChat) {
    HandRunning(true);
    Permit(kWatcherOfOwn, 1);
    Permit(kWatcherOfOwn, 1);
    const auto sent = app.request.Of(kPermissionCode);
    ASSERT_EQ(sent.size(), 2u) << "each permission is sent";
    EXPECT_EQ(sent[0].Word(4), kWatcherOfOwn);
    EXPECT_EQ(sent[0].Word(5), 1);
    EXPECT_EQ(view->AllowedCount(), 1u) << "but kept once";
    EXPECT_TRUE(view->HasUser(kWatcherOfOwn));
    EXPECT_EQ(Count(ChatText(), " 自己允许看客看牌 "), 2u) << ChatText();

    OpenMenuOf(kWatcherOfOwn);
    EXPECT_EQ(view->itemText, L"禁止看客看牌");

    Permit(kWatcherOfOwn, 0);
    EXPECT_EQ(app.request.Of(kPermissionCode).back().Word(5), 0);
    EXPECT_EQ(view->AllowedCount(), 0u);
    EXPECT_NE(ChatText().find(" 自己禁止看客看牌 "), std::string::npos);
}

// With sends cleared the request is still recorded, but the set and the chat stay as they were.
TEST_F(PlayerView, AFailedSendLeavesTheSetAndTheChatAsTheyWere) {
    HandRunning(true);
    app.request.sends = FALSE;
    const std::string before = ChatText();
    Permit(kWatcherOfOwn, 1);
    EXPECT_EQ(app.request.Of(kPermissionCode).size(), 1u);
    EXPECT_EQ(view->AllowedCount(), 0u);
    EXPECT_EQ(ChatText(), before);
}

// The command acts on the row that OpenMenuOf selected. Between hands it sends nothing; while a
// hand runs each command flips the user's permission, so two commands send allow and then forbid.
TEST_F(PlayerView, TheMenuCommandTogglesOnlyWhileAHandRuns) {
    OpenMenuOf(kWatcherOfOwn);
    HandRunning(false);
    view->SendMessage(WM_COMMAND, CMJGamePlayerView::kCmdAllowLook, 0);
    usertest::PumpReady();
    EXPECT_TRUE(app.request.Of(kPermissionCode).empty());

    HandRunning(true);
    view->SendMessage(WM_COMMAND, CMJGamePlayerView::kCmdAllowLook, 0);
    usertest::PumpReady();
    view->SendMessage(WM_COMMAND, CMJGamePlayerView::kCmdAllowLook, 0);
    usertest::PumpReady();
    const auto sent = app.request.Of(kPermissionCode);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Word(5), 1) << "allow first";
    EXPECT_EQ(sent[1].Word(5), 0) << "then forbid again";
}

// The result clears both the allowed set and the running flag, and the menu again offers to allow.
TEST_F(PlayerView, TheEndOfAHandEndsEveryPermissionAndTheRunningFlag) {
    HandRunning(true);
    Permit(kWatcherOfOwn, 1);
    ASSERT_EQ(view->AllowedCount(), 1u);
    std::vector<BYTE> result(2048);
    view->ApplyGameResult(result.data(), static_cast<int>(result.size()));
    EXPECT_EQ(view->AllowedCount(), 0u);
    EXPECT_FALSE(app.info.IsHandInProgress());
    OpenMenuOf(kWatcherOfOwn);
    EXPECT_EQ(view->itemText, L"允许看客看牌");
}

// The permission is the own hand's, for the running hand: a looker-on has
// no hand to show, and between hands there is none to show.
TEST_F(PlayerView, OnlyAPlayerWhileAHandRunsSendsAPermission) {
    struct Case {
        const char* name;
        bool handRunning;
        BOOL ownLookOn;
        bool sent;
    };
    const Case cases[] = {
        {"a player while a hand runs", true, FALSE, true},
        {"a player between hands", false, FALSE, false},
        {"a looker-on while a hand runs", true, TRUE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the recorded requests and the chat, and ends any hand, so the previous
        // case's grant is gone and the counts belong to this case alone.
        app.request.sent.clear();
        chat->GetDisplay().SetWindowText("");
        EndHand();
        HandRunning(c.handRunning);
        app.SetOwn(0, c.ownLookOn);
        Permit(kWatcherOfOwn, 1);
        EXPECT_EQ(app.request.Of(kPermissionCode).size(), c.sent ? 1u : 0u);
        EXPECT_EQ(view->AllowedCount(), c.sent ? 1u : 0u);
        EXPECT_EQ(Count(ChatText(), "看客看牌"), c.sent ? 1u : 0u) << ChatText();
    }
}

// A looker-on's request to see the hand is answered in the popup, for the
// hand it was asked in. The popup goes with that hand: an answer clicked as
// it goes or after the next hand started, or clicked just before the end and
// taken after it, sends nothing and grants nothing.
TEST_F(PlayerView, ALookAnswerCountsOnlyInTheHandItWasAskedIn) {
    enum class When { InTheHand, AfterTheResult, InTheNextHand, QueuedBeforeTheResult };
    struct Case {
        const char* name;
        When when;
        bool granted;
    };
    const Case cases[] = {
        {"agreed while the hand runs", When::InTheHand, true},
        {"agreed after the result", When::AfterTheResult, false},
        {"agreed in the next hand", When::InTheNextHand, false},
        {"agreed just before the result, taken after it", When::QueuedBeforeTheResult, false},
    };
    for (const Case& c : cases) {
        // Each case ends any earlier hand and starts a new one before opening the card popup, then
        // waits a second for the popup to slide fully in.
        SCOPED_TRACE(c.name);
        app.request.sent.clear();
        EndHand();
        HandRunning(true);
        view->ShowPlayerCard(kWatcherOfOwn);
        const HWND popup = PopupWith(CPlayerCardPopup::kAgreeId);
        ASSERT_NE(popup, nullptr);
        RunPopups(1000); // fully in
        switch (c.when) {
        case When::InTheHand:
            ClickOn(popup, CPlayerCardPopup::kAgreeId);
            break;
        case When::AfterTheResult:
            EndHand();
            ClickOn(popup, CPlayerCardPopup::kAgreeId);
            break;
        case When::InTheNextHand:
            EndHand();
            HandRunning(true);
            ClickOn(popup, CPlayerCardPopup::kAgreeId);
            break;
        case When::QueuedBeforeTheResult:
            // The popup's answer, as it posts it, still queued when the
            // result comes.
            view->PostMessage(WM_LOOK_PERMISSION, static_cast<WPARAM>(kWatcherOfOwn), 1);
            EndHand();
            usertest::PumpReady();
            break;
        }
        EXPECT_EQ(app.request.Of(kPermissionCode).size(), c.granted ? 1u : 0u);
        EXPECT_EQ(view->HasUser(kWatcherOfOwn), c.granted);
        // The popup goes either way, long before its thirty seconds.
        RunPopups(2000);
        EXPECT_FALSE(::IsWindow(popup));
        EXPECT_EQ(CTrayPopupDlg::OpenCount(), 0);
        // Checked again once the popup has gone, so nothing was sent while it slid out.
        EXPECT_EQ(app.request.Of(kPermissionCode).size(), c.granted ? 1u : 0u);
    }
}

// The popup may outlive its pane (the frame closes while it shows): its
// answer then goes nowhere, and nothing of the pane that is gone is read.
TEST_F(PlayerView, ALookAnswerAfterThePaneIsGoneGoesNowhere) {
    HandRunning(true);
    // A second pane of its own opens the popup and is destroyed before the click, which leaves the
    // fixture's pane untouched.
    auto* gone = MakePane<CTestPlayerView>(CRect(0, 0, 300, 200));
    ASSERT_NE(gone, nullptr);
    gone->ShowPlayerCard(kWatcherOfOwn);
    const HWND popup = PopupWith(CPlayerCardPopup::kAgreeId);
    ASSERT_NE(popup, nullptr);
    RunPopups(1000);
    gone->DestroyWindow();
    ClickOn(popup, CPlayerCardPopup::kAgreeId);
    RunPopups(2000);
    EXPECT_FALSE(::IsWindow(popup));
    EXPECT_TRUE(app.request.Of(kPermissionCode).empty());
}

TEST_F(PlayerView, TheExitAnswerIsToldInTheChatAndSent) {
    struct Case {
        int agree;
        const char* line;
    };
    const Case cases[] = {{1, " 自己答应阿明的退出请求 "}, {0, " 自己拒绝阿明的退出请求 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // WM_EXIT_REPLY carries the asking user in wParam and the answer in lParam; both cases
        // share one pane, so back() is the latest request.
        view->SendMessage(WM_EXIT_REPLY, kOtherId, c.agree);
        EXPECT_NE(ChatText().find(c.line), std::string::npos) << ChatText();
        const auto sent = app.request.Of(kExitReplyCode);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().Word(4), kOtherId);
        EXPECT_EQ(sent.back().Word(5), c.agree);
    }
}

TEST_F(PlayerView, TheExitAnswerIsSentWithoutAChatPane) {
    // With no chat pane there is no line to write, but the answer is still sent once.
    main.chat = nullptr;
    view->SendMessage(WM_EXIT_REPLY, kOtherId, 1);
    EXPECT_EQ(app.request.Of(kExitReplyCode).size(), 1u);
}

// The exit popup answers once: a second click on its link, or a click on the
// other link as it slides out, sends nothing more and writes no second line.
// The player's clicks come through the display, a little more than a double
// click's time apart.
TEST_F(PlayerView, TheExitPopupAnswersOnceWhateverTheClicks) {
    struct Case {
        int first;
        int second;
        int agree;
        const char* line;
    };
    // The first click decides, whichever link it hits; the second click is ignored, so the second
    // column never changes the answer or the line.
    const Case cases[] = {
        {CExitReplyPopup::kAgreeId, CExitReplyPopup::kAgreeId, 1, " 自己答应阿明的退出请求 "},
        {CExitReplyPopup::kAgreeId, CExitReplyPopup::kRefuseId, 1, " 自己答应阿明的退出请求 "},
        {CExitReplyPopup::kRefuseId, CExitReplyPopup::kAgreeId, 0, " 自己拒绝阿明的退出请求 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        // Cleared for each case, so each popup's request and line are counted alone.
        app.request.sent.clear();
        chat->GetDisplay().SetWindowText("");
        BYTE reason[64] = {};
        view->ShowExitRequest(kOtherId, reason);
        HWND popup = nullptr;
        for (HWND top = ::GetTopWindow(nullptr); top && !popup; top = ::GetWindow(top, GW_HWNDNEXT))
            if (::GetDlgItem(top, CExitReplyPopup::kRefuseId))
                popup = top;
        ASSERT_NE(popup, nullptr);
        // Three seconds of slide steps bring the popup fully in before it is clicked.
        for (int ms = 0; ms < 3000; ms += CTrayPopupDlg::kSlideMs) {
            clock->Advance(CTrayPopupDlg::kSlideMs);
            usertest::PumpReady();
        }
        const auto click = [popup](int id) {
            RECT link{};
            ::GetWindowRect(::GetDlgItem(popup, id), &link);
            platform::headless::Click((link.left + link.right) / 2, (link.top + link.bottom) / 2);
        };
        click(c.first);
        // The clock moves past the double-click time, so the second click counts as a click of its
        // own.
        clock->Advance(::GetDoubleClickTime() + 100);
        click(c.second);
        usertest::PumpReady();
        const auto sent = app.request.Of(kExitReplyCode);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Word(4), kOtherId);
        EXPECT_EQ(sent[0].Word(5), c.agree);
        EXPECT_EQ(Count(ChatText(), "的退出请求"), 1u) << ChatText();
        EXPECT_EQ(Count(ChatText(), c.line), 1u) << ChatText();
        // Runs the popup out, stopping as soon as none is open and after five seconds at most.
        for (int ms = 0; ms < 5000 && CTrayPopupDlg::OpenCount() > 0; ms += CTrayPopupDlg::kSlideMs) {
            clock->Advance(CTrayPopupDlg::kSlideMs);
            usertest::PumpReady();
        }
        EXPECT_EQ(CTrayPopupDlg::OpenCount(), 0);
    }
}

TEST_F(PlayerView, TheExitPopupSitsAboveTheFramesCornerAndGoesWithoutAnAnswer) {
    BYTE reason[64];
    std::memset(reason, 'x', sizeof reason); // a full field without terminator
    view->ShowExitRequest(kOtherId, reason);
    EXPECT_EQ(app.sounds, std::vector<UINT>{CPlayerView::kExitRequestSound});
    ASSERT_EQ(CTrayPopupDlg::OpenCount(), 1);
    HWND popup = nullptr;
    for (HWND top = ::GetTopWindow(nullptr); top && !popup; top = ::GetWindow(top, GW_HWNDNEXT))
        if (::GetDlgItem(top, CExitReplyPopup::kRefuseId))
            popup = top;
    ASSERT_NE(popup, nullptr);
    // Fully in: the right edge 10 pixels inside the frame's, the bottom 10 above the frame's.
    const int width = ScaleDpiX(CPlayerView::kExitPopupWidth);
    const int height = ScaleDpiY(CPlayerView::kExitPopupHeight);
    for (int ms = 0; ms < 5000; ms += CTrayPopupDlg::kSlideMs) {
        clock->Advance(CTrayPopupDlg::kSlideMs);
        usertest::PumpReady();
    }
    // The main window was made at (100, 50) and 600 by 400 in size, so its rectangle is (100, 50,
    // 700, 450); at a scale of one the popup ends at right 690 and bottom 440.
    RECT frame{};
    main.GetWindowRect(&frame);
    RECT shown{};
    ::GetWindowRect(popup, &shown);
    EXPECT_EQ(CRect(shown), CRect(frame.right - ScaleDpiX(10) - width, frame.bottom - ScaleDpiY(10) - height,
                                  frame.right - ScaleDpiX(10), frame.bottom - ScaleDpiY(10)));
    // Thirty seconds of show time and the slides, then it is gone unanswered.
    for (int ms = 0; ms < 40000 && CTrayPopupDlg::OpenCount() > 0; ms += CTrayPopupDlg::kSlideMs) {
        clock->Advance(CTrayPopupDlg::kSlideMs);
        usertest::PumpReady();
    }
    EXPECT_EQ(CTrayPopupDlg::OpenCount(), 0);
    // A popup that goes unanswered sends no exit reply.
    EXPECT_TRUE(app.request.Of(kExitReplyCode).empty());
}

} // namespace
