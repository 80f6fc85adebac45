/*
 * Emulates Winsock on POSIX sockets: errno values become WSA codes kept in the thread's last-error
 * slot, and WSAAsyncSelect is built from a process-wide registry plus one poller thread. The
 * winsock functions update each descriptor's SocketState under the registry lock and wake the
 * poller through an eventfd. The poller snapshots which descriptors want POLLIN or POLLOUT, polls
 * them, decides in Evaluate which notifications are due and posts them to the registered windows.
 * Notifications are one-shot: posting FD_READ, FD_WRITE or FD_ACCEPT clears its armed flag, and
 * recv, a blocked send, accept or a new WSAAsyncSelect re-arms it. Each posted wParam carries the
 * socket's serial, so IsCurrentSocketEvent can reject messages for a descriptor closed and reused
 * since.
 */
#include "platform/net/Socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/Thread.h"
#include "platform/base/Time.h"
#include "platform/user/MessageQueue.h"

namespace platform {

namespace {

// What the layer knows of one socket beyond its descriptor.
struct SocketState {
    int fd = -1;
    // Taken from a process-wide counter at registration; a reused descriptor number gets a new
    // serial, which is what IsCurrent compares.
    uint32_t serial = 0;
    bool listening = false;
    bool connecting = false; // a non-blocking connect is under way
    bool connected = false;  // the layer has seen the connection made
    // GetTickCount64 milliseconds when the connection was seen; SO_CONNECT_TIME counts from here
    // once connectTimeKnown is set.
    uint64_t connectedAtMs = 0;
    bool connectTimeKnown = false;
    // WSAAsyncSelect registration.
    HWND window = nullptr;
    UINT message = 0;
    long events = 0;
    // An armed flag lets one notification of its kind be posted; the flag then stays cleared until
    // the matching winsock call re-arms it.
    bool readArmed = false;
    bool writeArmed = false;
    bool acceptArmed = false;
    // Set once FD_CLOSE is queued; the socket is then no longer polled for input, so the end of
    // the stream is reported once.
    bool closeReported = false;
};

// A notification decided under the lock and posted after the lock is released.
struct Post {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Every socket of the process, and the poller thread that turns readiness into
// the notifications of WSAAsyncSelect. The registry lives until the process
// ends (the poller thread never stops), so it is never destroyed.
class Registry {
public:
    static Registry& Get() {
        static Registry* registry = new Registry;
        return *registry;
    }

    void Add(int fd) {
        auto state = std::make_shared<SocketState>();
        state->fd = fd;
        std::lock_guard<std::mutex> guard(m_mutex);
        // The serial is taken under the lock so concurrent registrations never share one.
        state->serial = ++m_nextSerial;
        m_sockets[fd] = state;
    }

    // Removes the socket and closes its descriptor under the lock, so that the
    // poller never looks at a reused descriptor through a stale state.
    int Close(int fd) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_sockets.erase(fd);
        const int result = ::close(fd);
        // Wakes the poller so its next snapshot leaves the closed descriptor out.
        Wake();
        return result;
    }

    // Runs f on the socket's state under the lock; a descriptor that the layer
    // did not create gets a state on first use.
    template <typename F> auto With(int fd, F f) {
        std::lock_guard<std::mutex> guard(m_mutex);
        // operator[] inserts an empty pointer for an unknown descriptor, filled just below.
        auto& state = m_sockets[fd];
        if (!state) {
            state = std::make_shared<SocketState>();
            state->fd = fd;
            state->serial = ++m_nextSerial;
        }
        // f runs with the lock held; it may call Wake, which takes no lock, but not the locking
        // methods.
        return f(*state);
    }

    // True only while the descriptor is registered with the same serial: fd 12 closed and reopened
    // moves from serial 5 to a later one, so a queued message carrying 5 is rejected.
    bool IsCurrent(int fd, uint32_t serial) {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = m_sockets.find(fd);
        return it != m_sockets.end() && it->second->serial == serial;
    }

    // Called with the lock held after a change that the poller must see.
    void Wake() {
        // Before StartPoller has run there is no eventfd and nothing to wake.
        if (m_wakeFd < 0)
            return;
        // Adding 1 to the eventfd counter makes it readable, which ends the poller's wait.
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }

