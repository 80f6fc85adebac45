// The own claims that wait for the others, the claim offers of a discard,
// the kong choice, and the own tiles' clicks and locks once the hand is laid
// anew (the hand sent again, a restore), on a whole product table: the server's
// notifications reach it through the notification sink, the tiles are
// clicked through the engine's input, the buttons are pressed through their
// handlers, and the requests go to a sender that answers from a script.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/InputController.h"
#include "table/MJGameNotify.h"
#include "tests/table/ActionsFixture.h"
#include "tests/table/NotifyFixture.h"

namespace claimwait {
namespace {

using actionstest::Reply;
using actionstest::ScriptedRequest;

constexpr int kOwnChair = 1;
// Seat 0 (plays before the own seat) is chair 2, seat 1 chair 3, seat 2 chair 0.
constexpr int kPrevChair = 2;
constexpr int kOtherChair = 3;
constexpr int kDiscardSeconds = 20;
constexpr int kClaimSeconds = 10;
// Tiles: 1 of characters 0, 9, 18, 27; 2 of characters 1, 10, 19, 28;
// 7 of dots 78, 87, 96, 105; the white dragon 114, 121, 128, 135.
constexpr int kWhite[] = {114, 121, 128, 135};
constexpr int kSevenDots[] = {78, 87, 96, 105};

class WaitGame : public CMJGameEx {
public:
    void PlayVoice(int, const char*) override {}
    void PlayTileVoice(int, int) override {}
    void PlaySoundRes(UINT, DWORD) override {}

    using CMJGame::m_bClaimPending;
    using CMJGame::m_ClaimOffers;
    using CMJGame::m_handTiles;
    using CMJGame::m_lastDiscards;
    using CMJGame::m_nForbiddenIndex;
    using CMJGame::m_nLastDrawnTile;
    using CMJGame::m_nOperationMode;
    using CMJGame::m_nSecondsLeft;
    using CMJGame::m_nWildDiscardRun;
    using CMJGame::m_pChiButton;
    using CMJGame::m_pClaimBar;
    using CMJGame::m_pGangButton;
    using CMJGame::m_pHuButton;
    using CMJGame::m_pPassButton;
    using CMJGame::m_pPengButton;
    using CMJGame::m_drag;
    using CMJGame::m_nRobotPace;
    using CMJGame::m_nRobotTick;
    using CMJGame::m_dwHandEvent;
    using CMJGame::m_pHandSprite;
};

class ClaimWaitTest : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        app.SetOwnChair(kOwnChair);
        app.game = &game;
        app.info = &info;
        app.session = &request;
        info.SetStart(18, kDiscardSeconds);
        info.SetStart(39, kClaimSeconds);
        info.SetStart(34, -1);
        info.SetStart(35, -1);
        screen = tabletest::StartTableGame(game, 744, 710);
        tabletest::MakeClaimButtons(game);
        game.ResetTable();
        game.ResetRuleState();
    }
    void TearDown() override {
        tabletest::StopTableGame(game, screen);
        ProgramFolderFixture::TearDown();
    }

    // The own hand: places from 0 (the drawn-tile place; -1 leaves it
    // empty), laid out on the table.
    void OwnHand(const std::vector<int>& faces) {
        for (int i = 0; i < kHandRecords; ++i) {
            MJTILE& record = game.m_handTiles[kOwnSeat][i];
            const int face = i < static_cast<int>(faces.size()) ? faces[static_cast<size_t>(i)] : -1;
            record.nFace = face < 0 ? kBlankFace : face;
            record.shown = face >= 0;
            record.inHand = face >= 0;
            record.locked = 0;
            record.raised = 0;
            record.meldState = 0;
        }
        game.LayoutHand(kOwnSeat);
    }
    MJTILE& Own(int place) { return game.m_handTiles[kOwnSeat][place]; }
    int PlaceOf(int face) {
        for (int place = 0; place < kHandRecords; ++place)
            if (Own(place).shown && Own(place).nFace == face)
                return place;
        return 0;
    }
    void OwnTurn() {
        game.SetClockPosition(6);
        game.RebindTileControls();
    }

    // The own turn with a peng of 7 of dots and the fourth 7 drawn.
    void PengOfSevensAndTheFourthDrawn() {
        OwnHand({kSevenDots[3], 40, 41, 42, 43, 44});
        for (int k = 0; k < 3; ++k) {
            MJTILE& meld = Own(17 - k);
            meld.nFace = kSevenDots[k];
            meld.shown = 1;
            meld.meldState = 1;
        }
        game.LayoutHand(kOwnSeat);
        OwnTurn();
    }
    // A notification of the server through the sink.
    void Notify(DWORD code, const std::vector<std::pair<int, int>>& words, int bytes) {
        std::vector<BYTE> data(static_cast<size_t>(bytes), 0);
        for (const auto& [word, value] : words)
            WriteLe32(data.data() + 4 * word, static_cast<DWORD>(value));
        sink.DispatchNotification(code, data.data(), bytes);
        game.PumpMessages();
    }
    // The own hand sent again (221200) with the tiles.
    void ResendHand(const std::vector<int>& tiles) {
        std::vector<std::pair<int, int>> words = {{1, kOwnChair}, {2, static_cast<int>(tiles.size())}};
        for (size_t i = 0; i < tiles.size(); ++i)
            words.emplace_back(3 + static_cast<int>(i), tiles[i]);
        Notify(NOTIFY_HAND_RESENT, words, 12 + 4 * static_cast<int>(tiles.size()));
    }
    // Another chair's discard with the own claim bits.
    void Discard(int chair, int tile, int ownBits) {
        Notify(NOTIFY_TILE_DISCARDED, {{1, chair}, {6 + kOwnChair, ownBits}, {21, tile}}, 88);
    }

    // A left click on the own tile at the place, through the engine's input.
    void ClickOwnTile(int place) {
        const MJENTITY* entry = game.GetTileEntity(Own(place).nObject);
        ASSERT_NE(entry, nullptr) << "place " << place << " shows no tile";
        const int x = entry->entity->GetX();
        const int y = entry->entity->GetCenterY();
        InputController* input = game.GetInputController();
        input->OnMouseMove(x, y);
        input->OnLButtonDown(x, y, 0);
        input->OnLButtonUp(x, y, 0);
        game.PumpMessages();
        input->OnMouseMove(1, 1);
        game.PumpMessages();
    }
    // A tile word as the requests' hex shows it.
    static std::string KongTileHex(int tile) {
        BYTE bytes[4];
        WriteLe32(bytes, static_cast<DWORD>(tile));
        return tabletest::Hex(bytes, 4);
    }
    // The claim button k can be pressed.
    bool Clickable(int k) { return game.GetClaimButton(k)->IsClickable() != 0; }
    int KongFace() { return game.GetClaimButtonFace(game.m_pGangButton); }
    int Count(DWORD code) {
        int n = 0;
        for (DWORD c : request.Codes())
            n += c == code;
        return n;
    }

