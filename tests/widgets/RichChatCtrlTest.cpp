#include <string>

#include "tests/platform/ImagingTestFiles.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/UserTestSupport.h"
#include "widgets/RichChatCtrl.h"

namespace {

constexpr UINT kChatId = 1005;

// A visible parent with a chat display filling most of it, as the chat pane
// sets one up.
class RichChatCtrlTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        m_parent = usertest::MakeWindow(nullptr, nullptr, WS_POPUP | WS_VISIBLE);
        SetWindowPos(m_parent, nullptr, 0, 0, 320, 200, SWP_NOZORDER);
        ASSERT_TRUE(chat.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                                CRect(0, 0, 300, 120), CWnd::FromHandle(m_parent), kChatId));
        chat.SetDefaultFont();
    }
    void TearDown() override {
        chat.DestroyWindow();
        usertest::UserTest::TearDown();
    }

    std::string Text() { return platform::WindowText(chat.m_hWnd); }

    CHARFORMAT FormatOf(long first, long last) {
        chat.SetSel(first, last);
        CHARFORMAT format;
        chat.GetSelectionCharFormat(format);
        return format;
    }
    bool IsPicture(long position) {
        chat.SetSel(position, position + 1);
        return (chat.GetSelectionType() & SEL_OBJECT) != 0;
    }
    int PictureCount() {
        int count = 0;
        for (long position = 0; position < chat.GetTextLength(); ++position)
            count += IsPicture(position) ? 1 : 0;
        return count;
    }

    // A small picture file <name> in the emoticon folder.
    void WritePicture(const std::string& name) {
        const imaging_test::Bytes bmp = imaging_test::MakeBmp(4, 4, 24, {}, std::vector<uint32_t>(16, 0xFF0000));
        m_folder.Write(name, std::string(bmp.begin(), bmp.end()));
    }
    std::string Folder() const { return m_folder.Path() + "\\"; }

    CRichChatCtrl chat;
    TempFolder m_folder;

private:
    HWND m_parent = nullptr;
};

TEST_F(RichChatCtrlTest, AppendsEachRunInItsFormat) {
    chat.AppendMarkup("abc<c=255>red<>black\r\n");
    EXPECT_EQ(Text(), "abcredblack\r\n");

    // Untagged text keeps the control's font: 宋体 at 12 pixels is 180 twips.
    const CHARFORMAT plain = FormatOf(0, 3);
    EXPECT_EQ(plain.yHeight, 180);
    EXPECT_STREQ(plain.szFaceName, "宋体");
    const CHARFORMAT red = FormatOf(3, 6);
    EXPECT_EQ(red.crTextColor, 255u);
    EXPECT_EQ(red.yHeight, 180);
    EXPECT_STREQ(red.szFaceName, "宋体");
    const CHARFORMAT black = FormatOf(6, 11);
    EXPECT_EQ(black.crTextColor, 0u);
    EXPECT_EQ(black.dwEffects & (CFE_BOLD | CFE_LINK | CFE_AUTOCOLOR), 0u);

    // The owner's size cap holds tags to it; a later line goes after the first.
    chat.SetSizeCap(300);
    chat.AppendMarkup("<s=5000,e=b>big");
    EXPECT_EQ(Text(), "abcredblack\r\nbig");
    const CHARFORMAT big = FormatOf(12, 15);
    EXPECT_EQ(big.yHeight, 300);
    EXPECT_NE(big.dwEffects & CFE_BOLD, 0u);
}

TEST_F(RichChatCtrlTest, LinksAreRememberedByTheirText) {
    chat.AppendMarkup("<e=l,l=http://a/>go<> \r\n");
    chat.AppendMarkup("<e=lp,l=http://b/>go<> \r\n");
    EXPECT_NE(FormatOf(0, 2).dwEffects & CFE_LINK, 0u);

    int flag = 7;
    EXPECT_EQ(chat.LookupLink("go", &flag), "http://b/"); // the later run of the same text wins
    EXPECT_EQ(flag, 1);
    flag = 7;
    EXPECT_EQ(chat.LookupLink("nowhere", &flag), "");
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(chat.LookupLink("Go", &flag), ""); // compared as bytes

    // A link without a target is remembered with an empty one; the pane
    // then opens the text itself.
    chat.AppendMarkup("<e=l>http://self/<>\r\n");
    flag = 7;
    EXPECT_EQ(chat.LookupLink("http://self/", &flag), "");
    EXPECT_EQ(flag, 0);

    chat.EnableLinks(FALSE);
    chat.AppendMarkup("<e=l,l=http://c/>off");
    EXPECT_EQ(chat.LookupLink("off", &flag), "");
    const long end = chat.GetTextLength();
    EXPECT_EQ(FormatOf(end - 3, end).dwEffects & CFE_LINK, 0u);
}

