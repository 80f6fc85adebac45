// The connection object against a small server of the framed protocol on
// loopback: the start, requests and replies, server messages, fragments, the
// codec, and the notices that malformed input and a lost server give.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "net/AesCipher.h"
#include "net/VxlSocket.h"
#include "net/ZlibCompressor.h"
#include "tests/net/FrameServer.h"

namespace {

using frametest::Bytes;
using frametest::Codec;
using frametest::Connection;

const BYTE kKey[16] = {0x3A, 0x91, 0x07, 0xC4, 0x5E, 0x22, 0xB8, 0x6F,
                       0x10, 0xDD, 0x73, 0x4B, 0xE9, 0x05, 0x8C, 0x61};
const char kGreeting[] = "Hello! Velmora.";

// A message posted to the owner, freed as a receiver frees it.
struct Posted {
    std::unique_ptr<VxlMessageContext> context;
    std::unique_ptr<VxlMessage> message;
    Posted() = default;
    Posted(Posted&&) = default;
    ~Posted() {
        if (message)
            FreeVxlMessage(message.get());
    }
    std::string Data() const {
        return message->data ? std::string(reinterpret_cast<const char*>(message->data), message->length)
                             : "";
    }
};

class VxlSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSocketWindowClass();
        platform::CreateMessageQueue(GetCurrentThreadId());
        Drain();
    }
    void TearDown() override {
        Drain();
        platform::SetHostResolverForTests(nullptr);
    }

    static void Drain() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_VXL_MESSAGE)
                FreePostedVxlMessage(reinterpret_cast<VxlMessageContext*>(msg.wParam),
                                     reinterpret_cast<VxlMessage*>(msg.lParam));
    }

    // The next message posted to this thread, or an empty one after waitMs.
    static Posted WaitPosted(DWORD waitMs = 5000) {
        Posted posted;
        const ULONGLONG deadline = GetTickCount64() + waitMs;
        MSG msg;
        for (;;) {
            if (PeekMessage(&msg, nullptr, WM_VXL_MESSAGE, WM_VXL_MESSAGE, PM_REMOVE)) {
                posted.context.reset(reinterpret_cast<VxlMessageContext*>(msg.wParam));
                posted.message.reset(reinterpret_cast<VxlMessage*>(msg.lParam));
                return posted;
            }
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline ||
                MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                          QS_ALLINPUT) == WAIT_TIMEOUT)
                return posted;
        }
    }

    // Connects client-first with the greeting and accepts on the server side.
    static Connection Start(CVxlSocket& socket, loopback::Listener& listener,
                            DWORD ownerThread = GetCurrentThreadId()) {
        EXPECT_TRUE(socket.Connect("127.0.0.1", listener.Port(), 5, nullptr, ownerThread, 0,
                                   reinterpret_cast<const BYTE*>(kGreeting), sizeof kGreeting, 0, 0));
        Connection server(listener.Accept());
        std::string greeting;
        EXPECT_TRUE(server.ReadFirstData(greeting));
        EXPECT_EQ(greeting, std::string(kGreeting, sizeof kGreeting));
        return server;
    }

    // A request as the session makes it.
    static BOOL Request(CVxlSocket& socket, DWORD code, const std::string& data, VxlMessage* reply,
                        BOOL* timedOut, DWORD timeoutMs = 5000, BOOL wantsReply = TRUE) {
        VxlMessageContext context;
        context.socket = socket.GetSocket();
        context.wantsReply = wantsReply;
        VxlMessage request;
        request.header[1] = code;
        Bytes copy(data.begin(), data.end());
        request.length = static_cast<INT>(copy.size());
        request.data = copy.empty() ? nullptr : copy.data();
        return socket.Request(&context, &request, reply, timedOut, timeoutMs, 0, 0, 1, nullptr, 0);
    }
};

