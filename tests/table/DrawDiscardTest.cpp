// The draw (229160), discard (221170) and turn time-out (229165)
// notifications: the records they change, the layouts and sounds they ask
// for, the turn clock, the claim offers of the own seat after another seat's
// discard, the wild-tile run, the concealed-kong reveal, and the own
// discard that is applied once, when the server took it.

#include <string>
#include <vector>

#include "client/GamePaths.h"
#include "tests/table/ActionsFixture.h"
#include "tests/table/NotifyFixture.h"

namespace notifytest {
namespace {

using Calls = std::vector<std::string>;

// Tile ids: 5, 14, 23 and 32 are four copies of one character face; 3 and 4
// the two faces below it.
constexpr int kTile = 5;
constexpr int kCopyA = 14;
constexpr int kCopyB = 23;

class DrawDiscardTest : public NotifyTest {
protected:
    void Draw(int seat, int tile, int wall) {
        const std::vector<BYTE> data = Words({{0, ChairOf(seat)}, {1, tile}, {2, wall}}, 12);
        game.OnTileDrawn(data.data(), static_cast<int>(data.size()));
    }
    // A discard by the seat; bits: the claim bits of chairs 0-3.
    void Discard(int seat, int tile, std::vector<int> bits = {0, 0, 0, 0}, int follow = 0) {
        std::vector<std::pair<int, int>> set = {{1, ChairOf(seat)}, {16, follow}, {21, tile}};
        for (int c = 0; c < 4; ++c)
            set.emplace_back(6 + c, bits[static_cast<size_t>(c)]);
        const std::vector<BYTE> data = Words(set, 88);
        game.OnTileDiscarded(data.data(), static_cast<int>(data.size()));
    }
    // Claim bits with the own chair's bits and one other chair's.
    static std::vector<int> Bits(int own, int otherSeat = -1, int other = 0) {
        std::vector<int> bits(4, 0);
        bits[kOwnChair] = own;
        if (otherSeat >= 0)
            bits[static_cast<size_t>(ChairOf(otherSeat))] = other;
        return bits;
    }
};

// ---- Draw.

TEST_F(DrawDiscardTest, ADrawSendsTheUnclaimedDiscardToItsRowAndTakesTheWallTile) {
    // Seat 1 draws; seat 2 played before it and nobody claimed its discard.
    GiveHiddenHand(1, 13);
    game.m_lastDiscards[2].shown = 1;
    game.m_lastDiscards[2].nFace = 40;
    game.m_wallTiles[57].shown = 1;
    game.nPointTo = 4;
    Draw(1, -1, 57);

    EXPECT_EQ(game.calls, (Calls{"KillAutoTimers", "LayoutLastDiscards 2", "AddDiscard 2,40", "LayoutDiscardRows 2",
                                 "LayoutHand 1", "KW_MoveClockHand 4,2", "LayoutWall", "CancelClaimOptions"}));
    EXPECT_EQ(game.sounds, (std::vector<std::pair<UINT, DWORD>>{{29104, 17}}));
    EXPECT_EQ(game.m_lastDiscards[2].shown, 0);
    const MJTILE& drawn = game.m_handTiles[1][0];
    EXPECT_EQ(drawn.shown, 1);
    EXPECT_EQ(drawn.inHand, 1);
    // A hidden hand's drawn place keeps its face and display state.
    EXPECT_EQ(drawn.nFace, kBlankFace);
    EXPECT_EQ(drawn.faceUp, 0);
    EXPECT_EQ(game.m_bClockTicks, 1);
    EXPECT_EQ(game.m_nSecondsLeft, kDiscardSeconds);
    EXPECT_EQ(game.m_wallTiles[57].shown, 0);
}

TEST_F(DrawDiscardTest, ADrawAfterAClaimedDiscardPlaysNothingAndAddsNothing) {
    GiveHiddenHand(1, 13);
    game.m_lastDiscards[2].nFace = 40; // hidden by the meld that claimed it
    Draw(1, -1, 57);
    EXPECT_TRUE(game.sounds.empty());
    EXPECT_TRUE(game.CallsOf("AddDiscard").empty());
    EXPECT_TRUE(game.CallsOf("LayoutDiscardRows").empty());
    EXPECT_TRUE(game.Called("LayoutHand 1"));
}

TEST_F(DrawDiscardTest, AHandWhoseFacesAreKnownShowsTheDrawnFace) {
    app.SetLookOn(TRUE); // a looker-on sees the watched hand draw
    GiveHand(3, {1, 2, 3});
    Draw(3, 77, 10);
    const MJTILE& drawn = game.m_handTiles[3][0];
    EXPECT_EQ(drawn.nFace, 77);
    EXPECT_EQ(drawn.faceUp, 1);
    EXPECT_EQ(drawn.shown, 1);
    EXPECT_EQ(game.nPointTo, 6);
}

TEST_F(DrawDiscardTest, TheOwnDrawAlreadyShownChangesNothingButTheProxyTimers) {
    GiveHand(3, {1, 2, 3});
    game.m_handTiles[3][0] = MJTILE{.nFace = 77, .shown = 1};
    game.m_lastDiscards[0].shown = 1;
    game.m_wallTiles[10].shown = 1;
    Draw(3, 77, 10);
    EXPECT_EQ(game.calls, Calls{"KillAutoTimers"});
    EXPECT_EQ(game.m_lastDiscards[0].shown, 1);
    EXPECT_EQ(game.m_wallTiles[10].shown, 1);
}

TEST_F(DrawDiscardTest, TheOwnDrawsNoticeAfterItsTileWasThrownLaysNothing) {
    // The draw's reply took wall place 10 and laid tile 77, and the tile went
    // (thrown, or laid in a kong) before the notice of the draw came in: the
    // drawn place stays empty.
    GiveHand(3, {1, 2, 3});
    game.m_wallTiles[10].shown = 0;
    Draw(3, 77, 10);
    EXPECT_EQ(game.m_handTiles[3][0].shown, 0);
    EXPECT_EQ(game.calls, Calls{"KillAutoTimers"});
    // A draw the server made for the own seat takes its place from the wall here.
    game.m_wallTiles[11].shown = 1;
    Draw(3, 78, 11);
    EXPECT_EQ(game.m_handTiles[3][0].shown, 1);
    EXPECT_EQ(game.m_handTiles[3][0].nFace, 78);
    EXPECT_EQ(game.m_wallTiles[11].shown, 0);
}

// ---- Discard by another seat.

TEST_F(DrawDiscardTest, AnotherSeatsDiscardLiesFaceUpAndOpensTheClaimWindow) {
    GiveHiddenHand(1, 13);
    game.m_handTiles[1][0].shown = 1;
    game.nPointTo = 2;
    game.m_nOperationMode = 3;
    game.m_bClockTicks = 1;
    Discard(1, 40);

    EXPECT_EQ(game.sounds, (std::vector<std::pair<UINT, DWORD>>{{29103, 0}}));
    EXPECT_TRUE(game.Called("PlayTileVoice 1,40"));
    // A hidden hand loses no face: only its drawn place goes.
    EXPECT_TRUE(game.CallsOf("RemoveHandTile").empty());
    EXPECT_EQ(game.m_handTiles[1][0].shown, 0);
    const MJTILE& last = game.m_lastDiscards[1];
    EXPECT_EQ(last.shown, 1);
    EXPECT_EQ(last.nFace, 40);
    EXPECT_EQ(last.faceUp, 1);
    EXPECT_EQ(game.m_nOperationMode, 0);
    EXPECT_EQ(game.m_bClockTicks, 0);
    EXPECT_EQ(game.m_nSecondsLeft, kClaimSeconds);
    EXPECT_EQ(game.m_bDiscardPending, 1);
    // Seat 0 plays after seat 1.
    EXPECT_TRUE(game.Called("KW_MoveClockHand 2,0"));
}

TEST_F(DrawDiscardTest, AShownHandGivesUpTheDiscardedFaceAndTakesItsDrawnTileIn) {
    GiveHand(2, {40, 41, 42});
    game.m_handTiles[2][0] = MJTILE{.nFace = 50, .faceUp = 1, .inHand = 1, .shown = 1};
    Discard(2, 41);
    EXPECT_EQ(game.CallsOf("RemoveHandTile"), Calls{"RemoveHandTile 2,41"});
    EXPECT_EQ(game.CallsOf("MergeDrawnTile"), Calls{"MergeDrawnTile 2"});
}

// The claim offers of the own seat by (own bits, own faces, discarder seat).
struct OfferCase {
    const char* name;
    int discarder;
    int ownBits;
    bool pengOptions;
    bool kongOptions;
    bool chiOptions;
    std::vector<int> offered; // records 1-5
};

TEST_F(DrawDiscardTest, ClaimOffersFollowTheOwnBitsFacesAndTheDiscarder) {
    const OfferCase cases[] = {
        // Seat 0 plays just before the own seat: the chi is looked for.
        {"peng, chi and pass from seat 0", 0, 0x1 | 0x4 | 0x20, true, false, true, {1, 0, 1, 0, 1}},
        // Any other seat: no chi options, but the chi flag is the server's.
        {"chi bit from the opposite seat", 1, 0x4 | 0x20, true, false, false, {0, 0, 1, 0, 1}},
        {"kong and hu from seat 2", 2, 0x2 | 0x8 | 0x20, true, false, false, {0, 1, 0, 1, 1}},
        {"no bits", 0, 0, true, false, true, {0, 0, 0, 0, 0}},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.name);
        game.calls.clear();
        // The own hand: two copies of the face and the two faces below it.
        GiveHand(3, {3, 4, kCopyA, kCopyB, 60, 70, 80, 90, 100, 101, 102, 103, 104});
        Discard(c.discarder, kTile, Bits(c.ownBits));
        const int discarder = ChairOf(c.discarder);
        for (int k = 1; k <= 5; ++k) {
            const auto& offer = game.m_ClaimOffers[k];
            EXPECT_EQ(offer.chair, discarder) << k;
            EXPECT_EQ(offer.tile, kTile) << k;
            EXPECT_EQ(offer.offered, c.offered[static_cast<size_t>(k - 1)]) << k;
            EXPECT_EQ(offer.robFlag, 0) << k;
            EXPECT_EQ(game.Count("ShowClaimButton " + std::to_string(k) + "," +
                                 std::to_string(c.offered[static_cast<size_t>(k - 1)])),
                      1)
                << k;
        }
        EXPECT_EQ(game.m_ClaimOffers[1].optionCount > 0, c.pengOptions);
        EXPECT_EQ(game.m_ClaimOffers[2].optionCount > 0, c.kongOptions);
        EXPECT_EQ(game.m_ClaimOffers[3].optionCount > 0, c.chiOptions);
        EXPECT_EQ(game.m_ClaimOffers[3].options[0] != -1, c.chiOptions);
        // The peng options are the two own copies.
        EXPECT_EQ(game.m_ClaimOffers[1].options[0], kCopyA);
        EXPECT_EQ(game.m_ClaimOffers[1].options[1], kCopyB);
    }
}

TEST_F(DrawDiscardTest, AnotherSeatThatMayWinMarksTheOffersAsRobbable) {
    GiveHand(3, {3, 4, kCopyA, kCopyB});
    // Seat 0 discards, seat 2 may win on it.
    Discard(0, kTile, Bits(0x1 | 0x20, 2, 0x8 | 0x20));
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(game.m_ClaimOffers[k].robFlag, 1) << k;
    // The chi's flag: seat 1 or seat 2 may claim at all.
    EXPECT_EQ(game.m_ClaimOffers[3].robFlag, 1);

    game.calls.clear();
    Discard(0, kTile, Bits(0x1 | 0x20, 1, 0x1 | 0x20));
    EXPECT_EQ(game.m_ClaimOffers[1].robFlag, 0);
    EXPECT_EQ(game.m_ClaimOffers[3].robFlag, 1);
}

TEST_F(DrawDiscardTest, WithTheSkipOptionNobodyClaimingEndsTheClaimWindow) {
    info.SetStart(27, 1);
    // Seat 0 discards: the hand points at the own seat, the time-out draws
    // at the next tick.
    Discard(0, kTile);
    EXPECT_EQ(game.m_bDiscardPending, 0);
    EXPECT_EQ(game.m_nSecondsLeft, 1);
    EXPECT_TRUE(game.CallsOf("ShowClaimButton").empty());

    // Seat 1 discards: seat 0 plays next, the claim seconds run on.
    Discard(1, kTile + 1);
    EXPECT_EQ(game.m_bDiscardPending, 0);
    EXPECT_EQ(game.m_nSecondsLeft, kClaimSeconds);
    EXPECT_TRUE(game.CallsOf("ShowClaimButton").empty());

    // Somebody may claim: the window stays open.
    Discard(1, kTile + 2, Bits(0, 2, 0x1 | 0x20));
    EXPECT_EQ(game.m_bDiscardPending, 1);
    EXPECT_EQ(game.CallsOf("ShowClaimButton").size(), 5u);
}

TEST_F(DrawDiscardTest, ALookerOnIsOfferedNothing) {
    app.SetLookOn(TRUE);
    GiveHand(3, {3, 4, kCopyA, kCopyB});
    Discard(0, kTile, Bits(0x1 | 0x20));
    EXPECT_TRUE(game.CallsOf("ShowClaimButton").empty());
    EXPECT_EQ(game.m_ClaimOffers[1].offered, 0);
}

TEST_F(DrawDiscardTest, TheFollowTheDealerWordAddsTheChatLine) {
    Discard(0, kTile, Bits(0), 1);
    EXPECT_EQ(chatLines, std::vector<std::string>{"<c=255>【系统】闲家跟庄成功!\r\n"});
    Discard(0, kTile + 1, Bits(0), 0);
    EXPECT_EQ(chatLines.size(), 1u);
}

TEST_F(DrawDiscardTest, AWildTileIsAnnouncedUnlessTheSeatSpeaksAPlainVoice) {
    constexpr int kWild = 60;
    info.SetStart(34, kWild);
    info.SetStart(35, kWild);
    struct Case {
        std::string folder;
        int tile;
        std::string voice;
    };
    const Case cases[] = {
        {GetExeDir() + "sound\\01\\", kWild, "PlayVoice 0 piao"},
        {GetExeDir() + "sound\\00\\", kWild, "PlayTileVoice 0,60"},
        {GetExeDir() + "sound\\10\\", kWild, "PlayTileVoice 0,60"},
        {GetExeDir() + "sound\\01\\", kTile, "PlayTileVoice 0,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        game.calls.clear();
        game.voiceFolder = c.folder;
        Discard(0, c.tile);
        EXPECT_TRUE(game.Called(c.voice));
    }
}

TEST_F(DrawDiscardTest, WildDiscardsAreCountedPerChairTheOwnIncluded) {
    // 42, 51, 60 and 69 are the four copies of the wild face.
    info.SetStart(34, 60);
    info.SetStart(35, 60);
    Discard(0, 60);
    Discard(0, 42);
    EXPECT_EQ(game.m_nWildDiscardRun[ChairOf(0)], 2);
    Discard(0, kTile);
    EXPECT_EQ(game.m_nWildDiscardRun[ChairOf(0)], 0);
    // The own discard's echo counts too, also when it changes nothing else.
    game.m_lastDiscards[3] = MJTILE{.nFace = 51, .shown = 1};
    Discard(3, 51);
    EXPECT_EQ(game.m_nWildDiscardRun[kOwnChair], 1);
}

// ---- The own discard: applied once.

TEST_F(DrawDiscardTest, TheOwnDiscardAlreadyOnTheTableOnlyCountsItsRules) {
    GiveHand(3, {1, 2, 3});
    game.m_lastDiscards[3] = MJTILE{.nFace = 40, .faceUp = 1, .shown = 1};
    game.m_nKongRevealCountdown[kOwnChair] = 2;
    game.nPointTo = 6;
    Discard(3, 40);
    EXPECT_EQ(game.calls, Calls{"KillAutoTimers"});
    EXPECT_TRUE(game.sounds.empty());
    EXPECT_EQ(game.m_nKongRevealCountdown[kOwnChair], 1);
    EXPECT_EQ(game.m_bDiscardPending, 0);
}

TEST_F(DrawDiscardTest, AnOwnDiscardNotYetOnTheTableIsApplied) {
    // Made for this client (time-out, proxy) or taken by the server after
    // the reply was lost: with and without a drawn tile (after a claim).
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn);
        game.calls.clear();
        game.m_lastDiscards[3] = MJTILE{.nFace = 90, .faceUp = 1, .shown = 0};
        GiveHand(3, {1, 2, 40});
        game.m_handTiles[3][0] = MJTILE{.nFace = 50, .inHand = 1, .shown = drawn ? 1 : 0};
        game.nPointTo = 6;
        Discard(3, 40);
        EXPECT_TRUE(game.Called("RemoveHandTile 3,40"));
        EXPECT_TRUE(game.Called("MergeDrawnTile 3"));
        EXPECT_EQ(game.m_handTiles[3][0].shown, 0);
        EXPECT_EQ(game.m_lastDiscards[3].nFace, 40);
        EXPECT_EQ(game.m_lastDiscards[3].shown, 1);
        EXPECT_TRUE(game.Called("KW_MoveClockHand 6,4"));
        // The own seat is offered nothing on its own discard.
        EXPECT_TRUE(game.CallsOf("ShowClaimButton").empty());
    }
}

