// Fonts and text: face resolution, cells, extents against drawn pixels,
// DrawText layout, GBK input.

#include "tests/platform/GdiTestSupport.h"

#include <cstring>

#include "platform/base/LeakChecker.h"

using gdi_test::MemoryCanvas;
using gdi_test::Selected;

namespace {

HFONT SongFont(int height, int weight = FW_NORMAL) {
    return CreateFont(-height, 0, 0, 0, weight, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH, "宋体");
}

const COLORREF kWhite = RGB(255, 255, 255);

} // namespace

TEST(GdiText, FacesResolveToTheInstalledFonts) {
    EXPECT_EQ(platform::gdi::ResolvedFamily("宋体"), "AR PL UMing CN");
    EXPECT_EQ(platform::gdi::ResolvedFamily("SimSun"), "AR PL UMing CN");
    EXPECT_EQ(platform::gdi::ResolvedFamily(""), "AR PL UMing CN");
    EXPECT_EQ(platform::gdi::ResolvedFamily("No Such Face"), "WenQuanYi Zen Hei");
    EXPECT_EQ(platform::gdi::ResolvedFamily("黑体"), "WenQuanYi Zen Hei");
}

// A text may name any face: here the bytes of a name that a markup text gave,
// which no installed family has. Drawing with it loads the font
// configuration, which stays until the process ends and must not look lost to
// a leak check made meanwhile, as the fuzzers make one after each input.
TEST(GdiText, NamingAFaceLeavesNothingALeakCheckFinds) {
    if (!platform::kHaveLeakChecker)
        GTEST_SKIP() << "this build has no leak checker";
    MemoryCanvas canvas(40, 20);
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH, "\xE9\xBB\x91\xE4\xBD\x93");
    {
        Selected selected(canvas.Dc(), font);
        EXPECT_TRUE(TextOut(canvas.Dc(), 0, 0, "x", 1));
    }
    DeleteObject(font);
    EXPECT_FALSE(platform::LeaksFoundNow());
}

TEST(GdiText, TheCellIsTheEmSquare) {
    MemoryCanvas canvas(40, 20);
    for (int size : {12, 16, 20}) {
        SCOPED_TRACE(size);
        HFONT font = SongFont(size);
        Selected selected(canvas.Dc(), font);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(canvas.Dc(), &tm));
        EXPECT_EQ(tm.tmHeight, size);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, size);
        EXPECT_EQ(tm.tmInternalLeading, 0);
        EXPECT_EQ(tm.tmCharSet, GB2312_CHARSET);
        SIZE extent;
        ASSERT_TRUE(GetTextExtentPoint32(canvas.Dc(), "宋", 2, &extent));
        EXPECT_EQ(extent.cx, size);
        EXPECT_EQ(extent.cy, size);
        ASSERT_TRUE(GetTextExtentPoint32(canvas.Dc(), "A", 1, &extent));
        EXPECT_EQ(extent.cx, size / 2);
        SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

TEST(GdiText, GlyphsDrawnAtTheTopLeftStayInTheirCell) {
    // White on black at (0, 0), TA_TOP | TA_LEFT: the engine's glyph cache
    // reads rows 0 to size - 1.
    for (int size : {12, 16, 24, 40}) {
        for (const char* text : {"宋", "A", "g"}) {
            SCOPED_TRACE(std::to_string(size) + " " + (text[0] == 'A' ? "A" : text[0] == 'g' ? "g" : "song"));
            MemoryCanvas canvas(64, 64, RGB(0, 0, 0));
            HFONT font = SongFont(size);
            Selected selected(canvas.Dc(), font);
            SetTextColor(canvas.Dc(), kWhite);
            SetBkColor(canvas.Dc(), RGB(0, 0, 0));
            SetTextAlign(canvas.Dc(), TA_TOP | TA_LEFT);
            ASSERT_TRUE(TextOut(canvas.Dc(), 0, 0, text, static_cast<int>(std::strlen(text))));
            RECT ink = canvas.InkBox(RGB(0, 0, 0));
            ASSERT_LT(ink.left, ink.right) << "nothing drawn";
            SIZE extent;
            GetTextExtentPoint32(canvas.Dc(), text, static_cast<int>(std::strlen(text)), &extent);
            EXPECT_GE(ink.left, 0);
            EXPECT_GE(ink.top, 0);
            EXPECT_LE(ink.bottom, size);
            EXPECT_LE(ink.right, extent.cx + 1);
            // A full-width glyph fills most of its square.
            if (text[0] != 'A' && text[0] != 'g') {
                EXPECT_GE(ink.bottom - ink.top, size * 3 / 4);
                EXPECT_GE(ink.right - ink.left, size * 3 / 4);
            }
            SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
            DeleteObject(font);
        }
    }
}

