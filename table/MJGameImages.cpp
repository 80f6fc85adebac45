// The table's pictures and the scene set-up: images by name and style, the
// toolbars, clock, score plane, wind marks, name plates, dice, effects and
// the product's sprites.
#include "table/MJGame.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/GameApp.h"
#include "client/GamePaths.h"
#include "engine/AdvancedButton.h"
#include "engine/Apply.h"
#include "engine/AnimationRecord.h"
#include "engine/ApplyUpdate.h"
#include "engine/EngineLog.h"
#include "engine/EngineUtil.h"
#include "engine/FrameButton.h"
#include "engine/InputController.h"
#include "engine/ParticleEmitter.h"
#include "engine/Plane.h"
#include "engine/Renderer.h"
#include "engine/ResourceManager.h"
#include "engine/ScriptValue.h"
#include "engine/Sprite.h"
#include "table/MJGameEvents.h"
#include "table/MJToolButton.h"

namespace {

// Events outside the game's range that the product's table answers.
constexpr DWORD kEvQuitTable = 210064;
constexpr DWORD kEvSettlementOk = 210066;
constexpr DWORD kEvSettlementDrag = 210067;

constexpr COLORREF kKey = 0xff00ff;      // the usual colour key and back colour
constexpr COLORREF kDiceKey = 0xff0000;  // the dice strips
constexpr COLORREF kDigitKey = 0x00ff00; // the clock digits
constexpr int kParked = -100;            // off the world until used
constexpr int kFarParked = -100000;      // the chat planes and the settlement plane
constexpr int kButtonLayer = 4;
constexpr int kTableLayer = 2;
constexpr int kTopDepth = 100000;

// The table background picture's rectangle.
constexpr int kTableBackWidth = 744;
constexpr int kTableBackHeight = 710;
constexpr int kBackgroundScaled = 2;

// Small-screen own tile (the normal one is MJTileGeometry's default).
constexpr int kSmallOwnWidth = 42;
constexpr int kSmallOwnHeight = 60;

// Image registration: loaded at once, relative to the resource folder.
constexpr int kLoadNow = 1;
constexpr int kInResourceFolder = 1;

// Controls: the engine's own press feedback codes (kFeedbackBase + slot).
constexpr int kSlotHover = 2;
constexpr int kSlotClick = 25;
constexpr int kFeedbackSlots[] = {3, 4, 5, 8};
constexpr double kImageButtonAlpha = 0.8;
constexpr DWORD kSettlementControlFlags = 144;
constexpr int kSlotDrag = 10;

// Link flags: a child moves, shows, hides and fades with its parent.
constexpr DWORD kClockLinkFlags = 0x1802e;
constexpr DWORD kPanelLinkFlags = 0x18022;

// Scene depths.
constexpr int kClockDepth = 5000;
constexpr int kScoreDepth = 100;
constexpr int kWindDepth = 30;
constexpr double kWindAlpha = 0.7;
constexpr int kPanelDepth = 2000;
constexpr int kPanelIconDepth = 2001;
constexpr int kDiceDepth = 5000;
constexpr int kAutoPlayDepth = 5010;
constexpr int kHandDepth = 3000;
constexpr int kSparkleDepth = 2990;
constexpr int kArrowDepthAboveBar = 101;
constexpr int kNoteDepthAboveBar = 50;

// Dice strips: 9 frames of 106 x 99, 60 ms each.
constexpr int kDiceFrames = 9;
constexpr int kDiceWidth = 106;
constexpr int kDiceHeight = 99;
constexpr DWORD kDiceFrameMs = 60;

// Sizes of the table's sprites.
constexpr int kClockFaceSize = 65;
constexpr int kClockHandSize = 56;
constexpr int kClockDigitWidth = 8;
constexpr int kClockDigitHeight = 17;
constexpr int kWindWidth = 59;
constexpr int kWindHeight = 61;
constexpr int kPanelWidth = 200;
constexpr int kPanelHeight = 50;
constexpr int kIconSize = 30;
constexpr int kScreenshotSize = 30;
constexpr int kSparkleSource = 80;
constexpr int kSparkleSize = 20;
constexpr DWORD kAutoPlayInterval = 100;
constexpr COLORREF kAutoPlayFirstColour = 0x0000ff;

// The icon table's dealer entry.
constexpr int kDealerIcon = 1;

} // namespace

// ---- Folders and styles.

