#include "engine/ZqGameTableView.h"

#include <vector>

#include "engine/EngineClock.h"
#include "engine/GameBase.h"
#include "engine/InputController.h"
#include "engine/ResourceManager.h"

IMPLEMENT_DYNCREATE(CZqGameTableView, CGameTableView)

namespace {
// Sent by the frame to its panes once the client has entered the table.
constexpr UINT kStartEngineMessage = WM_APP + 1457;
} // namespace

BEGIN_MESSAGE_MAP(CZqGameTableView, CGameTableView)
ON_MESSAGE(kStartEngineMessage, OnStartEngine)
ON_WM_SETCURSOR()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MBUTTONDOWN()
ON_WM_MBUTTONUP()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CZqGameTableView::CZqGameTableView() : CGameTableView(kTemplateId) {}
CZqGameTableView::CZqGameTableView(UINT nIDTemplate) : CGameTableView(nIDTemplate) {}
CZqGameTableView::~CZqGameTableView() = default;

// ---- Attaching and starting.

int CZqGameTableView::AttachEngine(GameBase* engine) {
    m_pEngine = engine;
    if (engine == nullptr)
        return 0;
    engine->SetHostView(this);
    if (engine->PreInit() == 0)
        return 0;
    engine->ResetSettings();
    engine->OnAttach();
    engine->Init();
    return 1;
}

void CZqGameTableView::SetStartMode(int mode) {
    if (!m_bStarted)
        m_nStartMode = mode;
}

void CZqGameTableView::KillEngineTimers() {
    if (m_pEngine != nullptr)
        m_pEngine->GetWorkSignal().SetListener(nullptr);
    SetRestBeat(0, 0);
    if (m_hWnd == nullptr)
        return;
    m_bEngineTimersKilled = 1;
    KillTimer(m_nFrameTimer);
    KillTimer(m_nTickTimer);
}

bool CZqGameTableView::EngineReady() const {
    return m_pEngine != nullptr && m_pEngine->IsScreenReady();
}

bool CZqGameTableView::TakeInput() {
    if (!EngineReady())
        return false;
    // What the input starts is drawn on the frames' next beat, and timed by
    // the tick.
    m_pEngine->GetWorkSignal().Raise(WorkSignal::kFrames | WorkSignal::kTicks);
    return true;
}

void CZqGameTableView::StoreWindowOrigin() {
    CRect window;
    GetWindowRect(&window);
    m_pEngine->SetWindowOrigin(window.left, window.top);
}

void CZqGameTableView::InitScreen() {
    if (m_pEngine == nullptr || m_bStarted)
        return;
    HDC dc = ::GetWindowDC(m_hWnd);
    m_pEngine->InitScreen(dc, m_nClientWidth, m_nClientHeight);
    StoreWindowOrigin();
    m_pEngine->OnScreenCreated();
    m_pEngine->OnScreenReady();
    ::ReleaseDC(m_hWnd, dc);
}

void CZqGameTableView::OnInitialUpdate() {
    CGameTableView::OnInitialUpdate();
    if (m_nStartMode == 1)
        InitScreen();
}

LRESULT CZqGameTableView::OnStartEngine(WPARAM, LPARAM) {
    // The view never restarts an engine.
    if (m_pEngine == nullptr || m_bStarted)
        return 0;
    if (m_nStartMode == 0)
        InitScreen();
    m_bEngineTimersKilled = 0;
    m_pEngine->GetWorkSignal().SetListener([this](unsigned woken) { OnEngineWork(woken); });
    if (GetClockMode() == 1)
        ArmFrameTimer(FramePeriod(), true);
    else
        ::SetTimer(m_hWnd, m_nFrameTimer, kFramePeriodOtherModesMs, &CZqGameTableView::FrameTimerProc);
    m_nTickTimer = ResourceManager::GetInstance()->NewUniqueId();
    SetTimer(m_nTickTimer, kTickPeriodMs, nullptr);
    m_pEngine->OnStart();
    m_pEngine->OnStarted();
    m_bStarted = 1;
    if (m_nStartMode == 1)
        m_pEngine->OnLayout();
    return 0;
}

// ---- Timers and frames.

void CZqGameTableView::OnTimer(UINT_PTR nIDEvent) {
    OnEngineTimer(nIDEvent);
}

void CZqGameTableView::OnEngineTimer(UINT_PTR id) {
    if (m_pEngine == nullptr)
        return;
    if (id == m_nFrameTimer)
        RunFrame();
    else if (id == m_nTickTimer)
        OnTick(id);
    else
        m_pEngine->OnTimer(id);
}

