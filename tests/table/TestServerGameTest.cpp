// The test server's mahjong table: whole hands played by four robots for a
// range of seeds, and hands on stacked walls played move by move, checked
// against the notifications every chair receives and the records the client
// reads (start record, state area, result record).

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "client/ChannelKey.h"
#include "rules/QorvTable.h"
#include "table/TableState.h"
#include "tests/rules/TableTestSupport.h"
#include "tools/testserver/GameCodes.h"
#include "tools/testserver/MJGameHandlers.h"
#include "tools/testserver/MJServerTable.h"
#include "tools/testserver/Payload.h"
#include "tools/testserver/PlatformHandlers.h"
#include "tools/testserver/TestServer.h"

using namespace gamecode;
using mjserver::CMJServerTable;
using mjserver::TableOptions;
using mjserver::TableOutput;
using mjserver::TableReply;
using tabletest::Geometry;
using tabletest::TilePool;
using tabletest::WallPlan;

namespace {

int32_t Word(const std::string& data, int n) {
    return payload::Word(data, 4 * static_cast<size_t>(n));
}

struct Sent {
    int chair = -1;
    DWORD code = 0;
    std::string data;
};

// What a table sends and logs.
class Recorder {
public:
    TableOutput Output() {
        TableOutput output;
        output.notify = [this](int chair, DWORD code, const std::string& data) {
            sent.push_back({chair, code, data});
        };
        output.log = [this](const std::string& line) { lines.push_back(line); };
        return output;
    }
    // The notifications of a code, in order, for one chair.
    std::vector<std::string> To(int chair, DWORD code) const {
        std::vector<std::string> found;
        for (const Sent& s : sent)
            if (s.chair == chair && s.code == code)
                found.push_back(s.data);
        return found;
    }
    // The chairs that got a notification of the code since the mark.
    std::vector<int> ChairsSince(size_t mark, DWORD code) const {
        std::vector<int> chairs;
        for (size_t i = mark; i < sent.size(); ++i)
            if (sent[i].code == code)
                chairs.push_back(sent[i].chair);
        return chairs;
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<Sent> sent;
    std::vector<std::string> lines;
};

// The result record's sums: the points of the four chairs with the fees
// taken from them come to zero.
void ExpectConsistentResult(const std::string& result) {
    ASSERT_EQ(result.size(), tablestate::kResultHeadBytes + 4 * tablestate::kResultEntryBytes);
    EXPECT_EQ(Word(result, tablestate::kResultEntryCountWord), 4);
    int32_t points = 0;
    int32_t settle = 0;
    for (int c = 0; c < 4; ++c) {
        points += Word(result, 72 + c) + Word(result, 88 + c);
        settle += Word(result, 14 + c);
    }
    EXPECT_EQ(points, 0) << "points and fees";
    EXPECT_EQ(settle, 0) << "the settlement";
    const int32_t winner = Word(result, 170);
    if (Word(result, 0) & 0x2) {
        EXPECT_EQ(winner, -1) << "a drawn hand has no winner";
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Word(result, 14 + c), 0);
    } else {
        ASSERT_GE(winner, 0);
        ASSERT_LT(winner, 4);
        EXPECT_GE(Word(result, 165 + winner), 1) << "the winner's flag";
        EXPECT_GT(Word(result, 14 + winner), 0) << "the winner gains";
    }
}

class TestServerGame : public ::testing::Test {
protected:
    void TearDown() override { mj::SetTileHooks(mj::DefaultTileHooks()); }
};

TEST_F(TestServerGame, RobotsPlayWholeHandsToAWinOrADrawForManySeeds) {
    int wins = 0;
    int draws = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        Recorder recorder;
        TableOptions options;
        options.seed = seed * 7919u;
        CMJServerTable table(options, recorder.Output());
        EXPECT_EQ(table.PlayHands(2), 2);
        if (recorder.Logged("error"))
            for (size_t i = recorder.lines.size() > 12 ? recorder.lines.size() - 12 : 0;
                 i < recorder.lines.size(); ++i)
                ADD_FAILURE() << recorder.lines[i];
        EXPECT_FALSE(table.Playing());
        ExpectConsistentResult(table.LastResult());
        (Word(table.LastResult(), 0) & 0x2) ? ++draws : ++wins;
        EXPECT_TRUE(recorder.sent.empty()) << "robots get no notifications";
    }
    EXPECT_GT(wins, 0);
    EXPECT_GT(draws + wins, 0);
}

TEST_F(TestServerGame, TheSameSeedPlaysTheSameHand) {
    auto play = [](uint32_t seed) {
        Recorder recorder;
        TableOptions options;
        options.seed = seed;
        CMJServerTable table(options, recorder.Output());
        table.PlayHands(1);
        return recorder.lines;
    };
    EXPECT_EQ(play(4242), play(4242));
    EXPECT_NE(play(4242), play(4243));
}

// Players that pass every claim and throw out what they draw: the wall runs
// out and the hand is drawn.
TEST_F(TestServerGame, AHandNobodyWinsEndsDrawnWhenTheWallRunsOut) {
    Recorder recorder;
    TableOptions options;
    options.seed = 99;
    CMJServerTable table(options, recorder.Output());
    for (int c = 0; c < 4; ++c)
        table.SetPlayer(c, 1001 + c, false);
    ASSERT_TRUE(table.StartHand());
    int32_t drawn = -1;
    for (int step = 0; step < 1000 && table.Playing(); ++step) {
        switch (table.GetPhase()) {
        case CMJServerTable::Phase::Claims:
        case CMJServerTable::Phase::Robbing:
            for (int c = 0; c < 4; ++c)
                table.Pass(c);
            break;
        case CMJServerTable::Phase::Draw:
            drawn = table.Draw(table.TurnChair()).words.at(1);
            break;
        case CMJServerTable::Phase::Act: {
            const int chair = table.TurnChair();
            std::vector<int32_t> tiles = table.HandTiles(chair);
            tiles.insert(tiles.begin(), drawn);
            for (int32_t tile : tiles)
                if (tile >= 0 && table.Discard(chair, tile).code == kReplyDone)
                    break;
            break;
        }
        case CMJServerTable::Phase::Idle:
            break;
        }
    }
    ASSERT_FALSE(table.Playing());
    const std::string result = table.LastResult();
    EXPECT_NE(Word(result, 0) & 0x2, 0) << "drawn";
    ExpectConsistentResult(result);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(recorder.To(c, kNotifyRoundResult).size(), 1u);
    EXPECT_EQ(table.Draw(0).code, kReplyRefused) << "no hand";
}

