/*
 * Tests that CGameNotifyHandler::DispatchNotification sends each notification code to the fake
 * chat, player and table panes in a fixed order. They also check that it updates the app's seat
 * and looker records, raises notices through the box handlers, and rejects short or inconsistent
 * payloads. Every fake pushes a string into one shared Journal, so the order of calls across all
 * panes can be compared as a single vector. The fixture installs a notice hook that collects each
 * GameNotice, makes the fake frame the main window and seats table 4 before each test; TearDown
 * restores the saved box handlers. Payloads are built from little-endian 32-bit words at 4-byte
 * indices plus encoded SeatEntry blocks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/GameApp.h"
#include "client/GameNotifyHandler.h"
#include "client/GamePanes.h"
#include "client/GameUtil.h"
#include "net/LittleEndian.h"
#include "tests/platform/UserTestSupport.h"

namespace {

using Journal = std::vector<std::string>;

// Builds one journal entry as pane, operation and number separated by spaces, e.g. Call("chat",
// "OnUserChat", 128) gives "chat OnUserChat 128".
std::string Call(const char* pane, const char* operation, int number) {
    return std::string(pane) + " " + operation + " " + std::to_string(number);
}

// The form for calls that carry no data, such as "chat OnRandomTable".
std::string Call(const char* pane, const char* operation) {
    return std::string(pane) + " " + operation;
}

// The panes record each call with the user id of a record or the length of
// the bytes they were given.
class FakeChat : public GameChatPane {
public:
    // Holds the journal by reference, so the journal must outlive the pane; the fixture declares
    // it before the app and frame for that reason.
    explicit FakeChat(Journal& journal) : m_journal(journal) {}
    // Records take the user id and byte data takes its length, so an expected entry shows which
    // record or how many bytes the handler passed on.
    void OnLookerOnLeft(const UserRecord& r) override { m_journal.push_back(Call("chat", "OnLookerOnLeft", r.userId)); }
    void OnUserChat(const BYTE*, int n) override { m_journal.push_back(Call("chat", "OnUserChat", n)); }
    void OnServerText(const BYTE*, int n) override { m_journal.push_back(Call("chat", "OnServerText", n)); }
    void OnSafeBoxTransfer(const BYTE*, int n) override { m_journal.push_back(Call("chat", "OnSafeBoxTransfer", n)); }
    void OnTableChanged() override { m_journal.push_back(Call("chat", "OnTableChanged")); }
    void OnCallUser(const BYTE*, int n) override { m_journal.push_back(Call("chat", "OnCallUser", n)); }
    void OnPlayerSatDown(const UserRecord& r) override { m_journal.push_back(Call("chat", "OnPlayerSatDown", r.userId)); }
    void OnPlayerLeftTable(const UserRecord& r) override {
        m_journal.push_back(Call("chat", "OnPlayerLeftTable", r.userId));
    }
    void OnRandomTable() override { m_journal.push_back(Call("chat", "OnRandomTable")); }
    void OnAmuletSkill(const BYTE*, int n) override { m_journal.push_back(Call("chat", "OnAmuletSkill", n)); }

private:
    Journal& m_journal;
};

class FakePlayers : public GamePlayerPane {
public:
    explicit FakePlayers(Journal& journal) : m_journal(journal) {}
    void AddUser(const UserRecord& r) override { m_journal.push_back(Call("players", "AddUser", r.userId)); }
    // As the real list does, the record passed in is cleared.
    void RemoveUser(UserRecord& r) override {
        m_journal.push_back(Call("players", "RemoveUser", r.userId));
        // Because the record is reset here, a later pane that still logs the user id proves the
        // handler gave it a copy taken before the removal.
        r = UserRecord{};
    }
    void UpdateScores(const BYTE*, int n) override { m_journal.push_back(Call("players", "UpdateScores", n)); }
    void ReloadSeatRows() override { m_journal.push_back(Call("players", "ReloadSeatRows")); }
    void ReloadSeatRowsFor(const BYTE*, int n) override {
        m_journal.push_back(Call("players", "ReloadSeatRowsFor", n));
    }
    void OnSilverChanged(const BYTE*, int n) override { m_journal.push_back(Call("players", "OnSilverChanged", n)); }

private:
    Journal& m_journal;
};

// A window class as the real table pane is.
class FakeTable : public CWnd, public GameTablePane {
public:
    explicit FakeTable(Journal& journal) : m_journal(journal) {}
    void OnPlayerSatDown(const UserRecord& r) override {
        m_journal.push_back(Call("table", "OnPlayerSatDown", r.userId));
    }
    void OnPlayerLeftTable(const UserRecord& r) override {
        m_journal.push_back(Call("table", "OnPlayerLeftTable", r.userId));
    }
    void OnRandomTable() override { m_journal.push_back(Call("table", "OnRandomTable")); }
    void OnTableChanged(const BYTE*, int n) override { m_journal.push_back(Call("table", "OnTableChanged", n)); }
    void OnAmuletSkill(const BYTE*, int n) override { m_journal.push_back(Call("table", "OnAmuletSkill", n)); }
    void OnSafeBoxTransfer(const BYTE*, int n) override { m_journal.push_back(Call("table", "OnSafeBoxTransfer", n)); }
    void ResetTable() override { m_journal.push_back(Call("table", "ResetTable")); }

private:
    Journal& m_journal;
};

// Being both a CWnd and a GamePanes lets the handler find the panes through the app's main window;
// a plain CWnd main window yields no panes.
class FakeFrame : public CWnd, public GamePanes {
public:
    explicit FakeFrame(Journal& journal) : chat(journal), players(journal), table(journal), m_journal(journal) {}
    GameTablePane* GetTableView() override { return &table; }
    // With chatMissing set, the handler gets a null chat pane and must carry on with the other
    // panes.
    GameChatPane* GetChatView() override { return chatMissing ? nullptr : &chat; }
    GamePlayerPane* GetPlayerView() override { return &players; }
    void ClearCloseOnExit() override { m_journal.push_back(Call("frame", "ClearCloseOnExit")); }

    FakeChat chat;
    FakePlayers players;
    FakeTable table;
    bool chatMissing = false;

private:
    Journal& m_journal;
};

class CNotifyTestApp : public CGameApp {
public:
    // The disconnect seam is replaced so that a disconnect appears in the journal as "session
    // Disconnect".
    explicit CNotifyTestApp(Journal& journal) : CGameApp("Qorv", 31103, 14, 0), m_journal(journal) {
        ServerSeams().disconnect = [this](CGameApp&) { m_journal.push_back(Call("session", "Disconnect")); };
    }
    // Returning the playing flag lets a test make seat changes wait until the game stops.
    BOOL IsPlaying() override { return playing; }
    void PlaySoundRes(UINT id, DWORD flags) override {
        // Logs the sound id and then the flags, e.g. "app PlaySoundRes 29012 1" in the call test.
        m_journal.push_back(Call("app", "PlaySoundRes", static_cast<int>(id)) + " " + std::to_string(flags));
    }
    using CGameApp::m_cmdLine;
    using CGameApp::m_lookers;
    using CGameApp::m_seats;

    BOOL playing = FALSE;

private:
    Journal& m_journal;
};

// A handler that records the data behind the seat entries of 211028.
class CExtraRecorder : public CGameNotifyHandler {
public:
    // A negative length is clamped to zero so assign never gets a reversed range, while
    // extraLength keeps the raw value; its start value of -1 marks that the hook was not called.
    void OnRandomTableExtra(const BYTE* data, int length) override {
        extra.assign(data, data + (length > 0 ? length : 0));
        extraLength = length;
    }
    std::vector<BYTE> extra;
    int extraLength = -1;
};

using Payload = std::vector<BYTE>;

// The index counts words, not bytes: index 7 writes bytes 28 to 31. There is no bounds check, so
// the payload must already hold 4 * (index + 1) bytes.
void PutWord(Payload& payload, int index, int value) {
    WriteLe32(payload.data() + 4 * index, static_cast<DWORD>(value));
}

// Copies the text without its terminator; the zero bytes already in the payload end it, and the
// caller must leave room for the whole text.
void PutText(Payload& payload, size_t offset, const char* text) {
    std::memcpy(payload.data() + offset, text, std::strlen(text));
}

// Only the identity fields are set; score, silver and the rest keep their defaults.
UserRecord MakeUser(int userId, const char* name, int tableNo, int chair) {
    UserRecord user;
    user.userId = userId;
    user.userName = name;
    user.tableNo = tableNo;
    user.chair = chair;
    return user;
}

Payload SeatEntryBytes(int userId, int tableNo, int chair, const char* name) {
    SeatEntry entry;
    entry.userId = userId;
    entry.tableNo = tableNo;
    entry.chair = chair;
    entry.userName = name;
    Payload bytes(SeatEntry::kSize);
    entry.Encode(bytes.data());
    return bytes;
}

// 211028 or 211700: the words in front, then the entries.
Payload SeatList(int entriesAt, int countWord, int tableWord, int tableNo, const std::vector<Payload>& entries) {
    // The header is entriesAt zero bytes, with the entry count at word countWord and the table at
    // word tableWord. For example, SeatList(64, 2, 1, 9, {one entry}) has word 2 = 1, word 1 = 9,
    // and the entry starts at byte 64.
    Payload payload(entriesAt);
    PutWord(payload, countWord, static_cast<int>(entries.size()));
    PutWord(payload, tableWord, tableNo);
    for (const Payload& entry : entries)
        payload.insert(payload.end(), entry.begin(), entry.end());
    return payload;
}

class GameNotifyHandlerTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        // The handlers are saved before the notice hook replaces them, so TearDown can put them
        // back for later tests.
        m_savedBoxes = CGameApp::BoxHandlers();
        CGameApp::BoxHandlers().notice = [this](const GameNotice& notice) { notices.push_back(notice); };
        app.m_pMainWnd = &frame;
        SeatTheTable();
    }
    // Table 4: the own user in chair 0, another player in chair 2, a looker-on.
    void SeatTheTable() {
        // The app's own user 100 sits at table 4 in chair 0, which the handlers compare against.
        app.m_cmdLine.userId = 100;
        app.m_cmdLine.tableNo = 4;
        app.m_cmdLine.chairNo = 0;
        // Every seat is cleared first, so a seat filled or moved by an earlier route case does not
        // carry over.
        for (UserRecord& seat : app.m_seats)
            seat = UserRecord{};
        app.m_seats[0] = MakeUser(100, "me", 4, 0);
        app.m_seats[2] = MakeUser(102, "east", 4, 2);
        // The looker-on, user 300, sits in looker slot 5 and watches chair 2.
        app.m_lookers[5] = MakeUser(300, "watcher", 4, 2);
    }
    void TearDown() override {
        // The main window pointer is dropped so the app keeps no pointer to the frame, which is
        // destroyed with the fixture.
        app.m_pMainWnd = nullptr;
        CGameApp::BoxHandlers() = m_savedBoxes;
        usertest::UserTest::TearDown();
    }

    BOOL Dispatch(DWORD code, const Payload& payload) {
        // The payload size is narrowed to int; an empty payload passes length 0.
        return handler.DispatchNotification(code, payload.data(), static_cast<int>(payload.size()));
    }

    Journal journal;
    // The app and frame are declared after the journal because they hold references to it.
    CNotifyTestApp app{journal};
    FakeFrame frame{journal};
    CExtraRecorder handler;
    std::vector<GameNotice> notices;

private:
    GameBoxHandlers m_savedBoxes;
};

// A valid payload of each code that reaches the panes.
struct RouteCase {
    DWORD code;
    // A factory rather than a stored payload, so each case builds its bytes fresh after the table
    // is reseated.
    std::function<Payload()> payload;
    Journal expected;
};

TEST_F(GameNotifyHandlerTest, EachCodeReachesItsPanesInOrder) {
    // Each expected journal fixes the order across panes: a safe-box transfer goes to players,
    // chat, then table, while a table change goes to chat, table, then players. The 204 in the
    // table-change case is the whole payload: 68 header bytes plus one entry.
    const RouteCase cases[] = {
        {NOTIFY_CHAT_TEXT, [] { return Payload(128); }, {"chat OnUserChat 128"}},
        {NOTIFY_SYSTEM_TEXT, [] { return Payload(40); }, {"chat OnServerText 40"}},
        {NOTIFY_CALL_USER, [] { return Payload(40); }, {"chat OnCallUser 40"}},
        {NOTIFY_AMULET_SKILL, [] { return Payload(68); }, {"chat OnAmuletSkill 68", "table OnAmuletSkill 68"}},
        {NOTIFY_PLAYER_QUIT, [] { return Payload(); },
         {"frame ClearCloseOnExit", "table ResetTable", "session Disconnect"}},
        {NOTIFY_USER_SCORES,
         [] {
             // Word 0 is the record count; 72 bytes is the 20-byte header plus one 52-byte score
             // record.
             Payload p(72);
             PutWord(p, 0, 1);
             return p;
         },
         {"players UpdateScores 72"}},
        {NOTIFY_SAFE_BOX_TRANSFER,
         [] {
             // User 102 in chair 2 with kind 1 matches the player seated by SeatTheTable, so the
             // transfer is accepted.
             Payload p(24);
             PutWord(p, 0, 102);
             PutWord(p, 1, 2);
             PutWord(p, 2, 1);
             return p;
         },
         {"players OnSilverChanged 24", "chat OnSafeBoxTransfer 24", "table OnSafeBoxTransfer 24"}},
        {NOTIFY_LOOKER_ON_LEFT,
         [] {
             Payload p(4);
             PutWord(p, 0, 300);
             return p;
         },
         {"chat OnLookerOnLeft 300", "players RemoveUser 300"}},
        {NOTIFY_PLAYER_SIT_DOWN, [] { return SeatEntryBytes(105, 4, 3, "north"); },
         {"chat OnPlayerSatDown 105", "players AddUser 105", "table OnPlayerSatDown 105"}},
        {NOTIFY_PLAYER_LEAVE_TABLE,
         [] {
             // Word 0 is the user, word 1 the chair and word 7 the table, matching user 102 in
             // chair 2 at table 4.
             Payload p(32);
             PutWord(p, 0, 102);
             PutWord(p, 1, 2);
             PutWord(p, 7, 4);
             return p;
         },
         // The table pane gets the player as they were before the list cleared the record.
         {"chat OnPlayerLeftTable 102", "players RemoveUser 102", "table OnPlayerLeftTable 102"}},
        {NOTIFY_RANDOM_TABLE, [] { return SeatList(64, 2, 1, 9, {SeatEntryBytes(100, 9, 0, "me")}); },
         {"chat OnRandomTable", "players ReloadSeatRows", "table OnRandomTable"}},
        {NOTIFY_TABLE_CHANGED,
         [] {
             // The header is 68 bytes, with the count in word 4 and the new table 6 in word 2.
             Payload p = SeatList(68, 4, 2, 6, {SeatEntryBytes(100, 6, 1, "me")});
             PutWord(p, 3, 1); // the own chair
             return p;
         },
         {"chat OnTableChanged", "table OnTableChanged 204", "players ReloadSeatRowsFor 204"}},
    };
    for (const RouteCase& c : cases) {
        // Reseating and clearing the journal each time keeps each expectation to the calls of its
        // own case.
        SeatTheTable();
        journal.clear();
        EXPECT_TRUE(Dispatch(c.code, c.payload())) << c.code;
        EXPECT_EQ(journal, c.expected) << c.code;
    }
}

TEST_F(GameNotifyHandlerTest, UnknownCodesDoNothing) {
    // The 512-byte payload of 0xFF bytes is long enough for any code, so a false result here comes
    // from the code alone.
    for (DWORD code : {0u, 1u, 211001u, 211029u, 211040u, 400006u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(Dispatch(code, Payload(512, 0xFF))) << code;
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(notices.empty());
}

// Each code with one byte fewer than it reads, and with no payload at all.
TEST_F(GameNotifyHandlerTest, ShortPayloadsAreIgnored) {
    struct ShortCase {
        DWORD code;
        // needed is the smallest length the handler reads for that code; each case dispatches
        // needed - 1 bytes.
        int needed;
    } cases[] = {
        {NOTIFY_USER_SCORES, 4},        {NOTIFY_CHAT_TEXT, 48},         {NOTIFY_SYSTEM_TEXT, 36},
        {NOTIFY_CALL_USER, 20},         {NOTIFY_HALL_FORWARD, 4},       {NOTIFY_LOOKER_ON_LEFT, 4},
        {NOTIFY_NO_SILVER_END, 4},      {NOTIFY_NO_SCORE_END, 4},       {NOTIFY_SCORE_LIMIT_END, 4},
        {NOTIFY_PLAYER_ROUNDS_END, 16}, {NOTIFY_TABLE_ROUNDS_END, 12},  {NOTIFY_TIME_WINDOW_END, 12},
        {NOTIFY_SERVER_NOTICE, 8},      {NOTIFY_SESSION_END, 32},       {NOTIFY_SAFE_BOX_TRANSFER, 24},
        {NOTIFY_TABLE_CHANGED, 68},     {NOTIFY_AMULET_SKILL, 68},      {NOTIFY_PLAYER_SIT_DOWN, 136},
        {NOTIFY_PLAYER_LEAVE_TABLE, 32}, {NOTIFY_RANDOM_TABLE, 64},
    };
    // With a hall window set, a hall-forward that ignored the length check would post a message;
    // the PeekMessage at the end checks that none was posted.
    app.m_cmdLine.hallWnd = usertest::MakeWindow();
    const UserRecord seat2 = app.m_seats[2];
    for (const ShortCase& c : cases) {
        // Words that would make a whole payload act: a seated user, chair 2, table 4, one entry.
        Payload payload(c.needed - 1);
        // Each whole word is filled so that a full payload would act: word 1 = chair 2, word 7 =
        // table 4, word 2 = 1 (a kind or a count), and every other word = user 102. A payload of
        // under 4 bytes gets no words at all.
        for (size_t i = 0; i + 4 <= payload.size(); i += 4)
            WriteLe32(payload.data() + i, i == 4 ? 2 : i == 28 ? 4 : i == 8 ? 1 : 102);
        EXPECT_FALSE(Dispatch(c.code, payload)) << c.code;
        // A null data pointer with the full length must also be refused.
        EXPECT_FALSE(handler.DispatchNotification(c.code, nullptr, c.needed)) << c.code;
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(app.m_seats[2].userId, seat2.userId);
    EXPECT_EQ(app.m_seats[2].score, seat2.score);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, app.m_cmdLine.hallWnd, 0, 0, PM_REMOVE));
}

TEST_F(GameNotifyHandlerTest, ScoresUpdateKnownUsersWithinTheirCount) {
    // The payload is a 20-byte header followed by two 52-byte records, with the count in word 0.
    // The first record starts at word 5 and the second at word 18. Within a record, word +0 is the
    // user, +2 the score, +3 the silver, +4 the level, and byte 20 starts a 32-byte level text.
    Payload p(20 + 2 * 52);
    PutWord(p, 0, 2);
    const int first = 20 / 4, second = (20 + 52) / 4;
    PutWord(p, first, 102);
    PutWord(p, first + 2, 1500);
    PutWord(p, first + 3, 800);
    PutWord(p, first + 4, 7);
    // A level text of 32 bytes without a terminator: kept to the record's 15.
    std::memset(p.data() + 20 + 20, 'x', 32);
    // The second record names a user who is neither seated nor looking on; it is skipped and the
    // dispatch still succeeds.
    PutWord(p, second, 999); // nobody here
    EXPECT_TRUE(Dispatch(NOTIFY_USER_SCORES, p));
    EXPECT_EQ(app.m_seats[2].score, 1500);
    EXPECT_EQ(app.m_seats[2].silver, 800);
    EXPECT_EQ(app.m_seats[2].level, 7);
    EXPECT_EQ(app.m_seats[2].levelText, std::string(15, 'x'));

    // A count that the payload does not hold, or a negative one, changes nothing.
    for (int count : {3, -1, 0x7FFFFFFF}) {
        PutWord(p, 0, count);
        PutWord(p, first + 2, 1);
        journal.clear();
        EXPECT_FALSE(Dispatch(NOTIFY_USER_SCORES, p)) << count;
        EXPECT_EQ(app.m_seats[2].score, 1500) << count;
        EXPECT_TRUE(journal.empty()) << count;
    }
}

TEST_F(GameNotifyHandlerTest, SafeBoxTransferNeedsAKindAndASeatedChair) {
    struct Case {
        int chair;
        int kind;
    } cases[] = {{8, 1}, {-1, 1}, {0x40000000, 2}, {2, 0}, {5, 1} /* an empty seat */};
    for (const Case& c : cases) {
        Payload p(24);
        PutWord(p, 1, c.chair);
        PutWord(p, 2, c.kind);
        EXPECT_FALSE(Dispatch(NOTIFY_SAFE_BOX_TRANSFER, p)) << c.chair << " " << c.kind;
    }
    EXPECT_TRUE(journal.empty());
}

