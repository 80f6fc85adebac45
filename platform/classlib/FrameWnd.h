#pragma once
// CFrameWnd, the frame of a document's views: a top-level window whose client
// area holds control bars along its edges and one pane (a view or a splitter,
// id AFX_IDW_PANE_FIRST) in the rest. It makes its client area from a
// document template's creation context, keeps the active view, routes
// commands (active view, its document, the frame, the application) and closes
// the application when it is the main window.
//
// A frame is a heap object: it deletes itself when its window is gone.

#include <string>

#include "platform/classlib/CreateContext.h"
#include "platform/classlib/FrameIds.h"
#include "platform/classlib/Wnd.h"

class CDocument;
class CView;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
    DECLARE_MESSAGE_MAP()
public:
    CFrameWnd() = default;

    // CW_USEDEFAULT for the place and size.
    static const CRect rectDefault;

    // The frame's window; the title becomes the frame's title. Frames have no
    // menu bar here (the client's remove theirs), so lpszMenuName is not used.
    using CWnd::Create;
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // The frame of a template: nIDResource names its resources; the title is
    // the application's name until the program sets its own.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // Shows the frame (nCmdShow -1: normal when hidden, restored when
    // minimised) and brings it to the top.
    virtual void ActivateFrame(int nCmdShow = -1);
    // Control bars along the edges in their z-order, then the pane in the rest.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // The first pane becomes the active view when there is none; with
    // bMakeVisible every view gets its initial update and the frame is shown
    // with the application's show command when it is the main window.
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // The window title: the frame's title, with FWS_ADDTOTITLE and a document
    // the document's title after it.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }
    const std::string& GetTitle() const { return m_strTitle; }

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();

    // The active view (and its document) first, then the frame, then the
    // application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    UINT m_nIDHelp = 0;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The pane of the client area: by default a view of the context's class.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // A view of the context's view class as a child with the id; null when
    // it cannot be made.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // Asks the document; the main window closes every document (and with it
    // the frame); another frame is destroyed.
    void OnClose() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void PostNcDestroy() override;

    CView* m_pViewActive = nullptr;
    std::string m_strTitle;

private:
    BOOL m_bInRecalcLayout = FALSE;
};
