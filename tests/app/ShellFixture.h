#pragma once
// The shell's tests: the product's application with its real objects, its
// main window made as at start-up (offline, so that no hall is told), the
// first skin the program ships, answered message boxes and a way to see the
// messages a pane is sent.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/MJGameAppEx.h"
#include "app/MainFrame.h"
#include "net/VxlLog.h"
#include "platform/base/Gbk.h"
#include "platform/display/Headless.h"
#include "platform/skin/Skin.h"
#include "platform/win.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/UserTestSupport.h"
#include "tools/tableart/TableArt.h"

namespace shelltest {

class TestAppEx : public CMJGameAppEx {
public:
    using CGameApp::m_bOffline;
    using CGameApp::m_bSmallScreen;
    using CGameApp::m_cmdLine;
    using CGameApp::m_room;

    // The game object the test gives, else the application's own.
    CMJGameEx* GetGame() override { return game ? game : CMJGameAppEx::GetGame(); }
    // The session the test gives, else the application's own.
    CGameSession* GetSession() override { return session ? session : CMJGameAppEx::GetSession(); }

    CMJGameEx* game = nullptr;
    CGameSession* session = nullptr;
};

// Notes the messages of chosen windows: their window procedure is wrapped.
class MessageTap {
public:
    static MessageTap& Get() {
        static MessageTap tap;
        return tap;
    }
    void Watch(HWND hWnd) {
        const auto old = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hWnd, GWLP_WNDPROC,
                                                                      reinterpret_cast<LONG_PTR>(&Proc)));
        m_procs[hWnd] = old;
    }
    // How many times the window was sent or posted the message (with this
    // wParam when one is given).
    int Count(HWND hWnd, UINT message, std::optional<WPARAM> wParam = std::nullopt) const {
        int count = 0;
        for (const Seen& seen : m_seen)
            count += seen.hWnd == hWnd && seen.message == message && (!wParam || seen.wParam == *wParam);
        return count;
    }
    // The texts that arrived as wParam of the start message.
    const std::vector<std::string>& StartTexts() const { return m_startTexts; }
    void Clear() {
        m_procs.clear();
        m_seen.clear();
        m_startTexts.clear();
    }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        MessageTap& self = Get();
        self.m_seen.push_back(Seen{hWnd, message, wParam});
        if (message == WM_GAME_ENTERED && wParam)
            self.m_startTexts.emplace_back(reinterpret_cast<const char*>(wParam));
        auto found = self.m_procs.find(hWnd);
        return found == self.m_procs.end() ? 0 : ::CallWindowProc(found->second, hWnd, message, wParam, lParam);
    }
    struct Seen {
        HWND hWnd;
        UINT message;
        WPARAM wParam;
    };
    std::map<HWND, WNDPROC> m_procs;
    std::vector<Seen> m_seen;
    std::vector<std::string> m_startTexts;
};

// The table's art, made once for the whole run.
inline const std::vector<tableart::ArtFile>& TableArt() {
    static const std::vector<tableart::ArtFile> art = tableart::MakeTableArt(nullptr);
    return art;
}

class ShellTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        platform::SetModulePathForTests(folder / "qorv");
        WriteArt();
        SkinLoad(SkinIni("skin1").c_str(), 1);
        app.m_bOffline = TRUE; // no hall to announce the window to
        std::strcpy(app.m_cmdLine.title, "岚驿坊 第3桌");
        VxlLogInit("Game", 0);
        savedSeams = CGameApp::PaneSeams();
        savedBoxes = CGameApp::BoxHandlers();
        CGameApp::BoxHandlers().messageBox = [this](const std::string& text, const std::string& ok,
                                                    const std::string& cancel, int& countdown, UINT style) {
            boxes.push_back(text + "|" + ok + "|" + cancel + "|" + std::to_string(countdown) + "|" +
                            std::to_string(style));
            return boxAnswer;
        };
    }
    void TearDown() override {
        if (CWnd* main = app.m_pMainWnd)
            main->DestroyWindow();
        app.m_pMainWnd = nullptr;
        MessageTap::Get().Clear();
        CGameApp::BoxHandlers() = savedBoxes;
        CGameApp::PaneSeams() = savedSeams;
        VxlLogTerm();
        SkinRelease();
        platform::headless::SetScreenSize(1024, 768);
        platform::SetModulePathForTests("");
        usertest::UserTest::TearDown();
    }

    static std::string SkinIni(const char* skin) {
        return std::string(QORV_TEST_DATA_DIR) + "/../../res/skins/" + skin + "/skin.ini";
    }

    // The table's pictures in the program folder, without the game ini: a
    // test starts from the defaults.
    void WriteArt() {
        ASSERT_FALSE(TableArt().empty());
        for (const tableart::ArtFile& file : TableArt()) {
            if (file.path == tableart::kGameIniName)
                continue;
            const std::filesystem::path path = folder / platform::GbkToUtf8(file.path);
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        }
    }

    // The main window as start-up makes it; null when it could not be made.
    CMainFrame* MakeFrame() {
        if (!app.CreateMainWindow())
            return nullptr;
        return dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    }

    // Runs act once the next modal loop (a dialog's) is up: act sees the
    // dialog as the active window.
    void WhenModalUp(std::function<void()> act) {
        helper = usertest::MakeWindow([act](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_APP)
                act();
            return std::nullopt;
        });
        ::PostMessage(helper, WM_APP, 0, 0);
    }

    TempFolder folder;
    TestAppEx app;
    GameBoxHandlers savedBoxes;
    GamePaneSeams savedSeams;
    std::vector<std::string> boxes;
    int boxAnswer = IDOK;
    HWND helper = nullptr;
};

// A window's rectangle in the frame's client coordinates.
inline CRect RectInFrame(CWnd* frame, CWnd* wnd) {
    CRect rect;
    wnd->GetWindowRect(&rect);
    frame->ScreenToClient(&rect);
    return rect;
}

inline int ColumnWidth(const CSplitterWnd& splitter, int col) {
    int current = 0;
    int minimum = 0;
    splitter.GetColumnInfo(col, current, minimum);
    return current;
}

inline int RowHeight(const CSplitterWnd& splitter, int row) {
    int current = 0;
    int minimum = 0;
    splitter.GetRowInfo(row, current, minimum);
    return current;
}

} // namespace shelltest
