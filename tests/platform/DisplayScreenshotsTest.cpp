// The screenshot worker: a shown window saved at start and whenever its
// picture changed, never twice for the same picture, and its last picture
// kept when it goes; files read back as the PNG pictures they claim to be.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/display/Screenshots.h"
#include "platform/imaging/Picture.h"
#include "tests/platform/DisplayTestSupport.h"
#include "tests/platform/ImagingTestFiles.h"
#include "tests/platform/TempFolder.h"

namespace {

using namespace displaytest;
using platform::display::ScreenshotsWritten;
using platform::display::StartScreenshots;
using platform::display::StopScreenshots;

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);

// Waits on the real clock for the worker, long enough only for a failing test to end.
bool WaitForShots(int count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ScreenshotsWritten() < count) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The files in the folder, by name (their numbers order them).
std::vector<std::string> Shots(const TempFolder& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "shots"))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The size and the colour at the middle of a PNG file; colour CLR_INVALID
// when it cannot be read.
struct ShotLook {
    uint32_t width = 0, height = 0;
    COLORREF middle = CLR_INVALID;
};
ShotLook Look(const std::string& path) {
    const imaging_test::Bytes bytes = imaging_test::ReadFileBytes(path);
    platform::imaging::Picture picture;
    ShotLook look;
    if (!picture.Decode(bytes.data(), bytes.size(), platform::imaging::ImageFormat::Png))
        return look;
    look.width = picture.Width();
    look.height = picture.Height();
    look.middle = platform::gdi::ColorRefFromPixel(picture.PixelBgra(0, look.width / 2, look.height / 2)) & 0xFFFFFF;
    return look;
}

class DisplayScreenshots : public DisplayTest {
protected:
    void TearDown() override {
        StopScreenshots();
        DisplayTest::TearDown();
    }
    // A shown popup that paints itself in m_color.
    HWND ShowPainted() {
        HWND window = MakeAt(
            [this](HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
                return SolidPainter(m_color)(hWnd, message, wParam, lParam);
            },
            nullptr, WS_POPUP, 10, 10, 64, 48);
        ShowWindow(window, SW_SHOWNA);
        UpdateWindow(window);
        // The counts below hold only when this is the one window on show.
        int shown = 0;
        for (const platform::ScreenWindow& on : platform::ScreenWindows())
            shown += on.shown ? 1 : 0;
        EXPECT_EQ(shown, 1);
        return window;
    }
    void Repaint(HWND window, COLORREF color) {
        m_color = color;
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }

    TempFolder m_folder;
    COLORREF m_color = kRed;
};

TEST_F(DisplayScreenshots, ShownWindowIsSavedWhenItsPictureChanges) {
    HWND window = ShowPainted();
    ASSERT_TRUE(StartScreenshots(m_folder / "shots", 20));
    ASSERT_TRUE(WaitForShots(1));
    // Many periods pass; an unchanged picture is not saved again.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ScreenshotsWritten(), 1);
    Repaint(window, kBlue);
    ASSERT_TRUE(WaitForShots(2));
    StopScreenshots();

    const std::vector<std::string> files = Shots(m_folder);
    ASSERT_EQ(files.size(), 2u);
    const std::string prefix = "shot-" + std::to_string(GetCurrentProcessId()) + "-";
    EXPECT_EQ(std::filesystem::path(files[0]).filename().string(), prefix + "0001.png");
    const ShotLook first = Look(files[0]);
    EXPECT_EQ(first.width, 64u);
    EXPECT_EQ(first.height, 48u);
    EXPECT_EQ(first.middle, kRed);
    EXPECT_EQ(Look(files[1]).middle, kBlue);
}

TEST_F(DisplayScreenshots, LastPictureIsSavedWhenTheWindowGoes) {
    HWND window = ShowPainted();
    // A period far longer than the test: only the first look and the window's end save.
    ASSERT_TRUE(StartScreenshots(m_folder / "shots", 3600 * 1000));
    ASSERT_TRUE(WaitForShots(1));
    Repaint(window, kBlue);
    DestroyWindow(window);
    StopScreenshots();

    const std::vector<std::string> files = Shots(m_folder);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(Look(files[0]).middle, kRed);
    EXPECT_EQ(Look(files[1]).middle, kBlue);
}

TEST_F(DisplayScreenshots, WindowThatGoesUnchangedIsNotSavedTwice) {
    HWND window = ShowPainted();
    ASSERT_TRUE(StartScreenshots(m_folder / "shots", 3600 * 1000));
    ASSERT_TRUE(WaitForShots(1));
    DestroyWindow(window);
    StopScreenshots();
    EXPECT_EQ(Shots(m_folder).size(), 1u);
}

TEST_F(DisplayScreenshots, StartFailsWithoutAUsableFolderOrWhileRunning) {
    m_folder.Write("file", "x");
    EXPECT_FALSE(StartScreenshots(m_folder / "file/shots"));
    EXPECT_FALSE(StartScreenshots(""));
    ASSERT_TRUE(StartScreenshots(m_folder / "shots"));
    EXPECT_FALSE(StartScreenshots(m_folder / "other"));
    StopScreenshots();
    // Stopping twice does nothing; starting again works.
    StopScreenshots();
    EXPECT_TRUE(StartScreenshots(m_folder / "other"));
}

} // namespace
