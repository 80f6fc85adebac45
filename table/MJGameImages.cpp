// The table's pictures and the scene set-up: images by name and style, the
// toolbars, clock, score plane, wind marks, name plates, dice and effects.
#include "table/MJGame.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/GameApp.h"
#include "client/GamePaths.h"
#include "engine/AdvancedButton.h"
#include "engine/Apply.h"
#include "engine/AnimationRecord.h"
#include "engine/ApplyUpdate.h"
#include "engine/EngineLog.h"
#include "engine/EngineUtil.h"
#include "engine/ParticleEmitter.h"
#include "engine/Plane.h"
#include "engine/Renderer.h"
#include "engine/ResourceManager.h"
#include "table/MJGameEvents.h"
#include "table/MJToolButton.h"

namespace {

// The colour key for most pictures, planes and sprites made here; the dice strips and clock digits
// use their own keys below.
constexpr COLORREF kKey = kSceneKey;
constexpr COLORREF kDiceKey = 0xff0000;  // the dice strips
constexpr COLORREF kDigitKey = 0x00ff00; // the clock digits
// Most objects made here start at this position on both axes; the clock sprites and the score and
// auto-play planes are placed elsewhere.
constexpr int kParked = kSceneParked;
constexpr int kButtonLayer = kSceneButtonLayer;
constexpr int kTableLayer = kSceneTableLayer;

// The table background picture's rectangle.
constexpr int kTableBackWidth = 744;
constexpr int kTableBackHeight = 710;
// Passed as the last argument of SetBackgroundImage together with the 744 x 710 rectangle above.
constexpr int kBackgroundScaled = 2;

// Small-screen own tile (the normal one is MJTileGeometry's default).
constexpr int kSmallOwnWidth = 42;
// LoadStyle writes these into m_geometry.ownWidth and ownHeight on small screens, and
// CreateEffects then uses those two fields as the sparkle spread.
constexpr int kSmallOwnHeight = 60;

// Image registration: loaded at once, relative to the resource folder.
constexpr int kLoadNow = 1;
// Both go straight to LoadImage in RegisterPicture for every picture, so each registration reads
// its file from whatever resource folder is current at that moment.
constexpr int kInResourceFolder = 1;

// Controls: the engine's own press feedback codes (kFeedbackBase + slot).
constexpr int kSlotHover = 2;
constexpr int kSlotClick = 25;
// CreateImageButton gives each of these slots the base feedback code, while slot 2 gets the hover
// event and slot 25 the button's own click event.
constexpr int kFeedbackSlots[] = {3, 4, 5, 8};
// Applied to every image button's sprite before its control is made; tool buttons do not use it.
constexpr double kImageButtonAlpha = 0.8;

// Link flags: a child moves, shows, hides and fades with its parent.
constexpr DWORD kClockLinkFlags = 0x1802e;
// kClockLinkFlags ties the clock hand and digits to the face; kPanelLinkFlags ties the seat icons
// to their panel and the sparkles to the hand sprite.
constexpr DWORD kPanelLinkFlags = 0x18022;

// Scene depths.
constexpr int kClockDepth = 5000;
// The clock stacks face, hand and digits at 5000, 5001 and 5002, above the panels at 2000 and
// their icons at 2001; the hand sprite at 3000 sits just above its sparkles at 2990.
constexpr int kScoreDepth = 100;
constexpr int kWindDepth = 30;
constexpr double kWindAlpha = 0.7;
constexpr int kPanelDepth = 2000;
constexpr int kPanelIconDepth = 2001;
constexpr int kDiceDepth = 5000;
constexpr int kAutoPlayDepth = kSceneAutoPlayDepth;
constexpr int kHandDepth = 3000;
constexpr int kSparkleDepth = 2990;
// These two are offsets from the system bar's depth, not absolute depths: with a bar at depth 400
// the arrow lands at 501 and the note at 450; with no bar the base is 1.
constexpr int kArrowDepthAboveBar = 101;
constexpr int kNoteDepthAboveBar = 50;

// Dice strips: 9 frames of 106 x 99, 60 ms each.
constexpr int kDiceFrames = 9;
constexpr int kDiceWidth = 106;
constexpr int kDiceHeight = 99;
// One pass through a strip therefore lasts 9 x 60 = 540 ms.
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
// A 100 ms step means the auto-play colour cycle runs ten times a second while it is not paused;
// the first colour is the value Param(7) starts with.
constexpr DWORD kAutoPlayInterval = 100;
constexpr COLORREF kAutoPlayFirstColour = 0x0000ff;

// The icon table's dealer entry.
constexpr int kDealerIcon = 1;

} // namespace