    CTableTestApp app;
    notifytest::CAreaInfo info;
    ScriptedRequest request{&app};
    WaitGame game;
    CMJGameNotify sink;
    HDC screen = nullptr;
};

// A click through the engine's input reaches the table: the own discard.
TEST_F(ClaimWaitTest, AClickOnAnOwnTileDiscardsIt) {
    OwnHand({40, 1, 2, 3});
    OwnTurn();
    ClickOwnTile(0);
    EXPECT_EQ(Count(221080), 1);
}

// Two kongs in the hand (four 1s and four 2s of characters) and a drawn
// tile: the kong button enters the pick, a second press leaves it.
const std::vector<int> kTwoKongs = {60, 0, 9, 18, 27, 1, 10, 19, 28, 50, 51, 52, 53, 54};

TEST_F(ClaimWaitTest, AWaitingClaimEndsWithTheServersNextWord) {
    enum End { kOtherPeng, kOtherDraw, kNextHand };
    const struct Case {
        const char* name;
        // The own claim answered 210050 on the 3 of characters (20).
        int claim;
        // The chair that threw it; the own hand.
        int discarder;
        std::vector<int> hand;
        End end;
    } cases[] = {
        {"a chi; chair 3 pengs the tile", CMJGame::kClaimChi, kPrevChair, {-1, 1, 3, 50, 51, 52}, kOtherPeng},
        {"a hu; chair 2 draws next", CMJGame::kClaimHu, kOtherChair, {-1, 2, 11, 50, 51, 52}, kOtherDraw},
        {"a peng; the hand ends (another chair won) and the next begins", CMJGame::kClaimPeng, kOtherChair,
         {-1, 2, 11, 50, 51, 52}, kNextHand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.ResetTable();
        OwnHand(c.hand);
        Discard(c.discarder, 20, 0x1 | 0x4 | 0x8 | 0x20);
        request.replies = {Reply(210050)};
        if (c.claim == CMJGame::kClaimPeng) {
            game.OnPengButton();
        } else if (c.claim == CMJGame::kClaimHu) {
            game.OnHuButton();
        } else {
            // The pick raises the 2 and the 4 (the offer sorted the hand).
            Own(PlaceOf(1)).raised = 1;
            Own(PlaceOf(3)).raised = 1;
            game.MeldChi();
        }
        ASSERT_TRUE(game.m_bClaimPending);
        switch (c.end) {
        case kOtherPeng:
            Notify(NOTIFY_PENG_MELD, {{3, kOtherChair}, {4, c.discarder}, {5, 20}, {6, 2}, {7, 11}}, 32);
            break;
        case kOtherDraw:
            Notify(NOTIFY_TILE_DRAWN, {{0, kPrevChair}, {1, -1}, {2, 30}}, 12);
            break;
        case kNextHand:
            game.ResetTable();
            break;
        }

        // The own turn later: the kong choice can be left again, and the
        // drawn tile thrown.
        request.sent.clear();
        request.replies.clear();
        OwnHand(kTwoKongs);
        OwnTurn();
        game.SetClaimButtonFace(game.m_pGangButton, CMJGame::kClaimFaceKong);
        game.OnGangButton();
        ASSERT_EQ(game.GetOperationMode(), 2);
        ASSERT_EQ(KongFace(), CMJGame::kClaimFaceCancel);
        game.OnGangButton();
        EXPECT_EQ(game.GetOperationMode(), 0) << "取消 leaves the pick";
        EXPECT_EQ(KongFace(), CMJGame::kClaimFaceKong);
        ClickOwnTile(0);
        EXPECT_EQ(Count(221080), 1) << "the drawn tile can be thrown";
    }
}

// A new table (a new hand, or the restore of a running one) starts with
// no claim waiting and no offer of the hand before.
TEST_F(ClaimWaitTest, ATableResetStartsWithoutAWaitingClaim) {
    OwnHand({-1, 2, 11, 50, 51, 52});
    Discard(kOtherChair, 20, 0x1 | 0x20);
    request.replies = {Reply(210050)};
    game.OnPengButton();
    ASSERT_TRUE(game.m_bClaimPending);
    game.ResetTable();
    EXPECT_FALSE(game.m_bClaimPending);
    EXPECT_FALSE(game.m_ClaimOffers[CMJGame::kClaimPeng].offered);
}

TEST_F(ClaimWaitTest, WhileAKongWaitsTheHandAndTheKongButtonSendNothing) {
    // An added kong on the own turn; the server lets the others rob it
    // first.
    PengOfSevensAndTheFourthDrawn();
    request.replies = {Reply(10), Reply(210050)};
    game.SetClaimButtonFace(game.m_pGangButton, CMJGame::kClaimFaceKong);
    game.OnGangButton();
    ASSERT_EQ(request.Codes(), (std::vector<DWORD>{229015, 229049}));
    ASSERT_TRUE(game.m_bClaimPending);

    request.sent.clear();
    game.OnGangButton();
    EXPECT_TRUE(request.sent.empty()) << "pressing it again does nothing";
    for (int place : {0, 1, 2}) {
        ClickOwnTile(place);
        EXPECT_TRUE(request.sent.empty()) << "a click on place " << place;
    }

    // An exposed kong claimed on another chair's discard waits the same
    // way, with no drawn tile at all.
    game.ResetTable();
    OwnHand({-1, kSevenDots[0], kSevenDots[1], kSevenDots[2], 1, 10, 40, 41});
    Discard(kPrevChair, kSevenDots[3], 0x2 | 0x20);
    OwnTurn();
    request.sent.clear();
    request.replies = {Reply(10), Reply(210050)};
    game.OnGangButton();
    ASSERT_EQ(request.Codes(), (std::vector<DWORD>{229015, 229045}));
    ASSERT_TRUE(game.m_bClaimPending);
    request.sent.clear();
    game.OnGangButton();
    for (int place : {1, 4, 5})
        ClickOwnTile(place);
    EXPECT_TRUE(request.sent.empty()) << "the pair 1, 10 is no kong pick";
    // Nor do the other claim buttons ask for the tile a second time.
    game.OnPengButton();
    game.OnChiButton();
    EXPECT_TRUE(request.sent.empty()) << "peng and chi while the kong waits";
}

// The own claims the server tells to wait: an added kong and a self-drawn
// hu on the own turn, a peng and a chi of another chair's discard.
enum class OwnWait { AddedKong, SelfDrawnHu, Peng, Chi };

class OwnWaitTest : public ClaimWaitTest {
protected:
    // The claim asked for (by its button, the robot on auto-play or the
    // pick) and told to wait; the requests it sent.
    std::vector<DWORD> Wait(OwnWait wait, bool robot) {
        game.ResetTable();
        game.ResetRuleState();
        switch (wait) {
        case OwnWait::AddedKong:
        case OwnWait::SelfDrawnHu:
            PengOfSevensAndTheFourthDrawn();
            if (wait == OwnWait::AddedKong) {
                game.OfferSelfKong();
                request.replies = {Reply(10), Reply(210050)};
            } else {
                game.OfferSelfHu(0x8);
                request.replies = {Reply(210050)};
            }
            break;
        case OwnWait::Peng:
            OwnHand({-1, 2, 11, 50, 51, 52});
            Discard(kOtherChair, 20, 0x1 | 0x20);
            request.replies = {Reply(210050)};
            break;
        case OwnWait::Chi:
            OwnHand({-1, 1, 3, 50, 51, 52});
            Discard(kPrevChair, 20, 0x4 | 0x20);
            request.replies = {Reply(210050)};
            break;
        }
        request.sent.clear();
        if (robot) {
            ActingRobotStep();
        } else if (wait == OwnWait::AddedKong) {
            game.OnGangButton();
        } else if (wait == OwnWait::SelfDrawnHu) {
            game.OnHuButton();
        } else if (wait == OwnWait::Peng) {
            game.OnPengButton();
        } else {
            Own(PlaceOf(1)).raised = 1;
            Own(PlaceOf(3)).raised = 1;
            game.MeldChi();
        }
        return request.Codes();
    }
    // One robot step at the tick it acts on.
    void ActingRobotStep() {
        game.m_nRobotPace = 2;
        game.m_nRobotTick = 1;
        game.RobotStep();
    }
};

// On auto-play the robot declares an added kong or a self-drawn hu that the
// server tells to wait: its steps send nothing more while the claim waits,
// however many there are, and play on once the server has decided.
TEST_F(OwnWaitTest, WhileItsOwnClaimWaitsTheRobotSendsNothing) {
    const struct Case {
        const char* name;
        OwnWait wait;
        std::vector<DWORD> claim;
    } cases[] = {
        {"an added kong", OwnWait::AddedKong, {229015, 229049}},
        {"a self-drawn hu", OwnWait::SelfDrawnHu, {229080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Wait(c.wait, true), c.claim);
        ASSERT_TRUE(game.m_bClaimPending);
        request.sent.clear();
        for (int tick = 0; tick < 10; ++tick)
            game.RobotStep();
        EXPECT_EQ(request.Codes(), std::vector<DWORD>{}) << "robot steps while the claim waits";

        // The server's next word ends the wait: the robot throws a tile.
        game.CancelClaimOptions();
        ActingRobotStep();
        EXPECT_EQ(request.Codes(), std::vector<DWORD>{221080});
    }
}

// Whatever calls them while an own claim waits (the robot, a time-out, a
// click queued before the wait began), the tile and button handlers send
// nothing.
TEST_F(OwnWaitTest, WhileAClaimWaitsNoTileOrButtonHandlerSends) {
    using Handler = std::function<void()>;
    // A tile handler on every own tile, twice (a pick click toggles).
    auto onEveryTile = [this](void (CMJGame::*click)(MJTILE*, MJENTITY*)) {
        return [this, click] {
            for (int place = 0; place < kHandRecords; ++place) {
                MJENTITY* entry =
                    Own(place).shown && Own(place).inHand ? game.GetTileEntity(Own(place).nObject) : nullptr;
                for (int twice = 0; entry != nullptr && twice < 2; ++twice)
                    (game.*click)(&Own(place), entry);
            }
        };
    };
    const std::pair<const char*, Handler> handlers[] = {
        {"discard click", onEveryTile(&CMJGame::OnDiscardClick)},
        {"kong pick click", onEveryTile(&CMJGame::OnKongPickClick)},
        {"chi pick click", onEveryTile(&CMJGame::OnChiPickClick)},
        {"hu button", [this] { game.OnHuButton(); }},
        {"pass button", [this] { game.OnPassButton(); }},
        {"peng button", [this] { game.OnPengButton(); }},
        {"kong button", [this] { game.OnGangButton(); }},
        {"chi button", [this] { game.OnChiButton(); }},
        {"robot step", [this] { ActingRobotStep(); }},
    };
    const std::pair<const char*, OwnWait> waits[] = {{"an added kong waits", OwnWait::AddedKong},
                                                     {"a self-drawn hu waits", OwnWait::SelfDrawnHu},
                                                     {"a peng waits", OwnWait::Peng},
                                                     {"a chi waits", OwnWait::Chi}};
    for (const auto& [waitName, wait] : waits) {
        for (const auto& [handlerName, handler] : handlers) {
            SCOPED_TRACE(std::string(waitName) + ", " + handlerName);
            ASSERT_FALSE(Wait(wait, false).empty());
            ASSERT_TRUE(game.m_bClaimPending);
            request.sent.clear();
            handler();
            EXPECT_EQ(request.Codes(), std::vector<DWORD>{});
        }
    }
}

TEST_F(ClaimWaitTest, TheOffersOfADiscardEndWithItsClaimWindow) {
    const struct Case {
        const char* name;
        bool pass; // the own player passes first; else the window runs out
    } cases[] = {{"passed", true}, {"the window ran out", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.ResetTable();
        game.ResetRuleState();
        // Chair 2 throws a 5 of characters; the own seat may peng it.
        OwnHand({-1, 4, 13, 0, 9, 18, 27, 1, 10, 19, 28, 50, 51, 52});
        Discard(kPrevChair, 22, 0x1 | 0x20);
        ASSERT_TRUE(Clickable(CMJGame::kClaimPeng));
        if (c.pass)
            game.OnPassButton();
        // The own draw, and a choice among two kongs cancelled.
        request.replies = {Reply(10, {0, 60, 100, 0, 0, 0, 0, 0})};
        ASSERT_EQ(game.DrawOwnTile(), 1);
        OwnTurn();
        game.SetClaimButtonFace(game.m_pGangButton, CMJGame::kClaimFaceKong);
        game.OnGangButton();
        ASSERT_EQ(game.GetOperationMode(), 2);
        game.OnGangButton();
        EXPECT_FALSE(Clickable(CMJGame::kClaimPeng)) << "碰 of a discard long gone";
        EXPECT_FALSE(Clickable(CMJGame::kClaimPass));
        EXPECT_FALSE(game.m_ClaimOffers[CMJGame::kClaimPeng].offered);
    }
}

// With the 1 of characters wild, the white dragon stands for its face; a
// kong is still four tiles of one face.
class WildKongTest : public ClaimWaitTest {
protected:
    void SetUp() override {
        ClaimWaitTest::SetUp();
        info.SetStart(34, 0);
        OwnTurn();
    }
};

TEST_F(WildKongTest, TheKongChoiceCountsFacesNotWildTiles) {
    const struct Case {
        const char* name;
        std::vector<int> hand;
        std::vector<DWORD> sent;
        int kongTile; // word 5 of the kong request
    } cases[] = {
        {"four white dragons and a wild tile", {kWhite[0], kWhite[1], kWhite[2], kWhite[3], 9, 40, 41}, {229047},
         kWhite[0]},
        {"three wild tiles and a white dragon", {kWhite[0], 0, 9, 18, 40, 41, 42}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnHand(c.hand);
        request.sent.clear();
        game.SetClaimButtonFace(game.m_pGangButton, CMJGame::kClaimFaceKong);
        game.OnGangButton();
        EXPECT_EQ(request.Codes(), c.sent);
        if (c.kongTile >= 0 && !request.sent.empty()) {
            EXPECT_EQ(request.sent[0].hex.substr(5 * 9, 8), KongTileHex(c.kongTile));
        }
        game.CancelKongChoice();
    }
}

TEST_F(WildKongTest, TheRobotDeclaresTheKongOfFourTilesOfAFace) {
    OwnHand({kSevenDots[0], 0, 9, kWhite[0], kWhite[1], kSevenDots[1], kSevenDots[2], kSevenDots[3], 40});
    game.SetClaimButtonFace(game.m_pGangButton, CMJGame::kClaimFaceKong);
    game.RobotSelfKong();
    ASSERT_EQ(request.Codes(), (std::vector<DWORD>{229047}));
    EXPECT_EQ(request.sent[0].hex.substr(5 * 9, 8), KongTileHex(kSevenDots[0]));
}

// The draw reply's words 4 and 5 count the tiles taken from the wall; a
// kong is offered while fewer than 114 are taken. Words that no wall holds
// offer nothing.
TEST_F(ClaimWaitTest, TheDrawsWallCountsDecideTheKongOffer) {
    const struct Case {
        int front;
        int back;
        bool offered;
    } cases[] = {
        {0, 0, true},         {100, 13, true},      {100, 14, false},       {-1, 0, false},
        {0, INT_MIN, false},  {INT_MAX, 1, false},  {1, INT_MAX, false},    {INT_MAX, INT_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.front) + "," + std::to_string(c.back));
        game.ResetTable();
        OwnHand({-1, 0, 9, 18, 27, 50, 51, 52});
        request.replies = {Reply(10, {0, 60, 100, 0, c.front, c.back, 0, 0})};
        ASSERT_EQ(game.DrawOwnTile(), 1);
        EXPECT_EQ(Clickable(CMJGame::kClaimKong), c.offered);
    }
}

// A tile locked while it is dragged (a flower drawn meanwhile) is refused
// at the drop: the drag ends and the tile goes back, and the next drag can
// start.
TEST_F(ClaimWaitTest, ARefusedDropEndsTheDrag) {
    OwnHand({-1, 40, 41, 42, 43});
    OwnTurn();
    Entity* tile = game.GetTileEntity(Own(1).nObject)->entity;
    const int x = tile->GetX();
    const int y = tile->GetCenterY();
    const LONG depth = tile->GetZ();
    InputController* input = game.GetInputController();
    input->OnMouseMove(x, y);
    input->OnRButtonDown(x, y, 0);
    game.PumpMessages();
    ASSERT_TRUE(game.m_drag.active);
    input->OnMouseMove(x + 60, y);
    game.PumpMessages();
    Own(1).locked = 1;
    input->OnRButtonUp(tile->GetX(), y, 0);
    game.PumpMessages();
    EXPECT_FALSE(game.m_drag.active);
    EXPECT_EQ(tile->GetZ(), depth);
    EXPECT_EQ(tile->GetX(), x) << "the tile is back in its place";
    EXPECT_EQ(Own(1).nFace, 40);

    Own(1).locked = 0;
    Entity* other = game.GetTileEntity(Own(3).nObject)->entity;
    input->OnMouseMove(other->GetX(), other->GetCenterY());
    input->OnRButtonDown(other->GetX(), other->GetCenterY(), 0);
    game.PumpMessages();
    EXPECT_TRUE(game.m_drag.active);
    EXPECT_EQ(game.m_drag.index, 3) << "the next drag starts";
    input->OnRButtonUp(other->GetX(), other->GetCenterY(), 0);
    game.PumpMessages();
}

// After a peng, while another chair runs wild-tile discards, a cancelled
// kong choice locks nothing: the turn began without a draw.
TEST_F(ClaimWaitTest, ACancelledKongChoiceAfterAPengLocksNothingForAWildRun) {
    info.SetStart(34, 36); // the 1 of bamboo is wild
    OwnHand({-1, 0, 9, 18, 27, 1, 10, 19, 28, 50, 51, 44, 53, 80});
    // An earlier own turn drew the 2 of characters 28, still in the hand.
    game.m_nLastDrawnTile = 28;
    // Chair 3 throws the wild tile, chair 2 a 9 of bamboo the own seat pengs.
    Discard(kOtherChair, 45, 0);
    Discard(kPrevChair, 62, 0x1 | 0x20);
    ASSERT_GT(game.m_nWildDiscardRun[kOtherChair], 0);
    request.replies = {Reply(10), Reply(10)};
    game.OnPengButton();
    ASSERT_EQ(Count(229025), 1);
    OwnTurn();
    game.SetClaimButtonFace(game.m_pGangButton, CMJGame::kClaimFaceKong);
    if (!game.HasDrawnTile(kOwnSeat)) {
        // The pick is entered by the choice itself.
        game.PrepareKongChoice();
        game.CancelKongChoice();
    } else {
        game.OnGangButton();
        ASSERT_EQ(game.GetOperationMode(), 2);
        game.OnGangButton();
    }
    EXPECT_EQ(game.GetOperationMode(), 0);
    int locked = 0;
    for (const MJTILE& record : game.m_handTiles[kOwnSeat])
        locked += record.shown && record.inHand && record.locked;
    EXPECT_EQ(locked, 0);
}

// ---- The own tiles laid anew.

// The faces of the own held tiles that take clicks (not locked).
std::vector<int> FreeFaces(WaitGame& game) {
    std::vector<int> faces;
    for (int place = 0; place <= 13; ++place) {
        const MJTILE& record = game.m_handTiles[kOwnSeat][place];
        if (record.shown && record.inHand && !record.locked)
            faces.push_back(record.nFace);
    }
    std::sort(faces.begin(), faces.end());
    return faces;
}

// The server sends the own hand again (221200, in id order) on the own turn:
// the turn's locks go with the tiles they mean, not with the places.
TEST_F(ClaimWaitTest, TheHandSentAgainKeepsTheTurnsLocksOnTheirTiles) {
    const struct Case {
        const char* name;
        std::vector<int> hand;   // places from 0 as the turn laid them
        std::vector<int> locked; // places the turn locked
        int wildRunChair;        // another chair's wild-tile run, or -1
        int drawn;               // the tile drawn last
        int forbidden;           // a tile whose face may not go, or -1
        std::vector<int> resent;
        std::vector<int> free;   // the faces that may go afterwards
    } cases[] = {
        {"a wild-tile run: only the drawn tile", {33, 60, 50, 1}, {1, 2, 3}, kPrevChair, 33, -1, {1, 33, 50, 60}, {33}},
        {"a held flower: only the flower", {50, 140, 60, 1}, {0, 2, 3}, -1, 50, -1, {1, 50, 60, 140}, {140}},
        {"after a peng: not the forbidden face", {-1, 60, 33, 1}, {2}, -1, -1, 33, {1, 33, 60}, {1, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.ResetTable();
        game.ResetRuleState();
        OwnHand(c.hand);
        for (int place : c.locked)
            Own(place).locked = 1;
        if (c.wildRunChair >= 0)
            game.m_nWildDiscardRun[c.wildRunChair] = 1;
        game.m_nLastDrawnTile = c.drawn;
        game.m_nForbiddenIndex[0] = c.forbidden >= 0 ? game.GetTileIndex(c.forbidden) : 0;
        game.LayoutHand(kOwnSeat);
        OwnTurn();
        ASSERT_EQ(FreeFaces(game), c.free) << "as the turn left them";

        std::vector<std::pair<int, int>> words = {{1, kOwnChair}, {2, static_cast<int>(c.resent.size())}};
        for (size_t i = 0; i < c.resent.size(); ++i)
            words.emplace_back(3 + static_cast<int>(i), c.resent[i]);
        Notify(NOTIFY_HAND_RESENT, words, 12 + 4 * static_cast<int>(c.resent.size()));
        EXPECT_EQ(FreeFaces(game), c.free);
        if (c.wildRunChair >= 0) {
            EXPECT_EQ(Own(0).nFace, c.drawn) << "the drawn tile stands in place 0, where the time-out throws";
        }
    }
}

// Entering the table on the own turn while a flower waits for its
// replacement: the start of play locks all but the flower, the restore's
// sort moves the tiles, and the flower still is the one that may go.
TEST_F(ClaimWaitTest, ARestoreOnTheOwnTurnLeavesOnlyTheHeldFlowerFree) {
    info.SetStart(13, kOwnChair);
    info.SetStart(14, 0x100);
    const std::vector<int> dealt = {50, 140, 1, 60};
    WriteLe32(info.area + tablestate::kChairStartValuesOffset + 4 * kOwnChair, static_cast<DWORD>(dealt.size()));
    for (size_t i = 0; i <= dealt.size(); ++i)
        WriteLe32(info.area + tablestate::kDealtTilesOffset + 4 * i,
                  static_cast<DWORD>(i < dealt.size() ? dealt[i] : -1));
    game.RestoreRunningGame();
    ASSERT_EQ(game.KW_GetPointTo(), 6);
    EXPECT_EQ(FreeFaces(game), std::vector<int>{140});
    // A click on the flower asks for its replacement; a plain tile is refused.
    request.sent.clear();
    request.replies = {Reply(10, {0, -1, 0, 0, 0, 0, 0, 0})};
    for (int place = 0; place <= 3; ++place)
        if (Own(place).nFace != 140)
            ClickOwnTile(place);
    EXPECT_TRUE(request.sent.empty());
    ClickOwnTile(PlaceOf(140));
    EXPECT_EQ(Count(221080), 0);
    EXPECT_EQ(request.sent.size(), 1u);
}

// The chi pick runs out and the own seat draws: from then on a click is no
// chi pick any more, also while the drawn tile still flies in; once it has
// landed, a click discards.
TEST_F(ClaimWaitTest, AChiPickThatRanOutPicksNoMore) {
    OwnHand({-1, 1, 3, 50, 51, 52});
    Discard(kPrevChair, 20, 0x4 | 0x20);
    ASSERT_TRUE(Clickable(CMJGame::kClaimChi));
    game.OnChiButton();
    ASSERT_EQ(game.GetOperationMode(), 3);
    // The time-out's draw.
    request.sent.clear();
    request.replies = {Reply(10, {0, 70, 100, 0, 0, 0, 0, 0})};
    game.DrawAfterClaimWindow();
    ASSERT_TRUE(game.HasDrawnTile(kOwnSeat));
    ClickOwnTile(1);
    ClickOwnTile(2);
    EXPECT_EQ(Own(1).raised + Own(2).raised, 0) << "no tile picked";
    EXPECT_EQ(request.Codes(), std::vector<DWORD>{229000}) << "the draw only";
    for (int frame = 0; frame < 100; ++frame) {
        m_clock->Advance(static_cast<uint64_t>(game.GetFrameInterval()));
        game.StepFrame(nullptr, 0);
        game.PumpMessages();
    }
    ClickOwnTile(0);
    EXPECT_EQ(Count(221080), 1);
}

// A chi pick still open when the hand ends closes with it: its clicks
// would claim a tile of a hand that is over.
TEST_F(ClaimWaitTest, AChiPickOpenWhenTheHandEndsPicksNoMore) {
    OwnHand({-1, 1, 3, 50, 51, 52});
    Discard(kPrevChair, 20, 0x4 | 0x20);
    game.OnChiButton();
    ASSERT_EQ(game.GetOperationMode(), 3);
    request.sent.clear();
    std::vector<BYTE> result(static_cast<size_t>(CMJGameNotify::kResultHeadSize), 0);
    WriteLe32(result.data() + 4 * 169, static_cast<DWORD>(-1));
    WriteLe32(result.data() + 4 * 170, static_cast<DWORD>(-1));
    game.SetPlaying(); // the hand in play
    game.OnRoundResult(result.data(), static_cast<int>(result.size()));
    game.PumpMessages();
    EXPECT_EQ(game.GetOperationMode(), 0);
    ClickOwnTile(1);
    ClickOwnTile(2);
    EXPECT_EQ(Own(1).raised + Own(2).raised, 0) << "no tile picked";
    EXPECT_TRUE(request.sent.empty()) << "nothing claimed after the hand";
}

// The hand sent again is the whole hand: a shorter one leaves no older tile
// shown after its own, a longer one never writes over a laid meld.
TEST_F(ClaimWaitTest, TheHandSentAgainShowsItsTilesAndNoOthers) {
    const auto held = [this] {
        std::vector<int> faces;
        for (int place = 0; place < kHandRecords; ++place)
            if (Own(place).shown && Own(place).inHand)
                faces.push_back(Own(place).nFace);
        return faces;
    };
    const auto melded = [this] {
        std::vector<int> faces;
        for (int place = 0; place < kHandRecords; ++place)
            if (Own(place).shown && !Own(place).inHand)
                faces.push_back(Own(place).nFace);
        return faces;
    };
    const auto resend = [this](const std::vector<int>& tiles) { ResendHand(tiles); };
    // Two pengs laid (groups from places 17 and 13), five tiles held.
    OwnHand({-1, 1, 2, 3, 50, 51});
    for (int k = 0; k < 3; ++k) {
        for (int top : {17, 13}) {
            MJTILE& meld = Own(top - k);
            meld.nFace = top == 17 ? kSevenDots[k] : kWhite[k];
            meld.shown = 1;
            meld.inHand = 0;
            meld.meldState = 1;
        }
    }
    game.LayoutHand(kOwnSeat);
    const std::vector<int> melds = melded();

    resend({1, 2, 3});
    EXPECT_EQ(held(), (std::vector<int>{1, 2, 3}));
    resend({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(held(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(melded(), melds);
}

// ---- The turn's draw in another chair's run of wild-tile discards.

// The 1 of bamboo is wild (36, 45, 54, 63) and chair 3 has thrown one: the
// own seat may throw only the tile its turn drew, whichever way that tile
// came into the drawn-tile place, and a sort or the hand sent again does
// not change which tiles may go.
class WildRunDrawTest : public ClaimWaitTest {
protected:
    // The 6 of characters, drawn on an earlier own turn and kept.
    static constexpr int kKept = 23;
    // This turn's tile in the drawn-tile place: the 8 of bamboo.
    static constexpr int kDrawn = 70;
    static constexpr int kFlower = 140;

    void SetUp() override {
        ClaimWaitTest::SetUp();
        info.SetStart(34, 36);
        // The sort's sweep, as the scene makes it.
        game.m_pHandSprite = game.CreateSprite(2, -100, -100, 0, 0, 0, 40, 40, "hand", 0xff00ff);
        game.m_dwHandEvent = game.NewEventId();
    }

    void Post(DWORD msg) {
        game.GetObjectManager().PostEngineMessage(msg, nullptr);
        game.PumpMessages();
    }
    void RunFrames(int ms) {
        for (int elapsed = 0; elapsed < ms; elapsed += game.GetFrameInterval()) {
            m_clock->Advance(static_cast<uint64_t>(game.GetFrameInterval()));
            game.StepFrame(nullptr, 0);
            game.PumpMessages();
        }
    }
    // The own seat draws kKept, throws another tile and keeps kKept; then
    // chair 3 throws a wild tile.
    void EarlierTurnThenWildRun(const std::vector<int>& hand, int thrown) {
        OwnHand(hand);
        request.replies = {Reply(10, {0, kKept, 100, 0, 0, 0, 0, 0})};
        ASSERT_EQ(game.DrawOwnTile(), 1);
        OwnTurn();
        request.replies = {Reply(10)};
        ClickOwnTile(PlaceOf(thrown));
        ASSERT_EQ(Count(221080), 1);
        Notify(NOTIFY_TILE_DISCARDED, {{1, kOwnChair}, {21, thrown}}, 88);
        RunFrames(1000);
        Discard(kOtherChair, 45, 0);
        ASSERT_GT(game.m_nWildDiscardRun[kOtherChair], 0);
        request.sent.clear();
    }
    // The own turn laid directly: the hand, the earlier turn's draw still
    // recorded, another chair's wild-tile run on.
    void OwnTurnInWildRun(const std::vector<int>& hand) {
        OwnHand(hand);
        game.m_nLastDrawnTile = kKept;
        game.m_nWildDiscardRun[kOtherChair] = 1;
        OwnTurn();
    }

    // The client enters the table with the own hand (place 0 first) and the
    // start record's turn words: the chair to play and word 14.
    void RestoreWithHand(const std::vector<int>& held, int toPlay, int turnBits) {
        info.SetStart(13, toPlay);
        info.SetStart(14, turnBits);
        WriteLe32(info.area + tablestate::kChairStartValuesOffset + 4 * kOwnChair, static_cast<DWORD>(held.size()));
        for (size_t i = 0; i <= held.size(); ++i)
            WriteLe32(info.area + tablestate::kDealtTilesOffset + 4 * i,
                      static_cast<DWORD>(i < held.size() ? held[i] : -1));
        game.RestoreRunningGame();
    }
    // The same on the own turn, its rule state naming the tile drawn last
    // and chair 3's run of wild discards on.
    void RestoreOwnTurnInWildRun(int turnBits, int lastDrawn) {
        info.SetRuleState(0, lastDrawn);
        info.SetRuleState(1 + kOtherChair, 1);
        RestoreWithHand({kDrawn, 41, 1, kKept, 40, 10, 2, 11, 20, 50, 42, 43, 44, 51}, kOwnChair, turnBits);
        ASSERT_TRUE(game.HasDrawnTile(kOwnSeat));
        ASSERT_EQ(game.KW_GetPointTo(), 6);
    }

    // The tiles a click throws: every held tile is clicked, and the server
    // refuses each throw, so the hand stays as it is for the next click.
    std::vector<int> ClickThrows() {
        request.sent.clear();
        request.replies.assign(kHandRecords, Reply(GS_REFUSED));
        for (int place = 0; place < kHandRecords; ++place)
            if (Own(place).shown && Own(place).inHand)
                ClickOwnTile(place);
        std::vector<int> tiles = ThrownTiles();
        std::sort(tiles.begin(), tiles.end());
        return tiles;
    }
    // The tile the robot throws on auto-play (refused as well), -1 none.
    int RobotThrow() {
        request.sent.clear();
        request.replies.assign(1, Reply(GS_REFUSED));
        game.m_nRobotPace = 2;
        game.m_nRobotTick = 1;
        game.RobotStep();
        const std::vector<int> tiles = ThrownTiles();
        return tiles.size() == 1 ? tiles[0] : -1;
    }
    // The tiles thrown (221080) and the flowers handed in (229060).
    std::vector<int> ThrownTiles() {
        std::vector<int> tiles;
        for (const auto& sent : request.sent) {
            if (sent.code != 221080 && sent.code != GR_FLOWER)
                continue;
            // The tile word, little-endian: word 26 of a discard, 4 of a flower.
            const std::string word = sent.hex.substr((sent.code == GR_FLOWER ? 4 : 26) * 9, 8);
            int tile = 0;
            for (int b = 3; b >= 0; --b)
                tile = tile * 256 + std::stoi(word.substr(static_cast<size_t>(2 * b), 2), nullptr, 16);
            tiles.push_back(tile);
        }
        request.sent.clear();
        request.replies.clear();
        return tiles;
    }
    std::vector<int> HeldTiles() {
        std::vector<int> tiles;
        for (int place = 0; place < kHandRecords; ++place)
            if (Own(place).shown && Own(place).inHand)
                tiles.push_back(Own(place).nFace);
        std::sort(tiles.begin(), tiles.end());
        return tiles;
    }
    // 理牌 pressed, and its sweep run to its end.
    void PressSort() {
        Post(kEvSortButton);
        RunFrames(3000);
        ASSERT_FALSE(game.IsKeyBusy(game.m_dwHandEvent)) << "the sweep has ended";
    }
    // The server sends the own hand again, in tile id order.
    void ResendHand() {
        const std::vector<int> tiles = HeldTiles();
        std::vector<std::pair<int, int>> words = {{1, kOwnChair}, {2, static_cast<int>(tiles.size())}};
        for (size_t i = 0; i < tiles.size(); ++i)
            words.emplace_back(3 + static_cast<int>(i), tiles[i]);
        Notify(NOTIFY_HAND_RESENT, words, 12 + 4 * static_cast<int>(tiles.size()));
        RunFrames(3000);
    }
    // What may go as the turn left it, after 理牌 and after the hand sent
    // again: the free tiles, and the tile the robot throws (-1: not checked).
    void ExpectTheSameTilesMayGo(const std::vector<int>& free, int robot) {
        const std::pair<const char*, std::function<void()>> steps[] = {
            {"as the turn left it", [] {}},
            {"after 理牌", [this] { PressSort(); }},
            {"after the hand sent again", [this] { ResendHand(); }},
        };
        for (const auto& [name, step] : steps) {
            SCOPED_TRACE(name);
            step();
            EXPECT_EQ(ClickThrows(), free);
            if (robot >= 0) {
                EXPECT_EQ(RobotThrow(), robot);
                EXPECT_EQ(Own(0).nFace, robot) << "place 0, which the time-out throws";
            }
        }
    }
};

// The own seat claims an exposed kong by its button; the replacement is the
// turn's draw. A 理牌 pressed while the claim was open ends after the kong.
TEST_F(WildRunDrawTest, AfterAnExposedKongOnlyItsReplacementMayGo) {
    for (const bool sortBeforeTheKong : {false, true}) {
        SCOPED_TRACE(sortBeforeTheKong ? "理牌 pressed before the kong" : "no sweep under way");
        game.ResetTable();
        game.ResetRuleState();
        EarlierTurnThenWildRun({-1, kSevenDots[0], kSevenDots[1], kSevenDots[2], 1, 10, 40, 41}, 41);
        Discard(kPrevChair, kSevenDots[3], 0x2 | 0x20);
        ASSERT_TRUE(Clickable(CMJGame::kClaimKong));
        if (sortBeforeTheKong) {
            Post(kEvSortButton);
            ASSERT_TRUE(game.IsKeyBusy(game.m_dwHandEvent));
        }
        request.replies = {Reply(10), Reply(10, {0, kDrawn, 120, 0, 0, 0, 0, 0})};
        Post(kEvGangButton);
        ASSERT_EQ(request.Codes(), (std::vector<DWORD>{229015, 229045}));
        RunFrames(3000);
        ExpectTheSameTilesMayGo({kDrawn}, kDrawn);
    }
}

// Every other way a tile comes into the drawn-tile place makes it the
// turn's draw the same way; a turn begun with a claim drew nothing.
TEST_F(WildRunDrawTest, EveryTileTheTurnPutsInTheDrawnPlaceIsItsDraw) {
    const struct Case {
        const char* name;
        std::function<void()> turn;
        std::vector<int> free; // empty: every held tile
        int robot;
    } cases[] = {
        {"the own draw",
         [this] {
             EarlierTurnThenWildRun({-1, 1, 10, 40, 41, 42}, 42);
             Discard(kPrevChair, 33, 0x20);
             request.replies = {Reply(10, {0, kDrawn, 101, 0, 0, 0, 0, 0})};
             game.DrawAfterClaimWindow();
         },
         {kDrawn}, kDrawn},
        {"a concealed kong",
         [this] {
             OwnTurnInWildRun({kSevenDots[3], kSevenDots[0], kSevenDots[1], kSevenDots[2], kKept, 1, 10, 40});
             game.m_nLastDrawnTile = kSevenDots[3];
             game.SetClaimButtonFace(game.m_pGangButton, CMJGame::kClaimFaceKong);
             request.replies = {Reply(10, {0, kDrawn, 120, 0, 0, 0, 0, 0})};
             Post(kEvGangButton);
             ASSERT_EQ(request.Codes(), std::vector<DWORD>{229047});
         },
         {kDrawn}, kDrawn},
        {"an added kong",
         [this] {
             PengOfSevensAndTheFourthDrawn();
             Own(5).nFace = kKept;
             game.LayoutHand(kOwnSeat);
             game.m_nWildDiscardRun[kOtherChair] = 1;
             game.SetClaimButtonFace(game.m_pGangButton, CMJGame::kClaimFaceKong);
             request.replies = {Reply(10), Reply(10, {0, kDrawn, 120, 0, 0, 0, 0, 0})};
             Post(kEvGangButton);
             ASSERT_EQ(request.Codes(), (std::vector<DWORD>{229015, 229049}));
         },
         {kDrawn}, kDrawn},
        {"a flower's replacement",
         [this] {
             OwnTurnInWildRun({kFlower, kKept, 1, 10, 40});
             request.replies = {Reply(10, {0, kDrawn, 120, 0, 0, 0, 0, 0})};
             ClickOwnTile(0);
             RunFrames(1000);
             ASSERT_EQ(Own(0).nFace, kDrawn);
         },
         {kDrawn}, kDrawn},
        {"a draw the server made for the own seat",
         [this] {
             OwnTurnInWildRun({-1, kKept, 1, 10, 40, 41, 42});
             Notify(NOTIFY_TILE_DRAWN, {{0, kOwnChair}, {1, kDrawn}, {2, 101}}, 12);
         },
         {kDrawn}, kDrawn},
        {"a flower the server replaced for the own seat",
         [this] {
             OwnTurnInWildRun({kFlower, kKept, 1, 10, 40});
             Notify(NOTIFY_FLOWER_REPLACED, {{3, kOwnChair}, {4, kFlower}, {5, kDrawn}, {6, 120}}, 28);
         },
         {kDrawn}, kDrawn},
        {"an exposed kong that waited, laid by the server",
         [this] {
             OwnTurnInWildRun({-1, kSevenDots[0], kSevenDots[1], kSevenDots[2], kKept, 1, 10, 40});
             Discard(kPrevChair, kSevenDots[3], 0x2 | 0x20);
             request.replies = {Reply(10), Reply(210050)};
             Post(kEvGangButton);
             ASSERT_TRUE(game.m_bClaimPending);
             Notify(NOTIFY_EXPOSED_KONG,
                    {{3, kOwnChair}, {4, kPrevChair}, {5, kSevenDots[3]}, {6, kSevenDots[0]}, {7, kSevenDots[1]},
                     {8, kSevenDots[2]}, {10, kDrawn}, {11, 120}},
                    48);
         },
         {kDrawn}, kDrawn},
        {"a restore on the own turn, its rule state naming the drawn tile",
         [this] { RestoreOwnTurnInWildRun(0x100, kDrawn); }, {kDrawn}, kDrawn},
        {"a peng: no draw",
         [this] {
             OwnTurnInWildRun({-1, 2, 11, kKept, 1, 10, 40, 41});
             Discard(kPrevChair, 29, 0x1 | 0x20);
             request.replies = {Reply(10)};
             Post(kEvPengButton);
             ASSERT_EQ(Count(229025), 1);
         },
         {}, -1},
        {"a peng that waited, laid by the server: no draw",
         [this] {
             OwnTurnInWildRun({-1, 2, 11, kKept, 1, 10, 40, 41});
             Discard(kPrevChair, 29, 0x1 | 0x20);
             request.replies = {Reply(210050)};
             Post(kEvPengButton);
             ASSERT_TRUE(game.m_bClaimPending);
             Notify(NOTIFY_PENG_MELD, {{3, kOwnChair}, {4, kPrevChair}, {5, 29}, {6, 2}, {7, 11}}, 32);
             ASSERT_FALSE(game.m_bClaimPending);
         },
         {}, -1},
        {"a chi that waited, laid by the server: no draw",
         [this] {
             OwnTurnInWildRun({-1, 0, 1, kKept, 10, 40, 41, 42});
             Discard(kPrevChair, 2, 0x4 | 0x20);
             request.replies = {Reply(210050)};
             game.OnChiButton();
             ClickOwnTile(PlaceOf(0));
             ClickOwnTile(PlaceOf(1));
             ASSERT_TRUE(game.m_bClaimPending);
             Notify(NOTIFY_CHI_MELD, {{3, kOwnChair}, {4, kPrevChair}, {5, 2}, {6, 0}, {7, 1}}, 32);
             ASSERT_FALSE(game.m_bClaimPending);
         },
         {}, -1},
        // The rule state names the tile drawn on an earlier turn, which the
        // hand still holds: a turn begun by a claim drew none.
        {"a restore on the own turn begun by a peng", [this] { RestoreOwnTurnInWildRun(0x100 | 0x40, kKept); }, {},
         -1},
        {"a restore on the own turn begun by a chi", [this] { RestoreOwnTurnInWildRun(0x100 | 0x20, kKept); }, {},
         -1},
        {"a restore into another chair's claim window, the own peng that waited laid by the server",
         [this] {
             info.SetRuleState(0, kKept);
             info.SetRuleState(1 + kOtherChair, 1);
             RestoreWithHand({2, 11, kKept, 1, 10, 40, 41, 42, 43, 44, 50, 51, 52}, kOwnChair, 0x1);
             ASSERT_FALSE(game.HasDrawnTile(kOwnSeat));
             Notify(NOTIFY_PENG_MELD, {{3, kOwnChair}, {4, kPrevChair}, {5, 29}, {6, 2}, {7, 11}}, 32);
             ASSERT_EQ(game.KW_GetPointTo(), 6);
         },
         {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.ResetTable();
        game.ResetRuleState();
        request.sent.clear();
        c.turn();
        RunFrames(1000);
        ExpectTheSameTilesMayGo(c.free.empty() ? HeldTiles() : c.free, c.robot);
    }
}

// A flower the server replaces or draws for the own seat, with no wild-tile
// run: the turn's locks begin from the hand as it then stands. The flower's
// lock goes with the flower; a drawn flower is the only tile that may go.
TEST_F(WildRunDrawTest, AFlowerTheServerReplacesOrDrawsLocksByTheHandAsItStands) {
    const auto flowerLocked = [this](const std::vector<int>& hand) {
        OwnHand(hand);
        OwnTurn();
        game.DimAllButFlowers();
        game.LayoutHand(kOwnSeat);
        ASSERT_EQ(ClickThrows(), std::vector<int>{kFlower}) << "the held flower alone may go";
    };
    const auto replaced = [this](int replacement) {
        Notify(NOTIFY_FLOWER_REPLACED, {{3, kOwnChair}, {4, kFlower}, {5, replacement}, {6, 120}}, 28);
    };
    const struct Case {
        const char* name;
        std::function<void()> turn;
        std::vector<int> free; // empty: every held tile
    } cases[] = {
        {"the drawn flower replaced",
         [&] {
             flowerLocked({kFlower, kKept, 1, 10, 40});
             replaced(kDrawn);
         },
         {}},
        {"a flower held beside a plain draw replaced",
         [&] {
             flowerLocked({kDrawn, kKept, kFlower, 1, 10});
             replaced(41);
         },
         {}},
        {"a flower the server drew for the own seat",
         [this] { Notify(NOTIFY_TILE_DRAWN, {{0, kOwnChair}, {1, kFlower}, {2, 101}}, 12); }, {kFlower}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.ResetTable();
        game.ResetRuleState();
        OwnHand({-1, kKept, 1, 10, 40, 41});
        request.sent.clear();
        c.turn();
        RunFrames(1000);
        ASSERT_EQ(game.KW_GetPointTo(), 6);
        ExpectTheSameTilesMayGo(c.free.empty() ? HeldTiles() : c.free, -1);
    }
}

// ---- The own hand sent again, shorter than the one it replaces.

// The places after the shorter hand hold nothing any more: the next throw
// closes its gap with the hand's own tiles and brings back none of the old
// hand's, whichever tile goes.
TEST_F(ClaimWaitTest, AShorterHandSentAgainBringsNoOldTileBackWithTheNextThrow) {
    const std::vector<int> oldHand = {40, 0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 44, 48, 52};
    const std::vector<int> resent = {41, 1, 5, 9, 13};
    const auto held = [this] {
        std::vector<int> faces;
        for (int place = 0; place < kHandRecords; ++place)
            if (Own(place).shown && Own(place).inHand)
                faces.push_back(Own(place).nFace);
        std::sort(faces.begin(), faces.end());
        return faces;
    };
    for (const int thrown : resent) {
        SCOPED_TRACE(thrown);
        OwnHand(oldHand);
        ResendHand(resent);
        std::vector<int> stillHeld;
        for (int place = static_cast<int>(resent.size()); place <= kLastHandPlace; ++place)
            if (Own(place).shown || Own(place).inHand)
                stillHeld.push_back(place);
        EXPECT_EQ(stillHeld, std::vector<int>{}) << "places after the hand that still hold a tile";
        OwnTurn();
        ClickOwnTile(PlaceOf(thrown));
        ASSERT_EQ(Count(221080), 1);
        std::vector<int> left = resent;
        left.erase(std::find(left.begin(), left.end(), thrown));
        std::sort(left.begin(), left.end());
        EXPECT_EQ(held(), left);
        request.sent.clear();
    }
}

} // namespace
} // namespace claimwait
