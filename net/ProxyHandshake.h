#pragma once
// The conversation with a proxy before the connection to the target is usable:
// SOCKS4, SOCKS4a, SOCKS5 (no authentication, or user and password) and HTTP
// CONNECT with Basic credentials. It only builds requests and reads replies;
// the proxy socket moves the bytes. Replies are read exactly: the handshake
// never asks for a byte beyond the proxy's reply, so that the target's first
// bytes stay in the socket for its next owner.

#include <string>
#include <vector>

#include "platform/base/Types.h"

// Proxy types.
constexpr int PROXYTYPE_NOPROXY = 0;
constexpr int PROXYTYPE_SOCKS4 = 1;
constexpr int PROXYTYPE_SOCKS4A = 2;
constexpr int PROXYTYPE_SOCKS5 = 3;
constexpr int PROXYTYPE_HTTP11 = 4;

// Operations.
constexpr int PROXYOP_CONNECT = 1;
constexpr int PROXYOP_BIND = 2;

// Last errors of a proxy socket.
constexpr int PROXYERROR_NOCONN = 1;           // the proxy could not be reached
constexpr int PROXYERROR_REQUESTFAILED = 2;    // a send or receive failed, or the proxy refused
constexpr int PROXYERROR_AUTHNOTSUPPORTED = 3; // SOCKS5: another version, or no acceptable method
constexpr int PROXYERROR_AUTHTYPEUNKNOWN = 4;  // SOCKS5: a method other than none and user/password
constexpr int PROXYERROR_AUTHFAILED = 5;       // SOCKS5: user and password refused
constexpr int PROXYERROR_AUTHREQUIRED = 6;     // SOCKS5: authentication asked for, none set
constexpr int PROXYERROR_CANTRESOLVEHOST = 7;  // SOCKS4 cannot pass a host name

// The longest HTTP reply head read before giving up.
constexpr size_t PROXY_HTTP_REPLY_LIMIT = 8192;

struct ProxyRequest {
    int type = PROXYTYPE_NOPROXY;
    int operation = PROXYOP_CONNECT;
    std::string host;  // the target's name; empty when connecting to an address
    DWORD address = 0; // the target's IPv4 address (host order), 0 to let the proxy resolve host
    WORD port = 0;     // the target's port (host order)
    bool useAuth = false;
    std::string user;
    std::string password;
};

class CProxyHandshake {
public:
    enum class Outcome {
        Waiting,   // more bytes are needed
        Connected, // the connection to the target is usable
        Bound,     // bind: the proxy listens (BoundAddress, BoundPort)
        Accepted,  // bind: the target has connected
        Failed,    // LastError tells why
    };

    explicit CProxyHandshake(const ProxyRequest& request) : m_request(request) {}

    // The first request of the proxy type; false (with LastError) when it
    // cannot be made.
    bool FirstRequest(std::vector<BYTE>& out);
    // How many bytes the handshake reads next; 0 when it expects none.
    size_t Wanted() const;
    // Takes received bytes (no more than Wanted()). Bytes to send next, if
    // any, are put in send.
    Outcome Take(const BYTE* bytes, size_t n, std::vector<BYTE>& send);
    // The last error for a receive that failed or found the proxy gone.
    int ReceiveError() const;

    int Step() const { return m_step; }
    int LastError() const { return m_lastError; }
    DWORD BoundAddress() const { return m_boundAddress; }
    WORD BoundPort() const { return m_boundPort; }

private:
    Outcome Fail(int error);
    Outcome TakeSocks4();
    Outcome TakeSocks5(std::vector<BYTE>& send);
    Outcome TakeHttp(BYTE byte);
    // A SOCKS5 reply: answers false when it is bad, sets *complete once all of
    // it has arrived (its length follows from the address type).
    bool CheckSocks5Reply(bool* complete);
    bool Socks5Request(std::vector<BYTE>& out);
    std::string HttpRequest() const;
    void Expect(size_t count);

    ProxyRequest m_request;
    int m_step = 0;
    bool m_done = false;
    int m_lastError = 0;
    std::vector<BYTE> m_buffer; // the reply collected so far
    size_t m_expected = 0;      // bytes of the current reply
    std::string m_httpReply;
    DWORD m_boundAddress = 0;
    WORD m_boundPort = 0;
};
