// The test game server against the network library's own client connection
// on loopback: the greeting, requests and their logged fields, the default
// answers, chat passed on to the table, the script's answers and pushes, bad
// input, and the program itself with its first line and its log file.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "net/AesCipher.h"
#include "net/VxlSocket.h"
#include "tests/net/Loopback.h"
#include "tests/net/TestServerSupport.h"
#include "tools/testserver/Payload.h"
#include "tools/testserver/PlatformCodes.h"
#include "client/ChannelKey.h"
#include "tools/testserver/ServerScript.h"
#include "tools/testserver/TestServer.h"

namespace {

// Sent with its closing zero, so sizeof kGreeting is 16 and the server logs nul=1 length=16.
const char kGreeting[] = "Hello! Velmora.";

using servertest::Received;
using servertest::RunningServer;

// Each test starts its own RunningServer and connects CVxlSocket clients to it on loopback. The
// server's replies and pushes are posted as messages to this test's thread, where m_inbox collects
// them by connection id.
class TestServerTest : public ::testing::Test {
protected:
    // The window class and the thread's queue must exist before a client connects, since each
    // client names GetCurrentThreadId() as its receiver. Drain then drops whatever an earlier test
    // left queued.
    void SetUp() override {
        RegisterSocketWindowClass();
        platform::CreateMessageQueue(GetCurrentThreadId());
        m_inbox.Drain();
    }
    void TearDown() override { m_inbox.Drain(); }

    // A client connection as the session makes it: enciphered, greeting first.
    static std::unique_ptr<CVxlSocket> Connect(int port) {
        // The socket starts with no key and gets the game channel table through SetCodec, the same
        // table RunningServer gives CTestServer, so both ends encipher alike.
        auto socket = std::make_unique<CVxlSocket>(nullptr, 0, 0, 0, 1, 4000);
        socket->SetCodec(kGameChannelKeyTable, GAME_CHANNEL_KEY_BITS, AES_ECB, 0);
        // A failed connect records a test failure but still returns the socket, so the caller's
        // later Request is what stops the test.
        EXPECT_TRUE(socket->Connect("127.0.0.1", port, 5, nullptr, GetCurrentThreadId(), 0,
                                    reinterpret_cast<const BYTE*>(kGreeting), sizeof kGreeting, 0, 0));
        return socket;
    }

    // Sends a request; with a reply wanted, answers its code and data.
    static bool Request(CVxlSocket& socket, DWORD code, const std::string& data, DWORD* replyCode = nullptr,
                        std::string* replyData = nullptr, bool wantsReply = true, DWORD timeoutMs = 5000) {
        // context.socket ties the request to this connection, and wantsReply 0 makes it a notice
        // that gets no reply.
        VxlMessageContext context;
        context.socket = socket.GetSocket();
        context.wantsReply = wantsReply ? 1 : 0;
        VxlMessage request;
        request.header[1] = code;
        // request.data points into this copy, which lives until the call returns. An empty payload
        // is passed as null with length 0.
        std::vector<BYTE> copy(data.begin(), data.end());
        request.length = static_cast<INT>(copy.size());
        request.data = copy.empty() ? nullptr : copy.data();
        VxlMessage reply;
        BOOL timedOut = FALSE;
        // ok is false for a request that gets no reply in timeoutMs, as the script's noreply code
        // shows.
        const BOOL ok = socket.Request(&context, &request, &reply, &timedOut, timeoutMs, 0, 0, 1, nullptr, 0);
        if (ok && replyCode)
            *replyCode = reply.Code();
        if (ok && replyData)
            replyData->assign(reinterpret_cast<const char*>(reply.data), reply.length > 0 ? reply.length : 0);
        FreeVxlMessage(&reply);
        return ok != FALSE;
    }

    // The enter request of a player (part 1 only).
    static std::string EnterPayload(int userId, int room, int table, int chair) {
        // User at 0, room at 12, table at 16, chair at 20, the machine id at 24 in a 32-byte
        // field, then padding to kEnterPart1Size.
        std::string data;
        payload::PutWord(data, 0, userId);
        payload::PutWord(data, 12, room);
        payload::PutWord(data, 16, table);
        payload::PutWord(data, 20, chair);
        payload::PutText(data, 24, "MACHINE-ID", 32);
        payload::PadTo(data, kEnterPart1Size);
        return data;
    }
    // Unlike the enter request, the four words sit back to back at 0, 4, 8 and 12. The text is
    // limited to the room between kChatTextOffset and kChatSize.
    static std::string ChatPayload(int userId, int room, int table, int chair, const std::string& text) {
        std::string data;
        payload::PutWord(data, 0, userId);
        payload::PutWord(data, 4, room);
        payload::PutWord(data, 8, table);
        payload::PutWord(data, 12, chair);
        payload::PutText(data, kChatTextOffset, text, kChatSize - kChatTextOffset);
        return data;
    }

