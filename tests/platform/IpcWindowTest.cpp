// Windows of two real processes: this test and its peer program.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "platform/user/IpcFrame.h"
#include "tests/platform/IpcTestSupport.h"

namespace {

using namespace ipcpeer;
using ipctest::IpcTest;
namespace frame = platform::user::ipc;

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::vector<BYTE> Pattern(size_t size) {
    std::vector<BYTE> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = PatternByte(i);
    return bytes;
}

class IpcWindows : public IpcTest {};

TEST_F(IpcWindows, PostsAndSendsCarryThirtyTwoBitNumbers) {
    ASSERT_TRUE(StartPeer());
    EXPECT_TRUE(IsWindow(m_peer));
    // wParam widens with zeros, lParam and the result with their sign.
    EXPECT_EQ(Send(kEcho, 40, 2), 42);
    EXPECT_EQ(Send(kEcho, 0, -7), -7);
    EXPECT_EQ(Send(kEcho, 0xFFFFFFFF, 0), static_cast<LRESULT>(-1)); // 32-bit sum, read back with its sign
    ASSERT_TRUE(PostMessage(m_peer, kPostBack, 0xFFFFFFF0u, -5));
    ASSERT_TRUE(PumpUntil([&] { return !posted.empty(); }));
    EXPECT_EQ(posted[0].first, 0xFFFFFFF0u);
    EXPECT_EQ(posted[0].second, -5);
    // WM_COPYDATA is never posted, also not to another process.
    EXPECT_FALSE(PostMessage(m_peer, WM_COPYDATA, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY));
}

TEST_F(IpcWindows, SendMessageTimeoutReturnsWhileTheReceiverIsStuck) {
    ASSERT_TRUE(StartPeer());
    ASSERT_TRUE(PostMessage(m_peer, kStall, 0, 3000));
    ASSERT_TRUE(PumpUntil([&] { return !posted.empty(); })); // the peer is in its handler
    const auto start = Clock::now();
    DWORD_PTR answer = 77;
    SetLastError(0);
    EXPECT_EQ(SendMessageTimeout(m_peer, kEcho, 1, 1, SMTO_NORMAL, 300, &answer), 0);
    const long long waited = MsSince(start);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(answer, 77u) << "the result is left alone";
    EXPECT_GE(waited, 250);
    EXPECT_LT(waited, 2500);
    // Once the peer is back, the late answer goes nowhere and sends work again.
    EXPECT_EQ(Send(kEcho, 2, 3), 5);
}

TEST_F(IpcWindows, CopyDataCrossesBothWaysByteForByte) {
    ASSERT_TRUE(StartPeer());
    struct Case {
        DWORD code;
        size_t size;
    } cases[] = {{1, 0}, {2, 1}, {3, 544}, {14, 65536 + 3}, {9, 1 << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<BYTE> bytes = Pattern(c.size);
        COPYDATASTRUCT data;
        data.dwData = c.code;
        data.cbData = static_cast<DWORD>(bytes.size());
        data.lpData = bytes.empty() ? nullptr : bytes.data();
        EXPECT_EQ(Send(WM_COPYDATA, reinterpret_cast<WPARAM>(m_window), reinterpret_cast<LPARAM>(&data)),
                  HashBlock(c.code, bytes.data(), data.cbData));
        // And back: the peer sends while it handles our send.
        blocks.clear();
        EXPECT_EQ(Send(kCopyBack, c.size), 1234);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].code, kPattern);
        EXPECT_TRUE(blocks[0].bytes == bytes);
    }
    // Too large a block is refused before anything is sent.
    std::vector<BYTE> huge(frame::kMaxCopyData + 1);
    COPYDATASTRUCT data;
    data.cbData = static_cast<DWORD>(huge.size());
    data.lpData = huge.data();
    DWORD_PTR answer = 0;
    EXPECT_EQ(SendMessageTimeout(m_peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 5000,
                                 &answer),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Send(kEcho, 1, 1), 2);
}

