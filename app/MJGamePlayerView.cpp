#include "app/MJGamePlayerView.h"

IMPLEMENT_DYNAMIC(CMJGamePlayerView, CGamePlayerView)

void CMJGamePlayerView::OnInitialUpdate() { CGamePlayerView::OnInitialUpdate(); }
void CMJGamePlayerView::OnContextMenuHook(int, COwnerDrawMenu*) {}
void CMJGamePlayerView::ApplyGameResult(const BYTE* record, int length) { CGamePlayerView::ApplyGameResult(record, length); }
void CMJGamePlayerView::SetLookPermission(int, BOOL) {}
BOOL CMJGamePlayerView::OnCommand(WPARAM wParam, LPARAM lParam) { return CGamePlayerView::OnCommand(wParam, lParam); }
BOOL CMJGamePlayerView::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return CGamePlayerView::OnUserMessage(message, wParam, lParam, pResult);
}
void CMJGamePlayerView::OnAllowLookCommand() {}
