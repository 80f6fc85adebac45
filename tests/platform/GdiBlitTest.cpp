// Bit transfers: raster operations, monochrome conversions, stretching in
// both modes, transparent blits, clipping and bitmap bits.

#include "tests/platform/GdiTestSupport.h"

#include <cstring>

using gdi_test::Legend;
using gdi_test::MemoryCanvas;
using gdi_test::Rows;
using gdi_test::Selected;

// Each raster code is checked against the bitwise formula it names, using one solid colour each
// for source, destination and brush.
TEST(GdiBlit, RasterOperationsCombineSourcePatternAndDestination) {
    const COLORREF S = RGB(0xF0, 0x0F, 0x33), D = RGB(0xCC, 0xAA, 0x55), P = RGB(0x0F, 0xF0, 0x66);
    // RGB packs red in the low byte, so S is 0x330FF0; ~S is 0xFFCCF00F, and the mask drops the
    // top byte that ~ sets so it compares equal to a stored pixel, 0xCCF00F.
    auto bits = [](COLORREF c) { return c & 0xFFFFFF; };
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expected;
    };
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, S},
        {"SRCAND", SRCAND, bits(S & D)},
        {"SRCPAINT", SRCPAINT, bits(S | D)},
        {"SRCINVERT", SRCINVERT, bits(S ^ D)},
        {"SRCERASE", SRCERASE, bits(S & ~D)},
        {"NOTSRCCOPY", NOTSRCCOPY, bits(~S)},
        {"MERGEPAINT", MERGEPAINT, bits(~S | D)},
        {"PATCOPY", PATCOPY, P},
        {"PATINVERT", PATINVERT, bits(P ^ D)},
        {"DSTINVERT", DSTINVERT, bits(~D)},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
        // The emboss of disabled menu images: the pattern where the source is black.
        {"PSDPxax", 0x00B8074A, bits((S & D) | (~S & P))},
    };
    MemoryCanvas source(2, 2, S);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh target for each case, so every operation meets D and no result builds on the one
        // before.
        MemoryCanvas target(2, 2, D);
        HBRUSH brush = CreateSolidBrush(P);
        {
            // The scope ends the selection before DeleteObject, so the brush is no longer in the
            // context when it is deleted.
            Selected selected(target.Dc(), brush);
            EXPECT_TRUE(BitBlt(target.Dc(), 0, 0, 2, 2, source.Dc(), 0, 0, c.rop));
        }
        DeleteObject(brush);
        // All three inputs are flat 2 x 2 colours, so one pixel stands for the whole result.
        EXPECT_EQ(target.At(1, 1), c.expected);
    }
    // An operation that needs a source fails without one.
    MemoryCanvas target(1, 1);
    // SRCCOPY reads the source, so a null source context makes BitBlt fail; PatBlt takes
    // BLACKNESS, which uses no source, but refuses SRCCOPY.
    EXPECT_FALSE(BitBlt(target.Dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(PatBlt(target.Dc(), 0, 0, 1, 1, BLACKNESS));
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0));
    EXPECT_FALSE(PatBlt(target.Dc(), 0, 0, 1, 1, SRCCOPY));
}

