#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "client/CommWaitDlg.h"
#include "client/GameApp.h"
#include "client/GameCommThread.h"
#include "client/GameFrameWnd.h"
#include "client/GameNotifyHandler.h"
#include "client/GameSession.h"
#include "client/HallCipher.h"
#include "client/NoticeBoard.h"
#include "client/SkinManager.h"
#include "net/VxlLog.h"
#include "net/VxlMessage.h"
#include "platform/skin/Skin.h"
#include "platform/web/Shell.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/client/HallSnapshotBuilder.h"
#include "tests/client/LoopbackHttpServer.h"
#include "tests/client/PlayerAtBoxes.h"
#include "tests/net/TestServerSupport.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/UserTestSupport.h"

namespace {

using clienttest::Eventually;

constexpr int kOwnId = 1001;
constexpr int kOwnChair = 2;
constexpr int kConnection = 7;
// The leave question while a game runs, and a random table's refusal to let go.
const std::string kLeaveQuestion = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";
const std::string kRandomTableRefusal = "系统已经为您分配了随机桌位，\r\n\r\n必须再等 25 秒钟才能离开。";

// The session's requests as the frame makes them, answered as the test says.
class FakeSession : public CGameSession {
public:
    explicit FakeSession(CGameApp* app) : CGameSession(nullptr, 0, 0, 0, app) {}

    INT GetConnectionId() const override { return connectionId; }
    BOOL EnterGame(std::string& errorText) override {
        ++enterCalls;
        if (realEnter)
            return CGameSession::EnterGame(errorText);
        errorText = enterError;
        return enterOk;
    }
    BOOL QueryGameState(std::string&) override {
        ++stateQueries;
        return gameRunning;
    }
    BOOL AskToLeave(std::string& text, int, int) override {
        text = leaveRefusal;
        return !leaveRefusal.empty();
    }
    BOOL LeaveNotice(int userId, int chair) override {
        leaveNotices.push_back({userId, chair});
        return TRUE;
    }
    BOOL ReportReplyTimes() override {
        ++reports;
        return TRUE;
    }
    void Disconnect() override { ++disconnects; }

    INT connectionId = kConnection;
    // The session's own enter request, to the server it is connected to.
    bool realEnter = false;
    BOOL enterOk = TRUE;
    std::string enterError;
    BOOL gameRunning = FALSE;
    std::string leaveRefusal;
    int enterCalls = 0;
    int stateQueries = 0;
    int reports = 0;
    int disconnects = 0;
    std::vector<std::pair<int, int>> leaveNotices;
};

class RecordingNotifyHandler : public CGameNotifyHandler {
public:
    struct Call {
        DWORD code;
        std::vector<BYTE> payload;
    };
    BOOL DispatchNotification(DWORD code, const BYTE* payload, int length) override {
        calls.push_back({code, payload ? std::vector<BYTE>(payload, payload + length) : std::vector<BYTE>()});
        if (onCall)
            onCall(code);
        if (passOn)
            return CGameNotifyHandler::DispatchNotification(code, payload, length);
        return TRUE;
    }
    std::vector<Call> calls;
    // The platform's own handling follows the recording.
    bool passOn = false;
    // What a notification does besides being recorded (a forced exit
    // destroys the window).
    std::function<void(DWORD)> onCall;
};

// The skin manager's answers without a skins folder: the list is the test's.
class FakeSkinManager : public CSkinManager {
public:
    void SetSkin(const std::string& path) override { m_skinPath = path; }
    BOOL IsCurrent(const std::string& path) override { return strcasecmp(path.c_str(), m_skinPath.c_str()) == 0; }
    int TrackSkinMenu(int x, int y, CWnd*) override {
        menuAt = CPoint(x, y);
        return menuAnswer;
    }
    CPoint menuAt;
    int menuAnswer = 0;
};

class TestApp : public CGameApp {
public:
    TestApp() : CGameApp("Qorv", 31103, 14, 0) {}
    using CGameApp::m_bOffline;
    using CGameApp::m_cmdLine;
    using CGameApp::m_room;
    using CGameApp::m_seats;

    CGameSession* GetSession() override { return &session; }
    BYTE* GetGameDataBuffer() override { return gameData.data(); }
    size_t GetGameDataBufferSize() override { return gameData.size(); }
    CGameNotifyHandler* GetNotifyHandler() override { return &handler; }
    CSkinManager* GetSkinManager() override { return &skins; }
    BOOL IsPlaying() override { return playing; }

    FakeSession session{this};
    std::vector<BYTE> gameData = std::vector<BYTE>(6712);
    RecordingNotifyHandler handler;
    FakeSkinManager skins;
    BOOL playing = FALSE;
};

struct RecordingTablePane : GameTablePane {
    void OnPlayerSatDown(const UserRecord&) override {}
    void OnPlayerLeftTable(const UserRecord&) override {}
    void OnRandomTable() override {}
    void OnTableChanged(const BYTE*, int) override {}
    void OnAmuletSkill(const BYTE*, int) override {}
    void OnSafeBoxTransfer(const BYTE*, int) override {}
    void ResetTable() override { ++resets; }
    int resets = 0;
};

struct RecordingChatPane : GameChatPane {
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
    void OnLookerOnJoined(const UserRecord& record) override { joined.push_back(record.userId); }
    void AppendLongText(const char* text) override { texts.push_back(text); }
    std::vector<std::string> texts;
    std::vector<int> joined;
};

// The frame with recording panes; the test keeps the panes, the frame
// deletes itself with its window.
class TestFrame : public CGameFrameWnd {
public:
    TestFrame(RecordingTablePane& table, RecordingChatPane& chat) : m_table(table), m_chat(chat) {}
    GameTablePane* GetTableView() override { return &m_table; }
    GameChatPane* GetChatView() override { return &m_chat; }
    void OnSkinApplied() override { ++*skinApplied; }
    using CGameFrameWnd::StartNoticeBoard;

    int* skinApplied = nullptr;
    int* entered = nullptr;

protected:
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_GAME_ENTERED)
            ++*entered;
        return CGameFrameWnd::OnUserMessage(message, wParam, lParam, pResult);
    }

private:
    RecordingTablePane& m_table;
    RecordingChatPane& m_chat;
};

// Counts how often the table's idle time-out is armed while it lives; the
// pane seams are as they were once it goes.
struct IdleTimerArming {
    IdleTimerArming() { CGameApp::PaneSeams().armTableIdleTimer = [this] { ++count; }; }
    ~IdleTimerArming() { CGameApp::PaneSeams() = saved; }
    IdleTimerArming(const IdleTimerArming&) = delete;
    IdleTimerArming& operator=(const IdleTimerArming&) = delete;

    GamePaneSeams saved = CGameApp::PaneSeams();
    int count = 0;
};

class GameFrameWndTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        platform::SetModulePathForTests(folder / "qorv");
        savedBoxes = CGameApp::BoxHandlers();
        CGameApp::BoxHandlers().notice = [this](const GameNotice& notice) { notices.push_back(notice); };
        CGameApp::BoxHandlers().messageBox = [this](const std::string& text, const std::string&, const std::string&,
                                                    int&, UINT style) {
            boxes.push_back(text);
            boxStyles.push_back(style);
            return boxAnswer;
        };
        hall = usertest::MakeWindow([this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message != WM_COPYDATA)
                return std::nullopt;
            hallCodes.push_back(static_cast<DWORD>(reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData));
            return TRUE;
        });
        app.m_cmdLine.hallWnd = hall;
        app.m_cmdLine.userId = kOwnId;
        app.m_cmdLine.chairNo = kOwnChair;
        app.m_cmdLine.tableNo = 3;
        app.m_cmdLine.gameId = 77;
        MakeFrame();
    }
    void MakeFrame() {
        frame = new TestFrame(tablePane, chatPane);
        frame->skinApplied = &skinApplied;
        frame->entered = &entered;
        ASSERT_TRUE(frame->Create(nullptr, "game", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        frameWnd = frame->m_hWnd;
        app.m_pMainWnd = frame;
    }
    // The session connected to the test server with the channel cipher on,
    // its notices sent to this thread; a frame again where the last case
    // closed it. False when the connection fails.
    bool ConnectTo(servertest::RunningServer& server) {
        app.session.EnableChannelCipher();
        app.session.SetNotifyThread(GetCurrentThreadId());
        BOOL proxyFailed = FALSE;
        if (!app.session.Connect("", "127.0.0.1", server.Port(), &proxyFailed))
            return false;
        if (!::IsWindow(frameWnd))
            MakeFrame();
        return true;
    }
    void TearDown() override {
        if (::IsWindow(frameWnd))
            ::DestroyWindow(frameWnd);
        app.m_pMainWnd = nullptr;
        CGameCommThread::EndRunning(CGameApp::kCommStopWaitMs);
        CGameApp::BoxHandlers() = savedBoxes;
        platform::SetModulePathForTests("");
        usertest::UserTest::TearDown();
    }

    // Hands the frame a server message as the communication thread does.
    void PostServerMessage(INT connectionId, DWORD code, std::vector<BYTE> data) {
        auto* context = new VxlMessageContext;
        context->connectionId = connectionId;
        auto* message = new VxlMessage;
        message->header[1] = code;
        message->length = static_cast<INT>(data.size());
        if (!data.empty()) {
            message->data = new BYTE[data.size()];
            std::memcpy(message->data, data.data(), data.size());
        }
        ASSERT_TRUE(::PostMessage(frameWnd, WM_VXL_MESSAGE, reinterpret_cast<WPARAM>(context),
                                  reinterpret_cast<LPARAM>(message)));
    }
    // The hall's record as the hall sends it: enciphered, by WM_COPYDATA.
    LRESULT SendHallRecord(DWORD code, const std::vector<BYTE>& record) {
        std::vector<BYTE> block = EncipherHallRecord(record.data(), record.size());
        COPYDATASTRUCT data;
        data.dwData = code;
        data.cbData = static_cast<DWORD>(block.size());
        data.lpData = block.data();
        return ::SendMessage(frameWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }
    // The hall's word that a player left the table: the hall's record of
    // that user at that table and chair.
    LRESULT SendPlayerLeft(int userId, int tableNo, int chair) {
        PlayerLeftRecord left;
        left.hallWnd = HwndToId(hall);
        left.userId = userId;
        left.tableNo = tableNo;
        left.chair = chair;
        BYTE bytes[PlayerLeftRecord::kSize];
        left.Encode(bytes);
        return SendHallRecord(HALL_CODE_PLAYER_LEFT, std::vector<BYTE>(bytes, bytes + sizeof bytes));
    }
    // A snapshot that seats the own player, so that it is accepted.
    static halltest::SnapshotBuilder OwnRoom(int noticePeriod = 0, const std::string& noticeHost = "") {
        halltest::SnapshotBuilder builder;
        builder.room.roomId = 12;
        builder.room.noticePeriod = noticePeriod;
        builder.room.noticeHost = noticeHost;
        builder.table.tableNo = 3;
        builder.seats = {halltest::Person(kOwnId, kOwnChair), halltest::Person(1002, 0)};
        return builder;
    }
    std::vector<BYTE> Snapshot(int noticePeriod, const std::string& noticeHost = "") {
        return OwnRoom(noticePeriod, noticeHost).Bytes();
    }
    // The banner is the communication thread's: waits for it to show the
    // text without handling this thread's messages, so that a posted WM_CLOSE
    // stays queued. Answers the text it shows last.
    static std::string BannerShowing(const std::string& wanted) {
        std::string shown;
        for (int tries = 0; tries < 4000 && shown != wanted; ++tries) {
            char text[256] = {};
            GetWindowText(GetDlgItem(CGameCommThread::RunningBannerWnd(), CCommWaitDlg::kTextId), text, sizeof text);
            shown = text;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return shown;
    }
    // Advances the virtual clock and handles what became due.
    void Advance(platform::ScopedVirtualClock& clock, uint64_t ms) {
        clock->Advance(ms);
        usertest::PumpReady();
    }
    bool QuitPosted() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return true;
            ::DispatchMessage(&msg);
        }
        return false;
    }
    std::vector<std::string> TempFiles() {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "temp", error))
            names.push_back(entry.path().filename().string());
        return names;
    }

    TempFolder folder;
    GameBoxHandlers savedBoxes;
    std::vector<GameNotice> notices;
    std::vector<std::string> boxes;
    std::vector<UINT> boxStyles;
    int boxAnswer = IDOK;
    HWND hall = nullptr;
    std::vector<DWORD> hallCodes;
    TestApp app;
    RecordingTablePane tablePane;
    RecordingChatPane chatPane;
    int skinApplied = 0;
    int entered = 0;
    TestFrame* frame = nullptr;
    HWND frameWnd = nullptr;
};

// ---- Server messages ----

