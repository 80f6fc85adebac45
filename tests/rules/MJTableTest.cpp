/*
 * Drives the generic mahjong table through a subclass, ScoringTable, that values every complete
 * hand and settles it by simple payment rules. The fixture starts each table on a planned wall,
 * built from a TilePool so that every named TileId is a distinct tile, and a Referee carries out
 * discards and draws against the fixture's clock. Each claim is first validated and then executed.
 * A win is evaluated with EvaluateClaimsOnAction, and SetResultFlags must run before EndWord or
 * FinishGame is read. FinishGame writes the game-over record, and EndGame applies it to choose the
 * next banker. The binary records (table info, start data, game over) are checked at fixed byte
 * offsets through Field.
 */
#include "rules/MJTable.h"

#include "rules/ClaimChecks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "tests/rules/TableTestSupport.h"

using namespace mj;
using namespace tabletest;

namespace {

// The generic mahjong table scores every hand 0, so it never has a winner; a
// game scores a complete hand with its own rules. This one values every
// complete hand at 2 and settles it plainly: on a discard the loser pays the
// winner the value, on a self-draw every other chair pays it.
class ScoringTable : public CMJTable {
public:
    using CMJTable::CMJTable;
    // ScoreHand returns this value on every call, whatever the hand. Setting it to 3 in the
    // contract cases makes the shifts between payers show up in the settlement.
    int nValue = 2;
    bool bEveryonePays = false; // every chair that did not win pays every winner

    // The base ScoreHand still runs so that it fills the result (dwShape and dwWait are read
    // later). Its own score is ignored, and nValue is returned instead.
    int ScoreHand(int chair, TileId tile, HandResult* result, int how) override {
        CMJTable::ScoreHand(chair, tile, result, how);
        return nValue;
    }
    // Fills the per-chair deltas from m_nWinValue in one of three ways: everyone pays, a discard
    // loser pays, or a self-draw where all other chairs pay. The hook returns 0 in every case.
    int BeforeContractHook(std::span<uint8_t>, int, int32_t* deltas) override {
        // The first winner is read once here. Only the self-draw branch uses it.
        const int winner = m_nFirstWinner;
        // bEveryonePays is part of the loop condition, so the whole nested loop runs only in that
        // mode. Example with value 3 and two winners: each winner collects 3 from each of the two
        // non-winners, so each winner gets +6 and each non-winner gets -6.
        for (int w = 0; bEveryonePays && w < m_nChairs; ++w) {
            // A chair w whose value is not positive did not win, so it collects nothing and its
            // inner loop stops at once.
            for (int c = 0; c < m_nChairs && m_nWinValue[w] > 0; ++c) {
                if (m_nWinValue[c] <= 0) {
                    deltas[w] += m_nWinValue[w];
                    deltas[c] -= m_nWinValue[w];
                }
            }
        }
        // Returning here keeps the discard and self-draw payments below from being added a second
        // time.
        if (bEveryonePays)
            return 0;
        // On a discard, each chair with a positive value is paid that value by m_nLoser. In the
        // two-waits hand, the first winner gets +2 and the banker gets -2.
        for (int c = 0; c < m_nChairs; ++c) {
            if (m_nWinValue[c] <= 0)
                continue;
            if (m_nLoser >= 0) {
                deltas[c] += m_nWinValue[c];
                deltas[m_nLoser] -= m_nWinValue[c];
            }
        }
        // A negative loser means a self-draw. Only m_nFirstWinner collects, taking its value from
        // every other chair. With value 2 and four chairs, the winner gets +6 and each of the
        // others gets -2, which is the settle table the self-drawn test expects.
        if (m_nLoser < 0 && winner >= 0) {
            for (int c = 0; c < m_nChairs; ++c) {
                if (c == winner)
                    continue;
                deltas[c] -= m_nWinValue[winner];
                deltas[winner] += m_nWinValue[winner];
            }
        }
        return 0;
    }
    // Records that `from` fed `to` three pengs, as a contract needs.
    void FeedThreePengs(int from, int to) { m_nPengFed[from][to] = 3; }
};

// Maps levels 0 to 5 to name records. The fifth text is the longest, and the test expects it cut
// to fit the field.
LevelNameMap LevelNames() {
    LevelNameMap names;
    const char* texts[] = {"新手", "学徒", "雀士", "雀豪", "一二三四五六七八九十", "雀圣"};
    for (int level = 0; level < 6; ++level) {
        LevelNameRecord record;
        record.nLevel = level;
        // The copy stops one byte short of the field size, so a longer text is cut at that limit.
        std::strncpy(record.szName, texts[level], sizeof record.szName - 1);
        names[level] = record;
    }
    return names;
}

// The tiles of the hand with every kind of meld, by seat (0 the banker, then
// in play order). The banker discards 1m, which seat 2 pengs; seat 2
// discards 4s, which seat 3 chis; seat 3 discards 7p, which the banker kongs;
// the banker kongs its four souths, discards 9s; seat 1 draws and discards
// 8m; seat 2 draws the last 1m and adds it to its peng; seat 3 draws the red
// dragon it waits on and wins.
struct MeldHand {
    // The wall for the hand: the indicator, the four dealt hands by seat, then the tiles drawn
    // from the front in order, and the supplement tiles drawn from the back end after kongs.
    WallPlan plan;
    TileId discard1m, peng1m[2], last1m;
    TileId discard4s, chi[2];
    TileId discard7p, kong7p[3];
    TileId souths[4];
    TileId discard9s;
    TileId front8m, winTile, back[3];

