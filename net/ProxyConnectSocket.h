#pragma once
// A proxy socket with a blocking connect: ConnectWithTimeout pumps the
// thread's messages (so that the thread's other windows stay responsive)
// until the connection to the target is usable, a failure is known, or the
// time-out has passed. The caller then takes the socket with Detach.

#include "net/ProxySocket.h"

class CProxyConnectSocket : public CProxySocket {
public:
    CProxyConnectSocket();
    ~CProxyConnectSocket() override;

    // Proxy type 0 connects directly. The time-out (seconds) is one deadline
    // for the whole connect; nothing the proxy sends extends it.
    BOOL ConnectWithTimeout(const char* host, UINT port, int proxyType, const char* proxyHost, UINT proxyPort,
                            const char* user, const char* password, int timeoutSeconds, int reserved);

protected:
    void OnSend(int error) override;
    void OnConnect(int error) override;
    void OnProxyError(int operation) override;
    void OnProxyBound(DWORD, WORD) override {}

private:
    HANDLE m_event = nullptr; // set when the connect has ended, either way
    int m_sendCount = 0;
    bool m_failed = false;
};