TEST_F(VxlSocketTest, RequestAndReplyForEveryCodecWithAndWithoutChecksum) {
    const struct {
        DWORD encrypt;
        DWORD compress;
        DWORD checksum;
    } cases[] = {
        {0, 0, 1}, {AES_ECB, 0, 1}, {0, ZLIB_DEFLATE, 0}, {AES_ECB, ZLIB_DEFLATE, 0}, {AES_ECB, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.encrypt << " " << c.compress << " " << c.checksum);
        loopback::Listener listener;
        CVxlSocket socket(kKey, 128, c.encrypt, c.compress, c.checksum, 4000);
        Connection server = Start(socket, listener);
        const Codec codec{kKey, 128, c.encrypt, c.compress};
        std::thread peer([&] {
            frametest::Message message;
            ASSERT_TRUE(server.ReadMessage(message, codec));
            const VxlFrameHeader& h = message.first;
            EXPECT_EQ(h.type, VXL_FRAME_MESSAGE);
            EXPECT_EQ(h.frameCounter, 1u);
            EXPECT_EQ(h.checksumFlag, c.checksum);
            EXPECT_EQ(h.requestId, 1);
            EXPECT_EQ(h.fragment, 1);
            EXPECT_EQ(h.lastFragment, 1u);
            EXPECT_EQ(h.wantsReply, 1u);
            EXPECT_EQ(message.code, 201001u);
            EXPECT_EQ(message.data, "ping");
            server.Reply(h.requestId, 10, "pong", codec);
        });
        VxlMessage reply;
        BOOL timedOut = TRUE;
        VxlMessageContext context;
        context.wantsReply = 1;
        VxlMessage request;
        request.header[1] = 201001;
        BYTE ping[] = {'p', 'i', 'n', 'g'};
        request.length = 4;
        request.data = ping;
        EXPECT_TRUE(
            socket.Request(&context, &request, &reply, &timedOut, 5000, 0, 0, c.checksum, nullptr, 0));
        peer.join();
        EXPECT_FALSE(timedOut);
        EXPECT_EQ(reply.Code(), 10u);
        ASSERT_EQ(reply.length, 4);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(reply.data), 4), "pong");
        FreeVxlMessage(&reply);
        socket.Close();
    }
}

TEST_F(VxlSocketTest, FragmentsBothWaysAndServerMessages) {
    loopback::Listener listener;
    CVxlSocket socket(kKey, 128, AES_ECB, 0, 1, 4000);
    Connection server = Start(socket, listener);
    const Codec codec{kKey, 128, AES_ECB, 0};
    const std::string big(9000, 'M');
    std::thread peer([&] {
        // A request of three frames: numbered fragments, consecutive counters.
        std::vector<frametest::Frame> frames(3);
        for (auto& frame : frames)
            ASSERT_TRUE(server.ReadFrame(frame));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(frames[i].header.fragment, i + 1);
            EXPECT_EQ(frames[i].header.frameCounter, static_cast<DWORD>(i + 1));
            EXPECT_EQ(frames[i].header.requestId, 1);
            EXPECT_EQ(frames[i].header.lastFragment, i == 2 ? 1u : 0u);
            EXPECT_TRUE(frames[i].crcOk);
        }
        EXPECT_EQ(frames[0].chunk.size(), 4000u);
        // The reply in many small fragments, then server messages.
        server.Send(VXL_FRAME_REPLY, 1, 10, big, codec, true, 100);
        server.Notify(1001, "", codec);
        server.Notify(1002, big + "!", codec, 512);
    });
    VxlMessage reply;
    BOOL timedOut = FALSE;
    ASSERT_TRUE(Request(socket, 5, big, &reply, &timedOut));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply.data), reply.length), big);
    FreeVxlMessage(&reply);
    peer.join();

    Posted empty = WaitPosted();
    ASSERT_TRUE(empty.message);
    EXPECT_EQ(empty.message->Code(), 1001u);
    EXPECT_EQ(empty.message->length, 0);
    EXPECT_EQ(empty.message->data, nullptr);
    EXPECT_EQ(empty.context->requestId, 1);
    EXPECT_EQ(empty.context->connectionId, socket.GetConnectionId());
    EXPECT_EQ(empty.context->socket, socket.GetSocket());
    Posted large = WaitPosted();
    ASSERT_TRUE(large.message);
    EXPECT_EQ(large.message->Code(), 1002u);
    EXPECT_EQ(large.Data(), big + "!");
    socket.Close();
}

