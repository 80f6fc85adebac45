/*
 * Binds window handles to CWnd objects and runs their messages. A process-wide map from handle to
 * object, guarded by a mutex, backs FromHandlePermanent, while FromHandle lends per-thread
 * temporary objects for unbound windows. CreateEx and CreateDlgWindow set a thread-local creating
 * object, which the creation hook binds and switches onto WndProcThunk before the window's first
 * message. WndProcThunk saves the current message for Default, and OnWndMsg cracks it into virtual
 * handlers whose defaults call Default. Control messages are reflected to the control's own object
 * first and only then routed through OnCmdMsg; WM_NCDESTROY unbinds the object and ends in
 * PostNcDestroy.
 */
#include "platform/classlib/Wnd.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/classlib/FrameWnd.h"
#include "platform/classlib/HandleMap.h"
#include "platform/classlib/Menu.h"
#include "platform/classlib/WinApp.h"
#include "platform/classlib/WinThread.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/SystemParameters.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// The device context a message lends its handler (WM_ERASEBKGND,
// WM_CTLCOLOR*): wrapped for the call, never deleted.
class LentDC : public CDC {
public:
    // The HDC comes from the message's wParam. The destructor clears it so that CDC's destructor
    // finds no handle when the wrapper goes.
    explicit LentDC(WPARAM wParam) { m_hDC = reinterpret_cast<HDC>(wParam); }
    ~LentDC() override { m_hDC = nullptr; }
};

// A place in the z-order dressed as a window object; it never owns a window.
class CWndPlace : public CWnd {
public:
    // The handle is one of the HWND_TOP-style markers for SetWindowPos. Clearing it in the
    // destructor makes ~CWnd return at once instead of treating the marker as a window.
    explicit CWndPlace(HWND place) { m_hWnd = place; }
    ~CWndPlace() override { m_hWnd = nullptr; }
};
const CWndPlace g_wndTop(HWND_TOP);
const CWndPlace g_wndBottom(HWND_BOTTOM);
const CWndPlace g_wndTopMost(HWND_TOPMOST);
const CWndPlace g_wndNoTopMost(HWND_NOTOPMOST);

// A mouse message's flags and client point.
UINT MouseFlags(WPARAM wParam) {
    // Only the low word of wParam holds the key and button flags. For WM_MOUSEWHEEL the high word
    // is the wheel delta, which is cracked separately.
    return static_cast<UINT>(LOWORD(wParam));
}

// Window handle to bound object, for every thread.
std::mutex g_mapLock;
// Keyed by HwndToId of the handle, not the handle itself. Every read and write below takes
// g_mapLock, because objects on any thread look windows up here.
std::unordered_map<DWORD, CWnd*> g_permanentMap;

// The object FromHandle lends for a window no object is bound to. It only
// carries the handle: it never runs the window's messages, is never bound
// (Attach refuses it), and going away never destroys the window.
class CTempWnd final : public CWnd {
public:
    // Clearing the handle makes ~CWnd return at once, so deleting a temporary never destroys the
    // window it merely named.
    ~CTempWnd() override { m_hWnd = nullptr; }
};

// The handle is not used here, because FromHandle sets m_hWnd itself after the lookup.
CWnd* MakeTempWnd(HWND) {
    return new CTempWnd;
}

// Each thread's temporary window objects, deleted when it is idle.
using TempWndMap = platform::classlib::TempMap<CWnd, HWND, &CWnd::m_hWnd, &MakeTempWnd>;

// The object whose window CreateEx is making on this thread, bound by the
// creation hook before the window's first message.
thread_local CWnd* t_creating = nullptr;
// The message being handled on this thread, for Default.
thread_local MSG t_currentMessage;

} // namespace

// Public references to the z-order markers, for SetWindowPos's insert-after argument.
const CWnd& CWnd::wndTop = g_wndTop;
const CWnd& CWnd::wndBottom = g_wndBottom;
const CWnd& CWnd::wndTopMost = g_wndTopMost;
const CWnd& CWnd::wndNoTopMost = g_wndNoTopMost;

