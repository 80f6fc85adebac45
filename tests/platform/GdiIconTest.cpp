// Icons with masks, DrawState and image lists.

#include "tests/platform/GdiTestSupport.h"

using gdi_test::Legend;
using gdi_test::MemoryCanvas;
using gdi_test::Rows;

namespace {

// A 3 x 2 icon: red, blue, transparent / transparent, green, red.
HICON MakeIcon() {
    // Pixels that are not set stay black, which is what the two transparent positions hold in the
    // colour bitmap.
    MemoryCanvas colour(3, 2, RGB(0, 0, 0));
    SetPixel(colour.Dc(), 0, 0, RGB(255, 0, 0));
    SetPixel(colour.Dc(), 1, 0, RGB(0, 0, 255));
    SetPixel(colour.Dc(), 1, 1, RGB(0, 255, 0));
    SetPixel(colour.Dc(), 2, 1, RGB(255, 0, 0));
    // Mask 0 draws the colour pixel and mask 1 keeps the destination, so (2, 0) and (0, 1) are
    // transparent.
    MemoryCanvas mask(3, 2, RGB(0, 0, 0), 1);
    SetPixel(mask.Dc(), 2, 0, RGB(255, 255, 255));
    SetPixel(mask.Dc(), 0, 1, RGB(255, 255, 255));
    ICONINFO info;
    info.fIcon = TRUE;
    info.hbmColor = colour.Bitmap();
    info.hbmMask = mask.Bitmap();
    // Both canvases are destroyed on return while the icon is drawn later, which relies on
    // CreateIconIndirect keeping its own copies of the bitmaps.
    return CreateIconIndirect(&info);
}

} // namespace

