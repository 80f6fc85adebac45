#pragma once
// A real product table for the settlement panel, the ready icons, the chat
// bubbles and the offline icons: the engine runs headless on the virtual
// clock with the table's pictures written into the program folder, the table
// view is a real window whose timers reach the table, the application keeps
// a state area and seats named players. The other parts' operations that
// these call (voices, layouts, the start button's request) note their calls.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/GameTableView.h"
#include "engine/MarkupFont.h"
#include "engine/Plane.h"
#include "engine/PlaneRecord.h"
#include "net/LittleEndian.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/MJGameInfo.h"
#include "table/MJSeatPanel.h"
#include "table/TableState.h"
#include "tests/client/PaneTestSupport.h"
#include "tests/platform/UserTestSupport.h"
#include "tests/table/ImagesFixture.h"
#include "tests/table/TableTestApp.h"
#include "tests/table/TableTestKit.h"
#include "tests/table/TableWindowKit.h"

namespace settletest {

// Own chair 1: relative seat 3 is chair 1, seat 0 chair 2, seat 1 chair 3,
// seat 2 chair 0.
constexpr int kOwnChair = 1;
constexpr int kLookerId = 9001;

// Hand areas the tests give, one per relative seat.
constexpr RECT kHandAreas[kSeats] = {{40, 100, 140, 600}, {200, 20, 600, 110}, {600, 100, 700, 600},
                                     {150, 620, 650, 700}};

class SettleGame : public CMJGameEx, public tabletest::CallLog {
public:
    void GetHandArea(int seat, RECT* rect) override { *rect = seat >= 0 && seat < kSeats ? kHandAreas[seat] : RECT{}; }
    void GetCenterRect(RECT* rect) override { *rect = RECT{266, 295, 478, 415}; }
    void GetScoreRect(RECT* rect) override { *rect = RECT{340, 295, 478, 415}; }
    void PlayVoice(int seat, const char* name) override { Note("PlayVoice " + std::to_string(seat) + " " + name); }
    void OnStartButton() override { Note("OnStartButton"); }
    void RelayoutAll(int kind) override { Note("RelayoutAll", kind); }
    void LayoutWall() override { Note("LayoutWall"); }
    void SendSeatStateQuery() override { Note("SendSeatStateQuery"); }
    // The claim bar's switching queues mouse events that no frame of these
    // tests would deliver.
    void ShowClaimButtons(BOOL on) override { Note("ShowClaimButtons", on); }