void CMJGame::SetStyleSoundDir(const char* name) {
    std::string folder = GetModuleFolder();
    folder += "sound\\";
    folder += name != nullptr ? name : "";
    folder += "\\";
    m_objectManager.GetSoundPlayer().SetSoundDir(folder.c_str());
}

void CMJGame::SetSkinFolder(const char* name) {
    std::string folder = "skins\\";
    folder += name != nullptr ? name : "";
    SetResourceDir(folder.c_str()); // adds the program folder and the last "\\"
}

const char* CMJGame::GetStyleName(int style) const {
    return m_styleNames[style >= 0 && style < kStyles ? style : 0];
}

namespace {

bool IsSmallScreen() {
    CGameApp* app = CGameApp::GetApp();
    return app != nullptr && app->IsSmallScreen();
}

std::string GameIniPath() {
    CGameApp* app = CGameApp::GetApp();
    return app != nullptr ? GetGameIniPath(app->GetShortName().c_str()) : std::string();
}

// "name" + number, e.g. "骰子" 3 -> "骰子3".
std::string Numbered(const char* name, int n) { return std::string(name) + std::to_string(n); }

} // namespace

// Registers one picture of the current resource folder under its name.
static DWORD Register(GameBase* game, const std::string& file, const std::string& name, COLORREF key) {
    return game->LoadImage(name.c_str(), kLoadNow, file.c_str(), key, kInResourceFolder);
}

void CMJGame::LoadImages() {
    SetSkinFolder("Common");
    MJTablePictures& p = m_pictures;
    for (int i = 0; i < 12; ++i)
        p.dice[i] = Register(this, Numbered("dice", i + 1) + ".bmp", Numbered("骰子", i + 1), kDiceKey);
    p.start = Register(this, "start.bmp", "开始", kKey);
    p.askKanPai = Register(this, "AskKanPai.bmp", "看牌", kKey);
    p.clockDigits = Register(this, "clock_digit.bmp", "数字", kDigitKey);
    p.winds = Register(this, "dnxb.png", "东南西北", kKey);
    p.buff = Register(this, "buff.bmp", "BUFF", kKey);
    p.systemBarArrow = Register(this, "arrowhead.bmp", "系统栏箭头", kKey);
    p.autoPlay = Register(this, "Autoplay.bmp", "托管", kKey);
    p.hu = Register(this, "hu.bmp", "胡牌", kKey);
    p.note = Register(this, "note.bmp", "说明板", kKey);
    p.hand = Register(this, "hand.png", "手", kKey);
    p.particle = Register(this, "partical.png", "粒子", kKey);

    m_claimBarList = MJBarFrameList{};
    m_systemBarList = MJBarFrameList{};

    const std::string ini = GameIniPath();
    static const char* const kStyleKeys[kStyles] = {"Style0", "Style1", "Style2"};
    static const char* const kStyleDefaults[kStyles] = {"Classic", "Carton", "Classic"};
    for (int s = 0; s < kStyles; ++s)
        ::GetPrivateProfileString("SKIN", kStyleKeys[s], kStyleDefaults[s], m_styleNames[s],
                                  sizeof(m_styleNames[s]), ini.c_str());
    const int style = static_cast<int>(::GetPrivateProfileInt("SKIN", "Default", 0, ini.c_str()));
    if (style < 0 || style >= kStyles)
        WriteLog("桌面风格编号错误:%d,使用风格0", style);
    m_nStyle = style >= 0 && style < kStyles ? style : 0;
    LoadStyle(GetStyleName(m_nStyle));

    m_bMusic = static_cast<int>(::GetPrivateProfileInt("GAMESET", "Music", 0, ini.c_str()));
    m_bStartWithRobot = static_cast<int>(::GetPrivateProfileInt("AI", "bn_Robot", 0, ini.c_str()));
    m_nRobotPace = 2;

    if (Renderer* screen = GetScreen(); screen != nullptr && p.tableCloth != 0)
        screen->SetBackgroundImage(p.tableCloth, 0, 0, kTableBackWidth, kTableBackHeight, kBackgroundScaled);
}

DWORD CMJGame::GetTableBackImage() { return m_pictures.tableCloth; }

