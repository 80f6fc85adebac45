// The keyboard of dialogs: IsDialogMessage and the tab order.

#include <vector>

#include "platform/user/Dialog.h"
#include "platform/user/DialogState.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace {

constexpr UINT kEmSetSel = 0x00B1;

// By the control's own style: the dialog itself may still be hidden.
bool IsTabStop(HWND control) {
    const LONG_PTR style = GetWindowLongPtr(control, GWL_STYLE);
    return (style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

// The child of the dialog that is, or contains, a window.
HWND DialogChildOf(HWND hDlg, HWND hWnd) {
    while (hWnd && GetAncestor(hWnd, GA_PARENT) != hDlg)
        hWnd = GetAncestor(hWnd, GA_PARENT);
    return hWnd;
}

UINT DlgCodeFor(const MSG& msg) {
    return static_cast<UINT>(
        SendMessage(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(const_cast<MSG*>(&msg))));
}

void MoveByTab(HWND hDlg, bool backwards) {
    HWND from = DialogChildOf(hDlg, GetFocus());
    HWND next = GetNextDlgTabItem(hDlg, from, backwards ? TRUE : FALSE);
    if (!next)
        return;
    SetFocus(next);
    // An edit reached by Tab has all of its text selected.
    if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(next, kEmSetSel, 0, -1);
}

// The id Enter presses: the focused push button, else the default one.
int EnterTarget(HWND hDlg, HWND focus) {
    HWND control = DialogChildOf(hDlg, focus);
    if (control && (SendMessage(control, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return GetDlgCtrlID(control);
    return platform::dialog::DefaultButtonId(hDlg);
}

// The dialog's own answer to a key, or false when the key is the control's.
bool HandleDialogKey(HWND hDlg, const MSG& msg) {
    const UINT key = static_cast<UINT>(msg.wParam);
    if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE)
        return false;
    const UINT code = DlgCodeFor(msg);
    if (code & DLGC_WANTMESSAGE)
        return false;
    switch (key) {
    case VK_TAB:
        if (code & DLGC_WANTTAB)
            return false;
        MoveByTab(hDlg, GetKeyState(VK_SHIFT) < 0);
        return true;
    case VK_RETURN:
        // The focus now: keys typed ahead were addressed to where it was then.
        platform::dialog::PressButton(hDlg, EnterTarget(hDlg, GetFocus()));
        return true;
    default:
        platform::dialog::PressButton(hDlg, IDCANCEL);
        return true;
    }
}

// The characters of the keys the dialog takes never reach a control that
// did not ask for them.
bool SwallowDialogChar(const MSG& msg) {
    const WPARAM c = msg.wParam;
    if (c != '\t' && c != '\r' && c != 0x1B)
        return false;
    const UINT code = DlgCodeFor(msg);
    if (code & (DLGC_WANTMESSAGE | DLGC_WANTCHARS))
        return false;
    return !(c == '\t' && (code & DLGC_WANTTAB));
}

} // namespace

BOOL IsDialogMessage(HWND hDlg, LPMSG msg) {
    if (!hDlg || !msg || !msg->hwnd || !IsWindow(hDlg))
        return FALSE;
    if (msg->hwnd != hDlg && !IsChild(hDlg, msg->hwnd))
        return FALSE;
    if (msg->message == WM_KEYDOWN && HandleDialogKey(hDlg, *msg))
        return TRUE;
    if (msg->message == WM_CHAR && SwallowDialogChar(*msg))
        return TRUE;
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND hDlg, HWND control, BOOL previous) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(hDlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    const size_t count = children.size();
    if (count == 0)
        return nullptr;
    // Where the search starts: just after (before) the control, or at the
    // first (last) child when there is none.
    size_t at = previous ? count - 1 : 0;
    bool fromControl = false;
    for (size_t i = 0; control && i < count; ++i)
        if (children[i] == control) {
            at = i;
            fromControl = true;
        }
    for (size_t step = fromControl ? 1 : 0; step <= count; ++step) {
        const size_t i = previous ? (at + count - step % count) % count : (at + step) % count;
        if (IsTabStop(children[i]))
            return children[i];
    }
    return fromControl ? control : nullptr;
}
