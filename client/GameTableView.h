#pragma once
// CGameTableView, the base of the pane that shows the game table: its
// background (a colour, or a picture stretched to the pane), its cursors, the
// one-second clock timer, the idle-kick timer of rooms that move idle players
// on, and the hooks through which the notification dispatcher tells the
// table about seat changes (GameTablePane). The engine's host view derives
// from it.

#include "client/GameFormView.h"
#include "client/GamePanes.h"

// The table's clock timer: the turn clock of the table runs on it.
constexpr UINT_PTR TABLE_CLOCK_TIMER_ID = 10000;
// The idle-kick timer, on the main window (the frame handles it).
constexpr UINT_PTR TABLE_IDLE_TIMER_ID = 1005;

class CGameTableView : public CGameFormView, public GameTablePane {
    DECLARE_DYNAMIC(CGameTableView)
public:
    enum CursorMode { kCursorArrow = 0, kCursorHand = 1, kCursorMove = 2 };
    static constexpr int kIdleKickSeconds = 120;

    ~CGameTableView() override;

    // ---- Added slots, in order ----
    virtual void StartClockTimer();
    virtual void StopClockTimer();
    void OnPlayerSatDown(const UserRecord& record) override;
    void OnPlayerLeftTable(const UserRecord& record) override;
    void OnRandomTable() override;
    void OnTableChanged(const BYTE* payload, int length) override;
    void OnAmuletSkill(const BYTE* record, int length) override;
    void OnSafeBoxTransfer(const BYTE* record, int length) override;
    void ResetTable() override;
    virtual void OnTableHook2(int first, int second);
    virtual void RequestChangeTable();
    virtual void Request201302();
    virtual void RestartIdleTimer();
    virtual void InitIdleTimeout();
    virtual void StartIdleTimer();
    virtual void StopIdleTimer();
    // ---- end of slots ----

    // The base initial update, without scrolling.
    void OnInitialUpdate() override;

    int GetViewWidth() const { return m_nClientWidth; }
    int GetViewHeight() const { return m_nClientHeight; }
    void RebuildBackBuffer();
    void DrawBackground(CDC* pDC, const CRect& rect);

    BOOL IsClockRunning() const { return m_nClockTimer != 0; }
    // The id the running clock timer was given, 0 while it is stopped.
    UINT_PTR GetClockTimerId() const { return m_nClockTimer; }
    BOOL IsIdleTimerRunning() const { return m_nIdleTimer != 0; }
    // The frame's idle timer fired: the timer is gone.
    void ClearIdleTimer() { m_nIdleTimer = 0; }

    int m_nCursorMode = kCursorArrow;
    COLORREF m_crBackground = 0;
    // Set by the derived view; owned, may be null.
    HBITMAP m_hBackground = nullptr;

protected:
    explicit CGameTableView(UINT nIDTemplate);

    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnSize(UINT nType, int cx, int cy) override;

    HBITMAP m_hStretched = nullptr;
    HCURSOR m_hHandCursor = nullptr;
    HCURSOR m_hArrowCursor = nullptr;
    HCURSOR m_hMoveCursor = nullptr;
    UINT_PTR m_nClockTimer = 0;
    UINT_PTR m_nIdleTimer = 0;
    int m_nIdleTimeout = 0;
};

struct GamePaneSeams;
// Fills the application's table-pane seams (reset, clock, idle timer) with
// calls to the table view that GetTableViewWnd() finds; each does nothing
// while there is none.
void TableViewPaneSeams(GamePaneSeams& seams);
