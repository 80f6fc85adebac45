// The sliding popups: stacking, the slide in and out with its hooks, and the
// look-on request popup's answers and portrait.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "client/GameApp.h"
#include "client/PlayerCardPopup.h"
#include "client/TrayPopupDlg.h"
#include "platform/base/Time.h"
#include "platform/display/Headless.h"
#include "tests/client/ClientFolders.h"
#include "tests/platform/ImagingTestFiles.h"
#include "tests/platform/UserTestSupport.h"

namespace {

constexpr int kAsker = 77;
constexpr int kAskerPortrait = 5;

class CPopupTestApp : public CGameApp {
public:
    CPopupTestApp() : CGameApp("Qorv", 31103, 14, 0) {
        m_seats[2].userId = kAsker;
        m_seats[2].portrait = kAskerPortrait;
        m_seats[2].userName = "看客乙";
    }
    void PlaySoundRes(UINT nSoundId, DWORD) override { sounds.push_back(nSoundId); }
    std::vector<UINT> sounds;
};

// A popup that counts its hooks.
class CCountingPopup : public CTrayPopupDlg {
public:
    explicit CCountingPopup(std::vector<int>* counts) : m_counts(counts) {}

protected:
    void OnSlideOutTwoThirds() override { ++(*m_counts)[0]; }
    void OnSlideInHalf() override { ++(*m_counts)[1]; }
    void OnSlideInDone() override { ++(*m_counts)[2]; }
    void OnSlideOutHalf() override { ++(*m_counts)[3]; }

private:
    std::vector<int>* m_counts;
};

class TrayPopupTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        RECT area{};
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
        workArea = area;
    }
    // Moves the clock on in slide steps, dispatching, until done() or the
    // limit of virtual time.
    template <typename Done>
    bool RunUntil(Done done, int limitMs = 10000) {
        for (int elapsed = 0; elapsed <= limitMs; elapsed += CTrayPopupDlg::kSlideMs) {
            if (done())
                return true;
            clock->Advance(CTrayPopupDlg::kSlideMs);
            usertest::PumpReady();
        }
        return done();
    }
    // The popup's height on screen, 0 before its first step shows it.
    static int ShownHeight(HWND hWnd) { return ::IsWindowVisible(hWnd) ? WindowRect(hWnd).Height() : 0; }
    static CRect WindowRect(HWND hWnd) {
        RECT rect{};
        ::GetWindowRect(hWnd, &rect);
        return rect;
    }

    platform::ScopedVirtualClock clock;
    CRect workArea;
};

TEST_F(TrayPopupTest, PopupsOpenTogetherStackToTheLeft) {
    std::vector<HWND> windows;
    for (int i = 0; i < 3; ++i) {
        auto* popup = new CTrayPopupDlg;
        ASSERT_TRUE(popup->Popup(CPlayerCardPopup::IDD, nullptr, nullptr));
        windows.push_back(popup->m_hWnd);
    }
    EXPECT_EQ(CTrayPopupDlg::OpenCount(), 3);
    ASSERT_TRUE(RunUntil([&] { return ShownHeight(windows[2]) == 120; }));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CRect rect = WindowRect(windows[i]);
        EXPECT_EQ(rect.left, workArea.right - 250 - 10 * i);
        EXPECT_EQ(rect.Width(), 240);
        EXPECT_EQ(rect.bottom, workArea.bottom);
        EXPECT_EQ(rect.top, workArea.bottom - 120);
    }
    // Each goes by itself once its show time is over, and the count with it.
    ASSERT_TRUE(RunUntil([] { return CTrayPopupDlg::OpenCount() == 0; }));
    for (HWND hWnd : windows)
        EXPECT_FALSE(::IsWindow(hWnd));
}

TEST_F(TrayPopupTest, SlidesInStaysAndSlidesOutWithEachHookOncePerProcess) {
    CTrayPopupDlg::ResetHookFlags();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<int> counts(4, 0);
        auto* popup = new CCountingPopup(&counts);
        popup->RaiseBottom(30);
        popup->SetSize(200, 60);
        popup->SetShowTime(1);
        ASSERT_TRUE(popup->Popup(CPlayerCardPopup::IDD, nullptr, nullptr));
        const HWND hWnd = popup->m_hWnd;
        const int bottom = workArea.bottom - 30;

        // Half-way in.
        ASSERT_TRUE(RunUntil([&] { return ShownHeight(hWnd) >= 30; }));
        EXPECT_EQ(counts, (round == 0 ? std::vector<int>{0, 1, 0, 0} : std::vector<int>{0, 0, 0, 0}));
        // Fully in; then it stays one second.
        ASSERT_TRUE(RunUntil([&] { return ShownHeight(hWnd) == 60; }));
        clock->Advance(CTrayPopupDlg::kSlideMs);
        usertest::PumpReady();
        EXPECT_EQ(WindowRect(hWnd), CRect(workArea.right - 250, bottom - 60, workArea.right - 50, bottom));
        clock->Advance(900);
        usertest::PumpReady();
        EXPECT_EQ(ShownHeight(hWnd), 60);
        // Out, and gone.
        ASSERT_TRUE(RunUntil([&] { return !::IsWindow(hWnd); }));
        EXPECT_EQ(counts, (round == 0 ? std::vector<int>{1, 1, 1, 1} : std::vector<int>{0, 0, 0, 0}));
    }
    EXPECT_EQ(CTrayPopupDlg::OpenCount(), 0);
}

