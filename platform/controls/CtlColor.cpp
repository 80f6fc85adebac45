/*
 * Picks a control's background brush and text colours. It asks the parent, or another chosen
 * window, with a WM_CTLCOLOR* message, and falls back to system colours when that window answers
 * zero or lives on another thread.
 */
#include "platform/controls/CtlColor.h"

#include "platform/base/Thread.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Window.h"

namespace platform {

HBRUSH DefaultCtlColor(HDC dc, UINT message) {
    // Edit and list box messages get the window colour; every other message gets the button face
    // colour. The text colour is always COLOR_WINDOWTEXT.
    const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    const int background = window ? COLOR_WINDOW : COLOR_BTNFACE;
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, ::GetSysColor(background));
    return ::GetSysColorBrush(background);
}

HBRUSH ControlBrush(HWND control, HDC dc, UINT message) {
    return ControlBrushFor(control, ::GetParent(control), dc, message);
}

HBRUSH ControlBrushFor(HWND control, HWND parent, HDC dc, UINT message) {
    // The window is asked only when it belongs to the calling thread. An answer of zero counts as
    // no brush.
    if (parent && WindowThreadId(parent) == GetCurrentThreadId())
        if (const LRESULT answer = ::SendMessage(parent, message, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(control)))
            return reinterpret_cast<HBRUSH>(answer);
    return DefaultCtlColor(dc, message);
}

} // namespace platform