TEST(GdiIcon, MasksLeaveTheBackgroundVisible) {
    HICON icon = MakeIcon();
    ASSERT_NE(icon, nullptr);
    MemoryCanvas canvas(4, 3);
    EXPECT_TRUE(DrawIconEx(canvas.Dc(), 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
    // Drawn at (1, 1), the transparent pixels leave the white canvas showing.
    EXPECT_EQ(canvas.Picture(Legend()), Rows({"....", ".rb.", "..gr"}));
    // Stretched to twice the size.
    MemoryCanvas big(6, 4);
    DrawIconEx(big.Dc(), 0, 0, icon, 6, 4, 0, nullptr, DI_NORMAL);
    // 3 x 2 to 6 x 4 doubles each pixel in both directions.
    EXPECT_EQ(big.Picture(Legend()), Rows({"rrbb..", "rrbb..", "..ggrr", "..ggrr"}));
    // DrawIcon draws at the standard icon size.
    MemoryCanvas standard(32, 32);
    DrawIcon(standard.Dc(), 0, 0, icon);
    // At 32 x 32, pixel (31, 31) samples source pixel (2, 1), which is red.
    EXPECT_EQ(standard.At(31, 31), RGB(255, 0, 0));
    // The icon's bitmaps come back as copies.
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP mask;
    GetObject(info.hbmMask, sizeof(mask), &mask);
    EXPECT_EQ(mask.bmBitsPixel, 1);
    EXPECT_EQ(mask.bmWidth, 3);
    // An icon's hot spot is its centre, and 3 / 2 = 1.
    EXPECT_EQ(info.xHotspot, 1u);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    HICON copy = CopyIcon(icon);
    EXPECT_TRUE(DestroyIcon(icon));
    // Once destroyed, the handle is refused by a second DestroyIcon and by DrawIcon, while the
    // copy made earlier still draws.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIcon(canvas.Dc(), 0, 0, icon));
    EXPECT_TRUE(DrawIcon(canvas.Dc(), 0, 0, copy));
    DestroyIcon(copy);
}

TEST(GdiIcon, DisabledStateIsEmbossed) {
    HICON icon = MakeIcon();
    MemoryCanvas canvas(5, 4, RGB(0, 0, 0));
    // Drawn at (1, 1), the opaque pixels appear in the shadow colour, and a highlight copy one
    // pixel right and down shows only where the shadow does not cover it.
    EXPECT_TRUE(DrawState(canvas.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 1, 1, 0, 0,
                          DST_ICON | DSS_DISABLED));
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT), shadow = GetSysColor(COLOR_3DSHADOW);
    std::map<COLORREF, char> legend = {{RGB(0, 0, 0), '.'}, {light, 'h'}, {shadow, 's'}};
    EXPECT_EQ(canvas.Picture(legend), Rows({".....", ".ss..", "..ss.", "...hh"}));
    // A monochrome state paints the shape in the brush's colour.
    canvas.Fill(RGB(0, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // The four opaque pixels (0, 0), (1, 0), (1, 1) and (2, 1) are painted blue.
    DrawState(canvas.Dc(), blue, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0, DST_ICON | DSS_MONO);
    EXPECT_EQ(canvas.Picture({{RGB(0, 0, 0), '.'}, {RGB(0, 0, 255), 'b'}}),
              Rows({"bb...", ".bb..", ".....", "....."}));
    DeleteObject(blue);
    // Text and bitmaps draw in their normal state.
    MemoryCanvas text(40, 20);
    // For DST_TEXT the lParam is the string and the wParam its length; the second call passes 0
    // and still draws.
    EXPECT_TRUE(
        DrawState(text.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("ab"), 2, 0, 0, 0, 0, DST_TEXT));
    EXPECT_GT(text.CountNot(RGB(255, 255, 255)), 0);
    text.Fill(RGB(255, 255, 255));
    EXPECT_TRUE(DrawState(text.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("ab"), 0, 0, 0, 0, 0,
                          DST_TEXT | DSS_DISABLED));
    EXPECT_GT(text.CountNot(RGB(255, 255, 255)), 0);
    DestroyIcon(icon);
}

TEST(GdiIcon, ImageListsAddDrawAndGiveIcons) {
    // Images are 2 x 1, with room for four at first and growth by one.
    HIMAGELIST list = ImageList_Create(2, 1, ILC_COLORDDB | ILC_MASK, 4, 1);
    ASSERT_NE(list, nullptr);
    // A strip of two images; white is the mask colour.
    MemoryCanvas strip(4, 1);
    SetPixel(strip.Dc(), 0, 0, RGB(255, 0, 0));
    SetPixel(strip.Dc(), 3, 0, RGB(0, 0, 255));
    // The 4-pixel strip splits into two 2-pixel images with white masked out, and the call returns
    // the first new index, 0.
    EXPECT_EQ(ImageList_AddMasked(list, strip.Bitmap(), RGB(255, 255, 255)), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    HICON icon = MakeIcon();
    // The 3 x 2 icon goes in as index 2, and the list's image size stays 2 x 1.
    EXPECT_EQ(ImageList_AddIcon(list, icon), 2);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(cx, 2);
    EXPECT_EQ(cy, 1);

    MemoryCanvas canvas(6, 1, RGB(0, 255, 0));
    EXPECT_TRUE(ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_TRANSPARENT));
    EXPECT_TRUE(ImageList_Draw(list, 1, canvas.Dc(), 2, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Draw(list, 2, canvas.Dc(), 4, 0, ILD_TRANSPARENT));
    // No background colour is set, so white masked pixels show green even in ILD_NORMAL, as at
    // column 2.
    EXPECT_EQ(canvas.Picture(Legend()), "rggbrb");
    // With a background colour the masked pixels take it.
    ImageList_SetBkColor(list, RGB(0, 0, 0));
    ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_NORMAL);
    // With a black background colour, the masked pixel (1, 0) of image 0 is filled black.
    EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 0));
    // Only indices 0 to 2 exist, so drawing index 3 fails.
    EXPECT_FALSE(ImageList_Draw(list, 3, canvas.Dc(), 0, 0, ILD_NORMAL));

    // An icon from the list keeps the mask.
    HICON fromList = ImageList_GetIcon(list, 1, ILD_NORMAL);
    ASSERT_NE(fromList, nullptr);
    MemoryCanvas drawn(2, 1, RGB(0, 255, 0));
    DrawIconEx(drawn.Dc(), 0, 0, fromList, 0, 0, 0, nullptr, DI_NORMAL);
    // Image 1 is masked white and then blue, so the green canvas shows at column 0.
    EXPECT_EQ(drawn.Picture(Legend()), "gb");
    DestroyIcon(fromList);
    DestroyIcon(icon);

    EXPECT_TRUE(ImageList_Remove(list, 0));
    // Removing one of the three images leaves two.
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    EXPECT_TRUE(ImageList_RemoveAll(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    // A bitmap narrower than one image adds nothing.
    MemoryCanvas narrow(1, 1);
    // The 1-pixel bitmap is narrower than a 2-pixel image, so the call returns -1.
    EXPECT_EQ(ImageList_Add(list, narrow.Bitmap(), nullptr), -1);
    EXPECT_TRUE(ImageList_Destroy(list));
    // The destroyed list's handle then reports a count of 0.
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
}

TEST(GdiIcon, GreyIconsFromTheIconsOwnBits) {
    // What the hover button does for its grey icon: read the colour bits,
    // turn every non-black pixel grey, make an icon with the same mask.
    HICON icon = MakeIcon();
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bmi;
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 3;
    // A negative height reads the rows top-down, so bits[0] to bits[2] are row 0.
    bmi.bmiHeader.biHeight = -2;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    uint32_t bits[6] = {};
    ASSERT_EQ(GetDIBits(dc, info.hbmColor, 0, 2, bits, &bmi, DIB_RGB_COLORS), 2);
    for (uint32_t& p : bits) {
        // Black pixels stay black, and this includes the two transparent positions.
        if ((p & 0xFFFFFF) == 0)
            continue;
        // Luma weights on red (255, 0, 0) give 0.299 x 255 = 76.2, which truncates to 76.
        int grey =
            static_cast<int>(0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF));
        // Multiplying by 0x010101 puts the grey value in all three colour bytes.
        p = static_cast<uint32_t>(grey * 0x010101);
    }
    ASSERT_EQ(SetDIBits(dc, info.hbmColor, 0, 2, bits, &bmi, DIB_RGB_COLORS), 2);
    // info still holds the original mask, so the grey icon keeps the same transparent pixels.
    HICON grey = CreateIconIndirect(&info);
    MemoryCanvas canvas(3, 2, RGB(255, 255, 255));
    DrawIconEx(canvas.Dc(), 0, 0, grey, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.At(0, 0), RGB(76, 76, 76));
    EXPECT_EQ(canvas.At(2, 0), RGB(255, 255, 255)); // still transparent
    // The bitmaps from GetIconInfo belong to the caller and are deleted only after the grey icon
    // has been made and drawn.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DeleteDC(dc);
    DestroyIcon(grey);
    DestroyIcon(icon);
}
