/*
 * Tests the platform's rich edit control through raw window messages. The fixture owns a Parent
 * window that records notifications and commands and answers EN_LINK through its onNotify
 * callback. Helpers wrap the common messages and measure the drawing: Width gives the pixel width
 * of GBK text in the default font, so click and pixel positions are built as kTextLeft or kTextTop
 * plus a measured width. Shows scans client pixels for a colour after forcing a paint. The tests
 * cover positions against bytes, clamping, per-run formats, wrapping, links and address detection,
 * scrolling, selection and copy, pictures, read-only, events and library loading.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/RichUrls.h"
#include "platform/display/Headless.h"
#include "platform/win.h"
#include "tests/platform/ControlsTestSupport.h"

namespace {

using controltest::At;
using controltest::Parent;
using controltest::TextOf;
using controltest::Type;

// The child id of every control made here; it comes back as idFrom in notifications and as the id
// of commands.
constexpr int kId = 1005;
// Where the control's text starts within its client area.
constexpr int kTextLeft = 2;
constexpr int kTextTop = 1;

class RichEdit : public usertest::UserTest {
protected:
    // The parent comes after the base has cleared the thread's windows.
    void SetUp() override {
        usertest::UserTest::SetUp();
        // Make needs the parent, so it must exist before any test body runs.
        m_parent = std::make_unique<Parent>();
    }

    HWND Make(DWORD style, int width = 300, int height = 200) {
        // Every control is a child of the one Parent, placed at the origin with id kId and empty
        // text; the default size is 300 by 200.
        return parent().Make(RICHEDIT_CLASSA, style, kId, "", {0, 0, width, height});
    }

    static void Append(HWND edit, const std::string& text) {
        // A -1,-1 selection is the end of the text (see the clamping cases), so the replacement
        // appends and leaves the caret after it.
        SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
        SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    static void Select(HWND edit, LONG from, LONG to) {
        CHARRANGE range;
        range.cpMin = from;
        range.cpMax = to;
        SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }

    static CHARRANGE Selection(HWND edit) {
        CHARRANGE range;
        SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        return range;
    }

    static std::string Range(HWND edit, LONG from, LONG to) {
        // The buffer is filled with '#' so that no terminator comes from it; the check then
        // compares where the control put its terminator with the byte count it returned, which
        // excludes the terminator.
        std::vector<char> buffer(256, '#');
        TEXTRANGEA range;
        range.chrg.cpMin = from;
        range.chrg.cpMax = to;
        range.lpstrText = buffer.data();
        const LRESULT length = SendMessage(edit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
        EXPECT_EQ(std::strlen(buffer.data()), static_cast<size_t>(length));
        return buffer.data();
    }

    static LRESULT SetFormat(HWND edit, UINT target, DWORD mask, DWORD effects, COLORREF color = 0,
                             LONG height = 0) {
        // The control reads only the fields named in mask, so callers name only the fields they
        // set here.
        CHARFORMAT format;
        format.dwMask = mask;
        format.dwEffects = effects;
        format.crTextColor = color;
        format.yHeight = height;
        // Nonzero when the format was taken; a malformed record gives 0.
        return SendMessage(edit, EM_SETCHARFORMAT, target, reinterpret_cast<LPARAM>(&format));
    }

    // With SCF_SELECTION, fields that differ across the selection are left out of dwMask;
    // SCF_DEFAULT reads the default format instead.
    static CHARFORMAT GetFormat(HWND edit, UINT target) {
        CHARFORMAT format;
        SendMessage(edit, EM_GETCHARFORMAT, target, reinterpret_cast<LPARAM>(&format));
        return format;
    }

    static long Lines(HWND edit) { return static_cast<long>(SendMessage(edit, EM_GETLINECOUNT, 0, 0)); }
    static long FirstVisible(HWND edit) {
        return static_cast<long>(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    }
    static long LineIndex(HWND edit, int line) {
        return static_cast<long>(SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
    }

    // The width of GBK text in the control's default font (12-pixel "宋体").
    static int Width(const std::string& text) {
        // -12 asks for a 12-pixel character height, the same as the control's default 180 twips (9
        // points at 96 dots per inch).
        const HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, font);
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
        // The old object goes back before the DC and font are deleted, so the font is not deleted
        // while it is selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(font);
        return size.cx;
    }

    // Whether any pixel of a rectangle of the control shows the colour.
    static bool Shows(HWND edit, RECT box, COLORREF color) {
        // Forces any pending paint so the pixels reflect the latest change before they are read.
        UpdateWindow(edit);
        const HDC dc = GetDC(edit);
        bool found = false;
        // Rows from top to bottom - 1 and columns from left to right - 1; the scan stops at the
        // first match.
        for (int y = box.top; y < box.bottom && !found; ++y)
            for (int x = box.left; x < box.right && !found; ++x)
                found = GetPixel(dc, x, y) == color;
        ReleaseDC(edit, dc);
        return found;
    }

    Parent& parent() { return *m_parent; }

private:
    std::unique_ptr<Parent> m_parent;
};

TEST_F(RichEdit, PositionsCountCharactersAndBreaksAreOnePosition) {
    const HWND edit = Make(ES_MULTILINE);
    ASSERT_NE(edit, nullptr) << GetLastError();
    // The three breaks, written as \r\n, \n and \r, each become one position.
    SetWindowText(edit, "ab中文\r\nx\ny\rz");
    // Bytes of the text with every break as "\r\n".
    EXPECT_EQ(TextOf(edit), "ab中文\r\nx\r\ny\r\nz");
    // 2 + 4 + 2 + 1 + 2 + 1 + 2 + 1 = 15 bytes.
    EXPECT_EQ(GetWindowTextLength(edit), 15);
    // Positions: a b 中 文 \r x \r y \r z.
    EXPECT_EQ(Range(edit, 0, -1), "ab中文\rx\ry\rz");
    EXPECT_EQ(Range(edit, 3, 4), "文");
    EXPECT_EQ(Range(edit, 4, 6), "\rx");
    EXPECT_EQ(Lines(edit), 4);
    EXPECT_EQ(LineIndex(edit, 1), 5);
    EXPECT_EQ(LineIndex(edit, 3), 9);
    EXPECT_EQ(LineIndex(edit, 4), -1);
    Select(edit, 1, 3);
    char selected[16] = {};
    // The selection covers positions 1 and 2, b and 中, which are 3 bytes.
    EXPECT_EQ(SendMessage(edit, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected)), 3);
    EXPECT_STREQ(selected, "b中");
    DWORD start = 0;
    DWORD end = 0;
    // EM_GETSEL also reports positions, not byte offsets.
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    // Replacing the selection with a line break splits the paragraph.
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\r\n"));
    EXPECT_EQ(Range(edit, 0, 5), "a\r文\rx");
    // The caret lands after the inserted break, which is one position: 1 + 1 = 2.
    EXPECT_EQ(Selection(edit).cpMin, 2);
}

TEST_F(RichEdit, OutOfRangeAndNullArgumentsAreSafe) {
    const HWND edit = Make(ES_MULTILINE);
    // Four positions: 中, 文, a and b.
    SetWindowText(edit, "中文ab");
    struct Case {
        LONG from, to, wantMin, wantMax;
    };
    // Selections are clamped to 0..4 and put in order.
    const Case cases[] = {
        {0, -1, 0, 4},   // all
        {-1, -1, 4, 4},  // the end
        {-1, 2, 2, 2},   // the caret at the range's end
        {100, 200, 4, 4}, // past the end
        {3, 1, 1, 3},    // reversed
        {2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        Select(edit, c.from, c.to);
        EXPECT_EQ(Selection(edit).cpMin, c.wantMin) << c.from << "," << c.to;
        EXPECT_EQ(Selection(edit).cpMax, c.wantMax) << c.from << "," << c.to;
    }
    // A text range clamps its ends like a selection but is not reordered, so a reversed range
    // gives nothing.
    EXPECT_EQ(Range(edit, -5, 2), "中文");
    EXPECT_EQ(Range(edit, 3, 1), "");
    EXPECT_EQ(Range(edit, 2, 99), "ab");
    // A null pointer makes each message do nothing and return 0; the calls without an expectation
    // only have to return.
    EXPECT_EQ(SendMessage(edit, EM_GETTEXTRANGE, 0, 0), 0);
    TEXTRANGEA noBuffer;
    noBuffer.chrg.cpMax = -1;
    EXPECT_EQ(SendMessage(edit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&noBuffer)), 0);
    SendMessage(edit, EM_EXSETSEL, 0, 0);
    SendMessage(edit, EM_EXGETSEL, 0, 0);
    SendMessage(edit, EM_GETSEL, 0, 0);
    EXPECT_EQ(SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, 0), 0);
    EXPECT_EQ(SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, 0), 0);
    CHARFORMAT badSize;
    // A cbSize that matches no known record makes the call refuse the whole format.
    badSize.cbSize = 7;
    badSize.dwMask = CFM_BOLD;
    badSize.dwEffects = CFE_BOLD;
    EXPECT_EQ(SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&badSize)), 0);
    SendMessage(edit, EM_SETSEL, 0, 0);
    SendMessage(edit, EM_REPLACESEL, 0, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETSELTEXT, 0, 0), 0);
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, 0, 0), 0);
    // A lead byte without its trail byte is kept as "?".
    SetWindowText(edit, "a\xD6");
    EXPECT_EQ(TextOf(edit), "a?");
    // Neither 0 nor a value that is not a bitmap inserts a picture, and the text is left as it
    // was.
    EXPECT_EQ(SendMessage(edit, EM_INSERTBITMAP, 0, 0), FALSE);
    EXPECT_EQ(SendMessage(edit, EM_INSERTBITMAP, 0, 12345), FALSE);
    EXPECT_EQ(TextOf(edit), "a?");
    // A small buffer gets whole characters only and its terminator.
    SetWindowText(edit, "中文");
    char small[4] = {'#', '#', '#', '#'};
    // Four bytes leave three for text after the terminator; 文 would need bytes 3 and 4, so only 中
    // (2 bytes) is copied.
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 2);
    EXPECT_STREQ(small, "中");
}

TEST_F(RichEdit, FormatsApplyPerRun) {
    const HWND edit = Make(ES_MULTILINE);
    // Positions 0..2 hold abc and 3..5 hold red; the format goes on red only.
    Append(edit, "abc");
    Append(edit, "red");
    Select(edit, 3, 6);
    EXPECT_TRUE(SetFormat(edit, SCF_SELECTION, CFM_COLOR | CFM_BOLD | CFM_SIZE, CFE_BOLD, RGB(255, 0, 0), 5000000));
    // tail takes positions 6..9.
    Append(edit, "tail");

    Select(edit, 0, 3);
    CHARFORMAT plain = GetFormat(edit, SCF_SELECTION);
    // A selection with one format throughout reports every field as valid.
    EXPECT_EQ(plain.dwMask, static_cast<DWORD>(CFM_ALL));
    // Plain text uses CFE_AUTOCOLOR, the system text colour, rather than a fixed colour.
    EXPECT_EQ(plain.dwEffects & (CFE_BOLD | CFE_AUTOCOLOR), static_cast<DWORD>(CFE_AUTOCOLOR));
    // 180 twips is 9 points, the same 12 pixels Width measures with.
    EXPECT_EQ(plain.yHeight, 180);
    EXPECT_STREQ(plain.szFaceName, "宋体");
    EXPECT_EQ(plain.bCharSet, GB2312_CHARSET);

    Select(edit, 3, 6);
    CHARFORMAT red = GetFormat(edit, SCF_SELECTION);
    EXPECT_EQ(red.crTextColor, RGB(255, 0, 0));
    EXPECT_EQ(red.dwEffects & (CFE_BOLD | CFE_AUTOCOLOR), static_cast<DWORD>(CFE_BOLD));
    // The requested 5000000 twips comes back as 32760, which is 1638 points.
    EXPECT_EQ(red.yHeight, 1638 * 20); // an absurd height is held to the largest

    // Text appended after a run takes that run's format.
    Select(edit, 6, 10);
    EXPECT_EQ(GetFormat(edit, SCF_SELECTION).crTextColor, RGB(255, 0, 0));

    // Across runs the fields that differ leave the mask.
    Select(edit, 0, 6);
    // Colour, bold and size differ between abc and red, so they leave the mask; face, italic and
    // link agree, so they stay.
    const DWORD mixed = GetFormat(edit, SCF_SELECTION).dwMask;
    EXPECT_EQ(mixed & (CFM_COLOR | CFM_BOLD | CFM_SIZE), 0u);
    EXPECT_EQ(mixed & (CFM_FACE | CFM_ITALIC | CFM_LINK), static_cast<DWORD>(CFM_FACE | CFM_ITALIC | CFM_LINK));

    // The default format is its own: SCF_DEFAULT changes it, not the runs.
    EXPECT_TRUE(SetFormat(edit, SCF_DEFAULT, CFM_ITALIC | CFM_SIZE, CFE_ITALIC, 0, 240));
    const CHARFORMAT byDefault = GetFormat(edit, SCF_DEFAULT);
    EXPECT_EQ(byDefault.dwEffects & CFE_ITALIC, static_cast<DWORD>(CFE_ITALIC));
    EXPECT_EQ(byDefault.yHeight, 240);
    Select(edit, 3, 6);
    // The run keeps its clamped 32760 after the default changed to 240.
    EXPECT_EQ(GetFormat(edit, SCF_SELECTION).yHeight, 1638 * 20);
    // SCF_ALL reaches every run.
    EXPECT_TRUE(SetFormat(edit, SCF_ALL, CFM_UNDERLINE, CFE_UNDERLINE));
    Select(edit, 0, -1);
    const CHARFORMAT all = GetFormat(edit, SCF_SELECTION);
    EXPECT_TRUE(all.dwMask & CFM_UNDERLINE);
    EXPECT_TRUE(all.dwEffects & CFE_UNDERLINE);
}

TEST_F(RichEdit, ColoursAndBackgroundAreDrawn) {
    const HWND edit = Make(ES_MULTILINE | ES_READONLY, 200, 60);
    // The answer is the colour in force before the call, the system window colour.
    EXPECT_EQ(SendMessage(edit, EM_SETBKGNDCOLOR, 0, RGB(255, 255, 240)), static_cast<LRESULT>(GetSysColor(COLOR_WINDOW)));
    Append(edit, "\xA1\xF6\xA1\xF6"); // two black squares
    Select(edit, 0, 1);
    // CFM_COLOR with effects 0 sets a fixed colour; with CFE_AUTOCOLOR, in the next call, the
    // square follows the system text colour.
    SetFormat(edit, SCF_SELECTION, CFM_COLOR, 0, RGB(0, 0, 255));
    Select(edit, 1, 2);
    SetFormat(edit, SCF_SELECTION, CFM_COLOR, CFE_AUTOCOLOR);
    // The selection highlight is hidden so it cannot cover the squares' pixels.
    SendMessage(edit, EM_HIDESELECTION, TRUE, FALSE);
    const int square = Width("\xA1\xF6");
    // Each box is one square wide, as measured in the default font, and 14 pixels tall from the
    // top of the text.
    const RECT first{kTextLeft, kTextTop, kTextLeft + square, kTextTop + 14};
    const RECT second{kTextLeft + square, kTextTop, kTextLeft + 2 * square, kTextTop + 14};
    EXPECT_TRUE(Shows(edit, first, RGB(0, 0, 255)));
    EXPECT_FALSE(Shows(edit, first, GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_TRUE(Shows(edit, second, GetSysColor(COLOR_WINDOWTEXT)));
    // A box to the right of and below the text shows the background colour set above.
    EXPECT_TRUE(Shows(edit, {150, 30, 160, 40}, RGB(255, 255, 240)));
    // EM_SETBKGNDCOLOR with wParam set goes back to the system colour.
    EXPECT_EQ(SendMessage(edit, EM_SETBKGNDCOLOR, 1, 0), static_cast<LRESULT>(RGB(255, 255, 240)));
    EXPECT_TRUE(Shows(edit, {150, 30, 160, 40}, GetSysColor(COLOR_WINDOW)));
}

TEST_F(RichEdit, WrapsAtBlanksAndBetweenDoubleByteCharacters) {
    struct Case {
        const char* text;
        const char* fits; // the longest first line that fits the width
        std::vector<long> lineStarts;
    };
    // For alpha beta gamma the second line starts at 11: the ten characters of alpha beta plus the
    // blank that hangs.
    const Case cases[] = {
        // ASCII breaks after the blank; the blank hangs at the line's end.
        {"alpha beta gamma", "alpha beta", {0, 11}},
        // Double-byte characters break between any two.
        {"中文中文中文", "中文中", {0, 3}},
        // ASCII next to a double-byte character may break there.
        {"abc中文", "abc中", {0, 4}},
        // An overlong word is cut where it must be.
        {"abcdefghij", "abcdef", {0, 6}},
    };
    for (const Case& c : cases) {
        // One pixel more than the fits string needs.
        const int width = Width(c.fits) + 1;
        // Both margins are added, so the text area is exactly width wide.
        const HWND edit = Make(ES_MULTILINE, width + 2 * kTextLeft, 100);
        SetWindowText(edit, c.text);
        ASSERT_EQ(Lines(edit), static_cast<long>(c.lineStarts.size())) << c.text;
        for (size_t i = 0; i < c.lineStarts.size(); ++i)
            EXPECT_EQ(LineIndex(edit, static_cast<int>(i)), c.lineStarts[i]) << c.text;
        // Each case makes its own control at its own width, so the one before is destroyed.
        DestroyWindow(edit);
    }
    // A wider control lays the text out again in fewer lines.
    const HWND edit = Make(ES_MULTILINE, Width("中文") + 2 * kTextLeft + 1, 100);
    SetWindowText(edit, "中文中文中文");
    EXPECT_EQ(Lines(edit), 3);
    // Resizing lays the text out again; at the full width all six fit on one line.
    SetWindowPos(edit, nullptr, 0, 0, Width("中文中文中文") + 2 * kTextLeft + 1, 100, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Lines(edit), 1);
}

TEST_F(RichEdit, LinksNotifyTheParentWithTheirRange) {
    const HWND edit = Make(ES_MULTILINE | ES_READONLY);
    // go takes 0..2 and here 3..6; the appended now takes the link format of the run before it, so
    // it is made plain again.
    Append(edit, "go ");
    Append(edit, "here");
    Select(edit, 3, 7);
    SetFormat(edit, SCF_SELECTION, CFM_LINK, CFE_LINK);
    Append(edit, " now");
    Select(edit, 7, 11);
    SetFormat(edit, SCF_SELECTION, CFM_LINK, 0);
    Select(edit, 0, 0);

    std::vector<ENLINK> links;
    LRESULT answer = 1;
    // Every EN_LINK is copied and answered with answer; nonzero means the parent took the message.
    parent().onNotify = [&](const NMHDR* header) -> LRESULT {
        if (header->code != EN_LINK)
            return 0;
        links.push_back(*reinterpret_cast<const ENLINK*>(header));
        return answer;
    };
    const int y = kTextTop + 5;
    // onLink is at the right end of go h, inside here; offLink is inside g; y lies within the
    // first line.
    const int onLink = kTextLeft + Width("go h");
    const int offLink = kTextLeft + Width("g");
    // Without ENM_LINK nothing is told.
    SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, At(onLink, y));
    SendMessage(edit, WM_LBUTTONUP, 0, At(onLink, y));
    EXPECT_TRUE(links.empty());

    // The old mask is 0, so events stay off until they are set.
    EXPECT_EQ(SendMessage(edit, EM_SETEVENTMASK, 0, ENM_LINK), 0);
    EXPECT_EQ(SendMessage(edit, EM_GETEVENTMASK, 0, 0), ENM_LINK);
    Select(edit, 0, 0);
    // Only the press is sent: the parent takes it, so one notification is all there is.
    SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, At(onLink, y));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].nmhdr.idFrom, static_cast<UINT_PTR>(kId));
    EXPECT_EQ(links[0].nmhdr.hwndFrom, edit);
    EXPECT_EQ(links[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(links[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(links[0].lParam, At(onLink, y));
    EXPECT_EQ(links[0].chrg.cpMin, 3);
    EXPECT_EQ(links[0].chrg.cpMax, 7);
    // The parent took the press: the selection did not move.
    EXPECT_EQ(Selection(edit).cpMin, 0);
    EXPECT_EQ(Selection(edit).cpMax, 0);
    EXPECT_EQ(Range(edit, links[0].chrg.cpMin, links[0].chrg.cpMax), "here");

    // Off the link, or below the text, nothing is told.
    links.clear();
    SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, At(offLink, y));
    SendMessage(edit, WM_LBUTTONUP, 0, At(offLink, y));
    // y 150 is below the single line of text in a control 200 pixels tall.
    SendMessage(edit, WM_MOUSEMOVE, 0, At(onLink, 150));
    EXPECT_TRUE(links.empty());

    // A parent that does not take the message lets the control handle it.
    answer = 0;
    // With answer 0 both press and release are reported, and the control places the caret where
    // the press fell, after go h, at 4.
    SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, At(onLink, y));
    SendMessage(edit, WM_LBUTTONUP, 0, At(onLink, y));
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].msg, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(Selection(edit).cpMin, 4);

    // Over a link the cursor is asked for, and a hand is shown.
    links.clear();
    POINT screen{onLink, y};
    // WM_SETCURSOR carries no point, so the real cursor is first moved onto the link.
    ClientToScreen(edit, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessage(edit, WM_SETCURSOR, reinterpret_cast<WPARAM>(edit), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].msg, static_cast<UINT>(WM_SETCURSOR));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
}

TEST(RichUrls, FindsHttpAndHttpsAddressesBetweenGbkTextAndBlanks) {
    using platform::controls::ByteSpan;
    using platform::controls::FindWebAddresses;
    // Each case lists, in order, the text that each returned byte span covers.
    struct Case {
        std::string text;
        std::vector<std::string> addresses;
    };
    // A trailing comma, parenthesis, full stop, quote or angle bracket is left out of the address,
    // and the scheme matches in any case.
    const std::vector<Case> cases = {
        {"看http://127.0.0.1:8080/a.htm和https://example.org/x?y=1吧",
         {"http://127.0.0.1:8080/a.htm", "https://example.org/x?y=1"}},
        {"HTTP://A.EXAMPLE/P, see (http://b.example/q).", {"HTTP://A.EXAMPLE/P", "http://b.example/q"}},
        {"<http://c.example/>\"http://d.example\"", {"http://c.example/", "http://d.example"}},
        // No address without a host, inside a word, or for other schemes.
        {"http:// ftp://e.example xhttp://f.example kweold://g.example", {}},
        // A double-byte character whose trail byte is an ASCII letter does
        // not start the scheme.
        {"\xB0httpx http://h.example", {"http://h.example"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        for (const ByteSpan& span : FindWebAddresses(c.text))
            found.push_back(c.text.substr(span.begin, span.end - span.begin));
        EXPECT_EQ(found, c.addresses) << c.text;
    }
}

TEST_F(RichEdit, AutoUrlDetectMakesAddressesLinksThatNotifyWithTheirRange) {
    // Wide enough for the line on one line.
    const HWND edit = Make(ES_MULTILINE | ES_READONLY, 500);
    SendMessage(edit, EM_SETEVENTMASK, 0, ENM_LINK);
    std::vector<CHARRANGE> links;
    parent().onNotify = [&](const NMHDR* header) -> LRESULT {
        if (header->code != EN_LINK)
            return 0;
        links.push_back(reinterpret_cast<const ENLINK*>(header)->chrg);
        return 1;
    };
    const std::string first = "http://127.0.0.1:8080/a.htm";
    const std::string second = "https://example.org/x?y=1";
    const int y = kTextTop + 5;
    // Each call clicks three pixels past the end of before, inside the next character, and sends
    // both press and release; it first clears what was heard before.
    const auto press = [&](const std::string& before) {
        links.clear();
        SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, At(kTextLeft + Width(before) + 3, y));
        SendMessage(edit, WM_LBUTTONUP, 0, At(kTextLeft + Width(before) + 3, y));
    };
    // Off by default: an address is plain text.
    Append(edit, "看" + first + "和" + second + "吧");
    press("看");
    EXPECT_TRUE(links.empty());
    Select(edit, 0, -1);
    SendMessage(edit, WM_CLEAR, 0, 0);

    // With detection on, addresses become links even when a later format clears CFM_LINK over
    // them.
    SendMessage(edit, EM_AUTOURLDETECT, TRUE, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETAUTOURLDETECT, 0, 0), TRUE);
    // Appended as the chat appends a line: the text, then a format over it.
    Append(edit, "看" + first + "和" + second + "吧\r\n");
    // 56 positions: 看 1 + first 27 + 和 1 + second 25 + 吧 1 + break 1. The format clears link and
    // underline and makes all of it red.
    Select(edit, 0, 56);
    SetFormat(edit, SCF_SELECTION, CFM_LINK | CFM_COLOR | CFM_UNDERLINE, 0, RGB(255, 0, 0));
    Select(edit, 0, 0);
    // The addresses are ASCII, so their byte sizes are their position counts: first spans 1..28
    // and second spans 29..54.
    const LONG firstEnd = 1 + static_cast<LONG>(first.size());
    const LONG secondStart = firstEnd + 1;
    const LONG secondEnd = secondStart + static_cast<LONG>(second.size());

    press("看http");
    ASSERT_EQ(links.size(), 2u); // the press and the release
    EXPECT_EQ(links[0].cpMin, 1);
    EXPECT_EQ(links[0].cpMax, firstEnd);
    EXPECT_EQ(Range(edit, links[0].cpMin, links[0].cpMax), first);
    press("看" + first + "和https://exa");
    ASSERT_FALSE(links.empty());
    EXPECT_EQ(Range(edit, links[0].cpMin, links[0].cpMax), second);
    EXPECT_EQ(links[0].cpMin, secondStart);
    EXPECT_EQ(links[0].cpMax, secondEnd);
    // The GBK text around the addresses is no link, and keeps its colour;
    // an address is drawn as a link.
    press("");
    press("看" + first);
    EXPECT_TRUE(links.empty());
    // The range holds 和 alone, which lies between the addresses.
    Select(edit, firstEnd, secondStart);
    EXPECT_EQ(GetFormat(edit, SCF_SELECTION).dwEffects & CFE_LINK, 0u);
    EXPECT_EQ(GetFormat(edit, SCF_SELECTION).crTextColor, RGB(255, 0, 0));
    Select(edit, 1, firstEnd);
    EXPECT_EQ(GetFormat(edit, SCF_SELECTION).dwEffects & (CFE_LINK | CFE_UNDERLINE),
              static_cast<DWORD>(CFE_LINK | CFE_UNDERLINE));
    Select(edit, 0, 0);
    // The address is drawn blue, over the red of the format.
    EXPECT_TRUE(Shows(edit, {kTextLeft + Width("看"), 0, kTextLeft + Width("看" + first), 16}, RGB(0, 0, 255)));

    // Turned on over text already there, it finds the addresses in it.
    const HWND later = Make(ES_MULTILINE | ES_READONLY);
    Append(later, "去 http://i.example/ 看");
    SendMessage(later, EM_AUTOURLDETECT, TRUE, 0);
    // 去 and the blank are positions 0 and 1, so the 17-character address spans 2..19.
    Select(later, 2, 19);
    EXPECT_NE(GetFormat(later, SCF_SELECTION).dwEffects & CFE_LINK, 0u);
}

TEST_F(RichEdit, AppendFollowsTheEndOnlyWhenTheViewWasThere) {
    const HWND edit = Make(ES_MULTILINE | ES_READONLY | WS_VSCROLL, 200, 80);
    for (int i = 0; i < 40; ++i)
        Append(edit, "line " + std::to_string(i) + "\r\n");
    // 40 breaks make 41 lines, the last one empty.
    EXPECT_EQ(Lines(edit), 41);
    const long atEnd = FirstVisible(edit);
    EXPECT_GT(atEnd, 30);
    // Scrolled up, the view stays put while lines arrive.
    SendMessage(edit, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(FirstVisible(edit), 0);
    Append(edit, "more\r\n");
    EXPECT_EQ(FirstVisible(edit), 0);
    SendMessage(edit, WM_VSCROLL, SB_BOTTOM, 0);
    // One more line arrived while the view was scrolled up, so the bottom is one line further
    // down.
    EXPECT_EQ(FirstVisible(edit), atEnd + 1);
    Append(edit, "again\r\n");
    // At the bottom the view follows the new line.
    EXPECT_EQ(FirstVisible(edit), atEnd + 2);
}

TEST_F(RichEdit, ScrollBarAndScrollMessages) {
    const HWND edit = Make(ES_MULTILINE | WS_VSCROLL, 200, 80);
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    // 30 lines of text, plus the empty line after the last break.
    SetWindowText(edit, text.c_str());
    EXPECT_EQ(FirstVisible(edit), 0);
    SendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(FirstVisible(edit), 1);
    SendMessage(edit, WM_VSCROLL, SB_LINEUP, 0);
    SendMessage(edit, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(FirstVisible(edit), 0);
    SendMessage(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
    const long page = FirstVisible(edit);
    EXPECT_GE(page, 4);
    SendMessage(edit, WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(FirstVisible(edit), 0);
    EXPECT_TRUE(SendMessage(edit, EM_LINESCROLL, 0, 3));
    EXPECT_EQ(FirstVisible(edit), 3);
    EXPECT_TRUE(SendMessage(edit, EM_LINESCROLL, 0, -100));
    EXPECT_EQ(FirstVisible(edit), 0);
    EXPECT_TRUE(SendMessage(edit, EM_LINESCROLL, 0, 1000));
    const long last = FirstVisible(edit);
    EXPECT_GT(last, 20);
    EXPECT_LT(last, 30);

    // The bar is a child at the right edge and follows the view.
    const HWND bar = GetWindow(edit, GW_CHILD);
    ASSERT_NE(bar, nullptr);
    RECT barRect;
    GetWindowRect(bar, &barRect);
    // The bar's screen rectangle is mapped into the control's client coordinates.
    MapWindowPoints(nullptr, edit, reinterpret_cast<POINT*>(&barRect), 2);
    EXPECT_EQ(barRect.right, 200);
    EXPECT_EQ(barRect.right - barRect.left, GetSystemMetrics(SM_CXVSCROLL));
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
    // After the scroll to the end the thumb is at the bottom: position plus page is one past the
    // maximum.
    EXPECT_EQ(info.nPos + static_cast<int>(info.nPage), info.nMax + 1);
    // Its thumb position scrolls the text.
    SendMessage(edit, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    EXPECT_EQ(FirstVisible(edit), 0);
    // A press on its lower arrow scrolls one line.
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(3, barRect.bottom - barRect.top - 3));
    SendMessage(bar, WM_LBUTTONUP, 0, At(3, barRect.bottom - barRect.top - 3));
    EXPECT_EQ(FirstVisible(edit), 1);
    // So does the wheel, by three lines.
    SendMessage(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(FirstVisible(edit), 4);
}

TEST_F(RichEdit, DrawsTheLinesFromTheScrollPosition) {
    const HWND edit = Make(ES_MULTILINE | ES_READONLY | WS_VSCROLL, 200, 60);
    for (int i = 0; i < 20; ++i) {
        Append(edit, "\xA1\xF6\r\n"); // a black square per line
        // Line i starts at 2 * i, with its square first and its break second.
        Select(edit, 2 * i, 2 * i + 1); // the square and its break are two positions
        SetFormat(edit, SCF_SELECTION, CFM_COLOR, 0, i == 7 ? RGB(0, 0, 255) : RGB(255, 0, 0));
    }
    SendMessage(edit, EM_HIDESELECTION, TRUE, FALSE);
    const RECT firstLine{kTextLeft, kTextTop, kTextLeft + 12, kTextTop + 10};
    SendMessage(edit, WM_VSCROLL, SB_TOP, 0);
    EXPECT_FALSE(Shows(edit, firstLine, RGB(0, 0, 255)));
    SendMessage(edit, EM_LINESCROLL, 0, 7);
    EXPECT_EQ(FirstVisible(edit), 7);
    EXPECT_TRUE(Shows(edit, firstLine, RGB(0, 0, 255)));
    EXPECT_FALSE(Shows(edit, firstLine, RGB(255, 0, 0)));
}

TEST_F(RichEdit, MouseSelectionAndCopy) {
    const HWND edit = Make(ES_MULTILINE | ES_READONLY);
    SetWindowText(edit, "ab中文\r\nnext");
    const int y = kTextTop + 5;
    // Points one pixel past a and past ab中 put the ends after positions 1 and 3.
    SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, At(kTextLeft + Width("a") + 1, y));
    SendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, At(kTextLeft + Width("ab中") + 1, y));
    SendMessage(edit, WM_LBUTTONUP, 0, At(kTextLeft + Width("ab中") + 1, y));
    EXPECT_EQ(Selection(edit).cpMin, 1);
    EXPECT_EQ(Selection(edit).cpMax, 3);
    // The clipboard is cleared so that what it holds afterwards comes from the copy.
    platform::SetClipboardText("");
    SendMessage(edit, WM_COPY, 0, 0);
    EXPECT_EQ(platform::ClipboardText(), "b中");
    // Across a break the clipboard gets "\r\n"; Ctrl+C copies too.
    Select(edit, 3, 6);
    // 3..6 covers 文, the break and n.
    Type(edit, "\x03");
    EXPECT_EQ(platform::ClipboardText(), "文\r\nn");
    // Ctrl+A selects everything.
    Type(edit, "\x01");
    // ab中文, the break and next make 9 positions.
    EXPECT_EQ(Selection(edit).cpMax, 9);
    // An empty selection copies nothing.
    Select(edit, 2, 2);
    SendMessage(edit, WM_COPY, 0, 0);
    EXPECT_EQ(platform::ClipboardText(), "文\r\nn");
    // A hidden selection is not drawn; a shown one is, once focused.
    SetFocus(edit);
    Select(edit, 0, 4);
    EXPECT_TRUE(Shows(edit, {kTextLeft, kTextTop, kTextLeft + 10, kTextTop + 10}, GetSysColor(COLOR_HIGHLIGHT)));
    SendMessage(edit, EM_HIDESELECTION, TRUE, FALSE);
    EXPECT_FALSE(Shows(edit, {kTextLeft, kTextTop, kTextLeft + 10, kTextTop + 10}, GetSysColor(COLOR_HIGHLIGHT)));
}

TEST_F(RichEdit, PicturesAreOnePositionAndKeepTheirOwnPixels) {
    const HWND edit = Make(ES_MULTILINE | ES_READONLY);
    Append(edit, "a");
    const HDC screen = GetDC(nullptr);
    // The bitmap is compatible with the screen so it holds colour; it is filled red below.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 30);
    ReleaseDC(nullptr, screen);
    {
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        const RECT all{0, 0, 20, 30};
        const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, red);
        DeleteObject(red);
        // A bitmap still selected into a context can be inserted.
        EXPECT_EQ(SendMessage(edit, EM_INSERTBITMAP, 0, reinterpret_cast<LPARAM>(bitmap)), TRUE);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    DeleteObject(bitmap); // the control keeps its own copy
    Append(edit, "b");
    // The picture counts as one position and reads as a blank.
    EXPECT_EQ(Range(edit, 0, -1), "a b");
    // After a, the picture and b, the caret ends at 3.
    EXPECT_EQ(Selection(edit).cpMin, 3);
    Select(edit, 1, 2);
    EXPECT_EQ(SendMessage(edit, EM_SELECTIONTYPE, 0, 0), SEL_OBJECT);
    Select(edit, 0, 3);
    EXPECT_EQ(SendMessage(edit, EM_SELECTIONTYPE, 0, 0), SEL_OBJECT | SEL_TEXT | SEL_MULTICHAR);
    SendMessage(edit, EM_HIDESELECTION, TRUE, FALSE);
    const int left = kTextLeft + Width("a");
    // The picture starts right after a and covers 20 by 30 pixels.
    EXPECT_TRUE(Shows(edit, {left, kTextTop, left + 20, kTextTop + 30}, RGB(255, 0, 0)));
    // The picture sits on the baseline: the line is as tall as it.
    EXPECT_FALSE(Shows(edit, {left, kTextTop + 31, left + 20, kTextTop + 40}, RGB(255, 0, 0)));
    // Replacing a selection by a picture.
    Select(edit, 0, 1);
    const HBITMAP second = CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_EQ(SendMessage(edit, EM_INSERTBITMAP, 0, reinterpret_cast<LPARAM>(second)), TRUE);
    DeleteObject(second);
    // The 4-by-4 picture replaces a while the first picture stays, giving two blanks and then b.
    EXPECT_EQ(Range(edit, 0, -1), "  b");
}

TEST_F(RichEdit, ReadOnlyRefusesTheUserButNotTheProgram) {
    const HWND edit = Make(ES_MULTILINE | ES_READONLY);
    SetWindowText(edit, "abc");
    Select(edit, 3, 3);
    // Typing, backspace, Delete, clear, paste and cut are all refused below.
    Type(edit, "xy\b");
    SendMessage(edit, WM_KEYDOWN, VK_DELETE, 0);
    Select(edit, 0, 1);
    SendMessage(edit, WM_CLEAR, 0, 0);
    platform::SetClipboardText("pasted");
    SendMessage(edit, WM_PASTE, 0, 0);
    SendMessage(edit, WM_CUT, 0, 0);
    EXPECT_EQ(TextOf(edit), "abc");
    // The program still writes.
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("A"));
    EXPECT_EQ(TextOf(edit), "Abc");
    EXPECT_TRUE(SendMessage(edit, EM_SETREADONLY, FALSE, 0));
    EXPECT_EQ(GetWindowLongPtr(edit, GWL_STYLE) & ES_READONLY, 0);
    Select(edit, 3, 3);
    // d is typed, then taken back by the backspace.
    Type(edit, "中d\b");
    EXPECT_EQ(TextOf(edit), "Abc中");
    EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    // The limit holds what the user types, never what the program sends.
    SendMessage(edit, EM_EXLIMITTEXT, 0, 5);
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 5);
    Type(edit, "xyz");
    EXPECT_EQ(TextOf(edit), "Abc中x");
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("long text"));
    EXPECT_EQ(TextOf(edit), "Abc中xlong text");
    // The chat pane clears it: read-only off, select all, clear, on again.
    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    // Turning read-only on and then off again leaves the style off, so the clear below goes
    // through.
    SendMessage(edit, EM_SETREADONLY, FALSE, 0);
    Select(edit, 0, -1);
    SendMessage(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ(TextOf(edit), "");
    EXPECT_EQ(Lines(edit), 1);
}

TEST_F(RichEdit, FontAndEventsAndAutoUrlDetect) {
    const HWND edit = Make(ES_MULTILINE);
    Append(edit, "abc");
    const HFONT font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(SendMessage(edit, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    const CHARFORMAT byDefault = GetFormat(edit, SCF_DEFAULT);
    // -16 asks for a 16-pixel height; 16 pixels is 12 points, which is 240 twips.
    EXPECT_EQ(byDefault.yHeight, 240); // 16 pixels at 96 dots per inch
    EXPECT_TRUE(byDefault.dwEffects & CFE_BOLD);
    // WM_SETFONT also reaches the text already there.
    Select(edit, 0, 3);
    EXPECT_EQ(GetFormat(edit, SCF_SELECTION).yHeight, 240);
    DeleteObject(font);

    EXPECT_EQ(SendMessage(edit, EM_AUTOURLDETECT, TRUE, 0), 0);
    EXPECT_EQ(SendMessage(edit, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_LINK), 0);
    parent().heard.clear();
    // Each append raises one EN_CHANGE.
    Append(edit, "d");
    EXPECT_EQ(parent().Commands(kId), std::vector<int>{EN_CHANGE});
    EXPECT_EQ(SendMessage(edit, EM_SETEVENTMASK, 0, 0), ENM_CHANGE | ENM_LINK);
    Append(edit, "e");
    // heard was not cleared, so a single EN_CHANGE shows that the second append raised none once
    // the mask was 0.
    EXPECT_EQ(parent().Commands(kId), std::vector<int>{EN_CHANGE});
}

TEST_F(RichEdit, LibraryLoadsByNameWithACount) {
    const HMODULE first = LoadLibraryA("RICHED20.DLL");
    ASSERT_NE(first, nullptr);
    const int before = platform::ModuleLoadCount(first);
    // Names match without regard to case, with a path, and without the extension.
    EXPECT_EQ(LoadLibrary("riched20.dll"), first);
    EXPECT_EQ(LoadLibrary("C:\\Windows\\System32\\Riched20"), first);
    EXPECT_EQ(platform::ModuleLoadCount(first), before + 2);
    EXPECT_TRUE(FreeLibrary(first));
    // Three frees undo the two extra loads and the first one.
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(platform::ModuleLoadCount(first), before - 1);
    SetLastError(0);
    EXPECT_EQ(LoadLibrary("riched32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // A null name, a null handle and a handle that was never loaded are all refused.
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(0x1234)));
}

} // namespace
