// The claim notifications: the peng, chi and kong calls (229170, 229175,
// 229180) and the melds (229185, 229190, 229195, 229197, 229199). The own
// meld that the client laid on the server's acceptance is not laid again
// when the server tells every client of it; chairs and wall records named by
// a notification are checked against the table.

#include <algorithm>
#include <string>
#include <vector>

#include "table/MJGameNotify.h"
#include "tests/table/ActionsFixture.h"
#include "tests/table/NotifyFixture.h"

namespace notifytest {
namespace {

using Calls = std::vector<std::string>;

class ClaimNotifyTest : public NotifyTest {
protected:
    BOOL Call(DWORD code, const std::vector<std::pair<int, int>>& set, int bytes) {
        const std::vector<BYTE> data = Words(set, bytes);
        const int length = static_cast<int>(data.size());
        switch (code) {
        case NOTIFY_PENG_CALL: return game.OnPengCall(data.data(), length);
        case NOTIFY_CHI_CALL: return game.OnChiCall(data.data(), length);
        case NOTIFY_GANG_CALL: return game.OnGangCall(data.data(), length);
        case NOTIFY_PENG_MELD: return game.OnPengMeld(data.data(), length);
        case NOTIFY_CHI_MELD: return game.OnChiMeld(data.data(), length);
        default: return game.OnGangMeld(code, data.data(), length);
        }
    }
    // A meld notification: claimer's seat, discarder's seat, the claimed
    // tile, the two (three) own tiles and, for a kong, the wall index.
    void Meld(DWORD code, int seat, int discarder, std::vector<int> tiles, int wall = 100) {
        std::vector<std::pair<int, int>> set = {{3, ChairOf(seat)}, {4, ChairOf(discarder)}, {11, wall}};
        for (size_t i = 0; i < tiles.size(); ++i)
            set.emplace_back(5 + static_cast<int>(i), tiles[i]);
        Call(code, set, 48);
    }
    // Kong call: caller's seat, rob chair, tile, kind, claim bits of chairs 0-3.
    void GangCall(int seat, int robChair, int tile, int kind, std::vector<int> bits) {
        std::vector<std::pair<int, int>> set = {{0, ChairOf(seat)}, {1, robChair}, {2, tile}, {3, kind}};
        for (int c = 0; c < 4; ++c)
            set.emplace_back(4 + c, bits[static_cast<size_t>(c)]);
        Call(NOTIFY_GANG_CALL, set, 32);
    }
    // A notification the table must drop: nothing is called, played or
    // changed (a wall tile stays, the countdown stays), and the log holds
    // the words `logged`.
    void ExpectDropped(DWORD code, const std::vector<std::pair<int, int>>& words, int bytes,
                       const std::string& logged) {
        game.calls.clear();
        game.sounds.clear();
        game.m_wallTiles[10].shown = 1;
        game.m_nSecondsLeft = 9;
        const std::vector<BYTE> data = Words(words, bytes);
        const int length = static_cast<int>(data.size());
        switch (code) {
        case NOTIFY_TILE_DISCARDED: game.OnTileDiscarded(data.data(), length); break;
        case NOTIFY_TILE_DRAWN: game.OnTileDrawn(data.data(), length); break;
        case NOTIFY_FLOWER_REPLACED: game.OnFlowerReplaced(data.data(), length); break;
        case NOTIFY_PLAYER_LEFT_OR_BACK: game.OnPlayerLeftOrBack(data.data(), length); break;
        case NOTIFY_HAND_RESENT: game.OnHandResent(data.data(), length); break;
        default: Call(code, words, bytes); break;
        }
        EXPECT_EQ(game.calls, Calls{});
        EXPECT_TRUE(game.sounds.empty());
        EXPECT_EQ(game.m_wallTiles[10].shown, 1);
        EXPECT_EQ(game.m_nSecondsLeft, 9);
        EXPECT_NE(Log().find(logged), std::string::npos);
    }
};

// ---- Calls.

TEST_F(ClaimNotifyTest, APengCallSpeaksAndLeavesTheCountdownRunning) {
    game.m_nSecondsLeft = 4;
    Call(NOTIFY_PENG_CALL, {{3, ChairOf(1)}}, 16);
    EXPECT_EQ(game.calls, (Calls{"KillAutoTimers", "PlayVoice 1 v1"}));
    EXPECT_EQ(game.m_nSecondsLeft, 4);
}

TEST_F(ClaimNotifyTest, AChiCallSpeaksAndRestartsTheClaimSeconds) {
    game.m_nSecondsLeft = 4;
    Call(NOTIFY_CHI_CALL, {{3, ChairOf(2)}}, 16);
    EXPECT_EQ(game.calls, (Calls{"KillAutoTimers", "PlayVoice 2 v9"}));
    EXPECT_EQ(game.m_nSecondsLeft, kClaimSeconds);
}

TEST_F(ClaimNotifyTest, AKongCallSpeaksByItsKindAndRestartsTheSecondsOfAnAddedKong) {
    struct Case {
        int kind;
        const char* voice;
        int seconds;
    };
    for (const Case c : {Case{1, "PlayVoice 0 v5", 4}, Case{2, "PlayVoice 0 v7", kClaimSeconds},
                         Case{3, "PlayVoice 0 v7", 4}}) {
        SCOPED_TRACE(c.kind);
        game.calls.clear();
        game.m_nSecondsLeft = 4;
        GangCall(0, ChairOf(0), 30, c.kind, {0, 0, 0, 0});
        // The proxy timers run on; nobody may rob: no button.
        EXPECT_EQ(game.calls, Calls{c.voice});
        EXPECT_EQ(game.m_nSecondsLeft, c.seconds);
    }
}

TEST_F(ClaimNotifyTest, AKongTheOwnSeatMayRobOffersTheHuAndThePass) {
    game.m_ClaimOffers[1].offered = 1;
    game.m_ClaimOffers[1].tile = 77;
    std::vector<int> bits(4, 0);
    bits[kOwnChair] = 0x8;
    GangCall(1, ChairOf(1), 30, 2, bits);
    const auto& hu = game.m_ClaimOffers[4];
    EXPECT_EQ(hu.kongKind, 2);
    EXPECT_EQ(hu.tile, 30);
    EXPECT_EQ(hu.chair, ChairOf(1));
    EXPECT_EQ(hu.offered, 1);
    EXPECT_EQ(game.CallsOf("ShowClaimButton"), (Calls{"ShowClaimButton 4,1", "ShowClaimButton 5,1"}));
    // The other offers stay as they were.
    EXPECT_EQ(game.m_ClaimOffers[1].offered, 1);
    EXPECT_EQ(game.m_ClaimOffers[1].tile, 77);

    // A looker-on is never offered the rob.
    app.SetLookOn(TRUE);
    game.calls.clear();
    game.m_ClaimOffers[4] = CNotifyGame::ClaimOffer();
    GangCall(1, ChairOf(1), 30, 2, bits);
    EXPECT_TRUE(game.CallsOf("ShowClaimButton").empty());
    EXPECT_EQ(game.m_ClaimOffers[4].offered, 0);
}

// ---- Peng and chi melds.

TEST_F(ClaimNotifyTest, APengOrChiMeldTakesTheDiscardAndHandsTheTurnToTheClaimer) {
    for (const DWORD code : {NOTIFY_PENG_MELD, NOTIFY_CHI_MELD}) {
        SCOPED_TRACE(code);
        game.calls.clear();
        game.m_lastDiscards[1] = MJTILE{.nFace = 5, .faceUp = 1, .shown = 1};
        game.nPointTo = 0;
        game.m_bClockTicks = 1;
        game.m_nSecondsLeft = 3;
        Meld(code, 2, 1, {5, 14, 23});
        const std::string add = code == NOTIFY_PENG_MELD ? "AddPengMeld 2,5" : "AddChiMeld 2,5";
        EXPECT_EQ(game.calls, (Calls{"KillAutoTimers", add, "LayoutHand 2", "LayoutLastDiscards 1",
                                     "KW_MoveClockHand 0,4", "CancelClaimOptions"}));
        // The claimed tile never reaches the discarder's row.
        EXPECT_EQ(game.m_lastDiscards[1].shown, 0);
        EXPECT_EQ(game.m_bClockTicks, 0);
        EXPECT_EQ(game.m_nSecondsLeft, kDiscardSeconds);
    }
}

TEST_F(ClaimNotifyTest, TheOwnMeldAlreadyLaidIsNotLaidAgain) {
    // The own peng laid on reply 10: its three tiles are in an own meld
    // group, the clock points at the own seat, a kong may be offered.
    GiveHand(3, {1, 2, 3, 4, 40, 41, 42, 43, 50, 51, 60});
    GiveMeld(3, 17, {5, 14, 23});
    game.nPointTo = 6;
    game.m_nSecondsLeft = 18;
    Meld(NOTIFY_PENG_MELD, 3, 0, {5, 14, 23});
    EXPECT_EQ(game.calls, Calls{"KillAutoTimers"});
    EXPECT_EQ(game.m_nSecondsLeft, 18);

    // A chi laid on reply 10, told by the server in another order of tiles.
    game.calls.clear();
    GiveMeld(3, 13, {6, 7, 8});
    Meld(NOTIFY_CHI_MELD, 3, 0, {8, 6, 7});
    EXPECT_EQ(game.calls, Calls{"KillAutoTimers"});
}

// A meld of another seat that the server tells twice lies once: the
// second notification takes no more tiles from the hand.
TEST_F(ClaimNotifyTest, AMeldOfAnotherSeatToldTwiceIsLaidOnce) {
    game.realHands = true;
    game.realMelds = true;
    const struct Case {
        DWORD code;
        int seat;
        int discarder;
        std::vector<int> tiles;
    } cases[] = {{NOTIFY_PENG_MELD, 0, 2, {5, 14, 23}}, {NOTIFY_CHI_MELD, 1, 0, {6, 7, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        GiveHiddenHand(c.seat, 13);
        const auto count = [&](bool held) {
            int n = 0;
            for (const MJTILE& r : game.m_handTiles[c.seat])
                n += r.shown && (r.inHand != 0) == held;
            return n;
        };
        Meld(c.code, c.seat, c.discarder, c.tiles);
        const int held = count(true);
        ASSERT_EQ(count(false), 3);
        game.calls.clear();
        Meld(c.code, c.seat, c.discarder, c.tiles);
        EXPECT_EQ(count(false), 3);
        EXPECT_EQ(count(true), held);
        EXPECT_EQ(game.calls, Calls{"KillAutoTimers"});
    }
}

TEST_F(ClaimNotifyTest, AnOwnMeldTheServerMadeIsLaid) {
    // The own claim waited (210050) and the server granted it later: the
    // meld is not on the table yet. A free hand tile of the same id does not
    // count as laid.
    GiveHand(3, {14, 23, 3, 4});
    game.m_nOperationMode = 1;
    game.nPointTo = 0;
    Meld(NOTIFY_PENG_MELD, 3, 0, {5, 14, 23});
    EXPECT_EQ(game.Count("AddPengMeld 3,5"), 1);
    EXPECT_TRUE(game.Called("KW_MoveClockHand 0,6"));
    EXPECT_TRUE(game.Called("CancelClaimOptions"));
}

TEST_F(ClaimNotifyTest, AnOwnPengLaidOnRepliesTenIsShownOnceWithEveryTile) {
    // The own peng goes through the action (reply 10), then the server tells
    // every client of it, the claimer included.
    actionstest::ScriptedRequest request(&app);
    app.session = &request;
    game.realHands = true;
    game.realMelds = true;
    GiveHand(3, {8, 26, 60, 61, 62});
    game.m_lastDiscards[0] = MJTILE{.nFace = 17, .faceUp = 1, .shown = 1};
    CNotifyGame::ClaimOffer& peng = game.m_ClaimOffers[CNotifyGame::kClaimPeng];
    peng.chair = ChairOf(0);
    peng.tile = 17;
    peng.options[0] = 8;
    peng.options[1] = 26;
    peng.optionCount = 2;
    peng.offered = 1;
    request.replies = {actionstest::Reply(10)};
    ASSERT_EQ(game.MeldPeng(), 1);
    Meld(NOTIFY_PENG_MELD, 3, 0, {17, 8, 26});
    app.session = nullptr;

    EXPECT_EQ(game.Count("AddPengMeld 3,17"), 1);
    std::vector<int> melded;
    for (const MJTILE& r : game.m_handTiles[3])
        if (r.shown && !r.inHand)
            melded.push_back(r.nFace);
    std::sort(melded.begin(), melded.end());
    EXPECT_EQ(melded, (std::vector<int>{8, 17, 26}));
    int faces[32];
    const int n = game.GetHandFaces(3, faces);
    std::vector<int> held(faces, faces + n);
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (std::vector<int>{60, 61, 62}));
}

// ---- Kongs.

struct KongCase {
    DWORD code;
    const char* add;
    int seconds; // from 5 before
    int ticks;   // from 1 before
    bool discardHidden;
    const char* voice;
};

TEST_F(ClaimNotifyTest, EveryKongTakesTwoWallRecordsAndSetsTheCountdownByItsKind) {
    const KongCase cases[] = {
        {NOTIFY_EXPOSED_KONG, "AddExposedKong 0,5", kDiscardSeconds, 0, true, nullptr},
        {NOTIFY_ADDED_KONG, "AddAddedKong 0,5", kDiscardSeconds, 1, false, nullptr},
        // The concealed kong extends the running countdown.
        {NOTIFY_CONCEALED_KONG, "AddConcealedKong 0,5", 8, 1, false, "PlayVoice 0 v3"},
    };
    for (const KongCase& c : cases) {
        SCOPED_TRACE(c.code);
        game.calls.clear();
        game.m_nSecondsLeft = 5;
        game.m_bClockTicks = 1;
        game.nPointTo = 2;
        game.m_lastDiscards[2] = MJTILE{.nFace = 5, .shown = 1};
        game.m_wallTiles[100].shown = 1;
        game.m_wallTiles[99].shown = 1;
        game.m_wallTiles[98].shown = 1;
        game.m_nKongRevealCountdown[ChairOf(0)] = 0;
        Meld(c.code, 0, 2, {5, 14, 23, 32}, 100);
        EXPECT_EQ(game.Count(c.add), 1);
        EXPECT_EQ(game.m_nSecondsLeft, c.seconds);
        EXPECT_EQ(game.m_bClockTicks, c.ticks);
        EXPECT_EQ(game.m_lastDiscards[2].shown, c.discardHidden ? 0 : 1);
        if (c.voice) {
            EXPECT_TRUE(game.Called(c.voice));
        }
        EXPECT_EQ(game.m_nKongRevealCountdown[ChairOf(0)], c.code == NOTIFY_CONCEALED_KONG ? 2 : 0);
        EXPECT_EQ(game.m_wallTiles[100].shown, 0);
        EXPECT_EQ(game.m_wallTiles[99].shown, 0);
        EXPECT_EQ(game.m_wallTiles[98].shown, 1);
        EXPECT_TRUE(game.Called("KW_MoveClockHand 2,0"));
        EXPECT_TRUE(game.Called("LayoutWall"));
        EXPECT_EQ(game.calls.back(), "CancelClaimOptions");
    }
}

TEST_F(ClaimNotifyTest, TheOwnKongAlreadyLaidOnlyTakesItsWallRecordsAndStartsTheReveal) {
    for (const DWORD code : {NOTIFY_EXPOSED_KONG, NOTIFY_CONCEALED_KONG, NOTIFY_ADDED_KONG}) {
        SCOPED_TRACE(code);
        game.calls.clear();
        GiveMeld(3, 17, {5, 14, 23, 32}, code == NOTIFY_CONCEALED_KONG ? 0 : 1);
        game.nPointTo = 6;
        game.m_nSecondsLeft = 12;
        game.m_wallTiles[40].shown = 1;
        game.m_wallTiles[39].shown = 1;
        Meld(code, 3, code == NOTIFY_EXPOSED_KONG ? 0 : 3, {5, 14, 23, 32}, 40);
        // No second meld, the countdown and the own offers stay.
        EXPECT_EQ(game.calls, Calls{"LayoutWall"});
        EXPECT_EQ(game.m_nSecondsLeft, 12);
        EXPECT_EQ(game.m_wallTiles[40].shown, 0);
        EXPECT_EQ(game.m_wallTiles[39].shown, 0);
        EXPECT_EQ(game.m_nKongRevealCountdown[kOwnChair], code == NOTIFY_CONCEALED_KONG ? 2 : 0);
        game.m_nKongRevealCountdown[kOwnChair] = 0;
    }
}

TEST_F(ClaimNotifyTest, AKongOnAnEmptyWallIsLaidAndLeavesTheWallAlone) {
    game.m_wallTiles[0].shown = 1;
    Meld(NOTIFY_EXPOSED_KONG, 1, 0, {5, 14, 23, 32}, -1);
    EXPECT_EQ(game.Count("AddExposedKong 1,5"), 1);
    EXPECT_FALSE(game.Called("LayoutWall"));
    EXPECT_EQ(game.m_wallTiles[0].shown, 1);
    EXPECT_NE(Log().find("229195"), std::string::npos);

    // Record 0 is taken alone: there is no record before it.
    game.calls.clear();
    game.m_wallTiles[167].shown = 1;
    Meld(NOTIFY_EXPOSED_KONG, 1, 0, {6, 15, 24, 33}, 0);
    EXPECT_EQ(game.m_wallTiles[0].shown, 0);
    EXPECT_EQ(game.m_wallTiles[167].shown, 1);
}

// Word 4 names the discarder of a kong on a discard only: a concealed or an
// added kong is laid whatever the server leaves there, with its wall
// records, the clock and the claim bar, as every other client must see it.
TEST_F(ClaimNotifyTest, AConcealedOrAddedKongIsLaidWhateverItsWordFour) {
    const struct Case {
        DWORD code;
        const char* add;
    } cases[] = {{NOTIFY_CONCEALED_KONG, "AddConcealedKong 1,5"}, {NOTIFY_ADDED_KONG, "AddAddedKong 1,5"}};
    for (const Case& c : cases) {
        for (const int word4 : {-1, 4, 6, 0x7fffffff, kOwnChair}) {
            SCOPED_TRACE(std::to_string(c.code) + " word 4 = " + std::to_string(word4));
            game.calls.clear();
            game.nPointTo = 6;
            game.m_wallTiles[60].shown = 1;
            game.m_wallTiles[59].shown = 1;
            Call(c.code, {{3, ChairOf(1)}, {4, word4}, {5, 5}, {6, 14}, {7, 23}, {8, 32}, {11, 60}}, 48);
            EXPECT_EQ(game.Count(c.add), 1);
            EXPECT_TRUE(game.Called("LayoutHand 1"));
            EXPECT_TRUE(game.Called("KW_MoveClockHand 6,2"));
            EXPECT_EQ(game.m_wallTiles[60].shown, 0);
            EXPECT_EQ(game.m_wallTiles[59].shown, 0);
            EXPECT_EQ(game.calls.back(), "CancelClaimOptions");
        }
    }
}

// ---- Chair words outside the table: the notification is dropped.

struct BadChairCase {
    const char* name;
    DWORD code;
    std::vector<std::pair<int, int>> words;
    int bytes;
};

TEST_F(ClaimNotifyTest, ANotificationNamingNoChairOfTheTableChangesNothing) {
    const int own = kOwnChair;
    const BadChairCase cases[] = {
        {"discard @4", NOTIFY_TILE_DISCARDED, {{1, 4}, {21, 5}}, 88},
        {"draw @0", NOTIFY_TILE_DRAWN, {{0, -1}, {2, 10}}, 12},
        {"peng call @12", NOTIFY_PENG_CALL, {{3, 7}}, 16},
        {"chi call @12", NOTIFY_CHI_CALL, {{3, -2}}, 16},
        {"kong call @0", NOTIFY_GANG_CALL, {{0, 4}, {4 + own, 8}}, 32},
        {"peng meld @12", NOTIFY_PENG_MELD, {{3, 9}, {4, 0}, {5, 5}}, 32},
        {"peng meld @16", NOTIFY_PENG_MELD, {{3, 0}, {4, -1}, {5, 5}}, 32},
        {"chi meld @16", NOTIFY_CHI_MELD, {{3, 0}, {4, 4}, {5, 5}}, 32},
        {"exposed kong @12", NOTIFY_EXPOSED_KONG, {{3, 5}, {4, 0}, {5, 5}, {11, 10}}, 48},
        {"exposed kong @16", NOTIFY_EXPOSED_KONG, {{3, 0}, {4, 6}, {5, 5}, {11, 10}}, 48},
        {"concealed kong @12", NOTIFY_CONCEALED_KONG, {{3, 4}, {4, 0}, {5, 5}, {11, 10}}, 48},
        {"added kong @12", NOTIFY_ADDED_KONG, {{3, -1}, {4, 0}, {5, 5}, {11, 10}}, 48},
        {"flower @12", NOTIFY_FLOWER_REPLACED, {{3, 4}, {4, 140}, {5, 7}, {6, 10}}, 28},
        {"flower wall @24", NOTIFY_FLOWER_REPLACED, {{3, 0}, {4, 140}, {5, 7}, {6, 168}}, 28},
        {"left @12", NOTIFY_PLAYER_LEFT_OR_BACK, {{3, 4}, {4, 1}}, 20},
    };
    for (const BadChairCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectDropped(c.code, c.words, c.bytes, std::to_string(c.code));
    }
    EXPECT_TRUE(chatLines.empty());
}

// ---- Tile ids outside the game's set (0-143 here): the notification is
// dropped, as for a chair that is not at the table.

struct BadTileCase {
    const char* name;
    DWORD code;
    std::vector<std::pair<int, int>> words;
    int bytes;
    int tile; // the one named in the log line
};

TEST_F(ClaimNotifyTest, ANotificationLayingATileOutsideTheGameChangesNothing) {
    const int a = ChairOf(0);
    const int b = ChairOf(1);
    const BadTileCase cases[] = {
        {"discard", NOTIFY_TILE_DISCARDED, {{1, a}, {21, 144}}, 88, 144},
        {"discard of no tile", NOTIFY_TILE_DISCARDED, {{1, a}, {21, -1}}, 88, -1},
        {"discard of the blank face", NOTIFY_TILE_DISCARDED, {{1, a}, {21, kBlankFace}}, 88, kBlankFace},
        {"draw", NOTIFY_TILE_DRAWN, {{0, a}, {1, 144}, {2, 10}}, 12, 144},
        {"draw below", NOTIFY_TILE_DRAWN, {{0, a}, {1, -2}, {2, 10}}, 12, -2},
        {"peng meld", NOTIFY_PENG_MELD, {{3, a}, {4, b}, {5, 300}, {6, 1}, {7, 2}}, 32, 300},
        {"peng meld own tile", NOTIFY_PENG_MELD, {{3, a}, {4, b}, {5, 5}, {6, -1}, {7, 2}}, 32, -1},
        {"chi meld", NOTIFY_CHI_MELD, {{3, a}, {4, b}, {5, 5}, {6, 1}, {7, 151}}, 32, 151},
        {"exposed kong", NOTIFY_EXPOSED_KONG,
         {{3, a}, {4, b}, {5, 300}, {6, 301}, {7, 302}, {8, 303}, {11, 10}}, 48, 300},
        {"exposed kong's replacement", NOTIFY_EXPOSED_KONG,
         {{3, a}, {4, b}, {5, 5}, {6, 14}, {7, 23}, {8, 32}, {10, 500}, {11, 10}}, 48, 500},
        {"concealed kong", NOTIFY_CONCEALED_KONG,
         {{3, a}, {4, -1}, {5, 300}, {6, 301}, {7, 302}, {8, 303}, {11, 10}}, 48, 300},
        {"concealed kong's replacement", NOTIFY_CONCEALED_KONG,
         {{3, a}, {5, 5}, {6, 14}, {7, 23}, {8, 32}, {10, 144}, {11, 10}}, 48, 144},
        {"added kong", NOTIFY_ADDED_KONG, {{3, a}, {4, -1}, {5, 304}, {11, 10}}, 48, 304},
        {"added kong of no tile", NOTIFY_ADDED_KONG, {{3, a}, {5, -1}, {11, 10}}, 48, -1},
        {"added kong's replacement", NOTIFY_ADDED_KONG, {{3, a}, {5, 5}, {10, -7}, {11, 10}}, 48, -7},
        {"flower", NOTIFY_FLOWER_REPLACED, {{3, a}, {4, 300}, {5, 7}, {6, 10}}, 28, 300},
        {"flower's replacement", NOTIFY_FLOWER_REPLACED, {{3, a}, {4, 140}, {5, 144}, {6, 10}}, 28, 144},
        {"hand resent", NOTIFY_HAND_RESENT, {{1, kOwnChair}, {2, 3}, {3, 1}, {4, 144}, {5, 2}}, 24, 144},
    };
    GiveHand(0, {1, 2, 3, 4}); // a hand whose faces are known
    for (const BadTileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectDropped(c.code, c.words, c.bytes, "通知" + std::to_string(c.code) + "的牌错误:" + std::to_string(c.tile));
        EXPECT_EQ(game.m_handTiles[0][0].shown, 0);
        EXPECT_EQ(game.m_lastDiscards[0].shown, 0);
    }
    EXPECT_TRUE(chatLines.empty());
    EXPECT_EQ(game.m_nWildDiscardRun[a], 0);
    EXPECT_EQ(game.m_nKongRevealCountdown[a], 0);
}

// The values that a field uses for a hidden tile or for none stay accepted:
// the other chairs' draws and kong replacements (-1), the faces of a
// concealed kong, a flower without a replacement.
TEST_F(ClaimNotifyTest, HiddenTilesAndNoTileStayAccepted) {
    const int a = ChairOf(0);
    const int b = ChairOf(1);
    const struct Case {
        const char* name;
        DWORD code;
        std::vector<std::pair<int, int>> words;
        int bytes;
        const char* laid; // the call that lays it
    } cases[] = {
        {"hidden draw", NOTIFY_TILE_DRAWN, {{0, a}, {1, -1}, {2, 10}}, 12, "LayoutHand 0"},
        {"blank draw", NOTIFY_TILE_DRAWN, {{0, a}, {1, kBlankFace}, {2, 10}}, 12, "LayoutHand 0"},
        {"exposed kong, hidden replacement", NOTIFY_EXPOSED_KONG,
         {{3, a}, {4, b}, {5, 5}, {6, 14}, {7, 23}, {8, 32}, {10, -1}, {11, 10}}, 48, "AddExposedKong 0,5"},
        {"concealed kong face down", NOTIFY_CONCEALED_KONG,
         {{3, a}, {4, -1}, {5, -1}, {6, -1}, {7, -1}, {8, -1}, {10, -1}, {11, 10}}, 48, "AddConcealedKong 0,-1"},
        {"concealed kong of blank faces", NOTIFY_CONCEALED_KONG,
         {{3, a}, {5, kBlankFace}, {6, kBlankFace}, {7, kBlankFace}, {8, kBlankFace}, {10, -1}, {11, 10}}, 48,
         "AddConcealedKong 0,200"},
        {"added kong, hidden replacement", NOTIFY_ADDED_KONG, {{3, a}, {5, 5}, {10, -1}, {11, 10}}, 48,
         "AddAddedKong 0,5"},
        {"flower without a replacement", NOTIFY_FLOWER_REPLACED, {{3, a}, {4, 140}, {5, -1}, {6, -1}}, 28,
         "AddFlower 0,140"},
        {"the last tile of the set", NOTIFY_TILE_DISCARDED, {{1, a}, {21, 143}}, 88, "LayoutLastDiscards 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.calls.clear();
        const std::vector<BYTE> data = Words(c.words, c.bytes);
        const int length = static_cast<int>(data.size());
        switch (c.code) {
        case NOTIFY_TILE_DISCARDED: game.OnTileDiscarded(data.data(), length); break;
        case NOTIFY_TILE_DRAWN: game.OnTileDrawn(data.data(), length); break;
        case NOTIFY_FLOWER_REPLACED: game.OnFlowerReplaced(data.data(), length); break;
        default: Call(c.code, c.words, c.bytes); break;
        }
        EXPECT_TRUE(game.Called(c.laid));
    }
    EXPECT_EQ(Log().find("的牌错误"), std::string::npos);
}

} // namespace
} // namespace notifytest
