#pragma once
// CMJChatView2, the empty white pane that takes the chat row when the chat
// pane cannot be made.

#include "client/GameFormView.h"

class CMJChatView2 : public CGameFormView {
    DECLARE_DYNCREATE(CMJChatView2)
public:
    enum { IDD = 138 };
    CMJChatView2() : CGameFormView(IDD) {}

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
};
