/*
 * Drives CProxyHandshake with no socket at all. Each test builds a ProxyRequest and checks the
 * bytes FirstRequest makes, then hands proxy replies to Feed, which gives Take only as many bytes
 * as Wanted asks for and gathers whatever Take wants sent next. The checks are the outcome, the
 * count of reply bytes taken (bytes past the reply belong to the target and must stay unread), and
 * LastError or ReceiveError. Requests and refusals are covered for SOCKS4, SOCKS4a, SOCKS4 bind,
 * SOCKS5 (methods, credentials and all three reply address types) and HTTP CONNECT.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ProxyHandshake.h"

namespace {

using Outcome = CProxyHandshake::Outcome;
using Bytes = std::vector<BYTE>;

// Copies the characters only, with no closing zero, so a message that needs one, like the SOCKS4a
// name, adds {0} itself.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Concatenates the parts in order, so an expected message is written as its fixed bytes and its
// texts side by side.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Feeds a proxy's reply as the socket would: never more than the handshake
// wants. Collects what it asks to send; stops at the first outcome other than
// Waiting (or when it wants nothing more) and tells how much it took.
struct Fed {
    Outcome outcome = Outcome::Waiting;
    size_t taken = 0;
    Bytes sent;
};

Fed Feed(CProxyHandshake& handshake, const Bytes& reply) {
    Fed fed;
    while (fed.taken < reply.size() && handshake.Wanted() > 0) {
        // n never passes what the handshake asked for. For the SOCKS4 reply followed by "target
        // data", the first Take gets 8 bytes and returns Connected, and the loop ends with taken
        // 8.
        const size_t n = std::min(handshake.Wanted(), reply.size() - fed.taken);
        Bytes send;
        // Each Take gets a fresh send buffer, and its bytes are appended to sent in call order.
        fed.outcome = handshake.Take(&reply[fed.taken], n, send);
        fed.taken += n;
        fed.sent.insert(fed.sent.end(), send.begin(), send.end());
        if (fed.outcome != Outcome::Waiting)
            break;
    }
    return fed;
}

// The fixed port 31103 goes out big-endian as 0x79, 0x7F. The user and password show up in the
// SOCKS5 credentials as length 3 then "usr", and length 2 then "pw".
ProxyRequest Request(int type, const std::string& host, DWORD address, bool auth = false) {
    ProxyRequest request;
    request.type = type;
    request.host = host;
    request.address = address;
    request.port = 31103; // 0x797F
    request.useAuth = auth;
    request.user = "usr";
    request.password = "pw";
    return request;
}

const DWORD kAddress = 0x0A000005; // 10.0.0.5

TEST(ProxyHandshake, Socks4AndSocks4aRequests) {
    CProxyHandshake socks4(Request(PROXYTYPE_SOCKS4, "", kAddress));
    Bytes first;
    ASSERT_TRUE(socks4.FirstRequest(first));
    EXPECT_EQ(first, (Bytes{4, 1, 0x79, 0x7F, 10, 0, 0, 5, 0}));
    EXPECT_EQ(socks4.Wanted(), 8u);
    Fed fed = Feed(socks4, Join({{0, 90, 0, 0, 0, 0, 0, 0}, Text("target data")}));
    EXPECT_EQ(fed.outcome, Outcome::Connected);
    EXPECT_EQ(fed.taken, 8u); // the target's bytes stay in the socket
    EXPECT_EQ(socks4.Wanted(), 0u);

    CProxyHandshake socks4a(Request(PROXYTYPE_SOCKS4A, "game.test", 0));
    ASSERT_TRUE(socks4a.FirstRequest(first));
    EXPECT_EQ(first, Join({{4, 1, 0x79, 0x7F, 0, 0, 0, 1, 0}, Text("game.test"), {0}}));
    // Status 91 is a rejection, which ends as Failed with PROXYERROR_REQUESTFAILED.
    EXPECT_EQ(Feed(socks4a, {0, 91, 0, 0, 0, 0, 0, 0}).outcome, Outcome::Failed);
    EXPECT_EQ(socks4a.LastError(), PROXYERROR_REQUESTFAILED);

    // SOCKS4 cannot pass a name.
    CProxyHandshake unresolved(Request(PROXYTYPE_SOCKS4, "game.test", 0));
    // Refused before any byte is made: a host name with address 0 leaves SOCKS4 nothing it can
    // carry.
    EXPECT_FALSE(unresolved.FirstRequest(first));
    EXPECT_EQ(unresolved.LastError(), PROXYERROR_CANTRESOLVEHOST);
}

TEST(ProxyHandshake, Socks4Bind) {
    ProxyRequest request = Request(PROXYTYPE_SOCKS4, "", kAddress);
    request.operation = PROXYOP_BIND;
    CProxyHandshake handshake(request);
    Bytes first;
    ASSERT_TRUE(handshake.FirstRequest(first));
    EXPECT_EQ(first[1], 2);
    EXPECT_EQ(Feed(handshake, {0, 90, 0x12, 0x34, 192, 168, 1, 2}).outcome, Outcome::Bound);
    EXPECT_EQ(handshake.BoundAddress(), 0xC0A80102u);
    EXPECT_EQ(handshake.BoundPort(), 0x1234);
    EXPECT_EQ(Feed(handshake, {0, 90, 0, 0, 0, 0, 0, 0}).outcome, Outcome::Accepted);
}

TEST(ProxyHandshake, Socks5WithoutAndWithAuthentication) {
    CProxyHandshake plain(Request(PROXYTYPE_SOCKS5, "", kAddress));
    Bytes first;
    ASSERT_TRUE(plain.FirstRequest(first));
    EXPECT_EQ(first, (Bytes{5, 1, 0}));
    Fed fed = Feed(plain, {5, 0});
    EXPECT_EQ(fed.outcome, Outcome::Waiting);
    // The method reply {5, 0} gives no outcome yet but the connect request: version 5, command 1,
    // reserved 0, address type 1, the four address bytes, then the port.
    EXPECT_EQ(fed.sent, (Bytes{5, 1, 0, 1, 10, 0, 0, 5, 0x79, 0x7F}));
    fed = Feed(plain, Join({{5, 0, 0, 1, 1, 2, 3, 4, 0, 80}, Text("more")}));
    EXPECT_EQ(fed.outcome, Outcome::Connected);
    // An IPv4 reply is 10 bytes (4 of header, 4 of address, 2 of port), so "more" is left behind.
    EXPECT_EQ(fed.taken, 10u);

    CProxyHandshake named(Request(PROXYTYPE_SOCKS5, "game.test", 0, true));
    ASSERT_TRUE(named.FirstRequest(first));
    // With credentials, two methods are offered: 2 (user and password) first, then 0.
    EXPECT_EQ(first, (Bytes{5, 2, 2, 0}));
    fed = Feed(named, {5, 2});
    EXPECT_EQ(fed.sent, Join({{1, 3}, Text("usr"), {2}, Text("pw")}));
    fed = Feed(named, {1, 0});
    // After {1, 0} accepts the password, the connect request names the host with address type 3
    // and a length byte of 9.
    EXPECT_EQ(fed.sent, Join({{5, 1, 0, 3, 9}, Text("game.test"), {0x79, 0x7F}}));
    // A reply with a name, then one with an IPv6 address: both read whole.
    fed = Feed(named, Join({{5, 0, 0, 3, 4}, Text("host"), {0, 80}, Text("x")}));
    EXPECT_EQ(fed.outcome, Outcome::Connected);
    // 11 = 4 header bytes + 1 length byte + 4 for "host" + 2 of port.
    EXPECT_EQ(fed.taken, 11u);

    CProxyHandshake six(Request(PROXYTYPE_SOCKS5, "", kAddress));
    ASSERT_TRUE(six.FirstRequest(first));
    Feed(six, {5, 0});
    Bytes reply = {5, 0, 0, 4};
    // 22 = 4 header bytes + 16 IPv6 address bytes + 2 port bytes, with every address and port byte
    // set to 0xEE.
    reply.resize(22, 0xEE);
    fed = Feed(six, Join({reply, Text("x")}));
    EXPECT_EQ(fed.outcome, Outcome::Connected);
    EXPECT_EQ(fed.taken, 22u);
}

TEST(ProxyHandshake, Socks5Refusals) {
    const struct {
        const char* name;
        bool auth;
        Bytes greetingReply;
        Bytes secondReply;
        int error;
    } cases[] = {
        {"no acceptable method", false, {5, 0xFF}, {}, PROXYERROR_AUTHNOTSUPPORTED},
        {"another version", false, {4, 0}, {}, PROXYERROR_AUTHNOTSUPPORTED},
        {"unknown method", false, {5, 1}, {}, PROXYERROR_AUTHTYPEUNKNOWN},
        {"authentication wanted, none set", false, {5, 2}, {}, PROXYERROR_AUTHREQUIRED},
        {"authentication refused", true, {5, 2}, {1, 1}, PROXYERROR_AUTHFAILED},
        {"connect refused", false, {5, 0}, {5, 5, 0, 1, 0, 0, 0, 0, 0, 0}, PROXYERROR_REQUESTFAILED},
        {"unknown address type", false, {5, 0}, {5, 0, 0, 9, 0, 0, 0, 0, 0, 0}, PROXYERROR_REQUESTFAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CProxyHandshake handshake(Request(PROXYTYPE_SOCKS5, "", kAddress, c.auth));
        Bytes first;
        ASSERT_TRUE(handshake.FirstRequest(first));
        Fed fed = Feed(handshake, c.greetingReply);
        // Only cases that get past the method choice have a second reply, and the ASSERT makes
        // sure the first reply left the handshake waiting.
        if (!c.secondReply.empty()) {
            ASSERT_EQ(fed.outcome, Outcome::Waiting);
            fed = Feed(handshake, c.secondReply);
        }
        EXPECT_EQ(fed.outcome, Outcome::Failed);
        EXPECT_EQ(handshake.LastError(), c.error);
        // After a failure Wanted is 0, so a caller that reads by Wanted stops.
        EXPECT_EQ(handshake.Wanted(), 0u);
    }
    // The proxy going away while it checks the password counts as a refusal.
    CProxyHandshake handshake(Request(PROXYTYPE_SOCKS5, "", kAddress, true));
    Bytes first;
    handshake.FirstRequest(first);
    // ReceiveError is the error to report if the connection ends at this point. Before the method
    // reply it is a plain request failure; once method 2 is chosen and the credentials are out, it
    // is an authentication failure.
    EXPECT_EQ(handshake.ReceiveError(), PROXYERROR_REQUESTFAILED);
    Feed(handshake, {5, 2});
    EXPECT_EQ(handshake.ReceiveError(), PROXYERROR_AUTHFAILED);
}

TEST(ProxyHandshake, HttpConnect) {
    CProxyHandshake handshake(Request(PROXYTYPE_HTTP11, "game.test", 0));
    Bytes first;
    ASSERT_TRUE(handshake.FirstRequest(first));
    EXPECT_EQ(first, Text("CONNECT game.test:31103 HTTP/1.1\r\nHost: game.test:31103\r\n\r\n"));
    const std::string reply = "HTTP/1.1 200 Connection established\r\nVia: test\r\n\r\n";
    Fed fed = Feed(handshake, Text(reply + "target"));
    EXPECT_EQ(fed.outcome, Outcome::Connected);
    // Taken is the head up to and including the blank line, so "target" stays.
    EXPECT_EQ(fed.taken, reply.size());

    // No host text: the dotted address. Credentials carry no end mark.
    CProxyHandshake dotted(Request(PROXYTYPE_HTTP11, "", kAddress, true));
    ASSERT_TRUE(dotted.FirstRequest(first));
    // With credentials, the same Basic value goes in both an Authorization and a
    // Proxy-Authorization header.
    EXPECT_EQ(first, Text("CONNECT 10.0.0.5:31103 HTTP/1.1\r\nHost: 10.0.0.5:31103\r\n"
                          "Authorization: Basic dXNyOnB3\r\nProxy-Authorization: Basic dXNyOnB3\r\n\r\n"));
}

// failsAfter is the byte count taken when Failed comes. 44 is the whole 407 status line with its
// CRLF; 1 means the first byte 'S' already fails; 16 is the full line whose "HTTP/1.1" lacks its
// space.
TEST(ProxyHandshake, HttpRefusals) {
    const struct {
        const char* reply;
        size_t failsAfter;
    } cases[] = {
        {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", 44}, // at the status line's end
        {"SMTP ready", 1},
        {"HTTP/1.1200 OK\r\n", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        CProxyHandshake handshake(Request(PROXYTYPE_HTTP11, "game.test", 0));
        Bytes first;
        handshake.FirstRequest(first);
        Fed fed = Feed(handshake, Text(c.reply));
        EXPECT_EQ(fed.outcome, Outcome::Failed);
        EXPECT_EQ(fed.taken, c.failsAfter);
        EXPECT_EQ(handshake.LastError(), PROXYERROR_REQUESTFAILED);
    }
    // A head that never ends is not read forever.
    CProxyHandshake endless(Request(PROXYTYPE_HTTP11, "game.test", 0));
    Bytes first;
    endless.FirstRequest(first);
    Fed fed = Feed(endless, Text("HTTP/1.1 200 OK\r\n" + std::string(PROXY_HTTP_REPLY_LIMIT, 'h')));
    EXPECT_EQ(fed.outcome, Outcome::Failed);
    // The status line is 17 bytes and the 'h' bytes follow it. The handshake gives up after
    // PROXY_HTTP_REPLY_LIMIT + 1 bytes of head, before the run of 'h' is used up.
    EXPECT_EQ(fed.taken, PROXY_HTTP_REPLY_LIMIT + 1);
}

} // namespace
