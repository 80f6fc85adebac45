/*
 * Tests a hover button through its probe subclass, which exposes the protected icon, check-mode,
 * hover, cursor and tooltip state that the button keeps between calls. Each test builds buttons as
 * children of the fixture's pane and drives them with headless mouse, keyboard and clock events.
 * After each step it calls Pump to deliver the queued messages, then checks the state, the pixels
 * read back from the pane, the commands the pane recorded, the recorded sound calls or the opened
 * URLs. The SolidIcon, Rows and PixelsOf helpers build icons of known pixels and read icons back,
 * so grey copies can be compared pixel by pixel.
 */
#include "widgets/HoverButton.h"

#include <string>
#include <vector>

#include "platform/sound/AudioOutput.h"
#include "platform/web/Shell.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/GreyIcon.h"

namespace {

using platform::sound::ScopedSoundRecorder;
using platform::sound::SoundEvent;
using widgettest::Command;
using widgettest::Pump;
using widgettest::Shown;

// Paint gives the hovered and pressed background kLit and the resting background kResting, so one
// pixel read shows which look the button drew.
constexpr COLORREF kLit = RGB(200, 0, 0);
constexpr COLORREF kResting = RGB(0, 0, 200);
// kFace fills all three background slots in the border test, so only the frame pixels differ from
// it.
constexpr COLORREF kFace = RGB(0, 128, 0);

// A hover button whose state the tests may look at.
class CProbeButton : public CHoverButton {
public:
    // Index 0 holds the first icon given to SetIcons or SetIconHandles and index 1 holds the
    // second; the tests read only these two.
    HICON Icon(int index) const { return m_icons[index].hIcon; }
    SIZE IconSize(int index) const { return SIZE{m_icons[index].width, m_icons[index].height}; }
    BOOL CheckMode() const { return m_checkMode; }
    BOOL Hovered() const { return m_hover; }
    HCURSOR Cursor() const { return m_cursor; }
    CToolTipCtrl& Tip() { return m_toolTip; }
};

class HoverButton : public widgettest::WidgetTest {
protected:
    // A button at (10, 10), 50 x 20 on the pane, without text unless given.
    void Make(CProbeButton& button, DWORD style = BS_PUSHBUTTON, const char* text = "",
              CRect rect = CRect(10, 10, 60, 30), UINT id = 7) {
        // The button is a child of the pane, so BN_CLICKED from it reaches pane.commands with the
        // id, which is 7 unless given.
        ASSERT_TRUE(button.Create(text, WS_CHILD | WS_VISIBLE | style, rect, &pane, id));
    }
    // Hovered in kLit, resting and focused in kResting.
    static void Paint(CHoverButton& button) {
        // The first two setters pass FALSE and the last takes the default, so the colours are all
        // in place before the one call that may redraw.
        button.SetColor(CHoverButton::kColorBkIn, kLit, FALSE);
        button.SetColor(CHoverButton::kColorBkOut, kResting, FALSE);
        button.SetColor(CHoverButton::kColorBkFocus, kResting);
    }
    // Reads in pane coordinates; since the button's corner sits at (10, 10), At(12, 12) is a pixel
    // two in from the button's top-left.
    COLORREF At(int x, int y) { return Shown(pane.m_hWnd, x, y); }

    // Records the PlaySound calls that the button makes during each test.
    ScopedSoundRecorder sounds;
};

// An icon of one colour, every pixel opaque.
HICON SolidIcon(COLORREF color, int size = 16) {
    // Each pixel is packed as 0x00RRGGBB; for example kLit, RGB(200, 0, 0), becomes 0x00C80000.
    std::vector<uint32_t> pixels(static_cast<size_t>(size * size),
                                 (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color));
    // A monochrome row of 16 pixels is 2 bytes, so 16 x 16 needs 32 bytes; all zeros in the AND
    // mask make every pixel opaque.
    std::vector<uint8_t> mask(static_cast<size_t>(size * size / 8), 0);
    ICONINFO info;
    info.hbmColor = CreateBitmap(size, size, 1, 32, pixels.data());
    info.hbmMask = CreateBitmap(size, size, 1, 1, mask.data());
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmaps, so they are freed here and the caller owns only the
    // icon.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return icon;
}

// The colour image of an icon (0x00RRGGBB) and its mask (0 opaque).
struct IconPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> color;
    std::vector<uint32_t> mask;
};

