// The time-out action: what the client decides when the countdown runs out
// (looker-on, clock, mode, pending claim, drawn tiles, flowers), the proxy
// and seat-query timers it arms on the table view, and the own draw.

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "table/TableState.h"
#include "tests/table/ClockFixture.h"

namespace clocktest {
namespace {

// Chair 0 is the neighbour whose stuck turn the proxy cases run out. Clock position 6 is the own
// turn here, and position 2 is another seat's.
constexpr int kSeat0 = 0;

// Each test starts with the clock timer running and the clock shown, the state in which a run-out
// acts. Tests stop the timer or set looking-on to see it do less.
class TimeoutTest : public ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        view->StartClockTimer();
        game.m_bClockShown = 1;
    }
    // The countdown has run out with the clock at the position.
    void RunOut(int position) {
        // Position first, then zero seconds, then the action, so OnTimeoutAction sees both the
        // expired countdown and whose turn it is.
        game.SetClockPosition(position);
        game.SetSecondsLeft(0);
        game.OnTimeoutAction();
    }
    // Marks whether chair 0's place 0 holds a drawn tile. On this flag the proxy chooses between
    // drawing and discarding for it.
    void Seat0Drawn(BOOL drawn) { game.m_handTiles[kSeat0][0].shown = drawn; }
    // Offers hu and shows its button, so tests can see whether a run-out switches the claim
    // buttons off.
    void EnableHu() {
        game.m_ClaimOffers[CMJGame::kClaimHu].offered = 1;
        game.ShowClaimButton(CMJGame::kClaimHu, 1);
    }
    // Advances to just before and to the period; answers the requests sent
    // at each moment.
    std::pair<int, int> FireAfter(int ms, DWORD code) {
        // Returns the count 100 ms before the period and at the period. A result of {0, 1} means
        // the timer fired on time, exactly once.
        Advance(static_cast<uint64_t>(ms - 100));
        const int before = session.Count(code);
        Advance(100);
        return {before, session.Count(code)};
    }
};

// While looking on, a run-out touches nothing: the hu button stays clickable and neither timer is
// armed.
TEST_F(TimeoutTest, LookerOnDoesNothingAtAll) {
    EnableHu();
    app.SetLookOn(TRUE);
    RunOut(kSeat0);
    EXPECT_TRUE(game.m_pHuButton->IsClickable()) << "not even the claim buttons go off";
    EXPECT_EQ(game.m_nProxyDrawTimer, 0u);
    EXPECT_EQ(game.m_nSeatQueryTimer, 0u);
}

// With the clock timer stopped, a run-out only takes the claim buttons away, even on the own turn
// with a drawn tile. There are no calls and no requests.
TEST_F(TimeoutTest, StoppedClockOnlySwitchesTheClaimButtonsOff) {
    EnableHu();
    OwnHand(8, {12});
    view->StopClockTimer();
    RunOut(6);
    EXPECT_FALSE(game.m_pHuButton->IsClickable());
    EXPECT_FALSE(Visible(game.m_pHuButton));
    EXPECT_TRUE(game.calls.empty());
    EXPECT_TRUE(session.sent.empty());
}

// Chair 0 without a drawn tile gets a one-shot proxy draw. With a discard pending, the period is
// the proxy delay plus 2 s (3 + 2 = 5 s). Without one, it is claim seconds plus proxy delay plus 2
// s (8 + 3 + 2 = 13 s).
TEST_F(TimeoutTest, StuckNeighbourIsDrawnForAfterItsDelay) {
    info.proxyDelay = 3;
    info.claimSeconds = 8;
    const struct Case {
        BOOL discardPending;
        int periodMs;
    } cases[] = {{TRUE, 5000}, {FALSE, 13000}};
    // Both cases share the fixture, so the sent list is cleared, and the first case's timer must
    // already be gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discardPending);
        session.sent.clear();
        game.m_bDiscardPending = c.discardPending;
        RunOut(kSeat0);
        EXPECT_EQ(game.m_nProxyDrawTimer, kTimerProxyDraw);
        EXPECT_EQ(game.m_nProxyDiscardTimer, 0u);
        EXPECT_EQ(FireAfter(c.periodMs, GR_DRAW), (std::pair<int, int>{0, 1}));
        EXPECT_EQ(game.m_nProxyDrawTimer, 0u);
        // A second full period with no new draw shows that the timer was killed when it fired.
        Advance(c.periodMs);
        EXPECT_EQ(session.Count(GR_DRAW), 1) << "one-shot";
    }
}

