/*
 * Checks that messages a parent receives about a control reach the control's bound object first:
 * commands, notifications, colour requests and owner-draw records are reflected to it, and
 * whatever it declines falls through to the parent's own handlers. CProbeControl answers some
 * codes and declines others, CProbeParent notes what falls through, and Pair creates the parent
 * before the control so the control has a parent to live in. Each test points g_log at a local
 * vector, compares the notes in order, and resets the pointer before the vector goes away.
 * Controls with no bound object, owner-drawn menus and subclassing are shown to get no reflection.
 */
#include <string>
#include <vector>

#include "platform/classlib.h"
#include "tests/platform/UserTestSupport.h"

namespace {

class ClasslibNotify : public usertest::UserTest {};

// Null outside a test, so notes made then are dropped.
std::vector<std::string>* g_log = nullptr;
void Note(const std::string& line) {
    if (g_log)
        g_log->push_back(line);
}

// A control object: handles BN_CLICKED (code 0) and NM_CLICK itself, answers
// the null brush for its colours and draws and measures its own items.
class CProbeControl : public CWnd {
public:
    // When false, CtlColor still notes the request but returns null, and the parent falls back to
    // the system's default brushes.
    bool handleColours = true;

protected:
    // Noted once per binding: at creation, and again when a later object subclasses an existing
    // window.
    void PreSubclassWindow() override { Note("pre-subclass"); }
    // Returning 0 lets creation go on.
    int OnCreate(LPCREATESTRUCT) override {
        Note("create");
        return 0;
    }
    // nCode is the high word of the parent's wParam; only code 0 is taken, so code 1 falls through
    // and the parent notes "parent command 5 code 1".
    BOOL OnReflectedCommand(UINT nCode) override {
        if (nCode != 0)
            return FALSE;
        Note("control clicked");
        return TRUE;
    }
    // NM_DBLCLK is declined here, so the parent answers it with 3 instead of this 7.
    BOOL OnReflectedNotify(NMHDR* pNMHDR, LRESULT* pResult) override {
        if (pNMHDR->code != NM_CLICK)
            return FALSE;
        *pResult = 7;
        return TRUE;
    }
    // nCtlColor follows the CTLCOLOR_ values: static gives 6, button 3 and edit 1, as the colour
    // test's log shows.
    HBRUSH CtlColor(CDC*, UINT nCtlColor) override {
        Note("ctlcolor " + std::to_string(nCtlColor));
        return handleColours ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : nullptr;
    }
    // Owner-draw records come here rather than through the reflected command and notify methods;
    // any other message is left to CWnd's handling.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_DRAWITEM) {
            Note("draw item " + std::to_string(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->itemID));
            return TRUE;
        }
        if (message == WM_MEASUREITEM) {
            reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->itemHeight = 21;
            return TRUE;
        }
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    // Handles WM_USER + n sent straight to the control, noting n; returning 1 shows the object
    // answered, where the window's own procedure returns 0 once it is unsubclassed.
    BOOL OnUserMessage(UINT message, WPARAM, LPARAM, LRESULT* pResult) override {
        Note("control user " + std::to_string(message - WM_USER));
        *pResult = 1;
        return TRUE;
    }
};

// A parent that notes what reaches it after reflection.
class CProbeParent : public CWnd {
protected:
    // The base is asked first so the control's reflection runs; only what the control declines is
    // noted, and either way the parent reports the message handled.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (CWnd::OnCommand(wParam, lParam))
            return TRUE;
        Note("parent command " + std::to_string(LOWORD(wParam)) + " code " + std::to_string(HIWORD(wParam)));
        return TRUE;
    }
    // The code is noted as a signed int, so NM_CLICK and NM_DBLCLK appear as -2 and -3.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (CWnd::OnNotify(wParam, lParam, pResult))
            return TRUE;
        Note("parent notify " + std::to_string(static_cast<int>(reinterpret_cast<NMHDR*>(lParam)->code)));
        *pResult = 3;
        return TRUE;
    }
};

// The control is declared after the parent, so it is destroyed first.
struct Pair {
    CProbeParent parent;
    CProbeControl control;
    // Id 5 matches the idFrom used by the notification tests.
    Pair(int id = 5) {
        EXPECT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        EXPECT_TRUE(
            control.Create(usertest::ClassName(), "control", WS_VISIBLE, CRect(0, 0, 50, 20), &parent, id));
    }
};