// A transfer record of another user than the chair's player (a looker-on's,
// whose chair is the one watched) reaches no pane: the seat keeps its silver.
TEST_F(GameNotifyHandlerTest, SafeBoxTransferOfAnotherUserThanTheChairsPlayerIsIgnored) {
    // Users 300 (the looker-on watching chair 2), 0 and 101 all differ from the chair's player
    // 102. Word 4 carries a changed silver value that must not be applied.
    const int silver = app.m_seats[2].silver;
    for (int userId : {300, 0, 101}) {
        Payload p(24);
        PutWord(p, 0, userId);
        PutWord(p, 1, 2);
        PutWord(p, 2, 1);
        PutWord(p, 4, silver + 1);
        EXPECT_FALSE(Dispatch(NOTIFY_SAFE_BOX_TRANSFER, p)) << userId;
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(app.m_seats[2].silver, silver);
}

TEST_F(GameNotifyHandlerTest, SeatChangesWaitWhileTheGameIsPlaying) {
    // While the game is playing, sit-down, leave and table change all return FALSE and leave every
    // seat and the table number as they were.
    app.playing = TRUE;
    Payload leave(32);
    PutWord(leave, 0, 102);
    PutWord(leave, 1, 2);
    PutWord(leave, 7, 4);
    Payload changed = SeatList(68, 4, 2, 6, {SeatEntryBytes(100, 6, 1, "me")});
    PutWord(changed, 3, 1);
    EXPECT_FALSE(Dispatch(NOTIFY_PLAYER_SIT_DOWN, SeatEntryBytes(105, 4, 3, "north")));
    EXPECT_FALSE(Dispatch(NOTIFY_PLAYER_LEAVE_TABLE, leave));
    EXPECT_FALSE(Dispatch(NOTIFY_TABLE_CHANGED, changed));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(app.m_seats[3].userId, 0);
    EXPECT_EQ(app.m_seats[2].userId, 102);
    EXPECT_EQ(app.GetTableNo(), 4);

    // Once playing stops, the same payloads apply: seat 3 gets user 105, seat 2 is cleared, and
    // the app moves to table 6, chair 1.
    app.playing = FALSE;
    EXPECT_TRUE(Dispatch(NOTIFY_PLAYER_SIT_DOWN, SeatEntryBytes(105, 4, 3, "north")));
    EXPECT_EQ(app.m_seats[3].userId, 105);
    EXPECT_EQ(app.m_seats[3].userName, "north");
    EXPECT_TRUE(Dispatch(NOTIFY_PLAYER_LEAVE_TABLE, leave));
    EXPECT_EQ(app.m_seats[2].userId, 0);
    EXPECT_TRUE(Dispatch(NOTIFY_TABLE_CHANGED, changed));
    EXPECT_EQ(app.GetTableNo(), 6);
    EXPECT_EQ(app.GetChairNo(), 1);
    EXPECT_EQ(app.m_seats[1].userId, 100);
}

TEST_F(GameNotifyHandlerTest, SitDownOnAChairOutsideTheTableChangesNoSeat) {
    // None of these chairs is inside the seats, so no seat gets user 105 and no pane is called.
    for (int chair : {8, -1, 1000}) {
        EXPECT_FALSE(Dispatch(NOTIFY_PLAYER_SIT_DOWN, SeatEntryBytes(105, 4, chair, "north"))) << chair;
    }
    EXPECT_TRUE(journal.empty());
    for (const UserRecord& seat : app.m_seats)
        EXPECT_NE(seat.userId, 105);
}

TEST_F(GameNotifyHandlerTest, LeavingAnotherTableOrChairIsIgnoredEntirely) {
    struct Case {
        int table;
        int chair;
    } cases[] = {{5, 2}, {4, 3}, {4, 9}};
    for (const Case& c : cases) {
        Payload p(32);
        PutWord(p, 0, 102);
        PutWord(p, 1, c.chair);
        PutWord(p, 7, c.table);
        EXPECT_FALSE(Dispatch(NOTIFY_PLAYER_LEAVE_TABLE, p));
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(app.m_seats[2].userId, 102);
}

TEST_F(GameNotifyHandlerTest, TheWatchedPlayerLeavingEndsLookingOn) {
    // Looking on with own chair 2 makes the leaving player the watched one; with the chat pane
    // removed, only the players and table entries may appear.
    app.m_cmdLine.lookOn = 1;
    app.m_cmdLine.chairNo = 2;
    app.m_seats[2].nickname = "nick";
    frame.chatMissing = true;
    Payload p(32);
    PutWord(p, 0, 102);
    PutWord(p, 1, 2);
    PutWord(p, 7, 4);
    EXPECT_TRUE(Dispatch(NOTIFY_PLAYER_LEAVE_TABLE, p));
    // The name is the player's even though the list has cleared the record by then.
    ASSERT_EQ(notices.size(), 1u);
    // The notice text puts the user name first and the nickname in brackets after it.
    EXPECT_EQ(notices[0].text, "east[nick] 已经离开，旁观结束。");
    EXPECT_EQ(notices[0].countdown, 30);
    EXPECT_EQ(notices[0].style, 0x41u);
    EXPECT_EQ(journal, (Journal{"players RemoveUser 102", "table OnPlayerLeftTable 102"}));
    EXPECT_EQ(app.m_seats[2].userId, 0);
}

TEST_F(GameNotifyHandlerTest, LookerOnLeavingIsClearedEvenWithoutAPlayerList) {
    // The player pane is taken away, yet the looker record in slot 5 must still be cleared.
    struct NoPlayers : FakeFrame {
        using FakeFrame::FakeFrame;
        GamePlayerPane* GetPlayerView() override { return nullptr; }
    } bare{journal};
    app.m_pMainWnd = &bare;
    Payload p(4);
    PutWord(p, 0, 300);
    EXPECT_TRUE(Dispatch(NOTIFY_LOOKER_ON_LEFT, p));
    EXPECT_EQ(journal, (Journal{"chat OnLookerOnLeft 300"}));
    EXPECT_EQ(app.m_lookers[5].userId, 0);
    PutWord(p, 0, 301); // unknown
    // A looker id that no slot holds makes the dispatch return FALSE.
    EXPECT_FALSE(Dispatch(NOTIFY_LOOKER_ON_LEFT, p));
    // The fixture frame is restored before the local frame goes out of scope.
    app.m_pMainWnd = &frame;
}

TEST_F(GameNotifyHandlerTest, BeingCalledPlaysTheCallSound) {
    Payload p(40);
    // Word 0 is the caller and word 4 the user being called. The sound plays only when word 4 is
    // the own id 100, so the second dispatch logs no sound.
    PutWord(p, 0, 102);
    PutWord(p, 4, 100);
    EXPECT_TRUE(Dispatch(NOTIFY_CALL_USER, p));
    PutWord(p, 4, 102);
    EXPECT_TRUE(Dispatch(NOTIFY_CALL_USER, p));
    EXPECT_EQ(journal, (Journal{"chat OnCallUser 40", "app PlaySoundRes 29012 1", "chat OnCallUser 40"}));
}

TEST_F(GameNotifyHandlerTest, LimitsShowTheirNoticesOnlyWithAMainWindow) {
    struct Case {
        DWORD code;
        const char* text;
    } cases[] = {
        {NOTIFY_NO_SILVER_END, "east的银子不够了，这一桌游戏结束。"},
        {NOTIFY_NO_SCORE_END, "east的积分不够了，这一桌游戏结束。"},
        {NOTIFY_SCORE_LIMIT_END, "east的积分超出限制，这一桌游戏结束。"},
        {NOTIFY_PLAYER_ROUNDS_END, "east的总局数超出限制(16局)，这一桌游戏结束。"},
        {NOTIFY_TABLE_ROUNDS_END, "这一桌的局数超出限制(12局)，游戏结束。"},
    };
    // Word 0 names user 102, whose name appears in the texts; words 2 and 3 give the 12 and 16 in
    // the round-limit texts. Sixteen bytes covers the longest need among these codes.
    Payload p(16);
    PutWord(p, 0, 102);
    PutWord(p, 2, 12);
    PutWord(p, 3, 16);
    for (const Case& c : cases) {
        notices.clear();
        EXPECT_TRUE(Dispatch(c.code, p));
        ASSERT_EQ(notices.size(), 1u) << c.code;
        EXPECT_EQ(notices[0].text, c.text);
        EXPECT_EQ(notices[0].okCaption, "确定");
        EXPECT_EQ(notices[0].cancelCaption, "取消");
        EXPECT_EQ(notices[0].countdown, 30);
        EXPECT_EQ(notices[0].style, 0x41u);
        // Without a main window the dispatch still succeeds, but no notice is added.
        app.m_pMainWnd = nullptr;
        EXPECT_TRUE(Dispatch(c.code, p));
        EXPECT_EQ(notices.size(), 1u) << c.code;
        app.m_pMainWnd = &frame;
    }
}

TEST_F(GameNotifyHandlerTest, TimeWindowsAreListedUpToEight) {
    // Twenty-three words: a 15-word header with the count in word 2, window starts from word 7 and
    // window ends from word 15. Times are written as hour * 100 + minute, so 830 shows as 8点30分
    // and 1200 as 12点00分.
    Payload p(4 * (15 + 8));
    // A 12-byte payload has a count of zero, giving the plain text with no extra height.
    EXPECT_TRUE(Dispatch(NOTIFY_TIME_WINDOW_END, Payload(12)));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "已超出限定时间，不能继续游戏。");
    EXPECT_EQ(notices[0].extraHeight, 0);
    EXPECT_EQ(notices[0].countdown, 60);

    PutWord(p, 2, 2);
    PutWord(p, 7, 830);
    PutWord(p, 15, 1200);
    PutWord(p, 8, 1905);
    PutWord(p, 16, 2300);
    EXPECT_TRUE(Dispatch(NOTIFY_TIME_WINDOW_END, p));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].text, "已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n"
                               "8点30分 ~ 12点00分\r\n19点05分 ~ 23点00分\r\n");
    // The notice grows by ScaleDpiY(12) for each listed window.
    EXPECT_EQ(notices[1].extraHeight, 2 * ScaleDpiY(12));

    // A count above eight shows eight; a payload short of its windows is ignored.
    PutWord(p, 2, 1000);
    EXPECT_TRUE(Dispatch(NOTIFY_TIME_WINDOW_END, p));
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[2].extraHeight, 8 * ScaleDpiY(12));
    PutWord(p, 2, 3);
    // Three windows need 4 * (15 + 3) = 72 bytes, so 71 bytes is refused.
    EXPECT_FALSE(Dispatch(NOTIFY_TIME_WINDOW_END, Payload(p.begin(), p.begin() + 4 * (15 + 3) - 1)));
    EXPECT_EQ(notices.size(), 3u);
}

