// The turn state: operation modes, the turn clock, the claim bar, the start
// of play and the action buttons.
#include "table/MJGame.h"

int CMJGame::GetOperationMode() { return m_nOperationMode; }
int CMJGame::KW_GetPointTo() { return nPointTo; }
BOOL CMJGame::IsClockTicking() { return m_bClockTicks; }
BOOL CMJGame::IsDiscardPending() { return m_bDiscardPending; }
int CMJGame::GetClockSize() { return 65; }
int CMJGame::GetSecondsLeft() { return m_nSecondsLeft; }
int CMJGame::SetSecondsLeft(int seconds) { return m_nSecondsLeft = seconds; }
void CMJGame::DecSecondsLeft() { --m_nSecondsLeft; }
void CMJGame::SetOperationMode(int mode) { m_nOperationMode = mode; }
void CMJGame::GetClockRect(RECT* rect) { *rect = RECT{}; }
int CMJGame::ResetTurnState() { return 4; }
void CMJGame::KW_MoveClockHand(int, int nEnd) { nPointTo = nEnd; }
int CMJGame::SetClockPosition(int position) { return nPointTo = m_nClockFrame = position; }
void CMJGame::DrawClock() {}
void CMJGame::StartTurnClock() {}
void CMJGame::KillAutoTimers() {}
void CMJGame::RebindTileControls() {}
void CMJGameEx::OnTimer(UINT_PTR) {}
