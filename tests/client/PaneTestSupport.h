#pragma once
// Helpers of the pane tests: a child dialog template for the panes, an
// application whose room options and session the test sets, and a main
// window that hands out the table pane and notes its own timers.

#include <gtest/gtest.h>

#include <vector>

#include "client/GameApp.h"
#include "client/GamePanes.h"
#include "client/GameTableView.h"
#include "platform/classlib.h"
#include "tests/platform/UserTestSupport.h"

namespace panetest {

constexpr UINT kPaneTemplate = 900;

inline platform::res::ResourceTable PaneTemplates() {
    platform::res::ResourceTable table;
    platform::res::DialogTemplate pane;
    pane.id = kPaneTemplate;
    pane.style = WS_CHILD;
    pane.cx = 100;
    pane.cy = 60;
    table.dialogs.push_back(pane);
    return table;
}

class CPaneTestApp : public CGameApp {
public:
    CPaneTestApp() : CGameApp("Qorv", 31103, 14, 0) {}
    CGameSession* GetSession() override { return session; }
    void SetRoomOptions(int options) { m_room.roomOptions = options; }
    void SetOwnUser(int userId, int chair, int lookOn) {
        m_cmdLine.userId = userId;
        m_cmdLine.chairNo = chair;
        m_cmdLine.lookOn = lookOn;
    }
    CGameSession* session = nullptr;
};

class CMainWindow : public CWnd, public GamePanes {
public:
    BOOL Make() {
        return CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    }
    GameTablePane* GetTableView() override { return table; }
    GameChatPane* GetChatView() override { return nullptr; }
    GamePlayerPane* GetPlayerView() override { return nullptr; }
    void ClearCloseOnExit() override {}

    GameTablePane* table = nullptr;
    std::vector<UINT_PTR> timers;

protected:
    void OnTimer(UINT_PTR nIDEvent) override { timers.push_back(nIDEvent); }
};

// A pane of the template on the main window; it deletes itself with its window.
template <typename View> View* MakePane(CWnd* parent, const CRect& rect) {
    auto* view = new View;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, AFX_IDW_PANE_FIRST, nullptr))
        return nullptr;
    return view;
}

// The application, its main window and the pane template, with the
// application's pane seams as its constructor left them.
class PaneTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        platform::res::InstallResourceTable(&templates);
        savedSeams = CGameApp::PaneSeams();
        ASSERT_TRUE(main.Make());
        app.m_pMainWnd = &main;
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        CGameApp::PaneSeams() = savedSeams;
        platform::res::InstallResourceTable(nullptr);
        usertest::UserTest::TearDown();
    }
    CRect RectInParent(CWnd* child) {
        CRect rect;
        child->GetWindowRect(&rect);
        main.ScreenToClient(&rect);
        return rect;
    }

    platform::res::ResourceTable templates = PaneTemplates();
    CPaneTestApp app;
    CMainWindow main;
    GamePaneSeams savedSeams;
};

} // namespace panetest

inline void PrintTo(const CRect& rect, std::ostream* os) {
    *os << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}
