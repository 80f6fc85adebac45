// The skin library: pictures by name from the skin folder, colours, handles
// that outlive a switch, skinned dialog backgrounds, and a switch that
// repaints the running windows with the other skin.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/classlib.h"
#include "platform/imaging/JpegWriter.h"
#include "platform/skin/SkinFile.h"
#include "tests/platform/DisplayTestSupport.h"
#include "tests/platform/ImagingTestFiles.h"
#include "tests/platform/TempFolder.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kPaper = RGB(240, 230, 200);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

std::string Bmp(int width, int height, const std::vector<COLORREF>& colours) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colours[static_cast<size_t>(y * width + x) % colours.size()];
            pixels.push_back(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
        }
    const imaging_test::Bytes bytes = imaging_test::MakeBmp(width, height, 24, {}, pixels);
    return std::string(bytes.begin(), bytes.end());
}

std::string SolidJpeg(int width, int height, COLORREF colour) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < width * height; ++i)
        rgb.insert(rgb.end(), {GetRValue(colour), GetGValue(colour), GetBValue(colour)});
    std::vector<uint8_t> out;
    EXPECT_TRUE(platform::imaging::EncodeJpeg(rgb.data(), width, height, width * 3, 95, out));
    return std::string(out.begin(), out.end());
}

// The colour of a pixel of a bitmap; CLR_INVALID when it is not a bitmap.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    BITMAP info{};
    if (GetObject(bitmap, sizeof info, &info) == 0)
        return CLR_INVALID;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Two skins in a folder of the test's own: "red" paints dialogs with its
// colour 0, "green" with its picture "DialogBK" (blue and white, 2 x 1).
class SkinTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        SkinRelease();
        folder.Write("red/skin.ini", "[SKIN]\r\nName=red\r\n"
                                     "[BitmapResource]\r\nTableBK= table.bmp \r\nMissing=nothing.bmp\r\n"
                                     "Broken=broken.bmp\r\nHuge=huge.bmp\r\n"
                                     "[JPGResource]\r\nPhoto=photo.jpg\r\nTableBK=unused.jpg\r\n"
                                     "[SkinColor]\r\nColor0=240 230 200\r\nColor1=oops\r\nColor2= 10 20 30 \r\n");
        folder.Write("red/table.bmp", Bmp(4, 4, {kRed}));
        folder.Write("red/photo.jpg", SolidJpeg(8, 8, kBlue));
        folder.Write("red/broken.bmp", "BM this is not a picture");
        // A header that claims a picture far beyond what may be allocated.
        std::string huge = Bmp(1, 1, {kRed});
        huge[18] = huge[22] = 0x7F;
        huge[21] = huge[25] = 0x7F;
        folder.Write("red/huge.bmp", huge);
        folder.Write("green/skin.ini", "[SKIN]\r\nName=green\r\n"
                                       "[BitmapResource]\r\nTableBK=table.bmp\r\nDialogBK=dialog.bmp\r\n"
                                       "[SkinColor]\r\nColor0=1 2 3\r\nColor2=200 100 50\r\n");
        folder.Write("green/table.bmp", Bmp(4, 4, {kGreen}));
        folder.Write("green/dialog.bmp", Bmp(2, 1, {kBlue, kWhite}));
    }
    void TearDown() override {
        SkinRelease();
        displaytest::DisplayTest::TearDown();
    }

    std::string Red() const { return folder / "red/skin.ini"; }
    std::string Green() const { return folder / "green/skin.ini"; }

    // A visible top-level dialog of the dialog manager, 120 x 80 pixels or so.
    static HWND MakeDialog(int x = 10, int y = 10) {
        platform::res::DialogTemplate t;
        t.style = WS_POPUP | WS_VISIBLE;
        t.x = x;
        t.y = y;
        t.cx = 60;
        t.cy = 40;
        return CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0);
    }

    // Paints everything that waits to be painted.
    static void Repaint() {
        usertest::PumpReady();
        usertest::PumpReady();
    }

    TempFolder folder;
};

