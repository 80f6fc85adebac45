// The game-server session against the test game server on loopback: both
// sides agree on the version check, the enter payloads field by field as the
// server logs them, leaving and the refusals to let go, calls and chat passed
// on to the table, the reply-time report, and on what a closed connection, a
// silent server and a proxy that refuses look like.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/GameNotifyHandler.h"
#include "client/GameSession.h"
#include "net/LittleEndian.h"
#include "net/VxlMessage.h"
#include "tests/client/SessionTestSupport.h"
#include "tests/net/FakeProxy.h"
#include "tests/net/TestServerSupport.h"
#include "tools/testserver/Payload.h"
#include "tools/testserver/ServerLog.h"

namespace {

using namespace sessiontest;
using servertest::Inbox;
using servertest::Received;
using servertest::RunningServer;

// The refusal texts are compared byte for byte with what AskToLeave writes.
const char kKeepPlaying[] =
    "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";
const char kServerBusy[] = "服务器繁忙，请稍候再试。";

class GameSessionServerTest : public SessionTest {
protected:
    void TearDown() override {
        // Empties whatever arrived during the test, so no message carries over into the next test.
        inbox.Drain();
        SessionTest::TearDown();
    }

    // Connects the session as the application does: channel cipher on, this
    // thread as the receiver of the server's messages.
    void Connect(CGameSession& session, int port) {
        // The channel cipher and the receiving thread are set before connecting, in that order,
        // matching how the application prepares the session.
        session.EnableChannelCipher();
        session.SetNotifyThread(GetCurrentThreadId());
        BOOL proxyFailed = FALSE;
        // No proxy settings are loaded here, so proxyFailed must stay FALSE.
        ASSERT_TRUE(session.Connect("", "127.0.0.1", port, &proxyFailed));
        EXPECT_FALSE(proxyFailed);
    }

    // The fields of the server's log line of a client's request, from its
    // code on; empty when the line does not come.
    static std::string Logged(RunningServer& server, int client, int requestId) {
        // Waits for the first log line that starts with the request's client and id, and keeps the
        // part from "code=" on. An empty result means no line came.
        const std::string line = server.WaitLine(
            {"REQUEST client=" + std::to_string(client) + " id=" + std::to_string(requestId) + " "});
        const size_t at = line.find("code=");
        return at == std::string::npos ? std::string() : line.substr(at);
    }
    // The machine id is quoted the same way the server log quotes it.
    std::string Machine() const { return "machine=" + ServerLog::Quote(machineId); }
    // The header fields of a request of the own player.
    static std::string OwnHeader() {
        return "user=" + std::to_string(kUserId) + " room=" + std::to_string(kRoom) +
               " table=" + std::to_string(kTable) + " chair=" + std::to_string(kChair);
    }

