#pragma once
// CMJGameTableView2, the table pane of this client: the engine's host view
// with the game object attached as the engine's system object. The engine
// draws the whole table; the pane adds the turn clock's window timer, the
// seat names as players come and go, the seat panel's skin pictures and the
// game object's re-layout.

#include "engine/ZqGameTableView.h"

class CMJGameEx;
class CMJSeatPanel;

class CMJGameTableView2 : public CZqGameTableView {
    DECLARE_DYNCREATE(CMJGameTableView2)
    DECLARE_MESSAGE_MAP()
public:
    // The clock timer's period (its id is TABLE_CLOCK_TIMER_ID).
    static constexpr UINT kClockPeriodMs = 1000;
    // The colour of an enabled action button's hover colours 2, 0 and 4.
    static constexpr COLORREF kActionButtonColor = RGB(214, 0, 0);

    CMJGameTableView2();

    // The seat of the record's chair shows the name, or none once it left.
    void OnPlayerSatDown(const UserRecord& record) override;
    void OnPlayerLeftTable(const UserRecord& record) override;
    // The seat panel reloads its players.
    void OnRandomTable() override;
    // The clock stops.
    void ResetTable() override;

    // ---- Added slots, in order ----
    // The game object's end-of-hand hook.
    virtual void OnHandEnd();
    virtual CMJGameEx* GetGame();
    virtual CMJSeatPanel* GetSeatPanel();
    // A running clock timer starts again, so its next tick comes a full
    // second later; nothing without one.
    virtual void RestartClockTimer();
    // The game object lays out its control bar again.
    virtual void RelayoutSeats();
    // A hover button enabled in the action colour, or disabled in its own.
    virtual void SetActionButtonState(CWnd* button, BOOL enabled);
    // The game object's skin hook and the seat panel's skin pictures.
    virtual void ReloadSkin();
    // ---- end of the added slots ----

protected:
    // The wheel and the middle button are not this pane's: the class
    // library's handling, the engine never hears them.
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnMButtonDown(UINT nFlags, CPoint point) override;
    void OnMButtonUp(UINT nFlags, CPoint point) override;

private:
    // Writes a name into the seat of a chair and redraws it.
    void SetSeatName(const UserRecord& record, const char* name);
};
