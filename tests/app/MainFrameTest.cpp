#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/MJGameAppEx.h"
#include "app/MainFrame.h"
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

TEST_F(MainFrameTest, TheMainWindowIsTheTableShownMaximisedWithTheHallsTitle) {
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(frame->IsZoomed());
    char title[128] = {};
    frame->GetWindowText(title, sizeof title);
    EXPECT_STREQ(title, "岚驿坊 第3桌");
    EXPECT_EQ(frame->GetMenu(), nullptr);

    CMainTableView* table = frame->GetTablePane();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(frame->GetTableView(), static_cast<GameTablePane*>(table));
    EXPECT_EQ(frame->GetChatView(), nullptr);
    EXPECT_EQ(frame->GetPlayerView(), nullptr);
    EXPECT_EQ(frame->GetDialogBar(), nullptr);
    // The pane covers the whole client area.
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    CRect pane;
    table->GetWindowRect(&pane);
    EXPECT_LE(pane.left, client.left);
    EXPECT_LE(pane.top, client.top);
    EXPECT_GE(pane.right, client.right);
    EXPECT_GE(pane.bottom, client.bottom);
    EXPECT_GT(frame->GetTableViewWidth(), 0);
    EXPECT_GT(frame->GetTableViewHeight(), 0);

    EXPECT_NE(Log().find("STARTUP window-shown tick="), std::string::npos);
}

TEST_F(MainFrameTest, TheTablePaneStartsWhenTheTableIsEntered) {
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->GetTablePane()->IsStarted());
    frame->SendMessage(WM_GAME_ENTERED, 0, 0);
    EXPECT_TRUE(frame->GetTablePane()->IsStarted());
}

TEST_F(MainFrameTest, ATablePaneThatIsGoneIsNoLongerHandedOut) {
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->GetTablePane()->DestroyWindow(); // the pane deletes itself
    EXPECT_EQ(frame->GetTableView(), nullptr);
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

TEST_F(MainFrameTest, WithoutASkinPictureTheTableIsItsColour) {
    SkinRelease();
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTablePane()->m_hBackground, nullptr);
    EXPECT_EQ(frame->GetTablePane()->m_crBackground, CMainTableView::kBackgroundColor);
}

} // namespace
