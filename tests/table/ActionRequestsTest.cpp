// The game object's action requests: every body as it goes out (code, the
// claim offers and arguments -> bytes), what each operation hands back per
// reply, and the playing flag.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/MachineId.h"
#include "tests/table/ActionsFixture.h"

namespace actionstest {
namespace {

// The bytes of little-endian words.
std::string WordsHex(const std::vector<int>& words) {
    // Each int becomes four little-endian bytes, so n words give 4n bytes. For example {1, 17}
    // gives 1 in bytes 0-3 and 17 in bytes 4-7. The bytes go through the fixture's Hex so they
    // compare directly with what ScriptedRequest recorded.
    std::vector<BYTE> bytes(4 * words.size());
    for (size_t i = 0; i < words.size(); ++i)
        WriteLe32(bytes.data() + 4 * i, static_cast<DWORD>(words[i]));
    return Hex(bytes.data(), bytes.size());
}

// The discard body: words 0-7, the machine identifier, word 20, the count
// and the tile words.
std::string DiscardHex(const std::vector<int>& head, int word20, const std::vector<int>& tiles) {
    // The body is 104 fixed bytes plus 4 per tile: 108 bytes with one tile and 104 with none, as
    // the discard case names say. Bytes not written below stay zero because the vector
    // value-initialises them.
    std::vector<BYTE> bytes(104 + 4 * tiles.size());
    for (size_t i = 0; i < head.size(); ++i)
        WriteLe32(bytes.data() + 4 * i, static_cast<DWORD>(head[i]));
    // The machine identifier is taken from the same GetMachineId call when the test runs, so its
    // value is never fixed in the test. It fills bytes 32 onward; word 20 is written after it at
    // byte 80.
    char id[MACHINE_ID_SIZE] = {};
    GetMachineId(id);
    std::memcpy(bytes.data() + 32, id, MACHINE_ID_SIZE);
    // Word 20 sits at byte 80 (20 × 4), the tile count at byte 100 (word 25), and the tiles from
    // byte 104 (word 26) on.
    WriteLe32(bytes.data() + 80, static_cast<DWORD>(word20));
    WriteLe32(bytes.data() + 100, static_cast<DWORD>(tiles.size()));
    for (size_t i = 0; i < tiles.size(); ++i)
        WriteLe32(bytes.data() + 104 + 4 * i, static_cast<DWORD>(tiles[i]));
    return Hex(bytes.data(), bytes.size());
}

// Zeros pads a body out to its full length with zero words.
std::vector<int> Zeros(int n) { return std::vector<int>(static_cast<size_t>(n), 0); }

// Join takes its first vector by value, so it can append and return without changing the caller's
// vector. Join(Join(own, words), Zeros(6)) builds a body from three parts.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ActionRequestsTest : public ActionsTest {
protected:
    // Offer writes claim offer slot k directly on the game and copies optionCount entries. Entries
    // of offer.options past the count keep whatever they held before, and kongKind defaults to 0.
    void Offer(int k, int chair, int tile, std::vector<int> options, int kongKind = 0) {
        CMJGame::ClaimOffer& offer = game.m_ClaimOffers[k];
        offer.chair = chair;
        offer.tile = tile;
        offer.optionCount = static_cast<int>(options.size());
        for (size_t i = 0; i < options.size(); ++i)
            offer.options[i] = options[i];
        offer.kongKind = kongKind;
    }
};

TEST_F(ActionRequestsTest, EveryRequestsBodyAsItGoesOut) {
    // These offers are what the claim requests read: a peng on tile 17 with 16 and 18, a chi on 20
    // with 21 and 22, and a kong on 30 with 3, 12 and 21, all from chair 1. The pass offer carries
    // tile 17 and no options.
    Offer(CMJGame::kClaimPeng, 1, 17, {16, 18});
    Offer(CMJGame::kClaimChi, 1, 20, {21, 22});
    Offer(CMJGame::kClaimKong, 1, 30, {3, 12, 21});
    Offer(CMJGame::kClaimPass, 1, 17, {});
    // These are output buffers the operations write into, sized by the game's own constants: the
    // claim copy, the tile reply and the kong-call reply.
    int copy[CMJGame::kClaimBodyWords] = {};
    int reply8[CMJGame::kTileReplyWords] = {};
    int reply12[CMJGame::kGangCallReplyWords] = {};
    const int pair[2] = {19, 23};
    const int others[3] = {3, 12, 21};
    const std::vector<int> own = {kUserId, kRoom, kTable, kChair};
    const std::vector<int> next = {kNextUserId, kRoom, kTable, kChair + 1};
    // A claim body is own's four words, six claim words and six zero words, so 16 words in all.
    // This is the same length ResultsPerReply reads back through kClaimBodyWords.
    auto claim = [&](std::vector<int> words) { return WordsHex(Join(Join(own, words), Zeros(6))); };

    // Each case gives the operation, the request code expected, whether the send waits for a
    // reply, and the exact body as hex.
    const struct Case {
        const char* name;
        std::function<void()> send;
        DWORD code;
        BOOL wait;
        std::string hex;
    } cases[] = {
        {"peng call", [&] { game.RequestPengCall(); }, 229010, FALSE, claim({1, 17, 16, 18, -1, 0})},
        {"peng meld", [&] { game.RequestPengMeld(copy); }, 229025, TRUE, claim({1, 17, 16, 18, -1, 0})},
        {"chi call", [&] { game.RequestChiCall(); }, 229020, FALSE, claim({1, 20, 21, 22, -1, 0})},
        {"chi meld", [&] { game.RequestChiMeld(pair, copy); }, 229030, TRUE, claim({1, 20, 19, 23, -1, 0})},
        {"kong call on a discard", [&] { game.RequestGangCall(reply12); }, 229015, TRUE,
         claim({1, 30, 3, 12, 21, 1})},
        {"kong call for an added kong", [&] { game.RequestAddedGangCall(others, reply12); }, 229015, TRUE,
         claim({kChair, 30, 3, 12, 21, 2})},
        {"exposed kong", [&] { game.RequestExposedKong(copy, reply8); }, 229045, TRUE,
         claim({1, 30, 3, 12, 21, 0})},
        {"concealed kong: the other copies in id order", [&] { game.RequestConcealedKong(13, copy, reply8); },
         229047, TRUE, claim({kChair, 13, 4, 22, 31, 0})},
        {"added kong", [&] { game.RequestAddedKong(others, copy, reply8); }, 229049, TRUE,
         claim({kChair, 30, 3, 12, 21, 0})},
        {"pass", [&] { game.RequestPass(); }, 229005, FALSE, WordsHex(Join(own, {1, 17, 0, 0, 0, 0}))},
        {"flower", [&] { game.RequestFlower(140, reply8); }, 229060, TRUE,
         WordsHex(Join(own, {140, 0, 0, 0, 0, 0, 0}))},
        {"draw", [&] { game.RequestDraw(reply8); }, 229000, TRUE,
         WordsHex(Join(Join(own, {0, kTable, kChair, kUserId}), Zeros(16)))},
        {"draw for the next chair", [&] { game.RequestDrawForNext(); }, 229000, FALSE,
         WordsHex(Join(Join(next, {0, kTable, kChair, kUserId}), Zeros(16)))},
        {"discard: 108 bytes, one tile", [&] { game.RequestDiscard(17); }, 221080, TRUE,
         DiscardHex(Join(own, {0, kTable, kChair, kUserId}), 1, {17})},
        {"discard for the next chair: 104 bytes, no tile", [&] { game.RequestDiscardForNext(); }, 221080, FALSE,
         DiscardHex(Join(next, {1, kTable, kChair, kUserId}), 0, {})},
    };
    // The records are cleared for each case, so exactly one request must come out. ASSERT_EQ ends
    // the case before sent[0] is read when none or several were sent, and SCOPED_TRACE names the
    // case in any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecords();
        c.send();
        ASSERT_EQ(request.sent.size(), 1u);
        EXPECT_EQ(request.sent[0].code, c.code);
        EXPECT_EQ(request.sent[0].wait, c.wait);
        EXPECT_EQ(request.sent[0].hex, c.hex);
    }
}

