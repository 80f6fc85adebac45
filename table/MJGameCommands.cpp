// The table's commands (look at cards, screenshot, music, table style,
// sorting, changing the table), the control bar's layout and the winning
// effect.
#include "table/MJGame.h"

#include <string>

#include "client/GameApp.h"
#include "client/GamePanes.h"
#include "client/GamePaths.h"
#include "client/GameSession.h"
#include "engine/ButtonFrame.h"
#include "engine/EngineLog.h"
#include "engine/FrameButton.h"
#include "engine/ImageInfo.h"
#include "engine/ParticleEmitter.h"
#include "platform/base/Random.h"
#include "platform/win.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/MJGameRequest.h"
#include "table/MJGameTimers.h"
#include "table/ScreenCapture.h"
#include "table/TablePlaces.h"

namespace {

// Sounds of the commands.
constexpr UINT kSoundLookAtCards = 29010;
constexpr DWORD kLookAtCardsSoundFlags = 5;
constexpr UINT kSoundSort = 29108;
constexpr DWORD kSortSoundFlags = 17;
constexpr UINT kSoundWin = 29107;
constexpr DWORD kWinSoundFlags = 17;

// The look-at-cards button comes back after this long.
constexpr UINT kLookAtCardsMs = 15000;
constexpr COLORREF kLookAtCardsChatColour = 0x2c5858;

// Screenshots: JPEG quality, and the colour of the saved path in the chat.
constexpr int kScreenshotQuality = 75;
constexpr COLORREF kScreenshotChatColour = 0xff0000;

// The background music of a style's sound folder.
constexpr const char* kMusicFile = "default.mp3";

// Control bar: places on the screen (W x H).
constexpr int kLookAtCardsX = 36;
constexpr int kLookAtCardsDy = 13;
constexpr const int (&kPictureButtonXs)[4] = tableplaces::kPictureButtonXs; // music, skin, auto-play, screenshot
constexpr int kPictureButtonDy = tableplaces::kPictureButtonAboveBottom;
constexpr int kSmallPictureButtonDy = 85;
constexpr int kSmallLookAtCardsDy = 83;
constexpr int kSystemBarLeftGap = 50;
constexpr int kSystemBarBottomGap = 4;
constexpr int kClaimBarRightGap = 20;
constexpr int kClaimBarAboveHand = 10;
// The claim bar's slots: pass, hu, kong, peng, then chi where it is allowed.
constexpr int kClaimSlotsWithChi = 5;
constexpr int kClaimSlotsWithoutChi = 4;
// System bar events: opened when the mouse enters it, closed when it leaves
// (small screens); faded in and out with the mouse (normal screens).
constexpr int kFrameEnterEvent = 2;
constexpr int kFrameLeaveEvent = 3;
constexpr DWORD kSystemBarFadeStyle = BUTTONFRAME::kStyleFade | BUTTONFRAME::kStyleActivate;

// Table styles are tried in this order from the current one.
constexpr int kStyleCount = 3;

// The sort animation: the sprite covers three tiles; each sparkle emits
// four particles per hand place of the last tile, one every 10 ms; the sprite
// flies at this speed, growing by the ratio.
constexpr int kSortSpriteTiles = 3;
constexpr int kSortParticlesPerTile = 4;
constexpr int kSortEmissionMs = 10;
constexpr int kSortSpeed = 3;
constexpr double kSortSpeedRatio = 0.3;

// The winning effect: the stamp's depth and growth, the particles' grid
// (rows of the particle strip x columns shown 100 ms apart), their frame size
// and depth above their own, and their random ranges.
constexpr int kWinStampDepth = 5000;
constexpr int kWinStampGrowth = 3;
constexpr int kWinParticleRows = 5;
constexpr int kWinParticleColumns = 10;
constexpr int kWinParticleSize = 20;
constexpr int kWinParticleDepthRaise = 5001;
constexpr int kWinColumnDelayMs = 100;
constexpr int kWinRiseRange = 30; // a: 1-30
constexpr int kWinSpeedRange = 4; // b: 1-4

std::string Decimal(long value) { return std::to_string(value); }

} // namespace

// ---- Control bar.

void CMJGame::RebuildClaimBar(int slots) {
    if (m_pClaimBar == nullptr)
        return;
    // Emptied first so that the pieces are made afresh from the list, which
    // a new style refills in place.
    m_pClaimBar->Rebuild(0, &m_claimBarList.bitmap, 0);
    m_pClaimBar->Rebuild(slots, &m_claimBarList.bitmap, 0);
    ControlRecord* order[kClaimSlotsWithChi] = {m_pPassButton, m_pHuButton, m_pGangButton, m_pPengButton,
                                                m_pChiButton};
    for (int i = 0; i < slots && i < kClaimSlotsWithChi; ++i)
        m_pClaimBar->OnButton(i, order[i]);
    // Without its slot the chi button waits off the table.
    if (slots < kClaimSlotsWithChi && m_pChiButton != nullptr)
        MoveControl(m_pChiButton, kSceneParked, kSceneParked);
    // The new pieces show as the bar does.
    if (Entity* bar = m_pClaimBar->GetFrameEntity())
        ShowObject(bar, bar->IsVisible());
}

