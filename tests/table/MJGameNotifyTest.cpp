// The game's notification sink: each game code reaches exactly one
// operation (of the game object, the game information, the seat panel or a
// pane), other codes go to the platform's dispatcher, and a payload shorter
// than what its handler reads is dropped. The application hands out a game
// object, a game information and a seat panel that record what they are
// asked; the main window hands out a chat pane that records its lines, a
// table pane with the real clock timer and a player list.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/GamePlayerView.h"
#include "client/GameTableView.h"
#include "net/LittleEndian.h"
#include "net/VxlSocket.h"
#include "table/MJGame.h"
#include "table/MJGameChatPane.h"
#include "table/MJGameInfo.h"
#include "table/MJGameNotify.h"
#include "table/MJSeatPanel.h"
#include "table/TableState.h"
#include "tests/client/PaneTestSupport.h"
#include "tests/table/TableTestApp.h"

namespace {

using Calls = std::vector<std::string>;
using Bytes = std::vector<BYTE>;

constexpr int kUserId = 1001;
constexpr int kChair = 2;
constexpr int kAskerId = 2002;
constexpr UINT kPlayerCardSound = 29015;

std::string Note(const char* name, int length) {
    return std::string(name) + " " + std::to_string(length);
}

// The game object: each notification handler notes its name and the length
// it was given.
class RecordingGame : public CMJGameEx {
public:
    explicit RecordingGame(Calls& calls) : m_calls(calls) {}

#define RECORD(name)                                                                                                   \
    BOOL name(const BYTE*, int length) override {                                                                      \
        m_calls.push_back(Note(#name, length));                                                                        \
        return TRUE;                                                                                                   \
    }
    RECORD(OnRoundResult)
    RECORD(OnFlowerReplaced)
    RECORD(OnTileDiscarded)
    RECORD(OnTileDrawn)
    RECORD(OnTurnTimeout)
    RECORD(OnPengMeld)
    RECORD(OnPengCall)
    RECORD(OnChiMeld)
    RECORD(OnChiCall)
    RECORD(OnGangCall)
    RECORD(OnHandResent)
    RECORD(OnLookOnChanged)
    RECORD(OnPlayerLeftOrBack)
#undef RECORD
    BOOL OnRoundStart() override {
        m_calls.push_back("OnRoundStart");
        return TRUE;
    }
    BOOL OnGangMeld(DWORD code, const BYTE*, int length) override {
        m_calls.push_back(Note("OnGangMeld", length) + " " + std::to_string(code));
        return TRUE;
    }
    void ShowWaitForTable() override { m_calls.push_back("ShowWaitForTable"); }
    void RefreshSeatPlayers(const BYTE*, int length) override { m_calls.push_back(Note("RefreshSeatPlayers", length)); }

private:
    Calls& m_calls;
};

class RecordingInfo : public CMJGameInfo {
public:
    explicit RecordingInfo(Calls& calls) : m_calls(calls) {}
    BOOL StoreStartRecord(const BYTE*, int length) override {
        m_calls.push_back(Note("StoreStartRecord", length));
        return TRUE;
    }
    // The start record's head; word 14 bit 0x1 tells a hand in progress.
    BYTE* GetStartRecord() override { return start; }
    void SetHandInProgress(bool running) { WriteLe32(start + 4 * 14, running ? 1 : 0); }

    BYTE start[4 * tablestate::kStartHeadWords] = {};

private:
    Calls& m_calls;
};

class RecordingSeatPanel : public CMJSeatPanel {
public:
    explicit RecordingSeatPanel(Calls& calls) : m_calls(calls) {}
    void OnRoundStart() override { m_calls.push_back("SeatPanel::OnRoundStart"); }

private:
    Calls& m_calls;
};

// The chat pane: the platform's lines are not looked at; the table's are noted.
class RecordingChat : public GameChatPane, public MJGameChatPane {
public:
    explicit RecordingChat(Calls& calls) : m_calls(calls) {}
    void OnLookerOnLeft(const UserRecord&) override {}
    void OnUserChat(const BYTE*, int) override {}
    void OnServerText(const BYTE*, int) override {}
    void OnSafeBoxTransfer(const BYTE*, int) override {}
    void OnTableChanged() override {}
    void OnCallUser(const BYTE*, int) override {}
    void OnPlayerSatDown(const UserRecord&) override {}
    void OnPlayerLeftTable(const UserRecord&) override {}
    void OnRandomTable() override {}
    void OnAmuletSkill(const BYTE*, int) override {}
    void ShowRoundStart() override { m_calls.push_back("Chat::ShowRoundStart"); }
    void ShowLookPermission(const BYTE*, int length) override {
        m_calls.push_back(Note("Chat::ShowLookPermission", length));
    }

private:
    Calls& m_calls;
};

class NotifyTestApp : public CTableTestApp {
public:
    explicit NotifyTestApp(Calls& calls) : recordingGame(calls), recordingInfo(calls), recordingPanel(calls) {
        m_cmdLine.userId = kUserId;
        SetOwnChair(kChair);
        game = &recordingGame;
        info = &recordingInfo;
        panel = &recordingPanel;
    }

    BOOL IsRejectKanPaiAsk() override { return rejectLookRequests; }
    BOOL IsPlaying() override { return playing; }
    void SetLookOn(BOOL lookOn) { m_cmdLine.lookOn = lookOn; }
    void SetHallWnd(HWND hall) { m_cmdLine.hallWnd = hall; }

    RecordingGame recordingGame;
    RecordingInfo recordingInfo;
    RecordingSeatPanel recordingPanel;
    BOOL rejectLookRequests = FALSE;
    BOOL playing = FALSE;
};

// The sink, with one platform handler noted to show where other codes go.
class TestNotify : public CMJGameNotify {
public:
    explicit TestNotify(Calls& calls) : m_calls(calls) {}
    BOOL OnSystemText(const BYTE*, int length) override {
        m_calls.push_back(Note("Platform::OnSystemText", length));
        return TRUE;
    }

private:
    Calls& m_calls;
};

class CTestTableView : public CGameTableView {
public:
    CTestTableView() : CGameTableView(panetest::kPaneTemplate) {}
    std::vector<UINT_PTR> ticks;

protected:
    void OnTimer(UINT_PTR nIDEvent) override { ticks.push_back(nIDEvent); }
};

class CTestPlayerView : public CGamePlayerView {
public:
    CTestPlayerView() : CGamePlayerView(panetest::kPaneTemplate) {}
};

class CMainWindow : public CWnd, public GamePanes {
public:
    GameTablePane* GetTableView() override { return table; }
    GameChatPane* GetChatView() override { return chat; }
    GamePlayerPane* GetPlayerView() override { return players; }
    void ClearCloseOnExit() override {}

    GameTablePane* table = nullptr;
    GameChatPane* chat = nullptr;
    GamePlayerPane* players = nullptr;
};

Bytes Payload(int length, std::initializer_list<std::pair<int, int>> words = {}) {
    Bytes bytes(static_cast<size_t>(std::max(length, 0)), 0);
    // A short payload keeps only the words that fit.
    for (const auto& [word, value] : words)
        if (4 * static_cast<size_t>(word) + 4 <= bytes.size())
            WriteLe32(bytes.data() + 4 * word, static_cast<DWORD>(value));
    return bytes;
}

class MJGameNotifyTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        RegisterSocketWindowClass();
        platform::res::InstallResourceTable(&templates);
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        app.m_pMainWnd = &main;
        table = panetest::MakePane<CTestTableView>(&main, CRect(0, 0, 100, 100));
        players = panetest::MakePane<CTestPlayerView>(&main, CRect(100, 0, 300, 100));
        ASSERT_NE(table, nullptr);
        ASSERT_NE(players, nullptr);
        main.table = table;
        main.players = players;
        main.chat = &chat;
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        if (::IsWindow(main.m_hWnd))
            main.DestroyWindow();
        platform::res::InstallResourceTable(nullptr);
        usertest::UserTest::TearDown();
    }