// The id goes in the low word and the code in the high word; a null control stands for a menu
// command, which has no control to reflect to.
LRESULT Command(HWND parent, HWND control, int id, int code) {
    return SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

TEST_F(ClasslibNotify, CommandsAndNotificationsGoToTheControlFirst) {
    std::vector<std::string> log;
    g_log = &log;
    {
        Pair pair;
        const HWND control = pair.control.m_hWnd;
        Command(pair.parent, control, 5, 0);  // handled by the control
        // Code 1 is declined by the control, so the parent notes it.
        Command(pair.parent, control, 5, 1);  // not: the parent sees it
        // A menu command has no control, so the parent notes it directly.
        Command(pair.parent, nullptr, 40, 0); // a menu command: no control
        NMHDR click;
        click.hwndFrom = control;
        click.idFrom = 5;
        click.code = NM_CLICK;
        EXPECT_EQ(SendMessage(pair.parent, WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&click)), 7);
        NMHDR dbl = click;
        dbl.code = NM_DBLCLK;
        // Declined by the control, so the parent's 3 comes back.
        EXPECT_EQ(SendMessage(pair.parent, WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&dbl)), 3);
    }
    g_log = nullptr;
    const std::vector<std::string> expected = {
        "pre-subclass",    "create", "control clicked", "parent command 5 code 1", "parent command 40 code 0",
        "parent notify -3"};
    EXPECT_EQ(log, expected);
}

TEST_F(ClasslibNotify, CtlColorIsReflectedElseTheDefaultColours) {
    std::vector<std::string> log;
    g_log = &log;
    Pair pair;
    HDC dc = GetDC(pair.control.m_hWnd);
    const auto send = [&](UINT message) {
        return reinterpret_cast<HBRUSH>(SendMessage(pair.parent, message, reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(pair.control.m_hWnd)));
    };
    EXPECT_EQ(send(WM_CTLCOLORSTATIC), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(send(WM_CTLCOLORBTN), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    pair.control.handleColours = false;
    // With the control declining, the edit request gets COLOR_WINDOW's brush and the static
    // request COLOR_BTNFACE's, yet both still pass through CtlColor and are noted.
    EXPECT_EQ(send(WM_CTLCOLOREDIT), GetSysColorBrush(COLOR_WINDOW));
    EXPECT_EQ(send(WM_CTLCOLORSTATIC), GetSysColorBrush(COLOR_BTNFACE));
    // A control whose parent has no object gets the default colours too.
    const HWND bare = usertest::MakeWindow();
    const HWND child = usertest::MakeWindow(nullptr, bare, WS_CHILD, 9);
    // ControlBrush answers a parent with no object directly, with the same defaults.
    EXPECT_EQ(platform::ControlBrush(child, dc, WM_CTLCOLORLISTBOX), GetSysColorBrush(COLOR_WINDOW));
    ReleaseDC(pair.control.m_hWnd, dc);
    g_log = nullptr;
    const std::vector<std::string> expected = {"pre-subclass", "create",     "ctlcolor 6",
                                               "ctlcolor 3",   "ctlcolor 1", "ctlcolor 6"};
    EXPECT_EQ(log, expected);
}

// A child made without an object gets a temporary one from GetDlgItem, but none of its messages
// are reflected to that object; they reach the parent.
TEST_F(ClasslibNotify, AControlWithoutAnObjectIsNeverReflectedToATemporaryOne) {
    std::vector<std::string> log;
    g_log = &log;
    {
        Pair pair;
        const HWND bare = usertest::MakeWindow(nullptr, pair.parent.m_hWnd, WS_CHILD, 6);
        // A temporary object exists for the control while its notifications come.
        CWnd* temp = pair.parent.GetDlgItem(6);
        ASSERT_NE(temp, nullptr);
        EXPECT_EQ(temp->m_hWnd, bare);
        // Nothing is reflected, so the parent notes "parent command 6 code 0".
        Command(pair.parent, bare, 6, 0);
        NMHDR click;
        click.hwndFrom = bare;
        click.idFrom = 6;
        click.code = NM_CLICK;
        EXPECT_EQ(SendMessage(pair.parent, WM_NOTIFY, 6, reinterpret_cast<LPARAM>(&click)), 3);
        HDC dc = GetDC(bare);
        // No CtlColor is noted for it; the default static brush comes back.
        EXPECT_EQ(SendMessage(pair.parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(bare)),
                  reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)));
        ReleaseDC(bare, dc);
        // Bound later, while the temporary object is still about, the
        // control's own object gets its notifications from then on.
        CProbeControl bound;
        // Binding notes "pre-subclass" and takes the control's place in GetDlgItem over the
        // temporary object.
        ASSERT_TRUE(bound.SubclassWindow(bare));
        EXPECT_EQ(pair.parent.GetDlgItem(6), &bound);
        Command(pair.parent, bare, 6, 0);
        // Now the bound object answers NM_CLICK with 7.
        EXPECT_EQ(SendMessage(pair.parent, WM_NOTIFY, 6, reinterpret_cast<LPARAM>(&click)), 7);
        // Gives the window back before bound's destructor runs at the end of the block.
        bound.UnsubclassWindow();
        AfxDeleteTempMaps();
    }
    g_log = nullptr;
    const std::vector<std::string> expected = {"pre-subclass", "create",          "parent command 6 code 0",
                                               "parent notify -2", "pre-subclass", "control clicked"};
    EXPECT_EQ(log, expected);
}

