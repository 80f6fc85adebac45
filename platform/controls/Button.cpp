// The "BUTTON" window class.

#include "platform/controls/Button.h"

#include <memory>
#include <mutex>
#include <string>

#include "platform/controls/ControlWindow.h"
#include "platform/controls/Controls.h"
#include "platform/controls/FlatButtonPainter.h"
#include "platform/controls/FrameControl.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/gdi/Text.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace platform::controls {

namespace {

// Copied out under the lock and called without it (the painter takes locks
// of its own).
std::mutex g_flatPainterLock;
// Null until SetFlatButtonPainter stores one. Paint works on a copy of the shared pointer, so a
// painter replaced mid-paint stays alive until that call returns.
std::shared_ptr<const FlatButtonPainter> g_flatPainter;

// Returns a copy of the pointer taken under the lock, so callers run the painter without holding
// it; the copy may be null.
std::shared_ptr<const FlatButtonPainter> CurrentFlatPainter() {
    std::lock_guard lock(g_flatPainterLock);
    return g_flatPainter;
}

// Keeps four pieces of state per window: check, pushed, mouse tracking and hover. Each setter
// redraws only on a real change, and Click applies the automatic state change before telling the
// parent.
class ButtonControl : public ControlWindow {
public:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE:
            return DialogCode();
        // Owner-drawn, radio and BS_NOTIFY buttons report the second click of a double click as
        // BN_DOUBLECLICKED and stop there; any other kind falls through and treats it as a fresh
        // press.
        case WM_LBUTTONDBLCLK:
            if (Type() == BS_OWNERDRAW || IsRadio() || (Style() & BS_NOTIFY)) {
                NotifyCommand(BN_DOUBLECLICKED);
                return 0;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            ::SetFocus(hwnd);
            ::SetCapture(hwnd);
            // Capture, taken just above, makes WM_LBUTTONUP arrive here even when the pointer is
            // released outside the button. m_tracking marks the press as mouse-driven, so later
            // mouse moves may change it.
            m_tracking = true;
            SetPushed(true);
            return 0;
        case WM_MOUSEMOVE:
            TrackHover();
            // While a mouse press is held, dragging out un-pushes the button and dragging back
            // re-pushes it, so only a release inside clicks.
            if (m_tracking)
                SetPushed(Inside(lParam));
            return 0;
        case WM_MOUSELEAVE:
            SetHover(false);
            return 0;
        case WM_LBUTTONUP:
            if (m_tracking) {
                m_tracking = false;
                // Read before it is cleared: it is true when the last tracked pointer position was
                // inside the client area.
                const bool click = m_pushed;
                SetPushed(false);
                if (::GetCapture() == hwnd)
                    ::ReleaseCapture();
                if (click)
                    Click();
            }
            return 0;
        // Either way the press is dropped without a click. Capture is released only on
        // WM_CANCELMODE, since WM_CAPTURECHANGED reports that it is already gone.
        case WM_CAPTURECHANGED:
        case WM_CANCELMODE:
            if (message == WM_CANCELMODE && ::GetCapture() == hwnd)
                ::ReleaseCapture();
            m_tracking = false;
            SetPushed(false);
            return 0;
        case WM_KEYDOWN:
            // Space pushes the button and the matching key-up clicks only if it is still pushed,
            // so losing focus in between, which un-pushes, cancels the click.
            if (wParam == VK_SPACE)
                SetPushed(true);
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && m_pushed) {
                SetPushed(false);
                Click();
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Focus changes redraw because the focus rectangle is drawn in Paint.
            if (message == WM_KILLFOCUS)
                SetPushed(false);
            Redraw();
            if (Style() & BS_NOTIFY)
                NotifyCommand(message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
            return 0;
        case WM_SETTEXT: {
            // DefWindowProc stores the text first, so the redraw reads the new label.
            const LRESULT result = ::DefWindowProc(hwnd, message, wParam, lParam);
            Redraw();
            return result;
        }
        case BM_GETCHECK:
            return m_check;
        case BM_SETCHECK:
            SetCheck(static_cast<UINT>(wParam));
            return 0;
        case BM_GETSTATE:
            // Combines the stored check bits with the live pushed and focus state.
            return m_check | (m_pushed ? BST_PUSHED : 0) | (Focused() ? BST_FOCUS : 0);
        case BM_SETSTATE:
            SetPushed(wParam != 0);
            return 0;
        case WM_CREATE:
            PassPointerThroughGroupBox();
            return ControlWindow::Handle(message, wParam, lParam);
        case BM_SETSTYLE: {
            // Only the low 16 bits, the button style, are replaced; window style bits above them
            // are kept. The type may change to or from a group box, so pass-through is set again.
            // A nonzero LOWORD of lParam asks for a redraw.
            const DWORD style = (Style() & ~0xFFFFUL) | (static_cast<DWORD>(wParam) & 0xFFFFUL);
            ::SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
            PassPointerThroughGroupBox();
            if (LOWORD(lParam))
                Redraw();
            return 0;
        }
        case BM_CLICK:
            Click();
            return 0;
        case BM_GETIMAGE:
            return reinterpret_cast<LRESULT>(wParam == IMAGE_ICON ? m_icon : nullptr);
        case BM_SETIMAGE: {
            // Only IMAGE_ICON is kept; other image types are ignored and return 0. The previous
            // icon handle is returned, and the new one is what PaintPushButton draws.
            if (wParam != IMAGE_ICON)
                return 0;
            const HICON previous = m_icon;
            m_icon = reinterpret_cast<HICON>(lParam);
            Redraw();
            return reinterpret_cast<LRESULT>(previous);
        }
        default:
            return ControlWindow::Handle(message, wParam, lParam);
        }
    }

private:
    DWORD Type() const { return Style() & BS_TYPEMASK; }
    bool IsRadio() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
    bool IsCheck() const {
        const DWORD type = Type();
        return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
    }
    bool IsPush() const {
        const DWORD type = Type();
        return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON ||
               type == BS_PUSHBOX;
    }

