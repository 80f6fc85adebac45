/*
 * Runs a CProxySocket connect to its end on the calling thread. An auto-reset event is reset
 * before each attempt. OnSend sets it once Operation() reports no handshake under way, and
 * OnProxyError sets it after setting m_failed. ConnectWithTimeout pumps the thread's messages
 * between waits on that event, until the event is set or the single deadline passes. Every failure
 * path closes the socket before answering FALSE.
 */
#include "net/ProxyConnectSocket.h"

#include "platform/win.h"

CProxyConnectSocket::CProxyConnectSocket() {
    m_event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

CProxyConnectSocket::~CProxyConnectSocket() {
    if (m_event)
        CloseHandle(m_event);
}

void CProxyConnectSocket::OnSend(int error) {
    CProxySocket::OnSend(error);
    ++m_sendCount;
    // The first notification says the proxy is reached; the connect is done
    // once no handshake is under way any more.
    if (Operation() == 0)
        SetEvent(m_event);
}

void CProxyConnectSocket::OnConnect(int error) {
    CProxySocket::OnConnect(error);
    // A failed connect is routed through OnProxyError, so it ends the wait like any proxy failure.
    if (error != 0)
        OnProxyError(PROXYOP_CONNECT);
}

void CProxyConnectSocket::OnProxyError(int) {
    m_failed = true;
    SetEvent(m_event);
}

BOOL CProxyConnectSocket::ConnectWithTimeout(const char* host, UINT port, int proxyType,
                                             const char* proxyHost, UINT proxyPort, const char* user,
                                             const char* password, int timeoutSeconds, int) {
    // SOCKS4 and SOCKS4a carry no credentials, and SOCKS5 and HTTP use them only when a user is
    // given. Any other type fails before a socket is created.
    switch (proxyType) {
    case PROXYTYPE_NOPROXY:
        SetProxyType(PROXYTYPE_NOPROXY);
        break;
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A:
        SetProxy(proxyType, proxyHost, proxyPort);
        break;
    case PROXYTYPE_SOCKS5:
    case PROXYTYPE_HTTP11:
        if (user)
            SetProxyAuth(proxyType, proxyHost, proxyPort, user, password);
        else
            SetProxy(proxyType, proxyHost, proxyPort);
        break;
    default:
        return FALSE;
    }
    if (!Create())
        return FALSE;
    // State from an earlier attempt is cleared before Connect, because notifications can start as
    // soon as Connect does.
    ResetEvent(m_event);
    m_sendCount = 0;
    m_failed = false;
    if (!Connect(host, port) && WSAGetLastError() != WSAEWOULDBLOCK) {
        // Known at once (no proxy, or a name SOCKS4 cannot pass).
        Close();
        return FALSE;
    }

    // A time-out of 0 or less puts the deadline at now, so only a result that arrives during the
    // first pump can succeed.
    const ULONGLONG deadline =
        GetTickCount64() + static_cast<ULONGLONG>(timeoutSeconds > 0 ? timeoutSeconds : 0) * 1000;
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The thread is ending: give up, and leave the quit for its loop.
                Close();
                PostQuitMessage(static_cast<int>(msg.wParam));
                return FALSE;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // Either sign ends the loop, and a recorded failure wins over a set event.
        if (WaitForSingleObject(m_event, 0) == WAIT_OBJECT_0 || m_failed) {
            if (m_failed) {
                Close();
                return FALSE;
            }
            return TRUE;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            Close();
            return FALSE;
        }
        // Wakes for the event, for new input in the queue (after which the loop pumps again), or
        // at the deadline.
        const DWORD result =
            MsgWaitForMultipleObjects(1, &m_event, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        if (result == WAIT_OBJECT_0) {
            if (m_failed) {
                Close();
                return FALSE;
            }
            return TRUE;
        }
        if (result == WAIT_TIMEOUT) {
            Close();
            return FALSE;
        }
    }
}