TEST_F(RichChatCtrlTest, EmoticonsComeFromTheFolder) {
    WritePicture("3.bmp");
    WritePicture("0.bmp");
    chat.SetEmoticonFolder(Folder().c_str());

    // The picture goes before the segment's text; it reads as a blank.
    chat.AppendMarkup("a<c=255 z=3>b");
    EXPECT_EQ(Text(), "a b");
    EXPECT_TRUE(IsPicture(1));
    EXPECT_EQ(FormatOf(2, 3).crTextColor, 255u);

    // No separator before z=: no picture.
    chat.AppendMarkup("<c=255z=3>c");
    EXPECT_EQ(PictureCount(), 1);

    // A z= value without digits is picture 0.
    chat.AppendMarkup(" <z=kw系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n");
    EXPECT_EQ(PictureCount(), 2);
    EXPECT_TRUE(IsPicture(5));
}

TEST_F(RichChatCtrlTest, MissingOrBrokenPicturesInsertNothing) {
    m_folder.Write("4.bmp", "BM this is no picture");
    chat.SetEmoticonFolder(Folder().c_str());
    chat.AppendMarkup("<z=9>missing <z=4>broken\r\n");
    EXPECT_EQ(Text(), "missing broken\r\n");
    EXPECT_EQ(PictureCount(), 0);

    // The control still draws its text, in black.
    chat.UpdateWindow();
    const HDC dc = ::GetDC(chat.m_hWnd);
    int inked = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 80; ++x)
            inked += GetPixel(dc, x, y) == 0 ? 1 : 0;
    ::ReleaseDC(chat.m_hWnd, dc);
    EXPECT_GT(inked, 10);
}

TEST_F(RichChatCtrlTest, EmoticonPathsLongerThan259CharactersAreRefused) {
    // A folder that brings <folder>\x\5.bmp to exactly 259 characters, and
    // the same picture one character deeper.
    const std::string tail = "\\x\\5.bmp";
    ASSERT_LT(Folder().size() + tail.size() + 10, 259u);
    const std::string name(259 - Folder().size() - tail.size(), 'n');
    WritePicture(name + "/x/5.bmp");
    WritePicture(name + "/xy/5.bmp");

    chat.SetEmoticonFolder((Folder() + name + "\\x\\").c_str());
    chat.AppendMarkup("<z=5>");
    EXPECT_EQ(PictureCount(), 1);

    chat.SetEmoticonFolder((Folder() + name + "\\xy\\").c_str());
    chat.AppendMarkup("<z=5>");
    EXPECT_EQ(PictureCount(), 1);
}

TEST_F(RichChatCtrlTest, AppendingScrollsToTheEnd) {
    for (int line = 0; line < 40; ++line)
        chat.AppendMarkup(("<c=255>line " + std::to_string(line) + "\r\n").c_str());
    EXPECT_GT(chat.GetFirstVisibleLine(), 20);
}

TEST_F(RichChatCtrlTest, InsertBitmapObjectCopiesTheBitmap) {
    EXPECT_FALSE(InsertBitmapObject(chat, nullptr));
    const HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    chat.SetSel(-1, -1);
    EXPECT_TRUE(InsertBitmapObject(chat, bitmap));
    EXPECT_TRUE(DeleteObject(bitmap)); // still the caller's
    EXPECT_EQ(PictureCount(), 1);
}

TEST(RichChatInit, LoadsTheLibraryOncePerProcess) {
    const HMODULE module = LoadLibrary("RICHED20.DLL");
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(InitRichEdit20());
    const int loads = platform::ModuleLoadCount(module);
    EXPECT_TRUE(InitRichEdit20());
    EXPECT_EQ(platform::ModuleLoadCount(module), loads);
    EXPECT_EQ(loads, 2); // the test's load and the one the process keeps
    FreeLibrary(module);
}

} // namespace