    // A group box takes no clicks: they go to the controls it frames.
    void PassPointerThroughGroupBox() { platform::input::SetPassThrough(hwnd, Type() == BS_GROUPBOX); }

    // Tells the dialog manager how to treat the button: as a default or plain push button, as a
    // radio button for arrow-key groups, or, for group boxes, as static.
    LRESULT DialogCode() const {
        switch (Type()) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_PUSHBOX:
        case BS_USERBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    }

    // The test is half-open: with a client 80 pixels wide, x = 79 is inside and x = 80 is not.
    bool Inside(LPARAM lParam) const {
        const RECT client = Client();
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return point.x >= client.left && point.x < client.right && point.y >= client.top &&
               point.y < client.bottom;
    }

    // Redraws only on a change, so repeated WM_MOUSEMOVE while inside costs no painting.
    void SetPushed(bool pushed) {
        if (pushed == m_pushed)
            return;
        m_pushed = pushed;
        Redraw();
    }

    // A flat button shows whether the pointer is over it (its painter may
    // draw it lit).
    bool IsFlat() const { return IsPush() && (Style() & BS_FLAT) != 0; }

    // TME_LEAVE is requested once per entry. m_hover stays true until WM_MOUSELEAVE clears it, and
    // until then later moves return early.
    void TrackHover() {
        if (!IsFlat() || m_hover)
            return;
        TRACKMOUSEEVENT track;
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = hwnd;
        ::TrackMouseEvent(&track);
        SetHover(true);
    }

    void SetHover(bool hover) {
        if (hover == m_hover)
            return;
        m_hover = hover;
        Redraw();
    }

    // State bits handed to owner-draw parents and to the flat painter.
    UINT ItemState() const {
        return (m_pushed ? ODS_SELECTED : 0) | (m_hover ? ODS_HOTLIGHT : 0) | (Focused() ? ODS_FOCUS : 0) |
               (Enabled() ? 0 : ODS_DISABLED);
    }

    void SetCheck(UINT check) {
        // Bits other than BST_CHECKED and BST_INDETERMINATE are dropped, so BST_CHECKED |
        // BST_PUSHED is stored as BST_CHECKED.
        check &= BST_CHECKED | BST_INDETERMINATE;
        if (check == m_check)
            return;
        m_check = check;
        Redraw();
    }

    // A click: the automatic kinds change their state, then the parent hears it.
    void Click() {
        switch (Type()) {
        case BS_AUTOCHECKBOX:
            // Checked becomes unchecked; unchecked and indeterminate both become checked.
            SetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            break;
        case BS_AUTO3STATE:
            // Cycles unchecked, checked, indeterminate: 0 to 1 to 2 and back to 0.
            SetCheck((m_check + 1) % 3);
            break;
        case BS_AUTORADIOBUTTON:
            CheckInGroup();
            break;
        default:
            break;
        }
        // Sent after the state change, so a parent reading BM_GETCHECK on BN_CLICKED sees the new
        // value. Every type sends it, plain push buttons included.
        NotifyCommand(BN_CLICKED);
    }

