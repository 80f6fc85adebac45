// The proxy socket against fake SOCKS4, SOCKS4a, SOCKS5 and HTTP CONNECT
// proxies on loopback, and a connection handed to CVxlSocket after the
// handshake.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "net/ProxyConnectSocket.h"
#include "net/VxlSocket.h"
#include "tests/net/FakeProxy.h"
#include "tests/net/FrameServer.h"

namespace {

using proxytest::Bytes;
using proxytest::Exchange;
using proxytest::FakeProxy;
using proxytest::Join;
using proxytest::kTargetHello;
using proxytest::Text;

// SetUp's hook makes every host lookup fail, so a name like "game.test" can only travel to the
// proxy as text; TearDown clears the hook with nullptr.
class ProxySocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "game.test" is known only to the proxies.
        platform::SetHostResolverForTests([](const char*, in_addr*) { return false; });
    }
    void TearDown() override { platform::SetHostResolverForTests(nullptr); }

    // The target's first bytes, read from the detached socket.
    static std::string TargetHello(SOCKET socket) {
        // Reads until it has the length of kTargetHello without its closing zero, or a wait of
        // loopback::kWaitMs passes, or the peer ends. A short or overlong result then fails the
        // comparison.
        std::string text;
        WSAPOLLFD poll{socket, POLLIN, 0};
        char buffer[64];
        while (text.size() < sizeof kTargetHello - 1 && WSAPoll(&poll, 1, loopback::kWaitMs) > 0) {
            const int got = winsock::recv(socket, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }
};

const WORD kPort = 31103; // 0x797F

TEST_F(ProxySocketTest, ConnectsThroughEveryKindOfProxy) {
    // 22 bytes: the 4-byte SOCKS5 header with address type 4, then 16 address bytes and 2 port
    // bytes, all 0xAB.
    Bytes ipv6Reply = {5, 0, 0, 4};
    ipv6Reply.resize(22, 0xAB);
    const struct Case {
        const char* name;
        int type;
        const char* host;
        const char* user;
        std::vector<Exchange> exchanges;
    } cases[] = {
        {"SOCKS4 to an address",
         PROXYTYPE_SOCKS4,
         "127.0.0.1",
         nullptr,
         {{{4, 1, 0x79, 0x7F, 127, 0, 0, 1, 0}, {0, 90, 0, 0, 0, 0, 0, 0}}}},
        {"SOCKS4a to a name",
         PROXYTYPE_SOCKS4A,
         "game.test",
         nullptr,
         {{Join({{4, 1, 0x79, 0x7F, 0, 0, 0, 1, 0}, Text("game.test"), {0}}), {0, 90, 0, 0, 0, 0, 0, 0}}}},
        {"SOCKS5 without authentication",
         PROXYTYPE_SOCKS5,
         "game.test",
         nullptr,
         {{{5, 1, 0}, {5, 0}},
          {Join({{5, 1, 0, 3, 9}, Text("game.test"), {0x79, 0x7F}}), {5, 0, 0, 1, 10, 0, 0, 9, 0, 80}}}},
        {"SOCKS5 with user and password",
         PROXYTYPE_SOCKS5,
         "game.test",
         "usr",
         {{{5, 2, 2, 0}, {5, 2}},
          {Join({{1, 3}, Text("usr"), {2}, Text("pw")}), {1, 0}},
          {Join({{5, 1, 0, 3, 9}, Text("game.test"), {0x79, 0x7F}}), ipv6Reply}}},
        {"HTTP CONNECT with Basic credentials",
         PROXYTYPE_HTTP11,
         "game.test",
         "usr",
         {{Text("CONNECT game.test:31103 HTTP/1.1\r\nHost: game.test:31103\r\nAuthorization: Basic "
                "dXNyOnB3\r\n"
                "Proxy-Authorization: Basic dXNyOnB3\r\n\r\n"),
           Text("HTTP/1.1 200 Connection established\r\nProxy-Agent: fake\r\n\r\n")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each Exchange pairs the bytes the socket must send with the reply the fake proxy gives,
        // and AllAsExpected reports how the listed exchanges went.
        FakeProxy proxy(c.exchanges);
        CProxyConnectSocket socket;
        ASSERT_TRUE(
            socket.ConnectWithTimeout(c.host, kPort, c.type, "127.0.0.1", proxy.Port(), c.user, "pw", 10, 1));
        EXPECT_EQ(socket.GetLastProxyError(), 0);
        // The handshake took no byte of the target's.
        const SOCKET detached = socket.Detach();
        ASSERT_NE(detached, INVALID_SOCKET);
        EXPECT_EQ(TargetHello(detached), kTargetHello);
        closesocket(detached);
        EXPECT_TRUE(proxy.AllAsExpected());
    }
}

// Each refusal must end the call well inside its 60 s time-out, set the matching proxy error and
// leave the object holding no socket.
TEST_F(ProxySocketTest, RefusalsEndTheConnectAtOnce) {
    const struct Case {
        const char* name;
        int type;
        const char* user;
        std::vector<Exchange> exchanges;
        int error;
    } cases[] = {
        {"SOCKS4 refuses",
         PROXYTYPE_SOCKS4A,
         nullptr,
         {{Join({{4, 1, 0x79, 0x7F, 0, 0, 0, 1, 0}, Text("game.test"), {0}}), {0, 91, 0, 0, 0, 0, 0, 0}}},
         PROXYERROR_REQUESTFAILED},
        {"SOCKS5 accepts no method",
         PROXYTYPE_SOCKS5,
         nullptr,
         {{{5, 1, 0}, {5, 0xFF}}},
         PROXYERROR_AUTHNOTSUPPORTED},
        {"SOCKS5 wants an unknown method",
         PROXYTYPE_SOCKS5,
         nullptr,
         {{{5, 1, 0}, {5, 1}}},
         PROXYERROR_AUTHTYPEUNKNOWN},
        {"SOCKS5 refuses the password",
         PROXYTYPE_SOCKS5,
         "usr",
         {{{5, 2, 2, 0}, {5, 2}}, {Join({{1, 3}, Text("usr"), {2}, Text("pw")}), {1, 1}}},
         PROXYERROR_AUTHFAILED},
        {"HTTP 407",
         PROXYTYPE_HTTP11,
         nullptr,
         {{Text("CONNECT game.test:31103 HTTP/1.1\r\nHost: game.test:31103\r\n\r\n"),
           Text("HTTP/1.1 407 Proxy Authentication Required\r\n")}},
         PROXYERROR_REQUESTFAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProxy proxy(c.exchanges);
        CProxyConnectSocket socket;
        // A time-out of a minute: the refusal must end the call long before.
        const ULONGLONG start = GetTickCount64();
        EXPECT_FALSE(socket.ConnectWithTimeout("game.test", kPort, c.type, "127.0.0.1", proxy.Port(), c.user,
                                               "pw", 60, 1));
        EXPECT_LT(GetTickCount64() - start, 5000u);
        EXPECT_EQ(socket.GetLastProxyError(), c.error);
        // m_hSocket back at INVALID_SOCKET shows the failed connect keeps no socket.
        EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
    }
}

TEST_F(ProxySocketTest, FailuresKnownBeforeAnyHandshake) {
    CProxyConnectSocket socket;
    // SOCKS4 cannot pass a name that does not resolve.
    EXPECT_FALSE(socket.ConnectWithTimeout("game.test", kPort, PROXYTYPE_SOCKS4, "127.0.0.1", 1, nullptr,
                                           nullptr, 60, 1));
    // The error is the resolve failure, whatever proxy port is given.
    EXPECT_EQ(socket.GetLastProxyError(), PROXYERROR_CANTRESOLVEHOST);
    // A proxy that cannot be reached.
    const ULONGLONG start = GetTickCount64();
    // ClosedPort bound a port and gave it back, so the connect is refused and must not wait out
    // the 60 s.
    EXPECT_FALSE(socket.ConnectWithTimeout("game.test", kPort, PROXYTYPE_SOCKS5, "127.0.0.1",
                                           loopback::ClosedPort(), nullptr, nullptr, 60, 1));
    EXPECT_LT(GetTickCount64() - start, 5000u);
    // Type 9 is none of the PROXYTYPE_ values used here, and the call must fail for it.
    EXPECT_FALSE(socket.ConnectWithTimeout("game.test", kPort, 9, "127.0.0.1", 1, nullptr, nullptr, 60, 1));
}

// The fake proxy reads the 3-byte SOCKS5 greeting and sends the 2-byte method reply one byte at a
// time. Between the bytes it moves the virtual clock 10001 ms, past the 10 s time-out, so the
// connect must fail at the second byte.
TEST_F(ProxySocketTest, TrickledInputDoesNotExtendTheDeadline) {
    platform::ScopedVirtualClock clock;
    loopback::Listener listener;
    std::thread proxy([&] {
        loopback::Peer client = listener.Accept();
        client.Read(3);
        // A byte now, then the deadline passes, then a byte: the client must
        // give up at that byte, not wait for another full time-out.
        client.Write(Bytes{5});
        clock->Advance(10001);
        client.Write(Bytes{0});
        // Waits for the client to close before this thread's Peer goes out of scope.
        client.AtEnd();
    });
    CProxyConnectSocket socket;
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(socket.ConnectWithTimeout("game.test", kPort, PROXYTYPE_SOCKS5, "127.0.0.1", listener.Port(),
                                           nullptr, nullptr, 10, 1));
    // At least 10000 ms shows the deadline ran from the start of the call, with the 10001 ms
    // advance counted.
    EXPECT_GE(GetTickCount64() - start, 10000u);
    proxy.join();
}

TEST_F(ProxySocketTest, DirectConnectCompletes) {
    loopback::Listener listener;
    CProxyConnectSocket socket;
    // With PROXYTYPE_NOPROXY there is no proxy host (null, port 0) and the socket reaches the
    // listener straight. The listener's backlog holds the connection until Accept.
    ASSERT_TRUE(socket.ConnectWithTimeout("127.0.0.1", listener.Port(), PROXYTYPE_NOPROXY, nullptr, 0,
                                          nullptr, nullptr, 10, 1));
    loopback::Peer peer = listener.Accept();
    EXPECT_TRUE(peer.Valid());
    // Sends and receives pass straight on.
    EXPECT_EQ(socket.Send("hi", 2), 2);
    EXPECT_EQ(peer.Read(2), Text("hi"));
}

// CProxyConnectSocket does the proxy handshake, then the raw socket moves to CVxlSocket, which
// greets the server and runs an enciphered request through the proxy.
TEST_F(ProxySocketTest, SessionOverAProxyHasOneOwnerOfTheSocket) {
    RegisterSocketWindowClass();
    platform::CreateMessageQueue(GetCurrentThreadId());
    loopback::Listener server;
    // The third argument is the server's port. After the two SOCKS5 exchanges, the connection
    // arrives at the server thread's Accept.
    FakeProxy proxy(
        {{{5, 1, 0}, {5, 0}},
         {Join({{5, 1, 0, 3, 9}, Text("game.test"), {0x79, 0x7F}}), {5, 0, 0, 1, 10, 0, 0, 9, 0, 80}}},
        server.Port());
    const BYTE key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Both sides use the same 16-byte key, 128 and 0x100, so the server thread decodes the
    // session's frames and the session decodes the reply.
    const frametest::Codec codec{key, 128, 0x100, 0};
    std::thread peer([&] {
        frametest::Connection connection(server.Accept());
        std::string greeting;
        ASSERT_TRUE(connection.ReadFirstData(greeting));
        // 16 bytes, so the greeting's closing zero travels too, matching the length 16 passed to
        // Attach.
        EXPECT_EQ(greeting, std::string("Hello! Velmora.", 16));
        frametest::Message message;
        ASSERT_TRUE(connection.ReadMessage(message, codec));
        connection.Reply(message.first.requestId, 10, "through", codec);
        // The end of the stream comes only after session.Close, which the main thread calls once
        // the reply is in.
        EXPECT_TRUE(connection.Peer().AtEnd());
    });

    CProxyConnectSocket proxySocket;
    ASSERT_TRUE(proxySocket.ConnectWithTimeout("game.test", kPort, PROXYTYPE_SOCKS5, "127.0.0.1",
                                               proxy.Port(), nullptr, nullptr, 10, 1));
    CVxlSocket session(key, 128, 0x100, 0, 1, 4000);
    ASSERT_TRUE(session.Attach(proxySocket.Detach(), nullptr, GetCurrentThreadId(), 0,
                               reinterpret_cast<const BYTE*>("Hello! Velmora."), 16, 0, nullptr, 0, 10));
    // After Detach the proxy socket holds nothing, so only the session closes the socket.
    EXPECT_EQ(proxySocket.m_hSocket, INVALID_SOCKET);
    VxlMessageContext context;
    context.wantsReply = 1;
    VxlMessage request, reply;
    // header[1] is the request code, 201001 here, and the server thread answers it with code 10
    // and "through".
    request.header[1] = 201001;
    BOOL timedOut = FALSE;
    ASSERT_TRUE(session.Request(&context, &request, &reply, &timedOut, 5000, 0, 0, 1, nullptr, 0));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply.data), reply.length), "through");
    FreeVxlMessage(&reply);
    session.Close();
    peer.join();
}

} // namespace