CWnd::~CWnd() {
    if (!m_hWnd)
        return;
    // The window outlived its object; only its own thread can destroy it.
    if (platform::WindowThreadId(m_hWnd) == GetCurrentThreadId())
        ::DestroyWindow(m_hWnd);
    // m_hWnd is tested again because WM_NCDESTROY, sent during DestroyWindow, detaches the object.
    // The entry is removed here only when the handle is still set, as for a window of another
    // thread.
    if (m_hWnd)
        Detach();
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    // A bound object always wins over a temporary. Only live windows get a temporary, so a null or
    // stale handle answers null.
    if (CWnd* permanent = FromHandlePermanent(hWnd))
        return permanent;
    if (!::IsWindow(hWnd))
        return nullptr;
    // The temporary lives until the thread's next idle time, when OnIdle calls AfxDeleteTempMaps,
    // so callers must not keep it.
    CWnd* temp = TempWndMap::FromHandle(hWnd);
    // Its user may have detached it; it still stands for this window alone.
    temp->m_hWnd = hWnd;
    return temp;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    std::lock_guard<std::mutex> guard(g_mapLock);
    auto it = g_permanentMap.find(HwndToId(hWnd));
    return it == g_permanentMap.end() ? nullptr : it->second;
}

void CWnd::BindCreatingWindow(HWND hWnd) {
    CWnd* wnd = t_creating;
    if (!wnd)
        return;
    // Cleared before binding, so windows created while this one is being made, such as its
    // children in WM_CREATE, are not bound to the same object.
    t_creating = nullptr;
    wnd->Attach(hWnd);
    // PreSubclassWindow waits for WM_NCCREATE to be handled, so that a
    // control has made its own children (a list view its header) by then.
    wnd->m_preSubclassPending = true;
    const auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WndProcThunk)));
    // When the window's procedure already is the thunk, there is no super procedure, and
    // DefWindowProc falls back to the system default instead of calling the thunk again.
    wnd->m_pfnSuper = previous == &CWnd::WndProcThunk ? nullptr : previous;
}

LRESULT CALLBACK CWnd::WndProcThunk(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages for windows with no bound object, such as those that arrive after Detach, go
    // straight to the system default.
    CWnd* wnd = FromHandlePermanent(hWnd);
    if (!wnd)
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    // The outer message is saved and restored because handlers send messages that re-enter here.
    // That way Default always sees the message of the innermost call.
    const MSG outer = t_currentMessage;
    t_currentMessage.hwnd = hWnd;
    t_currentMessage.message = message;
    t_currentMessage.wParam = wParam;
    t_currentMessage.lParam = lParam;
    // The object may delete itself while it handles the message: nothing
    // below touches it.
    const bool preSubclass = message == WM_NCCREATE && wnd->m_preSubclassPending;
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // PreSubclassWindow runs only after a WM_NCCREATE that answered nonzero, that is, only when
    // creation goes on.
    if (preSubclass) {
        wnd->m_preSubclassPending = false;
        if (result)
            wnd->PreSubclassWindow();
    }
    t_currentMessage = outer;
    return result;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.lpCreateParams = lpParam;
    // A refusal from PreCreateWindow still ends in PostNcDestroy, so an object that deletes itself
    // there, as a view does, is freed just as if its window had come and gone.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // The creation hook is installed once per process, on the first CreateEx of any thread.
    // Initialization of a function-local static runs only once even with several threads.
    static const bool hookInstalled = (platform::SetWindowCreateHook(&CWnd::BindCreatingWindow), true);
    (void)hookInstalled;
    // Saved and restored so that t_creating is left as the caller had it, whatever happens inside
    // CreateWindowEx.
    CWnd* outer = t_creating;
    t_creating = this;
    HWND hWnd =
        ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                         cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // If t_creating still points at this object, the hook never ran: CreateWindowEx failed before
    // making any window, for example for an unregistered class.
    const bool neverBound = t_creating == this;
    t_creating = outer;
    if (neverBound) {
        // No window was made at all, so WM_NCDESTROY never came.
        PostNcDestroy();
        return FALSE;
    }
    // A window that failed in WM_NCCREATE or WM_CREATE has been destroyed and
    // the object unbound (and perhaps deleted): nothing more to do here.
    return hWnd ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    // Example: rect {10, 20, 110, 70} gives x 10, y 20, width 100 and height 50. The control id
    // travels in the menu argument, as child windows expect.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    // WS_CHILD is always added, and the creation context travels as lpCreateParams, where
    // CView::OnCreate looks for it.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // Without a class name the window gets a class registered by AfxRegisterWndClass with class
    // style 0. A null name from a failed registration makes creation fail.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(0);
    return cs.lpszClass ? TRUE : FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    return ::KillTimer(m_hWnd, nIDEvent);
}

CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
               bRepaint);
}

void CWnd::BringWindowToTop() {
    ::BringWindowToTop(m_hWnd);
}

BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::IsZoomed() const {
    return ::IsZoomed(m_hWnd);
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    ::ScreenToClient(m_hWnd, lpPoint);
}

// RECT's left/top and right/bottom pairs are laid out like two POINTs, so each corner is converted
// in place.
void CWnd::ScreenToClient(LPRECT lpRect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
    ::ClientToScreen(m_hWnd, lpPoint);
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE));
}

namespace {

BOOL ModifyStyleBits(HWND hWnd, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(hWnd, index));
    const DWORD changed = (style & ~dwRemove) | dwAdd;
    // Nothing is written when nothing changes, and FALSE tells the caller so; no SetWindowPos runs
    // either. Example: removing WS_BORDER from a style that lacks it answers FALSE.
    if (changed == style)
        return FALSE;
    ::SetWindowLongPtr(hWnd, index, static_cast<LONG_PTR>(changed));
    // A nonzero nFlags, such as SWP_FRAMECHANGED, is added to a position call that neither moves,
    // sizes, reorders nor activates, so the window only takes note of its new style.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleBits(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleBits(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    return ::EnableWindow(m_hWnd, bEnable);
}

BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

void CWnd::SetWindowText(LPCSTR lpszString) {
    ::SetWindowText(m_hWnd, lpszString);
}

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLength(m_hWnd);
}

void CWnd::Invalidate(BOOL bErase) {
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::ValidateRect(LPCRECT lpRect) {
    ::ValidateRect(m_hWnd, lpRect);
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}

CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetActiveWindow() {
    return FromHandle(::SetActiveWindow(m_hWnd));
}

CWnd* CWnd::GetActiveWindow() {
    return FromHandle(::GetActiveWindow());
}

BOOL CWnd::SetForegroundWindow() {
    return ::SetForegroundWindow(m_hWnd);
}

CWnd* CWnd::GetForegroundWindow() {
    return FromHandle(::GetForegroundWindow());
}

CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}

// The thread's PreTranslateMessage becomes the modal loop's filter, the same translation Run
// applies. With no thread object, the filter answers FALSE.
int CWnd::RunModalLoop(DWORD) {
    return static_cast<int>(platform::RunModalLoop(m_hWnd, [](MSG* pMsg) -> BOOL {
        CWinThread* thread = AfxGetThread();
        return thread ? thread->PreTranslateMessage(pMsg) : FALSE;
    }));
}

void CWnd::EndModalLoop(int nResult) {
    platform::EndModalLoop(m_hWnd, nResult);
}