TEST_F(GameFrameWndTest, ServerMessagesOfTheCurrentConnectionReachTheDispatcherWithTheirLength) {
    PostServerMessage(kConnection, NOTIFY_SYSTEM_TEXT, {1, 2, 3, 4, 5, 6});
    PostServerMessage(kConnection, NOTIFY_PLAYER_QUIT, {});
    PostServerMessage(kConnection - 1, NOTIFY_SYSTEM_TEXT, {9, 9}); // an earlier connection
    PostServerMessage(kConnection - 1, VXL_NOTICE_ERROR, {});
    usertest::PumpReady();

    ASSERT_EQ(app.handler.calls.size(), 2u);
    EXPECT_EQ(app.handler.calls[0].code, NOTIFY_SYSTEM_TEXT);
    EXPECT_EQ(app.handler.calls[0].payload, (std::vector<BYTE>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(app.handler.calls[1].code, NOTIFY_PLAYER_QUIT);
    EXPECT_TRUE(app.handler.calls[1].payload.empty());
    EXPECT_EQ(app.session.disconnects, 0); // the old connection's failure changes nothing
    EXPECT_TRUE(notices.empty());
}

TEST_F(GameFrameWndTest, ALostConnectionClosesTheSessionResetsTheTableAndTellsThePlayer) {
    struct Case {
        DWORD code;
        BOOL playing;
        int lookOn;
        const char* text;
        int extraHeight;
    };
    const Case cases[] = {
        {VXL_NOTICE_ERROR, FALSE, 0, "与服务器连接断开。", 0},
        {VXL_NOTICE_CLOSED, TRUE, 1, "与服务器连接断开。", 0}, // a looker-on has no seat to return to
        {VXL_NOTICE_ERROR, TRUE, 0, "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【雀友厅_东区】。", 16},
    };
    app.m_room.title = "雀友厅";
    app.m_room.location = "东区";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        notices.clear();
        app.playing = c.playing;
        app.m_cmdLine.lookOn = c.lookOn;
        const int resets = tablePane.resets;
        const int disconnects = app.session.disconnects;
        const DWORD before = GetTickCount();
        PostServerMessage(kConnection, c.code, {});
        usertest::PumpReady();
        EXPECT_EQ(app.session.disconnects, disconnects + 1);
        EXPECT_EQ(app.IsDisconnectedInGame(), c.playing);
        EXPECT_EQ(tablePane.resets, resets + 1);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].text, c.text);
        EXPECT_EQ(notices[0].countdown, 30);
        EXPECT_EQ(notices[0].style, 0x41u);
        EXPECT_EQ(notices[0].extraHeight, c.extraHeight);
        EXPECT_GE(frame->GetLastMessageTime(), before);
        EXPECT_TRUE(app.handler.calls.empty());
        EXPECT_TRUE(::IsWindow(frameWnd)); // the window stays open
    }
}

TEST_F(GameFrameWndTest, ServerMessagesStillQueuedWhenTheWindowGoesAreFreed) {
    // Leak checking of the sanitizer build sees whether they were.
    PostServerMessage(kConnection, NOTIFY_SYSTEM_TEXT, {1, 2, 3});
    PostServerMessage(kConnection - 1, NOTIFY_SYSTEM_TEXT, {4});
    ::DestroyWindow(frameWnd);
    usertest::PumpReady();
    EXPECT_TRUE(app.handler.calls.empty());
}

// ---- Start-up into the table ----

TEST_F(GameFrameWndTest, AnAcceptedSnapshotLeadsIntoTheTableAndStartsTheReplyTimer) {
    platform::ScopedVirtualClock clock;
    EXPECT_TRUE(SendHallRecord(HALL_CODE_SNAPSHOT, Snapshot(0)));
    VxlLogInit("Game", 0);
    usertest::PumpReady(); // WM_APP+1557, then WM_APP+1558
    EXPECT_EQ(app.session.enterCalls, 1);
    EXPECT_EQ(entered, 1);
    std::ifstream log(VxlLogFilePath(), std::ios::binary);
    const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    VxlLogTerm();
    EXPECT_NE(logText.find("STARTUP entered tick=" + std::to_string(GetTickCount())), std::string::npos);
    EXPECT_TRUE(::IsWindow(frameWnd));

    // The reply times go to the server every minute from now on.
    Advance(clock, 59 * 1000);
    EXPECT_EQ(app.session.reports, 0);
    Advance(clock, 1000);
    EXPECT_EQ(app.session.reports, 1);
}

TEST_F(GameFrameWndTest, ASnapshotWithoutTheOwnSeatDoesNotEnter) {
    app.m_cmdLine.chairNo = 5; // the hall seats the player elsewhere
    SendHallRecord(HALL_CODE_SNAPSHOT, Snapshot(0));
    usertest::PumpReady();
    EXPECT_EQ(app.session.enterCalls, 0);
    EXPECT_EQ(entered, 0);
}

TEST_F(GameFrameWndTest, AFailedEnterShowsItsTextAndClosesTheWindow) {
    platform::ScopedVirtualClock clock; // the pause before closing passes at once
    ASSERT_TRUE(CGameCommThread::BeginRunning());
    app.session.enterOk = FALSE;
    app.session.enterError = "房间已满，请稍后再试。";
    ::PostMessage(frameWnd, WM_GAME_ENTER, 0, 0);
    MSG msg;
    ASSERT_TRUE(::PeekMessage(&msg, frameWnd, WM_GAME_ENTER, WM_GAME_ENTER, PM_REMOVE));
    ::DispatchMessage(&msg);
    EXPECT_EQ(BannerShowing("房间已满，请稍后再试。"), "房间已满，请稍后再试。");
    EXPECT_TRUE(::PeekMessage(&msg, frameWnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
    EXPECT_EQ(entered, 0);
    usertest::PumpReady(); // the posted WM_CLOSE
    EXPECT_FALSE(::IsWindow(frameWnd));
    EXPECT_EQ(hallCodes, std::vector<DWORD>{HALL_CODE_EXIT}); // the hall hears of it
    EXPECT_EQ(CGameCommThread::Running(), nullptr);
}

// The session's own enter against the test server: a refusal whose code has
// no text, and game data beyond the buffer, still tell the player that the
// request failed before the window closes, and leave the table's idle timer
// unarmed.
TEST_F(GameFrameWndTest, ARefusedEnterSaysThatTheRequestFailedBeforeTheWindowCloses) {
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"a code without a text", "reply 200110 210099"},
        {"game data beyond the buffer", "gamedata 1 2 @6713"},
    };
    RegisterSocketWindowClass();
    app.m_seats[kOwnChair] = UserRecord();
    app.m_seats[kOwnChair].userId = kOwnId;
    app.m_seats[kOwnChair].chair = kOwnChair;
    app.session.realEnter = true;
    IdleTimerArming armed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        armed.count = 0;
        servertest::RunningServer server(c.script);
        servertest::Inbox inbox;
        ASSERT_TRUE(ConnectTo(server));
        platform::ScopedVirtualClock clock; // the pause before closing passes at once
        ASSERT_TRUE(CGameCommThread::BeginRunning());
        CGameApp::ShowWaitBanner("正在连接游戏服务器......", TRUE);
        ::PostMessage(frameWnd, WM_GAME_ENTER, 0, 0);
        MSG msg;
        ASSERT_TRUE(::PeekMessage(&msg, frameWnd, WM_GAME_ENTER, WM_GAME_ENTER, PM_REMOVE));
        ::DispatchMessage(&msg);
        EXPECT_NE(server.WaitLine({"code=200110"}), "");
        EXPECT_EQ(BannerShowing("请求处理失败。"), "请求处理失败。");
        EXPECT_EQ(armed.count, 0);
        EXPECT_EQ(entered, 0);
        usertest::PumpReady(); // the posted WM_CLOSE
        EXPECT_FALSE(::IsWindow(frameWnd));
        app.session.CGameSession::Disconnect();
        inbox.Drain();
    }
}

