/*
 * A view that draws nothing and only completes the document template.
 */
#include "client/GameView.h"

IMPLEMENT_DYNCREATE(CGameView, CView)

void CGameView::OnDraw(CDC*) {}
