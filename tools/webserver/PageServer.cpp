/*
 * Serves a folder over HTTP/1.0 with nonblocking sockets and one poll loop. Run polls the
 * listener, the optional control input and every connection. Receive gathers a request head until
 * its blank line and has Answer build the whole reply string at once. Send then drains that string
 * over later writable events, and the connection is closed when it has gone out. FileOfTarget and
 * ContentType map a request target to a file below m_root and its content type.
 */
#include "tools/webserver/PageServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Uses the steady clock, so changes to the wall clock never affect timeouts or idle checks.
long NowMs() {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Answers -1 for a character that is not a hex digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool EndsWith(const std::string& text, const char* suffix) {
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

} // namespace

CPageServer::~CPageServer() {
    for (Connection& c : m_connections)
        close(c.fd);
    if (m_listener >= 0)
        close(m_listener);
}

bool CPageServer::Listen(int port) {
    // Nonblocking, so that accept, recv and send never stall the single loop.
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0)
        return false;
    const int yes = 1;
    // SO_REUSEADDR lets a restarted server bind the same port again right away.
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname reads back the port the system chose when port 0 was asked for.
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 16) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    Log("LISTEN port=%d root=%s", m_port, m_root.c_str());
    return true;
}

bool CPageServer::Run(int inputFd, int timeoutMs) {
    const long start = NowMs();
    std::string input;
    for (;;) {
        const long now = NowMs();
        if (timeoutMs > 0 && now - start >= timeoutMs) {
            Log("TIMEOUT");
            return false;
        }
        std::vector<pollfd> polls;
        polls.push_back({m_listener, POLLIN, 0});
        if (inputFd >= 0)
            polls.push_back({inputFd, POLLIN, 0});
        // The index of the first connection in polls: 1 without an input descriptor, 2 with one.
        // Connection i sits at first + i.
        const size_t first = polls.size();
        for (const Connection& c : m_connections)
            polls.push_back({c.fd, static_cast<short>(c.out.empty() ? POLLIN : POLLOUT), 0});
        // The 200 ms wait lets the timeout and idle checks run without traffic. A failed poll,
        // such as an interrupted one, simply loops again.
        if (poll(polls.data(), polls.size(), 200) < 0)
            continue;
        if (inputFd >= 0 && polls[1].revents) {
            char buffer[256];
            const ssize_t read = ::read(inputFd, buffer, sizeof buffer);
            if (read <= 0) {
                Log("QUIT end of input");
                return true;
            }
            input.append(buffer, static_cast<size_t>(read));
            // Each complete line is consumed. Only a line that is exactly "quit" stops the server,
            // so "quit\r" does not. Any partial line stays in input for the next read.
            for (size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1))
                if (input.compare(0, end, "quit") == 0) {
                    Log("QUIT");
                    return true;
                }
        }
        // Each connection's turn, then the finished and idle ones go.
        std::vector<Connection> kept;
        for (size_t i = 0; i < m_connections.size(); ++i) {
            Connection& c = m_connections[i];
            const short events = polls[first + i].revents;
            bool open = true;
            // On an error or hangup, a connection with nothing queued gets one last read, where an
            // end of stream or an error closes it. One that still has output pending is dropped.
            if (events & (POLLERR | POLLHUP | POLLNVAL))
                open = c.out.empty() ? Receive(c, now) : false;
            else if (events & POLLOUT)
                open = Send(c);
            else if (events & POLLIN)
                open = Receive(c, now);
            else if (now - c.lastActiveMs > kIdleMs)
                open = false;
            if (open)
                kept.push_back(c);
            else
                close(c.fd);
        }
        m_connections = std::move(kept);
        // Accepted after the pass, so new connections join the polls in the next round.
        if (polls[0].revents & POLLIN)
            Accept(now);
    }
}

void CPageServer::Accept(long nowMs) {
    // Drains every pending connection until accept4 fails, which on this nonblocking listener
    // happens once none are waiting. Any beyond kMaxConnections are closed at once.
    for (;;) {
        const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (m_connections.size() >= kMaxConnections) {
            Log("REFUSE connections=%zu", m_connections.size());
            close(fd);
            continue;
        }
        Connection c;
        c.fd = fd;
        c.lastActiveMs = nowMs;
        m_connections.push_back(c);
    }
}