// Returns a bitmap's pixels top to bottom as 32-bit values with the top byte cleared, so only RGB
// is compared.
std::vector<uint32_t> Rows(HBITMAP bitmap, int width, int height) {
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    // A negative height asks GetDIBits for a top-down image, so index y * width + x is row y
    // counted from the top.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
    HDC screen = GetDC(nullptr);
    // GetDIBits returns the number of scan lines copied, which must be the whole height.
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &format, DIB_RGB_COLORS),
              height);
    ReleaseDC(nullptr, screen);
    for (uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

// Returns a zero-sized result when GetIconInfo fails; otherwise it returns the colour image and
// the mask, where a mask pixel reads 0 when opaque.
IconPixels PixelsOf(HICON icon) {
    IconPixels out;
    ICONINFO info;
    if (!GetIconInfo(icon, &info))
        return out;
    BITMAP size;
    GetObject(info.hbmColor, sizeof size, &size);
    out.width = size.bmWidth;
    out.height = size.bmHeight;
    out.color = Rows(info.hbmColor, out.width, out.height);
    out.mask = Rows(info.hbmMask, out.width, out.height);
    // GetIconInfo hands the caller new bitmaps, which are freed once their pixels are copied.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return out;
}

// Out-of-range slots such as 6 and -1 return 3 from both the setter and the getter.
TEST_F(HoverButton, ColourSlotsAndSetterResults) {
    CProbeButton button;
    COLORREF color = 0;
    ASSERT_EQ(button.GetColor(CHoverButton::kColorBkOut, &color), 0u);
    EXPECT_EQ(color, GetSysColor(COLOR_BTNFACE));
    ASSERT_EQ(button.GetColor(CHoverButton::kColorFgFocus, &color), 0u);
    EXPECT_EQ(color, GetSysColor(COLOR_BTNTEXT));

    EXPECT_EQ(button.SetColor(6, kLit), 3u);
    EXPECT_EQ(button.SetColor(-1, kLit), 3u);
    EXPECT_EQ(button.GetColor(6, &color), 3u);
    EXPECT_EQ(button.SetColor(CHoverButton::kColorFgIn, kLit), 0u);
    button.GetColor(CHoverButton::kColorFgIn, &color);
    EXPECT_EQ(color, kLit);
    button.SetDefaultColors();
    button.GetColor(CHoverButton::kColorFgIn, &color);
    EXPECT_EQ(color, GetSysColor(COLOR_BTNTEXT));

    const struct {
        COLORREF from;
        int offset;
        DWORD result;
        COLORREF to;
    } shifts[] = {
        {RGB(250, 10, 10), 20, 0, RGB(255, 15, 15)},  // cut to 5 for all three parts
        {RGB(255, 255, 255), -255, 0, RGB(0, 0, 0)}, // the face picker's black
        {RGB(10, 200, 30), -20, 0, RGB(0, 190, 20)},
        {RGB(10, 200, 30), 40, 0, RGB(50, 240, 70)},
        {RGB(10, 200, 30), 256, 5, RGB(10, 200, 30)},
        {RGB(10, 200, 30), -256, 5, RGB(10, 200, 30)},
    };
    // ShiftColor adds the same offset to every channel, with the offset first cut so no channel
    // leaves 0..255. For example, +20 on 250 leaves room for only 5, and -20 on a red of 10 is cut
    // to -10, giving (0, 190, 20). Offsets of 256 or more either way return 5 and leave the colour
    // unchanged.
    for (const auto& shift : shifts) {
        button.SetColor(CHoverButton::kColorBkIn, shift.from, FALSE);
        EXPECT_EQ(button.ShiftColor(CHoverButton::kColorBkIn, shift.offset, FALSE), shift.result) << shift.offset;
        button.GetColor(CHoverButton::kColorBkIn, &color);
        EXPECT_EQ(color, shift.to) << shift.offset;
    }
    // The slot is checked before the offset, so an invalid slot again gives 3.
    EXPECT_EQ(button.ShiftColor(6, 1), 3u);

    // Each setter has its own nonzero result for a bad argument: 6 for an unknown press style, 4
    // for an unknown alignment, and 1 for an icon resource that will not load.
    EXPECT_EQ(button.SetPressStyle(CHoverButton::kPressTopBottom), 0u);
    EXPECT_EQ(button.SetPressStyle(2), 6u);
    EXPECT_EQ(button.SetAlign(3), 4u);
    EXPECT_EQ(button.SetIcons(9999, 0), 1u); // no such icon
    EXPECT_EQ(button.Icon(0), nullptr);
}

// Whatever style the button is created with, its type becomes owner-drawn. Checkbox styles turn on
// check mode, and the dialog code still reports whether it is the default push button.
TEST_F(HoverButton, SubclassingMakesEveryKindOwnerDrawn) {
    const struct {
        DWORD style;
        bool checkMode;
        UINT dialogCode;
    } kinds[] = {
        {BS_PUSHBUTTON, false, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, false, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_CHECKBOX, true, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_AUTOCHECKBOX, true, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        // An owner-drawn button stays a push button.
        {BS_OWNERDRAW, false, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    };
    for (const auto& kind : kinds) {
        CProbeButton button;
        Make(button, kind.style);
        EXPECT_EQ(button.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_OWNERDRAW)) << kind.style;
        EXPECT_EQ(button.CheckMode() != FALSE, kind.checkMode) << kind.style;
        EXPECT_EQ(button.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(kind.dialogCode)) << kind.style;
        // BM_SETCHECK takes effect only in check mode, so push and owner-drawn kinds read back 0.
        button.SendMessage(BM_SETCHECK, BST_CHECKED);
        EXPECT_EQ(button.SendMessage(BM_GETCHECK), kind.checkMode ? 1 : 0) << kind.style;
    }

    // A new style stays owner-drawn and may make the button the default one.
    CProbeButton button;
    Make(button);
    // BM_SETSTYLE passes through the button, which keeps the owner-drawn type but takes on or
    // drops the default-button role.
    button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(button.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_OWNERDRAW));
    EXPECT_EQ(button.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_BUTTON | DLGC_DEFPUSHBUTTON));
    button.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(button.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON));
}