// A player who lets the clock run out is warned, then played for; past the
// limit it is put out and a robot ends the hand.
TEST_F(TestServerGame, AnIdlePlayerIsWarnedPlayedForAndPutOut) {
    Recorder recorder;
    std::vector<std::function<void()>> timers;
    TableOutput output = recorder.Output();
    output.after = [&timers](DWORD, std::function<void()> task) { timers.push_back(std::move(task)); };
    TableOptions options;
    options.seed = 5;
    options.idleLimit = 2;
    CMJServerTable table(options, std::move(output));
    table.SetPlayer(0, 2001, false);
    ASSERT_TRUE(table.StartHand());
    EXPECT_TRUE(table.Playing()) << "the robots wait for the player";
    // Every timer as it comes (a fired one may arm the next).
    for (size_t i = 0; i < timers.size() && i < 10000 && table.Playing(); ++i) {
        const std::function<void()> task = timers[i];
        task();
    }
    EXPECT_FALSE(recorder.To(0, kNotifyTurnTimeout).empty()) << "warned first";
    EXPECT_TRUE(recorder.Logged("TABLE turn timeout chair=0"));
    EXPECT_TRUE(recorder.Logged("TABLE discard chair=0")) << "the server played for the player";
    EXPECT_EQ(recorder.To(0, kNotifyForcedExit).size(), 1u);
    EXPECT_TRUE(table.IsRobot(0));
    EXPECT_FALSE(table.Playing()) << "the robots ended the hand";
    ExpectConsistentResult(table.LastResult());
}

TEST_F(TestServerGame, APlayerTakingOverARobotsMoveGetsTheTurnsClock) {
    Recorder recorder;
    std::vector<std::function<void()>> timers;
    TableOutput output = recorder.Output();
    output.after = [&timers](DWORD, std::function<void()> task) { timers.push_back(std::move(task)); };
    TableOptions options;
    options.seed = 8;
    options.robotDelayMs = 100;
    CMJServerTable table(options, std::move(output));
    ASSERT_TRUE(table.StartHand());
    ASSERT_TRUE(table.Playing()) << "the robots think on the clock";
    const int chair = table.TurnChair();
    table.SetPlayer(chair, 4001, false);
    for (size_t i = 0; i < timers.size() && i < 100 && recorder.To(chair, kNotifyTurnTimeout).empty(); ++i) {
        const std::function<void()> task = timers[i];
        task();
    }
    EXPECT_EQ(recorder.To(chair, kNotifyTurnTimeout).size(), 1u)
        << "the robot's pending move is dropped, the clock runs";
    EXPECT_EQ(table.TurnChair(), chair);
}

// ---- Hands on stacked walls, every chair a player moved by the test.

class StackedHand : public TestServerGame {
protected:
    // The dice of this seed double the level: a win on a discard needs it.
    static constexpr uint32_t kSeed = 20261214;

    // Where the seed puts the banker, the wall head and the indicator: the
    // start does not depend on the wall's tiles.
    static Geometry Probe() {
        TableOptions options;
        options.seed = kSeed;
        for (int32_t tile = 0; tile < 136; ++tile)
            options.wall.push_back(tile);
        CMJServerTable probe(options, {});
        for (int c = 0; c < 4; ++c)
            probe.SetPlayer(c, 1001 + c, false);
        EXPECT_TRUE(probe.StartHand());
        Geometry g;
        g.banker = probe.Rules()->Banker();
        g.head = probe.Rules()->WallStart();
        g.indicator = probe.Rules()->IndicatorPos();
        return g;
    }
    void Start(const std::function<WallPlan(const Geometry&)>& plan) {
        g = Probe();
        TableOptions options;
        options.seed = kSeed;
        options.robotClaimMs = robotClaimMs;
        options.robotsAlwaysThink = robotsAlwaysThink;
        options.wall = tabletest::BuildOrder(plan(g), g, tabletest::GameWalk());
        TableOutput output = recorder.Output();
        output.after = [this](DWORD, std::function<void()> task) { timers.push_back(std::move(task)); };
        table = std::make_unique<CMJServerTable>(options, std::move(output));
        for (int c = 0; c < 4; ++c)
            table->SetPlayer(c, 1001 + c, false);
        ASSERT_TRUE(table->StartHand());
        ASSERT_EQ(table->Rules()->Banker(), g.banker);
        ASSERT_EQ(table->Rules()->WallStart(), g.head);
    }
    int Seat(int k) const { return g.Seat(k); }
    // The one notification of the code each chair got since the mark, the same for all four.
    std::string Everyone(size_t mark, DWORD code) const {
        std::vector<int> chairs = recorder.ChairsSince(mark, code);
        std::sort(chairs.begin(), chairs.end());
        EXPECT_EQ(chairs, (std::vector<int>{0, 1, 2, 3})) << "code " << code;
        for (size_t i = mark; i < recorder.sent.size(); ++i)
            if (recorder.sent[i].code == code)
                return recorder.sent[i].data;
        return {};
    }
    size_t Mark() const { return recorder.sent.size(); }

    WallPlan FiveForTheNextChairsChi() { return tabletest::FiveForTheNextSeatsChi(pool, five, chiTiles); }
    // The same, and the last chair holding a pair of 5 of dots (answered in
    // pengTiles) with which it may peng the banker's five.
    WallPlan FiveForTheNextChairsChiAndTheLastsPeng(std::vector<int32_t>& pengTiles) {
        WallPlan p = FiveForTheNextChairsChi();
        pengTiles = pool.TakeAll("55p");
        p.hands[3] = pool.TakeAll("234s 678s 56m 77z 3z");
        p.hands[3].insert(p.hands[3].end(), pengTiles.begin(), pengTiles.end());
        return p;
    }

    TilePool pool;
    Geometry g;
    Recorder recorder;
    std::vector<int32_t> five, chiTiles; // made by FiveForTheNextChairsChi
    // How long the robots think over a claim (TableOptions::robotClaimMs).
    int robotClaimMs = 0;
    bool robotsAlwaysThink = false; // TableOptions::robotsAlwaysThink
    // What the table armed to run later, in order; a test fires them.
    std::vector<std::function<void()>> timers;
    std::unique_ptr<CMJServerTable> table;
};

