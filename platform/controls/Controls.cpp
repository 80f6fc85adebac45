/*
 * Registers the layer's standard window classes, each with its procedure, class style and cursor,
 * exactly once per process. It also reads a window's text into a std::string. The common-controls
 * start-up calls ignore their argument and only trigger the same one-time registration.
 */
#include "platform/controls/Controls.h"

#include <mutex>

#include "platform/controls/RichEdit.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace platform::controls {
// Each of these returns the window procedure of one class, in the way EditProc returns
// ControlProc<EditControl>.
WNDPROC ButtonProc();
WNDPROC StaticProc();
WNDPROC EditProc();
WNDPROC ComboBoxProc();
WNDPROC ComboListProc();
WNDPROC ListBoxProc();
WNDPROC ScrollBarProc();
WNDPROC HeaderProc();
WNDPROC ListViewProc();
WNDPROC ToolTipProc();
WNDPROC RichEditProc();
} // namespace platform::controls

namespace platform {

namespace {

void Register(LPCSTR name, WNDPROC proc, UINT style, LPCSTR cursor) {
    WNDCLASS windowClass;
    // CS_GLOBALCLASS is added to every class. Fields that are not set here are not filled in.
    windowClass.style = style | CS_GLOBALCLASS;
    windowClass.lpfnWndProc = proc;
    // The cursor comes from the system set, since the instance is nullptr.
    windowClass.hCursor = ::LoadCursor(nullptr, cursor);
    windowClass.lpszClassName = name;
    ::RegisterClass(&windowClass);
}

} // namespace

void RegisterStandardControls() {
    // std::call_once makes concurrent first callers wait until all classes are registered.
    // Failures of RegisterClass are not checked.
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace controls;
        // Classes given these bits repaint whole when resized.
        const UINT redraw = CS_HREDRAW | CS_VREDRAW;
        Register(WC_BUTTONA, ButtonProc(), CS_DBLCLKS | redraw, IDC_ARROW);
        Register(WC_STATICA, StaticProc(), CS_DBLCLKS, IDC_ARROW);
        Register(WC_EDITA, EditProc(), CS_DBLCLKS, IDC_IBEAM);
        Register(WC_COMBOBOXA, ComboBoxProc(), CS_DBLCLKS | redraw, IDC_ARROW);
        // The combo box's drop-down list class has no WC_ macro and is registered by its literal
        // name.
        Register("ComboLBox", ComboListProc(), CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
        Register(WC_LISTBOXA, ListBoxProc(), CS_DBLCLKS, IDC_ARROW);
        Register(WC_SCROLLBARA, ScrollBarProc(), CS_DBLCLKS | redraw, IDC_ARROW);
        Register(WC_HEADERA, HeaderProc(), CS_DBLCLKS | redraw, IDC_ARROW);
        Register(WC_LISTVIEWA, ListViewProc(), CS_DBLCLKS, IDC_ARROW);
        Register(TOOLTIPS_CLASSA, ToolTipProc(), CS_SAVEBITS, IDC_ARROW);
        Register(RICHEDIT_CLASSA, RichEditProc(), CS_DBLCLKS, IDC_IBEAM);
    });
}

std::string WindowText(HWND hWnd) {
    const int length = ::GetWindowTextLength(hWnd);
    // Zero or a negative length returns an empty string without calling GetWindowText.
    if (length <= 0)
        return {};
    // The extra byte makes room for the terminator. Resizing to the copied count drops it; for
    // example, length 5 gives a buffer of 6, and 5 copied leaves 5 bytes.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int copied = ::GetWindowText(hWnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

} // namespace platform

// The argument is ignored, and the result is always TRUE.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) {
    platform::RegisterStandardControls();
    return TRUE;
}

void InitCommonControls() {
    platform::RegisterStandardControls();
}
