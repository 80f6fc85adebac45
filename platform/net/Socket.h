#pragma once
// Sockets with the Winsock 1.1 behaviour that the network library relies on,
// built on POSIX sockets: Winsock's error codes through WSAGetLastError, sends
// that never raise SIGPIPE, the connect time of a socket, and WSAAsyncSelect,
// whose notifications a process-wide poller thread posts to the chosen window:
//   FD_READ    while data or the end of the stream is readable, once until the
//              next recv (recv re-enables it);
//   FD_WRITE   once when the socket is connected (or registered while
//              connected), then only after a send met WSAEWOULDBLOCK;
//   FD_CONNECT once when a non-blocking connect ends, with its error;
//   FD_ACCEPT  while a connection waits, once until the next accept;
//   FD_CLOSE   exactly once, after every buffered byte has been read, with
//              error 0 for a clean end and a Winsock error for a reset.
// A socket is a descriptor; only INVALID_SOCKET (-1) means "no socket".
//
// The calls whose names POSIX already takes live in namespace winsock
// (winsock::recv, winsock::connect, ...); the Winsock-only calls keep their
// names in the global namespace. Host names are resolved through a resolver
// that tests replace, so that no test depends on DNS.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <functional>

#include "platform/base/Types.h"

typedef int SOCKET;
#define INVALID_SOCKET (-1)
#define SOCKET_ERROR (-1)

// Events of WSAAsyncSelect.
#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_OOB 0x04
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20

#define WSAMAKESELECTREPLY(event, error) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(event, error))))
#define WSAGETSELECTEVENT(lParam) LOWORD(lParam)
#define WSAGETSELECTERROR(lParam) HIWORD(lParam)

// Winsock error codes.
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAEOPNOTSUPP 10045
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001

// The seconds a socket has been connected, all ones while it is not
// (getsockopt at SOL_SOCKET).
#define SO_CONNECT_TIME 0x700C

struct WSADATA {
    WORD wVersion = 0;
    WORD wHighVersion = 0;
    char szDescription[257] = {};
    char szSystemStatus[129] = {};
};
typedef WSADATA* LPWSADATA;

typedef pollfd WSAPOLLFD;

// Nothing to set up on this platform; both answer 0.
int WSAStartup(WORD version, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

int closesocket(SOCKET s);
// FIONBIO (non-blocking on or off) and FIONREAD (bytes readable).
int ioctlsocket(SOCKET s, long command, ULONG* argument);
// Posts message to the window with wParam = the socket and lParam =
// WSAMAKESELECTREPLY(event, error) for the events selected (see above); makes
// the socket non-blocking. Events 0 cancel the notifications. A new call
// replaces the previous window, message and events and starts the events over
// (a connected socket gets its FD_WRITE again).
int WSAAsyncSelect(SOCKET s, HWND window, UINT message, long events);
// poll() on sockets; the time-out in milliseconds, -1 for none.
int WSAPoll(WSAPOLLFD* fds, ULONG count, INT timeout);

namespace winsock {

SOCKET socket(int family, int type, int protocol);
// A non-blocking connect that cannot finish at once fails with WSAEWOULDBLOCK.
int connect(SOCKET s, const sockaddr* address, int length);
int bind(SOCKET s, const sockaddr* address, int length);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* address, int* length);
int recv(SOCKET s, char* buffer, int length, int flags);
int send(SOCKET s, const char* buffer, int length, int flags);
int shutdown(SOCKET s, int how);
// SO_ERROR answers a Winsock code; SO_CONNECT_TIME is supported.
int getsockopt(SOCKET s, int level, int name, char* value, int* length);
int setsockopt(SOCKET s, int level, int name, const char* value, int length);
int getpeername(SOCKET s, sockaddr* address, int* length);
int getsockname(SOCKET s, sockaddr* address, int* length);

} // namespace winsock

namespace platform {

// Resolves a host name to its first IPv4 address (network order). Fails with
// WSAHOST_NOT_FOUND when the name is unknown.
bool ResolveHost(const char* host, in_addr* address);
// Tests install their own table of names (no DNS); an empty function restores
// the system's resolver.
using HostResolver = std::function<bool(const char* host, in_addr* address)>;
void SetHostResolverForTests(HostResolver resolver);

// The wParam of a notification also carries, above the socket's 32 bits, the
// serial number of the socket it was posted for: a notification still queued
// for a socket that was closed meanwhile (whose descriptor a new socket may
// already reuse) answers false here.
bool IsCurrentSocketEvent(WPARAM wParam);

// The Winsock code for an errno value.
int WsaErrorFromErrno(int error);

} // namespace platform