void CZqGameTableView::RunFrame() {
    const UINT period = FramePeriod();
    const BOOL ran = RunFrameStep(0);
    // The step read the clock: whatever rested is over.
    SetRestBeat(0, 0);
    if (ran) {
        ArmAfterFrame(period);
        return;
    }
    // A tick before the frame was due: once more when it is, not a whole
    // period later.
    const DWORD since = GetClockMs() - m_dwLastFrameStart;
    ArmFrameTimer(since < period ? period - since : 1, false);
}

UINT CZqGameTableView::FramePeriod() const {
    const int interval = m_pEngine != nullptr ? m_pEngine->GetFrameInterval() : 0;
    return interval > 0 ? static_cast<UINT>(interval) : kFramePeriodMs;
}

void CZqGameTableView::ArmFrameTimer(UINT period, bool restart) {
    if (m_bEngineTimersKilled || (!restart && period == m_nFrameTimerPeriod))
        return;
    m_nFrameTimerPeriod = period;
    SetTimer(m_nFrameTimer, period, nullptr);
}

void CZqGameTableView::ArmAfterFrame(UINT period) {
    const DWORD wait = m_pEngine->MsUntilWork(::GetTickCount());
    if (wait == 0) {
        // The next tick one interval after this frame, when the next frame is
        // due: on the timer's own beat a frame that ran late would make the
        // next tick come too early for a frame.
        ArmFrameTimer(period, true);
        return;
    }
    // At rest: no frame until the first behaviour is due, in the frame in
    // which it would have run anyway; the work signal brings the frames back
    // at once when anything else comes.
    m_pEngine->GetWorkSignal().Rest(WorkSignal::kFrames);
    SetRestBeat(m_dwLastFrameStart, period);
    if (wait == ObjectManager::kNoWork) {
        KillTimer(m_nFrameTimer);
        m_nFrameTimerPeriod = 0;
        return;
    }
    ArmFrameTimer((wait + period - 1) / period * period, true);
}

void CZqGameTableView::OnEngineWork(unsigned woken) {
    if ((woken & WorkSignal::kFrames) != 0)
        WakeFrames();
    if ((woken & WorkSignal::kTicks) != 0)
        RestartTick();
}

void CZqGameTableView::WakeFrames() {
    if (!m_bStarted || m_bEngineTimersKilled || GetClockMode() != 1)
        return;
    // The next frame on the beat the frames kept while they ran; a beat
    // that falls on now has passed (its frame would have run already).
    const UINT period = FramePeriod();
    const DWORD since = ::GetTickCount() - m_dwLastFrameStart;
    ArmFrameTimer(static_cast<UINT>((since / period + 1) * period - since), true);
}

void CZqGameTableView::RunFrameOtherModes() {
    RunFrameStep(1);
}

BOOL CZqGameTableView::RunFrameStep(BOOL appliesEveryTick) {
    DWORD start = 0;
    if (!m_pEngine->StepFrame(&start, appliesEveryTick))
        return 0;
    m_dwLastFrameStart = start;
    InvalidateChanged();
    AddFrameCost(static_cast<int>(GetClockMs() - start));
    return 1;
}

void CZqGameTableView::InvalidateChanged() {
    // Only what the frame changed: WM_PAINT then copies just that, and a
    // frame in which nothing was dirty leaves the window showing the
    // previous picture without a paint.
    std::vector<RECT> changed;
    m_pEngine->TakeChangedRects(&changed);
    for (const RECT& rect : changed)
        ::InvalidateRect(m_hWnd, &rect, FALSE);
}

void CALLBACK CZqGameTableView::FrameTimerProc(HWND hWnd, UINT, UINT_PTR, DWORD) {
    auto* view = dynamic_cast<CZqGameTableView*>(CWnd::FromHandlePermanent(hWnd));
    if (view != nullptr && view->m_pEngine != nullptr)
        view->RunFrameOtherModes();
}

void CZqGameTableView::OnTick(UINT_PTR id) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    if (::PtInRect(&window, cursor)) {
        if (!m_bMouseInside) {
            m_bMouseInside = 1;
            m_pEngine->OnMouseEnter();
        }
        m_pEngine->OnTick(id);
        RestTickWhenIdle();
    } else if (m_bMouseInside) {
        m_bMouseInside = 0;
        m_pEngine->OnMouseLeave();
    }
}

void CZqGameTableView::RestTickWhenIdle() {
    if (m_pEngine->InputNeedsTicks() || m_bEngineTimersKilled)
        return;
    // The pointer rests over the view and nothing is timed: the tick stops
    // until input comes, a hover starts, or the pointer leaves the view
    // (WM_MOUSELEAVE; outside, the tick watches for its return as before).
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    if (!::TrackMouseEvent(&track))
        return;
    KillTimer(m_nTickTimer);
    m_bTickResting = 1;
    m_pEngine->GetWorkSignal().Rest(WorkSignal::kTicks);
}