    void StartPoller() {
        std::call_once(m_pollerStarted, [this] {
            // Created before the thread starts, so the loop always has a wake descriptor to poll.
            m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            std::thread([this] { PollLoop(); }).detach();
        });
    }

private:
    void PollLoop() {
        SetCurrentThreadName("socket poller");
        std::vector<pollfd> fds;
        std::vector<std::shared_ptr<SocketState>> states;
        std::vector<Post> posts;
        for (;;) {
            fds.clear();
            states.clear();
            {
                // The wanted events come from a snapshot taken under the lock; poll itself runs
                // without it, so winsock calls are not blocked while it waits.
                std::lock_guard<std::mutex> guard(m_mutex);
                for (auto& [fd, state] : m_sockets) {
                    const short events = WantedEvents(*state);
                    if (events) {
                        fds.push_back({fd, events, 0});
                        // The shared state is kept so results are later matched against the same
                        // state, not merely the same descriptor number.
                        states.push_back(state);
                    }
                }
            }
            // The wake descriptor goes last, and the loop below stops one short of it.
            fds.push_back({m_wakeFd, POLLIN, 0});
            // A failed poll, such as an interrupted one, just rebuilds the list and waits again;
            // -1 means no timeout.
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            uint64_t count = 0;
            // Resets the counter so the next poll blocks again; the eventfd is non-blocking, so
            // this returns at once when no wake was written.
            [[maybe_unused]] ssize_t got = ::read(m_wakeFd, &count, sizeof count);

            posts.clear();
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                for (size_t i = 0; i + 1 < fds.size(); ++i) {
                    auto it = m_sockets.find(fds[i].fd);
                    // Skips descriptors without readiness and those closed or replaced while poll
                    // ran, whose stored state is no longer the one polled.
                    if (fds[i].revents == 0 || it == m_sockets.end() || it->second != states[i])
                        continue;
                    Evaluate(*states[i], fds[i].revents, posts);
                }
            }
            // Posted outside the lock, in the order decided, so that FD_READ
            // comes before FD_CLOSE.
            for (const Post& post : posts)
                PostMessage(post.window, post.message, post.wParam, post.lParam);
        }
    }

    // Nothing while unregistered, POLLOUT while a connect is pending, POLLIN for a listener with
    // accept armed, otherwise POLLIN and POLLOUT by armed flag on a connected socket.
    static short WantedEvents(const SocketState& s) {
        if (!s.window || s.events == 0)
            return 0;
        if (s.connecting)
            return (s.events & (FD_CONNECT | FD_WRITE)) ? POLLOUT : 0;
        if (s.listening)
            return (s.acceptArmed && (s.events & FD_ACCEPT)) ? POLLIN : 0;
        // A socket that is not connected (yet, or after a failed connect)
        // would poll as hung up: it has no events until it connects.
        if (!s.connected)
            return 0;
        short wanted = 0;
        // Input polling stops after FD_CLOSE, since a socket at end of stream would stay readable
        // forever.
        if (s.readArmed && !s.closeReported && (s.events & (FD_READ | FD_CLOSE)))
            wanted |= POLLIN;
        if (s.writeArmed && (s.events & FD_WRITE))
            wanted |= POLLOUT;
        return wanted;
    }

    // Only events the application selected are posted. wParam holds the serial in its upper 32
    // bits and the descriptor below: serial 5 and fd 12 give (5 << 32) | 12.
    static void Add(std::vector<Post>& posts, const SocketState& s, int event, int error) {
        if (s.events & event) {
            const WPARAM wParam = (static_cast<WPARAM>(s.serial) << 32) | static_cast<uint32_t>(s.fd);
            posts.push_back({s.window, s.message, wParam, WSAMAKESELECTREPLY(event, error)});
        }
    }

