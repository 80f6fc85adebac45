// The claim bar, the start of play and the action buttons: start, peng,
// kong, chi, hu and pass.
#include "table/MJGame.h"

#include <algorithm>
#include <string>
#include <utility>

#include "client/GameApp.h"
#include "client/GameNotifyHandler.h"
#include "client/GameSession.h"
#include "engine/ButtonFrame.h"
#include "engine/ControlBase.h"
#include "engine/FrameButton.h"
#include "engine/Sprite.h"
#include "platform/win.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/MJGameRequest.h"

namespace {

constexpr int kClockAtOwnSeat = 6;
constexpr UINT kSoundStarted = 29010;
constexpr DWORD kReplyWait = 210050;
constexpr DWORD kReplyNotSent = 10100;
// Voice codes of the buttons.
constexpr int kVoicePeng = 0;
constexpr int kVoiceOwnKong = 2;
constexpr int kVoiceKong = 4;
constexpr int kVoiceChi = 8;
// The start record handed to the own notification of a started player.
constexpr int kStartRecordWords = 8;

} // namespace

// ---- Claim buttons and the claim bar.

ControlRecord* CMJGame::GetClaimButton(int k) {
    switch (k) {
    case kClaimPeng: return m_pPengButton;
    case kClaimKong: return m_pGangButton;
    case kClaimChi: return m_pChiButton;
    case kClaimHu: return m_pHuButton;
    case kClaimPass: return m_pPassButton;
    default: return nullptr;
    }
}

int CMJGame::GetClaimButtonFace(ControlRecord* button) {
    Entity* entity = button ? m_objectManager.GetEntity(button->entityId) : nullptr;
    SpriteRecord* sprite = entity ? Sprite::GetRecord(entity) : nullptr;
    return sprite ? sprite->nSrcX : -1;
}

void CMJGame::SetClaimButtonFace(ControlRecord* button, int x) {
    Entity* entity = button ? m_objectManager.GetEntity(button->entityId) : nullptr;
    SpriteRecord* sprite = entity ? Sprite::GetRecord(entity) : nullptr;
    if (sprite == nullptr)
        return;
    sprite->nSrcX = x;
    entity->Refresh();
}

void CMJGame::ShowOfferedClaimButtons(std::initializer_list<int> buttons, BOOL on) {
    for (int k : buttons)
        if (m_ClaimOffers[k].offered)
            ShowClaimButton(k, on);
}

void CMJGame::ShowClaimButton(int k, BOOL on) {
    ControlRecord* button = GetClaimButton(k);
    if (button == nullptr)
        return;
    if (k == kClaimKong)
        SetClaimButtonFace(button, kClaimFaceKong);
    else if (k == kClaimChi)
        SetClaimButtonFace(button, kClaimFaceChi);
    SetButtonEnabled(button, on);

    // The bar stands while one of its buttons can be pressed; a greyed
    // button stays visible beside an enabled one.
    bool clickable = false;
    for (int b = kClaimPeng; b <= kClaimPass; ++b)
        if (ControlRecord* c = GetClaimButton(b))
            clickable = clickable || c->IsClickable();
    for (int b : {kClaimPeng, kClaimKong, kClaimChi, kClaimPass, kClaimHu})
        if (ControlRecord* c = GetClaimButton(b))
            ShowControl(c, clickable ? 1 : 0);
    if (m_pClaimBar != nullptr && m_pClaimBar->GetFrameEntity() != nullptr)
        ShowObject(m_pClaimBar->GetFrameEntity(), clickable ? 1 : 0);
}

void CMJGame::ShowClaimButtons(BOOL on) {
    for (int k = kClaimPeng; k <= kClaimPass; ++k)
        ShowClaimButton(k, on);
}

void CMJGame::WithdrawClaimOffers() {
    for (ClaimOffer& offer : m_ClaimOffers)
        offer.offered = 0;
}

void CMJGame::EndClaimWindow() {
    WithdrawClaimOffers();
    if (!m_bClaimPending)
        return;
    // The server has moved on: the tiles and the kong button act again by
    // the mode the caller leaves.
    m_bClaimPending = 0;
    RebindTileControls();
}

void CMJGame::EnterClaimWait(int mode) {
    m_bClaimPending = 1;
    // Written directly (no rebinding by the mode's setter): the controls
    // are rebound below, with the wait in force.
    m_nOperationMode = mode;
    RebindTileControls();
}

void CMJGame::CancelClaimOptions() {
    EndClaimWindow();
    if (IsLookingOn())
        return;
    for (int k : {kClaimPeng, kClaimKong, kClaimChi, kClaimPass, kClaimHu})
        ShowClaimButton(k, 0);
    if (GetOperationMode() != 0) {
        SetOperationMode(0);
        ResetHandMarks();
        LayoutHand(kOwnSeat);
    }
}

