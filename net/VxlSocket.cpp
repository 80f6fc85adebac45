/*
 * Runs one TCP connection per CVxlSocket. Start connects or adopts a socket, may send first data
 * with a length prefix, and launches a worker thread that receives socket events through a hidden
 * window set up with WSAAsyncSelect. The worker reads bytes into a host:port connection record,
 * cuts them into frames, checks length and CRC, and reassembles fragments. A finished message is
 * decoded and then either posted to the owner window or thread, or put in the record's reply slot
 * for a waiting Request. Request encodes, splits and sends a message as numbered fragments, then
 * waits on the reply, stop and ended events; CloseLocked stops the worker, waits for requests in
 * flight, and then releases the socket, the events and the records.
 */
#include "net/VxlSocket.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "net/LittleEndian.h"
#include "net/VxlCodec.h"
#include "net/VxlLog.h"
#include "net/VxlUtil.h"

namespace {

// Private messages of the worker thread.
constexpr UINT kSocketEventMessage = 0x2B11;
constexpr UINT kStartHandshakeMessage = 0x2B12;

// How long Start waits for the worker thread to register its socket.
constexpr DWORD kThreadReadyWaitMs = 5000;
// How long Close waits for the worker before it says so in the log.
constexpr DWORD kWorkerEndWaitMs = 2000;
// How long a sender waits for the socket to take more bytes.
constexpr DWORD kWriteWaitMs = 1000;
// How many receive calls one read event makes at most. The receive re-arms
// the read event, so what is left comes with the next one, behind any quit
// message already queued.
constexpr int kReceivesPerReadEvent = 16;

// Offsets in a received frame, counted from its L field.
constexpr size_t kHeaderAt = 4;
// The same frame offsets as the frame code uses: the checksum flag is at byte 12 and the chunk
// length at byte 56.
constexpr size_t kChecksumFlagAt = kHeaderAt + 8;
constexpr size_t kChunkLengthAt = kHeaderAt + VXL_FRAME_HEADER_SIZE;

std::atomic<LONG> g_connectionCounter{0};

// Polls without waiting; a null handle reads as not set, so callers work before the events exist
// and after they are closed.
bool IsEventSet(HANDLE event) {
    return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

} // namespace

// The record owns its reply event and its reply data; both go when the last shared_ptr to the
// record lets go.
VxlConnection::~VxlConnection() {
    if (replyEvent)
        CloseHandle(replyEvent);
    FreeVxlMessage(&reply);
}

// Ids come from one process-wide counter and start at 1; CloseLocked sets 0 for no connection.
INT NextConnectionId() {
    return ++g_connectionCounter;
}

std::string MakeHostPortKey(const char* host, int port) {
    // The host is cut to 31 characters, so two hosts that share those 31 map to one key; a null
    // host gives ":port", e.g. ":0" for FindRecord(nullptr, 0).
    std::string key = host ? std::string(host).substr(0, 31) : std::string();
    return key + ":" + std::to_string(port);
}

// Thread entry for _beginthreadex; object is the CVxlSocket that Start passes.
unsigned SocketThreadProc(void* object) {
    return static_cast<CVxlSocket*>(object)->ThreadLoop();
}

BOOL RegisterSocketWindowClass() {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = VXL_SOCKET_WINDOW_CLASS;
    return RegisterClass(&windowClass) != 0;
}

void UnregisterSocketWindowClass() {
    UnregisterClass(VXL_SOCKET_WINDOW_CLASS, nullptr);
}

// Resolves in three steps: an empty host means any address, a dotted address is taken as it is,
// and anything else is looked up as a name; a failed lookup sets WSAEINVAL as the last error.
BOOL ResolveSockAddr(const char* host, int port, sockaddr_in* address) {
    char name[128] = {};
    CopyText(name, host, sizeof name);
    *address = sockaddr_in{};
    address->sin_family = AF_INET;
    address->sin_port = htons(static_cast<uint16_t>(port));
    if (name[0] == '\0') {
        address->sin_addr.s_addr = htonl(INADDR_ANY);
        return TRUE;
    }
    address->sin_addr.s_addr = inet_addr(name);
    if (address->sin_addr.s_addr != INADDR_NONE)
        return TRUE;
    if (platform::ResolveHost(name, &address->sin_addr))
        return TRUE;
    WSASetLastError(WSAEINVAL);
    return FALSE;
}

int GetConnectSeconds(SOCKET socket) {
    if (socket == INVALID_SOCKET)
        return -1;
    DWORD flags = 0;
    if (!GetOsVersionFlags(&flags) || flags < OS_NT4)
        return 1; // a system without the option: taken as connected
    DWORD seconds = 0;
    int length = sizeof seconds;
    // SO_CONNECT_TIME gives the seconds since the connect was made, and 0xFFFFFFFF for a socket
    // not connected, which the cast turns into -1 as well.
    if (winsock::getsockopt(socket, SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds),
                            &length) != 0)
        return -1;
    return static_cast<int>(seconds);
}

BOOL IsSocketConnected(SOCKET socket) {
    return GetConnectSeconds(socket) != -1;
}

// Decodes the bytes assembled by AppendFragment: the 24-byte context, then a chunk list that is
// joined, run through the codec and parsed as the plain form. Both outputs are set only when every
// step succeeds; otherwise they stay null and the unique_ptrs free whatever was allocated.
BOOL DecodeIncomingMessage(const BYTE* bytes, size_t length, VxlMessageContext** contextOut,
                           VxlMessage** messageOut, const BYTE* key, int keyBits, DWORD encryptFlags,
                           DWORD compressFlags, DWORD maxChunk) {
    *contextOut = nullptr;
    *messageOut = nullptr;
    if (!bytes || length < VxlMessageContext::kSize)
        return FALSE;
    std::unique_ptr<VxlMessageContext> context(new (std::nothrow) VxlMessageContext);
    if (!context)
        return FALSE;
    *context = VxlMessageContext::Decode(bytes);

    // The chunks are copied into a buffer of their own for JoinChunks; a list that joins to no
    // chunk (0) fails as well.
    CByteBuffer chunks, plain;
    if (!chunks.Append(bytes + VxlMessageContext::kSize, length - VxlMessageContext::kSize) ||
        JoinChunks(chunks, plain, maxChunk) == 0)
        return FALSE;
    // The codec is built per call from the settings passed in, so a SetCodec between two messages
    // applies from the next one on.
    if (!CVxlCodec(key, keyBits, encryptFlags, compressFlags).Process(plain, VXL_CODEC_DECODE))
        return FALSE;
    if (plain.Length() < VXL_PLAIN_HEAD_SIZE)
        return FALSE;
    const INT dataLength = static_cast<INT>(ReadLe32(plain.At(24)));
    // The declared length must fit in what the codec gave back, and any bytes past it are ignored;
    // e.g. 38 decoded bytes allow a length of up to 10.
    if (dataLength < 0 || plain.Length() - VXL_PLAIN_HEAD_SIZE < static_cast<size_t>(dataLength))
        return FALSE;

    std::unique_ptr<VxlMessage> message(new (std::nothrow) VxlMessage);
    if (!message)
        return FALSE;
    for (int i = 0; i < 6; ++i)
        message->header[i] = ReadLe32(plain.At(4 * i));
    if (dataLength > 0) {
        message->data = new (std::nothrow) BYTE[static_cast<size_t>(dataLength)];
        // Returning here frees the message record and the context through their unique_ptrs.
        if (!message->data)
            return FALSE;
        std::memcpy(message->data, plain.At(VXL_PLAIN_HEAD_SIZE), static_cast<size_t>(dataLength));
        message->length = dataLength;
    }
    *contextOut = context.release();
    *messageOut = message.release();
    return TRUE;
}

