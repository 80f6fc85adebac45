/*
 * Tests modal dialog boxes built in code from SmallTemplate and opened with
 * DialogBoxIndirectParam. The checks cover messages that arrive while a box is up, nested boxes
 * disabling and giving back their owners, ending early, destroying, quitting, and keys and clicks
 * reaching the box. Each test sets dialogtest::CurrentHandler, which DlgProc hands every message
 * to, before opening the box. The handler then runs inside the box's own message loop until
 * EndDialog, destruction or WM_QUIT ends it. The handlers record what they see in local vectors,
 * and the test compares those vectors only after DialogBoxIndirectParam returns.
 */
#include <atomic>
#include <thread>

#include "tests/platform/DialogTestSupport.h"

namespace {

using dialogtest::Item;
using platform::res::DialogTemplate;

class DialogModal : public dialogtest::DialogTest {};

// A 100 by 50 modal frame with OK as the default push button at x 10 and Cancel at x 55, both tab
// stops, so Tab from OK reaches Cancel.
DialogTemplate SmallTemplate() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.cx = 100;
    t.cy = 50;
    t.items = {Item("DlgTestButton", IDOK, WS_TABSTOP | dialogtest::kBsDefPushButton, 10, 30, 40, 14),
               Item("DlgTestButton", IDCANCEL, WS_TABSTOP, 55, 30, 40, 14)};
    return t;
}

// The box is opened inside the dispatch of main's timer, so the posted WM_USER and the
// cross-thread SendMessage can only be handled by the box's nested loop; the sent handler's 500 ms
// advance makes the box's timer the last event before destruction.
TEST_F(DialogModal, BoxOpenedFromATimerKeepsTheThreadsMessagesGoing) {
    HWND main = displaytest::MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    std::vector<std::string> events;
    std::thread sender;
    LRESULT sentAnswer = 0;
    HWND other = usertest::MakeWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            events.push_back("posted");
            return 0;
        }
        if (message == WM_USER + 1) {
            events.push_back("sent from another thread");
            clock->Advance(500); // the dialog's timer is due now
            return 9;
        }
        return std::nullopt;
    });
    const DialogTemplate t = SmallTemplate();
    INT_PTR answer = 0;
    dialogtest::CurrentHandler() = [&](HWND h, UINT message, WPARAM, LPARAM) -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG:
            events.push_back(IsWindowEnabled(main) ? "init, owner enabled" : "init, owner disabled");
            PostMessage(other, WM_USER, 0, 0);
            // The thread blocks in SendMessage until this thread's modal loop delivers the
            // message, and it stores the 9 returned; it is joined only after the box has ended.
            sender = std::thread([&] { sentAnswer = SendMessage(other, WM_USER + 1, 0, 0); });
            SetTimer(h, 5, 500, nullptr);
            return TRUE;
        case WM_TIMER:
            events.push_back(std::string("dialog timer, ") + (IsWindowVisible(h) ? "shown" : "hidden") +
                             (IsWindowEnabled(main) ? ", owner enabled" : ", owner disabled"));
            // The box is destroyed after EndDialog, and the expected "destroyed, owner enabled"
            // shows that the owner is enabled again before WM_DESTROY arrives.
            EndDialog(h, 42);
            return TRUE;
        case WM_DESTROY:
            events.push_back(IsWindowEnabled(main) ? "destroyed, owner enabled" : "destroyed, owner disabled");
            return TRUE;
        }
        return FALSE;
    };
    usertest::Recorder::Get().SetHandler(main, [&](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_TIMER)
            return std::nullopt;
        // Without this, the 500 ms advance inside the box would make timer 1 due again, and a
        // second box would open from within the first.
        KillTimer(h, 1);
        answer = DialogBoxIndirectParam(nullptr, &t, h, &dialogtest::DlgProc, 0);
        return 0;
    });
    SetTimer(main, 1, 100, nullptr);
    // Advancing 100 ms makes timer 1 due; PumpReady dispatches it, and the whole dialog runs
    // within that single dispatch.
    clock->Advance(100);
    usertest::PumpReady();
    sender.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(sentAnswer, 9);
    // The posted and the sent message come in either order, both before the timer.
    ASSERT_EQ(events.size(), 5u);
    // Sorting entries 1 and 2 puts "posted" before "sent from another thread" whichever came
    // first, matching the expected list.
    std::sort(events.begin() + 1, events.begin() + 3);
    EXPECT_EQ(events, (std::vector<std::string>{"init, owner enabled", "posted", "sent from another thread",
                                                 "dialog timer, shown, owner disabled",
                                                 "destroyed, owner enabled"}));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetActiveWindow(), main);
}

