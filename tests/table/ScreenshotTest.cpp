// The screenshot: its file name from the local time, the desktop copied at
// every screen depth into a JPEG that decodes to the screen's size and
// colours, the temp folder made when missing, and the failures that write
// no file, end nothing and leave the "saved" chat line out (a screen that
// cannot be read says so in the chat pane instead).

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

#include "platform/gdi/SystemMetrics.h"
#include "table/JpegFile.h"
#include "table/ScreenCapture.h"
#include "tests/table/CommandsFixture.h"

namespace commandstest {
namespace {

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<BYTE> rgb; // rows top first
    bool ok = false;
    // The colour at a point as 0xRRGGBB.
    DWORD At(int x, int y) const {
        const BYTE* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return (static_cast<DWORD>(p[0]) << 16) | (p[1] << 8) | p[2];
    }
};

Decoded DecodeJpeg(const std::string& path) {
    Decoded out;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return out;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        out.width = static_cast<int>(cinfo.output_width);
        out.height = static_cast<int>(cinfo.output_height);
        out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = &out.rgb[static_cast<size_t>(cinfo.output_scanline) * out.width * 3];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        out.ok = true;
    }
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// Each channel within the tolerance (JPEG is lossy).
bool Near(DWORD a, DWORD b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

// A channel through a 16-bit screen: five bits, spread evenly again.
DWORD Through16(DWORD rgb) {
    DWORD out = 0;
    for (int shift : {0, 8, 16}) {
        const DWORD v = ((rgb >> shift) & 0xff) >> 3;
        const DWORD wide = v == 0 ? 0 : v == 31 ? 255 : 8 * v + 8;
        out |= wide << shift;
    }
    return out;
}

COLORREF ColorRefOf(DWORD rgb) { return RGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

class ScreenshotTest : public CommandsFixture {
protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        saved = CGameApp::BoxHandlers();
        CGameApp::BoxHandlers().systemBox = [this](const std::string& text, UINT) {
            boxes.push_back(text);
            return IDOK;
        };
    }
    void TearDown() override {
        CGameApp::BoxHandlers() = saved;
        if (shot != nullptr)
            ::DestroyWindow(shot);
        CommandsFixture::TearDown();
    }

    // A topmost window over the whole screen: its left half in one colour
    // above and another below, its right half in a third; presented to the
    // display.
    void ShowColours(int width, int height, DWORD topLeft, DWORD bottomLeft, DWORD right) {
        shot = ::CreateWindowEx(WS_EX_TOPMOST, usertest::ClassName(), "", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(shot, nullptr);
        HDC dc = ::GetDC(shot);
        const RECT parts[3] = {{0, 0, width / 2, height / 2}, {0, height / 2, width / 2, height},
                               {width / 2, 0, width, height}};
        const DWORD colours[3] = {topLeft, bottomLeft, right};
        for (int i = 0; i < 3; ++i) {
            HBRUSH brush = ::CreateSolidBrush(ColorRefOf(colours[i]));
            ::FillRect(dc, &parts[i], brush);
            ::DeleteObject(brush);
        }
        ::ReleaseDC(shot, dc);
    }
    std::string TempPath(const std::string& file) { return Folder() + "temp/" + file; }

    GameBoxHandlers saved;
    std::vector<std::string> boxes;
    HWND shot = nullptr;
};

TEST_F(ScreenshotTest, NameTellsUserAndLocalTimeWithoutPadding) {
    const struct Case {
        int year, month, day, hour, minute, second;
        const char* name;
    } cases[] = {
        {2026, 12, 10, 8, 5, 9, "Qorv_1001_20261210_80509"},
        {2026, 3, 5, 17, 4, 3, "Qorv_1001_2026305_170403"},
        {2027, 1, 1, 0, 0, 0, "Qorv_1001_2027101_0"},
    };
    for (const Case& c : cases) {
        m_clock->SetLocalTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(game.GetScreenshotName(), c.name);
    }
}

TEST_F(ScreenshotTest, EveryScreenDepthIsSavedWithItsSizeAndColours) {
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    constexpr DWORD kTopLeft = 0xc81e28;    // 200, 30, 40
    constexpr DWORD kBottomLeft = 0x30b050; // 48, 176, 80
    constexpr DWORD kRight = 0x1478dc;      // 20, 120, 220
    const struct Case {
        int depth;
        bool fiveBits; // a 16-bit screen keeps five bits a channel
    } cases[] = {{32, false}, {24, false}, {16, true}, {8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        platform::gdi::ScreenSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.bitsPerPixel = c.depth;
        platform::gdi::ScopedScreenSettings screenSettings(settings);
        ShowColours(kWidth, kHeight, kTopLeft, kBottomLeft, kRight);
        const std::string path = Folder() + "shot" + std::to_string(c.depth) + ".jpg";
        ASSERT_TRUE(CaptureScreenToJpeg(path.c_str(), 75));
        const Decoded picture = DecodeJpeg(path);
        ASSERT_TRUE(picture.ok);
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.height, kHeight);
        auto shown = [&](DWORD rgb) { return c.fiveBits ? Through16(rgb) : rgb; };
        // Away from the edges between the parts: the top left, the bottom
        // left (the rows' order) and the right.
        const struct Probe {
            int x, y;
            DWORD rgb;
        } probes[] = {{12, 8, kTopLeft}, {12, kHeight - 8, kBottomLeft}, {kWidth - 12, 8, kRight},
                      {kWidth - 12, kHeight - 8, kRight}};
        for (const Probe& p : probes)
            EXPECT_TRUE(Near(picture.At(p.x, p.y), shown(p.rgb), 4))
                << p.x << "," << p.y << ": " << std::hex << picture.At(p.x, p.y);
        ::DestroyWindow(shot);
        shot = nullptr;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScreenshotTest, SavesIntoANewTempFolderAndSaysWhere) {
    ASSERT_FALSE(std::filesystem::exists(Folder() + "temp"));
    game.TakeScreenshot();
    const std::string file = "Qorv_1001_20261210_80509.jpg";
    EXPECT_TRUE(DecodeJpeg(TempPath(file)).ok);
    ASSERT_EQ(chatLines.size(), 1u);
    EXPECT_EQ(chatLines[0], "<c=255>[系统]：<c=16711680>游戏截图已保存到" + GetTempDir() + file + "\r\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScreenshotTest, AFileThatCannotBeOpenedIsReportedAndNotSaidSaved) {
    // A file where the temp folder should be: nothing can be made in it.
    std::ofstream(Folder() + "temp") << "not a folder";
    game.TakeScreenshot();
    EXPECT_TRUE(chatLines.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "JpegFile :\nCan't open " + GetTempDir() + "Qorv_1001_20261210_80509.jpg\n");
}

// A screen that cannot be read fails before any file is opened: no box
// tells of it, so the chat pane does, where a saved one is told.
TEST_F(ScreenshotTest, AScreenThatCannotBeReadIsToldInTheChatPane) {
    const struct Case {
        int width, height;
    } cases[] = {{0, 768}, {1024, 0}, {20000, 768}, {1024, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        chatLines.clear();
        platform::gdi::ScreenSettings settings;
        settings.width = c.width;
        settings.height = c.height;
        platform::gdi::ScopedScreenSettings screenSettings(settings);
        game.TakeScreenshot();
        ASSERT_EQ(chatLines.size(), 1u);
        EXPECT_EQ(chatLines[0], "<c=255>[系统]：<c=16711680>游戏截图失败：无法读取屏幕\r\n");
        EXPECT_FALSE(std::filesystem::exists(TempPath("Qorv_1001_20261210_80509.jpg")));
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(ScreenshotTest, WriterFailsWithoutEndingAndLeavesNoFile) {
    const std::string path = Folder() + "out.jpg";
    const std::vector<BYTE> row(3 * 70000, 0x80);
    // No pixels: nothing is opened.
    EXPECT_FALSE(JpegFile::SaveRgb(path.c_str(), nullptr, 4, 4, 75));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(boxes.empty());
    // Wider than a JPEG can be: the encoder refuses, the opened file goes.
    EXPECT_FALSE(JpegFile::SaveRgb(path.c_str(), row.data(), 70000, 1, 75));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "JpegFile :\nCan't write " + path + "\n");
    // A plain picture is written, its rows top first: the buffer's first
    // (bottom) rows blue, its last (top) rows red.
    std::vector<BYTE> rgb;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            rgb.insert(rgb.end(), {static_cast<BYTE>(y < 8 ? 0 : 255), 0, static_cast<BYTE>(y < 8 ? 255 : 0)});
    ASSERT_TRUE(JpegFile::SaveRgb(path.c_str(), rgb.data(), 16, 16, 90));
    const Decoded picture = DecodeJpeg(path);
    ASSERT_TRUE(picture.ok);
    EXPECT_TRUE(Near(picture.At(8, 2), 0xff0000, 8)) << std::hex << picture.At(8, 2);
    EXPECT_TRUE(Near(picture.At(8, 13), 0x0000ff, 8)) << std::hex << picture.At(8, 13);
}

} // namespace
} // namespace commandstest