// Walks from the message's window up through its parents, asking each bound object in turn. The
// walk stops after hWndStop, so windows above the main window are never asked; with hWndStop null
// it climbs to the top.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* wnd = FromHandlePermanent(hWnd);
        if (wnd && wnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // OnWndMsg answers FALSE when no handler claimed the message, and then the previous or default
    // procedure gets it.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // ON_MESSAGE and ON_REGISTERED_MESSAGE entries come before the virtual handlers.
    if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message)) {
        AFX_MSGCALL call;
        call.wParam = wParam;
        call.lParam = lParam;
        *pResult = entry->pfn(this, call);
        return TRUE;
    }
    if (message == WM_CONTEXTMENU) {
        // The sending window comes from wParam and the screen point from lParam.
        OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam));
        return TRUE;
    }
    // Each handler may destroy the window and delete the object: the result
    // goes to the caller's variable, never to a member.
    switch (message) {
    case WM_CREATE:
        *pResult = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return TRUE;
    case WM_NCDESTROY:
        OnNcDestroy();
        return TRUE;
    case WM_CLOSE:
        OnClose();
        return TRUE;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return TRUE;
    case WM_COPYDATA:
        *pResult =
            OnCopyData(FromHandle(reinterpret_cast<HWND>(wParam)), reinterpret_cast<COPYDATASTRUCT*>(lParam));
        return TRUE;
    case WM_SIZE:
        // LOWORD and HIWORD give an unsigned width and height. WM_MOVE's coordinates are cast to
        // short instead, because a position may be negative.
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_MOVE:
        OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return TRUE;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return TRUE;
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        return TRUE;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return TRUE;
    case WM_ERASEBKGND: {
        // The lent DC wraps the HDC only for the duration of the handler's call.
        LentDC dc(wParam);
        *pResult = OnEraseBkgnd(&dc);
        return TRUE;
    }
    case WM_ACTIVATE:
        // LOWORD of wParam is the activation state, lParam the other window, and HIWORD whether
        // the window is minimized.
        OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
        return TRUE;
    case WM_MOUSEACTIVATE:
        *pResult =
            OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_ENABLE:
        OnEnable(static_cast<BOOL>(wParam));
        return TRUE;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return TRUE;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return TRUE;
    case WM_SETCURSOR:
        *pResult = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove(MouseFlags(wParam), CPoint(lParam));
        return TRUE;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return TRUE;
    // The wheel delta is the signed high word of wParam, for example 120 for one notch away from
    // the user.
    case WM_MOUSEWHEEL:
        *pResult = OnMouseWheel(MouseFlags(wParam), static_cast<short>(HIWORD(wParam)), CPoint(lParam));
        return TRUE;
    case WM_LBUTTONDOWN:
        OnLButtonDown(MouseFlags(wParam), CPoint(lParam));
        return TRUE;
    case WM_LBUTTONUP:
        OnLButtonUp(MouseFlags(wParam), CPoint(lParam));
        return TRUE;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(MouseFlags(wParam), CPoint(lParam));
        return TRUE;
    case WM_RBUTTONDOWN:
        OnRButtonDown(MouseFlags(wParam), CPoint(lParam));
        return TRUE;
    case WM_RBUTTONUP:
        OnRButtonUp(MouseFlags(wParam), CPoint(lParam));
        return TRUE;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(MouseFlags(wParam), CPoint(lParam));
        return TRUE;
    case WM_MBUTTONDOWN:
        OnMButtonDown(MouseFlags(wParam), CPoint(lParam));
        return TRUE;
    case WM_MBUTTONUP:
        OnMButtonUp(MouseFlags(wParam), CPoint(lParam));
        return TRUE;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_KEYUP:
        OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
        return TRUE;
    case WM_CANCELMODE:
        OnCancelMode();
        return TRUE;
    case WM_SYSCOLORCHANGE:
        OnSysColorChange();
        return TRUE;
    case WM_COMMAND:
        *pResult = 0;
        // OnCommand's answer decides whether the message counts as handled; if it is not handled,
        // DefWindowProc gets it.
        return OnCommand(wParam, lParam);
    case WM_NOTIFY:
        return OnNotify(wParam, lParam, pResult);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // The CTLCOLOR_* type is the offset from WM_CTLCOLORMSGBOX. The seven messages are
        // consecutive, so WM_CTLCOLOREDIT gives 1 and WM_CTLCOLORSTATIC gives 6.
        LentDC dc(wParam);
        *pResult = reinterpret_cast<LRESULT>(
            OnCtlColor(&dc, FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
        return TRUE;
    }
    case WM_DRAWITEM:
        // Both owner-draw messages answer TRUE, whatever the handler did.
        OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    case WM_GETDLGCODE:
        *pResult = static_cast<LRESULT>(OnGetDlgCode());
        return TRUE;
    default:
        // Messages from WM_USER up get one more chance through OnUserMessage; unhandled lower ones
        // fall to DefWindowProc.
        if (message >= WM_USER)
            return OnUserMessage(message, wParam, lParam, pResult);
        return FALSE;
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // With a super procedure saved by subclassing, the message goes to the window's own class
    // procedure; otherwise it goes to the system default.
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // Re-sends the message that WndProcThunk saved, so a handler can call Default without
    // arguments. The parameters the handler itself received are not used.
    return DefWindowProc(t_currentMessage.message, t_currentMessage.wParam, t_currentMessage.lParam);
}

void CWnd::PostNcDestroy() {}

int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}

void CWnd::OnDestroy() {
    Default();
}

