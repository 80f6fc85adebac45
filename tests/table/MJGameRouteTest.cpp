// The game object's event router, its game, button and effect events, and
// the engine hooks (scene set-up, game start, settings, rebuild).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/GamePaths.h"
#include "engine/RenderLayer.h"
#include "rules/TileCoding.h"
#include "table/MJGameInfo.h"
#include "tests/table/MJGameTestSupport.h"

namespace {

using tabletest::CTestGame;
using tabletest::TableGameTest;

// A table that notes which handler the router chose.
class CRoutedGame : public CTestGame {
public:
    // Notes the handler and the id, such as "game 210001", then defers to the base so the event's
    // handling is unchanged.
    int OnGameEvent(DWORD msg, void* data) override {
        Note("game", static_cast<int>(msg));
        return CTestGame::OnGameEvent(msg, data);
    }
    int OnButtonEvent(DWORD msg, void* data) override {
        Note("button", static_cast<int>(msg));
        return CTestGame::OnButtonEvent(msg, data);
    }
    int OnEffectEvent(DWORD msg, void* data) override {
        Note("effect", static_cast<int>(msg));
        return CTestGame::OnEffectEvent(msg, data);
    }
    int OnTileControlEvent(DWORD msg, void* data) override {
        Note("tile", static_cast<int>(msg));
        return CTestGame::OnTileControlEvent(msg, data);
    }
};

// Game information whose only answer is whether a hand is in progress.
class CProgressInfo : public CMJGameInfo {
public:
    // The only override; the start-of-game cases set inProgress per case.
    BOOL IsHandInProgress() override { return inProgress; }
    BOOL inProgress = FALSE;
};

// Checked at the range edges: 210001 to 210009 go to game, 210010 to 210022 to tile, 210023 to
// 210040 to button and 210041 to 210063 to effect. 0, 210000 and 210064 onward go to OnOtherEvent.
TEST(MJGameRoute, EachIdReachesTheHandlerOfItsRange) {
    struct Case {
        DWORD msg;
        const char* handler;
    } cases[] = {
        {0, "OnOtherEvent"},     {210000, "OnOtherEvent"}, {210001, "game"},   {210009, "game"},
        {210010, "tile"},        {210022, "tile"},         {210023, "button"}, {210040, "button"},
        {210041, "effect"},      {210063, "effect"},       {210064, "OnOtherEvent"},
        {210067, "OnOtherEvent"},
    };
    tabletest::CGameTestApp app;
    CRoutedGame game;
    app.game = &game;
    for (const Case& c : cases) {
        game.calls.clear();
        game.RouteEngineEvent(c.msg, nullptr, 0);
        // Exactly one handler; a button's own action may follow it.
        std::vector<std::string> handlers;
        for (const std::string& call : game.calls)
            for (const char* name : {"game ", "tile ", "button ", "effect ", "OnOtherEvent "})
                if (call.rfind(name, 0) == 0)
                    handlers.push_back(call);
        EXPECT_EQ(handlers, (std::vector<std::string>{std::string(c.handler) + " " + std::to_string(c.msg)}));
    }
}

// Every button id from 210023 to 210040 resets the time-out count to 0. 210030 plays music 1, and
// 210033 to 210035 all toggle auto play. 210036 is left out, and 210040 calls no action but still
// resets.
TEST_F(TableGameTest, ButtonsCallTheirActionAndCountAsAPlayerAction) {
    struct Case {
        DWORD msg;
        const char* call;
    } cases[] = {
        {210023, "OnStartButton"},  {210024, "RequestLookAtCards"}, {210025, "OnChiButton"},
        {210026, "OnPengButton"},   {210027, "OnGangButton"},       {210028, "OnHuButton"},
        {210029, "OnPassButton"},   {210030, "PlayMusic 1"},        {210031, "ChangeTableStyle"},
        {210032, "SortOwnHand"},    {210033, "ToggleAutoPlay"},     {210034, "ToggleAutoPlay"},
        {210035, "ToggleAutoPlay"}, {210037, "TakeScreenshot"},     {210038, "ChangeTable"},
        {210039, "SendRequest201302"}, {210040, nullptr},
    };
    for (const Case& c : cases) {
        game.calls.clear();
        // 3, so a reset to 0 shows.
        game.m_nTimeoutCount = 3;
        Post(c.msg, nullptr);
        EXPECT_EQ(game.m_nTimeoutCount, 0) << c.msg;
        if (c.call != nullptr)
            EXPECT_EQ(game.calls, (std::vector<std::string>{c.call})) << c.msg;
        else
            EXPECT_TRUE(game.calls.empty());
    }
}

// The hover id, 210036, plays sound 29011 with 1, raises the control's sprite from 0.8 to full
// alpha and leaves the time-out count alone.
TEST_F(TableGameTest, HoveringAButtonPlaysItsSoundButIsNoPlayerAction) {
    Entity* sprite = game.CreateSprite(4, 50, 50, 0, 0, 0, 20, 20, "", 0xff00ff);
    sprite->SetAlpha(0.8);
    ControlRecord* button = game.CreateControl(sprite->GetId(), 0);
    game.m_nTimeoutCount = 3;
    Post(210036, EventData(button->id));
    EXPECT_EQ(game.m_nTimeoutCount, 3);
    ASSERT_EQ(game.sounds.size(), 1u);
    EXPECT_EQ(game.sounds[0], std::make_pair(29011u, DWORD{1}));
    EXPECT_DOUBLE_EQ(sprite->GetAlpha(), 1.0);
    // Without a control only the sound plays.
    Post(210036, nullptr);
    EXPECT_EQ(game.sounds.size(), 2u);
}

// 210003 passes its first word to OnDealSeat (0, then 2), and 210005 with no block is skipped.
// 210004 and 210006 end the deal, while 210001 and 210009 note nothing.
TEST_F(TableGameTest, DealEventsPassTheirFirstWordAndNeedIt) {
    Post(210002, nullptr);
    Post(210003, game.NewParamBlock(0));
    void* deal = AllocParamBlock(16);
    static_cast<int*>(deal)[0] = 2;
    Post(210003, deal);
    void* reveal = AllocParamBlock(4);
    static_cast<int*>(reveal)[0] = 1;
    Post(210005, reveal);
    Post(210005, nullptr); // no data: skipped
    Post(210004, nullptr);
    Post(210006, nullptr);
    Post(210001, nullptr);
    Post(210009, nullptr);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"OnDiceRolled", "OnDealSeat 0", "OnDealSeat 2",
                                                    "OnFlowerReveal 1", "OnDealDone", "OnDealFinished"}));
}

