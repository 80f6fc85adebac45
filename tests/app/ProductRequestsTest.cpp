// The product's requests as they go out: the exit request with its reason,
// the answer to another player's exit request and the seat-state query,
// byte by byte; none waits for a reply.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/app/ProductTestSupport.h"

namespace {

using namespace producttest;

// Each byte becomes two lowercase hex digits, with a space every four bytes. So a little-endian
// word such as 1002 reads "ea030000", matching the HEAD macro.
std::string Hex(const std::vector<BYTE>& bytes) {
    std::string hex;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        if (i && i % 4 == 0)
            hex += ' ';
        hex += two;
    }
    return hex;
}

// The head: user 1002, room 5, table 3, chair 2.
#define HEAD "ea030000 05000000 03000000 02000000"
// ZERO4 is 16 zero bytes; ZERO16 repeats it four times for the 64-byte reason field.
#define ZERO4 "00000000 00000000 00000000 00000000"
// The 64-byte reason field, empty.
#define ZERO16 ZERO4 " " ZERO4 " " ZERO4 " " ZERO4

class ProductRequestsTest : public usertest::UserTest {
protected:
    ProductTestApp app;
    // The reference lets the cases call the sender and read what it recorded.
    RecordingRequestEx& request = app.request;
};

TEST_F(ProductRequestsTest, BodiesAsTheyGoOut) {
    // 35 two-byte characters: 70 bytes, of which the 64-byte field keeps 31
    // characters and its terminator.
    std::string longReason;
    for (int i = 0; i < 35; ++i)
        longReason += "走";
    std::string bytes;
    for (int i = 0; i < 31; ++i)
        bytes += "d7df";
    bytes += "0000";
    std::string longHex;
    // The expected reason hex is split into 8-digit groups, four bytes each, the same grouping Hex
    // uses.
    for (size_t i = 0; i < bytes.size(); i += 8)
        longHex += (i ? " " : "") + bytes.substr(i, 8);

    struct Case {
        const char* what;
        std::function<BOOL()> send;
        DWORD code;
        std::string hex;
    } cases[] = {
        {"exit request", [&] { return request.SendExitRequest("ab"); }, 400006,
         HEAD " 61620000 00000000 00000000 00000000 " ZERO4 " " ZERO4 " " ZERO4},
        {"exit request without a reason", [&] { return request.SendExitRequest(nullptr); }, 400006,
         HEAD " " ZERO16},
        {"exit request, reason cut to its field", [&] { return request.SendExitRequest(longReason.c_str()); },
         400006, HEAD + std::string(" ") + longHex},
        {"agreed", [&] { return request.SendExitReply(1003, 1); }, 400007,
         HEAD " eb030000 01000000 " ZERO4},
        {"refused", [&] { return request.SendExitReply(1003, 0); }, 400007,
         HEAD " eb030000 00000000 " ZERO4},
        {"seat states", [&] {
             request.SendSeatStateQuery();
             // SendSeatStateQuery returns nothing, so the case reports TRUE itself to pass the
             // common check.
             return TRUE;
         },
         400009, HEAD " 00000000 00000000 00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        request.sent.clear();
        EXPECT_TRUE(c.send());
        ASSERT_EQ(request.sent.size(), 1u);
        EXPECT_EQ(request.sent[0].code, c.code);
        EXPECT_EQ(Hex(request.sent[0].body), c.hex);
        // No request in this file waits for a reply.
        EXPECT_FALSE(request.sent[0].wait);
    }
}

TEST_F(ProductRequestsTest, SendResultIsTheSessions) {
    // The sender's result is whatever SendRequest returns, so setting sendResult decides it.
    request.sendResult = FALSE;
    EXPECT_FALSE(request.SendExitRequest("ab"));
    EXPECT_FALSE(request.SendExitReply(1003, 1));
    request.sendResult = TRUE;
    EXPECT_TRUE(request.SendExitReply(1003, 1));
}

TEST_F(ProductRequestsTest, LookerOnNeverAsksForSeatStates) {
    // A player who is looking on sends no seat-state query, whether through the sender or through
    // the game object.
    app.SetLookOn(TRUE);
    request.SendSeatStateQuery();
    app.recordingGame.SendSeatStateQuery();
    EXPECT_TRUE(request.sent.empty());
}

// The table asks through the game object, which hands it to the sender.
TEST_F(ProductRequestsTest, GameObjectsQueryGoesThroughTheSender) {
    app.recordingGame.SendSeatStateQuery();
    ASSERT_EQ(request.sent.size(), 1u);
    EXPECT_EQ(request.sent[0].code, 400009u);
    // The body is the 16-byte head plus three zero words: 28 bytes, as in the "seat states" case.
    EXPECT_EQ(request.sent[0].body.size(), 28u);
}

TEST_F(ProductRequestsTest, DiscardAndDrawWaitTenSeconds) {
    // The session is built with the same null arguments as the sender's base. Codes other than the
    // two ten-second ones must time out exactly as the plain session does.
    CGameSession session(nullptr, 0, 0, 0, &app);
    EXPECT_EQ(request.GetRequestTimeout(221080), 10);
    EXPECT_EQ(request.GetRequestTimeout(229000), 10);
    for (DWORD code : {400006u, 229080u, 201140u})
        EXPECT_EQ(request.GetRequestTimeout(code), session.GetRequestTimeout(code)) << code;
}

} // namespace
