// The client on auto-play plays whole hands against the test server's table
// in process: the robot answers every claim window and plays every own turn
// through the table's own buttons and tile actions, the turn clock's time-out
// draws, and the client's records must agree with the server's table after
// every notification.

#include "tests/table/ClickPlayFixture.h"
#include "tests/table/RobotFixture.h"
#include "tests/table/TablePlayFixture.h"

namespace robotplays {
namespace {

using namespace tableplay;

// The settlement panel the client composes from the result it was sent shows,
// row by row, the server's result: each chair's points and silver, the
// winner's mark, and the drawn hand's head.
void ExpectSettlementAgreesWith(CMJGameEx& game, const std::string& sent, const std::string& server) {
    ASSERT_FALSE(sent.empty()) << "no result reached the client";
    EXPECT_EQ(sent, server) << "the result the client was sent is the server's";
    CMJGameEx::SettlementContents panel;
    game.ComposeSettlement(reinterpret_cast<const BYTE*>(sent.data()), static_cast<int>(sent.size()), &panel);
    auto shown = [&panel](const std::string& text, int y) {
        for (const auto& t : panel.texts)
            if (t.text == text && t.y == y)
                return true;
        return false;
    };
    const int32_t winner = payload::Word(server, 4 * 170);
    const bool drawn = payload::Word(server, 0) == 2;
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const int y = 130 + 19 * c;
        EXPECT_TRUE(shown(std::to_string(payload::Word(server, 4 * (72 + c))) + "积分", y));
        EXPECT_TRUE(shown(std::to_string(payload::Word(server, 4 * (80 + c))) + "银两", y));
        EXPECT_EQ(shown("胡", y), payload::Word(server, 4 * (165 + c)) >= 1);
    }
    EXPECT_EQ(shown("流局", 63), drawn);
    EXPECT_EQ(panel.noWinnerSound, winner == -1);
}

class RobotPlays : public TablePlayFixture {
protected:
    void SetUp() override {
        TablePlayFixture::SetUp();
        robottest::MakeClaimButtons(game);
        game.m_nRobotPace = 2;
    }
    void ExpectSettlementAgrees() { ExpectSettlementAgreesWith(game, lastResult, table->LastResult()); }

    // The engine runs a few frames: the replacement tile of a flower or a
    // kong arrives after a short engine wait.
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) {
            m_clock->Advance(static_cast<uint64_t>(game.GetFrameInterval()));
            game.StepFrame(nullptr, 0);
        }
    }

    bool Move() override {
        const CMJServerTable::Phase phase = table->GetPhase();
        const bool ownTurn = table->TurnChair() == kOwnChair;
        if (phase == CMJServerTable::Phase::Draw && ownTurn) {
            game.DrawAfterClaimWindow(); // the claim window's time-out draws, not the robot
            ++played.draws;
            return true;
        }
        if ((phase == CMJServerTable::Phase::Act && ownTurn) || phase == CMJServerTable::Phase::Claims ||
            phase == CMJServerTable::Phase::Robbing) {
            // Two ticks of the turn clock: the robot acts on the second.
            game.RobotStep();
            game.RobotStep();
            RunFrames(30);
            return true;
        }
        return false;
    }
};

TEST_F(RobotPlays, TheRobotPlaysWholeHandsInStepWithTheServer) {
    using namespace gamecode;
    int hands = 0;
    // Hands the client enters on its own turn (a client entering inside a
    // claim window has no offer to answer and waits for the server's timer).
    for (uint32_t seed = 1; seed < 80 && hands < 10; ++seed) {
        SCOPED_TRACE(seed);
        mjserver::TableOptions options;
        options.seed = seed;
        options.room = kRoom;
        options.table = kTable;
        MakeTable(options);
        ASSERT_TRUE(table->StartHand());
        const CMJServerTable::Phase phase = table->GetPhase();
        if (table->TurnChair() == kOwnChair &&
            (phase == CMJServerTable::Phase::Draw || phase == CMJServerTable::Phase::Act)) {
            played = Played();
            Enter();
            game.RestartRobotSteps();
            EXPECT_TRUE(PlayOut());
            EXPECT_FALSE(table->Playing());
            ExpectSettlementAgrees();
            hands += table->HandsPlayed();
        }
        request.table = nullptr;
        table.reset();
    }
    EXPECT_EQ(hands, 10);
    EXPECT_GT(request.Count(kReqDiscard), 0);
    EXPECT_GT(request.Count(kReqPass), 0) << "a claim passed";
    EXPECT_GT(request.Count(kReqPengMeld) + request.Count(kReqExposedKong) + request.Count(kReqHu), 0)
        << "a claim taken";
}

