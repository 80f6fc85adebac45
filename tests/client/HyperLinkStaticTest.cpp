// The hyperlink static: its colour in each state, the underline, fitting to
// its text, the hand cursor, the tooltip and the click reaching the parent.

#include <gtest/gtest.h>

#include <string>

#include "client/HyperLinkStatic.h"
#include "platform/display/Headless.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace {

// The three state colours differ from one another, so counting the pixels of each colour tells
// which state was drawn.
constexpr COLORREF kLink = RGB(0, 0, 230);
constexpr COLORREF kVisited = RGB(150, 0, 150);
constexpr COLORREF kHover = RGB(230, 0, 0);
constexpr UINT kLinkId = 42;
constexpr const char* kText = "Open the page";

// Reaches the base class's m_toolTip, so a test can count its tools.
class CProbeLink : public CHyperLinkStatic {
public:
    CToolTipCtrl& Tip() { return m_toolTip; }
};

class HyperLinkStatic : public widgettest::WidgetTest {
protected:
    // The font is made once per test. Make hands it to the control.
    void SetUp() override {
        widgettest::WidgetTest::SetUp();
        // A large font, so that whole pixels show the text's colour.
        LOGFONT font = {};
        font.lfHeight = -24;
        font.lfWeight = FW_BOLD;
        big.CreateFontIndirect(&font);
    }
    void Make(DWORD style = SS_LEFT, CRect rect = CRect(10, 10, 190, 60)) {
        ASSERT_TRUE(link.Create(kText, WS_CHILD | WS_VISIBLE | style, rect, &pane, kLinkId));
        link.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(big)), FALSE);
        link.SetUnderline(FALSE); // takes the large font over
        // The arguments are in the order link, visited, hover, matching the constants above.
        link.SetColors(kLink, kVisited, kHover);
    }
    // How many pixels of the control's rectangle show the colour.
    int PixelsOf(COLORREF color) {
        widgettest::Pump();
        CRect rect;
        link.GetWindowRect(&rect);
        const platform::gdi::Surface picture = platform::CaptureWindow(pane.m_hWnd);
        int count = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                count += (platform::gdi::ColorRefFromPixel(picture.At(x, y)) & 0xFFFFFF) == color;
        return count;
    }
    // The text's size in the control's font.
    SIZE TextExtent() {
        CClientDC dc(&link);
        const HGDIOBJ old = SelectObject(dc.m_hDC, reinterpret_cast<HFONT>(link.SendMessage(WM_GETFONT)));
        SIZE size = {};
        GetTextExtentPoint32(dc.m_hDC, kText, static_cast<int>(std::string(kText).size()), &size);
        SelectObject(dc.m_hDC, old);
        return size;
    }

    CFont big;
    CProbeLink link;
};

TEST_F(HyperLinkStatic, StartsWithItsOwnColoursAndTheWindowText) {
    // Before Create, the colours are the class's defaults, and SetVisited alone switches between
    // them.
    CHyperLinkStatic fresh;
    EXPECT_EQ(fresh.CurrentColor(), CHyperLinkStatic::kDefaultLinkColor);
    fresh.SetVisited(TRUE);
    EXPECT_EQ(fresh.CurrentColor(), CHyperLinkStatic::kDefaultVisitedColor);
    fresh.SetColors(kLink, kVisited);
    fresh.SetVisited(FALSE);
    EXPECT_EQ(fresh.CurrentColor(), kLink);

    Make();
    EXPECT_EQ(link.GetLinkText(), kText);
    // Create gives the control SS_NOTIFY even though Make does not ask for it, so clicks are
    // reported to the parent.
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
    EXPECT_EQ(link.Tip().GetToolCount(), 1);
}

TEST_F(HyperLinkStatic, DrawsInTheColourOfItsState) {
    Make();
    // (300, 90) lies outside the control's rectangle, from (10, 10) to (190, 60), and (20, 20)
    // lies inside it.
    platform::headless::MoveMouse(300, 90);
    EXPECT_GT(PixelsOf(kLink), 20);

    // Hovering; leaving gives the link colour back (never visited).
    platform::headless::MoveMouse(20, 20);
    widgettest::Pump();
    EXPECT_TRUE(link.IsHovering());
    // While hovering the control holds the mouse capture, which is how it learns that the pointer
    // has left.
    EXPECT_EQ(::GetCapture(), link.m_hWnd);
    EXPECT_GT(PixelsOf(kHover), 20);
    EXPECT_EQ(PixelsOf(kLink), 0);
    platform::headless::MoveMouse(300, 90);
    widgettest::Pump();
    EXPECT_FALSE(link.IsHovering());
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_GT(PixelsOf(kLink), 20);
    EXPECT_EQ(PixelsOf(kHover), 0);

    // Visited changes the resting colour, but hovering still shows the hover colour over it.
    link.SetVisited(TRUE);
    EXPECT_GT(PixelsOf(kVisited), 20);
    EXPECT_EQ(PixelsOf(kLink), 0);
    platform::headless::MoveMouse(20, 20);
    EXPECT_GT(PixelsOf(kHover), 20);
    platform::headless::MoveMouse(300, 90);
    EXPECT_GT(PixelsOf(kVisited), 20);
}

