#pragma once
// A product table for the game object's tests: started on the headless
// engine without a view, with its tile sprites and controls made, and with
// the operations of the table's other parts replaced by ones that note their
// calls (and answer what the test sets), so that the routing, the pools and
// the tile handlers can be followed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/GameApp.h"
#include "engine/InputController.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "tests/engine/TestSupport.h"
#include "tests/table/TableTestApp.h"
#include "tests/table/TableTestKit.h"

namespace tabletest {

// Calls of the other parts' operations, by name ("LayoutHand 3").
class CTestGame : public CMJGameEx, public CallLog {
public:

    // What the turn state, the hand and the layout answer.
    int operationMode = 0;
    int pointTo = 0;
    BOOL drawnTile = FALSE;
    std::vector<int> raisedFaces;
    int handTile = -1;
    int lit = 0; // flowers left lit by DimAllButFlowers
    BOOL dimmed = FALSE;
    int hitColumn = -1;
    RECT handArea{100, 500, 700, 600};
    std::vector<std::pair<UINT, DWORD>> sounds;

    int GetOperationMode() override { return operationMode; }
    int KW_GetPointTo() override { return pointTo; }
    BOOL HasDrawnTile(int seat) override { return seat == kOwnSeat && drawnTile; }
    int GetRaisedOwnFaces(int* faces) override {
        for (size_t i = 0; i < raisedFaces.size(); ++i)
            faces[i] = raisedFaces[i];
        return static_cast<int>(raisedFaces.size());
    }
    int FindHandTile(int, int face) override { return face >= 0 ? handTile : -1; }
    int DimAllButFlowers() override { return lit; }
    BOOL HasDimmedOwnTile() override { return dimmed; }
    int GetRaisedTileY() override { return 510; }
    int GetRestingTileY() override { return 520; }
    void GetHandArea(int, RECT* rect) override { *rect = handArea; }
    int HitTestOwnColumn(int x, int y) override {
        Note("HitTestOwnColumn " + std::to_string(x) + "," + std::to_string(y));
        return hitColumn;
    }
    void GetOtherFaceTiles(int tile, int* others) override {
        others[0] = tile + 1;
        others[1] = tile + 2;
        others[2] = tile + 3;
    }
    void PlaySoundRes(UINT id, DWORD flags) override { sounds.emplace_back(id, flags); }

    void MoveDraggedTile(int target) override { Note("MoveDraggedTile", target); }
    void ReplaceOwnHandTiles() override { Note("ReplaceOwnHandTiles"); }
    int ReplaceFlower(int index) override {
        Note("ReplaceFlower", index);
        return 0;
    }
    int DiscardTile(int index) override {
        Note("DiscardTile", index);
        return 0;
    }
    int MeldChi() override {
        Note("MeldChi");
        return 0;
    }
    int DeclareConcealedKong(int tile) override {
        Note("DeclareConcealedKong", tile);
        return 0;
    }
    int DeclareAddedKong(int tile) override {
        Note("DeclareAddedKong", tile);
        return 0;
    }
    void LayoutWall() override { Note("LayoutWall"); }
    void LayoutHand(int seat) override { Note("LayoutHand", seat); }
    void LayoutLastDiscards(int seat) override { Note("LayoutLastDiscards", seat); }
    void RelayoutAll(int kind) override { Note("RelayoutAll", kind); }
    void OfferSelfKong() override { Note("OfferSelfKong"); }
    void OfferSelfHu(int bits) override { Note("OfferSelfHu", bits); }
    void ShowWildTileEffect() override { Note("ShowWildTileEffect"); }
    void HideDiscardSprite() override { Note("HideDiscardSprite"); }
    void ResetHandMarks() override { Note("ResetHandMarks"); }
    void SortHandTiles(MJTILE* records, int first, int last) override {
        Note("SortHandTiles " + std::to_string(records == m_handTiles[kOwnSeat]) + "," + std::to_string(first) +
             "," + std::to_string(last));
    }
    void OnDiceRolled() override { Note("OnDiceRolled"); }
    void OnDealSeat(int step) override { Note("OnDealSeat", step); }
    void OnDealDone() override { Note("OnDealDone"); }
    void OnFlowerReveal(int step) override { Note("OnFlowerReveal", step); }
    void OnDealFinished() override { Note("OnDealFinished"); }
    void OnStartButton() override { Note("OnStartButton"); }
    void RequestLookAtCards() override { Note("RequestLookAtCards"); }
    void OnChiButton() override { Note("OnChiButton"); }
    void OnPengButton() override { Note("OnPengButton"); }
    void OnGangButton() override { Note("OnGangButton"); }
    void OnHuButton() override { Note("OnHuButton"); }
    void OnPassButton() override { Note("OnPassButton"); }
    void PlayMusic(BOOL toggle) override { Note("PlayMusic", toggle); }
    void ChangeTableStyle() override { Note("ChangeTableStyle"); }
    void SortOwnHand() override { Note("SortOwnHand"); }
    void ToggleAutoPlay() override { Note("ToggleAutoPlay"); }
    void TakeScreenshot() override { Note("TakeScreenshot"); }
    void ChangeTable() override { Note("ChangeTable"); }
    void SendRequest201302() override { Note("SendRequest201302"); }
    void OnClockMoving(void*) override { Note("OnClockMoving"); }
    int OnOtherEvent(DWORD msg, void*, DWORD) override {
        Note("OnOtherEvent", static_cast<int>(msg));
        return 1;
    }
    void ShowSystemBarArrow() override { Note("ShowSystemBarArrow"); }
    void RestoreRunningGame() override { Note("RestoreRunningGame"); }
    void ShowWaitForTable() override { Note("ShowWaitForTable"); }
    void ShowStartButton() override { Note("ShowStartButton"); }
    void QuerySeatStateIfOffline() override { Note("QuerySeatStateIfOffline"); }
    void ShowLookAtCardsButton() override { Note("ShowLookAtCardsButton"); }
    void ReleaseStyleImages() override { Note("ReleaseStyleImages"); }
    void LayoutControlBar() override { Note("LayoutControlBar"); }