bool CPageServer::Receive(Connection& c, long nowMs) {
    char buffer[2048];
    const ssize_t read = recv(c.fd, buffer, sizeof buffer, 0);
    // recv answers 0 when the peer has closed.
    if (read <= 0)
        return false;
    c.lastActiveMs = nowMs;
    c.head.append(buffer, static_cast<size_t>(read));
    const size_t end = c.head.find("\r\n\r\n");
    if (end == std::string::npos && c.head.size() <= kMaxHeadBytes)
        return true;
    // Too large is either no terminator within kMaxHeadBytes or a terminator found past that
    // limit. Bytes after the blank line are ignored.
    if (end == std::string::npos || end > kMaxHeadBytes) {
        Log("REQUEST status=431 bytes=%zu", c.head.size());
        c.out = Reply(431, "Request Header Fields Too Large", "text/plain", "too large\n", true);
    } else {
        c.out = Answer(c.head.substr(0, end));
    }
    // The first part of the reply goes out at once. The rest waits for POLLOUT in Run.
    return Send(c);
}

bool CPageServer::Send(Connection& c) {
    const ssize_t sent = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (sent < 0)
        return false;
    c.sent += static_cast<size_t>(sent);
    // False once all of the reply is sent, which makes Run close the connection, as "Connection:
    // close" announces. A partial send keeps it open.
    return c.sent < c.out.size();
}

std::string CPageServer::Answer(const std::string& head) {
    // Only the request line is parsed, and every header is ignored.
    std::istringstream line(head.substr(0, head.find("\r\n")));
    std::string method, target, version;
    line >> method >> target >> version;
    const bool withBody = method == "GET";
    if (!withBody && method != "HEAD") {
        Log("REQUEST method=%s status=405", method.c_str());
        return Reply(405, "Method Not Allowed", "text/plain", "GET only\n", true);
    }
    const std::optional<std::string> file = FileOfTarget(target);
    struct stat info {};
    const std::string path = file ? m_root + "/" + *file : std::string();
    // A target that cannot be mapped, a missing file and anything that is not a regular file, such
    // as a folder, all give 404.
    if (!file || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        Log("REQUEST method=%s target=%s status=404", method.c_str(), target.c_str());
        return Reply(404, "Not Found", "text/plain", "not found\n", withBody);
    }
    if (info.st_size > kMaxFileBytes) {
        Log("REQUEST method=%s target=%s status=403 bytes=%ld", method.c_str(), target.c_str(),
            static_cast<long>(info.st_size));
        return Reply(403, "Forbidden", "text/plain", "too large\n", withBody);
    }
    std::ifstream in(path, std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Log("REQUEST method=%s target=%s status=200 bytes=%zu", method.c_str(), target.c_str(), body.size());
    return Reply(200, "OK", ContentType(*file), body, withBody);
}

// Content-Length is always the body's size, even for HEAD, where the body itself is left out.
std::string CPageServer::Reply(int status, const char* reason, const char* type, const std::string& body,
                               bool withBody) {
    std::string reply = "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + type +
                        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (withBody)
        reply += body;
    return reply;
}

std::optional<std::string> CPageServer::FileOfTarget(const std::string& target) {
    if (target.empty() || target[0] != '/')
        return std::nullopt;
    std::string path = target.substr(0, target.find_first_of("?#"));
    std::string decoded;
    for (size_t i = 0; i < path.size(); ++i) {
        // A "%" that is not followed by two hex digits stays literal, so "%4" remains "%4".
        if (path[i] == '%' && i + 2 < path.size() && HexValue(path[i + 1]) >= 0 && HexValue(path[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]));
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    std::string file;
    std::istringstream parts(decoded);
    for (std::string part; std::getline(parts, part, '/');) {
        if (part.empty() || part == ".")
            continue;
        // Checked after decoding, so "%2e%2e" is refused too. "/a//./b%2Ec?x" maps to "a/b.c".
        if (part == ".." || part.find('\0') != std::string::npos || part.find('\\') != std::string::npos)
            return std::nullopt;
        file += (file.empty() ? "" : "/") + part;
    }
    // "/" and other targets made only of slashes and dots name no file and end as 404.
    if (file.empty())
        return std::nullopt;
    return file;
}

// Suffixes are matched case-sensitively, so ".HTM" is served as octet-stream.
const char* CPageServer::ContentType(const std::string& file) {
    if (EndsWith(file, ".htm") || EndsWith(file, ".html"))
        return "text/html";
    if (EndsWith(file, ".txt"))
        return "text/plain";
    if (EndsWith(file, ".bmp"))
        return "image/bmp";
    if (EndsWith(file, ".png"))
        return "image/png";
    if (EndsWith(file, ".css"))
        return "text/css";
    return "application/octet-stream";
}

void CPageServer::Log(const char* format, ...) {
    if (!m_log)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(m_log, format, args);
    va_end(args);
    std::fputc('\n', m_log);
    // Flushed after every line so that a reader of the log sees each line at once.
    std::fflush(m_log);
}