// ---- Folders and styles.

void CMJGame::SetStyleSoundDir(const char* name) {
    // Builds the module folder, then "sound\", the style name and a trailing backslash, e.g.
    // "Classic" ends in sound\Classic\; a null name leaves two backslashes in a row at the end.
    std::string folder = GetModuleFolder();
    folder += "sound\\";
    folder += name != nullptr ? name : "";
    folder += "\\";
    m_objectManager.GetSoundPlayer().SetSoundDir(folder.c_str());
}

void CMJGame::SetSkinFolder(const char* name) {
    // Only the relative part is built here: "Common" becomes skins\Common, and a null name leaves
    // just skins\. Every Register call after this reads its file from that folder.
    std::string folder = "skins\\";
    folder += name != nullptr ? name : "";
    SetResourceDir(folder.c_str()); // adds the program folder and the last "\\"
}

// Out-of-range numbers fall back to style 0: style 3 and style -1 both return m_styleNames[0].
const char* CMJGame::GetStyleName(int style) const {
    return m_styleNames[style >= 0 && style < kStyles ? style : 0];
}

namespace {

// A missing application object counts as a normal-sized screen.
bool IsSmallScreen() {
    CGameApp* app = CGameApp::GetApp();
    return app != nullptr && app->IsSmallScreen();
}

// Returns an empty path when there is no application object, and the profile reads in LoadImages
// then get that empty string as their file name.
std::string GameIniPath() {
    CGameApp* app = CGameApp::GetApp();
    return app != nullptr ? GetGameIniPath(app->GetShortName().c_str()) : std::string();
}

// "name" + number, e.g. "骰子" 3 -> "骰子3".
std::string Numbered(const char* name, int n) { return std::string(name) + std::to_string(n); }

} // namespace

// The returned id is what the table stores; LoadImages and ReleaseStyleImages treat an id of 0 as
// no picture.
DWORD CMJGame::RegisterPicture(const std::string& file, const std::string& name, COLORREF key) {
    return LoadImage(name.c_str(), kLoadNow, file.c_str(), key, kInResourceFolder);
}

BOOL CMJGame::IsSmallTable() { return IsSmallScreen(); }

namespace {

// Registers one picture of the current resource folder under its name.
DWORD Register(CMJGame* game, const std::string& file, const std::string& name, COLORREF key) {
    return game->RegisterPicture(file, name, key);
}

} // namespace

// Registers the shared pictures from skins\Common first, then picks a style and lets LoadStyle
// switch the resource folder to it; the order matters because each registration reads from the
// folder set last. It then reads the music and robot settings and sets the background from the
// style's table cloth.
void CMJGame::LoadImages() {
    SetSkinFolder("Common");
    MJTablePictures& p = m_pictures;
    // Dice pictures 1 to 12 go to p.dice[0] to p.dice[11], e.g. dice3.bmp is stored in p.dice[2].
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

    // Reset before LoadStyle refills them; RefillBarList frees the old block only when items is
    // set, so an empty list frees nothing.
    m_claimBarList = MJBarFrameList{};
    m_systemBarList = MJBarFrameList{};

    const std::string ini = GameIniPath();
    // Each name is read into its own buffer, cut to that buffer's size; a missing key gives the
    // default at the same index, so style 1 defaults to Carton.
    static const char* const kStyleKeys[kStyles] = {"Style0", "Style1", "Style2"};
    static const char* const kStyleDefaults[kStyles] = {"Classic", "Carton", "Classic"};
    for (int s = 0; s < kStyles; ++s)
        ::GetPrivateProfileString("SKIN", kStyleKeys[s], kStyleDefaults[s], m_styleNames[s],
                                  sizeof(m_styleNames[s]), ini.c_str());
    const int style = static_cast<int>(::GetPrivateProfileInt("SKIN", "Default", 0, ini.c_str()));
    // A Default of 7 logs the bad number and the next line falls back to style 0, so m_nStyle
    // always stays within 0 to kStyles-1.
    if (style < 0 || style >= kStyles)
        WriteLog("桌面风格编号错误:%d,使用风格0", style);
    m_nStyle = style >= 0 && style < kStyles ? style : 0;
    LoadStyle(GetStyleName(m_nStyle));

    m_bMusic = static_cast<int>(::GetPrivateProfileInt("GAMESET", "Music", 0, ini.c_str()));
    m_bStartWithRobot = static_cast<int>(::GetPrivateProfileInt("AI", "bn_Robot", 0, ini.c_str()));
    // The robot pace is not read from the file; it is set to 2 every time images load.
    m_nRobotPace = 2;

    // Runs after LoadStyle because tableCloth is registered there; with no screen or a cloth id of
    // 0, no background is set.
    if (Renderer* screen = GetScreen(); screen != nullptr && p.tableCloth != 0)
        screen->SetBackgroundImage(p.tableCloth, 0, 0, kTableBackWidth, kTableBackHeight, kBackgroundScaled);
}

