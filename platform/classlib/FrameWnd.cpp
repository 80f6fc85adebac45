/*
 * Implements the document frame. Create and LoadFrame make the window, OnCreate builds the client
 * pane from the creation context, and RecalcLayout gives each visible control bar its place before
 * the pane gets the remaining area. InitialUpdateFrame picks the active view, sends the initial
 * update and shows the frame. Command routing, focus and the title all follow the active view
 * pointer that SetActiveView keeps. OnClose asks the document, then either closes every document
 * (main window) or destroys just this frame, and PostNcDestroy deletes the object.
 */
#include "platform/classlib/FrameWnd.h"

#include "platform/classlib/ControlBar.h"
#include "platform/classlib/DocTemplate.h"
#include "platform/classlib/Document.h"
#include "platform/classlib/View.h"
#include "platform/classlib/WinApp.h"
#include "platform/gdi/SystemMetrics.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {

// Moves a child only when its rectangle (in the parent's client area) changes.
void PlaceChild(CWnd* child, const CRect& rect) {
    // The window rectangle is in screen coordinates, so it is converted to the parent's client
    // coordinates before comparing. Skipping equal rectangles avoids needless moves and repaints.
    CRect current;
    child->GetWindowRect(&current);
    if (CWnd* parent = child->GetParent())
        parent->ScreenToClient(&current);
    if (current != rect)
        child->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR, DWORD dwExStyle, CCreateContext* pContext) {
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    // Only rect.left is tested. With rectDefault, all four position and size arguments become
    // CW_USEDEFAULT so the system places the frame.
    const bool useDefault = rect.left == CW_USEDEFAULT;
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, useDefault ? CW_USEDEFAULT : rect.left,
                    useDefault ? CW_USEDEFAULT : rect.top,
                    useDefault ? CW_USEDEFAULT : rect.right - rect.left,
                    useDefault ? CW_USEDEFAULT : rect.bottom - rect.top,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, pContext);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    CWinApp* app = AfxGetApp();
    const char* title = app && app->m_pszAppName ? app->m_pszAppName : "";
    // The title is the application's name, or empty when there is no application or name.
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext))
        return FALSE;  // the object is gone (PostNcDestroy)
    // A frame made without a template updates its views at once.
    if (!pContext)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // A frame without a class gets one registered with double clicks, the arrow cursor and the
    // button-face background (the system colour index plus one). A failed registration fails
    // creation.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    return cs.lpszClass ? TRUE : FALSE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // lpCreateParams carries the context given to CreateEx. Returning -1 makes window creation
    // fail.
    auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (!OnCreateClient(lpCreateStruct, context))
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    // Without a context or a view class the client area stays empty, and that is not a failure.
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) ? TRUE : FALSE;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    // The class must derive from CWnd because the new object is cast to CWnd and created as a
    // child window.
    if (!pContext || !pContext->m_pNewViewClass || !pContext->m_pNewViewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)))
        return nullptr;
    auto* view = static_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
    if (!view)
        return nullptr;
    // A view that fails to be made deletes itself (PostNcDestroy).
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    return view;
}

void CFrameWnd::RecalcLayout(BOOL) {
    // The flag stops a nested call while children are being placed. Before the window exists there
    // is nothing to lay out.
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    CRect rest;
    GetClientRect(&rest);
    // Each visible control bar, in z-order, gets its rectangle from TakeFrameSpace given the area
    // still free. Children without a CControlBar object are skipped.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd* wnd = FromHandlePermanent(child);
        if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CControlBar)) && wnd->IsWindowVisible())
            PlaceChild(wnd, static_cast<CControlBar*>(wnd)->TakeFrameSpace(rest));
    }
    // The pane is the first child with id AFX_IDW_PANE_FIRST. A pane with no class library object
    // is moved by its handle instead.
    if (HWND pane = ::GetWindow(m_hWnd, GW_CHILD)) {
        for (; pane; pane = ::GetWindow(pane, GW_HWNDNEXT))
            if (::GetDlgCtrlID(pane) == AFX_IDW_PANE_FIRST)
                break;
        if (CWnd* wnd = pane ? FromHandlePermanent(pane) : nullptr)
            PlaceChild(wnd, rest);
        else if (pane)
            ::SetWindowPos(pane, nullptr, rest.left, rest.top, rest.Width(), rest.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A minimised frame keeps its layout, since the reported size is zero then.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    // The value -1 means "choose": a hidden frame is shown normal, a minimised one is restored,
    // and a visible normal one is left as it is.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    if (IsWindowVisible() && !IsIconic())
        BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible) {
    CView* view = nullptr;
    // An existing active view is kept. Otherwise the first pane becomes active, without
    // notification, if it is a CView.
    if (!GetActiveView()) {
        CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) {
            view = static_cast<CView*>(pane);
            SetActiveView(view, FALSE);
        }
    }
    if (bMakeVisible) {
        // The handle is saved because an initial update may destroy the frame, which deletes this
        // object. After that, no member may be touched.
        const HWND self = m_hWnd;
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (!::IsWindow(self))
            return;
        if (view)
            view->OnActivateFrame(WA_INACTIVE, this);
        int nCmdShow = -1;
        CWinApp* app = AfxGetApp();
        // Only the main window uses the application's show command, and only once. It is reset to
        // -1 so that later frames use ActivateFrame's own choice.
        if (app && app->m_pMainWnd == this) {
            nCmdShow = app->m_nCmdShow;
            app->m_nCmdShow = -1;  // only the first frame is shown that way
        }
        ActivateFrame(nCmdShow);
        // The view is told of activation only if it is still the active view after the frame is
        // shown.
        if (view && GetActiveView() == view)
            view->OnActivateView(TRUE, view, view);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    // With FWS_ADDTOTITLE, frame title "App" and document title "Doc1" give "App - Doc1", or "Doc1
    // - App" with FWS_PREFIXTITLE. An empty frame title gives just "Doc1".
    std::string text = m_strTitle;
    CDocument* document = GetActiveDocument();
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && document && !document->GetTitle().empty()) {
        if (GetStyle() & FWS_PREFIXTITLE)
            text = document->GetTitle() + (text.empty() ? "" : " - " + text);
        else
            text = (text.empty() ? "" : text + " - ") + document->GetTitle();
    }
    char current[512] = {};
    GetWindowText(current, sizeof current);
    // The text is set only when it differs. A current title longer than the buffer is cut short
    // and so compares different.
    if (text != current)
        SetWindowText(text.c_str());
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* old = m_pViewActive;
    if (pViewNew == old)
        return;
    // The new view is stored before the old one is told, so handlers see the new active view. The
    // new view is told only if the old view's handler did not change the active view again.
    m_pViewActive = pViewNew;
    if (bNotify && old)
        old->OnActivateView(FALSE, pViewNew, old);
    if (bNotify && pViewNew && m_pViewActive == pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Commands go to the active view first (which passes them on to its document), then to the
    // frame's own map, then to the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    // Focus given to the frame passes on to the active view once that view has a window.
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnClose() {
    CDocument* document = GetActiveDocument();
    // The document may refuse, which leaves the frame open.
    if (document && !document->CanCloseFrame(this))
        return;
    // Closing every document may destroy this frame and delete the object. The saved handle shows
    // whether DestroyWindow is still needed.
    const HWND self = m_hWnd;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The application's close: every document goes, and with it its frames.
        app->CloseAllDocuments(FALSE);
        if (!::IsWindow(self))
            return;
    } else if (document) {
        document->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::PostNcDestroy() {
    // Frames live on the heap; after this the object must not be used.
    delete this;
}