namespace {

// Empties a bar-frame list (its block freed) and fills it with the three
// descriptors in the order the frame reads them: left cap, right cap,
// middle tile.
void RefillBarList(GameBase* game, MJBarFrameList* list, const DWORD ids[3]) {
    if (list->items != nullptr)
        ResourceManager::GetInstance()->FreeMemRes(list->items);
    *list = MJBarFrameList{};
    const DWORD order[3] = {ids[0], ids[2], ids[1]};
    for (DWORD id : order) {
        if (list->count == list->capacity) {
            // One more slot the first time, then the block doubles.
            int capacity = list->capacity;
            auto* grown = static_cast<ImageDesc*>(
                game->GrowMemResArray(list->items, sizeof(ImageDesc), &capacity, capacity == 0 ? 1 : 0));
            if (grown == nullptr)
                break;
            list->items = grown;
            list->capacity = capacity;
        }
        game->GetImageDesc(&list->items[list->count], id, 0);
        ++list->count;
    }
    list->bitmap.images = reinterpret_cast<const DWORD*>(list->items);
}

} // namespace

void CMJGame::LoadStyle(const char* name) {
    const char* style = name != nullptr ? name : "";
    std::snprintf(m_currentStyle, sizeof(m_currentStyle), "%s", style);
    SetStyleSoundDir(style);
    SetSkinFolder(style);

    const bool small = IsSmallScreen();
    MJTablePictures& p = m_pictures;
    p.tableCloth = Register(this, "TableCloth0.bmp", "桌面", kKey);
    for (int i = 0; i < 2; ++i)
        p.wallBack[i] = Register(this, Numbered("mj_smallback", i) + ".bmp", Numbered("牌墙背面", i), kKey);
    for (int i = 0; i < 2; ++i)
        p.wallFace[i] = Register(this, Numbered("mj_small", i) + ".bmp", Numbered("牌墙正面", i), kKey);
    for (int i = 0; i < 2; ++i)
        p.back[i] = Register(this, Numbered("mj_back", i) + ".bmp", Numbered("背面", i), kKey);
    p.large = Register(this, small ? "mj_large800.bmp" : "mj_large1024.bmp", "正面大图", kKey);
    for (int i = 0; i < 4; ++i)
        p.middle[i] = Register(this, Numbered("mj_middle", i) + ".bmp", Numbered("正面中图", i), kKey);
    for (int i = 0; i < 3; ++i)
        p.side[i] = Register(this, Numbered("mj_side", i) + ".bmp", Numbered("侧面", i), kKey);
    p.clock = Register(this, "clock.bmp", "计时钟", kKey);
    p.clockHand = Register(this, "clock_hand.bmp", "钟指针", kKey);
    p.joker = Register(this, "mj_joker.bmp", "财神", kKey);
    p.claimButtons = Register(this, "PGCHG.png", "碰杠吃胡过", kKey);
    p.claimBar[0] = Register(this, "frame0_left.bmp", "操作栏左", kKey);
    p.claimBar[1] = Register(this, "frame0_main.bmp", "操作栏中", kKey);
    p.claimBar[2] = Register(this, "frame0_right.bmp", "操作栏右", kKey);
    p.systemBar[0] = Register(this, "frame1_left.bmp", "系统栏左", kKey);
    p.systemBar[1] = Register(this, "frame1_main.bmp", "系统栏中", kKey);
    p.systemBar[2] = Register(this, "frame1_right.bmp", "系统栏右", kKey);
    p.jokerLarge = Register(this, small ? "joker_large800.bmp" : "joker_large1024.bmp", "财神正面大图", kKey);
    for (int i = 0; i < 4; ++i)
        p.jokerMiddle[i] = Register(this, Numbered("joker_middle", i) + ".bmp", Numbered("财神正面中图", i), kKey);

    const int unused = m_geometry.unused;
    m_geometry = MJTileGeometry{};
    m_geometry.unused = unused;
    if (small) {
        m_geometry.ownWidth = kSmallOwnWidth;
        m_geometry.ownHeight = kSmallOwnHeight;
    }

    RefillBarList(this, &m_claimBarList, p.claimBar);
    RefillBarList(this, &m_systemBarList, p.systemBar);

    p.settlement = Register(this, "结算.pps", "结算", kKey);
    p.jokerAnimation = Register(this, "财神动画.pps", "财神动画", kKey);
    p.jokerAnimation800 = Register(this, "财神动画800.pps", "财神动画800", kKey);
}

// The style pictures from the large faces to the system bar's right piece
// (not the wild-tile faces).
void CMJGame::ReleaseStyleImages() {
    MJTablePictures& p = m_pictures;
    DWORD* ids[] = {&p.large,        &p.middle[0],   &p.middle[1],   &p.middle[2],    &p.middle[3],
                    &p.side[0],      &p.side[1],     &p.side[2],     &p.clock,        &p.clockHand,
                    &p.joker,        &p.claimButtons, &p.claimBar[0], &p.claimBar[1], &p.claimBar[2],
                    &p.systemBar[0], &p.systemBar[1], &p.systemBar[2]};
    for (DWORD* id : ids) {
        if (*id != 0)
            ResourceManager::GetInstance()->RemoveRecord(*id);
        *id = 0;
    }
}

