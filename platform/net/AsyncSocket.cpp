/*
 * Delivers Winsock select notifications to CAsyncSocket objects through one hidden window per
 * thread. Attach records the object in the calling thread's descriptor map, and AsyncSelect points
 * the socket's notifications at that thread's window. The window procedure passes each message to
 * DispatchNotification, which drops stale messages, finds the object in the same thread's map and
 * calls the matching On handler. Close, Detach and the destructor turn notifications off before
 * removing the map entry. The remaining calls pass straight to the winsock layer.
 */
#include "platform/net/AsyncSocket.h"

#include <map>
#include <mutex>

#include "platform/win.h"

namespace {

constexpr char kWindowClass[] = "Qorv Async Socket Window";
constexpr UINT kNotifyMessage = 0x0373;

// The sockets of one thread and the window that receives their notifications.
struct ThreadSockets {
    HWND window = nullptr;
    // Maps each descriptor attached on this thread to its object; a notification whose descriptor
    // is not in this thread's map is ignored by DispatchNotification.
    std::map<SOCKET, CAsyncSocket*> sockets;
};

// Per thread, like the window, because a window's messages are handled on the thread that created
// it.
thread_local ThreadSockets t_sockets;

LRESULT CALLBACK NotifyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kNotifyMessage) {
        CAsyncSocket::DispatchNotification(wParam, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

HWND NotifyWindow() {
    static std::once_flag registered;
    // The window class is registered once per process, by whichever thread gets here first.
    std::call_once(registered, [] {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = NotifyWindowProc;
        windowClass.lpszClassName = kWindowClass;
        RegisterClass(&windowClass);
    });
    // A window destroyed since it was made is replaced, so callers get a live window, or null if
    // creation fails.
    if (!t_sockets.window || !IsWindow(t_sockets.window))
        t_sockets.window =
            CreateWindowEx(0, kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    return t_sockets.window;
}

} // namespace

void CAsyncSocket::DispatchNotification(WPARAM wParam, LPARAM lParam) {
    // A notification still queued for a socket that was closed (and whose
    // descriptor a new socket may reuse) is dropped.
    if (!platform::IsCurrentSocketEvent(wParam))
        return;
    // The low 32 bits of wParam are the descriptor; the high bits carry the serial checked above.
    auto it = t_sockets.sockets.find(static_cast<SOCKET>(static_cast<uint32_t>(wParam)));
    if (it == t_sockets.sockets.end())
        return;
    CAsyncSocket* socket = it->second;
    const int error = WSAGETSELECTERROR(lParam);
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ:
        socket->OnReceive(error);
        break;
    case FD_WRITE:
        socket->OnSend(error);
        break;
    case FD_OOB:
        socket->OnOOBData(error);
        break;
    case FD_ACCEPT:
        socket->OnAccept(error);
        break;
    case FD_CONNECT:
        socket->OnConnect(error);
        break;
    case FD_CLOSE:
        socket->OnClose(error);
        break;
    default:
        break;
    }
}

CAsyncSocket::~CAsyncSocket() {
    if (m_hSocket != INVALID_SOCKET) {
        // Notifications are switched off and the map entry removed before closing, so no message
        // reaches an object being destroyed.
        WSAAsyncSelect(m_hSocket, nullptr, 0, 0);
        t_sockets.sockets.erase(m_hSocket);
        closesocket(m_hSocket);
        m_hSocket = INVALID_SOCKET;
    }
}

BOOL CAsyncSocket::Create(UINT port, int type, long events, const char* address) {
    const SOCKET socket = winsock::socket(AF_INET, type, 0);
    if (socket == INVALID_SOCKET)
        return FALSE;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // The address is tried as dotted IPv4 first, then resolved as a host name.
    if (address && *address) {
        local.sin_addr.s_addr = inet_addr(address);
        if (local.sin_addr.s_addr == INADDR_NONE && !platform::ResolveHost(address, &local.sin_addr)) {
            closesocket(socket);
            WSASetLastError(WSAEINVAL);
            return FALSE;
        }
    }
    // Binds only when a port or address is given; otherwise the system chooses them at connect or
    // listen.
    if ((port != 0 || (address && *address)) &&
        winsock::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        // Saved because closesocket may set its own error, then restored so GetLastError reports
        // the bind failure.
        const int error = WSAGetLastError();
        closesocket(socket);
        WSASetLastError(error);
        return FALSE;
    }
    if (!Attach(socket, events)) {
        const int error = WSAGetLastError();
        closesocket(socket);
        m_hSocket = INVALID_SOCKET;
        WSASetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL CAsyncSocket::Attach(SOCKET socket, long events) {
    if (socket == INVALID_SOCKET)
        return FALSE;
    m_hSocket = socket;
    // Re-attaching a descriptor replaces whatever object the map held for it.
    t_sockets.sockets[socket] = this;
    return AsyncSelect(events);
}

SOCKET CAsyncSocket::Detach() {
    const SOCKET socket = m_hSocket;
    if (socket != INVALID_SOCKET) {
        // The descriptor stays open and non-blocking; only its notifications and map entry go.
        WSAAsyncSelect(socket, nullptr, 0, 0);
        t_sockets.sockets.erase(socket);
    }
    m_hSocket = INVALID_SOCKET;
    return socket;
}

BOOL CAsyncSocket::AsyncSelect(long events) {
    const HWND window = NotifyWindow();
    if (!window)
        return FALSE;
    return WSAAsyncSelect(m_hSocket, window, kNotifyMessage, events) == 0;
}

BOOL CAsyncSocket::Connect(const char* host, UINT port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // A null host skips the dotted parse and goes to ResolveHost, which fails; any lookup failure
    // is then reported as WSAEINVAL.
    address.sin_addr.s_addr = host ? inet_addr(host) : INADDR_NONE;
    if (address.sin_addr.s_addr == INADDR_NONE && !platform::ResolveHost(host, &address.sin_addr)) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    return ConnectHelper(reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

BOOL CAsyncSocket::Connect(const sockaddr* address, int length) {
    return ConnectHelper(address, length);
}

BOOL CAsyncSocket::ConnectHelper(const sockaddr* address, int length) {
    // On a selected, non-blocking socket this usually returns FALSE with WSAEWOULDBLOCK, and the
    // outcome arrives later through OnConnect.
    return winsock::connect(m_hSocket, address, length) == 0;
}

void CAsyncSocket::Close() {
    if (m_hSocket == INVALID_SOCKET)
        return;
    WSAAsyncSelect(m_hSocket, nullptr, 0, 0);
    t_sockets.sockets.erase(m_hSocket);
    closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
}

// Each call, even a failed one, re-arms FD_READ in the layer below.
int CAsyncSocket::Receive(void* buffer, int length, int flags) {
    return winsock::recv(m_hSocket, static_cast<char*>(buffer), length, flags);
}

int CAsyncSocket::Send(const void* buffer, int length, int flags) {
    return winsock::send(m_hSocket, static_cast<const char*>(buffer), length, flags);
}

BOOL CAsyncSocket::Listen(int backlog) {
    return winsock::listen(m_hSocket, backlog) == 0;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& connected, sockaddr* address, int* length) {
    const SOCKET socket = winsock::accept(m_hSocket, address, length);
    if (socket == INVALID_SOCKET)
        return FALSE;
    return connected.Attach(socket);
}

BOOL CAsyncSocket::GetPeerName(sockaddr* address, int* length) {
    return winsock::getpeername(m_hSocket, address, length) == 0;
}
