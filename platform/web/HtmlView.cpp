/*
 * Implements a web view that draws pages with litehtml while raising the navigation events of a
 * browser control. A navigation bumps m_navigation, cancels all downloads and records the page
 * request in m_pending under a fresh id. The FetchQueue's workers post kFetchDoneMessage, so
 * WindowProc drains the answers on the window's own thread. An arriving page is built into a
 * document whose container requests pictures and style sheets through RequestResource. Once the
 * page is shown and m_pending is empty, OnDocumentComplete fires once. Scrolling, the scroll bar
 * and painting are done by hand over the laid-out document.
 */
#include "platform/web/HtmlView.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Gbk.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/Paint.h"
#include "platform/web/MasterStyle.h"
#include "platform/web/PageText.h"
#include "platform/web/Shell.h"
#include "platform/web/WebLog.h"

IMPLEMENT_DYNCREATE(CHtmlView, QORV_HTMLVIEW_BASE)

namespace {

// Posted by the view's downloads to the view when answers are waiting; far
// from the application's own WM_APP messages, and never passed on to them.
constexpr UINT kFetchDoneMessage = WM_APP + 0x3F00;

// Scrolling steps: a line of text, three lines for a notch of the wheel.
constexpr int kLinePixels = 16;
constexpr int kWheelLines = 3;
// The thumb never gets shorter than this, unless the whole track is shorter.
constexpr int kMinThumbPixels = 16;

// Only '<' and '&' are replaced. The GBK text is turned into UTF-8 because ShowDocument builds
// documents from UTF-8.
std::string ErrorPage(const std::string& url) {
    std::string escaped;
    for (char c : url)
        escaped += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
    return platform::GbkToUtf8("<html><body><h3>无法显示该网页</h3><p>" + escaped + "</p></body></html>");
}

// Chooses the code handed to OnNavigateError: the HTTP status when a server answered (404, say), a
// timeout code, unknown-protocol for non-web schemes, and not-found for any other failure.
DWORD ErrorStatus(const std::string& url, const platform::web::HttpResponse& response) {
    using platform::web::FetchOutcome;
    if (response.outcome == FetchOutcome::Answered)
        return static_cast<DWORD>(response.status);
    if (response.outcome == FetchOutcome::TimedOut)
        return static_cast<DWORD>(INET_E_CONNECTION_TIMEOUT);
    if (!platform::web::IsWebUrl(url))
        return static_cast<DWORD>(INET_E_UNKNOWN_PROTOCOL);
    return static_cast<DWORD>(INET_E_RESOURCE_NOT_FOUND);
}

// Any about: URL counts, not only about:blank.
bool IsBlankUrl(const std::string& url) {
    return platform::web::UrlScheme(url) == "about";
}

// Walks depth-first, parents before children. Nodes without a tag name are not listed, but their
// children are still walked.
void CollectElements(const litehtml::element::ptr& element, std::vector<CHtmlElement>& out, bool linksOnly) {
    if (!element)
        return;
    const char* tag = element->get_tagName();
    if (tag && *tag) {
        const bool link = (litehtml::t_strcasecmp(tag, "a") == 0 || litehtml::t_strcasecmp(tag, "area") == 0) &&
                          element->get_attr("href");
        if (!linksOnly || link)
            out.emplace_back(element);
    }
    for (size_t i = 0; i < element->get_children_count(); ++i)
        CollectElements(element->get_child(static_cast<int>(i)), out, linksOnly);
}

} // namespace

CHtmlView::CHtmlView() {
    m_context.load_master_stylesheet(platform::web::MasterStyleSheet());
    // The container calls back into this view whenever the document asks for a resource or a link
    // is clicked.
    m_container.onRequest = [this](const std::string& url, platform::web::ResourceKind kind) {
        RequestResource(url, kind);
    };
    m_container.onAnchorClick = [this](const std::string& url, const std::string& target) {
        AnchorClicked(url, target);
    };
}

// The workers are joined before the document is released.
CHtmlView::~CHtmlView() {
    if (m_fetches)
        m_fetches->Stop();
    m_document.reset();
}

