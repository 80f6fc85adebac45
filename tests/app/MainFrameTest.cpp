// The product's main window: shown maximised with the hall's title and the
// dialog bar, the two splitters with the table on the left and the four rows
// of the right column at their starting sizes, the chat pane's fallback, the
// start of the game handed to the panes, the skin and the leave question of a
// running game.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AdvertBetViewEx.h"
#include "app/ChatView.h"
#include "app/MJChatView2.h"
#include "app/MJDialogBar.h"
#include "app/MJGameTableView2.h"
#include "app/MJOperateView.h"
#include "app/MJSeatPanelEx.h"
#include "app/PlayerView.h"
#include "client/GamePaths.h"
#include "platform/display/Headless.h"
#include "platform/res/Resources.h"
#include "platform/sound/AudioOutput.h"
#include "tests/app/ShellFixture.h"

namespace {

using shelltest::ColumnWidth;
using shelltest::MessageTap;
using shelltest::RectInFrame;
using shelltest::RowHeight;
using shelltest::ShellTest;

class MainFrameTest : public ShellTest {
protected:
    void TearDown() override {
        ShellTest::TearDown();
        platform::res::InstallResourceTable(nullptr);
    }
    // The program's resources without the chat pane's template: the chat
    // pane cannot be made.
    void WithoutChatTemplate() {
        withoutChat = platform::res::ProgramResourceTable();
        std::erase_if(withoutChat.dialogs, [](const auto& dialog) { return dialog.id == CMJGameChatView::IDD; });
        platform::res::InstallResourceTable(&withoutChat);
    }
    std::string Log() {
        std::ifstream file(VxlLogFilePath(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    platform::res::ResourceTable withoutChat;
};

TEST_F(MainFrameTest, TheMainWindowIsShownMaximisedWithTheHallsTitleAndTheDialogBar) {
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(frame->IsZoomed());
    char title[128] = {};
    frame->GetWindowText(title, sizeof title);
    EXPECT_STREQ(title, "岚驿坊 第3桌");
    EXPECT_NE(Log().find("STARTUP window-shown tick="), std::string::npos);

    // The dialog bar lies along the top, over the splitters.
    CDialogBar* bar = frame->GetDialogBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetDlgCtrlID(), 141);
    EXPECT_NE(bar->GetDlgItem(1046), nullptr);
    const CRect barRect = RectInFrame(frame, bar);
    const CRect outer = RectInFrame(frame, &frame->GetOuterSplitter());
    EXPECT_EQ(barRect.top, 0);
    EXPECT_LE(barRect.bottom, outer.top);
}

// A person picks the skin from the skin menu: the dialog bar's button at its
// right end opens it, clicked through the display's input, below the button
// at the window's right edge; it stays at the bar's end when the window's
// size changes.
TEST_F(MainFrameTest, TheDialogBarsSkinButtonOpensTheSkinMenu) {
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    CDialogBar* bar = frame->GetDialogBar();
    ASSERT_NE(bar, nullptr);
    CWnd* button = bar->GetDlgItem(CMJGameFrameWnd::kSkinButtonId);
    ASSERT_NE(button, nullptr);
    char text[32] = {};
    button->GetWindowText(text, sizeof text);
    EXPECT_STREQ(text, CMJGameFrameWnd::kSkinButtonText);
    EXPECT_TRUE(button->IsWindowVisible());
    const auto inBar = [&] {
        CRect rect;
        button->GetWindowRect(&rect);
        bar->ScreenToClient(&rect);
        return rect;
    };
    const auto barClient = [&] {
        CRect rect;
        bar->GetClientRect(&rect);
        return rect;
    };
    EXPECT_EQ(inBar(), CMJGameFrameWnd::SkinButtonRect(barClient()));
    EXPECT_EQ(inBar().right, barClient().right - CMJGameFrameWnd::kSkinButtonMargin);
    EXPECT_GT(inBar().Height(), 10);

    // The menu shows while its loop runs: look at it, then let it go.
    CRect menu;
    std::function<void()> look = [&] {
        if (HWND shown = ::FindWindow("#32768", nullptr)) {
            ::GetWindowRect(shown, &menu);
            platform::headless::PressKey(VK_ESCAPE);
            return;
        }
        if (helper)
            ::PostMessage(helper, WM_APP, 0, 0); // not up yet: look again
    };
    WhenModalUp([&] { look(); });
    CRect screen;
    button->GetWindowRect(&screen);
    platform::headless::Click(screen.CenterPoint().x, screen.CenterPoint().y);
    usertest::PumpReady();
    ASSERT_FALSE(menu.IsRectEmpty()) << "no skin menu";
    CRect window;
    frame->GetWindowRect(&window);
    EXPECT_EQ(menu.right, std::min(static_cast<int>(window.right), ::GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(menu.top, screen.bottom);
    EXPECT_EQ(::FindWindow("#32768", nullptr), nullptr);

    // A narrower window: the button follows the bar's end.
    frame->ShowWindow(SW_RESTORE);
    frame->MoveWindow(0, 0, 800, 600);
    EXPECT_EQ(inBar().right, barClient().right - CMJGameFrameWnd::kSkinButtonMargin);
}

// The dialog bar along the top shows the skin's bar picture, its emblem at
// the left as it is, and changes with the skin.
TEST_F(MainFrameTest, TheDialogBarShowsTheSkinsPictureAndFollowsTheSkin) {
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    CDialogBar* bar = frame->GetDialogBar();
    ASSERT_NE(bar, nullptr);
    // A pixel of the bar's top row inside the emblem, and the skin picture's.
    const auto shown = [&] {
        bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CClientDC screen(bar);
        CDC copy;
        copy.CreateCompatibleDC(nullptr);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen.m_hDC, 1, 1);
        HGDIOBJ old = ::SelectObject(copy.m_hDC, bitmap);
        ::BitBlt(copy.m_hDC, 0, 0, 1, 1, screen.m_hDC, 10, 0, SRCCOPY);
        const COLORREF pixel = ::GetPixel(copy.m_hDC, 0, 0);
        ::SelectObject(copy.m_hDC, old);
        ::DeleteObject(bitmap);
        return pixel;
    };
    const auto picture = [] {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc.m_hDC, skinppGetBitmapRes(CMJDialogBar::kBackgroundBitmap));
        const COLORREF pixel = ::GetPixel(dc.m_hDC, 10, 0);
        ::SelectObject(dc.m_hDC, old);
        return pixel;
    };
    const COLORREF first = picture();
    EXPECT_EQ(shown(), first);
    // As the skin menu's command does: the frame goes to the task bar, the
    // skin is applied, the frame comes back.
    frame->ShowWindow(SW_MINIMIZE);
    frame->ApplySkin(SkinIni("skin2"));
    EXPECT_NE(picture(), first);
    EXPECT_EQ(shown(), picture());
}

TEST_F(MainFrameTest, ThePanesAreTheProductsAndTheTableHostsTheGame) {
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    auto* table = dynamic_cast<CMJGameTableView2*>(frame->GetTablePaneWnd());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(frame->GetTableView(), static_cast<GameTablePane*>(table));
    EXPECT_EQ(GetTableViewWnd(), table);
    EXPECT_EQ(table->GetEngine(), app.GetGame());
    EXPECT_NE(frame->GetOperateView(), nullptr);
    ASSERT_NE(frame->GetAdvertBetViewEx(), nullptr);
    EXPECT_EQ(frame->GetAdvertView(), frame->GetAdvertBetViewEx());
    EXPECT_EQ(frame->GetAdvertBetView(), nullptr); // the mahjong level's pane is not here
    EXPECT_NE(dynamic_cast<CPlayerView*>(frame->GetRightPane(CMJGameFrameWnd::kPlayerRow)), nullptr);
    EXPECT_NE(frame->GetPlayerView(), nullptr);
    EXPECT_NE(dynamic_cast<CChatView*>(frame->GetRightPane(CMJGameFrameWnd::kChatRow)), nullptr);
    EXPECT_NE(frame->GetChatView(), nullptr);
    EXPECT_EQ(frame->GetGameInfo(), app.GetGameInfo());
    EXPECT_FALSE(app.IsChatPaneMissing());
}

TEST_F(MainFrameTest, TheSplittersStartWithTheGameInformationsSizes) {
    struct Case {
        int width, height;
        bool small;
        int modeWord;
        bool chat;
        int table, operate, advert, players;
    };
    const Case cases[] = {
        {1024, 768, false, 0, true, 796, 36, 164, 200},
        {1024, 768, false, 0, false, 796, 36, 164, 200},
        {1024, 600, true, 0, true, 786, 36, 132, 120},
        {800, 600, true, 0, true, 612, 36, 132, 120},
        {800, 600, true, 2, false, 612, 72, 132, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.chat ? " chat" : " no chat"));
        platform::headless::SetScreenSize(c.width, c.height);
        app.m_bSmallScreen = c.small;
        app.SetChairCount(4);
        app.SetModeWord(c.modeWord);
        app.SetChatPaneMissing(FALSE);
        if (!c.chat)
            WithoutChatTemplate();
        CMainFrame* frame = MakeFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(ColumnWidth(frame->GetOuterSplitter(), 0), c.table);
        CFlatSplitterWnd& right = frame->GetRightSplitter();
        EXPECT_EQ(RowHeight(right, CMJGameFrameWnd::kOperateRow), c.operate);
        EXPECT_EQ(RowHeight(right, CMJGameFrameWnd::kAdvertRow), c.advert);
        EXPECT_EQ(RowHeight(right, CMJGameFrameWnd::kPlayerRow), c.players);
        EXPECT_GT(RowHeight(right, CMJGameFrameWnd::kChatRow), 0); // the rest

        // The chat row holds the chat pane or its fallback, which no one
        // takes for a chat pane.
        CWnd* chatRow = frame->GetRightPane(CMJGameFrameWnd::kChatRow);
        EXPECT_EQ(dynamic_cast<CChatView*>(chatRow) != nullptr, c.chat);
        EXPECT_EQ(dynamic_cast<CMJChatView2*>(chatRow) != nullptr, !c.chat);
        EXPECT_EQ(frame->GetChatView() != nullptr, c.chat);
        EXPECT_EQ(app.IsChatPaneMissing(), !c.chat);

        // The table fills the left, the column the right.
        CRect client;
        frame->GetClientRect(&client);
        const CRect tableRect = RectInFrame(frame, frame->GetTablePaneWnd());
        const CRect operateRect = RectInFrame(frame, frame->GetRightPane(CMJGameFrameWnd::kOperateRow));
        const CRect chatRect = RectInFrame(frame, chatRow);
        EXPECT_LE(tableRect.left, 1);
        EXPECT_GE(tableRect.bottom, client.bottom - 1);
        EXPECT_LT(tableRect.right, operateRect.left);
        EXPECT_EQ(operateRect.top, tableRect.top);
        EXPECT_GE(chatRect.bottom, client.bottom - 1);
        EXPECT_GE(chatRect.right, client.right - 1);

        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        platform::res::InstallResourceTable(nullptr);
    }
}

// A frame made after another one's engine ran would not be the start-up's:
// each case starts from a fresh application.
class StartFanOutTest : public MainFrameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StartFanOutTest, TheStartGoesToChatPlayersAndTableThenTheAdvertGetsItsAddress) {
    const bool chat = GetParam();
    if (!chat)
        WithoutChatTemplate();
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    MessageTap& tap = MessageTap::Get();
    HWND rows[CMJGameFrameWnd::kRightRows];
    for (int row = 0; row < CMJGameFrameWnd::kRightRows; ++row) {
        rows[row] = frame->GetRightPane(row)->m_hWnd;
        tap.Watch(rows[row]);
    }
    HWND table = frame->GetTablePaneWnd()->m_hWnd;
    tap.Watch(table);