// A socket that receives in pieces of a given size.
class ChunkedReadSocket : public CVxlSocket {
public:
    ChunkedReadSocket(int chunkSize, DWORD encrypt)
        : CVxlSocket(kKey, 128, encrypt, 0, 1, 4000), m_chunkSize(chunkSize) {}

protected:
    int GetReceiveChunkSize() const override { return m_chunkSize; }

private:
    int m_chunkSize;
};

// Frames split across receives and read events, and many frames in one
// receive, give the same messages byte for byte.
TEST_F(VxlSocketTest, FramesAreCutAlikeWhateverTheReceiveSize) {
    const Codec codec{kKey, 128, AES_ECB, 0};
    const std::string big(9000, 'M');
    const std::string sent[] = {"one", big, big + "?", ""};
    const DWORD maxChunks[] = {4000, 100, 4000, 4000};
    for (int chunkSize : {1, 61, 65536}) {
        SCOPED_TRACE(chunkSize);
        loopback::Listener listener;
        ChunkedReadSocket socket(chunkSize, AES_ECB);
        Connection server = Start(socket, listener);
        for (size_t i = 0; i < std::size(sent); ++i)
            ASSERT_TRUE(server.Notify(1000 + static_cast<DWORD>(i), sent[i], codec, maxChunks[i]));
        for (size_t i = 0; i < std::size(sent); ++i) {
            Posted posted = WaitPosted();
            ASSERT_TRUE(posted.message);
            EXPECT_EQ(posted.message->Code(), 1000 + i);
            EXPECT_EQ(posted.Data(), sent[i]);
        }
        socket.Close();
    }
}

TEST_F(VxlSocketTest, ServerFirstStartWaitsForTheFirstData) {
    loopback::Listener listener;
    CVxlSocket socket(kKey, 128, 0, 0, 1, 4000);
    std::thread peer([&] {
        Connection server(listener.Accept());
        server.Peer().Write(std::string("welcome"));
        frametest::Message message;
        ASSERT_TRUE(server.ReadMessage(message, Codec{}));
        server.Reply(message.first.requestId, 10, "ok", Codec{});
    });
    ASSERT_TRUE(socket.Connect("127.0.0.1", listener.Port(), 5, nullptr, GetCurrentThreadId(), 1, nullptr, 0,
                               5000, 0));
    VxlMessage reply;
    BOOL timedOut = FALSE;
    EXPECT_TRUE(Request(socket, 7, "", &reply, &timedOut));
    FreeVxlMessage(&reply);
    peer.join();
    socket.Close();

    // A server that says nothing within the wait fails the start.
    loopback::Listener silent;
    EXPECT_FALSE(
        socket.Connect("127.0.0.1", silent.Port(), 5, nullptr, GetCurrentThreadId(), 1, nullptr, 0, 20, 0));
    EXPECT_EQ(socket.GetConnectionId(), 0);
    EXPECT_EQ(socket.GetSocket(), INVALID_SOCKET);
}

TEST_F(VxlSocketTest, FailedStartsLeaveTheObjectClosed) {
    CVxlSocket socket(kKey, 128, 0, 0, 1, 4000);
    socket.Close(); // never started: harmless
    EXPECT_EQ(socket.GetConnectionId(), 0);

    platform::SetHostResolverForTests([](const char*, in_addr*) { return false; });
    EXPECT_FALSE(
        socket.Connect("nowhere.test", 31103, 5, nullptr, GetCurrentThreadId(), 0, nullptr, 0, 0, 0));
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    // A refused connect is a failure, not "writable, so connected".
    EXPECT_FALSE(socket.Connect("127.0.0.1", loopback::ClosedPort(), 5, nullptr, GetCurrentThreadId(), 0,
                                nullptr, 0, 0, 0));
    EXPECT_EQ(socket.GetConnectionId(), 0);
    EXPECT_FALSE(socket.IsConnected());

    // Every start draws a new connection id.
    loopback::Listener listener;
    Connection first = Start(socket, listener);
    const INT firstId = socket.GetConnectionId();
    EXPECT_GT(firstId, 0);
    EXPECT_TRUE(socket.IsConnected());
    socket.Close();
    EXPECT_EQ(socket.GetConnectionId(), 0);
    EXPECT_TRUE(first.Peer().AtEnd());
    Connection second = Start(socket, listener);
    EXPECT_GT(socket.GetConnectionId(), firstId);
    socket.Close();
}

