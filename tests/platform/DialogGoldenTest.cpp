// A dialog with one of each standard control, made from a template and
// compared with a golden PNG. The controls carry no text, so no glyph of any
// font is in the picture. On a difference the actual picture is written
// beside the test binary.

#include "platform/imaging/Picture.h"
#include "tests/platform/DialogTestSupport.h"
#include "tests/platform/ImagingTestFiles.h"

namespace {

using dialogtest::Item;

class DialogGolden : public dialogtest::DialogTest {};

TEST_F(DialogGolden, EveryControlOfATemplateMatchesItsGoldenImage) {
    platform::res::DialogTemplate t;
    t.style = WS_POPUP | DS_MODALFRAME;
    t.x = 10;
    t.y = 10;
    t.cx = 150;
    t.cy = 100;
    t.items = {Item("BUTTON", 1, BS_PUSHBUTTON | WS_TABSTOP, 6, 6, 40, 14),
               Item("BUTTON", 2, BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 6, 40, 14),
               Item("BUTTON", 3, BS_PUSHBUTTON | WS_DISABLED, 94, 6, 40, 14),
               Item("BUTTON", 4, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 28, 10, 10),
               Item("BUTTON", 5, BS_AUTORADIOBUTTON | WS_TABSTOP, 22, 28, 10, 10),
               Item("BUTTON", 6, BS_GROUPBOX, 40, 24, 50, 30),
               Item("STATIC", 7, SS_ETCHEDFRAME, 96, 24, 40, 30),
               Item("EDIT", 8, WS_BORDER | WS_TABSTOP, 6, 60, 60, 12),
               Item("COMBOBOX", 9, CBS_DROPDOWNLIST | WS_TABSTOP, 76, 60, 60, 60),
               Item("LISTBOX", 10, WS_BORDER | WS_TABSTOP, 6, 76, 60, 20)};
    HWND hDlg = CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0);
    ASSERT_TRUE(hDlg);
    CheckDlgButton(hDlg, 4, BST_CHECKED);
    CheckDlgButton(hDlg, 5, BST_CHECKED);
    ShowWindow(hDlg, SW_SHOWNA); // not active: no focus is drawn
    UpdateWindow(hDlg);

    const platform::gdi::Surface actual = platform::CaptureWindow(hDlg);
    ASSERT_EQ(actual.Width(), 225);
    ASSERT_EQ(actual.Height(), 150);
    const std::string golden = std::string(QORV_TEST_DATA_DIR) + "/golden/dialog_controls.png";
    imaging_test::Bytes bytes = imaging_test::ReadFileBytes(golden);
    platform::imaging::Picture expected;
    const bool loaded = expected.Decode(bytes.data(), bytes.size(), platform::imaging::ImageFormat::Png);
    int differences = 0;
    if (loaded && expected.Width() == 225u && expected.Height() == 150u) {
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 225; ++x)
                differences += (expected.PixelBgra(0, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) &
                                0xFFFFFF) != (actual.At(x, y) & 0xFFFFFF);
    }
    if (!loaded || differences > 0) {
        const std::string path = "dialog_controls.actual.png";
        platform::headless::SaveWindowPng(hDlg, path);
        ADD_FAILURE() << (loaded ? std::to_string(differences) + " pixels differ" : "no golden picture")
                      << "; the actual picture is " << path;
    }
    DestroyWindow(hDlg);
}

// A group box stands first in its dialog, so above the check boxes and
// radio buttons it frames: they show through it all the same, each exactly
// as it shows without the box.
TEST_F(DialogGolden, ControlsInsideAGroupBoxShowThroughIt) {
    const std::vector<platform::res::DialogItem> inside = {
        Item("BUTTON", 4, BS_AUTOCHECKBOX | WS_TABSTOP, 14, 20, 60, 10),
        Item("BUTTON", 5, BS_AUTORADIOBUTTON | WS_TABSTOP, 14, 36, 60, 10)};
    struct Shown {
        platform::gdi::Surface picture;
        std::vector<RECT> controls; // in the dialog's window
    };
    auto show = [&inside](bool withBox) {
        platform::res::DialogTemplate t;
        t.style = WS_POPUP | DS_MODALFRAME;
        t.cx = 100;
        t.cy = 60;
        if (withBox)
            t.items.push_back(Item("BUTTON", 6, BS_GROUPBOX, 7, 7, 86, 46));
        t.items.insert(t.items.end(), inside.begin(), inside.end());
        HWND hDlg = CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0);
        EXPECT_TRUE(hDlg);
        CheckDlgButton(hDlg, 4, BST_CHECKED);
        ShowWindow(hDlg, SW_SHOWNA);
        UpdateWindow(hDlg);
        Shown shown{platform::CaptureWindow(hDlg), {}};
        RECT dialog{};
        GetWindowRect(hDlg, &dialog);
        for (const auto& item : inside) {
            RECT r{};
            GetWindowRect(GetDlgItem(hDlg, item.id), &r);
            OffsetRect(&r, -dialog.left, -dialog.top);
            shown.controls.push_back(r);
        }
        DestroyWindow(hDlg);
        return shown;
    };
    const Shown bare = show(false);
    const Shown framed = show(true);
    for (size_t i = 0; i < inside.size(); ++i) {
        const RECT r = bare.controls[i];
        ASSERT_GT(r.right - r.left, 0);
        int differences = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                differences += (bare.picture.At(x, y) & 0xFFFFFF) != (framed.picture.At(x, y) & 0xFFFFFF);
        EXPECT_EQ(differences, 0) << "control " << inside[i].id << " is covered by the group box";
    }
}

// The pointer goes through a group box to the controls it frames, as a
// person clicking a choice inside it expects.
class DialogGroupBox : public dialogtest::DialogTest {};

TEST_F(DialogGroupBox, ClicksReachTheControlsItFrames) {
    platform::res::DialogTemplate t;
    t.style = WS_POPUP | DS_MODALFRAME;
    t.cx = 100;
    t.cy = 60;
    t.items = {Item("BUTTON", 6, BS_GROUPBOX, 7, 7, 86, 46),
               Item("BUTTON", 4, BS_AUTOCHECKBOX | WS_TABSTOP, 14, 20, 60, 10),
               Item("BUTTON", 5, BS_AUTORADIOBUTTON | WS_TABSTOP, 14, 36, 60, 10)};
    HWND hDlg = CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0);
    ASSERT_TRUE(hDlg);
    ShowWindow(hDlg, SW_SHOW);
    UpdateWindow(hDlg);
    auto clickOn = [](HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        platform::headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        usertest::PumpReady();
    };
    for (int id : {4, 5}) {
        SCOPED_TRACE(id);
        HWND control = GetDlgItem(hDlg, id);
        RECT r{};
        GetWindowRect(control, &r);
        const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        EXPECT_EQ(WindowFromPoint(centre), control);
        clickOn(control);
        EXPECT_EQ(IsDlgButtonChecked(hDlg, id), static_cast<UINT>(BST_CHECKED));
    }
    // Inside the box where no control stands the pointer is over the dialog.
    RECT box{};
    GetWindowRect(GetDlgItem(hDlg, 6), &box);
    EXPECT_EQ(WindowFromPoint(POINT{box.right - 4, box.bottom - 4}), hDlg);
    DestroyWindow(hDlg);
}

} // namespace
