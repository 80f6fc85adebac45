// How COwnerDrawMenu draws: the tints, the marks, the two styles, the
// default item, disabled items and images, the off-screen item context, and
// a menu tracked on the screen.

#include <map>
#include <string>

#include "platform/imaging/Picture.h"
#include "tests/platform/ImagingTestFiles.h"
#include "tests/widgets/MenuTestSupport.h"
#include "widgets/MenuTextDC.h"

using gdi_test::MemoryCanvas;
using menutest::DrawAt;
using menutest::MenuTextWidth;

namespace {

class OwnerDrawMenuDraw : public displaytest::DisplayTest {
protected:
    void TearDown() override {
        AfxDeleteTempMaps();
        displaytest::DisplayTest::TearDown();
    }
};

const COLORREF kFace = GetSysColor(COLOR_3DFACE);
const COLORREF kMenu = GetSysColor(COLOR_MENU);
const COLORREF kHighlight = GetSysColor(COLOR_HIGHLIGHT);

TEST(OwnerDrawMenuColours, LightenMovesEachChannelTowardWhite) {
    struct Case {
        COLORREF colour;
        double factor;
        COLORREF expected;
    } cases[] = {
        {RGB(0, 0, 0), 0.7, RGB(178, 178, 178)},         {RGB(49, 106, 197), 0.7, RGB(193, 210, 237)},
        {RGB(49, 106, 197), 0.85, RGB(224, 232, 246)},   {RGB(255, 0, 128), 0.5, RGB(255, 127, 191)},
        {RGB(10, 20, 30), 0.0, RGB(10, 20, 30)},          {RGB(10, 20, 30), 1.0, RGB(10, 20, 30)},
        {RGB(10, 20, 30), -0.5, RGB(10, 20, 30)},         {RGB(10, 20, 30), 1.5, RGB(10, 20, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LightenColour(c.colour, c.factor), c.expected) << c.factor;
}

TEST(OwnerDrawMenuMarks, TickAndBulletPixels) {
    MemoryCanvas tick(9, 8);
    DrawMenuCheck(tick.Dc(), 1, 1, RGB(0, 0, 0));
    EXPECT_EQ(tick.Picture(gdi_test::Legend()), gdi_test::Rows({".........",
                                                                 ".......#.",
                                                                 "......##.",
                                                                 ".#...###.",
                                                                 ".##.###..",
                                                                 ".#####...",
                                                                 "..###....",
                                                                 "...#....."}));
    MemoryCanvas bullet(8, 8);
    DrawMenuBullet(bullet.Dc(), 1, 1, RGB(0, 0, 255));
    const std::string dot = bullet.Picture(gdi_test::Legend());
    EXPECT_EQ(dot, gdi_test::Rows({"........",
                                   "..bbbb..",
                                   ".bbbbbb.",
                                   ".bbbbbb.",
                                   ".bbbbbb.",
                                   ".bbbbbb.",
                                   "..bbbb..",
                                   "........"}));
}

TEST(OwnerDrawMenuMarks, DisabledImagesAreEmbossed) {
    // A picture on the face colour with one dark and one red pixel.
    MemoryCanvas picture(4, 4, kFace);
    SetPixel(picture.Dc(), 1, 1, RGB(0, 0, 0));
    SetPixel(picture.Dc(), 2, 1, RGB(255, 0, 0));
    const COLORREF hilight = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);

    // The embossers select the picture themselves: a copy that no context holds.
    HBITMAP bitmap = CreateCompatibleBitmap(picture.Dc(), 4, 4);
    {
        MemoryCanvas holder(1, 1);
        HGDIOBJ old = SelectObject(holder.Dc(), bitmap);
        BitBlt(holder.Dc(), 0, 0, 4, 4, picture.Dc(), 0, 0, SRCCOPY);
        SelectObject(holder.Dc(), old);
    }

    // Two tones, on the face colour.
    MemoryCanvas mono(6, 6, RGB(0, 0, 255));
    DrawDisabledBitmap(mono.Dc(), 1, 1, 4, 4, bitmap);
    EXPECT_EQ(mono.At(2, 2), shadow);
    EXPECT_EQ(mono.At(3, 2), shadow);
    EXPECT_EQ(mono.At(4, 3), hilight);
    EXPECT_EQ(mono.At(3, 3), hilight);
    EXPECT_EQ(mono.At(1, 1), kFace);
    EXPECT_EQ(mono.At(4, 4), kFace);
    EXPECT_EQ(mono.At(0, 0), RGB(0, 0, 255));  // outside the rectangle

    // Coloured: the picture's colours lightened, over what was there.
    MemoryCanvas coloured(6, 6, RGB(0, 0, 255));
    DrawEmbossedBitmap(coloured.Dc(), 1, 1, 4, 4, bitmap);
    EXPECT_EQ(coloured.At(2, 2), RGB(127, 127, 127));
    EXPECT_EQ(coloured.At(3, 2), RGB(255, 127, 127));
    EXPECT_EQ(coloured.At(3, 3), hilight);
    EXPECT_EQ(coloured.At(4, 3), hilight);
    EXPECT_EQ(coloured.At(1, 1), RGB(0, 0, 255));
    DeleteObject(bitmap);
}

TEST(OwnerDrawMenuMarks, IconToBitmapPutsTheIconOnTheBackground) {
    MemoryCanvas colour(4, 4, RGB(0, 0, 0));
    MemoryCanvas mask(4, 4, RGB(255, 255, 255), 1);
    SetPixel(colour.Dc(), 1, 1, RGB(255, 0, 0));
    SetPixel(mask.Dc(), 1, 1, RGB(0, 0, 0));
    ICONINFO info;
    info.fIcon = TRUE;
    info.hbmColor = colour.Bitmap();
    info.hbmMask = mask.Bitmap();
    HICON icon = CreateIconIndirect(&info);
    HBITMAP bitmap = COwnerDrawMenu::IconToBitmap(icon, 4, 4, RGB(0, 255, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DestroyIcon(icon);
}

TEST_F(OwnerDrawMenuDraw, MenuTextDcCopiesTheItemInOnePiece) {
    MemoryCanvas target(40, 20, RGB(255, 255, 255));
    {
        CMenuTextDC dc(target.Dc(), RECT{10, 5, 30, 15});
        EXPECT_FALSE(dc.IsPrinting());
        // Target coordinates; nothing shows until the context goes.
        FillSolidRect(dc, 10, 5, 20, 10, RGB(255, 0, 0));
        SetPixel(dc, 29, 14, RGB(0, 0, 255));
        EXPECT_EQ(target.At(10, 5), RGB(255, 255, 255));
        EXPECT_TRUE(dc.PtVisible(29, 14));
    }
    EXPECT_EQ(target.At(10, 5), RGB(255, 0, 0));
    EXPECT_EQ(target.At(29, 14), RGB(0, 0, 255));
    EXPECT_EQ(target.At(9, 5), RGB(255, 255, 255));
    EXPECT_EQ(target.At(30, 14), RGB(255, 255, 255));
    EXPECT_EQ(target.At(10, 15), RGB(255, 255, 255));
}

// A popup of one text item, one checked item, one radio item and a separator.
class MarkedMenu {
public:
    MarkedMenu() {
        m_menu.CreatePopupMenu();
        m_menu.AppendItem(MF_STRING, 1, "");
        m_menu.AppendItem(MF_STRING | MF_CHECKED, 2, "");
        m_menu.AppendItem(MF_STRING, 3, "");
        m_menu.AppendItem(MF_STRING, 4, "");
        m_menu.AppendItem(MF_SEPARATOR, 0, nullptr);
        m_menu.CheckMenuRadioItem(3, 4, 3, MF_BYCOMMAND);
    }
    COwnerDrawMenu& Menu() { return m_menu; }

private:
    COwnerDrawMenu m_menu;
};

TEST_F(OwnerDrawMenuDraw, FlatStyleWhenFaceAndMenuColoursDiffer) {
    ASSERT_NE(kFace, kMenu);
    MarkedMenu marked;
    COwnerDrawMenu& menu = marked.Menu();
    MemoryCanvas canvas(80, 19);
    // The icon column in the face colour, the rest in the menu colour.
    DrawAt(menu, 0, 0, canvas);
    EXPECT_EQ(canvas.At(0, 0), kFace);
    EXPECT_EQ(canvas.At(20, 18), kFace);
    EXPECT_EQ(canvas.At(21, 0), kMenu);
    EXPECT_EQ(canvas.At(79, 18), kMenu);
    // Selected: a light fill with a frame in the highlight colour.
    DrawAt(menu, 0, ODS_SELECTED, canvas);
    EXPECT_EQ(canvas.At(0, 0), kHighlight);
    EXPECT_EQ(canvas.At(79, 18), kHighlight);
    EXPECT_EQ(canvas.At(1, 1), LightenColour(kHighlight, 0.7));
    EXPECT_EQ(canvas.At(50, 10), LightenColour(kHighlight, 0.7));
    // A disabled item is never shown selected.
    DrawAt(menu, 0, ODS_SELECTED | ODS_GRAYED, canvas);
    EXPECT_EQ(canvas.At(1, 1), kFace);
    EXPECT_EQ(canvas.At(50, 10), kMenu);
    // A check box over the image cell with a tick, or a dot for a radio item.
    const COLORREF box = LightenColour(kHighlight, 0.85);
    DrawAt(menu, 1, ODS_CHECKED, canvas);
    EXPECT_EQ(canvas.At(1, 1), kHighlight);
    EXPECT_EQ(canvas.At(2, 2), box);
    EXPECT_EQ(canvas.At(6, 7), RGB(0, 0, 0));  // the tick's first stroke, rows 7 to 9
    EXPECT_EQ(canvas.At(6, 6), box);
    DrawAt(menu, 2, ODS_CHECKED, canvas);
    EXPECT_EQ(canvas.At(8, 7), RGB(0, 0, 0));  // inside the dot at (6, 5)
    EXPECT_EQ(canvas.At(6, 7), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(6, 5), box);            // its rounded corner
    // The separator: an etched line from four pixels right of the column.
    DrawAt(menu, 4, 0, canvas);
    EXPECT_EQ(canvas.At(24, 8), kMenu);
    EXPECT_NE(canvas.At(25, 9), kMenu);
    EXPECT_EQ(canvas.At(10, 9), kFace);
}

TEST_F(OwnerDrawMenuDraw, ClassicStyleWhenFaceAndMenuColoursAreTheSame) {
    const COLORREF grey = RGB(212, 208, 200);
    menutest::ScopedSysColors colours({COLOR_3DFACE, COLOR_MENU}, {grey, grey});
    MarkedMenu marked;
    COwnerDrawMenu& menu = marked.Menu();
    MemoryCanvas canvas(80, 19);
    DrawAt(menu, 0, 0, canvas);
    EXPECT_EQ(canvas.At(0, 0), grey);
    EXPECT_EQ(canvas.At(79, 18), grey);
    // Selected: all in the highlight colour, or past the image column when
    // the item shows a mark.
    DrawAt(menu, 0, ODS_SELECTED, canvas);
    EXPECT_EQ(canvas.At(0, 0), kHighlight);
    DrawAt(menu, 1, ODS_SELECTED | ODS_CHECKED, canvas);
    EXPECT_EQ(canvas.At(0, 0), grey);
    EXPECT_EQ(canvas.At(20, 0), grey);
    EXPECT_EQ(canvas.At(21, 0), kHighlight);
    // A sunken check box (1, 2)-(17, 17), the tick at (5, 6), the dot at (6, 6).
    DrawAt(menu, 1, ODS_CHECKED, canvas);
    EXPECT_EQ(canvas.At(3, 4), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.At(1, 2), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(canvas.At(5, 8), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(5, 7), GetSysColor(COLOR_3DLIGHT));
    DrawAt(menu, 2, ODS_CHECKED | ODS_SELECTED, canvas);
    EXPECT_EQ(canvas.At(3, 4), grey);  // COLOR_MENU when selected
    EXPECT_EQ(canvas.At(8, 8), RGB(0, 0, 0));
    // The separator: an etched line across the middle.
    DrawAt(menu, 4, 0, canvas);
    EXPECT_EQ(canvas.At(0, 8), grey);
    EXPECT_NE(canvas.At(0, 9), grey);
}

// Pixels of the text colour in the item's text area.
int TextInk(COwnerDrawMenu& menu, int position, UINT state, COLORREF colour) {
    MemoryCanvas canvas(120, 19);
    DrawAt(menu, position, state, canvas);
    int ink = 0;
    for (int y = 0; y < 19; ++y)
        for (int x = 25; x < 120; ++x)
            ink += canvas.At(x, y) == colour;
    return ink;
}

TEST_F(OwnerDrawMenuDraw, DefaultItemIsBold) {
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(MF_STRING, 1901, "详细信息");
    const COLORREF text = GetSysColor(COLOR_MENUTEXT);
    const int normal = TextInk(menu, 0, 0, text);
    EXPECT_GT(normal, 20);
    menu.SetDefaultItem(1901);
    EXPECT_EQ(menu.GetDefaultItemId(), 1901u);
    EXPECT_GT(TextInk(menu, 0, 0, text), normal + normal / 5);
    menu.SetDefaultItem(0);
    EXPECT_EQ(TextInk(menu, 0, 0, text), normal);
}

TEST_F(OwnerDrawMenuDraw, DisabledTextIsGreyAndEtchedInTheClassicStyle) {
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(MF_STRING | MF_GRAYED, 1905, "呼叫玩家");
    const COLORREF grey = RGB(0x80, 0x80, 0x80);
    const COLORREF hilight = GetSysColor(COLOR_3DHILIGHT);
    // Flat: grey only (the highlight colour is the menu colour here too).
    EXPECT_GT(TextInk(menu, 0, ODS_GRAYED, grey), 20);
    {
        const COLORREF face = RGB(212, 208, 200);
        menutest::ScopedSysColors colours({COLOR_3DFACE, COLOR_MENU}, {face, face});
        EXPECT_GT(TextInk(menu, 0, ODS_GRAYED, grey), 20);
        EXPECT_GT(TextInk(menu, 0, ODS_GRAYED, hilight), 10);
        // Selected: in the background colour on the highlight.
        EXPECT_EQ(TextInk(menu, 0, ODS_GRAYED | ODS_SELECTED, grey), 0);
        EXPECT_GT(TextInk(menu, 0, ODS_GRAYED | ODS_SELECTED, face), 20);
    }
}

TEST_F(OwnerDrawMenuDraw, ImagesAreDrawnInTheirCellAndEmbossedWhenDisabled) {
    menutest::TestResources resources;
    menutest::MainWindowThread thread;
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 32802, "", menutest::kToolbar));
    MemoryCanvas canvas(60, 19);
    // Flat: the image at (3, 2), its square from (6, 5) to (15, 13).
    DrawAt(menu, 0, 0, canvas);
    EXPECT_EQ(canvas.At(6, 5), menutest::kGreen);
    EXPECT_EQ(canvas.At(15, 13), menutest::kGreen);
    EXPECT_EQ(canvas.At(5, 5), kFace);
    DrawAt(menu, 0, ODS_GRAYED, canvas);
    EXPECT_EQ(canvas.At(5, 5), LightenColour(menutest::kGreen, 0.5));  // embossed at (2, 2)
    EXPECT_EQ(canvas.At(15, 14), GetSysColor(COLOR_3DHILIGHT));
    // Classic: the image at (2, 2).
    const COLORREF grey = RGB(212, 208, 200);
    menutest::ScopedSysColors colours({COLOR_3DFACE, COLOR_MENU}, {grey, grey});
    DrawAt(menu, 0, 0, canvas);
    EXPECT_EQ(canvas.At(5, 5), menutest::kGreen);
    EXPECT_EQ(canvas.At(15, 5), grey);
    // Selected: a raised frame around the cell (1, 1)-(19, 18).
    DrawAt(menu, 0, ODS_SELECTED, canvas);
    EXPECT_EQ(canvas.At(1, 1), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(canvas.At(18, 17), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(canvas.At(21, 5), kHighlight);
}

// Items without text in both styles, against a kept picture.
TEST_F(OwnerDrawMenuDraw, ItemsMatchTheirPicture) {
    menutest::TestResources resources;
    menutest::MainWindowThread thread;
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(MF_STRING, 32801, "", menutest::kToolbar);
    menu.AppendItem(MF_STRING, 32803, "", menutest::kToolbar);
    menu.AppendItem(MF_STRING, 5, "");
    menu.AppendItem(MF_SEPARATOR, 0, nullptr);
    const UINT states[] = {ODS_CHECKED, ODS_GRAYED, ODS_CHECKED | ODS_SELECTED, 0};
    constexpr int kWidth = 48;
    constexpr int kHeight = 19;
    MemoryCanvas picture(2 * kWidth, 4 * kHeight);
    for (int style = 0; style < 2; ++style) {
        const COLORREF grey = RGB(212, 208, 200);
        std::optional<menutest::ScopedSysColors> classic;
        if (style == 1)
            classic.emplace(std::vector<INT>{COLOR_3DFACE, COLOR_MENU}, std::vector<COLORREF>{grey, grey});
        for (int i = 0; i < 4; ++i) {
            MemoryCanvas item(kWidth, kHeight);
            DrawAt(menu, i, states[i], item);
            BitBlt(picture.Dc(), style * kWidth, i * kHeight, kWidth, kHeight, item.Dc(), 0, 0, SRCCOPY);
        }
    }
    const std::string golden = std::string(QORV_TEST_DATA_DIR) + "/golden/menu_items.png";
    imaging_test::Bytes bytes = imaging_test::ReadFileBytes(golden);
    platform::imaging::Picture expected;
    const bool loaded = expected.Decode(bytes.data(), bytes.size(), platform::imaging::ImageFormat::Png);
    int differences = 0;
    if (loaded && expected.Width() == static_cast<uint32_t>(picture.Width()) &&
        expected.Height() == static_cast<uint32_t>(picture.Height())) {
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const uint32_t want =
                    expected.PixelBgra(0, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFFFFFF;
                differences += platform::gdi::ColorRefFromPixel(want) != picture.At(x, y);
            }
    }
    if (!loaded || differences > 0) {
        const std::string actual = "menu_items.actual.png";
        platform::gdi::SaveBitmapPng(picture.Bitmap(), actual);
        ADD_FAILURE() << (loaded ? std::to_string(differences) + " pixels differ" : "no golden picture")
                      << "; the actual picture is " << actual;
    }
}

// The chat pane's menu on the screen: the owner window's default handlers
// hand the items to the menu objects, which measure and draw them.
TEST_F(OwnerDrawMenuDraw, TrackedMenuIsMeasuredAndDrawnByItsObjects) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr));
    owner.SetForegroundWindow();
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.LoadMenu(129));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    COLORREF column = CLR_INVALID;
    COLORREF text = CLR_INVALID;
    HWND helper = usertest::MakeWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_APP + 1) {
            for (const platform::ScreenWindow& window : platform::ScreenWindows())
                if (window.topmost && window.shown) {
                    RECT client;
                    GetClientRect(window.hwnd, &client);
                    // The first item's icon column and its text area.
                    column = displaytest::ShownAt(window.hwnd, 5, 10);
                    text = displaytest::ShownAt(window.hwnd, client.right - 10, 10);
                    break;
                }
            platform::headless::PressKey(VK_UP);
            platform::headless::PressKey(VK_RETURN);
        }
        return std::nullopt;
    });
    PostMessage(helper, WM_APP + 1, 0, 0);
    EXPECT_EQ(popup->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 229);
    EXPECT_EQ(column, kFace);
    EXPECT_EQ(text, kMenu);
    owner.DestroyWindow();
}