    // Checks this radio button and clears the other automatic ones of its
    // group (the siblings from the last WS_GROUP before it to the next).
    void CheckInGroup() {
        const HWND parent = Parent();
        HWND first = hwnd;
        // Walks back to the nearest sibling with WS_GROUP, which is this window itself if it has
        // the style; with none before it, the walk stops at the first sibling.
        while (!(::GetWindowLongPtr(first, GWL_STYLE) & WS_GROUP)) {
            const HWND previous = ::GetWindow(first, GW_HWNDPREV);
            if (!previous)
                break;
            first = previous;
        }
        for (HWND sibling = first; sibling; sibling = ::GetWindow(sibling, GW_HWNDNEXT)) {
            // The next WS_GROUP sibling after the start ends the group.
            if (sibling != first && (::GetWindowLongPtr(sibling, GWL_STYLE) & WS_GROUP))
                break;
            // Only buttons of this class with the same parent and the BS_AUTORADIOBUTTON type are
            // cleared. IsButton leaves other control classes alone even when their style bits
            // match. Clearing goes through BM_SETCHECK, so each one redraws.
            if (sibling != hwnd && ::GetParent(sibling) == parent &&
                (::GetWindowLongPtr(sibling, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                IsButton(sibling))
                ::SendMessage(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        SetCheck(BST_CHECKED);
    }

    static bool IsButton(HWND hWnd) {
        return dynamic_cast<ButtonControl*>(FindControl(hWnd).get()) != nullptr;
    }

    // Owner-drawn buttons are painted entirely by the parent through WM_DRAWITEM. Otherwise a flat
    // button's painter goes first, and the built-in drawing runs when there is no painter or it
    // returns false.
    void Paint(HDC dc, const RECT& client) override {
        if (Type() == BS_OWNERDRAW) {
            DRAWITEMSTRUCT item;
            item.CtlType = ODT_BUTTON;
            item.CtlID = static_cast<UINT>(Id());
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = ItemState();
            item.hwndItem = hwnd;
            item.hDC = dc;
            item.rcItem = client;
            if (const HWND parent = Parent())
                ::SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
            return;
        }
        if (IsFlat()) {
            const std::shared_ptr<const FlatButtonPainter> painter = CurrentFlatPainter();
            if (painter && *painter && (*painter)(hwnd, dc, client, ItemState()))
                return;
        }
        // Push buttons ask the parent for a brush with WM_CTLCOLORBTN, the other kinds with
        // WM_CTLCOLORSTATIC.
        const HBRUSH brush = Background(dc, IsPush() ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
        const std::string text = platform::WindowText(hwnd);
        // A group box frames the controls inside it and stands above them
        // (it comes first in its dialog): it paints its frame and label only,
        // its inside is the parent's.
        if (Type() == BS_GROUPBOX) {
            PaintGroupBox(dc, client, text, brush);
            return;
        }
        ::FillRect(dc, &client, brush);
        if (IsPush()) {
            PaintPushButton(dc, client, text);
            return;
        }
        PaintCheckMark(dc, client, text);
    }

    void PaintPushButton(HDC dc, const RECT& client, const std::string& text) {
        RECT face = client;
        // The default push button, and any focused one, gets a one-pixel black frame, with the
        // raised or sunken edge drawn inside it.
        const bool isDefault = Type() == BS_DEFPUSHBUTTON || Focused();
        if (isDefault) {
            ::FrameRect(dc, &face, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
            ::InflateRect(&face, -1, -1);
        }
        RECT edge = face;
        ::DrawEdge(dc, &edge, m_pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        RECT label = face;
        // A pushed label shifts one pixel right and down so it looks pressed in.
        if (m_pushed)
            ::OffsetRect(&label, 1, 1);
        if (m_icon)
            PaintIcon(dc, label);
        else
            PaintLabel(dc, label, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (Focused()) {
            // The focus rectangle sits three pixels inside the face, within the edge.
            RECT focus = face;
            ::InflateRect(&focus, -3, -3);
            ::DrawFocusRect(dc, &focus);
        }
    }

    void PaintGroupBox(HDC dc, const RECT& client, const std::string& text, HBRUSH brush) {
        // The frame's top runs through the middle of the label line: with a line height of 16, the
        // frame starts 8 pixels down and the label box is 16 tall.
        const int half = LineHeight() / 2;
        RECT frame = client;
        frame.top += half;
        ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (text.empty())
            return;
        // The label starts 8 pixels in from each side. DT_CALCRECT shrinks the box to the text,
        // and filling that box with the background cuts the frame line behind the text.
        RECT label{client.left + 8, client.top, client.right - 8, client.top + 2 * half};
        ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_CALCRECT | DT_SINGLELINE);
        ::FillRect(dc, &label, brush);
        ::SetBkMode(dc, OPAQUE);
        PaintLabel(dc, label, text, DT_SINGLELINE);
    }

    void PaintCheckMark(HDC dc, const RECT& client, const std::string& text) {
        const int box = 13;
        // BS_LEFTTEXT puts the box at the right edge and the label to its left.
        const bool left = (Style() & BS_LEFTTEXT) != 0;
        // The 13-pixel box is centred vertically: in a client 20 tall starting at 0, top is (20 -
        // 13) / 2 = 3 and the box spans 3 to 16.
        const int top = client.top + (client.bottom - client.top - box) / 2;
        RECT mark{left ? client.right - box : client.left, top, 0, top + box};
        mark.right = mark.left + box;
        const UINT state = (m_check == BST_CHECKED ? DFCS_CHECKED : 0) | (m_pushed ? DFCS_PUSHED : 0) |
                           (Enabled() ? 0 : DFCS_INACTIVE);
        ::DrawFrameControl(dc, &mark, DFC_BUTTON, (IsRadio() ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | state);
        RECT label = client;
        // A 4-pixel gap separates the box and the label on whichever side the label is.
        if (left)
            label.right = mark.left - 4;
        else
            label.left = mark.right + 4;
        PaintLabel(dc, label, text, DT_VCENTER | DT_SINGLELINE);
        // The focus rectangle hugs the measured text, centred in the label's height and grown by
        // one pixel each way.
        if (Focused() && !text.empty()) {
            RECT focus = label;
            ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &focus, DT_CALCRECT | DT_SINGLELINE);
            ::OffsetRect(&focus, 0, (label.bottom - label.top - (focus.bottom - focus.top)) / 2);
            ::InflateRect(&focus, 1, 1);
            ::DrawFocusRect(dc, &focus);
        }
    }

    // rect is taken by value since DrawText may change it. Disabled text is drawn embossed by
    // DrawState, and the format flags are then not used.
    void PaintLabel(HDC dc, RECT rect, const std::string& text, UINT format) {
        if (text.empty())
            return;
        if (!Enabled()) {
            ::DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text.c_str()),
                        static_cast<WPARAM>(text.size()), rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, DST_TEXT | DSS_DISABLED);
            return;
        }
        ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    }

    void PaintIcon(HDC dc, const RECT& rect) {
        ICONINFO info;
        if (!::GetIconInfo(m_icon, &info))
            return;
        // The icon's size is taken as twice its hotspot, and the icon is centred in rect from that
        // size.
        const int width = static_cast<int>(info.xHotspot) * 2;
        const int height = static_cast<int>(info.yHotspot) * 2;
        // GetIconInfo hands back bitmaps that the caller must delete; they are freed before
        // drawing, which uses only the icon handle.
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
        ::DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(m_icon), 0,
                    rect.left + (rect.right - rect.left - width) / 2,
                    rect.top + (rect.bottom - rect.top - height) / 2, width, height,
                    DST_ICON | (Enabled() ? 0 : DSS_DISABLED));
    }

    // Holds BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE, as SetCheck masks it.
    UINT m_check = BST_UNCHECKED;
    bool m_pushed = false;
    // True from a mouse press until its release, a lost capture or WM_CANCELMODE.
    bool m_tracking = false;
    // Set only for flat push buttons, through TrackHover.
    bool m_hover = false;
    HICON m_icon = nullptr;
};

} // namespace

// Hands out the shared control procedure bound to this class.
WNDPROC ButtonProc() {
    return &ControlProc<ButtonControl>;
}

} // namespace platform::controls

void platform::SetFlatButtonPainter(FlatButtonPainter painter) {
    // Built outside the lock so the lock is held only for the swap; paints already running keep
    // the painter they copied.
    auto shared = std::make_shared<const FlatButtonPainter>(std::move(painter));
    std::lock_guard lock(controls::g_flatPainterLock);
    controls::g_flatPainter = std::move(shared);
}