// A robot that claims thinks over it after its call: the player's claim
// meanwhile is told to wait, and the robot's decision settles the window.
TEST_F(StackedHand, APlayersClaimWaitsWhileARobotThinksOverAHigherOne) {
    std::vector<int32_t> pengTiles;
    robotClaimMs = 300;
    Start([&](const Geometry&) { return FiveForTheNextChairsChiAndTheLastsPeng(pengTiles); });
    const int banker = Seat(0), next = Seat(1), last = Seat(3);
    table->SetPlayer(last, 1001 + last, true);

    // What the chi's chair, a player, was told since the mark.
    auto told = [this, next](size_t mark, DWORD code) {
        for (size_t i = mark; i < recorder.sent.size(); ++i)
            if (recorder.sent[i].code == code && recorder.sent[i].chair == next)
                return recorder.sent[i].data;
        return std::string();
    };
    size_t mark = Mark();
    ASSERT_EQ(table->Discard(banker, five[0]).code, kReplyDone);
    EXPECT_EQ(Word(told(mark, kNotifyPengCall), 3), last) << "the robot's call goes out at once";
    EXPECT_TRUE(told(mark, kNotifyPengMeld).empty()) << "its meld waits for its thinking";
    EXPECT_EQ(table->ClaimDiscard(next, CMJServerTable::kChi, chiTiles, true).code, kReplyDone);
    EXPECT_EQ(table->ClaimDiscard(next, CMJServerTable::kChi, chiTiles, false).code, kReplyWait);
    EXPECT_EQ(table->GetPhase(), CMJServerTable::Phase::Claims);

    mark = Mark();
    for (size_t i = 0; i < timers.size() && recorder.ChairsSince(mark, kNotifyPengMeld).empty(); ++i) {
        const std::function<void()> task = timers[i];
        task();
    }
    EXPECT_TRUE(recorder.Logged("TABLE robot decided chair=" + std::to_string(last)));
    EXPECT_EQ(Word(told(mark, kNotifyPengMeld), 3), last) << "the higher claim wins";
    EXPECT_TRUE(recorder.ChairsSince(mark, kNotifyChiMeld).empty());
    EXPECT_TRUE(recorder.Logged("TABLE peng chair=" + std::to_string(last)));
    EXPECT_FALSE(recorder.Logged("refused chair=" + std::to_string(next)));
}

// With the robots thinking over every discard a player may claim, the
// player's claim is told to wait even where no robot may claim, and goes
// through once they have passed.
TEST_F(StackedHand, RobotsThatAlwaysThinkMakeEveryPlayersClaimWait) {
    robotClaimMs = 300;
    robotsAlwaysThink = true;
    Start([&](const Geometry&) {
        WallPlan p = FiveForTheNextChairsChi();
        p.hands[3] = pool.TakeAll("234s 678s 56m 77z 3z 1p 9p");
        return p;
    });
    const int banker = Seat(0), next = Seat(1);
    for (int seat : {2, 3})
        table->SetPlayer(Seat(seat), 1001 + Seat(seat), true);

    ASSERT_EQ(table->Discard(banker, five[0]).code, kReplyDone);
    EXPECT_EQ(table->ClaimDiscard(next, CMJServerTable::kChi, chiTiles, true).code, kReplyDone);
    EXPECT_EQ(table->ClaimDiscard(next, CMJServerTable::kChi, chiTiles, false).code, kReplyWait);
    EXPECT_EQ(table->GetPhase(), CMJServerTable::Phase::Claims);

    const size_t mark = Mark();
    for (size_t i = 0; i < timers.size() && recorder.ChairsSince(mark, kNotifyChiMeld).empty(); ++i) {
        const std::function<void()> task = timers[i];
        task();
    }
    EXPECT_TRUE(recorder.Logged("TABLE robot decided chair=" + std::to_string(Seat(2))));
    EXPECT_TRUE(recorder.Logged("TABLE chi chair=" + std::to_string(next)));
    EXPECT_FALSE(recorder.Logged("refused chair=" + std::to_string(next)));
}

// A client that comes back while a claim window is open reads the chair to
// play (word 13) and, with the own-turn bit 0x100 clear, takes the chair
// before it as the one whose tile lies last, and is offered no hu of its own
// (word 15). During the window the area names the chair after the
// discarder; before and after it, the chair to act with its own turn.
TEST_F(StackedHand, TheStateAreaOfAClaimWindowNamesTheChairAfterTheDiscarder) {
    std::vector<int32_t> pengTiles;
    Start([&](const Geometry&) { return FiveForTheNextChairsChiAndTheLastsPeng(pengTiles); });
    const int banker = Seat(0), next = Seat(1), last = Seat(3);
    struct Turn {
        int chair;
        int ownTurn;
        bool operator==(const Turn&) const = default;
    };
    // What each chair's area says of the turn; the words the client reads
    // besides hold a hand in progress and no hu to offer in the window.
    auto turnFor = [this](int viewer) {
        const std::string area = table->StateArea(viewer);
        EXPECT_EQ(Word(area, 14) & 0x1, 1) << "a hand in progress";
        return Turn{Word(area, 13), Word(area, 14) & 0x100};
    };
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(turnFor(c), (Turn{banker, 0x100})) << "the banker to throw, chair " << c;

    ASSERT_EQ(table->Discard(banker, five[0]).code, kReplyDone);
    ASSERT_EQ(table->GetPhase(), CMJServerTable::Phase::Claims);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(turnFor(c), (Turn{next, 0})) << "the chair after the discarder, no own turn";
        const std::string area = table->StateArea(c);
        EXPECT_EQ(Word(area, 15), 0) << "nobody holds a drawn tile to win on";
        const int newest = payload::Word(area, tablestate::kSpareOffset +
                                                   4 * size_t(tablestate::kSpareDiscardCountsWord + banker));
        ASSERT_EQ(newest, 1);
        EXPECT_EQ(payload::Word(area, tablestate::kSpareOffset + 4 * size_t(tablestate::SpareDiscardWord(banker, 0))),
                  five[0])
            << "the discarder's newest discard";
    }

    // The peng decides the window: its chair acts with its own turn.
    ASSERT_EQ(table->Pass(next).code, kReplyDone);
    ASSERT_EQ(table->ClaimDiscard(last, CMJServerTable::kPeng, pengTiles, false).code, kReplyDone);
    ASSERT_EQ(table->GetPhase(), CMJServerTable::Phase::Act);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(turnFor(c), (Turn{last, 0x100})) << "the claimer to throw, chair " << c;
}

