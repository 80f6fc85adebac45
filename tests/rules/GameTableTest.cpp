/*
 * Exercises the game table through its public calls: starting a game, moving the turn, settling a
 * hand, easing robots' losses and seating and removing users. Each check looks at a return code or
 * at bytes the table writes into a caller's buffer, read back with Field at fixed offsets. Most
 * tests begin from StartedTable, which seats four players, sets the same options on every chair,
 * seeds the random source and starts one game. The settlement tests call the fee, cap and balance
 * steps one at a time, and one fixture test runs the whole chain from FinishGame through
 * FillSettlement and ApplyServerResult to EndGame. Virtual clocks make every time-based value
 * exact.
 */
#include "rules/GameTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/base/Random.h"
#include "platform/base/Time.h"
#include "tests/rules/TableTestSupport.h"

using namespace mj;
using tabletest::Field;
using tabletest::OpenParams;
using tabletest::SeatPlayers;

namespace {

// Builds a table that has already started its first game. Only the rule flags come from the
// caller. The start is checked with EXPECT rather than ASSERT, so a refused start still returns
// the table and the caller's own checks still report.
std::unique_ptr<CGameTable> StartedTable(const StartParams& params, uint32_t options = 0,
                                         RuleFlags rules = 0xB0005) {
    GameTableArgs args;
    args.dwRuleFlags = rules;
    auto table = std::make_unique<CGameTable>(args);
    SeatPlayers(*table);
    for (int c = 0; c < 4; ++c)
        table->SetChairOptions(c, options, 0);
    // A fixed seed makes the random parts of StartGame, such as the banker and the four words
    // checked later to lie in 1..6, the same on every run.
    platform::SeedRand(7);
    int chair = -1;
    EXPECT_EQ(table->StartGame(&chair, params), 1);
    return table;
}

// Each case checks four things: the refusal code, the chair StartGame writes back, the count of
// started games and IsPlaying. An empty chair is refused before any game is counted, so
// gamesStarted stays 0. The later refusals come after the count has risen to 1. A refusal that
// belongs to no chair, such as the table's game limit, writes -1.
TEST(GameTableStart, RefusalsNameTheChairAndKeepTheirOrder) {
    struct Case {
        const char* what;
        int seated;
        uint32_t options;
        RuleFlags rules;
        StartParams params;
        int answer;
        int chair;
        int gamesStarted;
    };
    StartParams lowDeposit = OpenParams();
    lowDeposit.nMinDeposit = 2000;
    StartParams minAndMax = OpenParams();
    minAndMax.nMinScore = 150;
    minAndMax.nMaxScore = 350;
    StartParams highScore = OpenParams();
    highScore.nMaxScore = 350;
    StartParams tableLimit = OpenParams();
    tableLimit.nTableGameLimit = 0;
    const Case cases[] = {
        {"an empty chair counts no game", 3, 0, 0xB0005, OpenParams(), kStartEmptyChair, 3, 0},
        {"a deposit below the minimum", 4, 0x4, 0xB0005, lowDeposit, kStartDepositTooLow, 0, 1},
        {"rule flag 0x400000 skips the deposit check", 4, 0x4, 0x4B0005, lowDeposit, 1, -1, 1},
        {"the deposit check needs a deposit game", 4, 0x2, 0xB0005, lowDeposit, 1, -1, 1},
        {"every minimum before any maximum", 4, 0, 0xB0005, minAndMax, kStartScoreTooLow, 0, 1},
        {"a score above the maximum", 4, 0, 0xB0005, highScore, kStartScoreTooHigh, 3, 1},
        {"the table's game limit", 4, 0, 0xB0005, tableLimit, kStartTableGameLimit, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameTableArgs args;
        args.dwRuleFlags = c.rules;
        CGameTable table(args);
        for (int chair = 0; chair < c.seated; ++chair) {
            auto user = std::make_unique<CGameUser>();
            user->nUserId = 1 + chair;
            // Scores are 100, 200, 300 and 400 by chair. With a maximum of 350 only chair 3 is too
            // high, and with a minimum of 150 only chair 0 is too low. In the minAndMax case chair
            // 0 is reported even though chair 3 is also out of range.
            user->nScore = 100 * (chair + 1);
            // A deposit of 1000 is below lowDeposit's minimum of 2000. The cases show this is
            // refused only when chair option 0x4 is set and rule flag 0x400000 is clear.
            user->nDeposit = 1000;
            table.SeatPlayer(std::move(user), chair);
            table.SetChairOptions(chair, c.options, 0);
        }
        // The chair starts at -2, so a case that expects -1 proves StartGame wrote the value
        // itself.
        int chair = -2;
        EXPECT_EQ(table.StartGame(&chair, c.params), c.answer);
        EXPECT_EQ(chair, c.chair);
        EXPECT_EQ(table.GamesStarted(), c.gamesStarted);
        EXPECT_EQ(table.IsPlaying(), c.answer == 1);
    }
}

// Game counts are raised chair by chair, and the check stops at the first chair whose count of 5
// meets the limit of 5. Chair 0, before it, already holds 1. Chair 3, after it, stays at 0, and
// the refusal names chair 2.
TEST(GameTableStart, APlayerOverItsGameLimitStopsTheCountThere) {
    CGameTable table;
    SeatPlayers(table);
    table.SeatedUser(2)->nGames = 5;
    StartParams params = OpenParams();
    params.nPlayerGameLimit = 5;
    int chair = -1;
    EXPECT_EQ(table.StartGame(&chair, params), kStartPlayerGameLimit);
    EXPECT_EQ(chair, 2);
    EXPECT_EQ(table.SeatedUser(0)->nGames, 1) << "the chairs before it stay counted";
    EXPECT_EQ(table.SeatedUser(3)->nGames, 0);
}

// A count of INT32_MAX is refused against a limit of 1000 and accepted against a limit of
// INT32_MAX. In all three cases the count ends at INT32_MAX: INT32_MAX - 1 rises by one, and
// INT32_MAX does not wrap.
TEST(GameTableStart, AGameCountAtItsEdgeStaysThere) {
    struct Case {
        int32_t games, limit, answer;
    };
    const Case cases[] = {
        {INT32_MAX, 1000, kStartPlayerGameLimit},
        {INT32_MAX, INT32_MAX, 1},
        {INT32_MAX - 1, INT32_MAX, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.games);
        CGameTable table;
        SeatPlayers(table);
        table.SeatedUser(1)->nGames = c.games;
        StartParams params = OpenParams();
        params.nPlayerGameLimit = c.limit;
        int chair = -1;
        EXPECT_EQ(table.StartGame(&chair, params), c.answer);
        EXPECT_EQ(table.SeatedUser(1)->nGames, INT32_MAX);
    }
}

TEST(GameTableStart, AStartedGameHasItsBankerTurnTeamsAndId) {
    platform::ScopedVirtualClock clock;
    auto table = StartedTable(OpenParams());
    // The buffer is sized by StartDataSize, so FillStartData cannot be refused for lack of room.
    std::vector<uint8_t> start(table->StartDataSize());
    ASSERT_EQ(table->FillStartData(start, 0, 0), 1);
    EXPECT_EQ(Field(start, 0), -1) << "room";
    EXPECT_EQ(Field(start, 8), 4);
    EXPECT_EQ(Field(start, 12), 0xB0005);
    EXPECT_EQ(Field(start, 16), 3);
    EXPECT_EQ(Field(start, 120), 1) << "round count";
    EXPECT_EQ(Field(start, 124), 1);
    EXPECT_EQ(Field(start, 128), table->Banker());
    // Team slots run for eight chairs. Each of the four seated chairs is its own team, and the
    // four slots beyond them hold -1.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(Field(start, 132 + 4 * c), c < 4 ? c : -1) << "team of chair " << c;
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(Field(start, 164 + 4 * i), 1);
        EXPECT_LE(Field(start, 164 + 4 * i), 6);
    }
    EXPECT_EQ(Field(start, 180), 1);
    EXPECT_EQ(Field(start, 184), table->Banker());
    EXPECT_EQ(Field(start, 316), 10);
    EXPECT_EQ(std::strlen(table->GameId()), 30u);

    // Filling the buffer with 0xFF first shows which fields WriteTableInfo writes. The 0 read at
    // offset 84 could not have been left over from the fill.
    std::vector<uint8_t> info(table->TableInfoSize(), 0xFF);
    table->MarkChair(2);
    ASSERT_EQ(table->WriteTableInfo(info), 1);
    EXPECT_EQ(Field(info, 8), 4);
    EXPECT_EQ(Field(info, 12), 10);
    EXPECT_EQ(Field(info, 20 + 8), 2) << "chair 2 marked";
    EXPECT_EQ(Field(info, 52), 1);
    EXPECT_EQ(Field(info, 56), 120);
    EXPECT_EQ(Field(info, 84), 0);
}

// The banker holds the turn for 1500 + 500 ms. Setting the turn to the chair that already holds it
// does not restart its time, so 2000 is banked when the turn moves on. The new holder's turn is
// 700 ms old when read.
TEST(GameTableTurns, TurnTimeIsBankedWhenTheTurnMoves) {
    platform::ScopedVirtualClock clock;
    auto table = StartedTable(OpenParams());
    const int banker = table->Banker();
    // The test moves the turn to the previous chair, not the next one.
    const int next = table->PrevChair(banker);
    clock->Advance(1500);
    EXPECT_EQ(table->SetTurnChair(banker), banker) << "the same chair changes nothing";
    clock->Advance(500);
    EXPECT_EQ(table->SetTurnChair(next), next);
    clock->Advance(700);
    std::vector<uint8_t> start(table->StartDataSize());
    ASSERT_EQ(table->FillStartData(start, 0, 0), 1);
    EXPECT_EQ(Field(start, 188 + 4 * banker), 2000);
    EXPECT_EQ(Field(start, 424), 700) << "the current turn's age";
    // With a second argument of 0 a timeout hands the turn to the chair after the banker, which is
    // the current holder. With 1 the banker keeps it.
    EXPECT_EQ(table->TurnTimedOut(banker, 0), next);
    EXPECT_EQ(table->TurnTimedOut(banker, 1), banker);
    // An out-of-range chair is refused with -1 and leaves the turn where it was.
    EXPECT_EQ(table->SetTurnChair(9), -1);
    EXPECT_EQ(table->GetTurnChair(), next);
    // Chair order wraps at both ends. A chair outside 0..3 has no neighbour and gives -1.
    EXPECT_EQ(table->PrevChair(0), 3);
    EXPECT_EQ(table->NextChair(3), 0);
    EXPECT_EQ(table->PrevChair(4), -1);
}

// After InitTeams each of chairs 0..3 is its own team, so chair 0 has three opponents to split a
// payment of 10 among.
TEST(GameTableSettlement, SplitAmongOpponents) {
    CGameTable table;
    table.InitTeams();
    // Three opponents of chair 0: 10 splits 3 each, the first found (chair 3) gets 4.
    EXPECT_EQ(table.SplitAmong(3, 0, 10), 4);
    EXPECT_EQ(table.SplitAmong(2, 0, 10), 3);
    EXPECT_EQ(table.SplitAmong(1, 0, 10), 3);
    // The payer itself and a chair outside the four seats receive no share.
    EXPECT_EQ(table.SplitAmong(0, 0, 10), 0);
    EXPECT_EQ(table.SplitAmong(7, 0, 10), 0);
    // Before any game every chair is in team -1: nobody to split among, and
    // no division by zero.
    CGameTable sameTeam;
    EXPECT_EQ(sameTeam.SplitAmong(1, 0, 10), 0);
}

// With settle mode 6 and a 5% rate, the fee is cut from each positive change and the total is
// returned. Winnings of 100 or less pay nothing, and so do losses. 101 pays 5 because 5.05 is
// truncated, and 200000 pays the full 10000.
TEST(GameTableSettlement, WinFeesOfSettleMode6) {
    StartParams params = OpenParams();
    params.nSettleMode = 6;
    params.nWinFeePercent = 5;
    auto table = StartedTable(params);
    const std::pair<int32_t, int32_t> cases[] = {
        {100, 0}, {1000, 50}, {50000, 2500}, {10000, 500}, {200000, 10000}, {-500, 0}, {101, 5},
    };
    for (auto [change, fee] : cases) {
        int32_t changes[8] = {change};
        int32_t fees[8] = {};
        EXPECT_EQ(table->TakeFees(changes, fees), fee) << change;
        EXPECT_EQ(fees[0], fee);
        EXPECT_EQ(changes[0], change - fee);
    }
}

// Mode 1 charges every chair a flat 50 fee. Chairs 2 and 3 pay 50 each, chair 0 pays its remaining
// 10, and chair 1 pays 50 plus the 40 chair 0 could not cover. That gives 10 + 90 + 50 + 50 = 200.
TEST(GameTableSettlement, FlatFeeOfSettleMode1TakesTheShortfallFromTheWinners) {
    StartParams params = OpenParams();
    params.nSettleMode = 1;
    params.nFlatFee = 50;
    auto table = StartedTable(params);
    // A deposit of 20 with a loss of 10 leaves 10, which is less than the fee.
    table->SeatedUser(0)->nDeposit = 20;
    int32_t changes[8] = {-10, 300, -200, -90};
    int32_t fees[8] = {};
    // Chair 0 has 10 left and pays it; its 40 short come out of chair 1's gain.
    EXPECT_EQ(table->TakeFees(changes, fees), 200);
    EXPECT_EQ(changes[0], -20);
    EXPECT_EQ(changes[1], 300 - 50 - 40);
    EXPECT_EQ(fees[0], 10);
    EXPECT_EQ(fees[1], 90);
}

// Without rule flag 0x4000000, every loss is capped by the smallest deposit at the table, and the
// winners' gains shrink with it. In the second case the loss of 200 falls to 50. Winners of 150
// and 50 receive 150×50/200 = 37.5 and 50×50/200 = 12.5, each truncated.
TEST(GameTableSettlement, LossesAreBoundedByTheSmallestDeposit) {
    auto table = StartedTable(OpenParams());
    struct Case {
        const char* what;
        RuleFlags extra;
        int32_t deposits[4];
        int32_t changes[4];
        int32_t expected[4];
    };
    const Case cases[] = {
        {"the smallest deposit bounds", 0, {30, 500, 500, 500}, {-100, 100, 0, 0}, {-30, 30, 0, 0}},
        {"the unpaid part is taken from the winners pro rata",
         0,
         {50, 500, 500, 500},
         {-200, 150, 50, 0},
         {-50, 37, 12, 0}},
        {"large amounts are computed in 64 bits",
         0,
         {30, INT_MAX, INT_MAX, INT_MAX},
         {-2000000000, 2000000000, 0, 0},
         {-30, 30, 0, 0}},
    };
    // Arrays of eight are passed because the table reads and writes eight chair slots. Only the
    // first four are filled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t changes[8] = {};
        int32_t deposits[8] = {};
        std::copy(c.changes, c.changes + 4, changes);
        std::copy(c.deposits, c.deposits + 4, deposits);
        table->LimitDepositLosses(deposits, changes);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(changes[i], c.expected[i]) << i;
    }
    // With rule flag 0x4000000 each loser is bounded by its own deposit.
    auto own = StartedTable(OpenParams(), 0, 0x40B0005);
    // Chair 0's deposit of 300 covers its loss of 100, so the loss stands even though chair 1
    // holds only 30.
    int32_t deposits[8] = {300, 30, 500, 500};
    int32_t changes[8] = {-100, 100, 0, 0};
    own->LimitDepositLosses(deposits, changes);
    EXPECT_EQ(changes[0], -100);
    EXPECT_EQ(changes[1], 100);
}

