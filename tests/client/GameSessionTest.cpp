// The game-server session against a small server of the framed protocol on
// loopback: the greeting and cipher, each platform request's payload, the
// reply texts, short and missing reply data, time-outs, the proxy and the
// application's connect.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/ChannelKey.h"
#include "client/GameApp.h"
#include "client/GameSession.h"
#include "client/MachineId.h"
#include "net/AesCipher.h"
#include "net/LittleEndian.h"
#include "net/VxlLog.h"
#include "net/VxlMessage.h"
#include "tests/client/SessionServer.h"
#include "tests/client/SessionTestSupport.h"
#include "tests/net/FrameServer.h"
#include "tests/net/TestServerSupport.h"

namespace {

using frametest::Bytes;

using namespace sessiontest;

// Reads the little-endian 32-bit word at a byte offset of a payload and casts it to int, so a word
// such as -1 comes back negative. Nothing checks the bounds: the caller must keep offset + 4
// within the data, which is why the tests assert each payload's size first.
int WordAt(const std::string& data, size_t offset) {
    return static_cast<int>(ReadLe32(reinterpret_cast<const BYTE*>(data.data()) + offset));
}

// Reads a text field of fixed size. strnlen stops at the first zero or after size bytes, so a
// field filled to its end gives all size bytes with no terminator. For example, 61 'a' at offset
// 48 of an 80-byte field, followed by zeros, gives 61 characters.
std::string TextAt(const std::string& data, size_t offset, size_t size) {
    return std::string(data.c_str() + offset, strnlen(data.c_str() + offset, size));
}

// Adds a connect helper on top of SessionTest. The tests also use app, folder, machineId and the
// k-constants from that base.
class GameSessionTest : public SessionTest {
protected:
    // Connects the session to the server with the channel cipher on.
    void Connect(CGameSession& session, SessionServer& server) {
        // Called before Connect, so the connection is opened with the channel cipher already on.
        session.EnableChannelCipher();
        // Notices for the session go to the test's own thread. The frame test reads them there
        // through servertest::Inbox.
        session.SetNotifyThread(GetCurrentThreadId());
        BOOL proxyFailed = FALSE;
        // ASSERT_TRUE in a void helper returns only from the helper, so a failed connect still
        // lets the calling test run on. The test is marked failed either way.
        ASSERT_TRUE(session.Connect("", "127.0.0.1", server.Port(), &proxyFailed));
        EXPECT_FALSE(proxyFailed);
    }
};

// CheckVersion against replies queued in case order. The "same version" case shows the client's
// own version is 14.0. A reply of 15.0 fails and reports newer major 15. A reply of 14.1 fails and
// reports only the newer minor, 1. Replies below 14.0 fail with zeros, and so do empty or one-word
// replies.
TEST_F(GameSessionTest, VersionCheckComparesWithTheClientsVersion) {
    const struct Case {
        const char* name;
        Answer answer;
        BOOL ok;
        const char* text;
        int newerMajor;
        int newerMinor;
    } cases[] = {
        {"same version", {10, Words({14, 0, 0, 0, 0, 0, 0})}, TRUE, "", 0, 0},
        {"major higher", {10, Words({15, 0, 0, 0, 0, 0, 0})}, FALSE, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 15, 0},
        {"minor higher", {10, Words({14, 1, 0, 0, 0, 0, 0})}, FALSE, "您的游戏程序需要更新。", 0, 1},
        {"major lower", {10, Words({13, 9, 0, 0, 0, 0, 0})}, FALSE, "服务正在更新中，请稍候再试。", 0, 0},
        {"minor lower", {10, Words({14, -1, 0, 0, 0, 0, 0})}, FALSE, "服务正在更新中，请稍候再试。", 0, 0},
        {"no data", {10, {}}, FALSE, "服务器繁忙，请稍候再试。", 0, 0},
        // One word is no version: never read beyond the reply.
        {"only the major", {10, Words({14})}, FALSE, "服务器繁忙，请稍候再试。", 0, 0},
        {"two words suffice", {10, Words({14, 0})}, TRUE, "", 0, 0},
    };
    // The server answers the i-th request with the i-th reply. The loop below must therefore call
    // CheckVersion exactly once per case, in the same order.
    std::vector<Answer> answers;
    for (const Case& c : cases)
        answers.push_back(c.answer);
    SessionServer server(answers);
    CTestSession session(&app);
    Connect(session, server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        int major = 0, minor = 0;
        EXPECT_EQ(session.CheckVersion(text, major, minor), c.ok);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(major, c.newerMajor);
        EXPECT_EQ(minor, c.newerMinor);
    }
    session.Disconnect();
    server.Join();
    // The greeting is 16 bytes: 15 visible characters plus the terminating zero, which the
    // explicit length keeps.
    EXPECT_EQ(server.greeting, std::string("Hello! Velmora.", 16));
    // There is one message per case, and each is counted in GetReplyCount. This includes the calls
    // whose reply was empty or short, so a reply is counted whatever its data.
    ASSERT_EQ(server.messages.size(), std::size(cases));
    EXPECT_EQ(server.messages[0].code, GR_CHECK_VERSION);
    EXPECT_TRUE(server.messages[0].data.empty());
    EXPECT_EQ(server.messages[0].first.wantsReply, 1u);
    EXPECT_EQ(session.GetReplyCount(), std::size(cases));
}

// In an ordinary room, EnterGame sends only the 108-byte first part and takes no state back. With
// room option 64 it adds the own seat entry and copies the reply's data into gameData. The third
// reply is refused, and the text is set to the enter-failed text.
TEST_F(GameSessionTest, EnterPayloadInOrdinaryAndRandomTableRooms) {
    const Bytes state(300, 0x5A);
    SessionServer server({{200500, {}}, {200500, state}, {210060, {}}});
    CTestSession session(&app);
    Connect(session, server);
    std::string text;
    EXPECT_TRUE(session.EnterGame(text));
    // The first enter ran with room options lacking 64, so the application is not marked as
    // entered in a running game.
    EXPECT_FALSE(app.IsEnteredRunningGame());
    app.m_room.roomOptions = 64; // random tables
    EXPECT_TRUE(session.EnterGame(text));
    EXPECT_TRUE(app.IsEnteredRunningGame());
    EXPECT_EQ(Bytes(app.gameData.begin(), app.gameData.begin() + 300), state);
    // Only the reply's 300 bytes were copied. Byte 300 keeps the fill 0xEE that gameData had
    // before.
    EXPECT_EQ(app.gameData[300], 0xEE);
    EXPECT_FALSE(session.EnterGame(text));
    EXPECT_EQ(text, "进入游戏失败，请重新开始。");
    session.Disconnect();
    server.Join();

    // The first part is 27 words: six identity words at 0..20, the machine id in the 32 bytes at
    // 24..55, and thirteen words at 56..104, all zero except 1 at 72 and 0x3040 at 88.
    ASSERT_EQ(server.messages.size(), 3u);
    const std::string& part1 = server.messages[0].data;
    ASSERT_EQ(part1.size(), 108u);
    EXPECT_EQ(server.messages[0].code, GR_ENTER_GAME);
    const struct {
        size_t offset;
        int value;
    } words[] = {{0, kUserId}, {4, 0x1001}, {8, kGameId}, {12, kRoom}, {16, kTable}, {20, kChair},
                 {56, 0},      {60, 0},     {64, 0},      {68, 0},     {72, 1},      {76, 0},
                 {80, 0},      {84, 0},     {88, 0x3040}, {92, 0},     {96, 0},      {100, 0}, {104, 0}};
    for (const auto& w : words) {
        SCOPED_TRACE(w.offset);
        EXPECT_EQ(WordAt(part1, w.offset), w.value);
    }
    EXPECT_EQ(TextAt(part1, 24, 32), machineId);
    const std::string& both = server.messages[1].data;
    // 244 bytes is the 108-byte first part followed by a 136-byte seat entry. The entry is decoded
    // from offset 108.
    ASSERT_EQ(both.size(), 244u);
    EXPECT_EQ(both.substr(0, 108), part1);
    const SeatEntry entry = SeatEntry::Decode(reinterpret_cast<const BYTE*>(both.data()) + 108);
    EXPECT_EQ(entry.userId, kUserId);
    EXPECT_EQ(entry.userName, "玩家甲");
    EXPECT_EQ(entry.silver, 5000);
    EXPECT_EQ(entry.chair, kChair);
}

// Three refusals are checked here. Without the own seat record, EnterGame fails before sending
// anything. State one byte larger than gameData fails the request without copying. The 6712-byte
// replies show the buffer size: 6712 bytes fit and 6713 bytes do not.
TEST_F(GameSessionTest, EnterRefusesWithoutTheOwnRecordAndOversizeState) {
    // The third reply is for RequestResync and is also one byte too large.
    SessionServer server({{200500, Bytes(6713, 1)}, {200500, Bytes(6712, 2)}, {10, Bytes(6713, 3)}});
    CTestSession session(&app);
    Connect(session, server);
    std::string text;
    // A zero user id in the own chair's seat counts as no own record.
    app.m_seats[kChair].userId = 0;
    EXPECT_FALSE(session.EnterGame(text));
    EXPECT_EQ(text, "对象不存在。");
    app.m_seats[kChair].userId = kUserId;
    // Game data beyond the buffer fails the request and leaves the buffer.
    EXPECT_FALSE(session.EnterGame(text));
    // The oversize reply left the buffer untouched: byte 0 still holds the earlier fill 0xEE.
    EXPECT_EQ(app.gameData[0], 0xEE);
    EXPECT_TRUE(session.EnterGame(text));
    EXPECT_EQ(app.gameData[6711], 2);
    EXPECT_FALSE(session.RequestResync(text));
    // The oversize resync reply left the buffer as the 6712-byte enter wrote it.
    EXPECT_EQ(app.gameData[0], 2);
    session.Disconnect();
    server.Join();
    EXPECT_EQ(server.messages.size(), 3u); // nothing sent without the own record
}

// The reply code alone decides QueryGameState's result. The option bits are replaced only when the
// reply holds at least one whole word. A reply with no data, or with just 2 bytes, keeps the
// previous bits.
TEST_F(GameSessionTest, GameStateReadsOptionBitsOnlyWhenTheReplyHoldsThem) {
    SessionServer server({{210030, Words({0x4004})}, {10, Words({0x20})}, {210030, {}}, {10, {1, 2}}});
    CTestSession session(&app);
    Connect(session, server);
    std::string text;
    // Bits preset to 1, so the first check proves the reply's word replaced them.
    app.m_room.optionBits = 1;
    EXPECT_TRUE(session.QueryGameState(text));
    EXPECT_EQ(app.GetOptionBits(), 0x4004);
    EXPECT_FALSE(session.QueryGameState(text)); // no running game, bits still taken
    EXPECT_EQ(app.GetOptionBits(), 0x20);
    // A short reply keeps its code's meaning and leaves the bits.
    EXPECT_TRUE(session.QueryGameState(text));
    EXPECT_EQ(app.GetOptionBits(), 0x20);
    EXPECT_FALSE(session.QueryGameState(text));
    EXPECT_EQ(app.GetOptionBits(), 0x20);
    session.Disconnect();
    server.Join();
    ASSERT_EQ(server.messages.size(), 4u);
    const std::string& payload = server.messages[0].data;
    // The game-state request is four identity words followed by 16 zero bytes.
    ASSERT_EQ(payload.size(), 32u);
    EXPECT_EQ(WordAt(payload, 0), kUserId);
    EXPECT_EQ(WordAt(payload, 4), kRoom);
    EXPECT_EQ(WordAt(payload, 8), kTable);
    EXPECT_EQ(WordAt(payload, 12), kChair);
    EXPECT_EQ(payload.substr(16), std::string(16, '\0'));
}

// LeaveNotice wants no reply, so the five queued replies all go to the five AskToLeave calls, in
// order. The first three refuse with their texts. A zero-length reply where seconds are expected
// prints 0. The last two are not refusals: one leaves the text alone, the other sets the reply
// text.
TEST_F(GameSessionTest, LeaveAndAskToLeave) {
    SessionServer server({{210086, {}}, {210085, Words({45})}, {210085, {}}, {10, {}}, {1000, {}}});
    CTestSession session(&app);
    Connect(session, server);
    EXPECT_TRUE(session.LeaveNotice(2002, 0));
    const struct {
        BOOL refused;
        const char* text;
    } expected[] = {
        {TRUE, "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)"},
        {TRUE, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 45 秒钟才能离开。"},
        // Without the seconds the refusal stands; the number reads 0.
        {TRUE, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 0 秒钟才能离开。"},
        {FALSE, "unchanged"},
        {FALSE, "对象不存在。"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        // The text is preset so a case that leaves it unchanged shows up.
        std::string text = "unchanged";
        EXPECT_EQ(session.AskToLeave(text, kUserId, kChair), e.refused);
        EXPECT_EQ(text, e.text);
    }
    session.Disconnect();
    server.Join();
    ASSERT_EQ(server.messages.size(), 6u);
    const frametest::Message& leave = server.messages[0];
    EXPECT_EQ(leave.code, GR_LEAVE_NOTICE);
    EXPECT_EQ(leave.first.wantsReply, 0u);
    ASSERT_EQ(leave.data.size(), 96u);
    // The leave notice starts with eight words, the first being LeaveNotice's 2002 argument and
    // the fourth its 0 argument. The machine id follows at 32..63, then 32 zero bytes up to 96.
    const int words[] = {2002, kRoom, kTable, 0, 1, kTable, kChair, kUserId};
    for (size_t i = 0; i < std::size(words); ++i)
        EXPECT_EQ(WordAt(leave.data, 4 * i), words[i]) << i;
    EXPECT_EQ(TextAt(leave.data, 32, 32), machineId);
    EXPECT_EQ(leave.data.substr(64), std::string(32, '\0'));
    const frametest::Message& ask = server.messages[1];
    EXPECT_EQ(ask.code, GR_ASK_TO_LEAVE);
    ASSERT_EQ(ask.data.size(), 96u);
    EXPECT_EQ(WordAt(ask.data, 0), kUserId);
    EXPECT_EQ(WordAt(ask.data, 16), 0); // the player himself
}

// The server is given no replies, yet each of these four calls returns TRUE.
TEST_F(GameSessionTest, CallChatAndValueNotices) {
    SessionServer server({});
    CTestSession session(&app);
    Connect(session, server);
    EXPECT_TRUE(session.CallUser(2002));
    // Only 61 of the 70 bytes arrive, so the chat text is cut to 61 bytes.
    std::string seventy(70, 'a');
    EXPECT_TRUE(session.SendChatText(seventy.c_str()));
    // 60 single bytes and a two-byte character: the character does not fit.
    const std::string cut = std::string(60, 'b') + "中文";
    EXPECT_TRUE(session.SendChatTextQuiet(cut.c_str()));
    EXPECT_TRUE(session.SendRequest201180(77));
    session.Disconnect();
    server.Join();
    ASSERT_EQ(server.messages.size(), 4u);
    const std::string& call = server.messages[0].data;
    EXPECT_EQ(server.messages[0].code, GR_CALL_USER);
    ASSERT_EQ(call.size(), 40u);
    EXPECT_EQ(WordAt(call, 0), kUserId);
    EXPECT_EQ(WordAt(call, 16), 2002);
    EXPECT_EQ(WordAt(call, 20), 0);
    const std::string& chat = server.messages[1].data;
    EXPECT_EQ(server.messages[1].code, GR_CHAT_TEXT);
    ASSERT_EQ(chat.size(), 128u);
    EXPECT_EQ(WordAt(chat, 12), kChair);
    EXPECT_EQ(TextAt(chat, 16, 32), machineId);
    EXPECT_EQ(TextAt(chat, 48, 80), std::string(61, 'a'));
    // The text ends at 48 + 61 = 109, and the 19 bytes up to 128 are zero.
    EXPECT_EQ(chat.substr(109), std::string(19, '\0'));
    EXPECT_EQ(server.messages[2].code, GR_CHAT_TEXT_QUIET);
    EXPECT_EQ(TextAt(server.messages[2].data, 48, 80), std::string(60, 'b'));
    const std::string& value = server.messages[3].data;
    EXPECT_EQ(server.messages[3].code, GR_201180);
    ASSERT_EQ(value.size(), 36u);
    EXPECT_EQ(WordAt(value, 16), 77);
    EXPECT_EQ(server.messages[3].first.wantsReply, 0u);
}

// Each report sends the mean and the largest reply time, both capped at 60000, then clears the
// counters. Sum 90300 over 3 gives a mean of 30100, and max 90000 becomes 60000. Sum 300000 over 2
// gives 150000, capped to 60000. With nothing counted, the report sends 0 and 0 instead of
// dividing by zero.
TEST_F(GameSessionTest, ReplyTimeReportCapsAndResets) {
    SessionServer server(std::vector<Answer>{{10, {}}});
    CTestSession session(&app);
    Connect(session, server);
    // Replies of 100, 200 and 90000 ms.
    session.SetStatistics(90300, 3, 90000);
    EXPECT_TRUE(session.ReportReplyTimes());
    EXPECT_EQ(session.GetReplyCount(), 0u);
    EXPECT_EQ(session.GetReplyTimeSum(), 0u);
    EXPECT_EQ(session.GetReplyTimeMax(), 0u);
    session.SetStatistics(300000, 2, 200000); // a mean beyond the cap too
    EXPECT_TRUE(session.ReportReplyTimes());
    EXPECT_TRUE(session.ReportReplyTimes()); // nothing counted
    std::string text;
    EXPECT_TRUE(session.SendStartNotice()); // no wait: not counted
    EXPECT_EQ(session.GetReplyCount(), 0u);
    // This call gets the only queued reply, code 10, and fails, but it is still counted. A request
    // that waited for a reply counts whether or not it succeeded.
    EXPECT_FALSE(session.QueryGameState(text));
    EXPECT_EQ(session.GetReplyCount(), 1u);
    session.Disconnect();
    server.Join();
    // The five messages are the three reports, the start notice and the game-state query, in call
    // order.
    ASSERT_EQ(server.messages.size(), 5u);
    const int expected[][3] = {{kUserId, 30100, 60000}, {kUserId, 60000, 60000}, {kUserId, 0, 0}};
    for (size_t i = 0; i < 3; ++i) {
        const std::string& report = server.messages[i].data;
        EXPECT_EQ(server.messages[i].code, GR_REPLY_TIMES);
        ASSERT_EQ(report.size(), 16u);
        EXPECT_EQ(WordAt(report, 0), expected[i][0]);
        EXPECT_EQ(WordAt(report, 4), expected[i][1]);
        EXPECT_EQ(WordAt(report, 8), expected[i][2]);
        EXPECT_EQ(WordAt(report, 12), 0);
    }
    EXPECT_EQ(server.messages[3].code, GR_START_NOTICE);
}

// Without a connection, SendRequest fails at once, sets GS_NOT_CONNECTED and the disconnected
// text. AskToLeave reports no refusal. Once connected to a server that never answers, a request
// waits out its time-out, gets GS_TIMED_OUT, and is not counted.
TEST_F(GameSessionTest, FailuresSetTheReplyCode) {
    CTestSession session(&app);
    std::string text;
    GameReply reply;
    reply.code = 10;
    EXPECT_FALSE(session.SendRequest(text, GR_CHECK_VERSION, nullptr, 0, reply, TRUE));
    EXPECT_EQ(reply.code, GS_NOT_CONNECTED);
    EXPECT_EQ(text, "与服务器连接断开。");
    // Not connected: an ask to leave is no refusal.
    EXPECT_FALSE(session.AskToLeave(text, kUserId, kChair));

    SessionServer server({}, true);
    Connect(session, server);
    // Request time-outs are counted in this unit. With 50 ms, request 201999 waited at least 450
    // ms, nine units, before giving up.
    session.SetTimeoutUnitMs(50);
    reply.code = 10;
    const DWORD started = GetTickCount();
    EXPECT_FALSE(session.SendRequest(text, 201999, nullptr, 0, reply, TRUE));
    EXPECT_GE(GetTickCount() - started, 450u);
    EXPECT_EQ(reply.code, GS_TIMED_OUT);
    EXPECT_EQ(text, "请求处理超时。");
    EXPECT_FALSE(session.QueryGameState(text));
    // Neither the timed-out request nor the following failed query added to the reply count.
    EXPECT_EQ(session.GetReplyCount(), 0u);
    session.Disconnect();
    server.Join();
}

// A frame that ends the connection: the session's thread hears of it (the
// error notice, on which the frame ends the session) and the client's log
// says why, in one line.
TEST_F(GameSessionTest, AFrameThatEndsTheConnectionLeavesItsCauseInTheLog) {
    // Set before VxlLogInit and cleared only after VxlLogTerm, in reverse order.
    platform::SetModulePathForTests(folder / "qorv");
    VxlLogInit("Game", 0);
    // Rereads the whole log file on each call, so counts are cumulative across cases. Hence the
    // per-case baseline refusedBefore, and hence each cause text must match no other case's line.
    const auto logLines = [](const std::string& part) {
        std::ifstream file(VxlLogFilePath(), std::ios::binary);
        int count = 0;
        for (std::string line; std::getline(file, line);)
            count += line.find(part) != std::string::npos;
        return count;
    };
    using Send = std::function<void(frametest::Connection&, INT awaitedId)>;
    // Each case sends one frame the client must refuse. The first has its last byte altered. The
    // second replies to request id 7, which the client never sent. The third replies to the id
    // after the one the client is waiting for.
    const struct {
        const char* name;
        bool request; // the client waits for a reply first
        const char* cause;
        Send send;
    } cases[] = {
        {"bad CRC", false, "bad CRC",
         [](frametest::Connection& server, INT) {
             // Takes the first frame of the encoded message. Flipping the lowest bit of its last
             // byte makes the frame fail its check.
             Bytes frame = frametest::Frames(VXL_FRAME_MESSAGE, 1, frametest::Encode(211000, "x", kCodec), true)[0];
             frame.back() ^= 1;
             server.Peer().Write(frame);
         }},
        {"a reply nobody awaits", false, "a reply nobody awaits",
         [](frametest::Connection& server, INT) { server.Reply(7, GS_OK, "", kCodec); }},
        {"a reply to a later request", true, "a reply to a request not yet made",
         [](frametest::Connection& server, INT awaited) { server.Reply(awaited + 1, GS_OK, "", kCodec); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int refusedBefore = logLines("frame refused");
        loopback::Listener listener;
        // The server accepts one connection and reads the greeting. In request cases it also reads
        // the client's request to learn the awaited id. It then sends the case's frame and drains
        // until the client closes. In the other cases request stays default and its id is ignored
        // by send.
        std::thread server([&] {
            frametest::Connection connection(listener.Accept());
            std::string greeting;
            frametest::Message request;
            if (!connection.ReadFirstData(greeting) || (c.request && !connection.ReadMessage(request, kCodec)))
                return;
            c.send(connection, request.first.requestId);
            // Reading until ReadMessage fails ends the thread only when the client disconnects. So
            // Disconnect must come before join at the end of the case.
            while (connection.ReadMessage(request, kCodec)) {
            }
        });
        CTestSession session(&app);
        session.EnableChannelCipher();
        session.SetNotifyThread(GetCurrentThreadId());
        session.SetTimeoutUnitMs(50);
        BOOL proxyFailed = FALSE;
        ASSERT_TRUE(session.Connect("", "127.0.0.1", listener.Port(), &proxyFailed));
        std::string text;
        GameReply reply;
        if (c.request) {
            // The reply with the later id is refused, so the awaited reply never comes and the
            // request fails.
            EXPECT_FALSE(session.SendRequest(text, 201999, nullptr, 0, reply, TRUE));
        }
        servertest::Inbox inbox;
        servertest::Received notice;
        // The refused frame posts an error notice to this thread for the session's connection id.
        ASSERT_TRUE(inbox.Next(session.GetConnectionId(), notice));
        EXPECT_EQ(notice.code, VXL_NOTICE_ERROR);
        // Each refused frame adds exactly one "frame refused" line, and each cause appears in
        // exactly one line of the whole log.
        EXPECT_EQ(logLines("frame refused"), refusedBefore + 1);
        EXPECT_EQ(logLines(c.cause), 1);
        session.Disconnect();
        server.join();
    }
    VxlLogTerm();
    platform::SetModulePathForTests("");
}

// A connection whose sends fail, as after a broken stream.
class CFailingSession : public CGameSession {
public:
    // IsConnected always claims a connection, and Request always fails without reporting a
    // time-out. This drives SendRequest down its send-failure path.
    explicit CFailingSession(CGameApp* app) : CGameSession(nullptr, 0, 0, 0, app) {}
    BOOL IsConnected() const override { return TRUE; }
    BOOL Request(const VxlMessageContext*, const VxlMessage*, VxlMessage*, BOOL* timedOut, DWORD, DWORD, DWORD,
                 DWORD, const char*, int) override {
        *timedOut = FALSE;
        return FALSE;
    }
};

// A failed send clears the reply code, even one preset to GS_ENTERED, and sets the send-failed
// text. EnterGame and AskToLeave fail the same way. QueryProtectChallenge zeroes its code
// argument. Failed sends are not counted as replies.
TEST_F(GameSessionTest, SendFailureLeavesNoSuccessCode) {
    CFailingSession session(&app);
    std::string text;
    GameReply reply;
    reply.code = GS_ENTERED;
    EXPECT_FALSE(session.SendRequest(text, GR_ENTER_GAME, nullptr, 0, reply, TRUE));
    EXPECT_EQ(reply.code, 0u);
    EXPECT_EQ(text, "请求发送失败。");
    EXPECT_FALSE(session.EnterGame(text));
    EXPECT_EQ(text, "请求发送失败。");
    int challenge[6] = {};
    DWORD code = 60000;
    EXPECT_FALSE(session.QueryProtectChallenge(text, challenge, code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(session.AskToLeave(text, kUserId, kChair));
    EXPECT_EQ(session.GetReplyCount(), 0u);
}

// Time-outs per request code, in the session's time-out units. GetReplyText leaves the text as it
// is for codes it has no text for, such as 10 and 200500. GetReplyText2 falls back to a generic
// failure text for an unknown code such as 12345.
TEST_F(GameSessionTest, TimeoutsAndReplyTexts) {
    CTestSession session(&app);
    const std::pair<DWORD, int> timeouts[] = {{200110, 30}, {201001, 15}, {201125, 5}, {201130, 5}, {201020, 10}};
    for (const auto& t : timeouts)
        EXPECT_EQ(session.GetRequestTimeout(t.first), t.second) << t.first;
    const std::pair<DWORD, const char*> texts[] = {
        {1000, "对象不存在。"},       {1001, "对象已存在。"},
        {1010, "请求处理失败。"},     {10000, "不支持的请求。"},
        {210008, "用户认证失败。"},   {210010, "游戏还没有准备好,请稍候再旁观。"},
        {210020, "没有空余的旁观位置。"}, {210078, "进入游戏失败，请重新开始。"},
        {10, "kept"},                 {200500, "kept"},
    };
    for (const auto& t : texts) {
        std::string text = "kept";
        session.GetReplyText(text, t.first);
        EXPECT_EQ(text, t.second) << t.first;
    }
    const std::pair<DWORD, const char*> texts2[] = {
        {50998, "服务器繁忙！"}, {60101, "帐户已被禁用，请与管理员联系。"}, {12345, "操作失败！"}};
    for (const auto& t : texts2) {
        std::string text;
        session.GetReplyText2(text, t.first);
        EXPECT_EQ(text, t.second) << t.first;
    }
}

TEST_F(GameSessionTest, SilverChecksAndTableChange) {
    int stopped = 0;
    // Counts calls of the table idle timer seam. Only the successful silver check calls it.
    CGameApp::PaneSeams().stopTableIdleTimer = [&] { ++stopped; };
    SessionServer server({{210090, Words({1, 2, 3, 4})}, {210091, {}}, {10, {}}, {210092, {}}, {10, {}},
                          {210090, Words({9})}});
    CTestSession session(&app);
    Connect(session, server);
    std::string text;
    // Three silver checks take the first three replies. Only the third, code 10, succeeds.
    EXPECT_FALSE(session.CheckSilverLimits(text));
    EXPECT_FALSE(session.CheckSilverLimits(text));
    EXPECT_TRUE(session.CheckSilverLimits(text));
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(session.RequestChangeTable(text));
    EXPECT_TRUE(session.RequestChangeTable(text));
    // 201302 only in rooms with options 2 and 128.
    EXPECT_FALSE(session.Request201302(text));
    app.m_room.roomOptions = 2 | 128;
    EXPECT_FALSE(session.Request201302(text));
    // Three silver hook calls were made, with -16, 0 and -4 in that order.
    EXPECT_EQ(app.silverHooks, (std::vector<int>{-16, 0, -4}));
    session.Disconnect();
    server.Join();
    ASSERT_EQ(server.messages.size(), 6u);
    EXPECT_EQ(server.messages[3].code, GR_CHANGE_TABLE);
    EXPECT_EQ(server.messages[5].code, GR_201302);
}

// The replies are consumed in order: two safe-box queries, two protect challenges, then one reply
// for each of the thirteen moves. A query reply of three words is too short for eight and fails. A
// challenge reply fills six words.
TEST_F(GameSessionTest, SafeBoxRequestsAndTheirTexts) {
    SessionServer server({
        {10, Words({1, 2, 3, 4, 5, 6, 7, 8})},
        {10, Words({1, 2, 3})}, // too short for the eight words
        {10, Words({11, 12, 13, 14, 15, 16})},
        {60027, {}},
        {10, {}},
        {60042, {}},
        {211424, Words({300})},
        {211424, {}},
        {60070, Words({5})},
        {60101, {}},
        {10, {}},
        {60005, {}},
        {60086, Words({1000, 3000})},
        {60086, Words({3000, 3000})},
        {60086, Words({500})},
        {211425, {}},
        {1011, {}},
    });
    CTestSession session(&app);
    Connect(session, server);
    std::string text;
    int box[8] = {};
    EXPECT_TRUE(session.QuerySafeBox(text, box));
    EXPECT_EQ(box[7], 8);
    EXPECT_FALSE(session.QuerySafeBox(text, box));
    EXPECT_EQ(text, "操作失败！");
    int challenge[6] = {};
    DWORD code = 0;
    EXPECT_TRUE(session.QueryProtectChallenge(text, challenge, code));
    EXPECT_EQ(challenge[5], 16);
    EXPECT_FALSE(session.QueryProtectChallenge(text, challenge, code));
    EXPECT_EQ(code, 60027u);
    EXPECT_EQ(text, "请求失败，请您重新登录大厅进行身份验证。");

    const struct {
        bool take;
        BOOL ok;
        const char* text;
    } moves[] = {
        {false, TRUE, "kept"},
        {false, FALSE, "系统禁止在【岚驿坊麻将】里存放银子。"},
        {false, FALSE, "低于房间最低银子限制【300两】。"},
        {false, FALSE, "低于房间最低银子限制【0两】。"},
        {false, FALSE, "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 5 局才能转出。"},
        {false, FALSE, "帐户已被禁用，请与管理员联系。"},
        {true, TRUE, "银子已经成功划入您指定的游戏。"},
        {true, FALSE, "您的保险箱里的银子不够。"},
        {true, FALSE, "系统限定每日划入【岚驿坊麻将】不能超过3000两，\r\n今天您最多还可以划入2000两。"},
        {true, FALSE, "系统限定每日划入【岚驿坊麻将】不能超过3000两，\r\n今天您已经超限，到明天才能划银。"},
        {true, FALSE, "系统限定每日划入【岚驿坊麻将】不能超过0两，\r\n今天您已经超限，到明天才能划银。"},
        {true, FALSE, "高于房间最高银子限制【0两】。"},
        {true, FALSE, "保护密码计算结果错误。"},
    };
    // The texts show how the daily limit is derived from the reply words. For {1000, 3000}, the
    // limit is 3000 and the amount still allowed is 3000 - 1000 = 2000. For {3000, 3000}, nothing
    // is left. For {500}, the missing limit reads as 0 and the over-limit text is chosen.
    for (const auto& m : moves) {
        SCOPED_TRACE(m.text);
        text = "kept";
        EXPECT_EQ(m.take ? session.TakeSilver(text, 250, 4321) : session.DepositSilver(text, 250), m.ok);
        EXPECT_EQ(text, m.text);
    }
    // A looker-on gets no safe-box request at all. The message count below holds only the two
    // queries, the two challenges and the moves.
    app.m_cmdLine.lookOn = 1;
    EXPECT_FALSE(session.QuerySafeBox(text, box)); // no request for a looker-on
    session.Disconnect();
    server.Join();
    ASSERT_EQ(server.messages.size(), 4u + std::size(moves));
    const std::string& query = server.messages[0].data;
    EXPECT_EQ(server.messages[0].code, GR_SAFEBOX_QUERY);
    ASSERT_EQ(query.size(), 76u);
    EXPECT_EQ(WordAt(query, 0), kUserId);
    EXPECT_EQ(WordAt(query, 4), kGameId);
    EXPECT_EQ(WordAt(query, 8), 0);
    EXPECT_EQ(TextAt(query, 12, 32), machineId);
    EXPECT_EQ(server.messages[2].code, GR_SAFEBOX_CHALLENGE);
    // Index 4 + 6 is the seventh move, the first take.
    const frametest::Message& take = server.messages[4 + 6];
    EXPECT_EQ(take.code, GR_SAFEBOX_TAKE);
    // The take is seven words, then the machine id at 48..79, then a word at 80 holding 5000.
    ASSERT_EQ(take.data.size(), 112u);
    const int words[] = {kUserId, kGameId, kRoom, kTable, kChair, 250, 4321};
    for (size_t i = 0; i < std::size(words); ++i)
        EXPECT_EQ(WordAt(take.data, 4 * i), words[i]) << i;
    EXPECT_EQ(TextAt(take.data, 48, 32), machineId);
    EXPECT_EQ(WordAt(take.data, 80), 5000);
    EXPECT_EQ(server.messages[4].code, GR_SAFEBOX_DEPOSIT);
    // Where a take carries the 4321 code at offset 24, a deposit carries zero.
    EXPECT_EQ(WordAt(server.messages[4].data, 24), 0);
}

// A SOCKS4 proxy that, once it has granted the connection, is the game
// server itself on the same socket.
class Socks4Server {
public:
    // Members are set up in declaration order: m_listener, m_grant, m_thread. The listener and the
    // grant flag therefore exist before Run starts. Declaring m_thread earlier would start Run on
    // unready members.
    explicit Socks4Server(bool grant) : m_grant(grant), m_thread([this] { Run(); }) {}
    ~Socks4Server() { Join(); }
    void Join() {
        if (m_thread.joinable())
            m_thread.join();
    }
    uint16_t Port() const { return m_listener.Port(); }
    Bytes request;
    std::string greeting;
    frametest::Message message;

private:
    void Run() {
        frametest::Connection connection(m_listener.Accept());
        request = connection.Peer().Read(9); // version, command, port, address, empty user
        // An 8-byte SOCKS4 answer: 90 grants the connection, 91 rejects it.
        const Bytes answer = {0, static_cast<BYTE>(m_grant ? 90 : 91), 0, 0, 0, 0, 0, 0};
        connection.Peer().Write(answer);
        if (!m_grant || !connection.ReadFirstData(greeting) || !connection.ReadMessage(message, kCodec))
            return;
        // After the grant, the same socket serves one version check, answered with 14.0, the
        // version the client accepts.
        connection.Reply(message.first.requestId, 10, std::string(reinterpret_cast<const char*>(Words({14, 0}).data()), 8),
                         kCodec);
        connection.Peer().AtEnd();
    }

    loopback::Listener m_listener;
    bool m_grant = false;
    std::thread m_thread;
};

// The game server port 31103 is only named in the proxy request. With the grant, the proxy answers
// as the game server on its own socket. With the refusal, Connect fails, proxyFailed is set, and
// the session stays unconnected.
TEST_F(GameSessionTest, ConnectsThroughTheHallsProxy) {
    for (bool grant : {true, false}) {
        SCOPED_TRACE(grant);
        Socks4Server proxy(grant);
        // The four PROXY keys are rewritten for each case, so each case's ini carries its own
        // proxy's port.
        const std::string ini = folder / "hall.ini";
        WritePrivateProfileString("PROXY", "Need", "1", ini.c_str());
        WritePrivateProfileString("PROXY", "Sock", "1", ini.c_str());
        WritePrivateProfileString("PROXY", "Host", "127.0.0.1", ini.c_str());
        WritePrivateProfileString("PROXY", "Port", std::to_string(proxy.Port()).c_str(), ini.c_str());
        CTestSession session(&app);
        session.LoadProxySettings(ini.c_str());
        EXPECT_EQ(session.GetProxyHost(), "127.0.0.1");
        session.EnableChannelCipher();
        BOOL proxyFailed = FALSE;
        EXPECT_EQ(session.Connect("", "127.0.0.1", 31103, &proxyFailed), grant ? TRUE : FALSE);
        EXPECT_EQ(proxyFailed, grant ? FALSE : TRUE);
        if (grant) {
            std::string text;
            int major = 0, minor = 0;
            EXPECT_TRUE(session.CheckVersion(text, major, minor));
            // The connected host and port are the game server's, not the proxy's.
            EXPECT_EQ(session.GetConnectedPort(), 31103);
            EXPECT_EQ(session.GetConnectedHost(), "127.0.0.1");
        } else {
            EXPECT_FALSE(session.IsConnected());
        }
        session.Disconnect();
        proxy.Join();
        ASSERT_EQ(proxy.request.size(), 9u);
        EXPECT_EQ(proxy.request[0], 4);
        EXPECT_EQ(proxy.request[1], 1);
        // The port is sent high byte first, as SOCKS4 requires.
        EXPECT_EQ((proxy.request[2] << 8) | proxy.request[3], 31103);
        if (grant) {
            EXPECT_EQ(proxy.greeting, std::string("Hello! Velmora.", 16));
            EXPECT_EQ(proxy.message.code, GR_CHECK_VERSION);
        }
    }
}

// ConnectGameServer uses app.session and the command-line port, connects, and checks the version
// with the first reply. LeaveGame sends a leave notice carrying the own user id at 0 and the own
// chair at 12, then closes the session.
TEST_F(GameSessionTest, ApplicationConnectsThroughItsSession) {
    SessionServer server({{10, Words({14, 0})}, {10, {}}});
    CTestSession session(&app);
    app.session = &session;
    app.m_cmdLine.port = server.Port();
    EXPECT_TRUE(app.ConnectGameServer());
    EXPECT_TRUE(session.IsConnected());
    app.LeaveGame(); // the leave notice, then the session closes
    EXPECT_FALSE(session.IsConnected());
    server.Join();
    ASSERT_EQ(server.messages.size(), 2u);
    EXPECT_EQ(server.messages[0].code, GR_CHECK_VERSION);
    EXPECT_EQ(server.messages[1].code, GR_LEAVE_NOTICE);
    EXPECT_EQ(WordAt(server.messages[1].data, 0), kUserId);
    EXPECT_EQ(WordAt(server.messages[1].data, 12), kChair);
    // Cleared before the stack session is destroyed, so app keeps no pointer to it after the test.
    app.session = nullptr;
}

} // namespace