BOOL CHtmlView::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    // WS_CHILD and WS_CLIPCHILDREN are always added to the caller's style.
    return CHtmlViewBase::Create(lpszClassName, lpszWindowName, dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect,
                                 pParentWnd, nID, pContext);
}

int CHtmlView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CHtmlViewBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    HWND window = m_hWnd;
    // The notifier captures the window handle, not this: it runs on worker threads and only posts,
    // so the view's state is touched only when the message is handled on the window's thread.
    m_fetches = std::make_unique<platform::web::FetchQueue>([window] { ::PostMessage(window, kFetchDoneMessage, 0, 0); });
    return 0;
}

void CHtmlView::PostNcDestroy() {
    // The view deletes itself once its window is destroyed, so it has to be created with new.
    delete this;
}

// Navigation -----------------------------------------------------------------

void CHtmlView::Navigate(LPCSTR lpszURL, DWORD dwFlags, LPCSTR lpszTargetFrameName, LPCSTR lpszHeaders,
                         LPVOID lpvPostData, DWORD dwPostDataLen) {
    Navigate2(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders, lpvPostData, dwPostDataLen);
}

void CHtmlView::Navigate2(LPCSTR lpszURL, DWORD dwFlags, LPCSTR lpszTargetFrameName, LPCSTR lpszHeaders,
                          LPVOID lpvPostData, DWORD dwPostDataLen) {
    const std::string url = lpszURL ? lpszURL : "";
    // javascript: URLs are dropped before OnBeforeNavigate2 is raised.
    if (platform::web::UrlScheme(url) == "javascript")
        return; // scripts do not run
    CByteArray post;
    // The bytes are copied into a CByteArray because the handler takes it by non-const reference;
    // the bytes sent are the ones it holds after the handler returns.
    if (lpvPostData && dwPostDataLen) {
        post.SetSize(dwPostDataLen);
        std::memcpy(post.GetData(), lpvPostData, dwPostDataLen);
    }
    const std::string target = lpszTargetFrameName ? lpszTargetFrameName : "";
    const std::string headers = lpszHeaders ? lpszHeaders : "";
    BOOL cancel = FALSE;
    OnBeforeNavigate2(url.c_str(), dwFlags, target.c_str(), post, headers.c_str(), &cancel);
    if (cancel)
        return;
    // Only a navigation without post data may become a jump inside the page already shown.
    if (!lpvPostData && ScrollToFragment(url))
        return;
    std::vector<uint8_t> body;
    if (post.GetSize())
        body.assign(post.GetData(), post.GetData() + post.GetSize());
    // A non-null post pointer makes a POST even with a length of zero, with an empty body.
    BeginNavigation(url, dwFlags, target, headers, lpvPostData ? &body : nullptr);
}

bool CHtmlView::ScrollToFragment(const std::string& url) {
    const size_t hash = url.find('#');
    if (!m_document || !m_pageLoaded || hash == std::string::npos ||
        url.compare(0, hash, m_location, 0, m_location.find('#')) != 0)
        return false;
    // A place in the page shown: no download, the page scrolls there.
    const std::string name = platform::GbkToUtf8(url.substr(hash + 1));
    litehtml::element::ptr place;
    // The name is pasted into a CSS selector, so names holding selector characters are not looked
    // up and the page goes to the top.
    if (!name.empty() && name.find_first_of("\"'[]#.:, >+~()") == std::string::npos) {
        place = m_document->root()->select_one("#" + name);
        if (!place)
            place = m_document->root()->select_one("a[name=\"" + name + "\"]");
    }
    // An unknown or empty fragment scrolls to the top, and true is still returned, so no download
    // starts.
    ScrollTo(place ? place->get_placement().y : 0);
    return true;
}

void CHtmlView::Navigate2(LPCSTR lpszURL, DWORD dwFlags, const CByteArray& baPostedData, LPCSTR lpszTargetFrameName,
                          LPCSTR lpszHeaders) {
    // An empty array has a null data pointer, so navigating with it is a GET rather than a POST.
    Navigate2(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders, const_cast<BYTE*>(baPostedData.GetData()),
              static_cast<DWORD>(baPostedData.GetSize()));
}

