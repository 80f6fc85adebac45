// The "tooltips_class32" window class.

#include "platform/controls/ToolTip.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Gbk.h"
#include "platform/controls/ControlWindow.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/Input.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Paint.h"
#include "platform/user/SystemParameters.h"
#include "platform/user/Timer.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace platform::controls {

namespace {

// Timer ids: the first fires the delayed show, the second the automatic hiding.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// Space between the frame and the text on each side.
constexpr int kMargin = 3;
// How far below the mouse the tip appears.
constexpr int kCursorGap = 20;

// Tools are registered by messages; the owner relays mouse messages, which pick the tool under the
// mouse and start the show timer, and Show and Pop then place and hide the single tip window and
// notify the owner.
class ToolTipControl : public ControlWindow {
public:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        // A null TOOLINFOA is refused.
        case TTM_ADDTOOLA:
            return lParam ? AddTool(*reinterpret_cast<const TOOLINFOA*>(lParam)) : FALSE;
        // A tool shown as current is hidden first; an earlier removal shifts m_current down so
        // that it keeps naming the same tool.
        case TTM_DELTOOLA:
            if (const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam)) {
                const int index = FindTool(info->hwnd, info->uId);
                if (index >= 0) {
                    if (index == m_current)
                        Pop();
                    m_tools.erase(m_tools.begin() + index);
                    if (m_current > index)
                        --m_current;
                }
            }
            return 0;
        case TTM_NEWTOOLRECTA:
            if (const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam)) {
                const int index = FindTool(info->hwnd, info->uId);
                if (index >= 0)
                    m_tools[static_cast<size_t>(index)].rect = info->rect;
            }
            return 0;
        // The text is replaced in both cases; TTM_SETTOOLINFOA also replaces flags, rect and data,
        // while window and id stay, as they name the tool. A shown tip of this tool is laid out
        // again.
        case TTM_UPDATETIPTEXTA:
        case TTM_SETTOOLINFOA:
            if (const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam)) {
                const int index = FindTool(info->hwnd, info->uId);
                if (index >= 0) {
                    Tool& tool = m_tools[static_cast<size_t>(index)];
                    SetText(tool, info->lpszText);
                    if (message == TTM_SETTOOLINFOA) {
                        tool.flags = info->uFlags;
                        tool.rect = info->rect;
                        tool.data = info->lParam;
                    }
                    if (index == m_current && m_shown)
                        Show();
                }
            }
            return 0;
        case TTM_GETTOOLINFOA:
        case TTM_GETTEXTA:
            if (auto* info = reinterpret_cast<TOOLINFOA*>(lParam)) {
                const int index = FindTool(info->hwnd, info->uId);
                if (index < 0)
                    return FALSE;
                const Tool& tool = m_tools[static_cast<size_t>(index)];
                // A callback tool stores no text, so its copy is empty.
                if (message == TTM_GETTEXTA) {
                    // The caller's buffer holds 80 bytes, as the interface has it.
                    if (info->lpszText)
                        platform::GbkCopyTerminated(info->lpszText, 80, tool.text);
                    return TRUE;
                }
                // The text is not returned here, only flags, rect and data.
                info->uFlags = tool.flags;
                info->rect = tool.rect;
                info->lParam = tool.data;
                return TRUE;
            }
            return FALSE;
        case TTM_GETTOOLCOUNT:
            return static_cast<LRESULT>(m_tools.size());
        // While inactive, Relay picks no tool and the show timer never shows anything.
        case TTM_ACTIVATE:
            m_active = wParam != 0;
            if (!m_active)
                Pop();
            return 0;
        case TTM_RELAYEVENT:
            if (lParam)
                Relay(*reinterpret_cast<const MSG*>(lParam));
            return 0;
        case TTM_SETDELAYTIME:
            // The low word is read as a signed short, so -1 arrives as a negative time, which
            // means automatic.
            SetDelay(static_cast<int>(wParam), static_cast<int>(static_cast<short>(LOWORD(lParam))));
            return 0;
        case TTM_GETDELAYTIME:
            // Any code but reshow and autopop answers the initial delay.
            return wParam == TTDT_RESHOW ? m_reshow : wParam == TTDT_AUTOPOP ? m_autoPop : m_initial;
        // A width of 0 or less means single-line tips with no width limit, as Format and TipSize
        // read it.
        case TTM_SETMAXTIPWIDTH: {
            const int previous = m_maxWidth;
            m_maxWidth = static_cast<int>(lParam);
            return previous;
        }
        case TTM_GETMAXTIPWIDTH:
            return m_maxWidth;
        // CLR_DEFAULT stands for the system colours, chosen at paint time.
        case TTM_SETTIPBKCOLOR:
            m_background = static_cast<COLORREF>(wParam);
            return 0;
        case TTM_GETTIPBKCOLOR:
            return static_cast<LRESULT>(m_background);
        case TTM_SETTIPTEXTCOLOR:
            m_textColor = static_cast<COLORREF>(wParam);
            return 0;
        case TTM_GETTIPTEXTCOLOR:
            return static_cast<LRESULT>(m_textColor);
        case TTM_POP:
            Pop();
            return 0;
        case TTM_UPDATE:
            if (m_shown)
                Show();
            return 0;
        case WM_TIMER:
            Timer(static_cast<UINT_PTR>(wParam));
            return 0;
        // Clicking the tip does not activate it, so focus stays where it was.
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
            // The tip itself never stands in the way.
            Pop();
            return 0;
        default:
            return ControlWindow::Handle(message, wParam, lParam);
        }
    }

