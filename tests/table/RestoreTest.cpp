// The other notifications (flower replaced 229210, end of hand 211080, own
// hand resent 221200, look-on permission 221160, player left or back
// 229500), the table reset, the wild-tile indicator and the restoring of a
// running hand from the state area, also as the test server fills it for a
// client that enters a hand in play.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "platform/display/Headless.h"
#include "rules/TileCoding.h"
#include "table/MJGameRequest.h"
#include "tests/table/NotifyFixture.h"
#include "tools/testserver/MJServerTable.h"

namespace notifytest {
namespace {

using Calls = std::vector<std::string>;

class RestoreTest : public NotifyTest {
protected:
    void Flower(int seat, int flower, int replacement, int wall) {
        const std::vector<BYTE> data =
            Words({{3, ChairOf(seat)}, {4, flower}, {5, replacement}, {6, wall}}, 28);
        game.OnFlowerReplaced(data.data(), static_cast<int>(data.size()));
    }
    BOOL Resent(int chair, int n, const std::vector<int>& tiles, int bytes) {
        std::vector<std::pair<int, int>> set = {{1, chair}, {2, n}};
        for (size_t i = 0; i < tiles.size(); ++i)
            set.emplace_back(3 + static_cast<int>(i), tiles[i]);
        const std::vector<BYTE> data = Words(set, bytes);
        return game.OnHandResent(data.data(), static_cast<int>(data.size()));
    }
    void LeftOrBack(int seat, int kind) {
        const std::vector<BYTE> data = Words({{3, ChairOf(seat)}, {4, kind}}, 20);
        game.OnPlayerLeftOrBack(data.data(), static_cast<int>(data.size()));
    }
    // The result head with the words set, through the game information as
    // the sink leaves it, ending the hand in play.
    void Result(const std::vector<std::pair<int, int>>& set) {
        for (const auto& [word, value] : set)
            info.SetResult(word, value);
        game.SetPlayingFlag(TRUE);
        game.OnRoundResult(info.result, static_cast<int>(sizeof info.result));
    }
    // A chair's final tiles in the result head, -1 ending them.
    void FinalHand(int chair, const std::vector<int>& tiles) {
        for (int i = 0; i < 32; ++i)
            info.SetResult(tablestate::kResultFinalHandsWord + 32 * chair + i,
                           i < static_cast<int>(tiles.size()) ? tiles[static_cast<size_t>(i)] : -1);
    }
    Entity* MakeSprite() {
        Entity* sprite = game.CreateSprite(4, 10, 10, 0, 0, 0, 54, 77, nullptr, 0xff00ff);
        EXPECT_NE(sprite, nullptr);
        return sprite;
    }
};

// ---- Flowers.

TEST_F(RestoreTest, AFlowerOfAShownHandIsReplacedFromTheWall) {
    app.SetLookOn(TRUE); // the watched hand's flower, told by the server
    GiveHand(3, {1, 2, 140});
    game.m_wallTiles[30].shown = 1;
    game.nPointTo = 6;
    game.m_bClockTicks = 1;
    Flower(3, 140, 77, 30);
    EXPECT_EQ(game.calls, (Calls{"KillAutoTimers", "PlayVoice 3 v13", "RemoveHandTile 3,140", "MergeDrawnTile 3",
                                 "LayoutHand 3", "AddFlower 3,140", "LayoutFlowerRows 3", "KW_MoveClockHand 6,6",
                                 "LayoutWall", "CancelClaimOptions"}));
    const MJTILE& drawn = game.m_handTiles[3][0];
    EXPECT_EQ(drawn.nFace, 77);
    EXPECT_EQ(drawn.inHand, 1);
    EXPECT_EQ(drawn.shown, 1);
    EXPECT_EQ(game.m_wallTiles[30].shown, 0);
    EXPECT_EQ(game.m_bClockTicks, 0);
    EXPECT_EQ(game.m_nSecondsLeft, kDiscardSeconds);
}

TEST_F(RestoreTest, AFlowerWithoutReplacementPassesTheTurnWithTheClaimSeconds) {
    GiveHiddenHand(1, 13);
    game.m_handTiles[1][0] = MJTILE{.nFace = kBlankFace, .inHand = 1, .shown = 0};
    game.m_wallTiles[30].shown = 1;
    game.nPointTo = 2;
    Flower(1, 141, -1, -1);
    // A hidden hand keeps its drawn place; the wall stays; the next seat plays.
    EXPECT_TRUE(game.CallsOf("RemoveHandTile").empty());
    EXPECT_EQ(game.m_handTiles[1][0].shown, 0);
    EXPECT_EQ(game.m_wallTiles[30].shown, 1);
    EXPECT_FALSE(game.Called("LayoutWall"));
    EXPECT_FALSE(game.Called("CancelClaimOptions"));
    EXPECT_EQ(game.CallsOf("KW_MoveClockHand"), (Calls{"KW_MoveClockHand 2,2", "KW_MoveClockHand 2,0"}));
    EXPECT_EQ(game.m_nSecondsLeft, kClaimSeconds);
}

TEST_F(RestoreTest, TheOwnFlowerAlreadyInItsRowIsNotAddedAgain) {
    GiveHand(3, {1, 2, 3});
    game.m_flowerTiles[3][0] = MJTILE{.nFace = 140, .faceUp = 1, .shown = 1};
    game.m_wallTiles[30].shown = 1;
    game.m_nSecondsLeft = 19;
    Flower(3, 140, 77, 30);
    EXPECT_EQ(game.calls, Calls{"KillAutoTimers"});
    EXPECT_EQ(game.m_nSecondsLeft, 19);
    // Told of a flower the client did not lay itself, it is laid.
    game.calls.clear();
    Flower(3, 141, 78, 31);
    EXPECT_TRUE(game.Called("AddFlower 3,141"));
}

// ---- The end of a hand.

TEST_F(RestoreTest, AnEndWithoutWinnerLaysEveryHandFaceUp) {
    // Seat 0 (chair 2) holds a drawn tile.
    game.m_handTiles[0][0].shown = 1;
    for (int c = 0; c < 4; ++c)
        FinalHand(c, {c, c + 10, c + 20});
    info.SetResult(170, -1);
    Result({{0, 0x8000000}});
    EXPECT_EQ(game.sounds, (std::vector<std::pair<UINT, DWORD>>{{29106, 0}}));
    EXPECT_EQ(game.calls, (Calls{"KillAutoTimers", "ShowClaimButtons 0", "ResetHandMarks", "RevealHand 2,3",
                                 "LayoutHand 2",
                                 "RevealHand 3,3", "LayoutHand 3", "RevealHandWithDrawnTile 0,3", "LayoutHand 0",
                                 "RevealHand 1,3", "LayoutHand 1", "ClearPlaying", "ShowSettlement"}));
}

TEST_F(RestoreTest, TheWinnerShowsItsWinningTileApartAndItsLastDiscardGoesToItsRow) {
    const int winner = ChairOf(1);
    FinalHand(winner, {1, 2, 3, 77});
    info.SetResult(165 + winner, 1);
    info.SetResult(170, winner);
    info.SetResult(171, 77);
    info.SetResult(175, 1); // no sound
    game.m_lastDiscards[1] = MJTILE{.nFace = 44, .faceUp = 1, .shown = 1};
    game.m_handTiles[1][0].shown = 1;
    Result({{0, 0x8000000 | 0x2000000}});
    EXPECT_TRUE(game.sounds.empty());
    EXPECT_TRUE(game.Called("PlayWinEffect 1"));
    // The winning tile left the list: three tiles face up, the fourth apart.
    EXPECT_TRUE(game.Called("RevealHand 1,3"));
    EXPECT_TRUE(game.Called("SetSeparateTile 1,77"));
    EXPECT_FALSE(game.Called("RevealHandWithDrawnTile 1,3"));
    EXPECT_TRUE(game.Called("AddDiscard 1,44"));
    EXPECT_TRUE(game.Called("LayoutDiscardRows 1"));
    EXPECT_EQ(game.m_lastDiscards[1].shown, 0);
    EXPECT_EQ(game.m_handTiles[1][0].shown, 0);
    EXPECT_EQ(game.calls.back(), "ShowSettlement");

    // Without the flag the winning tile stays in the list.
    game.calls.clear();
    Result({{0, 0}});
    EXPECT_TRUE(game.Called("RevealHand 1,4"));
    EXPECT_TRUE(game.CallsOf("AddDiscard").empty());
}

// A result whose hands or winning tile name a tile outside the game's set
// lays nothing and shows no panel.
TEST_F(RestoreTest, AResultLayingATileOutsideTheGameChangesNothing) {
    const int winner = ChairOf(1);
    const struct Case {
        const char* name;
        int chair;            // whose final hand
        std::vector<int> hand;
        int winTile;          // word 171, with a winner
        int tile;             // the one logged
    } cases[] = {
        {"a hand's tile", ChairOf(2), {1, 2, 144}, 77, 144},
        {"a tile past a -1", ChairOf(0), {1, -1, 300}, 77, 300},
        {"a negative tile", kOwnChair, {-5, 2, 3}, 77, -5},
        {"the winning tile", winner, {1, 2, 3}, 400, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int chair = 0; chair < 4; ++chair)
            FinalHand(chair, {chair, chair + 10});
        FinalHand(c.chair, c.hand);
        info.SetResult(165 + winner, 1);
        info.SetResult(170, winner);
        info.SetResult(171, c.winTile);
        game.calls.clear();
        game.sounds.clear();
        Result({{0, 0x8000000}});
        EXPECT_EQ(game.calls, Calls{});
        EXPECT_TRUE(game.sounds.empty());
        EXPECT_NE(Log().find("通知211080的牌错误:" + std::to_string(c.tile)), std::string::npos);
    }
    // Without a winner the winning tile is not laid: it is not read.
    for (int chair = 0; chair < 4; ++chair)
        FinalHand(chair, {chair, chair + 10});
    info.SetResult(165 + winner, 0);
    info.SetResult(171, -1);
    game.calls.clear();
    Result({{0, 0}});
    EXPECT_EQ(game.calls.back(), "ShowSettlement");
}

// ---- The own hand sent again.

TEST_F(RestoreTest, TheOwnHandSentAgainReplacesTheOwnFaces) {
    EXPECT_TRUE(Resent(kOwnChair, 3, {9, 8, 7}, 24));
    EXPECT_EQ(game.calls, (Calls{"SetHandFaces 3 9 8 7", "SortOwnHand", "LayoutHand 3"}));
    EXPECT_EQ(game.sounds, (std::vector<std::pair<UINT, DWORD>>{{29102, 0}}));
}

TEST_F(RestoreTest, AHandOfAnotherChairOrWithABadCountIsIgnored) {
    struct Case {
        const char* name;
        int chair;
        int n;
        int bytes;
    };
    const Case cases[] = {
        {"another chair", ChairOf(0), 3, 24},
        {"negative count", kOwnChair, -1, 24},
        {"more than the list", kOwnChair, 33, 12 + 4 * 33},
        {"more than the payload", kOwnChair, 4, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.calls.clear();
        game.sounds.clear();
        Resent(c.chair, c.n, {9, 8, 7}, c.bytes);
        EXPECT_EQ(game.calls, Calls{});
        EXPECT_TRUE(game.sounds.empty());
    }
}

// ---- Look-on permission.

TEST_F(RestoreTest, AWithdrawnPermissionBlanksTheWatchedHand) {
    constexpr int kUser = 4242;
    app.SetUserId(kUser);
    GiveHand(3, {1, 2, 3});
    const auto changed = [&](int chair, int user, int permission) {
        const std::vector<BYTE> data = Words({{3, chair}, {4, user}, {5, permission}}, 24);
        game.OnLookOnChanged(data.data(), static_cast<int>(data.size()));
    };
    // A player is never blanked; a looker-on only for its own watched hand.
    changed(kOwnChair, kUser, 0);
    app.SetLookOn(TRUE);
    changed(kOwnChair, kUser, 1);
    changed(kOwnChair, kUser + 1, 0);
    changed(ChairOf(0), kUser, 0);
    EXPECT_EQ(game.calls, Calls{});
    changed(kOwnChair, kUser, 0);
    EXPECT_EQ(game.calls, (Calls{"BlankHandFaces 3", "LayoutHand 3"}));
    EXPECT_EQ(game.sounds, (std::vector<std::pair<UINT, DWORD>>{{29102, 5}}));
}

// ---- A player leaves or comes back.

TEST_F(RestoreTest, APlayerComingBackIsAnnouncedAndLosesTheOfflineIcon) {
    app.Seat(ChairOf(2), 77, "小明");
    Entity* icon = MakeSprite();
    game.m_pOfflineIcons[2] = icon;
    game.ShowObject(icon, 1);

    LeftOrBack(2, 2);
    EXPECT_EQ(icon->IsVisible(), 1);
    LeftOrBack(2, 1);
    EXPECT_EQ(icon->IsVisible(), 0);
    LeftOrBack(2, 6);
    LeftOrBack(2, 3);
    EXPECT_EQ(chatLines, (std::vector<std::string>{"<c=255>【系统】<c=4953725>小明离开了游戏!\r\n",
                                                   "<c=255>【系统】<c=4953725>小明重新回到了游戏!\r\n",
                                                   "<c=255>闲家跟庄成功!\r\n"}));
    EXPECT_EQ(game.sounds, (std::vector<std::pair<UINT, DWORD>>{{29012, 17}}));
}

// ---- The table reset and the wild-tile indicator.

TEST_F(RestoreTest, TheTableResetClearsEveryPartInOrder) {
    game.m_nKongRevealCountdown[2] = 2;
    game.ResetTable();
    EXPECT_EQ(game.calls, (Calls{"ReleaseTileEntities", "InitWall", "ShowWall 1", "InitHands", "InitDiscardRows",
                                 "ResetLastDiscards", "InitFlowerRows", "ResetTurnState", "ResetHandMarkers",
                                 "KillAutoTimers"}));
    EXPECT_EQ(game.m_nKongRevealCountdown[2], 0);
}

TEST_F(RestoreTest, TheIndicatorShowsTheWildTileOnAScreenTallerThan600) {
    game.m_pJokerPanel = MakeSprite();
    game.m_pJokerFace = MakeSprite();
    game.m_pictures.large = 0;
    info.SetStart(34, 100);
    game.ShowJokerIndicator();
    const SpriteRecord* face = Sprite::GetRecord(game.m_pJokerFace);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->nSrcX, TileFrameIndex(100) * 54);
    EXPECT_EQ(face->nWidth, 54);
    EXPECT_EQ(face->nHeight, 77);
    EXPECT_EQ(game.m_pJokerFace->GetWidth(), 54);
    EXPECT_EQ(game.m_pJokerFace->GetHeight(), 77);
    EXPECT_EQ(game.m_pJokerFace->IsVisible(), 1);
    EXPECT_EQ(game.m_pJokerPanel->IsVisible(), 1);

    // No wild tile: nothing changes.
    info.SetStart(34, 144);
    game.ShowObject(game.m_pJokerFace, 0);
    game.ShowJokerIndicator();
    EXPECT_EQ(Sprite::GetRecord(game.m_pJokerFace)->nSrcX, TileFrameIndex(100) * 54);
    EXPECT_EQ(game.m_pJokerFace->IsVisible(), 0);
}

TEST_F(RestoreTest, OnAScreen600HighTheIndicatorStaysHidden) {
    platform::headless::SetScreenSize(800, 600);
    game.m_pJokerPanel = MakeSprite();
    game.m_pJokerFace = MakeSprite();
    info.SetStart(34, 100);
    game.ShowJokerIndicator();
    platform::headless::SetScreenSize(1024, 768);
    EXPECT_EQ(Sprite::GetRecord(game.m_pJokerFace)->nSrcX, TileFrameIndex(100) * 54);
    EXPECT_EQ(game.m_pJokerFace->IsVisible(), 0);
    EXPECT_EQ(game.m_pJokerPanel->IsVisible(), 0);
}

// ---- Restoring a running hand.

class CPresenceRequest : public CMJGameRequest {
public:
    explicit CPresenceRequest(CGameApp* app) : CMJGameRequest(nullptr, 0, 0, 0, app) {}
    BOOL SendPresence(std::string&, int value) override {
        sent.push_back(value);
        return TRUE;
    }
    std::vector<int> sent;
};

class RunningHandTest : public RestoreTest {
protected:
    void SetUp() override {
        RestoreTest::SetUp();
        app.session = &requests;
    }
    void TearDown() override {
        app.session = nullptr;
        RestoreTest::TearDown();
    }
    // The own hand with a drawn tile in place 0 and faces in 1..n.
    void OwnHand(int drawn, const std::vector<int>& faces) {
        GiveHand(3, faces);
        game.m_handTiles[3][0] = MJTILE{.nFace = drawn, .inHand = 1, .shown = drawn >= 0 ? 1 : 0};
    }
    CPresenceRequest requests{&app};
};

TEST_F(RunningHandTest, TheRestoreRebuildsTheTableAndStartsPlay) {
    game.fillOwnHand = [this] { OwnHand(-1, {1, 2, 3, 4}); };
    game.RestoreRunningGame();
    EXPECT_EQ(requests.sent, std::vector<int>{1});
    EXPECT_EQ(game.calls,
              (Calls{"ReleaseTileEntities", "InitWall", "ShowWall 1", "InitHands", "InitDiscardRows",
                     "ResetLastDiscards", "InitFlowerRows", "ResetTurnState", "ResetHandMarkers", "KillAutoTimers",
                     "KillAutoTimers",
                     "ApplyWallStartState", "RestoreDiscardRows", "RestoreLastDiscard", "RestoreFlowerRows",
                     "RestoreHandsAndMelds", "FillOwnHand", "BeginPlay", "ShowScores", "SetPlaying",
                     "StartTurnClock", "SortHandTiles 1,1,4", "LayoutHand 3"}));
}

TEST_F(RunningHandTest, TheRuleStateComesFromTheStateAreaAndLocksTheOwnTiles) {
    // The own turn, begun by a draw. Chair 2 discarded a wild tile last: only
    // the tile drawn last may go.
    info.SetStart(13, kOwnChair);
    info.SetRuleState(0, 33);
    info.SetRuleState(1 + 2, 1);
    info.SetRuleState(5 + 0, 3);
    info.SetRuleState(9, 0);
    info.SetRuleState(10, 0);
    info.SetRuleState(11, 2);
    game.fillOwnHand = [this] { OwnHand(50, {1, 33, 60}); };
    game.RestoreRunningGame();
    EXPECT_EQ(game.m_nLastDrawnTile, 33);
    EXPECT_EQ(game.m_nWildDiscardRun[2], 1);
    EXPECT_EQ(game.m_nClaimsFromChair[0], 3);
    EXPECT_EQ(game.m_nHonourDiscardRun, 2);
    const MJTILE* own = game.m_handTiles[3];
    EXPECT_EQ(own[0].nFace, 33);
    EXPECT_EQ(own[2].nFace, 50);
    EXPECT_EQ(game.CallsOf("SortHandTiles"), (Calls{"SortHandTiles 1,0,3", "SortHandTiles 1,1,3"}));
    EXPECT_EQ(own[0].locked, 0);
    EXPECT_EQ(own[1].locked, 1);
    EXPECT_EQ(own[2].locked, 1);
    EXPECT_EQ(own[3].locked, 1);
}

// The server writes the tile drawn last only on a draw: it is the restored
// turn's draw only on the own turn, with the drawn-tile place held, begun by
// a draw (start word 14 without the peng and chi bits 0x40, 0x20).
TEST_F(RunningHandTest, TheTileDrawnLastIsRestoredOnlyForAnOwnTurnBegunByADraw) {
    const struct Case {
        const char* name;
        int toPlay;
        int turnBits;
        int drawn; // -1: no drawn tile held
        int restored;
    } cases[] = {
        {"the own turn begun by a draw", kOwnChair, 0x101, 50, 33},
        {"the own turn begun by a peng", kOwnChair, 0x141, 50, -1},
        {"the own turn begun by a chi", kOwnChair, 0x121, 50, -1},
        {"another chair's turn", 0, 0x101, 50, -1},
        {"a claim window before the own turn", kOwnChair, 0x1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info.SetStart(13, c.toPlay);
        info.SetStart(14, c.turnBits);
        info.SetRuleState(0, 33);
        info.SetRuleState(1 + 2, 1);
        game.fillOwnHand = [&] { OwnHand(c.drawn, {1, 33, 60}); };
        game.RestoreRunningGame();
        EXPECT_EQ(game.m_nLastDrawnTile, c.restored);
        EXPECT_EQ(game.m_nWildDiscardRun[2], 1) << "the rest of the rule state is restored";
    }
}

// The rule state's words are the server's: each is restored only within
// what it can mean, and the counts grow from there at the next discard.
TEST_F(RunningHandTest, RuleStateWordsOutOfRangeAreRestoredAsNone) {
    const struct Case {
        int word;
        int value;
        int restored;
    } cases[] = {
        {0, -1, -1},          {0, 151, 151},      {0, 152, -1},     {0, INT_MIN, -1},     {0, INT_MAX, -1},
        {1, 0, 0},            {1, 3, 3},          {1, -1, 0},       {1, INT_MIN, 0},      {1, INT_MAX, 0},
        {5 + 3, 2, 2},        {5 + 3, -1, 0},     {5 + 3, INT_MAX, 0},
        {9, 37, 37},          {9, 64, 0},         {9, -1, 0},       {10, INT_MAX, 0},
        {11, 1, 1},           {11, -1, 0},        {11, INT_MIN, 0}, {11, INT_MAX, 0},
    };
    info.SetStart(34, 0); // the 1 of characters is wild
    // The own turn, begun by a draw: the tile drawn last is restored too.
    info.SetStart(13, kOwnChair);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.word) + ": " + std::to_string(c.value));
        for (int word = 0; word < 12; ++word)
            info.SetRuleState(word, word == 0 ? -1 : 0);
        info.SetRuleState(c.word, c.value);
        game.fillOwnHand = [this] { OwnHand(50, {1, 33, 60}); };
        game.RestoreRunningGame();
        int restored = 0;
        switch (c.word) {
        case 0: restored = game.m_nLastDrawnTile; break;
        case 1: restored = game.m_nWildDiscardRun[0]; break;
        case 5 + 3: restored = game.m_nClaimsFromChair[3]; break;
        case 9: restored = game.m_nForbiddenIndex[0]; break;
        case 10: restored = game.m_nForbiddenIndex[1]; break;
        default: restored = game.m_nHonourDiscardRun; break;
        }
        EXPECT_EQ(restored, c.restored);