    // Each Take removes one tile from the pool, so the copies kept by name (the 1m of the peng,
    // the fourth 7p, the winning 5z) are exactly the tiles the test follows. The hands come to 14,
    // 13, 13 and 13 tiles.
    MeldHand() {
        TilePool pool;
        plan.indicator = pool.Take("9p"); // every dots nine is a joker
        discard1m = pool.Take("1m");
        peng1m[0] = pool.Take("1m");
        peng1m[1] = pool.Take("1m");
        last1m = pool.Take("1m");
        // The banker holds three 7p. The fourth 7p is seat 3's discard, which completes the
        // exposed kong.
        for (TileId& t : kong7p)
            t = pool.Take("7p");
        discard7p = pool.Take("7p");
        for (TileId& t : souths)
            t = pool.Take("2z");
        discard9s = pool.Take("9s");
        discard4s = pool.Take("4s");
        chi[0] = pool.Take("5s");
        chi[1] = pool.Take("6s");

        plan.hands[0] = {discard1m, kong7p[0], kong7p[1], kong7p[2], souths[0],
                         souths[1], souths[2], souths[3], discard9s};
        for (TileId t : pool.TakeAll("3z 4z 6z 2s 8p"))
            plan.hands[0].push_back(t);
        // Seat 1 only draws and discards 8m during the hand, so its hand needs no named tiles.
        plan.hands[1] = pool.TakeAll("99m 33s 78s 456p 11z 3z 6z");
        plan.hands[2] = {peng1m[0], peng1m[1], discard4s};
        for (TileId t : pool.TakeAll("55p 88p 11s 45m 44z"))
            plan.hands[2].push_back(t);
        // Seat 3 chis 4s with 5s and 6s, then discards 7p. That leaves 234m 678m 345p and a single
        // 5z, so drawing the second 5z completes a pair wait.
        plan.hands[3] = {chi[0], chi[1], discard7p};
        for (TileId t : pool.TakeAll("234m 678m 345p 5z"))
            plan.hands[3].push_back(t);

        // The front tiles come in the order drawn: seat 1 draws 8m, seat 2 draws the last 1m, and
        // seat 3 draws the winning 5z.
        front8m = pool.Take("8m");
        winTile = pool.Take("5z");
        plan.front = {front8m, last1m, winTile};
        // The back tiles are the three supplements: two for the banker's kongs and one for seat
        // 2's added kong.
        back[0] = pool.Take("1p");
        back[1] = pool.Take("2p");
        back[2] = pool.Take("6z");
        plan.back = {back[0], back[1], back[2]};
    }
};

class MJTableTest : public TableFixture {
protected:
    // The lambda ignores the geometry it is given and returns the plan unchanged, so every test
    // sees the tiles exactly as planned.
    std::unique_ptr<ScoringTable> Start(const MJTableArgs& args, const WallPlan& plan) {
        return StartOnWall<ScoringTable>(args, [&](const Geometry&) { return plan; });
    }
    // The buffer is sized by StartDataSize, and FillStartData must return 1. A buffer that is too
    // short gives 0, as the short-buffer test checks.
    std::vector<uint8_t> StartData(CMJTable& table, int chair) {
        std::vector<uint8_t> record(table.StartDataSize());
        EXPECT_EQ(table.FillStartData(record, chair, 0), 1);
        return record;
    }
};

TEST_F(MJTableTest, AHandWithEveryMeldEndsInASelfDrawnWin) {
    const MeldHand hand;
    auto table = Start(MJTableArgs{}, hand.plan);
    const Geometry& g = m_geometry;
    // Seat(0) is the banker, and Seat(1) to Seat(3) follow in play order. These are chair numbers,
    // which need not equal the seat index.
    const int banker = g.Seat(0), first = g.Seat(1), second = g.Seat(2), third = g.Seat(3);
    Referee referee(*table, *m_clock);

    // The deal: 14 tiles for the banker, 13 for the others, 53 from the front.
    EXPECT_EQ(table->CountChairCards(banker), 14);
    for (int seat = 1; seat < 4; ++seat)
        EXPECT_EQ(table->CountChairCards(g.Seat(seat)), 13);
    // The deal takes 14 + 3 × 13 = 53 tiles from the front of the wall.
    EXPECT_EQ(table->FrontTaken(), 53);
    // Wall positions wrap modulo the 136 tiles of the set, starting from the head.
    EXPECT_EQ(table->DrawPos(), (g.head + 53) % 136);
    EXPECT_EQ(table->TurnedCard(), hand.plan.indicator) << "the joker is the indicator tile itself";

    std::vector<uint8_t> info(MJTableInfo::kSlotSize);
    ASSERT_EQ(table->FillTableInfo(info), 1);
    const std::vector<uint8_t> start = StartData(*table, banker);
    EXPECT_EQ(Field(info, 32), 1);
    EXPECT_EQ(Field(info, 40), 10) << "base stake";
    EXPECT_EQ(Field(info, 44), banker);
    EXPECT_EQ(Field(info, 48), 1) << "dealer run";
    EXPECT_EQ(Field(info, 52), banker) << "turn";
    EXPECT_EQ(Field(info, 56), 0x101) << "playing, banker's own turn";
    EXPECT_EQ(Field(info, 60), 0) << "the banker's dealt hand does not win";
    EXPECT_EQ(Field(info, 64), banker) << "the deal starts at the banker";
    EXPECT_EQ(Field(info, 68), banker);
    EXPECT_EQ(Field(info, 72), 20);
    EXPECT_EQ(Field(info, 76), 0x7FFFFFFF);
    EXPECT_EQ(Field(info, 80), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Field(info, 92 + 4 * i), Field(start, 164 + 4 * i)) << "die " << i;
    EXPECT_EQ(Field(info, 104), 0) << "no second pair without rule flag 0x10000000";
    // s is the sum of the first two dice. It fixes both the head and the indicator position.
    const int s = Field(start, 164) + Field(start, 168);
    // Example with banker 0 and s = 7: (0 − 3 + 4) × 34 + 14 = 48, so the head is at 48.
    EXPECT_EQ(g.head, ((banker - s % 4 + 4) * 34 + 2 * s) % 136);
    // The indicator lies 2s tiles before the head, wrapped into 0 to 135. With head 48 and s = 7,
    // it is at 34.
    EXPECT_EQ(g.indicator, ((g.head - 2 * s) % 136 + 136) % 136);
    EXPECT_EQ(Field(info, 112), 1) << "chi allowed";
    EXPECT_EQ(Field(info, 128), g.head);
    EXPECT_EQ(Field(info, 132), g.indicator);
    EXPECT_EQ(Field(info, 136), hand.plan.indicator);
    EXPECT_EQ(Field(info, 140), -1);
    EXPECT_EQ(Field(info, 144), hand.plan.indicator);
    EXPECT_EQ(Field(info, 148), 0);
    EXPECT_EQ(Field(info, 152), (g.head + 53) % 136);
    EXPECT_EQ(Field(info, 156), 10);
    EXPECT_EQ(Field(info, 160), 2);
    EXPECT_EQ(Field(start, 128), banker);
    EXPECT_EQ(Field(start, 180), 0x101);
    EXPECT_EQ(Field(start, 184), banker);
    EXPECT_EQ(Field(start, 560), banker) << "first receiver";
    EXPECT_EQ(Field(start, 3648), g.head);
    EXPECT_EQ(Field(start, 5792), 1);
    EXPECT_EQ(Field(start, 5796), -1);
    EXPECT_EQ(Field(start, 5800), 53);
    EXPECT_EQ(Field(start, 5808), (g.head + 53) % 136);
    EXPECT_EQ(Field(start, 5844), -1) << "no pending kong";
    // Each chair's hand occupies 256 bytes, four per tile, starting at offset 696. The banker's
    // first 14 entries hold its tiles. Another chair's slot reads -1 when the record is filled for
    // the banker.
    for (int i = 0; i < 14; ++i)
        EXPECT_NE(Field(start, 696 + 256 * banker + 4 * i), -1) << "the banker sees its own tiles";
    EXPECT_EQ(Field(start, 696 + 256 * first), -1) << "and no one else's";

    // The banker's 1m: seat 2 alone can peng it.
    referee.Discard(banker, hand.discard1m);
    EXPECT_EQ(table->ClaimOptions(second), static_cast<uint32_t>(kClaimPeng));
    // Flag 0x20 marks the only claimant, and it is cleared when two chairs can claim.
    EXPECT_EQ(table->ClaimFlags(second), 0x20u) << "the only claimant";
    EXPECT_EQ(table->ClaimOptions(first), 0u);
    const ClaimRequest peng = Request(second, banker, hand.discard1m, {hand.peng1m[0], hand.peng1m[1]});
    // Validation returns 1 when the request is allowed. Execution returns 0 on success and -1 for
    // a chair or tile outside the table.
    ASSERT_EQ(table->ValidatePeng(peng), 1);
    ASSERT_EQ(table->ExecutePeng(peng), 0);
    EXPECT_EQ(table->GetTurnChair(), second);
    // 0x5E0 masks the turn and after-meld status bits, so the other status bits are ignored.
    EXPECT_EQ(table->Status() & 0x5E0, kStatusOwnTurn | kStatusAfterPeng);
    EXPECT_EQ(table->StateOf(hand.peng1m[0]), kTilePengHand);
    EXPECT_EQ(table->StateOf(hand.discard1m), kTilePengClaimed);
    EXPECT_TRUE(table->Discards(banker).empty()) << "a claimed tile leaves the discards";
    // After the peng, seat 2 holds 13 − 2 = 11 tiles, before its discard.
    EXPECT_EQ(table->CountChairCards(second), 11);

    // Seat 2's 4s: seat 3, the chair after it, chis once the turn passes.
    referee.Discard(second, hand.discard4s);
    EXPECT_EQ(table->ClaimOptions(third), static_cast<uint32_t>(kClaimChi));
    // 10 s is past the 9.5 s mark at which the claim window is over, so the turn may pass and the
    // chi be made.
    m_clock->Advance(10000);
    ASSERT_EQ(table->IsClaimWindowOver(second), 1);
    ASSERT_EQ(table->PassTurn(), third);
    const ClaimRequest chi = Request(third, second, hand.discard4s, {hand.chi[0], hand.chi[1]});
    ASSERT_EQ(table->ValidateChi(chi), 1);
    ASSERT_EQ(table->ExecuteChi(chi), 0);
    EXPECT_EQ(table->Status() & 0x5E0, kStatusOwnTurn | kStatusAfterChi);
    EXPECT_EQ(table->StateOf(hand.discard4s), kTileChiClaimed);

    // Seat 3's 7p: the banker holds three and kongs it, then kongs its four
    // souths, drawing a supplement from the back end after each.
    referee.Discard(third, hand.discard7p);
    // With three 7p in hand, the banker is offered both a peng and a kong.
    EXPECT_EQ(table->ClaimOptions(banker), static_cast<uint32_t>(kClaimPeng | kClaimGang));
    const ClaimRequest exposed =
        Request(banker, third, hand.discard7p, {hand.kong7p[0], hand.kong7p[1], hand.kong7p[2]}, 1);
    ASSERT_EQ(table->ValidateExposedKong(exposed), 1);
    ASSERT_EQ(table->ExecuteExposedKong(exposed), 0);
    EXPECT_EQ(table->GetTurnChair(), banker);
    EXPECT_EQ(table->Status() & 0x5E0, kStatusOwnTurn | kStatusAfterKong);
    // Each kong is followed by a supplement drawn from the back end, here the first planned back
    // tile.
    EXPECT_EQ(referee.DrawBack(banker), hand.back[0]);
    // For a concealed kong, the claiming chair and the source chair are both the banker.
    const ClaimRequest concealed =
        Request(banker, banker, hand.souths[3], {hand.souths[0], hand.souths[1], hand.souths[2]});
    ASSERT_EQ(table->ValidateConcealedKong(concealed), 1);
    ASSERT_EQ(table->ExecuteConcealedKong(concealed), 0);
    EXPECT_EQ(table->StateOf(hand.souths[3]), kTileKongHand);
    EXPECT_EQ(referee.DrawBack(banker), hand.back[1]);
    // 14, minus the 1m discard, minus three 7p, plus one supplement, minus four souths, plus one
    // supplement, gives 8 tiles.
    EXPECT_EQ(table->CountChairCards(banker), 14 - 1 - 3 + 1 - 4 + 1);
    referee.Discard(banker, hand.discard9s);

    // Seat 1 draws and discards; seat 2 draws the last 1m and adds it to its
    // peng (declared first, so that others may rob it: none may here).
    EXPECT_EQ(referee.PassAndDraw(), hand.front8m);
    referee.Discard(first, hand.front8m);
    EXPECT_EQ(referee.PassAndDraw(), hand.last1m);
    const ClaimRequest added =
        Request(second, second, hand.last1m, {hand.peng1m[0], hand.peng1m[1], hand.discard1m}, 2);
    ASSERT_EQ(table->ValidateAddedKong(added), 1);
    // The added kong is declared as pending first, which sets kStatusAddedKongPending so that
    // other chairs get a chance to rob it before it is executed.
    ASSERT_EQ(table->DeclarePendingKong(added), 1);
    EXPECT_EQ(table->Status() & kStatusAddedKongPending, kStatusAddedKongPending);
    EXPECT_EQ(table->ValidateRobAddedKong(first, second, hand.last1m), 0) << "rule flag 0x2000 is off";
    ASSERT_EQ(table->ExecuteAddedKong(added), 0);
    EXPECT_EQ(table->Status() & kStatusAddedKongPending, 0u);
    // The added kong keeps its peng record and turns its tiles into kong tiles.
    EXPECT_EQ(table->Pengs(second).size(), 1u) << "the peng stays";
    EXPECT_EQ(table->StateOf(hand.peng1m[0]), kTileKongHand);
    EXPECT_EQ(table->StateOf(hand.discard1m), kTileKongClaimed);
    EXPECT_EQ(referee.DrawBack(second), hand.back[2]);

    // The meld block in the start data, mid-hand.
    {
        const std::vector<uint8_t> now = StartData(*table, second);
        const size_t block = MJStartData::kMeldBlockOffset;
        const size_t pengOf2 = block + 28 * 6 * second;
        // A record lists the meld's tile ids, pads with -1, and stores the chair that fed the meld
        // at offset 16.
        EXPECT_EQ(Field(now, pengOf2), hand.peng1m[0]);
        EXPECT_EQ(Field(now, pengOf2 + 4), hand.peng1m[1]);
        EXPECT_EQ(Field(now, pengOf2 + 8), hand.discard1m);
        EXPECT_EQ(Field(now, pengOf2 + 12), -1);
        EXPECT_EQ(Field(now, pengOf2 + 16), banker) << "fed by the banker";
        EXPECT_EQ(Field(now, pengOf2 + 28), -1) << "an unused record";
        EXPECT_EQ(Field(now, block + 672 + 4 * second), 1);
        EXPECT_EQ(Field(now, block + 1360 + 4 * third), 1) << "chi count";
        EXPECT_EQ(Field(now, block + 688 + 28 * 6 * third + 8), hand.discard4s);
        EXPECT_EQ(Field(now, block + 2048 + 4 * banker), 1) << "exposed kongs";
        EXPECT_EQ(Field(now, block + 1376 + 28 * 6 * banker + 12), hand.discard7p);
        EXPECT_EQ(Field(now, block + 2736 + 4 * banker), 1) << "concealed kongs";
        EXPECT_EQ(Field(now, block + 2064 + 28 * 6 * banker + 16), banker);
        EXPECT_EQ(Field(now, block + 3424 + 4 * second), 1) << "added kongs";
        EXPECT_EQ(Field(now, block + 2752 + 28 * 6 * second + 12), hand.last1m);
        EXPECT_EQ(Field(now, block + 4016 + 4 * banker), 1) << "the banker's 9s is its only discard left";
        EXPECT_EQ(Field(now, block + 3440 + 144 * banker), hand.discard9s);
        EXPECT_EQ(Field(now, block + 4016 + 4 * first), 1);
        // The expected back-end count is rebuilt by stepping NextBackWallPos three times from the
        // head and indicator. Only the counter is compared. The skipped value is thrown away.
        int counter = 0;
        for (int i = 0; i < 3; ++i) {
            int skipped = 0;
            NextBackWallPos(g.head, g.indicator, 136, &counter, &skipped);
        }
        EXPECT_EQ(Field(now, 5804), counter)
            << "three tiles from the back end (four when one jumped the indicator)";
        // The feed counts are three 4 × 4 tables of 64 bytes each, for pengs, chis and kongs. Each
        // table is indexed by the feeding chair (16 bytes) and then the fed chair (4 bytes).
        EXPECT_EQ(Field(now, 5884 + 16 * banker + 4 * second), 1) << "the banker fed seat 2 a peng";
        EXPECT_EQ(Field(now, 5948 + 16 * second + 4 * third), 1) << "seat 2 fed seat 3 a chi";
        EXPECT_EQ(Field(now, 6012 + 16 * third + 4 * banker), 1) << "seat 3 fed the banker a kong";
    }

    // Seat 3 draws the red dragon it waits on and wins.
    referee.Discard(second, hand.back[2]);
    EXPECT_EQ(referee.PassAndDraw(), hand.winTile);
    ClaimRequest win = WinRequest(third, third, hand.winTile, kHowSelfDrawn);
    ASSERT_EQ(table->ValidateWinRequest(win), 1);
    // EvaluateClaimsOnAction returns the number of winners found.
    ASSERT_EQ(table->EvaluateClaimsOnAction(win), 1);
    EXPECT_EQ(table->WinValue(third), 2);
    EXPECT_EQ(table->FirstWinner(), third);
    EXPECT_EQ(table->WinnerCount(), 1);
    EXPECT_EQ(table->Loser(), -1);
    // The low three bits of dwShape hold how the hand was won.
    EXPECT_EQ(table->Result(third)->dwShape & 0x7, static_cast<uint32_t>(kHowSelfDrawn));
    EXPECT_EQ(table->Result(third)->dwWait, 0x10u) << "a pair wait";
    // The result flags must be set before the end word is read and before FinishGame.
    table->SetResultFlags();
    EXPECT_EQ(table->EndWord(), kResultSelfDrawn);

    std::vector<uint8_t> over(table->GameOverSize());
    ASSERT_EQ(table->FinishGame(over, third, 0, LevelNames()), 1);
    // On a self-draw at value 2, the winner gets +6 and each of the three others gets -2.
    const int settle[4] = {third == 0 ? 6 : -2, third == 1 ? 6 : -2, third == 2 ? 6 : -2,
                           third == 3 ? 6 : -2};
    EXPECT_EQ(Field(over, 0), static_cast<int32_t>(kResultSelfDrawn));
    EXPECT_EQ(Field(over, 4), 0);
    EXPECT_EQ(Field(over, 8), 4);
    EXPECT_EQ(Field(over, 12), 1);
    EXPECT_EQ(Field(over, 16), banker);
    EXPECT_EQ(Field(over, 52), 0) << "the banker did not win";
    EXPECT_EQ(Field(over, 152), 10);
    EXPECT_EQ(Field(over, 156), 0);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        // The test expects each chair to start at 100 × (chair + 1) and to gain ten times its
        // settled value. Example: if chair 3 wins, 400 + 60 = 460.
        const int score = 100 * (c + 1);
        EXPECT_EQ(Field(over, 20 + 4 * c), c) << "team";
        EXPECT_EQ(Field(over, 56 + 4 * c), settle[c]);
        EXPECT_EQ(Field(over, 160 + 4 * c), score);
        EXPECT_EQ(Field(over, 192 + 4 * c), 1000);
        // The base stake is 10, the same value read from the table info.
        EXPECT_EQ(Field(over, 288 + 4 * c), 10 * settle[c]) << "settled value times the base stake";
        EXPECT_EQ(Field(over, 320 + 4 * c), 0);
        EXPECT_EQ(Field(over, 352 + 4 * c), 0);
        EXPECT_EQ(Field(over, 384 + 4 * c), LevelOfScore(score + 10 * settle[c], 1));
        EXPECT_EQ(Field(over, 580 + 4 * c), c == banker ? 1 : 0) << "exposed kongs";
        EXPECT_EQ(Field(over, 596 + 4 * c), c == banker ? 1 : 0) << "concealed kongs";
        EXPECT_EQ(Field(over, 612 + 4 * c), c == second ? 1 : 0) << "added kongs";
        EXPECT_EQ(Field(over, 628 + 4 * c), 0);
        EXPECT_EQ(Field(over, 644 + 4 * c), c == third ? 2 : 0);
        EXPECT_EQ(Field(over, 660 + 4 * c), c == third ? 1 : 0);
        EXPECT_EQ(table->SeatedUser(c)->nScore, score + 10 * settle[c]);
    }
    // The team slot for a fifth chair reads -1, since the table has only four chairs.
    EXPECT_EQ(Field(over, 20 + 4 * 4), -1) << "a chair the table does not have";
    EXPECT_EQ(Field(over, 676), -1);
    EXPECT_EQ(Field(over, 680), third);
    EXPECT_EQ(Field(over, 684), hand.winTile);
    EXPECT_EQ(Field(over, 688), 1);
    EXPECT_EQ(Field(over, 692), first) << "the banker lost: the deal passes on";
    EXPECT_EQ(Field(over, 696), 0) << "no contract";
    EXPECT_EQ(Field(over, 700), 1);
    // Level names come from the map, cut to the 16-byte field on a character.
    GameOverRecord decoded;
    ASSERT_TRUE(decoded.Decode(over));
    const LevelNameMap names = LevelNames();
    // The winner's new score is its start, 100 × (chair + 1), plus 6 × 10, and its level comes
    // from that score.
    const int winnerLevel = LevelOfScore(100 * (third + 1) + 60, 1);
    EXPECT_STREQ(decoded.szLevelNames[third], names.at(winnerLevel).szName);
    for (int c = 0; c < 4; ++c) {
        // Any chair whose new level is 4 gets the cut form of the longest text.
        if (decoded.nNewLevels[c] == 4) {
            EXPECT_STREQ(decoded.szLevelNames[c], "一二三四五六七");
        }
    }