// What the client makes of the server's bytes: a notice, or nothing (then the
// valid message sent behind them is the next thing posted).
enum class Outcome { ErrorNotice, CloseNotice, Ignored };

TEST_F(VxlSocketTest, MalformedInputGivesTheRightNotice) {
    const Codec codec{kKey, 128, AES_ECB, 0};
    const Bytes valid = frametest::Encode(77, "data", codec);
    auto frame = [&](DWORD type, INT id, INT fragment, DWORD last = 1, const Bytes& chunk = {1, 2, 3}) {
        VxlFrameHeader header;
        header.type = type;
        header.requestId = id;
        header.fragment = fragment;
        header.lastFragment = last;
        return EncodeFrame(header, chunk.data(), chunk.size(), true, CCrc32());
    };
    auto length = [](DWORD l) {
        Bytes bytes(4);
        WriteLe32(bytes.data(), l);
        return bytes;
    };
    Bytes badCrc = frametest::Frames(VXL_FRAME_MESSAGE, 1, valid, true)[0];
    badCrc.back() ^= 1;
    Bytes longChunk = frame(VXL_FRAME_MESSAGE, 1, 1);
    WriteLe32(&longChunk[56], 4); // one more byte than the frame holds
    Bytes shortFrame = length(24);
    shortFrame.resize(28, 0);
    // A 24-byte frame with the checksum flag: its CRC is checked before the
    // frame is skipped.
    Bytes shortChecked = shortFrame;
    WriteLe32(&shortChecked[16], CCrc32().Compute(shortChecked.data(), shortChecked.size()));
    WriteLe32(&shortChecked[12], 1);
    Bytes shortBadCrc = shortChecked;
    shortBadCrc[16] ^= 1;
    std::vector<Bytes> huge;
    const Bytes zeros(4000, 0);
    for (INT i = 1; i <= 1100; ++i)
        huge.push_back(frame(VXL_FRAME_MESSAGE, 9, i, i == 1100, zeros));
    const Bytes halfFrame(valid.begin(), valid.begin() + 10);

    const struct Case {
        const char* name;
        Bytes bytes;
        Outcome outcome;
        bool thenClose = false;
        bool thenReset = false;
    } cases[] = {
        {"length 0", length(0), Outcome::ErrorNotice},
        {"negative length", length(0x80000000u), Outcome::ErrorNotice},
        {"length between 25 and 56", length(30), Outcome::ErrorNotice},
        // Refused as soon as the length has arrived: no waiting for 2 GiB.
        {"length beyond the largest frame", length(0x7FFFFFF0u), Outcome::ErrorNotice},
        {"bad CRC", badCrc, Outcome::ErrorNotice},
        {"chunk longer than the frame", longChunk, Outcome::ErrorNotice},
        {"unknown frame type", frame(3, 1, 1), Outcome::ErrorNotice},
        {"request id 0", frame(VXL_FRAME_MESSAGE, 0, 1), Outcome::ErrorNotice},
        {"fragment 0", frame(VXL_FRAME_MESSAGE, 1, 0), Outcome::ErrorNotice},
        {"reply nobody waits for", frame(VXL_FRAME_REPLY, 1, 1), Outcome::ErrorNotice},
        {"24-byte frame", shortFrame, Outcome::Ignored},
        {"24-byte frame with a good CRC", shortChecked, Outcome::Ignored},
        {"24-byte frame with a bad CRC", shortBadCrc, Outcome::ErrorNotice},
        {"fragment 2 first", frame(VXL_FRAME_MESSAGE, 5, 2), Outcome::Ignored},
        {"new message while another is half done",
         frametest::Join({frame(VXL_FRAME_MESSAGE, 5, 1, 0), frame(VXL_FRAME_MESSAGE, 6, 1, 0),
                          frame(VXL_FRAME_MESSAGE, 6, 2)}),
         Outcome::Ignored},
        {"truncated envelope", frame(VXL_FRAME_MESSAGE, 5, 1), Outcome::Ignored},
        {"message beyond the size limit", frametest::Join(huge), Outcome::Ignored},
        {"peer closes mid-frame", halfFrame, Outcome::CloseNotice, true},
        {"peer resets", {}, Outcome::ErrorNotice, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loopback::Listener listener;
        CVxlSocket socket(kKey, 128, AES_ECB, 0, 1, 4000);
        Connection server = Start(socket, listener);
        ASSERT_TRUE(server.Peer().Write(c.bytes));
        if (c.outcome == Outcome::Ignored)
            server.Notify(4242, "after", codec);
        if (c.thenClose)
            server.Peer().Close();
        if (c.thenReset)
            server.Peer().Reset();
        Posted posted = WaitPosted();
        ASSERT_TRUE(posted.message);
        switch (c.outcome) {
        case Outcome::ErrorNotice:
            EXPECT_EQ(posted.message->Code(), VXL_NOTICE_ERROR);
            EXPECT_EQ(posted.context->requestId, 0);
            EXPECT_EQ(posted.message->data, nullptr);
            break;
        case Outcome::CloseNotice:
            EXPECT_EQ(posted.message->Code(), VXL_NOTICE_CLOSED);
            break;
        case Outcome::Ignored:
            EXPECT_EQ(posted.message->Code(), 4242u);
            EXPECT_EQ(posted.Data(), "after");
            break;
        }
        EXPECT_EQ(posted.context->connectionId, socket.GetConnectionId());
        socket.Close();
    }
}

TEST_F(VxlSocketTest, LateReplyNeverWakesTheNextRequest) {
    loopback::Listener listener;
    CVxlSocket socket(kKey, 128, AES_ECB, 0, 1, 4000);
    Connection server = Start(socket, listener);
    const Codec codec{kKey, 128, AES_ECB, 0};

    VxlMessage reply;
    BOOL timedOut = FALSE;
    EXPECT_FALSE(Request(socket, 1, "first", &reply, &timedOut, 10));
    EXPECT_TRUE(timedOut);
    frametest::Message first;
    ASSERT_TRUE(server.ReadMessage(first, codec));

    std::thread peer([&] {
        frametest::Message second;
        ASSERT_TRUE(server.ReadMessage(second, codec));
        EXPECT_EQ(second.first.requestId, first.first.requestId + 1);
        // The late reply to the first arrives first; it wakes nobody.
        server.Reply(first.first.requestId, 10, "late", codec);
        server.Reply(second.first.requestId, 10, "mine", codec);
    });
    ASSERT_TRUE(Request(socket, 2, "second", &reply, &timedOut));
    peer.join();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply.data), reply.length), "mine");
    FreeVxlMessage(&reply);
    // Nothing was wrong with the stream.
    EXPECT_FALSE(WaitPosted(20).message);

    // A reply to a request not yet sent is an error.
    server.Reply(first.first.requestId + 5, 10, "future", codec);
    std::thread waiter([&] {
        frametest::Message third;
        server.ReadMessage(third, codec);
    });
    EXPECT_FALSE(Request(socket, 3, "third", &reply, &timedOut, 10));
    waiter.join();
    Posted posted = WaitPosted();
    ASSERT_TRUE(posted.message);
    EXPECT_EQ(posted.message->Code(), VXL_NOTICE_ERROR);
    socket.Close();
}