// With a tile drawn, the proxy discards for chair 0 instead of drawing, here after 5 s.
TEST_F(TimeoutTest, StuckNeighbourWithADrawnTileIsDiscardedFor) {
    Seat0Drawn(TRUE);
    RunOut(kSeat0);
    EXPECT_EQ(game.m_nProxyDrawTimer, 0u);
    EXPECT_EQ(game.m_nProxyDiscardTimer, kTimerProxyDiscard);
    EXPECT_EQ(FireAfter(5000, GR_DISCARD), (std::pair<int, int>{0, 1}));
}

// The seconds the proxy timers add up come from the start record: whatever
// it says, they wait the bounded seconds (the sound server's stay as they are).
TEST_F(TimeoutTest, TheStartRecordsSecondsAreBoundedForTheProxyTimers) {
    // Word 39 of the start record gives the claim seconds and word 40 the proxy seconds. Each is
    // bounded to 0..kMax before the timers add 2 s. INT_MAX therefore gives (2 * kMax + 2) s to
    // draw and (kMax + 2) s to discard, while any negative value counts as 0 and leaves 2 s.
    constexpr int kMax = CMJGameInfo::kMaxStartSeconds;
    const struct Case {
        int claim;
        int proxy;
        int drawMs;
        int discardMs;
    } cases[] = {
        {8, 3, 13000, 5000},
        {INT_MAX, INT_MAX, (2 * kMax + 2) * 1000, (kMax + 2) * 1000},
        {kMax + 1, INT_MAX - 1, (2 * kMax + 2) * 1000, (kMax + 2) * 1000},
        {INT_MIN, INT_MIN, 2000, 2000},
        {-1, -3, 2000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.claim) + " " + std::to_string(c.proxy));
        // A zeroed head of kStartHeadWords words, so only the two written words differ between
        // cases.
        info.start.assign(4 * tablestate::kStartHeadWords, 0);
        // The DWORD cast keeps the bit pattern. The INT_MIN and negative cases still end at 2 s,
        // so the bound reads these words as signed.
        WriteLe32(&info.start[4 * 39], static_cast<DWORD>(c.claim));
        WriteLe32(&info.start[4 * 40], static_cast<DWORD>(c.proxy));
        session.sent.clear();
        game.m_bDiscardPending = FALSE;
        // Each case runs out twice: first without a drawn tile to time the draw, then with one to
        // time the discard.
        Seat0Drawn(FALSE);
        RunOut(kSeat0);
        EXPECT_EQ(FireAfter(c.drawMs, GR_DRAW), (std::pair<int, int>{0, 1}));
        Seat0Drawn(TRUE);
        RunOut(kSeat0);
        EXPECT_EQ(FireAfter(c.discardMs, GR_DISCARD), (std::pair<int, int>{0, 1}));
    }
}

