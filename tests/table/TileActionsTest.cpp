// Clicks on own tiles by operation mode, the discard per reply and the
// flower replacement, on the real product table with a scripted sender.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/GamePaths.h"
#include "engine/Entity.h"
#include "tests/table/ActionsFixture.h"

namespace actionstest {
namespace {

constexpr int kPlain = 5;     // a suit tile
constexpr int kHonour = 108;  // a wind
constexpr int kFlower = 140;
constexpr int kWild = 50;     // the hand's wild tile in these tests

// Fixture over ActionsTest that makes kWild the hand's wild tile and can stage a chi offer. Each
// test reuses one game and one request recorder, so a table-driven case must reset whatever it
// touches.
class TileActionsTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        // This runs after the base SetUp so that it starts from the base state. The honour-run and
        // wild-voice tests rely on kWild being the joker.
        info.joker = kWild;
    }
    // The chi offer of a discard (chair 1) and its single option pair.
    void OfferChi(int tile, int a, int b) {
        // This writes the chi slot of m_ClaimOffers by reference, so the offer stays on the game
        // until it is overwritten. ClicksByMode calls OfferChi(20, 19, 21), so the pair matches
        // the faces its chi hands hold at places 1 and 2.
        CMJGame::ClaimOffer& offer = game.m_ClaimOffers[CMJGame::kClaimChi];
        offer.chair = 1;
        offer.tile = tile;
        offer.options[0] = a;
        offer.options[1] = b;
        offer.optionCount = 2;
    }
};

// Each case stages the hand, the raised places, place 0's meld state and a lock. It then clicks
// one place through one of the three handlers and compares the request codes sent, in order. An
// empty list means the click sent nothing.
TEST_F(TileActionsTest, ClicksByMode) {
    // Picks which click handler a case drives.
    enum Click { kDiscard, kChiPick, kKongPick };
    const struct Case {
        const char* name;
        Click click;
        std::vector<int> hand;  // places 0..
        std::vector<int> raised; // places raised before the click
        int place;              // the clicked place
        int meldState;          // meld state of place 3 (a kong's other copy)
        BOOL locked;
        BOOL lookOn;
        // The codes the recorder must hold. A kong that completes a peng sends two codes, any
        // other sending case sends one, and blocked clicks send none.
        std::vector<DWORD> sent;
    } cases[] = {
        {"discard", kDiscard, {kPlain, 1}, {}, 0, 0, FALSE, FALSE, {221080}},
        {"a flower asks for a replacement", kDiscard, {kFlower, 1}, {}, 0, 0, FALSE, FALSE, {229060}},
        {"a locked tile", kDiscard, {kPlain, 1}, {}, 0, 0, TRUE, FALSE, {}},
        {"a looker-on", kDiscard, {kPlain, 1}, {}, 0, 0, FALSE, TRUE, {}},
        {"chi: one tile raised", kChiPick, {-1, 19, 21}, {}, 1, 0, FALSE, FALSE, {}},
        {"chi: the second tile raised", kChiPick, {-1, 19, 21}, {1}, 2, 0, FALSE, FALSE, {229030}},
        {"chi: a third tile raised", kChiPick, {-1, 19, 21, 22}, {1, 2}, 3, 0, FALSE, FALSE, {}},
        {"chi: locked", kChiPick, {-1, 19, 21}, {1}, 2, 0, TRUE, FALSE, {}},
        {"kong: four in the hand", kKongPick, {4, 13, 2, 22, 31}, {}, 1, 0, FALSE, FALSE, {229047}},
        {"kong: completes a peng", kKongPick, {4, 13, 2, 22, 31}, {}, 1, 1, FALSE, FALSE, {229015, 229049}},
        {"kong: the copy in another meld", kKongPick, {4, 13, 2, 22, 31}, {}, 1, 2, FALSE, FALSE, {}},
        {"kong: no copy held", kKongPick, {-1, 13, 2}, {}, 1, 0, FALSE, FALSE, {}},
        {"kong: a looker-on", kKongPick, {4, 13, 2, 22, 31}, {}, 1, 0, FALSE, TRUE, {}},
    };
    // The same game serves every case. Each pass therefore resets the claim flag, the time-out
    // count and the chi offer before staging, and it unbinds entities and looking-on afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.SetOwnHand(c.hand);
        game.m_bClaimPending = 0;
        // Seeded at 3 so that the discard cases can check that a click not looked on brings it
        // back to 0.
        game.m_nTimeoutCount = 3;
        // Restaged every case. For the chi cases, a single raised tile sends nothing, a second
        // tile that completes 19 and 21 sends, and a third tile beside an already raised pair
        // sends nothing.
        OfferChi(20, 19, 21);
        for (int place : c.raised)
            game.Own(place).raised = 1;
        // The first other copy of the kong tile 13 is tile 4 at place 0.
        game.Own(0).meldState = c.meldState;
        // Only the clicked place takes the lock, so the locked cases test the clicked tile itself.
        game.Own(c.place).locked = c.locked;
        app.SetLookOn(c.lookOn);
        // The click handlers take both the tile record and this bound screen entity, so a failed
        // bind stops the case.
        MJENTITY* entry = BindOwn(c.place);
        ASSERT_NE(entry, nullptr);
        // Cleared after staging, so only codes sent by the click itself are compared.
        ClearRecords();
        MJTILE* record = &game.Own(c.place);
        if (c.click == kDiscard)
            game.OnDiscardClick(record, entry);
        else if (c.click == kChiPick)
            game.OnChiPickClick(record, entry);
        else
            game.OnKongPickClick(record, entry);
        EXPECT_EQ(request.Codes(), c.sent);
        // The reset is checked for every discard click not looked on, the locked one included. So
        // even a discard click on a locked tile, which sends nothing, clears the count.
        if (c.click == kDiscard && !c.lookOn) {
            EXPECT_EQ(game.m_nTimeoutCount, 0);
        }
        // Unbinding and clearing looking-on here keep the next case from inheriting this case's
        // entity or mode.
        game.UnbindAllTileEntities();
        app.SetLookOn(FALSE);
    }
}