void CMJGame::LayoutControlBar() {
    const int W = GetScreenWidth();
    const int H = GetScreenHeight();
    const BOOL small = IsSmallTable();

    const int startY = 6 * H / 7;
    if (m_pStartButton != nullptr)
        MoveControl(m_pStartButton, W / 2, startY);
    if (m_pStartFrameButton != nullptr)
        m_pStartFrameButton->MoveTo(W / 2, startY);

    if (m_pLookAtCardsButton != nullptr)
        MoveControl(m_pLookAtCardsButton, kLookAtCardsX, H - (small ? kSmallLookAtCardsDy : kLookAtCardsDy));
    FrameButton* pictures[4] = {m_pMusicFrameButton, m_pSkinFrameButton, m_pAutoPlayFrameButton,
                                m_pScreenshotFrameButton};
    for (int i = 0; i < 4; ++i)
        if (pictures[i] != nullptr)
            pictures[i]->MoveTo(kPictureButtonXs[i], H - (small ? kSmallPictureButtonDy : kPictureButtonDy));

    CMJGameInfo* info = GetGameInfo();
    const BOOL chi = info != nullptr && info->IsChiAllowed();
    RebuildClaimBar(chi ? kClaimSlotsWithChi : kClaimSlotsWithoutChi);

    // The own hand's top edge on the screen.
    RECT own = {};
    GetHandArea(kOwnSeat, &own);
    const int t = own.top - (GetWorldHeight() - GetScreenHeight());

    if (!IsLookingOn() && m_pSystemBar != nullptr) {
        const int w = m_pSystemBar->GetWidth();
        const int h = m_pSystemBar->GetHeight();
        if (small) {
            // Out of the screen's left edge but for the bar's right end.
            const int visible = m_systemBarList.count > 1 ? m_systemBarList.items[1].nWidth : 0;
            m_pSystemBar->MoveTo(visible - w / 2, t - h / 2);
            m_pSystemBar->SetEvent(kFrameEnterEvent, kEvSystemBarEnter, 0);
            m_pSystemBar->SetEvent(kFrameLeaveEvent, kEvSystemBarLeave, 0);
        } else {
            m_pSystemBar->MoveTo(w / 2 + kSystemBarLeftGap, H - (m_geometry.toolButtonHeight / 2 + kSystemBarBottomGap));
            m_pSystemBar->SetStyle(kSystemBarFadeStyle);
        }
        CloseSystemBar();
    }

    if (m_pClaimBar != nullptr) {
        RECT right = {};
        GetHandArea(2, &right);
        const int x = W - m_pClaimBar->GetWidth() / 2 - (right.right - right.left) - kClaimBarRightGap;
        m_pClaimBar->MoveTo(x, t - m_geometry.claimButtonHeight / 2 - kClaimBarAboveHand);
    }
}

void CMJGame::ShowLookAtCardsButton() {
    if (m_pLookAtCardsButton != nullptr)
        ShowControl(m_pLookAtCardsButton, 1);
}

// ---- Commands.

void CMJGame::RequestLookAtCards() {
    // The button rests after a request; clicks that reached the table before
    // it took them away (two in one frame) ask nothing more.
    if (!IsLookingOn() || HasHandTiles(kOwnSeat) || m_bLookAtCardsResting)
        return;
    CMJGameInfo* info = GetGameInfo();
    if (info == nullptr || !info->IsHandInProgress())
        return;
    PlaySoundRes(kSoundLookAtCards, kLookAtCardsSoundFlags);
    if (CWnd* view = GetTableViewWnd(); view != nullptr && view->m_hWnd != nullptr)
        m_bLookAtCardsResting = view->SetTimer(kTimerLookAtCards, kLookAtCardsMs, nullptr) != 0;
    if (m_pLookAtCardsButton != nullptr)
        SetControlFeedback(m_pLookAtCardsButton, 0);
    CGameApp* app = CGameApp::GetApp();
    if (app == nullptr)
        return;
    if (auto* session = dynamic_cast<CMJGameRequest*>(app->GetSession())) {
        std::string errorText;
        session->SendLookAtCardsRequest(errorText);
    }
    const std::string line = " <c=" + Decimal(kLookAtCardsChatColour) + ">请求" +
                             app->GetChairDisplayName(app->GetChairNo()) + "给我看牌\r\n";
    CGameApp::AddChatText(line.c_str());
}

