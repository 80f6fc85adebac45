// The start of a hand: the reset of the last hand's table, the dice rolled
// and held on the engine's clock, the wild-tile effect, the self-drawn kong
// and hu offers and the start button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "tests/table/RoundStartFixture.h"

namespace roundtest {
namespace {

constexpr UINT kSoundDice = 29101;

// What the engine shows of the four dice over a run: for each die the times
// it was first shown and then hidden (0: never), 210002's times.
struct DiceRun {
    // Clock time of the first probe at which the die was visible; 0 stays as "never", so a die
    // first seen at clock time 0 would read as never shown.
    DWORD shown[4] = {};
    // Clock time of the first probe at which the die was invisible after it had been shown; it is
    // taken once and later shows do not reset it.
    DWORD hidden[4] = {};
    // Set when the die is visible again after its hidden time was taken, which catches a roll
    // replayed on the same die.
    bool shownAgain[4] = {};
    // Clock times of every kEvDiceRolled arrival, filled after the run from game.arrivals, so it
    // also holds arrivals from before this run unless the arrivals were cleared.
    std::vector<DWORD> rolled;
};

class RoundStartTest : public RoundStartFixture {
protected:
    // The deal after the dice is not under test here.
    void SetUp() override {
        RoundStartFixture::SetUp();
        // Place 0 of the own hand is the drawn tile (see KongCase). Here it is reset to a
        // value-initialised record.
        game.m_handTiles[kOwnSeat][0] = MJTILE{};
    }
    // Steps the engine in 10 ms frames and samples each die after every frame, so the times below
    // are quantised to 10 ms; the 20 and 30 ms tolerances in the tests allow for that sampling and
    // a frame's delivery delay.
    DiceRun RunDice(DWORD ms) {
        DiceRun run;
        RunEngine(ms, [&](DWORD now) {
            for (int i = 0; i < 4; ++i) {
                const bool visible = Visible(game.m_pDice[i]);
                // The branch order matters. The first visible sample takes the shown time, a
                // visible sample after a hidden time flags a reshow, and the first invisible
                // sample after showing takes the hidden time. Example: visible from 100 to 1670
                // and invisible at 1680 gives shown 100 and hidden 1680.
                if (visible && run.shown[i] == 0)
                    run.shown[i] = now;
                else if (visible && run.hidden[i] != 0)
                    run.shownAgain[i] = true;
                else if (!visible && run.shown[i] != 0 && run.hidden[i] == 0)
                    run.hidden[i] = now;
            }
        });
        for (const auto& a : game.ArrivalsOf(kEvDiceRolled))
            run.rolled.push_back(a.at);
        return run;
    }
    // RollDice swaps a die's animation sequence to one of m_pDiceStrips, so comparing this pointer
    // tells which strip the die plays.
    AnimSequence* SequenceOf(int die) { return Animation::GetRecord(game.m_pDice[die])->pSequence; }
    // A shown own tile at a place, bound to an entry with a tile control.
    ControlRecord* BindOwnTile(int place, int face) {
        // The record is filled as a shown, held own tile before BindTileEntity, so the binding
        // sees it as a hand tile.
        MJTILE* record = game.GetTileRecord(kTileKindHand, kOwnSeat, place);
        record->nFace = face;
        record->shown = 1;
        record->inHand = 1;
        record->seat = kOwnSeat;
        const int n = game.BindTileEntity(kTileKindHand, kOwnSeat, place);
        // A binding that yields 0 gives null, so callers assert the control before reading its
        // slots.
        return n != 0 ? game.GetTileControl(game.BindOwnTileControl(n)) : nullptr;
    }
    // 0 means both "slot cleared" and "control has no events array", and the tests below do not
    // tell the two apart.
    static int Slot(ControlRecord* control, int slot) {
        return control->events ? static_cast<int>(control->events[slot].msg) : 0;
    }
};

// The roll of 9 frames of 60 ms and the hold: 30 ms, then a second.
constexpr int kRollMs = 540;
// Roll plus hold is 540 + 1030 = 1570 ms between a die being shown and hidden.
constexpr int kHoldMs = 30 + 1000;

TEST_F(RoundStartTest, TwoDiceRollTogetherAndAreEachHiddenASecondAfterTheyStop) {
    // C is 0, so only A and B roll; D's 6 still selects a strip but is never shown.
    SetDice(3, 5, 0, 6);
    AnimSequence* before[4] = {SequenceOf(0), SequenceOf(1), SequenceOf(2), SequenceOf(3)};
    game.RollDice();
    // Value v plays strip v for dice A and C, strip v + 6 for B and D.
    EXPECT_EQ(SequenceOf(0), game.m_pDiceStrips[2]);
    // Worked from the rule above with 0-based indexes: A = 3 gives index 2, B = 5 gives index 5 +
    // 5 = 10, and D = 6 gives 11.
    EXPECT_EQ(SequenceOf(1), game.m_pDiceStrips[10]);
    // C's 0 leaves its previous sequence in place.
    EXPECT_EQ(SequenceOf(2), before[2]);
    EXPECT_EQ(SequenceOf(3), game.m_pDiceStrips[11]);
    EXPECT_TRUE(std::count(app.sounds.begin(), app.sounds.end(), std::make_pair(kSoundDice, DWORD{SND_ASYNC})));
    RECT dice{};
    game.GetDiceRect(&dice);
    for (int i = 0; i < 4; ++i) {
        // A and C share x = left + 53, B and D share left + 159, and all four share one centre
        // height, so the second pair rolls on the first pair's spots.
        EXPECT_EQ(game.m_pDice[i]->GetX(), dice.left + (i % 2 == 0 ? 53 : 159)) << i;
        EXPECT_EQ(game.m_pDice[i]->GetCenterY(), dice.top + 49) << i;
    }

    // 3000 ms covers one pair's 1570 ms with room for the event that follows.
    const DiceRun run = RunDice(3000);
    ASSERT_NE(run.shown[0], 0u);
    EXPECT_EQ(run.shown[1], run.shown[0]);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(static_cast<int>(run.hidden[i] - run.shown[i]), kRollMs + kHoldMs, 30) << i;
        EXPECT_FALSE(run.shownAgain[i]);
    }
    EXPECT_EQ(run.shown[2], 0u);
    EXPECT_EQ(run.shown[3], 0u);
    ASSERT_EQ(run.rolled.size(), 1u);
    // Posted by B's hold, delivered with the next frame.
    EXPECT_NEAR(static_cast<int>(run.rolled[0] - run.hidden[1]), 0, 20);
}

// With C set, the dice roll as two pairs one after the other, each pair taking the full roll and
// hold.
TEST_F(RoundStartTest, FourDiceRollInTwoPairsOnTheSameKeys) {
    // C = 2 gives strip index 1 and D = 6 gives 11.
    SetDice(3, 5, 2, 6);
    game.RollDice();
    EXPECT_EQ(SequenceOf(2), game.m_pDiceStrips[1]);
    EXPECT_EQ(SequenceOf(3), game.m_pDiceStrips[11]);

    // 5000 ms covers two pairs of 1570 ms each.
    const DiceRun run = RunDice(5000);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(run.shown[i], 0u) << i;
        EXPECT_NEAR(static_cast<int>(run.hidden[i] - run.shown[i]), kRollMs + kHoldMs, 30) << i;
        EXPECT_FALSE(run.shownAgain[i]) << i;
    }
    EXPECT_EQ(run.shown[1], run.shown[0]);
    // C and D roll once A and B are gone: the second roll of each key.
    EXPECT_GT(run.shown[2], run.hidden[0]);
    EXPECT_GT(run.shown[3], run.hidden[1]);
    // The second pair must start within 80 ms of the first pair's hiding.
    EXPECT_LE(run.shown[2] - run.hidden[0], 80u);
    ASSERT_EQ(run.rolled.size(), 1u);
    // The single kEvDiceRolled now follows D's hold, not B's.
    EXPECT_NEAR(static_cast<int>(run.rolled[0] - run.hidden[3]), 0, 20);
}

