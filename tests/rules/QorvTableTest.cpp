/*
 * Tests CQorvTable as a whole table: its client arguments and tile hooks, the byte records it
 * fills for clients (game data in open and hidden views, the deal record, the game-over record and
 * per-chair result blocks), the hundred-game score history, fan summing, the banker multiplier and
 * the turn clock. Most tests start a real game through Started, which seats players and seeds the
 * platform random source first so every deal repeats. Records are read back with Field at fixed
 * byte offsets, so a layout change fails an offset check. Each test puts the default tile hooks
 * back, since a table's hooks outlive it.
 */
#include "rules/QorvTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "tests/rules/TableTestSupport.h"

using namespace mj;
using tabletest::Field;
using tabletest::OpenParams;
using tabletest::SeatPlayers;

namespace {

class QorvTableTest : public tabletest::TableFixture {
protected:
    // The hooks go back to the defaults before the base fixture tears down.
    void TearDown() override {
        SetTileHooks(DefaultTileHooks());
        TableFixture::TearDown();
    }
    // Seats players, seeds the random source with kSeed and starts a game, so every test sees the
    // same deal.
    template <class Table = CQorvTable> std::unique_ptr<Table> Started() {
        auto table = std::make_unique<Table>();
        SeatPlayers(*table);
        platform::SeedRand(kSeed);
        int chair = -1;
        EXPECT_EQ(table->StartGame(&chair, OpenParams()), 1);
        return table;
    }
};

TEST_F(QorvTableTest, TheClientsTableInstallsTheGamesTileHooks) {
    const MJTableArgs args = CQorvTable::ClientArgs();
    EXPECT_EQ(args.nChairs, 4);
    EXPECT_EQ(args.dwRuleFlags, 0xB0005u);
    EXPECT_EQ(args.nCardCount, 136);
    EXPECT_EQ(args.nClaimSeconds, 10);
    EXPECT_EQ(args.dwHuOptions, 0x17u);
    {
        CQorvTable table;
        EXPECT_EQ(table.Level(), 1);
    }
    EXPECT_EQ(GetTileHooks().pfnSuit, &CQorvTable::GetTileSuit) << "the hooks outlive the table";
    EXPECT_EQ(GetTileHooks().pfnValue, &CQorvTable::GetTileValue);
    EXPECT_EQ(GetTileHooks().pfnIsJoker, &IsJokerIndex);
    EXPECT_EQ(GetTileIndex(114, 0), 37) << "the game's hooks code tiles as the library does";
}

TEST_F(QorvTableTest, AHiddenGameDataRecordCarriesEveryPublicField) {
    auto table = Started();
    const int banker = table->Banker();
    // Both buffers start filled with 0xCD, so any byte the fill leaves untouched shows up in the
    // comparison.
    std::vector<uint8_t> open(table->GameDataSize(), 0xCD);
    std::vector<uint8_t> hidden(table->GameDataSize(), 0xCD);
    ASSERT_EQ(table->FillGameData(open, banker, 0), 1);
    // A last argument of 1 gives the hidden view of the banker's record.
    ASSERT_EQ(table->FillGameData(hidden, banker, 1), 1);

    std::vector<int32_t> hand(32);
    table->GetChairCards(banker, hand.data(), 32);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(Field(open, 4884 + 4 * i), hand[i]) << i;
        // The hidden view blanks all 32 hand slots to -1.
        EXPECT_EQ(Field(hidden, 4884 + 4 * i), -1) << i;
    }
    EXPECT_EQ(Field(open, 4884 + 4 * 13), hand[13]);
    EXPECT_NE(hand[13], -1) << "the banker holds 14";
    EXPECT_EQ(Field(open, 4884 + 4 * 14), -1);
    EXPECT_EQ(Field(open, 5012), -1) << "nothing drawn yet";
    // The drawn-tile field reads -1 when open and 0 when hidden; the field at 5056 is zero in the
    // hidden view.
    EXPECT_EQ(Field(hidden, 5012), 0);
    EXPECT_EQ(Field(hidden, 5056), 0);
    // Everything else is the same in both.
    for (size_t at = 0; at < open.size(); at += 4) {
        // Skips the hand slots and drawn tile (4884 up to 5016) and the field at 5056, the only
        // bytes allowed to differ.
        if ((at >= 4884 && at < 5016) || at == 5056)
            continue;
        ASSERT_EQ(Field(open, at), Field(hidden, at)) << "offset " << at;
    }
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Field(open, 4868 + 4 * c), c == banker ? 14 : 13);
    EXPECT_EQ(Field(open, 6692), table->Level()) << "level";
    EXPECT_EQ(Field(open, 6696), 0);
    std::vector<uint8_t> info(MJTableInfo::kSlotSize);
    table->FillTableInfo(info);
    EXPECT_TRUE(std::equal(info.begin(), info.end(), open.begin())) << "the table info leads the record";
    EXPECT_EQ(Field(open, 196 + 672), 0) << "no pengs";
    EXPECT_EQ(Field(open, 196), -1);

    QorvGameData decoded;
    ASSERT_TRUE(decoded.Decode(open));
    EXPECT_EQ(decoded.nHand[0], hand[0]);
    EXPECT_EQ(decoded.nLevel, table->Level());

    // A 6711-byte buffer is too small and is refused, as are chairs 4 and -1.
    std::vector<uint8_t> small(6711);
    EXPECT_EQ(table->FillGameData(small, banker, 0), 0);
    EXPECT_EQ(table->FillGameData(open, 4, 0), 0);
    EXPECT_EQ(table->FillGameData(open, -1, 0), 0);
}

