// The web view against a loopback server: a page with a style sheet, a
// picture and links laid out (element boxes, a golden picture of a page
// without text or line boxes, so no font metric moves a pixel), the navigation events (before, cancelled, complete, errors),
// links clicked by their text and by the mouse, POST data and headers,
// redirects, time-outs and scrolling.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/classlib.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/PngWriter.h"
#include "platform/web/FetchLimits.h"
#include "platform/web/WebLog.h"
#include "tests/platform/UserTestSupport.h"
#include "tests/platform/WebTestServer.h"

namespace {

// A view that records its events; the test owns it.
class RecordingView : public CHtmlView {
public:
    // The arguments of one OnBeforeNavigate2 call. post holds the posted bytes as a string, so
    // tests can compare them directly.
    struct Before {
        std::string url;
        std::string headers;
        std::string post;
    };
    std::vector<Before> before;
    std::vector<std::string> completed;
    std::vector<std::string> failed;
    std::vector<DWORD> statuses;
    // A one-shot switch: it cancels only the next navigation and is then cleared in
    // OnBeforeNavigate2.
    bool cancelNext = false;

    void OnBeforeNavigate2(LPCSTR lpszURL, DWORD, LPCSTR, CByteArray& baPostedData, LPCSTR lpszHeaders,
                           BOOL* pbCancel) override {
        // Builds the string from the byte array's size rather than a terminator, so posted data is
        // kept whole.
        std::string post(reinterpret_cast<const char*>(baPostedData.GetData()),
                         static_cast<size_t>(baPostedData.GetSize()));
        before.push_back(Before{lpszURL, lpszHeaders, post});
        *pbCancel = cancelNext;
        cancelNext = false;
    }
    void OnDocumentComplete(LPCSTR lpszURL) override { completed.push_back(lpszURL); }
    // Records the failing URL and its error code, and lets the view go on with its own error
    // handling by answering FALSE.
    void OnNavigateError(LPCSTR lpszURL, LPCSTR, DWORD dwError, BOOL* pbCancel) override {
        failed.push_back(lpszURL);
        statuses.push_back(dwError);
        *pbCancel = FALSE;
    }

protected:
    // Empty, so destroying the window does not end the object. The fixture's unique_ptr deletes
    // it, and ClosingTheViewStopsItsDownloads reads its records after DestroyWindow.
    void PostNcDestroy() override {}
};

// Fills width × height pixels with one 32-bit value, encodes them with a stride of width × 4
// bytes, and returns the PNG bytes as a string ready for an Ok body.
std::string PngOf(int width, int height, uint32_t bgra) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, bgra);
    std::vector<uint8_t> png;
    platform::imaging::EncodePng(reinterpret_cast<const uint8_t*>(pixels.data()), width, height, width * 4, true,
                                 png);
    return std::string(png.begin(), png.end());
}

// Vertical stripes: the left half of each tile yellow, the right half dark blue.
std::string StripedPng(int width, int height) {
    // For an 8-pixel-wide tile, columns 0–3 take the first colour and columns 4–7 the second.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = x < width / 2 ? 0xFFFFE000 : 0xFF202060;
    std::vector<uint8_t> png;
    platform::imaging::EncodePng(reinterpret_cast<const uint8_t*>(pixels.data()), width, height, width * 4, true,
                                 png);
    return std::string(png.begin(), png.end());
}

// The page most tests load. It has a box sized by /style.css, a picture at a relative address, and
// four links in this order: a relative page, a javascript: address, a missing page whose text has
// extra blanks, and a _blank target. It is served with a gb2312 charset in its content type.
const char* const kPage =
    "<html><head><title>测试页</title><link rel=\"stylesheet\" href=\"/style.css\"></head>"
    "<body style=\"margin:0;padding:0\">"
    "<div id=\"box\" class=\"box\"></div>"
    "<div><img id=\"pic\" src=\"pic.png\"></div>"
    "<p><a id=\"next\" href=\"next.html\">下一页</a> <a href=\"javascript:void(0)\">脚本</a> "
    "<a href=\"/missing.html\"> 坏 链接 </a> <a href=\"/ad.html\" target=\"_blank\">广告</a></p>"
    "</body></html>";