// ---- Buttons.

ControlRecord* CMJGame::CreateImageButton(int x, int y, const ImageDesc& picture, DWORD event, COLORREF back,
                                          DWORD) {
    Entity* sprite = CreateSprite(kButtonLayer, x, y, picture.dwResId, picture.nSrcX, picture.nSrcY,
                                  picture.nWidth, picture.nHeight, "图标", back);
    if (sprite == nullptr)
        return nullptr;
    sprite->SetAlpha(kImageButtonAlpha);
    sprite->Refresh();
    ControlRecord* control = CreateControl(sprite->GetId(), 0);
    if (control == nullptr)
        return nullptr;
    control->enabled = 1;
    SetControlEvent(control, kSlotHover, kEvButtonHover);
    for (int slot : kFeedbackSlots)
        SetControlEventBase(control, slot, kFeedbackBase);
    SetControlEvent(control, kSlotClick, event);
    return control;
}

ControlRecord* CMJGame::CreateToolButton(int x, int y, const ImageDesc& picture, DWORD event, const char* tag,
                                         COLORREF back, DWORD) {
    CMJToolButton* button = AdoptControl(&m_objectManager, new CMJToolButton);
    if (button == nullptr)
        return nullptr;
    button->Create(event, x, y, picture.nWidth, picture.nHeight, 0);
    button->SetBackColor(back);
    const DWORD words[6] = {picture.dwResId,
                            static_cast<DWORD>(picture.nSrcX),
                            static_cast<DWORD>(picture.nSrcY),
                            static_cast<DWORD>(picture.nWidth),
                            static_cast<DWORD>(picture.nHeight),
                            picture.dwExtra};
    button->SetImage(words, 0, 0, 0, 0, 1);
    button->SetTagText(tag);
    return button->GetControlRecord();
}

FrameButton* CMJGame::CreateFrameButton(const char* picture, DWORD msg, const char* text, DWORD drawFlags) {
    FrameButton* button = AdoptControl(&m_objectManager, new FrameButton);
    if (button == nullptr)
        return nullptr;
    button->Create(picture, msg, nullptr, 0);
    CScriptValue leave;
    leave = "0";
    button->SetSounds(CScriptValue(29010), CScriptValue(static_cast<int>(kSoundButtonHover)), leave);
    button->SetHotKey(0);
    button->SetDrawFlags(drawFlags);
    if (text != nullptr && text[0] != '\0') {
        CScriptValue value;
        value = text;
        button->SetText(value);
        if (ControlRecord* control = button->GetControlRecord()) {
            // The label travels as the system command's data; the button keeps it.
            control->SetEvent(12, 0x5b, 0, const_cast<char*>(button->GetText().Text().c_str()));
            control->SetEvent(13, 0x5c, 0, nullptr);
        }
    }
    button->SetZ(kTopDepth);
    return button;
}

void CMJGame::GetButtonImage(ImageDesc* out, DWORD msg) {
    if (out == nullptr)
        return;
    *out = ImageDesc{};
    const int cw = m_geometry.claimButtonWidth;
    const int ch = m_geometry.claimButtonHeight;
    const int tw = m_geometry.toolButtonWidth;
    const int th = m_geometry.toolButtonHeight;
    struct Entry {
        DWORD msg;
        bool claim; // from the claim strip, else from the BUFF picture
        int column;
    };
    static constexpr Entry kEntries[] = {
        {kEvPengButton, true, 0},      {kEvGangButton, true, 1},     {kEvChiButton, true, 2},
        {kEvHuButton, true, 3},        {kEvPassButton, true, 4},     {kEvMusicButton, false, 2},
        {kEvStyleButton, false, 3},    {kEvSortButton, false, 4},    {kEvAutoPlayButton, false, 5},
    };
    for (const Entry& e : kEntries) {
        if (e.msg != msg)
            continue;
        if (e.claim)
            *out = ImageDesc{m_pictures.claimButtons, e.column * cw, 0, cw, ch, 0};
        else
            *out = ImageDesc{m_pictures.buff, e.column * tw, 0, tw, th, 0};
        return;
    }
}

