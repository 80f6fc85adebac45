#pragma once
// An asynchronous socket that reaches its target through a SOCKS4, SOCKS4a,
// SOCKS5 or HTTP CONNECT proxy: it connects to the proxy instead, runs the
// proxy's handshake inside its notifications, and only then lets its owner
// send and receive (until then Send and Receive fail with WSAEWOULDBLOCK).
// Everything runs on the creating thread, in its message loop.

#include <memory>
#include <string>

#include "net/ProxyHandshake.h"
#include "platform/net/AsyncSocket.h"

class CProxySocket : public CAsyncSocket {
public:
    CProxySocket() = default;
    ~CProxySocket() override;

    // Ends any handshake, then closes.
    void Close() override;
    int Receive(void* buffer, int length, int flags = 0) override;
    int Send(const void* buffer, int length, int flags = 0) override;
    // Without a proxy: a plain connect. With one: connects to the proxy (a
    // failure other than WSAEWOULDBLOCK sets last error 1) and starts the
    // handshake; answers as a non-blocking connect does.
    virtual BOOL Connect(const sockaddr* address, int length);
    // A host that resolves goes to the address form, keeping its name. One
    // that does not: SOCKS4 fails at once (last error 7, WSAEINVAL); the
    // other types let the proxy resolve it.
    virtual BOOL Connect(const char* host, UINT port);
    // With a proxy: the bound connection is this socket; it is handed over,
    // with all its events, to the given object.
    BOOL Accept(CAsyncSocket& connected, sockaddr* address = nullptr, int* length = nullptr) override;
    // Asks the proxy to listen for a connection from address (host order).
    virtual BOOL ProxyBind(DWORD address);
    virtual BOOL Listen();

    void SetProxyType(int type);
    void SetProxy(int type, const char* proxyHost, UINT proxyPort);
    void SetProxyAuth(int type, const char* proxyHost, UINT proxyPort, const char* user,
                      const char* password);
    // 0, or one of the PROXYERROR_ codes of the last handshake.
    int GetLastProxyError() const { return m_lastError; }

protected:
    void OnReceive(int error) override;
    void OnConnect(int error) override;
    // After a failed handshake, with the operation (PROXYOP_) that failed.
    virtual void OnProxyError(int) {}
    // After the first reply of a bind: where the proxy listens (host order).
    virtual void OnProxyBound(DWORD, WORD) {}
    // PROXYOP_CONNECT or PROXYOP_BIND while a handshake runs, else 0.
    int Operation() const { return m_operation; }
    int ProxyType() const { return m_proxyType; }

private:
    BOOL ConnectToProxy();
    void FailHandshake(int error);
    bool SendWhole(const std::vector<BYTE>& bytes);
    void OnHandshakeBytes();

    std::string m_targetHost;
    DWORD m_targetAddress = 0; // host order, 0: the proxy resolves the name
    WORD m_targetPort = 0;     // host order
    std::unique_ptr<CProxyHandshake> m_handshake;
    int m_operation = 0;
    int m_lastError = 0;
    int m_proxyType = PROXYTYPE_NOPROXY;
    std::string m_proxyHost;
    UINT m_proxyPort = 0;
    std::string m_user;
    std::string m_password;
    bool m_useAuth = false;
};