// No chi offer is staged, so a pick click only toggles the place's raised flag and moves its
// entity. The centre y is 520 when lowered and 510 when raised, 10 pixels up, and nothing is sent
// either way.
TEST_F(TileActionsTest, APickClickRaisesOrLowersTheTile) {
    game.SetOwnHand({-1, 19, 21, 22});
    MJENTITY* entry = BindOwn(1);
    ASSERT_NE(entry, nullptr);
    game.OnChiPickClick(&game.Own(1), entry);
    EXPECT_EQ(game.Own(1).raised, 1);
    EXPECT_EQ(entry->entity->GetCenterY(), 510);
    game.OnChiPickClick(&game.Own(1), entry);
    EXPECT_EQ(game.Own(1).raised, 0);
    EXPECT_EQ(entry->entity->GetCenterY(), 520);
    EXPECT_TRUE(request.sent.empty());
}

// A discard shows as done only on the server's acceptance.
TEST_F(TileActionsTest, DiscardPerReply) {
    // In these cases only reply code 10 counts as acceptance. Any other reply, or a send that
    // fails, must leave the game as staged.
    const struct {
        const char* name;
        BOOL sent;
        DWORD reply;
        int result;
    } cases[] = {
        {"accepted", TRUE, 10, 1},
        {"refused", TRUE, 1030, 0},
        {"connection lost", TRUE, 1031, 0},
        {"data repaired", TRUE, 229450, 0},
        {"not sent", FALSE, 0, 0},
    };
    // Each case restages the hand, an empty last discard, forbidden indices 7 and 8, mode 0 and a
    // ticking clock with 9 seconds. The refused branch can then tell that nothing moved.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.SetOwnHand({kPlain, 1, 2, 3});
        game.m_lastDiscards[kOwnSeat] = MJTILE();
        game.m_nForbiddenIndex[0] = 7;
        game.m_nForbiddenIndex[1] = 8;
        game.m_nOperationMode = 0;
        game.m_nSecondsLeft = 9;
        game.m_bClockTicks = 1;
        // With sendResult FALSE the scripted sender fails the send, so the queued reply is never
        // read.
        request.sendResult = c.sent;
        request.replies = {Reply(c.reply)};
        ClearRecords();
        EXPECT_EQ(game.DiscardTile(0), c.result);
        game.PumpMessages(); // the engine's answer to the sent discard
        const MJTILE& last = game.m_lastDiscards[kOwnSeat];
        // On acceptance the tile becomes the seat's shown, face-up last discard. Both forbidden
        // indices clear, and the clock resets to kClaimSeconds without ticking.
        if (c.result) {
            EXPECT_EQ(last.nFace, kPlain);
            EXPECT_EQ(last.shown, 1);
            EXPECT_EQ(last.faceUp, 1);
            EXPECT_EQ(game.m_nForbiddenIndex[0], 0);
            EXPECT_EQ(game.m_nForbiddenIndex[1], 0);
            EXPECT_EQ(game.m_nSecondsLeft, kClaimSeconds);
            EXPECT_EQ(game.m_bClockTicks, 0);
            // The order is part of what is checked. The voice and the claim buttons come first,
            // the clock hand moves before the tile leaves the hand, and the hand is laid out last.
            EXPECT_EQ(game.calls, (std::vector<std::string>{"PlayTileVoice 3,5", "ShowClaimButtons 0",
                                                            "PlaySoundRes 29103,1", "KW_MoveClockHand 6,4",
                                                            "RemoveHandTile 3,5", "MergeDrawnTile 3",
                                                            "LayoutLastDiscards 3", "ResetHandMarks",
                                                            "LayoutHand 3"}));
        } else {
            // The hand, the last discard, the rule state and the clock as they were.
            EXPECT_EQ(game.Own(0).nFace, kPlain);
            EXPECT_EQ(game.Own(0).shown, 1);
            EXPECT_EQ(last.shown, 0);
            EXPECT_EQ(game.m_nForbiddenIndex[0], 7);
            EXPECT_EQ(game.m_nSecondsLeft, 9);
            EXPECT_EQ(game.m_bClockTicks, 1);
            // No recorded call at all, so neither the voice nor any layout ran for a refused or
            // unsent discard.
            EXPECT_TRUE(game.calls.empty());
        }
    }
}