    // The next hand: the chair after the banker deals, and the run restarts.
    ASSERT_EQ(table->EndGame(over), 1);
    EXPECT_EQ(table->Banker(), first);
    EXPECT_EQ(table->DealerRun(), 1);
    EXPECT_TRUE(table->IsIdle());
    int chair = -1;
    // The second hand deals 14 tiles to the new banker and leaves no discards from the first hand.
    ASSERT_EQ(table->StartGame(&chair, OpenParams()), 1);
    EXPECT_EQ(table->Banker(), first);
    EXPECT_EQ(table->GamesStarted(), 2);
    EXPECT_EQ(table->CountChairCards(first), 14);
    EXPECT_TRUE(table->Discards(banker).empty());
}

// Seat 1 and seat 2 both wait on the red dragon the banker discards.
struct TwoWaitsHand {
    WallPlan plan;
    TileId discard;

    TwoWaitsHand() {
        TilePool pool;
        plan.indicator = pool.Take("9p");
        discard = pool.Take("5z");
        plan.hands[0] = {discard};
        // With the 5z it discards, the banker holds 14 tiles. The other three hands hold 13 each.
        for (TileId t : pool.TakeAll("9m 8s 6p 2p 3z 4z 6z 7m 1p 5m 4s 7s 3m"))
            plan.hands[0].push_back(t);
        plan.hands[1] = pool.TakeAll("234m 678m 345p 789s 5z");
        plan.hands[2] = pool.TakeAll("123s 456s 111z 222z 5z");
        plan.hands[3] = pool.TakeAll("11p 22p 5p 6p 88p 9s 3s 33z 1m");
        plan.front = pool.TakeAll("8m 7p 6m");
    }
};