TEST_F(VxlSocketTest, CloseEndsAWaitingRequestAtOnce) {
    loopback::Listener listener;
    CVxlSocket socket(kKey, 128, 0, 0, 1, 4000);
    Connection server = Start(socket, listener);
    std::atomic<bool> done{false};
    BOOL timedOut = FALSE;
    BOOL result = TRUE;
    std::thread requester([&] {
        VxlMessage reply;
        result = Request(socket, 9, "wait", &reply, &timedOut, 60000);
        done = true;
    });
    frametest::Message message;
    ASSERT_TRUE(server.ReadMessage(message, Codec{}));
    EXPECT_FALSE(done);
    socket.Close();
    requester.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(timedOut);
    // New requests are refused on the closed object.
    VxlMessage reply;
    EXPECT_FALSE(Request(socket, 9, "again", &reply, &timedOut));
}

// The server ends the connection, or sends what ends it, while a request
// waits for its reply: the request fails at once as a send failure, not after
// its time-out, and the owner still hears of the lost connection, once. A
// request made after that fails at once too.
TEST_F(VxlSocketTest, LostConnectionFailsRequestsAtOnce) {
    enum class Ending { Close, Reset, ReplyToALaterRequest };
    const struct {
        const char* name;
        Ending ending;
        DWORD notice;
    } cases[] = {{"server closes", Ending::Close, VXL_NOTICE_CLOSED},
                 {"server resets", Ending::Reset, VXL_NOTICE_ERROR},
                 {"server replies to a request not yet made", Ending::ReplyToALaterRequest, VXL_NOTICE_ERROR}};
    // The session's time-out; a request that sleeps it out has hung.
    constexpr DWORD kTimeoutMs = 10000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loopback::Listener listener;
        CVxlSocket socket(kKey, 128, 0, 0, 1, 4000);
        Connection server = Start(socket, listener);
        std::thread peer([&] {
            frametest::Message message;
            ASSERT_TRUE(server.ReadMessage(message, Codec{}));
            switch (c.ending) {
            case Ending::Close: server.Peer().Close(); break;
            case Ending::Reset: server.Peer().Reset(); break;
            case Ending::ReplyToALaterRequest: server.Reply(message.first.requestId + 1, 10, "future", Codec{}); break;
            }
        });
        VxlMessage reply;
        BOOL timedOut = TRUE;
        const ULONGLONG begun = GetTickCount64();
        EXPECT_FALSE(Request(socket, 9, "wait", &reply, &timedOut, kTimeoutMs));
        EXPECT_FALSE(timedOut);
        EXPECT_LT(GetTickCount64() - begun, kTimeoutMs / 2);
        peer.join();

        Posted notice = WaitPosted();
        ASSERT_TRUE(notice.message);
        EXPECT_EQ(notice.message->Code(), c.notice);
        EXPECT_EQ(notice.context->connectionId, socket.GetConnectionId());

        timedOut = TRUE;
        EXPECT_FALSE(Request(socket, 10, "after", &reply, &timedOut, kTimeoutMs));
        EXPECT_FALSE(timedOut);
        EXPECT_FALSE(WaitPosted(50).message);
        socket.Close();
    }
}