class WebViewTest : public usertest::UserTest {
protected:
    // Silences the web log for the test, keeping the old sink for TearDown, and registers the
    // answers for the page and its resources. It then creates a 320 × 240 visible popup parent and
    // a view that fills it.
    void SetUp() override {
        usertest::UserTest::SetUp();
        m_oldLog = platform::web::SetWebLogSink([](const std::string&) {});
        server.Serve("/page.html", webtest::Ok(kPage, "text/html; charset=gb2312"));
        server.Serve("/style.css", webtest::Ok(".box { width: 50px; height: 20px; margin-left: 10px; "
                                               "border: 2px solid #000000; }",
                                               "text/css"));
        server.Serve("/pic.png", webtest::Ok(PngOf(20, 10, 0xFF00FF00), "image/png"));
        server.Serve("/next.html", webtest::Ok("<html><body><p>next</p></body></html>"));
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                                    nullptr));
        view = std::make_unique<RecordingView>();
        ASSERT_TRUE(view->Create(nullptr, "", WS_VISIBLE, RECT{0, 0, 320, 240}, &parent, 100));
    }
    // The view's window is destroyed only if it still exists, since a test may already have
    // destroyed it. The object is released before the parent goes, and the log sink is restored
    // last.
    void TearDown() override {
        if (view && view->m_hWnd)
            view->DestroyWindow();
        view.reset();
        parent.DestroyWindow();
        platform::web::SetWebLogSink(m_oldLog);
        usertest::UserTest::TearDown();
    }

    // Handles the thread's messages until the condition holds (false after
    // a generous while: the network here is real).
    bool PumpUntil(const std::function<bool()>& done, int waitMs = 20000) {
        // Each round checks the condition, handles ready messages, then sleeps 2 ms, and returns
        // false once waitMs has passed. A condition that never holds turns this into a timed wait
        // that still handles messages.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            usertest::PumpReady();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool Load(const std::string& path) {
        // The count is taken before navigating, so a second Load in the same test waits for a new
        // completion rather than an earlier one.
        const size_t count = view->completed.size();
        view->Navigate2(server.Url(path).c_str());
        return PumpUntil([&] { return view->completed.size() > count; });
    }
    // A linear search over every element. It returns a default element, which IsValid reports as
    // invalid, when nothing matches; LinkByText does the same over links by their inner text.
    CHtmlElement ById(const char* id) {
        for (const CHtmlElement& element : view->GetAllElements())
            if (element.GetAttribute("id") == id)
                return element;
        return CHtmlElement();
    }
    CHtmlElement LinkByText(const std::string& text) {
        for (const CHtmlElement& link : view->GetLinks())
            if (link.GetInnerText() == text)
                return link;
        return CHtmlElement();
    }

    webtest::TestServer server;
    CWnd parent;
    std::unique_ptr<RecordingView> view;
    platform::web::WebLogSink m_oldLog;
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_F(WebViewTest, LaysOutThePageWithItsStyleSheetAndPicture) {
    ASSERT_TRUE(Load("/page.html"));
    EXPECT_EQ(view->completed[0], server.Url("/page.html"));
    EXPECT_EQ(view->GetLocationURL(), server.Url("/page.html"));
    EXPECT_EQ(view->GetLocationName(), "测试页");
    EXPECT_FALSE(view->GetBusy());
    // The style sheet: 50 x 20 inside a 2-pixel border, 10 pixels in.
    const RECT box = ById("box").GetRect();
    // The left edge comes from margin-left: 10. The right edge is 10 + 2 + 50 + 2 = 64 and the
    // bottom is 0 + 2 + 20 + 2 = 24, counting the border on both sides.
    EXPECT_TRUE(SameRect(box, RECT{10, 0, 64, 24})) << box.left << "," << box.top << "," << box.right << ","
                                                     << box.bottom;
    // The picture takes its own size once it has arrived.
    const RECT pic = ById("pic").GetRect();
    EXPECT_EQ(pic.right - pic.left, 20);
    EXPECT_EQ(pic.bottom - pic.top, 10);
    // The picture sits in the next div, so it starts at or below the box's bottom edge.
    EXPECT_GE(pic.top, box.bottom);
    EXPECT_EQ(ById("pic").GetTagName(), "IMG");

    const std::vector<CHtmlElement> links = view->GetLinks();
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[0].GetInnerText(), "下一页");
    EXPECT_EQ(links[1].GetInnerText(), "脚本");
    EXPECT_EQ(links[2].GetInnerText(), "坏 链接") << "blanks collapsed and trimmed";
    EXPECT_EQ(links[0].GetTagName(), "A");
    EXPECT_EQ(links[0].GetAttribute("href"), "next.html");
    // Each resource is fetched once even though layout needs both before the page completes.
    EXPECT_EQ(server.CountOf("/style.css"), 1);
    EXPECT_EQ(server.CountOf("/pic.png"), 1);
}

