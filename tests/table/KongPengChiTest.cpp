// The kong, peng and chi actions per reply (10, 210050, refused, not sent):
// the requests they send, the records and the request copy the meld gets,
// the operation mode, the claim wait, the rule state and the locks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/table/ActionsFixture.h"

namespace actionstest {
namespace {

// Script turns this into a failed send instead of a reply.
constexpr int kNotSent = -1; // a script entry: the sender sends nothing

class KongPengChiTest : public ActionsTest {
protected:
    // Runs after ActionsTest's set-up, so the chair count it sets overrides the base fixture's
    // seat model.
    void SetUp() override {
        ActionsTest::SetUp();
        // Own chair 2 sits at relative seat 3 in the seat model too.
        game.GetSeatModel().m_nChairCount = 4;
    }
    // Resets the offer to a default-constructed one before filling it, so nothing from an earlier
    // case survives. The options must fit the offer's options array.
    void Offer(int k, int chair, int tile, std::vector<int> options) {
        CMJGame::ClaimOffer& offer = game.m_ClaimOffers[k];
        offer = CMJGame::ClaimOffer();
        offer.chair = chair;
        offer.tile = tile;
        offer.optionCount = static_cast<int>(options.size());
        for (size_t i = 0; i < options.size(); ++i)
            offer.options[i] = options[i];
        offer.offered = 1;
    }
    // Replies for the waiting requests, in order; kNotSent sends nothing.
    void Script(const std::vector<int>& codes, std::vector<int> words = {}) {
        // The replies are consumed in order, one per request. A kNotSent anywhere in the script
        // makes every send fail, not just the one at its position. Each reply carries the same
        // body words.
        request.replies.clear();
        request.sendResult = TRUE;
        for (int code : codes) {
            if (code == kNotSent)
                request.sendResult = FALSE;
            else
                request.replies.push_back(Reply(static_cast<DWORD>(code), words));
        }
    }
    // The expected request copy: four header words (user, room, table, own chair), the claim words
    // at 4 to 9, and zeros up to kClaimBodyWords. Word 10 stays 0 unless a test sets it.
    std::vector<int> Copy(std::vector<int> claim) {
        std::vector<int> copy = {kUserId, kRoom, kTable, kChair};
        copy.insert(copy.end(), claim.begin(), claim.end());
        copy.resize(CMJGame::kClaimBodyWords, 0);
        return copy;
    }
};

// From the case table, reply 10 completes the action, 210050 leaves it waiting and 1030 refuses
// it. An added kong sends 229015 first and sends 229049 only if the first reply is 10.
TEST_F(KongPengChiTest, EachActionPerReply) {
    enum Action { kConcealed, kAdded, kExposed, kPeng, kChi };
    const struct Case {
        const char* name;
        Action action;
        std::vector<int> script;
        std::vector<DWORD> sent;
        int result;
        int mode;    // operation mode after the action (7 = untouched)
        BOOL pending;
        std::string meld; // the meld operation called, "" none
    } cases[] = {
        {"concealed kong, done", kConcealed, {10}, {229047}, 1, 0, 0, "AddConcealedKong 3"},
        {"concealed kong, wait", kConcealed, {210050}, {229047}, 0, 0, 0, ""},
        {"concealed kong, refused", kConcealed, {1030}, {229047}, 0, 0, 0, ""},
        {"concealed kong, not sent", kConcealed, {kNotSent}, {}, 0, 0, 0, ""},
        {"added kong, done", kAdded, {10, 10}, {229015, 229049}, 1, 0, 0, "AddAddedKong 3"},
        {"added kong, wait", kAdded, {10, 210050}, {229015, 229049}, 0, 2, 1, ""},
        {"added kong, refused", kAdded, {10, 1030}, {229015, 229049}, 0, 7, 0, ""},
        {"added kong, kong call refused", kAdded, {1030}, {229015}, 0, 7, 0, ""},
        {"added kong, not sent", kAdded, {kNotSent}, {}, 0, 7, 0, ""},
        {"exposed kong, done", kExposed, {10}, {229045}, 1, 0, 0, "AddExposedKong 3"},
        {"exposed kong, wait", kExposed, {210050}, {229045}, 0, 2, 1, ""},
        {"exposed kong, refused", kExposed, {1030}, {229045}, 0, 7, 0, ""},
        {"exposed kong, not sent", kExposed, {kNotSent}, {}, 0, 7, 0, ""},
        {"peng, done", kPeng, {10}, {229025}, 1, 0, 0, "AddPengMeld 3"},
        {"peng, wait", kPeng, {210050}, {229025}, 0, 1, 1, ""},
        {"peng, refused", kPeng, {1030}, {229025}, 0, 7, 0, ""},
        {"peng, not sent", kPeng, {kNotSent}, {}, 0, 7, 0, ""},
        {"chi, done", kChi, {10}, {229030}, 1, 0, 0, "AddChiMeld 3"},
        {"chi, wait", kChi, {210050}, {229030}, 0, 3, 1, ""},
        {"chi, refused", kChi, {1030}, {229030}, 0, 7, 0, ""},
        {"chi, not sent", kChi, {kNotSent}, {}, 0, 7, 0, ""},
    };
    // A concealed kong sets mode 0 in every case, even when nothing is sent. The other actions
    // keep the 7 on refusal or failed send. When waiting, they set mode 2 for kongs, 1 for peng
    // and 3 for chi.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from cleared rule state with no claim waiting and mode 7, so any mode
        // written afterwards is visible.
        game.ResetRuleState();
        game.m_bClaimPending = 0;
        game.m_nOperationMode = 7;
        // Place 0 is the drawn-tile place and starts empty (-1). Places 5 and 6 hold 19 and 21 for
        // the chi, and places 7 and 8 hold 8 and 26 for the peng.
        game.SetOwnHand({-1, 4, 13, 22, 31, 19, 21, 8, 26});
        Offer(CMJGame::kClaimKong, 1, 30, {3, 12, 21});
        Offer(CMJGame::kClaimPeng, 1, 17, {8, 26});
        // The chi offer comes from the chair at relative seat 0, which is the only chair a chi may
        // be taken from in these tests.
        Offer(CMJGame::kClaimChi, game.GetChairOfRelativeSeat(0), 20, {19, 21});
        game.Own(5).raised = game.Own(6).raised = 1; // the chi pair
        // The body words {0, 57, 70, 8}: word 1 is the replacement tile, word 2 the wall record,
        // and word 3 the value OfferSelfHu receives (traced in the next tests).
        Script(c.script, {0, 57, 70, 8});
        ClearRecords();
        int result = 0;
        switch (c.action) {
        case kConcealed: result = game.DeclareConcealedKong(13); break;
        case kAdded: result = game.DeclareAddedKong(13); break;
        case kExposed: result = game.MeldExposedKong(); break;
        case kPeng: result = game.MeldPeng(); break;
        case kChi: result = game.MeldChi(); break;
        }
        // Only whether the result is zero or not is compared, not its exact value.
        EXPECT_EQ(result != 0, c.result != 0);
        EXPECT_EQ(request.Codes(), c.sent);
        EXPECT_EQ(game.m_nOperationMode, c.mode);
        EXPECT_EQ(game.m_bClaimPending, c.pending);
        const bool melded = !c.meld.empty();
        // For the cases with no meld, Called("") must be false.
        EXPECT_EQ(melded, game.Called(c.meld)) << c.meld;
        // No meld operation other than the expected one may run.
        for (const char* meld :
             {"AddConcealedKong 3", "AddAddedKong 3", "AddExposedKong 3", "AddPengMeld 3", "AddChiMeld 3"}) {
            if (c.meld != meld) {
                EXPECT_FALSE(game.Called(meld)) << meld;
            }
        }
        // A failed action must not count a claim against the discarding chair or put a tile into
        // the drawn-tile place.
        if (!c.result) {
            EXPECT_EQ(game.m_nClaimsFromChair[1] + game.m_nClaimsFromChair[game.GetChairOfRelativeSeat(0)], 0);
            EXPECT_EQ(game.Own(0).shown, 0);
        }
    }
}

// The replacement tile goes into word 10 of the request copy before the
// meld is laid, so the drawn-tile place shows the tile that was drawn.
TEST_F(KongPengChiTest, AKongTakesItsReplacementTile) {
    // The concealed and added kongs claim the own chair's tile 13 with 4, 22 and 31. The exposed
    // kong claims chair 1's tile 30 with the offer's tiles 3, 12 and 21.
    const struct {
        const char* name;
        std::function<int()> act;
        std::string meld;
        std::vector<int> claim; // words 4-9 of the copy
    } cases[] = {
        {"concealed", [&] { return game.DeclareConcealedKong(13); }, "AddConcealedKong 3", {kChair, 13, 4, 22, 31, 0}},
        {"added", [&] { return game.DeclareAddedKong(13); }, "AddAddedKong 3", {kChair, 13, 4, 22, 31, 0}},
        {"exposed", [&] { return game.MeldExposedKong(); }, "AddExposedKong 3", {1, 30, 3, 12, 21, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.ResetRuleState();
        game.SetOwnHand({-1, 4, 13, 22, 31, 1});
        Offer(CMJGame::kClaimKong, 1, 30, {3, 12, 21});
        // Wall places 68 to 70 are shown first. Record 70 then hides 70 and 69, the two places
        // from the record downward, and leaves 68 shown.
        game.m_wallTiles[70].shown = game.m_wallTiles[69].shown = game.m_wallTiles[68].shown = 1;
        // Two done replies cover the added kong's two requests. The trailing 1, 2, 3 are the
        // MayOfferKong words, as in TheConcealedKongsClockAndOffers.
        Script({10, 10}, {0, 57, 70, 8, 1, 2, 3});
        ClearRecords();
        ASSERT_EQ(c.act(), 1);
        std::vector<int> copy = Copy(c.claim);
        // The replacement tile 57 goes into word 10 of the copy.
        copy[10] = 57;
        EXPECT_EQ(game.meldCopy, copy);
        EXPECT_EQ(game.Own(0).nFace, 57);
        EXPECT_EQ(game.Own(0).shown, 1);
        EXPECT_EQ(game.Own(0).inHand, 1);
        EXPECT_EQ(game.m_wallTiles[70].shown, 0);
        EXPECT_EQ(game.m_wallTiles[69].shown, 0);
        EXPECT_EQ(game.m_wallTiles[68].shown, 1);
        EXPECT_TRUE(game.Called("LayoutWall"));
        EXPECT_TRUE(game.Called("OfferSelfKong"));
        EXPECT_TRUE(game.Called("OfferSelfHu 8"));

        // No replacement tile: the drawn-tile place stays empty and the wall as it is.
        game.SetOwnHand({-1, 4, 13, 22, 31, 1});
        // With a replacement tile of -1, word 10 becomes -1, place 0 stays hidden and the wall is
        // not laid out again.
        game.m_wallTiles[68].shown = 1;
        Script({10, 10}, {0, -1, -1, 0});
        ClearRecords();
        ASSERT_EQ(c.act(), 1);
        EXPECT_EQ(game.meldCopy[10], -1);
        EXPECT_EQ(game.Own(0).shown, 0);
        EXPECT_FALSE(game.Called("LayoutWall"));

        // A wall record outside the wall is not used.
        game.SetOwnHand({-1, 4, 13, 22, 31, 1});
        for (int wall : {0, 500, -3}) {
            Script({10, 10}, {0, 57, wall, 0});
            ClearRecords();
            ASSERT_EQ(c.act(), 1);
            EXPECT_FALSE(game.Called("LayoutWall")) << wall;
            EXPECT_EQ(game.Own(0).nFace, 57);
        }
    }
}

TEST_F(KongPengChiTest, TheConcealedKongsClockAndOffers) {
    const struct {
        std::vector<int> reply;
        int lit;
        bool offersKong;
        bool offersHu;
    } cases[] = {
        {{0, 57, 70, 8, 100, 13, 0}, 0, true, true},  // 113 left: the test passes
        {{0, 57, 70, 8, 100, 14, 0}, 0, false, true}, // 114: no kong offer
        {{0, 57, 70, 8, 1, 2, 3}, 1, false, false},   // a flower in the hand: no offers
    };
    // The seconds go from 10 to 13 in every case, whatever the reply words are, so the value does
    // not come from the reply. Words 4, 5 and 6 are passed to the wall-left test: 100 + 13 = 113
    // passes, 114 fails.
    for (const auto& c : cases) {
        game.SetOwnHand({-1, 4, 13, 22, 31, 1});
        game.m_nSecondsLeft = 10;
        game.lit = c.lit;
        Script({10}, c.reply);
        ClearRecords();
        ASSERT_EQ(game.DeclareConcealedKong(13), 1);
        EXPECT_EQ(game.m_nSecondsLeft, 13);
        EXPECT_EQ(game.Called("OfferSelfKong"), c.offersKong) << c.reply[5];
        EXPECT_EQ(game.Called("OfferSelfHu 8"), c.offersHu);
        EXPECT_TRUE(game.Called("ShowClaimButton 2,0"));
        // The last drawn tile is reply word 1.
        EXPECT_EQ(game.m_nLastDrawnTile, 57);
    }
}

// A refused concealed kong ends the kong choice once: in the pick as the
// kong button's second press, a kong declared at once by cancelling it.
// Either way the kong button goes off: pressed again it would only send the
// kong the server refused.
TEST_F(KongPengChiTest, ARefusedConcealedKongEndsTheChoice) {
    // The peng and hu offers are there besides the kong, and place 2 starts locked. In mode 0,
    // outside the pick, a refusal is undone in place: buttons 1 and 4 come back, 3 does not
    // because no chi was offered, and place 2 unlocks.
    game.SetOwnHand({-1, 4, 13, 22, 31, 1});
    Offer(CMJGame::kClaimPeng, 1, 17, {8, 26});
    Offer(CMJGame::kClaimKong, kChair, 13, {4, 22, 31});
    game.m_ClaimOffers[CMJGame::kClaimHu].offered = 1;
    game.Own(2).locked = 1;
    game.m_nOperationMode = 0;
    Script({1030});
    ClearRecords();
    EXPECT_EQ(game.DeclareConcealedKong(13), 0);
    EXPECT_EQ(request.Codes(), (std::vector<DWORD>{229047}));
    EXPECT_FALSE(game.Called("OnGangButton"));
    EXPECT_TRUE(game.Called("ShowClaimButton 1,1"));
    EXPECT_TRUE(game.Called("ShowClaimButton 4,1"));
    EXPECT_FALSE(game.Called("ShowClaimButton 3,1"));
    EXPECT_EQ(game.Own(2).locked, 0);
    EXPECT_EQ(game.m_nOperationMode, 0);
    EXPECT_TRUE(game.Called("ShowClaimButton 2,0"));
    EXPECT_FALSE(game.Called("ShowClaimButton 2,1"));
    // The kong offer is cleared, so the kong button cannot send the refused kong again.
    EXPECT_EQ(game.m_ClaimOffers[CMJGame::kClaimKong].offered, 0);

    // The offer is made again, because the first part cleared it.
    Offer(CMJGame::kClaimKong, kChair, 13, {4, 22, 31});
    game.m_nOperationMode = 2; // the pick
    Script({1030});
    ClearRecords();
    EXPECT_EQ(game.DeclareConcealedKong(13), 0);
    // In the pick, exactly these two calls are made, in this order. The kong button's press
    // handler ends the pick before the button is hidden.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"OnGangButton", "ShowClaimButton 2,0"}));
    EXPECT_EQ(game.m_ClaimOffers[CMJGame::kClaimKong].offered, 0);
}

// The kong button with one possible kong declares it at once; refused, the
// kong is not declared again.
TEST_F(KongPengChiTest, ASingleKongRefusedIsDeclaredOnce) {
    // The hand holds 13 together with 4, 22 and 31, the one possible kong, so the kong choice
    // declares it straight away.
    game.SetOwnHand({1, 4, 13, 22, 31, 2, 3});
    game.m_nOperationMode = 0;
    Offer(CMJGame::kClaimHu, kChair, 1, {});
    // Three refusals are scripted but only one request is sent, which shows the kong is not
    // declared again.
    Script({1030, 1030, 1030});
    game.PrepareKongChoice();
    EXPECT_EQ(request.Codes(), (std::vector<DWORD>{229047}));
    // Cancelled in place, not by pressing the kong button again.
    EXPECT_FALSE(game.Called("OnGangButton"));
    EXPECT_TRUE(game.Called("ShowClaimButton 4,1"));
    EXPECT_EQ(game.m_nOperationMode, 0);
    // After the refusal no place in the hand, 0 to 6, is left locked.
    for (int place = 0; place <= 6; ++place)
        EXPECT_EQ(game.Own(place).locked, 0) << place;
}

TEST_F(KongPengChiTest, OwnTurnLocksAfterAKong) {
    // Another chair runs wild discards: only the drawn-tile place stays playable.
    game.SetOwnHand({-1, 4, 13, 22, 31, 1, 2});
    // A run of 1 for chair 1 is enough to lock every place except the drawn-tile place.
    game.m_nWildDiscardRun[1] = 1;
    Script({10}, {0, 57, 70, 8});
    ASSERT_EQ(game.DeclareConcealedKong(13), 1);
    EXPECT_EQ(game.Own(0).locked, 0);
    for (int place = 1; place <= 6; ++place)
        EXPECT_EQ(game.Own(place).locked, 1) << place;

    // The own chair's run does not count.
    game.ResetRuleState();
    game.SetOwnHand({-1, 4, 13, 22, 31, 1, 2});
    // A run of 2 on the own chair locks nothing, and place 5 stays free.
    game.m_nWildDiscardRun[kChair] = 2;
    Script({10}, {0, 57, 70, 8});
    ASSERT_EQ(game.DeclareConcealedKong(13), 1);
    EXPECT_EQ(game.Own(5).locked, 0);

    // A forbidden index that the replacement tile has is cleared; the other locks its tiles.
    game.ResetRuleState();
    // Places 5 to 7 hold 1, 10 and 57, and tile 10 has the same index as tile 1. Index slot 0
    // takes 57's index and slot 1 takes 1's index.
    game.SetOwnHand({-1, 4, 13, 22, 31, 1, 10, 57});
    game.m_nForbiddenIndex[0] = game.GetTileIndex(57);
    game.m_nForbiddenIndex[1] = game.GetTileIndex(1);
    Script({10, 10}, {0, 57, 70, 8});
    ASSERT_EQ(game.DeclareAddedKong(13), 1);
    // Slot 0 is cleared because the replacement tile 57 has its index, and place 7, also 57, stays
    // unlocked. Slot 1 stays and keeps tiles 1 and 10 locked.
    EXPECT_EQ(game.m_nForbiddenIndex[0], 0);
    EXPECT_EQ(game.m_nForbiddenIndex[1], game.GetTileIndex(1));
    EXPECT_EQ(game.Own(5).locked, 1);  // tile 1
    EXPECT_EQ(game.Own(6).locked, 1);  // tile 10, the same index
    EXPECT_EQ(game.Own(0).locked, 0);  // the replacement, 57
    EXPECT_EQ(game.Own(7).locked, 0);
}

TEST_F(KongPengChiTest, AnAddedKongWhileAClaimWaitsSkipsTheKongCall) {
    game.SetOwnHand({-1, 4, 13, 22, 31});
    // With a claim already waiting, only 229049 is sent. The pending flag clears, the discard
    // seconds start, and the kong offer is rewritten to own chair and tile 13.
    game.m_bClaimPending = 1;
    Script({10}, {0, 57, 70, 8});
    EXPECT_EQ(game.DeclareAddedKong(13), 1);
    EXPECT_EQ(request.Codes(), (std::vector<DWORD>{229049}));
    EXPECT_EQ(game.m_bClaimPending, 0);
    EXPECT_EQ(game.m_nSecondsLeft, kDiscardSeconds);
    EXPECT_EQ(game.m_ClaimOffers[CMJGame::kClaimKong].tile, 13);
    EXPECT_EQ(game.m_ClaimOffers[CMJGame::kClaimKong].chair, kChair);

    // The others may rob it: the claim seconds, mode 2.
    game.m_bClaimPending = 0;
    // When the second reply waits, the other chairs may rob the kong, so the claim seconds and
    // mode 2 apply and the call returns 0.
    Script({10, 210050});
    EXPECT_EQ(game.DeclareAddedKong(13), 0);
    EXPECT_EQ(game.m_nSecondsLeft, kClaimSeconds);
    EXPECT_EQ(game.m_nOperationMode, 2);
}

TEST_F(KongPengChiTest, ClaimsCountPerChairAndResetTheHonourRun) {
    // The chair at relative seat 0, from which the chi is taken.
    const int before = game.GetChairOfRelativeSeat(0);
    // A chair of -1 matches no chair, so a concealed or added kong counts no claim. Those two keep
    // the honour run at 2, while the melds from a discard reset it to 0.
    const struct {
        const char* name;
        std::function<int()> act;
        int chair;
        int lastDiscardSeat;
        int honourRun; // a concealed or added kong leaves the run
    } cases[] = {
        {"peng", [&] { return game.MeldPeng(); }, 1, game.GetRelativeSeat(1), 0},
        {"exposed kong", [&] { return game.MeldExposedKong(); }, 1, game.GetRelativeSeat(1), 0},
        {"chi", [&] { return game.MeldChi(); }, before, 0, 0},
        {"concealed kong", [&] { return game.DeclareConcealedKong(13); }, -1, -1, 2},
        {"added kong", [&] { return game.DeclareAddedKong(13); }, -1, -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.ResetRuleState();
        game.m_nHonourDiscardRun = 2;
        game.SetOwnHand({-1, 4, 13, 22, 31, 19, 21, 8, 26});
        game.Own(5).raised = game.Own(6).raised = 1;
        Offer(CMJGame::kClaimKong, 1, 30, {3, 12, 21});
        Offer(CMJGame::kClaimPeng, 1, 17, {8, 26});
        Offer(CMJGame::kClaimChi, before, 20, {19, 21});
        // Both last discards are shown first, so the claimed seat's discard can be seen to be
        // hidden and laid out again.
        game.m_lastDiscards[1].shown = game.m_lastDiscards[0].shown = 1;
        Script({10, 10}, {0, 57, 70, 8});
        ClearRecords();
        ASSERT_NE(c.act(), 0);
        EXPECT_EQ(game.m_nHonourDiscardRun, c.honourRun);
        for (int chair = 0; chair < kSeats; ++chair)
            EXPECT_EQ(game.m_nClaimsFromChair[chair], chair == c.chair ? 1 : 0) << chair;
        if (c.lastDiscardSeat >= 0) {
            EXPECT_EQ(game.m_lastDiscards[c.lastDiscardSeat].shown, 0);
            EXPECT_TRUE(game.Called("LayoutLastDiscards " + std::to_string(c.lastDiscardSeat)));
        }
    }
}

TEST_F(KongPengChiTest, ThePengMeld) {
    // 35 in place 3 has the same index as the claimed 17, and 1 in place 4 does not.
    game.SetOwnHand({-1, 8, 26, 35, 1});
    Offer(CMJGame::kClaimPeng, 1, 17, {8, 26});
    // A chi offer for the same tile is cleared together with the peng offer.
    Offer(CMJGame::kClaimChi, 1, 17, {});
    game.nPointTo = 2;
    game.m_nClaimsFromChair[1] = 2;
    Script({10});
    ASSERT_EQ(game.MeldPeng(), 1);
    // The claim words are chair 1, tile 17, the pair 8 and 26, then -1 and 0 in words 8 and 9.
    EXPECT_EQ(game.meldCopy, Copy({1, 17, 8, 26, -1, 0}));
    EXPECT_EQ(game.m_ClaimOffers[CMJGame::kClaimPeng].offered, 0);
    EXPECT_EQ(game.m_ClaimOffers[CMJGame::kClaimChi].offered, 0);
    EXPECT_EQ(game.m_nSecondsLeft, kDiscardSeconds);
    EXPECT_EQ(game.m_bClockTicks, 0);
    EXPECT_TRUE(game.Called("KW_MoveClockHand 2,6"));
    EXPECT_TRUE(game.Called("OfferSelfKong"));
    // The third claim on chair 1: the claimed tile's index may not be discarded next.
    EXPECT_EQ(game.m_nClaimsFromChair[1], 3);
    EXPECT_EQ(game.m_nForbiddenIndex[0], game.GetTileIndex(17));
    EXPECT_EQ(game.Own(3).locked, 1); // 35, the same index as 17
    EXPECT_EQ(game.Own(4).locked, 0);
    // The next accepted discard clears it.
    ASSERT_EQ(game.DiscardTile(4), 1);
    // The discard of place 4, tile 1, is accepted and clears slot 0.
    EXPECT_EQ(game.m_nForbiddenIndex[0], 0);
}

TEST_F(KongPengChiTest, TheChiPair) {
    const int before = game.GetChairOfRelativeSeat(0);
    const struct {
        const char* name;
        std::vector<int> raised;
        std::vector<int> options;
        std::vector<DWORD> sent;
        std::vector<int> pair;
    } cases[] = {
        {"two raised", {5, 6}, {19, 21, 21, 22}, {229030}, {19, 21}},
        {"one raised, one possible chi", {7}, {21, 22}, {229030}, {21, 22}},
        {"one raised, several chis", {7}, {19, 21, 21, 22}, {}, {}},
        {"three raised", {5, 6, 7}, {19, 21}, {}, {}},
        {"a pair that makes no chi", {5, 8}, {19, 21}, {}, {}},
    };
    // One raised tile is enough only when a single option pair contains it. With two pairs
    // containing 21 or 22, nothing is sent. Three raised tiles, or a pair such as 19 and 50 that
    // is no option, also send nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.SetOwnHand({-1, 1, 2, 3, 4, 19, 21, 22, 50});
        for (int place : c.raised)
            game.Own(place).raised = 1;
        Offer(CMJGame::kClaimChi, before, 20, c.options);
        Script({10});
        ClearRecords();
        const int result = game.MeldChi();
        EXPECT_EQ(request.Codes(), c.sent);
        EXPECT_EQ(result != 0, !c.sent.empty());
        if (!c.pair.empty()) {
            EXPECT_EQ(game.meldCopy, Copy({before, 20, c.pair[0], c.pair[1], -1, 0}));
        }
    }
}

TEST_F(KongPengChiTest, TheThirdChiLocksTheTilesThatMakeTheSameChi) {
    const int before = game.GetChairOfRelativeSeat(0);
    game.SetOwnHand({-1, 19, 21, 11, 29, 1});
    game.Own(1).raised = game.Own(2).raised = 1;
    Offer(CMJGame::kClaimChi, before, 20, {19, 21});
    game.m_nClaimsFromChair[before] = 2;
    // Slot 0 is already taken, so the third chi's claimed index, 20's, goes into slot 1 and slot 0
    // keeps its 7.
    game.m_nForbiddenIndex[0] = 7;
    Script({10});
    ASSERT_NE(game.MeldChi(), 0);
    EXPECT_EQ(game.Own(3).locked, 1); // 11 and 29 complete 19 and 21 as 20 did
    EXPECT_EQ(game.Own(4).locked, 1);
    EXPECT_EQ(game.Own(5).locked, 0);
    EXPECT_EQ(game.m_nForbiddenIndex[0], 7);
    EXPECT_EQ(game.m_nForbiddenIndex[1], game.GetTileIndex(20));
    EXPECT_TRUE(game.Called("ShowClaimButtons 0"));
}

TEST_F(KongPengChiTest, ALookerOnMeldsNoExposedKong) {
    // An onlooker's exposed kong returns 0 before any request is sent, even with a kong offer
    // present.
    app.SetLookOn(TRUE);
    Offer(CMJGame::kClaimKong, 1, 30, {3, 12, 21});
    EXPECT_EQ(game.MeldExposedKong(), 0);
    EXPECT_TRUE(request.sent.empty());
}

TEST_F(KongPengChiTest, TheWallLeftTest) {
    const struct {
        int bits;
        int a, b, c;
        BOOL passes;
    } cases[] = {
        {0, 100, 13, 0, TRUE},   {0, 100, 14, 0, FALSE}, {8, 100, 13, 0, TRUE},  {8, 57, 57, 1, FALSE},
        {1, 100, 11, 0, TRUE},   {1, 100, 12, 0, FALSE}, {1, 100, 13, 1, TRUE},  {9, 100, 12, 0, FALSE},
    };
    // The printed sum a + b is what each case turns on. With bits 0, 113 passes and 114 fails. Bit
    // 8 leaves 113 passing, but 57 + 57 with c = 1 fails. With bit 1 set, 111 passes and 112
    // fails, 113 passes when c is 1, and bits 9 also fail at 112.
    for (const auto& c : cases) {
        app.SetOptionBits(c.bits);
        EXPECT_EQ(game.MayOfferKong(c.a, c.b, c.c), c.passes) << c.bits << " " << c.a + c.b << " " << c.c;
    }
}

} // namespace
} // namespace actionstest
