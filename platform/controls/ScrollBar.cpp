// The "SCROLLBAR" window class and the scroll values of windows.

#include "platform/controls/ScrollBar.h"

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>

#include "platform/controls/ControlWindow.h"
#include "platform/controls/Controls.h"
#include "platform/controls/FrameControl.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/Input.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Window.h"

namespace platform::controls {

namespace {

// A range, a page and a position, kept within each other.
struct ScrollValues {
    // Lowest position; SIF_RANGE sets it, and max is never left below it.
    int min = 0;
    int max = 100;
    // Page size, capped at the range's size when set; 0 means no page, and then the thumb takes
    // the bar's breadth.
    UINT page = 0;
    int pos = 0;
    // Position while the thumb is dragged; only a drag moves it, and pos stays untouched until the
    // parent sets it.
    int trackPos = 0;

    // The highest position at which a whole page still fits: min 0, max 100 and page 10 give 100 -
    // 9 = 91; with page 0 or 1 it is max itself.
    int Highest() const { return std::max(min, max - std::max(0, static_cast<int>(page) - 1)); }
    void Clamp() { pos = std::clamp(pos, min, Highest()); }

    // Applies the fields the mask names; answers the position.
    int Set(const SCROLLINFO& info) {
        // Fields are applied in mask order and clamped once at the end, so a range and a position
        // set together are checked against each other.
        if (info.fMask & SIF_RANGE) {
            min = info.nMin;
            max = std::max(info.nMin, info.nMax);
        }
        if (info.fMask & SIF_PAGE)
            page = std::min<UINT>(info.nPage, static_cast<UINT>(max - min + 1));
        if (info.fMask & SIF_POS)
            pos = info.nPos;
        Clamp();
        return pos;
    }
    // Only the masked fields are written; the others keep what the caller put there.
    void Get(SCROLLINFO& info) const {
        if (info.fMask & SIF_RANGE) {
            info.nMin = min;
            info.nMax = max;
        }
        if (info.fMask & SIF_PAGE)
            info.nPage = page;
        if (info.fMask & SIF_POS)
            info.nPos = pos;
        if (info.fMask & SIF_TRACKPOS)
            info.nTrackPos = trackPos;
    }
};

class ScrollBarControl : public ControlWindow {
public:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        // Answers the position before the change; lParam chooses whether to repaint.
        case SBM_SETPOS: {
            const int previous = m_values.pos;
            m_values.pos = static_cast<int>(wParam);
            m_values.Clamp();
            if (lParam)
                Redraw();
            return previous;
        }
        case SBM_GETPOS:
            return m_values.pos;
        // Both range messages repaint, and both answer the position after clamping to the new
        // range.
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            SCROLLINFO info;
            info.fMask = SIF_RANGE;
            info.nMin = static_cast<int>(wParam);
            info.nMax = static_cast<int>(lParam);
            m_values.Set(info);
            Redraw();
            return m_values.pos;
        }
        // Each bound is written only through a non-null pointer.
        case SBM_GETRANGE:
            if (wParam)
                *reinterpret_cast<int*>(wParam) = m_values.min;
            if (lParam)
                *reinterpret_cast<int*>(lParam) = m_values.max;
            return 0;
        // wParam is the redraw flag; a null SCROLLINFO changes nothing and answers the current
        // position.
        case SBM_SETSCROLLINFO: {
            const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (!info)
                return m_values.pos;
            const int pos = m_values.Set(*info);
            if (wParam)
                Redraw();
            return pos;
        }
        case SBM_GETSCROLLINFO:
            if (auto* info = reinterpret_cast<SCROLLINFO*>(lParam)) {
                m_values.Get(*info);
                return TRUE;
            }
            return FALSE;
        // Accepted, but the arrows' enabled state is neither kept nor drawn.
        case SBM_ENABLE_ARROWS:
            return TRUE;
        case WM_LBUTTONDOWN:
            ButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSEMOVE:
            if (m_dragging)
                Track({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        // SB_THUMBPOSITION with the last tracked position ends a drag; SB_ENDSCROLL follows every
        // release, arrow and page clicks included.
        case WM_LBUTTONUP:
            if (::GetCapture() == hwnd)
                ::ReleaseCapture();
            if (m_dragging) {
                m_dragging = false;
                Tell(SB_THUMBPOSITION, m_values.trackPos);
            }
            Tell(SB_ENDSCROLL, 0);
            return 0;
        // Losing capture ends a drag without reporting SB_THUMBPOSITION.
        case WM_CAPTURECHANGED:
            m_dragging = false;
            return 0;
        default:
            return ControlWindow::Handle(message, wParam, lParam);
        }
    }

private:
    bool Vertical() const { return (Style() & SBS_VERT) != 0; }
    int Length() const {
        const RECT client = Client();
        return Vertical() ? client.bottom - client.top : client.right - client.left;
    }
    int Breadth() const {
        const RECT client = Client();
        return Vertical() ? client.right - client.left : client.bottom - client.top;
    }
    // Square arrow buttons, shrunk to half the length when the bar is too short: length 30 and
    // breadth 20 give 15.
    int Arrow() const { return std::min(Breadth(), Length() / 2); }
    int Along(POINT point) const { return Vertical() ? point.y : point.x; }