TEST_F(WebViewTest, PagesInGbkAndUtf8ReadAlike) {
    const std::string link = "<a href=\"next.html\">下一页</a>";
    struct Case {
        const char* name;
        std::string contentType;
        std::string body;
    };
    // The UTF-8 cases pass the whole page through GbkToUtf8 and find it by its bytes, by a
    // byte-order mark, or by the header charset. The GBK cases send the text as it stands and
    // declare it by a meta tag or not at all. Each case must still yield the same link text.
    const Case cases[] = {
        {"utf-8 by its bytes", "text/html", platform::GbkToUtf8("<html><body>" + link + "</body></html>")},
        {"utf-8 with a mark", "text/html", "\xEF\xBB\xBF" + platform::GbkToUtf8("<html><body>" + link + "</body></html>")},
        {"utf-8 by header", "text/html; charset=UTF-8", platform::GbkToUtf8("<p>" + link)},
        {"gbk by meta", "text/html",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></head><body>" + link},
        {"gbk by its bytes", "text/html", "<p>" + link},
    };
    for (const Case& c : cases) {
        // Each case replaces the /charset.html answer and reloads the page; Load waits for a new
        // completion, so every case is checked on its own page.
        server.Serve("/charset.html", webtest::Ok(c.body, c.contentType));
        ASSERT_TRUE(Load("/charset.html")) << c.name;
        EXPECT_TRUE(LinkByText("下一页").IsValid()) << c.name;
    }
}

TEST_F(WebViewTest, ClickOnALinkFoundByItsTextNavigates) {
    ASSERT_TRUE(Load("/page.html"));
    CHtmlElement next = LinkByText("下一页");
    ASSERT_TRUE(next.IsValid());
    // The click raises OnBeforeNavigate2 before it returns, which is why the second event is
    // checked at once. The page itself completes only later, while messages are handled.
    EXPECT_TRUE(next.click());
    ASSERT_EQ(view->before.size(), 2u);
    EXPECT_EQ(view->before[1].url, server.Url("/next.html"));
    ASSERT_TRUE(PumpUntil([&] { return view->completed.size() == 2; }));
    EXPECT_EQ(view->completed[1], server.Url("/next.html"));
    // After the new page replaces the old one, the old element handle is invalid: click returns
    // false and its text is empty.
    EXPECT_FALSE(next.IsValid()) << "the old page's elements are gone";
    EXPECT_FALSE(next.click());
    EXPECT_EQ(next.GetInnerText(), "");
}

TEST_F(WebViewTest, MouseClickOnALinkNavigates) {
    ASSERT_TRUE(Load("/page.html"));
    const RECT link = LinkByText("下一页").GetRect();
    // Aims at the middle of the link's box; the move, press and release are delivered directly to
    // the view.
    const LPARAM at = MAKELPARAM((link.left + link.right) / 2, (link.top + link.bottom) / 2);
    view->SendMessage(WM_MOUSEMOVE, 0, at);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    view->SendMessage(WM_LBUTTONUP, 0, at);
    ASSERT_TRUE(PumpUntil([&] { return view->completed.size() == 2; }));
    EXPECT_EQ(view->completed[1], server.Url("/next.html"));
}

TEST_F(WebViewTest, ScriptLinkDoesNothing) {
    ASSERT_TRUE(Load("/page.html"));
    // The click itself reports success, yet neither it nor a javascript: address given to Navigate
    // raises an event beyond the first page load, and the view does not become busy.
    EXPECT_TRUE(LinkByText("脚本").click());
    view->Navigate("javascript:alert(1)");
    EXPECT_EQ(view->before.size(), 1u);
    EXPECT_FALSE(view->GetBusy());
}

TEST_F(WebViewTest, LinkForANewWindowOpensInTheBrowser) {
    ASSERT_TRUE(Load("/page.html"));
    std::vector<std::string> opened;
    // The opener is replaced only around the click and restored before the checks.
    platform::web::UrlOpener old = platform::web::SetUrlOpener([&opened](const std::string& url, int) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(LinkByText("广告").click());
    platform::web::SetUrlOpener(old);
    // The link's relative href is handed to the opener resolved against the page's address.
    EXPECT_EQ(opened, std::vector<std::string>{server.Url("/ad.html")});
    EXPECT_EQ(view->before.size(), 1u) << "the page here stays";
    EXPECT_FALSE(view->GetBusy());
}

TEST_F(WebViewTest, CancelledNavigationGoesNowhere) {
    view->cancelNext = true;
    view->Navigate(server.Url("/page.html").c_str());
    ASSERT_EQ(view->before.size(), 1u);
    EXPECT_FALSE(view->GetBusy());
    // 300 ms gives a request time to reach the server; none may arrive after the cancel.
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(server.Requests().size(), 0u);
    EXPECT_TRUE(view->completed.empty());
    EXPECT_TRUE(view->failed.empty());
}

TEST_F(WebViewTest, NavigationErrorsAreReportedAndCompleteNothing) {
    struct Case {
        std::string url;
        DWORD status;
    };
    // The three failures are a 404 from the server, a refused connection on a port where nothing
    // listens, and an unknown scheme. Each is expected with its own error code.
    const Case cases[] = {
        {server.Url("/missing.html"), 404},
        {"http://127.0.0.1:" + std::to_string(webtest::TestServer::ClosedPort()) + "/x.html",
         static_cast<DWORD>(INET_E_RESOURCE_NOT_FOUND)},
        {"kweapp://open/hall", static_cast<DWORD>(INET_E_UNKNOWN_PROTOCOL)},
    };
    for (const Case& c : cases) {
        const size_t count = view->failed.size();
        view->Navigate(c.url.c_str());
        ASSERT_TRUE(PumpUntil([&] { return view->failed.size() > count; })) << c.url;
        EXPECT_EQ(view->failed.back(), c.url);
        EXPECT_EQ(view->statuses.back(), c.status) << c.url;
        EXPECT_FALSE(view->GetBusy());
    }
    // A short wait after all cases checks that none of the failures produced a late completion.
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(view->completed.empty());
}

TEST_F(WebViewTest, PageThatDoesNotAnswerTimesOut) {
    server.Serve("/slow.html", webtest::Hang());
    // The limits apply only while this object lives; the Hang answer makes the server never reply,
    // so the view must give up on its own.
    platform::web::ScopedFetchLimits limits(platform::web::FetchLimits{300, 5000, 1 << 20, 8});
    view->Navigate(server.Url("/slow.html").c_str());
    ASSERT_TRUE(PumpUntil([&] { return !view->failed.empty(); }));
    EXPECT_EQ(view->statuses[0], static_cast<DWORD>(INET_E_CONNECTION_TIMEOUT));
}

TEST_F(WebViewTest, ClosingTheViewStopsItsDownloads) {
    server.Serve("/slow.html", webtest::Hang());
    view->Navigate(server.Url("/slow.html").c_str());
    // Waiting until the server has seen the request ensures the download is under way before the
    // window is destroyed.
    ASSERT_TRUE(PumpUntil([&] { return server.CountOf("/slow.html") == 1; }));
    EXPECT_TRUE(view->GetBusy());
    const auto start = std::chrono::steady_clock::now();
    view->DestroyWindow();
    // The server never answers, so destruction must stop the download itself and return within 5
    // seconds. The view is then not busy and reports no error.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(view->GetBusy());
    EXPECT_TRUE(view->failed.empty());
}

TEST_F(WebViewTest, PostDataAndHeadersReachTheServer) {
    server.Serve("/coffer.aspx", webtest::Ok("<html><body>ok</body></html>"));
    const char data[] = "uid=5&sign=abc";
    // The length excludes the terminating zero, giving the 14 bytes of "uid=5&sign=abc".
    view->Navigate2(server.Url("/coffer.aspx").c_str(), 0, nullptr,
                    "Content-Type: application/x-www-form-urlencoded\r\nX-Game: 7\r\n",
                    const_cast<char*>(data), sizeof data - 1);
    ASSERT_EQ(view->before.size(), 1u);
    EXPECT_EQ(view->before[0].post, "uid=5&sign=abc");
    // The headers and posted bytes reach OnBeforeNavigate2 exactly as passed to Navigate2, before
    // any request is made.
    EXPECT_EQ(view->before[0].headers, "Content-Type: application/x-www-form-urlencoded\r\nX-Game: 7\r\n");
    ASSERT_TRUE(PumpUntil([&] { return !view->completed.empty(); }));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "uid=5&sign=abc");
    EXPECT_TRUE(requests[0].HasHeader("X-Game: 7"));
}

TEST_F(WebViewTest, RedirectEndsOnTheFinalPageAndBlankCompletes) {
    server.Serve("/old.html", webtest::Redirect("/next.html"));
    ASSERT_TRUE(Load("/old.html"));
    // The 302 is followed within one navigation, so completion reports the final address and
    // OnBeforeNavigate2 was raised only for /old.html.
    EXPECT_EQ(view->completed[0], server.Url("/next.html"));
    EXPECT_EQ(view->before.size(), 1u) << "a server's redirect raises no event";

    view->Navigate("about:blank");
    ASSERT_TRUE(PumpUntil([&] { return view->completed.size() == 2; }));
    EXPECT_EQ(view->completed[1], "about:blank");
    EXPECT_TRUE(view->GetLinks().empty());
}

TEST_F(WebViewTest, LongPageScrollsWithWheelKeysAndBar) {
    server.Serve("/long.html",
                 webtest::Ok("<html><body style=\"margin:0\"><div style=\"height:2000px\"></div></body></html>"));
    ASSERT_TRUE(Load("/long.html"));
    EXPECT_EQ(view->GetDocumentHeight(), 2000);
    // The document is 2000 pixels high and the view is 240 pixels high, so scrolling stops at
    // 1760.
    const int maxScroll = 2000 - 240;
    // One notch down is -WHEEL_DELTA in the high word of wParam.
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(10, 10));
    EXPECT_EQ(view->GetScrollY(), 48) << "three lines a notch";
    view->SendMessage(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(view->GetScrollY(), maxScroll);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(10, 10));
    EXPECT_EQ(view->GetScrollY(), maxScroll) << "not past the end";
    view->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(view->GetScrollY(), 0);
    // A click on the bar below the thumb moves a page; dragging the thumb
    // to the bottom reaches the end.
    const int barX = 320 - GetSystemMetrics(SM_CXVSCROLL) / 2;
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(barX, 200));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(barX, 200));
    // A press below the thumb scrolls by one page, here 240 - 16 = 224 from the top.
    EXPECT_EQ(view->GetScrollY(), 240 - 16);
    view->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(barX, 5));
    // The thumb is dragged from near the top to y = 400, beyond the view, and the scroll is held
    // at the end.
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(barX, 400));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(barX, 400));
    EXPECT_EQ(view->GetScrollY(), maxScroll);
}