TEST_F(HyperLinkStatic, StopsHoveringWhenAnotherWindowTakesTheMouse) {
    Make();
    platform::headless::MoveMouse(20, 20);
    widgettest::Pump();
    ASSERT_TRUE(link.IsHovering());
    // Taking the capture away from the link ends its hover, and it repaints in the link colour
    // without any mouse move.
    pane.SetCapture();
    widgettest::Pump();
    EXPECT_FALSE(link.IsHovering());
    EXPECT_GT(PixelsOf(kLink), 20);
    ::ReleaseCapture();
}

TEST_F(HyperLinkStatic, UnderlineRemakesTheFont) {
    Make();
    LOGFONT font = {};
    auto underlined = [&] {
        GetObject(reinterpret_cast<HFONT>(link.SendMessage(WM_GETFONT)), sizeof font, &font);
        return font.lfUnderline != 0;
    };
    EXPECT_FALSE(underlined());
    const int plain = PixelsOf(kLink);
    link.SetUnderline(TRUE);
    EXPECT_TRUE(link.GetUnderline());
    EXPECT_TRUE(underlined());
    EXPECT_EQ(font.lfHeight, -24); // the rest of the font is kept
    // The line under the text adds about a text width of pixels.
    EXPECT_GT(PixelsOf(kLink), plain + TextExtent().cx / 2);
    link.SetUnderline(FALSE);
    EXPECT_FALSE(underlined());
}

TEST_F(HyperLinkStatic, FitsItselfToItsTextByAlignment) {
    // The control 180 x 50 at (10, 10); the text's size in the default font.
    struct Case {
        DWORD style;
        const char* name;
    };
    // fitted gets no WM_SETFONT, so it measures and sizes with whatever font WM_GETFONT reports
    // for it.
    for (const Case c : {Case{SS_LEFT, "left"}, Case{SS_RIGHT, "right"}, Case{SS_CENTER, "centre"},
                         Case{SS_LEFT | SS_CENTERIMAGE, "middle"}}) {
        CHyperLinkStatic fitted;
        fitted.SetFitToText(TRUE);
        ASSERT_TRUE(fitted.Create(kText, WS_CHILD | WS_VISIBLE | c.style, CRect(10, 10, 190, 60), &pane, 7));
        SIZE text = {};
        {
            CClientDC dc(&fitted);
            const HGDIOBJ old = SelectObject(dc.m_hDC, reinterpret_cast<HFONT>(fitted.SendMessage(WM_GETFONT)));
            GetTextExtentPoint32(dc.m_hDC, kText, static_cast<int>(std::string(kText).size()), &text);
            SelectObject(dc.m_hDC, old);
        }
        CRect rect;
        fitted.GetWindowRect(&rect);
        pane.ScreenToClient(&rect);
        EXPECT_EQ(rect.Width(), text.cx) << c.name;
        EXPECT_EQ(rect.Height(), text.cy) << c.name;
        // For a text 100 pixels wide, right alignment gives left 90 and centring gives 10 + 80 / 2
        // = 50. SS_CENTERIMAGE centres vertically in the same way within the 50-pixel height.
        const int left = c.style == SS_RIGHT ? 190 - text.cx : c.style == SS_CENTER ? 10 + (180 - text.cx) / 2 : 10;
        const int top = (c.style & SS_CENTERIMAGE) ? 10 + (50 - text.cy) / 2 : 10;
        EXPECT_EQ(rect.TopLeft(), CPoint(left, top)) << c.name;
        fitted.DestroyWindow();
    }
}

TEST_F(HyperLinkStatic, ShowsTheHandCursor) {
    Make();
    EXPECT_EQ(link.GetLinkCursor(), LoadCursor(nullptr, IDC_HAND));
    platform::headless::MoveMouse(20, 20);
    widgettest::Pump();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));

    // A cursor of the caller's choice is kept.
    CHyperLinkStatic own;
    // The cursor is set before Create, so Create must leave a caller's choice in place.
    own.SetLinkCursor(LoadCursor(nullptr, IDC_CROSS));
    ASSERT_TRUE(own.Create("x", WS_CHILD | WS_VISIBLE, CRect(10, 70, 60, 90), &pane, 8));
    EXPECT_EQ(own.GetLinkCursor(), LoadCursor(nullptr, IDC_CROSS));
    own.DestroyWindow();
}

TEST_F(HyperLinkStatic, ClickReachesTheParentAsACommand) {
    Make();
    // The click must arrive as a command carrying the control's ID and STN_CLICKED.
    platform::headless::Click(20, 20);
    widgettest::Pump();
    ASSERT_FALSE(pane.commands.empty());
    EXPECT_EQ(pane.commands.front(), (widgettest::Command{static_cast<int>(kLinkId), STN_CLICKED}));
}

} // namespace