DWORD CMJGame::GetTableBackImage() { return m_pictures.tableCloth; }

namespace {

// Empties a bar-frame list (its block freed) and fills it with the three
// descriptors in the order the frame reads them: left cap, right cap,
// middle tile.
void RefillBarList(GameBase* game, MJBarFrameList* list, const DWORD ids[3]) {
    // Any earlier block is handed back to the resource manager before the reset, so LoadStyle can
    // run again for a new style.
    if (list->items != nullptr)
        ResourceManager::GetInstance()->FreeMemRes(list->items);
    *list = MJBarFrameList{};
    // The ids arrive as left, main, right, the order LoadStyle registers them, so index 2 moves
    // ahead of index 1: ids 10, 11, 12 are stored as 10, 12, 11.
    const DWORD order[3] = {ids[0], ids[2], ids[1]};
    for (DWORD id : order) {
        // The capacity grows 0 to 1, then 1 to 2, then 2 to 4, so three descriptors end up in a
        // block of four.
        if (list->count == list->capacity) {
            // One more slot the first time, then the block doubles.
            int capacity = list->capacity;
            auto* grown = static_cast<ImageDesc*>(
                game->GrowMemResArray(list->items, sizeof(ImageDesc), &capacity, capacity == 0 ? 1 : 0));
            // If growing fails the loop stops with the descriptors stored so far, and the frame
            // still gets the pointer below.
            if (grown == nullptr)
                break;
            list->items = grown;
            list->capacity = capacity;
        }
        game->GetImageDesc(&list->items[list->count], id, 0);
        ++list->count;
    }
    // Set only after the loop, since each growth may move the block and leave an earlier pointer
    // stale.
    list->bitmap.images = reinterpret_cast<const DWORD*>(list->items);
}

} // namespace

// Records the style name, points the sound and skin folders at it, registers all of the style's
// pictures, then rebuilds the tile geometry and the two bar lists that depend on them.
void CMJGame::LoadStyle(const char* name) {
    const char* style = name != nullptr ? name : "";
    // snprintf cuts an over-long name to fit m_currentStyle and always terminates it.
    std::snprintf(m_currentStyle, sizeof(m_currentStyle), "%s", style);
    SetStyleSoundDir(style);
    SetSkinFolder(style);

    // Small screens take the 800 versions of the large face pictures and the smaller own-tile
    // size; other screens take the 1024 versions.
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

    // The geometry returns to its defaults on each style load, keeping only the value in its
    // unused field.
    const int unused = m_geometry.unused;
    m_geometry = MJTileGeometry{};
    m_geometry.unused = unused;
    if (small) {
        m_geometry.ownWidth = kSmallOwnWidth;
        m_geometry.ownHeight = kSmallOwnHeight;
    }

    // Must follow the claimBar and systemBar registrations above, since the lists copy descriptors
    // for those ids.
    RefillBarList(this, &m_claimBarList, p.claimBar);
    RefillBarList(this, &m_systemBarList, p.systemBar);

    // These three are registered the same way as the bitmaps, with the same key.
    p.settlement = Register(this, "结算.pps", "结算", kKey);
    p.jokerAnimation = Register(this, "财神动画.pps", "财神动画", kKey);
    p.jokerAnimation800 = Register(this, "财神动画800.pps", "财神动画800", kKey);
}