TEST_F(QorvTableTest, TheDealRecordShowsTheViewersHandAndEveryonesFlowers) {
    auto table = Started();
    const int other = table->PrevChair(table->Banker());
    std::vector<uint8_t> deal(table->DealRecordSize(), 0xCD);
    ASSERT_EQ(table->DealRecordSize(), 952);
    // The chair before the banker views its own deal.
    ASSERT_EQ(table->FillDealRecord(deal, other, 0), 1);
    EXPECT_EQ(Field(deal, 196 + 4 * other), 13);
    EXPECT_EQ(Field(deal, 212), table->FirstCardOf(other));
    EXPECT_EQ(Field(deal, 212 + 4 * 13), -1);
    for (int c = 0; c < 4; ++c) {
        // After this deal, each chair's block at 340 + 144 × c opens with -1 and its count at 916
        // is 0.
        EXPECT_EQ(Field(deal, 340 + 144 * c), -1);
        EXPECT_EQ(Field(deal, 916 + 4 * c), 0);
    }
    EXPECT_EQ(Field(deal, 932), table->Level());
    EXPECT_EQ(Field(deal, 948), 0);
    // The hidden view blanks the hand but keeps the hand sizes.
    ASSERT_EQ(table->FillDealRecord(deal, other, 1), 1);
    EXPECT_EQ(Field(deal, 212), -1);
    EXPECT_EQ(Field(deal, 196 + 4 * other), 13) << "hand sizes are public";
}

