// The game's request sender: every request's body as it goes out (a session
// whose send is replaced records them), the reply words and codes handed to
// the callers, and the sending rules of game requests against a game server
// on loopback (a lost connection, a request that cannot be sent on a live
// one, the time-outs).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "net/LittleEndian.h"
#include "net/VxlSocket.h"
#include "table/MJGameRequest.h"
#include "tests/client/SessionServer.h"
#include "tests/platform/UserTestSupport.h"
#include "tests/table/TableTestApp.h"
#include "tests/table/TableTestKit.h"

namespace {

using sessiontest::Answer;
using sessiontest::Bytes;
using sessiontest::SessionServer;
using sessiontest::Words;
using tabletest::Hex;

// The ids every game body's head carries; HEAD below is these four written as little-endian words,
// so 1001 (0x3e9) appears as e9030000.
constexpr int kUserId = 1001;
constexpr int kRoom = 5;
constexpr int kTable = 3;
constexpr int kChair = 2;

// The mahjong application with the own player seated; it counts the
// network-failure recoveries instead of running them.
class RequestTestApp : public CTableTestApp {
public:
    // The sender reads these into each body's head, which is why even requests given no body, such
    // as look at cards, start with HEAD in the expected hex.
    RequestTestApp() {
        m_cmdLine.userId = kUserId;
        m_cmdLine.roomId = kRoom;
        m_cmdLine.tableNo = kTable;
        m_cmdLine.chairNo = kChair;
    }
    // Only counts; the loopback tests read the count to see which failed requests started a
    // recovery and which did not.
    void OnNetworkFailure() override { ++networkFailures; }
    int networkFailures = 0;
};

// A request body of the caller: the words given, zero behind them, in a
// block as large as the largest body.
struct Body {
    // Writes word i little-endian at byte 4 * i, so Body({1001, 5}) starts e9030000 05000000;
    // every byte after the given words stays zero from the member initializer.
    explicit Body(std::initializer_list<int> words) {
        int i = 0;
        for (int word : words)
            WriteLe32(bytes + 4 * i++, static_cast<DWORD>(word));
    }
    // Copies the terminating zero too, so "abc" takes four bytes (61626300); offset plus the
    // text's length must stay inside the block.
    Body& Text(size_t offset, const char* text) {
        std::memcpy(bytes + offset, text, std::strlen(text) + 1);
        return *this;
    }
    // Sized as the discard block so that any request may read its full body length from any Body.
    BYTE bytes[CMJGameRequest::kDiscardBlockSize] = {};
};

// A request sender whose send is replaced: it records each request and
// answers the waiting ones with the scripted reply.
class RecordingRequest : public CMJGameRequest {
public:
    // Only the app is given, because the overridden SendRequest never reaches a connection.
    explicit RecordingRequest(CGameApp* app) : CMJGameRequest(nullptr, 0, 0, 0, app) {}

    // One recorded request: its code, the bytes as hex, their count and whether the caller waited
    // for a reply.
    struct Sent {
        DWORD code = 0;
        std::string hex;
        size_t length = 0;
        BOOL wait = FALSE;
    };

    // Records before looking at sendResult, so a failed send still shows in sent. The reply is
    // reset first, so a failed send or a request that does not wait never sees the scripted
    // answer; only a waiting request gets it.
    BOOL SendRequest(std::string&, DWORD code, const BYTE* data, size_t length, GameReply& reply,
                     BOOL wait) override {
        sent.push_back({code, Hex(data, length), length, wait});
        reply = GameReply();
        if (!sendResult)
            return FALSE;
        if (wait)
            reply = answer;
        return TRUE;
    }

