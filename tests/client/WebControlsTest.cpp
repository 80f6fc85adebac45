// The web controls in a window against a loopback server: a control put in
// place of a dialog's static, links of the platform's schemes clicked (taken,
// cancelled, posted, then opened signed in place or outside), links clicked
// by their text, and the advert control's failed and complete flags.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "client/AdvertHtmlCtrl.h"
#include "client/GameApp.h"
#include "client/LinkScheme.h"
#include "platform/web/WebLog.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/WebTestServer.h"

namespace {

using clienttest::Eventually;

// The application's signing hook, recorded: it appends the sign flag.
class CSigningApp : public CGameApp {
public:
    // The base constructor's arguments are passed as fixed values and are not read by any test
    // here.
    CSigningApp() : CGameApp("Qorv", 31103, 14, 0) {}
    // Records each call in order with its flag, then returns the URL with sign=1 or sign=0 added
    // by AppendQuery. The tests expect "?a=1&sign=1" for a URL that already has a query and
    // "news?sign=0" for one without, so AppendQuery picks the separator.
    std::string GetSignedUrl(LPCSTR url, BOOL sign) override {
        signings.emplace_back(url, sign);
        return CLinkScheme::AppendQuery(url, sign ? "sign=1" : "sign=0");
    }
    // Writes the base class's offline flag directly. With it set, the news link is signed with
    // FALSE.
    void SetOffline(BOOL offline) { m_bOffline = offline; }
    // Filled in call order. The tests read the last entry or count all of them.
    std::vector<std::pair<std::string, BOOL>> signings;
};

// Counts the links taken, and can keep them from being opened.
class CCountingLinkCtrl : public CAdvertHtmlCtrl {
public:
    // Raised before the base class handles the scheme, so it counts every link that reaches
    // OnOpenLinkScheme, even one that is later refused.
    int opened = 0;

protected:
    void OnOpenLinkScheme(CLinkScheme* pScheme) override {
        ++opened;
        CAdvertHtmlCtrl::OnOpenLinkScheme(pScheme);
    }
};

class WebControlsTest : public usertest::UserTest {
protected:
    // The log sink and the URL opener are replaced before anything navigates, so nothing opens
    // outside or writes logs during a test. The old ones are kept for TearDown.
    void SetUp() override {
        usertest::UserTest::SetUp();
        m_oldLog = platform::web::SetWebLogSink([](const std::string&) {});
        // The opener only records the URL under m_openedLock and reports success. Opened() reads
        // the same list under that lock.
        m_oldOpener = platform::web::SetUrlOpener([this](const std::string& url, int) {
            std::lock_guard<std::mutex> guard(m_openedLock);
            m_opened.push_back(url);
            return true;
        });
        // The old-scheme link carries this host and port, so its signed form points back at this
        // server's /old.html.
        const std::string host = "127.0.0.1:" + std::to_string(server.Port());
        // Three scheme links, then two links with identical text to /plain.html, then one to
        // /other.html whose text is longer and begins with that same text. The page is served as
        // gb2312.
        server.Serve("/links.html",
                     webtest::Ok("<html><body><p>"
                                 "<a href=\"kweold://" + host + "/old.html?a=1\">保险箱</a> "
                                 "<a href=\"kwenew://www.qorv.example/news\">新闻</a> "
                                 "<a href=\"kweapp:start\">应用</a> "
                                 "<a href=\"/plain.html\">刷新排名</a> <a href=\"/plain.html\">刷新排名</a> "
                                 "<a href=\"/other.html\">刷新排名页</a>"
                                 "</p></body></html>",
                                 "text/html; charset=gb2312"));
        server.Serve("/old.html", webtest::Ok("<html><body>old</body></html>"));
        server.Serve("/plain.html", webtest::Ok("<html><body>plain</body></html>"));
        server.Serve("/navcancl.htm", webtest::Ok("<html><body>cancelled</body></html>"));
        // The parent is 400x300, and the placeholder sits at (10,20)-(310,220) inside it. The
        // CreateFromStatic test checks for exactly that rectangle.
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                    nullptr));
        ASSERT_TRUE(placeholder.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 20, 310, 220), &parent, kPlaceId));
    }
    // A test may already have destroyed the control, so only a live window is destroyed. The hooks
    // are then restored in the reverse order of SetUp.
    void TearDown() override {
        if (control.m_hWnd)
            control.DestroyWindow();
        parent.DestroyWindow();
        platform::web::SetUrlOpener(m_oldOpener);
        platform::web::SetWebLogSink(m_oldLog);
        usertest::UserTest::TearDown();
    }

    // Both the matching URL and the cleared busy flag are required, so an idle earlier page is not
    // taken as loaded. Returns false if Eventually gives up.
    bool Load(const std::string& path) {
        control.Navigate(server.Url(path).c_str());
        return Eventually([&] { return control.GetLocationURL() == server.Url(path) && !control.GetBusy(); });
    }
    // Returns a copy, so callers can inspect it without holding the lock.
    std::vector<std::string> Opened() {
        std::lock_guard<std::mutex> guard(m_openedLock);
        return m_opened;
    }

    static constexpr UINT kPlaceId = 135;
    CSigningApp app;
    webtest::TestServer server;
    CWnd parent;
    CStatic placeholder;
    CCountingLinkCtrl control;
    platform::web::WebLogSink m_oldLog;
    platform::web::UrlOpener m_oldOpener;
    std::mutex m_openedLock;
    std::vector<std::string> m_opened;
};

} // namespace

