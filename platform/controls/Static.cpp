// The "STATIC" window class.

#include "platform/controls/Static.h"

#include <string>

#include "platform/controls/ControlWindow.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/gdi/Text.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Window.h"

namespace platform::controls {

namespace {

// Paints according to its SS_ type and, with SS_NOTIFY, reports clicks and enabling to its parent.
class StaticControl : public ControlWindow {
public:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_NCHITTEST:
            // Without SS_NOTIFY the mouse passes through to the parent.
            return Style() & SS_NOTIFY ? HTCLIENT : HTTRANSPARENT;
        // Clicks are reported only with SS_NOTIFY; a double click sends its own code.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (Style() & SS_NOTIFY)
                NotifyCommand(message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
            return 0;
        // Repaints in any case, so that the grey or normal look follows the enabled state.
        case WM_ENABLE:
            if (Style() & SS_NOTIFY)
                NotifyCommand(wParam ? STN_ENABLE : STN_DISABLE);
            Redraw();
            return 0;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        // The default procedure stores the text first, so the repaint draws the new one.
        case WM_SETTEXT: {
            const LRESULT result = ::DefWindowProc(hwnd, message, wParam, lParam);
            Redraw();
            return result;
        }
        // STM_SETICON takes the icon in wParam, whereas STM_SETIMAGE takes the kind in wParam and
        // the image in lParam.
        case STM_SETICON:
            return SetImage(IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(m_icon);
        case STM_SETIMAGE:
            return SetImage(static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam));
        case STM_GETIMAGE:
            // Kinds other than icon and bitmap answer 0.
            return wParam == IMAGE_ICON     ? reinterpret_cast<LRESULT>(m_icon)
                   : wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(m_bitmap)
                                            : 0;
        default:
            return ControlWindow::Handle(message, wParam, lParam);
        }
    }

private:
    DWORD Type() const { return Style() & SS_TYPEMASK; }

    // Answers the previous image of the kind; the caller keeps ownership.
    LRESULT SetImage(UINT kind, HANDLE image) {
        LRESULT previous = 0;
        if (kind == IMAGE_ICON) {
            previous = reinterpret_cast<LRESULT>(m_icon);
            m_icon = static_cast<HICON>(image);
        } else if (kind == IMAGE_BITMAP) {
            previous = reinterpret_cast<LRESULT>(m_bitmap);
            m_bitmap = static_cast<HBITMAP>(image);
        } else {
            return 0;
        }
        Redraw();
        return previous;
    }

    // Owner-drawn, rectangle, frame and etched types return before the parent's brush is asked
    // for; an owner-drawn static with no parent is left unpainted.
    void Paint(HDC dc, const RECT& client) override {
        switch (Type()) {
        case SS_OWNERDRAW: {
            DRAWITEMSTRUCT item;
            item.CtlType = ODT_STATIC;
            item.CtlID = static_cast<UINT>(Id());
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = Enabled() ? 0 : ODS_DISABLED;
            item.hwndItem = hwnd;
            item.hDC = dc;
            item.rcItem = client;
            if (const HWND parent = Parent())
                ::SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
            return;
        }
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT:
            ::FillRect(dc, &client, ::GetSysColorBrush(RectColour()));
            return;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
            ::FrameRect(dc, &client, ::GetSysColorBrush(RectColour()));
            return;
        case SS_ETCHEDHORZ:
        case SS_ETCHEDVERT:
        case SS_ETCHEDFRAME: {
            RECT edge = client;
            ::DrawEdge(dc, &edge, EDGE_ETCHED,
                       Type() == SS_ETCHEDHORZ   ? BF_TOP
                       : Type() == SS_ETCHEDVERT ? BF_LEFT
                                                 : BF_RECT);
            return;
        }
        default:
            break;
        }
        // The parent's brush; a transparent static gets the null brush and
        // leaves the parent's background as it is.
        const HBRUSH brush = Background(dc, WM_CTLCOLORSTATIC);
        if (brush && brush != static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)))
            ::FillRect(dc, &client, brush);
        if (Type() == SS_ICON)
            PaintIcon(dc, client);
        else if (Type() == SS_BITMAP)
            PaintBitmap(dc, client);
        else
            PaintText(dc, client);
    }

    int RectColour() const {
        // A frame type shares its remainder modulo 3 with the rect type of the same colour, so one
        // switch serves all six.
        switch (Type() % 3) {
        case SS_BLACKRECT % 3:
            return COLOR_WINDOWFRAME;
        case SS_GRAYRECT % 3:
            return COLOR_BTNSHADOW;
        default:
            return COLOR_WINDOW;
        }
    }

    // Where an image of the size goes: the top-left corner, or centred with
    // SS_CENTERIMAGE.
    POINT ImagePlace(const RECT& client, int width, int height) const {
        if (!(Style() & SS_CENTERIMAGE))
            return {client.left, client.top};
        return {client.left + (client.right - client.left - width) / 2,
                client.top + (client.bottom - client.top - height) / 2};
    }

    // Only the colour bitmap's size is needed, so both bitmaps that GetIconInfo filled in are
    // deleted at once; without a colour bitmap 32x32 is taken.
    void PaintIcon(HDC dc, const RECT& client) {
        ICONINFO info;
        if (!m_icon || !::GetIconInfo(m_icon, &info))
            return;
        BITMAP bits;
        int width = 32, height = 32;
        if (info.hbmColor && ::GetObject(info.hbmColor, sizeof bits, &bits)) {
            width = bits.bmWidth;
            height = bits.bmHeight;
        }
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
        const POINT at = ImagePlace(client, width, height);
        ::DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(m_icon), 0, at.x, at.y, width, height,
                    DST_ICON | (Enabled() ? 0 : DSS_DISABLED));
    }

    // Copied at its own size, without stretching, through a memory DC whose previous object is put
    // back before the DC is deleted.
    void PaintBitmap(HDC dc, const RECT& client) {
        BITMAP bits;
        if (!m_bitmap || !::GetObject(m_bitmap, sizeof bits, &bits))
            return;
        const POINT at = ImagePlace(client, bits.bmWidth, bits.bmHeight);
        HDC memory = ::CreateCompatibleDC(dc);
        const HGDIOBJ old = ::SelectObject(memory, m_bitmap);
        ::BitBlt(dc, at.x, at.y, bits.bmWidth, bits.bmHeight, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }

    // Empty text draws nothing over the background.
    void PaintText(HDC dc, const RECT& client) {
        const std::string text = platform::WindowText(hwnd);
        if (text.empty())
            return;
        UINT format = 0;
        switch (Type()) {
        case SS_CENTER:
            format = DT_CENTER | DT_WORDBREAK;
            break;
        case SS_RIGHT:
            format = DT_RIGHT | DT_WORDBREAK;
            break;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP:
            format = DT_SINGLELINE;
            break;
        default:
            format = DT_WORDBREAK;
            break;
        }
        // SS_CENTERIMAGE turns the text into one vertically centred line, dropping any wrap.
        if (Style() & SS_CENTERIMAGE)
            format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
        if (Style() & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        if (Style() & SS_ENDELLIPSIS)
            format |= DT_END_ELLIPSIS;
        RECT rect = client;
        // A disabled static draws grey text; otherwise the DC's text colour is kept.
        if (!Enabled()) {
            ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
        }
        ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    }

    // Not owned: SetImage replaces them without deleting anything.
    HICON m_icon = nullptr;
    HBITMAP m_bitmap = nullptr;
};

} // namespace

WNDPROC StaticProc() {
    return &ControlProc<StaticControl>;
}

} // namespace platform::controls
