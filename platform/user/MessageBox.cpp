/*
 * Shows a message box as a modal dialog whose template has no controls. MessageBox measures the
 * text with a dialog font through LayOutMessageBox, creates the dialog with BoxProc and a BoxData
 * kept on its own stack, then sizes and centres the box, adds the push buttons and runs it
 * modally. LayOutMessageBox places the icon, the wrapped text and a centred row of buttons and
 * picks the default button. BoxProc paints the text and icon itself and ends the dialog only with
 * the id of one of its buttons. A task-modal box without an owner disables the thread's other
 * top-level windows while it is up.
 */
#include "platform/user/MessageBox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Thread.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/ImageFile.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/Dialog.h"
#include "platform/user/DialogState.h"
#include "platform/user/Focus.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/MessageBoxLayout.h"
#include "platform/user/Paint.h"
#include "platform/user/SystemParameters.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace platform {

namespace {

// The box's measures, in dialog units of the dialog font where a dialog
// would give them, else in pixels.
constexpr int kMarginUnits = 7;        // around the contents (x); y is the same in pixels
// Dialog units become pixels as units*cx/4 across and units*cy/8 down. Example: base units 8 by 16
// give a width of 100, a height of 28 and a gap of 8.
constexpr int kButtonWidthUnits = 50;  // a push button
constexpr int kButtonHeightUnits = 14;
constexpr int kButtonGapUnits = 4;     // between two buttons
constexpr int kIconSize = 32;          // pixels
constexpr int kIconGap = 12;           // pixels between the icon and the text
constexpr int kMaxTextWidth = 420;     // pixels; longer lines wrap

// Button styles; only the default button gets kBsDefPushButton.
constexpr DWORD kBsPushButton = 0x0;
constexpr DWORD kBsDefPushButton = 0x1;

struct ButtonSpec {
    int id;
    const char* label;
};

// Buttons in their left-to-right order. MB_OK and any unknown type give OK alone.
std::vector<ButtonSpec> ButtonsOf(UINT type) {
    static const ButtonSpec ok{IDOK, "确定"}, cancel{IDCANCEL, "取消"}, yes{IDYES, "是(&Y)"},
        no{IDNO, "否(&N)"}, abort{IDABORT, "中止(&A)"}, retry{IDRETRY, "重试(&R)"}, ignore{IDIGNORE, "忽略(&I)"};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {ok, cancel};
    case MB_ABORTRETRYIGNORE:
        return {abort, retry, ignore};
    case MB_YESNOCANCEL:
        return {yes, no, cancel};
    case MB_YESNO:
        return {yes, no};
    case MB_RETRYCANCEL:
        return {retry, cancel};
    default:
        return {ok};
    }
}

// Null when the type has no icon bits, which also drops the icon's space from the layout.
LPCSTR IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

// What the box's dialog procedure needs.
struct BoxData {
    MessageBoxLayout layout;
    std::string text;
    HICON icon = nullptr;
};

// Escape and closing: IDCANCEL where there is a Cancel button, IDOK for a
// box with OK alone; nothing otherwise.
int CancelAnswer(const MessageBoxLayout& layout) {
    for (const MessageBoxButton& button : layout.buttons)
        if (button.id == IDCANCEL)
            return IDCANCEL;
    return layout.buttons.size() == 1 && layout.buttons[0].id == IDOK ? IDOK : 0;
}

void PaintBox(HWND hBox, const BoxData& data) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hBox, &paint);
    if (!dc)
        return;
    // Uses the dialog's own font and the same format as the layout, so the text fills the
    // rectangle that was measured for it.
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(hBox, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT textRect = data.layout.text;
    DrawText(dc, data.text.c_str(), -1, &textRect, kMessageBoxTextFormat);
    if (data.icon)
        DrawIcon(dc, data.layout.icon.left, data.layout.icon.top, data.icon);
    SelectObject(dc, oldFont);
    EndPaint(hBox, &paint);
}

INT_PTR CALLBACK BoxProc(HWND hBox, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores it, so the earlier messages are left to the default
    // handling.
    auto* data = reinterpret_cast<BoxData*>(GetWindowLongPtr(hBox, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(hBox, GWLP_USERDATA, lParam);
        return TRUE;
    case WM_PAINT:
        if (!data)
            return FALSE;
        PaintBox(hBox, *data);
        return TRUE;
    case WM_COMMAND: {
        if (!data)
            return FALSE;
        int id = LOWORD(wParam);
        // Escape and closing arrive as IDCANCEL and are mapped by CancelAnswer. An id that is not
        // one of the box's buttons, such as 0, is swallowed.
        if (id == IDCANCEL)
            id = CancelAnswer(data->layout);
        for (const MessageBoxButton& button : data->layout.buttons)
            if (button.id == id) {
                EndDialog(hBox, id);
                return TRUE;
            }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Every enabled top-level window of the thread but the ones given.
std::vector<HWND> ThreadWindowsToDisable() {
    std::vector<HWND> windows;
    const DWORD thread = GetCurrentThreadId();
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT))
        if (WindowThreadId(top) == thread && IsWindowEnabled(top))
            windows.push_back(top);
    return windows;
}

void AddButtons(HWND hBox, const MessageBoxLayout& layout, HFONT font) {
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
        const MessageBoxButton& button = layout.buttons[i];
        const bool isDefault = static_cast<int>(i) == layout.defaultButton;
        const RECT& r = button.rect;
        // The control id is the button's answer, so a click reaches BoxProc as WM_COMMAND with
        // that id. Only the first button starts a group.
        HWND control = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "BUTTON", button.label.c_str(),
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                                          (isDefault ? kBsDefPushButton : kBsPushButton),
                                      r.left, r.top, r.right - r.left, r.bottom - r.top, hBox,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(button.id)), nullptr, nullptr);
        if (control)
            SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

} // namespace

