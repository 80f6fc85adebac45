#pragma once
// A fake proxy on loopback for the tests of connections made through a proxy:
// it plays a list of exchanges (what it expects to read, then what it
// answers) and, when the client said all it expected, speaks for the target:
// a fixed hello, or every byte relayed both ways to a real target port.

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/Loopback.h"

namespace proxytest {

using Bytes = std::vector<uint8_t>;

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What the proxy sends for the target when it relays to none.
constexpr char kTargetHello[] = "target says hello";

// One exchange of a fake proxy: what it expects to read, then what it answers.
struct Exchange {
    Bytes expect;
    Bytes answer;
};

class FakeProxy {
public:
    FakeProxy(std::vector<Exchange> exchanges, uint16_t relayTo = 0) {
        m_thread = std::thread([this, exchanges, relayTo] { Run(exchanges, relayTo); });
    }
    ~FakeProxy() { m_thread.join(); }
    FakeProxy(const FakeProxy&) = delete;
    FakeProxy& operator=(const FakeProxy&) = delete;

    uint16_t Port() const { return m_listener.Port(); }
    bool AllAsExpected() const { return m_asExpected.load(); }

private:
    void Run(const std::vector<Exchange>& exchanges, uint16_t relayTo) {
        loopback::Peer client = m_listener.Accept();
        for (const Exchange& exchange : exchanges) {
            if (client.Read(exchange.expect.size()) != exchange.expect)
                return;
            client.Write(exchange.answer);
        }
        m_asExpected = true;
        if (!relayTo) {
            client.Write(std::string(kTargetHello));
            client.AtEnd();
            return;
        }
        loopback::Peer target = loopback::Connect(relayTo);
        pollfd fds[2] = {{client.Fd(), POLLIN, 0}, {target.Fd(), POLLIN, 0}};
        char buffer[4096];
        while (::poll(fds, 2, loopback::kWaitMs) > 0) {
            for (int i = 0; i < 2; ++i) {
                if (!fds[i].revents)
                    continue;
                const ssize_t got = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
                if (got <= 0)
                    return;
                (i == 0 ? target : client).Write(buffer, static_cast<size_t>(got));
            }
        }
    }

    loopback::Listener m_listener;
    std::thread m_thread;
    std::atomic<bool> m_asExpected{false};
};

} // namespace proxytest