void CWnd::OnNcDestroy() {
    // A thread's main window going ends the thread's message loop.
    CWinThread* thread = AfxGetThread();
    // The thread's loop ends only when its main window goes. Clearing m_pMainWnd means
    // AfxGetMainWnd no longer answers this window.
    if (thread && thread->m_pMainWnd == this) {
        ::PostQuitMessage(0);
        thread->m_pMainWnd = nullptr;
    }
    // Default runs before unbinding, so the class procedure still sees WM_NCDESTROY.
    Default();
    // Give the window its own procedure back for whatever it still receives.
    if (m_pfnSuper &&
        ::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CWnd::WndProcThunk))
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    // The class procedure is restored only while the thunk is still installed. This leaves alone
    // any procedure installed on the window after the object's.
    m_pfnSuper = nullptr;
    Detach();
    // PostNcDestroy comes last, because an object that deletes itself there, as a view does, is
    // not touched again.
    PostNcDestroy();
}

void CWnd::OnClose() {
    Default();
}

void CWnd::OnTimer(UINT_PTR) {
    Default();
}

BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnSize(UINT, int, int) {
    Default();
}

void CWnd::OnMove(int, int) {
    Default();
}

void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}

void CWnd::OnWindowPosChanging(WINDOWPOS*) {
    Default();
}

void CWnd::OnWindowPosChanged(WINDOWPOS*) {
    Default();
}

void CWnd::OnPaint() {
    Default();
}

BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}

int CWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    return static_cast<int>(Default());
}

void CWnd::OnEnable(BOOL) {
    Default();
}

void CWnd::OnSetFocus(CWnd*) {
    Default();
}

void CWnd::OnKillFocus(CWnd*) {
    Default();
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}

void CWnd::OnMouseLeave() {
    Default();
}

BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}

void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}

void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}

void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}

void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}

void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}

void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}

void CWnd::OnCancelMode() {
    Default();
}

void CWnd::OnSysColorChange() {
    Default();
}

// FALSE lets unhandled user messages go on to DefWindowProc.
BOOL CWnd::OnUserMessage(UINT, WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}

// ---- Controls: notifications, reflection and subclassing --------------------

namespace {

// The child of parent with the control id, or null.
HWND FindChildById(HWND parent, int id) {
    // Only direct children are searched, in z-order, and the first one with the id wins.
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetDlgCtrlID(child) == id)
            return child;
    return nullptr;
}

} // namespace