void CHtmlView::BeginNavigation(const std::string& url, DWORD flags, const std::string& target,
                                const std::string& headers, const std::vector<uint8_t>* post) {
    if (!m_fetches)
        return;
    // Handlers that run later compare against this counter to notice they were overtaken. Answers
    // of the cancelled downloads still arrive but find no entry in m_pending and are dropped.
    ++m_navigation;
    m_fetches->CancelAll();
    m_pending.clear();
    m_frame = target;
    m_pageLoaded = false;
    m_completed = false;
    const uint64_t id = m_nextFetch++;
    // The resource kind is not used for a page entry.
    m_pending[id] = Pending{Pending::Kind::Page, url, platform::web::ResourceKind::Image};
    if (!platform::web::IsWebUrl(url)) {
        // about:blank opens an empty page; any other scheme fails, a moment
        // later, as a page that cannot be had.
        platform::web::FetchResult result{id, {}, nullptr};
        if (IsBlankUrl(url)) {
            result.response.outcome = platform::web::FetchOutcome::Answered;
            result.response.status = 200;
            result.response.url = url;
        } else {
            result.response.error = "unknown protocol";
        }
        // Even the answer made here arrives through the queue's message, after Navigate2 has
        // returned, just like a downloaded page.
        m_fetches->Deliver(std::move(result));
        return;
    }
    platform::web::HttpRequest request;
    request.url = url;
    request.reload = (flags & navNoReadFromCache) != 0;
    size_t start = 0;
    // Headers are split on CR or LF, and empty pieces are skipped: "A: 1\r\nB: 2\r\n" gives
    // exactly two headers.
    while (start < headers.size()) {
        size_t end = headers.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = headers.size();
        if (end > start)
            request.headers.push_back(headers.substr(start, end - start));
        start = end + 1;
    }
    if (post) {
        request.post = true;
        request.body = *post;
    }
    m_fetches->Start(id, std::move(request));
}

void CHtmlView::Stop() {
    if (m_fetches)
        m_fetches->CancelAll();
    // Cleared so late answers are dropped; OnDocumentComplete then does not follow for the page
    // that was stopped.
    m_pending.clear();
}

std::string CHtmlView::GetLocationName() const {
    // The title is the container's caption, or the location when the page has no caption.
    return m_container.Caption().empty() ? m_location : m_container.Caption();
}

// Busy while any page or resource id is still awaited.
BOOL CHtmlView::GetBusy() const {
    return m_pending.empty() ? FALSE : TRUE;
}

void CHtmlView::TakeFetchResults() {
    if (!m_fetches)
        return;
    for (platform::web::FetchResult& result : m_fetches->TakeResults()) {
        auto it = m_pending.find(result.id);
        if (it == m_pending.end())
            continue; // of a page that has been left
        const Pending pending = it->second;
        // The entry is copied and erased before it is handled, because a handler may navigate and
        // clear m_pending.
        m_pending.erase(it);
        if (pending.kind == Pending::Kind::Page)
            OnPageArrived(pending.url, result.response);
        else
            OnResourceArrived(pending, result);
    }
}

void CHtmlView::FailNavigation(const std::string& url, DWORD status) {
    // The handler below may start another navigation or destroy the window; either one stops the
    // error page from being shown.
    const uint64_t navigation = m_navigation;
    BOOL cancel = FALSE;
    OnNavigateError(url.c_str(), m_frame.c_str(), status, &cancel);
    if (cancel || navigation != m_navigation || !m_hWnd)
        return;
    m_location = url;
    m_container.Resources().clear();
    m_html = ErrorPage(url);
    m_scrollY = 0;
    ShowDocument(m_html);
}

