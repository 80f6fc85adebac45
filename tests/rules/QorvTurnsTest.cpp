// The game's turn and claim rules: what a discard offers to whom, the order
// of claims between several claimers and the holds that make a lower claim
// wait, joker-discard runs, the locks after three melds from one chair.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "rules/ClaimChecks.h"
#include "tests/rules/QorvHands.h"
#include "tests/rules/TableTestSupport.h"

using namespace mj;
using mjtest::Index;
using mjtest::Tile;
using qorvtest::Rig;

namespace {

class QorvTurns : public ::testing::Test {
protected:
    void TearDown() override { SetTileHooks(DefaultTileHooks()); }

    // The ordered wall; the joker is the 9 of bamboo, chair 0 the banker, level 2.
    static std::unique_ptr<Rig<>> MakeTable() {
        auto made = std::make_unique<Rig<>>();
        std::vector<int32_t> order(136);
        std::iota(order.begin(), order.end(), 0);
        made->BuildDeck(order);
        made->m_nTurnedCard = Tile("9s");
        made->m_nBanker = 0;
        made->m_nLevel = 2;
        made->m_nFrontTaken = 53;
        return made;
    }
    // A new table for the next case; `table` is then no longer to be used.
    void Fresh() { owned = MakeTable(); }

    // Hands the chair the first free copies of the written tiles.
    std::vector<TileId> Give(int chair, const std::string& text) {
        std::vector<TileId> given;
        for (TileId wanted : mjtest::Tiles(text)) {
            const TileIndex index = GetTileIndex(wanted, 0);
            for (CardRecord& entry : owned->m_deck) {
                if (entry.nOwner == -1 && entry.nState == kCardInWall &&
                    GetTileIndex(entry.nCard, 0) == index) {
                    entry.nOwner = chair;
                    entry.nState = kCardInHand;
                    ++owned->m_nCounts[chair][index];
                    given.push_back(entry.nCard);
                    break;
                }
            }
        }
        EXPECT_EQ(given.size(), mjtest::Tiles(text).size()) << text;
        return given;
    }

    // The chair discards (the first free copy of) a tile it is given for it.
    TileId Discard(int chair, const std::string& kind) {
        const TileId tile = Give(chair, kind).at(0);
        int32_t list[kHandSlots];
        FillMinusOne(list, kHandSlots);
        list[0] = tile;
        EXPECT_EQ(owned->Discard(chair, list), 1);
        owned->SetStatus(kStatusClaimWindow);
        return tile;
    }

