#pragma once
// A real product table for the turn clock, time-out and button tests: the
// engine runs headless on the virtual clock, the table view is a real window
// whose timers reach the table, the requests go to a session whose send is
// replaced (it records them and answers by request code), and the other
// parts' layouts, melds and offers only note their calls.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "client/GameTableView.h"
#include "engine/ButtonFrame.h"
#include "engine/Sprite.h"
#include "net/LittleEndian.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/MJGameRequest.h"
#include "tests/client/PaneTestSupport.h"
#include "tests/engine/TestSupport.h"
#include "tests/platform/UserTestSupport.h"
#include "tests/table/TableTestApp.h"
#include "table/MJGameTimers.h"
#include "tests/table/TableTestKit.h"
#include "tests/table/TableWindowKit.h"

namespace clocktest {

constexpr int kUserId = 1001;
constexpr int kOwnChair = 2; // relative seat 0 is chair 3, seat 1 chair 0, seat 2 chair 1

inline GameReply Reply(DWORD code, std::initializer_list<int> words = {}) {
    GameReply reply;
    reply.code = code;
    for (int word : words) {
        BYTE bytes[4];
        WriteLe32(bytes, static_cast<DWORD>(word));
        reply.data.insert(reply.data.end(), bytes, bytes + 4);
    }
    return reply;
}

// Records every request; answers a waiting one by its code (default: the
// server's acceptance without words).
class RecordingSession : public CMJGameRequest {
public:
    explicit RecordingSession(CGameApp* app) : CMJGameRequest(nullptr, 0, 0, 0, app) {}
    BOOL SendRequest(std::string&, DWORD code, const BYTE*, size_t, GameReply& reply, BOOL wait) override {
        sent.push_back(code);
        reply = GameReply();
        if (!sendResult)
            return FALSE;
        if (wait) {
            auto it = answers.find(code);
            reply = it != answers.end() ? it->second : Reply(10);
        }
        return TRUE;
    }
    BOOL SendStartNotice() override {
        sent.push_back(GR_START_NOTICE);
        return sendResult;
    }
    BOOL IsConnected() const override { return connected; }
    int Count(DWORD code) const {
        int n = 0;
        for (DWORD c : sent)
            n += c == code;
        return n;
    }

    std::vector<DWORD> sent;
    std::map<DWORD, GameReply> answers;
    BOOL sendResult = TRUE;
    BOOL connected = TRUE;
};

// The start record's numbers the clock reads, set by the test.
// With a start record set (start), the seconds are read from its words the
// way the client reads them.
class ClockInfo : public CMJGameInfo {
public:
    BYTE* GetStartRecord() override { return start.empty() ? nullptr : start.data(); }
    int GetDiscardSeconds() override { return start.empty() ? discardSeconds : CMJGameInfo::GetDiscardSeconds(); }
    int GetClaimSeconds() override { return start.empty() ? claimSeconds : CMJGameInfo::GetClaimSeconds(); }
    BOOL HasStartOption100() override { return option100; }
    int GetStartField13() override { return startChair; }
    int GetStartField15() override { return startHuBits; }
    int GetStartField40() override { return start.empty() ? proxyDelay : CMJGameInfo::GetStartField40(); }
    std::vector<BYTE> start;
    int GetDealerChair() override { return dealer; }
    // Two dice, as every start record has them; none while dice is empty.
    void GetDice(int* values) override {
        for (int i = 0; i < 4; ++i)
            values[i] = i < static_cast<int>(dice.size()) ? dice[static_cast<size_t>(i)] : 0;
    }
    std::vector<int> dice;
    int discardSeconds = 15;
    int claimSeconds = 8;
    BOOL option100 = TRUE;
    int startChair = 0;
    int startHuBits = 0;
    int proxyDelay = 3;
    int dealer = 0;
};

class ClockGame : public CMJGameEx, public tabletest::CallLog {
public:

    // What the other parts answer.
    std::vector<int> raisedFaces;
    int handTile = -1;
    int lit = 0;
    int meldChiResult = 0;
    int addedKongResult = 0;
    // What a discard or a flower replacement answers: 0 when it did not go.
    int throwResult = 1;
    // The hand's marks (raised, locked) are set and cleared for real.
    bool realHandMarks = false;
    BOOL mayOfferKong = TRUE;

