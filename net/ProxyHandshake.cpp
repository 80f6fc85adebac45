/*
 * Builds the bytes of a SOCKS4, SOCKS4a, SOCKS5 or HTTP CONNECT handshake and parses the proxy's
 * replies without touching a socket. FirstRequest starts a run and answers the first bytes to
 * send. After that, the caller asks Wanted how many bytes to read and hands them to Take, which
 * answers the outcome and any next bytes to send. m_step holds the stage (0 idle or ended),
 * m_buffer gathers the current SOCKS reply, and m_expected holds that reply's size.
 */
#include "net/ProxyHandshake.h"

#include <cstdio>

#include "net/Base64Coder.h"

namespace {

constexpr BYTE kSocks4Version = 4;
constexpr BYTE kSocks4Granted = 90;
constexpr BYTE kSocks5Version = 5;
constexpr BYTE kMethodNone = 0;
constexpr BYTE kMethodUserPassword = 2;
constexpr BYTE kNoAcceptableMethod = 0xFF;
constexpr BYTE kAddressIPv4 = 1;
constexpr BYTE kAddressName = 3;
constexpr BYTE kAddressIPv6 = 4;
constexpr size_t kSocks4ReplySize = 8;
constexpr size_t kSocks5ReplyHead = 5;

// Network byte order: port 1080 is written as 0x04, 0x38.
void PutPort(std::vector<BYTE>& out, WORD port) {
    out.push_back(static_cast<BYTE>(port >> 8));
    out.push_back(static_cast<BYTE>(port));
}

// Also most significant byte first, so address 0x7F000001 goes out as 127, 0, 0, 1.
void PutAddress(std::vector<BYTE>& out, DWORD address) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<BYTE>(address >> shift));
}

DWORD GetAddress(const BYTE* bytes) {
    return static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
           static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
}

WORD GetPort(const BYTE* bytes) {
    return static_cast<WORD>(bytes[0] << 8 | bytes[1]);
}

// The base64 of user:password for a header line. The coder ends the text of a
// whole number of groups with an "=" mark, which has no place in a header.
std::string BasicCredentials(const std::string& user, const std::string& password) {
    const std::string plain = user + ":" + password;
    std::vector<BYTE> encoded;
    // The byte-array overload keeps the text on one line, with no CR LF.
    CBase64Coder().Encode(std::vector<BYTE>(plain.begin(), plain.end()), encoded);
    // Only a whole number of groups ends with the lone "=" mark. "ab:cde" (6 bytes) gives eight
    // characters plus "=", and that mark is dropped; a 5-byte input ends in real padding, which
    // stays.
    if (plain.size() % 3 == 0 && !encoded.empty())
        encoded.pop_back();
    return std::string(encoded.begin(), encoded.end());
}

} // namespace

void CProxyHandshake::Expect(size_t count) {
    // Each reply is gathered from offset 0 of a cleared buffer.
    m_buffer.clear();
    m_expected = count;
}

CProxyHandshake::Outcome CProxyHandshake::Fail(int error) {
    m_lastError = error;
    m_done = true;
    // After a failure, m_done and step 0 make Wanted answer 0 and make every later Take fail,
    // until FirstRequest starts a new run.
    m_step = 0;
    m_buffer.clear();
    return Outcome::Failed;
}