TEST_F(RoundStartTest, DiceValuesOutsideOneToSixCountAsNone) {
    struct Case {
        int values[4];
        int strips[4]; // the strip each die plays, -1: it keeps its sequence
        bool fourDice;
    };
    // Cases traced: {13,7,4,2} leaves A and B as they were, C = 4 plays index 3 and D = 2 plays
    // index 7, with both pairs rolling. In {2,-5,7,3}, C's 7 is out of range, so no second pair
    // rolls. The third case sets no strip for C or D even at the int extremes. All zeros change
    // nothing.
    const Case cases[] = {
        {{13, 7, 4, 2}, {-1, -1, 3, 7}, true},
        {{2, -5, 7, 3}, {1, -1, -1, 8}, false},
        {{6, 6, 1000000, -2147483647 - 1}, {5, 11, -1, -1}, false},
        {{0, 0, 0, 0}, {-1, -1, -1, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values));
        SetDice(c.values[0], c.values[1], c.values[2], c.values[3]);
        AnimSequence* before[4] = {SequenceOf(0), SequenceOf(1), SequenceOf(2), SequenceOf(3)};
        // Cleared so that RunDice counts only this case's kEvDiceRolled.
        game.arrivals.clear();
        game.RollDice();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(SequenceOf(i), c.strips[i] < 0 ? before[i] : game.m_pDiceStrips[c.strips[i]]) << i;
        // The rolls still run and end in one 210002; C and D roll only with four dice.
        const DiceRun run = RunDice(4000);
        EXPECT_EQ(run.rolled.size(), 1u);
        if (!c.fourDice) {
            EXPECT_EQ(run.shown[2], 0u);
            EXPECT_EQ(run.shown[3], 0u);
        }
        RunEngine(3000); // the deal that followed
    }
}