    // The fields a test sets or reads.
    using CMJGame::m_bMusic;
    using CMJGame::m_bStartWithRobot;
    using CMJGame::m_drag;
    using CMJGame::m_handTiles;
    using CMJGame::kSeatIconSlots;
    using CMJGame::m_iconPictures;
    using CMJGame::m_seatIcons;
    using CMJGame::m_seatIconSprites;
    using CMJGame::m_nStyle;
    using CMJGame::m_nTimeoutCount;
    using CMJGame::m_tileEntities;
    using CMJGame::m_wallTiles;
};

// The application with the few command-line and room fields the game start reads.
class CGameTestApp : public CTableTestApp {
public:
    void SetLookOn(BOOL lookOn) { m_cmdLine.lookOn = lookOn; }
    void SetRoomOptions(int options) { m_room.roomOptions = options; }
    void SetAutoStart(int value) { m_cmdLine.autoStart = value; }
};

class TableGameTest : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        app.game = &game;
        screen = tabletest::StartTableGame(game, 744, 710);
    }
    void TearDown() override {
        tabletest::StopTableGame(game, screen);
        ProgramFolderFixture::TearDown();
    }

    // A shown own hand tile at a place, bound to an entry with a control.
    MJENTITY* BindOwnTile(int place, int face, int inHand = 1) {
        MJTILE* record = game.GetTileRecord(kTileKindHand, kOwnSeat, place);
        record->nFace = face;
        record->shown = 1;
        record->inHand = inHand;
        record->seat = kOwnSeat;
        const int n = game.BindTileEntity(kTileKindHand, kOwnSeat, place);
        if (n == 0)
            return nullptr;
        game.BindOwnTileControl(n);
        return game.GetTileEntity(n);
    }
    // An event's data block as the input controller sends it: a copy of the
    // input state, word 3 the control.
    static void* EventData(DWORD controlId) {
        auto* state = static_cast<InputState*>(AllocParamBlock(sizeof(InputState)));
        state->controlId = controlId;
        return state;
    }
    // Runs an event through the engine's queue, as the engine delivers it:
    // the frames that follow deliver it and what its handlers post in turn
    // (a pump delivers only what was queued when it began).
    void Post(DWORD msg, void* data) {
        game.GetObjectManager().PostEngineMessage(msg, data);
        for (int pump = 0; pump < kSettlingPumps && game.GetObjectManager().GetMessageCount() > 0; ++pump)
            game.PumpMessages();
    }
    static constexpr int kSettlingPumps = 50;
    // Posts a tile control event for the entry's control.
    void PostTileEvent(DWORD msg, const MJENTITY* entry) {
        Post(msg, EventData(game.GetTileControl(entry->control)->id));
    }
    static int EventSlot(ControlRecord* control, int slot) {
        return control->events ? static_cast<int>(control->events[slot].msg) : 0;
    }

    CGameTestApp app;
    CTestGame game;
    HDC screen = nullptr;
};

} // namespace tabletest
