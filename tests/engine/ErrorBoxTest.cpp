// The error box of the engine: the layer's text for the last error in the
// system message box, and the text rasterizer showing it when its glyph
// bitmap cannot be made.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineUtil.h"
#include "engine/MarkupFont.h"
#include "platform/display/Headless.h"
#include "platform/base/ErrorText.h"
#include "platform/gdi/GdiFailure.h"
#include "tests/engine/TestSupport.h"
#include "tests/platform/UserTestSupport.h"

namespace {

// What the player sees of a box: its caption and its size, which follows
// from its text and its icon.
struct SeenBox {
    bool shown = false;
    std::string caption;
    SIZE client{};
};

class ErrorBoxTest : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        platform::DestroyThreadWindows();
        usertest::DrainQueue();
    }
    void TearDown() override {
        platform::DestroyThreadWindows();
        usertest::DrainQueue();
        ProgramFolderFixture::TearDown();
    }

    // Runs what; a box it shows is looked at and answered with Enter.
    static SeenBox WhileShowing(const std::function<void()>& what) {
        SeenBox seen;
        HWND user = usertest::MakeWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_APP)
                return std::nullopt;
            HWND box = GetActiveWindow();
            char caption[64] = {};
            GetWindowText(box, caption, sizeof caption);
            RECT client{};
            GetClientRect(box, &client);
            seen = SeenBox{box != nullptr, caption, SIZE{client.right, client.bottom}};
            platform::headless::PressKey(VK_RETURN);
            return 0;
        });
        PostMessage(user, WM_APP, 0, 0);
        what();
        DestroyWindow(user);
        return seen;
    }
    // The system box with this text, the caption "错误" and the error icon.
    static SeenBox ErrorBoxOf(const std::string& text) {
        return WhileShowing([&] { MessageBoxA(nullptr, text.c_str(), "错误", MB_OK | MB_ICONERROR); });
    }
    static void ExpectSameBox(const SeenBox& seen, const SeenBox& expected) {
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.caption, "错误");
        EXPECT_EQ(seen.client.cx, expected.client.cx);
        EXPECT_EQ(seen.client.cy, expected.client.cy);
    }
};

TEST_F(ErrorBoxTest, TheBoxNamesTheOperationAndTheLayersTextForTheLastError) {
    struct Case {
        DWORD error;
        const char* text; // after "字体创建 由于以下错误而失败: "
    } cases[] = {
        {ERROR_NOT_ENOUGH_MEMORY, "存储空间不足，无法完成此操作。"},
        {ERROR_INVALID_PARAMETER, "参数错误。"},
        {4242, "错误代码 4242"}, // a code the layer has no text for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        SeenBox seen = WhileShowing([&] {
            SetLastError(c.error);
            ShowLastErrorBox("字体创建");
        });
        ExpectSameBox(seen, ErrorBoxOf(std::string("字体创建 由于以下错误而失败: ") + c.text));
    }
}

TEST_F(ErrorBoxTest, TheLayerGivesItsTextForAnErrorCode) {
    char* text = nullptr;
    ASSERT_GT(FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                             reinterpret_cast<char*>(&text), 0, nullptr),
              0u);
    EXPECT_STREQ(text, "找不到指定的文件。");
    LocalFree(text);
    char small[4];
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, small, sizeof small,
                             nullptr),
              0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 4242, 0, small, sizeof small, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
}

// The glyph bitmap of a new font cannot be made (the process has used up its
// drawing objects): the player gets the box, and the log the line.
TEST_F(ErrorBoxTest, AFontWithoutItsGlyphBitmapShowsTheErrorBox) {
    std::vector<DWORD> pixels(40 * 30, 0);
    // The stock bitmap that memory contexts start with exists before the
    // failure is armed, so that the failure hits the glyph bitmap.
    DeleteDC(CreateCompatibleDC(nullptr));
    SeenBox seen = WhileShowing([&] {
        platform::gdi::FailNextObjectForTests(platform::gdi::ObjectKind::Bitmap, ERROR_NOT_ENOUGH_MEMORY);
        CMarkupFont font;
        font.SetFont(20, 400, "宋体", 0, 0);
        font.SetColor(0xFFFFFF);
        font.DrawMarkupText(pixels.data(), 40, 30, 0, 0, "字");
    });
    ExpectSameBox(seen, ErrorBoxOf("字体创建 由于以下错误而失败: 存储空间不足，无法完成此操作。"));
    EXPECT_NE(Log().find("字体创建错误，m_hBitmap==NULL||m_data==NULL"), std::string::npos);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), 40 * 30); // it draws nothing
}

} // namespace