TEST_F(GameNotifyHandlerTest, NoticeTextsEndAtThePayload) {
    // The text starts at byte 8; with no terminator, it stops at the payload's end and gives six
    // characters.
    Payload p(8 + 6, 'a'); // no terminator
    EXPECT_TRUE(Dispatch(NOTIFY_SERVER_NOTICE, p));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "aaaaaa");
    EXPECT_EQ(notices[0].countdown, 60);
}

TEST_F(GameNotifyHandlerTest, SessionEndDisconnectsAndLinksTheResults) {
    struct Case {
        const char* text;
        const char* message;
        const char* url;
    } cases[] = {
        {"本局结束|http://web/score?id=1", "本局结束", "http://web/score?id=1"},
        {"http://web/score", "", "http://web/score"},
        {"a|b|c", "a", "b|c"},
    };
    for (const Case& c : cases) {
        // The text starts at byte 32. It is split at the first '|': the message comes before it
        // and the link after it, so "a|b|c" keeps "b|c" as the link. Without a '|', the whole text
        // becomes the link and the message is empty.
        Payload p(32 + 64);
        PutText(p, 32, c.text);
        notices.clear();
        journal.clear();
        EXPECT_TRUE(Dispatch(NOTIFY_SESSION_END, p));
        EXPECT_EQ(journal, (Journal{"session Disconnect"}));
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].text, c.message);
        EXPECT_EQ(notices[0].linkUrl, c.url);
        EXPECT_EQ(notices[0].okCaption, "查看成绩");
        EXPECT_EQ(notices[0].cancelCaption, "退出");
        EXPECT_TRUE(notices[0].linkSigned);
        EXPECT_EQ(notices[0].countdown, 60);
        EXPECT_EQ(notices[0].style, 0x41u);
    }
}