TEST_F(StackedHand, APengOutranksAChiAndTheBankerWinsOnItsDraw) {
    std::vector<int32_t> pengTiles;
    int32_t lastDiscard = -1, winTile = -1;
    Start([&](const Geometry&) {
        WallPlan p = FiveForTheNextChairsChi();
        pengTiles = pool.TakeAll("55p");
        p.hands[3] = pool.TakeAll("234s 678s 56m 77z");
        lastDiscard = pool.Take("3z");
        p.hands[3].push_back(lastDiscard);
        p.hands[3].insert(p.hands[3].end(), pengTiles.begin(), pengTiles.end());
        winTile = pool.Take("2z");
        p.front = {winTile};
        p.indicator = pool.Take("9s");
        return p;
    });
    const int banker = Seat(0), next = Seat(1), last = Seat(3);

    // Every chair gets its own start record: its dealt tiles, the counts,
    // the dealer and a hand in progress.
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const std::vector<std::string> starts = recorder.To(c, kNotifyRoundStart);
        ASSERT_EQ(starts.size(), 1u);
        const std::string& start = starts[0];
        ASSERT_EQ(start.size(), tablestate::kStartRecordBytes);
        EXPECT_EQ(Word(start, 11), banker);
        EXPECT_EQ(Word(start, 14) & 0x1, 1);
        EXPECT_EQ(Word(start, 49 + c), c == banker ? 14 : 13);
        const std::vector<int32_t> hand = table->HandTiles(c);
        std::vector<int32_t> dealt;
        for (int i = 0; i < 32 && Word(start, 53 + i) != -1; ++i)
            dealt.push_back(Word(start, 53 + i));
        std::sort(dealt.begin(), dealt.end());
        EXPECT_EQ(dealt, hand);
    }

    // The banker's 5 of dots: the chair after it may chi, the last one peng.
    size_t mark = Mark();
    EXPECT_EQ(table->Discard(banker, five[0]).code, kReplyDone);
    const std::string discard = Everyone(mark, kNotifyDiscard);
    EXPECT_EQ(Word(discard, 1), banker);
    EXPECT_EQ(Word(discard, 21), five[0]);
    EXPECT_EQ(Word(discard, 6 + next), kBitChi | kBitPass);
    EXPECT_EQ(Word(discard, 6 + last), kBitPeng | kBitPass);
    EXPECT_EQ(Word(discard, 6 + Seat(2)), 0);

    // The chi is announced to everyone, then waits for the peng's chair.
    mark = Mark();
    EXPECT_EQ(table->ClaimDiscard(next, CMJServerTable::kChi, chiTiles, true).code, kReplyDone);
    EXPECT_EQ(Word(Everyone(mark, kNotifyChiCall), 3), next);
    EXPECT_EQ(table->ClaimDiscard(next, CMJServerTable::kChi, chiTiles, false).code, kReplyWait);
    mark = Mark();
    EXPECT_EQ(table->ClaimDiscard(last, CMJServerTable::kPeng, pengTiles, true).code, kReplyDone);
    EXPECT_EQ(Word(Everyone(mark, kNotifyPengCall), 3), last);
    mark = Mark();
    EXPECT_EQ(table->ClaimDiscard(last, CMJServerTable::kPeng, pengTiles, false).code, kReplyDone);
    const std::string meld = Everyone(mark, kNotifyPengMeld);
    EXPECT_EQ(Word(meld, 3), last);
    EXPECT_EQ(Word(meld, 4), banker);
    EXPECT_EQ(Word(meld, 5), five[0]);
    EXPECT_EQ(Word(meld, 6), pengTiles[0]);
    EXPECT_EQ(Word(meld, 7), pengTiles[1]);
    EXPECT_TRUE(recorder.ChairsSince(mark, kNotifyChiMeld).empty());
    EXPECT_EQ(table->TurnChair(), last);
    // The claimer, a client's chair, is to act: the log names its hand and
    // its meld's tiles, each ascending.
    auto list = [](std::vector<int32_t> tiles) {
        std::sort(tiles.begin(), tiles.end());
        std::string text;
        for (int32_t tile : tiles)
            text += (text.empty() ? "" : ",") + std::to_string(tile);
        return text;
    };
    EXPECT_TRUE(recorder.Logged("TABLE holds chair=" + std::to_string(last) + " hand=" + list(table->HandTiles(last)) +
                                " melds=" + list({five[0], pengTiles[0], pengTiles[1]})))
        << "the claimer's holding";

    // The state area a client entering now rebuilds the table from: the peng
    // in the claimer's list, the claimed tile in no discard row.
    const std::string area = table->StateArea(next);
    auto spare = [&area](int word) {
        return payload::Word(area, tablestate::kSpareOffset + 4 * size_t(word));
    };
    EXPECT_EQ(spare(tablestate::SpareMeldListWord(last, tablestate::kMeldListPeng)), 1);
    EXPECT_EQ(spare(tablestate::SpareMeldEntryWord(last, tablestate::kMeldListPeng, 0)), banker);
    EXPECT_EQ(spare(tablestate::SpareMeldEntryWord(last, tablestate::kMeldListPeng, 0) + 1), five[0]);
    EXPECT_EQ(spare(tablestate::SpareMeldEntryWord(last, tablestate::kMeldListPeng, 1) + 1), -1) << "no tile";
    EXPECT_EQ(spare(tablestate::SpareMeldListWord(last, tablestate::kMeldListChi)), 0);
    EXPECT_EQ(spare(tablestate::kSpareDiscardCountsWord + banker), 0);
    EXPECT_EQ(spare(tablestate::SpareDiscardWord(banker, 0)), -1);
    EXPECT_EQ(Word(area, 14) & 0x1, 1) << "a hand in progress";

    // Nobody claims the last chair's east wind; the banker draws its win.
    mark = Mark();
    EXPECT_EQ(table->Discard(last, lastDiscard).code, kReplyDone);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Word(Everyone(mark, kNotifyDiscard), 6 + c), 0);
    EXPECT_EQ(table->GetPhase(), CMJServerTable::Phase::Draw);
    EXPECT_EQ(table->Discard(next, chiTiles[0]).code, kReplyRefused) << "not its turn";
    mark = Mark();
    const TableReply drawn = table->Draw(banker);
    ASSERT_EQ(drawn.code, kReplyDone);
    ASSERT_EQ(drawn.words.size(), 8u);
    EXPECT_EQ(drawn.words[1], winTile);
    EXPECT_EQ(drawn.words[3] & kBitHu, kBitHu);
    for (int c = 0; c < 4; ++c) {
        const std::vector<std::string> draws = recorder.To(c, kNotifyDraw);
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(Word(draws.back(), 0), banker);
        EXPECT_EQ(Word(draws.back(), 1), c == banker ? winTile : -1) << "only the drawer sees the tile";
        EXPECT_EQ(Word(draws.back(), 2), drawn.words[2]);
    }
    mark = Mark();
    EXPECT_EQ(table->Hu(banker, mj::kHowSelfDrawn).code, kReplyDone);
    const std::string result = Everyone(mark, kNotifyRoundResult);
    ExpectConsistentResult(result);
    EXPECT_EQ(Word(result, 170), banker);
    EXPECT_EQ(Word(result, 171), winTile);
    EXPECT_NE(Word(result, 0) & 0x2000000, 0) << "self-drawn";
    EXPECT_FALSE(table->Playing());
}