TEST_F(HoverButton, DoubleClickInCheckModeTogglesTwice) {
    CProbeButton button;
    Make(button, BS_AUTOCHECKBOX);
    // Both clicks land at (30, 20), inside the button at 10..60 by 10..30.
    platform::headless::Click(30, 20);
    Pump();
    EXPECT_EQ(button.GetCheck(), 1);
    // The second click comes as a double click: it still toggles.
    platform::headless::Click(30, 20);
    Pump();
    EXPECT_EQ(button.GetCheck(), 0);
    // Each toggle sends one BN_CLICKED with the button's id 7.
    EXPECT_EQ(pane.commands, (std::vector<Command>{{7, BN_CLICKED}, {7, BN_CLICKED}}));
    EXPECT_EQ(GetFocus(), button.m_hWnd);

    // A checked button draws pressed, and SetCheck works only in check mode.
    Paint(button);
    button.SetCheck(1);
    // The pressed look uses the hovered background, kLit.
    EXPECT_EQ(At(12, 12), kLit);
    CProbeButton push;
    Make(push, BS_PUSHBUTTON, "", CRect(100, 10, 150, 30), 8);
    push.SetCheck(1);
    EXPECT_EQ(push.GetCheck(), 0);
}

// The second button exists only so the focus has somewhere to go, for the "focus lost" case.
TEST_F(HoverButton, HoverLightsTheButtonAndEveryWayOfLeavingEndsIt) {
    CProbeButton button;
    Make(button);
    Paint(button);
    CProbeButton other; // takes the focus away
    Make(other, BS_PUSHBUTTON, "", CRect(100, 10, 150, 30), 8);
    EXPECT_EQ(At(12, 12), kResting);

    int x = 30;
    // Each hover moves one pixel further right, so every call is a real move to a point inside the
    // button that was not visited before.
    const auto hover = [&] {
        platform::headless::MoveMouse(++x, 20);
        Pump();
        ASSERT_TRUE(button.Hovered());
        EXPECT_EQ(At(12, 12), kLit);
    };
    hover();
    // The pointer leaving: WM_MOUSELEAVE, and the resting look at once.
    platform::headless::MoveMouse(5, 5);
    EXPECT_EQ(At(12, 12), kResting);
    EXPECT_FALSE(button.Hovered());

    HWND cover = nullptr;
    const struct {
        const char* what;
        std::function<void()> cancel;
    } ways[] = {
        {"cancel mode", [&] { button.SendMessage(WM_CANCELMODE); }},
        {"deactivated", [&] { button.SendMessage(WM_ACTIVATE, WA_INACTIVE); }},
        {"another application's window", [&] {
             // A visible popup window owned by no one takes the foreground, which deactivates the
             // pane's window.
             cover = displaytest::MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
             SetForegroundWindow(cover);
         }},
        {"focus lost", [&] {
             button.SetFocus();
             other.SetFocus();
         }},
        {"disabled", [&] { button.EnableWindow(FALSE); }},
    };
    // Every case starts from a lit button, so each way of leaving is checked on its own.
    for (const auto& way : ways) {
        hover();
        way.cancel();
        Pump();
        EXPECT_FALSE(button.Hovered()) << way.what;
        EXPECT_EQ(At(12, 12), kResting) << way.what;
        // The covering window is removed and the pane's window brought back to the foreground, so
        // the next hover can light the button again.
        if (cover) {
            DestroyWindow(cover);
            cover = nullptr;
            SetForegroundWindow(pane.m_hWnd);
        }
    }

    // Dragging onto the button with the left button down lights nothing.
    platform::headless::MoveMouse(5, 5);
    // The button goes down outside the button at (5, 5), so the move onto the button is a drag and
    // must not count as hovering.
    platform::headless::ButtonDown();
    platform::headless::MoveMouse(++x, 20);
    Pump();
    EXPECT_FALSE(button.Hovered());
    platform::headless::ButtonUp();
    Pump();

    // A flat-off button does not light up.
    button.EnableWindow(TRUE);
    // The "disabled" case left the button disabled, so it is re-enabled just before this call;
    // with flat mode off, hovering is not tracked at all.
    button.SetFlat(FALSE);
    platform::headless::MoveMouse(++x, 20);
    Pump();
    EXPECT_FALSE(button.Hovered());
}