void CHtmlView::OnPageArrived(const std::string& requested, const platform::web::HttpResponse& response) {
    // An about: page skips the success check and shows as an empty document.
    const bool blank = IsBlankUrl(requested);
    if (!blank && !response.Succeeded()) {
        FailNavigation(requested, ErrorStatus(requested, response));
        return;
    }
    const uint64_t navigation = m_navigation;
    // The location is the URL the response reports, which can differ from the one requested.
    m_location = blank ? requested : response.url;
    m_html = blank ? std::string() : platform::web::PageTextAsUtf8(response.contentType, response.body);
    m_container.Resources().clear();
    m_scrollY = 0;
    // Raised before the document is built; if the handler navigates elsewhere or destroys the
    // window, this page is never shown.
    OnNavigateComplete2(m_location.c_str());
    if (navigation != m_navigation || !m_hWnd)
        return;
    ShowDocument(m_html);
    // Set after ShowDocument, so resources requested while the document was built are already in
    // m_pending when CheckComplete looks.
    m_pageLoaded = true;
    CheckComplete();
}

void CHtmlView::OnResourceArrived(const Pending& pending, const platform::web::FetchResult& result) {
    const platform::web::HttpResponse& response = result.response;
    auto& resources = m_container.Resources();
    auto it = resources.find(pending.url);
    // The entry was made by the container for the current page; without it the answer belongs to a
    // document no longer shown.
    if (it == resources.end())
        return;
    platform::web::PageResource& resource = it->second;
    // The resource is marked failed first; only a good answer below makes it ready.
    resource.state = platform::web::PageResource::State::Failed;
    if (response.Succeeded()) {
        if (pending.resource == platform::web::ResourceKind::Image) {
            if (result.image) {
                resource.image = *result.image;
                resource.state = platform::web::PageResource::State::Ready;
            } else
                platform::web::WebLog("the picture %s does not decode", pending.url.c_str());
        } else {
            resource.text = platform::web::PageTextAsUtf8(response.contentType, response.body);
            resource.state = platform::web::PageResource::State::Ready;
        }
    }
    if (pending.resource == platform::web::ResourceKind::StyleSheet) {
        // The page is built again once its last style sheet is in.
        const bool more = std::any_of(m_pending.begin(), m_pending.end(), [](const auto& entry) {
            return entry.second.kind == Pending::Kind::Resource &&
                   entry.second.resource == platform::web::ResourceKind::StyleSheet;
        });
        if (!more)
            ShowDocument(m_html);
    } else {
        // A picture only needs a new layout and a repaint, not a rebuild.
        LayOut();
        Invalidate(FALSE);
    }
    CheckComplete();
}

void CHtmlView::ShowDocument(const std::string& html) {
    // The base URL is set first so the new document resolves relative links against the page now
    // shown.
    m_container.SetBaseUrl(m_location);
    m_document.reset();
    m_document = litehtml::document::createFromUTF8(html.c_str(), &m_container, &m_context);
    LayOut();
    if (m_hWnd)
        Invalidate(FALSE);
    OnTitleChange(GetLocationName().c_str());
}

void CHtmlView::RequestResource(const std::string& url, platform::web::ResourceKind kind) {
    const bool picture = kind == platform::web::ResourceKind::Image;
    if (!m_fetches)
        return;
    const uint64_t id = m_nextFetch++;
    m_pending[id] = Pending{Pending::Kind::Resource, url, kind};
    platform::web::HttpRequest request;
    request.url = url;
    // A Referer is sent only when the page shown has a web URL.
    if (!m_location.empty() && platform::web::IsWebUrl(m_location))
        request.headers.push_back("Referer: " + platform::web::WireUrl(m_location));
    m_fetches->Start(id, std::move(request), picture);
}

