// The product's sprites of the table (ready and offline icons, the wild
// tile panel, chat planes, the settlement panel with its button and stamp,
// the score's unit and digits, the picture buttons, the auto-play sign),
// its picture buttons, and the events outside the game's range.
#include "table/MJGame.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "client/GameApp.h"
#include "engine/FrameButton.h"
#include "engine/ImageInfo.h"
#include "engine/InputController.h"
#include "engine/ScriptValue.h"
#include "table/MJGameEvents.h"
#include "table/TablePlaces.h"

namespace {

// Events outside the game's range that the product's table answers.
constexpr DWORD kEvQuitTable = 210064;
constexpr DWORD kEvSettlementOk = 210066;
constexpr DWORD kEvSettlementDrag = 210067;

constexpr COLORREF kKey = kSceneKey;
constexpr int kParked = kSceneParked;
constexpr int kFarParked = -100000; // the chat planes and the settlement plane
constexpr int kTableLayer = kSceneTableLayer;
constexpr int kButtonLayer = kSceneButtonLayer;
constexpr int kTopDepth = 100000;
constexpr int kAutoPlayDepth = kSceneAutoPlayDepth;
// The settlement plane's control and its drag slot.
constexpr DWORD kSettlementControlFlags = 144;
constexpr int kSlotDrag = 10;
// Frame buttons' sounds: press and hover.
constexpr int kPressSound = 29010;

DWORD Register(CMJGame* game, const std::string& file, const std::string& name) {
    return game->RegisterPicture(file, name, kKey);
}

} // namespace

FrameButton* CMJGame::CreateFrameButton(const char* picture, DWORD msg, const char* text, DWORD drawFlags) {
    FrameButton* button = AdoptControl(&m_objectManager, new FrameButton);
    if (button == nullptr)
        return nullptr;
    button->Create(picture, msg, nullptr, 0);
    CScriptValue leave;
    leave = "0";
    button->SetSounds(CScriptValue(kPressSound), CScriptValue(static_cast<int>(kSoundButtonHover)), leave);
    button->SetHotKey(0);
    button->SetDrawFlags(drawFlags);
    if (text != nullptr && text[0] != '\0') {
        CScriptValue value;
        value = text;
        button->SetText(value);
        if (ControlRecord* control = button->GetControlRecord()) {
            // The label travels as the system command's data: a block of its
            // own that the button keeps (and frees), sent as a copy each time.
            const std::string& label = button->GetText().Text();
            auto* block = static_cast<char*>(AllocParamBlock(label.size() + 1));
            if (block != nullptr) {
                std::memcpy(block, label.c_str(), label.size());
                button->SetUserData(block, static_cast<DWORD>(label.size() + 1));
            }
            control->SetEvent(12, 0x5b, 0, block);
            control->SetEvent(13, 0x5c, 0, nullptr);
        }
    }
    button->SetZ(kTopDepth);
    return button;
}

// ---- The product's sprites.

void CMJGame::GetReadyIconPos(POINT* out, int seat) {
    if (out == nullptr)
        return;
    constexpr int kGap = 35;
    RECT a = {};
    GetHandArea(seat, &a);
    const int midX = (a.left + a.right) / 2;
    const int midY = (a.top + a.bottom) / 2;
    switch (seat) {
    case 0: *out = POINT{a.right + kGap, midY}; break;
    case 1: *out = POINT{midX, a.bottom + kGap}; break;
    case 2: *out = POINT{a.left - kGap, midY}; break;
    default: *out = POINT{midX, a.top - kGap}; break;
    }
}

namespace {

// A sprite of a picture's frame-0 size (or the given source size), hidden,
// at a depth.
Entity* MakeSprite(GameBase* game, int layer, int x, int y, DWORD picture, int w, int h, int depth) {
    if (w == 0 || h == 0) {
        ImageInfo info;
        game->GetImageInfo(&info, picture);
        w = info.wWidth;
        h = info.wHeight;
    }
    Entity* sprite = game->CreateSprite(layer, x, y, picture, 0, 0, w, h, "", kKey);
    if (sprite != nullptr) {
        sprite->SetZ(depth);
        sprite->Refresh();
    }
    return sprite;
}

// Shows a sprite at another size than its source.
void SizeSprite(Entity* sprite, int w, int h) {
    if (sprite == nullptr)
        return;
    sprite->SetSize(w, h);
    sprite->Refresh();
}

} // namespace