TEST_F(SkinTest, PicturesByNameFromTheSkinFolder) {
    EXPECT_EQ(skinppGetBitmapRes("TableBK"), nullptr); // no skin yet
    SkinLoad(Red().c_str(), 1);

    HBITMAP table = skinppGetBitmapRes("TableBK");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(PixelOf(table, 3, 3), kRed); // [BitmapResource] first, its value trimmed
    // Decoded once: the same handle for every caller, names in any case.
    EXPECT_EQ(skinppGetBitmapRes("TABLEBK"), table);
    // [JPGResource] when [BitmapResource] has no such name.
    HBITMAP photo = skinppGetBitmapRes("Photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(Near(PixelOf(photo, 4, 4), kBlue, 8));
}

TEST_F(SkinTest, BadNamesAndBadPicturesGiveNoBitmap) {
    SkinLoad(Red().c_str(), 1);
    for (const char* name : {"Unknown", "Missing", "Broken", "Huge", ""})
        EXPECT_EQ(skinppGetBitmapRes(name), nullptr) << name;
    EXPECT_EQ(skinppGetBitmapRes(nullptr), nullptr);
    // A skin that does not exist leaves the library without a skin.
    SkinRelease();
    SkinLoad((folder / "none/skin.ini").c_str(), 1);
    EXPECT_EQ(skinppGetBitmapRes("TableBK"), nullptr);
    EXPECT_EQ(SkinGetColor(2), GetSysColor(COLOR_3DSHADOW));
}

TEST_F(SkinTest, ColoursByNumberWithDefaults) {
    EXPECT_EQ(SkinGetColor(0), GetSysColor(COLOR_3DFACE)); // no skin yet
    SkinLoad(Red().c_str(), 1);
    EXPECT_EQ(SkinGetColor(0), kPaper);
    EXPECT_EQ(SkinGetColor(2), RGB(10, 20, 30));
    EXPECT_EQ(SkinGetColor(1), GetSysColor(COLOR_WINDOWTEXT)); // unreadable
    EXPECT_EQ(SkinGetColor(7), RGB(0, 0, 0));                  // not in the skin
    EXPECT_EQ(SkinGetColor(-1), RGB(0, 0, 0));
}

TEST(SkinColourText, ThreeNumbersFrom0To255) {
    struct Case {
        const char* text;
        bool ok;
        COLORREF colour;
    };
    const Case cases[] = {
        {"255 0 0", true, 0x0000FF}, {" 1 2 3 ", true, RGB(1, 2, 3)}, {"0\t128\t255", true, RGB(0, 128, 255)},
        {"", false, 0},              {"1 2", false, 0},               {"256 0 0", false, 0},
        {"1 2 3 4", false, 0},       {"-1 2 3", false, 0},            {"a b c", false, 0},
    };
    for (const Case& c : cases) {
        COLORREF colour = 0xABCDEF;
        EXPECT_EQ(platform::skin::ParseSkinColor(c.text, colour), c.ok) << c.text;
        EXPECT_EQ(colour, c.ok ? c.colour : 0xABCDEF) << c.text;
    }
}

TEST_F(SkinTest, ABitmapKeptAcrossASwitchStaysValidUntilRelease) {
    SkinLoad(Red().c_str(), 1);
    HBITMAP kept = skinppGetBitmapRes("TableBK");
    ASSERT_NE(kept, nullptr);

    SkinSwitch(Green().c_str(), 1);
    HBITMAP now = skinppGetBitmapRes("TableBK");
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, kept);
    EXPECT_EQ(PixelOf(now, 0, 0), kGreen);
    EXPECT_EQ(PixelOf(kept, 0, 0), kRed); // still the old skin's, still drawable

    // A switch to a skin that is not there keeps the one in use.
    SkinSwitch((folder / "none/skin.ini").c_str(), 1);
    EXPECT_EQ(skinppGetBitmapRes("TableBK"), now);
    // Back to the first skin: its pictures are not decoded again.
    SkinSwitch(Red().c_str(), 1);
    EXPECT_EQ(skinppGetBitmapRes("TableBK"), kept);

    SkinRelease();
    EXPECT_EQ(PixelOf(kept, 0, 0), CLR_INVALID);
    EXPECT_EQ(PixelOf(now, 0, 0), CLR_INVALID);
    EXPECT_EQ(skinppGetBitmapRes("TableBK"), nullptr);
}

