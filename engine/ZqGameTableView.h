#pragma once
// CZqGameTableView, the table pane that hosts the engine: it attaches the
// engine's system object, builds the engine screen from its window DC, runs
// the frame timer and the 100-ms tick, forwards mouse, wheel, keyboard, size
// and paint to the engine, hands every other window timer to the game
// object, and shuts the engine down with the window.
#include "client/GameTableView.h"

class GameBase;

class CZqGameTableView : public CGameTableView {
    DECLARE_DYNCREATE(CZqGameTableView)
    DECLARE_MESSAGE_MAP()
public:
    // The pane's dialog template.
    static constexpr UINT kTemplateId = 140;
    // Frame costs averaged into the engine's frame cost.
    static constexpr int kFrameCostCount = 100;
    // Period of the tick timer (hover and double-click timing).
    static constexpr UINT kTickPeriodMs = 100;
    // Period of the frame timer in clock mode 1 while the engine has no frame
    // interval, and in the other modes. In mode 1 the frame timer otherwise
    // ticks once per engine frame interval: the thread wakes only when a
    // frame is due.
    static constexpr UINT kFramePeriodMs = 1;
    static constexpr UINT kFramePeriodOtherModesMs = 5;

    CZqGameTableView();
    ~CZqGameTableView() override;

    // Stores the engine and runs its attach sequence; 0 when PreInit refused.
    int AttachEngine(GameBase* engine);
    // 0: the screen is built when the engine starts; 1: in OnInitialUpdate,
    // and OnLayout runs at start. Ignored once the timers run.
    void SetStartMode(int mode);
    void KillEngineTimers();
    // Builds the engine screen from the window DC (only before the start).
    void InitScreen();
    // Adds one frame's cost to the ring; answers the ring's mean.
    int AddFrameCost(int cost);

    GameBase* GetEngine() const { return m_pEngine; }
    BOOL IsStarted() const { return m_bStarted; }
    int GetStartMode() const { return m_nStartMode; }
    UINT_PTR GetFrameTimerId() const { return m_nFrameTimer; }
    UINT_PTR GetTickTimerId() const { return m_nTickTimer; }

    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    explicit CZqGameTableView(UINT nIDTemplate);

    void OnDraw(CDC* pDC) override;
    LRESULT OnStartEngine(WPARAM wParam, LPARAM lParam);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMButtonDown(UINT nFlags, CPoint point) override;
    void OnMButtonUp(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

    // WM_TIMER: the frame step, the tick, or a game timer.
    void OnEngineTimer(UINT_PTR id);
    // One engine frame in clock mode 1, and the variant of the other modes.
    void RunFrame();
    void RunFrameOtherModes();
    // Answers whether the frame was due and ran.
    BOOL RunFrameStep(BOOL appliesEveryTick);
    // The frame timer's period in clock mode 1: the engine's frame interval.
    UINT FramePeriod() const;
    // Sets the frame timer of clock mode 1 to tick after the given time and on
    // that period: from now on when restarting, otherwise only unless it
    // already ticks on that period. Never once the engine timers are killed.
    void ArmFrameTimer(UINT period, bool restart);
    // After a frame: the next tick when the next frame is due, or, while the
    // engine has nothing to do, when its first behaviour is due (never when
    // none runs); the engine's work signal then wakes the frames.
    void ArmAfterFrame(UINT period);
    // The engine's work signal: work came for what rested.
    void OnEngineWork(unsigned woken);
    void WakeFrames();
    // Invalidates the parts of the window that the engine's frames changed.
    void InvalidateChanged();
    void OnTick(UINT_PTR id);
    // Stops the tick while the pointer rests over the view with nothing to
    // time; RestartTick brings it back.
    void RestTickWhenIdle();
    void RestartTick();
    void OnMouseLeave() override;
    // The engine takes input and paints only once its screen is ready.
    bool EngineReady() const;
    // EngineReady, and resting frames wake for the input.
    bool TakeInput();
    void StoreWindowOrigin();

    GameBase* m_pEngine = nullptr;
    int m_nFrameCost[kFrameCostCount] = {};
    UINT m_nFrameCostIndex = 0;
    BOOL m_bMouseInside = 0;
    UINT_PTR m_nFrameTimer = 0;
    UINT_PTR m_nTickTimer = 0;
    // The frame timer's period as last set, and when the last frame started.
    UINT m_nFrameTimerPeriod = 0;
    // Set once the engine timers are killed: no frame re-arms its timer then.
    BOOL m_bEngineTimersKilled = 0;
    // The tick timer is stopped while the pointer rests.
    BOOL m_bTickResting = 0;
    DWORD m_dwLastFrameStart = 0;
    BOOL m_bStarted = 0;
    int m_nStartMode = 0;

private:
    static void CALLBACK FrameTimerProc(HWND hWnd, UINT message, UINT_PTR id, DWORD time);
};
