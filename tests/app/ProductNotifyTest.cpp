// The product's notification sink: its own codes and the platform's and
// the mahjong level's handlers it extends or replaces, followed to the game
// object, the chat lines, the notices and the main window's panes (panes
// whose operations note their calls).

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/AdvertBetViewEx.h"
#include "app/MJGameChatView.h"
#include "app/MJGameFrameWnd.h"
#include "app/MJGameNotifyEx.h"
#include "app/MJGameTableView2.h"
#include "app/PlayerView.h"
#include "client/TrayPopupDlg.h"
#include "net/LittleEndian.h"
#include "tests/app/ProductTestSupport.h"
#include "tests/client/ScriptedBoxes.h"

namespace {

using namespace producttest;
using tablestate::kResultHeadBytes;

using Log = std::vector<std::string>;

std::string Leaver(const char* what, const UserRecord& record) {
    return std::string(what) + " " + record.userName + " " + std::to_string(record.chair);
}

// ---- Panes that note the calls the sink makes.
class NotingChatPane : public CMJGameChatView {
public:
    explicit NotingChatPane(Log& log) : m_log(log) {}
    void OnPlayerLeftTable(const UserRecord& record) override { m_log.push_back(Leaver("chat left", record)); }

private:
    Log& m_log;
};

class NotingPlayerPane : public CPlayerView {
public:
    explicit NotingPlayerPane(Log& log) : m_log(log) {}
    void ApplyGameResult(const BYTE*, int length) override {
        m_log.push_back("players result " + std::to_string(length));
    }
    // As the real list does, the record passed in is cleared.
    void RemoveUser(UserRecord& record) override {
        m_log.push_back(Leaver("players remove", record));
        record = UserRecord{};
    }

private:
    Log& m_log;
};

class NotingTablePane : public CMJGameTableView2 {
public:
    explicit NotingTablePane(Log& log) : m_log(log) {}
    void ResetTable() override { m_log.push_back("table reset"); }
    void OnPlayerLeftTable(const UserRecord& record) override { m_log.push_back(Leaver("table left", record)); }
    void OnHandEnd() override { m_log.push_back("table hand end"); }

private:
    Log& m_log;
};

class NotingAdvertPane : public CAdvertBetViewEx {
public:
    explicit NotingAdvertPane(Log& log) : m_log(log) {}
    void OnRoundResult(const BYTE*, int length) override { m_log.push_back("advert result " + std::to_string(length)); }
    void AddPlayer(const UserRecord* user) override { m_log.push_back(Leaver("advert add", *user)); }
    void RemovePlayer(const UserRecord* user) override { m_log.push_back(Leaver("advert remove", *user)); }
    void ReloadPlayers() override { m_log.push_back("advert reload"); }
    void OnHandStart() override { m_log.push_back("advert hand start"); }

private:
    Log& m_log;
};

// The main window hands out the noting panes.
class PanesFrame : public CMJGameFrameWnd {
public:
    explicit PanesFrame(Log& log) : chat(log), players(log), table(log), advert(log) {}
    GameChatPane* GetChatView() override { return &chat; }
    GamePlayerPane* GetPlayerView() override { return &players; }
    GameTablePane* GetTableView() override { return &table; }
    CWnd* GetAdvertView() override { return &advert; }

    NotingChatPane chat;
    NotingPlayerPane players;
    NotingTablePane table;
    NotingAdvertPane advert;
};
// ---- End of the panes.

// A payload of little-endian words, with room behind them.
class Payload {
public:
    explicit Payload(std::initializer_list<int> words, size_t bytes = 0) : m_bytes(std::max(bytes, 4 * words.size())) {
        int i = 0;
        for (int word : words)
            WriteLe32(m_bytes.data() + 4 * i++, static_cast<DWORD>(word));
    }
    Payload& Text(size_t offset, const char* text) {
        std::memcpy(m_bytes.data() + offset, text, std::strlen(text));
        return *this;
    }
    Payload& Word(int index, int value) {
        WriteLe32(m_bytes.data() + 4 * index, static_cast<DWORD>(value));
        return *this;
    }
    const BYTE* data() const { return m_bytes.data(); }
    int size() const { return static_cast<int>(m_bytes.size()); }

private:
    std::vector<BYTE> m_bytes;
};

class ProductNotifyTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        chat.emplace();
        for (int chair = 0; chair < 4; ++chair)
            app.SeatPlayer(chair);
    }
    void TearDown() override {
        chat.reset();
        app.m_pMainWnd = nullptr;
        usertest::UserTest::TearDown();
    }
    void WithPanes() { app.m_pMainWnd = &frame; }
    BOOL Notify(DWORD code, const Payload& payload) { return sink.DispatchNotification(code, payload.data(), payload.size()); }
    const Log& GameCalls() const { return app.recordingGame.calls; }

    ProductTestApp app;
    CMJGameNotifyEx sink;
    clienttest::ScriptedBoxes boxes;
    // Made after the base has cleared the thread's windows.
    std::optional<ChatLines> chat;
    Log panes;
    PanesFrame frame{panes};
};