    // Clears each flag it reports, so the same event is not posted again until re-armed.
    static void Evaluate(SocketState& s, short revents, std::vector<Post>& posts) {
        if (s.connecting) {
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &length);
            s.connecting = false;
            if (error != 0) {
                // A failed connect leaves connected false, so the socket is not polled again until
                // its state changes.
                Add(posts, s, FD_CONNECT, WsaErrorFromErrno(error));
                return;
            }
            s.connected = true;
            s.connectedAtMs = GetTickCount64();
            s.connectTimeKnown = true;
            Add(posts, s, FD_CONNECT, 0);
            // The FD_WRITE armed by WSAAsyncSelect follows FD_CONNECT, since the socket can now
            // send.
            if (s.writeArmed) {
                s.writeArmed = false;
                Add(posts, s, FD_WRITE, 0);
            }
            return;
        }
        if (s.listening) {
            // One FD_ACCEPT per readiness; accept re-arms it.
            s.acceptArmed = false;
            Add(posts, s, FD_ACCEPT, 0);
            return;
        }
        if (s.readArmed && (revents & (POLLIN | POLLHUP | POLLERR))) {
            char byte = 0;
            // A one-byte peek tells data, end of stream and error apart without consuming
            // anything.
            const ssize_t peeked = ::recv(s.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (peeked > 0) {
                s.readArmed = false;
                Add(posts, s, FD_READ, 0);
            } else if (peeked == 0) {
                // The end of the stream: the reader learns it from recv, then
                // FD_CLOSE follows once.
                s.readArmed = false;
                s.closeReported = true;
                Add(posts, s, FD_READ, 0);
                Add(posts, s, FD_CLOSE, 0);
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                s.readArmed = false;
                s.closeReported = true;
                Add(posts, s, FD_CLOSE, WsaErrorFromErrno(errno));
            }
        }
        // POLLERR and POLLHUP count too, so a writer waiting on a broken connection is woken and
        // meets the error in send.
        if (s.writeArmed && (revents & (POLLOUT | POLLERR | POLLHUP))) {
            s.writeArmed = false;
            Add(posts, s, FD_WRITE, 0);
        }
    }

    std::mutex m_mutex;
    // Keyed by descriptor number; Close erases the entry, so a reused number gets a fresh state.
    std::unordered_map<int, std::shared_ptr<SocketState>> m_sockets;
    uint32_t m_nextSerial = 0;
    int m_wakeFd = -1;
    std::once_flag m_pollerStarted;
};

// Sets the Winsock error of a failed call and answers SOCKET_ERROR.
int Fail(int error) {
    WSASetLastError(error);
    return SOCKET_ERROR;
}

int FailFromErrno() {
    return Fail(WsaErrorFromErrno(errno));
}

std::mutex g_resolverMutex;
// The test resolver, guarded by g_resolverMutex; while empty, the system resolver is used.
HostResolver g_resolver;

// Asks getaddrinfo for IPv4 stream addresses and keeps the first result only.
bool SystemResolve(const char* host, in_addr* address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &result) != 0 || !result)
        return false;
    *address = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr;
    ::freeaddrinfo(result);
    return true;
}

} // namespace

// Maps errno to the nearest Winsock code: 0 stays 0, EAGAIN and EINPROGRESS both become
// WSAEWOULDBLOCK, EPIPE counts as a reset, and any unlisted errno becomes WSAEINVAL.
int WsaErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return 0;
    case EINTR:
        return WSAEINTR;
    case EBADF:
        return WSAENOTSOCK;
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EINVAL:
        return WSAEINVAL;
    case EMFILE:
    case ENFILE:
        return WSAEMFILE;
    case EAGAIN:
    case EINPROGRESS:
        return WSAEWOULDBLOCK;
    case EALREADY:
        return WSAEALREADY;
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EDESTADDRREQ:
        return WSAEDESTADDRREQ;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EPROTOTYPE:
        return WSAEPROTOTYPE;
    case ENOPROTOOPT:
        return WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
        return WSAEPROTONOSUPPORT;
    case EOPNOTSUPP:
        return WSAEOPNOTSUPP;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ENETRESET:
        return WSAENETRESET;
    case ECONNABORTED:
        return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE:
        return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
        return WSAENOBUFS;
    case EISCONN:
        return WSAEISCONN;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
        return WSAESHUTDOWN;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case EHOSTUNREACH:
    case EHOSTDOWN:
        return WSAEHOSTUNREACH;
    default:
        return WSAEINVAL;
    }
}

