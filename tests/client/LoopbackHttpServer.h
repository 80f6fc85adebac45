#pragma once
// A tiny HTTP server on the loopback address for the tests that download: it
// answers each request with the body that the test gives for its number, and
// can hold its answers until the test releases them (to make downloads
// overlap, or outlive their window). It stops by itself when destroyed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace clienttest {

class LoopbackHttpServer {
public:
    // The body of the n-th request (counting from 0).
    using Body = std::function<std::string(int request)>;

    explicit LoopbackHttpServer(Body body) : m_body(std::move(body)) {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(m_listener, 8) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~LoopbackHttpServer() {
        m_stop = true;
        Release();
        if (m_thread.joinable())
            m_thread.join();
        for (std::thread& answer : m_answers)
            answer.join();
        close(m_listener);
    }

    // "127.0.0.1:<port>", as a room's notice host.
    std::string Host() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Answers wait until Release.
    void Hold() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_held = true;
    }
    void Release() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_held = false;
        m_changed.notify_all();
    }
    // Requests read so far, and their paths.
    int Requests() const { return m_requests.load(); }
    std::vector<std::string> Paths() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_paths;
    }

private:
    void Run() {
        // Bounded: the server ends with the test at the latest.
        while (!m_stop) {
            pollfd ready{m_listener, POLLIN, 0};
            if (poll(&ready, 1, 50) <= 0)
                continue;
            const int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            const int number = m_requests++;
            m_answers.emplace_back([this, connection, number] { Answer(connection, number); });
        }
    }
    void Answer(int connection, int number) {
        std::string request;
        char buffer[1024];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{connection, POLLIN, 0};
            if (poll(&ready, 1, 50) <= 0)
                continue;
            const ssize_t read = recv(connection, buffer, sizeof buffer, 0);
            if (read <= 0)
                break;
            request.append(buffer, static_cast<size_t>(read));
        }
        {
            std::unique_lock<std::mutex> guard(m_lock);
            const size_t space = request.find(' ');
            m_paths.push_back(space == std::string::npos ? std::string()
                                                         : request.substr(space + 1, request.find(' ', space + 1) - space - 1));
            m_changed.wait_for(guard, std::chrono::seconds(30), [this] { return !m_held; });
        }
        const std::string body = m_body(number);
        const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(connection);
    }

    Body m_body;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false;
    std::vector<std::string> m_paths;
    std::thread m_thread;
    std::vector<std::thread> m_answers; // touched by the server's thread, joined after it
};

} // namespace clienttest
