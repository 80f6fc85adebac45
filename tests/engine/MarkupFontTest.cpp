// The markup text drawer: tags, the line layout, clipping, measuring and
// label fitting, read back through glyph sources that are the same on every
// machine; one label with the real font is saved for a look by eye.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/MarkupFont.h"
#include "engine/MarkupText.h"
#include "tests/engine/MarkupTestSupport.h"

using markup_test::DefaultStyle;
using markup_test::DrawnGlyph;
using markup_test::Joined;
using markup_test::Target;

namespace {

using Glyphs = std::vector<DrawnGlyph>;

// One table row. `drawn` compares the whole drawn text byte by byte, and `check` may be null when
// matching the text is all the case needs.
struct TagCase {
    const char* name;
    const char* text;
    const char* drawn; // the characters that reach the target, in order
    // Gets the traced glyphs and the font after drawing, so it can check the style the drawing
    // left behind as well as each glyph.
    std::function<void(const Glyphs&, const CMarkupFont&)> check;
};

// Marker x positions in drawing order; a glyph whose marker was not found keeps -1.
std::vector<int> Xs(const Glyphs& glyphs) {
    std::vector<int> xs;
    for (const DrawnGlyph& glyph : glyphs)
        xs.push_back(glyph.x);
    return xs;
}

std::vector<int> Tops(const Glyphs& glyphs) {
    std::vector<int> tops;
    for (const DrawnGlyph& glyph : glyphs)
        tops.push_back(glyph.top);
    return tops;
}

// Colours below are 0x00RRGGBB as they reach the target; the default style's
// colour 0x00FF00 (0x00BBGGRR) arrives as green.
const TagCase kTagCases[] = {
    {"color tag and its closing tag", "<color=255>a</color>b", "ab",
     [](const Glyphs& g, const CMarkupFont&) {
         // Tag colours are 0x00BBGGRR, so 255 is red and reaches the target as 0xFF0000; after the
         // closing tag the default green comes back.
         EXPECT_EQ(g[0].color, 0xFF0000u);
         EXPECT_EQ(g[1].color, 0x00FF00u);
     }},
    {"short color key", "<c=16711680>a", "a",
     [](const Glyphs& g, const CMarkupFont&) { EXPECT_EQ(g[0].color, 0x0000FFu); }},
    {"rgb of three numbers", "<rgb=0,128,255>a</color>b", "ab",
     [](const Glyphs& g, const CMarkupFont& f) {
         // R0 G128 B255 reaches the target as 0x0080FF, and the style keeps it as 0x00BBGGRR, that
         // is 0x00FF8000. After the drawing the font's style is the default again.
         EXPECT_EQ(g[0].color, 0x0080FFu);
         EXPECT_EQ(g[0].style.color, 0x00FF8000u);
         EXPECT_EQ(g[1].color, 0x00FF00u);
         EXPECT_EQ(f.Style().color, 0x00FF00u);
     }},
    {"rgb numbers taken modulo 256", "<rgb=257,-1,0>a", "a",
     [](const Glyphs& g, const CMarkupFont&) { EXPECT_EQ(g[0].color, 0x01FF00u); }},
    {"rgb of two numbers is text", "<rgb=1,2>a", "<rgb=1,2>a", nullptr},
    {"empty tag is text", "<>a", "<>a",
     [](const Glyphs& g, const CMarkupFont&) { EXPECT_EQ(Xs(g), (std::vector<int>{0, 10, 20})); }},
    {"unknown first key makes the tag text", "<zz=1>a", "<zz=1>a", nullptr},
    {"unknown key after a known one ends the tag", "<c=255;zz=1>a", "a",
     [](const Glyphs& g, const CMarkupFont&) { EXPECT_EQ(g[0].color, 0xFF0000u); }},
    {"size sets both advances", "<size=30>中a中</size>b", "中a中b",
     [](const Glyphs& g, const CMarkupFont&) {
         // At size 30 a double-byte character advances 30 and a single-byte one 15: 0, 30, 45.
         // After `</size>`, 'b' is back at size 20.
         EXPECT_EQ(Xs(g), (std::vector<int>{0, 30, 45, 75}));
         EXPECT_EQ(g[0].style.size, 30);
         EXPECT_EQ(g[3].style.size, 20);
     }},
    {"bold and its closing tag", "<bold>a</bold>b<bold=600>c", "abc",
     [](const Glyphs& g, const CMarkupFont&) {
         // A bare `bold` gives weight 700, the closing tag 400, and `bold=600` takes the given
         // value.
         EXPECT_EQ(g[0].style.weight, 700);
         EXPECT_EQ(g[1].style.weight, 400);
         EXPECT_EQ(g[2].style.weight, 600);
     }},
    {"font name between quotes", "<fontname=\"黑体\">a</fontname>b", "ab",
     [](const Glyphs& g, const CMarkupFont&) {
         EXPECT_STREQ(g[0].style.faceName, "黑体");
         EXPECT_STREQ(g[1].style.faceName, "宋体");
     }},
    {"underlined blanks are drawn", "<underline>a b</underline> c", "a bc",
     [](const Glyphs& g, const CMarkupFont&) {
         // The underlined blank is drawn, so "a b" gives three glyphs at 0, 10 and 20. The plain
         // blank is not drawn but still advances, which puts 'c' at 40.
         EXPECT_EQ(g[1].style.underline, 1);
         EXPECT_EQ(g[3].style.underline, 0);
         EXPECT_EQ(Xs(g), (std::vector<int>{0, 10, 20, 40}));
     }},
    {"italic and its closing tag", "<italic>a</italic>b", "ab",
     [](const Glyphs& g, const CMarkupFont&) {
         EXPECT_EQ(g[0].style.italic, 1);
         EXPECT_EQ(g[1].style.italic, 0);
     }},
    {"pitch, twice before a double-byte character", "<pitch=4>ab中</pitch>c", "ab中c",
     [](const Glyphs& g, const CMarkupFont&) { EXPECT_EQ(Xs(g), (std::vector<int>{0, 14, 32, 52})); }},
    {"row space", "<rowspace=5>a<break>b", "ab",
     [](const Glyphs& g, const CMarkupFont&) { EXPECT_EQ(Tops(g), (std::vector<int>{0, 25})); }},
    {"left margin for this and the next lines", "<leftmargin=30>a<break>b", "ab",
     [](const Glyphs& g, const CMarkupFont&) {
         // The left margin holds for the line after the break too.
         EXPECT_EQ(Xs(g), (std::vector<int>{30, 30}));
         EXPECT_EQ(Tops(g), (std::vector<int>{0, 20}));
     }},
    {"right margin wraps", "<rightmargin=170>abcd", "abcd",
     [](const Glyphs& g, const CMarkupFont&) {
         // The target is 200 wide and the right margin is 170, which leaves 30: 'a', 'b' and 'c'
         // end at 30, and 'd' would end at 40, so it wraps to x 0 one row (20) lower.
         EXPECT_EQ(Xs(g), (std::vector<int>{0, 10, 20, 0}));
         EXPECT_EQ(Tops(g), (std::vector<int>{0, 0, 0, 20}));
     }},
    {"break ends the line", "a<break>b", "ab",
     [](const Glyphs& g, const CMarkupFont&) {
         // A break returns to the left edge and moves down by the line height, 20 at size 20.
         EXPECT_EQ(Xs(g), (std::vector<int>{0, 0}));
         EXPECT_EQ(Tops(g), (std::vector<int>{0, 20}));
     }},
    {"key and value with blanks and semicolons", "<c= 255 ;; bold>a", "a",
     [](const Glyphs& g, const CMarkupFont&) {
         // Blanks around keys and values and an empty item between semicolons are skipped.
         EXPECT_EQ(g[0].color, 0xFF0000u);
         EXPECT_EQ(g[0].style.weight, 700);
     }},
    {"upper-case tags", "<COLOR=255>a", "a",
     [](const Glyphs& g, const CMarkupFont&) { EXPECT_EQ(g[0].color, 0xFF0000u); }},
    {"script tag is kept and skipped", "<Script:Run(1)>a", "a",
     [](const Glyphs& g, const CMarkupFont& f) {
         // The script tag takes no room, and its text is stored in lower case.
         EXPECT_EQ(g[0].x, 0);
         ASSERT_EQ(f.ScriptList().size(), 1u);
         EXPECT_EQ(f.ScriptList()[0], "script:run(1)");
         EXPECT_EQ(f.ScriptIndex(), 0);
     }},
    {"comment tag is skipped", "<// a note>a", "a", nullptr},
    {"a lone < is text", "a<b", "a<b", nullptr},
    {"huge spacings are held in range", "<pitch=2147483647;rowspace=2147483647>ab", "",
     [](const Glyphs&, const CMarkupFont& f) { EXPECT_EQ(f.Style().pitch, 0); }},
    {"huge sizes are held in range", "<size=-2147483648>", "",
     [](const Glyphs&, const CMarkupFont& f) { EXPECT_EQ(f.Style().size, -CMarkupFont::kCellSize); }},
    {"a lead byte before the end ends the text", "ab\x81", "ab", nullptr},
};

// Lets gtest print a failing case by its name rather than by the bytes of the struct.
void PrintTo(const TagCase& test, std::ostream* out) {
    *out << test.name;
}

// An empty fixture is enough, since every case builds its own font and target in the test body.
class MarkupTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(MarkupTags, DrawAsTheTagsSay) {
    const TagCase& test = GetParam();
    CMarkupFont font;
    font.SetStyle(DefaultStyle());
    Target target(200, 100);
    // Marker tracing reads each glyph's position and colour back from the target.
    Glyphs glyphs = markup_test::DrawTraced(font, target, 0, 0, test.text);
    ASSERT_EQ(Joined(glyphs), test.drawn);
    // A glyph still at x -1 was asked for but its marker never reached the target.
    for (const DrawnGlyph& glyph : glyphs)
        EXPECT_GE(glyph.x, 0) << "glyph " << glyph.text << " left no mark";
    if (test.check)
        test.check(glyphs, font);
}

// Test names built from the case names, keeping only letters and digits, since gtest accepts
// nothing else in parameter names.
INSTANTIATE_TEST_SUITE_P(Markup, MarkupTags, ::testing::ValuesIn(kTagCases),
                         [](const ::testing::TestParamInfo<TagCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 if (isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(MarkupLayout, GbkTextWrapsAndStopsAtTheBottom) {
    CMarkupFont font;
    font.SetStyle(DefaultStyle());
    Target tall(50, 100);
    // At size 20 each double-byte character is 20 wide; a third one on a line would end at 60 in a
    // 50 wide target, so each line holds two and the rows are 20 apart.
    Glyphs glyphs = markup_test::DrawTraced(font, tall, 0, 0, "中文测试文本");
    EXPECT_EQ(Joined(glyphs), "中文测试文本");
    EXPECT_EQ(Xs(glyphs), (std::vector<int>{0, 20, 0, 20, 0, 20}));
    EXPECT_EQ(Tops(glyphs), (std::vector<int>{0, 0, 20, 20, 40, 40}));

    // The third line would end below the target: the drawing stops there and
    // gives back the style it started with.
    Target shortTarget(50, 50);
    // In a target 50 high the third row would end at 60, so only four characters are drawn. The
    // font's style is back to the default green although `<c=255>` ran.
    glyphs = markup_test::DrawTraced(font, shortTarget, 0, 0, "<c=255>中文测试文本");
    EXPECT_EQ(Joined(glyphs), "中文测试");
    EXPECT_EQ(font.Style().color, 0x00FF00u);
}

TEST(MarkupLayout, WithoutWrapTheTextStopsAtTheRightMargin) {
    CMarkupFont font;
    TextStyle style = DefaultStyle();
    style.wrap = 0;
    font.SetStyle(style);
    Target target(45, 40);
    // Single-byte characters are 10 wide, so 'd' ends at 40 and 'e' would end at 50, past the 45
    // wide target, which without wrap ends the text.
    Glyphs glyphs = markup_test::DrawTraced(font, target, 0, 0, "<size=20>abcd<color=255>e<size=12>f");
    EXPECT_EQ(Joined(glyphs), "abcd");
    EXPECT_EQ(font.Style().color, 0x00FF00u); // the tags after the stop never ran
}

TEST(MarkupLayout, MixedSizesStandOnOneBaseline) {
    CMarkupFont font;
    font.SetStyle(DefaultStyle(12));
    Target target(100, 40);
    Glyphs glyphs = markup_test::DrawTraced(font, target, 0, 0, "a<size=20>中");
    // 'a' at size 12 has its top at 8 and '中' at size 20 has its top at 0, so both end on the same
    // baseline, 20 below the top (8 + 12 = 20).
    EXPECT_EQ(Tops(glyphs), (std::vector<int>{8, 0})); // baseline 20 below the top
    // A complete drawing leaves the style as its tags set it.
    EXPECT_EQ(font.Style().size, 20);
}

TEST(MarkupLayout, ACharacterWiderThanEveryLineEndsTheText) {
    CMarkupFont font;
    font.SetStyle(DefaultStyle());
    Target target(15, 1000);
    // A 20 wide character cannot fit a 15 wide line even at its start, so the text ends after 'a'.
    Glyphs glyphs = markup_test::DrawTraced(font, target, 0, 0, "a中b");
    EXPECT_EQ(Joined(glyphs), "a");
    // Measuring has no bottom to stop at: a style whose right margin leaves
    // no room ends the measuring instead of breaking lines for ever.
    TextStyle narrow = DefaultStyle();
    // Such a right margin leaves no room on any line.
    narrow.rightMargin = 9999995;
    font.SetStyle(narrow);
    int width = 0, height = 0;
    font.MeasureMarkupText(0, 0, "abc", &width, &height);
    // Measuring stops rather than breaking lines without end, so the height stays tiny.
    EXPECT_LE(height, 2);
}

TEST(MarkupClipping, GlyphsAreClippedToTheTarget) {
    CMarkupFont font;
    TextStyle style = DefaultStyle();
    style.leftMargin = -10;
    style.rightMargin = -10;
    font.SetStyle(style);
    markup_test::BlockGlyphSource blocks;
    font.SetGlyphSource(&blocks);
    // One row of guard pixels above and below a 30 x 20 target.
    std::vector<DWORD> memory(30 * 22, 0x11111111);
    // `pixels` starts one row into `memory`, so row 0 and row 21 of `memory` are guard rows that
    // the drawing must not touch.
    DWORD* pixels = memory.data() + 30;
    std::fill(pixels, pixels + 30 * 20, 0);
    // With the text starting at x -5, the first glyph is cut at the left edge and the second at
    // the right one.
    font.DrawMarkupText(pixels, 30, 20, -5, 0, "中中");
    EXPECT_NE(pixels[0], 0u);              // the first glyph's visible part
    EXPECT_NE(pixels[29], 0u);             // the second one cut at the right edge
    for (int x = 0; x < 30; ++x) {
        EXPECT_EQ(memory[static_cast<size_t>(x)], 0x11111111u) << x;
        EXPECT_EQ(memory[static_cast<size_t>(21 * 30 + x)], 0x11111111u) << x;
    }
}

TEST(MarkupClipping, FaceNamesAreCutOnACharacterBoundary) {
    CMarkupFont font;
    font.SetStyle(DefaultStyle());
    std::string text = "<fontname=\"a";
    for (int i = 0; i < 20; ++i)
        text += "黑";
    text += "\">x";
    Target target(100, 40);
    Glyphs glyphs = markup_test::DrawTraced(font, target, 0, 0, text.c_str());
    ASSERT_EQ(Joined(glyphs), "x");
    std::string face = glyphs[0].style.faceName;
    // The face name keeps at most 31 bytes, and the cut never splits a double-byte character: "a"
    // + 15 × 2 = 31.
    EXPECT_EQ(face.size(), 31u); // "a" and 15 double-byte characters
    EXPECT_EQ(face.substr(29), "黑");

    text = "<fontname=\"";
    for (int i = 0; i < 20; ++i)
        text += "黑";
    text += "\">x";
    glyphs = markup_test::DrawTraced(font, target, 0, 0, text.c_str());
    // Without the leading "a", 15 characters take 30 bytes, and a 16th would need bytes 31 and 32.
    EXPECT_EQ(std::string(glyphs[0].style.faceName).size(), 30u); // the 16th would be split
}

// Draws a full block for "x" and nothing for ".", so that what a large glyph
// leaves in the cell shows up under the next one.
class LeftoverSource : public MarkupGlyphSource {
public:
    // Fills whole rows of the cell for 'x', so anything the layout fails to clear between glyphs
    // shows up under the next one.
    int DrawGlyph(const TextStyle& style, const char* bytes, int, DWORD* cell, int cellSize) override {
        if (bytes[0] != 'x')
            return 0;
        for (int r = 0; r < style.size; ++r)
            for (int c = 0; c < cellSize; ++c)
                cell[r * cellSize + c] = 0xFF0000;
        return style.size;
    }
};

TEST(MarkupClipping, LargeGlyphsLeaveNothingInTheCell) {
    CMarkupFont font;
    font.SetStyle(DefaultStyle(120));
    LeftoverSource source;
    font.SetGlyphSource(&source);
    Target target(200, 130);
    font.DrawMarkupText(target.pixels.data(), 200, 130, 0, 0, "x.");
    // Pixel (10, 110) lies inside the 120 tall block of 'x'.
    EXPECT_NE(target.At(10, 110), 0u);
    // At size 120 a single-byte advance is 60, so column 70 lies in the cell of '.'; it must stay
    // empty on every row that 'x' filled.
    for (int y = 0; y < 120; ++y)
        EXPECT_EQ(target.At(60 + 10, y), 0u) << "row " << y;
}

TEST(MarkupMeasure, WidthAndBaseline) {
    CMarkupFont font;
    font.SetStyle(DefaultStyle());
    struct Case {
        int x, y;
        const char* text;
        int width, height;
    } cases[] = {
        {5, 7, "", 0, 8},
        {0, 0, "中a", 30, 20},
        {0, 0, "a<break>b", 10, 40},
        {0, 0, "<rightmargin=4>中", 24, 20},
        {0, 0, "a<size=30>b", 25, 30},
    };
    // The cases run in order on one font, so a style left changed by one case would show in the
    // next.
    for (const Case& c : cases) {
        int width = -1, height = -1;
        font.MeasureMarkupText(c.x, c.y, c.text, &width, &height);
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
        // Measuring must leave the font's style as it found it, even after `<size=30>`.
        EXPECT_EQ(font.Style().size, 20) << "measuring changed the style: " << c.text;
    }
}

TEST(MarkupFitLabel, FillsTheBox) {
    TextStyle style = DefaultStyle();
    char text[32] = "确定";
    // Two double-byte characters are 40 wide at size 20, which centres them in the 60 × 40 box at
    // (60 − 40) / 2 = 10 and (40 − 20) / 2 = 10.
    POINT at = FitLabel(60, 40, text, &style, 0, 0, 0);
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 10);
    EXPECT_EQ(style.size, 20);
    EXPECT_EQ(style.pitch, 0);
    EXPECT_EQ(style.leftMargin, 10);
    EXPECT_STREQ(text, "确定");

    char empty[4] = "";
    // For an empty label the call returns x 0 and leaves the style as the call before set it.
    at = FitLabel(60, 40, empty, &style, 0, 0, 0);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(style.size, 20); // untouched
}

TEST(MarkupFitLabel, ShortensWhatDoesNotFit) {
    struct Case {
        int w, h, fixed;
        const char* text;
        const char* fitted;
    } cases[] = {
        {60, 30, 20, "中文中文中文", "中.."},
        {60, 20, 0, "中文中文中文中文中文", "中文中.."},
        {60, 30, 20, "abcdefghijkl", "abc.."},
        {10, 30, 20, "ab", ""},
        {40, 30, 20, "中a", "中"},
    };
    for (const Case& c : cases) {
        TextStyle style = DefaultStyle();
        char text[64];
        strcpy(text, c.text);
        // The text is cut in place; the expected results show ".." added when some of the text
        // stays, an empty string when not even one character fits, and "中" with no dots from "中a".
        FitLabel(c.w, c.h, text, &style, 0, 0, c.fixed);
        EXPECT_STREQ(text, c.fitted) << c.text;
    }
}

TEST(MarkupFitLabel, FourDoubleByteCharactersTakeTwoRows) {
    TextStyle style = DefaultStyle();
    char text[16] = "中文中文";
    // Four characters fit as two rows of two, with a row space of 8, for a total height of 20 + 8
    // + 20 = 48.
    POINT at = FitLabel(60, 60, text, &style, 0, 0, 0);
    EXPECT_EQ(style.size, 20);
    EXPECT_EQ(style.rowSpace, 8);
    EXPECT_EQ(at.x, 10);
    // (60 − 40) / 2 = 10 across, and (60 − 48) / 2 = 6 down.
    EXPECT_EQ(at.y, 6);

    CMarkupFont font;
    font.SetStyle(style);
    Target target(60, 60);
    Glyphs glyphs = markup_test::DrawTraced(font, target, at.x, at.y, text);
    EXPECT_EQ(Xs(glyphs), (std::vector<int>{10, 30, 10, 30}));
    // The second row starts at 6 + 20 + 8 = 34.
    EXPECT_EQ(Tops(glyphs), (std::vector<int>{6, 6, 34, 34}));
}

TEST(MarkupGolden, StyledParagraph) {
    CMarkupFont font;
    font.SetStyle(DefaultStyle(16));
    markup_test::BlockGlyphSource blocks;
    font.SetGlyphSource(&blocks);
    Target target(160, 96);
    // Block glyphs draw the same everywhere, so the picture can be compared pixel by pixel with
    // the stored golden one.
    font.DrawMarkupText(target.pixels.data(), 160, 96, 4, 2,
                        "中文<c=255>红色</color><size=24>大</size>ab"
                        "<bold>粗</bold><underline>下 划</underline><italic>斜</italic>"
                        "<pitch=3>间距</pitch><rowspace=6><leftmargin=12>缩进的一行文字<break>"
                        "<rgb=0,0,255>蓝</color>完");
    markup_test::ExpectGolden(target, "markup_paragraph.png");
}

TEST(MarkupRealFont, LabelIsSavedForALook) {
    CMarkupFont font;
    // This test uses the real font, so the font must have been set up before anything is drawn.
    ASSERT_TRUE(font.IsReady());
    TextStyle style = DefaultStyle(20);
    style.color = 0x202020;
    font.SetStyle(style);
    Target target(220, 70, 0xFFF0F0F0);
    font.DrawMarkupText(target.pixels.data(), 220, 70, 4, 4,
                        "确定 取消 OK <c=255>红色</color><bold>粗体</bold><break><size=14>小字 Small text");
    // Counts the pixels that differ from the background fill.
    int inked = 0;
    for (DWORD pixel : target.pixels)
        inked += pixel != 0xFFF0F0F0;
    // More than 200 changed pixels show that the real font drew something.
    EXPECT_GT(inked, 200);
    // For a look by eye, in the test temporary folder, never in the source tree.
    markup_test::SavePng(target, ::testing::TempDir() + "markup_real_font.png");
}

} // namespace