// Every hu goes out as 229080 with a 12-word body. A self-drawn hu carries the own chair and kind
// 2. One on a discard carries offer chair 1 and kind 1. When the offer has kongKind 3, the kind is
// 4 and the 3 follows it.
TEST_F(ActionRequestsTest, HuCarriesItsKindByTheOffer) {
    const std::vector<int> own = {kUserId, kRoom, kTable, kChair};
    const struct {
        const char* name;
        bool selfDrawn;
        int kongKind;
        std::vector<int> words;
    } cases[] = {
        {"self-drawn", true, 0, {kChair, 40, 2, 0}},
        {"on a discard", false, 0, {1, 40, 1, 0}},
        {"robbing a kong", false, 3, {1, 40, 4, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecords();
        Offer(CMJGame::kClaimHu, 1, 40, {}, c.kongKind);
        // The hu send waits, so it takes this scripted reply, and the operation returns its code,
        // 210050.
        request.replies.push_back(Reply(210050));
        const DWORD code = c.selfDrawn ? game.RequestSelfDrawnHu() : game.RequestHu();
        EXPECT_EQ(code, 210050u);
        ASSERT_EQ(request.sent.size(), 1u);
        EXPECT_EQ(request.sent[0].code, 229080u);
        EXPECT_EQ(request.sent[0].hex, WordsHex(Join(Join(own, c.words), Zeros(4))));
    }
}

// With the own chair at 3, the next chair is 0. The body therefore leads with the user id seated
// at chair 0 (4004), then room, table and chair 0. Only that leading part of the hex is compared.
TEST_F(ActionRequestsTest, TheNextChairWrapsAroundTheTable) {
    app.SetOwnChair(3);
    app.Seat(0, 4004, "first");
    game.RequestDrawForNext();
    ASSERT_EQ(request.sent.size(), 1u);
    EXPECT_EQ(request.sent[0].hex.substr(0, 35), WordsHex({4004, kRoom, kTable, 0}));
}

TEST_F(ActionRequestsTest, ResultsPerReply) {
    int reply[CMJGame::kTileReplyWords] = {};
    int copy[CMJGame::kClaimBodyWords] = {};
    Offer(CMJGame::kClaimPeng, 1, 17, {16, 18});

    // The discard gives the reply code; 10100 when it was not sent.
    request.replies = {Reply(1030), Reply(229450)};
    EXPECT_EQ(game.RequestDiscard(5), 1030u);
    EXPECT_EQ(game.RequestDiscard(5), 229450u);
    // With sendResult FALSE, ScriptedRequest records nothing and returns FALSE. Each operation
    // then shows its not-sent result: GS_NOT_SENT for the discard, false for the concealed kong
    // and 0 for the peng meld.
    request.sendResult = FALSE;
    EXPECT_EQ(game.RequestDiscard(5), GS_NOT_SENT);
    EXPECT_FALSE(game.RequestConcealedKong(4, copy, reply));
    EXPECT_EQ(game.RequestPengMeld(copy), 0u);
    request.sendResult = TRUE;

    // A refused flower replacement marks reply word 1 as no tile.
    reply[1] = 77;
    request.replies = {Reply(229101)};
    EXPECT_FALSE(game.RequestFlower(140, reply));
    EXPECT_EQ(reply[1], -1);
    // Reply 10 counts as accepted, and the reply's words are copied into the caller's buffer.
    request.replies = {Reply(10, {0, 60, 101, 8})};
    EXPECT_TRUE(game.RequestFlower(140, reply));
    EXPECT_EQ(std::vector<int>(reply, reply + 4), (std::vector<int>{0, 60, 101, 8}));

    // The concealed kong answers 1 only on reply 10, with the reply words.
    request.replies = {Reply(210050), Reply(10, {0, 70, 120, 8, 1, 2, 3})};
    EXPECT_FALSE(game.RequestConcealedKong(4, copy, reply));
    EXPECT_TRUE(game.RequestConcealedKong(4, copy, reply));
    EXPECT_EQ(std::vector<int>(reply, reply + 7), (std::vector<int>{0, 70, 120, 8, 1, 2, 3}));

    // The claims copy their whole body out, sent or not; the meld gives the code.
    request.replies = {Reply(210050)};
    EXPECT_EQ(game.RequestPengMeld(copy), 210050u);
    EXPECT_EQ(std::vector<int>(copy, copy + CMJGame::kClaimBodyWords),
              (std::vector<int>{kUserId, kRoom, kTable, kChair, 1, 17, 16, 18, -1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ActionRequestsTest, WithoutASenderNothingIsSent) {
    // With no session every operation fails before sending: the discard gives GS_NOT_SENT, the
    // draw FALSE and the hu 0, and nothing is recorded.
    app.session = nullptr;
    int reply[CMJGame::kTileReplyWords] = {};
    EXPECT_EQ(game.RequestDiscard(5), GS_NOT_SENT);
    EXPECT_FALSE(game.RequestDraw(reply));
    EXPECT_EQ(game.RequestHu(), 0u);
    EXPECT_TRUE(request.sent.empty());
}

TEST_F(ActionRequestsTest, PlayingFlag) {
    // SetPlaying and ClearPlaying store 1 and 0 in m_bPlaying, and SetPlayingFlag stores the value
    // it is given.
    game.SetPlaying();
    EXPECT_EQ(game.m_bPlaying, 1);
    game.ClearPlaying();
    EXPECT_EQ(game.m_bPlaying, 0);
    game.SetPlayingFlag(1);
    EXPECT_EQ(game.m_bPlaying, 1);
}

} // namespace
} // namespace actionstest