TEST_F(ProductNotifyTest, ProductCodesReachTheGameObjectAndTheChat) {
    // The reason text starts at byte 16, after four words. The 80-byte size leaves the bytes after
    // it zero, so the text ends with a terminator.
    Payload exitRequest({1001, 0, 0, 0}, 80);
    exitRequest.Text(16, "家里有事");
    struct Case {
        const char* what;
        DWORD code;
        Payload payload;
        Log calls;
        std::vector<std::string> lines;
    } cases[] = {
        {"offline seats", 400008, Payload({1, 0, 0, 7}), {"SetOfflineFlags 1 0 0 7"}, {}},
        {"offline seats, short", 400008, Payload({1, 0, 0}), {}, {}},
        {"chat text", 201210, Payload({1003, 0, 0, 3}, 60), {"ShowChatBubble 60"}, {}},
        {"chat text without its text", 201210, Payload({1003, 0, 0, 3}, 47), {}, {}},
        {"exit request", 400006, exitRequest, {}, {OtherPlayerLine("玩家1请求退出")}},
        {"exit request, reason cut off", 400006, Payload({1003}), {}, {OtherPlayerLine("玩家3请求退出")}},
        {"agreed", 400007, Payload({1000, 0, 0, 0, 1003, 1}), {}, {OtherPlayerLine("玩家0答应玩家3的退出请求")}},
        {"agreed with 2", 400007, Payload({1000, 0, 0, 0, 1003, 2}), {}, {OtherPlayerLine("玩家0答应玩家3的退出请求")}},
        {"refused", 400007, Payload({1001, 0, 0, 0, 1003, 0}), {}, {OtherPlayerLine("玩家1拒绝玩家3的退出请求")}},
        {"answer, short", 400007, Payload({1001, 0, 0, 0, 1003}), {}, {}},
    };
    // Calls and chat lines are cleared before each case, so each case is compared with only what
    // its own notification produced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.recordingGame.calls.clear();
        chat->lines.clear();
        Notify(c.code, c.payload);
        EXPECT_EQ(GameCalls(), c.calls);
        EXPECT_EQ(chat->lines, c.lines);
    }
}

// With the player pane the request opens the popup in which the player
// answers it.
TEST_F(ProductNotifyTest, ExitRequestOpensTheAnswerPopup) {
    // With the main window set, the sink can reach the player pane, which is what lets the popup
    // open.
    WithPanes();
    Payload request({1001, 0, 0, 0}, 80);
    request.Text(16, "家里有事");
    // Counting from the current total keeps the check right even if earlier tests left popups
    // counted.
    const int before = CTrayPopupDlg::OpenCount();
    EXPECT_TRUE(Notify(400006, request));
    EXPECT_EQ(CTrayPopupDlg::OpenCount(), before + 1);
    EXPECT_EQ(chat->lines, std::vector<std::string>{OtherPlayerLine("玩家1请求退出")});
}