TEST_F(QorvTableTest, TheGameOverRecordNamesTheKindsAndCarriesEachChairsBlock) {
    auto table = Started();
    std::vector<uint8_t> start(table->StartDataSize());
    ASSERT_EQ(table->FillStartData(start, 0, 0), 1);
    const int die1 = Field(start, 164);
    const int die2 = Field(start, 168);
    const int level = table->Level();
    // Ends the hand as drawn before the game-over record is filled.
    table->SetDrawnEnd();
    ASSERT_EQ(table->GameOverSize(), 2452);
    std::vector<uint8_t> over(table->GameOverSize());
    ASSERT_EQ(table->FillGameOver(over, 0), 1);

    EXPECT_EQ(Field(over, 0), 2) << "drawn";
    EXPECT_EQ(Field(over, 692), table->Banker()) << "a drawn hand keeps the banker";
    EXPECT_EQ(Field(over, 724), 4);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const int held = c == table->Banker() ? 14 : 13;
        EXPECT_EQ(Field(over, 832 + 4 * c), held);
        EXPECT_EQ(Field(over, 848 + 128 * c), table->FirstCardOf(c));
        // Each chair's hand list at 848 + 128 × c ends with -1 right after its held tiles.
        EXPECT_EQ(Field(over, 848 + 128 * c + 4 * held), -1);
        // Per-chair result blocks are 172 bytes each, starting at 1764, and each opens with its
        // chair.
        const size_t block = 1764 + 172 * c;
        EXPECT_EQ(Field(over, block), c);
        EXPECT_EQ(Field(over, block + 140), 0) << "no hand value";
    }
    // The kind names sit as one NUL-ended string at 1360: 32 entries with 31 separators.
    const std::string names(reinterpret_cast<const char*>(over.data() + 1360));
    EXPECT_EQ(names,
              "捉冲|自摸|爆头||杠开|抢杠|七对|豪七|天胡|地胡|清七对|双豪七|三豪七|清豪七|清双豪七|清三豪七|"
              "双杠开|三杠开|四杠开|||||||||||||");
    EXPECT_EQ(std::count(names.begin(), names.end(), '|'), 31);
    EXPECT_EQ(Field(over, 1616), 4) << "2 to the dealer run, times 2";
    EXPECT_EQ(Field(over, 1684), 1 << level) << "2 to the level of the hand";
    // The dice are shown only for a sum of 10 or more or a double. Then 1688 holds 2 and the two
    // dice follow.
    const bool shown = die1 + die2 >= 10 || die1 == die2;
    EXPECT_EQ(Field(over, 1688), shown ? 2 : 0);
    EXPECT_EQ(Field(over, 1692), shown ? die1 : 0);
    EXPECT_EQ(Field(over, 1696), shown ? die2 : 0);
    EXPECT_EQ(Field(over, 1700), 0) << "no event copy without a winner";
    EXPECT_EQ(table->PickNextFirstReceiver(over), Field(over, 692));

    // One byte short of 2452 is refused.
    std::vector<uint8_t> shortRecord(2451);
    EXPECT_EQ(table->FillGameOver(shortRecord, 0), 0);
}

// A game whose every hand moves its game number from chair 1 to chair 0.
class NumberedGames : public CQorvTable {
public:
    using CQorvTable::CQorvTable;
    // Game n moves n points from chair 1 to chair 0, so the first hundred games total 1 + 2 + … +
    // 100 = 5050.
    int FillRowExtra(GameOverRecord&, int32_t* scoreChanges, int32_t*) override {
        scoreChanges[0] = m_nGamesStarted;
        scoreChanges[1] = -m_nGamesStarted;
        return 0;
    }
};

TEST_F(QorvTableTest, TheHistoryKeepsTheFirstHundredGames) {
    auto table = Started<NumberedGames>();
    std::vector<uint8_t> over(table->GameOverSize());
    // 101 games are played, and only the first hundred enter the history.
    for (int game = 1; game <= 101; ++game) {
        if (game > 1) {
            int chair = -1;
            ASSERT_EQ(table->StartGame(&chair, OpenParams()), 1);
        }
        std::fill(over.begin(), over.end(), 0);
        ASSERT_EQ(table->FillGameOver(over, 0), 1);
        ASSERT_EQ(table->EndGame(over), 1);
        if (game == 100) {
            EXPECT_EQ(table->HistoryTotal(0), 5050);
        }
    }
    EXPECT_EQ(table->GamesStarted(), 101);
    EXPECT_EQ(table->HistoryOf(0, 1), 1) << "game 1 is kept at the start";
    EXPECT_EQ(table->HistoryOf(0, 100), 100) << "game 100 is kept";
    EXPECT_EQ(table->HistoryOf(1, 100), -100);
    EXPECT_EQ(table->HistoryTotal(0), 5050) << "game 101 is not";
    EXPECT_EQ(table->HistoryTotal(1), -5050);

    std::vector<uint8_t> data(table->GameDataSize());
    ASSERT_EQ(table->FillGameData(data, 0, 1), 1);
    EXPECT_EQ(Field(data, 5076), 1);
    EXPECT_EQ(Field(data, 5076 + 4 * 99), 100);
    // Chair 1's history starts 400 bytes after chair 0's (100 slots of 4 bytes); chair 0's total
    // sits at 6676.
    EXPECT_EQ(Field(data, 5076 + 400 + 4 * 99), -100);
    EXPECT_EQ(Field(data, 6676), 5050);

    // Reset(0) starts a new hand and keeps the history. ResetGameState clears it and returns the
    // level to 1.
    table->Reset(0);
    EXPECT_EQ(table->HistoryTotal(0), 5050) << "a new hand keeps the history";
    table->ResetGameState();
    EXPECT_EQ(table->HistoryTotal(0), 0);
    EXPECT_EQ(table->HistoryOf(0, 1), 0);
    EXPECT_EQ(table->Level(), 1);
}