TEST_F(IpcWindows, SendArrivingDuringAModalLoopIsHandledThere) {
    ASSERT_TRUE(StartPeer());
    bool inLoop = false;
    onMessage = [&](UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != kCallBack)
            return std::nullopt;
        inLoop = true;
        platform::EndModalLoop(m_window, 99);
        return static_cast<LRESULT>(wParam) * 2;
    };
    ASSERT_TRUE(PostMessage(m_peer, kProbe, 21, 0));
    EXPECT_EQ(platform::RunModalLoop(m_window), 99);
    EXPECT_TRUE(inLoop);
    // The peer, blocked in its send until our answer reaches it, handles
    // our next send meanwhile: until its send has returned, the result it
    // tells is still 0.
    LRESULT result = 0;
    for (int tries = 0; tries < 500 && (result = Send(kProbeResult)) == 0; ++tries)
        Sleep(10);
    EXPECT_EQ(result, 42);
}

TEST_F(IpcWindows, ABlockedSenderHandlesWhatThePeerSendsBack) {
    ASSERT_TRUE(StartPeer());
    // The peer sends kCallBack(5) to us while it handles our send: we answer
    // 50 from inside our own wait, the peer adds 1.
    EXPECT_EQ(Send(kSendBack, 0, 5), 51);
    // With SMTO_BLOCK we handle nothing while we wait: the peer's send times
    // out (after its second) and it answers -1.
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeout(m_peer, kSendBack, 0, 5, SMTO_BLOCK, 20000, &answer));
    EXPECT_EQ(static_cast<LRESULT>(answer), -1);
    usertest::PumpReady(); // the peer's late message
}

TEST_F(IpcWindows, TheWindowsOfAKilledPeerAreGoneAtOnce) {
    ASSERT_TRUE(StartPeer());
    // A sender waiting for an answer learns of the peer's end long before its time-out.
    std::thread killer([&] {
        Sleep(300);
        TerminateProcess(m_process, 77);
    });
    const auto start = Clock::now();
    DWORD_PTR answer = 0;
    EXPECT_EQ(SendMessageTimeout(m_peer, kStall, 0, 15000, SMTO_NORMAL, 20000, &answer), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_LT(MsSince(start), 10000);
    killer.join();
    ASSERT_EQ(WaitForSingleObject(m_process, 10000), WAIT_OBJECT_0);
    const auto asked = Clock::now();
    EXPECT_FALSE(IsWindow(m_peer));
    EXPECT_LT(MsSince(asked), 1000);
    EXPECT_FALSE(PostMessage(m_peer, kEcho, 0, 0));
    EXPECT_EQ(SendMessage(m_peer, kEcho, 1, 1), 0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(m_process, &code));
    EXPECT_EQ(code, 77u);
}

TEST_F(IpcWindows, HandlesAreUniqueAcrossProcesses) {
    ASSERT_TRUE(StartPeer());
    // More than one block of ids on each side.
    constexpr int kCount = 300;
    std::set<DWORD> ours{HwndToId(m_window)};
    for (int i = 0; i < kCount; ++i)
        ours.insert(HwndToId(usertest::MakeWindow()));
    EXPECT_EQ(Send(kMakeWindows, kCount), 1234);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].bytes.size(), 4u * kCount);
    std::set<DWORD> theirs{HwndToId(m_peer)};
    for (size_t i = 0; i < blocks[0].bytes.size(); i += 4)
        theirs.insert(static_cast<DWORD>(blocks[0].bytes[i]) | static_cast<DWORD>(blocks[0].bytes[i + 1]) << 8 |
                      static_cast<DWORD>(blocks[0].bytes[i + 2]) << 16 |
                      static_cast<DWORD>(blocks[0].bytes[i + 3]) << 24);
    EXPECT_EQ(ours.size(), kCount + 1u);
    EXPECT_EQ(theirs.size(), kCount + 1u);
    for (DWORD id : theirs)
        EXPECT_EQ(ours.count(id), 0u) << id;
    // Every window of the peer is found from here, in its first block or a later one.
    EXPECT_TRUE(IsWindow(HwndFromId(*theirs.begin())));
    EXPECT_TRUE(IsWindow(HwndFromId(*theirs.rbegin())));
    EXPECT_FALSE(IsWindow(HwndFromId(*theirs.rbegin() + 1)));
}