BOOL CWnd::Attach(HWND hWndNew) {
    // A temporary object is deleted at idle: bound, it would leave the
    // window with a dangling object.
    if (!hWndNew || m_hWnd || !::IsWindow(hWndNew) || dynamic_cast<const CTempWnd*>(this))
        return FALSE;
    std::lock_guard<std::mutex> guard(g_mapLock);
    // emplace inserts only when the id is new. An entry already held by this object counts as
    // success, while one held by another object makes Attach fail, so a window has at most one
    // bound object.
    auto [it, inserted] = g_permanentMap.emplace(HwndToId(hWndNew), this);
    if (!inserted && it->second != this)
        return FALSE;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach() {
    const HWND hWnd = m_hWnd;
    if (!hWnd)
        return nullptr;
    {
        std::lock_guard<std::mutex> guard(g_mapLock);
        auto it = g_permanentMap.find(HwndToId(hWnd));
        // The entry is erased only if it belongs to this object; another object bound to the same
        // id keeps its binding.
        if (it != g_permanentMap.end() && it->second == this)
            g_permanentMap.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Only the window's own thread may run its messages through the object.
    if (!hWnd || platform::WindowThreadId(hWnd) != GetCurrentThreadId() || !Attach(hWnd))
        return FALSE;
    // PreSubclassWindow runs right after binding and before the thunk is installed, unlike
    // creation, where it waits for WM_NCCREATE.
    PreSubclassWindow();
    const auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WndProcThunk)));
    // As in BindCreatingWindow, a window already on the thunk gets no super procedure.
    m_pfnSuper = previous == &CWnd::WndProcThunk ? nullptr : previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent || !pParent->m_hWnd)
        return FALSE;
    // The control is looked for among the parent's direct children by its id.
    const HWND control = FindChildById(pParent->m_hWnd, static_cast<int>(nID));
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd)
        return nullptr;
    // The saved procedure is given back only while the thunk is still in place. The object is then
    // unbound and the handle returned, and the window stays alive.
    if (m_pfnSuper &&
        ::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CWnd::WndProcThunk))
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    CWnd* child = FromHandlePermanent(hWndChild);
    // A control of another thread is never run from this one.
    if (!child || platform::WindowThreadId(hWndChild) != GetCurrentThreadId())
        return FALSE;
    // Reflection reuses the message WndProcThunk saved for the parent, so the child gets exactly
    // the parent's message and parameters.
    const MSG& msg = t_currentMessage;
    return child->OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const HWND control = reinterpret_cast<HWND>(lParam);
    // A control's notification is offered to the control's own object first. Only if it is not
    // handled there does it reach the parent's command routing.
    if (control && ReflectLastMsg(control))
        return TRUE;
    // Then the message maps, routed (a frame asks its view first). A menu
    // (0) or an accelerator (1) sends a plain command.
    const int code = control ? static_cast<int>(HIWORD(wParam)) : CN_COMMAND;
    return OnCmdMsg(LOWORD(wParam), code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    // A null header answers FALSE, so the message falls to DefWindowProc.
    if (!header)
        return FALSE;
    if (header->hwndFrom && ReflectLastMsg(header->hwndFrom, pResult))
        return TRUE;
    LRESULT ignored = 0;
    AFX_NOTIFY notify;
    // Handlers always get a place to write a result, even when the caller passed none.
    notify.pResult = pResult ? pResult : &ignored;
    notify.pNMHDR = header;
    // The notification code and WM_NOTIFY are packed together into nCode, which keeps notify
    // entries apart from command entries with the same id.
    return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(header->code, WM_NOTIFY)),
                    &notify, nullptr);
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
    LRESULT result = 0;
    // pWnd is null only when FromHandle found no window. The handle is then read again from the
    // saved message's lParam.
    const HWND control = pWnd ? pWnd->m_hWnd : reinterpret_cast<HWND>(t_currentMessage.lParam);
    if (control && ReflectLastMsg(control, &result))
        return reinterpret_cast<HBRUSH>(result);
    // With no reflected brush, the default procedure picks the colours.
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // A menu's item goes to the menu object that holds it.
    if (CMenu::DispatchDrawItem(lpDrawItemStruct))
        return;
    // A menu's item is not a window: it keeps the default handling.
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU &&
        ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (CMenu::DispatchMeasureItem(lpMeasureItemStruct))
        return;
    // The record names no window: the control is found by its id.
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU) {
        // Example: a WM_MEASUREITEM for id 1002 finds the direct child with id 1002 and reflects
        // the message to that child's bound object.
        const HWND control = FindChildById(m_hWnd, nIDCtl);
        if (control && ReflectLastMsg(control))
            return;
    }
    Default();
}

UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    BOOL handled = FALSE;
    switch (message) {
    case WM_COMMAND:
        handled = OnReflectedCommand(HIWORD(wParam));
        break;
    case WM_NOTIFY:
        handled = lParam ? OnReflectedNotify(reinterpret_cast<NMHDR*>(lParam), &result) : FALSE;
        break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        LentDC dc(wParam);
        const HBRUSH brush = CtlColor(&dc, message - WM_CTLCOLORMSGBOX);
        result = reinterpret_cast<LRESULT>(brush);
        // A null brush means the control leaves colouring to its parent, which then carries on
        // with Default.
        handled = brush ? TRUE : FALSE;
        break;
    }
    default:
        break;
    }
    // The result is written only when the message was handled, so an unhandled reflection leaves
    // the caller's value as it was.
    if (handled && pResult)
        *pResult = result;
    return handled;
}

// Id 0, with the code packed next to WM_REFLECT_BASE + WM_COMMAND, selects the control's own
// reflect entries. This keeps them apart from the command entries the control would handle as a
// parent.
BOOL CWnd::OnReflectedCommand(UINT nCode) {
    // ON_CONTROL_REFLECT entries of the control's message map.
    return OnCmdMsg(0, static_cast<int>(MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND)), nullptr, nullptr);
}

BOOL CWnd::OnReflectedNotify(NMHDR* pNMHDR, LRESULT* pResult) {
    // ON_NOTIFY_REFLECT entries of the control's message map.
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    return OnCmdMsg(0, static_cast<int>(MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY)), &notify, nullptr);
}