    platform::ScopedVirtualClock clock;
    std::unique_ptr<Rig<>> owned = MakeTable();
    Rig<>& table = *owned;
};

TEST_F(QorvTurns, ClaimsRankByKindAndBySeatAfterTheDiscarder) {
    struct Case {
        int chair, discarder, kind, priority;
    };
    // After chair 0 in play: chair 3 one step, 2 two steps, 1 three steps.
    const Case cases[] = {
        {3, 0, kClaimPeng, 199},
        {1, 0, kClaimPeng, 197},
        {2, 0, kClaimGang, 298},
        {1, 0, kClaimGang, 297},
        {3, 0, kClaimHu, 399},
        {1, 0, kClaimHu, 397},
        {3, 0, kClaimChi, 99},
        {2, 3, kClaimPeng, 199},
        {3, 0, kClaimHu | kClaimPeng, 399},
        {3, 0, 0, 0},
        {0, 0, kClaimPeng, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.ClaimPriority(c.chair, c.discarder, c.kind), c.priority)
            << c.chair << " on " << c.discarder << ", kind " << c.kind;
    MJTableArgs args = CQorvTable::ClientArgs();
    args.dwRuleFlags |= 0x40000;
    CQorvTable several(args);
    EXPECT_EQ(several.ClaimPriority(1, 0, kClaimHu), 400) << "several winners: every hu alike";
}

TEST_F(QorvTurns, ADiscardOffersClaimsByTheBankersRules) {
    struct Case {
        const char* name;
        int banker, level, discarder;
        const char* hands[4];
        int fed; // melds chair 2 took from chair 3 already
        uint32_t options[4];
    };
    const char* waiting = "123m 456m 789m 111z 5p";
    const Case cases[] = {
        {"the banker's discard at level 2: hu for everyone",
         1,
         2,
         1,
         {"46p 12z", "", "55p 34z", waiting},
         0,
         {kClaimChi, 0, kClaimPeng, kClaimHu}},
        {"the banker's discard at level 1: no hu",
         1,
         1,
         1,
         {"46p 12z", "", "55p 34z", waiting},
         0,
         {kClaimChi, 0, kClaimPeng, 0}},
        {"between chairs that are not the banker: no hu",
         0,
         2,
         1,
         {waiting, "", "123s 456s 999p 222z 5p", "46p 12z"},
         0,
         {kClaimHu, 0, 0, 0}},
        {"chi only for the chair after the discarder",
         0,
         2,
         3,
         {"", "46p", "46p", ""},
         0,
         {0, 0, kClaimChi, 0}},
        {"one meld taken from the discarder",
         0,
         2,
         3,
         {"", "", "55p 46p 19m 1z", ""},
         1,
         {0, 0, kClaimPeng | kClaimChi, 0}},
        {"two melds taken from the discarder: nothing more",
         0,
         2,
         3,
         {"", "", "55p 46p 19m 1z", ""},
         2,
         {0, 0, 0, 0}},
        {"two melds taken, but the banker discards",
         2,
         2,
         3,
         {"", "", "55p 46p 19m 1z", ""},
         2,
         {0, 0, kClaimPeng | kClaimChi, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Rig<>& t = *owned;
        t.m_nBanker = c.banker;
        t.m_nLevel = c.level;
        t.m_nMeldFed[2][3] = c.fed;
        for (int chair = 0; chair < 4; ++chair)
            Give(chair, c.hands[chair]);
        Discard(c.discarder, "5p");
        for (int chair = 0; chair < 4; ++chair) {
            if (chair == c.discarder)
                continue;
            EXPECT_EQ(t.ClaimOptions(chair), c.options[chair]) << "chair " << chair;
            EXPECT_EQ(t.m_bClaimDecided[chair], c.options[chair] == 0) << "chair " << chair;
        }
    }
}

TEST_F(QorvTurns, NoPengOnAKindThatWentBySinceTheOwnDiscard) {
    Give(2, "55p 12z");
    Discard(3, "5p");
    EXPECT_EQ(table.ClaimOptions(2), static_cast<uint32_t>(kClaimPeng));
    Discard(3, "5p");
    EXPECT_EQ(table.ClaimOptions(2), 0u) << "a 5 went by since chair 2's own last discard";
    int32_t list[kHandSlots];
    FillMinusOne(list, kHandSlots);
    list[0] = Give(2, "7m").at(0);
    table.Discard(2, list);
    EXPECT_EQ(table.m_nDiscardsSinceOwn[2][Index("5p")], 0) << "its own discard starts the memory again";
}

TEST_F(QorvTurns, NoWinOnTheOwnLastDiscardOrForTheBankerOnWhatWentBy) {
    // Chair 2 waits on the east; its last discard was an east.
    Give(2, "123m 456m 789m 111s 1z");
    Discard(2, "1z");
    Discard(0, "1z");
    EXPECT_EQ(table.ClaimOptions(2), 0u) << "a chair that is not the banker may not win on its last discard";
    // The banker waits on the south: on the first south it may win, not
    // once a south went by since its own last discard.
    Give(0, "123p 456p 789p 999m 2z");
    Discard(0, "3z");
    Discard(3, "2z");
    EXPECT_EQ(table.ClaimOptions(0), static_cast<uint32_t>(kClaimHu));
    Discard(1, "2z");
    EXPECT_EQ(table.ClaimOptions(0), 0u);
}

TEST_F(QorvTurns, AJokerRunBlocksTheOthers) {
    Give(1, "55p 12z");
    Give(2, "12m");
    Discard(2, "9s"); // a joker
    EXPECT_EQ(table.m_nJokerDiscardRun[2], 1);
    EXPECT_EQ(table.m_nEventCount[2], 1);
    EXPECT_EQ(table.m_nEvents[2][0], 1);
    Discard(3, "5p");
    EXPECT_EQ(table.ClaimOptions(1), 0u) << "chair 2 is on a joker run";
    EXPECT_EQ(table.IsClaimBlockedByJokerRun(1), 1);
    EXPECT_EQ(table.IsClaimBlockedByJokerRun(2), 0) << "the run's own chair may claim";

    // Everyone else must discard the tile just drawn.
    table.m_nLastDrawn[1] = Give(1, "7m").at(0);
    int32_t list[kHandSlots];
    int32_t out[kHandSlots];
    FillMinusOne(list, kHandSlots);
    list[0] = Give(1, "8m").at(0);
    EXPECT_EQ(table.AcceptDiscard(1, list, 0, 0, out), 0);
    list[0] = table.m_nLastDrawn[1];
    EXPECT_EQ(table.AcceptDiscard(1, list, 0, 0, out), 1);
    AutoActionRecord automatic;
    ASSERT_EQ(table.AutomaticAction(1, &automatic), 1);
    EXPECT_EQ(automatic.nTiles[0], table.m_nLastDrawn[1]);
    // Under a lock too, the drawn tile goes when it is free to.
    table.m_nLockedIndex[1][0] = Index("5p");
    ASSERT_EQ(table.AutomaticAction(1, &automatic), 1);
    EXPECT_EQ(automatic.nTiles[0], table.m_nLastDrawn[1]);

    // A discard that is no joker ends the run.
    Discard(2, "1z");
    EXPECT_EQ(table.m_nJokerDiscardRun[2], 0);
    EXPECT_EQ(table.m_nEventCount[2], 0);
    EXPECT_EQ(table.m_nQuietRun[2], 2) << "a joker, then an honour";
}

TEST_F(QorvTurns, HigherClaimsHoldLowerOnesUntilTheWindowEnds) {
    // The banker (0) discards the 5 of dots: chair 3 (one step after) may
    // chi, chair 1 (three steps) peng, chair 2 (two steps) win.
    Give(3, "46p 11z 19m 9p");
    Give(1, "55p 23z 19m");
    Give(2, "123m 456m 789m 111s 5p");
    Discard(0, "5p");
    ASSERT_EQ(table.ClaimOptions(3), static_cast<uint32_t>(kClaimChi));
    ASSERT_EQ(table.ClaimOptions(1), static_cast<uint32_t>(kClaimPeng));
    ASSERT_EQ(table.ClaimOptions(2), static_cast<uint32_t>(kClaimHu));
    const TileId five = table.Discards(0).back();
    const auto peng = tabletest::Request(1, 0, five);
    const auto chi = tabletest::Request(3, 0, five);

    // The chi waits for the peng and the hu, the peng for the hu.
    EXPECT_EQ(table.IsClaimWindowOpen(chi), 1);
    EXPECT_EQ(table.m_nClaimPriority[3], 1);
    EXPECT_EQ(table.IsHuWindowOpen(peng), 1);
    EXPECT_EQ(table.m_nClaimPriority[1], 197);
    EXPECT_EQ(table.m_bClaimDecided[1], 1);
    EXPECT_EQ(table.ValidateChi(chi), 0) << "a recorded peng outranks the chi";
    EXPECT_EQ(table.IsClaimWindowOver(0), 0);
    // The hu goes ahead: nobody above it.
    ClaimRequest hu = tabletest::WinRequest(2, 0, five, kHowDiscard);
    EXPECT_EQ(table.IsHuClaimHeld(hu), 0);

    // Nine seconds on, the holds let go.
    clock->Advance(8999);
    EXPECT_EQ(table.IsHuWindowOpen(peng), 1);
    clock->Advance(1);
    EXPECT_EQ(table.IsHuWindowOpen(peng), 0);
    EXPECT_EQ(table.m_nClaimPriority[1], 0);
    EXPECT_EQ(table.IsClaimWindowOpen(chi), 0);

    // The waiting chairs count as decided: the hu's pass is the last.
    EXPECT_EQ(table.PassClaim(2), 1);
    EXPECT_EQ(table.ClaimOptions(2), 0u);
    EXPECT_EQ(table.PassClaim(2), 0) << "a second pass changes nothing";
}

TEST_F(QorvTurns, AClaimWithNothingAboveItGoesAhead) {
    // Chair 2 holds three 5 of dots: on the banker's 5 nobody claims above its kong.
    Give(2, "555p 33z");
    Give(3, "77p 44z");
    Discard(0, "5p");
    ASSERT_EQ(table.ClaimOptions(2), static_cast<uint32_t>(kClaimPeng | kClaimGang));
    const auto kong = tabletest::Request(2, 0, table.Discards(0).back());
    EXPECT_EQ(table.IsRobWindowOpen(kong), 0);
    EXPECT_EQ(table.IsSoleClaimant(2, 0), 1);
    EXPECT_EQ(table.ClaimFlags(2) & 0x20, 0x20u);
}

TEST_F(QorvTurns, KongsAndWinsOnADiscardAreChecked) {
    Give(2, "555p 33z");
    Give(3, "123m 456m 789m 11s 46p");
    Discard(0, "5p");
    const TileId five = table.Discards(0).back();
    std::vector<TileId> own;
    for (const CardRecord& entry : table.Deck())
        if (entry.nOwner == 2 && GetTileIndex(entry.nCard, 0) == Index("5p"))
            own.push_back(entry.nCard);
    const ClaimRequest kong = tabletest::Request(2, 0, five, own);
    EXPECT_EQ(table.ValidateExposedKong(kong), 1);
    table.m_nFrontTaken = 112;
    EXPECT_EQ(table.ValidateExposedKong(kong), 0) << "no kong this close to the dead wall";
    table.m_nFrontTaken = 53;

    // A robbing request with no kong to rob is a plain win on the discard.
    ClaimRequest win = tabletest::WinRequest(3, 0, five, kHowRobbing, 1);
    EXPECT_EQ(table.ValidateWinRequest(win), 1);
    EXPECT_EQ(win.How(), kHowDiscard);
    table.SetStatus(kStatusHold);
    ClaimRequest held = tabletest::WinRequest(3, 0, five, kHowDiscard);
    EXPECT_EQ(table.ValidateWinRequest(held), 0) << "nothing goes while the table is held";
}

TEST_F(QorvTurns, AnAddedKongWaitsForThoseWhoMayRobIt) {
    MJTableArgs args = CQorvTable::ClientArgs();
    args.dwRuleFlags |= 0x2000;
    Rig<> robbing(args);
    robbing.SetCounts(1, mjtest::CountsOf("123m 456m 789m 111z 5p"));
    robbing.m_nTurnedCard = Tile("9s");
    robbing.m_dwStatus = kStatusAddedKongPending;
    const ClaimRequest kong = tabletest::Request(2, 2, Tile("5p", 3), {}, 2);
    robbing.DeclarePendingKong(kong);
    EXPECT_EQ(robbing.IsRobWindowOpenSinceKong(kong), 1) << "chair 1 may rob and has not decided";
    EXPECT_EQ(robbing.m_nClaimPriority[2], 300);
    clock->Advance(9000);
    EXPECT_EQ(robbing.IsRobWindowOpenSinceKong(kong), 0);
    robbing.DeclarePendingKong(kong);
    robbing.m_bClaimDecided[1] = 1;
    EXPECT_EQ(robbing.IsRobWindowOpenSinceKong(kong), 0) << "chair 1 has decided";
    EXPECT_EQ(table.IsRobWindowOpenSinceKong(kong), 0) << "no robbing of added kongs without its rule";
}

TEST_F(QorvTurns, SoleClaimantsAndPasses) {
    table.m_dwClaimOptions[1] = kClaimChi;
    table.m_dwClaimOptions[2] = kClaimPeng;
    table.m_dwClaimOptions[0] = kClaimHu;
    EXPECT_EQ(table.IsSoleClaimant(1, 2), 1) << "chi, and chair 1 is after chair 2";
    EXPECT_EQ(table.IsSoleClaimant(1, 0), 0) << "chi, but chair 1 is not after chair 0";
    EXPECT_EQ(table.IsSoleClaimant(2, 0), 1) << "no chi: other chairs' options do not matter";
    EXPECT_EQ(table.IsSoleClaimant(3, 0), 0);
    EXPECT_EQ(table.IsSoleClaimant(2, 2), 0) << "the discarder itself without hu";
    EXPECT_EQ(table.IsSoleClaimant(0, 0), 1) << "the discarder itself with hu";

    for (int c = 0; c < 4; ++c)
        table.m_bClaimDecided[c] = c == 3;
    EXPECT_EQ(table.PassClaim(0), 0);
    EXPECT_EQ(table.PassClaim(1), 0);
    EXPECT_EQ(table.PassClaim(2), 1) << "the last one to decide";
    EXPECT_EQ(table.PassClaim(2), 0);
    EXPECT_EQ(table.PassClaim(7), 0);
    EXPECT_EQ(table.ClaimOptions(0), 0u);
}

TEST_F(QorvTurns, ThreeMeldsFromOneChairLockTiles) {
    // Chair 3 has taken two pengs from chair 0 and takes a third.
    Give(3, "55p 5p 8m 9m 12z");
    table.m_nMeldFed[3][0] = 2;
    ClaimRequest peng = tabletest::Request(3, 0, Tile("5p", 3));
    table.OnPeng(peng);
    EXPECT_EQ(table.m_nMeldFed[3][0], 3);
    EXPECT_EQ(table.m_nLockedIndex[3][0], Index("5p"));
    int32_t list[kHandSlots];
    int32_t out[kHandSlots];
    FillMinusOne(list, kHandSlots);
    list[0] = Tile("5p", 2);
    EXPECT_EQ(table.AcceptDiscard(3, list, 0, 0, out), 0) << "the locked kind may not be discarded";
    AutoActionRecord automatic;
    table.AutomaticAction(3, &automatic);
    EXPECT_EQ(GetTileIndex(automatic.nTiles[0], 0), Index("2z"))
        << "the last tile of the hand that is not locked";
    list[0] = Give(3, "7m").at(0);
    EXPECT_EQ(table.AcceptDiscard(3, list, 0, 0, out), 1);
    table.Discard(3, list);
    EXPECT_EQ(table.m_nLockedIndex[3][0], 0) << "its own discard lifts the lock";

    // The third chi locks the kinds that would chi with its two hand tiles
    // (here 3 and 4 of characters: the 2 and the 5 held).
    Give(1, "2m 5m 5m 9p 1z");
    table.m_nMeldFed[1][2] = 2;
    ClaimRequest chi = tabletest::Request(1, 2, Tile("5m", 3), {Tile("3m", 3), Tile("4m", 3)});
    table.OnChi(chi);
    EXPECT_EQ(table.m_nLockedIndex[1][0], Index("2m"));
    EXPECT_EQ(table.m_nLockedIndex[1][1], Index("5m"));
}

TEST_F(QorvTurns, AThirdChiNeedsTilesLeftToDiscard) {
    // Chair 1 has taken two chis from chair 2 (the chair before it): a chi of
    // 2-3-4 would lock the 1s, and too few other tiles would be left.
    table.m_nMeldFed[1][2] = 2;
    Give(1, "11m 23m");
    EXPECT_EQ(table.CanChiWith(1, Tile("4m")), 0);
    Give(1, "9p");
    EXPECT_EQ(table.CanChiWith(1, Tile("4m")), static_cast<int>(kClaimChi));
    table.m_nMeldFed[1][2] = 1;
    Give(1, "56p");
    EXPECT_EQ(table.CanChiWith(1, Tile("4p")), static_cast<int>(kClaimChi));
}

TEST_F(QorvTurns, FollowingTheBankersFirstDiscard) {
    for (int c : {0, 3, 2, 1}) {
        EXPECT_EQ(table.m_bFollowedBanker, 0);
        Discard(c, "1z");
    }
    EXPECT_EQ(table.m_bFollowedBanker, 1);
}

TEST_F(QorvTurns, WinsOnADiscardFollowTheBanker) {
    // Chairs 1 and 3 both wait on the 5 of dots.
    Give(1, "123m 456m 789m 111z 5p");
    Give(3, "123s 456s 999p 222z 5p");
    Discard(0, "5p");
    const TileId five = table.Discards(0).back();
    EXPECT_EQ(table.EvaluateWinsOnDiscard(1, 0, five), 1) << "the banker's discard: the first after it wins";
    EXPECT_GT(table.WinValue(3), 0);
    EXPECT_EQ(table.WinValue(1), 0);
    EXPECT_EQ(table.FirstWinner(), 3);
    EXPECT_EQ(table.Loser(), 0);

    // Another chair's discard: only the claimer is asked.
    std::fill(std::begin(table.m_nWinValue), std::end(table.m_nWinValue), 0);
    EXPECT_EQ(table.EvaluateWinsOnDiscard(1, 2, five), 1);
    EXPECT_GT(table.WinValue(1), 0);
    EXPECT_EQ(table.WinValue(3), 0);
    EXPECT_EQ(table.FirstWinner(), 1);
    EXPECT_EQ(table.Loser(), 2);
    EXPECT_EQ(table.EvaluateWinsOnDiscard(2, 2, five), 0) << "the discarder does not win on its own tile";
}

TEST_F(QorvTurns, RobbingNeedsItsRuleAndWinnersMayDecideAgain) {
    const TileId tile = Tile("5p", 3);
    int32_t out[8];
    EXPECT_EQ(table.CountWinnersOn(tabletest::Request(2, 0, tile, {}, 1), out), 0) << "no rule 0x1000";
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], tile);
    EXPECT_EQ(out[3], 1);
    EXPECT_EQ(table.CountWinnersOn(tabletest::Request(2, 2, tile, {}, 2), out), 0) << "no rule 0x2000";

    MJTableArgs args = CQorvTable::ClientArgs();
    args.dwRuleFlags |= 0x2000;
    Rig<> robbing(args);
    robbing.SetCounts(1, mjtest::CountsOf("123m 456m 789m 111z 5p"));
    robbing.m_nTurnedCard = Tile("9s");
    robbing.m_dwStatus = kStatusAddedKongPending;
    robbing.m_bClaimDecided[1] = 1;
    EXPECT_EQ(robbing.CountWinnersOn(tabletest::Request(2, 2, tile, {}, 2), out), 1);
    EXPECT_EQ(out[4 + 1], kClaimHu);
    EXPECT_EQ(robbing.m_bClaimDecided[1], 0) << "a chair that may rob decides again";
}

TEST_F(QorvTurns, AKongTakesOnlyTilesOfItsOwnKind) {
    // Chair 1 holds pengs of the 2 of characters and of the 7 of dots and
    // has drawn the fourth 7 of dots and the fourth 2 of characters.
    const std::vector<TileId> twos = Give(1, "222m");
    const std::vector<TileId> sevens = Give(1, "777p");
    for (const std::vector<TileId>* peng : {&twos, &sevens}) {
        MeldRecord meld;
        std::copy(peng->begin(), peng->end(), meld.nTiles);
        table.m_aPeng[1].push_back(meld);
    }
    const TileId seventh = Give(1, "7p").at(0);
    const TileId second = Give(1, "2m").at(0);
    table.m_nTurnChair = 1;
    table.m_dwStatus = kStatusOwnTurn;
    struct Case {
        const char* name;
        std::vector<TileId> peng;
        TileId added;
        int accepted;
    };
    const Case added[] = {
        {"the 7 of dots onto its own peng", sevens, seventh, 1},
        {"the 2 of characters onto its own peng", twos, second, 1},
        {"the 7 of dots onto the 2s' peng", twos, seventh, 0},
        {"the 2 of characters onto the 7s' peng", sevens, second, 0},
    };
    for (const Case& c : added) {
        SCOPED_TRACE(c.name);
        const ClaimRequest request = tabletest::Request(1, 1, c.added, c.peng, 2);
        EXPECT_EQ(table.ValidateAddedKong(request), c.accepted);
        EXPECT_EQ(table.ValidateKong(request), c.accepted) << "kind 2";
    }

    // A kong on a discard (kind 1) takes three tiles of the discard's kind.
    const std::vector<TileId> nines = Give(2, "999p");
    const std::vector<TileId> run = Give(2, "345s");
    const std::vector<TileId> mixed = {nines[0], nines[1], Give(2, "8p").at(0)};
    const TileId nine = Discard(0, "9p");
    const Case onDiscard[] = {
        {"three 9s of dots", nines, nine, 1},
        {"3-4-5 of bamboo", run, nine, 0},
        {"two 9s and an 8 of dots", mixed, nine, 0},
    };
    for (const Case& c : onDiscard) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.ValidateKong(tabletest::Request(2, 0, c.added, c.peng, 1)), c.accepted);
    }
}