// Counts what the worker receives and the most bytes waiting in the receive
// buffer at any time.
class BufferWatchingSocket : public CVxlSocket {
public:
    using CVxlSocket::CVxlSocket;
    std::atomic<size_t> received{0};
    std::atomic<size_t> mostBuffered{0};

protected:
    BOOL OnRawData(VxlConnection& record, const BYTE* bytes, size_t length) override {
        received += length;
        const size_t buffered = record.receiveBuffer.Length() + length;
        if (buffered > mostBuffered)
            mostBuffered = buffered;
        return CVxlSocket::OnRawData(record, bytes, length);
    }
};

// A server that sends valid messages faster than the client takes them in
// neither keeps Close waiting nor fills the receive buffer.
TEST_F(VxlSocketTest, CloseReturnsPromptlyWhileTheServerFloods) {
    loopback::Listener listener;
    BufferWatchingSocket socket(kKey, 128, 0, 0, 1, 4000);
    Connection server = Start(socket, listener, 0); // no owner: the messages are dropped
    const Bytes message = frametest::Encode(1001, std::string(1500, 'f'), Codec{});
    std::vector<Bytes> frames;
    for (INT id = 1; id <= 64; ++id)
        frames.push_back(frametest::Frames(VXL_FRAME_MESSAGE, id, message, true)[0]);
    const Bytes block = frametest::Join(frames);
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        while (!stop && server.Peer().Write(block)) {
        }
    });
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (socket.received < (8u << 20) && GetTickCount64() < deadline)
        Sleep(5);

    auto closed = std::async(std::launch::async, [&] { socket.Close(); });
    const bool prompt = closed.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    stop = true; // lets a Close that hangs end, so that the test does
    closed.wait();
    flood.join();
    EXPECT_TRUE(prompt);
    EXPECT_GE(socket.received, 8u << 20);
    EXPECT_LE(socket.mostBuffered, 128u * 1024);
}