// By default a control offers no brush, so reflected colour messages fall back to the parent.
HBRUSH CWnd::CtlColor(CDC*, UINT) {
    return nullptr;
}

// ---- end of the controls block ----------------------------------------------

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    static std::mutex lock;
    static std::set<std::string> names; // the returned pointers stay valid
    // The buffer holds the prefix, the hex style and three pointers, with room to spare.
    char name[96];
    // The name is built from the style and the three handles, so identical requests share one
    // class. Example: a second call with the same style, cursor, brush and icon finds the name in
    // names and registers nothing.
    std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                  static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    std::lock_guard<std::mutex> guard(lock);
    auto it = names.find(name);
    if (it != names.end())
        return it->c_str();
    WNDCLASS windowClass;
    windowClass.style = nClassStyle;
    // Windows of these classes start on DefWindowProc, and objects take over through the thunk the
    // creation hook installs.
    windowClass.lpfnWndProc = &::DefWindowProc;
    windowClass.hCursor = hCursor;
    windowClass.hbrBackground = hbrBackground;
    windowClass.hIcon = hIcon;
    windowClass.lpszClassName = name;
    // A class already registered under the same name counts as success.
    if (!::RegisterClass(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;
    // The name is remembered only after a successful registration. The set's own string is
    // returned, so the pointer outlives this call's buffer.
    return names.insert(name).first->c_str();
}

// ---- Frames, views and message maps ----

CFrameWnd* CWnd::GetParentFrame() const {
    if (!m_hWnd)
        return nullptr;
    // Climbs the parents, skipping unbound windows and non-frames, and answers the nearest frame
    // object; a window with no frame above it answers null.
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* wnd = FromHandlePermanent(hWnd);
        if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(wnd);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd))
                           ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this))
                           : GetParentFrame();
    // Keeps climbing from frame to enclosing frame, so a frame nested inside another frame ends at
    // the outermost one.
    while (frame) {
        CFrameWnd* outer = frame->GetParentFrame();
        if (!outer)
            break;
        frame = outer;
    }
    return frame;
}