TEST_F(WebViewTest, LinkToAPlaceInThePageScrollsThere) {
    server.Serve("/rules.html", webtest::Ok("<html><body style=\"margin:0\"><a href=\"#end\">末尾</a>"
                                            "<div style=\"height:900px\"></div><div id=\"end\">end</div>"
                                            "<div style=\"height:900px\"></div><a href=\"#\">顶部</a>"
                                            "</body></html>"));
    ASSERT_TRUE(Load("/rules.html"));
    // The target div follows a 900-pixel block, so its top is well below the first screen.
    const int place = ById("end").GetRect().top;
    EXPECT_GT(place, 800);
    EXPECT_TRUE(LinkByText("末尾").click());
    // A fragment link scrolls so the target's top is at the view's top and still raises
    // OnBeforeNavigate2 with the fragment in the URL.
    EXPECT_EQ(view->GetScrollY(), place);
    EXPECT_EQ(view->before.back().url, server.Url("/rules.html#end"));
    EXPECT_TRUE(LinkByText("顶部").click());
    EXPECT_EQ(view->GetScrollY(), 0);
    EXPECT_FALSE(view->GetBusy());
    // Both fragment links reuse the loaded page, so the server sees /rules.html only once.
    EXPECT_EQ(server.CountOf("/rules.html"), 1) << "no download for a place in the page";
}