    // Each case clears this before it sends, so it can assert that exactly one request went out.
    std::vector<Sent> sent;
    GameReply answer;
    // FALSE makes SendRequest fail before any reply, the "not sent" cases below.
    BOOL sendResult = TRUE;
};

// Packs the words little-endian through Words; Reply(10, {9, 17}) carries eight data bytes.
GameReply Reply(DWORD code, std::initializer_list<int> words) {
    GameReply reply;
    reply.code = code;
    const Bytes bytes = Words(words);
    reply.data.assign(bytes.begin(), bytes.end());
    return reply;
}

class MJGameRequestTest : public usertest::UserTest {
protected:
    RequestTestApp app;
    // Declared after app, so the constructor receives the address of an app that is already built.
    RecordingRequest request{&app};
};

// The head every game body starts with: user 1001, room 5, table 3, chair 2.
#define HEAD "e9030000 05000000 03000000 02000000"
// Sixteen zero bytes, the padding most bodies end with.
#define ZERO4 "00000000 00000000 00000000 00000000"

// Each case sends once and checks the code, the wait flag and the exact bytes, which show which of
// the caller's words each request keeps. Pass copies words 4 and 5 (0 and 17, which is 11000000)
// and pads with four zero words, while hu also keeps word 6 (1).
TEST_F(MJGameRequestTest, EveryRequestsBodyAsItGoesOut) {
    const Body pass({kUserId, kRoom, kTable, kChair, 0, 17});
    const Body hu({kUserId, kRoom, kTable, kChair, 0, 17, 1, 0});
    // The -1 in word 8 goes out as ffffffff; claimHex shows that the kong, peng and chi bodies
    // send words 4 to 9 as the caller gave them and zeros after that.
    const Body claim({kUserId, kRoom, kTable, kChair, 0, 17, 16, 18, -1, 0});
    const Body addedKongCall({kUserId, kRoom, kTable, kChair, 2, 33, 32, 34, 35, 2});
    // Words 5 to 7 repeat table, chair and user, which drawHex shows as 03000000 02000000 e9030000
    // ahead of 64 zero bytes, 96 bytes in all.
    const Body draw({kUserId, kRoom, kTable, kChair, 0, kTable, kChair, kUserId});
    const Body flower({kUserId, kRoom, kTable, kChair, 130});
    Body discard({kUserId, kRoom, kTable, kChair, 0, kTable, kChair, kUserId});
    // Text at byte 32, 1 at byte 80, a tile count of 1 at byte 100 and tile 17 at byte 104: the
    // discard comes to 104 + 4 = 108 bytes.
    discard.Text(32, "abc");
    WriteLe32(discard.bytes + 80, 1);
    WriteLe32(discard.bytes + 100, 1);
    WriteLe32(discard.bytes + 104, 17);

    int out8[CMJGameRequest::kTileReplyWords] = {};
    int out12[CMJGameRequest::kGangCallReplyWords] = {};
    DWORD code = 0;
    std::string text;
    // The adjacent literals join, so claimHex is 16 words, 64 bytes.
    const std::string claimHex = HEAD " 00000000 11000000 10000000 12000000 ffffffff 00000000 00000000 00000000 " ZERO4;
    const std::string drawHex = HEAD " 00000000 03000000 02000000 e9030000 " ZERO4 " " ZERO4 " " ZERO4 " " ZERO4;
    const std::string discardHex = HEAD " 00000000 03000000 02000000 e9030000 61626300 00000000 00000000 00000000 "
                                   ZERO4 " " ZERO4 " 01000000 " ZERO4 " 01000000 11000000";
    // The permission cases show that a nonzero grant such as 7 goes out as 01000000. Both checked
    // discards wait for a reply, while the discard and draw for another chair send the same bytes
    // without waiting.
    const struct Case {
        const char* name;
        std::function<void()> send;
        DWORD code;
        BOOL wait;
        std::string hex;
    } cases[] = {
        {"look at cards", [&] { request.SendLookAtCardsRequest(text); }, 221050, FALSE, HEAD " " ZERO4},
        {"allow a looker-on", [&] { request.SendLookOnPermission(text, 2002, 7); }, 221052, FALSE,
         HEAD " d2070000 01000000 " ZERO4},
        {"forbid a looker-on", [&] { request.SendLookOnPermission(text, 2002, FALSE); }, 221052, FALSE,
         HEAD " d2070000 00000000 " ZERO4},
        {"pass", [&] { request.SendPass(text, pass.bytes); }, 229005, FALSE,
         HEAD " 00000000 11000000 00000000 00000000 00000000 00000000"},
        {"hu", [&] { request.SendHu(text, hu.bytes); }, 229080, TRUE,
         HEAD " 00000000 11000000 01000000 " ZERO4 " 00000000"},
        {"exposed kong", [&] { request.SendGangChoice(text, 229045, claim.bytes, code, out8); }, 229045, TRUE, claimHex},
        {"concealed kong", [&] { request.SendGangChoice(text, 229047, claim.bytes, code, out8); }, 229047, TRUE, claimHex},
        {"added kong", [&] { request.SendGangChoice(text, 229049, claim.bytes, code, out8); }, 229049, TRUE, claimHex},
        {"peng meld", [&] { request.SendPengMeld(text, claim.bytes, code); }, 229025, TRUE, claimHex},
        {"chi meld", [&] { request.SendChiMeld(text, claim.bytes, code); }, 229030, TRUE, claimHex},
        {"chi call", [&] { request.SendChiCall(text, claim.bytes); }, 229020, FALSE, claimHex},
        {"peng call", [&] { request.SendPengCall(text, claim.bytes); }, 229010, FALSE, claimHex},
        {"kong call", [&] { request.SendGangCall(text, addedKongCall.bytes, out12); }, 229015, TRUE,
         HEAD " 02000000 21000000 20000000 22000000 23000000 02000000 00000000 00000000 " ZERO4},
        {"discard", [&] { request.SendDiscard(text, discard.bytes); }, 221080, TRUE, discardHex},
        {"discard, checked", [&] { request.SendDiscardChecked(text, discard.bytes); }, 221080, TRUE, discardHex},
        {"discard for another chair", [&] { request.SendDiscardAuto(text, discard.bytes); }, 221080, FALSE,
         discardHex},
        {"draw", [&] { request.SendDraw(text, draw.bytes, out8); }, 229000, TRUE, drawHex},
        {"draw for another chair", [&] { request.SendDrawAuto(text, draw.bytes); }, 229000, FALSE, drawHex},
        {"flower", [&] { request.SendFlower(text, flower.bytes, out8); }, 229060, TRUE,
         HEAD " 82000000 00000000 00000000 00000000 00000000 00000000 00000000"},
        {"time-out report", [&] { request.SendTimeoutReport(text); }, 229405, FALSE, HEAD " " ZERO4},
        {"back in the game", [&] { request.SendPresence(text, 1); }, 229500, FALSE,
         HEAD " 01000000 00000000 00000000 00000000"},
        {"229505", [&] { request.SendRequest229505(text); }, 229505, FALSE, HEAD " " ZERO4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        request.sent.clear();
        c.send();
        // ASSERT, so a case that sent nothing stops before sent[0] is read.
        ASSERT_EQ(request.sent.size(), 1u);
        EXPECT_EQ(request.sent[0].code, c.code);
        EXPECT_EQ(request.sent[0].wait, c.wait);
        EXPECT_EQ(request.sent[0].hex, c.hex);
    }
}

// Length is 104 + 4 * count, kept between 104 and 360: a count of 3 gives 116, 64 fills the 360
// bytes exactly, 65 and 100000 are cut to 360, and -1 sends no tile words.
TEST_F(MJGameRequestTest, DiscardSendsItsCountOfTilesAtMostTheBlock) {
    const struct {
        int count;
        size_t length;
    } cases[] = {{0, 104}, {1, 108}, {3, 116}, {64, 360}, {65, 360}, {100000, 360}, {-1, 104}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        Body block({kUserId, kRoom, kTable, kChair});
        // Fills every tile word with ffffffff, so the hex check proves the sent tail is copied
        // from the block and not zero-filled.
        for (size_t at = 104; at < CMJGameRequest::kDiscardBlockSize; at += 4)
            WriteLe32(block.bytes + at, static_cast<DWORD>(-1));
        // The tile count sits at byte 100, just ahead of the tile words at 104.
        WriteLe32(block.bytes + 100, static_cast<DWORD>(c.count));
        std::string text;
        request.sent.clear();
        request.SendDiscardAuto(text, block.bytes);
        ASSERT_EQ(request.sent.size(), 1u);
        EXPECT_EQ(request.sent[0].length, c.length);
        EXPECT_EQ(request.sent[0].hex, Hex(block.bytes, c.length));
    }
}

// What the draw, the flower replacement and the kong choice hand back:
// the reply's words as far as it holds them, the rest by meaning.
TEST_F(MJGameRequestTest, TileRepliesFillWhatTheReplyLacksByMeaning) {
    // The sender never writes this value, so an untouched word can be told apart from a filled
    // one.
    constexpr int kCallerWord = 77; // what the caller left in the out words
    // On code 10 up to eight whole reply words are copied. If the reply holds fewer than three
    // whole words, words 1 and 2 become -1; other missing words become 0, and a trailing partial
    // word is ignored. Code 229101 fails and sets only word 1 to -1. Code 210050, or a failed
    // send, fails and leaves every word alone.
    const struct Case {
        const char* name;
        bool sent;
        GameReply reply;
        BOOL result;
        std::vector<int> out;
    } cases[] = {
        {"a whole reply", true, Reply(10, {9, 17, 40, 8, 50, 60, 1, 5}), TRUE, {9, 17, 40, 8, 50, 60, 1, 5}},
        {"a longer reply", true, Reply(10, {9, 17, 40, 8, 50, 60, 1, 5, 99}), TRUE, {9, 17, 40, 8, 50, 60, 1, 5}},
        {"tile and wall only", true, Reply(10, {9, 17, 40}), TRUE, {9, 17, 40, 0, 0, 0, 0, 0}},
        {"half a word", true, [] { GameReply r = Reply(10, {9}); r.data.push_back(3); return r; }(), TRUE,
         {9, -1, -1, 0, 0, 0, 0, 0}},
        {"done without data", true, Reply(10, {}), TRUE, {0, -1, -1, 0, 0, 0, 0, 0}},
        {"refused", true, Reply(229101, {5, 6}), FALSE, {77, -1, 77, 77, 77, 77, 77, 77}},
        {"wait", true, Reply(210050, {5, 6}), FALSE, {77, 77, 77, 77, 77, 77, 77, 77}},
        {"not sent", false, GameReply(), FALSE, {77, 77, 77, 77, 77, 77, 77, 77}},
    };
    const Body body({kUserId, kRoom, kTable, kChair});
    const struct {
        const char* name;
        // The lambdas take the array by reference, so the sender writes into the test's own out.
        std::function<BOOL(int (&)[8])> send;
    } senders[] = {
        {"draw", [&](int (&out)[8]) { std::string t; return request.SendDraw(t, body.bytes, out); }},
        {"flower", [&](int (&out)[8]) { std::string t; return request.SendFlower(t, body.bytes, out); }},
    };
    for (const auto& sender : senders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sender.name) + ": " + c.name);
            // Scripts both the send's outcome and the reply a waiting request receives.
            request.sendResult = c.sent;
            request.answer = c.reply;
            int out[8];
            std::fill(std::begin(out), std::end(out), kCallerWord);
            EXPECT_EQ(sender.send(out), c.result);
            EXPECT_EQ(std::vector<int>(std::begin(out), std::end(out)), c.out);
        }
    }
    // The kong choice copies the same way on 10; a refusal leaves the
    // caller's words as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kong: ") + c.name);
        request.sendResult = c.sent;
        request.answer = c.reply;
        int out[8];
        std::fill(std::begin(out), std::end(out), kCallerWord);
        DWORD code = 12345;
        std::string text;
        // The kong choice differs from draw and flower in two ways: its code takes the reply's
        // code, or 0 when nothing was sent, overwriting 12345; and a refusal (229101) leaves out
        // untouched instead of setting word 1 to -1.
        EXPECT_EQ(request.SendGangChoice(text, 229047, body.bytes, code, out), c.result);
        EXPECT_EQ(code, c.sent ? c.reply.code : 0u);
        if (c.result)
            EXPECT_EQ(std::vector<int>(std::begin(out), std::end(out)), c.out);
        else
            EXPECT_EQ(std::vector<int>(std::begin(out), std::end(out)), std::vector<int>(8, kCallerWord));
    }
}

