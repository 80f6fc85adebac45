#pragma once
// CHtmlView, the class library's web browser view: a window that shows a web
// page. Pages are fetched on worker threads (never on the window's thread),
// laid out with litehtml and drawn with our GDI; the page's style sheets and
// pictures follow the same way. Links are clickable, a long page scrolls with
// the wheel, the keys and the scroll bar on the right. Scripts do not run: a
// "javascript:" link does nothing.
//
// A link to a web page with the target "_blank" (or "_new") opens in the
// user's browser instead, with no event here.
//
// Events, each a virtual a derived view overrides: OnBeforeNavigate2 before
// every navigation (Navigate, Navigate2, a clicked link; a cancelled one goes
// nowhere), OnNavigateComplete2 once the page has arrived, OnDocumentComplete
// once it and its style sheets and pictures are all in (or have failed), and
// OnNavigateError when the page cannot be had (an HTTP status of 400 or more,
// or one of the INET_E_ codes below); unless cancelled, an error page of our
// own is shown then, and no document completes.

#include <litehtml/litehtml.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/Wnd.h"
#include "platform/web/ByteArray.h"
#include "platform/web/FetchQueue.h"
#include "platform/web/HtmlElement.h"
#include "platform/web/PageContainer.h"

// Navigation flags (accepted; the view keeps no history or cache to steer).
#define navOpenInNewWindow 0x1
#define navNoHistory 0x2
#define navNoReadFromCache 0x4
#define navNoWriteToCache 0x8

// Status codes of OnNavigateError that are not HTTP statuses.
#define INET_E_RESOURCE_NOT_FOUND 0x800C0005L
#define INET_E_DOWNLOAD_FAILURE 0x800C0008L
#define INET_E_CONNECTION_TIMEOUT 0x800C000BL
#define INET_E_UNKNOWN_PROTOCOL 0x800C000DL

// The view's base class, named here only: base becomes CView.
#define QORV_HTMLVIEW_BASE CWnd
using CHtmlViewBase = QORV_HTMLVIEW_BASE;

class CHtmlView : public CHtmlViewBase {
    DECLARE_DYNCREATE(CHtmlView)
public:
    CHtmlView();
    ~CHtmlView() override;

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;

    // Navigation. The headers are "\r\n"-separated lines; with post data the
    // page is asked for with a POST of those bytes.
    void Navigate(LPCSTR lpszURL, DWORD dwFlags = 0, LPCSTR lpszTargetFrameName = nullptr,
                  LPCSTR lpszHeaders = nullptr, LPVOID lpvPostData = nullptr, DWORD dwPostDataLen = 0);
    void Navigate2(LPCSTR lpszURL, DWORD dwFlags = 0, LPCSTR lpszTargetFrameName = nullptr,
                   LPCSTR lpszHeaders = nullptr, LPVOID lpvPostData = nullptr, DWORD dwPostDataLen = 0);
    void Navigate2(LPCSTR lpszURL, DWORD dwFlags, const CByteArray& baPostedData,
                   LPCSTR lpszTargetFrameName = nullptr, LPCSTR lpszHeaders = nullptr);
    // Stops the downloads of the page being loaded.
    void Stop();
    // The page shown (after redirects), and its title.
    std::string GetLocationURL() const { return m_location; }
    std::string GetLocationName() const;
    // TRUE while a page or its pictures are being fetched.
    BOOL GetBusy() const;

    // The elements of the page in document order, and its links (the <a>
    // and <area> elements with an href).
    std::vector<CHtmlElement> GetAllElements() const;
    std::vector<CHtmlElement> GetLinks() const;

    // Scrolling: the page's offset shown at the top of the window, its height.
    int GetScrollY() const { return m_scrollY; }
    void ScrollTo(int y);
    int GetDocumentHeight() const;

    // Events.
    virtual void OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName,
                                   CByteArray& baPostedData, LPCSTR lpszHeaders, BOOL* pbCancel);
    virtual void OnNavigateComplete2(LPCSTR strURL);
    virtual void OnDocumentComplete(LPCSTR lpszURL);
    virtual void OnNavigateError(LPCSTR lpszURL, LPCSTR lpszFrame, DWORD dwError, BOOL* pbCancel);
    virtual void OnTitleChange(LPCSTR lpszText);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // A view deletes itself once its window is gone.
    void PostNcDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCaptureChanged(CWnd* pWnd) override;

private:
    struct Pending {
        enum class Kind { Page, Resource };
        Kind kind = Kind::Page;
        std::string url;
        platform::web::ResourceKind resource = platform::web::ResourceKind::Image;
    };

    // post: the bytes of a POST, null for a GET.
    void BeginNavigation(const std::string& url, DWORD flags, const std::string& target, const std::string& headers,
                         const std::vector<uint8_t>* post);
    // A URL of a place in the page shown scrolls there; false for any other.
    bool ScrollToFragment(const std::string& url);
    void TakeFetchResults();
    void OnPageArrived(const std::string& requested, const platform::web::HttpResponse& response);
    void OnResourceArrived(const Pending& pending, const platform::web::FetchResult& result);
    void FailNavigation(const std::string& url, DWORD status);
    void ShowDocument(const std::string& html);
    void RequestResource(const std::string& url, platform::web::ResourceKind kind);
    void AnchorClicked(const std::string& url, const std::string& target);
    void CheckComplete();
    void LayOut();

    // Geometry of the window: the page's part, the scroll bar and its thumb.
    RECT PageRect() const;
    RECT ScrollBarRect() const;
    RECT ThumbRect() const;
    bool HasScrollBar() const;
    int MaxScroll() const;
    int PageStep() const;
    void DrawScrollBar(HDC dc) const;

    platform::web::PageContainer m_container;
    litehtml::context m_context;
    std::shared_ptr<litehtml::document> m_document;
    std::unique_ptr<platform::web::FetchQueue> m_fetches;
    std::map<uint64_t, Pending> m_pending;
    uint64_t m_nextFetch = 1;

    std::string m_location;
    std::string m_frame;
    std::string m_html;
    bool m_pageLoaded = false;
    bool m_completed = false;
    int m_width = 0;
    int m_height = 0;
    int m_scrollY = 0;
    // Dragging the thumb: the mouse's distance from the thumb's top.
    bool m_dragging = false;
    int m_dragOffset = 0;
    bool m_tracking = false;
    // Counts navigations, so that an event handler that navigates again is
    // noticed by the code that called it.
    uint64_t m_navigation = 0;
};