// The eight words of an own draw's event.
void* DrawData(int tile, int wallIndex, int bits) {
    // Eight words; word 0 is left as the block holds it, and words 1 to 3 are tile, wall index and
    // bits.
    auto* words = static_cast<int*>(AllocParamBlock(32));
    words[1] = tile;
    words[2] = wallIndex;
    words[3] = bits;
    return words;
}

// 210008 puts face 57 in hand place 0, marks it in hand and shown, and hides wall record 40. It
// then lays out the wall, offers a self kong and a self hu with the bits (8), and lays out seat
// 3's hand.
TEST_F(TableGameTest, AnOwnDrawAfterAFlowerTakesTheTileFromTheWall) {
    game.m_wallTiles[40].shown = 1;
    Post(210008, DrawData(57, 40, 8));
    const MJTILE& drawn = game.m_handTiles[kOwnSeat][0];
    EXPECT_EQ(drawn.nFace, 57);
    EXPECT_EQ(drawn.inHand, 1);
    EXPECT_EQ(drawn.shown, 1);
    EXPECT_EQ(game.m_wallTiles[40].shown, 0);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"LayoutWall", "OfferSelfKong", "OfferSelfHu 8", "LayoutHand 3"}));

    // 210007 shows the record as it is; a hand with a flower lit offers nothing.
    game.calls.clear();
    // Place 0 holds face 12 before 210007 arrives.
    game.m_handTiles[kOwnSeat][0] = MJTILE{};
    game.m_handTiles[kOwnSeat][0].nFace = 12;
    game.lit = 1;
    Post(210007, DrawData(57, 41, 8));
    EXPECT_EQ(game.m_handTiles[kOwnSeat][0].nFace, 12);
    EXPECT_EQ(game.m_handTiles[kOwnSeat][0].shown, 1);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"LayoutWall", "LayoutHand 3"}));
}