// A thread with a message queue that takes its messages until WM_QUIT,
// handing each posted record pair to take (which owns it from then on).
class QueueThread {
public:
    explicit QueueThread(std::function<void(WPARAM, LPARAM)> take) {
        std::promise<DWORD> id;
        m_thread = std::thread([this, &id, take = std::move(take)] {
            platform::CreateMessageQueue(GetCurrentThreadId());
            id.set_value(GetCurrentThreadId());
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0) > 0)
                if (msg.message == WM_VXL_MESSAGE)
                    take(msg.wParam, msg.lParam);
            // What came after the quit goes with the thread.
            while (PeekMessage(&msg, nullptr, WM_VXL_MESSAGE, WM_VXL_MESSAGE, PM_REMOVE))
                FreePair(msg.wParam, msg.lParam);
        });
        m_id = id.get_future().get();
    }
    ~QueueThread() {
        while (!PostThreadMessage(m_id, WM_QUIT, 0, 0))
            Sleep(1);
        m_thread.join();
    }
    DWORD Id() const { return m_id; }
    static void FreePair(WPARAM wParam, LPARAM lParam) {
        FreePostedVxlMessage(reinterpret_cast<VxlMessageContext*>(wParam), reinterpret_cast<VxlMessage*>(lParam));
    }

private:
    std::thread m_thread;
    DWORD m_id = 0;
};

// Tells the test which thread is the worker, and holds the worker in a read
// event when asked, until released; tells when Close has begun.
class WorkerWatchingSocket : public CVxlSocket {
public:
    using CVxlSocket::CVxlSocket;
    ~WorkerWatchingSocket() override {
        for (HANDLE event : {held, released, closing})
            CloseHandle(event);
    }
    std::atomic<DWORD> workerId{0};
    std::atomic<bool> hold{false};
    HANDLE held = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE released = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE closing = CreateEvent(nullptr, TRUE, FALSE, nullptr);

protected:
    BOOL OnRead() override {
        workerId = GetCurrentThreadId();
        if (hold) {
            SetEvent(held);
            WaitForSingleObject(released, 10000);
        }
        return CVxlSocket::OnRead();
    }
    // Close marks the records first, then sets the stop event and posts the quit.
    void MarkRecordsClosing() override {
        SetEvent(closing);
        CVxlSocket::MarkRecordsClosing();
    }
};

// Whether the thread's queue refuses one more message (it holds as many as
// a queue may); a message taken meanwhile is a harmless WM_NULL.
bool QueueIsFull(DWORD threadId) {
    if (PostThreadMessage(threadId, WM_NULL, 0, 0))
        return false;
    return GetLastError() == ERROR_NOT_ENOUGH_QUOTA;
}

