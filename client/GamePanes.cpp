#include "client/GamePanes.h"

GamePanes* GetGamePanes() {
    return dynamic_cast<GamePanes*>(AfxGetMainWnd());
}

CWnd* GetTableViewWnd() {
    GamePanes* panes = GetGamePanes();
    // The table pane is a window class that also implements the pane's hooks.
    return panes ? dynamic_cast<CWnd*>(panes->GetTableView()) : nullptr;
}
