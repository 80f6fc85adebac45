#include "app/MJOperateView.h"

IMPLEMENT_DYNCREATE(CMJOperateView, CGameFormView)

CMJOperateView::CMJOperateView() : CGameFormView(IDD) {}
CMJOperateView::~CMJOperateView() = default;
void CMJOperateView::LoadSkin() {}
void CMJOperateView::LayoutButtons(int, int) {}
CMJOperateView::Layout CMJOperateView::ComputeLayout(int, int, int, int, bool) { return {}; }
void CMJOperateView::OnInitialUpdate() { CGameFormView::OnInitialUpdate(); }
void CMJOperateView::OnSize(UINT nType, int cx, int cy) { CGameFormView::OnSize(nType, cx, cy); }
BOOL CMJOperateView::OnEraseBkgnd(CDC* pDC) { return CGameFormView::OnEraseBkgnd(pDC); }
BOOL CMJOperateView::OnCommand(WPARAM wParam, LPARAM lParam) { return CGameFormView::OnCommand(wParam, lParam); }
BOOL CMJOperateView::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return CGameFormView::OnUserMessage(message, wParam, lParam, pResult);
}
void CMJOperateView::OnRulesButton() {}
void CMJOperateView::OnSettingsButton() {}
void CMJOperateView::OnLeaveButton() {}
bool CMJOperateView::IsStacked() { return false; }
