// The product's table: its table constants, the game start, the effect
// events and the tile controls' events.
#include "table/MJGame.h"

#include "client/GameApp.h"
#include "engine/EngineLog.h"
#include "engine/Sprite.h"
#include "rules/QorvTable.h"
#include "table/MJGameApp.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/MJSeatPanel.h"

// Clock hand position of the own seat.
constexpr int kClockAtOwnSeat = 6;

CMJGameEx::CMJGameEx() {
    // Building the product's rules once installs the rule library's tile
    // functions that every tile rule of the table relies on.
    mj::CQorvTable rules;
}

CMJGameEx::~CMJGameEx() = default;

DWORD CMJGameEx::GetRuleFlags() { return 0xb0005; }
int CMJGameEx::GetTileTotal() { return 136; }
int CMJGameEx::GetFlowerCount() { return 8; }

void CMJGameEx::OnGameStart() {
    Log("游戏开始!...");
    CMJGameApp* app = GetMJGameApp();
    if (app == nullptr)
        return;
    CMJSeatPanel* seats = app->GetSeatPanel();
    if (seats != nullptr)
        seats->LoadSeatPlayers();
    const BOOL lookOn = app->IsLookOn();
    const BOOL entered = app->IsEnteredRunningGame();
    if (lookOn || entered) {
        CMJGameInfo* info = GetGameInfo();
        if (info != nullptr && info->IsHandInProgress()) {
            RestoreRunningGame();
            if (seats != nullptr)
                seats->RedrawAfterRestore();
        }
    }
    if (lookOn) {
        ShowLookAtCardsButton();
    } else if (entered) {
        QuerySeatStateIfOffline();
    } else {
        if (app->HasRoomOption2() && app->GetCmdLineField9() == 0)
            ShowWaitForTable();
        else
            ShowStartButton();
        if (m_bStartWithRobot) {
            OnStartButton();
            ToggleAutoPlay();
        }
    }
    RelayoutAll(kRelayoutEverything);
    if (m_bMusic)
        PlayMusic(FALSE);
}

int CMJGameEx::OnEffectEvent(DWORD msg, void* data) {
    switch (msg) {
    case kEvClockMoving: // the data stays with the clock
        OnClockMoving(data);
        return 0;
    case kEvSystemBarArrow:
        ShowSystemBarArrow();
        break;
    case kEvSystemBarEnter:
        if (Entity* bar = GetSystemBar(); bar != nullptr && IsMouseOverObject(bar) && IsSystemBarOpen() == 0)
            OpenSystemBar();
        break;
    case kEvSystemBarLeave:
        if (Entity* bar = GetSystemBar(); bar != nullptr && !IsMouseOverObject(bar) && IsSystemBarOpen() != 0)
            CloseSystemBar();
        break;
    case kEvTableMouseLeave:
        SetCursorById(kCursorArrow);
        break;
    case kEvToolTipShow: // the data is the button's tag text and stays with it
        ShowToolTip(static_cast<const char*>(data));
        return 0;
    case kEvToolTipHide:
        if (Entity* note = GetNotePlane())
            ShowObject(note, 0);
        return 0;
    case kEvOwnDrawInHand: {
        HideDiscardSprite();
        LayoutHand(kOwnSeat);
        const MJTILE* drawn = GetTileRecord(kTileKindHand, kOwnSeat, 0);
        if (IsJoker(drawn->nFace))
            ShowWildTileEffect();
        break;
    }
    case kEvOwnDiscardSent:
        HideDiscardSprite();
        LayoutLastDiscards(kOwnSeat);
        ResetHandMarks();
        LayoutHand(kOwnSeat);
        break;
    case kEvSortDone: {
        SortOwnHandRecords();
        if (Entity* sort = GetSortSprite())
            ApplyFade(sort, -0.05, 0.0, 0, 0, 0, nullptr, 0, 0);
        break;
    }
    case kEvLayoutOwnHand:
        LayoutHand(kOwnSeat);
        break;
    case kEvWildEffectDone:
        if (IsLookingOn())
            break;
        for (int c = 1; c <= kTileControlCount; ++c) {
            ControlRecord* control = GetTileControl(c);
            if (control != nullptr && control->entityId != 0)
                SetTileHoverAndDragEvents(control);
        }
        LayoutHand(kOwnSeat);
        break;
    default: // 210041, 210063 and the unused ids
        break;
    }
    return 1;
}

void CMJGameEx::SetTileHoverAndDragEvents(ControlRecord* control) {
    SetControlEvent(control, CE_ENTER, kEvTileRaise);
    SetControlEvent(control, CE_LEAVE, kEvTileLower);
    SetControlEvent(control, CE_RBUTTONDOWN, kEvTileDragStart);
    SetControlEvent(control, CE_RBUTTONUP, kEvTileDragDrop);
    SetControlEvent(control, CE_RDRAG, kEvTileDragMove);
}

void CMJGameEx::BindTileControl(MJENTITY* entry) {
    if (entry == nullptr) {
        WriteLog("麻将牌控件设置错误，一个为空的麻将结构!");
        return;
    }
    ControlRecord* control = GetTileControl(entry->control);
    if (control == nullptr) {
        WriteLog("麻将牌控件设置错误，麻将控件未绑定!");
        return;
    }
    control->data = entry;
    if (IsLookingOn()) {
        SetControlEvent(control, CE_ENTER, 0);
        SetControlEvent(control, CE_LEAVE, 0);
        return;
    }
    SetTileHoverAndDragEvents(control);
    // While an own claim waits for the others a click on the hand sends
    // nothing: the claim is the server's to decide.
    if (KW_GetPointTo() != kClockAtOwnSeat || m_bClaimPending) {
        SetControlEvent(control, CE_CLICK, 0);
        return;
    }
    // A control is reused from tile to tile and keeps the events it was
    // given last: every mode sets the click, to none where a click may not
    // act (the seat has not drawn yet, a hu waits), so that no stale discard
    // or pick goes out.
    DWORD click = 0;
    switch (GetOperationMode()) {
    case 3: click = kEvTileChiClick; break;
    case 1: click = kEvTilePengClick; break;
    case 2: click = kEvTileKongClick; break;
    case 0: click = HasDrawnTile(kOwnSeat) ? kEvTileDiscardClick : 0; break;
    default: break;
    }
    SetControlEvent(control, CE_CLICK, click);
}

void CMJGameEx::PlaceSeatIcon(BOOL flag, int x, int y, Entity* sprite) {
    if (sprite == nullptr)
        return;
    sprite->SetSize(30, 30);
    MoveObjectTo(sprite, flag ? x + 40 : x + 10, y + 25);
}
