#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/MJGameAppEx.h"
#include "app/MainChatView.h"
#include "app/MainFrame.h"
#include "app/MainPlayerView.h"
#include "app/MainTableView.h"
#include "net/VxlLog.h"
#include "platform/skin/Skin.h"
#include "platform/win.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/UserTestSupport.h"

namespace {

class TestAppEx : public CMJGameAppEx {
public:
    using CGameApp::m_bOffline;
    using CGameApp::m_cmdLine;
    using CGameApp::m_room;
};

std::string SkinIni(const char* skin) {
    return std::string(QORV_TEST_DATA_DIR) + "/../../res/skins/" + skin + "/skin.ini";
}

// A pixel of a bitmap.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const COLORREF pixel = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return pixel;
}

// The program lives in a folder of the test's own (its log too); the skin is
// the first one the program ships.
class MainFrameTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        platform::SetModulePathForTests(folder / "qorv");
        SkinLoad(SkinIni("skin1").c_str(), 1);
        app.m_bOffline = TRUE; // no hall to announce the window to
        std::strcpy(app.m_cmdLine.title, "岚驿坊 第3桌");
        VxlLogInit("Game", 0);
    }
    void TearDown() override {
        if (CWnd* main = app.m_pMainWnd)
            main->DestroyWindow();
        app.m_pMainWnd = nullptr;
        VxlLogTerm();
        SkinRelease();
        platform::SetModulePathForTests("");
        usertest::UserTest::TearDown();
    }
    std::string Log() {
        std::ifstream file(VxlLogFilePath(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    TempFolder folder;
    TestAppEx app;
};

// A window's rectangle in the frame's client coordinates.
CRect RectInFrame(CWnd* frame, CWnd* wnd) {
    CRect rect;
    wnd->GetWindowRect(&rect);
    frame->ScreenToClient(&rect);
    return rect;
}

int ColumnWidth(const CSplitterWnd& splitter, int col) {
    int current = 0;
    int minimum = 0;
    splitter.GetColumnInfo(col, current, minimum);
    return current;
}

int RowHeight(const CSplitterWnd& splitter, int row) {
    int current = 0;
    int minimum = 0;
    splitter.GetRowInfo(row, current, minimum);
    return current;
}

// The width inside the main splitter's border.
int InsideWidth(CMainFrame* frame) {
    CRect inside;
    frame->GetMainSplitter().GetInsideRect(inside);
    return inside.Width();
}

TEST_F(MainFrameTest, TheMainWindowIsShownMaximisedWithTheHallsTitle) {
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(frame->IsZoomed());
    char title[128] = {};
    frame->GetWindowText(title, sizeof title);
    EXPECT_STREQ(title, "岚驿坊 第3桌");
    EXPECT_EQ(frame->GetMenu(), nullptr);
    EXPECT_EQ(frame->GetDialogBar(), nullptr);
    EXPECT_GT(frame->GetTableViewWidth(), 0);
    EXPECT_GT(frame->GetTableViewHeight(), 0);

    EXPECT_NE(Log().find("STARTUP window-shown tick="), std::string::npos);
}

TEST_F(MainFrameTest, TheTableIsLeftAndThePlayerListIsOverTheChatOnTheRight) {
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CMainTableView* table = frame->GetTablePane();
    CMainPlayerView* players = frame->GetPlayerPane();
    CMainChatView* chat = frame->GetChatPane();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(players, nullptr);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(frame->GetTableView(), static_cast<GameTablePane*>(table));
    EXPECT_EQ(frame->GetPlayerView(), static_cast<GamePlayerPane*>(players));
    EXPECT_EQ(frame->GetChatView(), static_cast<GameChatPane*>(chat));
    EXPECT_TRUE(table->IsWindowVisible());
    EXPECT_TRUE(players->IsWindowVisible());
    EXPECT_TRUE(chat->IsWindowVisible());

    CRect client;
    frame->GetClientRect(&client);
    const CRect tableRect = RectInFrame(frame, table);
    const CRect playerRect = RectInFrame(frame, players);
    const CRect chatRect = RectInFrame(frame, chat);
    // The table fills the height on the left, the player list is above the
    // chat pane on the right, all within the client area (the splitters
    // let pane edges overlap their thin borders).
    EXPECT_LE(tableRect.left, client.left + 2);
    EXPECT_LE(tableRect.top, client.top + 2);
    EXPECT_GE(tableRect.bottom, client.bottom - 2);
    EXPECT_LT(tableRect.right, playerRect.left);
    EXPECT_EQ(playerRect.left, chatRect.left);
    EXPECT_LT(playerRect.bottom, chatRect.top);
    EXPECT_GE(playerRect.right, client.right - 2);
    EXPECT_GE(chatRect.bottom, client.bottom - 2);
    // The right-hand column and the player list have their sizes, the table
    // the rest less the bar.
    EXPECT_EQ(ColumnWidth(frame->GetMainSplitter(), 1), CMainFrame::kSideWidth);
    EXPECT_EQ(RowHeight(frame->GetSideSplitter(), 0), CMainFrame::kPlayerListHeight);
    EXPECT_EQ(ColumnWidth(frame->GetMainSplitter(), 0) + 8 + CMainFrame::kSideWidth, InsideWidth(frame));

    // A narrower window takes its width off the table.
    const int tableWidth = ColumnWidth(frame->GetMainSplitter(), 0);
    frame->ShowWindow(SW_RESTORE);
    frame->SetWindowPos(nullptr, 0, 0, client.Width() - 100, client.Height() - 100, SWP_NOZORDER);
    EXPECT_EQ(ColumnWidth(frame->GetMainSplitter(), 1), CMainFrame::kSideWidth);
    EXPECT_LT(ColumnWidth(frame->GetMainSplitter(), 0), tableWidth);
    EXPECT_EQ(ColumnWidth(frame->GetMainSplitter(), 0) + 8 + CMainFrame::kSideWidth, InsideWidth(frame));
}

TEST_F(MainFrameTest, WithoutAChatPaneThePlayerListTakesTheWholeColumn) {
    app.SetChatPaneMissing(TRUE);
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetChatView(), nullptr);
    EXPECT_EQ(frame->GetChatPane(), nullptr);
    CMainPlayerView* players = frame->GetPlayerPane();
    ASSERT_NE(players, nullptr);
    CRect client;
    frame->GetClientRect(&client);
    const CRect playerRect = RectInFrame(frame, players);
    EXPECT_GE(playerRect.bottom, client.bottom - 2);
    EXPECT_LE(playerRect.top, client.top + 2);
    frame->SendMessage(WM_GAME_ENTERED, 0, 0); // the start skips the missing pane
    EXPECT_TRUE(frame->GetTablePane()->IsStarted());
}

TEST_F(MainFrameTest, TheTablePaneStartsWhenTheTableIsEntered) {
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->GetTablePane()->IsStarted());
    CRichChatCtrl& display = frame->GetChatPane()->GetDisplay();
    const long before = display.GetTextLength();
    frame->SendMessage(WM_GAME_ENTERED, 0, 0);
    EXPECT_TRUE(frame->GetTablePane()->IsStarted());
    // The chat pane welcomes the player.
    std::string text;
    display.GetTextRange(0, static_cast<int>(display.GetTextLength()), text);
    EXPECT_GT(display.GetTextLength(), before);
    EXPECT_NE(text.find("欢迎来到"), std::string::npos) << text;
}