    // The thumb's start and size along the bar.
    std::pair<int, int> Thumb() const {
        const int track = std::max(0, Length() - 2 * Arrow());
        const int range = m_values.max - m_values.min + 1;
        int size = m_values.page ? track * static_cast<int>(m_values.page) / std::max(1, range) : Breadth();
        size = std::clamp(size, std::min(8, track), track);
        const int span = std::max(1, m_values.Highest() - m_values.min);
        const int start = Arrow() + (track - size) * (m_values.pos - m_values.min) / span;
        return {start, size};
    }

    // The code goes in the low word and the position in the high word (cut to 16 bits); lParam
    // names this bar, and nothing is sent without a parent.
    void Tell(int code, int pos) {
        if (const HWND parent = Parent())
            ::SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL,
                          MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                          reinterpret_cast<LPARAM>(hwnd));
    }

    // Capture keeps the button-up coming even outside the bar. Arrows are tested first, then the
    // track before and after the thumb; none of these clicks moves the position, the parent must
    // set it.
    void ButtonDown(POINT point) {
        ::SetCapture(hwnd);
        const int at = Along(point);
        const auto [start, size] = Thumb();
        if (at < Arrow())
            Tell(SB_LINEUP, 0);
        else if (at >= Length() - Arrow())
            Tell(SB_LINEDOWN, 0);
        else if (at < start)
            Tell(SB_PAGEUP, 0);
        else if (at >= start + size)
            Tell(SB_PAGEDOWN, 0);
        else {
            m_dragging = true;
            // Where in the thumb it was grabbed, so that the thumb does not jump under the mouse.
            m_grab = at - start;
            m_values.trackPos = m_values.pos;
        }
    }

    // Maps the thumb's offset back to a position over the free travel (track less thumb): in the
    // example, 168 - 16 = 152, and an offset of 76 gives 76*90/152 = 45.
    void Track(POINT point) {
        const auto [start, size] = Thumb();
        (void)start;
        const int track = std::max(1, Length() - 2 * Arrow() - size);
        const int offset = std::clamp(Along(point) - m_grab - Arrow(), 0, track);
        const int pos = m_values.min + offset * (m_values.Highest() - m_values.min) / track;
        // SB_THUMBTRACK is sent only when the tracked position changes.
        if (pos == m_values.trackPos)
            return;
        m_values.trackPos = pos;
        Tell(SB_THUMBTRACK, pos);
    }