private:
    // Window and id identify a tool. With TTF_IDISHWND the id is itself a window handle and the
    // rect is not used; callback means the text is asked of the owner each time it shows.
    struct Tool {
        UINT flags = 0;
        HWND window = nullptr;
        UINT_PTR id = 0;
        RECT rect;
        std::string text;
        bool callback = false;
        LPARAM data = 0;
    };

    // A null text gives an empty text, not a callback.
    static void SetText(Tool& tool, LPSTR text) {
        tool.callback = text == LPSTR_TEXTCALLBACKA;
        tool.text = text && !tool.callback ? text : "";
    }

    // A tool needs a window unless its id is a window; a second tool with the same window and id
    // is refused.
    BOOL AddTool(const TOOLINFOA& info) {
        if (!info.hwnd && !(info.uFlags & TTF_IDISHWND))
            return FALSE;
        if (FindTool(info.hwnd, info.uId) >= 0)
            return FALSE;
        Tool tool;
        tool.flags = info.uFlags;
        tool.window = info.hwnd;
        tool.id = info.uId;
        tool.rect = info.rect;
        tool.data = info.lParam;
        SetText(tool, info.lpszText);
        m_tools.push_back(std::move(tool));
        return TRUE;
    }

    int FindTool(HWND window, UINT_PTR id) const {
        for (size_t i = 0; i < m_tools.size(); ++i)
            if (m_tools[i].window == window && m_tools[i].id == id)
                return static_cast<int>(i);
        return -1;
    }

    // The tool under a point of a window's client area.
    int ToolAt(HWND window, POINT point) const {
        for (size_t i = 0; i < m_tools.size(); ++i) {
            const Tool& tool = m_tools[i];
            if (tool.flags & TTF_IDISHWND) {
                if (reinterpret_cast<HWND>(tool.id) == window)
                    return static_cast<int>(i);
            } else if (tool.window == window && ::PtInRect(&tool.rect, point)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // A double-click time of 500 gives initial 500, reshow 100 and autopop 5000; TTDT_AUTOMATIC
    // with 400 gives 400, 80 and 4000. A negative time for a single delay resets only that one
    // from the double-click time.
    void SetDelay(int which, int time) {
        const bool automatic = time < 0;
        if (which == TTDT_AUTOMATIC || automatic) {
            const int base =
                automatic || which != TTDT_AUTOMATIC ? static_cast<int>(::GetDoubleClickTime()) : time;
            if (which == TTDT_AUTOMATIC || which == TTDT_INITIAL)
                m_initial = base;
            if (which == TTDT_AUTOMATIC || which == TTDT_RESHOW)
                m_reshow = base / 5;
            if (which == TTDT_AUTOMATIC || which == TTDT_AUTOPOP)
                m_autoPop = base * 10;
            return;
        }
        if (which == TTDT_INITIAL)
            m_initial = time;
        else if (which == TTDT_RESHOW)
            m_reshow = time;
        else if (which == TTDT_AUTOPOP)
            m_autoPop = time;
    }

    // The screen point is kept for placing the tip, the client point picks the tool. Staying on
    // the same tool changes nothing and lets the timers run; a new tool waits the reshow delay if
    // a tip was just shown, else the initial one, at least 1 ms.
    void Relay(const MSG& msg) {
        switch (msg.message) {
        case WM_MOUSEMOVE: {
            m_cursor = msg.pt;
            const POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            const int tool = m_active ? ToolAt(msg.hwnd, point) : -1;
            if (tool == m_current)
                return;
            const bool wasShown = m_shown;
            Pop();
            m_current = tool;
            if (tool >= 0)
                ::SetTimer(hwnd, kShowTimer, static_cast<UINT>(std::max(1, wasShown ? m_reshow : m_initial)),
                           nullptr);
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MOUSEWHEEL:
            // A click puts the tip away until the mouse comes to a tool anew.
            Pop();
            return;
        // Clearing the current tool lets the same tool show again when the mouse comes back.
        case WM_MOUSELEAVE:
            Pop();
            m_current = -1;
            return;
        default:
            return;
        }
    }

    // Each timer is made one-shot by killing it as it fires; a show happens only if a tool is
    // still current and tips are active.
    void Timer(UINT_PTR id) {
        ::KillTimer(hwnd, id);
        if (id == kShowTimer && m_current >= 0 && m_active)
            Show();
        else if (id == kPopTimer)
            Pop();
    }

    // Needs m_current to be a valid index, as Show checks. A callback tool asks its window, or the
    // tip's parent, through TTN_GETDISPINFOA; a returned pointer wins, else szText is read up to
    // its size.
    std::string TextOfCurrent() {
        Tool& tool = m_tools[static_cast<size_t>(m_current)];
        if (!tool.callback)
            return tool.text;
        NMTTDISPINFOA info;
        info.hdr.hwndFrom = hwnd;
        info.hdr.idFrom = tool.id;
        info.hdr.code = TTN_GETDISPINFOA;
        info.uFlags = tool.flags;
        info.lParam = tool.data;
        const HWND owner = tool.window ? tool.window : ::GetParent(hwnd);
        ::SendMessage(owner, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
        if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA)
            return info.lpszText;
        return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
    }

    // Empty text hides the tip. The tip is placed below the cursor, topmost and not activated;
    // TTN_SHOW goes out only on first showing, not on a refresh, and each showing restarts the
    // autopop timer.
    void Show() {
        if (m_current < 0 || m_current >= static_cast<int>(m_tools.size()))
            return;
        m_shownText = TextOfCurrent();
        if (m_shownText.empty()) {
            Pop();
            return;
        }
        const SIZE size = TipSize();
        const bool wasShown = m_shown;
        m_shown = true;
        ::SetWindowPos(hwnd, HWND_TOPMOST, m_cursor.x, m_cursor.y + kCursorGap, size.cx, size.cy,
                       SWP_NOACTIVATE | SWP_SHOWWINDOW);
        Redraw();
        if (!wasShown) {
            NMHDR header;
            header.hwndFrom = hwnd;
            header.idFrom = m_tools[static_cast<size_t>(m_current)].id;
            header.code = TTN_SHOW;
            if (const HWND owner = Owner())
                ::SendMessage(owner, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        }
        ::SetTimer(hwnd, kPopTimer, static_cast<UINT>(std::max(1, m_autoPop)), nullptr);
    }

    // Both timers are killed even when nothing is shown, so a pending show is cancelled; TTN_POP
    // is sent only when a tip was visible.
    void Pop() {
        ::KillTimer(hwnd, kShowTimer);
        ::KillTimer(hwnd, kPopTimer);
        if (!m_shown)
            return;
        m_shown = false;
        ::ShowWindow(hwnd, SW_HIDE);
        NMHDR header;
        header.hwndFrom = hwnd;
        header.idFrom = m_current >= 0 && m_current < static_cast<int>(m_tools.size())
                            ? m_tools[static_cast<size_t>(m_current)].id
                            : 0;
        header.code = TTN_POP;
        if (const HWND owner = Owner())
            ::SendMessage(owner, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }

    // Notifications go to the current tool's window, else to the tip's parent.
    HWND Owner() const {
        if (m_current >= 0 && m_current < static_cast<int>(m_tools.size()) &&
            m_tools[static_cast<size_t>(m_current)].window)
            return m_tools[static_cast<size_t>(m_current)].window;
        return ::GetParent(hwnd);
    }

    UINT Format() const {
        return (m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE) | ((Style() & TTS_NOPREFIX) ? DT_NOPREFIX : 0);
    }

    // Text of 60x13 gives 60 + 6 + 2 = 68 by 13 + 6 + 2 = 21: a margin on each side plus one pixel
    // of frame on each side; with no width limit the text is measured against 10000.
    SIZE TipSize() {
        HDC dc = ::GetDC(hwnd);
        const HGDIOBJ old = ::SelectObject(dc, Font());
        RECT rect{0, 0, m_maxWidth > 0 ? m_maxWidth : 10000, 0};
        ::DrawText(dc, m_shownText.c_str(), static_cast<int>(m_shownText.size()), &rect,
                   Format() | DT_CALCRECT);
        ::SelectObject(dc, old);
        ::ReleaseDC(hwnd, dc);
        return {rect.right - rect.left + 2 * kMargin + 2, rect.bottom - rect.top + 2 * kMargin + 2};
    }

    void Paint(HDC dc, const RECT& client) override {
        const COLORREF background = m_background == CLR_DEFAULT ? ::GetSysColor(COLOR_INFOBK) : m_background;
        ::FillSolidRect(dc, &client, background);
        ::FrameRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOWFRAME));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, m_textColor == CLR_DEFAULT ? ::GetSysColor(COLOR_INFOTEXT) : m_textColor);
        // Inset by margin and frame, matching what TipSize added.
        RECT text = client;
        ::InflateRect(&text, -(kMargin + 1), -(kMargin + 1));
        ::DrawText(dc, m_shownText.c_str(), static_cast<int>(m_shownText.size()), &text, Format());
    }

    std::vector<Tool> m_tools;
    // Index into m_tools of the tool under the mouse, or -1 for none.
    int m_current = -1;
    bool m_active = true;
    bool m_shown = false;
    std::string m_shownText;
    POINT m_cursor{0, 0};
    // These defaults are what SetDelay derives from a 500 ms base.
    int m_initial = 500;
    int m_reshow = 100;
    int m_autoPop = 5000;
    int m_maxWidth = -1;
    COLORREF m_background = CLR_DEFAULT;
    COLORREF m_textColor = CLR_DEFAULT;
};

} // namespace

WNDPROC ToolTipProc() {
    return &ControlProc<ToolTipControl>;
}

} // namespace platform::controls
