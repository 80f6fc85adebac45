#pragma once
// CView, a child window that shows a document inside a frame (or a splitter
// pane). It joins its document when it is created from a creation context,
// draws through OnDraw, is brought up to date by OnInitialUpdate and OnUpdate,
// becomes the frame's active view when clicked, and deletes itself when its
// window is gone.

#include "platform/classlib/CreateContext.h"
#include "platform/classlib/Wnd.h"

class CDocument;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
    DECLARE_MESSAGE_MAP()
public:
    // Leaves its document (which may close when it was the last view).
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    // What the view shows, drawn into the paint context.
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC);
    // Once, when the frame has made its views: OnUpdate by default.
    virtual void OnInitialUpdate();
    // The document changed: the whole view is invalidated by default.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // The view became (or stopped being) the frame's active view: it takes
    // the focus unless the focus is already inside it.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

    // The view's own map, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    CView() = default;

    // A view's window gets the class library's view class; WS_BORDER becomes
    // a sunken client edge.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnPaint() override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;

    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

    CDocument* m_pDocument = nullptr;
    // The creation context of a view whose window is made by other means
    // than CreateEx's parameter (a form view's dialog); used by OnCreate.
    CCreateContext* m_pCreateContext = nullptr;

private:
    friend class CDocument;
};