TEST_F(RoundStartTest, TheOfflineModeRollsFourRandomDice) {
    // Offline, the record's dice are all 0, yet each die gets a strip: A and C from indexes 0 to
    // 5, B and D from 6 to 11.
    app.SetOffline(TRUE);
    SetDice(0, 0, 0, 0);
    game.RollDice();
    for (int i = 0; i < 4; ++i) {
        AnimSequence* sequence = SequenceOf(i);
        const int first = i % 2 == 0 ? 0 : 6;
        EXPECT_NE(std::find(game.m_pDiceStrips + first, game.m_pDiceStrips + first + 6, sequence),
                  game.m_pDiceStrips + first + 6)
            << i;
    }
    const DiceRun run = RunDice(5000);
    // D was shown, so an offline roll runs both pairs.
    EXPECT_NE(run.shown[3], 0u);
    EXPECT_EQ(run.rolled.size(), 1u);
}

TEST_F(RoundStartTest, ANewHandClearsTheLastOneAndRollsTheDice) {
    // Player-left is set and the playing flag cleared first, so the checks below show OnRoundStart
    // resetting both.
    game.SetPlayerLeft(TRUE);
    game.SetPlayingFlag(FALSE);
    SetDice(1, 2, 0, 0);
    ASSERT_TRUE(game.OnRoundStart());

    // Every sprite MakeProductSprites showed must be hidden by the round start.
    std::vector<Entity*> hidden = {game.m_pScorePlane, game.m_pClockFace, game.m_pSilverUnit,
                                   game.m_pDealerStamps[0], game.m_pDealerStamps[1]};
    for (int i = 0; i < kSeats; ++i) {
        hidden.push_back(game.m_pReadyIcons[i]);
        hidden.push_back(game.m_pLastDiscardFrames[i]);
    }
    hidden.insert(hidden.end(), std::begin(game.m_pScoreDigits), std::end(game.m_pScoreDigits));
    for (size_t i = 0; i < hidden.size(); ++i)
        EXPECT_FALSE(Visible(hidden[i])) << i;
    EXPECT_FALSE(Visible(game.m_pStartButton));
    EXPECT_FALSE(game.m_pStartFrameButton->IsVisible());
    EXPECT_FALSE(game.IsPlayerLeft());
    EXPECT_TRUE(game.m_bPlaying);
    // Only the wall now; the hands come with the deal.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"RelayoutAll 1", "RefreshRanking"}));
    EXPECT_TRUE(std::count(app.sounds.begin(), app.sounds.end(), std::make_pair(kSoundDice, DWORD{SND_ASYNC})));

    // The chain runs to the dealer's first turn.
    RunEngine(6000);
    std::vector<DWORD> order;
    for (const auto& a : game.arrivals)
        order.push_back(a.msg);
    // The order is one dice event, one deal event per seat for four seats, then deal done and deal
    // finished.
    EXPECT_EQ(order, (std::vector<DWORD>{kEvDiceRolled, kEvDealSeat, kEvDealSeat, kEvDealSeat, kEvDealSeat,
                                         kEvDealDone, kEvDealFinished}));
    EXPECT_EQ(game.GetSecondsLeft(), 20);
}

