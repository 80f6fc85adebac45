#pragma once
// CMainPlayerView, the product's player list pane: the framework's player
// list on the player list template.

#include "client/GamePlayerView.h"

class CMainPlayerView : public CGamePlayerView {
    DECLARE_DYNCREATE(CMainPlayerView)
public:
    enum { IDD = 144 };

    CMainPlayerView() : CGamePlayerView(IDD) {}
};
