// A whole hand of the game on a fixed wall: the start at the dice, a peng
// that outranks a chi on the banker's discard, the banker's self-drawn win
// and its settlement in the game-over record.

#include <gtest/gtest.h>

#include "rules/ClaimChecks.h"
#include "tests/rules/QorvHands.h"
#include "tests/rules/TableTestSupport.h"

using namespace mj;
using namespace tabletest;
using qorvtest::Rig;

namespace {

class QorvHand : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // The fixed wall is played as laid out: no re-deal at the start.
        WritePrivateProfileString("reRandomCardCount", "-1", "0", (m_folder / "QorvSvr.ini").c_str());
    }
    void TearDown() override {
        SetTileHooks(DefaultTileHooks());
        TableFixture::TearDown();
    }
};

TEST_F(QorvHand, APengOutranksAChiAndTheBankerDrawsItsWin) {
    TilePool pool;
    std::vector<TileId> five;
    std::vector<TileId> chiTiles;
    std::vector<TileId> pengTiles;
    TileId lastDiscard = -1;
    TileId winTile = -1;
    TileId indicator = -1;
    auto plan = [&](const Geometry&) {
        WallPlan p = FiveForTheNextSeatsChi(pool, five, chiTiles);
        pengTiles = pool.TakeAll("55p");
        p.hands[3] = pool.TakeAll("234s 678s 56m 77z");
        lastDiscard = pool.Take("3z");
        p.hands[3].push_back(lastDiscard);
        p.hands[3].insert(p.hands[3].end(), pengTiles.begin(), pengTiles.end());
        winTile = pool.Take("2z");
        p.front = {winTile};
        indicator = pool.Take("9s");
        p.indicator = indicator;
        return p;
    };
    auto table = StartOnWall<Rig<>>(CQorvTable::ClientArgs(), plan, GameWalk());
    const Geometry& g = m_geometry;
    const int banker = g.Seat(0);
    const int next = g.Seat(1);
    const int last = g.Seat(3);

    // The start: the wall broken at the dice, the joker shown four tiles a
    // pip back from the head, the level doubled by a pair or eight and more.
    std::vector<uint8_t> start(table->StartDataSize());
    ASSERT_EQ(table->FillStartData(start, banker, 0), 1);
    const int die1 = Field(start, 164);
    const int die2 = Field(start, 168);
    const int pips = die1 + die2;
    const int level = pips >= 8 || die1 == die2 ? 2 : 1;
    EXPECT_EQ(table->Level(), level);
    EXPECT_EQ(table->IndicatorPos(), ((g.head - 4 * pips) % 136 + 136) % 136);
    EXPECT_EQ(table->TurnedCard(), indicator);
    EXPECT_EQ(table->FrontTaken(), 53);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(table->CountChairCards(c), c == banker ? 14 : 13);

    // The banker discards its 5 of dots: the chair after it may chi, the
    // last one peng; the chi waits and the peng goes ahead.
    Referee referee(*table, *m_clock);
    referee.Discard(banker, five[0]);
    EXPECT_EQ(table->ClaimOptions(next), static_cast<uint32_t>(kClaimChi));
    EXPECT_EQ(table->ClaimOptions(last), static_cast<uint32_t>(kClaimPeng));
    EXPECT_EQ(table->ClaimOptions(g.Seat(2)), 0u);
    const ClaimRequest chi = Request(next, banker, five[0], chiTiles);
    const ClaimRequest peng = Request(last, banker, five[0], pengTiles);
    EXPECT_EQ(table->IsClaimWindowOpen(chi), 1);
    EXPECT_EQ(table->IsHuWindowOpen(peng), 0);
    ASSERT_EQ(table->ValidatePeng(peng), 1);
    ASSERT_EQ(table->ExecutePeng(peng), 0);
    EXPECT_EQ(table->ValidateChi(chi), 0);
    std::vector<uint8_t> data(table->GameDataSize());
    ASSERT_EQ(table->FillGameData(data, last, 0), 1);
    EXPECT_EQ(Field(data, 5032 + 4 * banker), 1) << "a meld taken from the banker";

    // The last chair discards; nobody claims; the banker draws the south it
    // waits on and wins.
    referee.Discard(last, lastDiscard);
    EXPECT_EQ(referee.PassAndDraw(), winTile);
    ClaimRequest win = WinRequest(banker, banker, winTile, kHowSelfDrawn);
    ASSERT_EQ(table->ValidateWinRequest(win), 1);
    ASSERT_EQ(table->EvaluateClaimsOnAction(win), 1);
    EXPECT_EQ(table->WinValue(banker), 1);
    table->SetResultFlags();
    EXPECT_EQ(table->EndWord(), kResultSelfDrawn);

    std::vector<uint8_t> over(table->GameOverSize());
    ASSERT_EQ(table->FinishGame(over, banker, 0, LevelNameMap{}), 1);
    // Each other chair loses twice the value, doubled by the level; the banker takes it all.
    const int32_t loss = -2 * (1 << level);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const int32_t settle = c == banker ? -3 * loss : loss;
        EXPECT_EQ(Field(over, 56 + 4 * c), settle);
        EXPECT_EQ(Field(over, 288 + 4 * c), 10 * settle) << "times the base stake";
        EXPECT_EQ(Field(over, 1764 + 172 * c + 140), c == banker ? 1 : 0) << "the hand value";
    }
    EXPECT_EQ(Field(over, 1764 + 172 * banker + 12 + 4 * 1), 1) << "self-drawn";
    EXPECT_EQ(Field(over, 692), banker) << "the winner deals the next hand";
    EXPECT_EQ(Field(over, 1684), 1 << level);
    EXPECT_EQ(table->Level(), 2) << "the banker won: the level rises";
}

} // namespace
