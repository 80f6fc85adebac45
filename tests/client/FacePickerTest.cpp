// The face picker: which files of the face folder become faces, the grid's
// size, choosing a face and losing the focus.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/FacePicker.h"
#include "platform/display/Headless.h"
#include "tests/platform/ImagingTestFiles.h"
#include "tests/platform/TempFolder.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace {

// One colour for every face, so a shown pixel can be matched to a face.
constexpr COLORREF kFaceColor = RGB(200, 40, 40);
// Where the picker's window goes on the screen, away from the pane.
constexpr int kPickerX = 400;
constexpr int kPickerY = 300;

// A 20 x 20 face in one colour.
std::string FaceBmp() {
    // Packs the colour as 0xRRGGBB, the pixel order MakeBmp takes (red is 0xFF0000 elsewhere).
    const std::vector<uint32_t> pixels(20 * 20, (GetRValue(kFaceColor) << 16) | (GetGValue(kFaceColor) << 8) |
                                                    GetBValue(kFaceColor));
    const imaging_test::Bytes bytes = imaging_test::MakeBmp(20, 20, 24, {}, pixels);
    return std::string(bytes.begin(), bytes.end());
}

// Makes the protected FaceRemark callable for the shipped folder's check.
class CProbePicker : public CFacePicker {
public:
    using CFacePicker::FaceRemark;
};

class FacePicker : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        widgettest::WidgetTest::SetUp();
        // Each face-chosen message the pane gets records its wParam, the chosen face's number.
        pane.onApp = [this](UINT message, WPARAM wParam, LPARAM) {
            if (message == CFacePicker::kFaceChosenMessage)
                chosen.push_back(static_cast<int>(wParam));
        };
    }
    // The picker is destroyed before the base fixture's teardown.
    void TearDown() override {
        picker.DestroyWindow();
        widgettest::WidgetTest::TearDown();
    }

    void Face(const std::string& name) const { faces.Write(name, FaceBmp()); }
    // The picker as the chat pane makes it: a bordered pop-up of a plain class.
    void Open() {
        // Owner and folder are set before creation. The height test shows the faces are read when
        // the window is created.
        picker.SetOwner(&pane);
        picker.SetFolder(faces.Path().c_str());
        ASSERT_TRUE(picker.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_BORDER, kPickerX, kPickerY, 240,
                                    100, pane.m_hWnd, nullptr));
        picker.ShowWindow(SW_SHOW);
        picker.SetFocus();
        // Pumps so the show and focus messages are handled before the test looks.
        widgettest::Pump();
    }
    // The centre of a face's button on the screen.
    CPoint CentreOf(int nNumber) const {
        CRect rect;
        ::GetWindowRect(::GetDlgItem(picker.m_hWnd, nNumber), &rect);
        return rect.CenterPoint();
    }

    TempFolder faces;
    CProbePicker picker;
    std::vector<int> chosen;
};