TEST_F(DrawDiscardTest, ARefusedOwnDiscardStaysInTheHandUntilTheServersEchoAppliesIt) {
    // The discard request is answered 1030: the hand stays as it was. The
    // server took it all the same and tells every client: the echo applies
    // it, with the hands' own upkeep.
    actionstest::ScriptedRequest request(&app);
    app.session = &request;
    game.realHands = true;
    // The hand as the deal sorts it: falling tile index.
    GiveHand(3, {40, 2, 1});
    game.m_handTiles[3][0] = MJTILE{.nFace = 50, .faceUp = 1, .inHand = 1, .shown = 1};
    game.nPointTo = 6;
    request.replies = {actionstest::Reply(1030)};
    EXPECT_EQ(game.DiscardTile(1), 0);
    game.PumpMessages();
    EXPECT_EQ(game.m_handTiles[3][1].nFace, 40);
    EXPECT_EQ(game.m_handTiles[3][0].shown, 1);
    EXPECT_EQ(game.m_lastDiscards[3].shown, 0);

    Discard(3, 40);
    app.session = nullptr;
    int faces[32];
    const int n = game.GetHandFaces(3, faces);
    EXPECT_EQ(std::vector<int>(faces, faces + n), (std::vector<int>{50, 2, 1}));
    EXPECT_EQ(game.m_handTiles[3][0].shown, 0);
    EXPECT_EQ(game.m_lastDiscards[3].nFace, 40);
    EXPECT_EQ(game.m_lastDiscards[3].shown, 1);
    EXPECT_EQ(game.nPointTo, 4);

    // The accepted discard is not applied a second time by its echo.
    app.session = &request;
    request.replies = {actionstest::Reply(10)};
    game.calls.clear();
    EXPECT_EQ(game.DiscardTile(3), 1);
    game.PumpMessages();
    Discard(3, 1);
    app.session = nullptr;
    EXPECT_EQ(game.Count("RemoveHandTile 3,1"), 1);
    const int left = game.GetHandFaces(3, faces);
    EXPECT_EQ(std::vector<int>(faces, faces + left), (std::vector<int>{50, 2}));
}