TEST_F(TableGameTest, AnOwnDrawWithABadWallIndexTouchesNoWallRecord) {
    // -1, kWallRecords and 100000 all skip the wall record and LayoutWall but still make the
    // offers and the layout; -1 is also logged.
    for (int bad : {-1, kWallRecords, 100000}) {
        game.calls.clear();
        Post(210008, DrawData(57, bad, 0));
        EXPECT_EQ(game.calls, (std::vector<std::string>{"OfferSelfKong", "OfferSelfHu 0", "LayoutHand 3"})) << bad;
    }
    EXPECT_NE(Log().find("摸牌事件的墙位置错误:-1"), std::string::npos);
    // An event without its words is dropped.
    game.calls.clear();
    Post(210008, nullptr);
    Post(210007, nullptr);
    EXPECT_TRUE(game.calls.empty());
    // Place 0 keeps the 57 the bad-index draws wrote.
    EXPECT_EQ(game.m_handTiles[kOwnSeat][0].nFace, 57);
}

// 210059 hides the discard sprite, lays out seat 3's last discards and resets the hand marks
// before laying out the hand. 210041 and 210063 do nothing.
TEST_F(TableGameTest, EffectEventsLayOutTheOwnHand) {
    struct Case {
        DWORD msg;
        std::vector<std::string> calls;
    } cases[] = {
        {210058, {"HideDiscardSprite", "LayoutHand 3"}},
        {210059, {"HideDiscardSprite", "LayoutLastDiscards 3", "ResetHandMarks", "LayoutHand 3"}},
        {210061, {"LayoutHand 3"}},
        {210043, {"ShowSystemBarArrow"}},
        {210041, {}},
        {210063, {}},
    };
    for (const Case& c : cases) {
        game.calls.clear();
        Post(c.msg, nullptr);
        EXPECT_EQ(game.calls, c.calls) << c.msg;
    }
}

TEST_F(TableGameTest, TheSortEndSortsFromTheDrawnPlaceOnlyWhenItHoldsATile) {
    // Places 0, 1, 2 and 9 hold tiles.
    for (int place : {0, 1, 2, 9}) {
        game.m_handTiles[kOwnSeat][place].shown = 1;
        game.m_handTiles[kOwnSeat][place].inHand = 1;
    }
    game.drawnTile = FALSE;
    Post(210060, nullptr);
    game.drawnTile = TRUE;
    Post(210060, nullptr);
    // With drawnTile FALSE the sort gets 1,1,9; with TRUE it gets 1,0,9. Each sort is followed by
    // a layout of seat 3's hand.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"SortHandTiles 1,1,9", "LayoutHand 3", "SortHandTiles 1,0,9",
                                                    "LayoutHand 3"}));
}

TEST_F(TableGameTest, TheWildEffectsEndGivesBoundTileControlsTheirEventsBack) {
    // A tile control bound to the own hand, with its five event slots cleared below.
    MJENTITY* entry = BindOwnTile(3, 9);
    ControlRecord* bound = game.GetTileControl(entry->control);
    for (int slot : {CE_ENTER, CE_LEAVE, CE_RBUTTONDOWN, CE_RBUTTONUP, CE_RDRAG})
        game.SetControlEvent(bound, slot, 0);
    ControlRecord* free = game.GetTileControl(entry->control + 1);
    // While looking on, 210062 restores nothing and lays out nothing.
    app.SetLookOn(TRUE);
    Post(210062, nullptr);
    EXPECT_EQ(EventSlot(bound, CE_ENTER), 0);
    EXPECT_TRUE(game.calls.empty());
    app.SetLookOn(FALSE);
    Post(210062, nullptr);
    // Once seated, the bound control gets 210013, 210014, 210019, 210021 and 210020 back, while
    // the unbound control next to it stays 0.
    EXPECT_EQ(EventSlot(bound, CE_ENTER), 210013);
    EXPECT_EQ(EventSlot(bound, CE_LEAVE), 210014);
    EXPECT_EQ(EventSlot(bound, CE_RBUTTONDOWN), 210019);
    EXPECT_EQ(EventSlot(bound, CE_RBUTTONUP), 210021);
    EXPECT_EQ(EventSlot(bound, CE_RDRAG), 210020);
    EXPECT_EQ(EventSlot(free, CE_ENTER), 0);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"LayoutHand 3"}));
}

