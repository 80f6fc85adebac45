// Downloads through the internet calls and the HTTP layer under them, against
// a loopback server: the body in chunks, headers and POST data on the wire,
// redirects, a server that does not answer, a body over the cap, a refused
// connection and URLs that are not http.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/win.h"
#include "platform/web/FetchLimits.h"
#include "platform/web/HttpRequest.h"
#include "platform/web/WebLog.h"
#include "tests/platform/WebTestServer.h"

using platform::web::FetchLimits;
using platform::web::ScopedFetchLimits;
using webtest::TestServer;

namespace {

// The whole body of an opened URL, read in chunks of at most `chunk` bytes;
// sizes of the reads in `reads`.
std::string ReadAll(HINTERNET file, DWORD chunk, std::vector<DWORD>* reads = nullptr) {
    // Stops when a read fails or returns 0 bytes. When `reads` is given it records every read,
    // including the final 0.
    std::string body;
    std::vector<char> buffer(chunk);
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(file, buffer.data(), chunk, &read))
            break;
        if (reads)
            reads->push_back(read);
        if (read == 0)
            break;
        body.append(buffer.data(), read);
    }
    return body;
}

// Collects the web layer's log lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        // Installs a sink that captures this object and keeps the previous sink, which the
        // destructor puts back.
        m_old = platform::web::SetWebLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_lines.push_back(line);
        });
    }
    ~LogCapture() { platform::web::SetWebLogSink(m_old); }
    bool Contains(const std::string& part) {
        // Contains and the sink both touch m_lines only while holding m_lock.
        std::lock_guard<std::mutex> hold(m_lock);
        for (const std::string& line : m_lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    platform::web::WebLogSink m_old;
};

std::string Pattern(size_t size) {
    // Starts with "<notify>" and then appends letters chosen by the current length, so byte i is
    // the same for every size. Pattern(1000) is therefore the first 1000 bytes of Pattern(50000).
    // Sizes below 8 are cut back with substr, so Pattern(3) is "<no".
    std::string text = "<notify>";
    while (text.size() < size)
        text += static_cast<char>('a' + text.size() % 26);
    return text.substr(0, size);
}

} // namespace