bool ResolveHost(const char* host, in_addr* address) {
    if (!host || !*host || !address) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return false;
    }
    // Copied under the lock and called outside it, so lookups run in parallel and a resolver
    // swapped meanwhile does not affect a lookup already begun.
    HostResolver resolver;
    {
        std::lock_guard<std::mutex> guard(g_resolverMutex);
        resolver = g_resolver;
    }
    const bool found = resolver ? resolver(host, address) : SystemResolve(host, address);
    // Whichever resolver fails, the error reported is WSAHOST_NOT_FOUND.
    if (!found)
        WSASetLastError(WSAHOST_NOT_FOUND);
    return found;
}

void SetHostResolverForTests(HostResolver resolver) {
    std::lock_guard<std::mutex> guard(g_resolverMutex);
    g_resolver = std::move(resolver);
}

// Splits a posted wParam back into the descriptor and the serial packed when the notification was
// queued.
bool IsCurrentSocketEvent(WPARAM wParam) {
    return Registry::Get().IsCurrent(static_cast<int>(static_cast<uint32_t>(wParam)),
                                     static_cast<uint32_t>(wParam >> 32));
}

} // namespace platform

using platform::Fail;
using platform::FailFromErrno;
using platform::Registry;
using platform::SocketState;

// Succeeds whatever is asked; WSADATA gets only the requested version and a highest version of
// 2.2.
int WSAStartup(WORD version, LPWSADATA data) {
    if (data) {
        *data = WSADATA{};
        data->wVersion = version;
        data->wHighVersion = MAKEWORD(2, 2);
    }
    return 0;
}

int WSACleanup() {
    return 0;
}

// The Winsock error shares the thread's general last-error slot, so any later call that sets it
// replaces the socket error.
int WSAGetLastError() {
    return static_cast<int>(GetLastError());
}

void WSASetLastError(int error) {
    SetLastError(static_cast<DWORD>(error));
}

int closesocket(SOCKET s) {
    if (s < 0)
        return Fail(WSAENOTSOCK);
    // Goes through the registry so the state is dropped and the descriptor closed under one lock.
    if (Registry::Get().Close(s) != 0)
        return FailFromErrno();
    return 0;
}

int ioctlsocket(SOCKET s, long command, ULONG* argument) {
    if (s < 0 || !argument)
        return Fail(s < 0 ? WSAENOTSOCK : WSAEFAULT);
    if (command == static_cast<long>(FIONBIO)) {
        const int flags = ::fcntl(s, F_GETFL);
        if (flags < 0)
            return FailFromErrno();
        // A nonzero argument sets O_NONBLOCK and zero clears it; other file flags stay as they
        // were.
        const int wanted = *argument ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
        return ::fcntl(s, F_SETFL, wanted) < 0 ? FailFromErrno() : 0;
    }
    if (command == static_cast<long>(FIONREAD)) {
        int available = 0;
        if (::ioctl(s, FIONREAD, &available) < 0)
            return FailFromErrno();
        *argument = static_cast<ULONG>(available);
        return 0;
    }
    return Fail(WSAEINVAL);
}

int WSAAsyncSelect(SOCKET s, HWND window, UINT message, long events) {
    if (s < 0)
        return Fail(WSAENOTSOCK);
    // Selecting events needs a window; zero events with no window unregisters.
    if (events != 0 && !window)
        return Fail(WSAEINVAL);
    ULONG nonBlocking = 1;
    // Notifications need a non-blocking socket, so selecting events switches it; selecting zero
    // events does not switch it back.
    if (events != 0 && ioctlsocket(s, FIONBIO, &nonBlocking) != 0)
        return SOCKET_ERROR;
    Registry& registry = Registry::Get();
    registry.StartPoller();
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    // A socket already connected before registering, such as an accepted one, shows a peer and is
    // treated as connected.
    const bool hasPeer = ::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &size) == 0;
    registry.With(s, [&](SocketState& state) {
        if (!state.connecting && hasPeer)
            state.connected = true;
        state.window = events ? window : nullptr;
        state.message = message;
        state.events = events;
        // Re-registering re-arms every notification, so any event already ready is reported once
        // more.
        state.readArmed = true;
        state.writeArmed = true;
        state.acceptArmed = true;
        state.closeReported = false;
        registry.Wake();
    });
    return 0;
}