TEST_F(TableGameTest, EventsWhoseDataStaysWithTheSenderAreNotFreed) {
    // 210042, 210055 and 210056 answer 0: the engine leaves the block alone.
    char tag[] = "排序";
    EXPECT_EQ(game.RouteEngineEvent(210042, tag, 0), 0);
    EXPECT_EQ(game.RouteEngineEvent(210055, tag, 0), 0);
    EXPECT_EQ(game.RouteEngineEvent(210056, nullptr, 0), 0);
    // The other ids answer 1, 210005 included even without data.
    EXPECT_EQ(game.RouteEngineEvent(210058, nullptr, 0), 1);
    EXPECT_EQ(game.RouteEngineEvent(210023, nullptr, 0), 1);
    EXPECT_EQ(game.RouteEngineEvent(210005, nullptr, 0), 1);
}

TEST_F(TableGameTest, StartingTheEngineSetsUpTheSceneAndTheTable) {
    // A table whose scene set-up notes its steps.
    class CSetUpGame : public CTestGame {
    public:
        void CreateToolbars() override { Note("CreateToolbars"); }
        void CreateTileSprites() override {
            Note("CreateTileSprites");
            CTestGame::CreateTileSprites();
        }
        void CreateTileControls() override { Note("CreateTileControls"); }
        void CreateClockSprites() override { Note("CreateClockSprites"); }
        void CreateScorePlane() override { Note("CreateScorePlane"); }
        void CreateWindMarks() override { Note("CreateWindMarks"); }
        void CreateBuffPanels() override { Note("CreateBuffPanels"); }
        void CreateDiceAnimations() override { Note("CreateDiceAnimations"); }
        void SetupTableMouse() override { Note("SetupTableMouse"); }
        void CreateEffects() override { Note("CreateEffects"); }
        void LoadRobotWeights() override { Note("LoadRobotWeights"); }
        void ClearPlaying() override { Note("ClearPlaying"); }
        void ResetTable() override { Note("ResetTable"); }
        void CreateSprites() override { Note("CreateSprites"); }
    };
    CSetUpGame setUp;
    setUp.OnStart();
    // The set-up steps run in this order. LayoutControlBar is not overridden here, so its note
    // comes from CTestGame.
    EXPECT_EQ(setUp.calls,
              (std::vector<std::string>{"CreateToolbars", "CreateTileSprites", "CreateTileControls",
                                        "CreateClockSprites", "CreateScorePlane", "CreateWindMarks",
                                        "CreateBuffPanels", "CreateDiceAnimations", "SetupTableMouse",
                                        "CreateEffects", "LoadRobotWeights", "ClearPlaying", "ResetTable",
                                        "CreateSprites", "LayoutControlBar"}));
}

TEST_F(TableGameTest, TheGameStartRestoresOrOffersTheStartByWhoThePlayerIs) {
    CProgressInfo info;
    struct Case {
        const char* who;
        BOOL lookOn, entered, inProgress, robot;
        int roomOptions, autoStart;
        std::vector<std::string> calls;
    } cases[] = {
        {"seated", FALSE, FALSE, FALSE, FALSE, 0, 0, {"ShowStartButton", "RelayoutAll 100"}},
        {"waiting room", FALSE, FALSE, FALSE, FALSE, 2, 0, {"ShowWaitForTable", "RelayoutAll 100"}},
        {"relaunched", FALSE, FALSE, FALSE, FALSE, 2, 1, {"ShowStartButton", "RelayoutAll 100"}},
        {"robot", FALSE, FALSE, FALSE, TRUE, 0, 0,
         {"ShowStartButton", "OnStartButton", "ToggleAutoPlay", "RelayoutAll 100"}},
        {"entered", FALSE, TRUE, TRUE, FALSE, 0, 0,
         {"RestoreRunningGame", "QuerySeatStateIfOffline", "RelayoutAll 100"}},
        {"entered between hands", FALSE, TRUE, FALSE, FALSE, 0, 0, {"QuerySeatStateIfOffline", "RelayoutAll 100"}},
        {"looking on", TRUE, FALSE, TRUE, FALSE, 0, 0,
         {"RestoreRunningGame", "ShowLookAtCardsButton", "RelayoutAll 100"}},
    };
    // The app answers whether a hand is in progress through this info.
    app.info = &info;
    for (const Case& c : cases) {
        app.SetLookOn(c.lookOn);
        app.SetEnteredRunningGame(c.entered);
        app.SetRoomOptions(c.roomOptions);
        app.SetAutoStart(c.autoStart);
        info.inProgress = c.inProgress;
        game.m_bStartWithRobot = c.robot;
        game.calls.clear();
        game.OnStarted();
        EXPECT_EQ(game.calls, c.calls) << c.who;
    }
    // With the music on, the music starts last.
    game.m_bMusic = 1;
    game.calls.clear();
    app.SetLookOn(FALSE);
    app.SetEnteredRunningGame(TRUE);
    info.inProgress = FALSE;
    game.OnStarted();
    EXPECT_EQ(game.calls.back(), "PlayMusic 0");
}