TEST(GdiText, ExtentsMatchWhatIsDrawn) {
    MemoryCanvas canvas(300, 30);
    HFONT font = SongFont(16);
    Selected selected(canvas.Dc(), font);
    const char* text = "麻将 Mahjong 东南西北";
    SIZE extent;
    ASSERT_TRUE(GetTextExtentPoint32(canvas.Dc(), text, static_cast<int>(std::strlen(text)), &extent));
    // An opaque background covers exactly the extent.
    SetBkMode(canvas.Dc(), OPAQUE);
    SetBkColor(canvas.Dc(), RGB(0, 0, 255));
    SetTextColor(canvas.Dc(), RGB(255, 255, 0));
    TextOut(canvas.Dc(), 5, 3, text, static_cast<int>(std::strlen(text)));
    RECT ink = canvas.InkBox(kWhite);
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 3);
    EXPECT_EQ(ink.right, 5 + extent.cx);
    EXPECT_EQ(ink.bottom, 3 + extent.cy);
    // Right and baseline alignment move the text by its extent and ascent.
    canvas.Fill(kWhite);
    TEXTMETRIC tm;
    GetTextMetrics(canvas.Dc(), &tm);
    SetTextAlign(canvas.Dc(), TA_RIGHT | TA_BASELINE);
    TextOut(canvas.Dc(), 250, 20, text, static_cast<int>(std::strlen(text)));
    ink = canvas.InkBox(kWhite);
    EXPECT_EQ(ink.right, 250);
    EXPECT_EQ(ink.left, 250 - extent.cx);
    EXPECT_EQ(ink.top, 20 - tm.tmAscent);
    // Bold is wider, never narrower.
    HFONT bold = SongFont(16, FW_BOLD);
    SIZE boldExtent;
    SelectObject(canvas.Dc(), bold);
    GetTextExtentPoint32(canvas.Dc(), text, static_cast<int>(std::strlen(text)), &boldExtent);
    EXPECT_GT(boldExtent.cx, extent.cx);
    SelectObject(canvas.Dc(), font);
    DeleteObject(bold);
}

TEST(GdiText, BrokenGbkIsDrawnWithoutHarm) {
    MemoryCanvas canvas(100, 20);
    HFONT font = SongFont(12);
    Selected selected(canvas.Dc(), font);
    const char broken[] = {'A', static_cast<char>(0xCB), static_cast<char>(0xCE), static_cast<char>(0xB6), 0};
    // "A", one character, then a lead byte with nothing behind it.
    EXPECT_TRUE(TextOut(canvas.Dc(), 0, 0, broken, 4));
    SIZE extent;
    EXPECT_TRUE(GetTextExtentPoint32(canvas.Dc(), broken, 4, &extent));
    EXPECT_GT(extent.cx, 6 + 12 - 1);
    RECT r = {0, 0, 100, 20};
    EXPECT_EQ(DrawText(canvas.Dc(), broken, 4, &r, DT_SINGLELINE), 12);
    // Control bytes and a count past the real text end are harmless too.
    EXPECT_TRUE(TextOut(canvas.Dc(), 0, 0, "\x01\x02\t", 3));
    EXPECT_FALSE(TextOut(canvas.Dc(), 0, 0, "x", -1));
}