TEST_F(MJTableTest, OnlyTheFirstWinnerAfterTheDiscarderKeepsADiscardWin) {
    const TwoWaitsHand hand;
    auto table = Start(MJTableArgs{}, hand.plan);
    const int banker = m_geometry.Seat(0), first = m_geometry.Seat(1), second = m_geometry.Seat(2);
    Referee referee(*table, *m_clock);
    referee.Discard(banker, hand.discard);
    EXPECT_EQ(table->ClaimOptions(first), static_cast<uint32_t>(kClaimHu));
    EXPECT_EQ(table->ClaimOptions(second), static_cast<uint32_t>(kClaimHu));
    EXPECT_EQ(table->ClaimFlags(first) & 0x20, 0u) << "two claimants: neither is alone";

    // Seat 2 claims; the evaluation runs for everyone and seat 1 comes first.
    ClaimRequest win = WinRequest(second, banker, hand.discard, kHowDiscard);
    ASSERT_EQ(table->ValidateWinRequest(win), 1);
    ASSERT_EQ(table->EvaluateClaimsOnAction(win), 1);
    EXPECT_EQ(table->WinValue(first), 2);
    // Seat 2's hand also completes with the tile, but its value is cleared to 0 because seat 1
    // comes first.
    EXPECT_EQ(table->WinValue(second), 0);
    EXPECT_EQ(table->FirstWinner(), first);
    EXPECT_EQ(table->Loser(), banker);
    EXPECT_EQ(table->ClaimOptions(first), 0u) << "a win clears the options";
    table->SetResultFlags();
    EXPECT_EQ(table->EndWord(), kResultOnDiscard);

    std::vector<uint8_t> over(table->GameOverSize());
    ASSERT_EQ(table->FinishGame(over, first, 0, LevelNames()), 1);
    EXPECT_EQ(Field(over, 676), banker);
    EXPECT_EQ(Field(over, 680), first);
    EXPECT_EQ(Field(over, 684), hand.discard);
    EXPECT_EQ(Field(over, 700), 1);
    // The loser pays the plain value 2. With the base stake of 10, the winner's stake change is
    // 20.
    EXPECT_EQ(Field(over, 56 + 4 * first), 2);
    EXPECT_EQ(Field(over, 56 + 4 * banker), -2);
    EXPECT_EQ(Field(over, 288 + 4 * first), 20);
    EXPECT_EQ(Field(over, 692), first) << "the banker lost";
}