// A maxChunk of 0 or above VXL_MAX_CHUNK becomes VXL_MAX_CHUNK, so the split size and the receive
// length rule both stay within 1 to 4000.
CVxlSocket::CVxlSocket(const BYTE* codecKey, int keyBits, DWORD encryptFlags, DWORD compressFlags,
                       DWORD checksumFlag, DWORD maxChunk)
    : m_checksumFlag(checksumFlag),
      m_maxChunk(maxChunk == 0 || maxChunk > VXL_MAX_CHUNK ? VXL_MAX_CHUNK : maxChunk) {
    m_codec = {codecKey, keyBits, encryptFlags, compressFlags};
}

CVxlSocket::~CVxlSocket() {
    // The destructor runs the full close, including the waits for the worker and for requests in
    // flight.
    CloseLocked();
}

CVxlSocket::CodecSettings CVxlSocket::Codec() const {
    // The settings are copied under the lock, so the worker and the requesters each work from one
    // consistent set.
    std::lock_guard<std::mutex> guard(m_codecLock);
    return m_codec;
}

BOOL CVxlSocket::SetCodec(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags) {
    std::lock_guard<std::mutex> guard(m_codecLock);
    m_codec = {key, keyBits, encryptFlags, compressFlags};
    return TRUE;
}

BOOL CVxlSocket::IsConnected() const {
    return IsSocketConnected(m_socket);
}

// Life cycle ----------------------------------------------------------------

BOOL CVxlSocket::Connect(const char* host, int port, int connectTimeout, HWND ownerWindow, DWORD ownerThread,
                         DWORD mode, const BYTE* firstData, int firstLength, DWORD firstWaitMs,
                         int reserved) {
    // CreateSocket ignores its argument; when it fails, Connect returns before any member changes.
    const SOCKET socket = CreateSocket(reserved);
    if (socket == INVALID_SOCKET)
        return FALSE;
    // Connect makes its own socket and connects it; Attach passes skipConnect TRUE for a socket
    // that is already connected.
    return Start(socket, ownerWindow, ownerThread, mode, firstData, firstLength, firstWaitMs, host, port,
                 connectTimeout, FALSE);
}

BOOL CVxlSocket::Attach(SOCKET socket, HWND ownerWindow, DWORD ownerThread, DWORD mode, const BYTE* firstData,
                        int firstLength, DWORD firstWaitMs, const char* host, int port, int connectTimeout) {
    return Start(socket, ownerWindow, ownerThread, mode, firstData, firstLength, firstWaitMs, host, port,
                 connectTimeout, TRUE);
}

BOOL CVxlSocket::Start(SOCKET socket, HWND ownerWindow, DWORD ownerThread, DWORD mode, const BYTE* firstData,
                       int firstLength, DWORD firstWaitMs, const char* host, int port, int connectTimeout,
                       BOOL skipConnect) {
    // The lock is re-entrant because CloseLocked, called next, takes it again.
    std::lock_guard<std::recursive_mutex> life(m_lifeLock);
    // A connection still open is ended first: one socket, one worker.
    CloseLocked();
    m_ownerWindow = ownerWindow;
    m_ownerThread = ownerThread;
    m_mode = mode;
    // The stop, ready and ended events are manual-reset, so once set they stay set for every
    // waiter; the write-ready event is auto-reset and wakes one sender per FD_WRITE.
    m_stopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_writeReadyEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_readyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_endedEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_socket = socket;
    // A fresh id per start lets contexts from an earlier connection be told apart from new ones.
    SetConnectionId(NextConnectionId());

    // The steps run in order and stop at the first failure: events, socket, connect, a record for
    // host:port and, in mode 0 only, the first data sent with its length prefix.
    bool started = m_stopEvent && m_writeReadyEvent && m_readyEvent && m_endedEvent &&
                   socket != INVALID_SOCKET && ConnectSocket(host, port, connectTimeout, skipConnect) &&
                   AddRecord(host, port) && (mode != 0 || SendRaw(firstData, firstLength, host, port));
    if (started) {
        // The worker is made with its message queue and the start handshake
        // already waiting in it, then let run.
        unsigned threadId = 0;
        // The thread starts suspended so that its queue can be made and the handshake posted
        // before it runs; PostThreadMessage fails for a thread without a queue.
        m_thread = reinterpret_cast<HANDLE>(
            _beginthreadex(nullptr, 0, SocketThreadProc, this, CREATE_SUSPENDED, &threadId));
        m_threadId = threadId;
        if (m_thread) {
            platform::CreateMessageQueue(m_threadId);
            PostThreadMessage(m_threadId, kStartHandshakeMessage, 0, 0);
            ResumeThread(m_thread);
        }
        // In a mode other than 0 the start also waits for the server's first data, which
        // OnFirstData signals on the record's reply event.
        started =
            m_thread && WaitThreadReady(m_thread) && (mode == 0 || WaitFirstData(firstWaitMs, host, port));
    }
    // A failure undoes everything set up so far, a worker already running included.
    if (!started)
        CloseLocked();
    return started ? TRUE : FALSE;
}