TEST(GdiText, DrawTextBreaksWordsAndIdeographs) {
    MemoryCanvas canvas(200, 100);
    HFONT font = SongFont(12); // Latin 6 pixels, ideographs 12
    Selected selected(canvas.Dc(), font);
    struct Case {
        const char* text;
        int width;
        int lines;
        int widest;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 48, 2, 42},    // "aaa bbb" fits in 42, "ccc" wraps
        {"aaa bbb ccc", 200, 1, 66},   // one line
        {"一二三四五六七", 36, 3, 36}, // three ideographs a line
        {"aaaaaaaaaa", 30, 1, 60},     // one long word is not broken
        {"ab\r\ncd\nef", 200, 3, 12},  // explicit line breaks
        {"一二 ab", 30, 2, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RECT r = {10, 5, 10 + c.width, 5};
        int height = DrawText(canvas.Dc(), c.text, -1, &r, DT_CALCRECT | DT_WORDBREAK);
        EXPECT_EQ(height, 12 * c.lines);
        EXPECT_EQ(r.bottom - r.top, 12 * c.lines);
        EXPECT_EQ(r.right - r.left, c.widest);
        EXPECT_EQ(r.left, 10);
    }
    // With DT_EDITCONTROL a long word breaks inside.
    RECT r = {0, 0, 30, 0};
    EXPECT_EQ(DrawText(canvas.Dc(), "aaaaaaaaaa", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL), 24);
    // Measuring then drawing: the ink stays inside the measured rectangle.
    canvas.Fill(kWhite);
    RECT box = {20, 10, 80, 10};
    DrawText(canvas.Dc(), "一二三 four five 六七", -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    DrawText(canvas.Dc(), "一二三 four five 六七", -1, &box, DT_WORDBREAK | DT_CENTER);
    RECT ink = canvas.InkBox(kWhite);
    EXPECT_GE(ink.left, box.left);
    EXPECT_LE(ink.right, box.right);
    EXPECT_GE(ink.top, box.top);
    EXPECT_LE(ink.bottom, box.bottom);
}

TEST(GdiText, DrawTextAlignsEllipsisesAndClips) {
    MemoryCanvas canvas(120, 40);
    HFONT font = SongFont(12);
    Selected selected(canvas.Dc(), font);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    // Vertical centring of one line answers the offset of its bottom.
    RECT r = {0, 0, 120, 40};
    EXPECT_EQ(DrawText(canvas.Dc(), "ab", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT), 14 + 12);
    RECT ink = canvas.InkBox(kWhite);
    EXPECT_LE(ink.right, 120);
    EXPECT_GE(ink.left, 120 - 12);
    EXPECT_GE(ink.top, 14);
    EXPECT_LE(ink.bottom, 26);
    // An end ellipsis cuts the text to the width, dots included.
    RECT narrow = {0, 0, 40, 12};
    DrawText(canvas.Dc(), "abcdefghijkl", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(narrow.right, 40);
    EXPECT_GE(narrow.right, 30);
    // Without DT_NOCLIP nothing is drawn outside the rectangle.
    canvas.Fill(kWhite);
    RECT clip = {0, 0, 20, 12};
    DrawText(canvas.Dc(), "abcdefghijkl", -1, &clip, DT_SINGLELINE);
    EXPECT_LE(canvas.InkBox(kWhite).right, 20);
    canvas.Fill(kWhite);
    DrawText(canvas.Dc(), "abcdefghijkl", -1, &clip, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(canvas.InkBox(kWhite).right, 20);
    // Prefixes: "&&" is one ampersand, "&x" underlines x unless DT_NOPREFIX.
    RECT calc = {0, 0, 100, 0};
    DrawText(canvas.Dc(), "a&&b&c", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.right, 4 * 6);
    calc = {0, 0, 100, 0};
    DrawText(canvas.Dc(), "a&&b&c", -1, &calc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(calc.right, 6 * 6);
    // An empty text is one empty line: a line high, no width.
    calc = {3, 4, 100, 100};
    EXPECT_EQ(DrawText(canvas.Dc(), "", -1, &calc, DT_CALCRECT), 12);
    EXPECT_EQ(calc.right, 3);
    EXPECT_EQ(calc.bottom, 4 + 12);
}

TEST(GdiText, FinalLineBreakEndsTheLastLine) {
    MemoryCanvas canvas(120, 60);
    HFONT font = SongFont(12);
    Selected selected(canvas.Dc(), font);
    struct Case {
        const char* text;
        UINT format;
        int lines;
    } cases[] = {
        {"abc", 0, 1},
        {"abc\r\n", 0, 1},
        {"abc\n", DT_WORDBREAK, 1},
        {"abc\r", 0, 1},
        {"abc\r\n ", 0, 2}, // the blank programs append to get the extra line
        {"abc\r\n\r\n", 0, 2},
        {"\r\n", 0, 1},
        {"a\r\nb\r\n", DT_WORDBREAK, 2},
        {"abc\r\n", DT_SINGLELINE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RECT r = {0, 0, 100, 0};
        EXPECT_EQ(DrawText(canvas.Dc(), c.text, -1, &r, DT_CALCRECT | c.format), 12 * c.lines);
        EXPECT_EQ(r.bottom, 12 * c.lines);
        // Drawing answers the height that measuring did.
        RECT box = {0, 0, 100, 60};
        EXPECT_EQ(DrawText(canvas.Dc(), c.text, -1, &box, c.format), 12 * c.lines);
    }
}

TEST(GdiText, TabsUnderlineAndWideText) {
    MemoryCanvas canvas(200, 20);
    HFONT font = SongFont(12);
    Selected selected(canvas.Dc(), font);
    int stops[1] = {50};
    LONG extent = TabbedTextOut(canvas.Dc(), 0, 0, "ab\tc", 4, 1, stops, 0);
    EXPECT_EQ(LOWORD(extent), 56);
    EXPECT_EQ(HIWORD(extent), 12);
    EXPECT_EQ(LOWORD(GetTabbedTextExtent(canvas.Dc(), "ab\tc\td", 6, 1, stops)), 106);
    SIZE wide;
    EXPECT_TRUE(GetTextExtentPoint32W(canvas.Dc(), L"宋A", 2, &wide));
    EXPECT_EQ(wide.cx, 18);
    // An underlined font draws a line in the cell's last rows.
    canvas.Fill(kWhite);
    HFONT underlined = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 1, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    SelectObject(canvas.Dc(), underlined);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    TextOut(canvas.Dc(), 0, 0, "  ", 2);
    RECT ink = canvas.InkBox(kWhite);
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.right, 12);
    EXPECT_EQ(ink.bottom - ink.top, 1);
    EXPECT_LE(ink.bottom, 12);
    SelectObject(canvas.Dc(), font);
    DeleteObject(underlined);
    LOGFONT lf;
    EXPECT_EQ(GetObject(font, sizeof(lf), &lf), static_cast<int>(sizeof(LOGFONT)));
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_STREQ(lf.lfFaceName, "宋体");
    char face[LF_FACESIZE];
    EXPECT_GT(GetTextFace(canvas.Dc(), LF_FACESIZE, face), 0);
    EXPECT_STREQ(face, "宋体");
}