bool CProxyHandshake::FirstRequest(std::vector<BYTE>& out) {
    out.clear();
    m_done = false;
    m_lastError = 0;
    m_httpReply.clear();
    // In both SOCKS versions, command 2 asks the proxy to bind and command 1 asks it to connect.
    const BYTE command = m_request.operation == PROXYOP_BIND ? 2 : 1;
    switch (m_request.type) {
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A:
        // Plain SOCKS4 has no way to pass a name, so an unresolved address (0) fails at once.
        if (m_request.address == 0 && m_request.type == PROXYTYPE_SOCKS4) {
            Fail(PROXYERROR_CANTRESOLVEHOST);
            return false;
        }
        // The request is version, command, port, address, an empty user id (one zero byte), and,
        // for SOCKS4a, the name followed by a zero. The reply is always 8 bytes.
        out = {kSocks4Version, command};
        PutPort(out, m_request.port);
        // SOCKS4a: the address 0.0.0.1 says that the name follows the user id.
        PutAddress(out, m_request.address ? m_request.address : 1);
        out.push_back(0); // empty user id
        if (m_request.address == 0) {
            out.insert(out.end(), m_request.host.begin(), m_request.host.end());
            out.push_back(0);
        }
        Expect(kSocks4ReplySize);
        break;
    case PROXYTYPE_SOCKS5:
        // The greeting lists the methods offered: user/password and none when credentials are set,
        // otherwise only none. The reply is the version and the chosen method.
        if (m_request.useAuth)
            out = {kSocks5Version, 2, kMethodUserPassword, kMethodNone};
        else
            out = {kSocks5Version, 1, kMethodNone};
        Expect(2);
        break;
    case PROXYTYPE_HTTP11: {
        if (m_request.operation != PROXYOP_CONNECT) {
            Fail(PROXYERROR_REQUESTFAILED);
            return false;
        }
        const std::string request = HttpRequest();
        out.assign(request.begin(), request.end());
        // An HTTP reply has no fixed size, so Wanted feeds it one byte at a time instead.
        Expect(0);
        break;
    }
    default:
        Fail(PROXYERROR_REQUESTFAILED);
        return false;
    }
    m_step = 1;
    return true;
}

std::string CProxyHandshake::HttpRequest() const {
    std::string host = m_request.host;
    if (host.empty()) {
        const DWORD a = m_request.address;
        char dotted[16];
        // Printed most significant byte first: 0xC0A80001 becomes 192.168.0.1.
        snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", (a >> 24) & 0xFF, (a >> 16) & 0xFF, (a >> 8) & 0xFF,
                 a & 0xFF);
        host = dotted;
    }
    char line[600];
    snprintf(line, sizeof line, "CONNECT %s:%d HTTP/1.1\r\nHost: %s:%d\r\n", host.c_str(), m_request.port,
             host.c_str(), m_request.port);
    std::string request = line;
    if (m_request.useAuth) {
        const std::string credentials = BasicCredentials(m_request.user, m_request.password);
        request += "Authorization: Basic " + credentials + "\r\n";
        // The same credentials go in both header lines.
        request += "Proxy-Authorization: Basic " + credentials + "\r\n";
    }
    // The blank line ends the request.
    return request + "\r\n";
}

bool CProxyHandshake::Socks5Request(std::vector<BYTE>& out) {
    // Version, command and a reserved zero, followed by the address type, the address and the
    // port.
    out = {kSocks5Version, static_cast<BYTE>(m_request.operation == PROXYOP_BIND ? 2 : 1), 0};
    // A known address goes as IPv4; otherwise the name goes.
    if (m_request.address != 0) {
        out.push_back(kAddressIPv4);
        PutAddress(out, m_request.address);
    } else {
        // The name travels with a one-byte length.
        if (m_request.host.empty() || m_request.host.size() > 255)
            return false;
        out.push_back(kAddressName);
        out.push_back(static_cast<BYTE>(m_request.host.size()));
        out.insert(out.end(), m_request.host.begin(), m_request.host.end());
    }
    PutPort(out, m_request.port);
    return true;
}

size_t CProxyHandshake::Wanted() const {
    if (m_done || m_step == 0)
        return 0;
    if (m_request.type == PROXYTYPE_HTTP11)
        return 1;
    // For SOCKS, this is the number of bytes still missing from the reply being gathered, or 0
    // once that reply is whole.
    return m_expected > m_buffer.size() ? m_expected - m_buffer.size() : 0;
}