TEST_F(TableGameTest, AnIconRowShowsItsNumbersFromTheFront) {
    // Slot sprites for seat 1; pictures exist only for numbers 1 and 2.
    for (int i = 0; i < CTestGame::kSeatIconSlots; ++i)
        game.m_seatIconSprites[1][i] = game.CreateSprite(2, -100, -100, 0, 0, 0, 30, 30, "", 0xff00ff);
    game.m_iconPictures[1] = ImageDesc{7, 0, 0, 30, 30, 0};
    game.m_iconPictures[2] = ImageDesc{7, 30, 0, 30, 30, 0};
    // 99 has no picture: it keeps its place in the row but is not shown.
    const int numbers[CTestGame::kSeatIconSlots] = {0, 2, 0, 0, 99, 1, 0, 0, 0, 0};
    game.SetSeatIcons(1, numbers);
    // Zeros are dropped and the rest moves to the front in order, so {0,2,0,0,99,1,...} becomes
    // {2,99,1,...}. The return is 2, the icons shown, and 99 holds slot 1 unseen.
    EXPECT_EQ(game.RefreshSeatIcons(1), 2);
    const int compacted[CTestGame::kSeatIconSlots] = {2, 99, 1, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < CTestGame::kSeatIconSlots; ++i) {
        EXPECT_EQ(game.m_seatIcons[1][i], compacted[i]) << i;
        EXPECT_EQ(game.m_seatIconSprites[1][i]->IsVisible() != 0, i == 0 || i == 2) << i;
    }
    // A seat outside the table changes nothing; a new hand clears every row.
    game.SetSeatIcons(4, numbers);
    // Seat -1 returns 0.
    EXPECT_EQ(game.RefreshSeatIcons(-1), 0);
    // After the reset, seat 1's row returns 0 and its first sprite is hidden.
    game.ResetHandMarkers();
    EXPECT_EQ(game.RefreshSeatIcons(1), 0);
    EXPECT_FALSE(game.m_seatIconSprites[1][0]->IsVisible());

    // A plate's icon is 30 x 30 beside the plate's corner.
    Entity* icon = game.m_seatIconSprites[1][0];
    // At (200, 300) the icon is placed at x 210 with center y 325 and width 30; with TRUE it sits
    // at x 240, 30 further right.
    game.PlaceSeatIcon(FALSE, 200, 300, icon);
    EXPECT_EQ(icon->GetX(), 210);
    EXPECT_EQ(icon->GetCenterY(), 325);
    EXPECT_EQ(icon->GetWidth(), 30);
    game.PlaceSeatIcon(TRUE, 200, 300, icon);
    EXPECT_EQ(icon->GetX(), 240);
}

// Style 2 and music 0 are written to the game's ini under SKIN/Default and GAMESET/Music, and the
// style images are released.
TEST_F(TableGameTest, ShutdownWritesTheStyleAndTheMusicSetting) {
    game.m_nStyle = 2;
    game.m_bMusic = 0;
    game.OnShutdown();
    const std::string ini = GetGameIniPath(app.GetShortName().c_str());
    char value[16] = {};
    ::GetPrivateProfileString("SKIN", "Default", "", value, sizeof(value), ini.c_str());
    EXPECT_STREQ(value, "2");
    ::GetPrivateProfileString("GAMESET", "Music", "", value, sizeof(value), ini.c_str());
    EXPECT_STREQ(value, "0");
    EXPECT_TRUE(game.Called("ReleaseStyleImages"));
}