TEST_F(MJTableTest, SeveralWinnersKeepTheirWinsWithRuleFlag40000) {
    const TwoWaitsHand hand;
    MJTableArgs args;
    args.dwRuleFlags |= 0x40000;
    auto table = Start(args, hand.plan);
    const int banker = m_geometry.Seat(0), first = m_geometry.Seat(1), second = m_geometry.Seat(2);
    Referee referee(*table, *m_clock);
    referee.Discard(banker, hand.discard);
    ClaimRequest win = WinRequest(first, banker, hand.discard, kHowDiscard);
    // With flag 0x40000, both waiting chairs keep their wins and the call returns 2.
    ASSERT_EQ(table->EvaluateClaimsOnAction(win), 2);
    EXPECT_EQ(table->WinValue(first), 2);
    EXPECT_EQ(table->WinValue(second), 2);
    EXPECT_EQ(table->FirstWinner(), std::min(first, second)) << "the lowest-numbered winner";
    EXPECT_EQ(table->WinnerCount(), 2);
    table->SetResultFlags();
    EXPECT_EQ(table->EndWord(), kResultOnDiscard | kResultSeveralWinners);
}

// With rule flag 0x80000 the chair that fed the first winner three melds, or
// was fed three by it, pays that winner in place of its payers. Another winner
// on the same discard keeps what it won, and the settlement sums to 0.
TEST_F(MJTableTest, TheContractChairPaysOnlyForTheFirstWinner) {
    const TwoWaitsHand hand;
    // Roles: the discarder (the banker), the first winner, the other seat
    // waiting on the discard, the seat that does not.
    enum Role { kDiscarder, kFirst, kOther, kBystander, kNone };
    // Each case gives the settlement by role and the chair expected as the contract chair.
    // Example: when the other winner is the contract chair, it pays the first winner's 2 and
    // receives its own 2 from the discarder, so it nets 0 and the discarder nets -2.
    struct Case {
        const char* what;
        bool twoWinners; // rule flag 0x40000
        bool everyonePays;
        Role from, to; // who fed whom three pengs
        int settle[4]; // by role
        Role contract;
    };
    // Everyone-pays case at value 3: each winner collects 3 from both non-winners. The bystander,
    // as the contract chair, then also pays the 3 the discarder owed the first winner, so the
    // discarder gets -3 and the bystander -9.
    const Case cases[] = {
        {"two winners, the bystander fed the first",
         true,
         false,
         kBystander,
         kFirst,
         {-2, 2, 2, -2},
         kBystander},
        {"two winners, the first fed the bystander",
         true,
         false,
         kFirst,
         kBystander,
         {-2, 2, 2, -2},
         kBystander},
        {"two winners, the discarder is the contract",
         true,
         false,
         kDiscarder,
         kFirst,
         {-4, 2, 2, 0},
         kDiscarder},
        {"two winners, the other winner is the contract", true, false, kOther, kFirst, {-2, 2, 0, 0}, kOther},
        {"two winners, no contract", true, false, kNone, kNone, {-4, 2, 2, 0}, kNone},
        {"two winners paid by both others, the bystander fed the first",
         true,
         true,
         kBystander,
         kFirst,
         {-3, 6, 6, -9},
         kBystander},
        {"one winner, the bystander fed it", false, false, kBystander, kFirst, {0, 2, 0, -2}, kBystander},
        {"one winner, the discarder fed it", false, false, kDiscarder, kFirst, {-2, 2, 0, 0}, kDiscarder},
        {"one winner, it fed the seat that did not win", false, false, kFirst, kOther, {0, 2, -2, 0}, kOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MJTableArgs args;
        args.dwRuleFlags |= 0x80000 | (c.twoWinners ? 0x40000 : 0);
        auto table = Start(args, hand.plan);
        // Value 3 makes the moved share differ from the plain amounts in the everyone-pays case.
        table->nValue = c.everyonePays ? 3 : 2;
        table->bEveryonePays = c.everyonePays;
        Referee referee(*table, *m_clock);
        const int banker = m_geometry.Seat(0);
        referee.Discard(banker, hand.discard);
        ASSERT_EQ(
            table->EvaluateClaimsOnAction(WinRequest(m_geometry.Seat(1), banker, hand.discard, kHowDiscard)),
            c.twoWinners ? 2 : 1);
        // The first winner is read back from the table rather than assumed. The other waiting seat
        // is whichever of seats 1 and 2 remains.
        const int first = table->FirstWinner();
        const int other = first == m_geometry.Seat(1) ? m_geometry.Seat(2) : m_geometry.Seat(1);
        // This array is indexed by Role, and kNone maps to -1.
        const int chairOf[] = {banker, first, other, m_geometry.Seat(3), -1};
        // The pengs are fed after the evaluation. The expected settlements show that the contract
        // chair is decided later, at settlement.
        if (c.from != kNone)
            table->FeedThreePengs(chairOf[c.from], chairOf[c.to]);
        table->SetResultFlags();

        std::vector<uint8_t> over(table->GameOverSize());
        ASSERT_EQ(table->FinishGame(over, first, 0, LevelNames()), 1);
        int sum = 0;
        // Only the four real roles are summed. The settlement must come to 0 in every case.
        for (int role = kDiscarder; role <= kBystander; ++role) {
            EXPECT_EQ(Field(over, 56 + 4 * chairOf[role]), c.settle[role]) << "role " << role;
            sum += Field(over, 56 + 4 * chairOf[role]);
        }
        EXPECT_EQ(sum, 0);
        // The contract user is written as 1001 plus the chair number, or 0 when there is no
        // contract.
        EXPECT_EQ(Field(over, 696), c.contract == kNone ? 0 : 1001 + chairOf[c.contract])
            << "the contract user";
    }
}

TEST_F(MJTableTest, ClaimWindowsRunOnTheClock) {
    const TwoWaitsHand hand;
    auto table = Start(MJTableArgs{}, hand.plan);
    const int banker = m_geometry.Seat(0), first = m_geometry.Seat(1), third = m_geometry.Seat(3);
    Referee referee(*table, *m_clock);
    referee.Discard(banker, hand.discard);
    const ClaimRequest byThird = Request(third, banker, hand.discard);

    // Claim seconds 10: the hu and claim windows close 1 s early, the window
    // as a whole 0.5 s early; until then claimants other than the discarder
    // and the chair before it keep it open.
    struct Case {
        int elapsedMs;
        int huOpen;
        int over;
    };
    // With the claim time at 10 s, the hu and claim windows close at 9000 ms and the whole window
    // is over at 9500 ms. The edges are tested one millisecond either side.
    const Case cases[] = {{0, 1, 0}, {8999, 1, 0}, {9000, 0, 0}, {9499, 0, 0}, {9500, 0, 1}, {30000, 0, 1}};
    int clock = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        // The clock only moves forward, so each case advances by the difference from the last
        // elapsed time.
        m_clock->Advance(c.elapsedMs - clock);
        clock = c.elapsedMs;
        EXPECT_EQ(table->IsHuWindowOpen(byThird), c.huOpen);
        EXPECT_EQ(table->IsClaimWindowOpen(byThird), c.huOpen);
        EXPECT_EQ(table->IsClaimWindowOver(banker), c.over);
    }
    // The hold bit keeps the window from closing and refuses every claim.
    table->SetStatus(kStatusHold);
    EXPECT_EQ(table->IsClaimWindowOver(banker), 0);
    ClaimRequest win = WinRequest(first, banker, hand.discard, kHowDiscard);
    EXPECT_EQ(table->ValidateWinRequest(win), 0);
    table->ClearStatus(kStatusHold);
    EXPECT_EQ(table->ValidateWinRequest(win), 1) << "the table's checks do not close on time";
}