// A discard whose reply was refused or lost stays in the hand; when the
// server did take it, its discard notification lays it. An accepted discard
// is not laid a second time by the notification.
TEST_F(TileActionsTest, TheDiscardNotificationLaysADiscardTheReplyDidNotShow) {
    // Builds a 22-word discard notification of zeros. Word 1 carries the discarding chair and word
    // 21 the tile, both written little-endian.
    std::vector<BYTE> echo(22 * 4, 0);
    WriteLe32(echo.data() + 4, kChair);     // the discarding chair
    WriteLe32(echo.data() + 21 * 4, kPlain); // the tile
    game.SetOwnHand({kPlain, 1, 2, 3});
    // Reply 1030 refuses the discard, so DiscardTile returns 0 and the last discard stays hidden
    // until the notification arrives.
    request.replies = {Reply(1030)};
    ASSERT_EQ(game.DiscardTile(0), 0);
    EXPECT_FALSE(game.m_lastDiscards[kOwnSeat].shown);
    ClearRecords();
    // The notification alone lays the tile and plays its voice.
    game.OnTileDiscarded(echo.data(), static_cast<int>(echo.size()));
    EXPECT_TRUE(game.m_lastDiscards[kOwnSeat].shown);
    EXPECT_EQ(game.m_lastDiscards[kOwnSeat].nFace, kPlain);
    EXPECT_TRUE(game.Called("PlayTileVoice 3,5"));

    // An accepted discard is shown by the reply path once PumpMessages delivers the engine's
    // answer. The same notification afterwards must neither voice the tile nor lay the hand again.
    game.SetOwnHand({kPlain, 1, 2, 3});
    game.m_lastDiscards[kOwnSeat] = MJTILE();
    request.replies = {Reply(10)};
    ASSERT_EQ(game.DiscardTile(0), 1);
    game.PumpMessages();
    ClearRecords();
    game.OnTileDiscarded(echo.data(), static_cast<int>(echo.size()));
    EXPECT_FALSE(game.Called("PlayTileVoice 3,5"));
    EXPECT_FALSE(game.Called("LayoutHand 3"));
}