void CMJGame::CreateSprites() {
    SetSkinFolder("Common");
    MJSpritePictures& p = m_spritePictures;
    p.ready = Register(this, "准备.pps", "准备图标");
    p.jokerObject = Register(this, "JokerObject.bmp", "王霸");
    p.offline = Register(this, "DuanXian.bmp", "断线图标");
    p.ok = Register(this, "确定.pps", "确定");
    p.start = Register(this, "开始.pps", "开始按钮");
    p.huStamp = Register(this, "胡图章.pps", "胡图章");
    p.dealerStamps[0] = Register(this, "二老庄.pps", "二老庄");
    p.dealerStamps[1] = Register(this, "三老庄.pps", "三老庄");
    p.silver = Register(this, "两.pps", "两");
    p.lastDiscardFrame = Register(this, "底框.pps", "底框");
    p.music = Register(this, "音乐.pps", "音乐");
    p.skin = Register(this, "换肤.pps", "换肤");
    p.autoPlay = Register(this, "托管.pps", "托管按钮");
    p.screenshot = Register(this, "截图.pps", "截图");
    p.autoPlaySign = Register(this, "托管中.pps", "托管中");
    static const char* const kChats[kSeats] = {"chatleft", "chatup", "chatright", "chatbottom"};
    for (int i = 0; i < kSeats; ++i)
        p.chat[i] = Register(this, std::string(kChats[i]) + ".png", kChats[i]);
    p.dealerDice[0] = Register(this, "dice1.png", "dice1");
    p.dealerDice[1] = Register(this, "dice2.png", "dice2");
    p.scoreDigits = Register(this, "数字1.pps", "数字1");

    // Ready icons: one per chair, beside the chair's relative seat.
    const int chairs = m_seatModel.m_nChairCount;
    for (int chair = 0; chair < kSeats; ++chair) {
        m_pReadyIcons[chair] = nullptr;
        if (chair >= chairs)
            continue;
        POINT at = {};
        GetReadyIconPos(&at, GetRelativeSeat(chair));
        m_pReadyIcons[chair] = MakeSprite(this, kTableLayer, at.x, at.y, p.ready, 0, 0, 32);
        SizeSprite(m_pReadyIcons[chair], 76, 32);
    }

    // The wild tile panel and face, made beside the world's right edge.
    const int world = GetWorldWidth();
    m_pJokerPanel = MakeSprite(this, kButtonLayer, world - 105, 104, p.jokerObject, 0, 0, 1);
    m_pJokerFace = MakeSprite(this, kButtonLayer, world - 85, 104, p.jokerObject, 0, 0, 11);
    SizeSprite(m_pJokerPanel, 102, 87);
    SizeSprite(m_pJokerFace, 77, 54);
    if (m_pJokerPanel != nullptr)
        MoveObjectTo(m_pJokerPanel, 57, 47);
    if (m_pJokerFace != nullptr)
        MoveObjectTo(m_pJokerFace, 74, 47);

    for (int seat = 0; seat < kSeats; ++seat) {
        RECT a = {};
        GetHandArea(seat, &a);
        const POINT at[kSeats] = {{a.left + 50, a.bottom - 340},
                                  {a.left + 70, a.top + 70},
                                  {a.right - 50, a.bottom - 340},
                                  {a.left + 70, a.bottom - 100}};
        m_pOfflineIcons[seat] = MakeSprite(this, kTableLayer, at[seat].x, at[seat].y, p.offline, 0, 0, 1);
        SizeSprite(m_pOfflineIcons[seat], 60, 40);
    }

    for (int seat = 0; seat < kSeats; ++seat) {
        m_pChatTextPlanes[seat] =
            CreatePlaneNoName(kTableLayer, kFarParked, kFarParked, tableplaces::kBubbleTextPlaneWidth,
                              tableplaces::kBubbleTextPlaneHeight, kKey);
        m_pChatBubblePlanes[seat] = CreatePlaneNoName(1, kFarParked, kFarParked, tableplaces::kBubbleWidth,
                                                      tableplaces::kBubbleHeight, kKey);
        for (Entity* plane : {m_pChatTextPlanes[seat], m_pChatBubblePlanes[seat]}) {
            if (plane != nullptr) {
                plane->SetZ(10);
                plane->Refresh();
            }
        }
    }

    m_pSettlementPlane = CreatePlaneNoName(kButtonLayer, kFarParked, kFarParked, 400, 257, kKey);
    if (m_pSettlementPlane != nullptr) {
        m_pSettlementPlane->SetZ(10);
        m_pSettlementPlane->Refresh();
        if (ControlRecord* control = CreateControl(m_pSettlementPlane->GetId(), kSettlementControlFlags))
            SetControlEvent(control, kSlotDrag, kEvSettlementDrag);
    }

    m_pOkButton = CreateFrameButton("确定", kEvSettlementOk, "", 0);
    if (m_pOkButton != nullptr)
        m_pOkButton->SetZ(11);
    m_pStartFrameButton = CreateFrameButton("开始按钮", kEvStartButton, "", 0);

    m_pHuStamp = CreateSprite(kButtonLayer, kParked, kParked, p.huStamp, 0, 0, 68, 68, "", kKey);
    if (m_pHuStamp != nullptr) {
        m_pHuStamp->SetZ(11);
        SizeSprite(m_pHuStamp, 48, 48);
    }

    RECT centre = {};
    GetCenterRect(&centre);
    for (int i = 0; i < 2; ++i) {
        m_pDealerStamps[i] = CreateSprite(kTableLayer, centre.left + 110, centre.bottom - 48, p.dealerStamps[i], 0, 0,
                                          80, 68, "", kKey);
        if (m_pDealerStamps[i] != nullptr) {
            m_pDealerStamps[i]->SetZ(11);
            SizeSprite(m_pDealerStamps[i], 58, 26);
        }
    }

    // The score: the silver unit "两.pps" and ten digits of the digit strip
    // "数字1.pps" (14 x 20 per digit), which the score display re-sets.
    m_pSilverUnit = MakeSprite(this, kTableLayer, kParked, kParked, p.silver, 25, 20, 10);
    for (Entity*& digit : m_pScoreDigits)
        digit = MakeSprite(this, kTableLayer, kParked, kParked, p.scoreDigits, 14, 20, 10);

    for (Entity*& frame : m_pLastDiscardFrames)
        frame = MakeSprite(this, kTableLayer, kParked, kParked, p.lastDiscardFrame, 95, 115, 2999);

    m_pMusicFrameButton = CreateFrameButton("音乐", kEvMusicButton, "", 0);
    m_pSkinFrameButton = CreateFrameButton("换肤", kEvStyleButton, "", 0);
    m_pAutoPlayFrameButton = CreateFrameButton("托管按钮", kEvAutoPlayButton, "", 0);
    m_pScreenshotFrameButton = CreateFrameButton("截图", kEvScreenshotButton, "", 0);

    const bool small = IsSmallTable();
    const int signX = (centre.left + centre.right) / 2;
    const int signY = (centre.top + centre.bottom) / 2 + (small ? 0 : 200);
    m_pAutoPlaySign = MakeSprite(this, kTableLayer, signX, signY, p.autoPlaySign, 0, 0, kAutoPlayDepth);
}

