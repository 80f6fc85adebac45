// Lines, shapes, fills, edges and focus rectangles, pixel by pixel.

#include "tests/platform/GdiTestSupport.h"

using gdi_test::Legend;
using gdi_test::MemoryCanvas;
using gdi_test::Rows;
using gdi_test::Selected;

namespace {

// Owns one solid pen and one solid brush and deletes both on destruction; each test declares it
// before its Selected guards, so those guards are destroyed first.
struct Pens {
    HPEN pen;
    HBRUSH brush;
    Pens(COLORREF penColor, COLORREF brushColor, int width = 1)
        : pen(CreatePen(PS_SOLID, width, penColor)), brush(CreateSolidBrush(brushColor)) {}
    ~Pens() {
        DeleteObject(pen);
        DeleteObject(brush);
    }
};

} // namespace

TEST(GdiDraw, LinesLeaveOutTheirEndPoint) {
    MemoryCanvas canvas(6, 5);
    MoveToEx(canvas.Dc(), 0, 0, nullptr);
    // From (0, 0) to (5, 0) this paints columns 0 to 4, and column 5 stays white.
    LineTo(canvas.Dc(), 5, 0); // horizontal
    MoveToEx(canvas.Dc(), 0, 1, nullptr);
    // The diagonal paints (0, 1), (1, 2) and (2, 3) but not (3, 4), though the current position
    // still moves to (3, 4).
    LineTo(canvas.Dc(), 3, 4); // diagonal
    POINT pos;
    GetCurrentPositionEx(canvas.Dc(), &pos);
    EXPECT_EQ(pos.x, 3);
    EXPECT_EQ(pos.y, 4);
    EXPECT_EQ(canvas.Picture(Legend()), Rows({
                                            "#####.",
                                            "#.....",
                                            ".#....",
                                            "..#...",
                                            "......",
                                        }));
}

TEST(GdiDraw, RectangleFramesWithPenAndFillsWithBrush) {
    MemoryCanvas canvas(6, 5);
    Pens tools(RGB(0, 0, 0), RGB(255, 0, 0));
    Selected pen(canvas.Dc(), tools.pen), brush(canvas.Dc(), tools.brush);
    // Right and bottom are exclusive, so (0, 0, 5, 4) covers columns 0-4 and rows 0-3, with the
    // pen on the outer ring and the brush inside.
    Rectangle(canvas.Dc(), 0, 0, 5, 4);
    EXPECT_EQ(canvas.Picture(Legend()), Rows({
                                            "#####.",
                                            "#rrr#.",
                                            "#rrr#.",
                                            "#####.",
                                            "......",
                                        }));
}

TEST(GdiDraw, RectangleWithoutPenFillsOnePixelLess) {
    MemoryCanvas canvas(5, 4);
    Pens tools(RGB(0, 0, 0), RGB(0, 0, 255));
    Selected pen(canvas.Dc(), GetStockObject(NULL_PEN)), brush(canvas.Dc(), tools.brush);
    // Without a pen the fill still stops short of right and bottom: (1, 1, 5, 4) fills columns 1-3
    // and rows 1-2.
    Rectangle(canvas.Dc(), 1, 1, 5, 4);
    EXPECT_EQ(canvas.Picture(Legend()), Rows({
                                            ".....",
                                            ".bbb.",
                                            ".bbb.",
                                            ".....",
                                        }));
}