std::string CMJGame::GetScreenshotName() {
    CGameApp* app = CGameApp::GetApp();
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    // No zero padding: March 5 is "305", 08:05:09 is "80509".
    std::string name = app != nullptr ? app->GetShortName() : std::string();
    // Appended piece by piece: a literal added to a temporary string makes
    // g++ 12's optimiser warn of overlapping copies that cannot happen.
    name += '_';
    name += Decimal(app != nullptr ? app->GetUserId() : 0);
    name += '_';
    name += Decimal(now.wYear);
    name += Decimal(now.wMonth * 100L + now.wDay);
    name += '_';
    name += Decimal(now.wHour * 10000L + now.wMinute * 100L + now.wSecond);
    return name;
}

void CMJGame::TakeScreenshot() {
    // The temp folder is made when it is missing.
    const std::string path = GetTempDir() + GetScreenshotName() + ".jpg";
    const std::string head = "<c=255>[系统]：<c=" + Decimal(kScreenshotChatColour) + ">";
    BOOL screenRead = FALSE;
    if (!CaptureScreenToJpeg(path.c_str(), kScreenshotQuality, &screenRead)) {
        WriteLog("游戏截图未保存:%s", path.c_str());
        // A file that could not be opened or written has told the player in
        // the writer's box; a screen that could not be read is told here.
        if (!screenRead)
            CGameApp::AddChatText((head + "游戏截图失败：无法读取屏幕\r\n").c_str());
        return;
    }
    CGameApp::AddChatText((head + "游戏截图已保存到" + path + "\r\n").c_str());
}

BOOL CMJGame::IsMusicPlaying() {
    SoundPlayer& player = m_objectManager.GetSoundPlayer();
    return player.IsMusicOpened() && player.IsMusicPlaying() ? TRUE : FALSE;
}

// The style's music is opened from the sound folder that the style set.
void CMJGame::PlayMusic(BOOL toggle) {
    SoundPlayer& player = m_objectManager.GetSoundPlayer();
    if (toggle && IsMusicPlaying()) {
        player.CloseMusic();
        m_bMusic = 0;
        return;
    }
    player.OpenMusic(kMusicFile);
    player.PlayMusic();
    m_bMusic = IsMusicPlaying();
}

void CMJGame::ChangeTableStyle() {
    const char* current = GetStyleName(m_nStyle);
    int next = -1;
    for (int step = 1; step < kStyleCount && next < 0; ++step) {
        const int candidate = (m_nStyle + step) % kStyleCount;
        const char* name = GetStyleName(candidate);
        if (name[0] != '\0' && std::string(name) != current)
            next = candidate;
    }
    if (next < 0)
        return;
    LoadStyle(GetStyleName(next));
    m_nStyle = next;

    CMJGameInfo* info = GetGameInfo();
    RebuildClaimBar(info != nullptr && info->IsChiAllowed() ? kClaimSlotsWithChi : kClaimSlotsWithoutChi);
    Entity* bar = m_pClaimBar != nullptr ? m_pClaimBar->GetFrameEntity() : nullptr;
    if (bar != nullptr)
        ShowObject(bar, 1);
    bool clickable = false;
    for (int k = kClaimPeng; k <= kClaimPass; ++k)
        if (ControlRecord* button = GetClaimButton(k))
            clickable = clickable || button->IsClickable();
    for (int k = kClaimPeng; k <= kClaimPass; ++k)
        if (ControlRecord* button = GetClaimButton(k))
            ShowControl(button, clickable ? 1 : 0);
    if (bar != nullptr)
        ShowObject(bar, clickable ? 1 : 0);

    RelayoutAll(kRelayoutEverything);
    InvalidateScreen();
    if (IsMusicPlaying()) {
        m_objectManager.GetSoundPlayer().CloseMusic();
        PlayMusic(FALSE);
    }
    m_objectManager.PostEngineMessage(kEvToolTipHide, nullptr);
}

BOOL CMJGame::CanSortOwnHand() {
    return !IsKeyBusy(m_dwHandEvent) && GetOperationMode() == 0 && !HasDimmedOwnTile();
}

void CMJGame::SortOwnHandRecords() {
    m_bHandSortPending = FALSE;
    const int first = HasDrawnTile(kOwnSeat) ? 0 : 1;
    const int last = GetLastHandIndex(kOwnSeat);
    if (last >= first)
        SortHandTiles(m_handTiles[kOwnSeat], first, last);
    // The sweep may end on a turn that began meanwhile: its drawn tile, which
    // the follow rule of a wild-tile run keeps in place 0, went into the sort.
    ReapplyOwnTurnLocks();
    LayoutHand(kOwnSeat);
}

