#pragma once
// The far side of the socket tests: plain blocking POSIX sockets on 127.0.0.1
// with a port chosen by the OS, every wait bounded so that a failing test ends.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace loopback {

constexpr int kWaitMs = 5000;

inline sockaddr_in Address(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A connected socket of the test's side.
class Peer {
public:
    Peer() = default;
    explicit Peer(int fd) : m_fd(fd) {}
    Peer(Peer&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Peer& operator=(Peer&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Peer() { Close(); }

    bool Valid() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    bool Write(const void* bytes, size_t length) {
        const char* p = static_cast<const char*>(bytes);
        while (length > 0) {
            const ssize_t sent = ::send(m_fd, p, length, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            p += sent;
            length -= static_cast<size_t>(sent);
        }
        return true;
    }
    bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }

    // Exactly length bytes, or false on end of stream, error or time-out.
    bool Read(void* bytes, size_t length, int waitMs = kWaitMs) {
        char* p = static_cast<char*>(bytes);
        while (length > 0) {
            pollfd poll{m_fd, POLLIN, 0};
            if (::poll(&poll, 1, waitMs) <= 0)
                return false;
            const ssize_t got = ::recv(m_fd, p, length, 0);
            if (got <= 0)
                return false;
            p += got;
            length -= static_cast<size_t>(got);
        }
        return true;
    }
    std::vector<uint8_t> Read(size_t length, int waitMs = kWaitMs) {
        std::vector<uint8_t> bytes(length);
        if (!Read(bytes.data(), length, waitMs))
            bytes.clear();
        return bytes;
    }
    // True when the other side has closed (and nothing else arrived).
    bool AtEnd(int waitMs = kWaitMs) {
        pollfd poll{m_fd, POLLIN, 0};
        char byte;
        return ::poll(&poll, 1, waitMs) > 0 && ::recv(m_fd, &byte, 1, 0) == 0;
    }
    void Close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Closes with a reset instead of a clean end.
    void Reset() {
        linger option{1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
        Close();
    }

private:
    int m_fd = -1;
};

class Listener {
public:
    explicit Listener(int backlog = 16) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Address(0);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_fd, backlog);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(m_fd); }
    uint16_t Port() const { return m_port; }

    Peer Accept(int waitMs = kWaitMs) {
        pollfd poll{m_fd, POLLIN, 0};
        if (::poll(&poll, 1, waitMs) <= 0)
            return Peer();
        return Peer(::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC));
    }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

// A port on which nothing listens (taken from the OS, then given back).
inline uint16_t ClosedPort() {
    Listener listener;
    return listener.Port();
}

// A client of the test's side, connected to the given port.
inline Peer Connect(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Address(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return Peer();
    }
    return Peer(fd);
}

} // namespace loopback
