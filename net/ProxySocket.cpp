/*
 * Implements the proxy socket: Connect or ProxyBind opens a connection to the proxy and records
 * the target, then OnConnect builds a CProxyHandshake from the stored proxy settings and sends its
 * first request. OnReceive then feeds the proxy's replies to the handshake in exactly the amounts
 * it asks for, until it reports an outcome. While m_operation is nonzero, the owner's Send and
 * Receive report WSAEWOULDBLOCK. Success clears m_operation and raises OnSend or OnAccept; failure
 * closes the socket and calls OnProxyError with the failed operation.
 */
#include "net/ProxySocket.h"

#include "platform/win.h"

CProxySocket::~CProxySocket() {
    m_handshake.reset();
    m_operation = 0;
}

void CProxySocket::SetProxyType(int type) {
    m_proxyType = type;
}

// This clears the authentication flag, so calling SetProxy after SetProxyAuth stops the stored
// user and password from being used, though they stay set.
void CProxySocket::SetProxy(int type, const char* proxyHost, UINT proxyPort) {
    m_proxyType = type;
    m_proxyHost = proxyHost ? proxyHost : "";
    m_proxyPort = proxyPort;
    m_useAuth = false;
}

void CProxySocket::SetProxyAuth(int type, const char* proxyHost, UINT proxyPort, const char* user,
                                const char* password) {
    SetProxy(type, proxyHost, proxyPort);
    m_user = user ? user : "";
    m_password = password ? password : "";
    m_useAuth = true;
}

// The handshake and operation are dropped first, so a reused socket starts with no pending
// handshake and its Send and Receive pass through again.
void CProxySocket::Close() {
    m_handshake.reset();
    m_operation = 0;
    CAsyncSocket::Close();
}

int CProxySocket::Receive(void* buffer, int length, int flags) {
    m_lastError = 0;
    // While a handshake runs, the owner must not consume the proxy's reply bytes, so the call acts
    // as a would-block.
    if (m_operation) {
        WSASetLastError(WSAEWOULDBLOCK);
        return SOCKET_ERROR;
    }
    return CAsyncSocket::Receive(buffer, length, flags);
}

int CProxySocket::Send(const void* buffer, int length, int flags) {
    m_lastError = 0;
    if (m_operation) {
        WSASetLastError(WSAEWOULDBLOCK);
        return SOCKET_ERROR;
    }
    return CAsyncSocket::Send(buffer, length, flags);
}

// A non-blocking connect normally answers FALSE with WSAEWOULDBLOCK, so only other errors count as
// failure; the result arrives later in OnConnect.
BOOL CProxySocket::ConnectToProxy() {
    const BOOL connected = CAsyncSocket::Connect(m_proxyHost.c_str(), m_proxyPort);
    if (!connected && WSAGetLastError() != WSAEWOULDBLOCK) {
        m_lastError = PROXYERROR_NOCONN;
        return FALSE;
    }
    return TRUE;
}

BOOL CProxySocket::Connect(const sockaddr* address, int length) {
    if (m_proxyType == PROXYTYPE_NOPROXY)
        return ConnectHelper(address, length);
    // Only a sockaddr_in-sized target can be relayed; a null or shorter address fails with
    // WSAEFAULT before the proxy is contacted.
    if (!address || length < static_cast<int>(sizeof(sockaddr_in))) {
        WSASetLastError(WSAEFAULT);
        return FALSE;
    }
    const sockaddr_in* target = reinterpret_cast<const sockaddr_in*>(address);
    const BOOL result = CAsyncSocket::Connect(m_proxyHost.c_str(), m_proxyPort);
    // The error is saved here and restored at the end, so the caller still sees the connect's own
    // WSAEWOULDBLOCK after the bookkeeping below.
    const int error = WSAGetLastError();
    if (!result && error != WSAEWOULDBLOCK) {
        m_lastError = PROXYERROR_NOCONN;
        return FALSE;
    }
    m_targetAddress = ntohl(target->sin_addr.s_addr);
    m_targetPort = ntohs(target->sin_port);
    m_targetHost.clear();
    m_operation = PROXYOP_CONNECT;
    m_handshake.reset();
    WSASetLastError(error);
    return result;
}

