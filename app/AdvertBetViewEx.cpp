#include "app/AdvertBetViewEx.h"

IMPLEMENT_DYNCREATE(CAdvertBetViewEx, CGameFormView)

CAdvertBetViewEx::CAdvertBetViewEx() : CGameFormView(IDD) {}
CAdvertBetViewEx::~CAdvertBetViewEx() = default;
void CAdvertBetViewEx::OnInitialUpdate() { CGameFormView::OnInitialUpdate(); }
void CAdvertBetViewEx::SetupTabs() {}
void CAdvertBetViewEx::AddTab(LPCSTR) {}
int CAdvertBetViewEx::HitTestTab(int, int) { return -1; }
void CAdvertBetViewEx::SetTabHeight(int pixels) { m_nTabHeight = pixels; }
void CAdvertBetViewEx::DrawTabs(CDC*) {}
void CAdvertBetViewEx::OnRoundResult(const BYTE*, int) {}
void CAdvertBetViewEx::AddPlayer(const UserRecord*) {}
void CAdvertBetViewEx::RemovePlayer(const UserRecord*) {}
void CAdvertBetViewEx::ReloadPlayers() {}
int CAdvertBetViewEx::TabLeft(int) const { return 0; }
std::vector<POINT> CAdvertBetViewEx::TabShape(int) const { return {}; }
std::vector<POINT> CAdvertBetViewEx::TabHitRegion(int) const { return {}; }
int CAdvertBetViewEx::GetHandScore(int, int) const { return 0; }
int CAdvertBetViewEx::GetTotal(int) const { return 0; }
int CAdvertBetViewEx::RingIndex(int) { return 0; }
void CAdvertBetViewEx::OnSize(UINT nType, int cx, int cy) { CGameFormView::OnSize(nType, cx, cy); }
void CAdvertBetViewEx::OnDraw(CDC*) {}
void CAdvertBetViewEx::OnMouseMove(UINT nFlags, CPoint point) { CGameFormView::OnMouseMove(nFlags, point); }
void CAdvertBetViewEx::OnTimer(UINT_PTR nIDEvent) { CGameFormView::OnTimer(nIDEvent); }
BOOL CAdvertBetViewEx::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return CGameFormView::OnUserMessage(message, wParam, lParam, pResult);
}
void CAdvertBetViewEx::OnWelcome(char*) {}
void CAdvertBetViewEx::OnNavigate(char*) {}
void CAdvertBetViewEx::SelectTab(int) {}
void CAdvertBetViewEx::ShowSelectedWindow() {}
void CAdvertBetViewEx::StartSwitchTimer() {}
void CAdvertBetViewEx::SetupListColumns() {}
void CAdvertBetViewEx::InsertHandColumn(int) {}
void CAdvertBetViewEx::ResetScores() {}
int CAdvertBetViewEx::RowChair(int) { return -1; }
void CAdvertBetViewEx::ShowPlayedHands() {}