// When the proxy draw fires, it checks the table again. It sends nothing if, since the run-out,
// chair 0 drew, the clock moved, the countdown restarted, looking-on began or no hand is in play,
// and the timer handle is still cleared.
TEST_F(TimeoutTest, ProxyDrawChecksTheTableAgainWhenItFires) {
    enum Change { kDrew, kClockMoved, kRestarted, kLookingOn, kNotPlaying };
    const struct Case {
        const char* name;
        Change change;
    } cases[] = {
        {"the neighbour drew", kDrew},
        {"the clock moved", kClockMoved},
        {"the countdown restarted", kRestarted},
        {"looking on", kLookingOn},
        {"no hand in play", kNotPlaying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restaged every case, since each case leaves one of these changed.
        Seat0Drawn(FALSE);
        app.SetLookOn(FALSE);
        app.SetPlaying(TRUE);
        game.m_bDiscardPending = 1;
        RunOut(kSeat0);
        switch (c.change) {
        case kDrew: Seat0Drawn(TRUE); break;
        case kClockMoved: game.SetClockPosition(2); break;
        case kRestarted: game.SetSecondsLeft(8); break;
        case kLookingOn: app.SetLookOn(TRUE); break;
        case kNotPlaying: app.SetPlaying(FALSE); break;
        }
        // 5 s reaches the period that a pending discard gives in the other proxy cases.
        Advance(5000);
        EXPECT_EQ(session.Count(GR_DRAW), 0);
        EXPECT_EQ(game.m_nProxyDrawTimer, 0u);
    }
}

TEST_F(TimeoutTest, OtherSeatsGetTheSeatStateQuery) {
    // A run-out on another seat's turn arms the seat-state query instead of a proxy timer. It
    // fires once after 2 s and is then killed.
    RunOut(2);
    EXPECT_EQ(game.m_nSeatQueryTimer, kTimerSeatQuery);
    EXPECT_EQ(game.m_nProxyDrawTimer, 0u);
    Advance(1900);
    EXPECT_FALSE(game.Called("SendSeatStateQuery"));
    Advance(100);
    EXPECT_TRUE(game.Called("SendSeatStateQuery"));
    EXPECT_EQ(game.m_nSeatQueryTimer, 0u);
    game.calls.clear();
    Advance(4000);
    EXPECT_FALSE(game.Called("SendSeatStateQuery")) << "the query timer was killed";

    // On the own turn no query is armed.
    RunOut(6);
    EXPECT_EQ(game.m_nSeatQueryTimer, 0u) << "not on the own turn";
}

// On the own turn a run-out first drops any dragged tile. It then throws the drawn tile, or
// replaces it when it is the flower 136, clears the pending claim and counts one time-out.
TEST_F(TimeoutTest, OwnTurnDiscardsTheDrawnTileOrReplacesAFlower) {
    const struct Case {
        int drawn;
        const char* action;
    } cases[] = {{8, "DiscardTile 0"}, {136, "ReplaceFlower 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        game.calls.clear();
        game.m_nTimeoutCount = 0;
        game.m_bClaimPending = 1;
        OwnHand(c.drawn, {12, 16, 20});
        RunOut(6);
        EXPECT_TRUE(game.Called("DropDraggedTileAtCursor"));
        EXPECT_TRUE(game.Called(c.action));
        EXPECT_EQ(game.m_bClaimPending, 0);
        EXPECT_EQ(game.m_nTimeoutCount, 1);
    }
}

// With m_nForbiddenIndex[0] set and places 0 and 1 locked, the time-out throws place 2, the first
// unlocked tile. With places 0 to 3 all locked, the drawn tile at place 0 goes anyway.
TEST_F(TimeoutTest, ForbiddenTilesMakeTheFirstFreeTileGo) {
    OwnHand(8, {12, 16, 20});
    game.m_nForbiddenIndex[0] = 3;
    game.m_handTiles[kOwnSeat][0].locked = 1;
    game.m_handTiles[kOwnSeat][1].locked = 1;
    RunOut(6);
    EXPECT_TRUE(game.Called("DiscardTile 2"));

    game.calls.clear();
    for (int i = 0; i <= 3; ++i)
        game.m_handTiles[kOwnSeat][i].locked = 1;
    RunOut(6);
    EXPECT_TRUE(game.Called("DiscardTile 0")) << "all locked: the drawn tile";
}

TEST_F(TimeoutTest, ThirdForcedDiscardTurnsAutoPlayOn) {
    // Nothing resets m_nTimeoutCount between run-outs, so it counts 1, 2, 3. Only the third turns
    // auto play on.
    for (int i = 1; i <= 3; ++i) {
        OwnHand(8, {12});
        RunOut(6);
        EXPECT_EQ(game.m_nTimeoutCount, i);
        EXPECT_EQ(game.Called("ToggleAutoPlay"), i == 3);
    }
}

// A pending claim decides the run-out by operation mode. Mode 1 melds the peng. Mode 2 makes the
// exposed kong when nothing is drawn; with a tile drawn it declares an added kong on the raised
// face 40 only when place 2 is in a peng. The mode ends at 0 in every case.
TEST_F(TimeoutTest, WaitingClaimIsCompletedByMode) {
    const struct Case {
        const char* name;
        int mode;
        BOOL drawn;
        std::vector<int> raised;
        int meldState;
        int addedKong;
        const char* call;
        int pendingAfter;
    } cases[] = {
        {"peng waits", 1, FALSE, {}, 0, 0, "MeldPeng", 1},
        {"kong on a discard waits", 2, FALSE, {}, 0, 0, "MeldExposedKong", 0},
        {"added kong of a peng", 2, TRUE, {40}, 1, 1, "DeclareAddedKong 40", 1},
        {"added kong refused", 2, TRUE, {40}, 1, 0, "DeclareAddedKong 40", 0},
        {"raised tile not of a peng", 2, TRUE, {40}, 0, 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.calls.clear();
        OwnHand(c.drawn ? 8 : -1, {40, 41, 42});
        game.m_handTiles[kOwnSeat][2].meldState = c.meldState;
        game.handTile = 2;
        game.raisedFaces = c.raised;
        // Sets what the added-kong declaration returns: 1 accepted, which keeps the claim pending,
        // and 0 refused, which clears it.
        game.addedKongResult = c.addedKong;
        game.m_nOperationMode = c.mode;
        game.m_bClaimPending = 1;
        RunOut(6);
        EXPECT_EQ(game.GetOperationMode(), 0);
        if (c.call != nullptr) {
            EXPECT_TRUE(game.Called(c.call));
        } else {
            EXPECT_FALSE(game.Called("DeclareAddedKong 40"));
        }
        EXPECT_EQ(game.m_bClaimPending, c.pendingAfter);
        EXPECT_FALSE(game.Called("DiscardTile 0")) << "the claim decides this time-out";
    }
}

// With hu offered in mode 4, the run-out sends the hu request once more and clears both the mode
// and the pending claim.
TEST_F(TimeoutTest, WaitingHuIsAskedAgain) {
    game.m_ClaimOffers[CMJGame::kClaimHu].offered = 1;
    game.m_nOperationMode = 4;
    game.m_bClaimPending = 1;
    RunOut(2);
    EXPECT_EQ(session.Count(GR_HU), 1);
    EXPECT_EQ(game.GetOperationMode(), 0);
    EXPECT_EQ(game.m_bClaimPending, 0);
}

// A chi refused in mode 3 (meldChiResult 0) falls back to a draw. The draw reply puts face 52 at
// place 0, and the clock ticks again with info.discardSeconds, 15 here.
TEST_F(TimeoutTest, RefusedChiFallsBackToADrawWithTheDiscardSeconds) {
    info.discardSeconds = 15;
    game.m_nOperationMode = 3;
    game.m_bClaimPending = 1;
    game.m_bClockTicks = 0;
    game.meldChiResult = 0;
    session.answers[GR_DRAW] = Reply(10, {0, 52, 30, 0, 0, 0, 0, 0});
    RunOut(6);
    EXPECT_TRUE(game.Called("MeldChi"));
    EXPECT_EQ(session.Count(GR_DRAW), 1);
    EXPECT_EQ(game.m_nOperationMode, 0);
    EXPECT_EQ(game.m_bClockTicks, 1);
    EXPECT_EQ(game.GetSecondsLeft(), 15);
    EXPECT_EQ(game.m_handTiles[kOwnSeat][0].nFace, 52);

    // With the chi made, no draw is requested.
    game.calls.clear();
    session.sent.clear();
    game.m_nOperationMode = 3;
    game.m_bClaimPending = 1;
    game.meldChiResult = 1;
    RunOut(6);
    EXPECT_TRUE(game.Called("MeldChi"));
    EXPECT_EQ(session.Count(GR_DRAW), 0) << "the chi was made";
}

TEST_F(TimeoutTest, OwnTurnWithoutATileDrawsOnlyWhileTheDiscardIsOnTheTable) {
    game.m_lastDiscards[kSeat0].shown = 0; // another seat claimed it
    RunOut(6);
    EXPECT_TRUE(session.sent.empty());

    game.m_lastDiscards[kSeat0].shown = 1;
    game.m_lastDiscards[kSeat0].nFace = 77;
    // The draw is requested only now, and it restarts the ticking clock with the discard seconds.
    session.answers[GR_DRAW] = Reply(10, {0, 52, 30, 0x100, 1, 2, 3, 0});
    RunOut(6);
    EXPECT_EQ(session.Count(GR_DRAW), 1);
    EXPECT_EQ(game.GetSecondsLeft(), info.discardSeconds);
    EXPECT_EQ(game.m_bClockTicks, 1);
}

// The reply gives face 52 and wall slot 30. The draw moves chair 0's shown last discard, 77, into
// its discard row, empties slot 30 and shows 52 at place 0. The later words reach MayOfferKong
// 4,5,6 and OfferSelfHu 264, which is 0x108.
TEST_F(TimeoutTest, OwnDrawPutsTheTileInPlaceAndPassesTheDiscardOn) {
    game.m_lastDiscards[kSeat0].shown = 1;
    game.m_lastDiscards[kSeat0].nFace = 77;
    game.m_wallTiles[30].shown = 1;
    game.m_bClaimPending = 1;
    // Set so that the MayOfferKong check passes and the self-kong offer follows.
    game.mayOfferKong = TRUE;
    session.answers[GR_DRAW] = Reply(10, {0, 52, 30, 0x108, 4, 5, 6, 0});
    EXPECT_EQ(game.DrawOwnTile(), 1);
    EXPECT_EQ(game.m_nLastDrawnTile, 52);
    EXPECT_EQ(game.m_bClaimPending, 0);
    EXPECT_EQ(game.m_lastDiscards[kSeat0].shown, 0);
    EXPECT_TRUE(game.Called("AddDiscard 0,77"));
    EXPECT_TRUE(game.Called("LayoutDiscardRows 0"));
    EXPECT_EQ(game.m_wallTiles[30].shown, 0);
    EXPECT_TRUE(game.Called("LayoutWall"));
    const MJTILE& drawn = game.m_handTiles[kOwnSeat][0];
    EXPECT_EQ(drawn.nFace, 52);
    EXPECT_EQ(drawn.shown, 1);
    EXPECT_EQ(drawn.inHand, 1);
    EXPECT_TRUE(game.Called("MayOfferKong 4,5,6"));
    EXPECT_TRUE(game.Called("OfferSelfKong"));
    EXPECT_TRUE(game.Called("OfferSelfHu 264"));
    ASSERT_FALSE(app.sounds.empty());
    EXPECT_EQ(app.sounds.front(), (std::pair<UINT, DWORD>{29104u, 17u}));
}

// With lit set and the flower 136 drawn, neither a self kong nor a self hu is offered.
TEST_F(TimeoutTest, OwnDrawWithFlowersOffersNothing) {
    game.lit = 1;
    session.answers[GR_DRAW] = Reply(10, {0, 136, 30, 8, 0, 0, 0, 0});
    EXPECT_EQ(game.DrawOwnTile(), 1);
    EXPECT_FALSE(game.Called("OfferSelfKong"));
    EXPECT_FALSE(game.Called("OfferSelfHu 8"));
}

// A wild-discard run on another chair makes the draw lock every own tile except the drawn one at
// place 0.
TEST_F(TimeoutTest, OwnDrawAfterAWildDiscardLocksAllButTheDrawnTile) {
    OwnHand(-1, {12, 16, 20});
    game.m_nWildDiscardRun[1] = 1; // chair 1, not the own chair
    session.answers[GR_DRAW] = Reply(10, {0, 52, 30, 0, 0, 0, 0, 0});
    EXPECT_EQ(game.DrawOwnTile(), 1);
    EXPECT_EQ(game.m_handTiles[kOwnSeat][0].locked, 0);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(game.m_handTiles[kOwnSeat][i].locked, 1) << i;
}

// An accepted reply with face -1, or refusal 1030, makes DrawOwnTile return 0. Neither touches the
// discard, the wall, place 0 or the pending claim, and no calls are made.
TEST_F(TimeoutTest, FailedOrEmptyDrawChangesNothing) {
    game.m_lastDiscards[kSeat0].shown = 1;
    game.m_wallTiles[30].shown = 1;
    game.m_bClaimPending = 1;
    const GameReply replies[] = {Reply(10, {0, -1, 30, 0, 0, 0, 0, 0}), Reply(1030)};
    for (const GameReply& reply : replies) {
        session.answers[GR_DRAW] = reply;
        EXPECT_EQ(game.DrawOwnTile(), 0);
        EXPECT_EQ(game.m_lastDiscards[kSeat0].shown, 1);
        EXPECT_EQ(game.m_wallTiles[30].shown, 1);
        EXPECT_EQ(game.m_handTiles[kOwnSeat][0].shown, 0);
        EXPECT_EQ(game.m_bClaimPending, 1);
        EXPECT_TRUE(game.calls.empty());
    }
}

TEST_F(TimeoutTest, DrawReplyWithAWallIndexOutOfRangeLeavesTheWall) {
    game.m_wallTiles[0].shown = 1;
    // Wall index kWallRecords lies outside the wall records. The draw still takes face 52 but
    // leaves the wall untouched and skips its layout.
    session.answers[GR_DRAW] = Reply(10, {0, 52, kWallRecords, 0, 0, 0, 0, 0});
    EXPECT_EQ(game.DrawOwnTile(), 1);
    EXPECT_FALSE(game.Called("LayoutWall"));
    EXPECT_EQ(game.m_wallTiles[0].shown, 1);
    EXPECT_EQ(game.m_handTiles[kOwnSeat][0].nFace, 52);
}

// ---- A flower held anywhere in the own hand.

// While a flower stands in the hand the table lets only flowers go: the
// time-out replaces the first of them, wherever it stands, and throws no
// plain tile, whether the table's locks are on the tiles or not (yet).
TEST_F(TimeoutTest, AHeldFlowerIsReplacedWhereverItStands) {
    // Two flower faces, so the last case shows that the first flower in place order wins.
    constexpr int kFlowerA = 136;
    constexpr int kFlowerB = 141;
    const struct Case {
        const char* name;
        int drawn;
        std::vector<int> hand; // places 1 on
        bool tableLocks;       // every tile but the flowers dimmed
        const char* action;
    } cases[] = {
        {"the drawn tile", kFlowerA, {12, 16, 20}, true, "ReplaceFlower 0"},
        {"place 2", 8, {12, kFlowerA, 20}, true, "ReplaceFlower 2"},
        {"the last place", 8, {0, 4, 12, 16, 20, 24, 28, 32, 40, 44, 48, 52, kFlowerA}, true, "ReplaceFlower 13"},
        {"the last place, no locks yet", 8, {0, 4, 12, 16, 20, 24, 28, 32, 40, 44, 48, 52, kFlowerA}, false,
         "ReplaceFlower 13"},
        {"two flowers: the first", 8, {12, kFlowerB, 20, kFlowerA}, true, "ReplaceFlower 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.calls.clear();
        game.m_nTimeoutCount = 0;
        // OwnHand sets only place 0 here. Places 1 on are written in full below, so hands of up to
        // 14 places can be built, with the flower at place 13 in the longest.
        OwnHand(c.drawn, {});
        MJTILE* hand = game.m_handTiles[kOwnSeat];
        for (size_t i = 0; i < c.hand.size(); ++i) {
            MJTILE& record = hand[i + 1];
            record = MJTILE{};
            record.seat = kOwnSeat;
            record.nFace = c.hand[i];
            record.shown = 1;
            record.inHand = 1;
        }
        // With tableLocks on, every non-flower is dimmed. With it off, nothing is locked, and the
        // flower must still be chosen over the drawn plain tile.
        for (int place = 0; place <= static_cast<int>(c.hand.size()); ++place)
            hand[place].locked = c.tableLocks && !game.IsFlower(hand[place].nFace) ? 1 : 0;
        RunOut(6);
        EXPECT_TRUE(game.Called(c.action));
        // No call starts with DiscardTile, so the flower replacement is the only throw.
        EXPECT_EQ(std::count_if(game.calls.begin(), game.calls.end(),
                                [](const std::string& call) { return call.starts_with("DiscardTile"); }),
                  0)
            << "no plain tile thrown";
        EXPECT_EQ(game.m_nTimeoutCount, 1);
    }
}

// A throw of the time-out that does not go (the server refuses it) leaves
// the turn's locks as they were, though the throw cleared them: a held flower
// still lets no plain tile go, a forbidden tile stays forbidden.
TEST_F(TimeoutTest, AThrowThatDoesNotGoKeepsTheTurnsLocks) {
    constexpr int kFlower = 136;
    // In the forbidden case the drawn 12 is forbidden, so place 1 goes and only place 0 stays
    // locked. In the wild-run case only the drawn tile may go, so places 1 to 3 stay locked.
    const struct Case {
        const char* name;
        std::vector<int> hand; // places 0 on
        int forbiddenFace;     // -1 none
        bool wildRun;          // another chair's run of wild discards is on
        const char* action;
        std::vector<int> locked;
    } cases[] = {
        {"a flower held", {8, 12, kFlower, 20}, -1, false, "ReplaceFlower 2", {0, 1, 3}},
        {"a forbidden tile drawn", {12, 8, 16, 20}, 12, false, "DiscardTile 1", {0}},
        {"drawn in another chair's wild run", {8, 12, 16, 20}, -1, true, "DiscardTile 0", {1, 2, 3}},
    };
    // throwResult 0 has every throw of the time-out refused.
    game.throwResult = 0;
    game.realHandMarks = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.calls.clear();
        game.m_nTimeoutCount = 0;
        // Index 0 stands for no forbidden tile. Otherwise the forbidden face's tile index goes in,
        // as GetTileIndex computes it.
        game.m_nForbiddenIndex[0] = c.forbiddenFace >= 0 ? game.GetTileIndex(c.forbiddenFace) : 0;
        game.m_nWildDiscardRun[1] = c.wildRun ? 1 : 0;
        OwnHand(c.hand[0], {});
        for (size_t i = 1; i < c.hand.size(); ++i) {
            MJTILE& record = game.m_handTiles[kOwnSeat][i];
            record = MJTILE{};
            record.seat = kOwnSeat;
            record.nFace = c.hand[i];
            record.shown = 1;
            record.inHand = 1;
        }
        // The drawn face and clock position 6 are set before ReapplyOwnTurnLocks, so the locks are
        // those of the own turn before the run-out.
        game.m_nLastDrawnTile = c.hand[0];
        game.SetClockPosition(6);
        game.ReapplyOwnTurnLocks();
        RunOut(6);
        EXPECT_TRUE(game.Called(c.action));
        std::vector<int> locked;
        // Collects the locked places in order, so they compare directly with the expected list.
        for (int place = 0; place < static_cast<int>(c.hand.size()); ++place)
            if (game.m_handTiles[kOwnSeat][place].locked)
                locked.push_back(place);
        EXPECT_EQ(locked, c.locked);
    }
}

} // namespace
} // namespace clocktest
