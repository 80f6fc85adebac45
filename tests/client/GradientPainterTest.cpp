// The gradient painter: the strips of its bands (steps, colour budgets,
// clipping and rotation) and what Paint puts on a context on true-colour,
// palette-based and low-colour displays.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "client/GradientPainter.h"
#include "tests/platform/GdiTestSupport.h"

static void PrintTo(const GradientStrip& strip, std::ostream* os) {
    *os << "{" << std::hex << strip.color << std::dec << ", " << strip.length << "}";
}

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Halfway from red to blue, and from black to white, in two steps.
constexpr COLORREF kPurple = RGB(127, 0, 127);
constexpr COLORREF kGrey = RGB(127, 127, 127);

struct StripCase {
    const char* name;
    COLORREF first;
    COLORREF second;
    int offset;
    int extent;
    int from;
    int to;
    UINT budget;
    GradientStrips expected;
};

class GradientStripsTable : public ::testing::TestWithParam<StripCase> {};

TEST_P(GradientStripsTable, BuildStrips) {
    const StripCase& c = GetParam();
    CGradientPainter painter;
    painter.SetColors(2, c.first, c.second);
    GradientStrips strips = {{kWhite, 99}}; // whatever was there goes
    painter.BuildStrips(strips, c.offset, c.extent, c.from, c.to, c.budget);
    EXPECT_EQ(strips, c.expected);
}

constexpr UINT kAll = CGradientPainter::kUnlimitedColours;