// The chat pane's safe-box menu with its amounts, as a person sees it: on
// the screen every item's text fits between the icon column and the right
// margin, so no amount and no "保 险 箱" is cut off.
class DrawnItemsOwner : public CWnd {
public:
    std::map<UINT, RECT> drawn;

protected:
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) override {
        drawn[lpDrawItemStruct->itemID] = lpDrawItemStruct->rcItem;
        CWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
    }
};

TEST_F(OwnerDrawMenuDraw, TrackedMenuTextsFitTheirItems) {
    DrawnItemsOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr));
    owner.SetForegroundWindow();
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.LoadMenu(129));
    auto* popup = dynamic_cast<COwnerDrawMenu*>(menu.GetSubMenu(0));
    ASSERT_NE(popup, nullptr);
    const std::map<UINT, std::string> texts = {{222, "100 两"},   {223, "200 两"},   {224, "500 两"},
                                               {225, "1000 两"},  {226, "10000 两"}, {227, "30000 两"},
                                               {228, "快速设银"}, {229, "保 险 箱"}};
    for (const auto& [id, text] : texts)
        popup->SetItemText(id, text.c_str());
    HWND helper = usertest::MakeWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_APP + 1)
            platform::headless::PressKey(VK_ESCAPE);
        return std::nullopt;
    });
    PostMessage(helper, WM_APP + 1, 0, 0);
    popup->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner);
    // The text runs from the icon column (16 wide, and 9) to 16 short of the
    // item's right edge.
    for (const auto& [id, text] : texts) {
        ASSERT_EQ(owner.drawn.count(id), 1u) << text;
        const RECT& item = owner.drawn[id];
        EXPECT_GE((item.right - 16) - (item.left + 16 + 9), MenuTextWidth(text.c_str())) << text;
    }
    owner.DestroyWindow();
}

} // namespace