    BOOL Dispatch(DWORD code, const Bytes& payload) {
        return sink.DispatchNotification(code, payload.empty() ? nullptr : payload.data(),
                                         static_cast<int>(payload.size()));
    }

    Calls calls;
    platform::res::ResourceTable templates = panetest::PaneTemplates();
    NotifyTestApp app{calls};
    TestNotify sink{calls};
    CMainWindow main;
    RecordingChat chat{calls};
    CTestTableView* table = nullptr;
    CTestPlayerView* players = nullptr;
};

TEST_F(MJGameNotifyTest, EachGameCodeReachesItsOperation) {
    const struct Case {
        DWORD code;
        int length;
        Calls calls;
    } cases[] = {
        {211040, 936, {"StoreStartRecord 936", "Chat::ShowRoundStart", "SeatPanel::OnRoundStart", "OnRoundStart"}},
        {211040, 1000, {"StoreStartRecord 1000", "Chat::ShowRoundStart", "SeatPanel::OnRoundStart", "OnRoundStart"}},
        {221170, 88, {"OnTileDiscarded 88"}},
        {229160, 12, {"OnTileDrawn 12"}},
        {221160, 24, {"OnLookOnChanged 24", "Chat::ShowLookPermission 24"}},
        {221200, 12, {"OnHandResent 12"}},
        {229165, 0, {"OnTurnTimeout 0"}},
        {229170, 16, {"OnPengCall 16"}},
        {229175, 16, {"OnChiCall 16"}},
        {229180, 32, {"OnGangCall 32"}},
        {229185, 32, {"OnPengMeld 32"}},
        {229190, 32, {"OnChiMeld 32"}},
        {229195, 48, {"OnGangMeld 48 229195"}},
        {229197, 48, {"OnGangMeld 48 229197"}},
        {229199, 60, {"OnGangMeld 60 229199"}},
        {229210, 28, {"OnFlowerReplaced 28"}},
        {229500, 20, {"OnPlayerLeftOrBack 20"}},
        {211300, 0, {"ShowWaitForTable"}},
        // The end of a hand, a player's start and the ranking page are the
        // product's sink's.
        {211080, 1764, {}},
        {201160, 16, {}},
        {211400, 32, {}},
        // Not the game's: the platform's dispatcher.
        {211200, 40, {"Platform::OnSystemText 40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        calls.clear();
        EXPECT_TRUE(Dispatch(c.code, Payload(c.length)));
        EXPECT_EQ(calls, c.calls);
    }
    // A code among the table's that the table does not know goes to the
    // platform, which ignores it.
    calls.clear();
    EXPECT_FALSE(Dispatch(229176, Payload(64)));
    EXPECT_TRUE(calls.empty());
}

TEST_F(MJGameNotifyTest, ShortPayloadsAreDropped) {
    const struct Case {
        DWORD code;
        int needed;
    } cases[] = {
        {211040, 936}, {211080, 1764}, {201160, 16}, {221170, 88}, {229160, 12}, {221050, 4},
        {221160, 24},  {221200, 12},   {229170, 16}, {229175, 16}, {229180, 32}, {229185, 32},
        {229190, 32},  {229195, 48},   {229197, 48}, {229199, 48}, {229210, 28}, {229500, 20},
        {211400, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        calls.clear();
        EXPECT_FALSE(Dispatch(c.code, Payload(c.needed - 1)));
        EXPECT_FALSE(Dispatch(c.code, Payload(0)));
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(CMJGameNotify::RequiredLength(c.code, nullptr, 0), c.needed);
    }
}

TEST_F(MJGameNotifyTest, AResentHandIsReadThroughItsTilesAtMostThirtyTwo) {
    const struct Case {
        int count;
        int needed;
    } cases[] = {{0, 12}, {3, 24}, {32, 140}, {33, 140}, {1000000, 140}, {-1, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        calls.clear();
        EXPECT_FALSE(Dispatch(221200, Payload(c.needed - 1, {{1, kChair}, {2, c.count}})));
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(Dispatch(221200, Payload(c.needed, {{1, kChair}, {2, c.count}})));
        EXPECT_EQ(calls, Calls{Note("OnHandResent", c.needed)});
    }
}

TEST_F(MJGameNotifyTest, TheWaitingTextOnlyWithoutAGame) {
    app.playing = TRUE;
    EXPECT_FALSE(Dispatch(211300, {}));
    EXPECT_TRUE(calls.empty());
    app.playing = FALSE;
    EXPECT_TRUE(Dispatch(211300, {}));
    EXPECT_EQ(calls, Calls{"ShowWaitForTable"});
}

// A discard restarts the running clock: its next tick comes a full second
// after the discard.
TEST_F(MJGameNotifyTest, ADiscardRestartsARunningClock) {
    platform::ScopedVirtualClock clock{1000};
    const auto advance = [&](uint64_t ms) {
        clock->Advance(ms);
        usertest::PumpReady();
    };
    EXPECT_TRUE(Dispatch(221170, Payload(88)));
    EXPECT_FALSE(table->IsClockRunning()); // a stopped clock stays stopped

    table->StartClockTimer();
    advance(600);
    EXPECT_TRUE(Dispatch(221170, Payload(88)));
    advance(600);
    EXPECT_TRUE(table->ticks.empty());
    advance(400);
    EXPECT_EQ(table->ticks, std::vector<UINT_PTR>{TABLE_CLOCK_TIMER_ID});
    table->StopClockTimer();
}

// A request to see the hand is for the hand that runs: from its start
// (the game plays, the start record tells a hand in progress) to its result.
TEST_F(MJGameNotifyTest, ARequestToSeeTheHandShowsThePlayerCardUnlessRefused) {
    app.Seat(0, kAskerId, "asker");
    const struct Case {
        const char* name;
        BOOL reject;
        int unwelcome;
        BOOL lookOn;
        BOOL playing;
        bool handInProgress;
        bool shown;
    } cases[] = {
        {"asked", FALSE, 0, FALSE, TRUE, true, true},
        {"the player refuses such requests", TRUE, 0, FALSE, TRUE, true, false},
        {"the asker is unwelcome", FALSE, 1, FALSE, TRUE, true, false},
        {"the own client looks on and has no hand to show", FALSE, 0, TRUE, TRUE, true, false},
        {"between hands", FALSE, 0, FALSE, FALSE, false, false},
        {"the game plays no hand", FALSE, 0, FALSE, FALSE, true, false},
        {"the start record tells no hand in progress", FALSE, 0, FALSE, TRUE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.sounds.clear();
        app.rejectLookRequests = c.reject;
        app.GetSeatRecord(0)->unwelcomeFlag = c.unwelcome;
        app.SetLookOn(c.lookOn);
        app.playing = c.playing;
        app.recordingInfo.SetHandInProgress(c.handInProgress);
        EXPECT_TRUE(Dispatch(221050, Payload(4, {{0, kAskerId}})));
        const std::vector<std::pair<UINT, DWORD>> card = {{kPlayerCardSound, SND_ASYNC}};
        EXPECT_EQ(app.sounds, c.shown ? card : decltype(card){});
        EXPECT_TRUE(calls.empty());
    }
}

// The start record behind a random table's seats is a hand the table is
// already playing: read only when all of it is there.
TEST_F(MJGameNotifyTest, ARandomTablesRunningHandStartsOnlyWhenItsRecordIsWhole) {
    constexpr int kSeatsEnd = CGameApp::kSeats211028EntriesAt + 2 * SeatEntry::kSize;
    const struct Case {
        int behind;
        Calls calls;
    } cases[] = {
        {0, {}},
        {935, {}},
        {936, {"StoreStartRecord 936", "Chat::ShowRoundStart", "SeatPanel::OnRoundStart", "OnRoundStart"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behind);
        calls.clear();
        Bytes payload = Payload(kSeatsEnd + c.behind, {{1, 7}, {2, 2}, {3, 3003}, {4, kUserId}});
        WriteLe32(payload.data() + CGameApp::kSeats211028EntriesAt, 3003);
        WriteLe32(payload.data() + CGameApp::kSeats211028EntriesAt + SeatEntry::kSize, kUserId);
        EXPECT_TRUE(Dispatch(211028, payload));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(app.GetTableNo(), 7);
    }
}

// The seat list refreshes the seat plates only while no game is played and
// a main window exists, and only after the seats were loaded.
TEST_F(MJGameNotifyTest, TheSeatListRefreshesThePlatesOutsideAGame) {
    const int size = CGameApp::kSeats211700EntriesAt + SeatEntry::kSize;
    Bytes list = Payload(size, {{2, 3}, {3, kChair}, {4, 1}});
    WriteLe32(list.data() + CGameApp::kSeats211700EntriesAt, kUserId);

    app.playing = TRUE;
    EXPECT_FALSE(Dispatch(211700, list));
    EXPECT_TRUE(calls.empty());
    app.playing = FALSE;
    EXPECT_FALSE(Dispatch(211700, Payload(size, {{3, 9}, {4, 1}}))); // a chair that is none
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Dispatch(211700, list));
    EXPECT_EQ(calls, Calls{Note("RefreshSeatPlayers", size)});

    calls.clear();
    app.m_pMainWnd = nullptr;
    EXPECT_FALSE(Dispatch(211700, list));
    EXPECT_TRUE(calls.empty());
}

TEST_F(MJGameNotifyTest, AForcedExitTellsThePlayerAndClosesTheMainWindow) {
    std::vector<std::string> boxes;
    GameBoxHandlers saved = CGameApp::BoxHandlers();
    CGameApp::BoxHandlers().systemBox = [&](const std::string& text, UINT) {
        boxes.push_back(text);
        EXPECT_TRUE(::IsWindow(main.m_hWnd)); // still there while the player reads
        return IDOK;
    };
    EXPECT_TRUE(Dispatch(229405, {}));
    CGameApp::BoxHandlers() = saved;
    EXPECT_EQ(boxes, std::vector<std::string>{"网络连接中断，请重新登录大厅"});
    EXPECT_FALSE(::IsWindow(main.m_hWnd));
    EXPECT_TRUE(calls.empty());
}

// The server says it again while the first one's box is up (the box's modal
// loop hands the repeat to the sink) and once more after: the hall hears of
// one exit and the player sees one box.
TEST_F(MJGameNotifyTest, AForcedExitSaidAgainReportsAndTellsOnce) {
    int exitReports = 0;
    HWND hall = usertest::MakeWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_COPYDATA)
            return std::nullopt;
        ++exitReports;
        return TRUE;
    });
    app.SetHallWnd(hall);
    std::vector<std::string> boxes;
    GameBoxHandlers saved = CGameApp::BoxHandlers();
    CGameApp::BoxHandlers().systemBox = [&](const std::string& text, UINT) {
        boxes.push_back(text);
        if (boxes.size() < 5)
            Dispatch(229405, {});
        return IDOK;
    };
    EXPECT_TRUE(Dispatch(229405, {}));
    EXPECT_TRUE(Dispatch(229405, {}));
    CGameApp::BoxHandlers() = saved;
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(exitReports, 1);
    EXPECT_FALSE(::IsWindow(main.m_hWnd));
    app.SetHallWnd(nullptr);
    ::DestroyWindow(hall);
}

} // namespace