    void Collect(DWORD waitMs) { m_inbox.Collect(waitMs); }
    // The next message for the connection, waiting up to 5 s.
    bool Next(const CVxlSocket& socket, Received& out) { return m_inbox.Next(socket.GetConnectionId(), out); }
    // Counts only what Collect or Next has already taken from the queue; it does not wait.
    int Pending(const CVxlSocket& socket) { return m_inbox.Pending(socket.GetConnectionId()); }

    // The one reader of this thread's queue: Next for one client keeps the other clients' messages
    // for later.
    servertest::Inbox m_inbox;
};

// With no script, the server answers the version request with 28 bytes whose first two words are
// 14 and 0.
TEST_F(TestServerTest, GreetingVersionAndTheLog) {
    RunningServer server;
    auto client = Connect(server.Port());
    DWORD code = 0;
    std::string data;
    ASSERT_TRUE(Request(*client, kReqVersion, "", &code, &data));
    EXPECT_EQ(code, kReplyOk);
    ASSERT_EQ(data.size(), 28u);
    EXPECT_EQ(payload::Word(data, 0), 14);
    EXPECT_EQ(payload::Word(data, 4), 0);

    // client=1 is this server's first connection and id=1 its first request. 201001 is the code
    // kReqVersion sends, and 10 is the reply code kReplyOk.
    EXPECT_NE(server.WaitLine({"GREETING client=1 text=\"Hello! Velmora.\" nul=1 length=16"}), "");
    EXPECT_NE(server.WaitLine({"REQUEST client=1 id=1 code=201001 reply=1 length=0"}), "");
    EXPECT_NE(server.WaitLine({"REPLY client=1 id=1 code=10 length=28"}), "");
    client->Close();
    // A close from the client side is logged as why=closed.
    EXPECT_NE(server.WaitLine({"CLOSE client=1 why=closed"}), "");
}

TEST_F(TestServerTest, EnterStateQueryLeaveAndTheirFields) {
    RunningServer server;
    auto client = Connect(server.Port());
    DWORD code = 0;
    std::string data;
    ASSERT_TRUE(Request(*client, kReqEnter, EnterPayload(10001, 7, 3, 2), &code, &data));
    // The game data is larger than a chunk: it comes back in two frames.
    EXPECT_EQ(code, kReplyEntered);
    EXPECT_EQ(data.size(), kGameDataSize);
    // The log shows each field of the enter request, read back from the offsets EnterPayload
    // wrote.
    EXPECT_NE(server.WaitLine({"code=200110", "user=10001", "room=7", "table=3", "chair=2",
                               "machine=\"MACHINE-ID\"", "seat=0"}),
              "");

    // The state query's header is the same four words, 16 bytes, padded to 32.
    std::string header;
    for (int word : {10001, 7, 3, 2})
        payload::PutWord(header, header.size(), word);
    payload::PadTo(header, 32);
    ASSERT_TRUE(Request(*client, kReqStateQuery, header, &code, &data));
    EXPECT_EQ(code, kReplyOk);
    EXPECT_EQ(payload::Word(data, 0), 0);
    // An unknown code is answered 10 and logged with its first words.
    ASSERT_TRUE(Request(*client, 999, header.substr(0, 12), &code, &data));
    EXPECT_EQ(code, kReplyOk);
    EXPECT_NE(server.WaitLine({"code=999", "words=10001,7,3"}), "");
    // A notice without reply wanted gets none.
    ASSERT_TRUE(Request(*client, kReqLeave, header, nullptr, nullptr, false));
    EXPECT_NE(server.WaitLine({"code=201120 reply=0", "user=10001"}), "");
    // The leave is this connection's fourth request (enter, state query, 999, leave), and id=4 has
    // no REPLY line.
    EXPECT_EQ(server.CountLines("REPLY client=1 id=4"), 0);
}

TEST_F(TestServerTest, ChatGoesToEveryoneAtTheTable) {
    RunningServer server;
    auto a = Connect(server.Port());
    auto b = Connect(server.Port());
    // a and b sit at room 7, table 3; other sits at table 4 of the same room.
    auto other = Connect(server.Port());
    ASSERT_TRUE(Request(*a, kReqEnter, EnterPayload(1, 7, 3, 0)));
    ASSERT_TRUE(Request(*b, kReqEnter, EnterPayload(2, 7, 3, 1)));
    ASSERT_TRUE(Request(*other, kReqEnter, EnterPayload(3, 7, 4, 0)));

    // The ordinary chat request: the sender writes its own line.
    ASSERT_TRUE(Request(*a, kReqChat, ChatPayload(1, 7, 3, 0, "你好"), nullptr, nullptr, false));
    Received received;
    // Only b receives the ordinary chat; Pending(a) below shows the sender got no copy.
    ASSERT_TRUE(Next(*b, received));
    EXPECT_EQ(received.code, kNotifyChat);
    EXPECT_EQ(received.data.size(), kChatSize);
    EXPECT_EQ(payload::Text(received.data, kChatTextOffset), "你好");
    EXPECT_EQ(payload::Word(received.data, 0), 1);
    // The quiet one comes back to the sender too.
    ASSERT_TRUE(Request(*b, kReqChatQuiet, ChatPayload(2, 7, 3, 1, "quiet"), nullptr, nullptr, false));
    // The quiet chat reaches both seats, the sender included.
    for (CVxlSocket* at : {a.get(), b.get()}) {
        ASSERT_TRUE(Next(*at, received));
        EXPECT_EQ(payload::Text(received.data, kChatTextOffset), "quiet");
    }
    EXPECT_NE(server.WaitLine({"code=201211", "text=\"quiet\""}), "");
    Collect(200);
    // After 200 ms of collecting, a has nothing left over, and other, at another table, got
    // neither chat.
    EXPECT_EQ(Pending(*a), 0);
    EXPECT_EQ(Pending(*other), 0);
}

TEST_F(TestServerTest, ScriptAnswersAndPushes) {
    // Version words 15 and 2; code 201125 answered 210085 with the number 30; 201161 never
    // answered; a notice on connect; three pushes after each enter (200110); a disconnect after
    // 201160. The text after # is not read, since the reply's word stays 30.
    RunningServer server("version 15 2\n"
                         "reply 201125 210085 30   # must wait 30 s\n"
                         "noreply 201161\n"
                         "at 0 notice \"服务器通知\"\n"
                         "after 200110 score 1 120 5000 3 \"高手\"\n"
                         "after 200110 system 2 1 \"系统消息\"\n"
                         "after 200110 push 4242 7 \"ab\" @16 9\n"
                         "after 201160 disconnect\n");
    auto client = Connect(server.Port());
    Received received;
    // The "at 0" notice is the first message, and it arrives before any request.
    ASSERT_TRUE(Next(*client, received));
    EXPECT_EQ(received.code, kNotifyServerNotice);
    EXPECT_EQ(payload::Text(received.data, kNoticeTextOffset), "服务器通知");

    DWORD code = 0;
    std::string data;
    ASSERT_TRUE(Request(*client, kReqVersion, "", &code, &data));
    EXPECT_EQ(payload::Word(data, 0), 15);
    EXPECT_EQ(payload::Word(data, 4), 2);
    ASSERT_TRUE(Request(*client, kReqAskLeave, "", &code, &data));
    EXPECT_EQ(code, 210085u);
    EXPECT_EQ(payload::Word(data, 0), 30);
    // 201161 gets no reply, so the request fails after its 300 ms wait. The log still shows it as
    // request id 3, with no REPLY.
    EXPECT_FALSE(Request(*client, kReqSilverLimits, "", nullptr, nullptr, true, 300));
    EXPECT_NE(server.WaitLine({"REQUEST client=1 id=3 code=201161"}), "");
    EXPECT_EQ(server.CountLines("REPLY client=1 id=3"), 0);

    ASSERT_TRUE(Request(*client, kReqEnter, EnterPayload(1, 7, 3, 0), &code));
    EXPECT_EQ(code, kReplyEntered);
    // The three pushes follow the enter reply in script order: score, system text, then the raw
    // push.
    ASSERT_TRUE(Next(*client, received));
    EXPECT_EQ(received.code, kNotifyScores);
    EXPECT_EQ(payload::Word(received.data, 0), 1);
    // In the one score entry, 120 sits at entry offset 8, 5000 at 12 and the text at 20. One entry
    // makes the size kScoreEntriesOffset + kScoreEntrySize.
    EXPECT_EQ(payload::Word(received.data, kScoreEntriesOffset + 8), 120);
    EXPECT_EQ(payload::Word(received.data, kScoreEntriesOffset + 12), 5000);
    EXPECT_EQ(payload::Text(received.data, kScoreEntriesOffset + 20), "高手");
    EXPECT_EQ(received.data.size(), kScoreEntriesOffset + kScoreEntrySize);
    ASSERT_TRUE(Next(*client, received));
    EXPECT_EQ(received.code, kNotifySystemText);
    EXPECT_EQ(payload::Word(received.data, 8), 2);
    EXPECT_EQ(payload::Text(received.data, kSystemTextOffset), "系统消息");
    ASSERT_TRUE(Next(*client, received));
    EXPECT_EQ(received.code, 4242u);
    // "push 4242 7 "ab" @16 9" gives word 7 at 0, then "ab" and its closing zero at 4 to 6, then
    // zeros up to offset 16, then word 9: 7 + 9 + 4 = 20 bytes.
    EXPECT_EQ(received.data, std::string("\x07\0\0\0ab\0", 7) + std::string(9, '\0') + std::string("\x09\0\0\0", 4));

    ASSERT_TRUE(Request(*client, kReqStartNotice, "", nullptr, nullptr, false));
    ASSERT_TRUE(Next(*client, received));
    // The disconnect after kReqStartNotice reaches the client as a VXL_NOTICE_CLOSED notice in the
    // same inbox.
    EXPECT_EQ(received.code, VXL_NOTICE_CLOSED);
    EXPECT_NE(server.WaitLine({"CLOSE client=1 why=disconnect"}), "");
}

// A flood sends one valid message after another, each with the code and
// payload given, while requests are still answered between them; it ends
// with the connection, and the log counts what it sent.
TEST_F(TestServerTest, FloodSendsMessagesUntilTheConnectionCloses) {
    // The flood starts after the version request (201001) and sends code 299999 with 3000 bytes
    // each time.
    RunningServer server("after 201001 flood 299999 3000\n");
    auto client = Connect(server.Port());
    DWORD code = 0;
    ASSERT_TRUE(Request(*client, kReqVersion, "", &code));
    EXPECT_NE(server.WaitLine({"FLOOD client=1 code=299999 length=3000"}), "");
    // Byte i of the flood's payload is i & 0xFF, so byte 300 is 44 and the pattern restarts every
    // 256 bytes.
    std::string expected(3000, '\0');
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<char>(i & 0xFF);
    for (int i = 0; i < 50; ++i) {
        Received received;
        ASSERT_TRUE(Next(*client, received));
        EXPECT_EQ(received.code, 299999u);
        EXPECT_EQ(received.data, expected);
    }
    // A request sent in the middle of the flood still gets its reply.
    ASSERT_TRUE(Request(*client, kReqStateQuery, "", &code)); // answered amid the flood
    client->Close();
    // The log's sent= count is written once the flood ends with the connection.
    EXPECT_NE(server.WaitLine({"FLOOD client=1 code=299999 sent="}), "");
    EXPECT_NE(server.WaitLine({"CLOSE client=1"}), "");
}

TEST_F(TestServerTest, TimedPushesGoInTheirOrderToEachClient) {
    // The pushes are listed at 150, 0 and 300 ms but reach each client sorted by time: the call
    // first, then "later", then the chat from chair 3.
    RunningServer server("at 150 chat 9 \"later\"\n"
                         "at 0 call 9 1 2\n"
                         "at 300 chat 9 3 \"from chair 3\"\n");
    auto a = Connect(server.Port());
    auto b = Connect(server.Port());
    for (CVxlSocket* at : {a.get(), b.get()}) {
        Received first, second, third;
        ASSERT_TRUE(Next(*at, first));
        ASSERT_TRUE(Next(*at, second));
        ASSERT_TRUE(Next(*at, third));
        EXPECT_EQ(first.code, kNotifyCall);
        // "call 9 1 2" puts 1 and 2 at offsets 16 and 20.
        EXPECT_EQ(payload::Word(first.data, 16), 1);
        EXPECT_EQ(payload::Word(first.data, 20), 2);
        EXPECT_EQ(first.data.size(), kCallSize);
        EXPECT_EQ(second.code, kNotifyChat);
        EXPECT_EQ(payload::Text(second.data, kChatTextOffset), "later");
        // A chat line may name its sender's chair.
        EXPECT_EQ(third.code, kNotifyChat);
        // With two numbers, the first goes to offset 0 and the second, the chair, to offset 12.
        EXPECT_EQ(payload::Word(third.data, 0), 9);
        EXPECT_EQ(payload::Word(third.data, 12), 3);
        EXPECT_EQ(payload::Text(third.data, kChatTextOffset), "from chair 3");
    }
}

// A game's request handled by a handler of its own: it answers, and tells
// everyone at the table, through the server's push.
class DealHandler : public IRequestHandler {
public:
    // Called by the running server, so calls is atomic for the test thread's read. The push
    // reaches everyone at the caller's room and table, the caller too.
    void OnRequest(CTestServer& server, ServerClient& client, const ServerRequest& request,
                   ServerReply& reply) override {
        ++calls;
        reply.code = 77;
        reply.data = "dealt:" + request.data;
        server.PushToTable(client.room, client.table, 300002, "deal");
    }
    std::atomic<int> calls{0};
};

TEST_F(TestServerTest, GameLogicPlugsInByRequestCode) {
    RunningServer server;
    auto handler = std::make_shared<DealHandler>();
    // Post gives the lambda to the running server, which calls it with itself. The captured
    // shared_ptr keeps the handler shared between the test and the server.
    server.Server().Post([handler](CTestServer& s) { s.SetHandler(300001, handler); });
    auto a = Connect(server.Port());
    auto b = Connect(server.Port());
    ASSERT_TRUE(Request(*a, kReqEnter, EnterPayload(1, 7, 3, 0)));
    ASSERT_TRUE(Request(*b, kReqEnter, EnterPayload(2, 7, 3, 1)));
    DWORD code = 0;
    std::string data;
    ASSERT_TRUE(Request(*a, 300001, "x", &code, &data));
    EXPECT_EQ(code, 77u);
    EXPECT_EQ(data, "dealt:x");
    for (CVxlSocket* at : {a.get(), b.get()}) {
        Received received;
        ASSERT_TRUE(Next(*at, received));
        EXPECT_EQ(received.code, 300002u);
        EXPECT_EQ(received.data, "deal");
    }
    // Removing the handler gives the code back to the fallback.
    server.Server().Post([](CTestServer& s) { s.SetHandler(300001, nullptr); });
    // With the handler removed, the code gets the default answer kReplyOk, and calls stays at 1.
    ASSERT_TRUE(Request(*a, 300001, "y", &code, &data));
    EXPECT_EQ(code, kReplyOk);
    EXPECT_EQ(handler->calls, 1);
}

TEST_F(TestServerTest, ScriptLinesItCannotRead) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"version 14", "line 1: version needs"},
        {"\nreply abc 10", "line 2: reply needs"},
        {"at 10 shout \"x\"", "line 1: unknown action shout"},
        {"at 10 chat \"x\"", "line 1: chat needs 1 numbers and a text"},
        {"at 10 chat 1 2 3 \"x\"", "line 1: chat needs 1 numbers and a text"},
        {"after 1 push 5 \"open", "line 1: text without its closing quote"},
        {"after 1 push 5 1 @2", "line 1: bad offset @2"},
        {"gamedata 1 x", "line 1: bad payload item x"},
        {"dance", "line 1: unknown command dance"},
        {"claimthink", "line 1: claimthink needs milliseconds"},
        {"claimthink 9001", "line 1: claimthink needs milliseconds"},
        {"claimthink -1", "line 1: claimthink needs milliseconds"},
        {"claimthink 900 some", "line 1: claimthink needs milliseconds"},
        {"claimthink 900 \"all\"", "line 1: claimthink needs milliseconds"},
        {"at 0 flood 299999", "line 1: flood needs 2 numbers"},
        {"at 0 flood 299999 -1", "line 1: flood needs a code and a payload of 0 to 1048576 bytes"},
        {"at 0 flood 299999 1048577", "line 1: flood needs a code and a payload of 0 to 1048576 bytes"},
    };
    for (const auto& c : cases) {
        ServerScript script;
        std::string error;
        EXPECT_FALSE(ServerScript::Parse(c.text, script, error)) << c.text;
        // rfind(prefix, 0) returns 0 only when error starts with the prefix.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    }
}