    // Hand queries over the records themselves.
    BOOL HasDrawnTile(int seat) override {
        const MJTILE* record = GetTileRecord(kTileKindHand, seat, 0);
        return record != nullptr && record->shown;
    }
    int IsLastDiscardShown(int seat) override { return seat >= 0 && seat < kSeats ? m_lastDiscards[seat].shown : 0; }
    int GetLastHandIndex(int seat) override {
        for (int i = 17; i >= 0; --i)
            if (m_handTiles[seat][i].shown && m_handTiles[seat][i].inHand)
                return i;
        return -1;
    }
    int GetRaisedOwnFaces(int* faces) override {
        for (size_t i = 0; i < raisedFaces.size(); ++i)
            faces[i] = raisedFaces[i];
        return static_cast<int>(raisedFaces.size());
    }
    int FindHandTile(int, int face) override { return face >= 0 ? handTile : -1; }
    void GetOtherFaceTiles(int tile, int* others) override {
        others[0] = tile + 1;
        others[1] = tile + 2;
        others[2] = tile + 3;
    }
    int GetTileIndex(int tile) override { return tile < 0 ? -1 : tile / 4 + 1; }
    void GetCenterRect(RECT* rect) override { *rect = RECT{266, 295, 478, 415}; }
    void GetHandArea(int, RECT* rect) override { *rect = RECT{100, 600, 700, 680}; }
    const char* GetVoiceName(int code) override {
        switch (code) {
        case 0: return "peng0";
        case 2:
        case 4: return "gang0";
        case 8: return "chi0";
        default: return "";
        }
    }

    // The other parts' operations note their calls.
    void PlayVoice(int seat, const char* name) override { Note(std::string("PlayVoice ") + std::to_string(seat) + " " + name); }
    void LayoutHand(int seat) override { Note("LayoutHand", seat); }
    void LayoutWall() override { Note("LayoutWall"); }
    void LayoutLastDiscards(int seat) override { Note("LayoutLastDiscards", seat); }
    void LayoutDiscardRows(int seat) override { Note("LayoutDiscardRows", seat); }
    void AddDiscard(int seat, int tile) override { Note("AddDiscard " + std::to_string(seat) + "," + std::to_string(tile)); }
    void LayoutControlBar() override { Note("LayoutControlBar"); }
    void ResetHandMarks() override {
        Note("ResetHandMarks");
        if (realHandMarks)
            CMJGameEx::ResetHandMarks();
    }
    void PrepareKongChoice() override { Note("PrepareKongChoice"); }
    void DimAllButListed() override { Note("DimAllButListed"); }
    int DimAllButFlowers() override {
        Note("DimAllButFlowers");
        return realHandMarks ? CMJGameEx::DimAllButFlowers() : lit;
    }
    void DropDraggedTileAtCursor() override { Note("DropDraggedTileAtCursor"); }
    void SortHandTiles(MJTILE*, int first, int last) override {
        Note("SortHandTiles " + std::to_string(first) + "," + std::to_string(last));
    }
    void OfferSelfKong() override { Note("OfferSelfKong"); }
    void OfferSelfHu(int bits) override { Note("OfferSelfHu", bits); }
    BOOL MayOfferKong(int a, int b, int c) override {
        Note("MayOfferKong " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
        return mayOfferKong;
    }
    int MeldPeng() override {
        Note("MeldPeng");
        return 1;
    }
    int MeldExposedKong() override {
        Note("MeldExposedKong");
        return 1;
    }
    int MeldChi() override {
        Note("MeldChi");
        return meldChiResult;
    }
    int DeclareAddedKong(int tile) override {
        Note("DeclareAddedKong", tile);
        return addedKongResult;
    }
    int DiscardTile(int index) override {
        Note("DiscardTile", index);
        return throwResult;
    }
    int ReplaceFlower(int index) override {
        Note("ReplaceFlower", index);
        return throwResult;
    }
    void ToggleAutoPlay() override { Note("ToggleAutoPlay"); }
    void ShowSettlement(const BYTE*) override { Note("ShowSettlement"); }
    void RobotStep() override { Note("RobotStep"); }
    void SendSeatStateQuery() override { Note("SendSeatStateQuery"); }

    using CMJGame::m_bClaimPending;
    using CMJGame::m_bClockShown;
    using CMJGame::m_bClockTicks;
    using CMJGame::m_bDiscardPending;
    using CMJGame::m_bHandMoved;
    using CMJGame::m_bPlaying;
    using CMJGame::m_ClaimOffers;
    using CMJGame::m_handTiles;
    using CMJGame::m_lastDiscards;
    using CMJGame::m_nClockFrame;
    using CMJGame::m_nForbiddenIndex;
    using CMJGame::m_nLastDrawnTile;
    using CMJGame::m_nOperationMode;
    using CMJGame::m_nProxyDiscardTimer;
    using CMJGame::m_nProxyDrawTimer;
    using CMJGame::m_nSeatQueryTimer;
    using CMJGame::m_nSecondsLeft;
    using CMJGame::m_nStuckSeconds;
    using CMJGame::m_nTimeoutCount;
    using CMJGame::m_nWildDiscardRun;
    using CMJGame::m_pDice;
    using CMJGame::m_pChatBubblePlanes;
    using CMJGame::m_pChatTextPlanes;
    using CMJGame::m_pChiButton;
    using CMJGame::m_pAutoPlayFrameButton;
    using CMJGame::m_pMusicFrameButton;
    using CMJGame::m_pScreenshotFrameButton;
    using CMJGame::m_pSkinFrameButton;
    using CMJGame::m_pSystemBar;
    using CMJGame::m_pClaimBar;
    using CMJGame::m_dwClockEvent;
    using CMJGame::m_pClockDigits;
    using CMJGame::m_pClockFace;
    using CMJGame::m_pClockHand;
    using CMJGame::m_pGangButton;
    using CMJGame::m_pHuButton;
    using CMJGame::m_pPassButton;
    using CMJGame::m_pPengButton;
    using CMJGame::m_pStartButton;
    using CMJGame::m_wallTiles;
    using CMJGame::nPointTo;
};

// The table view hands every timer to the table; the main window's one pane
// is the table view.
using ClockTableView = tabletest::TimerTableView<ClockGame>;
using ClockMainWindow = tabletest::TableMainWindow;

class ClockAppFixtureApp : public CSeatedTestApp {
public:
    ClockAppFixtureApp() : CSeatedTestApp(kUserId, kOwnChair) {}
    void SetPlaying(BOOL playing) { m_bTestPlaying = playing; }
    BOOL IsPlaying() override { return m_bTestPlaying; }
    BOOL m_bTestPlaying = TRUE;
};

class ClockFixture : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        tabletest::PrepareTableWindows(templates);
        view = tabletest::OpenTableWindows<ClockTableView>(main, app.m_pMainWnd, &game);
        ASSERT_NE(view, nullptr);
        app.game = &game;
        app.info = &info;
        app.session = &session;

