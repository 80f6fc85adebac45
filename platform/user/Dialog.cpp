/*
 * Builds dialog windows from parsed templates, sizes them through the dialog font's base units,
 * and answers their messages in DefDlgProc. CreateFromTemplate makes a DialogState, parks it in
 * the thread-local t_pending and creates the window; DefDlgProc moves that record into g_dialogs
 * at WM_NCCREATE, keyed by the window's id, and removes it at WM_NCDESTROY, when the font it made
 * is deleted. Every message first goes to the dialog's own procedure, and the default handling
 * runs only when that procedure returns zero. The focused control is saved in the record when the
 * dialog is deactivated and restored at WM_SETFOCUS. A process-wide background painter can take
 * over erasing and is told when a dialog is destroyed.
 */
#include "platform/user/Dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/DialogState.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Paint.h"
#include "platform/user/SystemParameters.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

using platform::dialog::DialogState;

namespace {

// The dialog font.
const char* const kDialogFace = "宋体";
// Point size used when the template names no font of its own.
constexpr int kDialogPoints = 9;

// Button messages the dialog manager sends (the button control answers them).
constexpr UINT kBmGetCheck = 0x00F0;
constexpr UINT kBmSetCheck = 0x00F1;
constexpr UINT kBmSetStyle = 0x00F4;
constexpr DWORD kBsPushButton = 0x0;
constexpr DWORD kBsDefPushButton = 0x1;
// BN_CLICKED; it goes in the high word of WM_COMMAND's wParam.
constexpr WORD kBnClicked = 0;

// g_lock guards only the map. Records are shared, so a caller holding one keeps it alive after its
// entry is erased.
std::mutex g_lock;
std::unordered_map<DWORD, std::shared_ptr<DialogState>> g_dialogs;
// The record of the dialog being made on this thread, taken by its window at
// WM_NCCREATE.
thread_local std::shared_ptr<DialogState> t_pending;

// The product is taken in 64 bits so a large value times the DPI cannot overflow. E.g. ScaleBy(9,
// 96, 72): 864 + 36 = 900, 900 / 72 = 12; ScaleBy(-5, 6, 4): (-30 - 2) / 4 = -8.
int ScaleBy(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    // Rounded half away from zero, as MulDiv does.
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// Registered once per process, on the first dialog made.
void RegisterDialogClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS windowClass;
        windowClass.style = CS_DBLCLKS | CS_SAVEBITS;
        windowClass.lpfnWndProc = &DefDlgProc;
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = WC_DIALOG;
        RegisterClass(&windowClass);
    });
}

void AttachState(HWND hDlg) {
    // Taking the record empties t_pending; CreateFromTemplate checks this afterwards to learn
    // whether its window reached WM_NCCREATE.
    std::shared_ptr<DialogState> state = std::move(t_pending);
    t_pending.reset();
    if (!state)
        state = std::make_shared<DialogState>(); // a dialog-class window made by hand
    std::lock_guard<std::mutex> guard(g_lock);
    g_dialogs[HwndToId(hDlg)] = std::move(state);
}

void DetachState(HWND hDlg) {
    std::shared_ptr<DialogState> state;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = g_dialogs.find(HwndToId(hDlg));
        if (it == g_dialogs.end())
            return;
        // The record leaves the map under the lock, and its font is deleted after the lock is
        // released.
        state = std::move(it->second);
        g_dialogs.erase(it);
    }
    if (state->ownedFont)
        DeleteObject(state->ownedFont);
    state->ownedFont = nullptr;
}

// The direct children of a window in z-order (creation order for a dialog).
std::vector<HWND> ChildrenOf(HWND hWnd) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

UINT DlgCode(HWND control) {
    return static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, 0, 0));
}