TEST_F(WebViewTest, PageWithoutTextMatchesItsPicture) {
    server.Serve("/art.html",
                 webtest::Ok("<html><body style=\"margin:0;background:#F0F0E0\">"
                             "<div style=\"margin:10px;width:120px;height:40px;background:#2060C0;"
                             "border:4px solid #C02020\"></div>"
                             "<img style=\"display:block;margin-left:30px\" src=\"/pic.png\" width=\"60\" "
                             "height=\"30\"><img style=\"display:block;margin-left:80px\" src=\"/half.png\">"
                             "<div style=\"margin:6px 0 0 10px;width:100px;height:20px;"
                             "background:#FFFFFF url(/tile.png) repeat-x\"></div>"
                             "</body></html>"));
    server.Serve("/tile.png", webtest::Ok(StripedPng(8, 6), "image/png"));
    server.Serve("/half.png", webtest::Ok(PngOf(16, 16, 0x80FF0000), "image/png"));
    ASSERT_TRUE(Load("/art.html"));
    // The view is painted and messages are handled briefly before the window is captured.
    view->UpdateWindow();
    PumpUntil([] { return false; }, 50);
    const platform::gdi::Surface shown = platform::CaptureWindow(view->m_hWnd);
    ASSERT_EQ(shown.Width(), 320);
    ASSERT_EQ(shown.Height(), 240);
    const std::string golden = std::string(QORV_TEST_DATA_DIR) + "/golden/web_page.png";
    std::vector<uint8_t> bytes;
    // If the file cannot be opened, bytes stays empty. The golden picture also counts as loaded
    // only if it decodes at exactly 320 × 240.
    if (FILE* file = std::fopen(golden.c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    platform::imaging::Picture expected;
    const bool loaded = expected.Decode(bytes.data(), bytes.size(), platform::imaging::ImageFormat::Png) &&
                        expected.Width() == 320u && expected.Height() == 240u;
    int differences = 0;
    if (loaded)
        for (uint32_t y = 0; y < 240; ++y)
            for (uint32_t x = 0; x < 320; ++x)
                differences += (expected.PixelBgra(0, x, y) & 0xFFFFFF) != (shown.At(x, y) & 0xFFFFFF);
    if (!loaded || differences > 0) {
        // Before saving, alpha is forced to opaque so the saved picture shows what the window
        // showed. The file is written in the working directory whenever the golden is missing or
        // any pixel differs.
        std::vector<uint32_t> opaque(shown.Memory(), shown.Memory() + 320 * 240);
        for (uint32_t& pixel : opaque)
            pixel |= 0xFF000000;
        platform::imaging::SavePng("web_page.actual.png", reinterpret_cast<const uint8_t*>(opaque.data()), 320,
                                   240, 320 * 4, false);
        ADD_FAILURE() << (loaded ? std::to_string(differences) + " pixels differ" : "no golden picture")
                      << "; the actual picture is web_page.actual.png";
    }
}
