#pragma once
// The application's main window around a table: its one pane is the table
// view. Free of the test framework, so the benchmarks use it too.

#include "client/GamePanes.h"
#include "platform/classlib.h"

namespace tabletest {

class TableMainWindow : public CWnd, public GamePanes {
public:
    GameTablePane* GetTableView() override { return table; }
    GameChatPane* GetChatView() override { return nullptr; }
    GamePlayerPane* GetPlayerView() override { return nullptr; }
    void ClearCloseOnExit() override {}
    GameTablePane* table = nullptr;
};

} // namespace tabletest
