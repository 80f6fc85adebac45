/*
 * Keeps one control object per window and routes every message of the layer's control classes to
 * it. Dispatch looks the window up in a table keyed by HwndToId under a mutex. It creates the
 * object with the class's factory on the first message other than WM_NCDESTROY, and drops it from
 * the table once WM_NCDESTROY has been handled. ControlWindow::Handle covers what every control
 * shares: the font, enabling and painting through Paint. The protected helpers read window state
 * afresh from the window manager on each call.
 */
#include "platform/controls/ControlWindow.h"

#include <mutex>
#include <unordered_map>

#include "platform/controls/CtlColor.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "platform/user/Focus.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace platform::controls {

namespace {

// Held only around the lookup, insert and erase, never across Handle, so a control's handler can
// send messages that re-enter Dispatch without deadlocking on this non-recursive mutex.
std::mutex g_lock;
// Shared ownership lets a caller of FindControl or Dispatch keep an object alive after its entry
// is erased.
std::unordered_map<DWORD, std::shared_ptr<ControlWindow>> g_controls;

} // namespace

LRESULT Dispatch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                 std::shared_ptr<ControlWindow> (*make)()) {
    std::shared_ptr<ControlWindow> control;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = g_controls.find(HwndToId(hWnd));
        if (it != g_controls.end()) {
            control = it->second;
        } else if (message != WM_NCDESTROY) {
            control = make();
            control->hwnd = hWnd;
            g_controls.emplace(HwndToId(hWnd), control);
        }
    }
    if (!control)
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    // The object stays alive while it handles the message, even when the
    // window goes meanwhile.
    const LRESULT result = control->Handle(message, wParam, lParam);
    // The entry is erased only after Handle, so the control still sees its own WM_NCDESTROY; the
    // local shared_ptr keeps the object alive until this function returns.
    if (message == WM_NCDESTROY) {
        std::lock_guard<std::mutex> guard(g_lock);
        g_controls.erase(HwndToId(hWnd));
    }
    return result;
}

std::shared_ptr<ControlWindow> FindControl(HWND hWnd) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_controls.find(HwndToId(hWnd));
    return it == g_controls.end() ? nullptr : it->second;
}

LRESULT ControlWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        // A nonzero low word of lParam asks for an immediate repaint with the new font.
        if (LOWORD(lParam))
            Redraw();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_ENABLE:
        Redraw();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        if (dc) {
            // The chosen font is selected for Paint and the previous one is restored before
            // EndPaint.
            const HGDIOBJ old = ::SelectObject(dc, Font());
            Paint(dc, Client());
            ::SelectObject(dc, old);
        }
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// The base class draws nothing; controls override it.
void ControlWindow::Paint(HDC, const RECT&) {}

DWORD ControlWindow::Style() const {
    return static_cast<DWORD>(::GetWindowLongPtr(hwnd, GWL_STYLE));
}

int ControlWindow::Id() const {
    return ::GetDlgCtrlID(hwnd);
}

HWND ControlWindow::Parent() const {
    return ::GetParent(hwnd);
}

RECT ControlWindow::Client() const {
    RECT rect;
    ::GetClientRect(hwnd, &rect);
    return rect;
}

HFONT ControlWindow::Font() const {
    // With no WM_SETFONT received, DEFAULT_GUI_FONT is used.
    return m_font ? m_font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

bool ControlWindow::Enabled() const {
    return ::IsWindowEnabled(hwnd) != FALSE;
}

bool ControlWindow::Focused() const {
    return ::GetFocus() == hwnd;
}

void ControlWindow::Redraw() {
    ::InvalidateRect(hwnd, nullptr, TRUE);
}

void ControlWindow::NotifyCommand(WORD code) {
    if (const HWND parent = Parent())
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(Id()), code),
                      reinterpret_cast<LPARAM>(hwnd));
}

LRESULT ControlWindow::NotifyParent(NMHDR& header, UINT code) {
    header.hwndFrom = hwnd;
    header.idFrom = static_cast<UINT_PTR>(Id());
    header.code = code;
    const HWND parent = Parent();
    // The header is filled even when there is no parent; the result is then 0.
    return parent ? ::SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

HBRUSH ControlWindow::Background(HDC dc, UINT ctlColorMessage) {
    return platform::ControlBrush(hwnd, dc, ctlColorMessage);
}

int ControlWindow::LineHeight() const {
    HDC dc = ::GetDC(hwnd);
    const HGDIOBJ old = ::SelectObject(dc, Font());
    TEXTMETRIC metrics;
    // If GetTextMetrics fails, a height of 12 is returned.
    const int height = ::GetTextMetrics(dc, &metrics) ? metrics.tmHeight : 12;
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd, dc);
    return height;
}

} // namespace platform::controls
