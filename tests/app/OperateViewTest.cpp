// The operate bar: where its four buttons go (one centred row, or a stack
// on a small screen in the compact mode), the skin's size and background,
// and what its buttons do.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/MJOperateView.h"
#include "client/GameTableView.h"
#include "platform/skin/Skin.h"
#include "tests/app/PanesTestSupport.h"
#include "tests/platform/TempFolder.h"

namespace {

using panestest::PanesTest;

// Indices into the layout's button array, in the one-row order from left to right: Rules,
// Settings, Idle, Leave.
constexpr int kRules = 0;
constexpr int kSettings = 1;
constexpr int kIdle = 2;
constexpr int kLeave = 3;

// Counts calls of the settings handler instead of opening settings, so a click on that button can
// be checked without a dialog.
class CTestOperateView : public CMJOperateView {
public:
    int settingsOpened = 0;

protected:
    void OnSettingsButton() override { ++settingsOpened; }
};

// Five gaps share the width the four buttons leave free, with any remainder dropped, and the row
// is centred vertically by integer halving. For 300 wide: (300 - 4 * 50) / 5 = 20, so the lefts
// are 20, 90, 160 and 230, and y = (41 - 36) / 2 = 2. For 180 wide the gap is -20 / 5 = -4, so the
// lefts are -4, 42, 88 and 134, and y = (20 - 36) / 2 = -8.
TEST(OperateViewLayout, OneRowSharesTheWidthInFiveEqualGaps) {
    struct Case {
        int cx, cy, w, h;
        int x[4];
        int y;
    };
    const Case cases[] = {
        {300, 41, 50, 36, {20, 90, 160, 230}, 2},
        {301, 40, 50, 36, {20, 90, 160, 230}, 2},   // the spare pixel stays at the right
        {260, 36, 50, 36, {12, 74, 136, 198}, 0},
        {180, 20, 50, 36, {-4, 42, 88, 134}, -8},   // narrower than the buttons: they overlap the edges
    };
    for (const Case& c : cases) {
        const auto layout = CMJOperateView::ComputeLayout(c.cx, c.cy, c.w, c.h, false);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(layout.buttons[i], CRect(CPoint(c.x[i], c.y), CSize(c.w, c.h))) << c.cx << " button " << i;
        }
    }
}

// Stacked, every button sits at x 0, each one button-height below the last, in the order Settings,
// Leave, Rules, Idle; the bar's 300 by 200 plays no part.
TEST(OperateViewLayout, StackedPutsSettingsLeaveRulesIdleDownTheLeftEdge) {
    const auto layout = CMJOperateView::ComputeLayout(300, 200, 40, 30, true);
    EXPECT_EQ(layout.buttons[kSettings], CRect(0, 0, 40, 30));
    EXPECT_EQ(layout.buttons[kLeave], CRect(0, 30, 40, 60));
    EXPECT_EQ(layout.buttons[kRules], CRect(0, 60, 40, 90));
    EXPECT_EQ(layout.buttons[kIdle], CRect(0, 90, 40, 120));
}

// A table pane of a known background colour.
class CTestTableView : public CGameTableView {
public:
    // The colour the operate bar is expected to paint when it has no skin picture.
    CTestTableView() : CGameTableView(138) { m_crBackground = RGB(10, 90, 40); }
};

class OperateView : public PanesTest {
protected:
    // The child control's window rectangle, turned from screen into the pane's client coordinates
    // so it compares with the rectangles ComputeLayout gives.
    CRect ButtonRect(UINT id) {
        CRect rect;
        view->GetDlgItem(static_cast<int>(id))->GetWindowRect(&rect);
        view->ScreenToClient(&rect);
        return rect;
    }
    // The pane grows by one pixel on every side: a client of 300 x 41.
    void Make() {
        view = MakePane<CTestOperateView>(CRect(1, 1, 299, 40));
        ASSERT_NE(view, nullptr);
        // The skin is loaded before the size message, so the layout that message triggers uses the
        // loaded button size.
        view->LoadSkin();
        view->SendMessage(WM_SIZE, 0, MAKELPARAM(300, 41));
    }
    CTestOperateView* view = nullptr;
};

// No skin is set here, so the buttons take the default size, and the rectangles match the 300 by
// 41 row of the layout table.
TEST_F(OperateView, ButtonsFollowTheSizeInOneRow) {
    Make();
    EXPECT_EQ(ButtonRect(CMJOperateView::kRulesButton), CRect(20, 2, 70, 38));
    EXPECT_EQ(ButtonRect(CMJOperateView::kSettingsButton).left, 90);
    EXPECT_EQ(ButtonRect(CMJOperateView::kIdleButton).left, 160);
    EXPECT_EQ(ButtonRect(CMJOperateView::kLeaveButton).left, 230);
}

// A small screen alone does not stack: mode word 1 keeps the row. The mode is read when a size
// message arrives, so a second WM_SIZE follows the switch to 2.
TEST_F(OperateView, SmallScreenStacksOnlyInTheCompactMode) {
    app.SetSmallScreen(TRUE);
    app.info.m_nModeWord = 1;
    Make();
    EXPECT_EQ(ButtonRect(CMJOperateView::kSettingsButton).left, 90) << "mode 1 keeps one row";
    app.info.m_nModeWord = 2;
    view->SendMessage(WM_SIZE, 0, MAKELPARAM(300, 41));
    EXPECT_EQ(ButtonRect(CMJOperateView::kSettingsButton), CRect(0, 0, 50, 36));
    EXPECT_EQ(ButtonRect(CMJOperateView::kLeaveButton), CRect(0, 36, 50, 72));
}