// The own discard the server took while its reply was lost is laid by its
// notification; the rule state then is the accepted discard's: the
// forbidden indexes cleared, the honour and wild discard run counted.
TEST_F(DrawDiscardTest, AnOwnDiscardWhoseReplyWasLostLeavesTheRuleStateOfAnAcceptedOne) {
    info.SetStart(34, 60); // 42, 51, 60 and 69: the wild face
    info.SetStart(35, 60);
    const struct Case {
        const char* name;
        int tile;
        int runBefore;
        int runAfter;
    } cases[] = {
        {"plain", 40, 2, 0},
        {"honour", 110, 0, 1},
        {"honour after honours", 120, 2, 3},
        {"wild", 51, 1, 2},
    };
    struct State {
        int forbidden[2];
        int honourRun;
        int wildRun;
        bool operator==(const State& o) const {
            return forbidden[0] == o.forbidden[0] && forbidden[1] == o.forbidden[1] && honourRun == o.honourRun &&
                   wildRun == o.wildRun;
        }
    };
    actionstest::ScriptedRequest request(&app);
    game.realHands = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State after[2] = {};
        for (const bool lost : {false, true}) {
            SCOPED_TRACE(lost ? "reply lost" : "accepted");
            GiveHand(3, {1, 2, c.tile});
            game.m_handTiles[3][0] = MJTILE{.nFace = 50, .faceUp = 1, .inHand = 1, .shown = 1};
            game.m_lastDiscards[3] = MJTILE();
            game.nPointTo = 6;
            game.m_nForbiddenIndex[0] = 7;
            game.m_nForbiddenIndex[1] = 8;
            game.m_nHonourDiscardRun = c.runBefore;
            game.m_nWildDiscardRun[kOwnChair] = 1;
            app.session = &request;
            request.replies = {actionstest::Reply(lost ? 1031 : 10)};
            EXPECT_EQ(game.DiscardTile(3), lost ? 0 : 1);
            game.PumpMessages();
            app.session = nullptr;
            // The server's notification of the discard, which every path gets.
            Discard(3, c.tile);
            EXPECT_EQ(game.m_lastDiscards[3].nFace, c.tile);
            EXPECT_EQ(game.m_lastDiscards[3].shown, 1);
            after[lost] = {{game.m_nForbiddenIndex[0], game.m_nForbiddenIndex[1]}, game.m_nHonourDiscardRun,
                           game.m_nWildDiscardRun[kOwnChair]};
        }
        const State expected{{0, 0}, c.runAfter, c.tile == 51 ? 2 : 0};
        EXPECT_TRUE(after[0] == expected) << "accepted: forbidden " << after[0].forbidden[0] << ","
                                          << after[0].forbidden[1] << " run " << after[0].honourRun;
        EXPECT_TRUE(after[1] == expected) << "reply lost: forbidden " << after[1].forbidden[0] << ","
                                          << after[1].forbidden[1] << " run " << after[1].honourRun;
    }
}