// Disabling the button moves the focus only when the button itself has it: the focus goes to the
// next tab stop and is otherwise left where it was.
TEST_F(HoverButton, DisablingMovesTheFocusOnlyWhenTheButtonHasIt) {
    // Tab order: the edit, the button, the next button.
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(100, 40, 180, 60), &pane, 9));
    CProbeButton button;
    Make(button, BS_PUSHBUTTON | WS_TABSTOP);
    CProbeButton next;
    Make(next, BS_PUSHBUTTON | WS_TABSTOP, "", CRect(100, 10, 150, 30), 8);

    edit.SetFocus();
    button.EnableWindow(FALSE);
    EXPECT_EQ(GetFocus(), edit.m_hWnd);

    button.EnableWindow(TRUE);
    button.SetFocus();
    button.EnableWindow(FALSE);
    EXPECT_EQ(GetFocus(), next.m_hWnd);
}

// Each look lists the colour expected at the eight points. A flat button is kFace everywhere. The
// 3D edge is a highlight and light on the top and left, with dark shadow and shadow on the bottom
// and right. A pressed button has a one-pixel button-shadow frame. A default button has a black
// outer frame with the 3D edge inside it.
TEST_F(HoverButton, FlatButtonsHaveNoBorderAndTheEdgeComesOnlyWithFlatOff) {
    const COLORREF hilight = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    const COLORREF pressed = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF black = RGB(0, 0, 0);
    // Points of the 50 x 20 button: left edge, one in, bottom edge, one up,
    // right edge, one in, top edge, and the middle.
    const POINT points[] = {{0, 5}, {1, 5}, {5, 19}, {5, 18}, {49, 5}, {48, 5}, {5, 0}, {25, 10}};
    const struct {
        const char* what;
        BOOL flat;
        DWORD style;
        bool check;
        COLORREF expected[8];
    } looks[] = {
        {"flat", TRUE, BS_PUSHBUTTON, false, {kFace, kFace, kFace, kFace, kFace, kFace, kFace, kFace}},
        {"flat and pressed", TRUE, BS_CHECKBOX, true, {kFace, kFace, kFace, kFace, kFace, kFace, kFace, kFace}},
        {"3D edge", FALSE, BS_PUSHBUTTON, false, {hilight, light, dark, shadow, dark, shadow, hilight, kFace}},
        {"pressed", FALSE, BS_CHECKBOX, true, {pressed, kFace, pressed, kFace, pressed, kFace, pressed, kFace}},
        {"default", FALSE, BS_DEFPUSHBUTTON, false, {black, hilight, black, dark, black, dark, black, kFace}},
    };
    for (const auto& look : looks) {
        CProbeButton button;
        Make(button, look.style);
        // All three background slots get kFace, so the middle point is kFace whatever the hover or
        // focus state.
        for (int slot : {CHoverButton::kColorBkIn, CHoverButton::kColorBkOut, CHoverButton::kColorBkFocus})
            button.SetColor(slot, kFace, FALSE);
        button.SetFlat(look.flat);
        button.SetCheck(look.check ? 1 : 0);
        for (size_t i = 0; i < std::size(points); ++i)
            EXPECT_EQ(At(10 + points[i].x, 10 + points[i].y), look.expected[i])
                << look.what << " at " << points[i].x << "," << points[i].y;
    }
}

// Each grey pixel is the luma 0.299 R + 0.587 G + 0.114 B, truncated and repeated in all three
// channels. Pure red, for example, gives 76.245, so (76, 76, 76). The mask must come through
// unchanged.
TEST_F(HoverButton, GreyCopyOfAnIconPixelByPixel) {
    HICON face = static_cast<HICON>(LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(152), IMAGE_ICON, 0, 0, 0));
    ASSERT_NE(face, nullptr);
    HICON grey = CreateGreyIcon(face);
    ASSERT_NE(grey, nullptr);
    const IconPixels from = PixelsOf(face);
    const IconPixels made = PixelsOf(grey);
    ASSERT_EQ(made.width, from.width);
    ASSERT_EQ(made.height, from.height);
    EXPECT_EQ(made.mask, from.mask);
    int coloured = 0;
    for (size_t i = 0; i < from.color.size(); ++i) {
        const uint32_t p = from.color[i];
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        const uint32_t v = p == 0 ? 0 : static_cast<uint32_t>(0.299 * r + 0.587 * g + 0.114 * b);
        ASSERT_EQ(made.color[i], (v << 16) | (v << 8) | v) << i;
        coloured += (r != g || g != b) ? 1 : 0;
    }
    // The check needs at least one pixel whose channels differ, or a plain copy would also pass.
    EXPECT_GT(coloured, 0); // the face has colour to lose
    DestroyIcon(grey);
    DestroyIcon(face);
    EXPECT_EQ(CreateGreyIcon(nullptr), nullptr);
}

