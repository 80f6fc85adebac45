// Quick clicks on the operate bar's buttons through the display's input, in
// the real main window: a button that opens a dialog opens one, however
// often it is clicked before the dialog is up, because the clicks queued
// behind the first one find the window under them disabled by the dialog.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/ExitRequestDlg.h"
#include "app/GameSettingsDlg.h"
#include "app/MJGameInfoEx.h"
#include "app/MJOperateView.h"
#include "platform/display/Headless.h"
#include "platform/sound/AudioOutput.h"
#include "tests/app/ProductTestSupport.h"
#include "tests/app/ShellFixture.h"

namespace {

using shelltest::ShellTest;

// The requests of a player in a running game, recorded instead of sent.
class RunningGameRequests : public producttest::RecordingRequestEx {
public:
    using RecordingRequestEx::RecordingRequestEx;
    BOOL QueryGameState(std::string&) override { return TRUE; }
    int Count(DWORD code) const {
        int count = 0;
        for (const Sent& request : sent)
            count += request.code == code;
        return count;
    }
};

// Moves the pointer to the middle of a window and clicks there.
void ClickOn(HWND hWnd, int times = 1) {
    RECT rect{};
    ::GetWindowRect(hWnd, &rect);
    const POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ASSERT_EQ(::WindowFromPoint(middle), hWnd) << "the window to click is covered";
    for (int i = 0; i < times; ++i)
        platform::headless::Click(middle.x, middle.y);
}

class DoubleClickTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        frame = MakeFrame();
        ASSERT_NE(frame, nullptr);
        operate = frame->GetOperateView();
        ASSERT_NE(operate, nullptr);
    }
    void TearDown() override {
        if (watcher)
            ::DestroyWindow(watcher);
        app.session = nullptr;
        ShellTest::TearDown();
    }

    HWND Button(UINT id) {
        CWnd* button = operate->GetDlgItem(static_cast<int>(id));
        return button ? button->m_hWnd : nullptr;
    }

    // Clicks a button of the operate bar the given times in quick
    // succession, then handles what follows; each dialog that comes up is
    // handed to act once (the first one first), as the player meets it.
    // Answers how many dialogs came up.
    int ClickAndAnswer(UINT id, int times, std::function<void(HWND dialog, int nth)> act) {
        int dialogs = 0;
        int looks = 0;
        std::set<HWND> seen;
        if (!watcher)
            watcher = usertest::MakeWindow([this](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                if (message == WM_APP && look)
                    look();
                return std::nullopt;
            });
        // Looks after everything queued so far has been handled, again and
        // again until the dialogs that came up are gone.
        look = [&] {
            HWND active = ::GetActiveWindow();
            const bool dialogUp = active && active != frame->m_hWnd && active != watcher;
            if (dialogUp && seen.insert(active).second)
                act(active, ++dialogs);
            if ((!dialogUp && dialogs > 0) || ++looks > 100)
                return;
            ::PostMessage(watcher, WM_APP, 0, 0);
        };
        ::PostMessage(watcher, WM_APP, 0, 0);
        ClickOn(Button(id), times);
        usertest::PumpReady();
        look = nullptr;
        return dialogs;
    }

    CMainFrame* frame = nullptr;
    CMJOperateView* operate = nullptr;
    HWND watcher = nullptr;
    std::function<void()> look;
};

// The player double-clicks "设置", turns on "打牌时保持安静" and presses OK:
// one dialog, and the change is kept (a second dialog under the first
// would write the old value back with its own OK).
TEST_F(DoubleClickTest, ADoubleClickOnSettingsOpensOneDialogAndKeepsItsChange) {
    app.m_nSilence = 0;
    const int dialogs = ClickAndAnswer(CMJOperateView::kSettingsButton, 2, [](HWND dialog, int nth) {
        if (nth == 1)
            ClickOn(::GetDlgItem(dialog, CGameSettingsDlg::kSilenceId));
        ClickOn(::GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(app.m_nSilence, 1);
    EXPECT_TRUE(frame->IsWindowEnabled());
}

// In a room that locks exits the player clicks "离开" three times quickly,
// and asks for leave in each exit dialog that comes up, three rounds over:
// one dialog a round while requests are left, each showing the requests
// truly left, and no more than the two requests a game allows go out.
TEST_F(DoubleClickTest, QuickClicksOnLeaveOpenOneExitDialogAndSendAtMostTwoRequests) {
    platform::sound::ScopedSoundRecorder recorder;
    RunningGameRequests requests(&app);
    app.session = &requests;
    app.m_room.optionBits = 0x4000;
    app.m_cmdLine.chairNo = 1;
    std::memset(app.GetGameDataBuffer(), 0, app.GetGameDataBufferSize());
    std::vector<std::string> captions;
    std::vector<int> perRound;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        perRound.push_back(ClickAndAnswer(CMJOperateView::kLeaveButton, 3, [&](HWND dialog, int) {
            char caption[32] = {};
            ::GetDlgItemText(dialog, CExitRequestDlg::kRequestButtonId, caption, sizeof caption);
            captions.emplace_back(caption);
            ClickOn(::GetDlgItem(dialog, CExitRequestDlg::kRequestButtonId));
        }));
    }
    EXPECT_EQ(perRound, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(captions, (std::vector<std::string>{"请求退出(2)", "请求退出(1)"}));
    EXPECT_EQ(requests.Count(400006), 2);
    auto* info = dynamic_cast<CMJGameInfoEx*>(app.GetGameInfo());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetExitRequestCount(1), 2);
    // With both requests used, the room's message answers the clicks.
    EXPECT_FALSE(boxes.empty());
    EXPECT_TRUE(frame->IsWindowVisible());
}

} // namespace