// An honour or wild discard extends m_nHonourDiscardRun, and a plain discard resets it to 0. For
// example, honour, plain, wild ends at 1 because the plain tile restarted the run.
TEST_F(TileActionsTest, HonourAndWildDiscardsCountARun) {
    const struct {
        std::vector<int> tiles;
        int run;
    } cases[] = {
        {{kHonour, kHonour}, 2},
        {{kWild, kHonour}, 2},
        {{kHonour, kPlain}, 0},
        {{kPlain}, 0},
        {{kHonour, kPlain, kWild}, 1},
    };
    for (const auto& c : cases) {
        // Reset per case because the run lives on the shared game.
        game.m_nHonourDiscardRun = 0;
        for (int tile : c.tiles) {
            // A fresh two-tile hand for each discard, so place 0 always holds the tile being
            // thrown.
            game.SetOwnHand({tile, 1});
            ASSERT_EQ(game.DiscardTile(0), 1);
        }
        // There is no SCOPED_TRACE here, so the streamed tile count tells which case failed.
        EXPECT_EQ(game.m_nHonourDiscardRun, c.run) << c.tiles.size();
    }
}

TEST_F(TileActionsTest, AWildDiscardCallsItsOwnVoiceOutsideTheStandardVoices) {
    const struct {
        std::string folder;
        int tile;
        std::string voice;
    } cases[] = {
        {"voices\\", kWild, "PlayVoice piao 3"},
        {GetExeDir() + "sound\\00\\", kWild, "PlayTileVoice 3,50"},
        {GetExeDir() + "sound\\10\\", kWild, "PlayTileVoice 3,50"},
        {"voices\\", kPlain, "PlayTileVoice 3,5"},
    };
    for (const auto& c : cases) {
        game.voiceFolder = c.folder;
        game.SetOwnHand({c.tile, 1});
        ClearRecords();
        ASSERT_EQ(game.DiscardTile(0), 1);
        ASSERT_FALSE(game.calls.empty());
        // Only the first call is compared, because the voice is the first thing a discard does, as
        // DiscardPerReply's call list shows.
        EXPECT_EQ(game.calls[0], c.voice) << c.folder;
    }
}

// A 54 by 77 marker is centred on the discarded tile. Its x is 100 plus the hand area's left plus
// half the width, 27. Its centre y is 4 plus the area's top plus 38 (77 / 2 in integers). Its z is
// 1800.
TEST_F(TileActionsTest, TheDiscardMarkerStandsOverTheDiscardedTile) {
    Entity* marker = game.CreateSprite(2, 0, 0, 0, 0, 0, 54, 77, "discard", 0);
    ASSERT_NE(marker, nullptr);
    // Installed as the game's discard sprite so that DiscardTile moves it.
    game.m_pDiscardSprite = marker;
    game.SetOwnHand({-1, kPlain, 2});
    game.Own(1).x = 100;
    game.Own(1).y = 4;
    RECT area{};
    // Tile coordinates are relative to the hand area, so the expected position adds its left and
    // top.
    game.GetHandArea(kOwnSeat, &area);
    ASSERT_EQ(game.DiscardTile(1), 1);
    EXPECT_EQ(marker->GetX(), 100 + area.left + 27);
    EXPECT_EQ(marker->GetCenterY(), 4 + area.top + 38);
    EXPECT_EQ(marker->GetZ(), 1800);
    EXPECT_TRUE(marker->IsVisible());
    // Once the discard is sent and laid as the last discard, the marker goes.
    RunFrames(3);
    EXPECT_TRUE(game.Called("LayoutLastDiscards 3"));
    EXPECT_FALSE(marker->IsVisible());
}

