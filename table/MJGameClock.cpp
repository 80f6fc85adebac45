// The turn state: operation modes, the turn clock and its countdown, and the
// table view's timers that the table owns.
#include "table/MJGame.h"

#include <cstddef>
#include <cstdlib>

#include "client/GameApp.h"
#include "client/GameTableView.h"
#include "engine/Apply.h"
#include "engine/EngineLog.h"
#include "engine/ObjectManager.h"
#include "engine/Sprite.h"
#include "platform/win.h"
#include "table/MJGameApp.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/MJGameRequest.h"
#include "table/MJGameTimers.h"

namespace {

constexpr int kClockAtOwnSeat = 6;
// The clock's square, its face frames and its digit glyphs.
constexpr int kClockSide = 65;
constexpr int kClockInset = 10;
constexpr int kClockFrameSide = 56;
constexpr int kDigitWidth = 8;
constexpr int kDigitHeight = 17;
constexpr DWORD kClockKeyColour = 0xff00ff;
constexpr DWORD kClockStepMs = 100;
// The countdown's last-seconds ticks: SOUND 29000 + seconds left.
constexpr UINT kSoundCountdown = 29000;
constexpr int kTickSeconds = 6;
// A clock stuck at zero is reported after 30 s, then every 10 s by the next chair.
constexpr int kStuckReportFirst = 30;
constexpr int kStuckReportEvery = 10;
constexpr int kAutoPlayCount = 3;

// The table view that hosts the table, or null.
CGameTableView* TableView() {
    return dynamic_cast<CGameTableView*>(GetTableViewWnd());
}

// One step of a clock move: sends the step event with the move's path to
// the game object; done after as many steps as the path has entries.
int UpdateClockStep(Entity*, ApplyDesc* desc, ObjectManager* core, DWORD) {
    core->SendMsg(0, kEvClockMoving, desc->ownedBuffer, 1);
    return ++desc->runCount >= desc->param ? 1 : 0;
}

// The seconds as the two digits show them: 0-99.
int ClockDigits(int seconds) {
    return seconds < 0 ? 0 : seconds > 99 ? 99 : seconds;
}

} // namespace

// ---- Turn state.

int CMJGame::GetOperationMode() { return m_nOperationMode; }
BOOL CMJGame::IsClockTicking() { return m_bClockTicks; }
BOOL CMJGame::IsDiscardPending() { return m_bDiscardPending; }
int CMJGame::GetClockSize() { return kClockSide; }
int CMJGame::GetSecondsLeft() { return m_nSecondsLeft; }
int CMJGame::SetSecondsLeft(int seconds) { return m_nSecondsLeft = seconds; }
void CMJGame::DecSecondsLeft() { --m_nSecondsLeft; }

void CMJGame::SetOperationMode(int mode) {
    if (mode == m_nOperationMode)
        return;
    m_nOperationMode = mode;
    RebindTileControls();
}

int CMJGame::ResetTurnState() {
    m_bClockShown = 0;
    m_bClockTicks = 0;
    m_nSecondsLeft = 0;
    m_bClassicSeconds = 0;
    nPointTo = 0;
    m_nClockFrame = 0;
    m_nOperationMode = 0;
    m_bDiscardPending = 0;
    m_nClassicHandX = 4;
    m_nClassicHandY = 4;
    m_nClassicDigitX = 24;
    m_nClassicDigitY = 25;
    return 4;
}

int CMJGame::KW_GetPointTo() {
    if (nPointTo % 2 == 1)
        Log("Error:KW_GetPointTo():nPointTo%2==1");
    return nPointTo;
}

int CMJGame::SetClockPosition(int position) {
    nPointTo = position;
    m_nClockFrame = position;
    return position;
}

void CMJGame::RebindTileControls() {
    if (IsLookingOn())
        return;
    for (int n = 1; n <= kTileControlCount; ++n) {
        ControlRecord* control = GetTileControl(n);
        if (control == nullptr || control->entityId == 0)
            continue;
        for (int e = 1; e < kTileEntityCount; ++e) {
            if (m_tileEntities[e].kind != 0 && m_tileEntities[e].control == n) {
                BindTileControl(&m_tileEntities[e]);
                break;
            }
        }
    }
}

// ---- The clock.

