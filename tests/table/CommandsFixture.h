#pragma once
// A real product table for the table commands and the control bar: the
// engine headless on the virtual clock at a chosen screen size, the small
// picture set of the image tests written into the program folder (two table
// styles), the scene's toolbars, effects and sprites made as the engine start
// makes them, a table view whose timers are noted, a chat pane that keeps
// its lines, and a session that records the requests.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/GamePaths.h"
#include "client/GameTableView.h"
#include "engine/ButtonFrame.h"
#include "engine/FrameButton.h"
#include "engine/ResourceManager.h"
#include "platform/base/Gbk.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "tests/table/ClockFixture.h"
#include "tests/table/ImagesFixture.h"
#include "tests/table/SceneFixture.h"
#include "tests/client/ChatPaneText.h"

namespace commandstest {

constexpr int kUserId = 1001;
constexpr int kOwnChair = 1;

// The product table with the fields the tests read, fixed hand areas, and
// the operations of the other parts that the commands call noted.
class CCommandsGame : public CMJGameEx, public tabletest::CallLog {
public:
    RECT handAreas[kSeats] = {{40, 100, 140, 600}, {200, 20, 600, 110}, {600, 100, 700, 600}, {150, 620, 650, 700}};
    BOOL dimmed = FALSE;
    int mode = 0;

    void GetHandArea(int seat, RECT* rect) override {
        *rect = seat >= 0 && seat < kSeats ? handAreas[seat] : RECT{};
    }
    void GetCenterRect(RECT* rect) override { *rect = RECT{266, 295, 478, 415}; }
    BOOL HasDimmedOwnTile() override { return dimmed; }
    int GetOperationMode() override { return mode; }
    int GetLastHandIndex(int seat) override {
        for (int i = 17; i >= 0; --i)
            if (m_handTiles[seat][i].shown && m_handTiles[seat][i].inHand)
                return i;
        return -1;
    }
    void RelayoutAll(int kind) override { Note("RelayoutAll", kind); }
    void CloseSystemBar() override { Note("CloseSystemBar"); }
    void ShowStartButton() override { Note("ShowStartButton"); }
    void LayoutHand(int seat) override { Note("LayoutHand", seat); }

    using GameBase::m_disposeList;
    using CMJGame::m_bMusic;
    using CMJGame::m_claimBarList;
    using CMJGame::m_currentStyle;
    using CMJGame::m_dwHandEvent;
    using CMJGame::m_geometry;
    using CMJGame::m_handTiles;
    using CMJGame::m_nStyle;
    using CMJGame::m_pAutoPlayFrameButton;
    using CMJGame::m_pChiButton;
    using CMJGame::m_pClaimBar;
    using CMJGame::m_pGangButton;
    using CMJGame::m_pHandSparkles;
    using CMJGame::m_pHandSprite;
    using CMJGame::m_pHuButton;
    using CMJGame::m_pLookAtCardsButton;
    using CMJGame::m_pMusicFrameButton;
    using CMJGame::m_pPassButton;
    using CMJGame::m_pPengButton;
    using CMJGame::m_pScreenshotFrameButton;
    using CMJGame::m_pSkinFrameButton;
    using CMJGame::m_pStartButton;
    using CMJGame::m_pStartFrameButton;
    using CMJGame::m_pSystemBar;
    using CMJGame::m_pictures;
    using CMJGame::m_styleNames;
    using CMJGame::m_systemBarList;
};

class CCommandsApp : public CSeatedTestApp {
public:
    CCommandsApp() : CSeatedTestApp(kUserId, kOwnChair) {}
};

// The session: the change-table and 201302 requests answer what the test
// sets; the game requests are recorded by the clock tests' session.
class CCommandsSession : public clocktest::RecordingSession {
public:
    using RecordingSession::RecordingSession;
    BOOL RequestChangeTable(std::string&) override {
        sent.push_back(201300);
        return changeTableResult;
    }
    BOOL Request201302(std::string&) override {
        sent.push_back(201302);
        return TRUE;
    }
    BOOL changeTableResult = TRUE;
};

using CCommandsView = tabletest::TimerTableView<CCommandsGame>;

class CommandsFixture : public ProgramFolderFixture {
protected:
    static constexpr int kNormalWidth = 1024;
    static constexpr int kNormalHeight = 768;
    static constexpr int kSmallWidth = 800;
    static constexpr int kSmallHeight = 600;