void CHtmlView::AnchorClicked(const std::string& url, const std::string& target) {
    if (url.empty())
        return;
    // A web page meant for a new window opens in the user's browser, as the
    // embedded browser would open a window of its own; the page here stays.
    if ((platform::GbkEqualsNoCase(target, "_blank") || platform::GbkEqualsNoCase(target, "_new")) && platform::web::IsWebUrl(url)) {
        ShellExecute(m_hWnd, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return;
    }
    // Any other target, frame names included, navigates this view.
    Navigate2(url.c_str());
}

void CHtmlView::CheckComplete() {
    // Fires once per navigation, since BeginNavigation resets m_completed.
    if (!m_pageLoaded || m_completed || !m_pending.empty())
        return;
    m_completed = true;
    OnDocumentComplete(m_location.c_str());
}

// Events ----------------------------------------------------------------------

void CHtmlView::OnBeforeNavigate2(LPCSTR, DWORD, LPCSTR, CByteArray&, LPCSTR, BOOL* pbCancel) {
    // By default, navigations go ahead.
    if (pbCancel)
        *pbCancel = FALSE;
}

void CHtmlView::OnNavigateComplete2(LPCSTR) {}

void CHtmlView::OnDocumentComplete(LPCSTR) {}

void CHtmlView::OnNavigateError(LPCSTR lpszURL, LPCSTR, DWORD dwError, BOOL* pbCancel) {
    // By default the error page is shown after this log line.
    platform::web::WebLog("%s cannot be shown (status 0x%X)", lpszURL ? lpszURL : "", static_cast<unsigned>(dwError));
    if (pbCancel)
        *pbCancel = FALSE;
}

void CHtmlView::OnTitleChange(LPCSTR) {}

// Elements --------------------------------------------------------------------

std::vector<CHtmlElement> CHtmlView::GetAllElements() const {
    // The root element itself is listed too.
    std::vector<CHtmlElement> elements;
    if (m_document)
        CollectElements(m_document->root(), elements, false);
    return elements;
}

std::vector<CHtmlElement> CHtmlView::GetLinks() const {
    std::vector<CHtmlElement> links;
    if (m_document)
        CollectElements(m_document->root(), links, true);
    return links;
}

// Layout, scrolling and painting ---------------------------------------------------

int CHtmlView::GetDocumentHeight() const {
    return m_document ? m_document->height() : 0;
}

void CHtmlView::LayOut() {
    if (!m_document || !m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    m_width = client.right - client.left;
    m_height = client.bottom - client.top;
    m_container.SetViewport(m_width, m_height);
    m_document->media_changed();
    // Width is held at 1 or more. If the page turns out taller than the window, it is laid out
    // again narrower by the bar's width. For example, width 800, bar 17 and page height 1200
    // against a window height of 600 lead to render(783).
    m_document->render(std::max(m_width, 1));
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    if (m_document->height() > m_height && m_width > bar)
        m_document->render(m_width - bar);
    // Clamped again, since a new layout can shorten the page.
    m_scrollY = std::clamp(m_scrollY, 0, MaxScroll());
}

bool CHtmlView::HasScrollBar() const {
    return m_document && m_document->height() > m_height && m_width > GetSystemMetrics(SM_CXVSCROLL);
}

int CHtmlView::MaxScroll() const {
    // For example, a 1200-pixel page in a 600-pixel window can scroll 600 pixels.
    return HasScrollBar() ? m_document->height() - m_height : 0;
}

int CHtmlView::PageStep() const {
    // One line of overlap is kept between pages: a height of 600 steps 584, and never less than
    // 16.
    return std::max(m_height - kLinePixels, kLinePixels);
}

RECT CHtmlView::PageRect() const {
    return RECT{0, 0, HasScrollBar() ? m_width - GetSystemMetrics(SM_CXVSCROLL) : m_width, m_height};
}

RECT CHtmlView::ScrollBarRect() const {
    if (!HasScrollBar())
        return RECT{0, 0, 0, 0};
    return RECT{m_width - GetSystemMetrics(SM_CXVSCROLL), 0, m_width, m_height};
}

RECT CHtmlView::ThumbRect() const {
    RECT bar = ScrollBarRect();
    if (bar.bottom <= bar.top)
        return bar;
    const int track = bar.bottom - bar.top;
    // The thumb height is track squared over page height, computed in 64 bits. A 600-pixel track
    // with a 1200-pixel page gives 300, and at scroll 300 of 600 the top is (600-300)*300/600 =
    // 150.
    const int thumb = std::clamp(static_cast<int>(static_cast<int64_t>(track) * track / m_document->height()),
                                 std::min(kMinThumbPixels, track), track);
    const int maxScroll = MaxScroll();
    const int top = maxScroll > 0 ? static_cast<int>(static_cast<int64_t>(track - thumb) * m_scrollY / maxScroll) : 0;
    return RECT{bar.left, bar.top + top, bar.right, bar.top + top + thumb};
}

void CHtmlView::ScrollTo(int y) {
    const int clamped = std::clamp(y, 0, MaxScroll());
    if (clamped == m_scrollY)
        return;
    m_scrollY = clamped;
    Invalidate(FALSE);
}

void CHtmlView::DrawScrollBar(HDC dc) const {
    if (!HasScrollBar())
        return;
    const RECT bar = ScrollBarRect();
    // The track brush is made and deleted on each paint; the system color brush is not deleted.
    HBRUSH track = CreateSolidBrush(RGB(236, 236, 236));
    FillRect(dc, &bar, track);
    DeleteObject(track);
    RECT thumb = ThumbRect();
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
}

void CHtmlView::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    // A zero-sized view draws nothing, but BeginPaint and EndPaint still validate the region.
    if (m_width > 0 && m_height > 0) {
        // Drawn off screen first, so the page never flickers through white.
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP canvas = CreateCompatibleBitmap(dc, m_width, m_height);
        HGDIOBJ old = SelectObject(memory, canvas);
        const RECT all = {0, 0, m_width, m_height};
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (m_document) {
            const RECT page = PageRect();
            const int saved = SaveDC(memory);
            // Clipped so the page never paints under the scroll bar.
            IntersectClipRect(memory, page.left, page.top, page.right, page.bottom);
            litehtml::position clip(page.left, page.top, page.right - page.left, page.bottom - page.top);
            // The document is drawn shifted up by the scroll offset.
            m_document->draw(reinterpret_cast<litehtml::uint_ptr>(memory), 0, -m_scrollY, &clip);
            RestoreDC(memory, saved);
        }
        DrawScrollBar(memory);
        BitBlt(dc, 0, 0, m_width, m_height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(canvas);
        DeleteDC(memory);
    }
    ::EndPaint(m_hWnd, &paint);
}

BOOL CHtmlView::OnEraseBkgnd(CDC*) {
    return TRUE; // the paint covers every pixel
}

void CHtmlView::OnSize(UINT nType, int cx, int cy) {
    CHtmlViewBase::OnSize(nType, cx, cy);
    // Stored before LayOut, which also reads the client size itself.
    m_width = cx;
    m_height = cy;
    LayOut();
    Invalidate(FALSE);
}

int CHtmlView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    const int result = CHtmlViewBase::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (result == MA_ACTIVATE || result == MA_ACTIVATEANDEAT)
        SetFocus(); // a view clicked takes the keys (for scrolling)
    return result;
}

BOOL CHtmlView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // Outside the client area the base class picks the cursor. Inside it, a hand shows when the
    // container's last cursor name is "pointer".
    if (nHitTest != HTCLIENT)
        return CHtmlViewBase::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(LoadCursor(nullptr, m_container.CursorName() == "pointer" ? IDC_HAND : IDC_ARROW));
    return TRUE;
}