// The hall may send its snapshot again, back to back or later in the game:
// the table is entered once, for the first snapshot that is accepted, and a
// later one only refreshes the records. An enter that the server refuses
// still closes the window; no snapshot queued behind it enters again.
TEST_F(GameFrameWndTest, ASnapshotThatComesAgainEntersTheTableOnlyOnce) {
    const struct {
        const char* name;
        const char* script;
        bool firstAccepted; // the first snapshot seats the player where the command line says
        int entered;        // the start fanned out to the panes
        int armed;          // the table's idle time-out armed
        bool closes;
    } cases[] = {
        {"the same snapshot again", "", true, 1, 1, false},
        {"accepted from the second on", "", false, 1, 1, false},
        {"the enter refused", "reply 200110 210099", true, 0, 0, true},
    };
    RegisterSocketWindowClass();
    app.session.realEnter = true;
    IdleTimerArming armed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        armed.count = 0;
        entered = 0;
        servertest::RunningServer server(c.script);
        servertest::Inbox inbox;
        ASSERT_TRUE(ConnectTo(server));
        platform::ScopedVirtualClock clock; // the pause before closing passes at once
        halltest::SnapshotBuilder first = OwnRoom();
        if (!c.firstAccepted)
            first.seats = {halltest::Person(1002, 0)};
        SendHallRecord(HALL_CODE_SNAPSHOT, first.Bytes());
        SendHallRecord(HALL_CODE_SNAPSHOT, Snapshot(0));
        usertest::PumpReady();
        if (::IsWindow(frameWnd)) {
            // In the middle of the game: the records are refreshed.
            halltest::SnapshotBuilder later = OwnRoom();
            later.room.title = "新厅";
            SendHallRecord(HALL_CODE_SNAPSHOT, later.Bytes());
            usertest::PumpReady();
            EXPECT_EQ(app.GetRoomTitle(), "新厅");
        }
        int enterRequests = 0;
        for (const std::string& line : server.Lines())
            enterRequests += line.find("REQUEST") != std::string::npos &&
                             line.find("code=200110") != std::string::npos;
        EXPECT_EQ(enterRequests, 1);
        EXPECT_EQ(entered, c.entered);
        EXPECT_EQ(armed.count, c.armed);
        EXPECT_EQ(!::IsWindow(frameWnd), c.closes);
        if (::IsWindow(frameWnd))
            ::DestroyWindow(frameWnd);
        usertest::PumpReady(); // the main window's end asked the thread to quit
        app.m_pMainWnd = nullptr;
        app.session.CGameSession::Disconnect();
        inbox.Drain();
    }
}

// ---- Closing ----