// ---- Concealed kongs show a face after the chair's second discard.

TEST_F(DrawDiscardTest, AConcealedKongTurnsItsMarkedTileUpAfterTheSecondDiscard) {
    // Seat 0 marks the group's bottom record, seat 1 its top record.
    struct Case {
        int seat;
        int marked;
    };
    for (const Case c : {Case{0, 14}, Case{1, 17}}) {
        SCOPED_TRACE(c.seat);
        GiveMeld(c.seat, 17, {8, 17, 26, 35}, 0);
        game.m_nKongRevealCountdown[ChairOf(c.seat)] = 2;
        Discard(c.seat, 90);
        EXPECT_EQ(game.m_handTiles[c.seat][c.marked].faceUp, 0);
        game.calls.clear();
        Discard(c.seat, 91);
        EXPECT_EQ(game.m_handTiles[c.seat][c.marked].faceUp, 1);
        EXPECT_EQ(game.Count("LayoutHand " + std::to_string(c.seat)), 2); // the reveal and the discard
        // Later discards change nothing more.
        game.calls.clear();
        Discard(c.seat, 92);
        EXPECT_EQ(game.Count("LayoutHand " + std::to_string(c.seat)), 1);
    }
}

TEST_F(DrawDiscardTest, TheRevealWalksTheFourMeldGroupsOnly) {
    // Melds at groups 13 and 5; record 1 is a plain hand record that is
    // shown but not held (no fifth group lies there).
    GiveMeld(3, 13, {8, 17, 26, 35}, 0);
    GiveMeld(3, 5, {44, 53, 62, 71}, 0);
    game.m_handTiles[3][1] = MJTILE{.nFace = 99, .faceUp = 0, .inHand = 0, .shown = 1};
    game.m_handTiles[3][0] = MJTILE{.nFace = 98, .faceUp = 0, .inHand = 1, .shown = 1};
    game.RevealConcealedKongs(kOwnChair);
    EXPECT_EQ(game.m_handTiles[3][10].faceUp, 1);
    EXPECT_EQ(game.m_handTiles[3][2].faceUp, 1);
    EXPECT_EQ(game.m_handTiles[3][1].faceUp, 0);
    EXPECT_EQ(game.m_handTiles[3][0].faceUp, 0);
    EXPECT_EQ(game.Count("LayoutHand 3"), 2);
}

TEST_F(DrawDiscardTest, ATurnTimeOutRunsTheTimeOutActionAtZeroSeconds) {
    game.m_nSecondsLeft = 7;
    game.OnTurnTimeout(nullptr, 0);
    EXPECT_EQ(game.calls, Calls{"OnTimeoutAction 0"});
}

} // namespace
} // namespace notifytest