// The robot completes its peng of east with the fourth east it drew: the
// kong is declared once, the server's answer lays it at once with its
// replacement tile, the robot plays on from there, and a client that enters
// afterwards restores the kong with its four tiles.
TEST_F(RobotPlays, AnOwnAddedKongIsLaidOnceAndRestoredWithItsFourTiles) {
    using namespace gamecode;
    mjserver::TableOptions options;
    options.seed = 7; // the own chair pengs east twice over and draws the fourth
    options.room = kRoom;
    options.table = kTable;
    MakeTable(options);
    ASSERT_TRUE(table->StartHand());
    Enter();
    game.RestartRobotSteps();
    const auto addedKongs = [this] {
        return payload::Word(table->StateArea(kOwnChair),
                             tablestate::kSpareOffset + 4 * size_t(tablestate::SpareMeldListWord(
                                                                       kOwnChair, tablestate::kMeldListAddedKong)));
    };
    for (int step = 0; step < 200 && table->Playing() && addedKongs() == 0; ++step) {
        Deliver();
        ASSERT_TRUE(Move());
    }
    ASSERT_EQ(addedKongs(), 1) << "the scene this test needs: the own added kong";
    EXPECT_EQ(request.Count(kReqAddedKong), 1);
    EXPECT_EQ(request.Count(kReqGangCall), 1);
    // Laid by the client on the server's answer, before any notification:
    // the replacement taken and a tile thrown in the same move, as the
    // server has it.
    EXPECT_EQ(ClientHand(), ServerHand());
    EXPECT_EQ(ClientMelds(), ServerMelds());
    auto kongTiles = [this] {
        Faces faces;
        for (const MJTILE& r : game.m_handTiles[kOwnSeat])
            if (r.shown && !r.inHand && r.meldState == 2)
                faces.push_back(r.nFace);
        std::sort(faces.begin(), faces.end());
        return faces;
    };
    const Faces east = {108, 115, 122, 129};
    EXPECT_EQ(kongTiles(), east);
    Deliver();
    EXPECT_EQ(kongTiles(), east) << "the kong notification lays nothing again";
    ExpectAgrees("after the kong");

    game.ResetTable();
    Enter();
    EXPECT_EQ(kongTiles(), east) << "restored from the peng and the added kong of the state area";
    ExpectAgrees("restored");
    game.RestartRobotSteps();
    EXPECT_TRUE(PlayOut());
    EXPECT_EQ(request.Count(kReqAddedKong), 1) << "declared once";
}

// ---- Auto-play switched on and off with the mouse, hand after hand.

class AutoPlayClicks : public ClickPlayFixture {
protected:
    // The player's only moves are the clicks of the test: the robot plays,
    // on the turn clock's ticks.
    bool Move() override { return false; }

    bool AutoPlayOn() { return game.IsAutoPlayOn() != 0; }
    bool SettlementShown() { return game.m_pOkButton != nullptr && game.m_pOkButton->IsVisible(); }
};

TEST_F(AutoPlayClicks, TenHandsInARowOnOneTableOnAutoPlayEachEndInAWinOrADraw) {
    mjserver::TableOptions options = ClickTableOptions(101);
    // The client gives the first turn of a hand 20 seconds from the end of
    // its deal, however far the robots have played meanwhile: the server
    // waits longer than that before it plays for a player.
    options.turnSeconds = 30;
    MakeTable(options);
    ASSERT_FALSE(table->Playing());
    // A player at a table that is not playing sees the start button.
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(ClickStart());
    for (int hand = 1; hand <= 10; ++hand) {
        SCOPED_TRACE(hand);
        ASSERT_TRUE(RunUntil([this] { return table->Playing(); })) << "the hand did not start";
        ASSERT_EQ(table->HandNumber(), hand);
        // The deal ends with the table's buttons shown; "托管" switches
        // auto-play on.
        ASSERT_TRUE(RunUntil([this] { return !game.dealing && game.m_pAutoPlayFrameButton->IsVisible() != 0; }));
        ExpectAgrees("dealt");
        if (!AutoPlayOn()) {
            ASSERT_TRUE(ClickButton(game.m_pAutoPlayFrameButton));
        }
        ASSERT_TRUE(AutoPlayOn());
        ASSERT_TRUE(RunUntil([this] { return !table->Playing(); }, 30 * 60 * 1000)) << "the hand stalled";
        const std::string& result = table->LastResult();
        const bool drawn = payload::Word(result, 0) == 2;
        const int32_t winner = payload::Word(result, 4 * 170);
        EXPECT_TRUE(drawn || (winner >= 0 && winner < 4)) << "neither a win nor a draw";
        ASSERT_TRUE(RunUntil([this] { return SettlementShown(); })) << "no settlement panel";
        ExpectSettlementAgreesWith(game, lastResult, result);
        // "确定" closes the panel; the click on the table also ends
        // auto-play, so the start is pressed by hand when the table shows it.
        ASSERT_TRUE(ClickButton(game.m_pOkButton));
        EXPECT_FALSE(SettlementShown());
        EXPECT_FALSE(AutoPlayOn()) << "a click on the table ends auto-play";
        if (hand < 10 && !table->Playing() && StartShown()) {
            ASSERT_TRUE(ClickStart());
        }
    }
    EXPECT_EQ(table->HandsPlayed(), 10);
    // The client's robot played: the server never had to.
    EXPECT_GT(request.Count(gamecode::kReqDiscard), 10);
    EXPECT_EQ(delivered[gamecode::kNotifyTurnTimeout], 0) << "the server played for the client";
}

} // namespace
} // namespace robotplays