int WSAPoll(WSAPOLLFD* fds, ULONG count, INT timeout) {
    const int result = ::poll(fds, count, timeout);
    return result < 0 ? FailFromErrno() : result;
}

namespace winsock {

SOCKET socket(int family, int type, int protocol) {
    // SOCK_CLOEXEC keeps the descriptor from being inherited by programs started later.
    const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) {
        FailFromErrno();
        return INVALID_SOCKET;
    }
    // Registration gives a fresh serial even when the descriptor number was used before.
    Registry::Get().Add(fd);
    return fd;
}

int connect(SOCKET s, const sockaddr* address, int length) {
    if (s < 0)
        return Fail(WSAENOTSOCK);
    const int result = ::connect(s, address, static_cast<socklen_t>(length));
    // errno is kept before the registry call can change it.
    const int error = result == 0 ? 0 : errno;
    Registry& registry = Registry::Get();
    registry.With(s, [&](SocketState& state) {
        if (error == 0) {
            state.connecting = false;
            state.connected = true;
            state.connectedAtMs = GetTickCount64();
            state.connectTimeKnown = true;
        } else if (error == EINPROGRESS) {
            state.connecting = true;
            state.connected = false;
        }
        registry.Wake();
    });
    return result == 0 ? 0 : Fail(platform::WsaErrorFromErrno(error));
}

int bind(SOCKET s, const sockaddr* address, int length) {
    return ::bind(s, address, static_cast<socklen_t>(length)) == 0 ? 0 : FailFromErrno();
}

int listen(SOCKET s, int backlog) {
    if (::listen(s, backlog) != 0)
        return FailFromErrno();
    Registry& registry = Registry::Get();
    registry.With(s, [&](SocketState& state) {
        // From here the poller watches the socket for incoming connections instead of data.
        state.listening = true;
        registry.Wake();
    });
    return 0;
}

SOCKET accept(SOCKET s, sockaddr* address, int* length) {
    socklen_t size = length ? static_cast<socklen_t>(*length) : 0;
    const int fd = ::accept4(s, address, length ? &size : nullptr, SOCK_CLOEXEC);
    // Saved at once, before the registry lock and calls can overwrite errno.
    const int error = errno;
    Registry& registry = Registry::Get();
    registry.With(s, [&](SocketState& state) {
        // Any accept call, successful or not, re-arms FD_ACCEPT so the next pending connection is
        // reported.
        if (!state.acceptArmed) {
            state.acceptArmed = true;
            registry.Wake();
        }
    });
    if (fd < 0) {
        Fail(platform::WsaErrorFromErrno(error));
        return INVALID_SOCKET;
    }
    if (length)
        *length = static_cast<int>(size);
    registry.Add(fd);
    // The accepted socket starts connected with its clock running from now; it is notified only
    // after WSAAsyncSelect is called on it.
    registry.With(fd, [](SocketState& state) {
        state.connected = true;
        state.connectedAtMs = GetTickCount64();
        state.connectTimeKnown = true;
    });
    return fd;
}

int recv(SOCKET s, char* buffer, int length, int flags) {
    if (s < 0)
        return Fail(WSAENOTSOCK);
    // A negative length is read as zero.
    const ssize_t got = ::recv(s, buffer, static_cast<size_t>(length < 0 ? 0 : length), flags);
    const int error = errno;
    // Any receive enables the next FD_READ.
    Registry& registry = Registry::Get();
    registry.With(s, [&](SocketState& state) {
        if (!state.readArmed) {
            state.readArmed = true;
            // The poller is woken only when a window is waiting for notifications.
            if (state.window)
                registry.Wake();
        }
    });
    return got < 0 ? Fail(platform::WsaErrorFromErrno(error)) : static_cast<int>(got);
}