TEST_F(QorvTurns, AfterAClaimDuringAJokerRunAnyTileMayGo) {
    // Chairs 0 and 3 are on joker runs; chair 2 discards the 5 of dots and
    // chair 0 pengs it. A turn that begins with a claim drew nothing, so no
    // drawn tile is asked for: neither the joker chair 0 drew and threw, nor
    // a tile drawn on an earlier turn that it still holds.
    struct Case {
        const char* name;
        bool drawnStillHeld;
    };
    const Case cases[] = {{"the drawn joker was thrown", false}, {"an earlier draw is still held", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Rig<>& t = *owned;
        const std::vector<TileId> fives = Give(0, "55p");
        Give(0, "123m 456m 78s 1z 3z");
        const TileId joker = Give(0, "9s").at(0);
        t.m_nLastDrawn[0] = c.drawnStillHeld ? Give(0, "4z").at(0) : joker;
        int32_t list[kHandSlots];
        FillMinusOne(list, kHandSlots);
        list[0] = joker;
        ASSERT_EQ(t.Discard(0, list), 1);
        Discard(3, "9s");
        const TileId five = Discard(2, "5p");
        ASSERT_EQ(t.ClaimOptions(0) & kClaimPeng, static_cast<uint32_t>(kClaimPeng));
        const ClaimRequest peng = tabletest::Request(0, 2, five, fives);
        ASSERT_EQ(t.ValidatePeng(peng), 1);
        ASSERT_EQ(t.ExecutePeng(peng), 0);
        ASSERT_EQ(t.m_nJokerDiscardRun[3], 1) << "chair 3's run goes on";

        int32_t hand[kHandSlots];
        const int held = t.GetChairCards(0, hand, kHandSlots);
        ASSERT_EQ(held, c.drawnStillHeld ? 11 : 10);
        for (int i = 0; i < held; ++i) {
            FillMinusOne(list, kHandSlots);
            list[0] = hand[i];
            int32_t out[kHandSlots];
            EXPECT_EQ(t.AcceptDiscard(0, list, 0, 0, out), 1) << "tile " << hand[i];
        }
        AutoActionRecord automatic;
        ASSERT_EQ(t.AutomaticAction(0, &automatic), 1);
        EXPECT_EQ(t.HoldsCard(0, automatic.nTiles[0]), 1) << "the automatic discard is a tile of the hand";
    }
}

TEST_F(QorvTurns, IdleChairsTakeTurns) {
    EXPECT_EQ(table.NextIdleChair(0), -1);
    EXPECT_EQ(table.NextIdleChair(1), -1);
    EXPECT_EQ(table.NextIdleChair(0), -1);
    EXPECT_EQ(table.NextIdleChair(0), 2) << "the first chair two behind the most";
    EXPECT_EQ(table.m_nIdleCounter[2], 0);
    EXPECT_EQ(table.NextIdleChair(4), -1);
    EXPECT_EQ(table.NextIdleChair(-1), -1);
}

TEST_F(QorvTurns, KongsStopBeforeTheDeadWall) {
    table.m_nFrontTaken = 111;
    EXPECT_EQ(table.KongAllowed(), 1);
    table.m_nBackTaken = 1;
    EXPECT_EQ(table.KongAllowed(), 0);
    table.m_bIndicatorPassed = 1;
    EXPECT_EQ(table.KongAllowed(), 1) << "114 once the indicator is passed";
    table.m_nBackTaken = 3;
    EXPECT_EQ(table.KongAllowed(), 0);
}

TEST_F(QorvTurns, AFlowerIsNoKongOfTheRun) {
    const TileId flower = 136;
    table.m_deck.push_back(CardRecord{flower, 4, 1, kCardInHand, 2});
    table.m_nCounts[2][41] = 1;
    ClaimRequest request;
    request.nChair = 2;
    request.nSecond = flower;
    EXPECT_EQ(table.ExecuteFlower(request), 0);
    EXPECT_EQ(table.m_nKongRun, 0);
    EXPECT_EQ(table.m_aFlowers[2].size(), 1u);
    EXPECT_EQ(table.m_nCounts[2][41], 0);
}

} // namespace