// Each bounded read of a flood re-arms the read event more often than it
// takes one, so the worker's queue fills up to its limit and refuses the
// quit that Close posts. The owner takes the server's messages as the
// client does: its communication thread relays them to the window's thread,
// which frees them. Close still ends the worker at once.
TEST_F(VxlSocketTest, CloseEndsTheWorkerWhoseQueueIsFullDuringAFlood) {
    loopback::Listener listener;
    QueueThread frame([](WPARAM wParam, LPARAM lParam) { QueueThread::FreePair(wParam, lParam); });
    const DWORD frameId = frame.Id();
    QueueThread relay([frameId](WPARAM wParam, LPARAM lParam) {
        if (!PostThreadMessage(frameId, WM_VXL_MESSAGE, wParam, lParam))
            QueueThread::FreePair(wParam, lParam);
    });
    WorkerWatchingSocket socket(kKey, 128, 0, 0, 1, 4000);
    Connection server = Start(socket, listener, relay.Id());
    std::vector<Bytes> frames;
    for (INT id = 1; id <= 64; ++id)
        frames.push_back(
            frametest::Frames(VXL_FRAME_MESSAGE, id, frametest::Encode(299999, std::string(3000, 'f'), Codec{}),
                              true)[0]);
    const Bytes block = frametest::Join(frames);
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        while (!stop && server.Peer().Write(block)) {
        }
    });

    const ULONGLONG deadline = GetTickCount64() + 120000;
    bool full = false;
    while (!full && GetTickCount64() < deadline) {
        Sleep(20);
        full = socket.workerId != 0 && QueueIsFull(socket.workerId);
    }
    // Close comes while the worker is busy with a read event and its queue
    // is full: the queue refuses the quit.
    socket.hold = true;
    EXPECT_EQ(WaitForSingleObject(socket.held, 10000), WAIT_OBJECT_0);
    while (PostThreadMessage(socket.workerId, WM_NULL, 0, 0)) {
    }
    auto closed = std::async(std::launch::async, [&] { socket.Close(); });
    EXPECT_EQ(WaitForSingleObject(socket.closing, 10000), WAIT_OBJECT_0);
    Sleep(100);
    SetEvent(socket.released);
    const bool prompt = closed.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    stop = true;
    ::shutdown(server.Peer().Fd(), SHUT_RDWR); // ends a write that waits for room
    flood.join();
    // A Close that hangs is let end (its worker's queue drains now), so that
    // the test does.
    while (!prompt && closed.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        PostThreadMessage(socket.workerId, WM_QUIT, 0, 0);
    closed.wait();
    EXPECT_TRUE(full) << "the worker's queue never filled up";
    EXPECT_TRUE(prompt) << "Close still waits for the worker";
}

TEST_F(VxlSocketTest, RequestWithoutReplyReturnsOnceSent) {
    loopback::Listener listener;
    CVxlSocket socket(kKey, 128, 0, 0, 1, 4000);
    Connection server = Start(socket, listener);
    VxlMessage reply;
    reply.header[1] = 1234;
    BOOL timedOut = TRUE;
    EXPECT_TRUE(Request(socket, 3, "fire", &reply, &timedOut, 5000, FALSE));
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(reply.Code(), 1234u);
    frametest::Message message;
    ASSERT_TRUE(server.ReadMessage(message, Codec{}));
    EXPECT_EQ(message.first.wantsReply, 0u);
    EXPECT_EQ(message.data, "fire");
    socket.Close();
}

// A socket whose sends put only part of a frame on the wire, then fail.
class HalfSendingSocket : public CVxlSocket {
public:
    using CVxlSocket::CVxlSocket;
    std::atomic<bool> halve{false};

protected:
    int SendBytes(SOCKET socket, const BYTE* buffer, int length) override {
        if (!halve)
            return CVxlSocket::SendBytes(socket, buffer, length);
        if (m_sentHalf.exchange(true)) {
            WSASetLastError(WSAECONNRESET);
            return SOCKET_ERROR;
        }
        return CVxlSocket::SendBytes(socket, buffer, length / 2);
    }

private:
    std::atomic<bool> m_sentHalf{false};
};

TEST_F(VxlSocketTest, HalfSentFrameBreaksTheConnection) {
    loopback::Listener listener;
    HalfSendingSocket socket(kKey, 128, 0, 0, 1, 4000);
    Connection server = Start(socket, listener);
    socket.halve = true;
    VxlMessage reply;
    BOOL timedOut = TRUE;
    EXPECT_FALSE(Request(socket, 1, "cut", &reply, &timedOut));
    EXPECT_FALSE(timedOut);
    Posted posted = WaitPosted();
    ASSERT_TRUE(posted.message);
    EXPECT_EQ(posted.message->Code(), VXL_NOTICE_ERROR);
    // Nothing more goes out on a stream that is out of step.
    socket.halve = false;
    EXPECT_FALSE(Request(socket, 2, "next", &reply, &timedOut, 5000, FALSE));
    socket.Close();
}

} // namespace