// Only code 10 copies, into all twelve words: three reply words fill out[0..2] and the other nine
// become 0.
TEST_F(MJGameRequestTest, KongCallCopiesTwelveWordsOnlyWhenDone) {
    const Body body({kUserId, kRoom, kTable, kChair});
    std::string text;
    int out[12];
    std::fill(std::begin(out), std::end(out), 77);
    request.answer = Reply(10, {1, 2, 3});
    EXPECT_TRUE(request.SendGangCall(text, body.bytes, out));
    EXPECT_EQ(std::vector<int>(std::begin(out), std::end(out)), (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    std::fill(std::begin(out), std::end(out), 77);
    request.answer = Reply(210050, {1, 2, 3});
    // 210050 fails, and out[0] keeps its 77.
    EXPECT_FALSE(request.SendGangCall(text, body.bytes, out));
    EXPECT_EQ(out[0], 77);
}

// The reply code each waiting request gives its caller; 0 when no reply
// came, never a code a caller reads as done, wait or repaired.
TEST_F(MJGameRequestTest, ReplyCodesGoToTheCaller) {
    // Per case, hu and the checked discard return the reply code. The plain discard is TRUE
    // whenever a send happened, whatever the code. The melds are TRUE only on 10 but always hand
    // back the code, which is 0 when nothing was sent.
    const Body body({kUserId, kRoom, kTable, kChair});
    const struct Case {
        const char* name;
        bool sent;
        DWORD reply;
        DWORD hu;
        DWORD discardChecked;
        BOOL discard;
        BOOL meld;
        DWORD meldCode;
    } cases[] = {
        {"done", true, 10, 10, 10, TRUE, TRUE, 10},
        {"wait", true, 210050, 210050, 210050, TRUE, FALSE, 210050},
        {"repaired", true, 229450, 229450, 229450, TRUE, FALSE, 229450},
        {"connection lost", true, 1031, 1031, 1031, TRUE, FALSE, 1031},
        {"not sent", false, 0, 0, GS_NOT_SENT, FALSE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        request.sendResult = c.sent;
        request.answer = Reply(c.reply, {});
        // Starts with a non-empty text to show that SendHu clears it even when the send succeeds.
        std::string text = "an old text";
        EXPECT_EQ(request.SendHu(text, body.bytes), c.hu);
        EXPECT_EQ(text, "");
        // On a failed send the checked discard returns GS_NOT_SENT, where hu returns 0.
        EXPECT_EQ(request.SendDiscardChecked(text, body.bytes), c.discardChecked);
        EXPECT_EQ(request.SendDiscard(text, body.bytes), c.discard);
        // Reset before each meld so the check proves the meld wrote the code, 0 included.
        DWORD code = 12345;
        EXPECT_EQ(request.SendPengMeld(text, body.bytes, code), c.meld);
        EXPECT_EQ(code, c.meldCode);
        code = 12345;
        EXPECT_EQ(request.SendChiMeld(text, body.bytes, code), c.meld);
        EXPECT_EQ(code, c.meldCode);
    }
}

// Discard, draw and pass wait 10 units; the other codes keep their own waits of 30, 15 and 5.
TEST_F(MJGameRequestTest, DiscardAndDrawWaitTenSeconds) {
    const struct {
        DWORD code;
        int seconds;
    } cases[] = {{221080, 10}, {229000, 10}, {229005, 10}, {200110, 30}, {201001, 15}, {201125, 5}, {201130, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(request.GetRequestTimeout(c.code), c.seconds);
    }
}

// ---- Against a game server on loopback ----

class MJGameRequestServerTest : public usertest::UserTest {
protected:
    // The base set-up runs first; the socket window class and this thread's message queue must
    // exist before any session connects.
    void SetUp() override {
        usertest::UserTest::SetUp();
        RegisterSocketWindowClass();
        platform::CreateMessageQueue(GetCurrentThreadId());
    }
    // The channel cipher and the notify thread are set before Connect, which targets the loopback
    // port of the test server.
    void Connect(SessionServer& server) {
        session.EnableChannelCipher();
        session.SetNotifyThread(GetCurrentThreadId());
        BOOL proxyFailed = FALSE;
        ASSERT_TRUE(session.Connect("", "127.0.0.1", server.Port(), &proxyFailed));
    }

    RequestTestApp app;
    // The real sender, not the recording one, so requests go through its own session.
    CMJGameRequest session{nullptr, 0, 0, 0, &app};
    const Body body{kUserId, kRoom, kTable, kChair};
};

// No Connect: every request here meets a session that never connected.
TEST_F(MJGameRequestServerTest, OnALostConnectionAWaitingGameRequestLeavesTheVerdictToTheReplyCode) {
    std::string text;
    int out[8] = {};
    EXPECT_TRUE(session.SendDraw(text, body.bytes, out) == FALSE); // reply 1031 is not 10
    GameReply reply;
    // SendRequest itself succeeds for a waiting game request; the failure arrives as the reply
    // code and the lost-connection text.
    EXPECT_TRUE(session.SendRequest(text, GR_DRAW, body.bytes, CMJGameRequest::kDrawSize, reply, TRUE));
    EXPECT_EQ(reply.code, GS_NOT_CONNECTED);
    EXPECT_EQ(text, "与服务器连接断开。");
    // Hu passes that code straight through to its caller.
    EXPECT_EQ(session.SendHu(text, body.bytes), GS_NOT_CONNECTED);
    // A request that waits for nothing tells its caller it was not sent.
    EXPECT_FALSE(session.SendPass(text, body.bytes));
    EXPECT_FALSE(session.SendPresence(text, 1));
    // The platform's own requests keep the session's answer.
    EXPECT_FALSE(session.SendRequest(text, GR_RESYNC, body.bytes, 32, reply, TRUE));
    // None of these counts as a network failure, since no connection was ever live.
    EXPECT_EQ(app.networkFailures, 0);
}

TEST_F(MJGameRequestServerTest, AGameRequestNotSentOnALiveConnectionStartsTheRecovery) {
    // The silent server receives requests but never answers, so every waiting request times out.
    SessionServer server({}, /*silent=*/true);
    Connect(server);
    // Shortens the time-out unit to 50 ms so the silent server's waits end quickly.
    session.SetTimeoutUnitMs(50);
    std::string text;
    // The checked discard reports GS_NOT_SENT with the time-out text and starts one recovery.
    EXPECT_EQ(session.SendDiscardChecked(text, body.bytes), GS_NOT_SENT);
    EXPECT_EQ(text, "请求处理超时。");
    EXPECT_EQ(app.networkFailures, 1);
    DWORD code = 12345;
    // The peng meld fails with GS_TIMED_OUT as its code and starts a second recovery.
    EXPECT_FALSE(session.SendPengMeld(text, body.bytes, code));
    EXPECT_EQ(code, GS_TIMED_OUT);
    EXPECT_EQ(app.networkFailures, 2);
    // A platform request that times out is the session's business alone.
    GameReply reply;
    EXPECT_FALSE(session.SendRequest(text, GR_RESYNC, body.bytes, 32, reply, TRUE));
    EXPECT_EQ(app.networkFailures, 2);
    session.Disconnect();
    server.Join();
    // The server still received all three requests. The discard is 104 bytes, head plus a zero
    // tile count with no tile words, because body's word at byte 100 is 0.
    ASSERT_EQ(server.messages.size(), 3u);
    EXPECT_EQ(server.messages[0].code, GR_DISCARD);
    EXPECT_EQ(server.messages[0].data.size(), 104u);
}

TEST_F(MJGameRequestServerTest, RepliesAndNoticesReachTheServer) {
    // Replies are consumed in order: 10 with four words for the draw, then 229101 for the flower,
    // since the time-out report waits for no reply.
    SessionServer server({{10, Words({0, 21, 60, 8})}, {229101, {}}});
    Connect(server);
    std::string text;
    int out[8] = {};
    EXPECT_TRUE(session.SendDraw(text, body.bytes, out));
    // Copied from the reply; out[4], beyond its four words, is 0.
    EXPECT_EQ(out[1], 21);
    EXPECT_EQ(out[2], 60);
    EXPECT_EQ(out[3], 8);
    EXPECT_EQ(out[4], 0);
    EXPECT_TRUE(session.SendTimeoutReport(text));
    // The flower is refused with 229101, so it fails and word 1 becomes -1, as in the refused case
    // above.
    EXPECT_FALSE(session.SendFlower(text, body.bytes, out));
    EXPECT_EQ(out[1], -1);
    session.Disconnect();
    server.Join();
    // Draw goes out as 96 bytes and flower as 44 (16 of head plus 7 words). The time-out report
    // asks for no reply, and no recovery started.
    ASSERT_EQ(server.messages.size(), 3u);
    EXPECT_EQ(server.messages[0].code, GR_DRAW);
    EXPECT_EQ(server.messages[0].data.size(), 96u);
    EXPECT_EQ(server.messages[1].code, GR_TIMEOUT_REPORT);
    EXPECT_EQ(server.messages[1].first.wantsReply, 0u);
    EXPECT_EQ(server.messages[2].code, GR_FLOWER);
    EXPECT_EQ(server.messages[2].data.size(), 44u);
    EXPECT_EQ(app.networkFailures, 0);
}

} // namespace