TEST_F(MJTableTest, RefusedRequestsChangeNothing) {
    const MeldHand hand;
    auto table = Start(MJTableArgs{}, hand.plan);
    const int banker = m_geometry.Seat(0), first = m_geometry.Seat(1), second = m_geometry.Seat(2),
              third = m_geometry.Seat(3);
    Referee referee(*table, *m_clock);
    referee.Discard(banker, hand.discard1m);
    // A snapshot taken before the refused requests. It is compared once they have all been tried.
    const std::vector<uint8_t> before = StartData(*table, second);

    // A tile of seat 1's hand, used where a request must name tiles the claimant does not hold.
    const TileId otherTile = hand.plan.hands[1][0];
    struct Case {
        const char* what;
        ClaimRequest request;
    };
    const Case pengs[] = {
        {"the discarder itself", Request(banker, banker, hand.discard1m, {hand.peng1m[0], hand.peng1m[1]})},
        {"tiles the chair does not hold",
         Request(first, banker, hand.discard1m, {hand.peng1m[0], hand.peng1m[1]})},
        {"the same tile twice", Request(second, banker, hand.discard1m, {hand.peng1m[0], hand.peng1m[0]})},
        {"tiles of another kind", Request(second, banker, hand.discard1m, {hand.peng1m[0], hand.discard4s})},
        {"a tile that is not the discard",
         Request(second, banker, hand.last1m, {hand.peng1m[0], hand.peng1m[1]})},
        {"the wrong discarder", Request(second, first, hand.discard1m, {hand.peng1m[0], hand.peng1m[1]})},
        {"a chair outside the table", Request(4, banker, hand.discard1m, {hand.peng1m[0], hand.peng1m[1]})},
        {"a negative chair", Request(-1, banker, hand.discard1m, {hand.peng1m[0], hand.peng1m[1]})},
        {"a discarder outside the table",
         Request(second, 7, hand.discard1m, {hand.peng1m[0], hand.peng1m[1]})},
        {"a tile id outside the set", Request(second, banker, 999, {hand.peng1m[0], hand.peng1m[1]})},
    };
    for (const Case& c : pengs)
        EXPECT_EQ(table->ValidatePeng(c.request), 0) << c.what;
    // Out of turn: a chi by a chair that is not next, or before the turn passed.
    EXPECT_EQ(table->ValidateChi(Request(third, banker, hand.discard1m, {otherTile, otherTile})), 0);
    EXPECT_EQ(table->ValidateChi(Request(first, banker, hand.discard1m, {otherTile, otherTile})), 0);
    // Seat 1 names the banker's souths, which it does not hold.
    EXPECT_EQ(table->ValidateConcealedKong(
                  Request(first, first, hand.souths[3], {hand.souths[0], hand.souths[1], hand.souths[2]})),
              0);
    EXPECT_EQ(table->ValidateConcealedKong(
                  Request(banker, banker, hand.souths[3], {hand.souths[0], hand.souths[1], hand.souths[2]})),
              0)
        << "not during the claim window";
    // Seat 2 claims a self-draw off its turn, with a tile it holds only as part of its hand.
    ClaimRequest selfDrawn = WinRequest(second, second, hand.peng1m[0], kHowSelfDrawn);
    EXPECT_EQ(table->ValidateWinRequest(selfDrawn), 0);
    // A win request whose how value is 0 is refused.
    ClaimRequest noHow = WinRequest(second, banker, hand.discard1m, 0);
    EXPECT_EQ(table->ValidateWinRequest(noHow), 0);
    EXPECT_EQ(table->ValidateFlower(Request(banker, 999, -1)), 0);

    // Executions and draws refuse chairs and tiles outside the table.
    EXPECT_EQ(table->ExecutePeng(Request(9, banker, hand.discard1m, {hand.peng1m[0], hand.peng1m[1]})), -1);
    EXPECT_EQ(table->ExecuteChi(Request(second, -3, hand.discard1m, {hand.peng1m[0], hand.peng1m[1]})), -1);
    EXPECT_EQ(table->ExecuteExposedKong(Request(second, banker, 500, {})), -1);
    EXPECT_EQ(table->ExecuteFlower(Request(4, 140, -1)), -1);
    EXPECT_EQ(table->DrawFront(4), -1);
    EXPECT_EQ(table->DrawBack(-1), -1);
    EXPECT_EQ(table->GetClaimOptions(5, hand.discard1m, nullptr, 0xF), 0);
    const int32_t list[1] = {hand.discard9s};
    // Discard returns 0 for an out-of-range chair, for a tile the chair does not hold, and for the
    // id -1.
    EXPECT_EQ(table->Discard(4, list), 0);
    EXPECT_EQ(table->Discard(first, list), 0) << "a tile the chair does not hold";
    const int32_t noTile[1] = {-1};
    EXPECT_EQ(table->Discard(banker, noTile), 0);
    EXPECT_EQ(table->SetTurnChair(4), -1);
    EXPECT_EQ(table->AutomaticAction(4, nullptr), 0);

    // The whole start data must be unchanged, which covers hands, melds, discards, counters and
    // the wall.
    EXPECT_EQ(StartData(*table, second), before) << "no refused request changed the table";
}

