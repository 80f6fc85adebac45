// The waiting banner's look: the skin's background picture and band colours,
// the plain face without a picture, the skin path message, and the keys that
// do not close it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/CommWaitDlg.h"
#include "client/GameApp.h"
#include "platform/base/Time.h"
#include "tests/client/ClientFolders.h"
#include "tests/platform/ImagingTestFiles.h"
#include "tests/platform/UserTestSupport.h"

namespace {

// The fixed name makes the client read game/Qorv.ini, the settings file UseSkin writes.
class CBannerTestApp : public CGameApp {
public:
    CBannerTestApp() : CGameApp("Qorv", 31103, 14, 0) {}
};

class CommWaitDlgTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        // A 4 x 4 all-red 24-bit bitmap becomes the red skin's background. Its skin.ini names it
        // with spaces around the file name, and the tests expect it found anyway.
        const std::vector<uint32_t> red(16, 0xFF0000);
        const imaging_test::Bytes bmp = imaging_test::MakeBmp(4, 4, 24, {}, red);
        folders.Root().Write("skins/red/bk.bmp", std::string(bmp.begin(), bmp.end()));
        folders.Root().Write("skins/red/skin.ini",
                             "[BitmapResource]\r\nCommDlgBK= bk.bmp \r\n[CommColors]\r\nWaitBarfg=10 20 30\r\n"
                             "WaitBarbg=200 210 220\r\n");
        // The plain skin has a bitmap section but no CommDlgBK entry, so no background is loaded.
        folders.Root().Write("skins/plain/skin.ini", "[BitmapResource]\r\nOther=x.bmp\r\n");
    }
    void UseSkin(const std::string& name) {
        // Points the program's settings file at the named skin's skin.ini. Each banner reads this
        // when it is created.
        folders.Root().Write("game/Qorv.ini", "[SKIN]\r\nPath=" + SkinPath(name) + "\r\n");
    }
    std::string SkinPath(const std::string& name) const { return folders.Root() / ("skins/" + name + "/skin.ini"); }
    // The banner's colour in the middle of its text area, as shown.
    COLORREF ShownColour(CCommWaitDlg& banner) {
        banner.ShowWindow(SW_SHOW);
        banner.UpdateWindow();
        usertest::PumpReady();
        // Captures the painted window and reads pixel (4, 4). The mask drops the top byte so only
        // the red, green and blue parts are compared with RGB values.
        const platform::gdi::Surface picture = platform::CaptureWindow(banner.m_hWnd);
        return platform::gdi::ColorRefFromPixel(picture.At(4, 4)) & 0xFFFFFF;
    }

    // Built first so the banner's band is created on the virtual clock, and its colours do not
    // move between paint and capture.
    platform::ScopedVirtualClock clock; // the band stands still
    ClientFolders folders;
    // Declared after folders, so it is built once the test folders are installed and destroyed
    // before they are removed.
    CBannerTestApp app;
};

TEST_F(CommWaitDlgTest, SkinGivesBackgroundAndBandColours) {
    UseSkin("red");
    CCommWaitDlg banner;
    ASSERT_TRUE(banner.Create(CCommWaitDlg::IDD, nullptr));
    EXPECT_EQ(banner.GetSkinPath(), SkinPath("red"));
    EXPECT_NE(banner.GetBackground(), nullptr);
    // Band colour 3 is the skin's WaitBarfg of 10 20 30.
    EXPECT_EQ(banner.GetBand().GetBandColor(3), RGB(10, 20, 30));
    EXPECT_EQ(ShownColour(banner), RGB(255, 0, 0));
    banner.DestroyWindow();
}

TEST_F(CommWaitDlgTest, WithoutItsPictureTheBannerIsPlainButtonFace) {
    // Two ways to have no picture: a skin with no CommDlgBK entry, and an empty settings file that
    // names no skin at all.
    for (const char* skin : {"plain", ""}) {
        SCOPED_TRACE(skin);
        if (*skin)
            UseSkin(skin);
        else
            folders.Root().Write("game/Qorv.ini", "");
        CCommWaitDlg banner;
        ASSERT_TRUE(banner.Create(CCommWaitDlg::IDD, nullptr));
        EXPECT_EQ(banner.GetBackground(), nullptr);
        EXPECT_EQ(banner.GetBand().GetBandColor(3), CCommWaitDlg::kDefaultBarFg);
        EXPECT_EQ(ShownColour(banner), ::GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
        banner.DestroyWindow();
    }
}

TEST_F(CommWaitDlgTest, SkinPathMessageReloadsTheLookAndTakesTheBlock) {
    UseSkin("red");
    CCommWaitDlg banner;
    ASSERT_TRUE(banner.Create(CCommWaitDlg::IDD, nullptr));
    ASSERT_NE(banner.GetBackground(), nullptr);
    // The block is the banner's to free (the sanitizer sees a leak or a
    // double free otherwise).
    char* block = CCommWaitDlg::NewSkinPathBlock(SkinPath("plain").c_str());
    // TRUE means the banner took the block and reloaded its look from the new path, dropping the
    // red background.
    EXPECT_EQ(banner.SendMessage(WM_COMM_SKIN_PATH, reinterpret_cast<WPARAM>(block), 0), TRUE);
    EXPECT_EQ(banner.GetSkinPath(), SkinPath("plain"));
    EXPECT_EQ(banner.GetBackground(), nullptr);
    EXPECT_EQ(ShownColour(banner), ::GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
    // No block: nothing taken, nothing changed.
    EXPECT_EQ(banner.SendMessage(WM_COMM_SKIN_PATH, 0, 0), 0);
    EXPECT_EQ(banner.GetSkinPath(), SkinPath("plain"));
    banner.DestroyWindow();
}

TEST_F(CommWaitDlgTest, EnterAndEscapeDoNotCloseIt) {
    CCommWaitDlg banner;
    ASSERT_TRUE(banner.Create(CCommWaitDlg::IDD, nullptr));
    // Shown with a text, then sent IDOK and IDCANCEL as a dialog's Enter and Escape would be. It
    // must still be visible afterwards.
    banner.ShowBanner("正在连接游戏服务器......", 0);
    for (UINT command : {IDOK, IDCANCEL})
        banner.SendMessage(WM_COMMAND, command, 0);
    usertest::PumpReady();
    EXPECT_TRUE(banner.IsWindowVisible());
    banner.DestroyWindow();
}

} // namespace