// Each dialog opens the next one, owned by itself, until the deepest ends
// at once; each answers its depth plus ten times the answer of the one it
// opened.
TEST_F(DialogModal, NestedBoxesEndInnermostFirstAndGiveTheOwnersBack) {
    HWND main = displaytest::MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    const DialogTemplate t = SmallTemplate();
    constexpr int kDepth = 4;
    std::vector<HWND> open;
    std::vector<std::string> problems;
    dialogtest::CurrentHandler() = [&](HWND h, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            open.push_back(h);
            // The checks are deferred to a posted message because during WM_INITDIALOG the owner
            // is still enabled, as the first test's "init, owner enabled" shows.
            PostMessage(h, WM_APP, 0, 0);
            return TRUE;
        }
        if (message != WM_APP)
            return FALSE;
        const int depth = static_cast<int>(open.size());
        // Every window below the innermost box is disabled.
        if (IsWindowEnabled(main))
            problems.push_back("main enabled at depth " + std::to_string(depth));
        for (size_t i = 0; i + 1 < open.size(); ++i)
            if (IsWindowEnabled(open[i]))
                problems.push_back("box " + std::to_string(i + 1) + " enabled at depth " + std::to_string(depth));
        INT_PTR inner = 0;
        if (depth < kDepth) {
            inner = DialogBoxIndirectParam(nullptr, &t, h, &dialogtest::DlgProc, 0);
            // After the inner box returns, this box must be enabled and active again before it
            // ends.
            if (!IsWindowEnabled(h) || GetActiveWindow() != h)
                problems.push_back("box " + std::to_string(depth) + " not given back");
        }
        open.pop_back();
        EndDialog(h, depth + 10 * inner);
        return TRUE;
    };
    // Depth 4 ends with 4, depth 3 with 3 + 10 * 4 = 43, depth 2 with 432 and depth 1 with 4321.
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &t, main, &dialogtest::DlgProc, 0), 4321);
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetTopWindow(nullptr), main); // every box is gone
}

TEST_F(DialogModal, EndingEarlyDestroyingAndQuitting) {
    HWND main = displaytest::MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    const DialogTemplate t = SmallTemplate();
    // endsOn is the message whose handling ends the box; expected is what DialogBoxIndirectParam
    // must return.
    struct Case {
        const char* what;
        UINT endsOn;
        INT_PTR expected;
    } cases[] = {
        {"EndDialog in WM_INITDIALOG: never shown", WM_INITDIALOG, 7},
        {"destroyed without EndDialog", WM_APP, -1},
        {"WM_QUIT", WM_APP + 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool shown = false;
        dialogtest::CurrentHandler() = [&](HWND h, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            if (message == WM_SHOWWINDOW && wParam)
                shown = true;
            if (message == WM_INITDIALOG) {
                PostMessage(h, c.endsOn, 0, 0);
                if (c.endsOn == WM_INITDIALOG)
                    EndDialog(h, 7);
            }
            if (message == WM_APP)
                DestroyWindow(h);
            if (message == WM_APP + 1)
                PostQuitMessage(3);
            return FALSE;
        };
        EXPECT_EQ(DialogBoxIndirectParam(nullptr, &t, main, &dialogtest::DlgProc, 0), c.expected);
        // A box ended inside WM_INITDIALOG never gets WM_SHOWWINDOW with a true wParam; the other
        // boxes are shown before their posted message arrives.
        EXPECT_EQ(shown, c.endsOn != WM_INITDIALOG);
        EXPECT_TRUE(IsWindowEnabled(main));
        EXPECT_EQ(GetTopWindow(nullptr), main);
        MSG msg;
        const bool quit = PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        EXPECT_EQ(quit, c.endsOn == WM_APP + 1); // posted again for the outer loop
        // Leftover messages of this case are cleared before the next case sets its handler.
        usertest::PumpReady();
    }
    // No template, no such template: -1 at once.
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, nullptr, main, nullptr, 0), -1);
    platform::res::ResourceTable empty;
    // With an empty table installed, resource 5 cannot be found, so DialogBox gives -1; the table
    // is uninstalled right after.
    platform::res::InstallResourceTable(&empty);
    EXPECT_EQ(DialogBox(nullptr, MAKEINTRESOURCE(5), main, nullptr), -1);
    platform::res::InstallResourceTable(nullptr);
    EXPECT_FALSE(EndDialog(main, 1)); // not a dialog
}

// Focus starts on OK, so Tab moves it to Cancel and Enter gives IDCANCEL as step 1. The click on
// OK is then step 2 and ends the box with 100 + 2 = 102. Any other order ends it with -2.
TEST_F(DialogModal, ButtonsClickedAndKeysTypedReachTheBox) {
    HWND main = displaytest::MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    const DialogTemplate t = SmallTemplate();
    int step = 0;
    dialogtest::CurrentHandler() = [&](HWND h, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            PostMessage(h, WM_APP, 0, 0);
            return TRUE;
        }
        if (message == WM_APP) {
            // The user: Tab to Cancel, then Enter presses it.
            platform::headless::PressKey(VK_TAB);
            platform::headless::PressKey(VK_RETURN);
            return TRUE;
        }
        if (message == WM_COMMAND) {
            ++step;
            // Only a Cancel arriving first leads to the click; anything else ends the box at once.
            if (step == 1 && LOWORD(wParam) == IDCANCEL) {
                // Then a click on OK.
                RECT r;
                GetWindowRect(GetDlgItem(h, IDOK), &r);
                platform::headless::Click(r.left + 5, r.top + 5);
                return TRUE;
            }
            EndDialog(h, LOWORD(wParam) == IDOK ? 100 + step : -2);
            return TRUE;
        }
        return FALSE;
    };
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &t, main, &dialogtest::DlgProc, 0), 102);
    EXPECT_TRUE(IsWindowEnabled(main));
}

} // namespace