// The style pictures from the large faces to the system bar's right piece
// (not the wild-tile faces).
void CMJGame::ReleaseStyleImages() {
    // Each id is cleared after its record is removed, so a second call finds zeros and removes
    // nothing; the table cloth, wall, back and wild-tile face pictures are kept.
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
    // Makes a sprite on the button layer cut from the picture's rectangle, sets it to 0.8 alpha
    // and builds a control on the sprite's id; the last argument is ignored.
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
    // Slot 2 sends kEvButtonHover, slots 3, 4, 5 and 8 share kFeedbackBase, and slot 25 sends the
    // button's own event.
    SetControlEvent(control, kSlotHover, kEvButtonHover);
    for (int slot : kFeedbackSlots)
        SetControlEventBase(control, slot, kFeedbackBase);
    SetControlEvent(control, kSlotClick, event);
    return control;
}

ControlRecord* CMJGame::CreateToolButton(int x, int y, const ImageDesc& picture, DWORD event, const char* tag,
                                         COLORREF back, DWORD) {
    // The object manager adopts the button; a null from AdoptControl ends here with no control.
    CMJToolButton* button = AdoptControl(&m_objectManager, new CMJToolButton);
    if (button == nullptr)
        return nullptr;
    // The event doubles as the button's id, and its size comes from the picture's width and
    // height.
    button->Create(event, x, y, picture.nWidth, picture.nHeight, 0);
    button->SetBackColor(back);
    // Six words in the order resource id, source x, source y, width, height, extra, matching the
    // ImageDesc fields.
    const DWORD words[6] = {picture.dwResId,
                            static_cast<DWORD>(picture.nSrcX),
                            static_cast<DWORD>(picture.nSrcY),
                            static_cast<DWORD>(picture.nWidth),
                            static_cast<DWORD>(picture.nHeight),
                            picture.dwExtra};
    // Drawn at its own size, unturned and opaque.
    button->SetImage(words, picture.nWidth, picture.nHeight, 0, 1, 1);
    button->SetTagText(tag);
    return button->GetControlRecord();
}

// Clears the output first, so a message not in the table leaves an all-zero descriptor.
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
    // Source x is column times button width: with claim buttons 60 wide, kEvGangButton takes x 60
    // and kEvHuButton x 180; tool buttons index the BUFF picture the same way with the tool width,
    // starting at column 2.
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

// Needs LoadImages to have run, since every button reads picture ids and geometry filled there;
// all buttons start at the parked position.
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

    // The claim frame's five slots take pass in slot 0, then hu, gang, peng and chi, which is not
    // the order the buttons were created in.
    m_pClaimBar = CreateButtonFrame(5, &m_claimBarList.bitmap);
    if (m_pClaimBar != nullptr) {
        ControlRecord* slots[] = {m_pPassButton, m_pHuButton, m_pGangButton, m_pPengButton, m_pChiButton};
        for (int i = 0; i < 5; ++i)
            m_pClaimBar->OnButton(i, slots[i]);
    }
    // Six slots are requested, and the loop below fills slots 0 to 4.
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

    // The screenshot button has no picture: it is a 30 x 30 filled box with its text drawn at
    // offset (0, 8).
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
        // Hover and leave messages are bound with the button's own id; a null tool is still passed
        // to OnButton but gets no events.
        if (tools[i] != nullptr) {
            tools[i]->SetEvent(CMJToolButton::kHoverMessage, CMJToolButton::kHoverMessage, tools[i]->id, nullptr);
            tools[i]->SetEvent(CMJToolButton::kLeaveMessage, CMJToolButton::kLeaveMessage, tools[i]->id, nullptr);
        }
    }

    ImageInfo arrow;
    GetImageInfo(&arrow, m_pictures.systemBarArrow);
    // Sized from the arrow picture's own dimensions rather than a constant.
    m_pSystemBarArrow = CreateSprite(kButtonLayer, kParked, kParked, m_pictures.systemBarArrow, 0, 0, arrow.wWidth,
                                     arrow.wHeight, "", kKey);
    if (m_pSystemBarArrow != nullptr) {
        Entity* bar = GetSystemBar();
        m_pSystemBarArrow->SetZ((bar != nullptr ? bar->GetZ() : 1) + kArrowDepthAboveBar);
        m_pSystemBarArrow->Refresh();
    }
}