// Passing kGreyIconId as the second id makes the second icon a grey copy of the first; passing 0
// leaves no second icon.
TEST_F(HoverButton, IconsFromResourcesAndHandles) {
    CProbeButton button;
    Make(button);
    EXPECT_EQ(button.SetIcons(152, CHoverButton::kGreyIconId), 0u);
    ASSERT_NE(button.Icon(0), nullptr);
    ASSERT_NE(button.Icon(1), nullptr);
    EXPECT_EQ(button.IconSize(0).cx, 16);
    EXPECT_EQ(button.IconSize(1).cy, 16);
    EXPECT_EQ(button.SetIcons(152, 0), 0u);
    EXPECT_EQ(button.Icon(1), nullptr);
    // A handle that cannot be read leaves no icons.
    EXPECT_EQ(button.SetIconHandles(SolidIcon(kLit), reinterpret_cast<HICON>(0x7777)), 1u);
    EXPECT_EQ(button.Icon(0), nullptr);
    EXPECT_EQ(button.Icon(1), nullptr);
}

// With no title, the 16 x 16 image is centred in the 100 x 40 item at ((100 - 16) / 2, (40 - 16) /
// 2) = (42, 12). With a title it sits 3 in from its side, and the text rect starts past it: 3 + 16
// = 19 for horizontal, or ends at 100 - 3 - 16 = 81 for right alignment. The pressed state shifts
// the image by (1, 1).
TEST_F(HoverButton, ImagePlacementByAlignment) {
    CProbeButton button;
    Make(button, BS_PUSHBUTTON, "", CRect(10, 10, 110, 50)); // 100 x 40
    const RECT item{0, 0, 100, 40};
    const SIZE image{16, 16};
    const struct {
        int align;
        BOOL title;
        BOOL pressed;
        POINT at;
        RECT text;
    } cases[] = {
        {CHoverButton::kAlignHoriz, FALSE, FALSE, {42, 12}, {0, 0, 100, 40}},
        {CHoverButton::kAlignHoriz, TRUE, FALSE, {3, 12}, {19, 0, 100, 40}},
        {CHoverButton::kAlignHoriz, TRUE, TRUE, {4, 13}, {19, 0, 100, 40}},
        {CHoverButton::kAlignVert, FALSE, FALSE, {42, 12}, {0, 0, 100, 40}},
        {CHoverButton::kAlignVert, TRUE, FALSE, {42, 3}, {0, 16, 100, 40}},
        {CHoverButton::kAlignHorizRight, TRUE, FALSE, {81, 12}, {3, 0, 81, 40}},
        // Without text every alignment centres the image.
        {CHoverButton::kAlignHorizRight, FALSE, FALSE, {42, 12}, {0, 0, 100, 40}},
    };
    for (const auto& entry : cases) {
        button.SetAlign(entry.align, FALSE);
        CRect text = item;
        const CRect at = button.ImageRect(entry.title, item, &text, entry.pressed, image);
        EXPECT_EQ(at, CRect(entry.at.x, entry.at.y, entry.at.x + 16, entry.at.y + 16))
            << entry.align << " " << entry.title << " " << entry.pressed;
        EXPECT_EQ(text, CRect(entry.text)) << entry.align << " " << entry.title;
    }
    // With the top-bottom press style, pressing moves the image down by 2 instead: (42, 12)
    // becomes (42, 14).
    button.SetPressStyle(CHoverButton::kPressTopBottom, FALSE);
    button.SetAlign(CHoverButton::kAlignHoriz, FALSE);
    CRect text = item;
    EXPECT_EQ(button.ImageRect(FALSE, item, &text, TRUE, image).TopLeft(), CPoint(42, 14));
}