        // The next discard counts on: chair 0 throws a wild tile.
        const std::vector<BYTE> wild = Words({{1, 0}, {21, 9}}, 88);
        game.OnTileDiscarded(wild.data(), static_cast<int>(wild.size()));
        if (c.word == 1) {
            EXPECT_EQ(game.m_nWildDiscardRun[0], c.restored + 1);
        }
    }
}

TEST_F(RunningHandTest, ADrawnTileTheHandDoesNotHoldSwapsNothing) {
    info.SetStart(13, kOwnChair);
    info.SetRuleState(0, 99);
    info.SetRuleState(1 + 0, 2);
    game.fillOwnHand = [this] { OwnHand(50, {1, 33, 60}); };
    game.RestoreRunningGame();
    const MJTILE* own = game.m_handTiles[3];
    EXPECT_EQ(own[0].nFace, 50);
    EXPECT_EQ(own[1].nFace, 1);
    EXPECT_EQ(own[2].nFace, 33);
    EXPECT_EQ(own[3].nFace, 60);
    EXPECT_EQ(own[1].locked, 1);
}

TEST_F(RunningHandTest, ForbiddenIndexesLockEveryOwnTileOfThem) {
    // The own wild-discard run does not bind the own seat.
    info.SetRuleState(1 + kOwnChair, 3);
    const int index = mj::GetTileIndex(33, 0);
    info.SetRuleState(10, index);
    game.fillOwnHand = [this] { OwnHand(6, {1, 33, 60}); };
    game.RestoreRunningGame();
    const MJTILE* own = game.m_handTiles[3];
    // Tile 6 shares the face of 33.
    EXPECT_EQ(own[0].locked, mj::GetTileIndex(6, 0) == index ? 1 : 0);
    EXPECT_EQ(own[1].locked, 0);
    EXPECT_EQ(own[2].locked, 1);
    EXPECT_EQ(own[3].locked, 0);
    EXPECT_EQ(game.m_nForbiddenIndex[1], index);
}