class PlayerCardPopupTest : public TrayPopupTest {
protected:
    void SetUp() override {
        TrayPopupTest::SetUp();
        folders.InstallHall();
        owner = usertest::MakeWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_PLAYER_CARD_ANSWER)
                answers.emplace_back(wParam, lParam);
            return std::nullopt;
        });
        ownerWnd.Attach(owner);
    }
    void TearDown() override {
        ownerWnd.Detach();
        TrayPopupTest::TearDown();
    }
    CPlayerCardPopup* Open() {
        auto* popup = new CPlayerCardPopup(&ownerWnd);
        popup->SetUserId(kAsker);
        EXPECT_TRUE(popup->Popup(CPlayerCardPopup::IDD, nullptr, nullptr));
        const HWND hWnd = popup->m_hWnd;
        EXPECT_TRUE(RunUntil([&] { return ShownHeight(hWnd) == 120; }));
        return popup;
    }
    void ClickOn(HWND popup, int id) {
        const CRect rect = WindowRect(::GetDlgItem(popup, id));
        platform::headless::Click(rect.CenterPoint().x, rect.CenterPoint().y);
        usertest::PumpReady();
    }
    static SIZE BitmapSize(HBITMAP bitmap) {
        BITMAP info{};
        ::GetObject(bitmap, sizeof info, &info);
        return SIZE{info.bmWidth, info.bmHeight};
    }

    ClientFolders folders;
    CPopupTestApp app;
    HWND owner = nullptr;
    CWnd ownerWnd;
    std::vector<std::pair<WPARAM, LPARAM>> answers; // what the owner got
};

TEST_F(PlayerCardPopupTest, AnswersGoToTheOwnerOnceThenThePopupSlidesOut) {
    struct Case {
        int id;
        LPARAM agreed;
    } cases[] = {{CPlayerCardPopup::kAgreeId, 1}, {CPlayerCardPopup::kRefuseId, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        answers.clear();
        app.sounds.clear();
        CPlayerCardPopup* popup = Open();
        const HWND hWnd = popup->m_hWnd;
        char name[32] = {};
        ::GetDlgItemText(hWnd, CPlayerCardPopup::kNameId, name, sizeof name);
        EXPECT_STREQ(name, "看客乙");
        ClickOn(hWnd, c.id);
        // A second click, on either, while it slides out answers nothing more.
        ClickOn(hWnd, CPlayerCardPopup::kAgreeId + CPlayerCardPopup::kRefuseId - c.id);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].first, static_cast<WPARAM>(kAsker));
        EXPECT_EQ(answers[0].second, c.agreed);
        EXPECT_EQ(app.sounds, std::vector<UINT>{CPlayerCardPopup::kAnswerSound});
        // No show time: it slides out at once.
        ASSERT_TRUE(RunUntil([&] { return !::IsWindow(hWnd); }, 1000));
    }
}

TEST_F(PlayerCardPopupTest, TimeoutAnswersNothing) {
    const HWND hWnd = Open()->m_hWnd;
    ASSERT_TRUE(RunUntil([&] { return !::IsWindow(hWnd); }));
    EXPECT_TRUE(answers.empty());
}

TEST_F(PlayerCardPopupTest, PortraitFromItsFileOrTheBuiltInOne) {
    CBitmap builtIn;
    ASSERT_TRUE(builtIn.LoadBitmap(CPlayerCardPopup::kDefaultPortrait));
    const SIZE builtInSize = BitmapSize(static_cast<HBITMAP>(builtIn.GetSafeHandle()));
    struct Case {
        const char* what;
        std::string file; // empty: none
        SIZE size;
    } cases[] = {
        {"no file", "", builtInSize},
        {"not a picture", "not a picture", builtInSize},
        {"the player's picture", "", SIZE{3, 2}},
    };
    const std::vector<uint32_t> pixels(6, 0x336699);
    const imaging_test::Bytes bmp = imaging_test::MakeBmp(3, 2, 24, {}, pixels);
    cases[2].file.assign(bmp.begin(), bmp.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "hall/Share/Image/portrait/" + std::to_string(kAskerPortrait) + "_0.bmp";
        if (!c.file.empty())
            folders.Root().Write(path, c.file);
        CPlayerCardPopup* popup = Open();
        const auto shown = reinterpret_cast<HBITMAP>(
            ::SendDlgItemMessage(popup->m_hWnd, CPlayerCardPopup::kPortraitId, STM_GETIMAGE, IMAGE_BITMAP, 0));
        ASSERT_NE(shown, nullptr);
        const SIZE size = BitmapSize(shown);
        EXPECT_EQ(size.cx, c.size.cx);
        EXPECT_EQ(size.cy, c.size.cy);
        popup->DestroyWindow();
    }
}

} // namespace
