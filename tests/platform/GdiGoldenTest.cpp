// A scene of every kind of pixel work that is fully ours (no glyphs), compared
// with a golden PNG. On a difference the actual picture is written beside the
// test binary.

#include "tests/platform/GdiTestSupport.h"
#include "tests/platform/ImagingTestFiles.h"

#include "platform/imaging/Picture.h"

using gdi_test::MemoryCanvas;
using gdi_test::Selected;

namespace {

// Draws fixed content at fixed coordinates on a 96 x 64 canvas, so changing any coordinate, colour
// or call here changes the golden picture; each pen, brush, region, icon and list it creates is
// released before it returns.
void DrawScene(HDC dc) {
    RECT all = {0, 0, 96, 64};
    HBRUSH back = CreateSolidBrush(RGB(240, 240, 224));
    FillRect(dc, &all, back);
    DeleteObject(back);

    // Shapes with a pen and a brush.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 128));
    HPEN wide = CreatePen(PS_SOLID, 2, RGB(128, 0, 0));
    HBRUSH fill = CreateSolidBrush(RGB(255, 200, 0));
    {
        Selected p(dc, pen), b(dc, fill);
        Rectangle(dc, 2, 2, 20, 14);
        Ellipse(dc, 22, 2, 40, 14);
        POINT star[5] = {{50, 2}, {56, 14}, {42, 6}, {58, 6}, {44, 14}};
        // WINDING also fills the star's centre, which the edges cross twice.
        SetPolyFillMode(dc, WINDING);
        Polygon(dc, star, 5);
        // The wide pen replaces the thin one for one line, and the thin pen is selected back
        // before the next line.
        SelectObject(dc, wide);
        MoveToEx(dc, 60, 2, nullptr);
        LineTo(dc, 76, 14);
        SelectObject(dc, pen);
        MoveToEx(dc, 78, 14, nullptr);
        LineTo(dc, 94, 2);
    }
    DeleteObject(pen);
    DeleteObject(wide);
    DeleteObject(fill);

    // Edges and a focus rectangle.
    RECT edge = {2, 16, 22, 30};
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    RECT sunk = {24, 16, 44, 30};
    DrawEdge(dc, &sunk, EDGE_SUNKEN, BF_RECT);
    RECT focus = {46, 16, 60, 30};
    DrawFocusRect(dc, &focus);

    // A checker stretched both ways.
    MemoryCanvas checker(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(checker.Dc(), x, y, (x + y) % 2 ? RGB(0, 0, 0) : RGB(0, 160, 255));
    SetStretchBltMode(dc, COLORONCOLOR);
    // 4 to 14 is a factor of 3.5, so the nearest-pixel copy gets uneven blocks of three and four
    // pixels while the halftone copy blends the edges.
    StretchBlt(dc, 62, 16, 14, 14, checker.Dc(), 0, 0, 4, 4, SRCCOPY);
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, 78, 16, 14, 14, checker.Dc(), 0, 0, 4, 4, SRCCOPY);

    // Raster operations of a gradient over stripes, under a clip region and
    // moved by the origins.
    MemoryCanvas gradient(16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            SetPixel(gradient.Dc(), x, y, RGB(x * 16, y * 20, 128));
    // SaveDC and RestoreDC bracket the origin and clip changes, so the icon section below draws in
    // plain coordinates with no clip.
    int saved = SaveDC(dc);
    SetViewportOrgEx(dc, 2, 32, nullptr);
    HRGN clip = CreateEllipticRgn(0, 32, 94, 64);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    const DWORD rops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, NOTSRCCOPY};
    for (int i = 0; i < 5; ++i) {
        // Stripes are 16 wide and 18 apart in logical units; the viewport origin puts stripe 4 at
        // device x 74 to 90, from y 32.
        RECT stripe = {i * 18, 0, i * 18 + 16, 6};
        FillRect(dc, &stripe, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        // Each gradient block covers its grey stripe's lower rows (2 to 5) and plain background
        // below them, so every operation shows over both.
        BitBlt(dc, i * 18, 2, 16, 12, gradient.Dc(), 0, 0, rops[i]);
    }
    RestoreDC(dc, saved);

    // A masked icon and an image list entry.
    MemoryCanvas colour(8, 8, RGB(0, 0, 0));
    // The mask starts at 1 (transparent) and the two diagonals are set to 0, so only the X is
    // opaque.
    MemoryCanvas mask(8, 8, RGB(255, 255, 255), 1);
    for (int i = 0; i < 8; ++i) {
        SetPixel(colour.Dc(), i, i, RGB(255, 0, 0));
        SetPixel(colour.Dc(), 7 - i, i, RGB(0, 128, 0));
        SetPixel(mask.Dc(), i, i, RGB(0, 0, 0));
        SetPixel(mask.Dc(), 7 - i, i, RGB(0, 0, 0));
    }
    ICONINFO info;
    info.fIcon = TRUE;
    info.hbmColor = colour.Bitmap();
    info.hbmMask = mask.Bitmap();
    HICON icon = CreateIconIndirect(&info);
    DrawIconEx(dc, 4, 48, icon, 0, 0, 0, nullptr, DI_NORMAL);
    // A size of 0, 0 draws the icon at its own 8 x 8; this call stretches it to 12 x 12.
    DrawIconEx(dc, 14, 46, icon, 12, 12, 0, nullptr, DI_NORMAL);
    HIMAGELIST list = ImageList_Create(8, 8, ILC_COLORDDB | ILC_MASK, 1, 1);
    ImageList_AddIcon(list, icon);
    ImageList_Draw(list, 0, dc, 86, 52, ILD_TRANSPARENT);
    ImageList_Destroy(list);
    // The disabled state draws the same icon embossed.
    DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 74, 52, 0, 0, DST_ICON | DSS_DISABLED);
    DestroyIcon(icon);
}

} // namespace

TEST(GdiGolden, SceneMatchesItsPicture) {
    MemoryCanvas canvas(96, 64);
    DrawScene(canvas.Dc());
    const std::string golden = std::string(QORV_TEST_DATA_DIR) + "/golden/gdi_scene.png";
    imaging_test::Bytes bytes = imaging_test::ReadFileBytes(golden);
    platform::imaging::Picture expected;
    bool loaded = expected.Decode(bytes.data(), bytes.size(), platform::imaging::ImageFormat::Png);
    int differences = 0;
    // A golden picture that is missing, cannot be decoded or has the wrong size counts as a
    // failure without any pixel comparison.
    if (loaded && expected.Width() == 96u && expected.Height() == 64u) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x) {
                uint32_t want =
                    expected.PixelBgra(0, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFFFFFF;
                // The bool adds 1 for each pixel that differs.
                differences += platform::gdi::ColorRefFromPixel(want) != canvas.At(x, y);
            }
    }
    if (!loaded || differences > 0) {
        std::string actual = "gdi_scene.actual.png";
        platform::gdi::SaveBitmapPng(canvas.Bitmap(), actual);
        ADD_FAILURE() << (loaded ? std::to_string(differences) + " pixels differ" : "no golden picture")
                      << "; the actual picture is " << actual;
    }
}