// A missing ID (999) fails and makes no window. The real ID then replaces the static, takes its ID
// and keeps its visibility and rectangle.
TEST_F(WebControlsTest, CreateFromStaticTakesThePlaceholdersPlace) {
    EXPECT_FALSE(control.CreateFromStatic(999, &parent)) << "no such control";
    EXPECT_FALSE(control.m_hWnd);
    ASSERT_TRUE(control.CreateFromStatic(kPlaceId, &parent));
    EXPECT_FALSE(placeholder.m_hWnd) << "the static is gone";
    EXPECT_EQ(parent.GetDlgItem(kPlaceId), &control);
    EXPECT_TRUE(control.IsWindowVisible());
    RECT rect;
    control.GetWindowRect(&rect);
    // Converts to the parent's client coordinates, so the values compare with the placeholder's
    // CRect.
    parent.ScreenToClient(&rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 310);
    EXPECT_EQ(rect.bottom, 220);
    // The parent owns the object: its window going leaves it alive (a
    // control that deleted itself here would be freed twice by the test).
    control.DestroyWindow();
    EXPECT_FALSE(control.m_hWnd);
}

// Clicking the old-scheme link cancels the navigation at once, and the scheme is opened later.
// That gives one OnOpenLinkScheme call, one signing with TRUE, and an in-place load of the signed
// URL with nothing sent to the outside opener.
TEST_F(WebControlsTest, OldLinkIsTakenAndOpenedSignedInPlace) {
    ASSERT_TRUE(control.CreateFromStatic(kPlaceId, &parent));
    ASSERT_TRUE(Load("/links.html"));
    EXPECT_EQ(control.ClickLinkByText("保险箱"), 1);
    // Cancelled: the page stays and nothing is asked for until the posted
    // link is opened.
    EXPECT_FALSE(control.GetBusy());
    EXPECT_EQ(control.opened, 0);
    // The posted scheme is handled asynchronously, so this waits for the location to move.
    ASSERT_TRUE(Eventually([&] { return control.GetLocationURL().find("/old.html") != std::string::npos; }));
    EXPECT_EQ(control.opened, 1);
    ASSERT_EQ(app.signings.size(), 1u);
    EXPECT_EQ(app.signings[0].first, server.Url("/old.html?a=1"));
    EXPECT_TRUE(app.signings[0].second);
    EXPECT_EQ(control.GetLocationURL(), server.Url("/old.html?a=1&sign=1"));
    EXPECT_EQ(server.Requests().back().method, "GET");
    EXPECT_TRUE(Opened().empty());
}

// Each click of the new-scheme link goes to the outside opener. Online it is signed with TRUE;
// offline with FALSE. The control's own page never changes.
TEST_F(WebControlsTest, NewLinkOpensOutsideSignedUnlessOffline) {
    ASSERT_TRUE(control.CreateFromStatic(kPlaceId, &parent));
    ASSERT_TRUE(Load("/links.html"));
    for (const BOOL offline : {FALSE, TRUE}) {
        app.SetOffline(offline);
        const std::string expected = offline ? "http://www.qorv.example/news?sign=0"
                                             : "http://www.qorv.example/news?sign=1";
        EXPECT_EQ(control.ClickLinkByText("新闻"), 1);
        // m_opened is not cleared between rounds, so the expected count is cumulative: 1 after the
        // online round, 2 after the offline one.
        ASSERT_TRUE(Eventually([&] { return Opened().size() == (offline ? 2u : 1u); })) << offline;
        EXPECT_EQ(Opened().back(), expected);
        EXPECT_EQ(app.signings.back().first, "http://www.qorv.example/news");
        EXPECT_EQ(app.signings.back().second, offline ? FALSE : TRUE);
    }
    EXPECT_EQ(control.GetLocationURL(), server.Url("/links.html")) << "the control stays on its page";
}