TEST_F(ClasslibNotify, OwnerDrawIsReflectedToTheControlsClass) {
    std::vector<std::string> log;
    g_log = &log;
    // Id 0 cannot tell controls apart, so the owner-draw record must reach the control by its
    // window, as hwndItem gives it here.
    Pair pair(0); // id 0, as a list view's header has
    DRAWITEMSTRUCT draw;
    draw.CtlType = ODT_BUTTON;
    draw.hwndItem = pair.control.m_hWnd;
    draw.itemID = 4;
    // The control draws the item and the parent gets TRUE.
    EXPECT_EQ(SendMessage(pair.parent, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)), TRUE);
    MEASUREITEMSTRUCT measure;
    measure.CtlType = ODT_LISTBOX;
    SendMessage(pair.parent, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    // The height 21 set by the control's OnChildNotify comes back through the parent.
    EXPECT_EQ(measure.itemHeight, 21u);
    // A menu's item is not reflected to any control.
    draw.CtlType = ODT_MENU;
    // No second "draw item" note is expected for the ODT_MENU record.
    SendMessage(pair.parent, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    g_log = nullptr;
    const std::vector<std::string> expected = {"pre-subclass", "create", "draw item 4"};
    EXPECT_EQ(log, expected);
}

// Refuses WM_GETTEXT in its own DefWindowProc, as a password field does.
class CTextGuard : public CWnd {
protected:
    // Only WM_GETTEXT is refused; WM_GETTEXTLENGTH still reaches the default handling, so the
    // length stays 6 while the text reads empty.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        return message == WM_GETTEXT ? 0 : CWnd::DefWindowProc(message, wParam, lParam);
    }
};

// The recorder sees what reaches the window's own procedure; creation, size and move messages are
// left out so only later traffic is compared.
std::vector<UINT> ReceivedBy(HWND hWnd) {
    return usertest::Recorder::Get().MessagesOf(hWnd,
                                                {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE});
}

TEST_F(ClasslibNotify, SubclassingTakesOverAWindowAndGivesItBack) {
    std::vector<std::string> log;
    g_log = &log;
    const HWND parent = usertest::MakeWindow();
    const HWND child = usertest::MakeWindow(nullptr, parent, WS_CHILD, 0);
    {
        CProbeControl control;
        // With a null parent there is no window to find the item in, so subclassing fails.
        EXPECT_FALSE(control.SubclassDlgItem(0, nullptr));
        CWnd parentObject;
        // Attach binds the parent's object without taking over its window procedure.
        ASSERT_TRUE(parentObject.Attach(parent)); // bound, but its messages stay its own
        EXPECT_EQ(CWnd::FromHandle(parent), &parentObject);
        ASSERT_TRUE(control.SubclassDlgItem(0, &parentObject));
        EXPECT_EQ(CWnd::FromHandle(child), &control);
        CProbeControl second;
        EXPECT_FALSE(second.SubclassWindow(child)); // one object per window
        // The control answers 1 itself, so the message never reaches the window's own procedure,
        // as the next check shows.
        EXPECT_EQ(SendMessage(child, WM_USER + 2, 0, 0), 1);
        // What the object leaves alone reaches the window's former procedure.
        SendMessage(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("kept"));
        EXPECT_EQ(ReceivedBy(child), std::vector<UINT>({WM_SETTEXT}));
        EXPECT_EQ(control.UnsubclassWindow(), child);
        // Unbound: only a temporary object stands for the window now.
        EXPECT_EQ(CWnd::FromHandlePermanent(child), nullptr);
        CWnd* temp = CWnd::FromHandle(child);
        ASSERT_NE(temp, nullptr);
        EXPECT_NE(temp, &control);
        EXPECT_EQ(temp->m_hWnd, child);
        // The window's own procedure returns 0 for WM_USER + 2, which also enters its record now.
        EXPECT_EQ(SendMessage(child, WM_USER + 2, 0, 0), 0); // the object no longer sees it
        // Detached before the block ends; the check below shows the window still exists.
        EXPECT_EQ(parentObject.Detach(), parent);
        EXPECT_TRUE(IsWindow(parent));
    }
    EXPECT_TRUE(IsWindow(child)); // an unsubclassed window outlives the object
    // WM_USER + 2 is recorded only from the send made after unsubclassing.
    EXPECT_EQ(ReceivedBy(child), std::vector<UINT>({WM_SETTEXT, WM_USER + 2}));

    CTextGuard guard;
    SetWindowText(child, "secret");
    ASSERT_TRUE(guard.SubclassWindow(child));
    char text[16] = "unchanged";
    // The guard refuses the text, so nothing is copied and 0 comes back.
    EXPECT_EQ(GetWindowText(child, text, sizeof text), 0);
    EXPECT_EQ(GetWindowTextLength(child), 6);
    guard.UnsubclassWindow();
    // After unsubclassing, the window's own handling returns the six characters of "secret".
    EXPECT_EQ(GetWindowText(child, text, sizeof text), 6);
    EXPECT_STREQ(text, "secret");
    g_log = nullptr;
    EXPECT_EQ(log, std::vector<std::string>({"pre-subclass", "control user 2"}));
}

} // namespace
