#include "app/PlayerView.h"

IMPLEMENT_DYNCREATE(CPlayerView, CMJGamePlayerView)

void CPlayerView::ShowExitRequest(DWORD, const BYTE*) {}
BOOL CPlayerView::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return CMJGamePlayerView::OnUserMessage(message, wParam, lParam, pResult);
}
void CPlayerView::OnExitReply(DWORD, BOOL) {}