void CMJGame::CreateToolbars() {
    m_pStartButton = CreateImageButton(kParked, kParked, ImageDesc{m_pictures.start, 0, 0, 81, 30, 0},
                                       kEvStartButton, 0, 0);
    m_pLookAtCardsButton = CreateImageButton(kParked, kParked, ImageDesc{m_pictures.askKanPai, 0, 0, 71, 25, 0},
                                             kEvLookAtCardsButton, 0, 0);
    auto claimButton = [this](DWORD event) {
        ImageDesc picture;
        GetButtonImage(&picture, event);
        return CreateImageButton(kParked, kParked, picture, event, kKey, 0);
    };
    m_pPengButton = claimButton(kEvPengButton);
    m_pGangButton = claimButton(kEvGangButton);
    m_pChiButton = claimButton(kEvChiButton);
    m_pHuButton = claimButton(kEvHuButton);
    m_pPassButton = claimButton(kEvPassButton);

    m_pClaimBar = CreateButtonFrame(5, &m_claimBarList.bitmap);
    if (m_pClaimBar != nullptr) {
        ControlRecord* slots[] = {m_pPassButton, m_pHuButton, m_pGangButton, m_pPengButton, m_pChiButton};
        for (int i = 0; i < 5; ++i)
            m_pClaimBar->OnButton(i, slots[i]);
    }
    m_pSystemBar = CreateButtonFrame(6, &m_systemBarList.bitmap);

    auto toolButton = [this](DWORD event, const char* tag) {
        ImageDesc picture;
        GetButtonImage(&picture, event);
        return CreateToolButton(kParked, kParked, picture, event, tag, 0, 0);
    };
    m_pMusicButton = toolButton(kEvMusicButton, "音乐");
    m_pSkinButton = toolButton(kEvStyleButton, "换肤");
    m_pSortButton = toolButton(kEvSortButton, "排序");
    m_pAutoPlayButton = toolButton(kEvAutoPlayButton, "托管");

    if (CMJToolButton* shot = AdoptControl(&m_objectManager, new CMJToolButton)) {
        shot->Create(kEvScreenshotButton, kParked, kParked, kScreenshotSize, kScreenshotSize, 0);
        shot->SetFillColor(0x37450e, 1);
        shot->SetTextColor(0x936df3, 1);
        shot->SetTextAt(0, 8, "截屏", 1);
        shot->SetBackColor(0);
        shot->SetTagText("截屏");
        m_pScreenshotButton = shot->GetControlRecord();
    }

    ControlRecord* tools[] = {m_pMusicButton, m_pSkinButton, m_pSortButton, m_pAutoPlayButton, m_pScreenshotButton};
    for (int i = 0; i < 5; ++i) {
        if (m_pSystemBar != nullptr)
            m_pSystemBar->OnButton(i, tools[i]);
        if (tools[i] != nullptr) {
            tools[i]->SetEvent(CMJToolButton::kHoverMessage, CMJToolButton::kHoverMessage, tools[i]->id, nullptr);
            tools[i]->SetEvent(CMJToolButton::kLeaveMessage, CMJToolButton::kLeaveMessage, tools[i]->id, nullptr);
        }
    }

    ImageInfo arrow;
    GetImageInfo(&arrow, m_pictures.systemBarArrow);
    m_pSystemBarArrow = CreateSprite(kButtonLayer, kParked, kParked, m_pictures.systemBarArrow, 0, 0, arrow.wWidth,
                                     arrow.wHeight, "", kKey);
    if (m_pSystemBarArrow != nullptr) {
        Entity* bar = GetSystemBar();
        m_pSystemBarArrow->SetZ((bar != nullptr ? bar->GetZ() : 1) + kArrowDepthAboveBar);
        m_pSystemBarArrow->Refresh();
    }
}

// ---- Table objects.

void CMJGame::CreateClockSprites() {
    const int y = -500;
    m_pClockFace = CreateSprite(kTableLayer, -500, y, m_pictures.clock, 0, 0, kClockFaceSize, kClockFaceSize, "",
                                kKey);
    m_pClockHand = CreateSprite(kTableLayer, -500, y, m_pictures.clockHand, 0, 0, kClockHandSize, kClockHandSize, "",
                                kKey);
    m_pClockDigits[0] = CreateSprite(kTableLayer, -504, y, m_pictures.clockDigits, 0, 0, kClockDigitWidth,
                                     kClockDigitHeight, "", kKey);
    m_pClockDigits[1] = CreateSprite(kTableLayer, -496, y, m_pictures.clockDigits, 0, 0, kClockDigitWidth,
                                     kClockDigitHeight, "", kKey);
    Entity* sprites[] = {m_pClockFace, m_pClockHand, m_pClockDigits[0], m_pClockDigits[1]};
    const int depths[] = {kClockDepth, kClockDepth + 1, kClockDepth + 2, kClockDepth + 2};
    for (int i = 0; i < 4; ++i) {
        if (sprites[i] == nullptr)
            continue;
        sprites[i]->SetZ(depths[i]);
        sprites[i]->Refresh();
        if (i > 0 && m_pClockFace != nullptr)
            AddChild(m_pClockFace, sprites[i], kClockLinkFlags);
    }
    m_dwClockEvent = NewEventId();
}

