/*
 * Tests the six-band colour strip: the gradient built from a peak and a background colour, how the
 * bands divide the control's client area, and the timer that rotates the colours. Colours are read
 * through GetBandColor and compared with pixels captured from the pane after the fake clock
 * advances and messages are pumped.
 */
#include "widgets/ColorBandStatic.h"

#include <vector>

#include "tests/widgets/WidgetTestSupport.h"

namespace {

using widgettest::Pump;
using widgettest::Shown;

class ColorBandStatic : public widgettest::WidgetTest {
protected:
    // Collects every band's colour in order, so a whole gradient compares in one step.
    std::vector<COLORREF> Bands(const CColorBandStatic& band) {
        std::vector<COLORREF> colors;
        for (int i = 0; i < CColorBandStatic::kBandCount; ++i)
            colors.push_back(band.GetBandColor(i));
        return colors;
    }
};

// The peak sits in band 3; a band d places away is the peak minus d times (peak − background) / 3,
// so band 0's red in the second case is 200 − 3 · 60 = 20.
TEST_F(ColorBandStatic, GradientFromThePeakDownToTheBackground) {
    const struct {
        COLORREF peak;
        COLORREF background;
        std::vector<COLORREF> bands;
    } cases[] = {
        // Steps (-85, -85, 0).
        {RGB(0, 0, 255), RGB(255, 255, 255),
         {RGB(255, 255, 255), RGB(170, 170, 255), RGB(85, 85, 255), RGB(0, 0, 255), RGB(85, 85, 255),
          RGB(170, 170, 255)}},
        // Steps (60, 20, -3): -10 / 3 is truncated towards zero; no part
        // passes the background's.
        {RGB(200, 100, 50), RGB(20, 40, 60),
         {RGB(20, 40, 59), RGB(80, 60, 56), RGB(140, 80, 53), RGB(200, 100, 50), RGB(140, 80, 53),
          RGB(80, 60, 56)}},
        {RGB(255, 0, 0), RGB(250, 0, 0),
         {RGB(252, 0, 0), RGB(253, 0, 0), RGB(254, 0, 0), RGB(255, 0, 0), RGB(254, 0, 0), RGB(253, 0, 0)}},
    };
    for (const auto& entry : cases) {
        CColorBandStatic band;
        band.SetColors(entry.peak, entry.background);
        EXPECT_EQ(Bands(band), entry.bands);
    }
}

// With TRUE the bands run along x: 100 / 6 truncates to 16, so band 5 gets 80 to 100; with FALSE
// they run down, 40 / 6 = 6, and the last gets 30 to 40.
TEST_F(ColorBandStatic, BandsShareTheLengthAndTheLastTakesTheRest) {
    const CRect client(0, 0, 100, 10);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CColorBandStatic::BandRect(client, i, TRUE), CRect(16 * i, 0, 16 * i + 16, 10)) << i;
    EXPECT_EQ(CColorBandStatic::BandRect(client, 5, TRUE), CRect(80, 0, 100, 10));
    const CRect tall(0, 0, 8, 40);
    EXPECT_EQ(CColorBandStatic::BandRect(tall, 0, FALSE), CRect(0, 0, 8, 6));
    EXPECT_EQ(CColorBandStatic::BandRect(tall, 5, FALSE), CRect(0, 30, 8, 40));
}

TEST_F(ColorBandStatic, DrawsItsBandsAndTheTimerRunsThePeakAlong) {
    CColorBandStatic band;
    ASSERT_TRUE(band.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 50, 100, 60), &pane, 1008));
    band.SetColors(RGB(0, 0, 255), RGB(255, 255, 255));
    band.Invalidate();
    const std::vector<COLORREF> start = Bands(band);
    // Pixels 15 | 16 and 79 | 80 are the edges of bands 0 | 1 and 4 | 5.
    const auto shown = [&] {
        return std::vector<COLORREF>{Shown(pane.m_hWnd, 15, 55), Shown(pane.m_hWnd, 16, 55),
                                     Shown(pane.m_hWnd, 79, 55), Shown(pane.m_hWnd, 80, 55),
                                     Shown(pane.m_hWnd, 99, 59)};
    };
    // The corner pixel (99, 59) lies in the wider last band.
    EXPECT_EQ(shown(), (std::vector<COLORREF>{start[0], start[1], start[4], start[5], start[5]}));

    // Each 100 ms tick moves every colour one band on, so after two ticks band 0 shows start[4].
    band.Start(100);
    clock->Advance(100);
    Pump();
    // One band towards the end: the last colour comes round to the start.
    const std::vector<COLORREF> moved = {start[5], start[0], start[1], start[2], start[3], start[4]};
    EXPECT_EQ(Bands(band), moved);
    EXPECT_EQ(shown(), (std::vector<COLORREF>{moved[0], moved[1], moved[4], moved[5], moved[5]}));
    clock->Advance(100);
    Pump();
    EXPECT_EQ(band.GetBandColor(0), start[4]);

    band.Stop();
    clock->Advance(500);
    Pump();
    // After Stop, later ticks leave the colours where they were.
    EXPECT_EQ(band.GetBandColor(0), start[4]);
}

} // namespace