TEST(GdiDraw, FillFrameAndInvertRect) {
    MemoryCanvas canvas(6, 5);
    Pens tools(RGB(0, 0, 0), RGB(0, 255, 0));
    RECT r = {1, 1, 5, 4};
    FillRect(canvas.Dc(), &r, tools.brush);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // FrameRect draws a one-pixel border just inside r, on the same exclusive edges as FillRect,
    // so the green is left only at columns 2-3 of row 2.
    FrameRect(canvas.Dc(), &r, black);
    RECT corner = {0, 0, 2, 2};
    // Inverting the corner turns the frame's black pixel at (1, 1) white and the white pixels
    // around it black.
    InvertRect(canvas.Dc(), &corner);
    EXPECT_EQ(
        canvas.Picture(
            {{RGB(255, 255, 255), '.'}, {RGB(0, 0, 0), '#'}, {RGB(0, 255, 0), 'g'}, {RGB(255, 0, 255), 'm'}}),
        Rows({
            "##....",
            "#.###.",
            ".#gg#.",
            ".####.",
            "......",
        }));
    // A system colour index + 1 stands for its brush.
    RECT one = {5, 4, 6, 5};
    FillRect(canvas.Dc(), &one, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EXPECT_EQ(canvas.At(5, 4), GetSysColor(COLOR_BTNFACE));
}

TEST(GdiDraw, EllipseAndPolygon) {
    MemoryCanvas canvas(9, 9);
    Pens tools(RGB(0, 0, 0), RGB(255, 0, 0));
    Selected pen(canvas.Dc(), tools.pen), brush(canvas.Dc(), tools.brush);
    // Ellipse uses the same exclusive right and bottom, so (0, 0, 9, 9) fits the 9 x 9 canvas
    // exactly.
    Ellipse(canvas.Dc(), 0, 0, 9, 9);
    EXPECT_EQ(canvas.Picture(Legend()), Rows({
                                            "..#####..",
                                            ".##rrr##.",
                                            "##rrrrr##",
                                            "#rrrrrrr#",
                                            "#rrrrrrr#",
                                            "#rrrrrrr#",
                                            "##rrrrr##",
                                            ".##rrr##.",
                                            "..#####..",
                                        }));
    // The canvas is refilled so the triangle is checked alone, and the pen and brush stay
    // selected.
    canvas.Fill(RGB(255, 255, 255));
    POINT triangle[3] = {{0, 0}, {6, 0}, {0, 6}};
    // Each vertex starts an edge, so unlike a single LineTo the corners (6, 0) and (0, 6) are
    // painted, and the closing edge runs back to (0, 0).
    Polygon(canvas.Dc(), triangle, 3);
    EXPECT_EQ(canvas.Picture(Legend()), Rows({
                                            "#######..",
                                            "#rrrr#...",
                                            "#rrr#....",
                                            "#rr#.....",
                                            "#r#......",
                                            "##.......",
                                            "#........",
                                            ".........",
                                            ".........",
                                        }));
}

TEST(GdiDraw, PenStylesAndRop2) {
    MemoryCanvas canvas(12, 2);
    HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    {
        Selected pen(canvas.Dc(), dot);
        SetBkMode(canvas.Dc(), TRANSPARENT);
        MoveToEx(canvas.Dc(), 0, 0, nullptr);
        // The dots come out as runs of three pixels and gaps of three over the 12 columns, and in
        // transparent mode the gaps keep the white canvas.
        LineTo(canvas.Dc(), 12, 0);
        // An opaque background paints the gaps in the background colour.
        SetBkMode(canvas.Dc(), OPAQUE);
        SetBkColor(canvas.Dc(), RGB(255, 0, 0));
        MoveToEx(canvas.Dc(), 0, 1, nullptr);
        LineTo(canvas.Dc(), 12, 1);
    }
    DeleteObject(dot);
    EXPECT_EQ(canvas.Picture(Legend()), Rows({"###...###...", "###rrr###rrr"}));

    // XOR twice restores the pixels.
    MemoryCanvas xorCanvas(4, 1, RGB(10, 20, 30));
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    Selected pen(xorCanvas.Dc(), white);
    // XOR with white inverts each channel: 255 - 10 = 245, 255 - 20 = 235, 255 - 30 = 225.
    SetROP2(xorCanvas.Dc(), R2_XORPEN);
    MoveToEx(xorCanvas.Dc(), 0, 0, nullptr);
    LineTo(xorCanvas.Dc(), 3, 0);
    EXPECT_EQ(xorCanvas.At(1, 0), RGB(245, 235, 225));
    // The end point (3, 0) is left out, so it keeps its original colour.
    EXPECT_EQ(xorCanvas.At(3, 0), RGB(10, 20, 30));
    MoveToEx(xorCanvas.Dc(), 0, 0, nullptr);
    LineTo(xorCanvas.Dc(), 3, 0);
    // The same line XORed again restores each pixel it touched.
    EXPECT_EQ(xorCanvas.At(1, 0), RGB(10, 20, 30));
    // The stock pen replaces the white one so that white is no longer selected when it is deleted.
    SelectObject(xorCanvas.Dc(), GetStockObject(BLACK_PEN));
    DeleteObject(white);
}

TEST(GdiDraw, PatternBrushFollowsTheBrushOrigin) {
    // A 2 x 2 checker: black where the monochrome pattern is 0 (text colour),
    // white where it is 1 (background colour).
    const BYTE bits[4] = {0x40, 0x00, 0x80, 0x00}; // rows 01 and 10, 16-bit aligned
    HBITMAP pattern = CreateBitmap(2, 2, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern); // the brush keeps its own copy
    MemoryCanvas canvas(4, 2);
    SetTextColor(canvas.Dc(), RGB(255, 0, 0));
    SetBkColor(canvas.Dc(), RGB(0, 0, 255));
    RECT r = {0, 0, 4, 1};
    // Row 0 uses pattern row 0, bits 0 then 1, repeated every two columns: text colour (red), then
    // background colour (blue).
    FillRect(canvas.Dc(), &r, brush);
    // With origin x = 1, column x reads pattern column (x - 1) mod 2, so column 0 reads pattern
    // column 1.
    SetBrushOrgEx(canvas.Dc(), 1, 0, nullptr);
    RECT r2 = {0, 1, 4, 2};
    FillRect(canvas.Dc(), &r2, brush);
    DeleteObject(brush);
    // Row 1 uses pattern row "10" shifted by the origin, which gives "01" again.
    EXPECT_EQ(canvas.Picture(Legend()), Rows({"rbrb", "rbrb"}));
}

TEST(GdiDraw, EdgesFocusRectangleAnd3dRect) {
    MemoryCanvas canvas(5, 4);
    RECT r = {0, 0, 5, 4};
    // BF_ADJUST shrinks the rectangle by the two-pixel raised edge on each side: 0 + 2 = 2, 5 - 2
    // = 3, and 4 - 2 = 2 for both top and bottom, which leaves zero height.
    DrawEdge(canvas.Dc(), &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 2);
    // The outer ring uses the light colour top-left and the dark shadow bottom-right; the inner
    // ring uses the highlight and the shadow.
    EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.At(4, 3), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.At(1, 1), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(canvas.At(3, 2), GetSysColor(COLOR_3DSHADOW));

    MemoryCanvas focus(4, 3);
    RECT f = {0, 0, 4, 3};
    // The focus frame draws alternating pixels along each edge.
    DrawFocusRect(focus.Dc(), &f);
    EXPECT_EQ(focus.Picture(Legend()), Rows({"#.#.", "...#", "#.#."}));
    // The second call undoes the first, leaving the canvas all white again.
    DrawFocusRect(focus.Dc(), &f);
    EXPECT_EQ(focus.CountNot(RGB(255, 255, 255)), 0);

    MemoryCanvas frame(4, 3);
    RECT d = {0, 0, 4, 3};
    // The top-left colour takes the top row and left column except their far ends; the
    // bottom-right colour takes the right column and the bottom row, both corners included.
    Draw3dRect(frame.Dc(), &d, RGB(255, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(frame.Picture(Legend()), Rows({"rrrb", "r..b", "bbbb"}));
    // Like the class library's, the fill leaves the background colour set.
    EXPECT_EQ(GetBkColor(frame.Dc()), RGB(0, 0, 255));
}

TEST(GdiDraw, PixelsAndTheirClip) {
    MemoryCanvas canvas(3, 3);
    // SetPixel returns the colour it set, which for this exact RGB is the colour passed.
    EXPECT_EQ(SetPixel(canvas.Dc(), 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(canvas.Dc(), 1, 1), RGB(1, 2, 3));
    // Column 3 is outside the 3-pixel-wide bitmap, so the read fails.
    EXPECT_EQ(GetPixel(canvas.Dc(), 3, 0), CLR_INVALID);
    IntersectClipRect(canvas.Dc(), 0, 0, 1, 1);
    // The clip now covers only (0, 0), and GetPixel honours it, so (1, 1) reads as invalid.
    EXPECT_EQ(GetPixel(canvas.Dc(), 1, 1), CLR_INVALID);
    // This write falls outside the clip and changes nothing, as the white read after the clip is
    // removed confirms.
    SetPixel(canvas.Dc(), 2, 2, RGB(0, 0, 0));
    SelectClipRgn(canvas.Dc(), nullptr);
    EXPECT_EQ(GetPixel(canvas.Dc(), 2, 2), RGB(255, 255, 255));
}

TEST(GdiDraw, OriginsMoveTheDrawing) {
    MemoryCanvas canvas(4, 3);
    SetViewportOrgEx(canvas.Dc(), 2, 1, nullptr);
    SetWindowOrgEx(canvas.Dc(), 1, 0, nullptr);
    // Logical (1, 0) lands on device (2, 1).
    SetPixel(canvas.Dc(), 1, 0, RGB(0, 0, 0));
    // Device = logical - window origin + viewport origin: x = 1 - 1 + 2 = 2 and y = 0 - 0 + 1 = 1.
    POINT p = {1, 0};
    LPtoDP(canvas.Dc(), &p, 1);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 1);
    DPtoLP(canvas.Dc(), &p, 1);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 0);
    // Clipping rectangles are given in logical coordinates too.
    IntersectClipRect(canvas.Dc(), 0, 0, 2, 2);
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.Dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 2);
    RECT all = {-5, -5, 10, 10};
    FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.Picture(Legend()), Rows({"....", ".##.", ".##."}));
}