MessageBoxLayout LayOutMessageBox(HDC dc, LPCSTR text, UINT type, SIZE baseUnits) {
    MessageBoxLayout layout;
    const int margin = kMarginUnits * baseUnits.cx / 4;
    const int buttonWidth = kButtonWidthUnits * baseUnits.cx / 4;
    const int buttonHeight = kButtonHeightUnits * baseUnits.cy / 8;
    const int buttonGap = kButtonGapUnits * baseUnits.cx / 4;
    const bool hasIcon = IconOf(type) != nullptr;

    // The text, wrapped at the widest line a box may have.
    RECT textRect{0, 0, kMaxTextWidth, 0};
    // Measured at most kMaxTextWidth wide, so longer lines wrap and the height grows. A null text
    // is measured as empty.
    DrawText(dc, text ? text : "", -1, &textRect, kMessageBoxTextFormat | DT_CALCRECT);
    const int textWidth = textRect.right - textRect.left;
    const int textHeight = textRect.bottom - textRect.top;
    const int textLeft = margin + (hasIcon ? kIconSize + kIconGap : 0);
    const int contentHeight = std::max(textHeight, hasIcon ? kIconSize : 0);
    // A text lower than the icon sits in the icon's middle.
    const int textTop = margin + (contentHeight - textHeight) / 2;
    if (hasIcon)
        layout.icon = RECT{margin, margin, margin + kIconSize, margin + kIconSize};
    layout.text = RECT{textLeft, textTop, textLeft + textWidth, textTop + textHeight};

    const std::vector<ButtonSpec> specs = ButtonsOf(type);
    const int count = static_cast<int>(specs.size());
    const int rowWidth = count * buttonWidth + (count - 1) * buttonGap;
    // Whichever is wider wins. Example: margin 14, one 100-wide button and text 200 wide without
    // an icon give max(228, 128) = 228.
    const int width = std::max(textLeft + textWidth + margin, rowWidth + 2 * margin);
    const int rowTop = margin + contentHeight + margin;
    layout.client = SIZE{width, rowTop + buttonHeight + margin};

    // The button row is centred in the box.
    int x = (width - rowWidth) / 2;
    for (const ButtonSpec& spec : specs) {
        layout.buttons.push_back(MessageBoxButton{spec.id, spec.label, RECT{x, rowTop, x + buttonWidth, rowTop + buttonHeight}});
        x += buttonWidth + buttonGap;
    }
    const int wanted = (type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : (type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : 0;
    // Clamped to the buttons that exist: MB_OK with MB_DEFBUTTON3 still defaults to button 0.
    layout.defaultButton = std::min(wanted, count - 1);
    return layout;
}

} // namespace platform

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    using namespace platform;
    // An owner that is no longer a window is treated as none.
    if (owner && !IsWindow(owner))
        owner = nullptr;
    // The box is a dialog without controls; its size comes from the text.
    res::DialogTemplate frame;
    frame.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    frame.exStyle = (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
    frame.caption = caption ? caption : "错误";

    BoxData data;
    data.text = text ? text : "";
    data.icon = IconOf(type) ? LoadIcon(nullptr, IconOf(type)) : nullptr;
    // This font is only for measuring and is deleted at once. The buttons later take the dialog's
    // own font through WM_GETFONT.
    HFONT font = CreateDialogFont(frame);
    HDC measure = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(measure, font);
    data.layout = LayOutMessageBox(measure, data.text.c_str(), type, DialogBaseUnitsOf(font));
    SelectObject(measure, old);
    DeleteDC(measure);
    DeleteObject(font);
    HWND hBox = CreateModalDialog(nullptr, frame, owner, &BoxProc, reinterpret_cast<LPARAM>(&data));
    if (!hBox)
        return 0;
    // Centred on the work area at its measured size.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    SetWindowPos(hBox, nullptr, area.left + (area.right - area.left - data.layout.client.cx) / 2,
                 area.top + (area.bottom - area.top - data.layout.client.cy) / 2, data.layout.client.cx,
                 data.layout.client.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    AddButtons(hBox, data.layout, reinterpret_cast<HFONT>(SendMessage(hBox, WM_GETFONT, 0, 0)));
    // Always in range, since every type has at least one button and the index is clamped.
    const int defaultId = data.layout.buttons[static_cast<size_t>(data.layout.defaultButton)].id;
    SendMessage(hBox, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);
    // The default button has the focus once the box is up.
    if (auto state = dialog::StateOf(hBox))
        state->savedFocus = GetDlgItem(hBox, defaultId);

    // Without an owner a task-modal box holds every window of the thread.
    std::vector<HWND> held;
    // The box is skipped so it stays usable. Only windows disabled here are recorded and enabled
    // again.
    if (!owner && (type & MB_TASKMODAL))
        for (HWND hWnd : ThreadWindowsToDisable())
            if (hWnd != hBox) {
                EnableWindow(hWnd, FALSE);
                held.push_back(hWnd);
            }
    if (type & MB_SETFOREGROUND)
        SetForegroundWindow(hBox);
    const INT_PTR answer = RunModalDialog(hBox);
    // A window destroyed while the box was up is skipped.
    for (HWND hWnd : held)
        if (IsWindow(hWnd))
            EnableWindow(hWnd, TRUE);
    // A zero or negative dialog result comes back as 0.
    return answer > 0 ? static_cast<int>(answer) : 0;
}