BOOL CVxlSocket::WaitThreadReady(HANDLE thread) {
    // The worker answers the handshake only once its socket is registered; a
    // worker that failed has ended, which fails the start at once.
    const HANDLE handles[3] = {m_readyEvent, thread, m_stopEvent};
    // Only the ready event, first in the array, counts; a thread that has ended, a stop, or 5 s
    // with neither gives another value.
    return WaitForMultipleObjects(3, handles, FALSE, kThreadReadyWaitMs) == WAIT_OBJECT_0;
}

void CVxlSocket::Close() {
    CloseLocked();
}

void CVxlSocket::CloseLocked() {
    std::lock_guard<std::recursive_mutex> life(m_lifeLock);
    // New requests are refused from here on; those under way wake up.
    MarkRecordsClosing();
    // The stop event ends the worker loop and wakes senders and requesters that wait on it.
    if (m_stopEvent)
        SetEvent(m_stopEvent);
    if (m_thread) {
        // When the worker itself closes, waiting for its own end would never return, so only its
        // handle is dropped.
        if (GetCurrentThreadId() != m_threadId)
            AwaitWorkerEnd();
        CloseHandle(m_thread);
        m_thread = nullptr;
        m_threadId = 0;
    }
    {
        // Records and events stay until the last requester has left.
        std::unique_lock<std::mutex> lock(m_requestLock);
        // Requesters wake on the stop event set above; the records and events they wait on are
        // freed only after the last of them has left.
        m_requestsLeft.wait(lock, [this] { return m_requestsInFlight == 0; });
    }
    // exchange makes the socket invalid for other threads before it is closed and closes it at
    // most once.
    const SOCKET socket = m_socket.exchange(INVALID_SOCKET);
    if (socket != INVALID_SOCKET)
        closesocket(socket);
    SetConnectionId(0);
    for (HANDLE* event : {&m_writeReadyEvent, &m_stopEvent, &m_readyEvent, &m_endedEvent}) {
        if (*event)
            CloseHandle(*event);
        *event = nullptr;
    }
    // With the counters reset, the next connection's first read event is treated as its first data
    // again.
    m_bytesReceived = 0;
    m_readEvents = 0;
    FreeRecords();
    // Cleared last, after the records are gone, so the next start begins unbroken.
    m_broken = false;
}

void CVxlSocket::AwaitWorkerEnd() {
    // The stop event, set before, ends the worker's loop whatever its queue
    // holds; the quit only wakes it sooner, and a full queue may refuse it.
    if (!PostThreadMessage(m_threadId, WM_QUIT, 0, 0))
        VxlLogPrintf("socket worker %lu: the quit was refused (error %lu); the stop event ends it",
                     static_cast<unsigned long>(m_threadId), static_cast<unsigned long>(GetLastError()));
    if (WaitForSingleObject(m_thread, kWorkerEndWaitMs) == WAIT_OBJECT_0)
        return;
    // It ends after the event in hand (one bounded read). Its records and
    // this object must outlive it, so the wait goes on, said once.
    VxlLogPrintf("socket worker %lu: still running %lu ms after the stop", static_cast<unsigned long>(m_threadId),
                 static_cast<unsigned long>(kWorkerEndWaitMs));
    WaitForSingleObject(m_thread, INFINITE);
}

void CVxlSocket::BeginRequest() {
    std::lock_guard<std::mutex> guard(m_requestLock);
    // Counted under m_requestLock, so CloseLocked's wait sees every requester that began before
    // it.
    ++m_requestsInFlight;
}

void CVxlSocket::EndRequest() {
    std::lock_guard<std::mutex> guard(m_requestLock);
    // The last requester to leave wakes CloseLocked.
    if (--m_requestsInFlight == 0)
        m_requestsLeft.notify_all();
}

// Records -------------------------------------------------------------------

void CVxlSocket::MarkRecordsClosing() {
    std::lock_guard<std::mutex> guard(m_recordLock);
    // closing is counted up rather than set; any value above 0 makes SendMessageFrames and Request
    // refuse the record.
    for (auto& entry : m_records)
        ++entry.second->closing;
}

void CVxlSocket::FreeRecords() {
    std::lock_guard<std::mutex> guard(m_recordLock);
    // A record that a requester or the worker still holds through a shared_ptr is freed only when
    // that holder lets go.
    m_records.clear();
}

BOOL CVxlSocket::AddRecord(const char* host, int port) {
    // Each record needs a manual-reset reply event; without one the record is not added and the
    // start fails.
    auto record = std::make_shared<VxlConnection>();
    record->replyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!record->replyEvent)
        return FALSE;
    record->receiveBuffer.Clear();
    // A record under the same host:port key replaces the earlier one.
    SetRecord(host, port, std::move(record));
    return TRUE;
}

std::shared_ptr<VxlConnection> CVxlSocket::FindRecord(const char* host, int port, std::string* key) {
    {
        std::lock_guard<std::mutex> guard(m_recordLock);
        // Looks up host:port first and falls back to the first record in key order, so a null or
        // unknown host still finds a record.
        auto it = m_records.find(MakeHostPortKey(host, port));
        if (it != m_records.end()) {
            if (key)
                *key = it->first;
            return it->second;
        }
    }
    return FirstRecord(key);
}

std::shared_ptr<VxlConnection> CVxlSocket::FirstRecord(std::string* key) {
    std::lock_guard<std::mutex> guard(m_recordLock);
    // An empty map, as after FreeRecords, gives null, which every caller tests.
    if (m_records.empty())
        return nullptr;
    if (key)
        *key = m_records.begin()->first;
    return m_records.begin()->second;
}

void CVxlSocket::SetRecord(const char* host, int port, std::shared_ptr<VxlConnection> record) {
    std::lock_guard<std::mutex> guard(m_recordLock);
    m_records[MakeHostPortKey(host, port)] = std::move(record);
}

// Socket --------------------------------------------------------------------

SOCKET CVxlSocket::CreateSocket(int) {
    // The argument is unused; the socket is always an IPv4 TCP socket.
    return winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}

