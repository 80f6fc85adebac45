// Drawing objects and device contexts: handles, selection, deletion, stock
// objects, saved states, device capabilities and the system tables.

#include "tests/platform/GdiTestSupport.h"

using gdi_test::MemoryCanvas;
using gdi_test::Selected;

// Checks the lifecycle of drawing objects and device contexts: what SelectObject displaces and
// refuses, how deletion treats stale, stock, selected and wrong-kind handles, how compatible
// bitmaps follow a context, and how SaveDC and RestoreDC stack states. Also covers screen
// capabilities set through ScopedScreenSettings, the shared system colour and metric table,
// surface contexts clipped to a visible region, and region arithmetic. MemoryCanvas from the
// support header gives most tests a 32-bit memory context that is torn down at scope exit.
TEST(GdiObjects, SelectObjectAnswersTheDisplacedObject) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ first = SelectObject(dc, red);
    // A fresh memory context starts with the stock black pen, so the first selection hands that
    // back.
    EXPECT_EQ(first, GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, blue), red);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), blue);
    EXPECT_EQ(SelectObject(dc, first), blue);
    // A new memory context holds the 1 x 1 monochrome bitmap.
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    BITMAP info;
    ASSERT_GT(GetObject(bitmap, sizeof(info), &info), 0);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // Both pens were swapped out at 306 when the original pen went back in, so they are no longer
    // selected when deleted.
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, StaleAndWrongHandlesAreRefused) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_TRUE(DeleteObject(brush));
    // The second delete of the same handle is refused, and the stale handle is refused by
    // SelectObject and FillRect below, as is a made-up value.
    EXPECT_FALSE(DeleteObject(brush));
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(dc, brush), nullptr);
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
    RECT r = {0, 0, 1, 1};
    EXPECT_EQ(FillRect(dc, &r, brush), 0);
    // A context is not a drawing object and a bitmap is not a context.
    EXPECT_FALSE(DeleteObject(dc));
    HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, nullptr);
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(bitmap)));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    // Once the context is deleted, its handle answers 0 for a capability that a live context
    // reports as 32.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0);
    DeleteObject(bitmap);
    // Stock objects survive DeleteObject.
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    // DeleteObject reports success on a stock brush, yet the handle still has the brush type
    // afterwards.
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_EQ(GetObjectType(white), static_cast<DWORD>(OBJ_BRUSH));
}

TEST(GdiObjects, ObjectsSelectedAtDeletionStayUsable) {
    MemoryCanvas canvas(2, 1);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(canvas.Dc(), brush);
    // Deleting the brush while it is selected succeeds, and the brush still paints the PATCOPY
    // fill red. Selecting the stock white brush afterwards moves it out of the context before the
    // canvas is torn down.
    EXPECT_TRUE(DeleteObject(brush));
    PatBlt(canvas.Dc(), 0, 0, 2, 1, PATCOPY);
    EXPECT_EQ(canvas.At(1, 0), RGB(255, 0, 0));
    SelectObject(canvas.Dc(), GetStockObject(WHITE_BRUSH));
}

TEST(GdiObjects, ABitmapIsSelectedIntoOneContextAtATime) {
    MemoryCanvas canvas(2, 2);
    HDC other = CreateCompatibleDC(nullptr);
    // The canvas bitmap is already selected into the canvas's own context, so another context is
    // refused it, and DeleteObject is refused while it is selected.
    EXPECT_EQ(SelectObject(other, canvas.Bitmap()), nullptr);
    EXPECT_FALSE(DeleteObject(canvas.Bitmap()));
    DeleteDC(other);
}

TEST(GdiObjects, CompatibleBitmapsFollowTheContext) {
    // A bitmap compatible with a fresh memory context is monochrome, as in Win32.
    HDC fresh = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(fresh, 4, 4);
    BITMAP info;
    GetObject(mono, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // One compatible with a context holding a colour bitmap has colour.
    MemoryCanvas canvas(1, 1);
    HBITMAP colour = CreateCompatibleBitmap(canvas.Dc(), 4, 4);
    GetObject(colour, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // A row of 4 pixels at 32 bits is 4 x 4 = 16 bytes.
    EXPECT_EQ(info.bmWidthBytes, 16);
    DeleteObject(mono);
    DeleteObject(colour);
    DeleteDC(fresh);
}

TEST(GdiObjects, SaveAndRestoreTheState) {
    MemoryCanvas canvas(1, 1);
    HDC dc = canvas.Dc();
    SetTextColor(dc, RGB(1, 1, 1));
    int first = SaveDC(dc);
    SetTextColor(dc, RGB(2, 2, 2));
    SetBkMode(dc, TRANSPARENT);
    int second = SaveDC(dc);
    // Each SaveDC returns the next level number, one above the last.
    EXPECT_EQ(second, first + 1);
    SetTextColor(dc, RGB(3, 3, 3));
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetTextColor(dc), RGB(2, 2, 2));
    // Restoring to the first level also drops the second, so the text colour goes back to 1,1,1.
    // The background mode goes back to OPAQUE because TRANSPARENT was set after that save.
    EXPECT_TRUE(RestoreDC(dc, first));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 1, 1));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    // Both saved states are gone now, so neither the first level number nor -1 has anything left
    // to restore.
    EXPECT_FALSE(RestoreDC(dc, first));
    EXPECT_FALSE(RestoreDC(dc, -1));
}