int send(SOCKET s, const char* buffer, int length, int flags) {
    if (s < 0)
        return Fail(WSAENOTSOCK);
    const ssize_t sent =
        ::send(s, buffer, static_cast<size_t>(length < 0 ? 0 : length), flags | MSG_NOSIGNAL);
    if (sent >= 0)
        return static_cast<int>(sent);
    const int error = errno;
    // Only a send that would block re-arms FD_WRITE; a successful send leaves it as it was.
    if (error == EAGAIN || error == EWOULDBLOCK) {
        // The next FD_WRITE comes when the socket can take more.
        Registry& registry = Registry::Get();
        registry.With(s, [&](SocketState& state) {
            state.writeArmed = true;
            if (state.window)
                registry.Wake();
        });
    }
    return Fail(platform::WsaErrorFromErrno(error));
}

int shutdown(SOCKET s, int how) {
    return ::shutdown(s, how) == 0 ? 0 : FailFromErrno();
}

int getsockopt(SOCKET s, int level, int name, char* value, int* length) {
    if (s < 0)
        return Fail(WSAENOTSOCK);
    if (!value || !length)
        return Fail(WSAEFAULT);
    // Answered by the layer: whole seconds since the connection was seen, so 2500 ms gives 2, or
    // 0xFFFFFFFF when getpeername finds no peer.
    if (level == SOL_SOCKET && name == SO_CONNECT_TIME) {
        if (*length < static_cast<int>(sizeof(DWORD)))
            return Fail(WSAEFAULT);
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        const bool connected = ::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &size) == 0;
        const DWORD seconds = Registry::Get().With(s, [&](SocketState& state) -> DWORD {
            if (!connected)
                return 0xFFFFFFFFu;
            // A connection the layer never saw made starts its clock at this first query, which
            // then answers 0.
            if (!state.connectTimeKnown) {
                state.connectedAtMs = GetTickCount64();
                state.connectTimeKnown = true;
            }
            return static_cast<DWORD>((GetTickCount64() - state.connectedAtMs) / 1000);
        });
        std::memcpy(value, &seconds, sizeof seconds);
        *length = sizeof seconds;
        return 0;
    }
    socklen_t size = static_cast<socklen_t>(*length);
    if (::getsockopt(s, level, name, value, &size) != 0)
        return FailFromErrno();
    *length = static_cast<int>(size);
    // SO_ERROR is passed back translated into a Winsock code, so ECONNREFUSED becomes
    // WSAECONNREFUSED.
    if (level == SOL_SOCKET && name == SO_ERROR && size >= sizeof(int)) {
        int error = 0;
        std::memcpy(&error, value, sizeof error);
        // Asked after a non-blocking connect has ended: the layer learns how
        // it ended, so that a connection reset right after it is not taken
        // for a connect still under way.
        pollfd poll{s, POLLOUT, 0};
        // A zero-timeout poll tells whether the connect has ended without waiting.
        const bool ended = ::poll(&poll, 1, 0) > 0;
        Registry& registry = Registry::Get();
        registry.With(s, [&](SocketState& state) {
            if (state.connecting && ended) {
                state.connecting = false;
                // The connect time is kept only for a success.
                state.connected = error == 0;
                state.connectedAtMs = GetTickCount64();
                state.connectTimeKnown = state.connected;
                registry.Wake();
            }
        });
        error = platform::WsaErrorFromErrno(error);
        std::memcpy(value, &error, sizeof error);
    }
    return 0;
}

int setsockopt(SOCKET s, int level, int name, const char* value, int length) {
    return ::setsockopt(s, level, name, value, static_cast<socklen_t>(length)) == 0 ? 0 : FailFromErrno();
}

int getpeername(SOCKET s, sockaddr* address, int* length) {
    if (!length)
        return Fail(WSAEFAULT);
    // The length goes in as the buffer's size and comes back as the address's size.
    socklen_t size = static_cast<socklen_t>(*length);
    if (::getpeername(s, address, &size) != 0)
        return FailFromErrno();
    *length = static_cast<int>(size);
    return 0;
}

int getsockname(SOCKET s, sockaddr* address, int* length) {
    if (!length)
        return Fail(WSAEFAULT);
    socklen_t size = static_cast<socklen_t>(*length);
    if (::getsockname(s, address, &size) != 0)
        return FailFromErrno();
    *length = static_cast<int>(size);
    return 0;
}

} // namespace winsock
