// The table level of the game object: construction, the engine's hooks, the
// router that hands every untargeted engine message to its handler by id
// range, the game and button events, the seats' icon rows and the tool tip.
#include "table/MJGame.h"

#include <cstdio>
#include <cstring>

#include "client/GameApp.h"
#include "client/GamePaths.h"
#include "engine/EngineLog.h"
#include "engine/InputController.h"
#include "engine/Renderer.h"
#include "engine/RenderLayer.h"
#include "engine/Sprite.h"
#include "table/MJGameApp.h"
#include "table/MJGameEvents.h"

CMJGame::CMJGame() {
    m_seatModel.m_nViewMode = 2;
}

CMJGame::~CMJGame() = default;

// ---- Engine hooks.

void CMJGame::OnScreenReady() { LoadImages(); }
void CMJGame::OnStart() { InitGameData(); }
void CMJGame::OnStarted() { OnGameStart(); }
// The router's answer goes back to the engine unchanged; a nonzero answer lets the engine free the
// message's data block, and each handler whose body is in this file answers 1.
int CMJGame::OnUserMessage(EngineMessage msg) { return RouteEngineEvent(msg.msg, msg.param, msg.target); }
void CMJGame::OnShutdown() { SaveSettings(); }
void CMJGame::OnLayout() { RebuildScene(); }

// The size of the table's background picture.
constexpr int kTableBackWidth = 744;
constexpr int kTableBackHeight = 710;

void CMJGame::InitGameData() {
    SetFullScreenUpdate(0);
    Log("游戏数据初始化开始");
    // The background is set only when the screen exists and GetTableBackImage gives a nonzero id,
    // at 0, 0 with the 744 x 710 size; without either, set-up goes on with no background.
    if (Renderer* screen = GetScreen(); screen != nullptr && GetTableBackImage() != 0)
        screen->SetBackgroundImage(GetTableBackImage(), 0, 0, kTableBackWidth, kTableBackHeight, 0);
    CreateToolbars();
    CreateTileSprites();
    CreateTileControls();
    CreateClockSprites();
    CreateScorePlane();
    CreateWindMarks();
    CreateBuffPanels();
    CreateDiceAnimations();
    SetupTableMouse();
    CreateEffects();
    LoadRobotWeights();
    SetFont(16, 400, "宋体");
    ClearPlaying();
    ResetTable();
    CreateSprites();
    LayoutControlBar();
    m_objectManager.GetSoundPlayer().InitBass();
    Log("游戏数据初始化完毕");
}

// The product's table starts the game; the table level has nothing of its own.
void CMJGame::OnGameStart() {}

// The style pictures are released even with no application; only the two ini writes need it. Each
// value is written as a decimal string, so style 2 becomes "2" under [SKIN] Default.
void CMJGame::SaveSettings() {
    ReleaseStyleImages();
    CGameApp* app = CGameApp::GetApp();
    if (app == nullptr)
        return;
    const std::string ini = GetGameIniPath(app->GetShortName().c_str());
    char value[16];
    std::snprintf(value, sizeof(value), "%d", m_nStyle);
    ::WritePrivateProfileString("SKIN", "Default", value, ini.c_str());
    std::snprintf(value, sizeof(value), "%d", m_bMusic);
    ::WritePrivateProfileString("GAMESET", "Music", value, ini.c_str());
}

void CMJGame::RebuildScene() {
    // The camera keeps its x; the view's lower edge goes to the world's.
    ViewInfo view;
    GetViewInfo(&view);
    // The camera y is the world height less half the screen height: a world 1000 high on a screen
    // 600 high puts it at 700, so the view spans 400 to 1000.
    SetCamera(view.nCameraX, GetWorldHeight() - GetScreenHeight() / 2);
    LayoutControlBar();
    // Every tile entity is unbound before RelayoutAll so that each shown record binds again at the
    // place the new view gives it.
    UnbindAllTileEntities();
    RelayoutAll(kRelayoutEverything);
    InvalidateScreen();
}

// ---- Event routing.

namespace {

bool InRange(DWORD msg, DWORD first, DWORD last) { return msg >= first && msg <= last; }

} // namespace

// Ranges are tested in this order and the first match wins; an id in none of the four goes to
// OnOtherEvent, the only handler that also gets the target.
int CMJGame::RouteEngineEvent(DWORD msg, void* data, DWORD target) {
    if (InRange(msg, kEvEffectFirst, kEvEffectLast))
        return OnEffectEvent(msg, data);
    if (InRange(msg, kEvButtonFirst, kEvButtonLast))
        return OnButtonEvent(msg, data);
    if (InRange(msg, kEvGameFirst, kEvGameLast))
        return OnGameEvent(msg, data);
    if (InRange(msg, kEvTileFirst, kEvTileLast))
        return OnTileControlEvent(msg, data);
    return OnOtherEvent(msg, data, target);
}