void CMJGame::SetToolButtonsShown(BOOL on) {
    const BOOL show = IsLookingOn() ? 0 : on;
    if (m_pClaimBar != nullptr && m_pClaimBar->GetFrameEntity() != nullptr)
        ShowObject(m_pClaimBar->GetFrameEntity(), 0);
    if (m_pSystemBar != nullptr && m_pSystemBar->GetFrameEntity() != nullptr)
        ShowObject(m_pSystemBar->GetFrameEntity(), 0);
    for (FrameButton* button : {m_pMusicFrameButton, m_pSkinFrameButton, m_pAutoPlayFrameButton,
                                m_pScreenshotFrameButton}) {
        if (button == nullptr)
            continue;
        if (show)
            button->Show();
        else
            button->Hide();
    }
}

BOOL CMJGame::Request229505() {
    CGameApp* app = CGameApp::GetApp();
    auto* session = app ? dynamic_cast<CMJGameRequest*>(app->GetSession()) : nullptr;
    if (IsLookingOn() || session == nullptr)
        return FALSE;
    std::string errorText;
    return session->SendRequest229505(errorText);
}

void CMJGame::BeginPlay() {
    LayoutControlBar();
    ShowClaimButtons(0);
    const BOOL lookingOn = IsLookingOn();
    SetToolButtonsShown(lookingOn ? 0 : 1);
    CMJGameInfo* info = GetGameInfo();
    CGameApp* app = CGameApp::GetApp();
    if (info == nullptr || app == nullptr || lookingOn || info->GetStartField13() != app->GetChairNo())
        return;
    DimAllButFlowers();
    OfferSelfKong();
    OfferSelfHu(info->GetStartField15());
}

// ---- The action buttons.

void CMJGame::OnStartButton() {
    if (IsLookingOn())
        return;
    CGameApp* app = CGameApp::GetApp();
    CGameSession* session = app ? app->GetSession() : nullptr;
    if (app == nullptr)
        return;
    if (app->IsRandomTableRoom() && app->IsIdleKickRoom()) {
        // A refusal has already been handled with the reply.
        std::string errorText;
        if (session == nullptr || !session->CheckSilverLimits(errorText))
            return;
    } else if (session == nullptr || !session->SendStartNotice()) {
        const char* text = session != nullptr && session->IsConnected() ? "请求发送失败。" : "与服务器连接断开。";
        if (CGameApp::BoxHandlers().systemBox)
            CGameApp::BoxHandlers().systemBox(text, MB_ICONINFORMATION);
        if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr)
            ::PostMessage(main->m_hWnd, WM_CLOSE, 0, 0);
        return;
    }
    PlaySoundRes(kSoundStarted, SND_ASYNC | SND_MEMORY);
    if (m_pStartButton != nullptr)
        ShowControl(m_pStartButton, 0);
    if (m_pStartFrameButton != nullptr)
        m_pStartFrameButton->Hide();
    // The own player shows as started the way every other player does.
    BYTE record[kStartRecordWords * 4] = {};
    const int words[kStartRecordWords] = {app->GetUserId(), app->GetRoomId(), app->GetTableNo(), app->GetChairNo()};
    for (int i = 0; i < kStartRecordWords; ++i)
        for (int b = 0; b < 4; ++b)
            record[4 * i + b] = static_cast<BYTE>(static_cast<DWORD>(words[i]) >> (8 * b));
    if (CGameNotifyHandler* handler = app->GetNotifyHandler())
        handler->DispatchNotification(GR_START_NOTICE, record, static_cast<int>(sizeof record));
    // Auto-play stays on through a new hand: only the sign tells it is on
    // (the auto-play picture itself is never shown).
    if (!IsAutoPlayOn())
        m_nTimeoutCount = 0;
    RestartRobotSteps();
}


void CMJGame::OnPengButton() {
    // A peng is asked for once: while a claim waits, a press sends nothing.
    if (IsLookingOn() || m_bClaimPending)
        return;
    PlayVoice(kOwnSeat, GetVoiceName(kVoicePeng));
    ShowClaimButtons(0);
    RequestPengCall();
    MeldPeng();
}

void CMJGame::OnGangButton() {}

void CMJGameEx::OnGangButton() {
    // While an own claim waits for the others, a press neither sends the
    // kong again nor takes it back.
    if (IsLookingOn() || m_bClaimPending)
        return;
    if (KW_GetPointTo() == kClockAtOwnSeat && HasDrawnTile(kOwnSeat)) {
        const int face = GetClaimButtonFace(m_pGangButton);
        if (face == kClaimFaceKong) {
            ShowOfferedClaimButtons({kClaimPeng, kClaimChi, kClaimHu, kClaimPass}, 0);
            PlayVoice(kOwnSeat, GetVoiceName(kVoiceOwnKong));
            PrepareKongChoice();
            LayoutHand(kOwnSeat);
        } else if (face == kClaimFaceCancel) {
            ShowOfferedClaimButtons({kClaimPeng, kClaimChi, kClaimHu, kClaimPass}, 1);
            ResetHandMarks();
            LayoutHand(kOwnSeat);
            SetOperationMode(0);
            SetClaimButtonFace(m_pGangButton, kClaimFaceKong);
            ReapplyOwnTurnLocks();
            LayoutHand(kOwnSeat);
        }
        return;
    }
    PlayVoice(kOwnSeat, GetVoiceName(kVoiceKong));
    ShowClaimButtons(0);
    int reply[kGangCallReplyWords] = {};
    if (RequestGangCall(reply))
        MeldExposedKong();
}

