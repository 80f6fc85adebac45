#pragma once
// CMainChatView, the product's chat pane: the framework's chat pane on the
// chat template.

#include "client/GameChatView.h"

class CMainChatView : public CGameChatView {
    DECLARE_DYNCREATE(CMainChatView)
public:
    enum { IDD = 147 };

    CMainChatView() : CGameChatView(IDD) {}
};