const int* CMJGame::EventWords(void* data, int words) {
    // The capacity is compared in bytes at four bytes a word: four words need a block of at least
    // 16 bytes, and a 12-byte block gives null.
    if (data == nullptr || ParamBlockCapacity(data) < static_cast<size_t>(words) * 4)
        return nullptr;
    return static_cast<const int*>(data);
}

int CMJGame::OnGameEvent(DWORD msg, void* data) {
    // A step of a hand whose steps were ended (the hand is over, or the
    // table was reset for another) that had already fired: it does nothing.
    const int words = msg == kEvDealSeat || msg == kEvFlowerReveal ? 1
                      : msg == kEvOwnFlowerDrawArrived                ? kTileReplyWords
                                                                      : 0;
    if (IsStepOfEndedHand(data, words))
        return 1;
    switch (msg) {
    case kEvDiceRolled:
        OnDiceRolled();
        break;
    case kEvDealSeat:
    case kEvFlowerReveal:
        if (const int* words = EventWords(data, 1)) {
            if (msg == kEvDealSeat)
                OnDealSeat(words[0]);
            else
                OnFlowerReveal(words[0]);
        } else {
            WriteLog("游戏事件%lu缺少数据", static_cast<unsigned long>(msg));
        }
        break;
    case kEvDealDone:
        OnDealDone();
        break;
    case kEvDealFinished:
        OnDealFinished();
        break;
    case kEvOwnDrawArrived:
    case kEvOwnFlowerDrawArrived:
        OnOwnDrawArrived(msg, data);
        break;
    default: // 210001, 210009
        break;
    }
    return 1;
}

// A tile drawn for the own seat has arrived (eight words: 1 the tile, 2 its
// wall index, 3 the hu bits passed on).
void CMJGame::OnOwnDrawArrived(DWORD msg, void* data) {
    // Four words are required because word 3 is read; word 0 is not used here.
    const int* words = EventWords(data, 4);
    if (words == nullptr) {
        WriteLog("摸牌事件缺少数据");
        return;
    }
    const int tile = words[1];
    MJTILE* drawn = GetTileRecord(kTileKindHand, kOwnSeat, 0);
    // Only a flower's replacement writes the face and in-hand flag into the drawn-tile record; for
    // a plain draw the record is only shown.
    if (msg == kEvOwnFlowerDrawArrived) {
        // Clearing the wait makes IsReplacementAwaited answer 0, so own tiles may go out again.
        m_dwFlowerWait = 0;
        drawn->nFace = tile;
        drawn->inHand = 1;
    }
    drawn->shown = 1;
    if (IsJoker(tile))
        ShowWildTileEffect();
    // A wall index outside the wall gives a null record, which is only logged; the draw goes on.
    if (MJTILE* wall = GetTileRecord(kTileKindWall, 0, words[2])) {
        wall->shown = 0;
        LayoutWall();
    } else {
        WriteLog("摸牌事件的墙位置错误:%d", words[2]);
    }
    // Kong and hu are offered only when no flower stays lit; while one is held it is replaced
    // first.
    if (DimAllButFlowers() == 0) {
        OfferSelfKong();
        OfferSelfHu(words[3]);
    }
    // A flower's replacement is the turn's draw, as a kong's is.
    if (msg == kEvOwnFlowerDrawArrived)
        ApplyOwnTurnLocks(tile);
    else
        LayoutHand(kOwnSeat);
}

int CMJGame::OnButtonEvent(DWORD msg, void* data) {
    // Any press is a player action; merely hovering a button is not.
    if (msg != kEvButtonHover)
        m_nTimeoutCount = 0;
    switch (msg) {
    case kEvStartButton: OnStartButton(); break;
    case kEvLookAtCardsButton: RequestLookAtCards(); break;
    case kEvChiButton: OnChiButton(); break;
    case kEvPengButton: OnPengButton(); break;
    case kEvGangButton: OnGangButton(); break;
    case kEvHuButton: OnHuButton(); break;
    case kEvPassButton: OnPassButton(); break;
    case kEvMusicButton: PlayMusic(TRUE); break;
    case kEvStyleButton: ChangeTableStyle(); break;
    case kEvSortButton: SortOwnHand(); break;
    case kEvAutoPlayButton:
    case kEvAutoPlayClick:
    case kEvAutoPlayRightClick: ToggleAutoPlay(); break;
    case kEvButtonHover:
        PlaySoundRes(kSoundButtonHover, 1);
        // The entity comes from the control id in word 3 of the block; without a block, control or
        // entity only the hover sound plays.
        if (Entity* entity = EntityOfEventControl(data)) {
            entity->SetAlpha(1.0);
            entity->Refresh();
        }
        break;
    case kEvScreenshotButton: TakeScreenshot(); break;
    case kEvChangeTable: ChangeTable(); break;
    case kEvRequest201302: SendRequest201302(); break;
    default: break; // 210040
    }
    return 1;
}