// A hand start whose face-up wall tile is outside the game's set is refused,
// but the record it brought stays: the deal of the hand before it, due when
// the dice stop, turns that tile up neither.
TEST_F(RoundStartTest, TheDealAfterARefusedHandStartTurnsUpNoTileOutsideTheSet) {
    info.SetStart(33, 100);
    info.SetStart(36, 55);
    SetDice(1, 2, 0, 0);
    ASSERT_TRUE(game.OnRoundStart());
    // The second start is refused with face 300 and logged. The first start's chain keeps running,
    // so exactly one kEvDiceRolled arrives.
    info.SetStart(36, 300);
    game.OnRoundStart();
    EXPECT_NE(Log().find("通知211040的牌错误:300"), std::string::npos);
    RunEngine(6000);
    ASSERT_EQ(game.ArrivalsOf(kEvDiceRolled).size(), 1u);
    for (int i = 0; i < kWallRecords; ++i)
        EXPECT_EQ(game.m_wallTiles[i].faceUp, 0) << i;
    EXPECT_NE(Log().find("牌墙状态错误，翻开的牌错误:300"), std::string::npos);
}

TEST_F(RoundStartTest, TheFirstHandAtARandomTableMovesTheReadyIcons) {
    struct Case {
        int roomOptions;
        int hand;
        bool moved;
    };
    // Only room option 64 together with hand 1 moves the icons; hand 2, or no option 64, leaves
    // them where they were put.
    for (const Case& c : {Case{64, 1, true}, Case{64, 2, false}, Case{0, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.roomOptions) + " hand " + std::to_string(c.hand));
        app.SetRoomOptions(c.roomOptions);
        info.SetStart(kWordHandNumber, c.hand);
        // The icons are parked at -500,-500 before each case, so an unmoved icon reads exactly
        // that point.
        for (Entity* icon : game.m_pReadyIcons)
            game.MoveObjectTo(icon, -500, -500);
        game.OnRoundStart();
        for (int chair = 0; chair < kSeats; ++chair) {
            POINT at{-500, -500};
            // The expected place comes from the chair's relative seat, for example chair 2 goes to
            // seat 3.
            if (c.moved)
                game.GetReadyIconPos(&at, game.GetRelativeSeat(chair));
            EXPECT_EQ(game.m_pReadyIcons[chair]->GetX(), at.x) << chair;
            EXPECT_EQ(game.m_pReadyIcons[chair]->GetCenterY(), at.y) << chair;
        }
        // The chain is run out so the next case starts from an idle engine.
        RunEngine(6000);
    }
}

TEST_F(RoundStartTest, TheStartButtonStartsTheIdleCountdownInIdleKickRooms) {
    // Only 64|128 starts the idle timer; 64 alone and 0 show the button without it.
    for (int options : {64 | 128, 64, 0}) {
        SCOPED_TRACE(options);
        app.SetRoomOptions(options);
        // The timer is stopped and re-initialised so each case starts with it off.
        view->StopIdleTimer();
        view->InitIdleTimeout();
        game.HideStartButton();
        EXPECT_FALSE(Visible(game.m_pStartButton));
        EXPECT_FALSE(game.m_pStartFrameButton->IsVisible());
        game.ShowStartButton();
        EXPECT_TRUE(Visible(game.m_pStartButton));
        EXPECT_EQ(view->IsIdleTimerRunning(), options == (64 | 128));
    }
    view->StopIdleTimer();
}

// The tile events the effect takes away and 210062 gives back.
const int kMouseSlots[] = {CE_ENTER, CE_LEAVE, CE_RBUTTONDOWN, CE_RBUTTONUP, CE_RDRAG};
// Paired with kMouseSlots by index: the effect's end gives slot s back event s.
const DWORD kMouseEvents[] = {kEvTileRaise, kEvTileLower, kEvTileDragStart, kEvTileDragDrop, kEvTileDragMove};