int CProxyHandshake::ReceiveError() const {
    // A failed receive during SOCKS5 authentication counts as an authentication failure; at any
    // other point it counts as a failed request.
    return m_request.type == PROXYTYPE_SOCKS5 && m_step == 2 ? PROXYERROR_AUTHFAILED
                                                             : PROXYERROR_REQUESTFAILED;
}

CProxyHandshake::Outcome CProxyHandshake::Take(const BYTE* bytes, size_t n, std::vector<BYTE>& send) {
    send.clear();
    // More bytes than Wanted allows, or any bytes after the run has ended, fail the run, so the
    // caller must read no further than Wanted says.
    if (m_done || m_step == 0 || n > Wanted())
        return Fail(PROXYERROR_REQUESTFAILED);
    if (m_request.type == PROXYTYPE_HTTP11) {
        Outcome outcome = Outcome::Waiting;
        // Stops at the first byte that ends the run, so nothing after a failure or success is
        // parsed.
        for (size_t i = 0; i < n && outcome == Outcome::Waiting; ++i)
            outcome = TakeHttp(bytes[i]);
        return outcome;
    }
    m_buffer.insert(m_buffer.end(), bytes, bytes + n);
    if (m_buffer.size() < m_expected)
        return Outcome::Waiting;
    if (m_request.type == PROXYTYPE_SOCKS5)
        return TakeSocks5(send);
    return TakeSocks4();
}

CProxyHandshake::Outcome CProxyHandshake::TakeSocks4() {
    // Byte 0 is the reply version (0) and byte 1 the status, where 90 means granted.
    if (m_buffer[0] != 0 || m_buffer[1] != kSocks4Granted)
        return Fail(PROXYERROR_REQUESTFAILED);
    // A bind gets two replies: the first names where the proxy listens, and the second arrives
    // when a peer connects and gives Accepted.
    if (m_step == 1 && m_request.operation == PROXYOP_BIND) {
        m_boundPort = GetPort(&m_buffer[2]);
        m_boundAddress = GetAddress(&m_buffer[4]);
        m_step = 2;
        Expect(kSocks4ReplySize);
        return Outcome::Bound;
    }
    const bool accepted = m_step == 2;
    m_done = true;
    m_step = 0;
    Expect(0);
    return accepted ? Outcome::Accepted : Outcome::Connected;
}

bool CProxyHandshake::CheckSocks5Reply(bool* complete) {
    *complete = false;
    if (m_buffer[0] != kSocks5Version || m_buffer[1] != 0)
        return false;
    size_t total = 0;
    // m_buffer holds the 5-byte head: version, status, a reserved byte, the address type, and the
    // first byte of the address, which for a name is its length.
    switch (m_buffer[3]) {
    case kAddressIPv4:
        total = 10;
        break;
    case kAddressName:
        // The 4-byte head, the length byte, the name and a 2-byte port: a 12-byte name gives a
        // total of 19.
        total = 7 + m_buffer[4];
        break;
    case kAddressIPv6:
        total = 22;
        break;
    default:
        return false;
    }
    // When the reply needs more bytes, m_expected grows so that Wanted asks for the rest, and the
    // buffer is kept. An IPv4 reply needs 5 more bytes after the head.
    if (m_buffer.size() < total) {
        m_expected = total;
        return true;
    }
    *complete = true;
    return true;
}