// The table level has no effects of its own; the product's table has them.
int CMJGame::OnEffectEvent(DWORD, void*) { return 1; }

ControlRecord* CMJGame::ControlOfEvent(void* data) {
    const int* words = EventWords(data, 4);
    if (words == nullptr)
        return nullptr;
    return m_objectManager.GetControl(static_cast<DWORD>(words[3]));
}

Entity* CMJGame::EntityOfEventControl(void* data) {
    ControlRecord* control = ControlOfEvent(data);
    if (control == nullptr || control->entityId == 0)
        return nullptr;
    return m_objectManager.GetEntity(control->entityId);
}

BOOL CMJGame::IsLookingOn() {
    CGameApp* app = CGameApp::GetApp();
    return app != nullptr && app->IsLookOn();
}

// ---- Scene services.

void CMJGame::ResetHandMarkers() {
    for (int seat = 0; seat < kSeats; ++seat) {
        // All ten numbers of every seat are zeroed, so each refresh below hides every icon sprite
        // of that seat.
        std::memset(m_seatIcons[seat], 0, sizeof(m_seatIcons[seat]));
        RefreshSeatIcons(seat);
    }
    m_bHandMoved = 0;
    ResetRuleState();
}

int CMJGame::RefreshSeatIcons(int seat) {
    if (seat < 0 || seat >= kSeats)
        return 0;
    int* numbers = m_seatIcons[seat];
    int used = 0;
    // Nonzero numbers move to the front keeping their order: {0, 5, 0, 7, 0, ...} becomes {5, 7,
    // 0, ...}; the next loop zeroes the tail.
    for (int i = 0; i < kSeatIconSlots; ++i) {
        if (numbers[i] != 0)
            numbers[used++] = numbers[i];
    }
    for (int i = used; i < kSeatIconSlots; ++i)
        numbers[i] = 0;
    int shown = 0;
    for (int i = 0; i < kSeatIconSlots; ++i) {
        const int number = numbers[i];
        // A number without a picture in the table is kept but not shown.
        const bool hasPicture = number > 0 && number < kIconPictures && m_iconPictures[number].dwResId != 0;
        // The count includes pictured numbers whose sprite is missing, so the answer can exceed
        // the sprites actually shown.
        shown += hasPicture;
        Entity* sprite = m_seatIconSprites[seat][i];
        if (sprite == nullptr)
            continue;
        if (hasPicture) {
            const ImageDesc& picture = m_iconPictures[number];
            Sprite::Set(sprite, picture.dwResId, picture.nSrcX, picture.nSrcY, picture.nWidth, picture.nHeight,
                        0xff00ff);
        }
        ShowObject(sprite, hasPicture ? 1 : 0);
    }
    return shown;
}

void CMJGame::SetSeatIcons(int seat, const int* numbers) {
    if (seat < 0 || seat >= kSeats || numbers == nullptr)
        return;
    // Exactly kSeatIconSlots ints are copied from numbers, so the caller's array must hold ten.
    std::memcpy(m_seatIcons[seat], numbers, sizeof(m_seatIcons[seat]));
    RefreshSeatIcons(seat);
}

void CMJGame::ShowToolTip(const char* text) {
    Entity* note = GetNotePlane();
    if (note == nullptr || text == nullptr)
        return;
    ImageDesc picture;
    GetImageDescByName(&picture, "note.bmp", 0);
    note->SetAlpha(0.0);
    ShowObject(note, 1);
    POINT mouse{};
    GetMousePos(&mouse);
    // The plane is centred vertically on the cursor: mouse y 300 with a picture 40 high puts its
    // top at 280.
    MoveObjectTo(note, mouse.x, mouse.y - picture.nHeight / 2);
    DrawImageAt(note->GetId(), 0, 0, picture.nWidth, picture.nHeight, picture.dwResId, picture.nSrcX,
                picture.nSrcY, picture.nWidth, picture.nHeight, 0, 0.0, 1.0, 0xff00ff, 0);
    SetFontColor(0xff0000);
    // Text starts a quarter of the picture in from its left and top: a 120 x 40 note writes it at
    // 30, 10.
    WriteText(note->GetId(), picture.nWidth / 4, picture.nHeight / 4, text, nullptr);
    ApplyFade(note, 0.15, 0.8, 0, 0, 0, nullptr, 0, 0);
}