TEST_F(OperateView, SkinGivesTheBackgroundAndTheButtonSize) {
    const std::string ini = std::string(QORV_TEST_DATA_DIR) + "/../../res/skins/skin1/skin.ini";
    // SkinRelease at the end undoes this load, so later tests run without a skin.
    SkinLoad(ini.c_str(), 1);
    Make();
    EXPECT_NE(view->GetBackground(), nullptr);
    EXPECT_EQ(view->GetButtonWidth(), 50);
    EXPECT_EQ(view->GetButtonHeight(), 36);
    SkinRelease();
}

// A skin's button size is a number of its file: a side beyond the largest
// window coordinate is that coordinate, and the row stays centred in the bar
// (four sides and five gaps computed without wrapping).
TEST_F(OperateView, ASkinsButtonSizeIsBoundedAndTheRowStaysCentred) {
    struct Case {
        const char* width;
        const char* height;
        int w, h;
    };
    const Case cases[] = {
        {"600000000", "36", CMJOperateView::kMaxButtonSide, 36},
        {"2147483647", "2147483647", CMJOperateView::kMaxButtonSide, CMJOperateView::kMaxButtonSide},
        {"-2147483648", "-1", CMJOperateView::kDefaultButtonWidth, CMJOperateView::kDefaultButtonHeight},
        {"0", "0", CMJOperateView::kDefaultButtonWidth, CMJOperateView::kDefaultButtonHeight},
        {"60", "30", 60, 30},
    };
    // app.skins points at this local manager, so it is set back to null before the manager goes
    // out of scope; the module path is reset the same way.
    TempFolder folder;
    platform::SetModulePathForTests(folder / "qorv");
    CSkinManager skins;
    app.skins = &skins;
    // Each case writes a fresh skin file, builds a new pane that reads it and destroys that pane,
    // so no case sees the previous one's size.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        folder.Write("skin.ini",
                     std::string("[DLGBAR]\r\nBTNWidth=") + c.width + "\r\nBTNHeight=" + c.height + "\r\n");
        skins.SetSkin(folder / "skin.ini");
        Make();
        EXPECT_EQ(view->GetButtonWidth(), c.w);
        EXPECT_EQ(view->GetButtonHeight(), c.h);
        const CRect first = ButtonRect(CMJOperateView::kRulesButton);
        const CRect last = ButtonRect(CMJOperateView::kLeaveButton);
        // Left plus right is widened to long long before halving, because with sides at
        // kMaxButtonSide the sum of two int coordinates could pass INT_MAX.
        EXPECT_EQ(first.Width(), c.w);
        // The first button lies left of the last only if the row's positions did not wrap around
        // with the largest sides.
        EXPECT_LE(first.left, last.left);
        // The row's middle is the bar's, give or take the rounding of the gaps.
        EXPECT_NEAR((static_cast<long long>(first.left) + last.right) / 2.0, 150.0, 3.0);
        view->DestroyWindow();
        view = nullptr;
    }
    app.skins = nullptr;
    platform::SetModulePathForTests("");
}

TEST_F(OperateView, WithoutSkinTheDefaultSizeAndNoBackground) {
    Make();
    EXPECT_EQ(view->GetBackground(), nullptr);
    EXPECT_EQ(view->GetButtonWidth(), CMJOperateView::kDefaultButtonWidth);
    EXPECT_EQ(view->GetButtonHeight(), CMJOperateView::kDefaultButtonHeight);
}

// The table pane is handed to the main window so the bar can find it. With no skin, the erase
// fills the bar with the table's background, which is checked at pixel (5, 5).
TEST_F(OperateView, WithoutTheSkinPictureTheTablesColourFillsTheBar) {
    auto* table = MakePane<CTestTableView>(CRect(0, 100, 200, 300));
    ASSERT_NE(table, nullptr);
    main.table = table;
    Make();
    CClientDC dc(view);
    view->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
    EXPECT_EQ(::GetPixel(dc.m_hDC, 5, 5), RGB(10, 90, 40));
}

// Each click sends the BN_CLICKED notification with the button's handle, as the button itself
// would. Idle changes neither counter, Settings reaches the overridden handler, and Leave reaches
// the main window's OnClose.
TEST_F(OperateView, ButtonsOpenTheSettingsAndCloseTheMainWindow) {
    Make();
    const auto click = [this](UINT id) {
        view->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(view->GetDlgItem(static_cast<int>(id))->m_hWnd));
    };
    click(CMJOperateView::kIdleButton);
    EXPECT_EQ(view->settingsOpened, 0);
    EXPECT_EQ(main.closes, 0);
    click(CMJOperateView::kSettingsButton);
    EXPECT_EQ(view->settingsOpened, 1);
    click(CMJOperateView::kLeaveButton);
    EXPECT_EQ(main.closes, 1);
}

} // namespace
