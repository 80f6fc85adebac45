#pragma once
// A tiny HTTP server on 127.0.0.1 for the web tests: one thread, a port the
// system picks, answers from a table of paths, every request it saw kept
// for the test to look at. A path may be made to hang (the connection is
// held open and never answered) for time-out tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webtest {

// The reply sent for a path. When hang is true, nothing is ever written and the other fields are
// ignored.
struct Answer {
    int status = 200;
    std::string contentType = "text/html";
    std::string body;
    // Extra header lines, each ending in "\r\n".
    std::string headers;
    bool hang = false;
};

inline Answer Ok(std::string body, std::string contentType = "text/html") {
    Answer answer;
    answer.body = std::move(body);
    answer.contentType = std::move(contentType);
    return answer;
}

// A 302 with only a Location header and an empty body. The location is sent exactly as given, so a
// bare path such as "/next.html" stays relative to this server.
inline Answer Redirect(const std::string& location) {
    Answer answer;
    answer.status = 302;
    answer.headers = "Location: " + location + "\r\n";
    return answer;
}

inline Answer Hang() {
    Answer answer;
    answer.hang = true;
    return answer;
}

struct SeenRequest {
    std::string method;
    std::string path;
    std::string headers; // the header lines as sent, lower-cased names kept as they came
    std::string body;

    // A plain substring search over the raw header block, so the match is case-sensitive and must
    // be spelled as sent, for example "X-Game: 7".
    bool HasHeader(const std::string& line) const { return headers.find(line) != std::string::npos; }
};

class TestServer {
public:
    TestServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 16);
        socklen_t size = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        // The thread starts last, after m_port is set, so Port and Url are usable as soon as the
        // constructor returns.
        m_thread = std::thread([this] { Run(); });
    }
    ~TestServer() {
        m_stop = true;
        m_thread.join();
        // Only the server thread adds to m_held, and it has been joined above, so the list is read
        // here without the lock.
        for (int fd : m_held)
            ::close(fd);
        ::close(m_listener);
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    void Serve(const std::string& path, Answer answer) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_answers[path] = std::move(answer);
    }
    std::vector<SeenRequest> Requests() const {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_requests;
    }
    // Compares the full path as requested, query included, unlike the answer lookup in Handle,
    // which strips the query.
    int CountOf(const std::string& path) const {
        int n = 0;
        for (const SeenRequest& request : Requests())
            n += request.path == path;
        return n;
    }
    // A port where nothing listens (taken and given back at once).
    static int ClosedPort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(fd);
        return ntohs(address.sin_port);
    }

private:
    void Run() {
        while (!m_stop) {
            // The 20 ms poll time-out bounds how long the destructor waits for the loop to see
            // m_stop when no client connects.
            pollfd wait{m_listener, POLLIN, 0};
            if (::poll(&wait, 1, 20) <= 0)
                continue;
            int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd >= 0)
                Handle(fd);
        }
    }

    // The request's head and its body (by Content-Length), waiting at most
    // a few seconds for each part.
    static bool ReadRequest(int fd, std::string& head, std::string& body) {
        std::string data;
        char buffer[4096];
        size_t headEnd = std::string::npos;
        size_t wanted = 0;
        for (;;) {
            // Done once the blank line ending the head has been seen and the bytes after it reach
            // Content-Length. For example, with the head ending at offset 100 and a Content-Length
            // of 14, 118 bytes are needed. Without the header, wanted stays 0 and the head alone
            // is enough.
            if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted)
                break;
            pollfd wait{fd, POLLIN, 0};
            // Each wait for more data may last 5000 ms. A time-out, an error or a closed
            // connection returns false, and Handle then closes the socket without recording
            // anything.
            if (::poll(&wait, 1, 5000) <= 0)
                return false;
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            data.append(buffer, static_cast<size_t>(got));
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                // Only a lower-cased copy is searched, so the header is found in any letter case;
                // the head returned keeps its original spelling.
                std::string lower = data.substr(0, headEnd);
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                const size_t at = lower.find("content-length:");
                if (at != std::string::npos)
                    wanted = std::stoul(lower.substr(at + 15));
            }
        }
        head = data.substr(0, headEnd);
        // Takes exactly wanted bytes of body; anything the client sent beyond that is dropped.
        body = data.substr(headEnd + 4, wanted);
        return true;
    }

    void Handle(int fd) {
        std::string head, body;
        if (!ReadRequest(fd, head, body)) {
            ::close(fd);
            return;
        }
        SeenRequest seen;
        const size_t lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        // For "POST /coffer.aspx HTTP/1.1", method is "POST" and path is "/coffer.aspx", query
        // included if present.
        seen.method = line.substr(0, line.find(' '));
        const size_t pathStart = line.find(' ') + 1;
        seen.path = line.substr(pathStart, line.find(' ', pathStart) - pathStart);
        seen.headers = lineEnd == std::string::npos ? std::string() : head.substr(lineEnd + 2);
        seen.body = body;
        Answer answer;
        bool known = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // The request is recorded before an answer is chosen, so unknown and hanging paths are
            // counted too.
            m_requests.push_back(seen);
            // The lookup ignores the query: "/page.html?x=1" is answered from the "/page.html"
            // entry.
            const std::string path = seen.path.substr(0, seen.path.find('?'));
            auto it = m_answers.find(path);
            if (it != m_answers.end()) {
                answer = it->second;
                known = true;
            }
        }
        // An unregistered path gets a 404 with a short HTML body and the default content type.
        if (!known) {
            answer.status = 404;
            answer.body = "<html><body>not here</body></html>";
        }
        // The socket stays open and is never written to, so the client waits until its own
        // time-out. Run goes back to accepting other connections meanwhile.
        if (answer.hang) {
            m_held.push_back(fd);
            return;
        }
        // The reason phrase is always "Status". Content-Length is taken from the body, and
        // Connection: close matches the one request served per connection.
        std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " Status\r\nContent-Type: " +
                            answer.contentType + "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                            "\r\nConnection: close\r\n" + answer.headers + "\r\n" + answer.body;
        size_t sent = 0;
        while (sent < reply.size()) {
            // MSG_NOSIGNAL stops a client that has already gone away from raising SIGPIPE in the
            // test process. Any failed send ends the write, and the socket is closed regardless.
            const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        ::close(fd);
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Mutable so that the const Requests can lock it.
    mutable std::mutex m_lock;
    std::map<std::string, Answer> m_answers;
    std::vector<SeenRequest> m_requests;
    // Sockets of hanging answers, kept open until the destructor.
    std::vector<int> m_held;
};

} // namespace webtest