        screen = tabletest::StartTableGame(game, 744, 710);
        game.ResetTurnState();
        MakeClock();
        MakeClaimButtons();
    }
    void TearDown() override {
        view->game = nullptr;
        tabletest::StopTableGame(game, screen);
        tabletest::CloseTableWindows(main, app.m_pMainWnd);
        ProgramFolderFixture::TearDown();
    }

    // The clock's four sprites, as the scene set-up makes them.
    void MakeClock() {
        game.m_pClockFace = game.CreateSprite(2, -500, -500, 0, 0, 0, 65, 65, "clock", 0xff00ff);
        game.m_pClockHand = game.CreateSprite(2, -500, -500, 0, 0, 0, 56, 56, "hand", 0xff00ff);
        game.m_pClockDigits[0] = game.CreateSprite(2, -504, -500, 0, 0, 0, 8, 17, "d0", 0xff00ff);
        game.m_pClockDigits[1] = game.CreateSprite(2, -496, -500, 0, 0, 0, 8, 17, "d1", 0xff00ff);
        game.m_dwClockEvent = game.NewEventId();
        for (Entity* child : {game.m_pClockHand, game.m_pClockDigits[0], game.m_pClockDigits[1]})
            game.AddChild(game.m_pClockFace, child, 0x1802e);
    }
    // The five claim buttons (greyed) and the bar.
    void MakeClaimButtons() { tabletest::MakeClaimButtons(game); }

    // The clock shown and running at a position with the seconds left.
    void StartClockAt(int position, int seconds) {
        view->StartClockTimer();
        game.SetClockPosition(position);
        game.m_bClockShown = 1;
        game.m_bClockTicks = 1;
        game.SetSecondsLeft(seconds);
    }
    // Advances the virtual clock and lets the window timers fire.
    void Advance(uint64_t ms) { tabletest::AdvanceWindows(m_clock, ms); }
    // Runs engine frames for the time given (the clock hand's steps).
    void RunEngine(uint64_t ms) { tabletest::RunEngineFrames(m_clock, game, ms); }
    // The own hand: place 0 (the drawn tile) and places 1..count.
    void OwnHand(int drawn, std::initializer_list<int> tiles) {
        MJTILE* hand = game.m_handTiles[kOwnSeat];
        hand[0] = MJTILE{};
        hand[0].seat = kOwnSeat;
        if (drawn >= 0) {
            hand[0].nFace = drawn;
            hand[0].shown = 1;
            hand[0].inHand = 1;
        }
        int i = 1;
        for (int tile : tiles) {
            hand[i] = MJTILE{};
            hand[i].nFace = tile;
            hand[i].shown = 1;
            hand[i].inHand = 1;
            hand[i].seat = kOwnSeat;
            ++i;
        }
    }
    bool Visible(Entity* entity) const { return entity != nullptr && entity->IsVisible(); }
    bool Visible(ControlRecord* control) { return control != nullptr && Visible(game.GetEntity(control->entityId)); }

    platform::res::ResourceTable templates = panetest::PaneTemplates();
    ClockAppFixtureApp app;
    ClockMainWindow main;
    ClockTableView* view = nullptr;
    ClockInfo info;
    RecordingSession session{&app};
    ClockGame game;
    HDC screen = nullptr;
};

} // namespace clocktest