TEST_F(TileActionsTest, FlowerReplacement) {
    // Accepted with a replacement: the flower goes to its row and the
    // replacement arrives 200 ms later through the engine wait.
    game.SetOwnHand({-1, kFlower, 1});
    // The reply's words give the face kPlain, wall slot 60 and a last word of 8. The slot is
    // emptied only after the wait, and the 8 reaches the self-hu offer.
    game.nPointTo = 2;
    game.m_wallTiles[60].shown = 1;
    request.replies = {Reply(10, {0, kPlain, 60, 8})};
    ClearRecords();
    EXPECT_EQ(game.ReplaceFlower(1), 1);
    // One request is sent, with the same code a flower discard click sends in ClicksByMode.
    EXPECT_EQ(request.Codes(), (std::vector<DWORD>{229060}));
    EXPECT_EQ(game.calls, (std::vector<std::string>{"PlayVoice hua0 3", "ShowClaimButtons 0", "KW_MoveClockHand 2,6",
                                                    "PlaySoundRes 29104,17", "AddFlower 3,140", "LayoutFlowerRows 3",
                                                    "ResetHandMarks", "RemoveHandTile 3,140", "MergeDrawnTile 3",
                                                    "LayoutHand 3"}));
    // The turn stays with this seat, so the clock gets kDiscardSeconds. The drawn face is recorded
    // at once, although place 0 stays hidden.
    EXPECT_EQ(game.m_nSecondsLeft, kDiscardSeconds);
    EXPECT_EQ(game.m_nLastDrawnTile, kPlain);
    EXPECT_EQ(game.Own(0).shown, 0);
    // Twelve frames pass the 200 ms wait. Only then does place 0 show the replacement, wall slot
    // 60 empty, and the self-hu offer go out with the reply's last word.
    RunFrames(12);
    EXPECT_EQ(game.Own(0).nFace, kPlain);
    EXPECT_EQ(game.Own(0).shown, 1);
    EXPECT_EQ(game.m_wallTiles[60].shown, 0);
    EXPECT_TRUE(game.Called("OfferSelfHu 8"));

    // No replacement tile: the turn passes on.
    game.SetOwnHand({-1, kFlower, 1});
    // A replacement face of -1 makes ReplaceFlower return 0 and passes the turn. The clock gets
    // kClaimSeconds, and the last call moves the clock hand to 6,4, as an accepted discard does.
    request.replies = {Reply(10, {0, -1, -1, 0})};
    ClearRecords();
    EXPECT_EQ(game.ReplaceFlower(1), 0);
    EXPECT_EQ(game.m_nSecondsLeft, kClaimSeconds);
    EXPECT_EQ(game.calls.back(), "KW_MoveClockHand 6,4");

    // Refused or not sent: nothing changes.
    for (BOOL sent : {TRUE, FALSE}) {
        game.SetOwnHand({-1, kFlower, 1});
        request.sendResult = sent;
        request.replies = {Reply(229101)};
        game.m_nSecondsLeft = 9;
        ClearRecords();
        EXPECT_EQ(game.ReplaceFlower(1), 0);
        EXPECT_EQ(game.calls, (std::vector<std::string>{"PlayVoice hua0 3"}));
        EXPECT_EQ(game.m_nSecondsLeft, 9);
    }
}

// ResetRuleState returns every per-chair rule counter and both forbidden indices to 0, and sets
// m_nLastDrawnTile to -1.
TEST_F(TileActionsTest, ResetRuleStateClearsEveryRule) {
    game.m_nWildDiscardRun[1] = 2;
    game.m_nLastDrawnTile = 40;
    game.m_nForbiddenIndex[1] = 5;
    game.m_nClaimsFromChair[3] = 3;
    game.m_nHonourDiscardRun = 2;
    game.m_nKongRevealCountdown[0] = 2;
    game.ResetRuleState();
    // Every chair is checked, not only the seeded one, so a stale value on any chair would fail.
    for (int chair = 0; chair < kSeats; ++chair) {
        EXPECT_EQ(game.m_nWildDiscardRun[chair], 0);
        EXPECT_EQ(game.m_nClaimsFromChair[chair], 0);
        EXPECT_EQ(game.m_nKongRevealCountdown[chair], 0);
    }
    EXPECT_EQ(game.m_nLastDrawnTile, -1);
    EXPECT_EQ(game.m_nForbiddenIndex[0], 0);
    EXPECT_EQ(game.m_nForbiddenIndex[1], 0);
    EXPECT_EQ(game.m_nHonourDiscardRun, 0);
}

} // namespace
} // namespace actionstest