TEST_F(SkinTest, RegisteredDialogsGetTheSkinsBackground) {
    SkinLoad(Red().c_str(), 1);
    HWND skinned = MakeDialog(10, 10);
    HWND plain = MakeDialog(200, 10);
    ASSERT_TRUE(skinned && plain);
    skinppSetDialogEraseBkgnd(skinned, TRUE);
    InvalidateRect(skinned, nullptr, TRUE);
    Repaint();
    EXPECT_EQ(displaytest::ShownAt(skinned, 5, 5), kPaper);
    EXPECT_EQ(displaytest::ShownAt(plain, 5, 5), GetSysColor(COLOR_3DFACE));

    // Given back to the dialog manager.
    skinppSetDialogEraseBkgnd(skinned, FALSE);
    InvalidateRect(skinned, nullptr, TRUE);
    Repaint();
    EXPECT_EQ(displaytest::ShownAt(skinned, 5, 5), GetSysColor(COLOR_3DFACE));

    // Registered, but no skin in use: the dialog manager's face colour.
    skinppSetDialogEraseBkgnd(skinned, TRUE);
    SkinRelease();
    InvalidateRect(skinned, nullptr, TRUE);
    Repaint();
    EXPECT_EQ(displaytest::ShownAt(skinned, 5, 5), GetSysColor(COLOR_3DFACE));
    DestroyWindow(skinned);
    DestroyWindow(plain);
}

// A class-library dialog that draws its own separator over the skin's
// background, as the client's dialogs do: the base erase is the skin's.
TEST_F(SkinTest, AClassLibraryDialogErasesWithTheSkin) {
    class CLinedDialog : public CDialog {
    protected:
        BOOL OnEraseBkgnd(CDC* pDC) override {
            CDialog::OnEraseBkgnd(pDC);
            CRect client;
            GetClientRect(&client);
            HPEN pen = CreatePen(PS_SOLID, 1, SkinGetColor(2));
            HGDIOBJ old = SelectObject(*pDC, pen);
            MoveToEx(*pDC, 0, 20, nullptr);
            LineTo(*pDC, client.right, 20);
            SelectObject(*pDC, old);
            DeleteObject(pen);
            return TRUE;
        }
    };
    SkinLoad(Red().c_str(), 1);
    platform::res::DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 60;
    t.cy = 40;
    CLinedDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(&t));
    skinppSetDialogEraseBkgnd(dialog.m_hWnd, TRUE);
    dialog.Invalidate(TRUE);
    Repaint();
    EXPECT_EQ(displaytest::ShownAt(dialog.m_hWnd, 5, 5), kPaper);
    EXPECT_EQ(displaytest::ShownAt(dialog.m_hWnd, 5, 20), RGB(10, 20, 30));
    dialog.DestroyWindow();
}

// The running windows show the other skin once it is switched to: a window
// that draws the table picture and a skinned dialog, repainted by the switch
// alone.
TEST_F(SkinTest, SwitchingRepaintsTheWindowsWithTheOtherSkin) {
    SkinLoad(Red().c_str(), 1);
    HWND table = displaytest::MakeAt(
        [](HWND hWnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_PAINT)
                return std::nullopt;
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hWnd, &paint);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, skinppGetBitmapRes("TableBK"));
            for (int y = 0; y < 40; y += 4)
                for (int x = 0; x < 60; x += 4)
                    BitBlt(dc, x, y, 4, 4, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
            EndPaint(hWnd, &paint);
            return 0;
        },
        nullptr, WS_POPUP | WS_VISIBLE, 300, 200, 60, 40);
    HWND dialog = MakeDialog(10, 10);
    skinppSetDialogEraseBkgnd(dialog, TRUE);
    InvalidateRect(dialog, nullptr, TRUE);
    Repaint();
    ASSERT_EQ(displaytest::ShownAt(table, 30, 20), kRed);
    ASSERT_EQ(displaytest::ShownAt(dialog, 5, 5), kPaper);

    SkinSwitch(Green().c_str(), 1);
    Repaint();
    EXPECT_EQ(displaytest::ShownAt(table, 30, 20), kGreen);
    EXPECT_EQ(displaytest::ShownAt(table, 59, 39), kGreen);
    // The green skin tiles its dialog picture: blue and white columns.
    EXPECT_EQ(displaytest::ShownAt(dialog, 4, 5), kBlue);
    EXPECT_EQ(displaytest::ShownAt(dialog, 5, 5), kWhite);
    EXPECT_EQ(displaytest::ShownAt(dialog, 5, 30), kWhite);
}