TEST_F(MainFrameTest, PanesThatAreGoneAreNoLongerHandedOut) {
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->GetTablePane()->DestroyWindow(); // the panes delete themselves
    frame->GetPlayerPane()->DestroyWindow();
    frame->GetChatPane()->DestroyWindow();
    EXPECT_EQ(frame->GetTableView(), nullptr);
    EXPECT_EQ(frame->GetPlayerView(), nullptr);
    EXPECT_EQ(frame->GetChatView(), nullptr);
    EXPECT_EQ(GetTableViewWnd(), nullptr);
    frame->SendMessage(WM_GAME_ENTERED, 0, 0);
    frame->ApplySkin(SkinIni("skin2"));
}

TEST_F(MainFrameTest, AnIdlePlayerIsAskedToLeave) {
    platform::ScopedVirtualClock clock;
    std::vector<GameNotice> notices;
    const GameBoxHandlers saved = CGameApp::BoxHandlers();
    CGameApp::BoxHandlers().notice = [&notices](const GameNotice& notice) { notices.push_back(notice); };
    app.m_room.roomOptions = 64 | 128; // a random-table room that moves idle players on
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CMainTableView* table = frame->GetTablePane();
    table->InitIdleTimeout();
    table->StartIdleTimer();
    ASSERT_TRUE(table->IsIdleTimerRunning());

    clock->Advance(CGameTableView::kIdleKickSeconds * 1000);
    usertest::PumpReady();
    CGameApp::BoxHandlers() = saved;
    EXPECT_FALSE(table->IsIdleTimerRunning());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "由于您长时间没有开始，系统请您离开游戏！");
    EXPECT_EQ(notices[0].countdown, 10);
    EXPECT_EQ(notices[0].style, 0x41u);
}

