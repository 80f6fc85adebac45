#pragma once
// CGameView, the view of the game's single-document template. The frame
// makes its own panes; this view only completes the template and draws
// nothing.

#include "platform/classlib.h"

class CGameView : public CView {
    DECLARE_DYNCREATE(CGameView)
public:
    CGameView() = default;

    void OnDraw(CDC* pDC) override;
};