TEST_F(HoverButton, TheGreyIconRestsAndTheColouredOneLightsUp) {
    CProbeButton button;
    Make(button, BS_PUSHBUTTON, "", CRect(10, 10, 110, 50));
    Paint(button);
    // kGreyIcon as the second handle asks for a grey copy of the first icon to be shown at rest.
    ASSERT_EQ(button.SetIconHandles(SolidIcon(RGB(255, 0, 0)), CHoverButton::kGreyIcon), 0u);
    // The icon's middle: (10 + 42 + 8, 10 + 12 + 8).
    EXPECT_EQ(At(60, 30), RGB(76, 76, 76));
    EXPECT_EQ(At(15, 15), kResting);
    // (20, 20) is inside the button, so the hover look shows with no pump.
    platform::headless::MoveMouse(20, 20);
    EXPECT_EQ(At(60, 30), RGB(255, 0, 0));
    EXPECT_EQ(At(15, 15), kLit);
}

TEST_F(HoverButton, MenuCommandReachesTheOwnerAfterTheMenuHasClosed) {
    CProbeButton button;
    Make(button);
    // Resource 129 loads, 9999 fails with 1, and loading 129 again must still succeed.
    ASSERT_EQ(button.SetMenu(129, pane.m_hWnd), 0u);
    EXPECT_EQ(button.SetMenu(9999, pane.m_hWnd), 1u);
    ASSERT_EQ(button.SetMenu(129, pane.m_hWnd), 0u);
    constexpr UINT kCallback = WM_APP + 5;
    constexpr UINT kStep = WM_APP + 6;
    // The pane receives kCallback with the menu handle in wParam and 77 in lParam when the menu
    // opens.
    button.SetMenuCallback(pane.m_hWnd, kCallback, 77);

    Paint(button);
    Pump();
    HMENU told = nullptr;
    LPARAM toldParam = 0;
    COLORREF pressedLook = 0;
    std::vector<UINT> keys = {VK_DOWN, VK_RETURN};
    // The callback captures the menu and the pressed look, then starts a chain of posted kStep
    // messages. Each step presses the next key while the menu's own loop runs: Down highlights the
    // first item and Return chooses it.
    pane.onApp = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kCallback) {
            told = reinterpret_cast<HMENU>(wParam);
            toldParam = lParam;
            button.UpdateWindow();
            pressedLook = displaytest::ShownAt(pane.m_hWnd, 12, 12);
            pane.PostMessage(kStep);
        } else if (message == kStep && !keys.empty()) {
            platform::headless::PressKey(keys.front());
            keys.erase(keys.begin());
            pane.PostMessage(kStep);
        }
    };
    // The callback has already run by the time BM_CLICK returns, which the checks just below rely
    // on.
    button.SendMessage(BM_CLICK);
    EXPECT_NE(told, nullptr);
    EXPECT_EQ(toldParam, 77);
    EXPECT_EQ(pressedLook, kLit); // the button draws pressed while its menu is up
    // Only the click so far: the command is posted once the menu is gone.
    EXPECT_EQ(pane.commands, (std::vector<Command>{{7, BN_CLICKED}}));
    Pump();
    ASSERT_EQ(pane.commands.size(), 2u);
    // The chosen command arrives as the first item's id with a zero notification code.
    EXPECT_EQ(pane.commands[1], (Command{static_cast<int>(GetMenuItemID(told, 0)), 0}));
    EXPECT_NE(pane.commands[1].id, 0);
}

// Swaps the URL opener for one that records each URL and show command; the destructor puts back
// the previous opener.
class UrlRecorder {
public:
    UrlRecorder() {
        m_old = platform::web::SetUrlOpener([this](const std::string& url, int show) {
            opened.push_back(url);
            shows.push_back(show);
            return true;
        });
    }
    ~UrlRecorder() { platform::web::SetUrlOpener(m_old); }
    std::vector<std::string> opened;
    std::vector<int> shows;

private:
    platform::web::UrlOpener m_old;
};

TEST_F(HoverButton, TheLinkOpensInTheBrowserAndLongTextsAreCutBetweenCharacters) {
    UrlRecorder browser;
    CProbeButton button;
    Make(button);
    // A click opens the link maximised through the URL opener.
    button.SetUrl("http://example.com/rules.html");
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(browser.opened, std::vector<std::string>{"http://example.com/rules.html"});
    EXPECT_EQ(browser.shows, std::vector<int>{SW_SHOWMAXIMIZED});

    // 10 bytes and 150 two-byte characters: 124 of them fit in 259 bytes.
    std::string chars;
    for (int i = 0; i < 150; ++i)
        chars += "中";
    button.SetUrl(("http://x/" + std::string("a") + chars).c_str());
    button.SendMessage(BM_CLICK);
    ASSERT_EQ(browser.opened.size(), 2u);
    EXPECT_EQ(browser.opened[1], "http://x/a" + chars.substr(0, 248));

    // A menu wins over the link.
    button.SetMenu(129, pane.m_hWnd);
    // The menu callback was still set from before, so it is cleared before the new SetMenuCallback
    // call. The new handler then presses Escape to close the menu without a choice.
    pane.onApp = nullptr;
    button.SetMenuCallback(pane.m_hWnd, WM_APP + 5);
    pane.onApp = [](UINT, WPARAM, LPARAM) { platform::headless::PressKey(VK_ESCAPE); };
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(browser.opened.size(), 2u);
}