BOOL CVxlSocket::ConnectSocket(const char* host, int port, int timeoutSeconds, BOOL skip) {
    // An attached socket is taken as already connected.
    if (skip)
        return TRUE;
    sockaddr_in address;
    if (!ResolveSockAddr(host, port, &address))
        return FALSE;
    const SOCKET socket = m_socket;
    ULONG nonBlocking = 1;
    // Non-blocking for the connect, so that the wait for it can be bounded by the timeout.
    if (ioctlsocket(socket, FIONBIO, &nonBlocking) != 0)
        return FALSE;
    if (winsock::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            return FALSE;
        // The connect counts only when it ends in time and without an error.
        WSAPOLLFD poll{socket, POLLOUT, 0};
        // A timeout of 0 or less polls once without waiting, so the connect must already have
        // finished; e.g. 5 seconds wait 5000 ms.
        const int waitMs = timeoutSeconds > 0 ? timeoutSeconds * 1000 : 0;
        const int ready = WSAPoll(&poll, 1, waitMs);
        if (ready <= 0) {
            // A poll that times out sets WSAETIMEDOUT as the last error; an error of the poll
            // itself is kept as it is.
            WSASetLastError(ready == 0 ? WSAETIMEDOUT : WSAGetLastError());
            return FALSE;
        }
        int error = 0;
        int length = sizeof error;
        // Being ready to write does not mean connected; the socket's pending error decides.
        if (winsock::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
            return FALSE;
        if (error != 0) {
            WSASetLastError(error);
            return FALSE;
        }
    }
    // Blocking until the worker selects its events: the first data goes out
    // whole before the worker exists.
    nonBlocking = 0;
    return ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
}

BOOL CVxlSocket::BindSocket(const char* host, int port) {
    sockaddr_in address;
    if (!ResolveSockAddr(host, port, &address))
        return FALSE;
    // Binds to the resolved address; an empty host binds to any local address.
    return winsock::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

HWND CVxlSocket::CreateHiddenWindow() {
    // A zero-size popup of the registered class, used only as the target of WSAAsyncSelect's
    // messages.
    return CreateWindowEx(0, VXL_SOCKET_WINDOW_CLASS, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                          nullptr);
}

DWORD CVxlSocket::ThreadLoop() {
    platform::SetCurrentThreadName("vxl socket");
    // The window is made on the worker thread, so its messages arrive in this thread's queue.
    m_hiddenWindow = CreateHiddenWindow();
    if (!m_hiddenWindow)
        return 0;
    // WSAAsyncSelect also puts the socket back into non-blocking mode, so from here sends can fail
    // with WSAEWOULDBLOCK and SendAll waits for FD_WRITE. When it fails, the thread ends without
    // answering the handshake, and WaitThreadReady sees the thread end.
    if (WSAAsyncSelect(m_socket, m_hiddenWindow, kSocketEventMessage, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
        DestroyWindow(m_hiddenWindow);
        m_hiddenWindow = nullptr;
        return 0;
    }
    // The loop ends on WM_QUIT or as soon as the stop event is set, whatever
    // the queue holds: a queue at its limit refuses Close's quit, and the
    // read events waiting before it are of no use once the connection ends.
    MSG msg;
    while (!IsEventSet(m_stopEvent)) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Sleeps until input arrives or the stop event is set; either way the loop checks the
            // stop first.
            MsgWaitForMultipleObjects(1, &m_stopEvent, FALSE, INFINITE, QS_ALLINPUT);
            continue;
        }
        if (msg.message == WM_QUIT)
            break;
        // Setting the ready event from inside the loop tells Start that the socket is registered
        // and the queue is being read.
        if (msg.message == kStartHandshakeMessage)
            SetEvent(m_readyEvent);
        else if (msg.message == kSocketEventMessage)
            OnSocketEvent(msg.lParam);
        else
            DispatchMessage(&msg);
    }
    // Events are switched off before the window goes, so no more socket messages are posted to it.
    WSAAsyncSelect(m_socket, nullptr, 0, 0);
    DestroyWindow(m_hiddenWindow);
    m_hiddenWindow = nullptr;
    return 0;
}

void CVxlSocket::OnSocketEvent(LPARAM event) {
    // An error carried with any event ends the connection and sends the owner the error notice.
    if (WSAGETSELECTERROR(event) != 0) {
        EndWithError();
        return;
    }
    switch (WSAGETSELECTEVENT(event)) {
    case FD_READ:
        if (!OnRead())
            EndWithError();
        break;
    case FD_WRITE:
        OnWrite();
        break;
    // The server closed: the connection ends and the owner gets the closed notice instead of the
    // error notice.
    case FD_CLOSE:
        EndConnection();
        PostCloseNotice();
        break;
    default:
        break;
    }
}

bool CVxlSocket::MarkBroken() {
    // exchange answers true only for the first caller, so a notice that depends on it goes out
    // once; the ended event is set on every call.
    const bool first = !m_broken.exchange(true);
    EndConnection();
    return first;
}

void CVxlSocket::EndConnection() {
    // The ended event wakes Request, which then answers FALSE, and makes SendFrame and
    // SendMessageFrames refuse.
    if (m_endedEvent)
        SetEvent(m_endedEvent);
}

void CVxlSocket::EndWithError() {
    EndConnection();
    PostErrorNotice();
}

bool CVxlSocket::HasEnded() const {
    return IsEventSet(m_endedEvent);
}

// Receiving -----------------------------------------------------------------

int CVxlSocket::RecvBytes(SOCKET socket, BYTE* buffer, int size) {
    return winsock::recv(socket, reinterpret_cast<char*>(buffer), size, 0);
}

// The base class keeps no raw data: FALSE makes ReceiveAll append the bytes to the record's
// receive buffer, while an override answering TRUE takes them itself.
BOOL CVxlSocket::OnRawData(VxlConnection&, const BYTE*, size_t) {
    return FALSE;
}

size_t CVxlSocket::ReceiveAll(std::map<std::string, std::shared_ptr<VxlConnection>>& received, size_t limit) {
    size_t total = 0;
    // Each recv asks for at most one block, and limit bounds the total across all of them.
    std::vector<BYTE> block(static_cast<size_t>(GetReceiveChunkSize()));
    while (total < limit) {
        const size_t want = std::min(block.size(), limit - total);
        const int got = RecvBytes(m_socket, block.data(), static_cast<int>(want));
        // 0, or SOCKET_ERROR including WSAEWOULDBLOCK once the socket holds nothing more, ends
        // this pass with what was read.
        if (got == SOCKET_ERROR || got == 0)
            break;
        total += static_cast<size_t>(got);
        std::string key;
        // A null host and port 0 make the lookup fall back to the first record, so the bytes go to
        // that record.
        std::shared_ptr<VxlConnection> record = FindRecord(nullptr, 0, &key);
        if (!record)
            continue;
        if (!OnRawData(*record, block.data(), static_cast<size_t>(got)))
            record->receiveBuffer.Append(block.data(), static_cast<size_t>(got));
        // received collects each record that got bytes, so CutFrames handles it once per pass.
        received[key] = record;
    }
    return total;
}

BOOL CVxlSocket::OnRead() {
    // A read event takes a bounded share of the stream, cuts frames after
    // every receive and gives way once Close has begun: a server that sends
    // without pause neither fills memory nor keeps Close waiting. The bytes of
    // the first event, which may be the server's first data, are judged
    // together once they are in.
    std::map<std::string, std::shared_ptr<VxlConnection>> received;
    bool counted = false;
    // Each pass reads at most one receive chunk, so one read event takes at most 16 of them.
    for (int receives = 0; receives < kReceivesPerReadEvent && !IsEventSet(m_stopEvent); ++receives) {
        const size_t got = ReceiveAll(received, static_cast<size_t>(GetReceiveChunkSize()));
        if (got == 0)
            break;
        // m_bytesReceived counts every byte; m_readEvents counts the events that brought any bytes
        // at all.
        m_bytesReceived += static_cast<DWORD>(got);
        if (!counted) {
            ++m_readEvents;
            counted = true;
        }
        // During the first event frames are not cut after each pass: the bytes gather in the
        // record and are cut once, by the final CutFrames, where OnFirstData can take them
        // together.
        if (m_readEvents == 1)
            continue;
        if (!CutFrames(received))
            return FALSE;
        received.clear();
    }
    // Cuts what the last passes left; with an empty map it does nothing and answers TRUE.
    return CutFrames(received);
}

BOOL CVxlSocket::CutFrames(std::map<std::string, std::shared_ptr<VxlConnection>>& received) {
    for (auto& entry : received) {
        // m_broken is set by MarkBroken, after a bad frame length or a frame sent only in part.
        VxlConnection& record = *entry.second;
        // Once the stream is out of step its bytes mean nothing.
        if (m_broken) {
            record.receiveBuffer.Clear();
            continue;
        }
        // When OnFirstData takes the first event's bytes (in a mode other than 0), they are not
        // parsed as frames.
        if (m_readEvents == 1 && OnFirstData(record)) {
            record.receiveBuffer.Clear();
            continue;
        }
        if (!ProcessFrames(record))
            return FALSE;
    }
    return TRUE;
}

namespace {

// The length rule, applied as soon as the L field has arrived: a frame of
// exactly 24 bytes, or one with a chunk of 1 to max bytes.
bool FrameLengthAllowed(INT length, DWORD maxChunk) {
    // Example with a max of 4000: an L of 24 passes, 56 (a chunk of 0) fails, 57 to 4056 pass and
    // 4057 fails; a negative L fails both tests.
    if (length == static_cast<INT>(VXL_FRAME_SHORT_LENGTH))
        return true;
    return length > static_cast<INT>(VXL_FRAME_MIN_LENGTH) &&
           static_cast<DWORD>(length) <= maxChunk + VXL_FRAME_MIN_LENGTH;
}

// A frame that ends the connection (the worker posts the error notice): the
// log says why, once, where the frame is refused.
BOOL RefuseFrame(const char* why, long value) {
    VxlLogPrintf("frame refused, connection ends! %s (%ld)", why, value);
    return FALSE;
}

} // namespace

BOOL CVxlSocket::ProcessFrames(VxlConnection& record) {
    CByteBuffer& buffer = record.receiveBuffer;
    // Each turn of the loop removes exactly one whole frame from the front while at least an L
    // field is buffered.
    while (buffer.Length() >= 4) {
        const INT length = static_cast<INT>(ReadLe32(buffer.Data()));
        // The L field is checked before the frame is complete, so a wild length breaks the stream
        // at once instead of waiting for bytes that never come.
        if (!FrameLengthAllowed(length, m_maxChunk)) {
            VxlLogPrintf("frame length error! len = %ld", static_cast<long>(length));
            // Once a length cannot be trusted the frame boundaries are lost, so the stream is
            // marked broken and every buffered byte goes.
            MarkBroken();
            buffer.Clear();
            return FALSE;
        }
        // total adds the L field's own 4 bytes; a frame not yet complete stays buffered.
        const size_t total = static_cast<size_t>(length) + 4;
        if (buffer.Length() < total)
            break; // the rest comes with a later FD_READ
        BYTE* frame = buffer.Data();
        // A 24-byte frame is too short for a chunk: once valid (its CRC, when
        // it carries one, is right) it is consumed and ignored.
        const bool carriesChunk = length != static_cast<INT>(VXL_FRAME_SHORT_LENGTH);
        // ValidateFrame and DispatchFrame answer FALSE only for a frame that ends the connection;
        // OnRead then sends the owner the error notice.
        const BOOL ok = ValidateFrame(frame, static_cast<DWORD>(length)) &&
                        (!carriesChunk || DispatchFrame(frame, static_cast<DWORD>(length), record));
        // The frame leaves the buffer after its checks and dispatch, whether they passed or not.
        buffer.DropFront(total);
        if (!ok)
            return FALSE;
    }
    return TRUE;
}

BOOL CVxlSocket::ValidateFrame(BYTE* frame, DWORD length) {
    // Beyond the length rule the chunk must fit the frame; e.g. an L of 1056 leaves room for a
    // chunk of at most 1000 bytes, and a chunk length word above that is refused.
    if (!FrameLengthAllowed(static_cast<INT>(length), m_maxChunk))
        return RefuseFrame("bad frame length", static_cast<long>(length));
    // The chunk must lie inside the frame (a 24-byte frame has none).
    if (length != VXL_FRAME_SHORT_LENGTH && ReadLe32(frame + kChunkLengthAt) > length - VXL_FRAME_MIN_LENGTH)
        return RefuseFrame("chunk beyond the frame", static_cast<long>(ReadLe32(frame + kChunkLengthAt)));
    // The CRC is checked only when the sender set the flag; length + 4 is the whole frame, and
    // CheckFrameCrc zeroes words 2 and 3 in the buffer.
    if (ReadLe32(frame + kChecksumFlagAt) != 0 && !CheckFrameCrc(frame, length + 4, m_crc32))
        return RefuseFrame("bad CRC, frame length", static_cast<long>(length));
    return TRUE;
}

void CVxlSocket::AppendFragment(CByteBuffer& buffer, const BYTE* frame, const VxlFrameHeader& header,
                                bool& tooLong) {
    // Fragment 1 starts a new message: the buffer first gets the 24-byte context, taken from this
    // header and the current connection, which DecodeIncomingMessage reads back.
    if (header.fragment == 1) {
        buffer.Clear();
        tooLong = false;
        VxlMessageContext context;
        context.socket = m_socket;
        context.requestId = header.requestId;
        context.wantsReply = static_cast<INT>(header.wantsReply);
        context.connectionId = GetConnectionId();
        BYTE bytes[VxlMessageContext::kSize];
        context.Encode(bytes);
        buffer.Append(bytes, sizeof bytes);
    }
    const size_t n = ReadLe32(frame + kChunkLengthAt);
    // After the context the buffer holds a chunk list, each length word and chunk copied straight
    // from a frame. Once the total would pass the context plus 4 MiB, tooLong stays set until the
    // next fragment 1, and the fragments in between are not kept.
    if (tooLong || buffer.Length() + 4 + n > VxlMessageContext::kSize + VXL_MAX_MESSAGE_SIZE ||
        !buffer.Append(frame + kChunkLengthAt, 4 + n)) {
        // The rest of the message is counted but not kept.
        tooLong = true;
        buffer.Clear();
    }
}

BOOL CVxlSocket::DispatchFrame(const BYTE* frame, DWORD, VxlConnection& record) {
    const VxlFrameHeader header = VxlFrameHeader::Decode(frame + kHeaderAt);
    // Only the two frame types, with a positive id and fragment, are accepted; anything else ends
    // the connection.
    if (header.type != VXL_FRAME_MESSAGE && header.type != VXL_FRAME_REPLY)
        return RefuseFrame("unknown frame type", static_cast<long>(header.type));
    if (header.requestId <= 0 || header.fragment <= 0)
        return RefuseFrame("no request id or fragment, id", static_cast<long>(header.requestId));

    if (header.type == VXL_FRAME_MESSAGE) {
        // A requestIdInProgress of 0 means no server message is being assembled; only fragment 1
        // starts one, and a later fragment with none started is ignored.
        if (record.requestIdInProgress == 0) {
            if (header.fragment != 1)
                return TRUE; // the rest of a dropped message
            record.requestIdInProgress = header.requestId;
            record.lastRequestFragment = 1;
        } else if (header.requestId == record.requestIdInProgress &&
                   header.fragment == record.lastRequestFragment + 1) {
            // Example: id 7 with fragments 1, 2, 3 is kept; 1 then 3 drops the partial message and
            // frame 3.
            record.lastRequestFragment = header.fragment;
        } else {
            // Out of sequence: the partial message and this frame are dropped.
            record.requestIdInProgress = 0;
            record.lastRequestFragment = 0;
            record.requestBuffer.Clear();
            return TRUE;
        }
        AppendFragment(record.requestBuffer, frame, header, record.requestTooLong);
        // On the last fragment the message is decoded and posted, or logged as too long; either
        // way nothing is in progress afterwards.
        if (header.lastFragment) {
            if (record.requestTooLong)
                VxlLogPrintf("message too long, dropped! id = %d", header.requestId);
            else
                OnRequestComplete(record.requestBuffer.Data(), record.requestBuffer.Length(), record);
            record.requestIdInProgress = 0;
            record.lastRequestFragment = 0;
            record.requestBuffer.Clear();
        }
        return TRUE;
    }

    // The reply state is shared with SendMessageFrames and Request, which change it under the same
    // lock.
    std::lock_guard<std::mutex> guard(record.replyLock);
    // awaitedRequestId is set by SendMessageFrames for a request that wants a reply, and back to 0
    // once a reply completes or fails.
    if (record.awaitedRequestId == 0)
        return RefuseFrame("a reply nobody awaits, id", static_cast<long>(header.requestId));
    // Example: while awaiting 5, a reply to 4 is ignored, a reply to 6 ends the wait and the
    // connection, and a reply to 5 is taken fragment by fragment from 1.
    if (header.requestId < record.awaitedRequestId)
        return TRUE; // a late reply to an earlier request
    if (header.requestId > record.awaitedRequestId) {
        ResetReplyWait(0, record);
        return RefuseFrame("a reply to a request not yet made, id", static_cast<long>(header.requestId));
    }
    // Fragments must come 1, 2, 3 and on: a number already seen is ignored, while a gap ends the
    // wait and the connection.
    if (header.fragment < record.lastReplyFragment + 1)
        return TRUE; // a repeat
    if (header.fragment > record.lastReplyFragment + 1) {
        ResetReplyWait(0, record);
        return RefuseFrame("a reply fragment out of order, fragment", static_cast<long>(header.fragment));
    }
    ++record.lastReplyFragment;
    // lastReplyFragment is already 1 when fragment 1 reaches AppendFragment, which clears the
    // reply buffer for it.
    AppendFragment(record.replyBuffer, frame, header, record.replyTooLong);
    if (header.lastFragment) {
        if (record.replyTooLong) {
            VxlLogPrintf("reply too long, dropped! id = %d", header.requestId);
            // A too-long reply ends the wait without waking the requester, which runs into its
            // timeout.
            ResetReplyWait(0, record);
        } else {
            OnReplyComplete(record.replyBuffer.Data(), record.replyBuffer.Length(), header.requestId, record);
        }
    }
    return TRUE;
}

// A requestId of 0 ends the wait; a nonzero id starts one, also dropping any reply left in the
// slot and resetting the event, so that the requester waits only for its own reply.
void CVxlSocket::ResetReplyWait(INT requestId, VxlConnection& record) {
    // Called with the record's reply lock held.
    record.replyBuffer.Clear();
    record.awaitedRequestId = requestId;
    record.lastReplyFragment = 0;
    record.replyTooLong = false;
    if (requestId != 0) {
        FreeVxlMessage(&record.reply);
        record.reply = VxlMessage();
        record.replyRequestId = 0;
        ResetEvent(record.replyEvent);
    }
}

void CVxlSocket::OnRequestComplete(const BYTE* bytes, size_t length, VxlConnection&) {
    const CodecSettings codec = Codec();
    VxlMessageContext* context = nullptr;
    VxlMessage* message = nullptr;
    // On success the context and message are heap records; PostToOwner hands them on or frees
    // them.
    if (!DecodeIncomingMessage(bytes, length, &context, &message, codec.key, codec.keyBits,
                               codec.encryptFlags, codec.compressFlags, m_maxChunk)) {
        VxlLogPrintf("message undecodable, dropped! len = %ld", static_cast<long>(length));
        return;
    }
    PostToOwner(context, message);
}

void CVxlSocket::OnReplyComplete(const BYTE* bytes, size_t length, INT requestId, VxlConnection& record) {
    const CodecSettings codec = Codec();
    VxlMessageContext* context = nullptr;
    VxlMessage* message = nullptr;
    const BOOL decoded = DecodeIncomingMessage(bytes, length, &context, &message, codec.key, codec.keyBits,
                                               codec.encryptFlags, codec.compressFlags, m_maxChunk);
    // From here the record awaits no reply, so further reply frames are refused whatever the
    // decode gave.
    ResetReplyWait(0, record);
    if (!decoded) {
        // The requester times out.
        VxlLogPrintf("reply undecodable, dropped! len = %ld", static_cast<long>(length));
        return;
    }
    // A reply needs no context; only the message moves into the record's slot.
    delete context;
    FreeVxlMessage(&record.reply);
    record.reply = *message; // the slot takes over the data
    record.replyRequestId = requestId;
    delete message;
    // The event wakes Request, which checks replyRequestId under the reply lock before it copies
    // and frees the slot.
    SetEvent(record.replyEvent);
}

BOOL CVxlSocket::PostToOwner(VxlMessageContext* context, VxlMessage* message) {
    // An owner gives a window or a thread; the window is preferred.
    BOOL posted = FALSE;
    if (m_ownerWindow)
        posted = PostMessage(m_ownerWindow, WM_VXL_MESSAGE, reinterpret_cast<WPARAM>(context),
                             reinterpret_cast<LPARAM>(message));
    else if (m_ownerThread)
        posted = PostThreadMessage(m_ownerThread, WM_VXL_MESSAGE, reinterpret_cast<WPARAM>(context),
                                   reinterpret_cast<LPARAM>(message));
    // A refused post, or an owner with neither window nor thread, frees the pair here, so the
    // records pass on or are freed in every case.
    if (!posted)
        FreePostedVxlMessage(context, message);
    return posted;
}

BOOL CVxlSocket::PostNotice(DWORD code) {
    // With no owner there is nobody to tell; TRUE is the answer on every path.
    if (!m_ownerWindow && !m_ownerThread)
        return TRUE;
    auto* context = new (std::nothrow) VxlMessageContext;
    auto* message = new (std::nothrow) VxlMessage;
    if (!context || !message) {
        FreePostedVxlMessage(context, message);
        return TRUE;
    }
    context->socket = m_socket;
    context->connectionId = GetConnectionId();
    // A notice carries no data and request id 0; header[1] holds its code, the context the socket
    // and connection id.
    message->header[1] = code;
    PostToOwner(context, message);
    return TRUE;
}

BOOL CVxlSocket::PostErrorNotice() {
    return PostNotice(VXL_NOTICE_ERROR);
}

BOOL CVxlSocket::PostCloseNotice() {
    return PostNotice(VXL_NOTICE_CLOSED);
}

BOOL CVxlSocket::OnWrite() {
    // Wakes one sender waiting in SendAll; the event is auto-reset.
    SetEvent(m_writeReadyEvent);
    return TRUE;
}

BOOL CVxlSocket::WaitFirstData(DWORD waitMs, const char* host, int port) {
    std::shared_ptr<VxlConnection> record = FindRecord(host, port, nullptr);
    if (!record)
        return FALSE;
    const HANDLE handles[2] = {record->replyEvent, m_stopEvent};
    // Only the reply event counts; a stop or waitMs passing without data fails the start.
    if (WaitForMultipleObjects(2, handles, FALSE, waitMs) != WAIT_OBJECT_0)
        return FALSE;
    // The event is manual-reset, so it is cleared here for the reply waits that follow the start.
    ResetEvent(record->replyEvent);
    return TRUE;
}

BOOL CVxlSocket::OnFirstData(VxlConnection& record) {
    // In mode 0 no first data is expected, and the first event's bytes are parsed as frames.
    if (m_mode == 0)
        return FALSE;
    // The first data itself is dropped by CutFrames; only the event is set, for WaitFirstData.
    SetEvent(record.replyEvent);
    return TRUE;
}

// Sending -------------------------------------------------------------------

int CVxlSocket::SendBytes(SOCKET socket, const BYTE* buffer, int length) {
    return winsock::send(socket, reinterpret_cast<const char*>(buffer), length, 0);
}

size_t CVxlSocket::SendAll(const BYTE* bytes, size_t length) {
    size_t sent = 0;
    while (sent < length) {
        // send takes an int length, so each call carries at most 1 GiB.
        const int chunk = static_cast<int>(std::min<size_t>(length - sent, 1 << 30));
        const int result = SendBytes(m_socket, bytes + sent, chunk);
        if (result > 0) {
            sent += static_cast<size_t>(result);
            continue;
        }
        // A 0 result or any error other than WSAEWOULDBLOCK ends the send with the bytes so far;
        // on WSAEWOULDBLOCK the loop waits up to 1 s for FD_WRITE, and a stop or that timeout also
        // ends it.
        if (result == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
            break;
        const HANDLE handles[2] = {m_stopEvent, m_writeReadyEvent};
        if (WaitForMultipleObjects(2, handles, FALSE, kWriteWaitMs) != WAIT_OBJECT_0 + 1)
            break;
    }
    return sent;
}

BOOL CVxlSocket::SendRaw(const BYTE* data, int length, const char*, int) {
    // Host and port are not used. The raw form is a 4-byte little-endian length followed by the
    // bytes, with no header; a length of 0 sends the 4 bytes alone.
    if (m_socket == INVALID_SOCKET || length < 0 || (length > 0 && !data) || !IsConnected())
        return FALSE;
    std::vector<BYTE> buffer(4 + static_cast<size_t>(length));
    WriteLe32(buffer.data(), static_cast<DWORD>(length));
    if (length)
        std::memcpy(buffer.data() + 4, data, static_cast<size_t>(length));
    // The send lock keeps raw data and frames from other threads from interleaving on the wire.
    std::lock_guard<std::mutex> guard(m_sendLock);
    return SendAll(buffer.data(), buffer.size()) == buffer.size();
}

BOOL CVxlSocket::SendFrame(const BYTE* chunk, size_t n, const VxlFrameHeader& header, DWORD checksum) {
    // A broken or ended connection sends nothing more, so no frame follows one that went out in
    // part.
    if (m_socket == INVALID_SOCKET || m_broken || HasEnded() || !IsConnected())
        return FALSE;
    // A checksum argument of 1, or the socket's own flag, asks for the CRC.
    const std::vector<BYTE> frame =
        EncodeFrame(header, chunk, n, checksum == 1 || m_checksumFlag != 0, m_crc32);
    const size_t sent = SendAll(frame.data(), frame.size());
    if (sent == frame.size())
        return TRUE;
    // Part of a frame is on the wire: the server can no longer find the
    // frames that follow, so the connection is given up, and said so unless
    // the owner has already heard that it ended.
    const bool endedBefore = HasEnded();
    // A sent of 0 means nothing reached the wire, so the stream is still in step and is not marked
    // broken.
    if (sent > 0 && MarkBroken() && !endedBefore)
        PostErrorNotice();
    return FALSE;
}

BOOL CVxlSocket::SendMessageFrames(const CByteBuffer& chunks, BOOL wantsReply, DWORD checksum,
                                   const char* host, int port, INT* requestId) {
    std::shared_ptr<VxlConnection> record = FindRecord(host, port, nullptr);
    // Refused once the record is closing or the connection has ended.
    if (!record || record->closing > 0 || m_socket == INVALID_SOCKET || HasEnded() || !IsConnected())
        return FALSE;
    VxlFrameHeader header;
    header.type = VXL_FRAME_MESSAGE;
    header.wantsReply = wantsReply ? 1 : 0;

    // One message at a time on the wire, its frames in order.
    std::lock_guard<std::mutex> guard(m_sendLock);
    // Ids count up per record from 1 under the send lock, so they follow the order in which
    // messages go on the wire.
    header.requestId = ++record->requestCounter;
    if (requestId)
        *requestId = header.requestId;
    // The reply wait is set before the first frame goes out, so a reply that comes at once finds
    // it ready.
    if (wantsReply) {
        std::lock_guard<std::mutex> replyGuard(record->replyLock);
        ResetReplyWait(header.requestId, *record);
    }
    size_t offset = 0;
    // The list is walked the way JoinChunks reads it, one frame per chunk.
    while (chunks.Length() - offset > 4) {
        const size_t k = ReadLe32(chunks.At(offset));
        offset += 4;
        if (k > chunks.Length() - offset)
            return FALSE;
        // The frame counter runs on across messages; the fragment number starts at 1 for each
        // message.
        header.frameCounter = static_cast<DWORD>(++record->frameCounter);
        ++header.fragment;
        // Last when at most 4 bytes remain after this chunk, the rule JoinChunks applies to
        // trailing bytes; e.g. chunks of 4000 and 1000 give fragment 1 with lastFragment 0 and
        // fragment 2 with 1.
        header.lastFragment = chunks.Length() - offset - k <= 4 ? 1 : 0;
        // A failed frame leaves the reply wait set; Request then answers FALSE without waiting.
        if (!SendFrame(chunks.At(offset), k, header, checksum))
            return FALSE;
        offset += k;
    }
    return TRUE;
}

int CVxlSocket::SplitMessage(const CByteBuffer& message, CByteBuffer& chunks, DWORD max) {
    return SplitChunks(message, chunks, max);
}

int CVxlSocket::JoinMessage(const CByteBuffer& chunks, CByteBuffer& message, DWORD max) {
    return JoinChunks(chunks, message, max);
}

BOOL CVxlSocket::Request(const VxlMessageContext* context, const VxlMessage* request, VxlMessage* reply,
                         BOOL* timedOut, DWORD timeoutMs, DWORD encryptOverride, DWORD compressOverride,
                         DWORD checksum, const char* host, int port) {
    // Counted before anything else, so CloseLocked waits for this call; the Leave guard ends the
    // count on every return.
    BeginRequest();
    struct Leave {
        CVxlSocket* self;
        ~Leave() { self->EndRequest(); }
    } leave{this};

    if (timedOut)
        *timedOut = FALSE;
    if (!context || !request)
        return FALSE;
    std::shared_ptr<VxlConnection> record = FindRecord(host, port, nullptr);
    if (!record || record->closing > 0)
        return FALSE;

    CByteBuffer message;
    if (!EncodePlainMessage(*request, message))
        return FALSE;
    const CodecSettings codec = Codec();
    // A nonzero override replaces the socket's encryption or compression flags for this request
    // only; the key stays the same.
    CVxlCodec coder(codec.key, codec.keyBits, encryptOverride ? encryptOverride : codec.encryptFlags,
                    compressOverride ? compressOverride : codec.compressFlags);
    if (!coder.Process(message, VXL_CODEC_ENCODE))
        return FALSE;
    CByteBuffer chunks;
    // m_maxChunk is always 1 to VXL_MAX_CHUNK, as the constructor sees to, so the split accepts
    // it.
    SplitMessage(message, chunks, m_maxChunk);
    INT requestId = 0;
    if (!SendMessageFrames(chunks, context->wantsReply, checksum, host, port, &requestId))
        return FALSE;
    if (!context->wantsReply)
        return TRUE;

    // A reply that came before the connection ended is still taken.
    const HANDLE handles[3] = {m_stopEvent, record->replyEvent, m_endedEvent};
    // Example: 3000 ms from a tick of 10000 give a deadline of 13000; woken at 11500 by another
    // request's reply, the wait goes on with 1500 ms.
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        // For INFINITE the deadline is not used.
        const DWORD left =
            timeoutMs == INFINITE ? INFINITE : static_cast<DWORD>(deadline > now ? deadline - now : 0);
        // WaitForMultipleObjects reports the lowest index that is set, so a set reply event is
        // seen before the ended event; a stop (index 0) or the timeout leaves the loop.
        const DWORD woken = WaitForMultipleObjects(3, handles, FALSE, left);
        if (woken == WAIT_OBJECT_0 + 2)
            return FALSE; // the connection ended: no reply will come
        if (woken != WAIT_OBJECT_0 + 1)
            break;
        std::lock_guard<std::mutex> guard(record->replyLock);
        // The ids match only when OnReplyComplete stored the reply to this request.
        if (record->replyRequestId == requestId) {
            const BOOL copied = reply ? CopyVxlMessage(reply, &record->reply) : TRUE;
            // The slot is emptied in either case, so a reply is handed out once; with no reply
            // pointer its data is simply freed.
            FreeVxlMessage(&record->reply);
            record->replyRequestId = 0;
            return copied;
        }
        // A reply slot filled for another request: this one waits on.
        ResetEvent(record->replyEvent);
    }
    if (timedOut)
        *timedOut = TRUE;
    return FALSE;
}