TEST(WebFetch, ReadsTheBodyInChunksUpToTheEnd) {
    TestServer server;
    const std::string board = Pattern(3000);
    server.Serve("/notify/game/7.txt", webtest::Ok(board, "text/plain"));
    HINTERNET session = InternetOpen("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(session, nullptr);
    HINTERNET file = InternetOpenUrl(session, server.Url("/notify/game/7.txt").c_str(), nullptr, 0,
                                     INTERNET_FLAG_TRANSFER_BINARY | INTERNET_FLAG_RELOAD, 0);
    ASSERT_NE(file, nullptr);
    std::vector<DWORD> reads;
    EXPECT_EQ(ReadAll(file, 1023, &reads), board);
    // 1023 + 1023 + 954 = 3000 bytes, followed by a 0-byte read that marks the end.
    EXPECT_EQ(reads, (std::vector<DWORD>{1023, 1023, 954, 0}));
    DWORD read = 5;
    char byte;
    EXPECT_TRUE(InternetReadFile(file, &byte, 1, &read));
    EXPECT_EQ(read, 0u) << "the end stays the end";
    EXPECT_TRUE(InternetCloseHandle(file));
    EXPECT_TRUE(InternetCloseHandle(session));
    // The file handle was already closed, so closing it again fails.
    EXPECT_FALSE(InternetCloseHandle(file)) << "a handle closes once";
    ASSERT_EQ(server.Requests().size(), 1u);
    // INTERNET_FLAG_RELOAD puts "Cache-Control: no-cache" on the request.
    EXPECT_TRUE(server.Requests()[0].HasHeader("Cache-Control: no-cache")) << "a reload asks past the caches";
}

TEST(WebFetch, ServerErrorPageIsTheBodyAsWithTheSystemCalls) {
    TestServer server;
    HINTERNET session = InternetOpen("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    // Nothing is served at this path. The open still succeeds, and the server's error page is the
    // body.
    HINTERNET file = InternetOpenUrl(session, server.Url("/missing.txt").c_str(), nullptr, 0, 0, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file, 100), "<html><body>not here</body></html>");
    InternetCloseHandle(file);
    InternetCloseHandle(session);
}

TEST(WebFetch, FailuresOpenNothing) {
    struct Case {
        std::string url;
        DWORD error;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(TestServer::ClosedPort()) + "/x.txt", ERROR_INTERNET_CANNOT_CONNECT},
        {"file:///etc/passwd", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"ftp://127.0.0.1/x", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"no scheme at all", ERROR_INTERNET_INVALID_URL},
        {"http://", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
    };
    HINTERNET session = InternetOpen("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    for (const Case& c : cases) {
        // Cleared first so the error checked comes only from this open.
        SetLastError(0);
        EXPECT_EQ(InternetOpenUrl(session, c.url.c_str(), nullptr, 0, 0, 0), nullptr) << c.url;
        EXPECT_EQ(GetLastError(), c.error) << c.url;
    }
    // A handle value that InternetOpen never issued fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(InternetOpenUrl(reinterpret_cast<HINTERNET>(0x1234), "http://127.0.0.1/", nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DWORD read = 0;
    char byte;
    // Reading works only on a handle from InternetOpenUrl, not on a session.
    EXPECT_FALSE(InternetReadFile(session, &byte, 1, &read)) << "a session is not a file";
    InternetCloseHandle(session);
}

TEST(WebFetch, ServerThatDoesNotAnswerTimesOut) {
    TestServer server;
    server.Serve("/slow.txt", webtest::Hang());
    ScopedFetchLimits limits(FetchLimits{400, 5000, 1 << 20, 8});
    LogCapture log;
    HINTERNET session = InternetOpen("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    const auto start = std::chrono::steady_clock::now();
    // The server never answers. The open fails with ERROR_INTERNET_TIMEOUT, and the 20 s bound
    // only checks that the call does not hang.
    EXPECT_EQ(InternetOpenUrl(session, server.Url("/slow.txt").c_str(), nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(log.Contains("does not answer in time"));
    InternetCloseHandle(session);
}

TEST(WebFetch, ClosingTheSessionCancelsARunningOpen) {
    TestServer server;
    server.Serve("/slow.txt", webtest::Hang());
    HINTERNET session = InternetOpen("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    // Starts non-null so the check below proves the worker's call returned nullptr.
    HINTERNET result = reinterpret_cast<HINTERNET>(1);
    DWORD error = 0;
    std::thread worker([&] {
        result = InternetOpenUrl(session, server.Url("/slow.txt").c_str(), nullptr, 0, 0, 0);
        error = GetLastError();
    });
    // Waits until the request has reached the server, so the close happens while the open is
    // blocked.
    while (server.CountOf("/slow.txt") == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    InternetCloseHandle(session);
    worker.join();
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
}

TEST(WebFetch, BodyOverTheCapIsCutWithALogLine) {
    TestServer server;
    server.Serve("/big.txt", webtest::Ok(Pattern(50000), "text/plain"));
    // The third limit, 1000, matches the logged cap and the length of the body read back.
    ScopedFetchLimits limits(FetchLimits{30000, 10000, 1000, 8});
    LogCapture log;
    HINTERNET session = InternetOpen("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET file = InternetOpenUrl(session, server.Url("/big.txt").c_str(), nullptr, 0, 0, 0);
    ASSERT_NE(file, nullptr);
    // The 50000-byte body arrives as its first 1000 bytes, because Pattern gives the same prefix
    // at every size.
    EXPECT_EQ(ReadAll(file, 1023), Pattern(1000));
    EXPECT_TRUE(log.Contains("longer than 1000 bytes"));
    InternetCloseHandle(file);
    InternetCloseHandle(session);
}

TEST(WebFetch, PostDataAndHeadersReachTheServerAndRedirectsAreFollowed) {
    TestServer server;
    server.Serve("/form", webtest::Redirect("/done.html"));
    server.Serve("/done.html", webtest::Ok("done"));
    platform::web::HttpRequest request;
    request.url = server.Url("/form?x=1");
    request.post = true;
    const std::string data = "name=%D5%C5&silver=100";
    request.body.assign(data.begin(), data.end());
    request.headers = {"X-Room: 7"};
    const platform::web::HttpResponse response = platform::web::PerformHttp(request);
    EXPECT_TRUE(response.Succeeded());
    EXPECT_EQ(response.body, "done");
    // The response url is the final URL after the redirect, not the one requested.
    EXPECT_EQ(response.url, server.Url("/done.html"));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/form?x=1");
    EXPECT_EQ(requests[0].body, data);
    EXPECT_TRUE(requests[0].HasHeader("X-Room: 7"));
    // The server saw two requests: the original POST with its query, body and header, then the
    // follow-up fetch.
    EXPECT_EQ(requests[1].method, "GET") << "a 302 after a POST fetches with GET";
}

TEST(WebFetch, RedirectToAnotherSchemeIsNotFollowed) {
    TestServer server;
    server.Serve("/away", webtest::Redirect("file:///etc/passwd"));
    platform::web::HttpRequest request;
    request.url = server.Url("/away");
    const platform::web::HttpResponse response = platform::web::PerformHttp(request);
    // A redirect to a non-http scheme fails the request, and the body does not contain "root:".
    EXPECT_FALSE(response.Succeeded());
    EXPECT_EQ(response.body.find("root:"), std::string::npos);
}

TEST(WebFetch, UrlsResolveAndGoOnTheWireEncoded) {
    struct Case {
        const char* base;
        const char* reference;
        const char* resolved;
    };
    // Cases in order: relative path, root path, "..", a reference starting with "//", a foreign
    // scheme, "javascript:", and a fragment. References with their own scheme are returned
    // unchanged.
    const Case cases[] = {
        {"http://h/a/b.html", "c.png", "http://h/a/c.png"},
        {"http://h/a/b.html", "/top.css", "http://h/top.css"},
        {"http://h/a/b.html", "../up.html?x=1", "http://h/up.html?x=1"},
        {"http://h/a/b.html", "//other/x", "http://other/x"},
        {"http://h/a/b.html", "kweold://h/p", "kweold://h/p"},
        {"http://h/a/b.html", "javascript:void(0)", "javascript:void(0)"},
        {"http://h/a/b.html", "#top", "http://h/a/b.html#top"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::web::ResolveUrl(c.base, c.reference), c.resolved) << c.reference;
    // The space becomes %20, the two high bytes become %D5%C5, and the fragment is dropped.
    EXPECT_EQ(platform::web::WireUrl("http://h/a b?n=\xD5\xC5#frag"), "http://h/a%20b?n=%D5%C5");
    // The scheme is matched without regard to case. "http:/h" with one slash and the unknown
    // scheme are both rejected.
    EXPECT_TRUE(platform::web::IsWebUrl("HTTPS://h"));
    EXPECT_FALSE(platform::web::IsWebUrl("http:/h"));
    EXPECT_FALSE(platform::web::IsWebUrl("kwenew://h"));
}