TEST_F(GameNotifyHandlerTest, HallForwardPostsWordZeroToTheHall) {
    // The posted message carries the frame's window handle as wParam and word 0 as lParam; with no
    // hall window the dispatch returns FALSE.
    HWND hall = usertest::MakeWindow();
    app.m_cmdLine.hallWnd = hall;
    Payload p(4);
    PutWord(p, 0, 4242);
    EXPECT_TRUE(Dispatch(NOTIFY_HALL_FORWARD, p));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, hall, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, HALL_MSG_NOTIFY_211025);
    EXPECT_EQ(msg.wParam, reinterpret_cast<WPARAM>(frame.m_hWnd));
    EXPECT_EQ(msg.lParam, 4242);
    app.m_cmdLine.hallWnd = nullptr;
    EXPECT_FALSE(Dispatch(NOTIFY_HALL_FORWARD, p));
}

TEST_F(GameNotifyHandlerTest, RandomTableHandsOnTheBytesBehindTheSeats) {
    // Two entries follow the 64-byte header, with the count in word 2 and the table in word 1. No
    // bytes lie past the entries, so the extra hook gets length 0.
    Payload p = SeatList(64, 2, 1, 9, {SeatEntryBytes(100, 9, 0, "me"), SeatEntryBytes(107, 9, 1, "west")});
    EXPECT_TRUE(Dispatch(NOTIFY_RANDOM_TABLE, p));
    EXPECT_EQ(handler.extraLength, 0);
    EXPECT_EQ(app.GetTableNo(), 9);
    EXPECT_EQ(app.m_seats[1].userId, 107);
    const Payload round = {1, 2, 3, 4, 5};
    p.insert(p.end(), round.begin(), round.end());
    EXPECT_TRUE(Dispatch(NOTIFY_RANDOM_TABLE, p));
    EXPECT_EQ(handler.extra, round);
    // More entries than the payload holds: no seat and no pane changes.
    PutWord(p, 2, 3);
    journal.clear();
    handler.extraLength = -1;
    EXPECT_FALSE(Dispatch(NOTIFY_RANDOM_TABLE, p));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(handler.extraLength, -1);
}

