/*
 * Tests how dialogs are built from DialogTemplate values, either directly or by id from an
 * installed ResourceTable. Checks cover pixel sizes from dialog units, placement by style and
 * owner, control order and font, WM_INITDIALOG, failed creation, initial focus and the dialog item
 * helpers. BoxTemplate supplies one 179 x 71 unit box that most tests share. dialogtest::DlgProc
 * logs each message into DlgLog, which later checks read.
 */
#include "tests/platform/DialogTestSupport.h"

namespace {

using dialogtest::Item;
using platform::res::DialogTemplate;

class DialogCreate : public dialogtest::DialogTest {};

// A box like the client's message box: 179 x 71 units, Cancel, OK, a text.
DialogTemplate BoxTemplate(DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT) {
    // Cancel comes first, then OK, then the static. That order is the child and tab order the
    // tests rely on: Cancel is the first child and the first tab stop.
    DialogTemplate t;
    t.id = 143;
    t.style = style;
    t.x = 10;
    t.y = 20;
    t.cx = 179;
    t.cy = 71;
    t.caption = "游戏";
    t.fontName = "宋体";
    t.fontSize = 9;
    t.items = {Item("DlgTestButton", IDCANCEL, WS_TABSTOP, 122, 50, 50, 14, "取消"),
               Item("DlgTestButton", IDOK, WS_TABSTOP | dialogtest::kBsDefPushButton, 66, 50, 50, 14, "确定"),
               Item("DlgTestStatic", 1010, 0, 40, 8, 132, 36, "text")};
    return t;
}

RECT RectIn(HWND hWnd, HWND parent) {
    RECT r;
    GetWindowRect(hWnd, &r);
    // MapWindowPoints with a count of 2 treats the RECT as two POINTs and moves both corners from
    // screen coordinates into the parent's client coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

void ExpectRect(const RECT& actual, const RECT& expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST_F(DialogCreate, TemplateControlsComeOutAtTheDialogFontsPixels) {
    // "宋体" 9 points at 96 DPI: 6 x 12 pixels, so 4 x 8 units are 6 x 12 pixels.
    EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(6, 12));
    HWND owner = displaytest::MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 100, 100, 600, 400);
    const DialogTemplate t = BoxTemplate();
    HWND hDlg = CreateDialogIndirectParam(nullptr, &t, owner, &dialogtest::DlgProc, 77);
    ASSERT_TRUE(hDlg);
    EXPECT_FALSE(IsWindowVisible(hDlg)); // no WS_VISIBLE in the template
    EXPECT_EQ(GetWindow(hDlg, GW_OWNER), owner);
    // Placed relative to the owner's client area; the size rounds half up.
    RECT window;
    GetWindowRect(hDlg, &window);
    // x 10 x 6/4 = 15 and y 20 x 12/8 = 30, counted from the owner's origin. cx 179 x 6/4 = 268.5
    // rounds up to 269, and cy 71 x 12/8 = 106.5 rounds up to 107.
    ExpectRect(window, RECT{100 + 15, 100 + 30, 100 + 15 + 269, 100 + 30 + 107});
    // The Cancel item (122,50,50,14) in units becomes left 122 x 1.5 = 183, top 50 x 1.5 = 75,
    // right 172 x 1.5 = 258 and bottom 64 x 1.5 = 96.
    ExpectRect(RectIn(GetDlgItem(hDlg, IDCANCEL), hDlg), RECT{183, 75, 258, 96});
    ExpectRect(RectIn(GetDlgItem(hDlg, IDOK), hDlg), RECT{99, 75, 174, 96});
    // The static's (40,8,132,36) becomes 60,12 to 172 x 1.5 = 258 and 44 x 1.5 = 66.
    ExpectRect(RectIn(GetDlgItem(hDlg, 1010), hDlg), RECT{60, 12, 258, 66});
    RECT units{66, 50, 116, 64};
    // MapDialogRect converts OK's unit rectangle to exactly the pixels of the created OK button.
    ASSERT_TRUE(MapDialogRect(hDlg, &units));
    ExpectRect(units, RECT{99, 75, 174, 96});

    // The controls keep template order (the tab order) and got the dialog's font.
    EXPECT_EQ(GetWindow(hDlg, GW_CHILD), GetDlgItem(hDlg, IDCANCEL));
    HFONT font = reinterpret_cast<HFONT>(SendMessage(hDlg, WM_GETFONT, 0, 0));
    ASSERT_TRUE(font);
    for (int id : {IDCANCEL, IDOK, 1010})
        EXPECT_EQ(dialogtest::FontsSet()[GetDlgItem(hDlg, id)], font) << id;
    LOGFONT logFont;
    ASSERT_EQ(GetObject(font, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
    // 9 points at 96 DPI is 9 x 96 / 72 = 12 pixels. The negative sign marks a character height.
    EXPECT_EQ(logFont.lfHeight, -12);
    EXPECT_STREQ(logFont.lfFaceName, "宋体");
    char caption[16] = {};
    GetWindowText(hDlg, caption, sizeof caption);
    EXPECT_STREQ(caption, "游戏");

    // WM_INITDIALOG comes once, after the controls, with the first tab stop
    // and the caller's parameter.
    std::vector<dialogtest::DlgEntry> inits;
    for (const auto& entry : dialogtest::DlgLog())
        if (entry.message == WM_INITDIALOG)
            inits.push_back(entry);
    ASSERT_EQ(inits.size(), 1u);
    // Cancel is the first item with WS_TABSTOP, so it arrives as the focus candidate.
    EXPECT_EQ(reinterpret_cast<HWND>(inits[0].wParam), GetDlgItem(hDlg, IDCANCEL));
    // 77 is the init parameter passed to CreateDialogIndirectParam.
    EXPECT_EQ(inits[0].lParam, 77);
    DestroyWindow(hDlg);
}

TEST_F(DialogCreate, PlacementByStyle) {
    // The screen is 800 x 600 for this test only, which fixes the work area read below.
    platform::gdi::ScopedScreenSettings screenSize(platform::gdi::ScreenSettings{800, 600});
    HWND owner = displaytest::MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 50, 60, 300, 200);
    RECT area;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
    struct Case {
        const char* what;
        DWORD style;
        HWND parent;
        POINT expected; // window's top-left on the screen
    } cases[] = {
        {"owned: the owner's client area", WS_POPUP, owner, {50 + 15, 60 + 30}},
        {"DS_ABSALIGN: the screen", WS_POPUP | DS_ABSALIGN, owner, {15, 30}},
        {"no owner: the screen", WS_POPUP, nullptr, {15, 30}},
        {"DS_CENTER: the work area's middle", WS_POPUP | DS_CENTER, owner, {area.left + (area.right - area.left - 269) / 2, area.top + (area.bottom - area.top - 107) / 2}},
        {"WS_CHILD: the parent's client area", WS_CHILD, owner, {50 + 15, 60 + 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DialogTemplate t = BoxTemplate(c.style);
        // A null dialog procedure is accepted here.
        HWND hDlg = CreateDialogIndirectParam(nullptr, &t, c.parent, nullptr, 0);
        ASSERT_TRUE(hDlg);
        RECT r;
        GetWindowRect(hDlg, &r);
        EXPECT_EQ(r.left, c.expected.x);
        EXPECT_EQ(r.top, c.expected.y);
        const bool child = (c.style & WS_CHILD) != 0;
        // GetParent returns the owner for an owned popup and the parent for a child, so both cases
        // expect c.parent.
        EXPECT_EQ(GetParent(hDlg), c.parent);
        // Only the WS_CHILD case has the owner as its real parent.
        EXPECT_EQ(GetAncestor(hDlg, GA_PARENT) == owner, child);
        DestroyWindow(hDlg);
    }
    // A template too large for where it is put is moved onto the work area.
    DialogTemplate wide = BoxTemplate(WS_POPUP);
    // x 500 units is 750 pixels, and with the 269-pixel width the box would end at 1019, past the
    // 800-pixel screen. It is shifted left until its right edge meets the work area's right edge.
    wide.x = 500;
    HWND hDlg = CreateDialogIndirectParam(nullptr, &wide, nullptr, nullptr, 0);
    RECT r;
    GetWindowRect(hDlg, &r);
    EXPECT_EQ(r.right, area.right);
    DestroyWindow(hDlg);
}

TEST_F(DialogCreate, ByIdFromTheResourcesAndFailures) {
    // The table holds 143 (the plain box), 144 (with an item of an unregistered class) and 145
    // (the same as 144 plus DS_NOFAILCREATE).
    platform::res::ResourceTable table;
    table.dialogs.push_back(BoxTemplate());
    DialogTemplate broken = BoxTemplate();
    broken.id = 144;
    broken.items.push_back(Item("NoSuchControlClass", 1011, 0, 0, 0, 10, 10));
    table.dialogs.push_back(broken);
    DialogTemplate tolerant = broken;
    tolerant.id = 145;
    tolerant.style |= DS_NOFAILCREATE;
    table.dialogs.push_back(tolerant);
    // The table is a local whose address is installed, so it has to be uninstalled before the test
    // ends.
    platform::res::InstallResourceTable(&table);

    HWND hDlg = CreateDialog(nullptr, MAKEINTRESOURCE(143), nullptr, &dialogtest::DlgProc);
    ASSERT_TRUE(hDlg);
    EXPECT_TRUE(GetDlgItem(hDlg, 1010));
    DestroyWindow(hDlg);
    // An id missing from the table fails and sets ERROR_RESOURCE_NAME_NOT_FOUND.
    EXPECT_FALSE(CreateDialog(nullptr, MAKEINTRESOURCE(999), nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // A control that cannot be made fails the dialog, which is gone again.
    dialogtest::DlgLog().clear();
    EXPECT_FALSE(CreateDialog(nullptr, MAKEINTRESOURCE(144), nullptr, &dialogtest::DlgProc));
    for (const auto& entry : dialogtest::DlgLog())
        EXPECT_NE(entry.message, static_cast<UINT>(WM_INITDIALOG));
    // No top-level window is left: the failed dialog was destroyed before WM_INITDIALOG could
    // reach it.
    EXPECT_EQ(GetTopWindow(nullptr), nullptr);
    // ... unless the template says so.
    hDlg = CreateDialog(nullptr, MAKEINTRESOURCE(145), nullptr, nullptr);
    ASSERT_TRUE(hDlg);
    // With DS_NOFAILCREATE the unmakeable control is skipped and the other controls are still
    // made.
    EXPECT_FALSE(GetDlgItem(hDlg, 1011));
    EXPECT_TRUE(GetDlgItem(hDlg, IDOK));
    DestroyWindow(hDlg);
    // A child template needs a parent.
    const DialogTemplate child = BoxTemplate(WS_CHILD);
    EXPECT_FALSE(CreateDialogIndirectParam(nullptr, &child, nullptr, nullptr, 0));
    platform::res::InstallResourceTable(nullptr);
}

TEST_F(DialogCreate, VisibleTemplateShowsAndFocusesTheFirstTabStop) {
    DialogTemplate t = BoxTemplate(WS_POPUP | WS_VISIBLE);
    // The static is inserted ahead of the others but is not a tab stop, so Cancel stays the first
    // tab stop and receives the focus.
    t.items.insert(t.items.begin(), Item("DlgTestStatic", 1020, 0, 0, 0, 10, 10)); // not a tab stop
    HWND hDlg = CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0);
    ASSERT_TRUE(hDlg);
    EXPECT_TRUE(IsWindowVisible(hDlg));
    EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDCANCEL));

    // WM_INITDIALOG answering FALSE keeps the focus where the dialog put it.
    dialogtest::CurrentHandler() = [](HWND h, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message != WM_INITDIALOG)
            return FALSE;
        SetFocus(GetDlgItem(h, IDOK));
        return FALSE;
    };
    HWND second = CreateDialogIndirectParam(nullptr, &t, nullptr, &dialogtest::DlgProc, 0);
    ASSERT_TRUE(second);
    EXPECT_EQ(GetFocus(), GetDlgItem(second, IDOK));
    // Activation away and back brings the focus back to that control.
    SetActiveWindow(hDlg);
    EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDCANCEL));
    SetActiveWindow(second);
    EXPECT_EQ(GetFocus(), GetDlgItem(second, IDOK));
    DestroyWindow(second);
    DestroyWindow(hDlg);
}