TEST_F(HoverButton, SoundsOnHoverAndOnClick) {
    CProbeButton button;
    Make(button);
    // The call without a third argument sets the hover sound and the call with TRUE sets the click
    // sound, as the order of the expected calls shows.
    button.SetSound(MAKEINTRESOURCE(29011));
    button.SetSound(MAKEINTRESOURCE(29010), nullptr, TRUE);
    platform::headless::MoveMouse(30, 20);
    Pump();
    platform::headless::MoveMouse(31, 20); // still hovering: no second sound
    Pump();
    platform::headless::Click(31, 20);
    Pump();
    std::vector<std::string> calls;
    for (const SoundEvent& event : sounds->Events(SoundEvent::Type::Call))
        calls.push_back(event.text);
    char hover[64], click[64];
    // Only the hover sound carries SND_NOSTOP, so it does not cut off a sound that is already
    // playing.
    std::snprintf(hover, sizeof hover, "PlaySound(#29011, 0x%X)", SND_RESOURCE | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP);
    std::snprintf(click, sizeof click, "PlaySound(#29010, 0x%X)", SND_RESOURCE | SND_ASYNC | SND_NODEFAULT);
    EXPECT_EQ(calls, (std::vector<std::string>{hover, click}));
    EXPECT_EQ(sounds->Events(SoundEvent::Type::Play).size(), 2u);

    // A file name keeps at most 259 bytes, cut between characters; null
    // takes the sound away.
    std::string name = "sound\\";
    // "sound\\" is 6 bytes, which leaves 253 of the 259; whole characters give 126 of them, or 252
    // bytes.
    for (int i = 0; i < 130; ++i)
        name += "音";
    button.SetSound(name.c_str(), nullptr, TRUE);
    sounds->Clear();
    button.SendMessage(BM_CLICK);
    button.SetSound(nullptr, nullptr, TRUE);
    button.SendMessage(BM_CLICK);
    const std::vector<SoundEvent> played = sounds->Events(SoundEvent::Type::Call);
    ASSERT_EQ(played.size(), 1u);
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%X", SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
    EXPECT_EQ(played[0].text, "PlaySound(\"" + name.substr(0, 6 + 252) + "\", " + flags + ")");
}

// A null text creates no tip. Later texts reuse a single tool with id 1 and replace its text.
TEST_F(HoverButton, TooltipHasOneToolWhoseTextFollowsTheSetter) {
    CProbeButton button;
    Make(button);
    button.SetTooltipText(nullptr);
    EXPECT_EQ(button.Tip().m_hWnd, nullptr);
    button.SetTooltipText("表情");
    button.SetTooltipText("换一个");
    ASSERT_NE(button.Tip().m_hWnd, nullptr);
    EXPECT_EQ(button.Tip().GetToolCount(), 1);
    TOOLINFO tool;
    char text[80] = {};
    tool.hwnd = button.m_hWnd;
    tool.uId = 1;
    tool.lpszText = text;
    button.Tip().SendMessage(TTM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "换一个");
    // The button relays its mouse to the tip, which shows once the pointer rests.
    platform::headless::MoveMouse(30, 20);
    Pump();
    // The fixture's clock moves on a full second with the pointer still, which is past the tip's
    // delay.
    clock->Advance(1000);
    Pump();
    EXPECT_TRUE(button.Tip().IsWindowVisible());
    // Setting the text again with FALSE leaves the tip hidden.
    button.SetTooltipText("换一个", FALSE);
    EXPECT_FALSE(button.Tip().IsWindowVisible());
}

// A button that draws a flat border of its own, counted.
class CBorderedButton : public CHoverButton {
public:
    int borders = 0;

protected:
    DWORD OnDrawBorder(CDC*, CRect*) override {
        ++borders;
        return kOk;
    }
};