TEST(GdiObjects, DeviceCapsDescribeTheScreenAndCanBeSet) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The defaults without ScopedScreenSettings are a 32-bit, 96-dpi screen with no palette, and
    // 1024 pixels wide as checked after the scope.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    {
        platform::gdi::ScreenSettings settings;
        settings.width = 800;
        settings.height = 600;
        settings.dpi = 120;
        settings.bitsPerPixel = 16;
        // The settings apply only while scoped exists; after the block HORZRES is back at 1024.
        platform::gdi::ScopedScreenSettings scoped(settings);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
        // Compatible bitmaps of a 16-bit display take 16-bit bits.
        MemoryCanvas canvas(1, 1);
        HBITMAP bitmap = CreateCompatibleBitmap(canvas.Dc(), 2, 2);
        BITMAP info;
        GetObject(bitmap, sizeof(info), &info);
        // The memory context holds MemoryCanvas's 32-bit bitmap, and its compatible bitmap follows
        // that bitmap, not the 16-bit screen.
        EXPECT_EQ(info.bmBitsPixel, 32); // like the bitmap selected in the context
        HDC window =
            platform::gdi::CreateSurfaceDC(platform::gdi::FindBitmap(bitmap), POINT{}, nullptr, nullptr);
        HBITMAP display = CreateCompatibleBitmap(window, 2, 2);
        GetObject(display, sizeof(info), &info);
        EXPECT_EQ(info.bmBitsPixel, 16);
        DeleteDC(window);
        DeleteObject(display);
        DeleteObject(bitmap);
    }
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
    DeleteDC(dc);
}

TEST(GdiObjects, SystemColoursAndMetricsComeFromOneTable) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), RGB(0, 0, 0));
    // The flat menu look: the face and menu colours differ.
    EXPECT_NE(GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_MENU));
    // Indices below and above the table give 0 and not an error.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(1000), 0u);
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 19);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    HBRUSH face = GetSysColorBrush(COLOR_3DFACE);
    // Each call for the same index hands back one shared brush, whose colour matches GetSysColor.
    EXPECT_EQ(face, GetSysColorBrush(COLOR_3DFACE));
    LOGBRUSH lb;
    GetObject(face, sizeof(lb), &lb);
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_3DFACE));
}

TEST(GdiObjects, SurfaceContextsDrawAtTheirOriginWithinTheirVisibleRegion) {
    // What the window layer does: a context on a window surface whose client
    // area starts at (2, 1), showing only part of it.
    auto surface = std::make_shared<platform::gdi::Bitmap>(6, 4, 32);
    surface->Pixels().Fill(0x00FFFFFF);
    platform::gdi::Region visible = platform::gdi::Region::FromRect(RECT{0, 0, 3, 2});
    // Drawing is clipped to the visible rectangle {0, 0, 3, 2} and shifted by the origin (2, 1),
    // so of the fill from -10 to 10 only surface columns 2 to 4 of rows 1 and 2 turn black.
    HDC dc = platform::gdi::CreateSurfaceDC(surface, POINT{2, 1}, &visible, nullptr);
    RECT all = {-10, -10, 10, 10};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    std::string picture;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x)
            picture += (surface->Pixels().At(x, y) & 0xFFFFFF) ? '.' : '#';
        picture += '|';
    }
    EXPECT_EQ(picture, "......|..###.|..###.|......|");
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
    // A surface context starts with the stock white brush selected.
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
    // Bitmaps go into memory contexts only.
    HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, nullptr);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(GdiObjects, RegionsCombineAndAnswerPoints) {
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateRectRgn(2, 2, 6, 6);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    // a is 0..4 and b is 2..6 on both axes, so AND gives one rectangle from 2 to 4, while the
    // other modes leave L-shaped or split areas that count as complex.
    EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), SIMPLEREGION);
    RECT box;
    GetRgnBox(out, &box);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(out, 5, 5));
    EXPECT_FALSE(PtInRegion(out, 5, 0));
    EXPECT_EQ(CombineRgn(out, a, b, RGN_DIFF), COMPLEXREGION);
    // (3, 3) lies in both rectangles, so DIFF drops it; in XOR, (2, 2) is in both and drops out,
    // while (5, 2) is only in b.
    EXPECT_FALSE(PtInRegion(out, 3, 3));
    EXPECT_TRUE(PtInRegion(out, 3, 1));
    EXPECT_EQ(CombineRgn(out, a, b, RGN_XOR), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(out, 2, 2));
    EXPECT_TRUE(PtInRegion(out, 5, 2));
    HRGN c = CreateRectRgn(0, 0, 4, 4);
    EXPECT_TRUE(EqualRgn(a, c));
    OffsetRgn(c, 1, 0);
    EXPECT_FALSE(EqualRgn(a, c));
    // A triangle: points inside and outside, edges on the right excluded.
    POINT triangle[3] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN t = CreatePolygonRgn(triangle, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(t, 1, 1));
    EXPECT_TRUE(PtInRegion(t, 0, 8));
    // Points with x + y = 10, such as (1, 9), lie on the hypotenuse and count as outside. So does
    // the vertex (10, 0) on the right edge.
    EXPECT_FALSE(PtInRegion(t, 1, 9));
    EXPECT_FALSE(PtInRegion(t, 9, 9));
    EXPECT_FALSE(PtInRegion(t, 10, 0));
    RECT probe = {8, 8, 20, 20};
    // Every point of the probe has x + y of at least 16, so none of it overlaps the triangle.
    EXPECT_FALSE(RectInRegion(t, &probe));
    // A null second source region makes CombineRgn fail with ERROR.
    EXPECT_EQ(CombineRgn(out, a, nullptr, RGN_AND), ERROR);
    for (HRGN r : {a, b, out, c, t})
        DeleteObject(r);
    // A region is no brush.
    EXPECT_EQ(FillRgn(nullptr, a, nullptr), FALSE);
}