// The banker throws the 3 of dots, which only the next chair may take (a
// chi with its 1 and 2 of dots); that chair's 5 of characters makes a kong
// for the chair after it.
struct ChiKongHand {
    std::vector<int32_t> chiTiles, kongTiles;
    int32_t threeDots = -1, fiveChars = -1, replacement = -1;

    WallPlan Plan(TilePool& pool) {
        WallPlan p;
        p.hands[0] = pool.TakeAll("123m 789m 234s 678s 7z");
        threeDots = pool.Take("3p");
        p.hands[0].push_back(threeDots);
        chiTiles = pool.TakeAll("12p");
        fiveChars = pool.Take("5m");
        p.hands[1] = pool.TakeAll("456p 11z 22z 6z 7z 4z");
        p.hands[1].insert(p.hands[1].end(), chiTiles.begin(), chiTiles.end());
        p.hands[1].push_back(fiveChars);
        kongTiles = pool.TakeAll("555m");
        p.hands[2] = pool.TakeAll("888p 66z 88m 234s");
        p.hands[2].insert(p.hands[2].end(), kongTiles.begin(), kongTiles.end());
        p.hands[3] = pool.TakeAll("123s 456s 999p 444z 5p");
        replacement = pool.Take("7z");
        p.back = {replacement};
        p.indicator = pool.Take("9s");
        return p;
    }
};

TEST_F(StackedHand, AChiAnExposedKongAndAWinOnADiscard) {
    ChiKongHand hand;
    Start([&](const Geometry&) { return hand.Plan(pool); });
    const auto& [chiTiles, kongTiles, threeDots, fiveChars, replacement] = hand;
    const int banker = Seat(0), first = Seat(1), second = Seat(2), third = Seat(3);

    // The chair after the banker is the only one offered the 3 of dots: its
    // chi goes ahead at once and it holds the turn.
    EXPECT_EQ(table->Discard(banker, threeDots).code, kReplyDone);
    size_t mark = Mark();
    EXPECT_EQ(table->ClaimDiscard(first, CMJServerTable::kChi, chiTiles, true).code, kReplyDone);
    EXPECT_EQ(table->ClaimDiscard(first, CMJServerTable::kChi, chiTiles, false).code, kReplyDone);
    const std::string chi = Everyone(mark, kNotifyChiMeld);
    EXPECT_EQ(Word(chi, 3), first);
    EXPECT_EQ(Word(chi, 4), banker);
    EXPECT_EQ(Word(chi, 5), threeDots);
    EXPECT_EQ(table->TurnChair(), first);
    EXPECT_EQ(table->GetPhase(), CMJServerTable::Phase::Act) << "a chi discards without drawing";

    // Its 5 of characters: the next chair kongs it and draws from the back.
    EXPECT_EQ(table->Discard(first, fiveChars).code, kReplyDone);
    mark = Mark();
    const TableReply call = table->ClaimDiscard(second, CMJServerTable::kKong, kongTiles, true);
    EXPECT_EQ(call.code, kReplyDone);
    EXPECT_EQ(call.words.size(), 12u);
    const std::string kongCall = Everyone(mark, kNotifyGangCall);
    EXPECT_EQ(Word(kongCall, 0), second);
    EXPECT_EQ(Word(kongCall, 3), 1) << "a kong on a discard";
    mark = Mark();
    const TableReply kong = table->ClaimDiscard(second, CMJServerTable::kKong, kongTiles, false);
    ASSERT_EQ(kong.code, kReplyDone);
    ASSERT_EQ(kong.words.size(), 8u);
    EXPECT_EQ(kong.words[1], replacement);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const std::vector<std::string> melds = recorder.To(c, kNotifyExposedKong);
        ASSERT_EQ(melds.size(), 1u);
        EXPECT_EQ(Word(melds[0], 3), second);
        EXPECT_EQ(Word(melds[0], 4), first);
        EXPECT_EQ(Word(melds[0], 5), fiveChars);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Word(melds[0], 6 + i), kongTiles[i]);
        EXPECT_EQ(Word(melds[0], 10), c == second ? replacement : -1);
        EXPECT_EQ(Word(melds[0], 11), kong.words[2]) << "the wall place of the replacement";
    }
    const std::string area = table->StateArea(banker);
    const int entry = tablestate::SpareMeldEntryWord(second, tablestate::kMeldListExposedKong, 0);
    EXPECT_EQ(payload::Word(area, tablestate::kSpareOffset + 4 * size_t(entry + 4)), kongTiles[2]);
    EXPECT_EQ(payload::Word(area, tablestate::kSpareOffset + 4 * size_t(entry + 6)), -1)
        << "another chair's replacement stays hidden";

    // The replacement goes out; the banker, waiting on it, wins (a win on a
    // discard is the banker's, or on the banker's discard).
    EXPECT_EQ(table->Discard(second, replacement).code, kReplyDone);
    EXPECT_EQ(Word(recorder.To(third, kNotifyDiscard).back(), 6 + banker) & kBitHu, kBitHu);
    mark = Mark();
    EXPECT_EQ(table->Hu(third, mj::kHowDiscard).code, kReplyRefused) << "nothing offered";
    EXPECT_EQ(table->Hu(banker, mj::kHowDiscard).code, kReplyDone);
    const std::string result = Everyone(mark, kNotifyRoundResult);
    ExpectConsistentResult(result);
    EXPECT_EQ(Word(result, 170), banker);
    EXPECT_EQ(Word(result, 171), replacement);
    EXPECT_LT(Word(result, 14 + second), 0) << "the feeder pays";
}

// A chi called and not yet laid is taken back by the caller's pass, or by
// its draw (it plays next): nobody gets a chi meld and the caller draws.
// A chi called but never asked for (its tiles not picked) is no claim: it
// ends as a pass by the chair's pass, its draw, or the window's end, which
// ever comes first, as the client that called it draws at its own end.
TEST_F(StackedHand, AChiCalledIsTakenBackByAPassOrADraw) {
    enum class End { Pass, Draw, Timeout };
    for (const End end : {End::Pass, End::Draw, End::Timeout}) {
        SCOPED_TRACE(end == End::Pass ? "pass" : end == End::Draw ? "draw" : "timeout");
        pool = TilePool();
        timers.clear();
        ChiKongHand hand;
        Start([&](const Geometry&) { return hand.Plan(pool); });
        const int banker = Seat(0), first = Seat(1);
        ASSERT_EQ(table->Discard(banker, hand.threeDots).code, kReplyDone);
        const size_t mark = Mark();
        ASSERT_EQ(table->ClaimDiscard(first, CMJServerTable::kChi, hand.chiTiles, true).code, kReplyDone);
        if (end == End::Timeout) {
            // The timers armed so far, the claim window's among them.
            const std::vector<std::function<void()>> armed = timers;
            for (const std::function<void()>& task : armed)
                task();
        } else if (end == End::Pass) {
            EXPECT_EQ(table->Pass(first).code, kReplyDone);
        }
        if (end != End::Draw) {
            EXPECT_EQ(table->GetPhase(), CMJServerTable::Phase::Draw);
            EXPECT_EQ(table->TurnChair(), first);
        }
        EXPECT_EQ(table->Draw(first).code, kReplyDone);
        EXPECT_TRUE(recorder.ChairsSince(mark, kNotifyChiMeld).empty()) << "no chi laid";
        EXPECT_EQ(table->TurnChair(), first);
        EXPECT_EQ(table->GetPhase(), CMJServerTable::Phase::Act);
    }
}