// The allow-list file does not exist in the empty temp folder. With the filter on, the app link is
// refused, and so is the signed old-scheme page, even though the scheme itself is still taken.
// With the filter off, the app link is tried and fails without calling OnOpenLinkScheme, so the
// count stays 1.
TEST_F(WebControlsTest, AppLinkIsNotTakenAndPassesTheFilter) {
    TempFolder folder;
    ASSERT_TRUE(control.CreateFromStatic(kPlaceId, &parent));
    ASSERT_TRUE(Load("/links.html"));
    control.EnableUrlFilter(TRUE);
    control.SetUrlListFile((folder / "missing.dat").c_str());
    EXPECT_EQ(control.ClickLinkByText("应用"), 1);
    EXPECT_FALSE(control.GetBusy()) << "refused by the filter";
    // The scheme links are taken before the filter sees them.
    EXPECT_EQ(control.ClickLinkByText("保险箱"), 1);
    ASSERT_TRUE(Eventually([&] { return control.opened == 1; }));
    EXPECT_EQ(control.GetLocationURL(), server.Url("/links.html")) << "the signed page is filtered out too";
    // Without the filter the application link is tried, and fails.
    control.EnableUrlFilter(FALSE);
    EXPECT_EQ(control.ClickLinkByText("应用"), 1);
    ASSERT_TRUE(Eventually([&] { return control.IsNavigateFailed() != FALSE; }));
    EXPECT_EQ(control.opened, 1);
}

// Only whole-text matches count. A prefix, an empty string and null all give 0. The full text
// matches both /plain.html links, giving 2, but not the longer-text link, so /other.html is never
// requested.
TEST_F(WebControlsTest, ClickLinkByTextClicksEveryExactMatch) {
    ASSERT_TRUE(control.CreateFromStatic(kPlaceId, &parent));
    ASSERT_TRUE(Load("/links.html"));
    EXPECT_EQ(control.ClickLinkByText("刷新"), 0) << "a part of the text";
    EXPECT_EQ(control.ClickLinkByText(""), 0);
    EXPECT_EQ(control.ClickLinkByText(nullptr), 0);
    EXPECT_FALSE(control.GetBusy());
    EXPECT_EQ(control.ClickElementByText("刷新排名"), 2);
    ASSERT_TRUE(Eventually([&] { return control.GetLocationURL() == server.Url("/plain.html"); }));
    EXPECT_EQ(server.CountOf("/other.html"), 0);
    EXPECT_EQ(control.ClickLinkByText("刷新排名"), 0) << "the new page has no such link";
}

// The window goes before the posted scheme is handled. After PumpReady dispatches what is pending,
// nothing was opened or signed.
TEST_F(WebControlsTest, LinkTakenWhileTheControlGoesIsFreed) {
    ASSERT_TRUE(control.CreateFromStatic(kPlaceId, &parent));
    ASSERT_TRUE(Load("/links.html"));
    EXPECT_EQ(control.ClickLinkByText("保险箱"), 1);
    control.DestroyWindow();
    usertest::PumpReady();
    EXPECT_EQ(control.opened, 0);
    EXPECT_TRUE(app.signings.empty());
    // The leak check of the sanitizer build sees a scheme left behind.
}

// Each case uses a fresh advert control and checks the failed and complete flags once it stops
// being busy.
TEST_F(WebControlsTest, AdvertFlagsFollowTheNavigation) {
    struct Case {
        const char* name;
        std::string url;
        BOOL failed;
        BOOL complete;
    };
    const Case cases[] = {
        {"a page", server.Url("/plain.html"), FALSE, TRUE},
        {"the blank page", "about:blank", FALSE, FALSE},
        {"a missing page", server.Url("/missing.html"), TRUE, FALSE},
        {"the cancelled-navigation page", server.Url("/NavCancl.htm"), TRUE, FALSE},
    };
    for (const Case& c : cases) {
        CAdvertHtmlCtrl advert;
        ASSERT_TRUE(advert.Create(nullptr, "", WS_VISIBLE, RECT{0, 0, 200, 100}, &parent, 200)) << c.name;
        advert.Navigate(c.url.c_str());
        // EXPECT rather than ASSERT, so a case that times out still reaches DestroyWindow.
        EXPECT_TRUE(Eventually([&] { return !advert.GetBusy(); })) << c.name;
        EXPECT_EQ(advert.IsNavigateFailed(), c.failed) << c.name;
        EXPECT_EQ(advert.IsDocumentComplete(), c.complete) << c.name;
        // The failed flag sticks: loading a good page afterwards still leaves the document
        // incomplete.
        if (c.failed) {
            // A failed control never completes, even with a good page after.
            advert.Navigate(server.Url("/plain.html").c_str());
            EXPECT_TRUE(Eventually([&] { return advert.GetLocationURL() == server.Url("/plain.html") &&
                                                !advert.GetBusy(); }))
                << c.name;
            EXPECT_FALSE(advert.IsDocumentComplete()) << c.name;
        }
        // Destroyed each round so the next case can create its control with ID 200 again.
        advert.DestroyWindow();
    }
}