TEST_F(MainFrameTest, TheTableShowsTheSkinsPictureAndTakesTheNextSkinsOne) {
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CMainTableView* table = frame->GetTablePane();
    ASSERT_NE(table->m_hBackground, nullptr);
    const COLORREF first = PixelOf(skinppGetBitmapRes("TableBK"), 5, 5);
    EXPECT_EQ(PixelOf(table->m_hBackground, 5, 5), first);

    frame->ApplySkin(SkinIni("skin2"));
    const COLORREF second = PixelOf(skinppGetBitmapRes("TableBK"), 5, 5);
    EXPECT_NE(second, first);
    EXPECT_EQ(PixelOf(table->m_hBackground, 5, 5), second);
}

TEST_F(MainFrameTest, TheSplittersTakeTheSkinsBarsAndSizes) {
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CMainSplitterWnd& splitter = frame->GetMainSplitter();
    EXPECT_EQ(splitter.GetDrawStyle(), CFlatSplitterWnd::styleTiled);
    EXPECT_EQ(splitter.GetBarWidth(), 8);
    EXPECT_EQ(frame->GetSideSplitter().GetBarHeight(), 6);

    // A skin of its own with wider bars and no bar pictures.
    const std::string skin = folder / "wide";
    const std::string ini = skin + "/skin.ini";
    std::filesystem::create_directories(skin);
    std::filesystem::copy_file(SkinIni("skin1"), ini);
    WritePrivateProfileString("SPLITTER", "VerWidth", "12", ini.c_str());
    WritePrivateProfileString("SPLITTER", "HorHeight", "10", ini.c_str());
    frame->ApplySkin(ini);
    frame->ShowWindow(SW_SHOWMAXIMIZED); // the skin is applied to a restored window
    EXPECT_EQ(splitter.GetBarWidth(), 12);
    EXPECT_EQ(frame->GetSideSplitter().GetBarHeight(), 10);
    // Without the bars' pictures the bars are flat rather than left unpainted.
    EXPECT_EQ(splitter.GetDrawStyle(), CFlatSplitterWnd::styleFlat);
    EXPECT_EQ(ColumnWidth(splitter, 0) + 12 + CMainFrame::kSideWidth, InsideWidth(frame));

    frame->ApplySkin(SkinIni("skin2"));
    EXPECT_EQ(splitter.GetBarWidth(), 8);
    EXPECT_EQ(splitter.GetDrawStyle(), CFlatSplitterWnd::styleTiled);
}

TEST_F(MainFrameTest, WithoutASkinPictureTheTableIsItsColour) {
    SkinRelease();
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTablePane()->m_hBackground, nullptr);
    EXPECT_EQ(frame->GetTablePane()->m_crBackground, CMainTableView::kBackgroundColor);
}

} // namespace