// Four 1 of characters in the banker's hand, a peng of the 5 of dots that
// the fourth copy later completes, and a chair waiting on that tile.
class KongHand : public StackedHand {
protected:
    void SetUp() override {
        Start([&](const Geometry&) {
            WallPlan p;
            ones = pool.TakeAll("1111m");
            p.hands[0] = ones;
            fives = pool.TakeAll("5p");
            for (int32_t tile : pool.TakeAll("234s 678s 77z 1z"))
                p.hands[0].push_back(tile);
            p.hands[0].push_back(fives[0]);
            pengTiles = pool.TakeAll("55p");
            p.hands[3] = pool.TakeAll("789m 345m 11z 22z");
            p.hands[3].insert(p.hands[3].end(), pengTiles.begin(), pengTiles.end());
            eastWind = pool.Take("3z");
            p.hands[3].push_back(eastWind);
            p.hands[1] = pool.TakeAll("111s 555s 999m 7z 5z 1z 2z");
            p.hands[2] = pool.TakeAll("46p 456m 777s 55z 444z");
            kongReplacement = pool.Take("5z");
            p.back = {kongReplacement};
            p.front = pool.TakeAll("666z");
            fourth = pool.Take("5p");
            p.front.push_back(fourth);
            p.indicator = pool.Take("3p");
            return p;
        });
    }
    // From the concealed kong to the fourth 5 of dots in the peng's chair.
    void PlayToTheFourthFive() {
        const int banker = Seat(0), last = Seat(3);
        size_t mark = Mark();
        const TableReply kong = table->ConcealedKong(banker, ones[0]);
        ASSERT_EQ(kong.code, kReplyDone);
        EXPECT_EQ(kong.words[1], kongReplacement);
        const std::string meld = Everyone(mark, kNotifyConcealedKong);
        EXPECT_EQ(Word(meld, 3), banker);
        EXPECT_EQ(Word(meld, 5), ones[0]);
        EXPECT_EQ(Word(meld, 11), kong.words[2]);
        EXPECT_EQ(table->GetPhase(), CMJServerTable::Phase::Act);

        // The banker's 5 of dots: the waiting chair passes, the peng goes ahead.
        ASSERT_EQ(table->Discard(banker, fives[0]).code, kReplyDone);
        EXPECT_EQ(table->Pass(Seat(2)).code, kReplyDone);
        mark = Mark();
        ASSERT_EQ(table->ClaimDiscard(last, CMJServerTable::kPeng, pengTiles, false).code, kReplyDone);
        EXPECT_EQ(Word(Everyone(mark, kNotifyPengCall), 3), last)
            << "announced though the claimer went straight to the meld";
        ASSERT_EQ(table->Discard(last, eastWind).code, kReplyDone);
        for (int k = 0; k < 3; ++k) {
            const int chair = Seat(k);
            const TableReply drawn = table->Draw(chair);
            ASSERT_EQ(drawn.code, kReplyDone);
            ASSERT_EQ(table->Discard(chair, drawn.words[1]).code, kReplyDone);
        }
        const TableReply drawn = table->Draw(last);
        ASSERT_EQ(drawn.words[1], fourth);
    }

    std::vector<int32_t> ones, fives, pengTiles;
    int32_t eastWind = -1, kongReplacement = -1, fourth = -1;
};

TEST_F(KongHand, AnAddedKongIsRobbed) {
    PlayToTheFourthFive();
    const int last = Seat(3), robber = Seat(2);
    size_t mark = Mark();
    EXPECT_EQ(table->AddedKongCall(last, fourth).code, kReplyDone);
    const std::string call = Everyone(mark, kNotifyGangCall);
    EXPECT_EQ(Word(call, 0), last);
    EXPECT_EQ(Word(call, 2), fourth);
    EXPECT_EQ(Word(call, 3), 2) << "an added kong";
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Word(call, 4 + c), c == robber ? kBitHu : 0);
    EXPECT_EQ(table->AddedKong(last, fourth).code, kReplyWait) << "the robber has not answered";
    mark = Mark();
    EXPECT_EQ(table->Hu(robber, mj::kHowRobbing).code, kReplyDone);
    const std::string result = Everyone(mark, kNotifyRoundResult);
    ExpectConsistentResult(result);
    EXPECT_EQ(Word(result, 170), robber);
    EXPECT_EQ(Word(result, 171), fourth);
    EXPECT_TRUE(recorder.ChairsSince(mark, kNotifyAddedKong).empty());
}

TEST_F(KongHand, AnAddedKongNobodyRobsIsLaid) {
    PlayToTheFourthFive();
    const int last = Seat(3);
    EXPECT_EQ(table->AddedKongCall(last, fourth).code, kReplyDone);
    size_t mark = Mark();
    EXPECT_EQ(table->Pass(Seat(2)).code, kReplyDone);
    const std::string meld = Everyone(mark, kNotifyAddedKong);
    EXPECT_EQ(Word(meld, 3), last);
    EXPECT_EQ(Word(meld, 5), fourth);
    EXPECT_GE(Word(meld, 11), 0);
    EXPECT_EQ(table->TurnChair(), last);
    EXPECT_EQ(table->GetPhase(), CMJServerTable::Phase::Act);
    const std::string area = table->StateArea(last);
    EXPECT_EQ(payload::Word(area, tablestate::kSpareOffset + 4 * size_t(tablestate::SpareMeldListWord(
                                                                     last, tablestate::kMeldListAddedKong))),
              1);
    EXPECT_EQ(
        payload::Word(area, tablestate::kSpareOffset + 4 * size_t(tablestate::SpareMeldListWord(
                                                               Seat(0), tablestate::kMeldListConcealedKong))),
        1);
}