    frame->SendMessage(WM_GAME_ENTERED, 0, 0);
    EXPECT_EQ(tap.Count(rows[CMJGameFrameWnd::kChatRow], WM_GAME_ENTERED), chat ? 1 : 0);
    EXPECT_EQ(tap.Count(rows[CMJGameFrameWnd::kPlayerRow], WM_GAME_ENTERED), 1);
    EXPECT_EQ(tap.Count(table, WM_GAME_ENTERED), 1);
    EXPECT_EQ(tap.Count(rows[CMJGameFrameWnd::kOperateRow], WM_GAME_ENTERED), 0);
    // The table pane has started the engine.
    EXPECT_TRUE(dynamic_cast<CMJGameTableView2*>(frame->GetTablePaneWnd())->IsStarted());

    // The advert pane's address comes by post.
    EXPECT_EQ(tap.Count(rows[CMJGameFrameWnd::kAdvertRow], WM_GAME_ENTERED), 0);
    MSG msg;
    while (::PeekMessage(&msg, rows[CMJGameFrameWnd::kAdvertRow], WM_GAME_ENTERED, WM_GAME_ENTERED, PM_REMOVE))
        ::DispatchMessage(&msg);
    EXPECT_EQ(tap.Count(rows[CMJGameFrameWnd::kAdvertRow], WM_GAME_ENTERED), 1);
    ASSERT_EQ(tap.StartTexts().size(), 1u);
    EXPECT_EQ(tap.StartTexts()[0], GetAdvertUrl("Qorv", app.GetRoomRecord().advertUrl.c_str(), app.GetGameId()));
}

INSTANTIATE_TEST_SUITE_P(ChatPaneOrFallback, StartFanOutTest, ::testing::Bool());

// While the own player is in a running game: an exit-locked room offers the
// exit-request dialog until the player has asked twice, a room with option 2
// never does; other rooms ask whether to leave at a cost.
TEST_F(MainFrameTest, ConfirmCloseAsksAccordingToTheRoomAndTheRequestsAsked) {
    const std::string locked = std::string(CGameFrameWnd::kKeepPlayingText) + "|确定|取消|5|0";
    const std::string question = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？|确定|取消|5|" +
                                 std::to_string(MB_OKCANCEL | MB_ICONQUESTION);
    struct Case {
        const char* name;
        int optionBits, roomOptions, requests;
        int dialogAnswer; // 0: no dialog expected
        int boxAnswer;
        const std::string* box; // null: no box
        BOOL result;
    };
    const Case cases[] = {
        {"locked, forced exit", 0x4000, 0, 0, IDOK, IDOK, nullptr, TRUE},
        {"locked, keeps playing", 0x4000, 0, 1, IDCANCEL, IDOK, nullptr, FALSE},
        {"locked, asked twice", 0x4000, 0, 2, 0, IDOK, &locked, FALSE},
        {"locked, room option 2", 0x4000, 2, 0, 0, IDOK, &locked, FALSE},
        {"open room, leaves", 0, 0, 0, 0, IDOK, &question, TRUE},
        {"open room, stays", 0, 0, 0, 0, IDCANCEL, &question, FALSE},
    };
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    app.m_cmdLine.chairNo = 1;
    auto* info = dynamic_cast<CMJGameInfoEx*>(app.GetGameInfo());
    ASSERT_NE(info, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::sound::ScopedSoundRecorder recorder;
        app.m_room.optionBits = c.optionBits;
        app.m_room.roomOptions = c.roomOptions;
        std::memset(app.GetGameDataBuffer(), 0, app.GetGameDataBufferSize());
        for (int i = 0; i < c.requests; ++i)
            info->AddExitRequest(1);
        boxes.clear();
        boxAnswer = c.boxAnswer;
        bool dialogShown = false;
        if (c.dialogAnswer) {
            WhenModalUp([&dialogShown, answer = c.dialogAnswer] {
                HWND dialog = ::GetActiveWindow();
                char caption[64] = {};
                ::GetWindowText(dialog, caption, sizeof caption);
                dialogShown = std::string(caption) == "请求退出";
                ::SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(answer), 0);
            });
        }
        EXPECT_EQ(frame->ConfirmLeave(), c.result);
        EXPECT_EQ(dialogShown, c.dialogAnswer != 0);
        // The dialog is announced by its sound.
        EXPECT_EQ(recorder->Events().empty(), c.dialogAnswer == 0);
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], *c.box);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