bool IsPushButton(HWND control) {
    return (DlgCode(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Answers the messages whose result a dialog procedure gives directly.
bool AnswersDirectly(UINT message) {
    // For these messages the dialog procedure's return value is the answer itself; for any other,
    // a nonzero return only means handled, and DefDlgProc returns 0.
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

RECT WorkArea() {
    // The full screen size is the starting value handed to SystemParametersInfo.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// Keeps a top-level rectangle on the work area where it fits.
void KeepOnWorkArea(RECT& rect) {
    const RECT area = WorkArea();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // min before max: a rectangle wider than the area is pinned to its left edge. E.g. area
    // 0..800, width 300, left 600 gives min(600, 500) = 500; width 900 gives max(0, min(600,
    // -100)) = 0.
    const int x = std::max<int>(area.left, std::min<int>(rect.left, area.right - width));
    const int y = std::max<int>(area.top, std::min<int>(rect.top, area.bottom - height));
    rect = RECT{x, y, x + width, y + height};
}

// A template's place and size to pixels, each mapped on its own as the
// dialog manager has always done (so the right edge may differ by one from
// the mapped right edge of a rectangle).
RECT PlaceInPixels(int x, int y, int cx, int cy, SIZE units) {
    // x, y, cx and cy go in as the four RECT fields, so right and bottom come back as the pixel
    // width and height and are added to the origin. E.g. base units 6 by 12: x 10 gives 15 and cx
    // 50 gives 75, so right is 90.
    const RECT origin = platform::DialogUnitsToPixels(RECT{x, y, cx, cy}, units);
    return RECT{origin.left, origin.top, origin.left + origin.right, origin.top + origin.bottom};
}

// Where a dialog's window goes: in the parent's client area for a child, on
// the screen (relative to the owner's client area) for a top-level one.
RECT DialogRect(const platform::res::DialogTemplate& t, SIZE units, HWND parent) {
    // A child's rectangle stays in the parent's client coordinates. DS_CENTER ignores the
    // template's x and y; DS_ABSALIGN takes them as screen coordinates; otherwise they are offset
    // by the owner's client origin. Any top-level result is then kept on the work area.
    RECT rect = PlaceInPixels(t.x, t.y, t.cx, t.cy, units);
    if (t.style & WS_CHILD)
        return rect;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (t.style & DS_CENTER) {
        const RECT area = WorkArea();
        rect.left = area.left + (area.right - area.left - width) / 2;
        rect.top = area.top + (area.bottom - area.top - height) / 2;
    } else if (parent && !(t.style & DS_ABSALIGN)) {
        POINT origin{0, 0};
        ClientToScreen(parent, &origin);
        rect.left += origin.x;
        rect.top += origin.y;
    }
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    KeepOnWorkArea(rect);
    return rect;
}

HWND MakeControl(HWND hDlg, const platform::res::DialogItem& item, SIZE units, HINSTANCE instance) {
    const RECT rect = PlaceInPixels(item.x, item.y, item.cx, item.cy, units);
    // WS_CHILD is forced and WS_EX_NOPARENTNOTIFY added to every control. The item id is cut to 16
    // bits and passed in the menu slot, where a child window's id goes.
    return CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                          item.style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, hDlg,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(static_cast<WORD>(item.id))), instance,
                          nullptr);
}

// The first control of the dialog that takes the focus by Tab.
HWND FirstTabStop(HWND hDlg) {
    return GetNextDlgTabItem(hDlg, nullptr, FALSE);
}

// A child of the dialog that can hold the focus.
bool CanHoldFocus(HWND hDlg, HWND control) {
    // Only the control's own style bits are checked: WS_VISIBLE must be set and WS_DISABLED clear.
    return control && IsWindow(control) && IsChild(hDlg, control) &&
           (GetWindowLongPtr(control, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

void RestoreFocus(HWND hDlg) {
    auto state = platform::dialog::StateOf(hDlg);
    // The saved control is used while it can still hold the focus, otherwise the first tab stop;
    // with neither, the focus is left alone.
    HWND target = state && CanHoldFocus(hDlg, state->savedFocus) ? state->savedFocus : FirstTabStop(hDlg);
    if (target)
        SetFocus(target);
}

void SaveFocus(HWND hDlg) {
    auto state = platform::dialog::StateOf(hDlg);
    const HWND focus = GetFocus();
    // Only a focus inside the dialog is saved, so a focus elsewhere leaves the earlier saved
    // control in place.
    if (state && focus && IsChild(hDlg, focus))
        state->savedFocus = focus;
}

// The painter is copied out under the lock and called without it, so that it
// may take locks of its own and call back into the layer.
std::mutex g_painterLock;
std::shared_ptr<const platform::DialogBackgroundPainter> g_painter;

std::shared_ptr<const platform::DialogBackgroundPainter> CurrentPainter() {
    std::lock_guard lock(g_painterLock);
    return g_painter;
}

LRESULT EraseBackground(HWND hDlg, HDC dc) {
    // A painter whose erase returns true ends the work. Otherwise the dialog is asked for its
    // brush with WM_CTLCOLORDLG, which runs its own procedure first; a null brush falls back to
    // the face colour. The result is TRUE either way.
    if (auto painter = CurrentPainter(); painter && painter->erase && painter->erase(hDlg, dc))
        return TRUE;
    HBRUSH brush =
        reinterpret_cast<HBRUSH>(SendMessage(hDlg, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                             reinterpret_cast<LPARAM>(hDlg)));
    if (!brush)
        brush = GetSysColorBrush(COLOR_3DFACE);
    RECT client;
    GetClientRect(hDlg, &client);
    FillRect(dc, &client, brush);
    return TRUE;
}

// WM_CLOSE (also what SC_CLOSE sends unless the system menu's Close is
// greyed): Cancel, as the user would press it.
void CloseAsCancel(HWND hDlg) {
    HWND cancel = GetDlgItem(hDlg, IDCANCEL);
    // A disabled Cancel button makes the close do nothing. With no Cancel button IDCANCEL is still
    // posted, with a null control handle; posting delivers it after the current message.
    if (cancel && !IsWindowEnabled(cancel))
        return;
    PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, kBnClicked), reinterpret_cast<LPARAM>(cancel));
}

LRESULT GetDefId(HWND hDlg) {
    auto state = platform::dialog::StateOf(hDlg);
    // An id set by DM_SETDEFID wins; otherwise the first child that reports DLGC_DEFPUSHBUTTON. 0
    // means no default.
    if (state && state->defId)
        return MAKELRESULT(state->defId, DC_HASDEFID);
    for (HWND child : ChildrenOf(hDlg))
        if (DlgCode(child) & DLGC_DEFPUSHBUTTON)
            return MAKELRESULT(GetDlgCtrlID(child), DC_HASDEFID);
    return 0;
}

void SetDefId(HWND hDlg, int id) {
    auto state = platform::dialog::StateOf(hDlg);
    if (!state)
        return;
    // The old default is read before defId changes, so it may also be a button found by the scan.
    // Setting the same id again leaves that button's style alone.
    const int old = LOWORD(GetDefId(hDlg));
    state->defId = id;
    // The buttons show which one Enter presses.
    if (HWND previous = old && old != id ? GetDlgItem(hDlg, old) : nullptr)
        if (IsPushButton(previous))
            SendMessage(previous, kBmSetStyle, kBsPushButton, TRUE);
    if (HWND next = id ? GetDlgItem(hDlg, id) : nullptr)
        if (IsPushButton(next))
            SendMessage(next, kBmSetStyle, kBsDefPushButton, TRUE);
}

// WM_NEXTDLGCTL: lParam nonzero: wParam is the control; else wParam zero is
// the next tab stop, nonzero the previous one.
void NextControl(HWND hDlg, WPARAM wParam, LPARAM lParam) {
    HWND target = nullptr;
    // With lParam zero, the focus is first walked up to the dialog's direct child, so a focus
    // inside a nested control counts as that child. The target must be a descendant of the dialog;
    // a control that takes selections gets all of its text selected.
    if (LOWORD(lParam)) {
        target = reinterpret_cast<HWND>(wParam);
    } else {
        HWND focus = GetFocus();
        while (focus && GetAncestor(focus, GA_PARENT) != hDlg)
            focus = GetAncestor(focus, GA_PARENT);
        target = GetNextDlgTabItem(hDlg, focus, wParam != 0);
    }
    if (!target || !IsChild(hDlg, target))
        return;
    SetFocus(target);
    if (DlgCode(target) & DLGC_HASSETSEL)
        SendMessage(target, 0x00B1 /* EM_SETSEL */, 0, -1);
}

} // namespace

namespace platform {

HFONT CreateDialogFont(const res::DialogTemplate& dialogTemplate) {
    // The template's font is used only when it has both a name and a positive size. The negative
    // height asks for character height: points * dpi / 72, with 96 dpi when no screen DC is had,
    // so 9 points gives -12. The caller owns the font.
    const bool own = !dialogTemplate.fontName.empty() && dialogTemplate.fontSize > 0;
    const int points = own ? dialogTemplate.fontSize : kDialogPoints;
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return CreateFont(-ScaleBy(points, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                      own ? dialogTemplate.fontName.c_str() : kDialogFace);
}

SIZE DialogBaseUnitsOf(HFONT font) {
    // 6 by 12 is used when no DC can be made or the metrics are missing or zero. The old font is
    // selected back before the DC is deleted.
    SIZE units{6, 12};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return units;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC metrics;
    if (GetTextMetrics(dc, &metrics) && metrics.tmAveCharWidth > 0 && metrics.tmHeight > 0)
        units = SIZE{metrics.tmAveCharWidth, metrics.tmHeight};
    SelectObject(dc, old);
    DeleteDC(dc);
    return units;
}

RECT DialogUnitsToPixels(const RECT& units, SIZE baseUnits) {
    // Horizontal units are quarters of the average character width, vertical ones eighths of the
    // height. E.g. base units 6 by 12: 40 across gives 60 pixels and 16 down gives 24.
    return RECT{ScaleBy(units.left, baseUnits.cx, 4), ScaleBy(units.top, baseUnits.cy, 8),
                ScaleBy(units.right, baseUnits.cx, 4), ScaleBy(units.bottom, baseUnits.cy, 8)};
}

} // namespace platform

namespace platform::dialog {

std::shared_ptr<DialogState> StateOf(HWND hDlg) {
    // Null for a null handle or a window with no record; otherwise a shared copy of the record.
    if (!hDlg)
        return nullptr;
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_dialogs.find(HwndToId(hDlg));
    return it == g_dialogs.end() ? nullptr : it->second;
}

HWND CreateFromTemplate(HINSTANCE instance, const res::DialogTemplate& t, HWND parent, DLGPROC dialogProc,
                        LPARAM init, bool modal) {
    RegisterDialogClass();
    // A child dialog needs a parent. A top-level dialog is owned by the parent's root window, a
    // child one by the parent itself, and a parent without a root fails.
    const bool child = (t.style & WS_CHILD) != 0;
    if (child && !parent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    // A top-level dialog is owned by the parent's top-level window.
    HWND owner = parent && !child ? GetAncestor(parent, GA_ROOT) : parent;
    if (parent && !owner) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }

    // The record is made before the window, because its font's base units size the window.
    auto state = std::make_shared<DialogState>();
    state->proc = dialogProc;
    state->modal = modal;
    state->ownedFont = CreateDialogFont(t);
    state->font = state->ownedFont;
    state->baseUnits = DialogBaseUnitsOf(state->font);

    const RECT rect = DialogRect(t, state->baseUnits, owner);
    DWORD exStyle = t.exStyle;
    if (t.style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    if (t.style & DS_CONTROL)
        exStyle |= WS_EX_CONTROLPARENT;
    t_pending = state;
    // The window is made hidden whatever the template says; it is shown only after its controls
    // and WM_INITDIALOG.
    HWND hDlg = CreateWindowEx(exStyle, WC_DIALOG, t.caption.c_str(), t.style & ~WS_VISIBLE, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, owner, nullptr, instance, nullptr);
    // t_pending still holding the record means WM_NCCREATE never reached DefDlgProc.
    if (t_pending == state) {
        // No window was made, so nothing took the record and its font.
        t_pending.reset();
        DeleteObject(state->ownedFont);
        return nullptr;
    }
    if (!hDlg)
        return nullptr;

    SendMessage(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    for (const res::DialogItem& item : t.items) {
        HWND control = MakeControl(hDlg, item, state->baseUnits, instance);
        // Making a control may run code that destroys the dialog, so it is checked after each one.
        if (!IsWindow(hDlg))
            return nullptr;
        if (!control) {
            std::fprintf(stderr, "dialog %d: control %d of class \"%s\" cannot be made\n", t.id, item.id,
                         item.className.c_str());
            // With DS_NOFAILCREATE a control that cannot be made is skipped; otherwise the whole
            // dialog is destroyed.
            if (t.style & DS_NOFAILCREATE)
                continue;
            DestroyWindow(hDlg);
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    }

    HWND first = FirstTabStop(hDlg);
    // WM_INITDIALOG gets the first tab stop in wParam. The procedure may destroy the dialog, so
    // its existence is checked before the result is used.
    const LRESULT focusFirst = SendMessage(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init);
    if (!IsWindow(hDlg))
        return nullptr;
    if (focusFirst) {
        state->savedFocus = first;
    } else {
        // The dialog chose its focus itself.
        SaveFocus(hDlg);
    }
    // A child dialog may be left with the focus on the dialog window itself; it is moved to the
    // first tab stop.
    if (child && focusFirst && first && GetFocus() == hDlg)
        SetFocus(first);
    if (t.style & DS_SETFOREGROUND && !child)
        SetForegroundWindow(hDlg);
    // Modal dialogs, and any dialog ended during WM_INITDIALOG, are not shown here.
    if ((t.style & WS_VISIBLE) && !modal && !state->ended) {
        ShowWindow(hDlg, SW_SHOWNORMAL);
        if (!IsWindow(hDlg))
            return nullptr;
        FocusInitialControl(hDlg);
    }
    return hDlg;
}

void FocusInitialControl(HWND hDlg) {
    // Works only while the dialog's root window is active and no control inside it already has the
    // focus.
    if (!IsWindow(hDlg) || GetActiveWindow() != GetAncestor(hDlg, GA_ROOT))
        return;
    const HWND focus = GetFocus();
    if (focus && IsChild(hDlg, focus))
        return;
    RestoreFocus(hDlg);
}

void PressButton(HWND hDlg, int id) {
    HWND button = GetDlgItem(hDlg, id);
    // A disabled button makes the press do nothing. A missing button still sends the command, with
    // a null handle. Sent, so it runs before PressButton returns.
    if (button && !IsWindowEnabled(button))
        return;
    SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(id, kBnClicked), reinterpret_cast<LPARAM>(button));
}

int DefaultButtonId(HWND hDlg) {
    // IDOK when the dialog reports no default.
    const LRESULT defId = SendMessage(hDlg, DM_GETDEFID, 0, 0);
    return HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
}

} // namespace platform::dialog

HWND CreateDialogIndirectParam(HINSTANCE instance, const platform::res::DialogTemplate* dialogTemplate,
                               HWND parent, DLGPROC dialogProc, LPARAM init) {
    if (!dialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::dialog::CreateFromTemplate(instance, *dialogTemplate, parent, dialogProc, init, false);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc, LPARAM init) {
    // The template is found by name alone; instance goes only to window creation.
    const platform::res::DialogTemplate* dialogTemplate = platform::res::FindDialogTemplate(templateName);
    if (!dialogTemplate) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return CreateDialogIndirectParam(instance, dialogTemplate, parent, dialogProc, init);
}

void platform::SetDialogBackgroundPainter(DialogBackgroundPainter painter) {
    // Readers copy the painter out under the lock, so replacing it leaves a copy already in use
    // untouched.
    auto shared = std::make_shared<const DialogBackgroundPainter>(std::move(painter));
    std::lock_guard lock(g_painterLock);
    g_painter = std::move(shared);
}

LRESULT DefDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    // The record is attached before the lookup so it is found for WM_NCCREATE too, but the
    // dialog's procedure is not called for that message.
    if (message == WM_NCCREATE)
        AttachState(hDlg);
    std::shared_ptr<DialogState> state = platform::dialog::StateOf(hDlg);
    if (state && state->proc && message != WM_NCCREATE) {
        const INT_PTR handled = state->proc(hDlg, message, wParam, lParam);
        if (handled)
            return AnswersDirectly(message) ? handled : 0;
        // The procedure may have destroyed the dialog, and then no default handling runs.
        if (!IsWindow(hDlg))
            return 0;
    }
    switch (message) {
    case WM_NCDESTROY:
        // The painter is told before the record is detached, so StateOf still finds it during the
        // callback.
        if (auto painter = CurrentPainter(); painter && painter->destroyed)
            painter->destroyed(hDlg);
        DetachState(hDlg);
        return DefWindowProc(hDlg, message, wParam, lParam);
    case WM_INITDIALOG:
        // TRUE: the dialog manager puts the focus on the first tab stop.
        return state && state->proc ? FALSE : TRUE;
    case WM_ERASEBKGND:
        return EraseBackground(hDlg, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
        CloseAsCancel(hDlg);
        return 0;
    case WM_ACTIVATE:
        // The focus is saved as the dialog loses activation, for WM_SETFOCUS to restore later.
        if (LOWORD(wParam) == WA_INACTIVE)
            SaveFocus(hDlg);
        return DefWindowProc(hDlg, message, wParam, lParam);
    case WM_SETFOCUS:
        RestoreFocus(hDlg);
        return 0;
    case WM_SETFONT:
        // Only the font handle changes: the font the record made is still the one deleted at
        // destruction, and the base units stay as they were.
        if (state)
            state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case DM_GETDEFID:
        return GetDefId(hDlg);
    case DM_SETDEFID:
        // An id of 0 clears the explicit default, so GetDefId goes back to scanning the buttons.
        SetDefId(hDlg, static_cast<int>(wParam));
        return TRUE;
    case DM_REPOSITION: {
        // Child dialogs are not moved; a top-level one keeps its size and z-order and is only
        // pulled back onto the work area.
        if (GetWindowLongPtr(hDlg, GWL_STYLE) & WS_CHILD)
            return 0;
        RECT rect;
        GetWindowRect(hDlg, &rect);
        KeepOnWorkArea(rect);
        SetWindowPos(hDlg, nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_NEXTDLGCTL:
        NextControl(hDlg, wParam, lParam);
        return 0;
    default:
        return DefWindowProc(hDlg, message, wParam, lParam);
    }
}

HWND GetDlgItem(HWND hDlg, int id) {
    // Only direct children are searched, in z-order, and the first match wins.
    for (HWND child : ChildrenOf(hDlg))
        if (GetDlgCtrlID(child) == id)
            return child;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(hDlg, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND hDlg, int id, LPCSTR text) {
    HWND control = GetDlgItem(hDlg, id);
    return control ? SetWindowText(control, text) : FALSE;
}

UINT GetDlgItemText(HWND hDlg, int id, LPSTR text, int size) {
    HWND control = GetDlgItem(hDlg, id);
    if (!control) {
        // A missing control leaves an empty string in any buffer with room.
        if (text && size > 0)
            text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(control, text, size));
}

BOOL SetDlgItemInt(HWND hDlg, int id, UINT value, BOOL isSigned) {
    // 16 bytes hold any 32-bit value with sign, e.g. "-2147483648" and its terminator.
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(hDlg, id, text);
}

UINT GetDlgItemInt(HWND hDlg, int id, BOOL* translated, BOOL isSigned) {
    if (translated)
        *translated = FALSE;
    HWND control = GetDlgItem(hDlg, id);
    if (!control)
        return 0;
    std::string text(static_cast<size_t>(GetWindowTextLength(control)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(control, text.data(), static_cast<int>(text.size()))));
    // Only spaces may lead or trail, a sign only when isSigned, with at least one digit; any other
    // character returns 0 with translated FALSE. E.g. "  -42 " signed gives 4294967254, the bit
    // pattern of -42.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (isSigned && i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const size_t digitsFrom = i;
    unsigned long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        // Checking after each digit keeps value below 2^64 however long the digit run is.
        if (value > 0xFFFFFFFFull)
            return 0; // too long for any answer
    }
    const bool digits = i > digitsFrom;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (!digits || i != text.size())
        return 0;
    // A negative number may reach 2147483648, one more than a positive one.
    const unsigned long long limit = isSigned ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull;
    if (value > limit)
        return 0;
    if (translated)
        *translated = TRUE;
    // The negation is done in 64 bits and cut to 32, so 2147483648 negated gives 0x80000000.
    return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND hDlg, int id, UINT check) {
    HWND control = GetDlgItem(hDlg, id);
    if (!control)
        return FALSE;
    SendMessage(control, kBmSetCheck, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int id) {
    return static_cast<UINT>(SendDlgItemMessage(hDlg, id, kBmGetCheck, 0, 0));
}

BOOL MapDialogRect(HWND hDlg, LPRECT rect) {
    auto state = platform::dialog::StateOf(hDlg);
    // A window with no dialog record and a null rectangle fail alike, with the same error code.
    if (!state || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = platform::DialogUnitsToPixels(*rect, state->baseUnits);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // An empty template selects the default face and size, so this measures the standard dialog
    // font, made and deleted on each call; width in the low word, height in the high.
    HFONT font = platform::CreateDialogFont(platform::res::DialogTemplate{});
    const SIZE units = platform::DialogBaseUnitsOf(font);
    DeleteObject(font);
    return MAKELONG(units.cx, units.cy);
}