    using CMJGame::m_bPlaying;
    using CMJGame::m_pAutoPlaySign;
    using CMJGame::m_pChatBubblePlanes;
    using CMJGame::m_pChatTextPlanes;
    using CMJGame::m_pClockFace;
    using CMJGame::m_pDealerStamps;
    using CMJGame::m_pJokerPanel;
    using CMJGame::m_pOfflineIcons;
    using CMJGame::m_pOkButton;
    using CMJGame::m_pReadyIcons;
    using CMJGame::m_pScorePlane;
    using CMJGame::m_pSettlementPlane;
    using CMJGame::m_pSilverUnit;
    using CMJGame::m_pStartButton;
    using CMJGame::m_pStartFrameButton;
    using CMJGame::m_pSystemBar;
    using CMJGame::m_pWindMarks;
    using CMJGame::m_wallTiles;
    using CMJGameEx::m_bPlayerLeft;
};

// Game information over a state area and a result head of its own.
class SettleInfo : public CMJGameInfo {
public:
    SettleInfo() : area(tablestate::kStateAreaSize, 0), result(tablestate::kResultHeadBytes, 0) {}
    BYTE* GetStartRecord() override { return area.data(); }
    BYTE* GetResultRecord() override { return result.data(); }
    void SetStart(int word, int value) { WriteLe32(area.data() + 4 * word, static_cast<DWORD>(value)); }
    std::vector<BYTE> area;
    std::vector<BYTE> result;
};

class SettleApp : public CTableTestApp {
public:
    SettleApp() { SetOwnChair(kOwnChair); }
    BYTE* GetGameDataBuffer() override { return info ? info->GetStartRecord() : nullptr; }
    size_t GetGameDataBufferSize() override { return info ? tablestate::kStateAreaSize : 0; }
    void AddLooker(int slot, int userId) { GetLookerRecord(slot)->userId = userId; }
    void SetLookOn(BOOL lookOn) { m_cmdLine.lookOn = lookOn; }
};

using SettleTableView = tabletest::TimerTableView<SettleGame>;
using SettleMainWindow = tabletest::TableMainWindow;

// Records the characters a font draws, with the style each is drawn in, and
// draws nothing.
class RecordingGlyphs : public MarkupGlyphSource {
public:
    struct Glyph {
        std::string bytes;
        TextStyle style;
    };
    int DrawGlyph(const TextStyle& style, const char* bytes, int count, DWORD*, int) override {
        glyphs.push_back(Glyph{std::string(bytes, static_cast<size_t>(count)), style});
        return 0;
    }
    std::string Text() const {
        std::string text;
        for (const Glyph& g : glyphs)
            text += g.bytes;
        return text;
    }
    std::vector<Glyph> glyphs;
};

// A result record: the head and four chair entries, every word 0 but the
// winner and the feeder (-1), with setters by word.
class ResultRecord {
public:
    ResultRecord() : bytes(tablestate::kResultHeadBytes + 4 * tablestate::kResultEntryBytes, 0) {
        Head(169, -1);
        Head(170, -1);
        Head(181, 4);
    }
    ResultRecord& Head(int word, int value) {
        WriteLe32(bytes.data() + 4 * word, static_cast<DWORD>(value));
        return *this;
    }
    ResultRecord& Entry(int chair, int word, int value) {
        return Head(tablestate::kResultHeadWords + tablestate::kResultEntryWords * chair + word, value);
    }
    ResultRecord& Names(const std::string& names) {
        std::memcpy(bytes.data() + 340 * 4, names.data(), names.size());
        return *this;
    }
    const BYTE* Data() const { return bytes.data(); }
    int Length() const { return static_cast<int>(bytes.size()); }
    std::vector<BYTE> bytes;
};

// Writes the pictures of a skin folder under the program folder (names on
// disk are UTF-8, the table's names GBK).
inline void WriteArt(const std::string& programFolder, const std::string& folder,
                     const std::vector<imagestest::ArtFile>& art) {
    const std::filesystem::path dir = std::filesystem::path(programFolder) / "skins" / folder;
    std::filesystem::create_directories(dir);
    for (const imagestest::ArtFile& file : art) {
        imagestest::Bytes bytes;
        if (file.name.ends_with(".png"))
            bytes = imagestest::MakePng(file.w, file.h, 0x336699);
        else if (file.name.ends_with(".pps"))
            bytes = imagestest::MakePps(file.w, file.h, file.frames);
        else
            bytes = imagestest::MakeBmp(file.w, file.h, 0x336699);
        std::ofstream out(dir / platform::GbkToUtf8(file.name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

class SettleFixture : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        tabletest::PrepareTableWindows(templates);
        WriteArt(Folder(), "Common", imagestest::CommonArt());
        WriteArt(Folder(), "Classic", imagestest::StyleArt(10));
        view = tabletest::OpenTableWindows<SettleTableView>(main, app.m_pMainWnd, &game);
        ASSERT_NE(view, nullptr);
        app.game = &game;
        app.info = &info;
        app.panel = &panel;
        app.SetViewMode(2); // the engine's table: the playing flag is the game's
        for (int chair = 0; chair < kSeats; ++chair)
            app.Seat(chair, 100 + chair, "player" + std::to_string(chair));

        screen = tabletest::AttachTableGame(game);
        game.InitScreen(screen, 744, 710);
        game.LoadImages();
        tabletest::BuildTableScene(game);
    }
    void TearDown() override {
        view->game = nullptr;
        tabletest::StopTableGame(game, screen);
        tabletest::CloseTableWindows(main, app.m_pMainWnd);
        ProgramFolderFixture::TearDown();
    }

    // Advances the virtual clock and lets the window timers fire.
    void Advance(uint64_t ms) { tabletest::AdvanceWindows(m_clock, ms); }
    static bool Visible(const Entity* entity) { return entity != nullptr && entity->IsVisible(); }

    platform::res::ResourceTable templates = panetest::PaneTemplates();
    SettleApp app;
    SettleMainWindow main;
    SettleTableView* view = nullptr;
    SettleInfo info;
    CMJSeatPanel panel;
    SettleGame game;
    HDC screen = nullptr;
};

} // namespace settletest