TEST_F(MainFrameTest, TheSkinTilesTheBarsAndReachesTheOperateBar) {
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    for (CFlatSplitterWnd* splitter : {&frame->GetOuterSplitter(), &frame->GetRightSplitter()})
        EXPECT_EQ(splitter->GetDrawStyle(), CFlatSplitterWnd::styleTiled);
    ASSERT_NE(frame->GetOperateView(), nullptr);
    EXPECT_NE(frame->GetOperateView()->GetBackground(), nullptr);

    // A skin of its own without the bars' pictures: flat bars, not unpainted ones.
    const std::string skin = folder / "plain";
    const std::string ini = skin + "/skin.ini";
    std::filesystem::create_directories(skin);
    std::filesystem::copy_file(SkinIni("skin1"), ini);
    WritePrivateProfileString("BitmapResource", "SplitterVerBK", nullptr, ini.c_str());
    frame->ApplySkin(ini);
    EXPECT_EQ(frame->GetOuterSplitter().GetDrawStyle(), CFlatSplitterWnd::styleFlat);

    frame->ApplySkin(SkinIni("skin2"));
    EXPECT_EQ(frame->GetRightSplitter().GetDrawStyle(), CFlatSplitterWnd::styleTiled);
}

// The skin library owns what it hands out and hands the same picture out
// again when its skin comes back: after skin 1, skin 2 and skin 1 again the
// operate bar shows skin 1's background on the screen, not the table's colour.
TEST_F(MainFrameTest, SwitchingSkinsThereAndBackKeepsTheOperateBarsBackground) {
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    CMJOperateView* operate = frame->GetOperateView();
    ASSERT_NE(operate, nullptr);
    // As the skin menu's command does: the frame goes to the task bar, the
    // skin is applied, the frame comes back.
    for (const char* skin : {"skin2", "skin1"}) {
        frame->ShowWindow(SW_MINIMIZE);
        frame->ApplySkin(SkinIni(skin));
    }
    ASSERT_TRUE(frame->IsZoomed());

    HBITMAP background = skinppGetBitmapRes("OperateBK");
    BITMAP info{};
    ASSERT_TRUE(::GetObject(background, sizeof info, &info)) << "the skin's picture was deleted";
    ASSERT_EQ(operate->GetBackground(), background);
    operate->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    // What the bar shows, copied off the screen at once.
    CRect client;
    operate->GetClientRect(&client);
    CClientDC screen(operate);
    CDC shown;
    shown.CreateCompatibleDC(nullptr);
    HBITMAP copy = ::CreateCompatibleBitmap(screen.m_hDC, client.Width(), client.Height());
    HGDIOBJ oldCopy = ::SelectObject(shown.m_hDC, copy);
    ::BitBlt(shown.m_hDC, 0, 0, client.Width(), client.Height(), screen.m_hDC, 0, 0, SRCCOPY);
    CDC picture;
    picture.CreateCompatibleDC(nullptr);
    HGDIOBJ oldPicture = ::SelectObject(picture.m_hDC, background);
    std::vector<CRect> buttons;
    for (UINT id = CMJOperateView::kRulesButton; id <= CMJOperateView::kLeaveButton; ++id) {
        CRect button;
        operate->GetDlgItem(static_cast<int>(id))->GetWindowRect(&button);
        operate->ScreenToClient(&button);
        buttons.push_back(button);
    }
    // Every pixel of the bar outside the buttons is the picture's, tiled
    // from the bar's corner.
    int compared = 0;
    int wrong = 0;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            if (std::any_of(buttons.begin(), buttons.end(), [&](const CRect& b) { return b.PtInRect(CPoint(x, y)); }))
                continue;
            ++compared;
            wrong += ::GetPixel(shown.m_hDC, x, y) != ::GetPixel(picture.m_hDC, x % info.bmWidth, y % info.bmHeight);
        }
    }
    ::SelectObject(picture.m_hDC, oldPicture);
    ::SelectObject(shown.m_hDC, oldCopy);
    ::DeleteObject(copy);
    EXPECT_GT(compared, 100);
    EXPECT_EQ(wrong, 0);
}