TEST_F(DialogCreate, ItemHelpers) {
    DialogTemplate t = BoxTemplate();
    t.items.push_back(Item("DlgTestEdit", 1030, WS_TABSTOP, 0, 0, 40, 12));
    HWND hDlg = CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0);
    ASSERT_TRUE(hDlg);
    EXPECT_FALSE(GetDlgItem(hDlg, 4242));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));
    EXPECT_TRUE(SetDlgItemText(hDlg, 1030, "银子"));
    char text[8];
    EXPECT_EQ(GetDlgItemText(hDlg, 1030, text, sizeof text), 4u);
    EXPECT_STREQ(text, "银子");
    // A missing id returns 0 and leaves the buffer empty.
    EXPECT_EQ(GetDlgItemText(hDlg, 4242, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");

    // Spaces around the number are allowed. A minus sign fails when unsigned, and trailing letters
    // or empty text fail. 4294967295 is the unsigned limit, and one more overflows. Signed values
    // accept -2147483648 but not 2147483648. Every failure returns 0.
    struct IntCase {
        const char* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    } ints[] = {
        {"123", TRUE, TRUE, 123},          {"  -45 ", TRUE, TRUE, static_cast<UINT>(-45)},
        {"-45", FALSE, FALSE, 0},          {"12ab", TRUE, FALSE, 0},
        {"", TRUE, FALSE, 0},              {"4294967295", FALSE, TRUE, 4294967295u},
        {"4294967296", FALSE, FALSE, 0},   {"2147483648", TRUE, FALSE, 0},
        {"-2147483648", TRUE, TRUE, 0x80000000u}, {"99999999999999999999", TRUE, FALSE, 0},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.text);
        SetDlgItemText(hDlg, 1030, c.text);
        // translated starts at 2, so each case proves that it is written on success and on failure
        // alike.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(hDlg, 1030, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    // With signed set, (UINT)-7 is written as "-7". Unsigned 0xFFFFFFFF reads back unchanged, and
    // a null translated pointer is accepted.
    SetDlgItemInt(hDlg, 1030, static_cast<UINT>(-7), TRUE);
    GetDlgItemText(hDlg, 1030, text, sizeof text);
    EXPECT_STREQ(text, "-7");
    SetDlgItemInt(hDlg, 1030, 0xFFFFFFFFu, FALSE);
    EXPECT_EQ(GetDlgItemInt(hDlg, 1030, nullptr, FALSE), 0xFFFFFFFFu);

    EXPECT_TRUE(CheckDlgButton(hDlg, IDOK, 1));
    EXPECT_EQ(IsDlgButtonChecked(hDlg, IDOK), 1u);
    EXPECT_EQ(IsDlgButtonChecked(hDlg, IDCANCEL), 0u);
    // CheckDlgButton fails for an id that has no control.
    EXPECT_FALSE(CheckDlgButton(hDlg, 4242, 1));
    EXPECT_EQ(SendDlgItemMessage(hDlg, IDOK, dialogtest::kBmGetCheck, 0, 0), 1);
    DestroyWindow(hDlg);
}

} // namespace