TEST_F(RoundStartTest, TheWildTileEffectTakesTheMouseFromTheHandForASecond) {
    std::vector<ControlRecord*> controls;
    for (int place = 0; place < 3; ++place)
        controls.push_back(BindOwnTile(place, 10 + place));
    // Taken before the effect, to show that the click slot is left alone while the mouse slots are
    // cleared.
    const int click = Slot(controls[0], CE_CLICK);
    game.ShowWildTileEffect();

    // The effect stands over the drawn tile, 22 pixels higher, above everything.
    ASSERT_EQ(game.GetDisposeCount(), 1u);
    Entity* effect = game.GetEntity(game.m_disposeList.back());
    ASSERT_NE(effect, nullptr);
    const MJTILE& drawn = game.m_handTiles[kOwnSeat][0];
    // 150 and 620 are the hand area's corner from GetHandArea. The effect is centred on the drawn
    // tile and raised 22 pixels.
    EXPECT_EQ(effect->GetX(), 150 + drawn.x + game.m_geometry.ownWidth / 2);
    EXPECT_EQ(effect->GetCenterY(), 620 + drawn.y + game.m_geometry.ownHeight / 2 - 22);
    EXPECT_EQ(effect->GetLayer(), 2);
    EXPECT_EQ(effect->GetZ(), 100000);
    EXPECT_TRUE(effect->IsVisible());

    for (ControlRecord* control : controls) {
        ASSERT_NE(control, nullptr);
        for (int slot : kMouseSlots)
            EXPECT_EQ(Slot(control, slot), 0) << slot;
        EXPECT_EQ(Slot(control, CE_CLICK), click);
    }
    // At 900 ms the effect is already hidden but its end event has not come; by 1200 ms it has
    // arrived once.
    RunEngine(900);
    EXPECT_TRUE(game.ArrivalsOf(kEvWildEffectDone).empty());
    EXPECT_FALSE(effect->IsVisible()) << "played once, then hidden";
    RunEngine(300);
    EXPECT_EQ(game.ArrivalsOf(kEvWildEffectDone).size(), 1u);
    for (ControlRecord* control : controls)
        for (size_t s = 0; s < std::size(kMouseSlots); ++s)
            EXPECT_EQ(Slot(control, kMouseSlots[s]), static_cast<int>(kMouseEvents[s])) << kMouseSlots[s];
    // Restoring the events also lays out the own hand at relative seat 3.
    EXPECT_TRUE(game.Called("LayoutHand 3"));
}

TEST_F(RoundStartTest, ALookerOnSeesTheWildTileEffectButKeepsTheTileEvents) {
    app.SetLookOn(TRUE);
    ControlRecord* control = BindOwnTile(0, 10);
    ASSERT_NE(control, nullptr);
    // Marker events are set in every mouse slot, so any clearing or rewriting shows.
    for (int slot : kMouseSlots)
        game.SetControlEvent(control, slot, 210099);
    game.ShowWildTileEffect();
    EXPECT_EQ(game.GetDisposeCount(), 1u);
    RunEngine(1200);
    EXPECT_EQ(game.ArrivalsOf(kEvWildEffectDone).size(), 1u);
    for (int slot : kMouseSlots)
        EXPECT_EQ(Slot(control, slot), 210099) << slot;
    EXPECT_FALSE(game.Called("LayoutHand 3"));
}

TEST_F(RoundStartTest, WithoutATablePaneThereIsNoWildTileEffect) {
    ControlRecord* control = BindOwnTile(0, 10);
    // Without the table pane, ShowWildTileEffect makes no effect and the tile keeps its events.
    main.table = nullptr;
    game.ShowWildTileEffect();
    EXPECT_EQ(game.GetDisposeCount(), 0u);
    EXPECT_EQ(Slot(control, CE_ENTER), static_cast<int>(kEvTileRaise));
    RunEngine(1200);
    EXPECT_TRUE(game.ArrivalsOf(kEvWildEffectDone).empty());
}

// The four ids of one face: the one of characters.
constexpr int kOnes[4] = {0, 9, 18, 27};

struct KongCase {
    const char* name;
    int drawn;                   // place 0, -1 not shown
    std::vector<int> held;       // places 1...
    std::vector<int> meld;       // places 17, 16, ... out of the hand
    int meldState;
    // False when OfferSelfKong must return without showing any button.
    bool called;                 // the offer was decided at all
    bool offered;
    // The expected optionCount after the offer.
    int count;
};

