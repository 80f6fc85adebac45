/*
 * Tests for the pixel library: the geometry helpers, the nearest-neighbour scalers, the
 * single-pixel composition members, BlitImage's placement, clipping, clamping and choice of
 * member, silhouettes, and rotated sampling. Target and Picture keep their pixels in a std::vector
 * and hand out views over it (PixelBuffer and BlitTarget for drawing into, ImageInfo and
 * BlitSource for reading from). Those views hold raw pointers into the vector, so an object is
 * used only where it was built and its vector is never resized. Each test fills a target with a
 * known colour, draws, and compares every pixel with values worked out by hand or by a reference
 * formula.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/Blitters.h"
#include "engine/PixelLib.h"
#include "tests/engine/TestSupport.h"

namespace {

// Owns the pixels of a drawing target. buffer and every Blit() result point into pixels, so they
// stay valid only while this object lives and its vector keeps its size.
struct Target {
    std::vector<DWORD> pixels;
    PixelBuffer buffer;
    // The width is cast to size_t before multiplying, so the element count is computed in size_t
    // rather than in LONG.
    Target(LONG width, LONG height, DWORD fill) : pixels(static_cast<size_t>(width) * height, fill) {
        buffer.pPixels = pixels.data();
        buffer.nWidth = width;
        buffer.nHeight = height;
    }
    // Reads the pixel in row-major order, at index y × width + x. There is no bounds check beyond
    // what the vector's operator[] gives.
    DWORD At(LONG x, LONG y) const { return pixels[static_cast<size_t>(y) * buffer.nWidth + x]; }
    // Sets the clip's right and bottom to the full target size; left and top keep BlitTarget's
    // defaults.
    BlitTarget Blit() {
        BlitTarget t;
        t.pPixels = pixels.data();
        t.nWidth = buffer.nWidth;
        t.nHeight = buffer.nHeight;
        t.rcClip.right = buffer.nWidth;
        t.rcClip.bottom = buffer.nHeight;
        return t;
    }
};

// A 32-bit picture over caller-owned pixels.
struct Picture {
    std::vector<DWORD> pixels;
    ImageInfo info;
    // The data is moved in, and info then points at it as bytes. dwSize counts bytes (4 per
    // pixel), and the key value is fixed at 0xff00ff.
    Picture(WORD width, WORD height, std::vector<DWORD> data, DWORD flags) : pixels(std::move(data)) {
        info.pPixels = reinterpret_cast<BYTE*>(pixels.data());
        info.wWidth = width;
        info.wHeight = height;
        info.wFrames = 1;
        info.dwSize = static_cast<DWORD>(pixels.size() * 4);
        info.dwFlags = flags;
        info.dwKeyValue = 0xff00ff;
    }
    // The stride is counted in pixels and equals the width; rows, width and height all equal the
    // picture's own size.
    BlitSource Source() const {
        BlitSource s;
        s.pPixels = info.pPixels;
        s.nStride = info.wWidth;
        s.nRows = info.wHeight;
        s.nWidth = info.wWidth;
        s.nHeight = info.wHeight;
        return s;
    }
};

// Pixels numbered 1, 2, ... row by row, opaque.
std::vector<DWORD> Numbered(int count) {
    // For example, a count of 3 gives 0xFF000001, 0xFF000002 and 0xFF000003, so each pixel shows
    // where it came from.
    std::vector<DWORD> pixels;
    for (int i = 1; i <= count; ++i)
        pixels.push_back(0xFF000000 | static_cast<DWORD>(i));
    return pixels;
}

// The screen and world positions both start at (x, y). Tests that need them apart overwrite nX and
// nY afterwards.
DrawState State(LONG x, LONG y, LONG width, LONG height, double angle = 0.0, DWORD flags = 0) {
    DrawState state;
    state.nScreenX = state.nX = x;
    state.nScreenY = state.nY = y;
    state.nWidth = width;
    state.nHeight = height;
    state.dAngle = angle;
    state.dwFlags = flags;
    return state;
}

// ---- Geometry -----------------------------------------------------------------

TEST(PixelGeometryTest, BoundingRadius) {
    // Each expected radius equals half the diagonal rounded up; for example 3 × 2 gives √13 / 2 ≈
    // 1.8, so 2, and 100 × 100 gives ≈ 70.7, so 71. A zero or negative side gives 0.
    struct Case {
        LONG width, height, radius;
    } cases[] = {{3, 2, 2}, {1, 1, 1}, {4, 4, 3}, {100, 100, 71}, {5, 0, 0}, {0, 5, 0}, {-3, 4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(BoundingRadius(c.width, c.height), c.radius) << c.width << " x " << c.height;
}

TEST(PixelGeometryTest, DrawBoundsAndClip) {
    // The box reaches (width + 1) / 2 back from the centre: for a width of 5 that is 10 - 3 = 7,
    // with right = 7 + 5 = 12; for a height of 4 it is 20 - 2 = 18, with bottom 22.
    DrawState box = State(10, 20, 5, 4);
    RECT bounds = DrawBoundsOfState(&box);
    EXPECT_EQ(std::vector<LONG>({bounds.left, bounds.top, bounds.right, bounds.bottom}),
              std::vector<LONG>({7, 18, 12, 22}));
    // Once turned, the bounds become a square of side 2r around the centre, here 10 ± 3 and 20 ±
    // 3, with r = 3 for 4 × 4.
    DrawState turned = State(10, 20, 4, 4, 30.0);
    bounds = DrawBoundsOfState(&turned);
    EXPECT_EQ(turned.nRadius, 3); // computed and kept
    EXPECT_EQ(std::vector<LONG>({bounds.left, bounds.top, bounds.right, bounds.bottom}),
              std::vector<LONG>({7, 17, 13, 23}));

    // The clip rectangle is kept in world coordinates.
    PixelBuffer target;
    target.nWidth = 8;
    target.nHeight = 8;
    // Here the screen position (10, 10) differs from the world position (50, 60). The clip's left,
    // 45, maps to 10 + (45 - 50) = 5, and its bottom, 72, maps to 22 and is capped at the target
    // height of 8.
    DrawState state = State(10, 10, 4, 4);
    state.nX = 50;
    state.nY = 60;
    state.rcClip = {45, 55, 52, 72};
    RECT clip = ClipRectOfState(target, state);
    EXPECT_EQ(std::vector<LONG>({clip.left, clip.top, clip.right, clip.bottom}),
              std::vector<LONG>({5, 5, 8, 8}));
}

// ---- Scalers ------------------------------------------------------------------

TEST(ScaleTest, NearestNeighbour) {
    std::vector<DWORD> two = {1, 2, 3, 4};
    // Each source pixel becomes a 2 × 2 block. The result is owned through the returned smart
    // pointer.
    auto up = ScaleImage32(two.data(), 2, 2, 4, 4);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(std::vector<DWORD>(up.get(), up.get() + 16),
              (std::vector<DWORD>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));

    std::vector<DWORD> four(16);
    for (DWORD i = 0; i < 16; ++i)
        four[i] = i;
    // Halving picks columns and rows 0 and 2, so the result is 0, 2, 8, 10.
    auto down = ScaleImage32(four.data(), 4, 4, 2, 2);
    EXPECT_EQ(std::vector<DWORD>(down.get(), down.get() + 4), (std::vector<DWORD>{0, 2, 8, 10}));

    // step = (3 << 10) / 5 = 614: columns 0, 614, 1228, 1842, 2456 >> 10.
    std::vector<DWORD> three = {7, 8, 9};
    auto odd = ScaleImage32(three.data(), 3, 1, 5, 1);
    EXPECT_EQ(std::vector<DWORD>(odd.get(), odd.get() + 5), (std::vector<DWORD>{7, 7, 8, 8, 9}));

    // At the same size the result is an exact copy.
    auto same = ScaleImage32(four.data(), 4, 4, 4, 4);
    EXPECT_EQ(std::vector<DWORD>(same.get(), same.get() + 16), four);

    // A zero or negative size on either side gives nullptr and no buffer.
    EXPECT_EQ(ScaleImage32(four.data(), 4, 4, 0, 4), nullptr);
    EXPECT_EQ(ScaleImage32(four.data(), 4, 4, 4, -1), nullptr);
    EXPECT_EQ(ScaleImage32(four.data(), 0, 4, 4, 4), nullptr);
}

TEST(ScaleTest, IndexedRectangles) {
    // 4 x 2 pixels of (index, alpha); the rectangle (1, 0, 2, 2) doubled in width.
    std::vector<BYTE> pixels = {0, 10, 1, 11, 2, 12, 3, 13, 4, 14, 5, 15, 6, 16, 7, 17};
    // With IMG_ALPHA each pixel is two bytes. An output of height 1 reads source row 0 only, and
    // doubling the width repeats columns 1 and 2, giving the byte pairs (1, 11), (1, 11), (2, 12),
    // (2, 12).
    auto scaled = ScaleIndexed(pixels.data(), 4, 2, 1, 0, 2, 2, 4, 1, IMG_PALETTE | IMG_ALPHA);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(std::vector<BYTE>(scaled.get(), scaled.get() + 8),
              (std::vector<BYTE>{1, 11, 1, 11, 2, 12, 2, 12}));

    std::vector<BYTE> indices = {0, 1, 2, 3, 4, 5, 6, 7};
    // Single-byte indices: the 2 × 1 rectangle at (2, 1) scaled to 1 × 2 reads row 1, column 2
    // (index 6) for both output rows.
    auto single = ScaleIndexed(indices.data(), 4, 2, 2, 1, 2, 1, 1, 2, IMG_PALETTE);
    EXPECT_EQ(std::vector<BYTE>(single.get(), single.get() + 2), (std::vector<BYTE>{6, 6}));

    // The first case has x 3 + width 2 = 5, which exceeds the row of 4. A negative x and an output
    // width of 0 are refused as well.
    EXPECT_EQ(ScaleIndexed(indices.data(), 4, 2, 3, 0, 2, 1, 4, 4, IMG_PALETTE), nullptr); // beyond the row
    EXPECT_EQ(ScaleIndexed(indices.data(), 4, 2, -1, 0, 2, 1, 4, 4, IMG_PALETTE), nullptr);
    EXPECT_EQ(ScaleIndexed(indices.data(), 4, 2, 0, 0, 2, 1, 0, 4, IMG_PALETTE), nullptr);
}

// ---- Composition --------------------------------------------------------------

using Member32 = std::function<void(const BlitTarget&, LONG, LONG, const BlitSource&, double, DWORD)>;

// One single-pixel composition check. member gets the target, the position, the source, the
// opacity and the back colour; back takes kNoColour when no back colour is used.
struct CompositionCase {
    const char* name;
    Member32 member;
    DWORD source;
    DWORD target;
    double opacity;
    DWORD back;
    DWORD expected;
};

// Source 0x80C86432 is R 200, G 100, B 50 at alpha 128; target 0xFF0A141E is
// R 10, G 20, B 30. Expected values worked out by hand from the rules.
TEST(CompositionTest, OnePixel) {
    // The alpha values match (s × w + t × (255 - w)) >> 8 for each channel: at full opacity w =
    // 128, so R = (200 × 128 + 10 × 127) >> 8 = 104 = 0x68. At half opacity w = 63, so R = (200 ×
    // 63 + 10 × 192) >> 8 = 56 = 0x38.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In a back colour such as 0x000000FF the low byte is red, and the top byte acts as an alpha
    // threshold. Alpha 0x80 at threshold 0x80 leaves the target alone, while 0x81 is mixed over
    // the back colour rather than over the target: R = (200 × 128 + 255 × 127) >> 8 = 226 = 0xE2.
    CompositionCase cases[] = {
        {"keyed, full: all four bytes", BlitKeyed32, 0x80123456, 0xFF000000, 1.0, kNoColour, 0x80123456},
        {"keyed, alpha 0 is the key", BlitKeyed32, 0x00FFFFFF, 0xFF000000, 1.0, kNoColour, 0xFF000000},
        {"keyed, half: 255 x 127 >> 8", BlitKeyed32, 0xFFFFFFFF, 0xFF000000, 0.5, kNoColour, 0xFF7E7E7E},
        {"keyed, half over back colour", BlitKeyed32, 0xFFFFFFFF, 0x00000000, 0.5, 0x000000FF, 0xFFFE7E7E},
        {"keyed, opacity 0", BlitKeyed32, 0xFFFFFFFF, 0xFF000000, 0.0, kNoColour, 0xFF000000},
        {"keyed, opacity NaN", BlitKeyed32, 0xFFFFFFFF, 0xFF000000, nan, kNoColour, 0xFF000000},
        {"alpha, full", BlitAlpha32, 0x80C86432, 0xFF0A141E, 1.0, kNoColour, 0xFF683B27},
        {"alpha, half: w = 128 x 127 >> 8", BlitAlpha32, 0x80C86432, 0xFF0A141E, 0.5, kNoColour, 0xFF382722},
        {"alpha keeps the larger alpha", BlitAlpha32, 0x80C86432, 0x400A141E, 1.0, kNoColour, 0x80683B27},
        {"alpha over a transparent target", BlitAlpha32, 0x80C86432, 0x00112233, 1.0, kNoColour, 0x80C86432},
        {"alpha 0 is not drawn", BlitAlpha32, 0x00C86432, 0xFF0A141E, 1.0, kNoColour, 0xFF0A141E},
        {"alpha over back colour", BlitAlpha32, 0x80C86432, 0x00000000, 1.0, 0x000000FF, 0xFFE23219},
        {"alpha 0 above threshold 0 only", BlitAlpha32, 0x00C86432, 0x11111111, 1.0, 0x000000FF, 0x11111111},
        {"alpha at the threshold", BlitAlpha32, 0x80C86432, 0x11111111, 1.0, 0x800000FF, 0x11111111},
        {"alpha above the threshold", BlitAlpha32, 0x81C86432, 0x11111111, 1.0, 0x800000FF, 0xFFE23219},
        {"over opaque", BlitAlphaOverOpaque32, 0x80C86432, 0xFF0A141E, 1.0, kNoColour, 0xFF683B27},
        {"over a not quite opaque target", BlitAlphaOverOpaque32, 0x80C86432, 0xFE0A141E, 1.0, kNoColour,
         0xFE0A141E},
    };
    // Each case gets a fresh 1 × 1 picture flagged IMG_TRANSPARENT | IMG_ALPHA and a fresh 1 × 1
    // target, so no case sees another's result.
    for (const CompositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture(1, 1, {c.source}, IMG_TRANSPARENT | IMG_ALPHA);
        Target target(1, 1, c.target);
        c.member(target.Blit(), 0, 0, picture.Source(), c.opacity, c.back);
        EXPECT_EQ(target.At(0, 0), c.expected) << std::hex << target.At(0, 0);
    }
}

// A palette whose entry i is R = i, G = 0x22, B = 0x33.
std::vector<BYTE> Palette() {
    // Three bytes per entry, in the order R, G, B. Entry 0x11 is therefore 0x11, 0x22, 0x33, which
    // the drawn pixel shows as 0xFF112233.
    std::vector<BYTE> palette(kPaletteBytes);
    for (int i = 0; i < kPaletteEntries; ++i) {
        palette[3 * i] = static_cast<BYTE>(i);
        palette[3 * i + 1] = 0x22;
        palette[3 * i + 2] = 0x33;
    }
    return palette;
}

TEST(CompositionTest, PalettizedPixels) {
    std::vector<BYTE> palette = Palette();
    // A key of 256 matches no byte index, so no pixel is keyed. At half opacity index 0xFF over
    // black gives 255 × 127 >> 8 = 0x7E, 0x22 × 127 >> 8 = 0x10 and 0x33 × 127 >> 8 = 0x19. The
    // smooth member at full opacity gives 0x11 × 255 >> 8 = 0x10 and alpha 0xFE.
    struct Case {
        const char* name;
        std::vector<BYTE> pixel; // index, or index and alpha
        DWORD key;
        std::function<void(const BlitTarget&, const BlitSource&)> draw;
        DWORD expected; // over 0xFF000000
    } cases[] = {
        {"indexed",
         {0x11},
         256,
         [](auto& t, auto& s) { BlitIndexed(t, 0, 0, s, 1.0, kNoColour); },
         0xFF112233},
        {"indexed, key index",
         {0x11},
         0x11,
         [](auto& t, auto& s) { BlitIndexed(t, 0, 0, s, 1.0, kNoColour); },
         0xFF000000},
        {"indexed, half",
         {0xFF},
         256,
         [](auto& t, auto& s) { BlitIndexed(t, 0, 0, s, 0.5, kNoColour); },
         0xFF7E1019},
        {"index and alpha",
         {0x11, 0x80},
         256,
         [](auto& t, auto& s) { BlitIndexedAlpha(t, 0, 0, s, 1.0, kNoColour); },
         0xFF081119},
        {"index and alpha, key index",
         {0x11, 0x80},
         0x11,
         [](auto& t, auto& s) { BlitIndexedAlpha(t, 0, 0, s, 1.0, kNoColour); },
         0xFF000000},
        // Threshold 0: a two-byte pixel of alpha 0 is drawn in the back colour.
        {"alpha 0 over back colour",
         {0x11, 0x00},
         256,
         [](auto& t, auto& s) { BlitIndexedAlpha(t, 0, 0, s, 1.0, 0x000000FF); },
         0xFFFE0000},
        {"over opaque",
         {0x11, 0x80},
         256,
         [](auto& t, auto& s) { BlitIndexedAlphaOverOpaque(t, 0, 0, s, 1.0, kNoColour); },
         0xFF081119},
        // The smooth members draw the key index too; full opacity loses a level.
        {"smooth draws the key index",
         {0x11},
         0x11,
         [](auto& t, auto& s) { BlitIndexedSmooth(t, 0, 0, s, 1.0, 0.0); },
         0xFE102132},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is built by hand: one byte or one index-and-alpha pair, with a stride and
        // size of 1, the case's key and the shared palette.
        BlitSource source;
        source.pPixels = c.pixel.data();
        source.nStride = source.nRows = source.nWidth = source.nHeight = 1;
        source.dwKeyValue = c.key;
        source.pPalette = palette.data();
        Target target(1, 1, 0xFF000000);
        c.draw(target.Blit(), source);
        EXPECT_EQ(target.At(0, 0), c.expected) << std::hex << target.At(0, 0);
    }
}

// ---- BlitImage ----------------------------------------------------------------

TEST(BlitImageTest, OpaqueCopyPlacesTheBoxAroundTheCentre) {
    // Without IMG_TRANSPARENT the rows are copied whole, alpha bytes included.
    Picture picture(3, 2, {0x01, 0xFF000002, 0x03, 0x04, 0x05, 0x06}, 0);
    // The target is larger than the picture so that the untouched border around the box can be
    // checked.
    Target target(6, 5, 0xFF101010);
    DrawState state = State(3, 2, 3, 2); // left = 3 - 2, top = 2 - 1
    BlitImage(&target.buffer, &state, &picture.info, 0, 0, 3, 2, 1.0, kNoColour);
    for (LONG y = 0; y < 5; ++y) {
        for (LONG x = 0; x < 6; ++x) {
            // For a 3 × 2 state centred on (3, 2) the box runs from (1, 1) to (4, 3), exclusive of
            // the far edges.
            bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
            EXPECT_EQ(target.At(x, y), inside ? picture.pixels[(y - 1) * 3 + x - 1] : 0xFF101010u)
                << x << "," << y;
        }
    }
}

TEST(BlitImageTest, KeyedPicturesSkipAlphaZero) {
    // The first pixel has alpha 0 and is skipped. The second is copied with its alpha byte 0x80
    // unchanged.
    Picture picture(2, 1, {0x00FFFFFF, 0x80123456}, IMG_TRANSPARENT);
    Target target(2, 1, 0xFF000000);
    DrawState state = State(1, 1, 2, 1); // an extent of 1 reaches 1 back from the centre
    BlitImage(&target.buffer, &state, &picture.info, 0, 0, 2, 1, 1.0, kNoColour);
    EXPECT_EQ(target.At(0, 0), 0xFF000000u);
    EXPECT_EQ(target.At(1, 0), 0x80123456u);
}

TEST(BlitImageTest, ClipsAtEveryEdge) {
    // The picture is 4 × 4, so the box starts (4 + 1) / 2 = 2 left of and above the centre.
    Picture picture(4, 4, Numbered(16), 0);
    struct Case {
        const char* name;
        LONG x, y; // centre; the box's corner is 2 to the left and above
        DWORD flags;
        RECT clip;
    } cases[] = {
        {"left", 1, 3, 0, {}},
        {"right", 5, 3, 0, {}},
        {"top", 3, 0, 0, {}},
        {"bottom", 3, 6, 0, {}},
        {"all around", 3, 3, 0, {}},
        {"outside", 20, 3, 0, {}},
        {"clip rectangle", 3, 3, DRAW_CLIP, {2, 1, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a target of zeros, so anything drawn outside the expected area
        // shows up.
        Target target(6, 6, 0);
        DrawState state = State(c.x, c.y, 4, 4, 0.0, c.flags);
        // State sets the world and screen positions to the same point, so the clip rectangle here
        // is also in target coordinates.
        state.rcClip = c.clip;
        BlitImage(&target.buffer, &state, &picture.info, 0, 0, 4, 4, 1.0, kNoColour);
        for (LONG y = 0; y < 6; ++y) {
            for (LONG x = 0; x < 6; ++x) {
                // The source pixel is the target pixel minus the box corner, since the picture is
                // drawn unscaled.
                LONG sx = x - (c.x - 2);
                LONG sy = y - (c.y - 2);
                bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
                if (c.flags & DRAW_CLIP)
                    inside = inside && x >= c.clip.left && x < c.clip.right && y >= c.clip.top &&
                             y < c.clip.bottom;
                EXPECT_EQ(target.At(x, y), inside ? picture.pixels[sy * 4 + sx] : 0u) << x << "," << y;
            }
        }
    }
}

TEST(BlitImageTest, ScalesToTheStateSize) {
    // A 2 × 2 picture in a 4 × 4 state is doubled both ways, just like ScaleImage32's output.
    Picture picture(2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}, IMG_TRANSPARENT);
    Target target(4, 4, 0);
    DrawState state = State(2, 2, 4, 4);
    BlitImage(&target.buffer, &state, &picture.info, 0, 0, 2, 2, 1.0, kNoColour);
    std::vector<DWORD> expected = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
    for (DWORD& p : expected)
        p |= 0xFF000000;
    EXPECT_EQ(target.pixels, expected);
}

TEST(BlitImageTest, ClampsTheSourceRectangle) {
    // 10 pixels from x = 95 of a 100-pixel row are 5.
    Picture row(100, 1, Numbered(100), 0);
    // The state is 5 wide, centred on 3, so it starts at 0. The five remaining pixels fill columns
    // 0 to 4 with the values 96 to 100 (0x60 to 0x64), and column 5 stays 0.
    Target target(6, 1, 0);
    DrawState state = State(3, 1, 5, 1);
    BlitImage(&target.buffer, &state, &row.info, 95, 0, 10, 1, 1.0, kNoColour);
    EXPECT_EQ(target.pixels,
              (std::vector<DWORD>{0xFF000060, 0xFF000061, 0xFF000062, 0xFF000063, 0xFF000064, 0}));

    // Three frames of height 32 are one strip of 96 rows.
    Picture strip(1, 32, Numbered(96), 0);
    // With three frames the readable height is 3 × 32 = 96 rows. Row 95 holds pixel 96 (0x60),
    // while row 96 lies outside and nothing is drawn.
    strip.info.wFrames = 3;
    Target one(1, 1, 0);
    DrawState single = State(1, 1, 1, 1);
    BlitImage(&one.buffer, &single, &strip.info, 0, 95, 1, 1, 1.0, kNoColour);
    EXPECT_EQ(one.At(0, 0), 0xFF000060u);
    one.pixels[0] = 0;
    BlitImage(&one.buffer, &single, &strip.info, 0, 96, 1, 1, 1.0, kNoColour);
    EXPECT_EQ(one.At(0, 0), 0u);

    // Rows the pixel buffer does not hold are not read.
    Picture shortOne(1, 4, Numbered(2), 0);
    Target column(1, 2, 0);
    DrawState tall = State(1, 1, 1, 2);
    // dwSize is 8 bytes, which is two one-pixel rows, so the rectangle four rows tall is cut to
    // two. The 1 × 2 state then draws those two rows unscaled.
    BlitImage(&column.buffer, &tall, &shortOne.info, 0, 0, 1, 4, 1.0, kNoColour);
    EXPECT_EQ(column.pixels, (std::vector<DWORD>{0xFF000001, 0xFF000002}));
}

// Every case must leave the whole 0x12345678 fill untouched. This covers bad source rectangles,
// empty or negative state sizes, opacity at or below 0 or NaN, and an angle that is NaN or
// infinite.
TEST(BlitImageTest, DrawsNothingForBadArguments) {
    Picture picture(2, 2, Numbered(4), 0);
    struct Case {
        const char* name;
        LONG srcX, srcY, srcWidth, srcHeight;
        LONG width, height;
        double opacity;
        double angle;
    } cases[] = {
        {"negative source x", -1, 0, 2, 2, 2, 2, 1.0, 0.0},
        {"negative source y", 0, -1, 2, 2, 2, 2, 1.0, 0.0},
        {"source beyond the image", 2, 0, 2, 2, 2, 2, 1.0, 0.0},
        {"empty source", 0, 0, 0, 2, 2, 2, 1.0, 0.0},
        {"state width 0", 0, 0, 2, 2, 0, 2, 1.0, 0.0},
        {"state height below 0", 0, 0, 2, 2, 2, -3, 1.0, 0.0},
        {"opacity 0", 0, 0, 2, 2, 2, 2, 0.0, 0.0},
        {"opacity below 0", 0, 0, 2, 2, 2, 2, -0.5, 0.0},
        {"opacity NaN", 0, 0, 2, 2, 2, 2, std::nan(""), 0.0},
        {"angle NaN", 0, 0, 2, 2, 2, 2, 1.0, std::nan("")},
        {"angle infinite", 0, 0, 2, 2, 2, 2, 1.0, INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target target(4, 4, 0x12345678);
        DrawState state = State(2, 2, c.width, c.height, c.angle);
        BlitImage(&target.buffer, &state, &picture.info, c.srcX, c.srcY, c.srcWidth, c.srcHeight, c.opacity,
                  kNoColour);
        EXPECT_EQ(target.pixels, std::vector<DWORD>(16, 0x12345678));
    }
}

using BlitImageLogTest = ProgramFolderFixture;

// The fixture's Log() gives access to the log text, which is checked here for the missing-palette
// message.
TEST_F(BlitImageLogTest, PalettizedPictureWithoutPalette) {
    std::vector<BYTE> indices = {1, 2};
    ImageInfo info;
    info.pPixels = indices.data();
    info.wWidth = 2;
    info.wHeight = 1;
    info.wFrames = 1;
    info.dwSize = 2;
    info.dwFlags = IMG_PALETTE;
    Target target(2, 1, 0);
    DrawState state = State(1, 1, 2, 1);
    // A palettized picture without pPalette draws nothing and logs instead.
    BlitImage(&target.buffer, &state, &info, 0, 0, 2, 1, 1.0, kNoColour);
    EXPECT_EQ(target.pixels, std::vector<DWORD>(2, 0));
    EXPECT_NE(Log().find("256color pic without rgbquad!"), std::string::npos);

    // With its palette the same picture is drawn, and scaled as the state asks.
    std::vector<BYTE> palette = Palette();
    info.pPalette = palette.data();
    info.dwKeyValue = 2;
    Target wide(4, 1, 0);
    // The 4 × 1 state centred on 2 starts at 0 and doubles each index. Index 1 becomes palette
    // entry 0xFF012233 twice, and the key index 2 leaves its two pixels at 0.
    DrawState doubled = State(2, 1, 4, 1);
    BlitImage(&wide.buffer, &doubled, &info, 0, 0, 2, 1, 1.0, kNoColour);
    EXPECT_EQ(wide.pixels, (std::vector<DWORD>{0xFF012233, 0xFF012233, 0, 0})); // index 2 is the key
}

TEST(BlitImageTest, ChoosesTheMemberByFlags) {
    // Over opaque: target pixels below alpha 255 stay as they are.
    Picture alpha(2, 1, {0x80C86432, 0x80C86432}, IMG_TRANSPARENT | IMG_ALPHA);
    Target target(2, 1, 0xFF0A141E);
    target.pixels[1] = 0x7F0A141E;
    DrawState state = State(1, 1, 2, 1, 0.0, DRAW_OVEROPAQUE);
    // DRAW_OVEROPAQUE blends only where the target alpha is 255. The first pixel gets the same
    // 0xFF683B27 as the over-opaque composition case, and the 0x7F one is left as it was.
    BlitImage(&target.buffer, &state, &alpha.info, 0, 0, 2, 1, 1.0, kNoColour);
    EXPECT_EQ(target.pixels, (std::vector<DWORD>{0xFF683B27, 0x7F0A141E}));

    // A picture without alpha turned by less than a degree is drawn in its box.
    Picture plain(3, 2, Numbered(6), IMG_TRANSPARENT);
    Target straight(6, 5, 0);
    Target slanted(6, 5, 0);
    DrawState level = State(3, 2, 3, 2);
    // A turn of half a degree is expected to give exactly the unturned result for a picture
    // without IMG_ALPHA.
    DrawState tilted = State(3, 2, 3, 2, 0.5);
    BlitImage(&straight.buffer, &level, &plain.info, 0, 0, 3, 2, 1.0, kNoColour);
    BlitImage(&slanted.buffer, &tilted, &plain.info, 0, 0, 3, 2, 1.0, kNoColour);
    EXPECT_EQ(slanted.pixels, straight.pixels);
}

// ---- Silhouettes ----------------------------------------------------------------

TEST(SilhouetteTest, InvertsUnderOpaquePixels) {
    const DWORD fill = 0x80102030;
    // This is the fill's RGB with every bit flipped (0x102030 becomes 0xEFDFCF) and alpha set to
    // 255.
    const DWORD inverted = 0xFFEFDFCF;
    std::vector<DWORD> pixels = Numbered(6);
    pixels[1] = 0x00FFFFFF; // transparent
    Picture picture(3, 2, pixels, IMG_TRANSPARENT);
    Target target(6, 5, fill);
    DrawState state = State(3, 2, 3, 2, 0.0, DRAW_INVERT);
    BlitImage(&target.buffer, &state, &picture.info, 0, 0, 3, 2, 1.0, kNoColour);
    // Unturned, the silhouette covers the picture's own box (1, 1)-(4, 3).
    for (LONG y = 0; y < 5; ++y) {
        for (LONG x = 0; x < 6; ++x) {
            // Pixel 1 of the picture has alpha 0, and it lands at target (2, 1), which keeps the
            // fill.
            bool under = x >= 1 && x < 4 && y >= 1 && y < 3 && !(x == 2 && y == 1);
            EXPECT_EQ(target.At(x, y), under ? inverted : fill) << x << "," << y;
        }
    }

    // Palettized: neither the key index nor alpha 0 is opaque.
    std::vector<BYTE> palette = Palette();
    // Pairs of index and alpha. (1, 255) is opaque and inverts the target; (2, 255) is the key
    // index and (1, 0) has alpha 0, so both leave the fill.
    std::vector<BYTE> pairs = {1, 255, 2, 255, 1, 0};
    ImageInfo info;
    info.pPixels = pairs.data();
    info.wWidth = 3;
    info.wHeight = 1;
    info.wFrames = 1;
    info.dwSize = 6;
    info.dwFlags = IMG_PALETTE | IMG_ALPHA | IMG_TRANSPARENT;
    info.dwKeyValue = 2;
    info.pPalette = palette.data();
    Target row(3, 1, fill);
    // Centred on 2 with width 3, the row starts at column 0.
    DrawState rowState = State(2, 1, 3, 1, 0.0, DRAW_INVERT);
    BlitImage(&row.buffer, &rowState, &info, 0, 0, 3, 1, 1.0, kNoColour);
    EXPECT_EQ(row.pixels, (std::vector<DWORD>{inverted, fill, fill}));

    // Without IMG_TRANSPARENT the flag is ignored and the picture drawn.
    Picture opaque(1, 1, {0xFF445566}, 0);
    Target plain(1, 1, fill);
    DrawState plainState = State(1, 1, 1, 1, 0.0, DRAW_INVERT);
    BlitImage(&plain.buffer, &plainState, &opaque.info, 0, 0, 1, 1, 1.0, kNoColour);
    EXPECT_EQ(plain.At(0, 0), 0xFF445566u);
}

// ---- Rotation -----------------------------------------------------------------

LONG FloorDiv(int64_t value, int64_t divisor) {
    // Rounds toward negative infinity, where C++ division truncates toward zero; for example -3 /
    // 2 gives -2 instead of -1. Here it is only called with a divisor of 1024.
    int64_t q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --q;
    return static_cast<LONG>(q);
}

// The target pixels the nearest rotation formula gives: for the square of side
// 2r at the corner, u = column - r, v = row - r, c and s the integer parts of
// cos and sin x 1024 (pi taken as 3.14159), source x = hw + floor((u c - v s) /
// 1024), source y = hh - floor((-v c - u s) / 1024). Pixels that map outside
// the picture keep the fill.
std::vector<DWORD> RotatedByFormula(const Picture& picture, LONG targetWidth, LONG targetHeight, DWORD fill,
                                    LONG cornerX, LONG cornerY, double angle) {
    const LONG width = picture.info.wWidth;
    const LONG height = picture.info.wHeight;
    // The cast truncates toward zero. With pi as 3.14159 the sine of 90 degrees comes out as 1023,
    // not 1024.
    const int64_t c = static_cast<int64_t>(std::cos(angle * 3.14159 / 180) * 1024);
    const int64_t s = static_cast<int64_t>(std::sin(angle * 3.14159 / 180) * 1024);
    // The square scanned has side 2r around the picture's centre, matching what the rotated
    // members cover.
    const LONG r = BoundingRadius(width, height);
    std::vector<DWORD> out(static_cast<size_t>(targetWidth) * targetHeight, fill);
    for (LONG row = 0; row < 2 * r; ++row) {
        for (LONG column = 0; column < 2 * r; ++column) {
            LONG x = cornerX + column;
            LONG y = cornerY + row;
            if (x < 0 || y < 0 || x >= targetWidth || y >= targetHeight)
                continue;
            int64_t u = column - r;
            int64_t v = row - r;
            // The centre offset is (width + 1) / 2, so 3 for a width of 5 and 2 for a height of 4.
            LONG sx = (width + 1) / 2 + FloorDiv(u * c - v * s, 1024);
            LONG sy = (height + 1) / 2 - FloorDiv(-v * c - u * s, 1024);
            if (sx >= 0 && sx < width && sy >= 0 && sy < height)
                out[static_cast<size_t>(y) * targetWidth + x] = picture.pixels[sy * width + sx];
        }
    }
    return out;
}

TEST(RotationTest, NearestSamplingFollowsTheFormula) {
    // For 5 × 4 the radius is 4 (√41 / 2 ≈ 3.2, rounded up), so the square is 8 × 8.
    Picture picture(5, 4, Numbered(20), IMG_TRANSPARENT | IMG_ALPHA);
    struct Case {
        const char* name;
        double angle;
        LONG cornerX, cornerY; // the square is 8 x 8 (r = 4)
    } cases[] = {
        {"0 degrees", 0.0, 4, 4},
        {"90 degrees", 90.0, 4, 4},
        {"33 degrees", 33.0, 4, 4},
        {"-147 degrees", -147.0, 4, 4},
        {"clipped on the left and top", 33.0, -3, -2},
        {"clipped on the right and bottom", 211.0, 11, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target target(16, 16, 0);
        // The members take the square's top-left corner, not the centre. The corner (4, 4) centres
        // the square on (8, 8) in the 16 × 16 target, and the last two cases push part of it past
        // each edge.
        BlitAlphaRotated32(target.Blit(), c.cornerX, c.cornerY, picture.Source(), 1.0, c.angle, kNoColour);
        EXPECT_EQ(target.pixels, RotatedByFormula(picture, 16, 16, 0, c.cornerX, c.cornerY, c.angle));
    }

    // At 90 degrees the sine is 1023, not 1024: two neighbours of the centre
    // read the same source pixel.
    Picture small(3, 2, Numbered(6), IMG_TRANSPARENT);
    Target target(4, 4, 0);
    BlitKeyedRotated32(target.Blit(), 0, 0, small.Source(), 1.0, 90.0, kNoColour);
    EXPECT_EQ(target.At(2, 2), small.pixels[5]); // u = 0, v = 0: (2, 1)
    // For u = -1 the source y is 1 - floor(1023 / 1024) = 1, while the exact sine would give 1 - 1
    // = 0.
    EXPECT_EQ(target.At(1, 2), small.pixels[5]); // u = -1, v = 0: (2, 1) again
    // For v = 1 the source x is 2 + floor(-1023 / 1024) = 2 - 1 = 1.
    EXPECT_EQ(target.At(2, 3), small.pixels[4]); // u = 0, v = 1: (1, 1)
}

TEST(RotationTest, BlitImageCentresTheSquare) {
    // An opaque picture with alpha, turned by an odd angle, over a transparent
    // target: every sampled pixel lands unchanged.
    Picture picture(5, 4, Numbered(20), IMG_TRANSPARENT | IMG_ALPHA);
    Target target(16, 16, 0);
    // The centre is (8, 8) with radius 4, so the square's corner is (4, 4), the same as the direct
    // rotation test.
    DrawState state = State(8, 8, 5, 4, 33.0);
    BlitImage(&target.buffer, &state, &picture.info, 0, 0, 5, 4, 1.0, kNoColour);
    EXPECT_EQ(state.nRadius, 4);
    EXPECT_EQ(target.pixels, RotatedByFormula(picture, 16, 16, 0, 4, 4, 33.0));

    // The silhouette follows the same sampling.
    Target silhouette(16, 16, 0xFF000000);
    DrawState inverted = State(8, 8, 5, 4, 33.0, DRAW_INVERT);
    BlitImage(&silhouette.buffer, &inverted, &picture.info, 0, 0, 5, 4, 1.0, kNoColour);
    // Every target pixel the formula covers holds a nonzero Numbered value. Under the silhouette
    // it becomes the inverted black, 0xFFFFFFFF.
    std::vector<DWORD> covered = RotatedByFormula(picture, 16, 16, 0, 4, 4, 33.0);
    for (size_t i = 0; i < covered.size(); ++i)
        EXPECT_EQ(silhouette.pixels[i], covered[i] != 0 ? 0xFFFFFFFFu : 0xFF000000u) << i;
}

TEST(RotationTest, SmoothSamplingMixesFourPixels) {
    // At 0 degrees a 4 x 4 picture samples halfway between pixels: X = u x 65536
    // + 5 x 32768, so fx = fy = 128 and the four weights are 64 each. The square
    // is 6 x 6 (r = 3); columns 1-4 read source x 0-3.
    std::vector<DWORD> pixels;
    for (DWORD y = 0; y < 4; ++y)
        for (DWORD x = 0; x < 4; ++x)
            pixels.push_back(0xFF000000 | ((100 + y) << 16) | ((3 * x) << 8) | (10 * x + 40 * y));
    Picture picture(4, 4, pixels, IMG_ALPHA);
    Target target(6, 6, 0);
    BlitSmoothRotated32(target.Blit(), 0, 0, picture.Source(), 1.0, 0.0);
    // Extracts one 8-bit channel of a source pixel; a shift of 0 gives blue, 8 green and 16 red.
    auto at = [&](DWORD x, DWORD y, int shift) { return (pixels[y * 4 + x] >> shift) & 0xFF; };
    for (DWORD y = 0; y < 4; ++y) {
        for (DWORD x = 0; x < 4; ++x) {
            DWORD expected = 0;
            for (int shift : {0, 8, 16}) {
                DWORD channel = at(x, y, shift);
                // Pixels on the picture's outer ring are expected to keep their own colour, and
                // inner ones the plain mean of the 2 × 2 block they start.
                if (x != 0 && y != 0 && x != 3 && y != 3)
                    channel = (at(x, y, shift) + at(x + 1, y, shift) + at(x, y + 1, shift) +
                               at(x + 1, y + 1, shift)) /
                              4;
                expected |= channel << shift;
            }
            // Over a transparent target the colour is taken and alpha is
            // 255 x 255 >> 8.
            expected |= 0xFEu << 24;
            EXPECT_EQ(target.At(x + 1, y + 1), expected) << x << "," << y;
        }
    }
    // The square's corner pixels fall outside the picture, so they keep the zero fill.
    EXPECT_EQ(target.At(0, 0), 0u);
    EXPECT_EQ(target.At(5, 5), 0u);
}

} // namespace
