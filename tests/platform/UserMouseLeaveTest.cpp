// WM_MOUSELEAVE when the pointer stands still and the windows change under
// it: a window shown over it, the tracked window moved or hidden away, or
// another top-level window raised over it.

#include <algorithm>
#include <functional>

#include "tests/platform/DisplayTestSupport.h"

namespace {

using displaytest::MakeAt;
using usertest::PumpReady;
using usertest::Recorder;

class UserMouseLeave : public displaytest::DisplayTest {
protected:
    // Counts the recorder's WM_MOUSELEAVE entries for the window; the test compares counts from
    // before and after each change, because earlier passes leave their own entries.
    int LeavesOf(HWND hWnd) {
        const std::vector<UINT> seen = Recorder::Get().MessagesOf(hWnd);
        return static_cast<int>(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_MOUSELEAVE)));
    }
    // Leave tracking must be asked for again after each WM_MOUSELEAVE, so every pass calls this
    // before making its change.
    static void Track(HWND hWnd) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = hWnd;
        ASSERT_TRUE(TrackMouseEvent(&track));
    }
};

TEST_F(UserMouseLeave, ComesWhenTheWindowsChangeUnderAStillPointer) {
    const HWND top = MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    const HWND button = MakeAt(nullptr, top, WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, 1);
    // The pointer at (20, 20) lies inside button, which covers 10 to 60 by 10 to 30 of top placed
    // at the screen origin.
    platform::headless::MoveMouse(20, 20);
    PumpReady();

    const struct {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    } changes[] = {
        {"another application's window comes up over it",
         [&] { MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100); },
         [&] { SetForegroundWindow(top); }},
        {"the window moves away", [&] { SetWindowPos(button, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         [&] { SetWindowPos(button, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
        {"the window is hidden", [&] { ShowWindow(button, SW_HIDE); }, [&] { ShowWindow(button, SW_SHOW); }},
    };
    for (const auto& entry : changes) {
        Track(button);
        PumpReady();
        const int before = LeavesOf(button);
        entry.change();
        PumpReady();
        EXPECT_EQ(LeavesOf(button), before + 1) << entry.what;
        // Each undo brings top to the foreground or puts button back in place and visible again,
        // so the pointer is over button for the next pass.
        entry.undo();
        PumpReady();
    }

    // A change elsewhere leaves the tracking alone.
    Track(button);
    const int before = LeavesOf(button);
    // Neither a popup at (500, 500) nor a wider top changes what lies under (20, 20), so no leave
    // is counted.
    MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 500, 500, 50, 50);
    SetWindowPos(top, nullptr, 0, 0, 320, 200, SWP_NOMOVE | SWP_NOZORDER);
    PumpReady();
    EXPECT_EQ(LeavesOf(button), before);
}

} // namespace