TEST_F(ProductNotifyTest, PlayerQuitShowsItsNoticeAndHidesTheStart) {
    // The nickname makes a forced quit name the player in brackets after the seat name.
    app.SeatPlayer(1, "小李");
    struct Case {
        const char* what;
        Payload payload;
        bool mainWindow;
        const char* notice;
        Log calls;
    } cases[] = {
        {"forced", Payload({0, 1, 1, 0, 0, -20, -300}), true, "玩家1[小李] 已经强行退出，游戏结束。(扣除300两,20分)",
         {"HideStartButton", "HideReadyIcon 1"}},
        {"left", Payload({0, 3, 0, 0, 0, 0, 0}), true, "玩家3 已经离开，游戏结束。", {"HideStartButton", "HideReadyIcon 3"}},
        {"without a main window", Payload({0, 3, 0, 0, 0, 0, 0}), false, nullptr, {"HideStartButton", "HideReadyIcon 3"}},
        {"a chair outside the table", Payload({0, 9, 0, 0, 0, 0, 0}), true, " 已经离开，游戏结束。", {"HideStartButton"}},
        {"short", Payload({0, 3, 0, 0, 0, 0}), true, nullptr, {}},
    };
    // Word 1 is the chair and word 2 the forced flag. Words 5 and 6 are the points and silver
    // changes, which the notice shows negated with silver first: -20 and -300 read as 300 then 20.
    // A chair outside 0..3 skips HideReadyIcon and leaves the name empty. A six-word payload does
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.recordingGame.calls.clear();
        boxes.notices.clear();
        // Only the notice depends on the main window; the game calls are the same in both cases.
        app.m_pMainWnd = c.mainWindow ? &frame : nullptr;
        Notify(211000, c.payload);
        EXPECT_EQ(GameCalls(), c.calls);
        if (!c.notice) {
            EXPECT_TRUE(boxes.notices.empty());
            continue;
        }
        ASSERT_EQ(boxes.notices.size(), 1u);
        EXPECT_EQ(boxes.notices[0].text, c.notice);
        EXPECT_EQ(boxes.notices[0].okCaption, "确定");
        EXPECT_EQ(boxes.notices[0].cancelCaption, "取消");
        // Each notice carries a 30-second countdown along with the OK/Cancel style checked next.
        EXPECT_EQ(boxes.notices[0].countdown, 30);
        EXPECT_EQ(boxes.notices[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONINFORMATION));
    }
}

// The notice names the loss as the negated changes, as far as a 32-bit
// figure goes: the least change is the most loss, not a negative one.
TEST_F(ProductNotifyTest, AForcedQuitNamesItsLossUpToThe32BitEdge) {
    // Word 5 is the points change, shown second, and word 6 the silver change, shown first. So
    // points -1 with silver 0 reads as 0 then 1.
    app.SeatPlayer(1, "小李");
    struct Case {
        int points, silver;
        const char* notice;
    } cases[] = {
        {INT_MIN, INT_MIN, "玩家1[小李] 已经强行退出，游戏结束。(扣除2147483647两,2147483647分)"},
        {INT_MAX, INT_MAX, "玩家1[小李] 已经强行退出，游戏结束。(扣除-2147483647两,-2147483647分)"},
        {-1, 0, "玩家1[小李] 已经强行退出，游戏结束。(扣除0两,1分)"},
        {0, -1, "玩家1[小李] 已经强行退出，游戏结束。(扣除1两,0分)"},
    };
    // A notice is only raised with a main window, so it is set once for every case.
    app.m_pMainWnd = &frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        boxes.notices.clear();
        Notify(211000, Payload({0, 1, 1, 0, 0, c.points, c.silver}));
        ASSERT_EQ(boxes.notices.size(), 1u);
        EXPECT_EQ(boxes.notices[0].text, c.notice);
    }
}

TEST_F(ProductNotifyTest, PlayerStartedMarksTheSeatReady) {
    // Word 3 is the chair. Chair 1 is shown ready to the game object and marked in the seat panel.
    EXPECT_TRUE(Notify(201160, Payload({1001, 0, 0, 1})));
    EXPECT_EQ(GameCalls(), Log{"ShowPlayerReady 1"});
    // The seat panel keeps entries by relative seat, so the absolute chair is mapped before the
    // entry is read.
    EXPECT_EQ(app.seatPanel.GetSeatEntry(app.seatPanel.GetRelativeSeat(1))->ready, 1);
    app.recordingGame.calls.clear();
    // Chairs 4 and -1 fall outside 0..3. They are refused with FALSE and nothing reaches the game
    // object.
    EXPECT_FALSE(Notify(201160, Payload({1001, 0, 0, 4})));
    EXPECT_FALSE(Notify(201160, Payload({1001, 0, 0, -1})));
    EXPECT_TRUE(GameCalls().empty());
}