// After OnLayout the bound entity has kind 0 and hand record 2 no object. The camera's y is the
// world height minus half the screen height.
TEST_F(TableGameTest, ARebuildUnbindsEveryTileAndLaysOutEverything) {
    MJENTITY* entry = BindOwnTile(2, 4);
    game.OnLayout();
    EXPECT_EQ(entry->kind, 0);
    EXPECT_EQ(game.GetTileRecord(kTileKindHand, kOwnSeat, 2)->nObject, 0);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"LayoutControlBar", "RelayoutAll 100"}));
    ViewInfo view;
    game.GetViewInfo(&view);
    EXPECT_EQ(view.nCameraY, game.GetWorldHeight() - game.GetScreenHeight() / 2);
}

TEST_F(TableGameTest, SeatOperationsAnswerOverTheGamesOwnChairCount) {
    // With own chair 2 the own chair is relative seat 3, and chairs 3, 0 and 1 follow as seats 0,
    // 1 and 2; seat 1 maps back to chair 0.
    app.SetOwnChair(2);
    EXPECT_EQ(game.GetRelativeSeat(2), 3);
    EXPECT_EQ(game.GetRelativeSeat(3), 0);
    EXPECT_EQ(game.GetRelativeSeat(0), 1);
    EXPECT_EQ(game.GetRelativeSeat(1), 2);
    EXPECT_EQ(game.GetChairOfRelativeSeat(1), 0);
    EXPECT_EQ(game.GetNextTurnChair(0), 3);
    // With four chairs the next turn after chair 0 is 3; with three, the next after 2 is 0 and the
    // one before 0 is 2.
    game.GetSeatModel().m_nChairCount = 3;
    EXPECT_EQ(game.GetNextTurnChair(2), 0);
    EXPECT_EQ(game.GetPrevTurnChair(0), 2);
    EXPECT_EQ(game.GetSeatModel().m_nViewMode, 2);
}

TEST_F(TableGameTest, TheProductsTileRulesUseTheHandsWildTiles) {
    // The product's fixed answers: rule flags 0xb0005, 136 tiles, 8 flowers, 18 hand places and at
    // most 14 tiles in hand.
    EXPECT_EQ(game.GetRuleFlags(), 0xb0005u);
    EXPECT_EQ(game.GetTileTotal(), 136);
    EXPECT_EQ(game.GetFlowerCount(), 8);
    EXPECT_EQ(game.GetHandPlaceCount(), 18);
    EXPECT_EQ(game.GetMaxHandTiles(), 14);
    // Two tiles of a kind in the hand make a peng with a third.
    int hand[kHandRecords];
    // -1 marks an empty place.
    std::fill(std::begin(hand), std::end(hand), -1);
    int out[kHandRecords];
    int a = -1;
    int b = -1;
    // Finds two distinct tile ids whose index is 1; the inner break plus the b < 0 test stops both
    // loops at the first pair.
    for (int t = 0; t < mj::kTileIdCount && b < 0; ++t)
        for (int u = t + 1; u < mj::kTileIdCount; ++u)
            if (mj::GetTileIndex(t, 0) == mj::GetTileIndex(u, 0) && mj::GetTileIndex(t, 0) == 1) {
                a = t;
                b = u;
                break;
            }
    ASSERT_GE(b, 0);
    hand[3] = a;
    hand[7] = b;
    int third = -1;
    // Picks the last other id with index 1 as the claimed tile.
    for (int t = 0; t < mj::kTileIdCount; ++t)
        if (t != a && t != b && mj::GetTileIndex(t, 0) == 1)
            third = t;
    // The peng hands back the two matching ids in hand order, and two of a kind are not enough for
    // a kong; a null hand never pengs.
    EXPECT_TRUE(game.CanPengWith(hand, third, out));
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[1], b);
    EXPECT_FALSE(game.CanGangWith(hand, third, nullptr));
    EXPECT_FALSE(game.CanPengWith(nullptr, third, out));
}

} // namespace