// ---- Table objects.

void CMJGameEx::CreateTileSprites() {
    // Runs the base version first, then adds one discard sprite cut from the blank tile picture
    // and reserves an event id for it.
    CMJGame::CreateTileSprites();
    ImageDesc blank;
    GetBlankTilePicture(&blank);
    m_pDiscardSprite = CreateSprite(kTableLayer, kParked, kParked, blank.dwResId, blank.nSrcX, blank.nSrcY,
                                    blank.nWidth, blank.nHeight, "", kKey);
    m_dwDiscardEvent = NewEventId();
}

void CMJGame::CreateClockSprites() {
    // The clock is built around (-500, -500); the two digits sit at x -504 and -496, 8 apart,
    // which equals the digit width.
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
        // Every sprite but the face is linked to the face, so only the face needs moving; if the
        // face is null the others stay unlinked.
        if (i > 0 && m_pClockFace != nullptr)
            AddChild(m_pClockFace, sprites[i], kClockLinkFlags);
    }
    m_dwClockEvent = NewEventId();
}

// Centres the plane on the score rectangle plus one: a rectangle (100, 50)-(300, 150) gives a 200
// x 100 plane at (201, 101).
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

// Clears the whole icon table so only the dealer entry is in use, then copies each in-use entry's
// picture to m_iconPictures and zeroes the rest.
void CMJGame::CreateWindMarks() {
    for (MJIconEntry& entry : m_iconTable)
        entry = MJIconEntry{};
    // CreateBuffPanels later reads this entry's picture for every seat icon.
    MJIconEntry& dealer = m_iconTable[kDealerIcon];
    dealer.inUse = 1;
    dealer.name = "庄家";
    // The dealer icon is the 30 x 30 square at the BUFF picture's top left.
    dealer.picture = ImageDesc{m_pictures.buff, 0, 0, kIconSize, kIconSize, 0};
    // The seats' icon rows draw icon numbers with these pictures.
    for (int n = 0; n < kIconPictures && n < kIconEntries; ++n)
        m_iconPictures[n] = m_iconTable[n].inUse ? m_iconTable[n].picture : ImageDesc{};

    for (int seat = 0; seat < kSeats; ++seat) {
        // Each seat takes its own 59-wide column of the wind picture: seat 2 starts at x 118.
        Entity* mark = CreateSprite(kTableLayer, kParked, kParked, m_pictures.winds, seat * kWindWidth, 0, kWindWidth,
                                    kWindHeight, "", kKey);
        m_pWindMarks[seat] = mark;
        if (mark == nullptr)
            continue;
        mark->SetZ(kWindDepth);
        mark->SetAlpha(kWindAlpha);
        // The marks start hidden and at 70% opacity.
        ShowObject(mark, 0);
        mark->Refresh();
    }
}

// Builds one 200 x 50 plane per seat, fills each icon slot with a sprite of the dealer picture
// placed from the panel's top-left, links the icons to the panel, and then turns the panel.
void CMJGame::CreateBuffPanels() {
    const ImageDesc& icon = m_iconTable[kDealerIcon].picture;
    for (int seat = 0; seat < kSeats; ++seat) {
        Entity* panel = CreatePlaneNoName(kTableLayer, kParked, kParked, kPanelWidth, kPanelHeight, kKey);
        m_pBuffPanels[seat] = panel;
        if (panel == nullptr)
            continue;
        panel->SetZ(kPanelDepth);
        panel->Refresh();
        // Read after the panel's first Refresh and handed, with the slot number, to PlaceSeatIcon.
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
        // Seat 0 is turned 270 degrees, seat 2 90 degrees; the other seats stay at 0.
        panel->SetAngle(seat == 0 ? 270.0 : seat == 2 ? 90.0 : 0.0);
        panel->Refresh();
    }
}

// Fills each table strip from its own dice picture, then gives every die a separate sequence on
// the first picture, and reserves two dice event ids.
void CMJGame::CreateDiceAnimations() {
    // Fresh blocks at every engine start: the engine frees the tracked
    // blocks of the one before when it shuts down.
    for (int i = 0; i < kDiceStrips; ++i) {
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
        // The size is set explicitly to one frame, 106 x 99.
        dice->SetSize(kDiceWidth, kDiceHeight);
        dice->SetZ(kDiceDepth);
        dice->Refresh();
    }
    m_dwDiceEvents[0] = NewEventId();
    m_dwDiceEvents[1] = NewEventId();
}

