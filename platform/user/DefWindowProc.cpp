// The default handling of window messages.

#include <algorithm>
#include <mutex>

#include "platform/base/Gbk.h"
#include "platform/base/Sync.h"
#include "platform/controls/CtlColor.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Paint.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

using namespace platform::user;

namespace {

// The widths of a child window's frame, outside in: the window frame
// (thick, dialog or thin border), then the client edge.
struct Frame {
    // outer is the frame width from the system metric of its kind, edge the client-edge width;
    // each is 0 when absent.
    int outer = 0;
    int edge = 0;
    enum class Kind { None, Border, Dialog, Thick } kind = Kind::None;
    enum class Edge { None, Static, Client } edgeKind = Edge::None;
};

// Only one frame kind is chosen, tested in the order thick, dialog, border, so WS_THICKFRAME with
// WS_BORDER gets the thick width; a client edge likewise wins over a static edge.
Frame FrameOf(DWORD style, DWORD exStyle) {
    Frame frame;
    if (style & WS_THICKFRAME) {
        frame.kind = Frame::Kind::Thick;
        frame.outer = GetSystemMetrics(SM_CXFRAME);
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        frame.kind = Frame::Kind::Dialog;
        frame.outer = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_BORDER) {
        frame.kind = Frame::Kind::Border;
        frame.outer = GetSystemMetrics(SM_CXBORDER);
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        frame.edgeKind = Frame::Edge::Client;
        frame.edge = GetSystemMetrics(SM_CXEDGE);
    } else if (exStyle & WS_EX_STATICEDGE) {
        frame.edgeKind = Frame::Edge::Static;
        frame.edge = GetSystemMetrics(SM_CXBORDER);
    }
    return frame;
}

// Only child windows are drawn here; top-level ones return at once. Style and size are copied
// under the wait lock and the drawing happens after it is released. The rectangle starts at (0, 0)
// because GetWindowDC draws in window coordinates.
void DrawFrame(HWND hWnd) {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT whole;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record || IsTopLevel(*record))
            return;
        style = record->style;
        exStyle = record->exStyle;
        whole = RECT{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
    }
    const Frame frame = FrameOf(style, exStyle);
    if (frame.outer == 0 && frame.edge == 0)
        return;
    HDC dc = GetWindowDC(hWnd);
    RECT r = whole;
    switch (frame.kind) {
    case Frame::Kind::Border:
        // A system colour index plus one stands in for its brush.
        FrameRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOWFRAME + 1)));
        break;
    case Frame::Kind::Dialog:
    case Frame::Kind::Thick: {
        // The raised edge covers the outer two pixels; the loop fills each further ring with the
        // face colour. E.g. outer 4 gives rings at insets 2 and 3.
        RECT edge = r;
        DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
        for (int i = 2; i < frame.outer; ++i) {
            RECT inner = r;
            InflateRect(&inner, -i, -i);
            FrameRect(dc, &inner, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1)));
        }
        break;
    }
    case Frame::Kind::None:
        break;
    }
    // The client edge goes inside the frame, at the same inset WM_NCCALCSIZE uses, so it borders
    // the client area exactly.
    InflateRect(&r, -frame.outer, -frame.outer);
    if (frame.edgeKind == Frame::Edge::Client)
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    else if (frame.edgeKind == Frame::Edge::Static)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    ReleaseDC(hWnd, dc);
}

// WM_MOVE carries the window rectangle's origin plus the client offset, cut to 16 bits each, so -5
// travels as 0xFFFB. WM_SIZE carries the client width and height.
LRESULT AfterPositionChange(HWND hWnd, const WINDOWPOS* pos) {
    if (!pos)
        return 0;
    POINT clientOrigin;
    RECT client;
    DWORD style = 0;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record)
            return 0;
        style = record->style;
        client = record->client;
        clientOrigin = POINT{record->rect.left + record->client.left, record->rect.top + record->client.top};
    }
    if (!(pos->flags & SWP_NOMOVE))
        SendMessage(hWnd, WM_MOVE, 0,
                    MAKELPARAM(static_cast<WORD>(clientOrigin.x), static_cast<WORD>(clientOrigin.y)));
    if (!(pos->flags & SWP_NOSIZE)) {
        // Minimized is tested before maximized, so a style with both bits reports SIZE_MINIMIZED.
        const WPARAM type = (style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                            : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                    : SIZE_RESTORED;
        SendMessage(hWnd, WM_SIZE, type,
                    MAKELPARAM(static_cast<WORD>(client.right - client.left),
                               static_cast<WORD>(client.bottom - client.top)));
    }
    return 0;
}

// Returns 1 only after filling with the class brush; with no record or no class brush it returns 0
// and draws nothing.
LRESULT EraseBackground(HWND hWnd, HDC dc) {
    HBRUSH brush = nullptr;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record)
            return 0;
        brush = record->windowClass->info.hbrBackground;
    }
    if (!brush)
        return 0;
    RECT client;
    GetClientRect(hWnd, &client);
    FillRect(dc, &client, brush);
    return 1;
}