// Each capped mode takes a fee from every chair's deposit and returns the total. The work array
// receives each deposit minus its fee. Under mode 7 the flat 40 is capped at a deposit of 30.
// Under mode 8 a threshold of 1000 removes every fee that a threshold of 100 allows. Under mode 9
// the deposits below 1000 pay nothing. A zero deposit pays nothing in every mode.
TEST(GameTableSettlement, FeesOfTheCappedModes) {
    struct Case {
        int mode;
        int flatFee;
        int feeRate;
        int threshold;
        int32_t deposits[4];
        int32_t fees[4];
    };
    const Case cases[] = {
        {7, 40, 0, 0, {30, 500, 500, 500}, {30, 40, 40, 40}},
        {8, 0, 25, 100, {600, 0, 1000, 2000}, {2, 0, 2, 2}},
        {8, 0, 25, 1000, {600, 0, 1000, 2000}, {0, 0, 0, 0}},
        {9, 0, 25, 1000, {600, 999, 1000, 2000}, {0, 0, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        StartParams params = OpenParams();
        params.nSettleMode = c.mode;
        params.nFlatFee = c.flatFee;
        params.nFeeRate = c.feeRate;
        params.nFeeThreshold = c.threshold;
        auto table = StartedTable(params);
        int32_t deposits[8] = {};
        std::copy(c.deposits, c.deposits + 4, deposits);
        int32_t work[8] = {};
        int32_t changes[8] = {};
        int32_t fees[8] = {};
        int total = 0;
        for (int i = 0; i < 4; ++i)
            total += c.fees[i];
        // The expected return is the sum of the four expected fees built in the loop above.
        EXPECT_EQ(table->CapAndFee(deposits, work, changes, fees), total);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(fees[i], c.fees[i]) << i;
            EXPECT_EQ(work[i], deposits[i] - c.fees[i]) << i;
        }
    }
}

TEST(GameTableSettlement, DepositLossIsBoundedByTheDepositAndTheCap) {
    StartParams params = OpenParams();
    params.nStakeInput = 1;
    params.nLossCap = 700;
    params.nLossFeePercent = 10;
    auto table = StartedTable(params, 0x4);
    int fee = 0;
    std::vector<uint8_t> start(table->StartDataSize());
    table->FillStartData(start, 0, 0);
    // The deposit stake is read from the start data at offset 320, so the bound follows whatever
    // StartGame derived from nStakeInput 1.
    const int depositStake = Field(start, 320);
    ASSERT_GT(depositStake, 0);
    // The loss is the smaller of the deposit stake and the cap of 700. The fee is minus 10% of the
    // amount, truncated, so an amount of 1 gives 0 and 1000000 gives -100000.
    EXPECT_EQ(table->DepositLoss(0, 1, &fee), std::min(depositStake, 700));
    EXPECT_EQ(fee, 0) << "-(10 x 1) / 100";
    EXPECT_EQ(table->DepositLoss(0, 1000000, &fee), 700) << "the cap";
    EXPECT_EQ(fee, -100000);
    // An amount of INT_MAX still returns the capped 700.
    EXPECT_EQ(table->DepositLoss(0, INT_MAX, &fee), 700) << "no overflow";
    // Chair 6 is not seated, so it has no loss and no fee.
    EXPECT_EQ(table->DepositLoss(6, 1, &fee), 0);
    EXPECT_EQ(fee, 0);
}

// CheckBalance accepts changes where losers pay at least what winners get, here 50 lost and 40 won
// with a third argument of 10.
TEST(GameTableSettlement, CheckBalanceRefusesDepositFromNothing) {
    CGameTable table;
    int32_t fees[8] = {};
    int32_t balanced[8] = {-50, 40, 0, 0};
    EXPECT_EQ(table.CheckBalance(balanced, fees, 10), 1);
    EXPECT_EQ(balanced[1], 40);
    int32_t created[8] = {-50, 60, 0, 0};
    // When 60 is won against only 50 lost and the third argument is 0, the call is refused and
    // both changes are reset to 0.
    EXPECT_EQ(table.CheckBalance(created, fees, 0), 0);
    EXPECT_EQ(created[1], 0);
    EXPECT_EQ(created[0], 0);
}

// A game that settles every hand as chair 0 losing 100 deposit to chair 1.
class DepositGame : public CGameTable {
public:
    using CGameTable::CGameTable;
    // The hook writes fixed score and deposit changes: chair 0 loses 5 points and 100 deposit to
    // chair 1. The test below follows these numbers through capping, fees and the users' totals.
    int FillRowExtra(GameOverRecord&, int32_t* scoreChanges, int32_t* depositChanges) override {
        scoreChanges[0] = -5;
        scoreChanges[1] = 5;
        depositChanges[0] = -100;
        depositChanges[1] = 100;
        return 0;
    }
};

// In a program folder of its own: a refused server result is logged.
class GameTableSettlementLog : public tabletest::TableFixture {};

// One hand runs end to end. Chair 0 has only 30 deposit, so its 100 loss is cut to 30. Chair 1
// gains 30, which stays under mode 6's fee-free limit, so it pays no fee. The score change of 5
// takes chair 1 from 200 to 205. The settlement message is then checked, corrected by the server
// and applied only once.
TEST_F(GameTableSettlementLog, AGameOverRecordIsSettledAppliedAndCorrectedByTheServer) {
    platform::VirtualClock& clock = *m_clock;
    DepositGame table;
    SeatPlayers(table);
    for (int c = 0; c < 4; ++c)
        table.SetChairOptions(c, 0x4, 0);
    // Setting chair 0's deposit to 30 makes it the smallest at the table, so it bounds the loss.
    table.SeatedUser(0)->nDeposit = 30;
    StartParams params = OpenParams();
    params.nStakeInput = 1;
    params.nSettleMode = 6;
    params.nWinFeePercent = 5;
    platform::SeedRand(3);
    int chair = -1;
    ASSERT_EQ(table.StartGame(&chair, params), 1);
    // 125000 ms later the rows report 125 seconds and 2 whole minutes.
    clock.Advance(125000);

    // 0xAB fills the part of the record past its 560 used bytes, so any write beyond them would
    // show at byte 560.
    std::vector<uint8_t> record(600, 0xAB);
    LevelNameMap names;
    ASSERT_EQ(table.FinishGame(record, 1, 0, names), 1);
    EXPECT_EQ(record[560], 0xAB) << "the fill keeps to the generic record";
    EXPECT_EQ(Field(record, 320), -30) << "chair 0 pays what the smallest deposit allows";
    EXPECT_EQ(Field(record, 324), 30);
    EXPECT_EQ(Field(record, 352 + 4), 0) << "a change of 30 pays no fee";
    EXPECT_EQ(Field(record, 288), -5);
    EXPECT_EQ(table.SeatedUser(0)->nDeposit, 0);
    EXPECT_EQ(table.SeatedUser(1)->nDeposit, 1030);
    EXPECT_EQ(table.SeatedUser(1)->nScore, 205);
    EXPECT_EQ(table.StoredGameOver().size(), 560u);

    // The message is filled with 0x11 so every field FillSettlement leaves alone reads 0x11111111.
    std::vector<uint8_t> message(SettlementHeader::kSize + 4 * ResultRow::kSize, 0x11);
    ASSERT_EQ(table.FillSettlement(record, 77, message), 1);
    EXPECT_EQ(Field(message, 0), 4);
    EXPECT_EQ(Field(message, 4), -1);
    EXPECT_EQ(Field(message, 8), 77);
    EXPECT_EQ(Field(message, 12), 0x11111111) << "the caller's field";
    EXPECT_EQ(Field(message, 16), 0);
    // Rows follow the header and are ResultRow::kSize bytes each, so row1 is chair 1's row.
    const size_t row1 = SettlementHeader::kSize + ResultRow::kSize;
    EXPECT_EQ(Field(message, row1 + 0), 1002);
    EXPECT_EQ(Field(message, row1 + 12), 1);
    EXPECT_EQ(Field(message, row1 + 16), 77);
    EXPECT_EQ(Field(message, row1 + 28), 200) << "score before";
    EXPECT_EQ(Field(message, row1 + 36), 2) << "minutes";
    EXPECT_EQ(Field(message, row1 + 40), 125) << "seconds";
    EXPECT_EQ(Field(message, row1 + 52), 1) << "won";
    EXPECT_EQ(Field(message, row1 + 64), 5);
    EXPECT_EQ(Field(message, row1 + 68), 30);
    EXPECT_EQ(Field(message, row1 + 96), 0x11111111) << "the caller's tail";

    // A result for another number of chairs is refused, not taken as success.
    std::vector<uint8_t> wrong = message;
    // Stating three chairs for a table of four makes the result unusable, and the call returns 0.
    PutInt32(wrong, 0, 3);
    EXPECT_EQ(table.ApplyServerResult(wrong, names), 0);
    // The server's correction replaces the changes; applying it does not count twice.
    PutInt32(message, row1 + 64, 7);
    // The corrected change of 7 replaces the 5 already applied, so chair 1's score goes from 200
    // to 207, not from 205. The stored record takes the new value as well.
    ASSERT_EQ(table.ApplyServerResult(message, names), 1);
    EXPECT_EQ(table.SeatedUser(1)->nScore, 207);
    EXPECT_EQ(Field(table.StoredGameOver(), 288 + 4), 7);
    // A second identical result is applied again, but the score stays at 207.
    ASSERT_EQ(table.ApplyServerResult(message, names), 1);
    EXPECT_EQ(table.SeatedUser(1)->nScore, 207);
    // The header says four chairs but the buffer holds only one row, so the message is refused.
    std::vector<uint8_t> shortMessage(SettlementHeader::kSize + ResultRow::kSize);
    PutInt32(shortMessage, 0, 4);
    EXPECT_EQ(table.ApplyServerResult(shortMessage, names), 0);

    // AccumulateRows reads only the rows, starting after the header, and adds each row's minutes
    // to the user.
    table.AccumulateRows(std::span<const uint8_t>(message).subspan(SettlementHeader::kSize));
    EXPECT_EQ(table.SeatedUser(1)->nMinutes, 2);
    ASSERT_EQ(table.EndGame(record), 1);
    // EndGame drops the stored game-over record, so a later server result has nothing to correct.
    EXPECT_EQ(table.ApplyServerResult(message, names), 0) << "the stored record went with the game";
}

// 61000 ms of play reads as 61 seconds and 1 whole minute.
TEST(GameTableSettlement, GameTimeIsNotReportedPastTenGames) {
    platform::ScopedVirtualClock clock;
    auto table = StartedTable(OpenParams());
    clock->Advance(61000);
    int seconds = 0;
    int minutes = 0;
    EXPECT_EQ(table->GetGameTime(&seconds, &minutes), 1);
    EXPECT_EQ(seconds, 61);
    EXPECT_EQ(minutes, 1);
    std::vector<uint8_t> record(table->GameOverSize());
    // Ten more end-and-start cycles bring the started-game count to 11.
    for (int game = 2; game <= 11; ++game) {
        table->EndGame(record);
        int chair = -1;
        ASSERT_EQ(table->StartGame(&chair, OpenParams()), 1);
    }
    EXPECT_EQ(table->GamesStarted(), 11);
    // Past ten games GetGameTime returns 0 and writes 0 into the seconds.
    EXPECT_EQ(table->GetGameTime(&seconds, &minutes), 0);
    EXPECT_EQ(seconds, 0);
}

// Robots' losses are eased only where a game asks for it.
class RobotGame : public CGameTable {
public:
    using CGameTable::CGameTable;
    // Returning 1 turns on robot easing, which ProtectRobots applies only when this hook asks for
    // it.
    int HasRobotRules() override { return 1; }
};

// Over 40 rounds, chair 2's robot loss of 100 is sometimes eased and sometimes left alone. It is
// never raised above 0 or pushed below -100, and the loss of chair 3, a person, never changes.
TEST(GameTableRobots, LossesOfRobotsAreEasedWithinTheLoss) {
    platform::ScopedVirtualClock clock;
    RobotGame table;
    SeatPlayers(table);
    table.SeatedUser(2)->dwFlags = kUserRobot;
    int eased = 0;
    for (int round = 0; round < 40; ++round) {
        clock->Advance(1);
        int32_t changes[8] = {100, 0, -100, -100};
        table.ProtectRobots(changes);
        EXPECT_GE(changes[2], -100);
        EXPECT_LE(changes[2], 0);
        EXPECT_EQ(changes[3], -100) << "a person's loss stands";
        int32_t users[8] = {};
        int32_t amounts[8] = {};
        // ListRobotEasing reports each eased user with the amount given back. Here that is user
        // 1003 and the difference between the eased change and -100.
        if (table.ListRobotEasing(users, amounts)) {
            EXPECT_EQ(users[0], 1003);
            EXPECT_EQ(amounts[0], changes[2] + 100);
            ++eased;
        }
    }
    EXPECT_GT(eased, 0);
    EXPECT_LT(eased, 40);
}

// Users leave in three ways. RemoveLooker matches on the user's id and ignores the chair it is
// given. RemoveUser hands the user back through its out-parameter. RemovePlayer empties the seat
// and returns -1 when called a second time.
TEST(GameTableUsers, RemovedUsersLeaveNoSeatBehind) {
    platform::ScopedVirtualClock clock;
    CGameTable table;
    SeatPlayers(table);
    auto looker = std::make_unique<CGameUser>();
    looker->nUserId = 2001;
    ASSERT_EQ(table.AddLooker(std::move(looker), 1), 1);
    EXPECT_EQ(table.IsLooker(2001), 1);
    EXPECT_EQ(table.IsPlayer(2001), 0);
    EXPECT_EQ(table.RemoveLooker(1001, 0), 0) << "a player is no looker-on";
    EXPECT_EQ(table.RemoveLooker(2001, 3), 1) << "whichever chair is named";
    EXPECT_EQ(table.IsLooker(2001), 0);
    EXPECT_EQ(table.HasUsers(), 1);

    std::unique_ptr<CGameUser> kept;
    EXPECT_EQ(table.RemoveUser(1003, 0, &kept), 1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->nUserId, 1003);
    EXPECT_EQ(table.SeatedUser(2), nullptr) << "the seat is emptied with the user";
    EXPECT_EQ(table.RemovePlayer(1002, 1), 1);
    EXPECT_EQ(table.SeatedUser(1), nullptr);
    EXPECT_EQ(table.RemovePlayer(1002, 1), -1);
    int chair = -1;
    // With chairs 1 and 2 both empty, StartGame reports chair 1.
    EXPECT_EQ(table.StartGame(&chair, OpenParams()), kStartEmptyChair);
    EXPECT_EQ(chair, 1);
    // SeatPlayer refuses a chair outside 0..3 and a null user, returning 0 for each.
    EXPECT_EQ(table.SeatPlayer(std::make_unique<CGameUser>(), 9), 0);
    EXPECT_EQ(table.SeatPlayer(nullptr, 1), 0);
}

// FillPlayersInfo returns 0 until every chair is ready and whenever the buffer is smaller than 5 +
// 13×4 words. Word 0 holds the chair count, words 1–4 are left as the caller wrote them, and each
// chair then takes 13 words.
TEST(GameTableUsers, PlayersInfoNeedsEveryChairReady) {
    CGameTable table;
    SeatPlayers(table);
    LevelNameMap names;
    LevelNameRecord name;
    name.nLevel = 0;
    std::strcpy(name.szName, "新手");
    names[0] = name;
    std::vector<uint8_t> out((5 + 13 * 4) * 4, 0x22);
    EXPECT_EQ(table.FillPlayersInfo(out, names), 0);
    for (int c = 0; c < 4; ++c)
        table.SetChairState(c, kChairReady);
    std::vector<uint8_t> tooSmall(100);
    EXPECT_EQ(table.FillPlayersInfo(tooSmall, names), 0);
    ASSERT_EQ(table.FillPlayersInfo(out, names), 1);
    EXPECT_EQ(Field(out, 0), 4);
    EXPECT_EQ(Field(out, 4), 0x22222222) << "words 1-4 are the caller's";
    // Chair 2's block starts 5 + 13×2 words in. It holds the user id, the chair number and the
    // score. The level name, taken from the map entry for level 0, starts at byte 20.
    const size_t chair2 = 4 * (5 + 13 * 2);
    EXPECT_EQ(Field(out, chair2), 1003);
    EXPECT_EQ(Field(out, chair2 + 4), 2);
    EXPECT_EQ(Field(out, chair2 + 8), 300);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data() + chair2 + 20)), "新手");
}

} // namespace
