#pragma once
// The network library's client connection: one TCP connection to one server,
// a worker thread that owns a hidden window and receives the socket's events,
// and a record per peer with the receive buffer, the reassembly state and the
// slot for the reply that a request waits for. Messages travel as frames
// (VxlFrame.h) of codec-encoded payloads (VxlCodec.h); server messages and
// notices are posted to the owner window or thread (VxlMessage.h).
//
// The owner's thread calls Connect, Attach, Close, Request and SetCodec; the
// worker thread runs the receive path. Requests may come from any thread but
// the worker's; a record keeps one awaited reply, so a client sends its
// requests one at a time.

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "net/ByteBuffer.h"
#include "net/Crc32.h"
#include "net/VxlFrame.h"
#include "net/VxlMessage.h"
#include "platform/net/Socket.h"
#include "platform/win.h"

// The class of the worker threads' hidden windows.
constexpr char VXL_SOCKET_WINDOW_CLASS[] = "Vxl Socket Window";

// The state kept per peer ("host:port"); a connection has one.
struct VxlConnection {
    VxlConnection() = default;
    VxlConnection(const VxlConnection&) = delete;
    VxlConnection& operator=(const VxlConnection&) = delete;
    ~VxlConnection();

    // Above 0 once Close has begun: new requests and sends are refused.
    std::atomic<LONG> closing{0};
    // Set when the awaited reply has arrived, or the first data of a
    // server-first connection.
    HANDLE replyEvent = nullptr;

    // The reply lock guards the reply slot and the reply reassembly together,
    // so that a reply is matched to its request id in one step.
    std::mutex replyLock;
    VxlMessage reply;       // the last complete reply
    INT replyRequestId = 0; // the request it answers
    CByteBuffer replyBuffer;
    INT awaitedRequestId = 0; // 0: nobody waits
    INT lastReplyFragment = 0;
    bool replyTooLong = false;

    CByteBuffer receiveBuffer; // bytes received and not yet cut into frames
    // Reassembly of the incoming server message (worker thread only).
    CByteBuffer requestBuffer;
    INT requestIdInProgress = 0;
    INT lastRequestFragment = 0;
    bool requestTooLong = false;

    std::atomic<LONG> requestCounter{0}; // request ids of the messages sent
    std::atomic<LONG> frameCounter{0};   // word 1 of the frames sent
};

class CVxlSocket {
public:
    // The key is not owned; max chunk is at most VXL_MAX_CHUNK.
    CVxlSocket(const BYTE* codecKey, int keyBits, DWORD encryptFlags, DWORD compressFlags, DWORD checksumFlag,
               DWORD maxChunk);
    CVxlSocket(const CVxlSocket&) = delete;
    CVxlSocket& operator=(const CVxlSocket&) = delete;
    // Closes the connection if the owner has not.
    virtual ~CVxlSocket();