bool CMJGame::IsWildRunOn() {
    const int ownChair = GetChairOfRelativeSeat(kOwnSeat);
    for (int chair = 0; chair < kSeats; ++chair)
        if (chair != ownChair && m_nWildDiscardRun[chair] > 0)
            return true;
    return false;
}

void CMJGame::KeepOnlyDrawnTilePlayable(int last) {
    MJTILE* hand = m_handTiles[kOwnSeat];
    last = std::min(last, kHandRecords - 1);
    // The drawn tile comes back to place 0, its lock with it.
    for (int i = 1; i <= last; ++i) {
        if (hand[i].shown && hand[i].inHand && hand[i].nFace == m_nLastDrawnTile) {
            std::swap(hand[0].nFace, hand[i].nFace);
            std::swap(hand[0].locked, hand[i].locked);
            break;
        }
    }
    SortHandTiles(hand, 1, last);
    for (int i = 1; i <= last; ++i)
        hand[i].locked = 1;
}

void CMJGame::ReapplyOwnTurnLocks() {
    // A pick or a waiting claim dims what it dims itself; a looker-on's hand
    // is never locked.
    if (IsLookingOn() || GetOperationMode() != 0 || m_bClaimPending)
        return;
    // On the own turn, while a flower is held only flowers may go (the check
    // frees every held tile first); off the turn no tile is locked.
    if (KW_GetPointTo() == kClockAtOwnSeat) {
        DimAllButFlowers();
    } else {
        for (MJTILE& record : m_handTiles[kOwnSeat])
            record.locked = 0;
    }
    // A turn begun with a draw in another chair's run of wild discards: only
    // the drawn tile may go. A turn begun with a peng or a chi drew none.
    if (IsWildRunOn() && m_nLastDrawnTile >= 0 && HasDrawnTile(kOwnSeat))
        KeepOnlyDrawnTilePlayable(GetLastHandIndex(kOwnSeat));
    for (int forbidden : m_nForbiddenIndex)
        LockOwnTileIndex(forbidden);
}

// The pick leaves clickable only the own tiles of the chi offer's choices.
void CMJGame::AllowChiChoices() {
    const ClaimOffer& chi = m_ClaimOffers[kClaimChi];
    m_nAllowedFaces = 0;
    for (int face : chi.options)
        if (face >= 0 && m_nAllowedFaces < kHandRecords)
            m_allowedFaces[m_nAllowedFaces++] = face;
}

void CMJGame::OnChiButton() {
    // A chi that waits for the others is not taken back either.
    if (IsLookingOn() || m_bClaimPending || KW_GetPointTo() != kClockAtOwnSeat)
        return;
    if (GetClaimButtonFace(m_pChiButton) == kClaimFaceChi) {
        PlayVoice(kOwnSeat, GetVoiceName(kVoiceChi));
        ShowOfferedClaimButtons({kClaimPeng, kClaimKong, kClaimHu, kClaimPass}, 0);
        RequestChiCall();
        AllowChiChoices();
        DimAllButListed();
        LayoutHand(kOwnSeat);
        SetOperationMode(3);
        SetClaimButtonFace(m_pChiButton, kClaimFaceCancel);
        return;
    }
    // A second press leaves the pick; the server is not told.
    ShowOfferedClaimButtons({kClaimPeng, kClaimKong, kClaimHu, kClaimPass}, 1);
    ResetHandMarks();
    LayoutHand(kOwnSeat);
    SetOperationMode(0);
    SetClaimButtonFace(m_pChiButton, kClaimFaceChi);
}

void CMJGame::OnHuButton() {
    // A hu that waits for the others was asked for already: a press (or the
    // robot) sends nothing. The turn's time-out asks again on purpose, through
    // the hu action itself.
    if (m_bClaimPending)
        return;
    OnHuAction();
}

int CMJGame::OnHuAction() { return 0; }

int CMJGameEx::OnHuAction() {
    if (IsLookingOn())
        return 0;
    ShowClaimButtons(0);
    if (!m_ClaimOffers[kClaimHu].offered)
        return 0;
    const DWORD reply = HasDrawnTile(kOwnSeat) ? RequestSelfDrawnHu() : RequestHu();
    if (reply == kReplyWait) {
        EnterClaimWait(4);
        LayoutHand(kOwnSeat);
        return 0;
    }
    // Nothing sent is no success either.
    return reply != kReplyNotSent && reply != 0 ? 1 : 0;
}

void CMJGame::OnPassButton() {
    // A claim that waits is not passed on either: the server decides it.
    if (IsLookingOn() || m_bClaimPending)
        return;
    ShowClaimButtons(0);
    RequestPass();
    // Passed: nothing of this discard can be claimed any more.
    WithdrawClaimOffers();
}