    Inbox inbox;
};

TEST_F(GameSessionServerTest, VersionCheckAgreesWithTheServersAnswer) {
    const struct Case {
        const char* script;
        BOOL ok;
        const char* text;
        int newerMajor;
        int newerMinor;
        const char* reply;
    } cases[] = {
        {"", TRUE, "", 0, 0, "code=10 length=28"},
        {"version 15 0", FALSE, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 15, 0,
         "code=10 length=28"},
        {"version 14 1", FALSE, "您的游戏程序需要更新。", 0, 1, "code=10 length=28"},
        {"version 13 9", FALSE, "服务正在更新中，请稍候再试。", 0, 0, "code=10 length=28"},
        {"version 14 -1", FALSE, "服务正在更新中，请稍候再试。", 0, 0, "code=10 length=28"},
        {"reply 201001 10", FALSE, kServerBusy, 0, 0, "code=10 length=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunningServer server(c.script);
        CTestSession session(&app);
        Connect(session, server.Port());
        std::string text;
        int major = 0, minor = 0;
        EXPECT_EQ(session.CheckVersion(text, major, minor), c.ok);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(major, c.newerMajor);
        EXPECT_EQ(minor, c.newerMinor);
        // The greeting is logged before the first request, and it is 16 bytes long including the
        // terminating NUL.
        EXPECT_NE(server.WaitLine({"GREETING client=1 text=\"Hello! Velmora.\" nul=1 length=16"}), "");
        // The version request is request 1. It asks for a reply and sends no payload.
        EXPECT_EQ(Logged(server, 1, 1), "code=201001 reply=1 length=0");
        EXPECT_NE(server.WaitLine({std::string("REPLY client=1 id=1 ") + c.reply}), "");
        session.Disconnect();
    }
}

TEST_F(GameSessionServerTest, EnterPayloadsFieldByField) {
    UserRecord& own = app.m_seats[kChair];
    // Each field gets a distinct value, so every one can be identified in the server's log of the
    // seat entry.
    own.word2 = 102;
    own.word5 = 105;
    own.portrait = 106;
    own.netSpeed = 107;
    own.word8 = 108;
    own.nickname = "阿甲";
    own.level = 122;
    own.score = 123;
    own.disconnects = 124;
    own.wins = 125;
    own.losses = 126;
    own.draws = 127;
    own.word28 = 128;
    own.playMinutes = 129;
    RunningServer server("gamedata 77 88 @6712");
    CTestSession session(&app);
    Connect(session, server.Port());
    std::string text;

    // An ordinary room: part 1 alone. The server's game data fills the buffer.
    ASSERT_TRUE(session.EnterGame(text));
    EXPECT_TRUE(app.IsEnteredRunningGame());
    EXPECT_EQ(ReadLe32(&app.gameData[0]), 77u);
    EXPECT_EQ(ReadLe32(&app.gameData[4]), 88u);
    // The reply is 6712 bytes long. Words 77 and 88 land at the buffer's start, and index 6711,
    // the last byte, is 0.
    EXPECT_EQ(app.gameData[6711], 0);
    // These header fields are shared by every enter request below.
    const std::string part1 = "user=1001 flags=4097 game=7 room=5 table=3 chair=2 " + Machine();
    EXPECT_EQ(Logged(server, 1, 1),
              "code=200110 reply=1 length=108 " + part1 + " lookon=0 quick=1 enterword=12352 seat=0");
    EXPECT_NE(server.WaitLine({"REPLY client=1 id=1 code=200500 length=6712"}), "");

    // A random-table room: the player's seat entry follows.
    app.m_room.roomOptions = 64;
    ASSERT_TRUE(session.EnterGame(text));
    EXPECT_EQ(Logged(server, 1, 2),
              "code=200110 reply=1 length=244 " + part1 +
                  " lookon=0 quick=1 enterword=12352 seat=136"
                  " seat.user=1001 seat.flags=4097 seat.word2=102 seat.table=3 seat.chair=2 seat.word5=105"
                  " seat.portrait=106 seat.speed=107 seat.word8=108 seat.name=\"玩家甲\" seat.nick=\"阿甲\""
                  " seat.silver=5000 seat.level=122 seat.score=123 seat.breaks=124 seat.wins=125"
                  " seat.losses=126 seat.draws=127 seat.word28=128 seat.minutes=129");

    // A looker-on says so, and does not count as playing the running game.
    app.m_room.roomOptions = 0;
    // The look-on flag comes from the command line, and the request carries lookon=1.
    app.m_cmdLine.lookOn = 1;
    ASSERT_TRUE(session.EnterGame(text));
    EXPECT_FALSE(app.IsEnteredRunningGame());
    EXPECT_EQ(Logged(server, 1, 3),
              "code=200110 reply=1 length=108 " + part1 + " lookon=1 quick=1 enterword=12352 seat=0");
    session.Disconnect();
}

TEST_F(GameSessionServerTest, LeaveNoticeAndTheRefusalsToLetGo) {
    {
        RunningServer server;
        CTestSession session(&app);
        Connect(session, server.Port());
        // A leave notice about another user asks for no reply, so the server logs no REPLY, only
        // the close.
        EXPECT_TRUE(session.LeaveNotice(kOtherUserId, kOtherChair));
        EXPECT_EQ(Logged(server, 1, 1),
                  "code=201120 reply=0 length=96 user=2002 room=5 table=3 chair=0 other=1 "
                  "owntable=3 ownchair=2 own=1001 " +
                      Machine());
        session.Disconnect();
        EXPECT_NE(server.WaitLine({"CLOSE client=1 why=closed"}), "");
        EXPECT_EQ(server.CountLines("REPLY"), 0);
    }
    const struct Case {
        const char* script;
        BOOL refused;
        const char* text;
    } cases[] = {
        {"reply 201125 210086", TRUE, kKeepPlaying},
        {"reply 201125 210085 45", TRUE, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 45 秒钟才能离开。"},
        {"", FALSE, "unchanged"}, // the server's default 10: leaving may go on
        {"reply 201125 1000", FALSE, "对象不存在。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunningServer server(c.script);
        CTestSession session(&app);
        Connect(session, server.Port());
        // The marker shows whether AskToLeave wrote the text at all.
        std::string text = "unchanged";
        EXPECT_EQ(session.AskToLeave(text, kUserId, kChair), c.refused);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(Logged(server, 1, 1),
                  "code=201125 reply=1 length=96 user=1001 room=5 table=3 chair=2 other=0 "
                  "owntable=3 ownchair=2 own=1001 " +
                      Machine());
        session.Disconnect();
    }
}

TEST_F(GameSessionServerTest, CallAndChatReachTheOthersAtTheTable) {
    RunningServer server;
    // Two connections from the same app: the server numbers the own one client 1 and the other one
    // client 2.
    CTestSession own(&app), other(&app);
    Connect(own, server.Port());
    Connect(other, server.Port());
    std::string text;
    ASSERT_TRUE(own.EnterGame(text));
    // The other player enters as himself from the same application.
    app.m_cmdLine.userId = kOtherUserId;
    app.m_cmdLine.chairNo = kOtherChair;
    ASSERT_TRUE(other.EnterGame(text));
    app.m_cmdLine.userId = kUserId;
    app.m_cmdLine.chairNo = kChair;
    const INT ownId = own.GetConnectionId();
    const INT otherId = other.GetConnectionId();

    EXPECT_TRUE(own.CallUser(kOtherUserId));
    // This is request 2, because the enter was request 1 on this connection. A call asks for no
    // reply.
    EXPECT_EQ(Logged(server, 1, 2),
              "code=201200 reply=0 length=40 " + OwnHeader() + " called=2002 calledchair=0");
    Received received;
    ASSERT_TRUE(inbox.Next(otherId, received));
    EXPECT_EQ(received.code, NOTIFY_CALL_USER);
    ASSERT_EQ(received.data.size(), 40u);
    // The called user's id sits at byte 16 of the 40-byte payload.
    EXPECT_EQ(payload::Word(received.data, 16), kOtherUserId);

    // The text goes out cut to 61 bytes, never inside a character.
    const struct Case {
        const char* name;
        std::string text;
        std::string sent;
    } cases[] = {
        {"70 letters", std::string(70, 'a'), std::string(61, 'a')},
        {"a character across the limit", std::string(60, 'b') + "中文", std::string(60, 'b')},
        {"a character that ends at the limit", std::string(59, 'c') + "中文", std::string(59, 'c') + "中"},
        {"a short line", "你好，来一局", "你好，来一局"},
    };
    // Request ids continue from the call's 2.
    int requestId = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(own.SendChatText(c.text.c_str()));
        EXPECT_EQ(Logged(server, 1, ++requestId), "code=201210 reply=0 length=128 " + OwnHeader() + ' ' +
                                                      Machine() + " text=" + ServerLog::Quote(c.sent));
        ASSERT_TRUE(inbox.Next(otherId, received));
        EXPECT_EQ(received.code, NOTIFY_CHAT_TEXT);
        ASSERT_EQ(received.data.size(), 128u);
        // The chat text starts at byte 48 of the 128-byte payload.
        EXPECT_EQ(payload::Text(received.data, 48), c.sent);
    }
    // The quiet line comes back to its sender as well.
    EXPECT_TRUE(own.SendChatTextQuiet("安静"));
    for (INT id : {ownId, otherId}) {
        ASSERT_TRUE(inbox.Next(id, received));
        EXPECT_EQ(payload::Text(received.data, 48), "安静");
    }
    // Waits 100 ms for late notifications, then requires that nothing else is queued for either
    // connection.
    inbox.Collect(100);
    EXPECT_EQ(inbox.Pending(ownId), 0); // no call and no ordinary chat line of its own
    EXPECT_EQ(inbox.Pending(otherId), 0);
    own.Disconnect();
    other.Disconnect();
}

TEST_F(GameSessionServerTest, ReplyTimeReportCapsAndResets) {
    RunningServer server;
    CTestSession session(&app);
    Connect(session, server.Port());
    std::string text;
    int major = 0, minor = 0;
    ASSERT_TRUE(session.CheckVersion(text, major, minor));
    ASSERT_TRUE(session.CheckVersion(text, major, minor));
    EXPECT_FALSE(session.QueryGameState(text)); // answered 10: no running game
    ASSERT_EQ(session.GetReplyCount(), 3u);
    // Integer mean of the three recorded reply times.
    const DWORD mean = session.GetReplyTimeSum() / 3;
    const DWORD maximum = session.GetReplyTimeMax();
    EXPECT_LE(mean, maximum);

    // Reporting sends a notice with no reply and resets the count, the sum and the maximum. It is
    // request 4, after the three requests above.
    EXPECT_TRUE(session.ReportReplyTimes());
    EXPECT_EQ(session.GetReplyCount(), 0u);
    EXPECT_EQ(session.GetReplyTimeSum(), 0u);
    EXPECT_EQ(session.GetReplyTimeMax(), 0u);
    EXPECT_EQ(Logged(server, 1, 4), "code=201020 reply=0 length=16 user=1001 mean=" + std::to_string(mean) +
                                        " max=" + std::to_string(maximum));
    // Replies of 100, 200 and 90000 ms: each figure is capped at a minute.
    session.SetStatistics(90300, 3, 90000);
    EXPECT_TRUE(session.ReportReplyTimes());
    EXPECT_EQ(Logged(server, 1, 5), "code=201020 reply=0 length=16 user=1001 mean=30100 max=60000");
    EXPECT_TRUE(session.ReportReplyTimes());
    // After the reset, the next report sends zeros.
    EXPECT_EQ(Logged(server, 1, 6), "code=201020 reply=0 length=16 user=1001 mean=0 max=0");
    // Request 4 was a notice, so the server never replied to it.
    EXPECT_EQ(server.CountLines("REPLY client=1 id=4"), 0);
    session.Disconnect();
}

TEST_F(GameSessionServerTest, ClosedConnectionSendsNothingAndAnswers1031) {
    const BYTE header[CGameSession::kHeaderPayloadSize] = {};
    CTestSession session(&app);
    std::string text;
    GameReply reply;
    // The session has never connected, so nothing is sent, the reply code is GS_NOT_CONNECTED and
    // the text reports the lost connection.
    EXPECT_FALSE(session.SendRequest(text, GR_GAME_STATE, header, sizeof header, reply, TRUE));
    EXPECT_EQ(reply.code, GS_NOT_CONNECTED);
    EXPECT_EQ(text, "与服务器连接断开。");

    // The server closes after the start notice; the close notice comes to the
    // receiver, which closes the session as the frame does.
    RunningServer server("after 201160 disconnect");
    Connect(session, server.Port());
    const INT connectionId = session.GetConnectionId();
    EXPECT_TRUE(session.SendStartNotice());
    Received received;
    ASSERT_TRUE(inbox.Next(connectionId, received));
    EXPECT_EQ(received.code, VXL_NOTICE_CLOSED);
    EXPECT_NE(server.WaitLine({"CLOSE client=1 why=disconnect"}), "");
    // Closing on the close notice, as the frame does, leaves the session disconnected.
    session.Disconnect();
    EXPECT_FALSE(session.IsConnected());

    text.clear();
    reply.code = GS_OK;
    EXPECT_FALSE(session.SendRequest(text, GR_GAME_STATE, header, sizeof header, reply, TRUE));
    EXPECT_EQ(reply.code, GS_NOT_CONNECTED);
    EXPECT_EQ(text, "与服务器连接断开。");
    int major = 0, minor = 0;
    // CheckVersion on a closed session gives the busy text, not the lost-connection text.
    EXPECT_FALSE(session.CheckVersion(text, major, minor));
    EXPECT_EQ(text, kServerBusy);
    EXPECT_EQ(session.GetReplyCount(), 0u);
    // Only the start notice reached the server, over its single accepted connection.
    EXPECT_EQ(server.CountLines("REQUEST"), 1);
    EXPECT_EQ(server.CountLines("ACCEPT"), 1);
}

TEST_F(GameSessionServerTest, SilentServerTimesOutWith1030) {
    RunningServer server("noreply 201130");
    CTestSession session(&app);
    Connect(session, server.Port());
    // A tenth of the time-outs: 201130 waits 5 units.
    session.SetTimeoutUnitMs(100);
    std::string text;
    GameReply reply;
    const ULONGLONG started = GetTickCount64();
    EXPECT_FALSE(session.SendRequest(text, GR_GAME_STATE, nullptr, 0, reply, TRUE));
    EXPECT_GE(GetTickCount64() - started, 450u);
    EXPECT_EQ(reply.code, GS_TIMED_OUT);
    EXPECT_EQ(text, "请求处理超时。");
    // QueryGameState sends the same request, as request 2 with the 32-byte own header, and it
    // times out the same way.
    EXPECT_FALSE(session.QueryGameState(text));
    EXPECT_EQ(text, "请求处理超时。");
    EXPECT_EQ(session.GetReplyCount(), 0u);
    EXPECT_EQ(Logged(server, 1, 2), "code=201130 reply=1 length=32 " + OwnHeader());
    EXPECT_EQ(server.CountLines("REPLY"), 0);

    // A time-out leaves the connection usable.
    session.SetTimeoutUnitMs(1000);
    int major = 0, minor = 0;
    // With the normal unit restored, the next request on the same connection gets its reply.
    EXPECT_TRUE(session.CheckVersion(text, major, minor));
    EXPECT_EQ(session.GetReplyCount(), 1u);
    session.Disconnect();
}

TEST_F(GameSessionServerTest, ThroughTheHallsProxyOrRefusedByIt) {
    using proxytest::Bytes;
    using proxytest::Join;
    using proxytest::Text;
    RunningServer server;
    // The port is split into high and low bytes, because the SOCKS connect request carries it
    // big-endian.
    const BYTE portHigh = static_cast<BYTE>(server.Port() >> 8);
    const BYTE portLow = static_cast<BYTE>(server.Port() & 0xFF);
    // SOCKS5 (the settings' default type) with the user and password of the
    // hall's settings, asked to connect to the server at 127.0.0.1.
    const Bytes methods = {5, 2, 2, 0};
    const Bytes login = Join({{1, 3}, Text("usr"), {2}, Text("pw")});
    const Bytes connect = {5, 1, 0, 1, 127, 0, 0, 1, portHigh, portLow};
    const struct Case {
        const char* name;
        std::vector<proxytest::Exchange> exchanges;
        bool granted;
    } cases[] = {
        {"granted", {{methods, {5, 2}}, {login, {1, 0}}, {connect, {5, 0, 0, 1, 0, 0, 0, 0, 0, 0}}}, true},
        {"password refused", {{methods, {5, 2}}, {login, {1, 1}}}, false},
        {"connection refused",
         {{methods, {5, 2}}, {login, {1, 0}}, {connect, {5, 5, 0, 1, 0, 0, 0, 0, 0, 0}}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake proxy forwards to the server's port only when the case grants; otherwise it
        // gets 0 and forwards nothing.
        proxytest::FakeProxy proxy(c.exchanges, c.granted ? static_cast<uint16_t>(server.Port()) : 0);
        const std::string ini = folder / "hall.ini";
        WritePrivateProfileString("PROXY", "Need", "1", ini.c_str());
        WritePrivateProfileString("PROXY", "Host", "127.0.0.1", ini.c_str());
        WritePrivateProfileString("PROXY", "Port", std::to_string(proxy.Port()).c_str(), ini.c_str());
        WritePrivateProfileString("PROXY", "User", "usr", ini.c_str());
        WritePrivateProfileString("PROXY", "pwd", "pw", ini.c_str());
        CTestSession session(&app);
        session.LoadProxySettings(ini.c_str());
        session.EnableChannelCipher();
        session.SetNotifyThread(GetCurrentThreadId());
        // Accepts are counted before the attempt, so the checks below count only this case's
        // connection.
        const int accepted = server.CountLines("ACCEPT");
        BOOL proxyFailed = FALSE;
        EXPECT_EQ(session.Connect("", "127.0.0.1", server.Port(), &proxyFailed), c.granted ? TRUE : FALSE);
        EXPECT_EQ(proxyFailed, c.granted ? FALSE : TRUE);
        EXPECT_EQ(session.GetProxyHost(), "127.0.0.1");
        if (c.granted) {
            std::string text;
            int major = 0, minor = 0;
            EXPECT_TRUE(session.CheckVersion(text, major, minor));
            EXPECT_NE(
                server.WaitLine({"REQUEST client=" + std::to_string(accepted + 1) + " id=1 code=201001"}),
                "");
            // The connected port reported is the server's, even though the socket went through the
            // proxy.
            EXPECT_EQ(session.GetConnectedPort(), server.Port());
        } else {
            EXPECT_FALSE(session.IsConnected());
            EXPECT_EQ(server.CountLines("ACCEPT"), accepted); // nothing reached the server
        }
        session.Disconnect();
    }
}

} // namespace