// The seat panel borrows the skin's dealer picture: the panel going leaves it
// to the library, which hands it out again.
TEST_F(MainFrameTest, ASeatPanelThatGoesLeavesTheSkinsDealerPicture) {
    HBITMAP dealer = nullptr;
    {
        CMJSeatPanelEx panel;
        panel.LoadDealerBitmap();
        dealer = skinppGetBitmapRes("MJ_ZHUANG");
        ASSERT_NE(dealer, nullptr);
    }
    BITMAP info{};
    EXPECT_TRUE(::GetObject(dealer, sizeof info, &info));
    EXPECT_EQ(skinppGetBitmapRes("MJ_ZHUANG"), dealer);
}

TEST_F(MainFrameTest, PanesThatAreGoneAreNoLongerHandedOut) {
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    frame->GetTablePaneWnd()->DestroyWindow(); // the panes delete themselves
    for (int row = 0; row < CMJGameFrameWnd::kRightRows; ++row)
        frame->GetRightPane(row)->DestroyWindow();
    EXPECT_EQ(frame->GetTableView(), nullptr);
    EXPECT_EQ(frame->GetPlayerView(), nullptr);
    EXPECT_EQ(frame->GetChatView(), nullptr);
    EXPECT_EQ(frame->GetOperateView(), nullptr);
    EXPECT_EQ(frame->GetAdvertBetViewEx(), nullptr);
    EXPECT_EQ(GetTableViewWnd(), nullptr);
    frame->SendMessage(WM_GAME_ENTERED, 0, 0);
    frame->ApplySkin(SkinIni("skin2"));
}

} // namespace