// The parent is asked first and a nonzero answer ends it. The class cursor is set only over the
// client area; the hit-test code in lParam's low word is read as signed because some hit-test
// codes are negative.
LRESULT SetCursorByClass(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    HWND parent = nullptr;
    HCURSOR cursor = nullptr;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record)
            return FALSE;
        if (!IsTopLevel(*record))
            parent = HwndFromId(record->parent);
        cursor = record->windowClass->info.hCursor;
    }
    // The parent may decide for its children.
    if (parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam))
        return TRUE;
    if (static_cast<short>(LOWORD(lParam)) == HTCLIENT && cursor) {
        SetCursor(cursor);
        return TRUE;
    }
    return FALSE;
}

} // namespace

LRESULT DefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // TRUE lets window creation go on.
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_PAINT: {
        // BeginPaint and EndPaint validate the update region, so the window is not sent WM_PAINT
        // again for the same area.
        PAINTSTRUCT paint;
        if (BeginPaint(hWnd, &paint))
            EndPaint(hWnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(hWnd, reinterpret_cast<HDC>(wParam));
    case WM_NCCALCSIZE: {
        // Only children are inset; top-level windows keep the whole rectangle as client area.
        if (!lParam)
            return 0;
        DWORD style = 0;
        DWORD exStyle = 0;
        {
            std::lock_guard<std::mutex> guard(platform::WaitLock());
            const WindowRecord* record = LookupWindow(HwndToId(hWnd));
            if (!record || IsTopLevel(*record))
                return 0;
            style = record->style;
            exStyle = record->exStyle;
        }
        // With wParam set, lParam is NCCALCSIZE_PARAMS and its first rectangle is adjusted;
        // otherwise it is a plain RECT.
        RECT* rect =
            wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        const Frame frame = FrameOf(style, exStyle);
        const int inset = frame.outer + frame.edge;
        rect->left += inset;
        rect->top += inset;
        // The max keeps the rectangle from inverting: a width of 3 with inset 2 gives left 2 and
        // right max(2, 1) = 2, an empty client area.
        rect->right = std::max(rect->left, rect->right - inset);
        rect->bottom = std::max(rect->top, rect->bottom - inset);
        return 0;
    }
    case WM_NCPAINT:
        DrawFrame(hWnd);
        return 0;
    case WM_WINDOWPOSCHANGED:
        return AfterPositionChange(hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_SETTEXT: {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record)
            return FALSE;
        // A null lParam clears the title. Only a top-level window's change calls NotifyScreen.
        record->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (IsTopLevel(*record))
            NotifyScreen();
        return TRUE;
    }
    case WM_GETTEXT: {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* record = LookupWindow(HwndToId(hWnd));
        // wParam is the buffer size; a size of 0 returns 0 without writing.
        if (!record || !lParam || wParam == 0)
            return 0;
        return static_cast<LRESULT>(platform::GbkCopyTerminated(reinterpret_cast<char*>(lParam),
                                                                static_cast<size_t>(wParam), record->title));
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* record = LookupWindow(HwndToId(hWnd));
        // The length of the stored title in bytes.
        return record ? static_cast<LRESULT>(record->title.size()) : 0;
    }
    case WM_SETCURSOR:
        return SetCursorByClass(hWnd, wParam, lParam);
    case WM_MOUSEACTIVATE: {
        const HWND parent = GetAncestor(hWnd, GA_PARENT);
        // A nonzero answer from the parent wins; if every ancestor answers 0, the window
        // activates.
        if (parent)
            if (const LRESULT answer = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam))
                return answer;
        return MA_ACTIVATE;
    }
    case WM_MOUSEWHEEL: {
        const HWND parent = GetAncestor(hWnd, GA_PARENT);
        // The wheel is passed up the parent chain; at the top it is dropped with 0.
        return parent ? SendMessage(parent, WM_MOUSEWHEEL, wParam, lParam) : 0;
    }
    case WM_ACTIVATE:
        // Activation moves the focus to the window unless it is minimized.
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hWnd))
            SetFocus(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        return platform::user::DefaultSysCommand(hWnd, wParam, lParam);
    case WM_SYSKEYDOWN:
        platform::user::HandleSysKey(hWnd, wParam);
        return 0;
    case WM_RBUTTONUP:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CONTEXTMENU:
        return platform::user::DefaultContextMenu(hWnd, message, wParam, lParam);
    case WM_CANCELMODE:
        // Capture is released only if this window holds it.
        if (GetCapture() == hWnd)
            ReleaseCapture();
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(platform::DefaultCtlColor(reinterpret_cast<HDC>(wParam), message));
    default:
        return 0;
    }
}