void CHtmlView::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_dragging) {
        const RECT bar = ScrollBarRect();
        const RECT thumb = ThumbRect();
        const int room = (bar.bottom - bar.top) - (thumb.bottom - thumb.top);
        // This is the inverse of ThumbRect: a thumb top 150 pixels down in a 300-pixel room, with
        // MaxScroll 600, scrolls to 300.
        if (room > 0)
            ScrollTo(static_cast<int>(static_cast<int64_t>(point.y - m_dragOffset - bar.top) * MaxScroll() / room));
        return;
    }
    if (!m_tracking) {
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        // WM_MOUSELEAVE is requested once per entry into the window; OnMouseLeave clears the flag
        // again.
        m_tracking = TrackMouseEvent(&track) != FALSE;
    }
    litehtml::position::vector redraw;
    // The document gets page coordinates (y plus the scroll offset) as well as client coordinates.
    if (m_document && m_document->on_mouse_over(point.x, point.y + m_scrollY, point.x, point.y, redraw))
        Invalidate(FALSE);
    CHtmlViewBase::OnMouseMove(nFlags, point);
}

void CHtmlView::OnMouseLeave() {
    m_tracking = false;
    litehtml::position::vector redraw;
    if (m_document && m_document->on_mouse_leave(redraw))
        Invalidate(FALSE);
    CHtmlViewBase::OnMouseLeave();
}