TEST(QorvTableValues, SumFanAddsAndDoublesInKindOrder) {
    CQorvTable table;
    struct Case {
        std::vector<std::pair<int, int>> entries; // kind, fan
        int n;
        int value;
    };
    // Positive fans add and negative fans double that many times, in kind order:
    // {0,3},{6,-1},{7,2} goes 3 → 6 → 8. An n of 1 stops after kind 0, 40 doublings saturate at
    // INT_MAX, and doubling zero stays zero.
    const Case cases[] = {
        {{{0, 1}}, 32, 1},         {{{0, 1}, {2, -1}}, 32, 2},        {{{1, 1}, {4, -2}}, 32, 4},
        {{{2, -3}}, 32, 0},        {{{1, 1}, {13, -3}}, 32, 8},       {{{1, 1}, {3, -4}}, 32, 16},
        {{{0, 1}, {2, -1}}, 1, 1}, {{{0, 1}, {5, -40}}, 32, INT_MAX}, {{{0, 3}, {6, -1}, {7, 2}}, 32, 8},
    };
    for (const Case& c : cases) {
        HandResult result;
        for (auto [kind, fan] : c.entries)
            result.nKindCounts[kind] = fan;
        EXPECT_EQ(table.SumFan(result, c.n), c.value);
    }
    // A plain TEST has no fixture teardown, so the hooks are restored by hand.
    SetTileHooks(DefaultTileHooks());
}

TEST(QorvTableValues, BankerMultiplierFollowsTheDealerRun) {
    CQorvTable table;
    std::vector<uint8_t> over(table.GameOverSize());
    PutInt32(over, MJGameOver::kNextBankerOffset, table.Banker());
    const int expected[] = {4, 8, 8, 8};
    // Each UpdateDealerRun with the banker named as next banker raises the run by one. The
    // multiplier is 4 at run 1 and 8 from run 2 on.
    for (int run = 1; run <= 4; ++run) {
        EXPECT_EQ(table.DealerRun(), run);
        EXPECT_EQ(table.BankerMultiplier(), expected[run - 1]);
        table.UpdateDealerRun(over);
    }
    SetTileHooks(DefaultTileHooks());
}

TEST_F(QorvTableTest, ResultBlocksAndTurnClock) {
    auto table = Started();
    HandResult result;
    result.dwShape = 0x12;
    result.dwWait = 0x10;
    result.nKindCounts[1] = 1;
    result.nKindCounts[10] = -2;
    std::vector<uint8_t> block(ResultBlock::kSize, 0xCD);
    EXPECT_EQ(table->FillResultBlock(3, block, result), 0);
    EXPECT_EQ(Field(block, 0), 3);
    EXPECT_EQ(Field(block, 4), 0x12);
    EXPECT_EQ(Field(block, 8), 0x10);
    EXPECT_EQ(Field(block, 12 + 4), 1);
    EXPECT_EQ(Field(block, 12 + 40), -2);
    // Offset 140 holds the value from the fans: kind 1 gives 1 and kind 10 doubles it twice, to 4.
    EXPECT_EQ(Field(block, 140), 4);
    EXPECT_EQ(Field(block, 168), 0);
    std::vector<uint8_t> shortBlock(171);
    // A block one byte short of the block size returns -1.
    EXPECT_EQ(table->FillResultBlock(3, shortBlock, result), -1);

    int32_t flags[8];
    std::fill(std::begin(flags), std::end(flags), 7);
    // All eight flags come back cleared.
    EXPECT_EQ(table->ChairFlags(flags), 1);
    for (int32_t flag : flags)
        EXPECT_EQ(flag, 0);

    EXPECT_EQ(table->IsTurnStale(), 0);
    // The turn goes stale only past 15000 clock units; at exactly 15000 it is still fresh.
    m_clock->Advance(15000);
    EXPECT_EQ(table->IsTurnStale(), 0);
    m_clock->Advance(1);
    EXPECT_EQ(table->IsTurnStale(), 1);
}

} // namespace
