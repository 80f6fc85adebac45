// The asynchronous-select behaviour of the socket layer, seen through a
// window of the test thread, against plain sockets on loopback.

#include <gtest/gtest.h>

#include <vector>

#include "platform/net/Socket.h"
#include "platform/win.h"
#include "tests/net/Loopback.h"
#include "tests/platform/UserTestSupport.h"

namespace {

// Private message id for the test window; WM_USER and above is the range Windows leaves to a
// window class's own messages, so it cannot clash with system messages.
constexpr UINT kNotify = WM_USER + 77;

// One decoded WSAAsyncSelect message. operator== and operator<< let gtest compare whole vectors of
// these and print them when an expectation fails.
struct Notification {
    int event;
    int error;
    bool operator==(const Notification& other) const { return event == other.event && error == other.error; }
};

// Printed as {event,error}, for example {32,0} for FD_CLOSE without an error.
std::ostream& operator<<(std::ostream& out, const Notification& n) {
    return out << "{" << n.event << "," << n.error << "}";
}

class SocketTest : public usertest::UserTest {
protected:
    // The window's handler records every kNotify message in arrival order. It answers nullopt for
    // any other message, so this lambda leaves those unhandled.
    void SetUp() override {
        UserTest::SetUp();
        m_window =
            usertest::MakeWindow([this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                if (message != kNotify)
                    return std::nullopt;
                // WSAGETSELECTEVENT takes the low word of lParam and WSAGETSELECTERROR the high
                // word.
                m_notes.push_back({WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam)});
                return 0;
            });
        // An ASSERT in SetUp ends the test before its body if no window came back.
        ASSERT_NE(m_window, nullptr);
    }
    // Only fixture tests store their socket in m_socket; ConnectTimeAndResolver closes its own
    // socket.
    void TearDown() override {
        if (m_socket != INVALID_SOCKET)
            closesocket(m_socket);
        UserTest::TearDown();
    }

    // Dispatches messages until count notifications have come, or a while
    // has passed without one (then answers what came).
    std::vector<Notification> Pump(size_t count, DWORD quietMs = 5000) {
        // The timeout applies to each wait, not to the whole call. Any queued input restarts it,
        // so the call can take longer than quietMs. The result is every note since SetUp, not only
        // the new ones. For example, Pump(2, 20) with one note recorded waits 20 quiet ms and
        // returns a vector of size 1.
        while (m_notes.size() < count) {
            if (MsgWaitForMultipleObjects(0, nullptr, FALSE, quietMs, QS_ALLINPUT) == WAIT_TIMEOUT)
                break;
            usertest::PumpReady();
        }
        return m_notes;
    }