TEST_F(GameNotifyHandlerTest, WithoutAMainWindowTheRecordsStillFollow) {
    // With no main window there are no panes, yet the seat is still filled and the quit still
    // disconnects.
    app.m_pMainWnd = nullptr;
    EXPECT_TRUE(Dispatch(NOTIFY_PLAYER_SIT_DOWN, SeatEntryBytes(105, 4, 3, "north")));
    EXPECT_EQ(app.m_seats[3].userId, 105);
    EXPECT_TRUE(Dispatch(NOTIFY_PLAYER_QUIT, Payload()));
    EXPECT_EQ(journal, (Journal{"session Disconnect"}));
}

TEST_F(GameNotifyHandlerTest, TableViewWindowIsFoundThroughTheMainWindow) {
    // GetGamePanes returns the main window as a GamePanes, and GetTableViewWnd gives the table
    // pane as its CWnd base.
    EXPECT_EQ(GetGamePanes(), &frame);
    EXPECT_EQ(GetTableViewWnd(), static_cast<CWnd*>(&frame.table));
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(GetTableViewWnd(), nullptr);
    // A main window that is not a GamePanes gives null from both lookups.
    CWnd plain; // a main window that is not a game frame
    app.m_pMainWnd = &plain;
    EXPECT_EQ(GetGamePanes(), nullptr);
    EXPECT_EQ(GetTableViewWnd(), nullptr);
    app.m_pMainWnd = &frame;
}

} // namespace