TEST_F(GameFrameWndTest, ClosingAsksLeavesAndReportsByTheSituation) {
    struct Case {
        const char* name;
        int lookOn;
        BOOL running;
        BOOL exitLocked;
        BOOL randomRoom;
        std::string leaveRefusal;
        int answer;
        std::vector<std::string> boxes;
        bool closes;
        bool leaveNotice;
    };
    const Case cases[] = {
        {"looking on: no game-state question", 1, TRUE, FALSE, FALSE, "", IDOK, {}, true, true},
        {"playing, the player stays", 0, TRUE, FALSE, FALSE, "", IDCANCEL, {kLeaveQuestion}, false, false},
        {"playing, the player goes", 0, TRUE, FALSE, FALSE, "", IDOK, {kLeaveQuestion}, true, true},
        {"playing under the exit lock", 0, TRUE, TRUE, FALSE, "", IDOK, {CGameFrameWnd::kKeepPlayingText}, false,
         false},
        {"random table refused", 0, FALSE, FALSE, TRUE, kRandomTableRefusal, IDOK, {kRandomTableRefusal}, false, false},
        {"random table let go", 0, FALSE, FALSE, TRUE, "", IDOK, {}, true, false},
        {"ordinary room", 0, FALSE, FALSE, FALSE, "", IDOK, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!::IsWindow(frameWnd)) {
            frame = new TestFrame(tablePane, chatPane);
            frame->skinApplied = &skinApplied;
            frame->entered = &entered;
            ASSERT_TRUE(frame->Create(nullptr, "game", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
            frameWnd = frame->m_hWnd;
            app.m_pMainWnd = frame;
        }
        boxes.clear();
        hallCodes.clear();
        app.session.leaveNotices.clear();
        app.session.stateQueries = 0;
        app.m_cmdLine.lookOn = c.lookOn;
        app.session.gameRunning = c.running;
        app.m_room.optionBits = c.exitLocked ? 0x4000 : 0;
        app.m_room.roomOptions = c.randomRoom ? 64 : 0;
        app.session.leaveRefusal = c.leaveRefusal;
        boxAnswer = c.answer;

        ::SendMessage(frameWnd, WM_CLOSE, 0, 0);

        EXPECT_EQ(app.session.stateQueries, c.lookOn ? 0 : 1);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(!::IsWindow(frameWnd), c.closes);
        EXPECT_EQ(hallCodes, c.closes ? std::vector<DWORD>{HALL_CODE_EXIT} : std::vector<DWORD>{});
        using Notices = std::vector<std::pair<int, int>>;
        const Notices expected = c.leaveNotice ? Notices{{kOwnId, kOwnChair}} : Notices{};
        EXPECT_EQ(app.session.leaveNotices, expected);
        if (!c.closes)
            app.m_pMainWnd = frame;
        else
            app.m_pMainWnd = nullptr;
    }
}

// A close that comes while a box of the close is up (the close timer after
// another player left, the hall's close or a second click on the close box,
// a forced exit that destroys the window) belongs to the close already under
// way: the real boxes, answered by the player through the display, show
// once; the leave notice and the exit report go out once, or not at all when
// the player stays or the window went; nothing of a freed frame is used. A
// close timer's close is not lost: it closes once the player has answered.
TEST_F(GameFrameWndTest, ACloseThatComesWhileTheCloseAsksIsTheSameClose) {
    CGameApp::BoxHandlers().messageBox = savedBoxes.messageBox;
    constexpr DWORD kForcedExit = 229405;
    enum class Nested { CloseTimer, Close, ForcedExit };
    const struct {
        const char* name;
        Nested nested;
        bool randomRefused;
        int answer;
        bool closes;
        int ownLeaveNotices;
        int exitReports;
    } cases[] = {
        {"close timer, the player goes", Nested::CloseTimer, false, IDOK, true, 1, 1},
        {"close timer, the player stays", Nested::CloseTimer, false, IDCANCEL, false, 0, 0},
        {"second close, the player goes", Nested::Close, false, IDOK, true, 1, 1},
        {"forced exit, the player goes", Nested::ForcedExit, false, IDOK, true, 0, 0},
        {"second close under the random table's refusal", Nested::Close, true, IDOK, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!::IsWindow(frameWnd))
            MakeFrame();
        platform::ScopedVirtualClock clock;
        hallCodes.clear();
        app.session.leaveNotices.clear();
        app.session.gameRunning = !c.randomRefused;
        app.m_room.roomOptions = c.randomRefused ? 64 : 0;
        app.session.leaveRefusal = c.randomRefused ? kRandomTableRefusal : "";
        app.handler.onCall = [this, kForcedExit](DWORD code) {
            if (code == kForcedExit && app.m_pMainWnd) {
                app.m_pMainWnd->DestroyWindow();
                app.m_pMainWnd = nullptr;
            }
        };
        if (c.nested == Nested::CloseTimer) {
            // Another player leaves: the close timer runs from now.
            app.m_seats[0] = halltest::Person(1002, 0);
            SendPlayerLeft(1002, 3, 0);
        }
        const std::string& asked = c.randomRefused ? kRandomTableRefusal : kLeaveQuestion;
        size_t mostShown = 0;
        std::atomic<bool> done{false};
        std::thread player([&] {
            if (clienttest::WaitForBox(asked)) {
                mostShown = 1;
                if (c.nested == Nested::CloseTimer)
                    clock->Advance(CGameFrameWnd::kCloseDelayMs);
                else if (c.nested == Nested::Close)
                    ::PostMessage(frameWnd, WM_CLOSE, 0, 0);
                else
                    PostServerMessage(kConnection, kForcedExit, {});
                // Time for the loop to take it; a nested close would ask again.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                while (std::chrono::steady_clock::now() < deadline) {
                    mostShown = std::max(mostShown, clienttest::BoxesShowing(asked).size());
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                // Each box is answered once, the one asked first first (with
                // a later one moved aside): an answered box whose loop is
                // held by a later box stays on the screen until that goes.
                std::vector<HWND> answered;
                const auto last = std::chrono::steady_clock::now() + std::chrono::seconds(15);
                while (std::chrono::steady_clock::now() < last) {
                    const std::vector<HWND> open = clienttest::BoxesShowing(asked);
                    mostShown = std::max(mostShown, open.size());
                    auto next = std::find_if(open.rbegin(), open.rend(), [&](HWND box) {
                        return std::find(answered.begin(), answered.end(), box) == answered.end();
                    });
                    if (next == open.rend()) {
                        if (open.empty())
                            break;
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        continue;
                    }
                    if (*next != open.front())
                        clienttest::ClickUncovered(*next, c.answer, open.front());
                    else
                        clienttest::ClickButton(*next, c.answer);
                    answered.push_back(*next);
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                }
            }
            done = true;
        });
        ::PostMessage(frameWnd, WM_CLOSE, 0, 0);
        EXPECT_TRUE(clienttest::Eventually([&] { return done.load(); }));
        player.join();
        usertest::PumpReady();

        EXPECT_EQ(mostShown, 1u);
        EXPECT_EQ(!::IsWindow(frameWnd), c.closes);
        EXPECT_EQ(std::count(app.session.leaveNotices.begin(), app.session.leaveNotices.end(),
                             std::make_pair(kOwnId, kOwnChair)),
                  c.ownLeaveNotices);
        EXPECT_EQ(std::count(hallCodes.begin(), hallCodes.end(), HALL_CODE_EXIT), c.exitReports);
        app.handler.onCall = nullptr;
        if (c.nested == Nested::CloseTimer && ::IsWindow(frameWnd)) {
            // The other player's leaving still ends the game: the close
            // timer closes the frame once the player has answered.
            app.session.gameRunning = FALSE;
            hallCodes.clear();
            clock->Advance(CGameFrameWnd::kCloseDelayMs);
            usertest::PumpReady();
            EXPECT_FALSE(::IsWindow(frameWnd));
            EXPECT_EQ(hallCodes, std::vector<DWORD>{HALL_CODE_EXIT});
        }
        if (::IsWindow(frameWnd)) {
            // The frame that stayed closes again when asked.
            app.session.gameRunning = FALSE;
            app.m_room.roomOptions = 0;
            hallCodes.clear();
            ::SendMessage(frameWnd, WM_CLOSE, 0, 0);
            EXPECT_FALSE(::IsWindow(frameWnd));
            EXPECT_EQ(hallCodes, std::vector<DWORD>{HALL_CODE_EXIT});
        }
        // The main window's end asked the thread to quit; the next case's
        // boxes would take that as theirs.
        usertest::PumpReady();
        app.m_pMainWnd = nullptr;
    }
}

// ---- The hall ----

TEST_F(GameFrameWndTest, TheClientQuitsWithinASecondOfTheHallGoing) {
    platform::ScopedVirtualClock clock;
    // The frame was made before the clock: its hall check starts again now.
    ::SetTimer(frameWnd, FRAME_HALL_CHECK_TIMER, CGameFrameWnd::kHallCheckMs, nullptr);
    Advance(clock, 1000);
    EXPECT_FALSE(QuitPosted());

    ::DestroyWindow(hall);
    clock->Advance(1000);
    EXPECT_TRUE(QuitPosted());

    app.m_bOffline = TRUE; // offline there is no hall to watch
    clock->Advance(1000);
    EXPECT_FALSE(QuitPosted());
}

TEST_F(GameFrameWndTest, AnotherPlayerLeavingEndsTheGameThreeSecondsLater) {
    platform::ScopedVirtualClock clock;
    app.m_seats[0] = halltest::Person(1002, 0);

    // Another table's player changes nothing.
    EXPECT_TRUE(SendPlayerLeft(1002, 4, 0));
    SendPlayerLeft(1002, 3, 0);
    EXPECT_EQ(app.session.leaveNotices, (std::vector<std::pair<int, int>>{{1002, 0}}));
    EXPECT_EQ(tablePane.resets, 1);

    Advance(clock, 2999);
    EXPECT_TRUE(::IsWindow(frameWnd));
    Advance(clock, 1);
    usertest::PumpReady();
    EXPECT_FALSE(::IsWindow(frameWnd));
}

TEST_F(GameFrameWndTest, LookersOnJoinTheFirstFreePlaceAndTheSixtyFifthIsIgnored) {
    for (int slot = 0; slot < CGameApp::kLookers; ++slot)
        app.GetLookerRecord(slot)->userId = slot == 9 ? 0 : 5000 + slot;
    UserRecord joined = halltest::Person(4242, 1, 1);
    BYTE bytes[UserRecord::kSize] = {};
    joined.Encode(bytes);
    SendHallRecord(HALL_CODE_LOOKER_JOINED, std::vector<BYTE>(bytes, bytes + sizeof bytes));
    EXPECT_EQ(app.GetLookerRecord(9)->userId, 4242);

    joined.userId = 4343; // no place left
    joined.Encode(bytes);
    SendHallRecord(HALL_CODE_LOOKER_JOINED, std::vector<BYTE>(bytes, bytes + sizeof bytes));
    EXPECT_EQ(app.FindUser(4343), nullptr);
}

// Once another player's leaving has started the close, the hall's word of it
// again, or of another player, neither leaves nor resets again, nor puts the
// close off.
TEST_F(GameFrameWndTest, APlayerLeftRecordThatComesAgainChangesNothingOnceTheCloseHasStarted) {
    platform::ScopedVirtualClock clock;
    app.m_seats[0] = halltest::Person(1002, 0);
    app.m_seats[1] = halltest::Person(1003, 1);
    SendPlayerLeft(1002, 3, 0);
    Advance(clock, 2000);
    EXPECT_TRUE(SendPlayerLeft(1002, 3, 0));
    EXPECT_TRUE(SendPlayerLeft(1003, 3, 1));
    EXPECT_EQ(app.session.leaveNotices, (std::vector<std::pair<int, int>>{{1002, 0}}));
    EXPECT_EQ(tablePane.resets, 1);

    Advance(clock, 999);
    EXPECT_TRUE(::IsWindow(frameWnd));
    Advance(clock, 1);
    usertest::PumpReady();
    EXPECT_FALSE(::IsWindow(frameWnd));
}

// A player-left close that ends with the window kept (the random table's
// room says to wait) is over: the next player who leaves starts a close of
// his own.
TEST_F(GameFrameWndTest, AfterAPlayerLeftCloseThatKeptTheWindowTheNextLeavingClosesAgain) {
    platform::ScopedVirtualClock clock;
    app.m_seats[0] = halltest::Person(1002, 0);
    app.m_seats[1] = halltest::Person(1003, 1);
    app.m_room.roomOptions = 64;
    app.session.leaveRefusal = kRandomTableRefusal;
    boxAnswer = IDOK;
    SendPlayerLeft(1002, 3, 0);
    Advance(clock, 3000);
    usertest::PumpReady();
    ASSERT_TRUE(::IsWindow(frameWnd));
    EXPECT_EQ(boxes, std::vector<std::string>{app.session.leaveRefusal});

    app.session.leaveRefusal.clear();
    SendPlayerLeft(1003, 3, 1);
    using Notices = std::vector<std::pair<int, int>>;
    EXPECT_EQ(app.session.leaveNotices, (Notices{{1002, 0}, {1003, 1}}));
    EXPECT_EQ(tablePane.resets, 2);
    Advance(clock, 3000);
    usertest::PumpReady();
    EXPECT_FALSE(::IsWindow(frameWnd));
}

// The player's own close during a player-left close, kept by the random
// table's wait or by the player staying, ends nothing of that close: the
// next player's leaving leaves, resets and restarts nothing, and the window
// still closes three seconds after the first record.
TEST_F(GameFrameWndTest, AnOwnCloseKeptDuringAPlayerLeftCloseLeavesThatCloseAsItWas) {
    const struct {
        const char* name;
        bool randomRoom;
        BOOL running;
        int answer;
        std::string box;
    } cases[] = {
        {"the random table says to wait", true, FALSE, IDOK, kRandomTableRefusal},
        {"the player stays while the game runs", false, TRUE, IDCANCEL, kLeaveQuestion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScopedVirtualClock clock;
        if (!::IsWindow(frameWnd))
            MakeFrame();
        app.m_seats[0] = halltest::Person(1002, 0);
        app.m_seats[1] = halltest::Person(1003, 1);
        app.session.leaveNotices.clear();
        tablePane.resets = 0;
        boxes.clear();
        SendPlayerLeft(1002, 3, 0);
        Advance(clock, 1000);

        app.m_room.roomOptions = c.randomRoom ? 64 : 0;
        app.session.leaveRefusal = c.randomRoom ? kRandomTableRefusal : "";
        app.session.gameRunning = c.running;
        boxAnswer = c.answer;
        ::SendMessage(frameWnd, WM_CLOSE, 0, 0);
        ASSERT_TRUE(::IsWindow(frameWnd));
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});

        SendPlayerLeft(1003, 3, 1);
        EXPECT_EQ(app.session.leaveNotices, (std::vector<std::pair<int, int>>{{1002, 0}}));
        EXPECT_EQ(tablePane.resets, 1);

        // The close of the first record goes through at its time.
        app.m_room.roomOptions = 0;
        app.session.leaveRefusal.clear();
        app.session.gameRunning = FALSE;
        Advance(clock, 1999);
        EXPECT_TRUE(::IsWindow(frameWnd));
        Advance(clock, 1);
        usertest::PumpReady();
        EXPECT_FALSE(::IsWindow(frameWnd));
        app.m_pMainWnd = nullptr;
    }
}

// A looker-on whom the client already holds, because the hall said "joined"
// twice or the snapshot had him, keeps his one place: the record is brought
// up to date, the chat says once that he came, and the server's word that he
// left (211020) leaves no trace of him.
TEST_F(GameFrameWndTest, ALookerOnReportedAgainKeepsOnePlaceAndLeavesNoTrace) {
    constexpr int kLooker = 4242;
    const struct {
        const char* name;
        bool inSnapshot;
        int joinedRecords;
        std::vector<int> joinLines;
    } cases[] = {
        {"joined twice", false, 2, {kLooker}},
        {"joined while the snapshot held him", true, 1, {}},
    };
    app.handler.passOn = true;
    const auto held = [&] {
        int places = 0;
        for (int slot = 0; slot < CGameApp::kLookers; ++slot)
            places += app.GetLookerRecord(slot)->userId == kLooker;
        return places;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int slot = 0; slot < CGameApp::kLookers; ++slot)
            *app.GetLookerRecord(slot) = UserRecord();
        chatPane.joined.clear();
        UserRecord looker = halltest::Person(kLooker, 1, 1);
        if (c.inSnapshot) {
            halltest::SnapshotBuilder room = OwnRoom();
            room.lookers = {halltest::Person(900, 0, 1), looker};
            SendHallRecord(HALL_CODE_SNAPSHOT, room.Bytes());
        }
        for (int report = 0; report < c.joinedRecords; ++report) {
            looker.silver = 100 + report;
            BYTE bytes[UserRecord::kSize] = {};
            looker.Encode(bytes);
            SendHallRecord(HALL_CODE_LOOKER_JOINED, std::vector<BYTE>(bytes, bytes + sizeof bytes));
        }
        EXPECT_EQ(held(), 1);
        ASSERT_NE(app.FindUser(kLooker), nullptr);
        EXPECT_EQ(app.FindUser(kLooker)->silver, looker.silver);
        EXPECT_EQ(chatPane.joined, c.joinLines);

        PostServerMessage(kConnection, NOTIFY_LOOKER_ON_LEFT, {kLooker & 0xff, kLooker >> 8, 0, 0});
        usertest::PumpReady();
        EXPECT_EQ(held(), 0);
        EXPECT_EQ(app.FindUser(kLooker), nullptr);
    }
}