// The declarer follows its kong call with the added-kong request (as the
// client does): once the call has laid the kong, the request is answered
// with the kong's replacement and declares nothing again; the turn's end
// closes that answer.
TEST_F(KongHand, TheAddedKongRequestAfterTheLaidKongAnswersItsReplacement) {
    PlayToTheFourthFive();
    const int last = Seat(3);
    ASSERT_EQ(table->AddedKongCall(last, fourth).code, kReplyDone);
    size_t mark = Mark();
    ASSERT_EQ(table->Pass(Seat(2)).code, kReplyDone);
    const std::string meld = Everyone(mark, kNotifyAddedKong);
    const std::string own = recorder.To(last, kNotifyAddedKong).back();
    mark = Mark();
    const TableReply reply = table->AddedKong(last, fourth);
    EXPECT_EQ(reply.code, kReplyDone);
    ASSERT_EQ(reply.words.size(), 8u);
    EXPECT_EQ(reply.words[1], Word(own, 10)) << "the replacement the kong notification gave";
    EXPECT_EQ(reply.words[2], Word(meld, 11)) << "its wall place";
    EXPECT_TRUE(recorder.ChairsSince(mark, kNotifyGangCall).empty()) << "no second call";
    EXPECT_TRUE(recorder.ChairsSince(mark, kNotifyAddedKong).empty()) << "no second kong";
    EXPECT_FALSE(recorder.Logged("refused chair=" + std::to_string(last)));
    EXPECT_EQ(table->GetPhase(), CMJServerTable::Phase::Act);
    EXPECT_EQ(table->TurnChair(), last);
    // The peng stays in its list; the added-kong list holds the kong.
    const std::string area = table->StateArea(last);
    auto listCount = [&area, last](int list) {
        return payload::Word(area,
                             tablestate::kSpareOffset + 4 * size_t(tablestate::SpareMeldListWord(last, list)));
    };
    EXPECT_EQ(listCount(tablestate::kMeldListPeng), 1);
    EXPECT_EQ(listCount(tablestate::kMeldListAddedKong), 1);

    // On the declarer's next turn the same request answers nothing.
    ASSERT_EQ(table->Discard(last, reply.words[1]).code, kReplyDone);
    int32_t drawn = -1;
    for (int step = 0; step < 40 && table->Playing(); ++step) {
        const int turn = table->TurnChair();
        if (table->GetPhase() == CMJServerTable::Phase::Claims) {
            for (int c = 0; c < 4; ++c)
                table->Pass(c);
        } else if (table->GetPhase() == CMJServerTable::Phase::Draw) {
            drawn = table->Draw(turn).words[1];
        } else if (turn == last) {
            break;
        } else {
            ASSERT_EQ(table->Discard(turn, drawn).code, kReplyDone);
        }
    }
    ASSERT_EQ(table->GetPhase(), CMJServerTable::Phase::Act);
    ASSERT_EQ(table->TurnChair(), last);
    mark = Mark();
    EXPECT_EQ(table->AddedKong(last, fourth).code, kReplyRefused);
    EXPECT_TRUE(recorder.ChairsSince(mark, kNotifyAddedKong).empty());
}

TEST_F(StackedHand, FlowersAreReplacedAtTheDealAndOnADraw) {
    g = Probe();
    // A 144-tile wall: the banker's first dealt tile and the first front
    // draw are flowers, the other six lie far down the front.
    TableOptions options;
    options.seed = kSeed;
    for (int32_t tile = 0; tile < 144; ++tile)
        options.wall.push_back(tile);
    {
        CMJServerTable probe(options, {});
        for (int c = 0; c < 4; ++c)
            probe.SetPlayer(c, 1001 + c, false);
        ASSERT_TRUE(probe.StartHand());
        g.head = probe.Rules()->WallStart();
        g.indicator = probe.Rules()->IndicatorPos();
    }
    auto at = [](int position) { return ((position % 144) + 144) % 144; };
    int firstDraw = at(g.head + 53);
    if (firstDraw == g.indicator)
        firstDraw = at(firstDraw + 2);
    std::vector<int32_t> order(144, -1);
    order[at(g.head)] = 136;
    order[firstDraw] = 137;
    for (int32_t flower = 138; flower < 144; ++flower)
        order[at(g.head + 60 + flower - 138)] = flower;
    int32_t next = 0;
    for (int32_t& slot : order)
        if (slot < 0)
            slot = next++;
    options.wall = order;
    table = std::make_unique<CMJServerTable>(options, recorder.Output());
    for (int c = 0; c < 4; ++c)
        table->SetPlayer(c, 1001 + c, false);
    ASSERT_TRUE(table->StartHand());
    const int banker = table->Rules()->Banker();
    const int first = (banker + 3) % 4;

    // The deal's flower is laid out and replaced: the start records show it.
    for (int c = 0; c < 4; ++c) {
        const std::string start = recorder.To(c, kNotifyRoundStart).at(0);
        EXPECT_EQ(Word(start, tablestate::kStartFlowerCountsFirstWord + banker), 1);
        EXPECT_EQ(Word(start, tablestate::kStartFlowersFirstWord + 36 * banker), 136);
    }
    EXPECT_EQ(table->HandTiles(banker).size(), 14u);
    for (int32_t tile : table->HandTiles(banker))
        EXPECT_LT(tile, 136);

    // The banker discards, nobody claims, the next chair draws a flower and
    // replaces it from the back of the wall.
    ASSERT_EQ(table->Discard(banker, table->HandTiles(banker).front()).code, kReplyDone);
    for (int c = 0; c < 4; ++c)
        table->Pass(c);
    const TableReply drawn = table->Draw(first);
    ASSERT_EQ(drawn.code, kReplyDone);
    EXPECT_EQ(drawn.words[1], 137);
    EXPECT_EQ(table->Discard(first, 137).code, kReplyRefused) << "a flower is replaced, not discarded";
    const size_t mark = Mark();
    const TableReply replaced = table->Flower(first, 137);
    ASSERT_EQ(replaced.code, kReplyDone);
    const std::string flower = Everyone(mark, kNotifyFlower);
    EXPECT_EQ(Word(flower, 3), first);
    EXPECT_EQ(Word(flower, 4), 137);
    EXPECT_EQ(Word(flower, 5), replaced.words[1]);
    EXPECT_GE(Word(flower, 5), 0);
    EXPECT_EQ(Word(flower, 6), replaced.words[2]);
    EXPECT_EQ(table->GetPhase(), CMJServerTable::Phase::Act);
    const std::string area = table->StateArea(banker);
    EXPECT_EQ(payload::Word(area, tablestate::kStartFlowerCountsOffset + 4 * size_t(first)), 1);
    EXPECT_EQ(payload::Word(area, tablestate::kStartFlowersOffset + 4 * size_t(36 * first)), 137);
    EXPECT_EQ(table->Flower(first, 138).code, kReplyRefused) << "a flower it does not hold";
}