void CMJGame::KW_MoveClockHand(int from, int nEnd) {
    nPointTo = nEnd;
    if (from == kClockAtOwnSeat || nEnd == kClockAtOwnSeat)
        RebindTileControls();
    if (from == nEnd)
        return;
    if (nEnd % 2 == 1)
        Log("KW_MoveClockHand()ERROR,nEnd%2==1");
    // A path of its own for this move: a move queued behind others never
    // writes into a path that has steps still to show.
    if (m_clockPaths.size() >= kMaxClockPaths)
        m_clockPaths.pop_front();
    m_clockPaths.emplace_back();
    int* path = m_clockPaths.back().data();
    for (int i = 0; i < kClockPathWords; ++i)
        path[i] = -1;
    int steps = 0;
    switch (std::abs(nEnd - from)) {
    case 4:
        for (int i = 1; i <= 4; ++i)
            path[steps++] = ((from - i) % 8 + 8) % 8;
        break;
    case 6:
        path[steps++] = 7;
        path[steps++] = nEnd;
        break;
    case 2:
        path[steps++] = nEnd > from ? from + 1 : from - 1;
        path[steps++] = nEnd;
        break;
    default:
        break;
    }
    if (steps == 0) {
        m_clockPaths.pop_back();
    } else {
        ApplyDesc desc;
        InitApplyDesc(&desc, kClockStepMs, 0, nullptr, 0);
        desc.param = steps;
        desc.ownedBuffer = path; // stays with the game object: not owned by the step
        // Moves follow one another on the clock's sequence key.
        AddApplyByKey(m_pClockFace != nullptr ? m_pClockFace->GetId() : 0, desc, UpdateClockStep, m_dwClockEvent, 0, 0,
                      0);
    }
    m_bHandMoved = 1;
}

void CMJGameEx::OnClockMoving(void* data) {
    // The path is one of the game object's own; anything else is ignored.
    int* path = static_cast<int*>(data);
    if (path == nullptr) {
        WriteLog("一个错误的数据KW_Moveing");
        return;
    }
    size_t found = 0;
    while (found < m_clockPaths.size() && m_clockPaths[found].data() != path)
        ++found;
    if (found == m_clockPaths.size())
        return;
    // The moves run one after the other: the paths before this one are
    // done, or their steps will never come.
    m_clockPaths.erase(m_clockPaths.begin(), m_clockPaths.begin() + static_cast<std::ptrdiff_t>(found));
    ClockPath& steps = m_clockPaths.front();
    for (int i = 0; i < kClockPathWords; ++i) {
        if (steps[i] < 0 || steps[i] > 8)
            continue;
        m_nClockFrame = steps[i] == 8 ? 0 : steps[i];
        steps[i] = -1;
        DrawClock();
        break;
    }
    bool done = true;
    for (int entry : steps)
        done = done && (entry < 0 || entry > 8);
    if (done)
        m_clockPaths.pop_front();
}

void CMJGame::GetClockRect(RECT* rect) {
    RECT centre{};
    GetCenterRect(&centre);
    rect->left = centre.left + kClockInset;
    rect->right = rect->left + kClockSide;
    rect->top = centre.top + (centre.bottom - centre.top - kClockSide) / 2;
    rect->bottom = rect->top + kClockSide;
}

void CMJGame::DrawClock() {
    if (m_pClockFace == nullptr)
        return;
    if (!m_bClockShown) {
        ShowObject(m_pClockFace, 0);
        return;
    }
    if (m_pClockHand != nullptr) {
        Sprite::Set(m_pClockHand, m_pictures.clockHand, kClockFrameSide * m_nClockFrame, 0, kClockFrameSide,
                    kClockFrameSide, kClockKeyColour);
    }
    const int seconds = ClockDigits(m_nSecondsLeft);
    const int digits[2] = {seconds / 10, seconds % 10};
    for (int i = 0; i < 2; ++i) {
        if (Entity* digit = m_pClockDigits[i]) {
            Sprite::Set(digit, m_pictures.clockDigits, kDigitWidth * digits[i], 0, kDigitWidth, kDigitHeight,
                        kClockKeyColour);
        }
    }
    RECT clock{};
    GetClockRect(&clock);
    MoveObjectTo(m_pClockFace, clock.left + m_pClockFace->GetWidth() / 2 + 1,
                 clock.top + m_pClockFace->GetHeight() / 2 + 1);
    ShowObject(m_pClockFace, 1);
}

void CMJGame::StartTurnClock() {
    if (CGameTableView* view = TableView())
        view->StartClockTimer();
    m_bClockShown = 1;
    m_bClockTicks = 1;
    m_bClassicSeconds = 1;
    if (m_bHandMoved)
        return;
    CMJGameInfo* info = GetGameInfo();
    if (info == nullptr)
        return;
    const int chair = info->GetStartField13();
    const int seat = GetRelativeSeat(chair);
    const int seconds = info->HasStartOption100() ? info->GetDiscardSeconds() : info->GetClaimSeconds();
    if (seat < 0 || seat >= kSeats) {
        // A start record naming no chair of the table: the hand stays on
        // the position it shows, the countdown starts all the same.
        WriteLog("开局的座位错误:%d", chair);
        m_nSecondsLeft = seconds;
        return;
    }
    nPointTo = m_nClockFrame = 2 * seat;
    if (nPointTo == kClockAtOwnSeat)
        RebindTileControls();
    m_nSecondsLeft = seconds;
}

