// The web controls' allow-list: which URLs pass (a table over hosts, their
// parent domains, schemes and a missing list; a table of addresses whose
// text after the host names a listed one), how the enciphered file is
// read (records, a name that fills its record, a torn last record), and the
// filter cancelling navigations of a live control.

#include <gtest/gtest.h>

#include "client/FixHtmlView.h"
#include "client/LinkHtmlCtrl.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/client/helpers/UrlListWriter.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/WebTestServer.h"
#include "platform/web/WebLog.h"

namespace {

// A name of 64 characters: its record has no room for a terminator.
static_assert(URL_LIST_RECORD_SIZE == 64);
const std::string kFullRecordHost = std::string(51, 'f') + ".qorv.example";

std::vector<std::string> ListedHosts() {
    return {"www.qorv.example", "Games.Example.ORG", "lobby.net", "b.c.d", "intranet", "kweapp:start",
            kFullRecordHost};
}

} // namespace

TEST(UrlFilter, LoadUrlListReadsEveryWholeRecordInLowerCase) {
    TempFolder folder;
    // A torn record of 30 bytes after the whole ones is not read.
    clienttest::WriteUrlListFile(folder / "domain.dat", ListedHosts(), std::string(30, 'x'));
    CFixHtmlView view;
    view.SetUrlListFile((folder / "domain.dat").c_str());
    std::vector<std::string> list = {"already.there"};
    EXPECT_EQ(view.LoadUrlList(list), 8) << "the entries already there count too";
    EXPECT_EQ(list, (std::vector<std::string>{"already.there", "www.qorv.example", "games.example.org", "lobby.net",
                                              "b.c.d", "intranet", "kweapp:start", kFullRecordHost}));
}

TEST(UrlFilter, LoadUrlListOfAShortOrMissingFileIsEmpty) {
    TempFolder folder;
    folder.Write("short.dat", clienttest::EncodeUrlListRecord("www.qorv.example").substr(0, 63));
    CFixHtmlView view;
    std::vector<std::string> list;
    view.SetUrlListFile((folder / "short.dat").c_str());
    EXPECT_EQ(view.LoadUrlList(list), 0);
    view.SetUrlListFile((folder / "missing.dat").c_str());
    EXPECT_EQ(view.LoadUrlList(list), 0);
    view.SetUrlListFile("");
    EXPECT_EQ(view.LoadUrlList(list), 0);
    EXPECT_TRUE(list.empty());
}

TEST(UrlFilter, IsUrlAllowedByHostAndParentDomains) {
    TempFolder folder;
    clienttest::WriteUrlListFile(folder / "domain.dat", ListedHosts());
    struct Case {
        const char* url;
        BOOL listed;  // with the list above
        BOOL missing; // with no list file
    };
    const Case cases[] = {
        {"http://www.qorv.example/index.html", TRUE, FALSE},
        {"HTTP://WWW.Qorv.Example/a/b?c=d", TRUE, FALSE},
        {"http://www.qorv.example", TRUE, FALSE},
        // The host less its first label.
        {"http://img.games.example.org/pic.png", TRUE, FALSE},
        // Four labels: the host, its last three or its last two labels.
        {"http://a.b.c.d/", TRUE, FALSE},
        {"http://w.x.lobby.net/", TRUE, FALSE},
        {"http://w.x.y.z/", FALSE, FALSE},
        {"http://qorv.example/", FALSE, FALSE},
        {"http://www.other.example/", FALSE, FALSE},
        {"http://intranet/page", TRUE, FALSE},
        {"http://localhost/page", FALSE, FALSE},
        // A port is part of the host text.
        {"http://www.qorv.example:8080/", FALSE, FALSE},
        // Another scheme keeps its text: the host is the text up to '/'.
        {"https://www.qorv.example/", FALSE, FALSE},
        {"kweapp:start", TRUE, FALSE},
        {"kweapp:other", FALSE, FALSE},
        {"about:blank", FALSE, FALSE},
        // Scripts always pass; nothing without a host does.
        {"javascript:void(0)", TRUE, TRUE},
        {"JavaScript:go()", TRUE, TRUE},
        {"http:///path", FALSE, FALSE},
        {"", FALSE, FALSE},
    };
    CFixHtmlView view;
    for (const Case& c : cases) {
        view.SetUrlListFile((folder / "domain.dat").c_str());
        EXPECT_EQ(view.IsUrlAllowed(c.url), c.listed) << c.url;
        view.SetUrlListFile((folder / "missing.dat").c_str());
        EXPECT_EQ(view.IsUrlAllowed(c.url), c.missing) << c.url << " without a list";
    }
    view.SetUrlListFile((folder / "domain.dat").c_str());
    EXPECT_TRUE(view.IsUrlAllowed(("http://" + kFullRecordHost + "/").c_str())) << "a name that fills its record";
    EXPECT_FALSE(view.IsUrlAllowed(nullptr));
}