// ---- The table behind the server's handlers: request bodies as the client
// builds them, the replies' bytes, the state area of enter and re-sync.

class ServerTable : public TestServerGame {
protected:
    ServerTable() {
        log.Open("-");
        InstallPlatformHandlers(server, PlatformAnswers{});
        TableOptions options;
        options.seed = 3;
        host = InstallGameHandlers(server, options);
        client.id = 7;
    }
    ServerReply Ask(DWORD code, const std::string& data) {
        ServerRequest request;
        request.code = code;
        request.wantsReply = true;
        request.data = data;
        ServerReply reply;
        server.Handler(code)->OnRequest(server, client, request, reply);
        return reply;
    }
    // The request head: user, room, table, chair.
    std::string Body(size_t size, int chair = kChair) const {
        std::string data;
        payload::PutWord(data, 0, kUser);
        payload::PutWord(data, 4, kRoom);
        payload::PutWord(data, 8, kTable);
        payload::PutWord(data, 12, chair);
        payload::PadTo(data, size);
        return data;
    }
    std::string Discard(int32_t tile, int count, int chair = kChair) const {
        std::string data = Body(104 + 4 * static_cast<size_t>(std::max(count, 0)), chair);
        payload::PutWord(data, 100, count);
        payload::PutWord(data, 104, tile);
        return data;
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : log.Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    static constexpr int kUser = 5001, kRoom = 3, kTable = 12, kChair = 2;
    ServerLog log;
    CTestServer server{log, kGameChannelKeyTable, GAME_CHANNEL_KEY_BITS};
    std::shared_ptr<CMJGameHost> host;
    ServerClient client;
};

TEST_F(ServerTable, AClientEntersStartsAndPlaysThroughTheRequestsItSends) {
    std::string enter;
    payload::PutWord(enter, 0, kUser);
    payload::PutWord(enter, 12, kRoom);
    payload::PutWord(enter, 16, kTable);
    payload::PutWord(enter, 20, kChair);
    payload::PadTo(enter, 108);
    ServerReply reply = Ask(200110, enter);
    EXPECT_EQ(reply.code, 200500u);
    EXPECT_TRUE(reply.data.empty()) << "no hand yet: no game data, so the client shows its start button";
    CMJServerTable* table = host->Table(kRoom, kTable);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->IsRobot(kChair));

    // The start notice starts the hand: the robots play up to the client's move.
    Ask(201160, Body(32));
    ASSERT_TRUE(table->Playing());
    EXPECT_TRUE(Logged("GAME NOTIFY client=7 chair=2 code=211040 name=round-start length=936"));
    for (int step = 0; step < 200 && table->Playing(); ++step) {
        if (table->GetPhase() == CMJServerTable::Phase::Draw) {
            ASSERT_EQ(table->TurnChair(), kChair);
            reply = Ask(229000, Body(96));
            ASSERT_EQ(reply.code, kReplyDone);
            ASSERT_EQ(reply.data.size(), 32u) << "eight reply words";
        } else if (table->GetPhase() == CMJServerTable::Phase::Act) {
            ASSERT_EQ(table->TurnChair(), kChair);
            const std::string resync = Ask(201140, Body(16)).data;
            ASSERT_EQ(resync.size(), tablestate::kStateAreaSize);
            EXPECT_EQ(Word(resync, 13), kChair) << "the chair to play";
            const int32_t tile = table->HandTiles(kChair).back();
            EXPECT_EQ(Ask(221080, Discard(tile, 1, kChair + 1)).code, kReplyRefused) << "another chair's";
            EXPECT_EQ(Ask(221080, Discard(tile, 0)).code, kReplyRefused) << "no tile";
            // A count past the block reads the first tile word only.
            const ServerReply discarded = Ask(221080, Discard(tile, 1000));
            if (discarded.code != kReplyDone) {
                EXPECT_EQ(Ask(221080, Discard(table->HandTiles(kChair).front(), 1)).code, kReplyDone);
            }
        } else {
            Ask(229005, Body(40));
        }
    }
    EXPECT_TRUE(Logged("GAME REQUEST client=7 chair=2 code=221080 name=discard"));

    // The client goes: its chair's robot plays the hand out.
    host->OnClose(client);
    EXPECT_TRUE(table->IsRobot(kChair));
    EXPECT_FALSE(table->Playing());
    ExpectConsistentResult(table->LastResult());
    EXPECT_EQ(Ask(229000, Body(96)).code, kReplyRefused);
}

TEST_F(ServerTable, GameRequestsFromAClientAtNoTableAreRefused) {
    EXPECT_EQ(Ask(229000, Body(96)).code, kReplyRefused);
    EXPECT_TRUE(Logged("not at a table"));
    EXPECT_EQ(Ask(221080, Body(8)).code, kReplyRefused) << "a short body is read as far as it goes";
}

TEST(StackedWallFile, ReadsTheTileIdsAndRefusesWhatIsNoWall) {
    std::string plain, flowers;
    for (int i = 135; i >= 0; --i)
        plain += std::to_string(i) + (i % 10 == 0 ? "\n" : i % 2 ? "," : " | ");
    for (int i = 0; i < 144; ++i)
        flowers += std::to_string(i) + " ";
    std::vector<int32_t> wall;
    std::string error;
    ASSERT_TRUE(mjserver::ParseWall("# a wall\n" + plain + "# its end\n", wall, error)) << error;
    ASSERT_EQ(wall.size(), 136u);
    EXPECT_EQ(wall.front(), 135);
    EXPECT_EQ(wall.back(), 0);
    EXPECT_TRUE(mjserver::ParseWall(flowers, wall, error)) << error;
    EXPECT_EQ(wall.size(), 144u);

    struct Case {
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"1 2 3", "too short"},
        {plain + " 136", "137 tiles"},
        {plain.substr(0, plain.rfind('0')) + "1", "a tile twice"},
        {plain.substr(0, plain.rfind('0')) + "x", "not a number"},
        {plain.substr(0, plain.rfind('0')) + "-1", "below zero"},
        {flowers.substr(0, flowers.rfind("143")) + "200", "past the flowers"},
        {plain.substr(0, plain.rfind('0')) + "140", "a flower in a wall without flowers"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(mjserver::ParseWall(c.text, wall, error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
    EXPECT_FALSE(mjserver::LoadWall("/nonexistent/wall.txt", wall, error));
}

} // namespace
