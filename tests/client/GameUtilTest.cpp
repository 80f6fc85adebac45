/*
 * Checks the client's free helpers: in-place trimming, RGB text parsing, wealth titles by amount,
 * integer formatting, adding an http prefix, DPI scaling and a few GDI drawing helpers. The
 * drawing checks paint on memory canvases and read the pixels back as letter pictures through a
 * colour legend. The DPI scale factor is cached between calls, so ResetDpiScaleForTests is called
 * under a changed screen and again afterwards.
 */
#include "client/GameUtil.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/GdiTestSupport.h"

namespace {

// Only spaces are trimmed, so tabs survive. The text is trimmed in place and the returned pointer
// is the start of the caller's buffer, and multibyte text keeps its bytes.
TEST(GameUtil, TrimSpacesRemovesOnlyBlanksAtBothEnds) {
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"  a b  ", "a b"}, {"", ""}, {"   ", ""}, {"\tx\t", "\tx\t"}, {"abc", "abc"}, {" 中文 ", "中文"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(TrimSpaces(text.data()), text.data());
        EXPECT_STREQ(text.c_str(), c.trimmed);
    }
}

// One number fills all three channels, and with two numbers the last one also fills blue. Each
// value keeps its low 8 bits, so 256 gives 0 and -1 and 511 give 255. Null and empty text return
// the fallback, while blanks or words give black.
TEST(GameUtil, ParseRgbReadsOneOrThreeNumbers) {
    const COLORREF fallback = RGB(1, 2, 3);
    const struct {
        const char* text;
        COLORREF color;
    } cases[] = {
        {"128 64 32", RGB(128, 64, 32)},
        {"200", RGB(200, 200, 200)},
        {"", fallback},
        {"  ", RGB(0, 0, 0)},            // text, not empty
        {"10   20    30", RGB(10, 20, 30)},
        {"10 20", RGB(10, 20, 20)},       // the last number serves the rest
        {"256 -1 511", RGB(0, 255, 255)}, // low 8 bits
        {"red", RGB(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseRgb(c.text, fallback), c.color);
    }
    EXPECT_EQ(ParseRgb(nullptr, fallback), fallback);
}

// Amounts sit on either side of the title boundaries (99 and 100, 26214399 and 26214400) and at
// both ends of the int range; the out buffer is filled and returned.
TEST(GameUtil, WealthTitlesAtTheirThresholds) {
    const struct {
        int amount;
        const char* title;
    } cases[] = {
        {100, "临时工"},       {99, "待业"},       {0, "待业"},           {-1, "负债"},
        {26214399, "超级大富豪"}, {26214400, "世界首富"}, {0x7FFFFFFF, "世界首富"}, {-0x7FFFFFFF - 1, "负债"},
        {200, "合同工"},       {819199, "副董事长"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        char out[WEALTH_TITLE_SIZE] = {};
        EXPECT_EQ(GetWealthTitle(c.amount, out), out);
        EXPECT_STREQ(out, c.title);
    }
    // A short buffer gets whole characters only.
    char small[6] = {};
    // The explicit-size form cuts the title to whole characters that fit with the terminator in 6
    // bytes, never half a character.
    EXPECT_STREQ(GetWealthTitle(13107200, small, sizeof small), "超级");
}

TEST(GameUtil, FormatIntAndHttpPrefix) {
    // The smallest int formats correctly even though it has no positive counterpart.
    EXPECT_EQ(FormatInt(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(FormatInt(0), "0");
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"www.example.com", "http://www.example.com"},
        {"http://a", "http://a"},
        {"HTTP://a", "HTTP://a"},
        {"https://a", "https://a"},
        {"HTTPS://a", "HTTPS://a"},
        {"https:/a", "http://https:/a"},
        {"http:/", "http://http:/"},
        {"", "http://"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EnsureHttpPrefix(text);
        EXPECT_EQ(text, c.result);
    }
}

TEST(GameUtil, ScaleDpiFollowsTheScreen) {
    {
        // 120 DPI against the 96 baseline scales by 1.25 and truncates toward zero: 12 gives 15,
        // -13 gives -16.25 and so -16, and 3 gives 3.75 and so 3.
        platform::gdi::ScopedScreenSettings screen({1024, 768, 120, 32});
        ResetDpiScaleForTests();
        EXPECT_EQ(ScaleDpiX(12), 15);
        EXPECT_EQ(ScaleDpiY(12), 15);
        EXPECT_EQ(ScaleDpiX(-13), -16); // toward zero
        EXPECT_EQ(ScaleDpiX(3), 3);
    }
    // The factor is kept until reset.
    EXPECT_EQ(ScaleDpiX(12), 15);
    ResetDpiScaleForTests();
    EXPECT_EQ(ScaleDpiX(12), 12);
}

using gdi_test::MemoryCanvas;

// A 3 x 2 bitmap of six distinct colours, named by letters.
const std::map<COLORREF, char> kLegend = {
    {RGB(10, 0, 0), 'a'}, {RGB(20, 0, 0), 'b'}, {RGB(30, 0, 0), 'c'},  {RGB(40, 0, 0), 'd'},
    {RGB(50, 0, 0), 'e'}, {RGB(60, 0, 0), 'f'}, {RGB(255, 255, 255), '.'}, {RGB(0, 0, 255), '#'},
};

// The tile reads "abc" over "def" in the legend.
void PaintTile(MemoryCanvas& tile) {
    const COLORREF colors[2][3] = {{RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0)},
                                   {RGB(40, 0, 0), RGB(50, 0, 0), RGB(60, 0, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            SetPixel(tile.Dc(), x, y, colors[y][x]);
}

// The pattern is phased by device coordinates, not by the rectangle's corner: pixel (1, 1) shows
// tile pixel (1, 1), which is 'e', and row 2 starts at 'b'. The one-pixel border outside the
// rectangle stays white.
TEST(GameUtil, TileBitmapAnchorsThePatternAtTheOrigin) {
    MemoryCanvas tile(3, 2);
    PaintTile(tile);
    // Take the bitmap out of its context so that it can be selected again.
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, nullptr);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        BitBlt(dc, 0, 0, 3, 2, tile.Dc(), 0, 0, SRCCOPY);
        SelectObject(dc, old);
        DeleteDC(dc);
    }

    MemoryCanvas canvas(9, 6);
    TileBitmap(canvas.Dc(), RECT{1, 1, 8, 6}, bitmap, RGB(0, 0, 255));
    EXPECT_EQ(canvas.Picture(kLegend),
              ".........\n"
              ".efdefde.\n"
              ".bcabcab.\n"
              ".efdefde.\n"
              ".bcabcab.\n"
              ".efdefde.");

    // Left of and above the origin the phase continues.
    MemoryCanvas shifted(4, 3);
    // With the viewport origin at (2, 1), logical (-2, -1) is the canvas's top-left corner; -2 mod
    // 3 is 1 and -1 mod 2 is 1, so the picture starts with 'e' on the "def" row, continuing the
    // phase seamlessly.
    SetViewportOrgEx(shifted.Dc(), 2, 1, nullptr);
    TileBitmap(shifted.Dc(), RECT{-2, -1, 2, 2}, bitmap, RGB(0, 0, 255));
    SetViewportOrgEx(shifted.Dc(), 0, 0, nullptr);
    EXPECT_EQ(shifted.Picture(kLegend),
              "efde\n"
              "bcab\n"
              "efde");

    // Without a bitmap: the colour.
    MemoryCanvas filled(4, 3);
    // With no bitmap, the rectangle is filled with the colour.
    TileBitmap(filled.Dc(), RECT{1, 1, 3, 3}, nullptr, RGB(0, 0, 255));
    EXPECT_EQ(filled.Picture(kLegend),
              "....\n"
              ".##.\n"
              ".##.");
    DeleteObject(bitmap);
}

TEST(GameUtil, TransparentBlitKeyedLeavesKeyPixelsAlone) {
    const COLORREF key = RGB(255, 0, 255);
    MemoryCanvas source(4, 2, key);
    SetPixel(source.Dc(), 1, 0, RGB(10, 0, 0));
    SetPixel(source.Dc(), 2, 1, RGB(20, 0, 0));
    SetPixel(source.Dc(), 3, 1, RGB(0, 0, 0)); // black is drawn, not a hole
    SetPixel(source.Dc(), 0, 1, RGB(255, 255, 255));

    MemoryCanvas destination(5, 3, RGB(0, 0, 255));
    SetTextColor(destination.Dc(), RGB(1, 2, 3));
    SetBkColor(destination.Dc(), RGB(4, 5, 6));
    // Source (0, 0) maps to destination (1, 1), so 'a' lands at (2, 1), white at (1, 2), 'b' at
    // (3, 2) and black at (4, 2); the key-coloured pixels leave the blue untouched.
    TransparentBlitKeyed(destination.Dc(), 1, 1, 4, 2, source.Dc(), 0, 0, key);
    std::map<COLORREF, char> legend = kLegend;
    legend[RGB(0, 0, 0)] = 'k';
    EXPECT_EQ(destination.Picture(legend),
              "#####\n"
              "##a##\n"
              "#.#bk");
    // The destination's colours are as they were.
    EXPECT_EQ(GetTextColor(destination.Dc()), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(destination.Dc()), RGB(4, 5, 6));
}

TEST(GameUtil, DrawHLineAndTextSizeKeepTheContext) {
    MemoryCanvas canvas(6, 3);
    HGDIOBJ pen = GetCurrentObject(canvas.Dc(), OBJ_PEN);
    // The line covers x from 1 up to but not including 5 on row 1, which is 4 pixels, and the
    // context's pen is the same afterwards.
    DrawHLine(canvas.Dc(), RGB(0, 0, 255), 1, 5, 1);
    EXPECT_EQ(canvas.Picture(kLegend),
              "......\n"
              ".####.\n"
              "......");
    EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_PEN), pen);

    // A height of -24 asks for 24-pixel characters, which GetTextSize reports as cy. Measuring
    // selects the given font only for the measurement, so the context's font is unchanged.
    HFONT font = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ before = GetCurrentObject(canvas.Dc(), OBJ_FONT);
    const SIZE big = GetTextSize(canvas.Dc(), font, "中文");
    const SIZE normal = GetTextSize(canvas.Dc(), static_cast<HFONT>(before), "中文");
    EXPECT_EQ(big.cy, 24);
    EXPECT_GT(big.cx, normal.cx);
    EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_FONT), before);
    DeleteObject(font);
}

} // namespace