void CZqGameTableView::RestartTick() {
    if (!m_bTickResting || m_bEngineTimersKilled)
        return;
    m_bTickResting = 0;
    SetTimer(m_nTickTimer, kTickPeriodMs, nullptr);
}

void CZqGameTableView::OnMouseLeave() {
    if (m_pEngine != nullptr)
        m_pEngine->GetWorkSignal().Raise(WorkSignal::kTicks);
}

int CZqGameTableView::AddFrameCost(int cost) {
    m_nFrameCostIndex %= kFrameCostCount;
    m_nFrameCost[m_nFrameCostIndex] = cost;
    ++m_nFrameCostIndex;
    long long sum = 0;
    for (int entry : m_nFrameCost)
        sum += entry;
    int mean = static_cast<int>(sum / kFrameCostCount);
    if (m_pEngine != nullptr)
        m_pEngine->SetFrameCost(mean);
    return mean;
}

// ---- Painting and size.

void CZqGameTableView::OnDraw(CDC* pDC) {
    if (m_pEngine != nullptr && pDC != nullptr)
        m_pEngine->Present(pDC->GetSafeHdc());
}

void CZqGameTableView::OnSize(UINT nType, int cx, int cy) {
    // The scroll view's handling only: the table view's background rebuild
    // is not wanted under the engine.
    CScrollView::OnSize(nType, cx, cy);
    m_nClientWidth = cx;
    m_nClientHeight = cy;
    if (!EngineReady())
        return;
    HDC dc = ::GetDC(m_hWnd);
    m_pEngine->OnResize(dc, cx, cy);
    StoreWindowOrigin();
    if (m_bStarted)
        m_pEngine->OnLayout();
    ::ReleaseDC(m_hWnd, dc);
}

void CZqGameTableView::OnDestroy() {
    if (m_pEngine != nullptr) {
        m_pEngine->Shutdown();
        // The engine outlives its view: it must not reach for it again.
        if (m_pEngine->GetHostView() == this)
            m_pEngine->SetHostView(nullptr);
    }
    CGameTableView::OnDestroy();
}

// ---- Cursor, mouse and keys.

BOOL CZqGameTableView::OnSetCursor(CWnd*, UINT, UINT) {
    if (m_pEngine != nullptr && m_pEngine->GetInputController() != nullptr)
        m_pEngine->GetInputController()->ApplyCursor();
    return FALSE;
}

void CZqGameTableView::OnMouseMove(UINT nFlags, CPoint point) {
    if (TakeInput())
        m_pEngine->OnMouseMove(nFlags, point.x, point.y);
}

BOOL CZqGameTableView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    if (TakeInput())
        m_pEngine->OnMouseWheel(nFlags, zDelta, pt.x, pt.y);
    return TRUE;
}

void CZqGameTableView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (TakeInput())
        m_pEngine->OnKeyDown(nChar, nRepCnt, nFlags);
    Default();
}

void CZqGameTableView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (TakeInput())
        m_pEngine->OnKeyUp(nChar, nRepCnt, nFlags);
    Default();
}

void CZqGameTableView::OnLButtonDown(UINT nFlags, CPoint point) {
    if (TakeInput())
        m_pEngine->OnLButtonDown(nFlags, point.x, point.y);
}

void CZqGameTableView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    OnLButtonDown(nFlags, point);
}

void CZqGameTableView::OnLButtonUp(UINT nFlags, CPoint point) {
    if (TakeInput())
        m_pEngine->OnLButtonUp(nFlags, point.x, point.y);
}

void CZqGameTableView::OnRButtonDown(UINT nFlags, CPoint point) {
    if (TakeInput())
        m_pEngine->OnRButtonDown(nFlags, point.x, point.y);
}

void CZqGameTableView::OnRButtonUp(UINT nFlags, CPoint point) {
    if (TakeInput())
        m_pEngine->OnRButtonUp(nFlags, point.x, point.y);
}

void CZqGameTableView::OnMButtonDown(UINT nFlags, CPoint point) {
    if (TakeInput())
        m_pEngine->OnMButtonDown(nFlags, point.x, point.y);
}

void CZqGameTableView::OnMButtonUp(UINT nFlags, CPoint point) {
    if (TakeInput())
        m_pEngine->OnMButtonUp(nFlags, point.x, point.y);
}

BOOL CZqGameTableView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message < WM_KEYDOWN || pMsg->message > WM_SYSDEADCHAR)
        return CGameTableView::PreTranslateMessage(pMsg);
    // Keys skip the form view's dialog keys. A key addressed to the view
    // itself reaches it through the normal dispatch; sending it here as well
    // would hand the engine every key twice. A key for a child window is
    // sent to the view once and still goes on to the child.
    if (pMsg->hwnd != m_hWnd)
        ::SendMessage(m_hWnd, pMsg->message, pMsg->wParam, pMsg->lParam);
    return FALSE;
}