TEST_F(MJTableTest, TheWallRunsOutInADrawnGame) {
    // This table is built and seated directly, and the random seed is fixed so that the shuffle is
    // the same on every run.
    auto table = std::make_unique<ScoringTable>(MJTableArgs{});
    SeatPlayers(*table);
    platform::SeedRand(kSeed);
    int chair = -1;
    ASSERT_EQ(table->StartGame(&chair, OpenParams()), 1);
    const int banker = table->Banker();
    Referee referee(*table, *m_clock);
    referee.Discard(banker, table->FirstCardOf(banker));
    int draws = 0;
    // The loop plays out the wall. PassAndDraw returns a negative id once no tile can be drawn.
    for (TileId tile = referee.PassAndDraw(); tile >= 0; tile = referee.PassAndDraw()) {
        ++draws;
        referee.Discard(table->GetTurnChair(), tile);
    }
    // 136 − 53 − 1 = 82 draws. FrontTaken still reaches 136, so the indicator counts as taken even
    // though it is never drawn.
    EXPECT_EQ(draws, 136 - 53 - 1) << "every tile but the burnt indicator";
    EXPECT_EQ(table->FrontTaken(), 136);
    EXPECT_EQ(table->IsWallExhausted(), 1);
    EXPECT_EQ(table->DrawBack(banker), -1);

    table->SetDrawnEnd();
    std::vector<uint8_t> over(table->GameOverSize());
    ASSERT_EQ(table->FinishGame(over, banker, 0, LevelNames()), 1);
    EXPECT_EQ(Field(over, 0), 2);
    EXPECT_EQ(Field(over, 52), 0);
    EXPECT_EQ(Field(over, 680), -1);
    EXPECT_EQ(Field(over, 700), 0);
    // After a drawn game, the next banker is PrevChair(banker), which is (banker + 3) % 4.
    EXPECT_EQ(Field(over, 692), table->PrevChair(banker)) << "after a drawn game the next chair deals";
    // No chair's stake changes in a drawn game.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Field(over, 288 + 4 * c), 0);
    ASSERT_EQ(table->EndGame(over), 1);
    EXPECT_EQ(table->Banker(), (banker + 3) % 4);
    EXPECT_EQ(table->DealerRun(), 1);
}

TEST_F(MJTableTest, ASelfDrawnCheckCountsOnlyATileOfTheHand) {
    WallPlan plan;
    TilePool pool;
    plan.indicator = pool.Take("9p");
    plan.hands[0] = pool.TakeAll("123m 456m 789m 123s 55z");
    plan.hands[1] = pool.TakeAll("111p 222p 333p 444p 6z");
    plan.hands[2] = pool.TakeAll("555p 666p 777p 888p 6z");
    plan.hands[3] = pool.TakeAll("456s 789s 11z 22z 333z");
    // The fourteenth dealt tile, the second 5z, is a tile the banker holds.
    const TileId held = plan.hands[0][13];
    const TileId notHeld = pool.Take("4z");
    auto table = Start(MJTableArgs{}, plan);
    const int banker = m_geometry.Seat(0);

    HandResult result;
    // CheckWin returns 8 for this complete dealt hand. The table info shows the same 8 for the
    // banker.
    EXPECT_EQ(table->CheckWin(banker, held, &result, kHowSelfDrawn), 8) << "the dealt hand is complete";
    EXPECT_EQ(table->CanWinNow(banker, held), 1);
    // A tile the hand does not hold is added, never taken below zero: 15 tiles do not win.
    EXPECT_EQ(table->CheckWin(banker, notHeld, &result, kHowSelfDrawn), 0);
    // A tile id of -1 gives 0.
    EXPECT_EQ(table->CanWinNow(banker, -1), 0);
    std::vector<uint8_t> info(MJTableInfo::kSlotSize);
    ASSERT_EQ(table->FillTableInfo(info), 1);
    EXPECT_EQ(Field(info, 60), 8) << "the banker can win with the tiles dealt";
}