// A raw connection to our own socket, as a misbehaving peer would make it.
class RawPeer {
public:
    explicit RawPeer(HWND owner) {
        const std::string path =
            platform::IpcFolderPath() + "/" + std::to_string(HwndToId(owner) >> 8) + ".sock";
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        m_connected = connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        const timeval limit{10, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~RawPeer() { close(m_fd); }
    bool Connected() const { return m_connected; }
    void Write(const std::vector<BYTE>& bytes) {
        EXPECT_EQ(send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Reads what comes until the other end closes; false when it does not.
    bool ReadsEndOfStream() {
        BYTE buffer[256];
        for (;;) {
            const ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
            if (got == 0 || (got < 0 && errno == ECONNRESET))
                return true;
            if (got < 0)
                return false;
        }
    }
    std::vector<BYTE> Read(size_t size) {
        std::vector<BYTE> bytes(size);
        size_t have = 0;
        while (have < size) {
            const ssize_t got = recv(m_fd, bytes.data() + have, size - have, 0);
            if (got <= 0)
                break;
            have += static_cast<size_t>(got);
        }
        bytes.resize(have);
        return bytes;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

TEST_F(IpcWindows, APeerOfAnotherUserIsRefused) {
    EXPECT_TRUE(platform::IsIpcPeerAllowed(geteuid()));
    EXPECT_FALSE(platform::IsIpcPeerAllowed(geteuid() + 1));
    ASSERT_TRUE(StartPeer());
    // From now on only processes of another user may talk to us: both our
    // new connection to the peer and a new connection to us are refused.
    platform::SetIpcPeerUserForTests(static_cast<long>(geteuid()) + 1);
    DWORD_PTR answer = 0;
    EXPECT_EQ(SendMessageTimeout(m_peer, kEcho, 1, 2, SMTO_NORMAL, 5000, &answer), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(IsWindow(m_peer));
    EXPECT_TRUE(ipctest::Log::Holds("refused a connection with process"));
    ipctest::Log::Clear();
    RawPeer stranger(m_window);
    ASSERT_TRUE(stranger.Connected()); // the kernel takes it; we close it unheard
    EXPECT_TRUE(stranger.ReadsEndOfStream());
    EXPECT_TRUE(ipctest::Log::Holds("refused a connection with process"));
    platform::SetIpcPeerUserForTests(-1);
    EXPECT_EQ(Send(kEcho, 1, 2), 3);
}

std::vector<BYTE> Header(uint32_t magic, uint32_t kind, uint32_t length) {
    std::vector<BYTE> bytes;
    for (uint32_t word : {magic, kind, 1u, length})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(word >> shift));
    return bytes;
}

std::vector<BYTE> WithBody(std::vector<BYTE> bytes, const std::vector<uint32_t>& words, size_t extra = 0) {
    for (uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(word >> shift));
    bytes.resize(bytes.size() + extra);
    return bytes;
}

TEST_F(IpcWindows, MalformedFramesCutThePeerOffAndNothingElse) {
    const uint32_t magic = frame::kFrameMagic;
    const uint32_t window = HwndToId(m_window);
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"wrong magic", WithBody(Header(0x12345678, 1, 16), {window, WM_USER, 0, 0})},
        {"unknown kind", Header(magic, 9, 0)},
        {"body too long", Header(magic, 2, frame::kMaxBody + 1)},
        {"an answer to nothing we asked", WithBody(Header(magic, 3, 8), {0, 5})},
        {"short post", WithBody(Header(magic, 1, 12), {window, WM_USER, 0})},
        {"copy block on another message", WithBody(Header(magic, 2, 24), {window, WM_USER, 0, 0, 1, 0})},
        {"copy block longer than its frame", WithBody(Header(magic, 2, 28), {window, WM_COPYDATA, 0, 0, 1, 100}, 4)},
        {"copy block above the limit",
         WithBody(Header(magic, 2, 24), {window, WM_COPYDATA, 0, 0, 1, frame::kMaxCopyData + 1})},
    };
    std::atomic<bool> handled{false};
    onMessage = [&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER || message == WM_COPYDATA)
            handled = true;
        return std::nullopt;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ipctest::Log::Clear();
        RawPeer peer(m_window);
        ASSERT_TRUE(peer.Connected());
        peer.Write(c.bytes);
        EXPECT_TRUE(peer.ReadsEndOfStream());
        EXPECT_TRUE(ipctest::Log::Holds("dropped the connection"));
    }
    usertest::PumpReady();
    EXPECT_FALSE(handled.load());

    // A peer that stops in the middle of a frame blocks nobody; a well-formed
    // question still gets its answer, and the peer program still talks to us.
    RawPeer stalled(m_window);
    std::vector<BYTE> partial = Header(magic, 2, 16);
    partial.resize(10);
    stalled.Write(partial);
    RawPeer asking(m_window);
    asking.Write(frame::EncodeQuery(7, window));
    EXPECT_TRUE(asking.Read(20) == frame::EncodeAnswer(7, true));
    ASSERT_TRUE(StartPeer());
    EXPECT_EQ(Send(kEcho, 1, 1), 2);
}

TEST(IpcFrames, NumbersWidenAsWindowsWidensThem) {
    frame::MessageBody body;
    body.window = 0x10203;
    body.message = WM_COPYDATA;
    body.wParam = 0xFFFFFFFF;
    body.lParam = -2;
    body.hasCopy = true;
    body.dwData = 11;
    body.data = {1, 2, 3};
    const std::vector<BYTE> bytes = frame::EncodeMessage(frame::FrameKind::Send, 5, body);
    ASSERT_EQ(bytes.size(), frame::kHeaderSize + 27);
    const auto header = frame::DecodeHeader(bytes.data());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->callId, 5u);
    const auto decoded = frame::DecodeMessage(header->kind, bytes.data() + frame::kHeaderSize, header->length);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->wParam, 0xFFFFFFFFu);
    EXPECT_EQ(decoded->lParam, -2);
    EXPECT_EQ(decoded->dwData, 11u);
    EXPECT_EQ(decoded->data, body.data);
    // A post never carries a block.
    EXPECT_FALSE(frame::DecodeMessage(frame::FrameKind::Post, bytes.data() + frame::kHeaderSize, header->length));
}

class IpcProcesses : public IpcTest {};

TEST_F(IpcProcesses, TheStartedProgramGetsItsCommandLineAndShowState) {
    // No program name, blanks, a GBK text, an empty last field: all kept.
    ASSERT_TRUE(StartPeer("serve", "| a  b |\xC4\xE3\xBA\xC3|", SW_SHOWMAXIMIZED));
    EXPECT_EQ(Send(kTellCommandLine), 1234);
    ASSERT_EQ(blocks.size(), 1u);
    const std::string expected =
        "\"" + std::to_string(HwndToId(m_window)) + "|serve| a  b |\xC4\xE3\xBA\xC3|\"";
    std::vector<BYTE> want(expected.begin(), expected.end());
    want.insert(want.end(), {0, STARTF_USESHOWWINDOW, SW_SHOWMAXIMIZED});
    EXPECT_TRUE(blocks[0].bytes == want);
    EXPECT_EQ(GetProcessId(m_process), m_peerPid);
}

TEST_F(IpcProcesses, ExitCodesAndTermination) {
    ASSERT_TRUE(StartPeer("exit", "|42"));
    ASSERT_EQ(WaitForSingleObject(m_process, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(m_process, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_FALSE(TerminateProcess(m_process, 1)) << "it has ended already";
    CloseHandle(m_process);
    m_process = nullptr;

    ASSERT_TRUE(StartPeer());
    EXPECT_TRUE(GetExitCodeProcess(m_process, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(m_process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_TRUE(PostMessage(m_peer, kQuit, 5, 0));
    ASSERT_EQ(WaitForSingleObject(m_process, 20000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(m_process, &code));
    EXPECT_EQ(code, 5u);
}

TEST(Processes, CreateProcessErrors) {
    PROCESS_INFORMATION info;
    STARTUPINFO startup;
    char line[] = "\"1|2\"";
    SetLastError(0);
    EXPECT_FALSE(CreateProcess("/nonexistent/program", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(CreateProcess(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    TempFolder folder;
    folder.Write("data.txt", "not a program");
    EXPECT_FALSE(CreateProcess((folder / "data.txt").c_str(), line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(GetExitCodeProcess(nullptr, nullptr));
}

TEST(Processes, CommandLineFromArguments) {
    struct Case {
        std::vector<const char*> argv;
        const char* line;
    } cases[] = {
        {{"prog"}, ""},
        {{"prog", "\"1|host|2\""}, "\"1|host|2\""}, // one argument: the line itself
        {{"prog", " a b "}, " a b "},
        {{"prog", "a", "b c", ""}, "a \"b c\" \"\""},
        {{"prog", "x\"y", "p\\q"}, "\"x\\\"y\" p\\q"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::CommandLineFromArgs(static_cast<int>(c.argv.size()), c.argv.data()), c.line);
}

} // namespace