// The host judged is the one the fetcher connects to: text after it (a
// query, a fragment, user information) cannot make another host look listed.
TEST(UrlFilter, IsUrlAllowedJudgesTheHostTheFetcherConnectsTo) {
    TempFolder folder;
    clienttest::WriteUrlListFile(folder / "domain.dat", {"good.test", "127.0.0.1:8080"});
    struct Case {
        const char* url;
        BOOL allowed;
    };
    const Case cases[] = {
        {"http://good.test/", TRUE},
        {"http://www.good.test/page?x=1#top", TRUE},
        {"http://a.b.good.test/", TRUE},
        // What follows the host names another one.
        {"http://evil.test?.good.test", FALSE},
        {"http://evil.test#.good.test", FALSE},
        {"http://evil.test?x=1&y=.good.test", FALSE},
        {"http://evil.test/?.good.test", FALSE},
        {"http://javascript:80@evil.test/", FALSE},
        // User information is not the host.
        {"http://good.test@evil.test/", FALSE},
        {"http://user:secret@www.good.test/", TRUE},
        // Only whole labels count.
        {"http://evilgood.test/", FALSE},
        {"http://good.test.evil.test/", FALSE},
        // Hosts are case-insensitive; a trailing dot names the same host.
        {"HTTP://WWW.Good.TEST/", TRUE},
        {"http://good.test./", TRUE},
        {"http://evil.test./", FALSE},
        {"http://good.test../", FALSE},
        // A port the URL names is part of what is listed.
        {"http://good.test:8080/", FALSE},
        {"http://127.0.0.1:8080/page", TRUE},
        {"http://127.0.0.1/page", FALSE},
        {"http://127.0.0.1:8081/page", FALSE},
        {"http://good.test.:8080@127.0.0.1:8080/", TRUE},
        // The client's own schemes and other schemes keep their text up to
        // the first '/', which no host list holds.
        {"kweold://good.test/coffer.htm", FALSE},
        {"kwenew://good.test/help.htm", FALSE},
        {"https://good.test/", FALSE},
        {"javascript:location='http://evil.test'", TRUE},
        // What the parser cannot read is refused.
        {"http://good.test:99999/", FALSE},
        {"http://[good.test]/", FALSE},
        {"http://", FALSE},
        {"http:good.test", FALSE},
    };
    CFixHtmlView view;
    view.SetUrlListFile((folder / "domain.dat").c_str());
    for (const Case& c : cases)
        EXPECT_EQ(view.IsUrlAllowed(c.url), c.allowed) << c.url;
}

namespace {

class UrlFilterViewTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        m_oldLog = platform::web::SetWebLogSink([](const std::string&) {});
        server.Serve("/page.html", webtest::Ok("<html><body><p>page</p></body></html>"));
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                                    nullptr));
        ASSERT_TRUE(view.Create(nullptr, "", WS_VISIBLE, RECT{0, 0, 320, 240}, &parent, 100));
    }
    void TearDown() override {
        if (view.m_hWnd)
            view.DestroyWindow();
        parent.DestroyWindow();
        platform::web::SetWebLogSink(m_oldLog);
        usertest::UserTest::TearDown();
    }

    TempFolder folder;
    webtest::TestServer server;
    CWnd parent;
    CLinkHtmlCtrl view;
    platform::web::WebLogSink m_oldLog;
};

} // namespace

TEST_F(UrlFilterViewTest, FilterCancelsNavigationsOffTheList) {
    clienttest::WriteUrlListFile(folder / "domain.dat", {"127.0.0.1:" + std::to_string(server.Port())});
    view.SetUrlListFile((folder / "domain.dat").c_str());
    view.EnableUrlFilter(TRUE);

    // Off the list: nothing is asked for.
    view.Navigate("http://localhost:1/page.html");
    EXPECT_FALSE(view.GetBusy());
    // Listed: the page comes, posted with the string length of its data.
    view.Navigate(server.Url("/page.html").c_str(), 0, nullptr, "Content-Type: text/plain\r\n", "a=1&b=2", 0);
    ASSERT_TRUE(clienttest::Eventually([&] { return view.GetLocationURL() == server.Url("/page.html"); }));
    const std::vector<webtest::SeenRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "a=1&b=2");

    // The list gone: everything is cancelled.
    view.SetUrlListFile((folder / "missing.dat").c_str());
    view.Navigate(server.Url("/page.html?again").c_str());
    EXPECT_FALSE(view.GetBusy());
    view.EnableUrlFilter(FALSE);
    view.Navigate(server.Url("/page.html?unfiltered").c_str());
    ASSERT_TRUE(clienttest::Eventually([&] { return server.Requests().size() == 2; }));
    EXPECT_EQ(server.Requests()[1].path, "/page.html?unfiltered");
}

// A live control with only another host listed: an address whose query ends
// in the listed name is not fetched from the host it names.
TEST_F(UrlFilterViewTest, FilterJudgesTheHostThatWouldBeAskedForThePage) {
    clienttest::WriteUrlListFile(folder / "domain.dat", {"good.test"});
    view.SetUrlListFile((folder / "domain.dat").c_str());
    view.EnableUrlFilter(TRUE);
    const std::string port = std::to_string(server.Port());
    for (const std::string& url : {"http://127.0.0.1:" + port + "?.good.test/page.html",
                                   "http://127.0.0.1:" + port + "#.good.test/page.html",
                                   "http://good.test@127.0.0.1:" + port + "/page.html"}) {
        view.Navigate(url.c_str());
        EXPECT_FALSE(view.GetBusy()) << url;
    }
    // The page asked for with the filter off is the only one the server saw.
    view.EnableUrlFilter(FALSE);
    view.Navigate(server.Url("/page.html?unfiltered").c_str());
    ASSERT_TRUE(clienttest::Eventually([&] { return !server.Requests().empty(); }));
    const std::vector<webtest::SeenRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/page.html?unfiltered");
}