// In flat mode with border drawing on, the hook runs only when the button is hovered or pressed.
// It does not run when border drawing is off or when the button is not flat.
TEST_F(HoverButton, TheBorderHookIsCalledInFlatModeWhenHoveredOrPressed) {
    const struct {
        const char* what;
        BOOL flat;
        BOOL drawBorder;
        bool hover;
        bool pressed;
        bool called;
    } cases[] = {
        {"resting", TRUE, TRUE, false, false, false},
        {"hovered", TRUE, TRUE, true, false, true},
        {"pressed", TRUE, TRUE, false, true, true},
        {"hovered, no border", TRUE, FALSE, true, false, false},
        {"pressed, no border", TRUE, FALSE, false, true, false},
        {"not flat", FALSE, TRUE, false, true, false},
    };
    for (const auto& entry : cases) {
        CBorderedButton button;
        ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect(10, 10, 60, 30), &pane, 7));
        button.SetFlat(entry.flat);
        button.SetDrawBorder(entry.drawBorder);
        button.SetCheck(entry.pressed ? 1 : 0);
        // x = 150 is outside the button, which spans 10..60.
        platform::headless::MoveMouse(entry.hover ? 30 : 150, 20);
        Pump();
        // The counter is reset after the hover's own repaint, so only the forced repaint below is
        // counted.
        button.borders = 0;
        button.Invalidate();
        Pump();
        EXPECT_EQ(button.borders > 0, entry.called) << entry.what;
        // Moving far off ends any hover before the next case builds a new button.
        platform::headless::MoveMouse(150, 80);
        Pump();
    }
}

// The transparent button shows the parent's picture as it was at the button's first draw and does
// not follow later changes to the parent.
TEST_F(HoverButton, TransparentButtonsShowTheParentCapturedOnce) {
    // The picture is taken from the parent when the button first draws.
    pane.background = RGB(10, 160, 10);
    pane.Invalidate();
    CProbeButton button;
    Make(button);
    Paint(button);
    button.SetTransparent();
    EXPECT_EQ(At(12, 12), RGB(10, 160, 10));
    // And kept: the button does not follow a new parent background.
    pane.background = RGB(160, 10, 10);
    pane.Invalidate();
    // (100, 60) lies outside the button, so it shows the pane's new colour.
    EXPECT_EQ(At(100, 60), RGB(160, 10, 10));
    EXPECT_EQ(At(12, 12), RGB(10, 160, 10));
    // A change of the system's colours resets the button's colours.
    button.SendMessage(WM_SYSCOLORCHANGE);
    COLORREF color = 0;
    button.GetColor(CHoverButton::kColorBkIn, &color);
    EXPECT_EQ(color, GetSysColor(COLOR_BTNFACE));
}

// The bytes of a 16 x 16 cursor file of one colour with its hot spot at (2, 3).
std::vector<uint8_t> CursorFile() {
    std::vector<uint8_t> out;
    const auto put16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // The image is a 40-byte header, 16 x 16 pixels of 4 bytes, and a 1-bit mask of 16 rows padded
    // to 4 bytes each.
    const uint32_t image = 40 + 16 * 16 * 4 + 16 * 4;
    put16(0), put16(2), put16(1);                           // a cursor file of one image
    // The colour count of 0 and the reserved byte come from the put16(0).
    out.push_back(16), out.push_back(16), put16(0);          // 16 x 16, no palette
    put16(2), put16(3), put32(image), put32(6 + 16);         // hot spot, size, offset
    // The header's height of 32 covers the colour image and the mask stacked together.
    put32(40), put32(16), put32(32), put16(1), put16(32);    // header: height doubled, 32 bits
    // The six remaining header fields are all zero.
    for (int i = 0; i < 6; ++i)
        put32(0);
    for (int i = 0; i < 16 * 16; ++i)
        put32(0xFF102030);
    for (int i = 0; i < 16; ++i)
        put32(0); // the mask: every pixel shown
    return out;
}

// The resource finder serves bytes only for cursor 320, so id 321 fails with 1 and leaves no
// cursor.
TEST_F(HoverButton, ItsOwnCursorOverTheButton) {
    constexpr int kCursorId = 320;
    const std::vector<uint8_t> file = CursorFile();
    platform::gdi::SetResourceFinder([&](HINSTANCE, LPCSTR name, platform::gdi::ResourceKind kind,
                                         std::vector<uint8_t>& bytes) {
        if (kind != platform::gdi::ResourceKind::Cursor || name != MAKEINTRESOURCE(kCursorId))
            return false;
        bytes = file;
        return true;
    });
    CProbeButton button;
    Make(button);
    EXPECT_EQ(button.SetButtonCursor(kCursorId + 1), 1u);
    EXPECT_EQ(button.Cursor(), nullptr);
    EXPECT_EQ(button.SetButtonCursor(kCursorId), 0u);
    // The finder is removed right after loading, so the cursor the button keeps does not depend on
    // it.
    platform::gdi::SetResourceFinder(nullptr);
    ASSERT_NE(button.Cursor(), nullptr);
    platform::headless::MoveMouse(30, 20);
    Pump();
    EXPECT_EQ(GetCursor(), button.Cursor());
    // Without one the class's arrow shows.
    button.SetButtonCursor(0);
    platform::headless::MoveMouse(31, 20);
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

} // namespace