namespace {

void SendToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
    for (HWND child = ::GetWindow(hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // With bOnlyPerm only windows bound to an object get the message, though the descent still
        // passes through unbound windows.
        if (!bOnlyPerm || CWnd::FromHandlePermanent(child))
            ::SendMessage(child, message, wParam, lParam);
        // The child may have gone while it handled the message.
        if (bDeep && ::IsWindow(child) && ::GetWindow(child, GW_CHILD))
            SendToDescendants(child, message, wParam, lParam, bDeep, bOnlyPerm);
        // A child that destroyed itself has no next sibling to ask, so the walk over this level
        // stops there.
        if (!::IsWindow(child))
            break;
    }
}

HWND FindChildWithId(HWND hWnd, int nID) {
    for (HWND child = ::GetWindow(hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetDlgCtrlID(child) == nID)
            return child;
    return nullptr;
}

HWND FindDescendantWithId(HWND hWnd, int nID, BOOL bOnlyPerm) {
    // Search order: first a direct child with the id, preferring that child's own descendant with
    // the same id; failing that, a depth-first search through each child's subtree. Example: a
    // child with id 5 that holds another window with id 5 answers the inner one.
    if (HWND child = FindChildWithId(hWnd, nID)) {
        // A child's own descendant with the same id (a splitter's first pane) wins.
        if (::GetWindow(child, GW_CHILD))
            if (HWND inner = FindDescendantWithId(child, nID, bOnlyPerm))
                return inner;
        // With bOnlyPerm an unbound child with the id is passed over, and the search goes on in
        // the subtrees.
        if (!bOnlyPerm || CWnd::FromHandlePermanent(child))
            return child;
    }
    for (HWND child = ::GetWindow(hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetWindow(child, GW_CHILD))
            if (HWND inner = FindDescendantWithId(child, nID, bOnlyPerm))
                return inner;
    return nullptr;
}

} // namespace

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
    if (m_hWnd)
        SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
    if (!m_hWnd)
        return nullptr;
    // When nothing matches, FromHandle of a null handle answers null.
    return FromHandle(FindDescendantWithId(m_hWnd, nID, bOnlyPerm));
}
// ---- Dialog windows and their controls ----

BOOL CWnd::CreateDlgWindow(const platform::res::DialogTemplate& dialogTemplate, HWND hWndParent, HINSTANCE hInst,
                           bool bModal) {
    // Uses the same binding scheme as CreateEx: the creation hook binds the dialog's window to
    // this object before its first message.
    static const bool hookInstalled = (platform::SetWindowCreateHook(&CWnd::BindCreatingWindow), true);
    (void)hookInstalled;
    CWnd* outer = t_creating;
    t_creating = this;
    // A modal dialog is made by platform::CreateModalDialog and a modeless one by
    // CreateDialogIndirectParam, both with no dialog procedure and 0 as the parameter.
    HWND hWnd = bModal ? platform::CreateModalDialog(hInst, dialogTemplate, hWndParent, nullptr, 0)
                       : ::CreateDialogIndirectParam(hInst, &dialogTemplate, hWndParent, nullptr, 0);
    const bool neverBound = t_creating == this;
    t_creating = outer;
    if (neverBound) {
        // No window was made, so PostNcDestroy runs just as it does for a failed CreateEx.
        PostNcDestroy();
        return FALSE;
    }
    return hWnd ? TRUE : FALSE;
}

BOOL CWnd::CreateDlg(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
    const platform::res::DialogTemplate* dialogTemplate = platform::res::FindDialogTemplate(lpszTemplateName);
    if (!dialogTemplate) {
        // A missing template is reported on standard error and ends like any failed creation, with
        // PostNcDestroy.
        std::fprintf(stderr, "dialog template %s not found\n", platform::res::ResourceKey(lpszTemplateName).c_str());
        PostNcDestroy();
        return FALSE;
    }
    return CreateDlgIndirect(dialogTemplate, pParentWnd);
}

BOOL CWnd::CreateDlgIndirect(const platform::res::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd,
                             HINSTANCE hInst) {
    if (!lpDialogTemplate) {
        PostNcDestroy();
        return FALSE;
    }
    return CreateDlgWindow(*lpDialogTemplate, pParentWnd ? pParentWnd->m_hWnd : nullptr, hInst, false);
}

CWnd* CWnd::GetDlgItem(int nID) const {
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

void CWnd::SetDlgItemText(int nID, LPCSTR lpszString) {
    ::SetDlgItemText(m_hWnd, nID, lpszString);
}

int CWnd::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const {
    return static_cast<int>(::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount));
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
}

void CWnd::MapDialogRect(LPRECT lpRect) const {
    ::MapDialogRect(m_hWnd, lpRect);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    const DWORD style = GetStyle();
    RECT rect;
    ::GetWindowRect(m_hWnd, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // The screen is the fallback area in case SPI_GETWORKAREA fails; otherwise the work area,
    // which excludes the taskbar, replaces it.
    RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    RECT around = area;
    HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
    // A child is centred in its parent's client rectangle, in client coordinates, and is not
    // clamped. A top-level window is centred on pAlternateOwner or else its owner, when that
    // window is visible and not minimized; otherwise it is centred on the work area.
    if (style & WS_CHILD) {
        HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &around);
        area = around;
    } else {
        if (!center)
            center = ::GetWindow(m_hWnd, GW_OWNER);
        if (center && ::IsWindowVisible(center) && !::IsIconic(center))
            ::GetWindowRect(center, &around);
    }
    // Example: a 200x100 window over a 1000x800 area at (0,0) gets x = 400 and y = 350.
    int x = around.left + (around.right - around.left - width) / 2;
    int y = around.top + (around.bottom - around.top - height) / 2;
    if (!(style & WS_CHILD)) {
        // A top-level window is pushed back inside the work area. A window centred on an owner
        // near the right edge moves left until its right side meets area.right, and one wider than
        // the area is placed at area.left.
        x = std::max<int>(area.left, std::min<int>(x, area.right - width));
        y = std::max<int>(area.top, std::min<int>(y, area.bottom - height));
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
    if (!lpszCaption) {
        CWinApp* app = AfxGetApp();
        // A null caption becomes the application's name, which may itself be null.
        lpszCaption = app ? app->m_pszAppName : nullptr;
    }
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

// ---- end of dialog windows ----