// 211010: the game object forgets the wall and the ready icons whatever the
// game; the leaver's record goes only between games, and a leaver of
// another table changes nothing.
TEST_F(ProductNotifyTest, PlayerLeftTheTable) {
    // These are the steps the game object takes for any leave at this table: the wall is shown
    // with flag 0, laid out again, and all four ready icons are hidden.
    const Log gameSteps = {"ShowWall 0", "LayoutWall", "HideReadyIcon 0", "HideReadyIcon 1", "HideReadyIcon 2",
                           "HideReadyIcon 3"};
    struct Case {
        const char* what;
        BOOL playing;
        int table;
        Log calls;
        Log panes;
        bool recordCleared;
    } cases[] = {
        {"between games", FALSE, kTable, gameSteps,
         {"advert remove 玩家1 1", "chat left 玩家1 1", "players remove 玩家1 1", "table left 玩家1 1"}, true},
        {"while playing", TRUE, kTable, gameSteps, {"advert remove 玩家1 1"}, false},
        {"another table", FALSE, kTable + 1, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Chair 1 is re-seated on each pass, because the between-games case removes its record.
        // The player-left flag is also reset so each case shows its own effect.
        app.SeatPlayer(1);
        app.recordingGame.calls.clear();
        app.recordingGame.SetPlayerLeft(FALSE);
        panes.clear();
        app.playing = c.playing;
        WithPanes();
        // Word 0 is the user, word 1 the chair and word 7 the table. A table other than kTable
        // takes the "another table" path.
        Notify(211010, Payload({1001, 1, 0, 0, 0, 0, 0, c.table}));
        EXPECT_EQ(GameCalls(), c.calls);
        // The player-left flag is set exactly when the game steps ran, so it is expected whenever
        // calls are expected.
        EXPECT_EQ(app.recordingGame.IsPlayerLeft(), !c.calls.empty());
        // Between games all four panes hear of it, advert first. While playing only the advert
        // pane does.
        EXPECT_EQ(panes, c.panes);
        EXPECT_EQ(app.FindUser(1001) == nullptr, c.recordCleared);
    }
    // A short payload and an unknown user.
    panes.clear();
    app.recordingGame.calls.clear();
    app.playing = FALSE;
    // Seven words lack the table word, so the notification is refused.
    EXPECT_FALSE(Notify(211010, Payload({1001, 1, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(GameCalls().empty());
    // An unknown user at this table still runs the game steps, but no pane is told, since there is
    // no record to pass.
    Notify(211010, Payload({4242, 1, 0, 0, 0, 0, 0, kTable}));
    EXPECT_EQ(GameCalls(), gameSteps);
    EXPECT_TRUE(panes.empty());
}

TEST_F(ProductNotifyTest, RoundResultReachesEveryPaneInOrder) {
    WithPanes();
    // A result is only taken while a hand is in play; see the next test.
    app.recordingGame.SetPlaying();
    // The record is the head plus four entries, all zero except the entry count (4) and word 170
    // (9).
    Payload result({0}, kResultHeadBytes + 4 * tablestate::kResultEntryBytes);
    result.Word(tablestate::kResultEntryCountWord, 4).Word(170, 9);
    EXPECT_TRUE(Notify(211080, result));
    const std::string length = std::to_string(result.size());
    // The panes run in a fixed order: the player list, a table reset, the advert pane, then the
    // table's hand end. All of them share one log.
    EXPECT_EQ(panes, (Log{"players result " + length, "table reset", "advert result " + length, "table hand end"}));
    EXPECT_EQ(GameCalls(), Log{"OnRoundResult " + length});
    // The game information keeps word 170 and the entry count from the record.
    EXPECT_EQ(app.gameInfo.GetResultField170(), 9);
    EXPECT_EQ(app.gameInfo.GetResultEntryCount(), 4);

    // Without a main window only the game information and the game object.
    panes.clear();
    app.recordingGame.calls.clear();
    app.m_pMainWnd = nullptr;
    // Playing is set again because RecordingGame::OnRoundResult clears it once it takes a result.
    app.recordingGame.SetPlaying();
    result.Word(170, 10);
    EXPECT_TRUE(Notify(211080, result));
    EXPECT_TRUE(panes.empty());
    EXPECT_EQ(GameCalls(), Log{"OnRoundResult " + length});
    EXPECT_EQ(app.gameInfo.GetResultField170(), 10);

    // A record without its whole head is dropped.
    app.recordingGame.calls.clear();
    app.recordingGame.SetPlaying();
    // Four bytes short of the head, the record is refused with FALSE before reaching the game
    // object.
    EXPECT_FALSE(Notify(211080, Payload({0}, kResultHeadBytes - 4)));
    EXPECT_TRUE(GameCalls().empty());
}

// A result ends the hand in play, once: told again (also while the next
// hand's dice roll), or with no hand in play, it reaches neither the panes
// nor the game, and the stored result stays the hand's own.
TEST_F(ProductNotifyTest, AResultIsTakenOnceAndOnlyForTheHandInPlay) {
    WithPanes();
    Payload result({0}, kResultHeadBytes + 4 * tablestate::kResultEntryBytes);
    result.Word(tablestate::kResultEntryCountWord, 4).Word(170, 9);
    // With no hand in play the sink still answers TRUE, but nothing is passed on.
    EXPECT_TRUE(Notify(211080, result));
    EXPECT_TRUE(panes.empty()) << "no hand in play";
    EXPECT_TRUE(GameCalls().empty());

    app.recordingGame.SetPlaying();
    // The first result for the hand in play is taken. RecordingGame notes it, so the same bytes
    // are recognised afterwards.
    EXPECT_TRUE(Notify(211080, result));
    ASSERT_EQ(GameCalls().size(), 1u);
    // The same result is told again both as it stands and after SetPlaying marks a new hand
    // rolling. Both times it is dropped, and word 170 stays 9 from the first take.
    for (const bool nextHandRolls : {false, true}) {
        SCOPED_TRACE(nextHandRolls ? "while the next hand's dice roll" : "before the next hand");
        panes.clear();
        app.recordingGame.calls.clear();
        if (nextHandRolls)
            app.recordingGame.SetPlaying();
        EXPECT_TRUE(Notify(211080, result));
        EXPECT_TRUE(panes.empty());
        EXPECT_TRUE(GameCalls().empty());
        EXPECT_EQ(app.gameInfo.GetResultField170(), 9);
    }
}

// A record the game refuses (it lays a tile outside the game) reaches no
// pane, not even the stored result, at each repeat; the hand goes on and
// takes its own result.
TEST_F(ProductNotifyTest, AResultTheGameRefusesReachesNoPane) {
    WithPanes();
    app.recordingGame.SetPlaying();
    // The record has all final-hand words (4 hands of 32) set to -1, with word 170 as the winner.
    // Each case then changes one word to an out-of-game value: 152 or -2.
    auto result = [](int winner) {
        Payload record({0}, kResultHeadBytes + 4 * tablestate::kResultEntryBytes);
        record.Word(tablestate::kResultEntryCountWord, 4).Word(170, winner);
        for (int word = 0; word < 4 * 32; ++word)
            record.Word(tablestate::kResultFinalHandsWord + word, -1);
        return record;
    };
    const struct Case {
        const char* name;
        Payload record;
    } cases[] = {
        {"a final hand's tile", result(-1).Word(tablestate::kResultFinalHandsWord + 32 * 3 + 31, 152)},
        {"a negative tile", result(-1).Word(tablestate::kResultFinalHandsWord, -2)},
        {"the winning tile", result(1).Word(165 + 1, 1).Word(171, 152)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refused record is told twice. Both times nothing reaches a pane or the game, and
        // nothing is stored in word 170.
        for (int repeat = 0; repeat < 2; ++repeat) {
            EXPECT_TRUE(Notify(211080, c.record));
            EXPECT_TRUE(panes.empty());
            EXPECT_TRUE(GameCalls().empty());
            EXPECT_EQ(app.gameInfo.GetResultField170(), 0) << "nothing stored";
        }
    }
    // After the refusals the hand is still in play. A winning tile of 40 is taken: one game call,
    // four pane calls and 1 stored.
    EXPECT_TRUE(Notify(211080, result(1).Word(165 + 1, 1).Word(171, 40)));
    EXPECT_EQ(GameCalls().size(), 1u);
    EXPECT_EQ(panes.size(), 4u);
    EXPECT_EQ(app.gameInfo.GetResultField170(), 1);
}

// A hand's start lets the advert pane count the hand's result.
TEST_F(ProductNotifyTest, AHandsStartReachesTheAdvertPane) {
    WithPanes();
    // An all-zero start record of the start size is enough. Only the last pane call is checked, as
    // other panes may also be told.
    Notify(211040, Payload({0}, tablestate::kStartRecordBytes));
    ASSERT_FALSE(panes.empty());
    EXPECT_EQ(panes.back(), "advert hand start");
}

TEST_F(ProductNotifyTest, SeatsComingAndGoingReachTheAdvertPane) {
    WithPanes();
    // The entry is encoded straight into the payload's vector through const_cast, since Payload
    // only hands out const data.
    SeatEntry entry;
    entry.userId = 1001;
    entry.tableNo = kTable;
    entry.chair = 1;
    entry.userName = "新来的";
    Payload sitDown({}, SeatEntry::kSize);
    entry.Encode(const_cast<BYTE*>(sitDown.data()));
    EXPECT_TRUE(Notify(211011, sitDown));
    EXPECT_EQ(panes.back(), "advert add 新来的 1");

    panes.clear();
    app.playing = TRUE; // the platform keeps the seats while a game runs
    // While a game runs the sit-down is refused with FALSE and the advert pane hears nothing.
    EXPECT_FALSE(Notify(211011, sitDown));
    EXPECT_TRUE(panes.empty());

    app.playing = FALSE;
    // Word 1 carries the table; the payload is sized to where the 211028 entries begin.
    EXPECT_TRUE(Notify(211028, Payload({0, kTable, 0}, CGameApp::kSeats211028EntriesAt)));
    EXPECT_EQ(panes.back(), "advert reload");
}

// The advert pane's window gets its own copy of the address; the
// application keeps the address within its buffer.
TEST_F(ProductNotifyTest, RankingPageIsKeptAndSentToTheAdvertPane) {
    std::vector<std::string> posted;
    // The window takes ownership of the copy passed as wParam and frees it. Only the ranking-page
    // message is handled; others go on.
    HWND advertWindow = usertest::MakeWindow([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != CMJGameNotifyEx::kRankingPageMessage)
            return std::nullopt;
        char* copy = reinterpret_cast<char*>(wParam);
        posted.emplace_back(copy);
        delete[] copy;
        return 0;
    });
    frame.advert.Attach(advertWindow);
    WithPanes();

    const std::string address = "http://rank.example/qorv";
    // The address starts after a 32-byte head and includes its terminator.
    Payload page({}, 32 + address.size() + 1);
    page.Text(32, address.c_str());
    EXPECT_TRUE(Notify(211400, page));
    // The copy is posted, not sent, so the queue is pumped before the posted list is checked.
    usertest::PumpReady();
    EXPECT_EQ(app.GetRankingPage(), address);
    EXPECT_EQ(posted, std::vector<std::string>{address});

    // Not terminated: the text ends with the payload.
    Payload unterminated({}, 32 + 5);
    unterminated.Text(32, "abcde");
    EXPECT_TRUE(Notify(211400, unterminated));
    usertest::PumpReady();
    EXPECT_EQ(app.GetRankingPage(), "abcde");
    EXPECT_EQ(posted.back(), "abcde");

    // Longer than the buffer: cut to it.
    const std::string longAddress(3000, 'x');
    Payload longPage({}, 32 + longAddress.size() + 1);
    longPage.Text(32, longAddress.c_str());
    EXPECT_TRUE(Notify(211400, longPage));
    usertest::PumpReady();
    // The kept text is cut to the buffer's size less one, leaving room for the terminator.
    EXPECT_EQ(app.GetRankingPage(), std::string(CGameApp::kRankingPageSize - 1, 'x'));
    EXPECT_EQ(posted.back(), app.GetRankingPage());
    frame.advert.Detach();

    // Without an advert window the copy is freed at once (no leak).
    EXPECT_TRUE(Notify(211400, page));
    // With the window detached nothing is delivered, so the count stays at the three earlier
    // posts.
    EXPECT_EQ(posted.size(), 3u);
    // 31 bytes cannot hold the 32-byte head, so the notification is refused.
    EXPECT_FALSE(Notify(211400, Payload({}, 31)));
}

} // namespace