// A second user-interface thread asks for pictures and colours while the
// first switches back and forth: every handle it is given can be drawn.
TEST_F(SkinTest, PicturesHandedToAnotherThreadDuringSwitchesStayValid) {
    SkinLoad(Red().c_str(), 1);
    std::atomic<bool> done{false};
    std::atomic<int> invalid{0};
    std::thread reader([&] {
        while (!done) {
            HBITMAP bitmap = skinppGetBitmapRes("TableBK");
            const COLORREF pixel = PixelOf(bitmap, 1, 1);
            if (pixel != kRed && pixel != kGreen)
                ++invalid;
            SkinGetColor(2);
        }
    });
    for (int i = 0; i < 60; ++i)
        SkinSwitch((i % 2 ? Red() : Green()).c_str(), 1);
    done = true;
    reader.join();
    EXPECT_EQ(invalid.load(), 0);
}

TEST_F(SkinTest, CallsWithoutVisibleEffectAreRecorded) {
    platform::skin::ClearRecordedCalls();
    HWND window = usertest::MakeWindow();
    SkinAttachFrame(window, 0x80);
    SkinSetButtonLook(window, 0);
    SkinBeforeHide(window);
    skinppSetBackgroundDC(window, nullptr);
    const std::vector<platform::skin::SkinCall> calls = platform::skin::RecordedCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "SkinAttachFrame");
    EXPECT_EQ(calls[0].value, 0x80u);
    EXPECT_EQ(calls[1].name, "SkinSetButtonLook");
    EXPECT_EQ(calls[2].name, "SkinBeforeHide");
    EXPECT_EQ(calls[3].name, "skinppSetBackgroundDC");
    for (const platform::skin::SkinCall& call : calls)
        EXPECT_EQ(call.hWnd, window);
}

} // namespace

// ---- The flat buttons of the shipped skins ----

namespace {

// The operate bar's template and its four flat buttons, laid out as the bar
// lays them out (the skins' button size, 50 x 36).
constexpr UINT kOperateBarTemplate = 139;
constexpr int kFirstButton = 1001;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 36;

std::string ShippedSkin(const char* name) {
    // The test data folder is tests/platform of the sources.
    return std::string(QORV_TEST_DATA_DIR) + "/../../res/skins/" + name + "/skin.ini";
}

} // namespace

class FlatButtonSkinTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        platform::res::DialogTemplate t;
        t.style = WS_POPUP | WS_VISIBLE;
        t.cx = 160;
        t.cy = 40;
        frame = CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0);
        ASSERT_NE(frame, nullptr);
        bar = CreateDialogParam(nullptr, MAKEINTRESOURCE(kOperateBarTemplate), frame, nullptr, 0);
        ASSERT_NE(bar, nullptr);
        MoveWindow(bar, 0, 0, 4 * (kButtonWidth + 4), kButtonHeight + 4, TRUE);
        ShowWindow(bar, SW_SHOW);
        for (int i = 0; i < 4; ++i) {
            buttons[i] = GetDlgItem(bar, kFirstButton + i);
            ASSERT_NE(buttons[i], nullptr);
            MoveWindow(buttons[i], 2 + i * (kButtonWidth + 4), 2, kButtonWidth, kButtonHeight, TRUE);
        }
    }
    void TearDown() override {
        DestroyWindow(frame);
        SkinTest::TearDown();
    }

    // Pixels of the button that differ from frame n of its skin picture.
    int DiffersFromFrame(int button, int frameIndex) {
        Repaint();
        HBITMAP picture = skinppGetBitmapRes(("FlatButton" + std::to_string(kFirstButton + button)).c_str());
        const platform::gdi::Surface shown = platform::CaptureWindow(buttons[button]);
        int differing = 0;
        for (int y = 0; y < kButtonHeight; ++y)
            for (int x = 0; x < kButtonWidth; ++x)
                differing += (platform::gdi::ColorRefFromPixel(shown.At(x, y)) & 0xFFFFFF) !=
                             PixelOf(picture, frameIndex * kButtonWidth + x, y);
        return differing;
    }

    // The pointer moved over a button's middle, or off every window.
    static void PointAt(HWND button) {
        POINT at{kButtonWidth / 2, kButtonHeight / 2};
        ClientToScreen(button, &at);
        platform::headless::MoveMouse(at.x, at.y);
        Repaint();
    }
    void PointAway() {
        RECT r{};
        GetWindowRect(frame, &r);
        platform::headless::MoveMouse(r.right + 200, r.bottom + 200);
        Repaint();
    }

    HWND frame = nullptr;
    HWND bar = nullptr;
    HWND buttons[4] = {};
};

TEST_F(FlatButtonSkinTest, BothShippedSkinsPictureTheOperateBarsFourButtonsInEveryState) {
    // Switched A -> B -> A, as a player may: each time the skin's own pictures.
    for (const char* skin : {"skin1", "skin2", "skin1"}) {
        SCOPED_TRACE(skin);
        SkinSwitch(ShippedSkin(skin).c_str(), 1);
        // Four pictures a player tells apart: a third of their pixels differ.
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) {
                HBITMAP first = skinppGetBitmapRes(("FlatButton" + std::to_string(kFirstButton + a)).c_str());
                HBITMAP second = skinppGetBitmapRes(("FlatButton" + std::to_string(kFirstButton + b)).c_str());
                int differing = 0;
                for (int y = 0; y < kButtonHeight; ++y)
                    for (int x = 0; x < kButtonWidth; ++x)
                        differing += PixelOf(first, x, y) != PixelOf(second, x, y);
                EXPECT_GT(differing, kButtonWidth * kButtonHeight / 8) << a << " and " << b;
            }
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(DiffersFromFrame(i, 0), 0) << "button " << i;
        // The pointer over a button and away again, a press, a disabled
        // button: the mouse moved and pressed through the display's input.
        PointAt(buttons[0]);
        EXPECT_EQ(DiffersFromFrame(0, 1), 0);
        PointAway();
        EXPECT_EQ(DiffersFromFrame(0, 0), 0);
        PointAt(buttons[1]);
        platform::headless::ButtonDown();
        EXPECT_EQ(DiffersFromFrame(1, 2), 0);
        PointAway(); // released off the button: no click
        platform::headless::ButtonUp();
        EXPECT_EQ(DiffersFromFrame(1, 0), 0);
        EnableWindow(buttons[2], FALSE);
        EXPECT_EQ(DiffersFromFrame(2, 3), 0);
        EnableWindow(buttons[2], TRUE);
        EXPECT_EQ(DiffersFromFrame(2, 0), 0);
    }
}

TEST_F(FlatButtonSkinTest, AButtonTheSkinHasNoPictureForDrawsItself) {
    SkinLoad(ShippedSkin("skin1").c_str(), 1);
    Repaint();
    const COLORREF pictured = displaytest::ShownAt(buttons[0], kButtonWidth / 2, 4);
    SkinSwitch(Red().c_str(), 1);
    Repaint();
    EXPECT_NE(displaytest::ShownAt(buttons[0], kButtonWidth / 2, 4), pictured);
    EXPECT_EQ(displaytest::ShownAt(buttons[0], kButtonWidth / 2, 4), GetSysColor(COLOR_3DFACE));
}
