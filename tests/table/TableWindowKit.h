#pragma once
// The windows a test of a real table needs around it: a main window whose one
// pane is the table view, and a table view that hands every window timer to
// the table, as the engine's host view does, and notes it.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "client/GamePanes.h"
#include "client/GameTableView.h"
#include "platform/win.h"
#include "tests/client/PaneTestSupport.h"
#include "tests/table/TableMainWindow.h"
#include "tests/platform/UserTestSupport.h"

namespace tabletest {

template <class Game>
class TimerTableView : public CGameTableView {
public:
    TimerTableView() : CGameTableView(panetest::kPaneTemplate) {}
    Game* game = nullptr;
    std::vector<UINT_PTR> ticks;

protected:
    void OnTimer(UINT_PTR nIDEvent) override {
        ticks.push_back(nIDEvent);
        if (game != nullptr)
            game->OnTimer(nIDEvent);
    }
};

// Advances the virtual clock 100 ms at a time and lets the window timers
// fire.
template <class Clock>
void AdvanceWindows(Clock& clock, uint64_t ms) {
    for (uint64_t step = 0; step < ms; step += 100) {
        clock->Advance(std::min<uint64_t>(100, ms - step));
        usertest::PumpReady();
    }
}

// Runs engine frames of 10 ms for the time given.
template <class Clock, class Game>
void RunEngineFrames(Clock& clock, Game& game, uint64_t ms) {
    for (uint64_t t = 0; t < ms; t += 10) {
        clock->Advance(10);
        game.StepFrame(nullptr, 0);
    }
}

// Clears what an earlier test left (the thread's windows and messages) and
// installs the pane templates.
inline void PrepareTableWindows(platform::res::ResourceTable& templates) {
    platform::DestroyThreadWindows();
    usertest::DrainQueue();
    platform::res::InstallResourceTable(&templates);
}

// The main window (the application's) at the screen's top-left corner with
// the table view as its pane at the rectangle given; null when a window could
// not be made.
template <class View>
View* OpenTablePane(TableMainWindow& main, CWnd*& appMainWnd, const CRect& mainRect, const CRect& paneRect) {
    if (!main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, mainRect.left, mainRect.top, mainRect.Width(),
                       mainRect.Height(), nullptr, nullptr))
        return nullptr;
    appMainWnd = &main;
    View* view = panetest::MakePane<View>(&main, paneRect);
    if (view == nullptr)
        return nullptr;
    main.table = view;
    return view;
}

// The main window and its table view of 744 x 710 with the game.
template <class View>
View* OpenTableWindows(TableMainWindow& main, CWnd*& appMainWnd, decltype(View::game) game) {
    View* view = OpenTablePane<View>(main, appMainWnd, CRect(0, 0, 800, 700), CRect(0, 0, 744, 710));
    if (view != nullptr)
        view->game = game;
    return view;
}

// Undoes both (the table stopped first).
inline void CloseTableWindows(TableMainWindow& main, CWnd*& appMainWnd) {
    appMainWnd = nullptr;
    if (::IsWindow(main.m_hWnd))
        main.DestroyWindow();
    platform::res::InstallResourceTable(nullptr);
    platform::DestroyThreadWindows();
    usertest::DrainQueue();
}

} // namespace tabletest
