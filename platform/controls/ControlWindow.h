#pragma once
// The base of the layer's standard controls: one object per control window,
// made on the window's first message and dropped after WM_NCDESTROY. It keeps
// what every control shares (font, parent notifications, painting through
// Paint) so that each control handles only its own messages.
// Internal to platform/controls.

#include <memory>

#include "platform/controls/Notify.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserTypes.h"

namespace platform::controls {

class ControlWindow {
public:
    virtual ~ControlWindow() = default;

    HWND hwnd = nullptr;

    // Handles one message; what a control leaves alone goes here.
    virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Draws the client area; dc has the control's font selected.
    virtual void Paint(HDC dc, const RECT& client);

    DWORD Style() const;
    int Id() const;
    HWND Parent() const;
    RECT Client() const;
    HFONT Font() const;
    bool Enabled() const;
    bool Focused() const;
    void Redraw();
    // WM_COMMAND with the code to the parent.
    void NotifyCommand(WORD code);
    // WM_NOTIFY to the parent: fills the head of the record (code, sender).
    LRESULT NotifyParent(NMHDR& header, UINT code);
    // The brush of the background as the parent answers WM_CTLCOLOR*.
    HBRUSH Background(HDC dc, UINT ctlColorMessage);
    // The height of a line of text in the control's font.
    int LineHeight() const;

    HFONT m_font = nullptr;
};

// The window procedure of a control class T.
LRESULT Dispatch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                 std::shared_ptr<ControlWindow> (*make)());
template <class T> LRESULT CALLBACK ControlProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Dispatch(hWnd, message, wParam, lParam, [] { return std::shared_ptr<ControlWindow>(new T); });
}

// The control object of a window of one of the layer's classes, or null.
std::shared_ptr<ControlWindow> FindControl(HWND hWnd);

} // namespace platform::controls