void CMJGame::SortOwnHand() {
    if (!CanSortOwnHand())
        return;
    PlaySoundRes(kSoundSort, kSortSoundFlags);
    Entity* sprite = GetSortSprite();
    if (sprite == nullptr)
        return;
    const int w = m_geometry.ownWidth;
    const int h = m_geometry.ownHeight;
    sprite->SetSize(kSortSpriteTiles * w, h);
    ShowObject(sprite, 1);
    sprite->Refresh();
    const int last = GetLastHandIndex(kOwnSeat);
    const MJTILE* lastTile = GetTileRecord(kTileKindHand, kOwnSeat, last);
    const MJTILE* first = GetTileRecord(kTileKindHand, kOwnSeat, 0);
    if (lastTile == nullptr || first == nullptr)
        return;
    RECT area = {};
    GetHandArea(kOwnSeat, &area);
    sprite->SetAlpha(1.0);
    MoveObjectTo(sprite, area.left + lastTile->x + w, area.top + lastTile->y + h / 4);
    for (Entity* sparkle : m_pHandSparkles) {
        if (sparkle == nullptr)
            continue;
        ParticleEmitter::SetEmission(sparkle, kSortParticlesPerTile * last, kSortEmissionMs, nullptr);
        ParticleEmitter::Start(sparkle, 1);
    }
    ApplyMoveAccel(sprite, m_dwHandEvent, area.left + first->x, area.top + first->y + h / 4, kSortSpeed, 0, 0,
                   kSortSpeedRatio, 0, kEvSortDone, nullptr, 0, 0);
}

void CMJGame::ChangeTable() {
    CGameApp* app = CGameApp::GetApp();
    if (app == nullptr || !app->IsRandomTableRoom() || !app->IsIdleKickRoom() || app->HasRoomOption2())
        return;
    CGameSession* session = app->GetSession();
    std::string errorText;
    if (session != nullptr && session->RequestChangeTable(errorText))
        ShowStartButton();
}

void CMJGame::SendRequest201302() {
    CGameApp* app = CGameApp::GetApp();
    if (app == nullptr || !app->HasRoomOption2())
        return;
    if (CGameSession* session = app->GetSession()) {
        std::string errorText;
        session->Request201302(errorText);
    }
}

// ---- The winning effect.

void CMJGame::PlayWinEffect(int seat) {
    POINT at = {};
    GetReadyIconPos(&at, seat);
    ImageInfo stampInfo;
    GetImageInfo(&stampInfo, m_pictures.hu);
    const int W = stampInfo.wWidth;
    const int H = stampInfo.wHeight;
    Entity* stamp = CreateSprite(kSceneTableLayer, at.x, at.y, m_pictures.hu, 0, 0, W, H, "", kSceneKey);
    if (stamp != nullptr) {
        DisposeLater(stamp->GetId());
        stamp->SetZ(kWinStampDepth);
        ShowObject(stamp, 1);
        stamp->Refresh();
        ApplyResize(stamp, 1, 1, W, H, kWinStampGrowth, kWinStampGrowth, 0, 0, 0, nullptr, 0);
    }
    for (int k = 0; k < kWinParticleRows; ++k) {
        for (int c = 0; c < kWinParticleColumns; ++c) {
            Entity* p = CreateSprite(kSceneTableLayer, at.x, at.y, m_pictures.particle, kWinParticleSize * k, 0,
                                     kWinParticleSize, kWinParticleSize, "", kSceneKey);
            if (p == nullptr)
                continue;
            const int dx = W > 0 ? platform::Rand() % W - W / 2 : 0;
            const int dy = H > 0 ? platform::Rand() % H - H / 2 : 0;
            MoveObjectBy(p, dx, dy);
            p->SetZ(p->GetZ() + kWinParticleDepthRaise);
            const int a = platform::Rand() % kWinRiseRange + 1;
            const int b = platform::Rand() % kWinSpeedRange + 1;
            const int x0 = p->GetX();
            const int y0 = p->GetCenterY();
            ApplyShow(p, 1, 0, c * kWinColumnDelayMs, 0, nullptr, 0);
            MoveObjectBy(p, 0, (100 * b * c) / 30);
            p->SetAlpha(1.0 + (10.0 * c / 3.0 - 1.0) / a);
            p->Refresh();
            ApplyMove(p, 0, x0, y0 - a * b, b, 0, 0, nullptr, 0);
            ApplyFade(p, -1.0 / a, 0.0, 0, 0, 0, nullptr, 0, 0);
            DisposeLater(p->GetId());
        }
    }
    PlaySoundRes(kSoundWin, kWinSoundFlags);
}