    // Connects (time-out in seconds) and starts. Mode 0: the client speaks
    // first and firstData goes out before any frame; otherwise the start
    // succeeds only when the server's first data arrives within firstWaitMs.
    virtual BOOL Connect(const char* host, int port, int connectTimeout, HWND ownerWindow, DWORD ownerThread,
                         DWORD mode, const BYTE* firstData, int firstLength, DWORD firstWaitMs, int reserved);
    // Ends the connection; safe at any time and repeatedly.
    virtual void Close();
    // Starts on a socket that is already connected (after a proxy handshake);
    // the object owns the socket from here on, also when the start fails.
    virtual BOOL Attach(SOCKET socket, HWND ownerWindow, DWORD ownerThread, DWORD mode, const BYTE* firstData,
                        int firstLength, DWORD firstWaitMs, const char* host, int port, int connectTimeout);
    // Sends a message and, when context->wantsReply, waits up to timeoutMs for
    // its reply, which the caller frees with FreeVxlMessage. Zero overrides
    // mean the object's codec flags. *timedOut tells a time-out (or a Close
    // during the wait) from a failure to send; a connection that ends during
    // the wait fails it at once, as a failure to send.
    virtual BOOL Request(const VxlMessageContext* context, const VxlMessage* request, VxlMessage* reply,
                         BOOL* timedOut, DWORD timeoutMs, DWORD encryptOverride, DWORD compressOverride,
                         DWORD checksum, const char* host, int port);
    virtual SOCKET GetSocket() const { return m_socket; }
    virtual INT GetConnectionId() const { return m_connectionId.load(); }
    virtual void SetConnectionId(INT id) { m_connectionId.store(id); }
    virtual BOOL IsConnected() const;
    // Takes effect with the next message.
    virtual BOOL SetCodec(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags);

protected:
    virtual BOOL Start(SOCKET socket, HWND ownerWindow, DWORD ownerThread, DWORD mode, const BYTE* firstData,
                       int firstLength, DWORD firstWaitMs, const char* host, int port, int connectTimeout,
                       BOOL skipConnect);
    virtual void MarkRecordsClosing();
    virtual void FreeRecords();
    virtual BOOL AddRecord(const char* host, int port);
    // The record of host and port, or else the first record of the table.
    virtual std::shared_ptr<VxlConnection> FindRecord(const char* host, int port, std::string* key);
    virtual std::shared_ptr<VxlConnection> FirstRecord(std::string* key);
    virtual void SetRecord(const char* host, int port, std::shared_ptr<VxlConnection> record);
    virtual SOCKET CreateSocket(int reserved);
    virtual BOOL ConnectSocket(const char* host, int port, int timeoutSeconds, BOOL skip);
    virtual BOOL BindSocket(const char* host, int port);
    virtual HWND CreateHiddenWindow();
    virtual BOOL WaitThreadReady(HANDLE thread);
    virtual DWORD ThreadLoop();

    // Receive path (worker thread).
    virtual BOOL ValidateFrame(BYTE* frame, DWORD length);
    virtual BOOL DispatchFrame(const BYTE* frame, DWORD length, VxlConnection& record);
    virtual void OnRequestComplete(const BYTE* bytes, size_t length, VxlConnection& record);
    // Called with the record's reply lock held.
    virtual void OnReplyComplete(const BYTE* bytes, size_t length, INT requestId, VxlConnection& record);
    virtual BOOL PostErrorNotice();
    virtual BOOL PostCloseNotice();
    virtual BOOL OnRead();
    virtual BOOL OnWrite();
    // A socket event of the worker's window (error and event in lParam's halves).
    void OnSocketEvent(LPARAM event);

    // Send path (requester's thread).
    virtual BOOL SendMessageFrames(const CByteBuffer& chunks, BOOL wantsReply, DWORD checksum,
                                   const char* host, int port, INT* requestId);
    virtual BOOL SendFrame(const BYTE* chunk, size_t n, const VxlFrameHeader& header, DWORD checksum);
    virtual BOOL SendRaw(const BYTE* data, int length, const char* host, int port);
    virtual int RecvBytes(SOCKET socket, BYTE* buffer, int size);
    virtual int SendBytes(SOCKET socket, const BYTE* buffer, int length);
    // Receives until the socket has nothing more or limit bytes have come,
    // into the receive buffers of the records entered in received.
    virtual size_t ReceiveAll(std::map<std::string, std::shared_ptr<VxlConnection>>& received, size_t limit);
    virtual size_t SendAll(const BYTE* bytes, size_t length);
    virtual int GetReceiveChunkSize() const { return 4096; }
    virtual BOOL OnRawData(VxlConnection& record, const BYTE* bytes, size_t length);
    virtual void ResetReplyWait(INT requestId, VxlConnection& record);
    virtual BOOL WaitFirstData(DWORD waitMs, const char* host, int port);
    virtual BOOL OnFirstData(VxlConnection& record);
    virtual int SplitMessage(const CByteBuffer& message, CByteBuffer& chunks, DWORD max);
    virtual int JoinMessage(const CByteBuffer& chunks, CByteBuffer& message, DWORD max);