void CMJGame::SetupTableMouse() {
    // Mouse event 3 sends kEvTableMouseLeave for the table; the hover time is set to 500.
    SetMouseEvent(3, kEvTableMouseLeave, 0);
    SetHoverTime(500);
}

namespace {

// The auto-play picture's colour cycle: the pixels of the current colour
// (word 7) take a new random colour, which becomes the current one; a new
// colour equal to the key colour, or white and above, skips the step.
int StepAutoPlayColour(Entity* plane, ApplyDesc* desc, ObjectManager*, DWORD) {
    // Builds a 24-bit colour from three random bytes, e.g. bytes 0x12, 0x34, 0x56 give 0x563412.
    // Because the value cannot exceed 0xffffff, the >= test only rejects pure white. Every path
    // returns 0.
    if (plane == nullptr || desc == nullptr)
        return 0;
    const DWORD next = static_cast<DWORD>(std::rand() & 0xff) | (static_cast<DWORD>(std::rand() & 0xff) << 8) |
                       (static_cast<DWORD>(std::rand() & 0xff) << 16);
    if (next == kKey || next >= 0xffffff)
        return 0;
    // Pixels still holding the colour in Param(7) take the new colour, which is stored back so the
    // next step finds them.
    Plane::ReplaceColor(plane, static_cast<DWORD>(desc->Param(7)), next);
    plane->Refresh();
    desc->Param(7) = static_cast<int>(next);
    return 0;
}

} // namespace

// Puts the auto-play picture in a plane at the centre rectangle's midpoint and adds its paused
// colour cycle, then creates the note plane above the system bar, the hand sprite with its event
// id, and the sparkle emitters linked to the hand.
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
        // The picture is drawn once into the plane at its middle at full size, so the colour cycle
        // edits the plane's pixels rather than the registered picture.
        DrawImage(m_pAutoPlayPlane->GetId(), autoPlay.wWidth / 2, autoPlay.wHeight / 2, autoPlay.wWidth,
                  autoPlay.wHeight, m_pictures.autoPlay, 0, 0, autoPlay.wWidth, autoPlay.wHeight, 0, 0.0, 1.0, kKey,
                  0);
        ApplyDesc desc;
        desc.interval = kAutoPlayInterval;
        desc.Param(7) = static_cast<int>(kAutoPlayFirstColour);
        // Made paused: auto-play starts it. A running cycle would wake the
        // engine ten times a second at a table where nothing moves.
        m_dwAutoPlayApply =
            AddApply(m_pAutoPlayPlane->GetId(), desc, &StepAutoPlayColour, 0, 0, kAutoPlayPause, 2);
    }

    ImageInfo note;
    GetImageInfo(&note, m_pictures.note);
    // On the button layer like the toolbars, so its depth is taken relative to the system bar.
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
    // The spread follows the own-tile size, so on small screens it is 42 x 60; this needs
    // LoadStyle to have set the geometry first.
    emission.nSpreadX = m_geometry.ownWidth;
    emission.nSpreadY = m_geometry.ownHeight;
    emission.nLongestLife = 30;
    emission.nLargestSpeed = 4;
    emission.nLargestAccel = 0;
    for (Entity*& sparkle : m_pHandSparkles) {
        // Each particle is cut from the 20 x 20 square at x 80 of the particle picture and uses
        // the emitter's default create and update functions.
        sparkle = CreateParticles(kTableLayer, kParked, kParked, m_pictures.particle, kSparkleSource, 0, kSparkleSize,
                                  kSparkleSize, 0, &ParticleEmitter::CreateDefault, &ParticleEmitter::UpdateDefault,
                                  "");
        if (sparkle == nullptr)
            continue;
        if (m_pHandSprite != nullptr)
            AddChild(m_pHandSprite, sparkle, kPanelLinkFlags);
        sparkle->SetZ(kSparkleDepth);
        // Sparkles are shown at once, unlike the hidden wind marks.
        ShowObject(sparkle, 1);
        sparkle->Refresh();
        ParticleEmitter::SetEmission(sparkle, 0, 0, &emission);
    }
}