    void SetUp() override {
        ProgramFolderFixture::SetUp();
        tabletest::PrepareTableWindows(templates);
        Fatal().clear();
        m_previousSeam = ResourceManager::SetFatalSeam({&RecordFatal, &RecordExit});
        WriteArt("Common", imagestest::CommonArt());
        WriteArt("Classic", imagestest::StyleArt(10));
        WriteArt("Carton", imagestest::StyleArt(14));
        view = tabletest::OpenTableWindows<CCommandsView>(main, app.m_pMainWnd, &game);
        ASSERT_NE(view, nullptr);
        chat = chattest::MakeChatLinesWindow(&chatLines);
        CGameApp::PaneSeams().chatPane = [this] { return chat; };
        app.game = &game;
        app.info = &info;
        app.session = &session;
    }
    void TearDown() override {
        CGameApp::PaneSeams().chatPane = nullptr;
        if (view != nullptr)
            view->game = nullptr;
        if (game.IsScreenReady()) {
            // What a frame would have delivered (hover events with their
            // blocks) is delivered before the engine goes.
            game.PumpMessages();
            game.Shutdown();
        }
        if (screen != nullptr)
            ::ReleaseDC(nullptr, screen);
        app.m_pMainWnd = nullptr;
        if (::IsWindow(main.m_hWnd))
            main.DestroyWindow();
        ::DestroyWindow(chat);
        ResourceManager::SetFatalSeam(m_previousSeam);
        EXPECT_TRUE(Fatal().empty()) << Fatal().front();
        platform::res::InstallResourceTable(nullptr);
        platform::DestroyThreadWindows();
        usertest::DrainQueue();
        ProgramFolderFixture::TearDown();
    }

    // Starts the engine on a screen of the size and builds what the control
    // bar and the commands use, as the engine start does.
    void Start(int width, int height, bool small) {
        app.SetSmallScreen(small);
        screen = tabletest::AttachTableGame(game);
        game.InitScreen(screen, width, height);
        game.LoadImages();
        game.CreateToolbars();
        game.CreateEffects();
        game.CreateSprites();
    }
    void StartNormal() { Start(kNormalWidth, kNormalHeight, false); }

    void WriteIni(const char* section, const char* key, const char* value) {
        ::WritePrivateProfileString(section, key, value, GetGameIniPath(app.GetShortName().c_str()).c_str());
    }
    // Advances the virtual clock and lets the window timers fire.
    void Advance(uint64_t ms) { tabletest::AdvanceWindows(m_clock, ms); }
    // Runs engine frames for the time given.
    void RunEngine(uint64_t ms) { tabletest::RunEngineFrames(m_clock, game, ms); }
    static Entity* EntityOf(ControlRecord* control) { return control != nullptr ? control->entity : nullptr; }

    CCommandsApp app;
    scenetest::CSceneInfo info;
    CCommandsGame game;
    CCommandsSession session{&app};
    clocktest::ClockMainWindow main;
    CCommandsView* view = nullptr;
    HWND chat = nullptr;
    std::vector<std::string> chatLines;
    HDC screen = nullptr;
    platform::res::ResourceTable templates = panetest::PaneTemplates();

    // Writes the pictures into the style (or common) folder of the program folder.
    void WriteArt(const std::string& folder, const std::vector<imagestest::ArtFile>& art) {
        const std::filesystem::path dir = std::filesystem::path(Folder()) / "skins" / folder;
        std::filesystem::create_directories(dir);
        for (const imagestest::ArtFile& file : art) {
            const std::string& n = file.name;
            imagestest::Bytes bytes;
            if (n.ends_with(".png"))
                bytes = imagestest::MakePng(file.w, file.h, 0x336699);
            else if (n.ends_with(".pps"))
                bytes = imagestest::MakePps(file.w, file.h, file.frames);
            else
                bytes = imagestest::MakeBmp(file.w, file.h, 0x336699);
            std::ofstream out(dir / platform::GbkToUtf8(n), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
private:
    static std::vector<std::string>& Fatal() {
        static std::vector<std::string> texts;
        return texts;
    }
    static void RecordFatal(const char* text) { Fatal().push_back(text); }
    static void RecordExit(int code) { Fatal().push_back("exit " + std::to_string(code)); }

    ResourceFatalSeam m_previousSeam;
};

} // namespace commandstest