void CMJGame::CreateScorePlane() {
    RECT r = {};
    GetScoreRect(&r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    m_pScorePlane = CreatePlaneNoName(kTableLayer, r.left + w / 2 + 1, r.top + h / 2 + 1, w, h, kKey);
    if (m_pScorePlane != nullptr) {
        m_pScorePlane->SetZ(kScoreDepth);
        m_pScorePlane->Refresh();
    }
}

void CMJGame::CreateWindMarks() {
    for (MJIconEntry& entry : m_iconTable)
        entry = MJIconEntry{};
    MJIconEntry& dealer = m_iconTable[kDealerIcon];
    dealer.inUse = 1;
    dealer.name = "庄家";
    dealer.picture = ImageDesc{m_pictures.buff, 0, 0, kIconSize, kIconSize, 0};
    // The seats' icon rows draw icon numbers with these pictures.
    for (int n = 0; n < kIconPictures && n < kIconEntries; ++n)
        m_iconPictures[n] = m_iconTable[n].inUse ? m_iconTable[n].picture : ImageDesc{};

    for (int seat = 0; seat < kSeats; ++seat) {
        Entity* mark = CreateSprite(kTableLayer, kParked, kParked, m_pictures.winds, seat * kWindWidth, 0, kWindWidth,
                                    kWindHeight, "", kKey);
        m_pWindMarks[seat] = mark;
        if (mark == nullptr)
            continue;
        mark->SetZ(kWindDepth);
        mark->SetAlpha(kWindAlpha);
        ShowObject(mark, 0);
        mark->Refresh();
    }
}

void CMJGame::CreateBuffPanels() {
    const ImageDesc& icon = m_iconTable[kDealerIcon].picture;
    for (int seat = 0; seat < kSeats; ++seat) {
        Entity* panel = CreatePlaneNoName(kTableLayer, kParked, kParked, kPanelWidth, kPanelHeight, kKey);
        m_pBuffPanels[seat] = panel;
        if (panel == nullptr)
            continue;
        panel->SetZ(kPanelDepth);
        panel->Refresh();
        const int left = panel->GetLeft();
        const int top = panel->GetTop();
        for (int slot = 0; slot < kSeatIconSlots; ++slot) {
            Entity* sprite = CreateSprite(kTableLayer, kParked, kParked, icon.dwResId, icon.nSrcX, icon.nSrcY,
                                          icon.nWidth, icon.nHeight, "", kKey);
            m_seatIconSprites[seat][slot] = sprite;
            if (sprite == nullptr)
                continue;
            static_cast<CMJGameEx*>(this)->PlaceSeatIcon(slot, left, top, sprite);
            sprite->SetZ(kPanelIconDepth);
            sprite->Refresh();
            AddChild(panel, sprite, kPanelLinkFlags);
        }
        panel->SetAngle(seat == 0 ? 270.0 : seat == 2 ? 90.0 : 0.0);
        panel->Refresh();
    }
}

void CMJGame::CreateDiceAnimations() {
    for (int i = 0; i < kDiceStrips; ++i) {
        if (m_pDiceStrips[i] == nullptr)
            m_pDiceStrips[i] = static_cast<AnimSequence*>(NewTrackedBlock(sizeof(AnimSequence), nullptr, 0));
        if (m_pDiceStrips[i] != nullptr)
            InitAnimStrip(m_pDiceStrips[i], kDiceFrames, m_pictures.dice[i], kDiceWidth, kDiceHeight, kDiceFrameMs);
    }
    for (Entity*& dice : m_pDice) {
        // A die owns the sequence it is made with (freed with it); the
        // twelve strips stay the table's.
        auto* own = static_cast<AnimSequence*>(NewTrackedBlock(sizeof(AnimSequence), nullptr, 0));
        if (own != nullptr)
            InitAnimStrip(own, kDiceFrames, m_pictures.dice[0], kDiceWidth, kDiceHeight, kDiceFrameMs);
        dice = CreateAnimation(kTableLayer, kParked, kParked, own, "");
        if (dice == nullptr)
            continue;
        dice->SetSize(kDiceWidth, kDiceHeight);
        dice->SetZ(kDiceDepth);
        dice->Refresh();
    }
    m_dwDiceEvents[0] = NewEventId();
    m_dwDiceEvents[1] = NewEventId();
}

void CMJGame::SetupTableMouse() {
    SetMouseEvent(3, kEvTableMouseLeave, 0);
    SetHoverTime(500);
}

namespace {

// The auto-play picture's colour cycle: the pixels of the current colour
// (word 7) take a new random colour, which becomes the current one; a new
// colour equal to the key colour, or white and above, skips the step.
int StepAutoPlayColour(Entity* plane, ApplyDesc* desc, ObjectManager*, DWORD) {
    if (plane == nullptr || desc == nullptr)
        return 0;
    const DWORD next = static_cast<DWORD>(std::rand() & 0xff) | (static_cast<DWORD>(std::rand() & 0xff) << 8) |
                       (static_cast<DWORD>(std::rand() & 0xff) << 16);
    if (next == kKey || next >= 0xffffff)
        return 0;
    Plane::ReplaceColor(plane, static_cast<DWORD>(desc->Param(7)), next);
    plane->Refresh();
    desc->Param(7) = static_cast<int>(next);
    return 0;
}

} // namespace

void CMJGame::CreateEffects() {
    RECT centre = {};
    GetCenterRect(&centre);
    ImageInfo autoPlay;
    GetImageInfo(&autoPlay, m_pictures.autoPlay);
    m_pAutoPlayPlane = CreatePlaneNoName(kTableLayer, (centre.left + centre.right) / 2,
                                         (centre.top + centre.bottom) / 2, autoPlay.wWidth, autoPlay.wHeight, kKey);
    if (m_pAutoPlayPlane != nullptr) {
        m_pAutoPlayPlane->SetZ(kAutoPlayDepth);
        m_pAutoPlayPlane->Refresh();
        DrawImage(m_pAutoPlayPlane->GetId(), autoPlay.wWidth / 2, autoPlay.wHeight / 2, autoPlay.wWidth,
                  autoPlay.wHeight, m_pictures.autoPlay, 0, 0, autoPlay.wWidth, autoPlay.wHeight, 0, 0.0, 1.0, kKey,
                  0);
        ApplyDesc desc;
        desc.interval = kAutoPlayInterval;
        desc.Param(7) = static_cast<int>(kAutoPlayFirstColour);
        m_dwAutoPlayApply = AddApply(m_pAutoPlayPlane->GetId(), desc, &StepAutoPlayColour, 0, 0, 0, 2);
    }

    ImageInfo note;
    GetImageInfo(&note, m_pictures.note);
    m_pNotePlane = CreatePlaneNoName(kButtonLayer, kParked, kParked, note.wWidth, note.wHeight, kKey);
    if (m_pNotePlane != nullptr) {
        Entity* bar = GetSystemBar();
        m_pNotePlane->SetZ((bar != nullptr ? bar->GetZ() : 1) + kNoteDepthAboveBar);
        m_pNotePlane->Refresh();
    }

    ImageInfo hand;
    GetImageInfo(&hand, m_pictures.hand);
    m_pHandSprite =
        CreateSprite(kTableLayer, kParked, kParked, m_pictures.hand, 0, 0, hand.wWidth, hand.wHeight, "", kKey);
    if (m_pHandSprite != nullptr) {
        m_pHandSprite->SetZ(kHandDepth);
        m_pHandSprite->Refresh();
    }
    m_dwHandEvent = NewEventId();

    EmitterParams emission;
    emission.nSpreadX = m_geometry.ownWidth;
    emission.nSpreadY = m_geometry.ownHeight;
    emission.nLongestLife = 30;
    emission.nLargestSpeed = 4;
    emission.nLargestAccel = 0;
    for (Entity*& sparkle : m_pHandSparkles) {
        sparkle = CreateParticles(kTableLayer, kParked, kParked, m_pictures.particle, kSparkleSource, 0, kSparkleSize,
                                  kSparkleSize, 0, &ParticleEmitter::CreateDefault, &ParticleEmitter::UpdateDefault,
                                  "");
        if (sparkle == nullptr)
            continue;
        if (m_pHandSprite != nullptr)
            AddChild(m_pHandSprite, sparkle, kPanelLinkFlags);
        sparkle->SetZ(kSparkleDepth);
        ShowObject(sparkle, 1);
        sparkle->Refresh();
        ParticleEmitter::SetEmission(sparkle, 0, 0, &emission);
    }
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
    p.ready = Register(this, "准备.pps", "准备图标", kKey);
    p.jokerObject = Register(this, "JokerObject.bmp", "王霸", kKey);
    p.offline = Register(this, "DuanXian.bmp", "断线图标", kKey);
    p.ok = Register(this, "确定.pps", "确定", kKey);
    p.start = Register(this, "开始.pps", "开始按钮", kKey);
    p.huStamp = Register(this, "胡图章.pps", "胡图章", kKey);
    p.dealerStamps[0] = Register(this, "二老庄.pps", "二老庄", kKey);
    p.dealerStamps[1] = Register(this, "三老庄.pps", "三老庄", kKey);
    p.silver = Register(this, "两.pps", "两", kKey);
    p.lastDiscardFrame = Register(this, "底框.pps", "底框", kKey);
    p.music = Register(this, "音乐.pps", "音乐", kKey);
    p.skin = Register(this, "换肤.pps", "换肤", kKey);
    p.autoPlay = Register(this, "托管.pps", "托管按钮", kKey);
    p.screenshot = Register(this, "截图.pps", "截图", kKey);
    p.autoPlaySign = Register(this, "托管中.pps", "托管中", kKey);
    static const char* const kChats[kSeats] = {"chatleft", "chatup", "chatright", "chatbottom"};
    for (int i = 0; i < kSeats; ++i)
        p.chat[i] = Register(this, std::string(kChats[i]) + ".png", kChats[i], kKey);
    p.dealerDice[0] = Register(this, "dice1.png", "dice1", kKey);
    p.dealerDice[1] = Register(this, "dice2.png", "dice2", kKey);
    p.scoreDigits = Register(this, "数字1.pps", "数字1", kKey);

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
        m_pChatTextPlanes[seat] = CreatePlaneNoName(kTableLayer, kFarParked, kFarParked, 115, 100, kKey);
        m_pChatBubblePlanes[seat] = CreatePlaneNoName(1, kFarParked, kFarParked, 187, 144, kKey);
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

    m_pSilverUnit = MakeSprite(this, kTableLayer, kParked, kParked, p.silver, 25, 20, 10);
    for (Entity*& digit : m_pScoreDigits)
        digit = MakeSprite(this, kTableLayer, kParked, kParked, p.silver, 14, 20, 10);

    for (Entity*& frame : m_pLastDiscardFrames)
        frame = MakeSprite(this, kTableLayer, kParked, kParked, p.lastDiscardFrame, 95, 115, 2999);

    m_pMusicFrameButton = CreateFrameButton("音乐", kEvMusicButton, "", 0);
    m_pSkinFrameButton = CreateFrameButton("换肤", kEvStyleButton, "", 0);
    m_pAutoPlayFrameButton = CreateFrameButton("托管按钮", kEvAutoPlayButton, "", 0);
    m_pScreenshotFrameButton = CreateFrameButton("截图", kEvScreenshotButton, "", 0);

    const bool small = IsSmallScreen();
    const int signX = (centre.left + centre.right) / 2;
    const int signY = (centre.top + centre.bottom) / 2 + (small ? 0 : 200);
    m_pAutoPlaySign = MakeSprite(this, kTableLayer, signX, signY, p.autoPlaySign, 0, 0, kAutoPlayDepth);
}

// ---- Accessors of the router and the effects.

Entity* CMJGame::GetNotePlane() { return m_pNotePlane; }
Entity* CMJGame::GetSystemBar() { return m_pSystemBar != nullptr ? m_pSystemBar->GetFrameEntity() : nullptr; }
Entity* CMJGame::GetSortSprite() { return m_pSortButton != nullptr ? m_pSortButton->entity : nullptr; }
int CMJGame::IsSystemBarOpen() { return m_pSystemBar != nullptr ? m_pSystemBar->m_open : 0; }

// The arrow stands at the system bar's right end, on its centre line.
void CMJGame::ShowSystemBarArrow() {
    Entity* bar = GetSystemBar();
    if (bar == nullptr || m_pSystemBarArrow == nullptr)
        return;
    MoveObjectTo(m_pSystemBarArrow, bar->GetRight() + m_pSystemBarArrow->GetWidth() / 2, bar->GetCenterY());
    ShowObject(m_pSystemBarArrow, 1);
}

void CMJGame::OnSettlementClosed() {}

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