// ---- Accessors of the router and the effects.

Entity* CMJGame::GetNotePlane() { return m_pNotePlane; }
Entity* CMJGame::GetSystemBar() { return m_pSystemBar != nullptr ? m_pSystemBar->GetFrameEntity() : nullptr; }
// The sort animation flies the hand picture with its sparkles.
Entity* CMJGame::GetSortSprite() { return m_pHandSprite; }
int CMJGame::IsSystemBarOpen() { return m_pSystemBar != nullptr ? m_pSystemBar->m_open : 0; }

// The arrow stands at the system bar's right end, on its centre line.
void CMJGame::ShowSystemBarArrow() {
    Entity* bar = GetSystemBar();
    if (bar == nullptr || m_pSystemBarArrow == nullptr)
        return;
    MoveObjectTo(m_pSystemBarArrow, bar->GetRight() + m_pSystemBarArrow->GetWidth() / 2, bar->GetCenterY());
    ShowObject(m_pSystemBarArrow, 1);
}


int CMJGame::OnOtherEvent(DWORD msg, void* data, DWORD) {
    switch (msg) {
    case kEvQuitTable: {
        if (MJTILE* drawn = GetTileRecord(kTileKindHand, kOwnSeat, 0))
            drawn->nFace = 0;
        LayoutHand(kOwnSeat);
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_QUIT, 0, 0);
        break;
    }
    case kEvSettlementOk:
        if (m_pOkButton != nullptr)
            m_pOkButton->Hide();
        if (m_pSettlementPlane != nullptr)
            ShowObject(m_pSettlementPlane, 0);
        if (m_pHuStamp != nullptr)
            ShowObject(m_pHuStamp, 0);
        OnSettlementClosed();
        break;
    case kEvSettlementDrag: {
        // The event's data is the input state: words 7 and 8 the movement.
        const int* words = EventWords(data, static_cast<int>(sizeof(InputState) / sizeof(int)));
        if (words == nullptr || m_pSettlementPlane == nullptr || !m_pSettlementPlane->IsVisible() ||
            m_objectManager.HasApplyOnEntity(m_pSettlementPlane->GetId()))
            break;
        const int dx = words[offsetof(InputState, dx) / sizeof(int)];
        const int dy = words[offsetof(InputState, dy) / sizeof(int)];
        MoveObjectBy(m_pSettlementPlane, dx, dy);
        if (m_pOkButton != nullptr)
            m_pOkButton->MoveBy(dx, dy);
        if (m_pHuStamp != nullptr)
            MoveObjectBy(m_pHuStamp, dx, dy);
        break;
    }
    default:
        break;
    }
    return 1;
}