BOOL CHtmlView::OnMouseWheel(UINT, short zDelta, CPoint) {
    // One wheel notch (zDelta 120) moves 3 lines of 16 pixels, that is 48 pixels, up for a
    // positive delta.
    ScrollTo(m_scrollY - zDelta * kWheelLines * kLinePixels / WHEEL_DELTA);
    return TRUE;
}

void CHtmlView::OnLButtonDown(UINT nFlags, CPoint point) {
    if (GetFocus() != this)
        SetFocus(); // the keys scroll the page that was clicked
    POINT at = {point.x, point.y};
    const RECT bar = ScrollBarRect();
    // A press in the bar either starts a thumb drag or pages toward the press, and never reaches
    // the document.
    if (PtInRect(&bar, at)) {
        const RECT thumb = ThumbRect();
        if (PtInRect(&thumb, at)) {
            m_dragging = true;
            m_dragOffset = point.y - thumb.top;
            SetCapture();
        } else {
            ScrollTo(m_scrollY + (point.y < thumb.top ? -PageStep() : PageStep()));
        }
        return;
    }
    litehtml::position::vector redraw;
    if (m_document) {
        // The hover state is set first, so a press that came without a prior move still acts on
        // the element under the point.
        m_document->on_mouse_over(point.x, point.y + m_scrollY, point.x, point.y, redraw);
        if (m_document->on_lbutton_down(point.x, point.y + m_scrollY, point.x, point.y, redraw))
            Invalidate(FALSE);
    }
    CHtmlViewBase::OnLButtonDown(nFlags, point);
}

void CHtmlView::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_dragging) {
        m_dragging = false;
        ReleaseCapture();
        return;
    }
    litehtml::position::vector redraw;
    // The document may be replaced by the click (a link to a page of our
    // own), so it is held until the call returns.
    if (auto document = m_document)
        if (document->on_lbutton_up(point.x, point.y + m_scrollY, point.x, point.y, redraw))
            Invalidate(FALSE);
    CHtmlViewBase::OnLButtonUp(nFlags, point);
}

void CHtmlView::OnCaptureChanged(CWnd* pWnd) {
    // Losing the capture in any way ends a thumb drag.
    m_dragging = false;
    CHtmlViewBase::OnCaptureChanged(pWnd);
}

void CHtmlView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    switch (nChar) {
    case VK_UP:
        ScrollTo(m_scrollY - kLinePixels);
        return;
    case VK_DOWN:
        ScrollTo(m_scrollY + kLinePixels);
        return;
    case VK_PRIOR:
        ScrollTo(m_scrollY - PageStep());
        return;
    case VK_NEXT:
    case VK_SPACE:
        ScrollTo(m_scrollY + PageStep());
        return;
    case VK_HOME:
        ScrollTo(0);
        return;
    case VK_END:
        ScrollTo(MaxScroll());
        return;
    default:
        CHtmlViewBase::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

LRESULT CHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kFetchDoneMessage) {
        TakeFetchResults();
        return 0;
    }
    if (message == WM_DESTROY) {
        // Here rather than in OnDestroy, which a derived control may route
        // past this class: no download outlives the window.
        if (m_fetches)
            m_fetches->Stop();
        // Cleared so any answer still posted finds no pending id.
        m_pending.clear();
    }
    return CHtmlViewBase::WindowProc(message, wParam, lParam);
}