TEST(GdiBlit, MonochromeSourcesTakeTheTargetsColours) {
    MemoryCanvas mask(4, 1, RGB(0, 0, 0), 1);
    SetPixel(mask.Dc(), 1, 0, RGB(255, 255, 255));
    SetPixel(mask.Dc(), 3, 0, RGB(255, 255, 255));
    MemoryCanvas target(4, 1);
    SetTextColor(target.Dc(), RGB(255, 0, 0));
    SetBkColor(target.Dc(), RGB(0, 0, 255));
    // In a monochrome source, 0 bits take the target's text colour and 1 bits its background
    // colour, so the black pixels turn red and the white ones blue.
    BitBlt(target.Dc(), 0, 0, 4, 1, mask.Dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(target.Picture(Legend()), "rbrb");
}

TEST(GdiBlit, ColourToMonochromeMarksTheSourceBackground) {
    MemoryCanvas colour(3, 1, RGB(255, 0, 255));
    SetPixel(colour.Dc(), 1, 0, RGB(0, 255, 0));
    SetBkColor(colour.Dc(), RGB(255, 0, 255));
    MemoryCanvas mask(3, 1, RGB(0, 0, 0), 1);
    // Going from colour to monochrome, pixels equal to the source's background colour become 1
    // (white) and all others 0, so only the green middle pixel turns black.
    BitBlt(mask.Dc(), 0, 0, 3, 1, colour.Dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(mask.Picture(Legend()), ".#.");
}

TEST(GdiBlit, KeyedTransparencyWithMasks) {
    // The classic sequence: a mask where the key is white, the key blacked out
    // in a copy, then SRCAND the mask and SRCPAINT the copy.
    const COLORREF key = RGB(255, 0, 255);
    MemoryCanvas sprite(3, 1, key);
    SetPixel(sprite.Dc(), 1, 0, RGB(0, 0, 255));
    MemoryCanvas mask(3, 1, RGB(0, 0, 0), 1);
    SetBkColor(sprite.Dc(), key);
    // With the key as the sprite's background colour, the mask gets 1 at the key pixels and 0 at
    // the blue one.
    BitBlt(mask.Dc(), 0, 0, 3, 1, sprite.Dc(), 0, 0, SRCCOPY);
    SetBkColor(sprite.Dc(), RGB(0, 0, 0));
    SetTextColor(sprite.Dc(), RGB(255, 255, 255));
    // With a black background and white text colour, mask 1 ANDs to black and mask 0 to white, so
    // the key pixels go black and the blue pixel is kept.
    BitBlt(sprite.Dc(), 0, 0, 3, 1, mask.Dc(), 0, 0, SRCAND);
    MemoryCanvas target(3, 1, RGB(0, 255, 0));
    SetBkColor(target.Dc(), RGB(255, 255, 255));
    SetTextColor(target.Dc(), RGB(0, 0, 0));
    // On the target, mask 1 ANDs with white and keeps the green, while mask 0 ANDs with black and
    // cuts a black hole where the sprite goes.
    BitBlt(target.Dc(), 0, 0, 3, 1, mask.Dc(), 0, 0, SRCAND);
    // OR-ing the blacked-out sprite leaves the green unchanged under black pixels and fills the
    // hole with blue.
    BitBlt(target.Dc(), 0, 0, 3, 1, sprite.Dc(), 0, 0, SRCPAINT);
    EXPECT_EQ(target.Picture(Legend()), "gbg");

    MemoryCanvas keyed(3, 1, RGB(0, 255, 0));
    MemoryCanvas again(3, 1, key);
    SetPixel(again.Dc(), 1, 0, RGB(0, 0, 255));
    // TransparentBlt gets the same result in one call by skipping each source pixel equal to the
    // key.
    EXPECT_TRUE(TransparentBlt(keyed.Dc(), 0, 0, 3, 1, again.Dc(), 0, 0, 3, 1, key));
    EXPECT_EQ(keyed.Picture(Legend()), "gbg");
}

TEST(GdiBlit, StretchNearestAndHalftone) {
    MemoryCanvas source(2, 1);
    SetPixel(source.Dc(), 0, 0, RGB(0, 0, 0));
    SetPixel(source.Dc(), 1, 0, RGB(255, 255, 255));
    // Nearest pixel: each source pixel doubled.
    MemoryCanvas nearest(4, 1, RGB(1, 1, 1));
    SetStretchBltMode(nearest.Dc(), COLORONCOLOR);
    // Nearest-pixel stretching maps target columns 0 to 3 onto source columns 0, 0, 1, 1.
    StretchBlt(nearest.Dc(), 0, 0, 4, 1, source.Dc(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(nearest.Picture(Legend()), "##..");
    // Area average going down: the two pixels into one grey.
    MemoryCanvas half(1, 1);
    SetStretchBltMode(half.Dc(), HALFTONE);
    StretchBlt(half.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, 2, 1, SRCCOPY);
    // Averaging black and white gives 127.5 per channel, which is expected to come out as 128.
    EXPECT_EQ(half.At(0, 0), RGB(128, 128, 128));
    // Going up by 3/2: the middle pixel straddles the edge.
    MemoryCanvas up(3, 1);
    SetStretchBltMode(up.Dc(), HALFTONE);
    // Each target pixel covers 2/3 of a source pixel: column 0 spans 0 to 0.67 (all black), column
    // 1 spans 0.67 to 1.33 (half each), and column 2 spans 1.33 to 2 (all white).
    StretchBlt(up.Dc(), 0, 0, 3, 1, source.Dc(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(up.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(up.At(1, 0), RGB(128, 128, 128));
    EXPECT_EQ(up.At(2, 0), RGB(255, 255, 255));
    // A flat colour stays exactly that colour at any scale.
    MemoryCanvas flat(7, 5, RGB(12, 34, 56));
    MemoryCanvas scaled(13, 3);
    SetStretchBltMode(scaled.Dc(), HALFTONE);
    StretchBlt(scaled.Dc(), 0, 0, 13, 3, flat.Dc(), 0, 0, 7, 5, SRCCOPY);
    // Averages of equal colours must not drift by rounding, even at uneven scales such as 7 to 13
    // and 5 to 3.
    EXPECT_EQ(scaled.CountNot(RGB(12, 34, 56)), 0);
}

TEST(GdiBlit, StretchMirrorsOnOppositeSigns) {
    MemoryCanvas source(3, 1);
    SetPixel(source.Dc(), 0, 0, RGB(255, 0, 0));
    SetPixel(source.Dc(), 1, 0, RGB(0, 255, 0));
    SetPixel(source.Dc(), 2, 0, RGB(0, 0, 255));
    MemoryCanvas target(3, 1);
    // A negative destination width against a positive source width mirrors the row, so source
    // column 0 (red) ends at target column 2.
    StretchBlt(target.Dc(), 2, 0, -3, 1, source.Dc(), 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(target.Picture(Legend()), "bgr");
}

TEST(GdiBlit, OverlappingCopyWithinOneBitmap) {
    MemoryCanvas canvas(5, 1);
    SetPixel(canvas.Dc(), 0, 0, RGB(255, 0, 0));
    SetPixel(canvas.Dc(), 1, 0, RGB(0, 255, 0));
    SetPixel(canvas.Dc(), 2, 0, RGB(0, 0, 255));
    // The source and destination overlap in one row, and the expected rrgb. needs the original
    // values: copying front to back would smear red across all of it.
    BitBlt(canvas.Dc(), 1, 0, 3, 1, canvas.Dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.Picture(Legend()), "rrgb.");
}

TEST(GdiBlit, ClipRegionsAndSourceBounds) {
    MemoryCanvas source(2, 2, RGB(0, 0, 0));
    MemoryCanvas target(4, 4);
    // The clip covers columns 1 to 3 and rows 0 to 2 of the 4 x 4 target.
    HRGN rgn = CreateRectRgn(1, 0, 4, 3);
    SelectClipRgn(target.Dc(), rgn);
    DeleteObject(rgn); // the context keeps its own copy
    // Source pixels outside the source bitmap are not transferred.
    BitBlt(target.Dc(), 0, 0, 4, 4, source.Dc(), 0, 0, SRCCOPY);
    // The 2 x 2 source (columns 0-1, rows 0-1) meets the clip only in column 1 of rows 0 and 1.
    EXPECT_EQ(target.Picture(Legend()), Rows({".#..", ".#..", "....", "...."}));
    // Save and restore bring the clip back.
    int saved = SaveDC(target.Dc());
    SelectClipRgn(target.Dc(), nullptr);
    // With the clip removed, the whole 2 x 2 block lands at columns 2-3, rows 2-3.
    BitBlt(target.Dc(), 2, 2, 2, 2, source.Dc(), 0, 0, SRCCOPY);
    RestoreDC(target.Dc(), saved);
    // After RestoreDC the clip is back, so of this block at columns 0-1, rows 2-3, only (1, 2)
    // falls inside.
    BitBlt(target.Dc(), 0, 2, 2, 2, source.Dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(target.Picture(Legend()), Rows({".#..", ".#..", ".###", "..##"}));
}

TEST(GdiBlit, BitmapBitsInTheDeclaredDepth) {
    // 16-bit bitmaps take 5-6-5 words.
    HBITMAP bitmap = CreateBitmap(2, 1, 1, 16, nullptr);
    // 0xF800 sets the five red bits and 0x001F the five blue bits of a 5-6-5 word.
    const WORD in[2] = {0xF800, 0x001F};
    EXPECT_EQ(SetBitmapBits(bitmap, sizeof(in), in), 4);
    WORD out[2] = {};
    EXPECT_EQ(GetBitmapBits(bitmap, sizeof(out), out), 4);
    EXPECT_EQ(out[0], 0xF800);
    EXPECT_EQ(out[1], 0x001F);
    BITMAP info;
    EXPECT_EQ(GetObject(bitmap, sizeof(info), &info), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(info.bmBitsPixel, 16);
    // Two pixels of two bytes make a 4-byte row.
    EXPECT_EQ(info.bmWidthBytes, 4);
    DeleteObject(bitmap);

    // Device-independent rows come bottom-up unless the height is negative.
    MemoryCanvas canvas(2, 2);
    SetPixel(canvas.Dc(), 0, 0, RGB(255, 0, 0));
    SetPixel(canvas.Dc(), 1, 1, RGB(0, 0, 255));
    BITMAPINFO bmi;
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 2;
    bmi.bmiHeader.biHeight = 2;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    // A 24-bit DIB row pads 2 x 3 = 6 bytes up to 8, so the second row starts at offset 8 and 16
    // bytes hold both rows.
    uint8_t rows[16] = {};
    EXPECT_EQ(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, 2, rows, &bmi, DIB_RGB_COLORS), 2);
    // Row 0 of the DIB is the bottom row: white, blue.
    const uint8_t bottom[6] = {255, 255, 255, 255, 0, 0};
    const uint8_t top[6] = {0, 0, 255, 255, 255, 255};
    EXPECT_EQ(std::memcmp(rows, bottom, 6), 0);
    EXPECT_EQ(std::memcmp(rows + 8, top, 6), 0);
}

TEST(GdiBlit, DibSectionsShareTheirMemory) {
    BITMAPINFO bmi;
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 3;
    bmi.bmiHeader.biHeight = -2; // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    SetPixel(dc, 2, 0, RGB(1, 2, 3));
    // A 32-bit DIB pixel reads 0x00RRGGBB, so RGB(1, 2, 3) gives 0x00010203, and index 2 is row 0,
    // column 2 because the rows are top-down.
    EXPECT_EQ(static_cast<uint32_t*>(bits)[2], 0x00010203u);
    static_cast<uint32_t*>(bits)[3] = 0x00FF0000; // row 1, column 0
    // The write through the pointer shows in GetPixel at once because the bitmap and the pointer
    // share one block of memory; 0x00FF0000 is red.
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
    // Win32 refuses to delete a selected bitmap.
    EXPECT_FALSE(DeleteObject(dib));
    SelectObject(dc, old);
    // Deletion succeeds once the old bitmap is selected back in its place.
    EXPECT_TRUE(DeleteObject(dib));
    DeleteDC(dc);
    bmi.bmiHeader.biBitCount = 8;
    // An 8-bit section is expected to fail, and on failure the out pointer is set to null instead
    // of keeping the earlier address.
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}
