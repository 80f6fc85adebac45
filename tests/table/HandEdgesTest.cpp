// The edges of a hand: what a hand started (its dice and deal, its time-out
// timers, the flower replacement's wait, the clock hand's moves) acts no more
// once the hand is over or the table is reset for another, whichever way it
// ends: its result, a player leaving, a restore.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/LittleEndian.h"
#include "table/MJGameNotify.h"
#include "table/TableState.h"
#include "tests/table/ClockFixture.h"

namespace clocktest {
namespace {

class HandEdgesTest : public ClockFixture {
protected:
    // A hand in play, as its start makes it: the game object's playing flag
    // and what the application reports.
    void HandInPlay() {
        app.SetPlaying(TRUE);
        game.SetPlaying();
    }
    // The hands to come, as their start tells them, rolled and dealt on
    // the screen: the own chair deals and starts after dice of 3 and 5, and
    // is offered a hu of its own.
    void OwnChairDealsAndStarts() {
        game.CreateDiceAnimations();
        info.dealer = kOwnChair;
        info.startChair = kOwnChair;
        info.startHuBits = 0x100;
        info.dice = {3, 5};
    }
    // A result record in which nobody won; the hand's number (a tile word no
    // table reads) tells the records of two hands apart.
    static std::vector<BYTE> NoWinResult(int hand) {
        std::vector<BYTE> result(static_cast<size_t>(CMJGameNotify::kResultHeadSize), 0);
        WriteLe32(result.data() + 4 * 169, static_cast<DWORD>(-1));
        WriteLe32(result.data() + 4 * 170, static_cast<DWORD>(-1));
        WriteLe32(result.data() + 4 * tablestate::kResultFinalHandsWord, static_cast<DWORD>(hand));
        return result;
    }
    // The end of a hand as the product's sink handles 211080: the table view
    // stops its clock, the game object shows the result (nobody won). The
    // application no longer reports a hand in play.
    void EndWithResult() { EndWithResult(NoWinResult(++m_nResults)); }
    void EndWithResult(const std::vector<BYTE>& result) {
        view->StopClockTimer();
        game.OnRoundResult(result.data(), static_cast<int>(result.size()));
        app.SetPlaying(FALSE);
    }
    int m_nResults = 0;
    // 211000: a player left the table, the hand is over.
    void PlayerLeaves() {
        std::vector<BYTE> quit(64, 0);
        CMJGameNotify sink;
        sink.DispatchNotification(NOTIFY_PLAYER_QUIT, quit.data(), static_cast<int>(quit.size()));
        app.SetPlaying(FALSE);
    }
    // The calls noted since the mark whose name starts with the text.
    int CallsStartingWith(const std::string& name) const {
        int n = 0;
        for (const std::string& call : game.calls)
            n += call.rfind(name, 0) == 0;
        return n;
    }
    bool DiceShown() const {
        for (Entity* die : game.m_pDice)
            if (die != nullptr && die->IsVisible())
                return true;
        return false;
    }
};

// A result or a player's leaving that comes while the dice roll or the
// deal is shown ends the hand: the deal's last step never starts its turn,
// so no clock runs, the dealer's hu is not offered and, a minute later,
// nothing has gone out (no time-out, no stuck-clock report).
TEST_F(HandEdgesTest, AHandThatEndsDuringTheDiceOrTheDealIsNotStartedAgain) {
    // The own chair deals and starts: its turn's time-out and, once the
    // clock stands at 0, its stuck-clock report would be sent.
    OwnChairDealsAndStarts();
    enum class End { kResult, kLeave };
    const struct Case {
        const char* name;
        bool afterTheDice; // else while they roll
        End end;
    } cases[] = {
        {"the result while the dice roll", false, End::kResult},
        {"the result while the deal is shown", true, End::kResult},
        {"a player leaves while the dice roll", false, End::kLeave},
        {"a player leaves while the deal is shown", true, End::kLeave},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->StopClockTimer();
        game.ResetTable();
        HandInPlay();
        game.RollDice();
        RunEngine(200);
        ASSERT_TRUE(DiceShown());
        if (c.afterTheDice) {
            for (int ms = 0; ms < 6000 && DiceShown(); ms += 10)
                RunEngine(10);
            ASSERT_FALSE(DiceShown()) << "the dice have rolled";
            RunEngine(10);
            ASSERT_FALSE(view->IsClockRunning()) << "the deal is still shown";
        }
        session.sent.clear();
        game.calls.clear();
        if (c.end == End::kResult)
            EndWithResult();
        else
            PlayerLeaves();

        RunEngine(6000);
        Advance(60000);
        EXPECT_FALSE(view->IsClockRunning());
        EXPECT_FALSE(game.m_bClockShown);
        EXPECT_EQ(CallsStartingWith("OfferSelfHu"), 0) << "the dealer's hu";
        EXPECT_EQ(session.sent, std::vector<DWORD>{});
        EXPECT_EQ(CallsStartingWith("DiscardTile"), 0) << "the own turn's time-out";
    }
}

// The time-out of a claim window arms the proxy for the neighbour before the
// own seat and the seat-state query; the hand ends before they fire (its
// result, a restore's reset, or the result and the next hand). Neither goes
// out: not in the settlement, not in the next hand's dice roll, whose fresh
// table (the clock at seat 0, no seconds, the neighbour's tiles not yet
// dealt) would pass the proxy's own checks.
TEST_F(HandEdgesTest, TheProxyAndSeatQueryTimersOfAnEndedHandSendNothing) {
    const struct Case {
        const char* name;
        bool result;
        bool nextHand;
        bool neighbourDrew; // the proxy discard, else the proxy draw
    } cases[] = {
        {"the result", true, false, false},
        {"a restore's reset", false, true, false},
        {"the result, then the next hand", true, true, false},
        {"the neighbour's discard: the result", true, false, true},
        {"the neighbour's discard: the result, then the next hand dealt by it", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.ResetTable();
        HandInPlay();
        game.m_bDiscardPending = TRUE;
        game.m_handTiles[0][0].shown = c.neighbourDrew ? 1 : 0;
        StartClockAt(0, 1);
        game.OnTimer(view->GetClockTimerId());
        ASSERT_NE(c.neighbourDrew ? game.m_nProxyDiscardTimer : game.m_nProxyDrawTimer, 0u);
        ASSERT_NE(game.m_nSeatQueryTimer, 0u);
        session.sent.clear();
        game.calls.clear();

        if (c.result)
            EndWithResult();
        if (c.nextHand) {
            view->StopClockTimer();
            game.ResetTable();
            HandInPlay();
            // The next hand's deal shows the dealer's fourteenth tile.
            game.m_handTiles[0][0].shown = c.neighbourDrew ? 1 : 0;
        }
        Advance(15000);
        EXPECT_EQ(session.sent, std::vector<DWORD>{});
        EXPECT_EQ(game.Count("SendSeatStateQuery"), 0);
        EXPECT_EQ(game.m_nProxyDrawTimer, 0u);
        EXPECT_EQ(game.m_nProxyDiscardTimer, 0u);
        EXPECT_EQ(game.m_nSeatQueryTimer, 0u);
    }
}

// The own flower answered: its replacement is on its way (an engine wait of
// 200 ms). The hand ends or the table is reset within it: the replacement
// of the old hand lands nowhere: the next hand's own drawn-tile place and
// wall stay as they are, and neither the kong nor the hu of the old tile is
// offered.
TEST_F(HandEdgesTest, AFlowerReplacementOfAnEndedHandLandsNowhere) {
    constexpr int kFlower = 136;
    constexpr int kReplacement = 57;
    constexpr int kWallIndex = 40;
    session.answers[GR_FLOWER] = Reply(10, {0, kReplacement, kWallIndex, 0x100, 0, 0, 0, 0});
    const struct Case {
        const char* name;
        bool result;
        bool reset;
    } cases[] = {
        {"the result", true, false},
        {"a reset", false, true},
        {"the result, then a reset", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.ResetTable();
        HandInPlay();
        StartClockAt(6, 10);
        OwnHand(-1, {kFlower, 8, 12});
        game.m_wallTiles[kWallIndex].shown = 1;
        ASSERT_EQ(game.CMJGame::ReplaceFlower(1), 1);
        ASSERT_EQ(session.Count(GR_FLOWER), 1);
        session.sent.clear();
        RunEngine(50);

        if (c.result)
            EndWithResult();
        if (c.reset) {
            game.ResetTable();
            OwnHand(-1, {20, 24, 28});
        }
        game.m_wallTiles[kWallIndex].shown = 1;
        game.calls.clear();
        RunEngine(1000);
        const MJTILE& drawn = game.m_handTiles[kOwnSeat][0];
        EXPECT_NE(drawn.nFace, kReplacement);
        EXPECT_EQ(drawn.shown, 0);
        EXPECT_EQ(game.m_wallTiles[kWallIndex].shown, 1);
        EXPECT_EQ(CallsStartingWith("OfferSelfKong"), 0);
        EXPECT_EQ(CallsStartingWith("OfferSelfHu"), 0);
        EXPECT_EQ(session.sent, std::vector<DWORD>{});
    }
}

// A restore (the table reset, then the turn clock of the restored hand)
// while the clock hand still steps through a move: the face stays at the
// restored turn instead of finishing the old move.
TEST_F(HandEdgesTest, ARestoreDuringAClockMoveLeavesTheFaceAtTheRestoredTurn) {
    StartClockAt(6, 10);
    game.DrawClock();
    game.KW_MoveClockHand(6, 2); // steps 5, 4, 3, 2 every 100 ms
    RunEngine(150);
    ASSERT_NE(game.m_nClockFrame, 6) << "the move has begun";

    info.startChair = kOwnChair;
    game.ResetTable();
    game.StartTurnClock();
    ASSERT_EQ(game.m_nClockFrame, 6);
    RunEngine(1000);
    EXPECT_EQ(game.m_nClockFrame, 6);
    EXPECT_EQ(game.KW_GetPointTo(), 6);
    Advance(1000); // the next second redraws the face
    SpriteRecord* face = Sprite::GetRecord(game.m_pClockHand);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->nSrcX, 56 * 6);
}

// ---- A result told again.

// The hand's result is taken once, and only while a hand is in play: the
// same result told again while the next hand's dice roll leaves that hand
// dealt and started (its clock, the dealer's hu offer) and lays no panel;
// a result with no hand in play does nothing; the next hand's own result,
// and that of a hand the client entered running, still end their hands.
TEST_F(HandEdgesTest, AResultIsTakenOnceAndOnlyForTheHandInPlay) {
    OwnChairDealsAndStarts();
    auto dealt = [this] {
        RunEngine(8000);
        return view->IsClockRunning() && game.m_bClockShown && CallsStartingWith("OfferSelfHu 256") == 1;
    };

    // No hand yet: nothing happens.
    app.SetPlaying(FALSE);
    game.calls.clear();
    EndWithResult(NoWinResult(1));
    EXPECT_EQ(game.Count("ShowSettlement"), 0) << "no hand in play";
    EXPECT_EQ(CallsStartingWith("LayoutHand"), 0);

    // The first hand, dealt and ended by its result.
    ASSERT_TRUE(game.OnRoundStart());
    ASSERT_TRUE(dealt());
    const std::vector<BYTE> first = NoWinResult(1);
    EndWithResult(first);
    EXPECT_EQ(game.Count("ShowSettlement"), 1);
    EXPECT_EQ(game.m_bPlaying, 0);
    EndWithResult(first);
    EXPECT_EQ(game.Count("ShowSettlement"), 1) << "told again before the next hand";

    // The next hand; its dice roll when the first hand's result comes again.
    game.calls.clear();
    app.SetPlaying(TRUE);
    ASSERT_TRUE(game.OnRoundStart());
    RunEngine(200);
    EndWithResult(first);
    app.SetPlaying(TRUE);
    EXPECT_TRUE(dealt()) << "the roll, the deal and the first turn went on";
    EXPECT_EQ(game.m_bPlaying, 1);
    EXPECT_EQ(game.Count("ShowSettlement"), 0);

    // Its own result ends it.
    EndWithResult(NoWinResult(2));
    EXPECT_EQ(game.Count("ShowSettlement"), 1);
    EXPECT_FALSE(view->IsClockRunning());

    // A hand entered running (a restore) takes its result.
    game.calls.clear();
    app.SetPlaying(TRUE);
    game.RestoreRunningGame();
    ASSERT_EQ(game.m_bPlaying, 1);
    EndWithResult(NoWinResult(3));
    EXPECT_EQ(game.Count("ShowSettlement"), 1);
}

} // namespace
} // namespace clocktest