TEST_F(TestServerTest, ScriptSetsTheRobotsThinkingOverClaims) {
    ServerScript script;
    std::string error;
    EXPECT_EQ(script.robotClaimMs, -1) << "the table's own default without the command";
    ASSERT_TRUE(ServerScript::Parse("claimthink 1200\n", script, error)) << error;
    EXPECT_EQ(script.robotClaimMs, 1200);
    EXPECT_FALSE(script.robotsAlwaysThink);
    // Parse fills the same script again. The bare word all after the time sets robotsAlwaysThink,
    // while "some" or a quoted "all" are refused.
    ASSERT_TRUE(ServerScript::Parse("claimthink 900 all\n", script, error)) << error;
    EXPECT_EQ(script.robotClaimMs, 900);
    EXPECT_TRUE(script.robotsAlwaysThink);
}

TEST_F(TestServerTest, BadInputClosesOnlyThatClient) {
    RunningServer server;
    auto good = Connect(server.Port());
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"greeting too long", {0xFF, 0xFF, 0xFF, 0x7F}},
        {"frame length", {1, 0, 0, 0, 'x', 16, 0, 0, 0}},
        {"frame header", [] {
             // 60 zero header bytes make a frame whose type is 0, which the server must reject.
             std::vector<BYTE> bytes = {1, 0, 0, 0, 'x', 60, 0, 0, 0};
             bytes.resize(bytes.size() + 60, 0); // type 0
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A raw loopback peer sends the bytes with no client library around them. The server must
        // close just that peer and log the name of what it rejected.
        loopback::Peer peer = loopback::Connect(static_cast<uint16_t>(server.Port()));
        ASSERT_TRUE(peer.Write(c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE(peer.AtEnd());
        EXPECT_NE(server.WaitLine({"what=\"" + std::string(c.name) + "\""}), "");
    }
    DWORD code = 0;
    // The well-formed client connected first still gets its reply.
    ASSERT_TRUE(Request(*good, kReqVersion, "", &code));
    EXPECT_EQ(code, kReplyOk);
}

TEST_F(TestServerTest, ProgramPrintsItsPortAndLogsToAFile) {
    // mkdtemp replaces XXXXXX to make a new folder, which holds the script and the log and is
    // removed at the end.
    char folder[] = "/tmp/qorv_testserver_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string scriptPath = std::string(folder) + "/script.txt";
    const std::string logPath = std::string(folder) + "/server.log";
    std::ofstream(scriptPath) << "version 14 0\n";
    // toChild feeds the program's standard input, and fromChild carries its standard output.
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        execl(QORV_TESTSERVER, QORV_TESTSERVER, "--script", scriptPath.c_str(), "--log", logPath.c_str(),
              "--timeout", "60", "--stdin", static_cast<char*>(nullptr));
        // Runs only if execl fails; _exit keeps the child from running the test process's exit
        // handlers.
        _exit(127);
    }
    // The parent closes the child's pipe ends, so its own copies do not hold those pipes open.
    close(toChild[0]);
    close(fromChild[1]);
    char line[64] = {};
    FILE* out = fdopen(fromChild[0], "r");
    ASSERT_NE(fgets(line, sizeof line, out), nullptr);
    int port = 0;
    // The program's first line on standard output names the port it listens on.
    ASSERT_EQ(std::sscanf(line, "LISTEN port=%d", &port), 1);

    auto client = Connect(port);
    DWORD code = 0;
    ASSERT_TRUE(Request(*client, kReqVersion, "", &code));
    EXPECT_EQ(code, kReplyOk);
    // A push typed on standard input goes to every client.
    const std::string command = "chat 5 \"hello\"\n";
    ASSERT_EQ(write(toChild[1], command.data(), command.size()), static_cast<ssize_t>(command.size()));
    Received received;
    ASSERT_TRUE(Next(*client, received));
    EXPECT_EQ(received.code, kNotifyChat);
    EXPECT_EQ(payload::Text(received.data, kChatTextOffset), "hello");
    // quit ends the program, which must exit with status 0.
    ASSERT_EQ(write(toChild[1], "quit\n", 5), 5);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(toChild[1]);
    fclose(out);
    client->Close();

    std::ifstream log(logPath);
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("LISTEN port=" + std::to_string(port)), std::string::npos);
    EXPECT_NE(text.str().find("REQUEST client=1 id=1 code=201001 reply=1 length=0"), std::string::npos);
    // The chat typed on standard input is logged as a PUSH of code 201210 with 128 bytes.
    EXPECT_NE(text.str().find("PUSH client=1 code=201210 length=128"), std::string::npos);
    std::remove(scriptPath.c_str());
    std::remove(logPath.c_str());
    rmdir(folder);
}

} // namespace