TEST_F(RoundStartTest, ASelfDrawnKongIsOfferedForFourInHandOrAPengAndTheFourth) {
    // Traced cases: three ones in a meld at places 17 to 15 with meldState 1, plus a drawn fourth,
    // give an offer with count 1. The same four laid as meldState 2 give none. Four held ones give
    // count 4.
    const std::vector<KongCase> cases = {
        {"four in the hand", 40, {kOnes[0], kOnes[1], kOnes[2], kOnes[3], 50, 60}, {}, 0, true, true, 4},
        {"the drawn tile is the fourth", kOnes[3], {kOnes[0], kOnes[1], kOnes[2], 50}, {}, 0, true, true, 4},
        {"a peng and the drawn fourth", kOnes[3], {50, 60}, {kOnes[0], kOnes[1], kOnes[2]}, 1, true, true, 1},
        {"a laid kong does not count again", 40, {50, 60}, {kOnes[0], kOnes[1], kOnes[2], kOnes[3]}, 2, true, false,
         0},
        {"three only", 40, {kOnes[0], kOnes[1], kOnes[2], 50}, {}, 0, true, false, 0},
        {"no drawn tile: no decision", -1, {kOnes[0], kOnes[1], kOnes[2], kOnes[3]}, {}, 0, false, false, 0},
    };
    for (const KongCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Hands are re-initialised per case, then places 1 to 13 are hidden so only the case's
        // tiles count.
        game.InitHands();
        MJTILE* hand = game.m_handTiles[kOwnSeat];
        hand[0].shown = c.drawn >= 0;
        hand[0].nFace = c.drawn;
        for (int place = 1; place <= 13; ++place)
            hand[place].shown = 0;
        for (size_t i = 0; i < c.held.size(); ++i) {
            hand[1 + i].nFace = c.held[i];
            hand[1 + i].shown = 1;
        }
        for (size_t i = 0; i < c.meld.size(); ++i) {
            // Meld tiles fill places from 17 downwards, out of the hand, with the case's meld
            // state.
            MJTILE& record = hand[17 - i];
            record.nFace = c.meld[i];
            record.shown = 1;
            record.inHand = 0;
            record.meldState = c.meldState;
        }
        // Preset to 7 so that a rewrite of both fields shows, and a leftover value would fail.
        game.m_ClaimOffers[CMJGame::kClaimKong].offered = 7;
        game.m_ClaimOffers[CMJGame::kClaimKong].optionCount = 7;
        game.calls.clear();

        game.OfferSelfKong();
        // With no shown drawn tile, no decision is made and the offer fields keep their presets.
        if (!c.called) {
            EXPECT_TRUE(game.calls.empty());
            continue;
        }
        EXPECT_EQ(game.calls, (std::vector<std::string>{"ShowClaimButton 2," + std::to_string(c.offered)}));
        EXPECT_EQ(game.m_ClaimOffers[CMJGame::kClaimKong].offered, c.offered ? 1 : 0);
        EXPECT_EQ(game.m_ClaimOffers[CMJGame::kClaimKong].optionCount, c.count);
    }
}

TEST_F(RoundStartTest, ASelfDrawnHuIsOfferedByTheHuBit) {
    // Face 77 is expected as the offered tile in every case, whether or not hu is offered.
    game.m_handTiles[kOwnSeat][0].nFace = 77;
    // Only bit 8 decides: 8 and 8|2 offer hu, while 2 alone and 0 do not, but the button call is
    // made each time.
    for (int bits : {8, 8 | 2, 2, 0}) {
        SCOPED_TRACE(bits);
        game.calls.clear();
        game.OfferSelfHu(bits);
        const bool hu = (bits & 8) != 0;
        EXPECT_EQ(game.calls, (std::vector<std::string>{"ShowClaimButton 4," + std::to_string(hu)}));
        EXPECT_EQ(game.m_ClaimOffers[CMJGame::kClaimHu].offered, hu ? 1 : 0);
        EXPECT_EQ(game.m_ClaimOffers[CMJGame::kClaimHu].tile, 77);
    }
}

} // namespace
} // namespace roundtest
