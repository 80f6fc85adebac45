// The run's web server (tools/webserver): which request targets name which
// files, and its answers over a real socket: a page, a missing file, a path
// that climbs out of the folder, another method, a head beyond its bound.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>

#include "tests/platform/TempFolder.h"
#include "tools/webserver/PageServer.h"

TEST(PageServer, FileOfTargetStaysInsideTheFolder) {
    struct Case {
        const char* target;
        std::optional<std::string> file;
    };
    const Case cases[] = {
        {"/advert/window/62/zq.htm", "advert/window/62/zq.htm"},
        {"//notify//game/62.txt", "notify/game/62.txt"},
        {"/coffer.htm?again=1#top", "coffer.htm"},
        {"/a%20b/./c.htm", "a b/c.htm"},
        {"/../secret", std::nullopt},
        {"/a/%2e%2e/b", std::nullopt},
        {"/a\\..\\b", std::nullopt},
        {"/a%00b", std::nullopt},
        {"relative.htm", std::nullopt},
        {"/", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPageServer::FileOfTarget(c.target), c.file) << c.target;
}

namespace {

// One request on a fresh connection; the whole answer.
std::string Ask(int port, const std::string& request) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return {};
    }
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<size_t>(got));
    close(fd);
    return answer;
}

} // namespace

TEST(PageServer, AnswersGetAndHeadOnlyAndOnlyFromItsFolder) {
    TempFolder folder;
    folder.Write("site/page.htm", "<p>hello</p>");
    folder.Write("secret.txt", "not served");
    CPageServer server(folder / "site", nullptr);
    ASSERT_TRUE(server.Listen(0));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::thread runner([&] { server.Run(pipeFds[0], 20000); });

    const std::string page = Ask(server.Port(), "GET /page.htm?x=1 HTTP/1.0\r\nHost: a\r\n\r\n");
    EXPECT_EQ(page.substr(0, 15), "HTTP/1.0 200 OK");
    EXPECT_NE(page.find("Content-Type: text/html\r\n"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 12), "<p>hello</p>");
    const std::string head = Ask(server.Port(), "HEAD /page.htm HTTP/1.0\r\n\r\n");
    EXPECT_NE(head.find("Content-Length: 12\r\n"), std::string::npos);
    EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n");
    EXPECT_EQ(Ask(server.Port(), "GET /../secret.txt HTTP/1.0\r\n\r\n").substr(0, 12), "HTTP/1.0 404");
    EXPECT_EQ(Ask(server.Port(), "GET /missing.htm HTTP/1.0\r\n\r\n").substr(0, 12), "HTTP/1.0 404");
    EXPECT_EQ(Ask(server.Port(), "POST /page.htm HTTP/1.0\r\n\r\n").substr(0, 12), "HTTP/1.0 405");
    // A head that does not end within the bound (read whole, in the
    // server's chunks, before the answer).
    const std::string huge = "GET /page.htm HTTP/1.0\r\nX: " + std::string(10240 - 27, 'x');
    EXPECT_EQ(Ask(server.Port(), huge).substr(0, 12), "HTTP/1.0 431");

    ASSERT_EQ(write(pipeFds[1], "quit\n", 5), 5);
    runner.join();
    close(pipeFds[0]);
    close(pipeFds[1]);
}