    // Background first, then both arrows (inactive when the bar is disabled), then the thumb as a
    // push button at its position.
    void Paint(HDC dc, const RECT& client) override {
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_SCROLLBAR));
        const int arrow = Arrow();
        RECT first = client;
        RECT last = client;
        if (Vertical()) {
            first.bottom = first.top + arrow;
            last.top = last.bottom - arrow;
        } else {
            first.right = first.left + arrow;
            last.left = last.right - arrow;
        }
        const UINT inactive = Enabled() ? 0 : DFCS_INACTIVE;
        ::DrawFrameControl(dc, &first, DFC_SCROLL, (Vertical() ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive);
        ::DrawFrameControl(dc, &last, DFC_SCROLL,
                           (Vertical() ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive);
        const auto [start, size] = Thumb();
        RECT thumb = client;
        if (Vertical()) {
            thumb.top = start;
            thumb.bottom = start + size;
        } else {
            thumb.left = start;
            thumb.right = start + size;
        }
        ::DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
    }

    ScrollValues m_values;
    bool m_dragging = false;
    int m_grab = 0;
};

// The values of the windows' own bars, by window and bar.
std::mutex g_barsLock;
// Keyed by window id and bar, so SB_HORZ and SB_VERT of a window are kept apart.
std::map<std::pair<DWORD, int>, ScrollValues> g_bars;

} // namespace

// Runs with the values of a window's own bar.
template <class Action> auto WithWindowBar(HWND hWnd, int bar, Action action) {
    std::lock_guard<std::mutex> guard(g_barsLock);
    return action(g_bars[{HwndToId(hWnd), bar}]);
}

WNDPROC ScrollBarProc() {
    return &ControlProc<ScrollBarControl>;
}

} // namespace platform::controls

// Erases every entry of the window, whatever its bar number, as the entries of one id lie together
// in the map's order.
void platform::ForgetWindowScrollBars(HWND hWnd) {
    std::lock_guard<std::mutex> guard(platform::controls::g_barsLock);
    const DWORD id = HwndToId(hWnd);
    platform::controls::g_bars.erase(platform::controls::g_bars.lower_bound({id, INT_MIN}),
                                     platform::controls::g_bars.upper_bound({id, INT_MAX}));
}

// SB_CTL goes to the control itself; SB_HORZ and SB_VERT are only stored, with redraw ignored; any
// other bar or a dead window answers 0.
int SetScrollInfo(HWND hWnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    if (!info)
        return 0;
    if (bar == SB_CTL)
        return static_cast<int>(
            ::SendMessage(hWnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    if (!::IsWindow(hWnd) || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    return platform::controls::WithWindowBar(hWnd, bar, [&](auto& values) { return values.Set(*info); });
}

BOOL GetScrollInfo(HWND hWnd, int bar, LPSCROLLINFO info) {
    if (!info)
        return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(::SendMessage(hWnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    if (!::IsWindow(hWnd) || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    platform::controls::WithWindowBar(hWnd, bar, [&](auto& values) { values.Get(*info); });
    return TRUE;
}

// When the read fails, before.nPos keeps its default of 0, and that is answered.
int SetScrollPos(HWND hWnd, int bar, int pos, BOOL redraw) {
    SCROLLINFO before;
    before.fMask = SIF_POS;
    GetScrollInfo(hWnd, bar, &before);
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(hWnd, bar, &info, redraw);
    return before.nPos;
}

// Answers 0 when the bar cannot be read.
int GetScrollPos(HWND hWnd, int bar) {
    SCROLLINFO info;
    info.fMask = SIF_POS;
    return GetScrollInfo(hWnd, bar, &info) ? info.nPos : 0;
}

// Answers TRUE even when the window or bar was refused.
BOOL SetScrollRange(HWND hWnd, int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    SetScrollInfo(hWnd, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int bar, int* minPos, int* maxPos) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    if (!GetScrollInfo(hWnd, bar, &info))
        return FALSE;
    if (minPos)
        *minPos = info.nMin;
    if (maxPos)
        *maxPos = info.nMax;
    return TRUE;
}

// Shows nothing; only answers whether the window exists.
BOOL ShowScrollBar(HWND hWnd, int, BOOL) {
    return ::IsWindow(hWnd);
}

// Changes nothing; only answers whether the window exists.
BOOL EnableScrollBar(HWND hWnd, UINT, UINT) {
    return ::IsWindow(hWnd);
}