CProxyHandshake::Outcome CProxyHandshake::TakeSocks5(std::vector<BYTE>& send) {
    switch (m_step) {
    case 1: {
        // A chosen method of 0xFF means none of the offered methods is acceptable.
        const BYTE method = m_buffer[1];
        if (m_buffer[0] != kSocks5Version || method == kNoAcceptableMethod)
            return Fail(PROXYERROR_AUTHNOTSUPPORTED);
        if (method == kMethodNone) {
            if (!Socks5Request(send))
                return Fail(PROXYERROR_REQUESTFAILED);
            m_step = 3;
            Expect(kSocks5ReplyHead);
            return Outcome::Waiting;
        }
        if (method != kMethodUserPassword)
            return Fail(PROXYERROR_AUTHTYPEUNKNOWN);
        // The proxy chose user/password although only "none" was offered.
        if (!m_request.useAuth)
            return Fail(PROXYERROR_AUTHREQUIRED);
        // RFC 1929: each field with a one-byte length.
        if (m_request.user.size() > 255 || m_request.password.size() > 255)
            return Fail(PROXYERROR_REQUESTFAILED);
        // The sub-negotiation is version 1, then the user and then the password, each after its
        // own length byte.
        send = {1, static_cast<BYTE>(m_request.user.size())};
        send.insert(send.end(), m_request.user.begin(), m_request.user.end());
        send.push_back(static_cast<BYTE>(m_request.password.size()));
        send.insert(send.end(), m_request.password.begin(), m_request.password.end());
        m_step = 2;
        Expect(2);
        return Outcome::Waiting;
    }
    case 2:
        // Byte 1 of the two-byte answer is the status, where 0 means the credentials were
        // accepted.
        if (m_buffer[1] != 0)
            return Fail(PROXYERROR_AUTHFAILED);
        if (!Socks5Request(send))
            return Fail(PROXYERROR_REQUESTFAILED);
        m_step = 3;
        Expect(kSocks5ReplyHead);
        return Outcome::Waiting;
    default: {
        bool complete = false;
        if (!CheckSocks5Reply(&complete))
            return Fail(PROXYERROR_REQUESTFAILED);
        if (!complete)
            return Outcome::Waiting;
        if (m_step == 3 && m_request.operation == PROXYOP_BIND) {
            // Only an IPv4 bound address is kept; for a name or an IPv6 address, 0 is reported
            // with the port taken from the last two bytes.
            if (m_buffer[3] == kAddressIPv4) {
                m_boundAddress = GetAddress(&m_buffer[4]);
                m_boundPort = GetPort(&m_buffer[8]);
            } else {
                m_boundAddress = 0;
                m_boundPort = GetPort(&m_buffer[m_buffer.size() - 2]);
            }
            m_step = 4;
            Expect(kSocks5ReplyHead);
            return Outcome::Bound;
        }
        // Step 4 means this was the second reply of a bind, which reports a peer's connection.
        const bool accepted = m_step == 4;
        m_done = true;
        m_step = 0;
        Expect(0);
        return accepted ? Outcome::Accepted : Outcome::Connected;
    }
    }
}

CProxyHandshake::Outcome CProxyHandshake::TakeHttp(BYTE byte) {
    static const std::string kPrefix = "HTTP/";
    m_httpReply += static_cast<char>(byte);
    // A reply longer than the limit fails, whether or not it is well formed.
    if (m_httpReply.size() > PROXY_HTTP_REPLY_LIMIT)
        return Fail(PROXYERROR_REQUESTFAILED);
    // Compares only as much of the prefix as has arrived, so "HT" passes and "HX" fails at its
    // second byte.
    const size_t common = std::min(m_httpReply.size(), kPrefix.size());
    if (m_httpReply.compare(0, common, kPrefix, 0, common) != 0)
        return Fail(PROXYERROR_REQUESTFAILED);
    const size_t lineEnd = m_httpReply.find("\r\n");
    if (lineEnd != std::string::npos) {
        // The status line: "HTTP/1.x 2.." for success.
        const size_t space = m_httpReply.find(' ');
        if (space == std::string::npos || space > lineEnd || space + 1 >= m_httpReply.size() ||
            m_httpReply[space + 1] != '2')
            return Fail(PROXYERROR_REQUESTFAILED);
    }
    // The reply ends at the first empty line; the headers are not read any further.
    if (m_httpReply.size() >= 4 && m_httpReply.compare(m_httpReply.size() - 4, 4, "\r\n\r\n") == 0) {
        m_done = true;
        m_step = 0;
        m_httpReply.clear();
        return Outcome::Connected;
    }
    return Outcome::Waiting;
}