    // Cuts the bytes just received into frames for each record that got
    // some (after the server's first data, on the first read event); 0 as
    // ProcessFrames.
    BOOL CutFrames(std::map<std::string, std::shared_ptr<VxlConnection>>& received);
    // Cuts the record's received bytes into frames and dispatches them; 0 on
    // the first frame that fails (the worker then posts an error notice).
    BOOL ProcessFrames(VxlConnection& record);
    // A send that left a frame half written, or input whose frames cannot be
    // found, leaves the stream out of step: nothing more is sent or read, and
    // the connection has ended. Answers true for the first call.
    bool MarkBroken();
    // The server ended the connection, a socket error was reported, or the
    // stream is out of step: no reply can come any more, so waiting requests
    // fail at once and new ones are refused until the next start.
    void EndConnection();
    // A socket error, or received input that ends the connection (a frame
    // that cannot be cut, a reply out of order): the connection ends and the
    // owner hears of it.
    void EndWithError();
    bool HasEnded() const;

private:
    friend unsigned SocketThreadProc(void* object);
    struct CodecSettings {
        const BYTE* key = nullptr;
        int keyBits = 0;
        DWORD encryptFlags = 0;
        DWORD compressFlags = 0;
    };
    CodecSettings Codec() const;
    void CloseLocked();
    // Asks the worker to end and waits until it has.
    void AwaitWorkerEnd();
    void AppendFragment(CByteBuffer& buffer, const BYTE* frame, const VxlFrameHeader& header, bool& tooLong);
    BOOL PostToOwner(VxlMessageContext* context, VxlMessage* message);
    BOOL PostNotice(DWORD code);
    void BeginRequest();
    void EndRequest();

    std::atomic<SOCKET> m_socket{INVALID_SOCKET};
    std::atomic<INT> m_connectionId{0};
    mutable std::mutex m_codecLock;
    CodecSettings m_codec;
    DWORD m_checksumFlag = 0;
    DWORD m_maxChunk = VXL_MAX_CHUNK;
    DWORD m_mode = 0;
    HWND m_ownerWindow = nullptr;
    DWORD m_ownerThread = 0;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    HANDLE m_stopEvent = nullptr;
    HANDLE m_writeReadyEvent = nullptr;
    HWND m_hiddenWindow = nullptr;
    HANDLE m_readyEvent = nullptr;
    HANDLE m_endedEvent = nullptr; // manual reset, set by EndConnection
    DWORD m_bytesReceived = 0;
    DWORD m_readEvents = 0;
    std::mutex m_recordLock;
    std::map<std::string, std::shared_ptr<VxlConnection>> m_records;
    // Requests under way; Close waits until they have left.
    std::mutex m_requestLock;
    std::condition_variable m_requestsLeft;
    int m_requestsInFlight = 0;

    std::recursive_mutex m_lifeLock; // Start and Close, one at a time
    std::mutex m_sendLock;           // the frames of one message go out together
    std::atomic<bool> m_broken{false};
    CCrc32 m_crc32;
};

// The number of the next connection of the process; the first is 1.
INT NextConnectionId();
// The record key "host:port" (a null host counts as empty; at most 31
// characters of it are used).
std::string MakeHostPortKey(const char* host, int port);
unsigned SocketThreadProc(void* object);
BOOL RegisterSocketWindowClass();
void UnregisterSocketWindowClass();
// An empty host gives INADDR_ANY; otherwise a dotted address or a name. A
// host that does not resolve sets WSAEINVAL and answers FALSE.
BOOL ResolveSockAddr(const char* host, int port, sockaddr_in* address);
// Seconds the socket has been connected; -1 when it is not (or no socket).
int GetConnectSeconds(SOCKET socket);
BOOL IsSocketConnected(SOCKET socket);

// Decodes a reassembled message (context, then the chunk list) into new heap
// records; on failure both are null.
BOOL DecodeIncomingMessage(const BYTE* bytes, size_t length, VxlMessageContext** context,
                           VxlMessage** message, const BYTE* key, int keyBits, DWORD encryptFlags,
                           DWORD compressFlags, DWORD maxChunk);
