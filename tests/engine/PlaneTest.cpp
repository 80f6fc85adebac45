/*
 * Tests for the Plane entity: creation limits, the kind header and default text style, clearing,
 * single pixels, borders, colour replacement, resizing, text drawing and fitting, face-name
 * cutting, and image drawing. Plane's static functions all take the entity from a Scoped<Plane>,
 * and the tests read the results back through the PlaneRecord that GetRecord returns. Colours go
 * in as 0x00BBGGRR words and come out as 0xAARRGGBB pixels with alpha 255. The key colour instead
 * becomes a pixel with alpha 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Plane.h"
#include "tests/engine/KindTestSupport.h"
#include "tests/engine/MarkupTestSupport.h"

namespace {

using kind_test::Picture;
using kind_test::Scoped;

// Magenta is the key. Used as the fill it clears pixels to 0, and drawn as a pixel it keeps its
// RGB with alpha 0.
constexpr DWORD kKey = 0xff00ff;
constexpr DWORD kRed = 0x0000FF; // Windows colour word 0x00BBGGRR
constexpr DWORD kBlue = 0xFF0000;
constexpr DWORD kRedPixel = 0xFFFF0000; // 0xAARRGGBB
constexpr DWORD kBluePixel = 0xFF0000FF;

// Copies width × height pixels out of the record. It needs a plane that was created successfully,
// since the record must exist.
std::vector<DWORD> PixelsOf(Entity* plane) {
    PlaneRecord* record = Plane::GetRecord(plane);
    return std::vector<DWORD>(record->pPixels, record->pPixels + record->nWidth * record->nHeight);
}

// Create returns 1 or 0, and a record exists only when it returned 1. Sides of 1 up to
// kPlaneMaxSide are accepted; zero, negative, oversized and the most negative LONG are refused.
TEST(PlaneTest, CreateRefusesSidesOutsideTheLimits) {
    const struct {
        LONG width;
        LONG height;
        int result;
    } cases[] = {
        {1, 1, 1},
        {kPlaneMaxSide, 1, 1},
        {1, kPlaneMaxSide, 1},
        {0, 5, 0},
        {5, 0, 0},
        {-3, 5, 0},
        {kPlaneMaxSide + 1, 1, 0},
        {1, kPlaneMaxSide + 1, 0},
        {-2147483647 - 1, -1, 0},
    };
    for (const auto& c : cases) {
        Scoped<Plane> plane;
        EXPECT_EQ(Plane::Create(plane.get(), c.width, c.height, kRed), c.result)
            << c.width << "x" << c.height;
        EXPECT_EQ(Plane::GetRecord(plane.get()) != nullptr, c.result != 0);
    }
}

TEST(PlaneTest, CreateBuildsHeaderSizeAndDefaultStyle) {
    Scoped<Plane> plane;
    ASSERT_EQ(Plane::Create(plane.get(), 6, 20, kRed), 1);
    // A new plane's kind header carries ENTITY_PLANE, the fixed record size and the plane's own
    // size, and GetWidth and GetHeight report the same size.
    const EntityKindHeader* header = plane.entity.GetKindHeader();
    EXPECT_EQ(header->dwKind, static_cast<DWORD>(ENTITY_PLANE));
    EXPECT_EQ(header->dwRecordSize, kPlaneRecordSize);
    EXPECT_EQ(header->nWidth, 6);
    EXPECT_EQ(header->nHeight, 20);
    EXPECT_EQ(plane.entity.GetWidth(), 6);
    EXPECT_EQ(plane.entity.GetHeight(), 20);
    const PlaneRecord* record = Plane::GetRecord(plane.get());
    // Both the key colour and the back colour start as magenta, whatever fill Create was given.
    EXPECT_EQ(record->dwKeyColor, kKey);
    EXPECT_EQ(record->dwBackColor, kKey);
    EXPECT_STREQ(record->style.faceName, "宋体");
    EXPECT_EQ(record->style.size, 10);
    EXPECT_EQ(record->style.weight, 400);
    EXPECT_EQ(record->style.wrap, 1);
    EXPECT_EQ(record->style.color, 0u);
}

TEST(PlaneTest, ClearFillsWithTheFillColourOrTransparentBlack) {
    Scoped<Plane> plane;
    ASSERT_EQ(Plane::Create(plane.get(), 3, 2, kRed), 1);
    // The fill 0x0000FF (red in a colour word) becomes the pixel 0xFFFF0000. Changing the fill
    // colour clears the plane again at once.
    EXPECT_EQ(PixelsOf(plane.get()), std::vector<DWORD>(6, kRedPixel));
    Plane::SetFillColor(plane.get(), kKey);
    EXPECT_EQ(PixelsOf(plane.get()), std::vector<DWORD>(6, 0u));
    // The byte order is reversed and alpha set to 255: 0x00332211 becomes 0xFF112233.
    Plane::SetFillColor(plane.get(), 0x00332211);
    EXPECT_EQ(PixelsOf(plane.get()), std::vector<DWORD>(6, 0xFF112233u));
}

TEST(PlaneTest, SetPixelBorderAndReplaceColour) {
    Scoped<Plane> plane;
    ASSERT_EQ(Plane::Create(plane.get(), 4, 3, kKey), 1);
    Plane::SetPixel(plane.get(), 1, 1, kRed);
    // Coordinates past any edge, including very large ones, are ignored without touching any
    // pixel.
    for (auto [x, y] : std::vector<std::pair<LONG, LONG>>{{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {100000, 100000}})
        Plane::SetPixel(plane.get(), x, y, kBlue); // outside: nothing changes
    const DWORD o = 0;
    EXPECT_EQ(PixelsOf(plane.get()), (std::vector<DWORD>{o, o, o, o, o, kRedPixel, o, o, o, o, o, o}));

    // The border covers only the outer ring. On a 4 × 3 plane the inner pixels (1, 1) and (2, 1)
    // keep red and 0.
    Plane::DrawBorder(plane.get(), kBlue);
    const DWORD b = kBluePixel;
    EXPECT_EQ(PixelsOf(plane.get()), (std::vector<DWORD>{b, b, b, b, b, kRedPixel, o, b, b, b, b, b}));

    // Every blue pixel becomes red. The transparent pixel at (2, 1) is not blue, so it stays 0.
    Plane::ReplaceColor(plane.get(), kBlue, kRed);
    const DWORD r = kRedPixel;
    EXPECT_EQ(PixelsOf(plane.get()), (std::vector<DWORD>{r, r, r, r, r, r, o, r, r, r, r, r}));
    // The key colour as a pixel keeps its colour with alpha 0.
    Plane::ReplaceColor(plane.get(), kRed, kKey);
    EXPECT_EQ(PixelsOf(plane.get())[0], 0x00FF00FFu);
}

TEST(PlaneTest, BorderOfASinglePixelPlane) {
    Scoped<Plane> plane;
    ASSERT_EQ(Plane::Create(plane.get(), 1, 1, kKey), 1);
    Plane::DrawBorder(plane.get(), kRed);
    // A 1 × 1 plane is all border, so its single pixel turns red.
    EXPECT_EQ(PixelsOf(plane.get()), std::vector<DWORD>{kRedPixel});
}

TEST(PlaneTest, ResizeResamplesAndRefusesBadSizes) {
    Scoped<Plane> plane;
    ASSERT_EQ(Plane::Create(plane.get(), 2, 1, kKey), 1);
    Plane::SetPixel(plane.get(), 0, 0, kRed);
    Plane::SetPixel(plane.get(), 1, 0, kBlue);
    // Nearest-neighbour resampling doubles both pixels in each direction, and the kind header
    // takes the new size.
    Plane::Resize(plane.get(), 4, 2);
    const DWORD r = kRedPixel;
    const DWORD b = kBluePixel;
    EXPECT_EQ(PixelsOf(plane.get()), (std::vector<DWORD>{r, r, b, b, r, r, b, b}));
    EXPECT_EQ(plane.entity.GetKindHeader()->nWidth, 4);
    EXPECT_EQ(plane.entity.GetKindHeader()->nHeight, 2);

    // Each of these sizes leaves the plane at 4 × 2. Three are refused outright, and the last is
    // the size the plane already has.
    for (auto [w, h] : std::vector<std::pair<LONG, LONG>>{{0, 2}, {4, -1}, {kPlaneMaxSide + 1, 2}, {4, 2}}) {
        Plane::Resize(plane.get(), w, h);
        EXPECT_EQ(Plane::GetRecord(plane.get())->nWidth, 4);
        EXPECT_EQ(Plane::GetRecord(plane.get())->nHeight, 2);
    }
}

// The text tests draw with blocks instead of a font, the same on every machine.
class PlaneTextTest : public ::testing::Test {
protected:
    // The glyph source is attached before any text is drawn. The plane is created transparent (key
    // fill) and then given this font, a 12-point style and red text.
    void SetUp() override {
        m_font.SetGlyphSource(&m_glyphs);
        ASSERT_EQ(Plane::Create(m_plane.get(), 40, 16, kKey), 1);
        Plane::SetOwnFont(m_plane.get(), &m_font, 0);
        Plane::SetFont(m_plane.get(), 12, 400, "宋体");
        Plane::SetTextColor(m_plane.get(), kRed);
    }

    markup_test::BlockGlyphSource m_glyphs;
    CMarkupFont m_font;
    Scoped<Plane> m_plane;
};

TEST_F(PlaneTextTest, WriteTextDrawsInTheStyleAndRestoresTheFontsStyle) {
    // The font's own style is set to something else here, to show that WriteText draws in the
    // plane's style and puts the font's style back afterwards.
    m_font.SetFont(30, 700, "黑体", 0, 0);
    m_font.SetColor(0x123456);
    Plane::WriteText(m_plane.get(), 2, 1, "A");
    PlaneRecord* record = Plane::GetRecord(m_plane.get());
    // The block of "A" (5 x 12 with notches) stands at (2, 1) in red.
    int inked = 0;
    for (LONG y = 0; y < record->nHeight; ++y)
        for (LONG x = 0; x < record->nWidth; ++x) {
            DWORD pixel = record->pPixels[y * record->nWidth + x];
            // The "A" block is 5 × 12, so at (2, 1) it covers columns 2 to 6 and rows 1 to 12.
            // Only the colour bits are compared, since alpha carries the coverage.
            bool inBlock = x >= 2 && x < 7 && y >= 1 && y < 13;
            if (!inBlock) {
                EXPECT_EQ(pixel, 0u) << x << "," << y;
            } else if (pixel != 0) {
                EXPECT_EQ(pixel & 0x00FFFFFF, 0x00FF0000u) << x << "," << y;
                ++inked;
            }
        }
    EXPECT_GT(inked, 30);
    EXPECT_EQ(m_font.Style().color, 0x123456u);
    EXPECT_EQ(m_font.Style().size, 30);
    EXPECT_EQ(m_font.Style().weight, 700);
}

TEST_F(PlaneTextTest, KeyColouredTextBecomesTransparent) {
    // On a transparent plane a glyph takes the text colour with its coverage
    // as alpha; in the key colour the whole glyph turns transparent.
    Plane::SetTextColor(m_plane.get(), kKey);
    Plane::WriteText(m_plane.get(), 0, 0, "A");
    PlaneRecord* record = Plane::GetRecord(m_plane.get());
    int keyed = 0;
    for (LONG i = 0; i < record->nWidth * record->nHeight; ++i) {
        // Every alpha byte is 0, so the text leaves nothing visible, while its covered pixels keep
        // the magenta RGB.
        EXPECT_EQ(record->pPixels[i] >> 24, 0u) << i;
        keyed += (record->pPixels[i] & 0x00FFFFFF) == 0x00FF00FF;
    }
    EXPECT_GT(keyed, 30);
}

TEST_F(PlaneTextTest, FitToTextTakesTheMeasuredSizeClampedToTheLimits) {
    Plane::FitToText(m_plane.get(), "AB\xd6\xd0");
    // Two single-byte characters of 6 and one double-byte one of 12.
    EXPECT_EQ(Plane::GetRecord(m_plane.get())->nWidth, 24);
    EXPECT_EQ(Plane::GetRecord(m_plane.get())->nHeight, 12);

    Plane::FitToText(m_plane.get(), "");
    EXPECT_EQ(Plane::GetRecord(m_plane.get())->nWidth, 1);

    // A long script error line: the plane stops at the widest plane allowed.
    Plane::FitToText(m_plane.get(), std::string(1000, 'x').c_str());
    EXPECT_EQ(Plane::GetRecord(m_plane.get())->nWidth, kPlaneMaxSide);
    EXPECT_EQ(Plane::GetRecord(m_plane.get())->nHeight, 12);
}

TEST(PlaneTest, SetFontCutsALongFaceOnACharacterBoundary) {
    Scoped<Plane> plane;
    ASSERT_EQ(Plane::Create(plane.get(), 4, 4, kKey), 1);
    std::string face = "a" + std::string(40, '\xd6'); // 0xd6 0xd6 pairs after one byte
    Plane::SetFont(plane.get(), 14, 700, face.c_str());
    const TextStyle& style = Plane::GetRecord(plane.get())->style;
    // The stored face is 31 bytes: the single "a" and fifteen whole two-byte characters, with no
    // half character at the end.
    EXPECT_EQ(std::string(style.faceName), "a" + std::string(30, '\xd6'));
    EXPECT_EQ(style.size, 14);
    EXPECT_EQ(style.weight, 700);
}

class PlaneImageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Plane::Create(m_plane.get(), 4, 4, kKey), 1); }
    // Draws the whole 2 × 2 picture with the key colour as the key. A width or height of 0 stands
    // for the plane's own size.
    int Draw(LONG x, LONG y, LONG width, LONG height, double angle = 0.0, double opacity = 1.0) {
        return Plane::DrawImageInfo(m_plane.get(), x, y, &m_picture.info, 0, 0, 2, 2, width, height, angle,
                                    opacity, kKey);
    }

    Scoped<Plane> m_plane;
    // Red, blue over magenta (the key), opaque green.
    Picture m_picture{2, 2, 1, {0xFFFF0000, 0xFF0000FF, 0xFFFF00FF, 0xFF00FF00}};
};

TEST_F(PlaneImageTest, WidthZeroMeansThePlanesWidth) {
    // The 2 × 2 picture is doubled to fill the 4 × 4 plane. Its magenta pixel is keyed, so it
    // becomes 0x00FF00FF instead of being drawn opaque.
    EXPECT_EQ(Draw(0, 0, 0, 0), kPlaneDrawn);
    const DWORD r = kRedPixel;
    const DWORD b = kBluePixel;
    const DWORD g = 0xFF00FF00;
    const DWORD k = 0x00FF00FF; // the key colour, made transparent
    EXPECT_EQ(PixelsOf(m_plane.get()), (std::vector<DWORD>{r, r, b, b, r, r, b, b, k, k, g, g, k, k, g, g}));
}

TEST_F(PlaneImageTest, PlacedByTheTopLeftCorner) {
    // (1, 2) is the top-left corner, not the centre as in BlitImage. The picture covers columns 1
    // and 2 of rows 2 and 3.
    Draw(1, 2, 2, 2);
    const DWORD o = 0;
    EXPECT_EQ(PixelsOf(m_plane.get()), (std::vector<DWORD>{o, o, o, o, o, o, o, o, o, kRedPixel, kBluePixel,
                                                           o, o, 0x00FF00FF, 0xFF00FF00, o}));
}

TEST_F(PlaneImageTest, NothingOutsideOrWithBadSizes) {
    // Each refused call returns 0, and the final check shows none of them changed a pixel. The
    // cases cover positions at or past an edge, the most negative LONG, a negative or oversized
    // width, and DrawImage with resource id 0.
    EXPECT_EQ(Draw(4, 0, 2, 2), 0);
    EXPECT_EQ(Draw(-2, 0, 2, 2), 0);
    EXPECT_EQ(Draw(0, 4, 2, 2), 0);
    EXPECT_EQ(Draw(0, 0, -5, 2), 0);
    EXPECT_EQ(Draw(0, 0, kPlaneMaxDrawSide + 1, 2), 0);
    EXPECT_EQ(Draw(-2147483647 - 1, 0, 2, 2), 0);
    EXPECT_EQ(Plane::DrawImage(m_plane.get(), 0, 0, 0, 0, 0, 2, 2, 0, 0, 0.0, 1.0, kKey), 0); // resource id 0
    EXPECT_EQ(PixelsOf(m_plane.get()), std::vector<DWORD>(16, 0u));
}

TEST_F(PlaneImageTest, TurnedAQuarterAUniformSquareStaysInPlace) {
    Picture red(2, 2, 1, std::vector<DWORD>(4, 0xFFFF0000));
    // A uniform red 2 × 2 square turned 90 degrees at (1, 1) still covers (1, 1) to (2, 2) and
    // nothing else.
    Plane::DrawImageInfo(m_plane.get(), 1, 1, &red.info, 0, 0, 2, 2, 2, 2, 90.0, 1.0, kKey);
    const DWORD o = 0;
    const DWORD r = kRedPixel;
    EXPECT_EQ(PixelsOf(m_plane.get()), (std::vector<DWORD>{o, o, o, o, o, r, r, o, o, r, r, o, o, o, o, o}));
}

TEST_F(PlaneImageTest, OpacityAboveOneDrawsOpaque) {
    // An opacity of 7.5 draws exactly like 1.0, so the red comes out at full strength.
    Draw(0, 0, 0, 0, 0.0, 7.5);
    EXPECT_EQ(PixelsOf(m_plane.get())[0], kRedPixel);
}

} // namespace