// Level names of GBK characters whose second byte is "|" stay whole, and the
// levels after them keep their own names.
TEST_F(GameFrameWndTest, TheSnapshotsLevelNamesKeepCharactersThatHoldABar) {
    halltest::SnapshotBuilder room = OwnRoom();
    room.withLevelList = true;
    room.levelList = "新手|億萬富翁|大師|東";
    SendHallRecord(HALL_CODE_SNAPSHOT, room.Bytes());
    EXPECT_EQ(app.GetLevelName(0), "新手");
    EXPECT_EQ(app.GetLevelName(1), "億萬富翁");
    EXPECT_EQ(app.GetLevelName(2), "大師");
    EXPECT_EQ(app.GetLevelName(3), "東");
    EXPECT_EQ(app.GetLevelName(4), "");
}

TEST_F(GameFrameWndTest, TheProductsRecordsGoToTheFrameDeciphered) {
    struct ProductFrame : TestFrame {
        using TestFrame::TestFrame;
        void OnHallCode13(const BYTE* record, size_t size) override { code13.assign(record, record + size); }
        BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
            if (message == WM_GAME_HALL_PRODUCT) {
                const auto* record = reinterpret_cast<const BYTE*>(wParam);
                code7.assign(record, record + lParam);
            }
            return TestFrame::OnUserMessage(message, wParam, lParam, pResult);
        }
        std::vector<BYTE> code7;
        std::vector<BYTE> code13;
    };
    ::DestroyWindow(frameWnd);
    auto* product = new ProductFrame(tablePane, chatPane);
    product->entered = &entered;
    ASSERT_TRUE(product->Create(nullptr, "game", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    frameWnd = product->m_hWnd;
    app.m_pMainWnd = product;

    const std::vector<BYTE> details = {'u', 's', 'e', 'r', 0, 7};
    EXPECT_TRUE(SendHallRecord(HALL_CODE_PRODUCT, details));
    EXPECT_TRUE(SendHallRecord(HALL_CODE_13, {1, 2, 3}));
    // Deciphered blocks are whole cipher blocks: the record, then zeros.
    ASSERT_EQ(product->code7.size(), 16u);
    EXPECT_TRUE(std::equal(details.begin(), details.end(), product->code7.begin()));
    ASSERT_EQ(product->code13.size(), 16u);
    EXPECT_EQ(product->code13[2], 3);
}

// ---- The notice board ----

TEST_F(GameFrameWndTest, TheNoticeBoardReachesTheChatPaneAndItsFileIsDeleted) {
    // The board is asked for by its path with one slash, whether or not the
    // room's host ends with one.
    for (const char* hostEnd : {"", "/", "//"}) {
        SCOPED_TRACE(hostEnd);
        chatPane.texts.clear();
        clienttest::LoopbackHttpServer server([](int) { return std::string("<NOTIFY>今晚八点比赛</notify>"); });
        app.m_room.noticeHost = server.Host() + hostEnd;
        frame->StartNoticeBoard();
        ASSERT_TRUE(Eventually([&] { return !chatPane.texts.empty(); }));
        EXPECT_EQ(chatPane.texts, std::vector<std::string>{"<NOTIFY>今晚八点比赛</notify>"});
        EXPECT_EQ(server.Paths(), std::vector<std::string>{"/notify/game/77.txt"});
        EXPECT_TRUE(TempFiles().empty());
    }
    EXPECT_EQ(frame->NoticeJobCount(), 0u);
}

TEST_F(GameFrameWndTest, APageThatIsNoNoticeBoardShowsNothing) {
    clienttest::LoopbackHttpServer server([](int) { return std::string("<html>not found</html>"); });
    app.m_room.noticeHost = server.Host();
    frame->StartNoticeBoard();
    ASSERT_TRUE(Eventually([&] { return frame->NoticeJobCount() == 0; }));
    EXPECT_TRUE(chatPane.texts.empty());
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(GameFrameWndTest, OverlappingPollsKeepTheirOwnFiles) {
    clienttest::LoopbackHttpServer server(
        [](int request) { return "<notify>" + std::string(2000 + request * 500, static_cast<char>('a' + request)); });
    server.Hold();
    app.m_room.noticeHost = server.Host();
    frame->StartNoticeBoard();
    frame->StartNoticeBoard();
    ASSERT_TRUE(Eventually([&] { return server.Paths().size() == 2; }));
    server.Release();
    ASSERT_TRUE(Eventually([&] { return chatPane.texts.size() == 2; }));
    // Each text whole and unmixed, whichever came first.
    for (const std::string& text : chatPane.texts) {
        const size_t letters = text.size() - 8;
        ASSERT_TRUE(letters == 2000 || letters == 2500) << letters;
        EXPECT_EQ(text.substr(8), std::string(letters, letters == 2000 ? 'a' : 'b'));
    }
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(GameFrameWndTest, APollThatOutlivesItsWindowEndsQuietly) {
    clienttest::LoopbackHttpServer server([](int) { return std::string("<notify>late"); });
    server.Hold();
    app.m_room.noticeHost = server.Host();
    const int before = RunningNoticeBoardWorkers();
    frame->StartNoticeBoard();
    ASSERT_TRUE(Eventually([&] { return server.Requests() == 1; }));
    ::DestroyWindow(frameWnd);
    server.Release();
    ASSERT_TRUE(Eventually([&] { return RunningNoticeBoardWorkers() == before; }));
    usertest::PumpReady();
    EXPECT_TRUE(chatPane.texts.empty());
}

TEST_F(GameFrameWndTest, TheNoticePeriodComesFromTheRoomAndIsBounded) {
    struct Case {
        int period;
        uint64_t firstPollMs; // 0: never
    };
    const Case cases[] = {{10, 10 * 1000}, {0, 0}, {-5, 0}, {INT_MAX, 24ull * 3600 * 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        if (&c != cases) {
            // Each case is a client of its own: a frame enters once.
            ::DestroyWindow(frameWnd);
            usertest::PumpReady();
            MakeFrame();
        }
        clienttest::LoopbackHttpServer server([](int) { return std::string("<notify>x"); });
        platform::ScopedVirtualClock clock;
        ::KillTimer(frameWnd, FRAME_NOTICE_TIMER);
        app.m_cmdLine.chairNo = kOwnChair;
        SendHallRecord(HALL_CODE_SNAPSHOT, Snapshot(c.period, server.Host()));
        usertest::PumpReady();
        const uint64_t horizon = c.firstPollMs ? c.firstPollMs : 48ull * 3600 * 1000;
        Advance(clock, horizon - 1);
        EXPECT_EQ(server.Requests(), 0);
        Advance(clock, 1);
        if (c.firstPollMs)
            EXPECT_TRUE(Eventually([&] { return server.Requests() == 1; }));
        else
            EXPECT_EQ(server.Requests(), 0);
        ASSERT_TRUE(Eventually([&] { return frame->NoticeJobCount() == 0; }));
        ::KillTimer(frameWnd, FRAME_NOTICE_TIMER);
        ::KillTimer(frameWnd, FRAME_REPLY_TIMES_TIMER);
    }
}

// ---- The work area ----

TEST(MaximisedFrameRectTest, TheTaskbarIsTakenOffTheScreenGrownByTheFrame) {
    struct Case {
        const char* name;
        std::optional<RECT> taskbar;
        RECT expected;
    };
    const Case cases[] = {
        {"no taskbar", std::nullopt, {-4, -4, 1028, 772}},
        {"bottom", RECT{0, 738, 1024, 768}, {-4, -4, 1028, 742}},
        {"top", RECT{0, 0, 1024, 30}, {-4, 26, 1028, 772}},
        {"top, off the edge", RECT{-2, -2, 1026, 28}, {-4, 26, 1028, 772}},
        {"left", RECT{0, 0, 60, 768}, {56, -4, 1028, 772}},
        {"right", RECT{964, 0, 1024, 768}, {-4, -4, 968, 772}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRect rect = MaximisedFrameRect(CSize(1024, 768), 4, c.taskbar ? &*c.taskbar : nullptr);
        EXPECT_EQ(rect, CRect(c.expected));
    }
}

// ---- Skins ----

class GameFrameSkinTest : public GameFrameWndTest {
protected:
    void SetUp() override {
        GameFrameWndTest::SetUp();
        // The two skins the program ships.
        const std::string skins = std::string(QORV_TEST_DATA_DIR) + "/../../res/skins/";
        bluePath = skins + "skin1/skin.ini";
        greenPath = skins + "skin2/skin.ini";
        app.skins.m_skinList = {{0, bluePath}, {1, greenPath}, {2, folder / "skins/gone/skin.ini"}};
        app.skins.SetSkin(bluePath);
        SkinLoad(bluePath.c_str(), 1);
        savedOpener = platform::web::SetUrlOpener([this](const std::string& url, int) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        SkinRelease();
        platform::web::SetUrlOpener(savedOpener);
        GameFrameWndTest::TearDown();
    }

    std::string bluePath;
    std::string greenPath;
    platform::web::UrlOpener savedOpener;
    std::vector<std::string> opened;
};

TEST_F(GameFrameSkinTest, TheWebPageCommandOpensTheSkinsPage) {
    ::SendMessage(frameWnd, WM_GAME_SKIN_COMMAND, SKIN_COMMAND_WEB_PAGE, 0);
    ASSERT_TRUE(Eventually([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0], "http://www.qorv.example/skin/Qorv/");
}

TEST_F(GameFrameSkinTest, CommandsThatChangeNothingAreIgnored) {
    platform::ScopedVirtualClock clock;
    for (int command : {SKIN_COMMAND_FIRST, SKIN_COMMAND_FIRST + 2, SKIN_COMMAND_FIRST + 40, SKIN_COMMAND_LAST + 1,
                        SKIN_COMMAND_WEB_PAGE - 1}) {
        SCOPED_TRACE(command);
        ::SendMessage(frameWnd, WM_GAME_SKIN_COMMAND, static_cast<WPARAM>(command), 0);
        Advance(clock, 10);
        EXPECT_FALSE(::IsIconic(frameWnd));
        EXPECT_EQ(app.skins.GetSkinPath(), bluePath);
        EXPECT_EQ(skinApplied, 0);
        EXPECT_TRUE(app.skins.m_pendingPath.empty());
    }
}

TEST_F(GameFrameSkinTest, AnotherSkinIsAppliedByTheTimerAndReachesTheBanner) {
    platform::ScopedVirtualClock clock;
    ASSERT_TRUE(CGameCommThread::BeginRunning());
    ::SendMessage(frameWnd, WM_GAME_SKIN_COMMAND, SKIN_COMMAND_FIRST + 1, 0);
    EXPECT_TRUE(::IsIconic(frameWnd));
    EXPECT_EQ(app.skins.m_pendingPath, greenPath);
    EXPECT_EQ(skinApplied, 0);

    HBITMAP before = skinppGetBitmapRes("TableBK");
    ASSERT_NE(before, nullptr);
    Advance(clock, USER_TIMER_MINIMUM); // the shortest timer there is
    EXPECT_EQ(app.skins.GetSkinPath(), greenPath);
    // The skin library has switched: its table picture is the new skin's.
    HBITMAP after = skinppGetBitmapRes("TableBK");
    EXPECT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(skinApplied, 1);
    EXPECT_FALSE(::IsIconic(frameWnd));
    auto* banner = dynamic_cast<CCommWaitDlg*>(CWnd::FromHandlePermanent(CGameCommThread::RunningBannerWnd()));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetSkinPath(), greenPath);
}

TEST_F(GameFrameSkinTest, TheSkinMenuOpensBelowItsButtonAndPostsTheChoice) {
    app.skins.menuAnswer = SKIN_COMMAND_WEB_PAGE;
    RECT button = {300, 2, 340, 22};
    ::SendMessage(frameWnd, WM_GAME_SKIN_MENU, reinterpret_cast<WPARAM>(&button), 0);
    CRect window;
    ::GetWindowRect(frameWnd, &window);
    EXPECT_EQ(app.skins.menuAt, CPoint(std::min(static_cast<int>(window.right), GetSystemMetrics(SM_CXSCREEN)),
                                       window.top + 22));
    usertest::PumpReady();
    ASSERT_TRUE(Eventually([&] { return !opened.empty(); }));
}

} // namespace