    // A client socket of the layer, connected to the listener, selected.
    loopback::Peer ConnectSelected(loopback::Listener& listener, long events) {
        // The connect is blocking and the listener is on loopback, so it is expected to succeed at
        // once with 0.
        m_socket = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = loopback::Address(listener.Port());
        EXPECT_EQ(winsock::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The connection is accepted before selecting. WSAAsyncSelect then runs on a connected
        // socket, and the first FD_WRITE comes from the select itself.
        loopback::Peer peer = listener.Accept();
        EXPECT_EQ(WSAAsyncSelect(m_socket, m_window, kNotify, events), 0);
        return peer;
    }

    HWND m_window = nullptr;
    SOCKET m_socket = INVALID_SOCKET;
    std::vector<Notification> m_notes;
};

// The six bytes "abcdef" are queued before any receive. The receive at 86 takes 2, which leaves 4
// for the 16-byte receive at 89 to drain.
TEST_F(SocketTest, WriteOnceReadWhileDataThenCloseOnceAfterTheData) {
    loopback::Listener listener;
    loopback::Peer peer = ConnectSelected(listener, FD_READ | FD_WRITE | FD_CLOSE);
    EXPECT_EQ(Pump(1), (std::vector<Notification>{{FD_WRITE, 0}}));
    // Nothing more while nothing happens.
    EXPECT_EQ(Pump(2, 20).size(), 1u);

    peer.Write(std::string("abc"));
    EXPECT_EQ(Pump(2).back(), (Notification{FD_READ, 0}));
    // Not read yet: no second FD_READ for the same bytes, even with more data.
    peer.Write(std::string("def"));
    EXPECT_EQ(Pump(3, 20).size(), 2u);
    char buffer[16];
    EXPECT_EQ(winsock::recv(m_socket, buffer, 2, 0), 2);
    // Bytes remain after the receive: FD_READ again.
    EXPECT_EQ(Pump(3).back(), (Notification{FD_READ, 0}));
    EXPECT_EQ(winsock::recv(m_socket, buffer, sizeof buffer, 0), 4);

    peer.Write(std::string("gh"));
    peer.Close();
    // The last bytes first, then the end: the reader sees FD_READ, and only
    // once it has taken the bytes, FD_CLOSE with error 0, once.
    EXPECT_EQ(Pump(4).back(), (Notification{FD_READ, 0}));
    EXPECT_EQ(winsock::recv(m_socket, buffer, sizeof buffer, 0), 2);
    // Index 3 is the FD_READ for "gh". Taking those bytes enables FD_READ again, which brings note
    // 4, and the close arrives as note 5. The receive that follows returns 0 for the orderly end.
    std::vector<Notification> notes = Pump(6);
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(notes[4], (Notification{FD_READ, 0}));
    EXPECT_EQ(notes[5], (Notification{FD_CLOSE, 0}));
    EXPECT_EQ(winsock::recv(m_socket, buffer, sizeof buffer, 0), 0);
    // After FD_CLOSE nothing more arrives within 20 quiet ms.
    EXPECT_EQ(Pump(7, 20).size(), 6u);
}

TEST_F(SocketTest, ResetGivesCloseWithAnError) {
    loopback::Listener listener;
    loopback::Peer peer = ConnectSelected(listener, FD_READ | FD_CLOSE);
    peer.Reset();
    const std::vector<Notification> notes = Pump(1);
    ASSERT_EQ(notes.size(), 1u);
    // A reset reaches the socket as FD_CLOSE with WSAECONNRESET in the error word. Only FD_CLOSE
    // comes, and no FD_READ.
    EXPECT_EQ(notes[0], (Notification{FD_CLOSE, WSAECONNRESET}));
    // A send to the reset peer fails with an error, without SIGPIPE.
    char byte = 'x';
    EXPECT_EQ(winsock::send(m_socket, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(winsock::send(m_socket, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_NE(WSAGetLastError(), 0);
}

// Sends of 64 KiB blocks repeat until the layer answers WSAEWOULDBLOCK. queued sums the bytes it
// accepted, and the peer must then read exactly that many.
TEST_F(SocketTest, WriteAgainOnlyAfterWouldBlock) {
    loopback::Listener listener;
    loopback::Peer peer = ConnectSelected(listener, FD_WRITE);
    ASSERT_EQ(Pump(1).size(), 1u);
    std::vector<char> block(65536, 'z');
    size_t queued = 0;
    for (;;) {
        const int sent = winsock::send(m_socket, block.data(), static_cast<int>(block.size()), 0);
        if (sent == SOCKET_ERROR) {
            ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
            break;
        }
        queued += static_cast<size_t>(sent);
    }
    // While the send buffer is full, no further FD_WRITE comes.
    EXPECT_EQ(Pump(2, 20).size(), 1u);
    // The peer takes everything: the socket can take more, said once.
    ASSERT_TRUE(peer.Read(queued).size() == queued);
    const std::vector<Notification> notes = Pump(2);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1], (Notification{FD_WRITE, 0}));
}

// The select comes before any connect. Either outcome of the non-blocking connect is accepted, but
// the notes must come as FD_CONNECT and then FD_WRITE.
TEST_F(SocketTest, NonBlockingConnectEndsWithConnectThenWrite) {
    loopback::Listener listener;
    m_socket = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_EQ(WSAAsyncSelect(m_socket, m_window, kNotify, FD_CONNECT | FD_WRITE | FD_READ | FD_CLOSE), 0);
    // Selected before the connect: a socket that is not connected has no events.
    EXPECT_TRUE(Pump(1, 20).empty());
    sockaddr_in address = loopback::Address(listener.Port());
    const int result = winsock::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    EXPECT_TRUE(result == 0 || WSAGetLastError() == WSAEWOULDBLOCK);
    EXPECT_EQ(Pump(2), (std::vector<Notification>{{FD_CONNECT, 0}, {FD_WRITE, 0}}));
}

TEST_F(SocketTest, RefusedConnectIsReportedOnce) {
    m_socket = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_EQ(WSAAsyncSelect(m_socket, m_window, kNotify, FD_CONNECT | FD_WRITE | FD_READ | FD_CLOSE), 0);
    // No listener is on this port. The refusal must come through FD_CONNECT with WSAECONNREFUSED,
    // and the 20 ms pump for 2 proves that no second note follows.
    sockaddr_in address = loopback::Address(loopback::ClosedPort());
    const int result = winsock::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ASSERT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    const std::vector<Notification> notes = Pump(2, 20);
    EXPECT_EQ(notes, (std::vector<Notification>{{FD_CONNECT, WSAECONNREFUSED}}));
}

TEST(Socket, ConnectTimeAndResolver) {
    const SOCKET socket = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    DWORD seconds = 0;
    int length = sizeof seconds;
    ASSERT_EQ(
        winsock::getsockopt(socket, SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds), &length),
        0);
    // SO_CONNECT_TIME answers 0xFFFFFFFF for a socket that is not connected, and whole seconds
    // once it is, so 0 right after connecting.
    EXPECT_EQ(seconds, 0xFFFFFFFFu);
    loopback::Listener listener;
    sockaddr_in address = loopback::Address(listener.Port());
    ASSERT_EQ(winsock::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(
        winsock::getsockopt(socket, SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds), &length),
        0);
    EXPECT_EQ(seconds, 0u);
    EXPECT_EQ(closesocket(socket), 0);
    EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);

    platform::SetHostResolverForTests([](const char* host, in_addr* out) {
        if (std::string(host) != "game.test")
            return false;
        out->s_addr = htonl(0x7F000001);
        return true;
    });
    in_addr found{};
    EXPECT_TRUE(platform::ResolveHost("game.test", &found));
    EXPECT_EQ(ntohl(found.s_addr), 0x7F000001u);
    EXPECT_FALSE(platform::ResolveHost("nowhere.test", &found));
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    // Clears the hook so it does not outlive this test.
    platform::SetHostResolverForTests(nullptr);
}

} // namespace