TEST_F(RunningHandTest, ALookerOnSendsNothingAndKeepsTheRuleStateClear) {
    app.SetLookOn(TRUE);
    info.SetRuleState(0, 33);
    info.SetRuleState(1 + 2, 1);
    game.fillOwnHand = [this] { OwnHand(50, {1, 33, 60}); };
    game.RestoreRunningGame();
    EXPECT_TRUE(requests.sent.empty());
    EXPECT_EQ(game.m_nWildDiscardRun[2], 0);
    EXPECT_EQ(game.m_handTiles[3][0].nFace, 50);
    EXPECT_EQ(game.m_handTiles[3][1].locked, 0);
}

// A state area whose lists name a tile outside the game's set restores
// nothing and tells no one: the table stays as it is.
TEST_F(RunningHandTest, AStateAreaNamingATileOutsideTheGameRestoresNothing) {
    using namespace tablestate;
    const auto spare = [this](int word, int value) {
        WriteLe32(info.area + kSpareOffset + 4 * static_cast<size_t>(word), static_cast<DWORD>(value));
    };
    const struct Case {
        const char* name;
        std::function<void()> write;
        int tile;
    } cases[] = {
        {"a discard", [&] { spare(kSpareDiscardCountsWord + 2, 3); spare(SpareDiscardWord(2, 0), 5);
                            spare(SpareDiscardWord(2, 1), 14); spare(SpareDiscardWord(2, 2), 144); }, 144},
        {"a flower", [&] { spare(kSpareFlowerCountsWord + 0, 1); spare(SpareFlowerWord(0, 0), 300); }, 300},
        {"a peng", [&] { spare(SpareMeldListWord(3, kMeldListPeng), 1);
                         for (int k = 0; k < kMeldEntryWords; ++k)
                             spare(SpareMeldEntryWord(3, kMeldListPeng, 0) + k, std::vector<int>{0, 5, 14, 160, -1, 0, -1}[k]); },
         160},
        {"an exposed kong", [&] { spare(SpareMeldListWord(1, kMeldListExposedKong), 1);
                                  for (int k = 0; k < kMeldEntryWords; ++k)
                                      spare(SpareMeldEntryWord(1, kMeldListExposedKong, 0) + k,
                                            std::vector<int>{0, 5, 14, 23, -32, 0, -1}[k]); },
         -32},
        {"the own dealt tiles", [&] { WriteLe32(info.area + kChairStartValuesOffset + 4 * kOwnChair, 3);
                                      for (int k = 0; k < 3; ++k)
                                          WriteLe32(info.area + kDealtTilesOffset + 4 * k,
                                                    static_cast<DWORD>(std::vector<int>{1, 2, 999}[k]));
                                      WriteLe32(info.area + kDealtTilesOffset + 12, static_cast<DWORD>(-1)); },
         999},
        {"the wall's face-up tile", [&] { info.SetStart(36, 300); }, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(info.area, 0, sizeof info.area);
        c.write();
        game.calls.clear();
        requests.sent.clear();
        game.RestoreRunningGame();
        EXPECT_EQ(game.calls, Calls{});
        EXPECT_TRUE(requests.sent.empty());
        EXPECT_NE(Log().find("恢复牌局的牌错误:" + std::to_string(c.tile)), std::string::npos);
    }
    // What the lists leave out is not laid and not read: past a count, past a
    // -1, a concealed kong's hidden faces, a kong's hidden replacement.
    std::memset(info.area, 0, sizeof info.area);
    spare(kSpareDiscardCountsWord + 2, 2);
    spare(SpareDiscardWord(2, 0), 5);
    spare(SpareDiscardWord(2, 1), -1);
    spare(SpareDiscardWord(2, 2), 300);
    spare(SpareDiscardWord(2, 3), 300);
    spare(SpareMeldListWord(0, kMeldListConcealedKong), 1);
    for (int k = 0; k < kMeldEntryWords; ++k)
        spare(SpareMeldEntryWord(0, kMeldListConcealedKong, 0) + k, -1);
    game.calls.clear();
    game.RestoreRunningGame();
    EXPECT_TRUE(game.Called("RestoreHandsAndMelds"));
    EXPECT_EQ(game.calls.back(), "LayoutHand 3");
}

// A hand start whose own dealt tiles, flowers or face-up wall tile name a
// tile outside the game's set starts nothing.
TEST_F(RunningHandTest, AHandStartLayingATileOutsideTheGameStartsNothing) {
    using namespace tablestate;
    const struct Case {
        const char* name;
        std::function<void()> write;
        int tile;
    } cases[] = {
        {"a dealt tile", [&] { WriteLe32(info.area + kChairStartValuesOffset + 4 * kOwnChair, 13);
                               for (int k = 0; k < 13; ++k)
                                   WriteLe32(info.area + kDealtTilesOffset + 4 * k, static_cast<DWORD>(k == 12 ? 152 : k)); },
         152},
        {"a flower", [&] { WriteLe32(info.area + kStartFlowerCountsOffset + 4 * 2, 2);
                           WriteLe32(info.area + kStartFlowersOffset + 4 * (kRowTiles * 2), 140);
                           WriteLe32(info.area + kStartFlowersOffset + 4 * (kRowTiles * 2 + 1), 152); },
         152},
        {"the wall's face-up tile", [&] { info.SetStart(36, 300); }, 300},
        {"a negative face-up tile", [&] { info.SetStart(36, -2); }, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(info.area, 0, sizeof info.area);
        info.SetStart(18, kDiscardSeconds);
        c.write();
        game.calls.clear();
        game.sounds.clear();
        game.OnRoundStart();
        EXPECT_EQ(game.calls, Calls{});
        EXPECT_TRUE(game.sounds.empty());
        EXPECT_NE(Log().find("通知211040的牌错误:" + std::to_string(c.tile)), std::string::npos);
    }
    // No face-up tile (-1) and a tile of the set start the hand.
    for (const int faceUp : {-1, 0, 135}) {
        SCOPED_TRACE(faceUp);
        std::memset(info.area, 0, sizeof info.area);
        info.SetStart(18, kDiscardSeconds);
        info.SetStart(36, faceUp);
        game.calls.clear();
        game.OnRoundStart();
        EXPECT_NE(game.calls, Calls{});
    }
}

// The state area of a hand in play, as the test server fills the
// enter-game reply for the chair.
TEST_F(RunningHandTest, AHandInPlayIsRestoredFromTheServersStateArea) {
    mjserver::TableOptions options;
    options.seed = 11;
    mjserver::CMJServerTable table(options, mjserver::TableOutput{});
    for (int c = 0; c < 4; ++c)
        table.SetPlayer(c, 100 + c, c != kOwnChair);
    ASSERT_TRUE(table.StartHand());
    ASSERT_TRUE(table.Playing());
    const std::string area = table.StateArea(kOwnChair);
    ASSERT_EQ(area.size(), sizeof info.area);
    std::memcpy(info.area, area.data(), area.size());
    // The own hand the way the hands' filling takes it from the area.
    game.fillOwnHand = [this] {
        std::vector<int> faces;
        for (int i = 0; i < tablestate::kDealtTilesWords; ++i) {
            const int tile = static_cast<int>(ReadLe32(info.area + tablestate::kDealtTilesOffset + 4 * i));
            if (tile == -1)
                break;
            faces.push_back(tile);
        }
        OwnHand(-1, faces);
    };
    game.RestoreRunningGame();
    mj::SetTileHooks(mj::DefaultTileHooks());
    EXPECT_EQ(requests.sent, std::vector<int>{1});
    // The rule state is what the area holds.
    const auto ruleWord = [&](int word) {
        return static_cast<int>(ReadLe32(info.area + tablestate::kRuleStateOffset + 4 * word));
    };
    EXPECT_EQ(game.m_nLastDrawnTile, ruleWord(0));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(game.m_nWildDiscardRun[c], ruleWord(1 + c));
    EXPECT_EQ(game.m_nHonourDiscardRun, ruleWord(11));
    EXPECT_TRUE(game.Called("FillOwnHand"));
    EXPECT_EQ(game.calls.back(), "LayoutHand 3");
    EXPECT_GT(game.GetLastHandIndex(kOwnSeat), 0);
}

// A hand the own player has played a few turns of, as the test server's
// enter-game reply gives it: the restored records agree with the server's
// table (the other parts' restore steps run for real).
TEST_F(RunningHandTest, TheRestoredTableAgreesWithTheServersTable) {
    for (const uint32_t seed : {5u, 23u, 61u}) {
        SCOPED_TRACE(seed);
        mjserver::TableOptions options;
        options.seed = seed;
        mjserver::CMJServerTable server(options, mjserver::TableOutput{});
        for (int c = 0; c < 4; ++c)
            server.SetPlayer(c, 100 + c, c != kOwnChair);
        ASSERT_TRUE(server.StartHand());
        // The own player draws and throws the drawn tile (a flower is
        // replaced) for a few turns and passes on every claim.
        int discards = 0;
        for (int step = 0; step < 200 && server.Playing() && discards < 4; ++step) {
            if (server.GetPhase() == mjserver::CMJServerTable::Phase::Claims) {
                server.Pass(kOwnChair);
                continue;
            }
            ASSERT_EQ(server.TurnChair(), kOwnChair);
            if (server.GetPhase() == mjserver::CMJServerTable::Phase::Draw) {
                server.Draw(kOwnChair);
                continue;
            }
            const std::string hand = server.HandRecord(kOwnChair);
            const int n = static_cast<int>(ReadLe32(reinterpret_cast<const BYTE*>(hand.data()) + 8));
            ASSERT_GT(n, 0);
            const int tile = static_cast<int>(ReadLe32(reinterpret_cast<const BYTE*>(hand.data()) + 12 + 4 * (n - 1)));
            if (tile >= 136)
                server.Flower(kOwnChair, tile);
            else if (server.Discard(kOwnChair, tile).code == 10)
                ++discards;
        }
        ASSERT_TRUE(server.Playing());
        EXPECT_EQ(discards, 4);
        const std::string area = server.StateArea(kOwnChair);
        std::memcpy(info.area, area.data(), area.size());

        game.calls.clear();
        game.realRestore = true;
        game.realHands = true;
        game.RestoreRunningGame();
        game.realRestore = false;
        mj::SetTileHooks(mj::DefaultTileHooks());

        // The own held tiles are the server's.
        const std::string hand = server.HandRecord(kOwnChair);
        const BYTE* words = reinterpret_cast<const BYTE*>(hand.data());
        std::vector<int> expected;
        for (int i = 0; i < static_cast<int>(ReadLe32(words + 8)); ++i)
            expected.push_back(static_cast<int>(ReadLe32(words + 12 + 4 * i)));
        std::vector<int> held;
        for (int i = 0; i <= 17; ++i) {
            const MJTILE& r = game.m_handTiles[3][i];
            if (r.shown && r.inHand)
                held.push_back(r.nFace);
        }
        std::sort(held.begin(), held.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(held, expected);
        EXPECT_FALSE(held.empty());
        // Every chair's discards: its row and its last discard.
        for (int c = 0; c < 4; ++c) {
            const int seat = game.GetRelativeSeat(c);
            const int count = static_cast<int>(
                ReadLe32(info.GetSpareBlock() + 4 * (tablestate::kSpareDiscardCountsWord + c)));
            int shown = game.m_lastDiscards[seat].shown;
            for (int j = 0; j < tablestate::kRowTiles; ++j)
                shown += game.GetTileRecord(kTileKindDiscard, seat, j)->shown;
            EXPECT_EQ(shown, count) << "chair " << c;
        }
        // The playing flag and the clock as after a deal.
        EXPECT_TRUE(game.Called("SetPlaying"));
        EXPECT_TRUE(game.Called("StartTurnClock"));
    }
}

} // namespace
} // namespace notifytest