INSTANTIATE_TEST_SUITE_P(
    Cases, GradientStripsTable,
    ::testing::Values(
        // Equal stops make one step: one strip for the band.
        StripCase{"EqualStops", kRed, kRed, 0, 50, 0, 50, kAll, {{kRed, 50}}},
        // The budget bounds the steps: two halves.
        StripCase{"TwoColours", kRed, kBlue, 0, 10, 0, 10, 2, {{kRed, 5}, {kPurple, 5}}},
        // The length bounds them too: one pixel per step.
        StripCase{
            "OneStepPerPixel",
            kBlack,
            kWhite,
            0,
            4,
            0,
            4,
            kAll,
            {{RGB(0, 0, 0), 1}, {RGB(63, 63, 63), 1}, {RGB(127, 127, 127), 1}, {RGB(191, 191, 191), 1}}},
        // Uneven steps: 10 pixels in 3 steps end at 3, 6 and 10.
        StripCase{"UnevenSteps",
                  kBlack,
                  RGB(3, 3, 3),
                  0,
                  10,
                  0,
                  10,
                  kAll,
                  {{RGB(0, 0, 0), 3}, {RGB(1, 1, 1), 3}, {RGB(2, 2, 2), 4}}},
        // Clipping keeps the steps of [from, to) at their colours.
        StripCase{"Clipped", kBlack, RGB(3, 3, 3), 0, 10, 4, 7, kAll, {{RGB(1, 1, 1), 2}, {RGB(2, 2, 2), 1}}},
        // Rotation: the last 3 pixels come first, the strip that crosses the
        // point splits in two.
        StripCase{"Rotated", kRed, kBlue, 3, 10, 0, 10, 2, {{kPurple, 3}, {kRed, 5}, {kPurple, 2}}},
        StripCase{
            "RotatedBeyondTheExtent", kRed, kBlue, 13, 10, 0, 10, 2, {{kPurple, 3}, {kRed, 5}, {kPurple, 2}}},
        StripCase{"RotatedBackwards", kRed, kBlue, -2, 10, 0, 10, 2, {{kRed, 3}, {kPurple, 5}, {kRed, 2}}},
        StripCase{"RotatedAndClipped", kRed, kBlue, 3, 10, 2, 7, 2, {{kPurple, 1}, {kRed, 4}}},
        StripCase{"AWholeTurn", kRed, kBlue, 10, 10, 0, 10, 2, {{kRed, 5}, {kPurple, 5}}},
        // An empty area has nothing to paint, rotated or not.
        StripCase{"EmptyExtent", kRed, kBlue, 0, 0, 0, 0, kAll, {}},
        StripCase{"EmptyExtentRotated", kRed, kBlue, 5, 0, 0, 10, kAll, {}},
        StripCase{"EmptyRange", kRed, kBlue, 0, 10, 6, 6, kAll, {}}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

int Total(const GradientStrips& strips) {
    int total = 0;
    for (const GradientStrip& strip : strips)
        total += strip.length;
    return total;
}

TEST(GradientPainter, WhiteWhiteBlueIsSolidAboveAndOneStripPerStepBelow) {
    CGradientPainter painter;
    painter.SetColors(3, kWhite, kWhite, kBlue);
    for (int height : {100, 101, 600}) {
        SCOPED_TRACE(height);
        GradientStrips strips;
        painter.BuildStrips(strips, 0, height, 0, height, kAll);
        ASSERT_FALSE(strips.empty());
        const int upper = height / 2;
        EXPECT_EQ(strips.front(), (GradientStrip{kWhite, upper}));
        EXPECT_EQ(static_cast<int>(strips.size()) - 1, std::min(255, height - upper));
        EXPECT_EQ(Total(strips), height);
        // The lower band runs from white towards blue, never reaching it.
        EXPECT_EQ(strips[1].color, kWhite);
        EXPECT_EQ(GetBValue(strips.back().color), 255);
        EXPECT_LT(GetRValue(strips.back().color), 255 / (static_cast<int>(strips.size()) - 1) + 1);
    }
}

TEST(GradientPainter, OneStopIsOneStripOfTheRange) {
    CGradientPainter painter;
    painter.SetColors(1, kBlue);
    GradientStrips strips;
    painter.BuildStrips(strips, 7, 40, 5, 25, kAll);
    EXPECT_EQ(strips, (GradientStrips{{kBlue, 20}}));
}

TEST(GradientPainter, TheBudgetIsSharedByTheBands) {
    CGradientPainter painter;
    painter.SetColors(3, kBlack, kWhite, kBlack);
    GradientStrips strips;
    painter.BuildBands(strips, 600, 0, 600, 10); // 5 colours a band
    ASSERT_EQ(strips.size(), 10u);
    EXPECT_EQ(strips[0], (GradientStrip{kBlack, 60}));
    EXPECT_EQ(strips[5], (GradientStrip{kWhite, 60}));
}

TEST(GradientPainter, SetColorsWithoutColoursChangesNothing) {
    CGradientPainter painter;
    painter.SetColors(2, kRed, kBlue);
    painter.SetColors(0);
    EXPECT_EQ(painter.m_colors, (std::vector<COLORREF>{kRed, kBlue}));
    EXPECT_EQ(painter.m_bandShares, (std::vector<double>{100.0}));
}

// ---- Paint ----

// Black, mid-grey and white as characters.
const std::map<COLORREF, char>& GreyLegend() {
    static const std::map<COLORREF, char> legend = {{kWhite, '.'}, {kBlack, '#'}, {kGrey, 'm'}, {kRed, 'r'}};
    return legend;
}

struct PaintCase {
    const char* name;
    int direction;
    int from;
    std::string expected;
};

class GradientPaintTable : public ::testing::TestWithParam<PaintCase> {};

// Black to white over two pixels: a black and a grey strip, laid from the
// edge the direction names, only within the rectangle.
TEST_P(GradientPaintTable, Paint) {
    const PaintCase& c = GetParam();
    gdi_test::MemoryCanvas canvas(4, 4);
    CDC dc;
    dc.Attach(canvas.Dc());
    CGradientPainter painter;
    painter.SetColors(2, kBlack, kWhite);
    painter.m_nDirection = c.direction;
    painter.Paint(&dc, CRect(1, 1, 3, 3), c.from, -1, 0);
    dc.Detach();
    EXPECT_EQ(canvas.Picture(GreyLegend()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GradientPaintTable,
    ::testing::Values(
        PaintCase{"Left", CGradientPainter::kLeft, 0, gdi_test::Rows({"....", ".#m.", ".#m.", "...."})},
        PaintCase{"Right", CGradientPainter::kRight, 0, gdi_test::Rows({"....", ".m#.", ".m#.", "...."})},
        PaintCase{"Top", CGradientPainter::kTop, 0, gdi_test::Rows({"....", ".##.", ".mm.", "...."})},
        PaintCase{"Bottom", CGradientPainter::kBottom, 0, gdi_test::Rows({"....", ".mm.", ".##.", "...."})},
        PaintCase{"FromTheMiddle", CGradientPainter::kLeft, 1,
                  gdi_test::Rows({"....", "..m.", "..m.", "...."})}),
    [](const ::testing::TestParamInfo<PaintCase>& info) { return std::string(info.param.name); });

// The colours Paint uses along a 300-pixel black-to-white gradient, by the
// display's depth: every step on true colour, the palette's budget on a
// palette-based display, the first stop alone below 8 bits.
TEST(GradientPainter, PaintUsesTheColoursTheDisplayHas) {
    struct Case {
        int bitsPerPixel;
        size_t colours;
    } cases[] = {{32, 255}, {16, 255}, {8, CGradientPainter::kPaletteColours}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitsPerPixel);
        platform::gdi::ScreenSettings settings;
        settings.bitsPerPixel = c.bitsPerPixel;
        platform::gdi::ScopedScreenSettings screen(settings);
        gdi_test::MemoryCanvas canvas(300, 2, kRed);
        CDC dc;
        dc.Attach(canvas.Dc());
        CGradientPainter painter;
        painter.SetColors(2, kBlack, kWhite);
        painter.Paint(&dc, CRect(0, 0, 300, 2), 0, -1, 0);
        dc.Detach();
        std::set<COLORREF> colours;
        for (int x = 0; x < 300; ++x)
            colours.insert(canvas.At(x, 1));
        EXPECT_EQ(colours.size(), c.colours);
        EXPECT_EQ(canvas.At(0, 0), kBlack);
        EXPECT_EQ(canvas.CountNot(kRed), 600);
    }
}

// With the palette wanted on a palette-based display, the painter builds a
// palette of its gradient once, paints through it and puts the context's
// own palette back.
TEST(GradientPainter, PaintSelectsItsPaletteOnAPaletteDisplayAndPutsTheOldOneBack) {
    platform::gdi::ScreenSettings settings;
    settings.bitsPerPixel = 8;
    platform::gdi::ScopedScreenSettings screen(settings);
    gdi_test::MemoryCanvas canvas(20, 1);
    CDC dc;
    dc.Attach(canvas.Dc());
    CGradientPainter painter;
    painter.SetColors(2, kBlack, kBlue);
    painter.m_bUsePalette = 1;
    painter.Paint(&dc, CRect(0, 0, 20, 1), 0, -1, 0);
    ASSERT_NE(painter.m_palette.m_hObject, nullptr);
    // One entry per strip over the palette's 236 pixels: 236 steps of blue.
    EXPECT_EQ(GetPaletteEntries(painter.m_palette, 0, 0, nullptr), 236u);
    PALETTEENTRY last;
    ASSERT_EQ(GetPaletteEntries(painter.m_palette, 235, 1, &last), 1u);
    EXPECT_EQ(last.peBlue, 253); // 235 x 255 / 236, truncated
    EXPECT_EQ(last.peFlags, 0);
    // Palette-relative colours draw as their RGB.
    EXPECT_EQ(canvas.At(0, 0), kBlack);
    EXPECT_EQ(canvas.At(19, 0), RGB(0, 0, 242)); // step 19 of 20
    // The context holds its own palette again.
    CPalette other;
    LOGPALETTE one;
    one.palNumEntries = 1;
    ASSERT_TRUE(other.CreatePalette(&one));
    const HPALETTE before = SelectPalette(dc.m_hDC, other, TRUE);
    EXPECT_NE(before, nullptr);
    EXPECT_NE(before, static_cast<HPALETTE>(painter.m_palette));
    SelectPalette(dc.m_hDC, before, TRUE);
    dc.Detach();

    // New stops discard the palette; the next Paint builds another.
    painter.SetColors(2, kBlack, kRed);
    EXPECT_EQ(painter.m_palette.m_hObject, nullptr);
}

} // namespace