TEST(MJTableState, ResetKeepsTheDealerRunUntilAFullReset) {
    CMJTable table;
    std::vector<uint8_t> over(table.GameOverSize());
    // A record naming the current banker as the next one extends the run.
    PutInt32(over, MJGameOver::kNextBankerOffset, table.Banker());
    EXPECT_EQ(table.UpdateDealerRun(over), 2);
    // Reset(0) keeps the dealer run, and Reset(1) sets it back to 1.
    table.Reset(0);
    EXPECT_EQ(table.DealerRun(), 2);
    table.Reset(1);
    EXPECT_EQ(table.DealerRun(), 1);
}

TEST(MJTableState, NextIndicatorTileWrapsEachSuitAndHonourGroup) {
    CMJTable table;
    // Each pair gives a tile id and the id expected next. For example, 35 wraps back to 0 and 71
    // back to 36. The id 151, negative ids and ids far past the set all give -1.
    const std::pair<TileId, TileId> cases[] = {{8, 9},     {35, 0},    {71, 36},   {107, 72},  {108, 109},
                                               {111, 108}, {118, 108}, {132, 108}, {112, 113}, {114, 112},
                                               {135, 112}, {150, 151}, {151, -1},  {-1, -1},   {400, -1}};
    for (auto [tile, next] : cases)
        EXPECT_EQ(table.NextIndicatorTile(tile), next) << tile;
}

TEST_F(MJTableTest, HandSizeAndFrontTakenFollowRuleFlag10) {
    // Flag 0x10 raises the hand size from 13 to 16. The front then gives 4h + 1 tiles (53 or 65):
    // h to each chair and one more to the banker.
    for (RuleFlags extra : {0u, 0x10u}) {
        MJTableArgs args;
        args.dwRuleFlags |= extra;
        CMJTable table(args);
        SeatPlayers(table);
        platform::SeedRand(5);
        int chair = -1;
        ASSERT_EQ(table.StartGame(&chair, OpenParams()), 1);
        const int h = extra ? 16 : 13;
        EXPECT_EQ(table.HandSize(), h);
        EXPECT_EQ(table.FrontTaken(), 4 * h + 1);
        EXPECT_EQ(table.CountChairCards(table.Banker()), h + 1);
        EXPECT_EQ(table.CountChairCards(table.PrevChair(table.Banker())), h);
    }
}

TEST(MJTableState, RecordFillsRefuseShortBuffers) {
    CMJTable table;
    // Every fill given a 100-byte buffer must return 0 and leave all its 0xAB bytes in place.
    std::vector<uint8_t> small(100, 0xAB);
    EXPECT_EQ(table.FillStartData(small, 0, 0), 0);
    EXPECT_EQ(table.FillGameOver(small, 0), 0);
    EXPECT_EQ(table.FillTableInfo(small), 0);
    EXPECT_EQ(table.FillMeldBlock(small), 0);
    EXPECT_EQ(small, std::vector<uint8_t>(100, 0xAB)) << "nothing written";
    std::vector<uint8_t> start(table.StartDataSize(), 0xAB);
    ASSERT_EQ(table.FillStartData(start, 0, 0), 1);
    // In a full-size buffer, the 16 bytes from 10700 are zeroed rather than keeping their 0xAB
    // fill.
    for (size_t i = 10700; i < 10716; ++i)
        EXPECT_EQ(start[i], 0) << "the tail is zeroed, not written";
}

TEST(MJTableRobbing, NeitherTheDiscarderNorTheDeclarerRobsAKong) {
    // Chair 1 kongs the 5 of dots that chair 0 discarded; chair 3 robs it.
    // Chair 0's own hand would be complete with its tile, and chair 0 comes
    // first after the declarer in play: it must not take the win.
    const int declarer = 1, discarder = 0, robber = 3;
    const TileId five = mjtest::Tile("5p", 0);
    struct Case {
        const char* name;
        uint32_t extraFlags;
    };
    const Case cases[] = {{"one winner", 0}, {"several winners allowed", 0x40000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MJTableArgs args;
        // Flag 0x1000 is set in both cases, and the second case adds 0x40000 to allow several
        // winners.
        args.dwRuleFlags |= 0x1000 | c.extraFlags;
        ScoringTable table(args);
        // With the deck in identity order, each chair must hold exactly the tiles mjtest::Tiles
        // names for it, as the assertions confirm.
        std::vector<int32_t> order(136);
        std::iota(order.begin(), order.end(), 0);
        table.BuildDeck(order);
        const char* hands[4] = {"123s 456s 789s 11z 46p", "555p 1m 2m 3m 7z 7z 1s 2s 3s 9m",
                                "159m 159s 19p 1234z", "123m 456m 789m 22z 46p"};
        for (int chair = 0; chair < 4; ++chair)
            for (TileId tile : mjtest::Tiles(hands[chair], chair))
                ASSERT_EQ(table.CountCard(chair, tile), 1) << chair;
        // Chair 1 declares a kong on chair 0's 5p, which becomes the pending kong tile.
        ASSERT_EQ(table.DeclarePendingKong(Request(declarer, discarder, five, {}, 1)), 1);
        ASSERT_EQ(table.PendingKongTile(), five);

        const ClaimRequest rob = WinRequest(robber, discarder, five, kHowRobbing, 1);
        // Only the robber wins, even when several winners are allowed. Chair 0, the discarder,
        // gets value 0.
        EXPECT_EQ(table.EvaluateClaimsOnAction(rob), 1);
        EXPECT_EQ(table.WinValue(discarder), 0);
        EXPECT_EQ(table.WinValue(robber), 2);
        EXPECT_EQ(table.WinnerCount(), 1);
        EXPECT_EQ(table.FirstWinner(), robber);
        EXPECT_EQ(table.Loser(), declarer) << "the declarer pays for a robbed kong";
    }
}

TEST_F(MJTableTest, MoreThanFourChairsAreCutToFour) {
    MJTableArgs args;
    // A request for six chairs leaves the table with four.
    args.nChairs = 6;
    CMJTable table(args);
    EXPECT_EQ(table.ChairCount(), 4);
}

} // namespace