BOOL CProxySocket::Connect(const char* host, UINT port) {
    if (m_proxyType == PROXYTYPE_NOPROXY)
        return CAsyncSocket::Connect(host, port);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = host ? inet_addr(host) : INADDR_NONE;
    if (address.sin_addr.s_addr != INADDR_NONE || platform::ResolveHost(host, &address.sin_addr)) {
        const BOOL result = Connect(reinterpret_cast<const sockaddr*>(&address), sizeof address);
        // The address overload clears m_targetHost, so the name is set afterwards, and only when a
        // handshake was actually started.
        if (m_operation)
            m_targetHost = host ? host : "";
        return result;
    }
    // SOCKS4 carries only an IPv4 address, so a name that cannot be resolved cannot be passed on.
    if (m_proxyType == PROXYTYPE_SOCKS4) {
        m_lastError = PROXYERROR_CANTRESOLVEHOST;
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    if (!ConnectToProxy())
        return FALSE;
    m_targetPort = static_cast<WORD>(port);
    // Address 0 makes the handshake send the name for the proxy to resolve.
    m_targetAddress = 0;
    m_targetHost = host ? host : "";
    m_operation = PROXYOP_CONNECT;
    m_handshake.reset();
    return TRUE;
}

BOOL CProxySocket::ProxyBind(DWORD address) {
    if (!ConnectToProxy())
        return FALSE;
    m_targetPort = 0;
    m_targetAddress = address;
    m_targetHost.clear();
    m_operation = PROXYOP_BIND;
    m_handshake.reset();
    return TRUE;
}

BOOL CProxySocket::Listen() {
    return CAsyncSocket::Listen(5);
}

// With a proxy, the connection to the proxy already carries the accepted peer, so the handle moves
// to the connected object, leaving this object without one; address and length are not filled.
BOOL CProxySocket::Accept(CAsyncSocket& connected, sockaddr* address, int* length) {
    if (m_proxyType == PROXYTYPE_NOPROXY)
        return CAsyncSocket::Accept(connected, address, length);
    const SOCKET socket = Detach();
    return socket != INVALID_SOCKET && connected.Attach(socket, kAllEvents);
}

bool CProxySocket::SendWhole(const std::vector<BYTE>& bytes) {
    // A request counts only when it went out whole in one send call.
    return CAsyncSocket::Send(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

// The operation is read before Close, because Close zeroes m_operation and OnProxyError must still
// learn which operation failed.
void CProxySocket::FailHandshake(int error) {
    m_lastError = error;
    const int operation = m_operation;
    Close();
    OnProxyError(operation);
}

void CProxySocket::OnConnect(int error) {
    m_lastError = 0;
    CAsyncSocket::OnConnect(error);
    // A failed connect to the proxy ends the operation without calling OnProxyError.
    if (error != 0) {
        m_operation = 0;
        m_handshake.reset();
        return;
    }
    // The handshake is created only once per connect; a notification arriving while one exists is
    // ignored.
    if (!m_operation || m_handshake)
        return;
    ProxyRequest request;
    request.type = m_proxyType;
    request.operation = m_operation;
    request.host = m_targetHost;
    request.address = m_targetAddress;
    request.port = m_targetPort;
    request.useAuth = m_useAuth;
    request.user = m_user;
    request.password = m_password;
    m_handshake = std::make_unique<CProxyHandshake>(request);
    std::vector<BYTE> first;
    if (!m_handshake->FirstRequest(first)) {
        FailHandshake(m_handshake->LastError());
        return;
    }
    if (!SendWhole(first))
        FailHandshake(PROXYERROR_REQUESTFAILED);
}

void CProxySocket::OnReceive(int error) {
    CAsyncSocket::OnReceive(error);
    if (!m_operation)
        return; // the owner reads
    // Bytes arriving before the first request was made (step 0) are unexpected from a proxy and
    // end the attempt.
    if (!m_handshake || m_handshake->Step() == 0) {
        FailHandshake(PROXYERROR_REQUESTFAILED); // data before the first request
        return;
    }
    OnHandshakeBytes();
}

void CProxySocket::OnHandshakeBytes() {
    BYTE bytes[256];
    while (m_handshake) {
        // Reading no more than Wanted (capped at the 256-byte buffer) leaves any target bytes that
        // follow the reply in the socket for the owner.
        const size_t wanted = std::min(m_handshake->Wanted(), sizeof bytes);
        if (wanted == 0)
            return;
        const int got = CAsyncSocket::Receive(bytes, static_cast<int>(wanted));
        if (got == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
            return; // the rest comes with the next notification
        // 0 means the proxy closed and a negative value means another error; ReceiveError chooses
        // the code.
        if (got <= 0) {
            FailHandshake(m_handshake->ReceiveError());
            return;
        }
        std::vector<BYTE> send;
        switch (m_handshake->Take(bytes, static_cast<size_t>(got), send)) {
        case CProxyHandshake::Outcome::Waiting:
            // A reply may yield the next request, which must go out whole before more is read.
            if (!send.empty() && !SendWhole(send)) {
                FailHandshake(PROXYERROR_REQUESTFAILED);
                return;
            }
            break;
        case CProxyHandshake::Outcome::Connected:
            m_operation = 0;
            m_handshake.reset();
            // OnSend tells the owner it can now write, as it would after a direct connect.
            OnSend(0); // the connection to the target is usable
            return;
        case CProxyHandshake::Outcome::Bound: {
            DWORD address = m_handshake->BoundAddress();
            if (address == 0) {
                // The proxy listens on its own address.
                sockaddr_in peer{};
                int length = sizeof peer;
                if (!GetPeerName(reinterpret_cast<sockaddr*>(&peer), &length)) {
                    FailHandshake(PROXYERROR_REQUESTFAILED);
                    return;
                }
                address = ntohl(peer.sin_addr.s_addr);
            }
            // The handshake stays alive after Bound, and the loop keeps reading for the second
            // reply that reports the accepted connection.
            OnProxyBound(address, m_handshake->BoundPort());
            break;
        }
        case CProxyHandshake::Outcome::Accepted:
            m_operation = 0;
            m_handshake.reset();
            // The owner is expected to call Accept, which hands this socket's handle over.
            OnAccept(0);
            return;
        case CProxyHandshake::Outcome::Failed:
            FailHandshake(m_handshake->LastError());
            return;
        }
    }
}