void CMJGame::KillAutoTimers() {
    KillViewTimer(m_nProxyDrawTimer);
    KillViewTimer(m_nProxyDiscardTimer);
}

void CMJGame::StopClockMoves() {
    // A move of the hand before would turn the face after the table shows
    // the new turn.
    if (m_pClockFace != nullptr)
        StopApplies(m_pClockFace->GetId(), kStarterLevel, 1);
    m_clockPaths.clear();
}

// ---- The table view's timers.

void CMJGameEx::OnTimer(UINT_PTR timerId) {
    CGameTableView* view = TableView();
    if (view == nullptr)
        return;
    switch (timerId) {
    case kTimerLookAtCards:
        view->KillTimer(kTimerLookAtCards);
        m_bLookAtCardsResting = FALSE;
        SetControlFeedback(m_pLookAtCardsButton, 1);
        return;
    case kTimerProxyDraw:
    case kTimerProxyDiscard: {
        const bool draw = timerId == kTimerProxyDraw;
        UINT_PTR& timer = draw ? m_nProxyDrawTimer : m_nProxyDiscardTimer;
        if (timer != 0) {
            view->KillTimer(timer);
            timer = 0;
        }
        CGameApp* app = CGameApp::GetApp();
        if (app == nullptr || !app->IsPlaying() || IsLookingOn() || KW_GetPointTo() != 0 || m_nSecondsLeft != 0)
            return;
        if (HasDrawnTile(0) == (draw ? TRUE : FALSE))
            return;
        if (draw)
            RequestDrawForNext();
        else
            RequestDiscardForNext();
        return;
    }
    case kTimerSeatQuery:
        KillSeatQueryTimer();
        SendSeatStateQuery();
        return;
    default:
        break;
    }
    if (timerId >= kTimerChatBubbleFirst && timerId < kTimerChatBubbleFirst + kSeats) {
        const int bubble = static_cast<int>(timerId - kTimerChatBubbleFirst);
        view->KillTimer(timerId);
        for (Entity* sprite : {m_pChatBubblePlanes[bubble], m_pChatTextPlanes[bubble]})
            if (sprite != nullptr)
                ShowObject(sprite, 0);
        return;
    }
    // The countdown runs on the view's clock timer, whatever id it was given.
    if (timerId == 0 || timerId != view->GetClockTimerId())
        return;
    CGameApp* app = CGameApp::GetApp();
    if (app != nullptr && app->IsOfflineMode())
        return;
    if (m_nSecondsLeft > 0) {
        m_nStuckSeconds = 0;
        DecSecondsLeft();
        DrawClock();
        if (m_bClockTicks == 1 && m_nSecondsLeft < kTickSeconds)
            PlaySoundRes(kSoundCountdown + static_cast<UINT>(m_nSecondsLeft), SND_ASYNC);
        if (m_nSecondsLeft == 0)
            OnTimeoutAction();
    } else if (m_nSecondsLeft == 0) {
        ++m_nStuckSeconds;
        CMJGameInfo* info = GetGameInfo();
        const int chairs = GetDealChairCount();
        if (info != nullptr && app != nullptr && chairs > 0 && m_nStuckSeconds >= kStuckReportFirst &&
            m_nStuckSeconds % kStuckReportEvery == 0) {
            // The dealer is the server's word: one that names no chair of the
            // table starts the round of reports at chair 0, so that the
            // clock is still reported.
            int dealer = info->GetDealerChair();
            if (dealer < 0 || dealer >= chairs) {
                WriteLog("时钟停止报告的庄家错误:%d", dealer);
                dealer = 0;
            }
            const int chair = (dealer + (m_nStuckSeconds - kStuckReportFirst) / kStuckReportEvery) % chairs;
            // A looker-on's chair is the one it watches, not its own: only
            // the player in the chair reports.
            if (chair == app->GetChairNo() && !IsLookingOn()) {
                if (auto* session = dynamic_cast<CMJGameRequest*>(app->GetSession())) {
                    std::string errorText;
                    session->SendTimeoutReport(errorText);
                }
            }
        }
    }
    if (m_nTimeoutCount >= kAutoPlayCount)
        RobotStep();
}

// The product's request sender sends it; its result is not needed.
void CMJGameEx::SendSeatStateQuery() {
    CGameApp* app = CGameApp::GetApp();
    if (auto* session = app ? dynamic_cast<CMJGameRequest*>(app->GetSession()) : nullptr)
        session->SendSeatStateQuery();
}