TEST_F(FacePicker, OnlyNumberedWritablePicturesBecomeFaces) {
    Face("3.bmp");
    Face("12.bmp");
    Face("smile.bmp");  // reads as number 0
    Face("0.bmp");
    Face("300.bmp");    // no button id above 256 could ever be chosen
    Face("4294967305.bmp"); // not face 9 once wrapped
    Face("5.bmp");
    // Taking away every write permission keeps 5.bmp out, though it is a good numbered picture.
    std::filesystem::permissions(faces / "5.bmp", std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                    std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    // Not a bitmap, a wrong extension, and the remarks file: none of these becomes a face.
    faces.Write("7.bmp", "not a picture");
    faces.Write("8.txt", FaceBmp());
    faces.Write("face.ini", "[Remark]\r\n3=smile\r\n");
    Open();

    // Only 3 and 12 remain.
    EXPECT_EQ(picker.GetFaceCount(), 2);
    // In directory order ("12" before "3"), ten to a row of 24-pixel cells.
    const HWND first = ::GetDlgItem(picker.m_hWnd, 12);
    const HWND second = ::GetDlgItem(picker.m_hWnd, 3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    CRect rect;
    ::GetWindowRect(second, &rect);
    // In picker client coordinates, the second cell of the first row spans x 24 to 48.
    picker.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(24, 0, 48, 24));
    // No button exists for a dropped file's number.
    for (int absent : {0, 5, 7, 9, 300})
        EXPECT_EQ(::GetDlgItem(picker.m_hWnd, absent), nullptr) << absent;
}

TEST_F(FacePicker, HeightIsOneRowOfTwentyFourPerTenFaces) {
    struct Case {
        int faces;
        int height;
    };
    // Height is 24 per started row of ten: 0 gives 0, 1 and 10 give 24, 11 gives 48, 21 gives 72.
    // Width stays 240, ten cells of 24.
    for (const Case c : {Case{0, 0}, Case{1, 24}, Case{10, 24}, Case{11, 48}, Case{21, 72}}) {
        TempFolder folder;
        for (int n = 1; n <= c.faces; ++n)
            folder.Write(std::to_string(n) + ".bmp", FaceBmp());
        CFacePicker sized;
        sized.SetFolder(folder.Path().c_str());
        ASSERT_TRUE(sized.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        int width = 0;
        int height = 0;
        sized.GetSize(&width, &height);
        EXPECT_EQ(width, 240) << c.faces;
        EXPECT_EQ(height, c.height) << c.faces;
        sized.DestroyWindow();
    }
}

TEST_F(FacePicker, StopsAtTheLastButton) {
    // More pictures than buttons: every one reads as face 1.
    for (int n = 0; n < CFacePicker::kMaxFaces + 4; ++n)
        Face("1_" + std::to_string(1000 + n) + ".bmp");
    Open();
    // The count stops at kMaxFaces even with four more files.
    EXPECT_EQ(picker.GetFaceCount(), CFacePicker::kMaxFaces);
    int height = 0;
    picker.GetSize(nullptr, &height);
    // A height of 26 rows means kMaxFaces needs 26 rows of ten, so it lies between 251 and 260.
    EXPECT_EQ(height, 26 * 24);
}

TEST_F(FacePicker, ChoosingAFaceHidesThePickerAndTellsTheOwner) {
    Face("3.bmp");
    Face("12.bmp");
    Open();
    const CPoint centre = CentreOf(3);
    // A real click at the button's screen centre, so it goes through the picker's own mouse
    // handling.
    platform::headless::Click(centre.x, centre.y);
    widgettest::Pump();
    // Exactly one message reaches the owner, carrying face 3.
    EXPECT_EQ(chosen, std::vector<int>{3});
    EXPECT_FALSE(picker.IsWindowVisible());
}

TEST_F(FacePicker, ShowsEachFaceOnWhite) {
    Face("3.bmp");
    Open();
    CRect window;
    picker.GetWindowRect(&window);
    const CPoint centre = CentreOf(3);
    const CPoint face(centre.x - window.left, centre.y - window.top);
    // Away from the face and from the mouse.
    platform::headless::MoveMouse(0, 0);
    // Shown takes window-relative points, so the button's screen centre is moved by the window's
    // corner first.
    EXPECT_EQ(widgettest::Shown(picker.m_hWnd, face.x, face.y), kFaceColor);
    // 20 pixels from the right edge in the first row there is no face (the only one fills x 0 to
    // 24), so the background shows white.
    EXPECT_EQ(widgettest::Shown(picker.m_hWnd, window.Width() - 20, 12), RGB(255, 255, 255));
}

TEST_F(FacePicker, LosingTheFocusHidesItOnlyWithTheMouseOutside) {
    Face("3.bmp");
    Open();
    ASSERT_TRUE(picker.IsWindowVisible());

    // The mouse on the picker (a face being clicked): it stays.
    const CPoint inside = CentreOf(3);
    platform::headless::MoveMouse(inside.x, inside.y);
    widgettest::Pump();
    pane.SetFocus();
    widgettest::Pump();
    EXPECT_TRUE(picker.IsWindowVisible());

    picker.SetFocus();
    // (5, 5) is far from the picker at 400, 300, so the next loss of focus hides it.
    platform::headless::MoveMouse(5, 5);
    widgettest::Pump();
    pane.SetFocus();
    widgettest::Pump();
    EXPECT_FALSE(picker.IsWindowVisible());
    // Hiding on focus loss sends no face-chosen message.
    EXPECT_TRUE(chosen.empty());
}

TEST_F(FacePicker, ShipsAFaceFolderOfItsOwn) {
    CProbePicker shipped;
    // The faces folder shipped with the program, found relative to the test data folder.
    shipped.SetFolder(QORV_TEST_DATA_DIR "/../../res/faces");
    ASSERT_TRUE(shipped.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_GE(shipped.GetFaceCount(), 20);
    // Shipped faces are numbered 1 to the count with no gaps, and each has a remark.
    for (int n = 1; n <= shipped.GetFaceCount(); ++n) {
        EXPECT_NE(::GetDlgItem(shipped.m_hWnd, n), nullptr) << n;
        EXPECT_FALSE(shipped.FaceRemark(n).empty()) << n;
    }
    EXPECT_EQ(shipped.FaceRemark(1), "微笑");
    shipped.DestroyWindow();
}

} // namespace
