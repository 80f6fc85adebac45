// The message box and the notice box: countdowns by style, Enter and Space as
// OK, the box growing to its text, the notice closing the game, and the
// application's box services on them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/GameApp.h"
#include "client/GameMessageBox.h"
#include "client/GameNoticeBox.h"
#include "platform/base/Time.h"
#include "platform/display/Headless.h"
#include "platform/web/Shell.h"
#include "tests/client/ScriptedBoxes.h"
#include "tests/platform/UserTestSupport.h"

namespace {

constexpr char kTitle[] = "测试麻将";

class CBoxTestApp : public CGameApp {
public:
    // Copies kTitle into the command-line title with strcpy, so the buffer must hold its UTF-8
    // bytes plus the terminator. CountdownAnswersByItselfByStyle expects every modal box to show
    // this title as its caption.
    CBoxTestApp() : CGameApp("Qorv", 31103, 14, 0) {
        std::strcpy(m_cmdLine.title, kTitle);
        m_cmdLine.userId = 1001;
    }
    // Records each sound id instead of playing it, so a test can count how many boxes announced
    // themselves.
    void PlaySoundRes(UINT nSoundId, DWORD) override { sounds.push_back(nSoundId); }
    // Appends "?signed" only when sign is TRUE. With FALSE the URL comes back unchanged, which
    // lets tests tell a signed link from an unsigned one in the opened list.
    std::string GetSignedUrl(LPCSTR url, BOOL sign) override {
        return std::string(url) + (sign ? "?signed" : "");
    }
    std::vector<UINT> sounds;
};

// A message box whose countdown runs on the virtual clock: each handled tick
// moves the clock on by one second, so the next tick comes only after the
// box has dealt with the one before.
class CClockedMessageBox : public CGameMessageBox {
public:
    // Holds the clock by reference, so the clock must outlive the box. The ScopedVirtualClock
    // declared just before the box in each case does.
    CClockedMessageBox(CWnd* parent, platform::VirtualClock& clock) : CGameMessageBox(parent), m_clock(clock) {}
    std::vector<std::string> numbers; // the countdown's text after each tick

protected:
    // Advances the clock only after the base initialisation, so the first countdown tick falls due
    // once the dialog and its timer are set up.
    BOOL OnInitDialog() override {
        const BOOL result = CGameMessageBox::OnInitDialog();
        m_clock.Advance(GameBoxLayout::kCountdownMs);
        return result;
    }
    // The base tick runs first, so the countdown label already shows the new number when it is
    // read. Advancing the clock afterwards makes the next tick due, so a countdown of n records
    // exactly n entries.
    void OnTimer(UINT_PTR nIDEvent) override {
        CGameMessageBox::OnTimer(nIDEvent);
        // Sixteen bytes is plenty for a countdown number; GetDlgItemText truncates anything
        // longer.
        char text[16] = {};
        GetDlgItemText(GameBoxLayout::kCountdownId, text, sizeof text);
        numbers.push_back(text);
        m_clock.Advance(GameBoxLayout::kCountdownMs);
    }

private:
    platform::VirtualClock& m_clock;
};

// A notice that tells when it is deleted.
class CNotingNoticeBox : public CGameNoticeBox {
public:
    // The flag pointer must stay valid until the notice deletes itself. The tests keep the flag on
    // the loop body's stack, past the final PumpLikeApp.
    CNotingNoticeBox(CWnd* parent, bool* deleted) : CGameNoticeBox(parent), m_deleted(deleted) {}
    // Sets the flag from the destructor, so a test sees that the notice freed itself and did not
    // merely hide or destroy its window.
    ~CNotingNoticeBox() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

// The fixture provides three things. First, a visible popup attached as the application's main
// window. Second, a helper window for running actions inside modal loops. Third, a URL opener that
// records URLs instead of opening them.
class GameBoxTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        // The game's main window notes WM_CLOSE and stays.
        mainHwnd = usertest::MakeWindow(
            [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                // Swallowing WM_CLOSE keeps the main window alive, so close requests from several
                // cases can be counted through the recorder.
                if (message == WM_CLOSE)
                    return 0;
                return std::nullopt;
            },
            nullptr, WS_POPUP | WS_VISIBLE);
        ::SetWindowPos(mainHwnd, nullptr, 100, 50, 800, 600, SWP_NOZORDER);
        mainWnd.Attach(mainHwnd);
        app.m_pMainWnd = &mainWnd;
        helper = usertest::MakeWindow();
        // Saves the previous opener so TearDown can restore it. The lambda captures this, so it
        // must not stay installed past the fixture.
        savedOpener = platform::web::SetUrlOpener([this](const std::string& url, int) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // Undoes SetUp in reverse order: the opener first, then the application's main-window
        // pointer, then the attachment.
        platform::web::SetUrlOpener(savedOpener);
        app.m_pMainWnd = nullptr;
        mainWnd.Detach();
        usertest::UserTest::TearDown();
    }
    // Runs act from inside the next message loop (a modal box's).
    void WhenUp(std::function<void()> act) {
        // DoModal runs its own message loop, which dispatches the posted WM_APP to this handler,
        // so act runs while the box is up. Each call replaces the helper's handler, so only the
        // latest act runs.
        usertest::Recorder::Get().SetHandler(helper, [act](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_APP)
                act();
            return std::nullopt;
        });
        // Posted rather than sent, so it waits in the queue until the next loop picks it up.
        PostMessage(helper, WM_APP, 0, 0);
    }
    // Dispatches what is ready as the application's loop does, keys through
    // the windows' PreTranslateMessage first.
    void PumpLikeApp() {
        MSG msg;
        // Returns as soon as the queue is empty; it never waits for more messages.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A nonzero result means a window took the message, such as a key turned into OK by a
            // box, so it must not be dispatched again.
            if (!app.PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
    }
    // The recorder keeps every message the main window received, so callers compare this count
    // against one taken before each case.
    long MainWindowCloseRequests() {
        const std::vector<UINT> got = usertest::Recorder::Get().MessagesOf(mainHwnd);
        return std::count(got.begin(), got.end(), static_cast<UINT>(WM_CLOSE));
    }
    // Tests the control's own WS_VISIBLE bit, regardless of whether its parent is shown.
    static bool IsShown(CWnd& box, int id) { return (box.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
    // Maps the screen rectangle into the box's client coordinates, so rectangles from different
    // boxes can be compared.
    static CRect ItemRect(CWnd& box, int id) {
        CRect rect;
        box.GetDlgItem(id)->GetWindowRect(&rect);
        box.ScreenToClient(&rect);
        return rect;
    }

    CBoxTestApp app;
    CWnd mainWnd;
    HWND mainHwnd = nullptr;
    HWND helper = nullptr;
    std::vector<std::string> opened;
    platform::web::UrlOpener savedOpener;
};

// Each case gives a style, the starting countdown, and the answer the box gives when time runs
// out. Styles 33 and 65 answer Cancel and keep Cancel enabled; the others answer OK with Cancel
// disabled.
TEST_F(GameBoxTest, CountdownAnswersByItselfByStyle) {
    struct Case {
        UINT style;
        int countdown;
        INT_PTR answer;
        BOOL cancelEnabled;
    } cases[] = {
        {48, 5, IDOK, FALSE}, {33, 5, IDCANCEL, TRUE}, {0, 3, IDOK, FALSE},
        {16, 2, IDOK, FALSE}, {65, 2, IDCANCEL, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // A fresh virtual clock per case, so time from one box never carries into the next.
        platform::ScopedVirtualClock clock;
        CClockedMessageBox box(&mainWnd, *clock);
        box.m_strText = "还要继续吗？";
        box.SetStyle(c.style);
        box.SetCountdown(c.countdown);
        // -1 is neither TRUE nor FALSE, so the check fails if the action never ran inside the
        // modal loop.
        BOOL cancelEnabled = -1;
        char title[64] = {};
        WhenUp([&] {
            HWND shown = ::GetActiveWindow();
            cancelEnabled = ::IsWindowEnabled(::GetDlgItem(shown, IDCANCEL));
            ::GetWindowText(shown, title, sizeof title);
        });
        EXPECT_EQ(box.DoModal(), c.answer);
        EXPECT_EQ(box.GetCountdown(), 0);
        EXPECT_EQ(cancelEnabled, c.cancelEnabled);
        EXPECT_STREQ(title, kTitle);
        // One entry per tick: a countdown of 5 ticks five times before the box answers.
        ASSERT_EQ(static_cast<int>(box.numbers.size()), c.countdown);
        // The first tick shows one less than the start. For example, a countdown of 5 shows "4"
        // first and a countdown of 2 shows "1".
        EXPECT_EQ(box.numbers.front(), std::to_string(c.countdown - 1 > 0 ? c.countdown - 1 : 1));
    }
    // Each box announced itself.
    EXPECT_EQ(app.sounds, std::vector<UINT>(5, GameBoxLayout::kOpenSound));
}

TEST_F(GameBoxTest, EnterAndSpaceActAsOkWhereverTheFocusIs) {
    // Both keys are pressed with focus on Cancel, to show that each is taken as OK regardless of
    // focus.
    for (UINT key : {VK_RETURN, VK_SPACE}) {
        SCOPED_TRACE(key);
        platform::ScopedVirtualClock clock; // the countdown stands still
        CGameMessageBox box(&mainWnd);
        box.m_strText = "确定离开吗？";
        box.SetStyle(33);
        WhenUp([key] {
            HWND shown = ::GetActiveWindow();
            ::SetFocus(::GetDlgItem(shown, IDCANCEL));
            platform::headless::PressKey(key);
        });
        EXPECT_EQ(box.DoModal(), IDOK);

        // The notice's OK opens its link, then the notice goes.
        opened.clear();
        bool deleted = false;
        // Created with new because the notice deletes itself after it closes; the test never
        // deletes it.
        auto* notice = new CNotingNoticeBox(&mainWnd, &deleted);
        notice->SetText("比赛结束");
        notice->SetStyle(65);
        // TRUE asks for a signed link, so the stub's GetSignedUrl adds "?signed" to the URL the
        // opener records.
        notice->SetLink("http://www.qorv.example/score", TRUE);
        ASSERT_TRUE(notice->CreateNotice(&mainWnd));
        ::SetFocus(::GetDlgItem(notice->m_hWnd, IDCANCEL));
        platform::headless::PressKey(key);
        // The notice is modeless, so the key reaches it only when a loop calls
        // PreTranslateMessage.
        PumpLikeApp();
        EXPECT_TRUE(deleted);
        EXPECT_EQ(opened, std::vector<std::string>{"http://www.qorv.example/score?signed"});
    }
}

TEST_F(GameBoxTest, BoxGrowsToItsText) {
    // Forty repetitions make the text too long for the default text area.
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "很长的 消息 ";
    struct Case {
        const char* what;
        std::string text;
        int extraWidth;
        BOOL single;
        bool taller;
    } cases[] = {
        {"a short text fits", "好", 0, FALSE, false},
        {"a long text grows the box downwards", longText, 0, FALSE, true},
        {"an extra width turns the measuring off", longText, 40, FALSE, false},
        {"a single button", "好", 0, TRUE, false},
    };
    // The first case's rectangles become the baseline, so the short-text case must stay first.
    CRect plain;
    CRect plainOk;
    CRect plainText;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameMessageBox box(&mainWnd);
        box.m_strText = c.text;
        box.SetExtraWidth(c.extraWidth);
        box.SetSingleButton(c.single);
        ASSERT_TRUE(box.Create(CGameMessageBox::IDD, &mainWnd));
        CRect window;
        box.GetWindowRect(&window);
        const CRect ok = ItemRect(box, IDOK);
        const CRect text = ItemRect(box, GameBoxLayout::kTextId);
        // A default CRect is empty, so only the first iteration fills the baseline.
        if (plain.IsRectEmpty()) {
            plain = window;
            plainOk = ok;
            plainText = text;
        }
        // The text area must grow by the same amount as the box, and OK must move down by it too.
        // For example, a box 40 px taller has a text area 40 px taller and OK 40 px lower.
        const int grownDown = window.Height() - plain.Height();
        EXPECT_EQ(grownDown > 0, c.taller);
        EXPECT_EQ(text.Height() - plainText.Height(), grownDown);
        EXPECT_EQ(ok.top - plainOk.top, grownDown);
        // The width grows by exactly extraWidth. In the third case the box is 40 px wider but
        // keeps the plain height despite the long text.
        EXPECT_EQ(window.Width() - plain.Width(), c.extraWidth);
        EXPECT_EQ(text.Width() - plainText.Width(), c.extraWidth);
        if (c.single) {
            CRect client;
            box.GetClientRect(&client);
            EXPECT_FALSE(IsShown(box, IDCANCEL));
            // OK must be centred in the client area within one pixel, allowing for integer
            // halving.
            EXPECT_LE(std::abs((ok.left + ok.right) / 2 - client.Width() / 2), 1);
        } else {
            EXPECT_EQ(ok.left - plainOk.left, c.extraWidth);
            EXPECT_TRUE(IsShown(box, IDCANCEL));
        }
        // Each box is created modelessly and destroyed before the next case.
        box.DestroyWindow();
    }
}

// In every case the notice deletes itself and exactly one WM_CLOSE reaches the main window.
TEST_F(GameBoxTest, NoticeGoesWithTheGameAndAnswersItsCountdown) {
    struct Case {
        const char* what;
        UINT style;
        int countdown;
        int ticks; // seconds until it answers (0: Cancel clicked at once)
        std::vector<std::string> opened;
    } cases[] = {
        {"Cancel clicked", 65, 30, 0, {}},
        {"style 65 answers Cancel at 0", 65, 3, 3, {}},
        {"style 0 answers OK at 0, which opens the link", 0, 2, 2, {"http://www.qorv.example/score"}},
        {"a countdown of 0 keeps 10", 65, 0, 10, {}},
        {"a negative countdown keeps 10", 65, -4, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted first, since the recorder still holds close requests from earlier cases.
        const long closesBefore = MainWindowCloseRequests();
        opened.clear();
        platform::ScopedVirtualClock clock;
        bool deleted = false;
        auto* notice = new CNotingNoticeBox(&mainWnd, &deleted);
        notice->SetText("连接断开了");
        notice->SetStyle(c.style);
        notice->SetCountdown(c.countdown);
        notice->SetLink("http://www.qorv.example/score", FALSE);
        ASSERT_TRUE(notice->CreateNotice(&mainWnd));
        EXPECT_TRUE(notice->IsWindowVisible());
        if (c.ticks == 0) {
            ::SendMessage(notice->m_hWnd, WM_COMMAND, IDCANCEL, 0);
        } else {
            // A countdown of zero or less is replaced by 10; for example, -4 becomes 10.
            EXPECT_EQ(notice->GetCountdown(), c.countdown > 0 ? c.countdown : 10);
            // Advances one second at a time for ticks - 1 seconds and checks after each that the
            // notice is still there. With ticks 3, two advances leave it up and the third makes it
            // answer.
            for (int second = 1; second < c.ticks; ++second) {
                clock->Advance(GameBoxLayout::kCountdownMs);
                PumpLikeApp();
                ASSERT_FALSE(deleted) << second;
            }
            // The last second; the PumpLikeApp after the branch delivers the tick that answers.
            clock->Advance(GameBoxLayout::kCountdownMs);
        }
        PumpLikeApp();
        EXPECT_TRUE(deleted);
        EXPECT_EQ(MainWindowCloseRequests(), closesBefore + 1);
        // Only style 0's OK opens the link. The link is unsigned because SetLink was given FALSE.
        EXPECT_EQ(opened, c.opened);
    }
}

TEST_F(GameBoxTest, ApplicationBoxesAreTheRealOnes) {
    platform::ScopedVirtualClock clock;
    // The modal box: Enter answers, the countdown left is handed back.
    WhenUp([] { platform::headless::PressKey(VK_RETURN); });
    int countdown = 7;
    // Enter answers at once and the virtual clock never moves, so the countdown handed back stays
    // 7.
    EXPECT_EQ(CGameApp::ShowMessageBox("存银子吗？", "存", "不存", &countdown, 33), IDOK);
    EXPECT_EQ(countdown, 7);

    // The notice is shown at once, with the captions given, and stays.
    app.ShowNoticeWithLink("比赛结束", "查看成绩", "退出", "http://www.qorv.example/s", TRUE, 60, 65);
    // ShowNoticeWithLink returns immediately, leaving the notice as the active window.
    HWND notice = ::GetActiveWindow();
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice, mainHwnd);
    char text[64] = {};
    ::GetDlgItemText(notice, IDOK, text, sizeof text);
    EXPECT_STREQ(text, "查看成绩");
    ::GetDlgItemText(notice, GameBoxLayout::kCountdownId, text, sizeof text);
    EXPECT_STREQ(text, "60");
    ::SendMessage(notice, WM_COMMAND, IDOK, 0);
    PumpLikeApp();
    EXPECT_FALSE(::IsWindow(notice));
    EXPECT_EQ(opened, std::vector<std::string>{"http://www.qorv.example/s?signed"});
}

TEST_F(GameBoxTest, ScriptedBoxesRecordAndAnswer) {
    // While boxes exists, ShowMessageBox and ShowNotice calls are recorded and answered from its
    // script instead of shown.
    clienttest::ScriptedBoxes boxes;
    boxes.answers = {IDOK};
    boxes.countdownLeft = 3;
    int countdown = 10;
    EXPECT_EQ(CGameApp::ShowMessageBox("取银子吗？", "取", "", &countdown, 33), IDOK);
    // countdownLeft is what gets handed back through the countdown pointer.
    EXPECT_EQ(countdown, 3);
    // The script had only one answer, so this second call gets IDCANCEL; a null countdown pointer
    // is accepted.
    EXPECT_EQ(CGameApp::ShowMessageBox("再来？", "", "", nullptr, 48), IDCANCEL);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "取银子吗？");
    EXPECT_EQ(boxes.shown[0].okCaption, "取");
    EXPECT_EQ(boxes.shown[0].countdown, 10);
    EXPECT_EQ(boxes.shown[0].style, 33u);
    EXPECT_EQ(boxes.shown[1].style, 48u);
    // 0x41 is the same style as 65.
    app.ShowNotice("银子不够", "确定", "取消", 10, 0x41);
    ASSERT_EQ(boxes.notices.size(), 1u);
    EXPECT_EQ(boxes.notices[0].text, "银子不够");
}

} // namespace
