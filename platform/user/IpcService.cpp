/*
 * Carries window messages between processes: one I/O thread per process accepts peers on this
 * process's socket, polls every connection and routes the frames it reads, while caller threads
 * open connections on demand, write frames and wait on SentMessage objects that the I/O thread
 * completes. Start-up is lazy: the first call that needs the folder takes a block, listens, makes
 * the eventfd that wakes the poll loop and starts the thread; when a step fails the service stays
 * local-only and every id counts as its own. A connection this process opens carries posts, sends
 * and queries and brings back replies and answers; a connection a peer opens is served. m_lock
 * guards the service's tables, each Connection's lock guards its descriptor and outbound queue,
 * and a SentMessage's results are set under WaitLock before NotifyAll.
 */
#include "platform/user/IpcService.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/Sync.h"
#include "platform/user/IpcFolder.h"
#include "platform/user/IpcFrame.h"
#include "platform/user/Ipc.h"

namespace platform::user::ipc {

namespace {

// A peer that does not read its answers gets this much queued, then is cut off.
constexpr size_t kMaxOutbound = 2 * (kHeaderSize + kMaxBody);
// Messages of one peer waiting to be handled here; more are answered at once
// as failed, so that a flood cannot grow the queues without end.
constexpr size_t kMaxInFlight = 1024;
// Counts both kinds of connection in m_connections; AcceptAll refuses new peers once it is
// reached, Open does not check it.
constexpr size_t kMaxConnections = 256;
// How long IsWindow waits for the answer of a live process.
constexpr DWORD kQueryTimeoutMs = 1000;
// How long connecting may wait when the peer's backlog is full.
constexpr int kConnectTimeoutMs = 2000;

// -1 means this process's effective uid; read by IsIpcPeerAllowed.
std::atomic<long> g_peerUser{-1};

// Shared by caller threads and the I/O thread through shared_ptr; fd is -1 once Close has run, and
// broken may be set by any thread that meets a failure.
struct Connection {
    int fd = -1;
    bool accepted = false; // the peer connected to us: it asks, we answer
    DWORD peerBlock = 0;   // of a connection we opened: the peer's first block
    pid_t peerPid = 0;
    std::atomic<bool> broken{false}; // the I/O thread closes it
    // Sends from the peer handed to DeliverSend and not yet answered; HandleSend compares it with
    // kMaxInFlight.
    std::atomic<size_t> inFlight{0};

    std::mutex lock; // guards fd (for writers), out and outSent
    std::vector<BYTE> out;
    // Bytes of out already written; out is emptied once they all are.
    size_t outSent = 0;

    std::vector<BYTE> in; // I/O thread only
};

// A call waiting for its reply or answer, bound to the connection it went out on so that only that
// connection completes it and closing it fails the call.
struct Pending {
    std::shared_ptr<SentMessage> sent;
    std::shared_ptr<Connection> connection;
};

// SO_PEERCRED reports the peer's credentials as of connect; pid is filled in even for a refused
// peer so that log lines can name it.
bool PeerAllowed(int fd, pid_t* pid) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    *pid = credentials.pid;
    if (IsIpcPeerAllowed(credentials.uid))
        return true;
    LogLine("refused a connection with process " + std::to_string(credentials.pid) + " of user " +
            std::to_string(credentials.uid));
    return false;
}

// Cut to fit sun_path; IpcFolder::Open only accepts folders short enough that socket names fit
// whole.
sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

} // namespace

// Every public IpcService call forwards here; the I/O thread runs Run and the private methods
// below it.
class IpcService::Impl {
public:
    DWORD NewWindowId();
    bool IsOwnId(DWORD id);
    std::shared_ptr<Connection> Open(DWORD window);
    bool Write(const std::shared_ptr<Connection>& connection, const std::vector<BYTE>& frame,
               const BYTE* tail = nullptr, size_t tailSize = 0);
    uint32_t AddPending(const std::shared_ptr<SentMessage>& sent, const std::shared_ptr<Connection>& connection);
    void Forget(uint32_t callId);
    std::string FolderPath();
    void UseFolder(const std::string& path);
    void Stop();

private:
    bool StartLocked();
    bool Listen(DWORD block);
    void Wake();
    void Run();
    void AcceptAll();
    void ReadFrom(const std::shared_ptr<Connection>& connection);
    void Flush(const std::shared_ptr<Connection>& connection);
    bool HandleFrame(const std::shared_ptr<Connection>& connection, const FrameHeader& header, const BYTE* body);
    void HandleSend(const std::shared_ptr<Connection>& connection, uint32_t callId, MessageBody message);
    void Complete(const std::shared_ptr<Connection>& connection, uint32_t callId, LRESULT result, bool failed);
    void Close(const std::shared_ptr<Connection>& connection);
    void Drop(const std::shared_ptr<Connection>& connection, const std::string& why);
    void RemoveOwnNames();

    std::mutex m_lock;
    std::string m_folderPath; // asked for; empty: the default
    IpcFolder m_folder;
    bool m_started = false;
    bool m_localOnly = false; // no usable folder: ids from a counter of our own
    // The block this process listens on; every further block is a link to its name.
    DWORD m_firstBlock = 0;
    std::vector<DWORD> m_blocks;
    // Next id to hand out and the last id of the current block; local-only counting starts at
    // 0x10000.
    DWORD m_nextId = 0x10000;
    DWORD m_blockEnd = 0;
    int m_listen = -1;
    // Atomic because Wake reads it without m_lock, and Stop swaps it for -1 before closing it.
    std::atomic<int> m_wake{-1};
    std::thread m_thread;
    bool m_stopping = false;
    std::vector<std::shared_ptr<Connection>> m_connections;
    // Keyed by the peer's first block, so all windows of one process share one connection.
    std::unordered_map<DWORD, std::shared_ptr<Connection>> m_opened; // by the peer's first block
    std::unordered_map<uint32_t, Pending> m_pending;
    uint32_t m_nextCallId = 0;
};

// ---- Ids and start-up ----

bool IpcService::Impl::StartLocked() {
    if (m_started)
        return !m_localOnly;
    m_started = true;
    m_localOnly = true;
    if (!m_folder.Open(m_folderPath.empty() ? IpcFolder::DefaultPath() : m_folderPath))
        return false;
    // The sweep runs inside the callback, with the ids file locked. A failed Listen makes
    // AllocateBlock answer 0.
    const DWORD block = m_folder.AllocateBlock([this](DWORD candidate) {
        m_folder.SweepStale();
        return Listen(candidate);
    });
    if (!block)
        return false;
    // Without a wake descriptor the poll loop cannot be woken, so the socket is closed and its
    // name removed.
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake.load() < 0) {
        close(m_listen);
        m_listen = -1;
        unlink(m_folder.SocketPath(block).c_str());
        return false;
    }
    m_localOnly = false;
    m_firstBlock = block;
    m_blocks.assign(1, block);
    // Example: block 256 gives ids 0x10000 to 0x100FF.
    m_nextId = block << kBlockBits;
    m_blockEnd = m_nextId + (1u << kBlockBits) - 1;
    m_stopping = false;
    m_thread = std::thread(&Impl::Run, this);
    // The static runs its initialiser once per process, so restarting after Stop does not register
    // Stop again.
    static const bool atExit = (std::atexit([] { IpcService::Get().Stop(); }), true);
    (void)atExit;
    return true;
}

// Any name left at the path is removed first so bind does not fail with EADDRINUSE. The descriptor
// is kept in m_listen for Run.
bool IpcService::Impl::Listen(DWORD block) {
    const std::string path = m_folder.SocketPath(block);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    unlink(path.c_str());
    const sockaddr_un address = AddressOf(path);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
        LogLine("cannot listen on \"" + path + "\": " + std::strerror(errno));
        close(fd);
        return false;
    }
    m_listen = fd;
    return true;
}

// Starts the service if needed. When the current block is spent, a further block is taken and
// named as a link to "<first>.sock", relative to the folder, so OwnerBlock leads back to our
// socket.
DWORD IpcService::Impl::NewWindowId() {
    std::lock_guard<std::mutex> guard(m_lock);
    StartLocked();
    if (!m_localOnly && m_nextId > m_blockEnd) {
        const std::string first = std::to_string(m_firstBlock) + ".sock";
        const DWORD block = m_folder.AllocateBlock([&](DWORD candidate) {
            return symlink(first.c_str(), m_folder.SocketPath(candidate).c_str()) == 0;
        });
        if (block) {
            m_blocks.push_back(block);
            m_nextId = block << kBlockBits;
            m_blockEnd = m_nextId + (1u << kBlockBits) - 1;
        } else {
            LogLine("no further window id block; new windows cannot be reached from other processes");
            // No further attempts after a failure: ids keep counting past the last block.
            m_blockEnd = 0xFFFFFFFE;
        }
    }
    DWORD id = m_nextId++;
    // A reserved value (0, 0xFFFF or 0xFFFFFFFF) is replaced by the id after it.
    if (id == 0 || id == 0xFFFF || id == 0xFFFFFFFF)
        id = m_nextId++;
    return id;
}

// Before start-up m_blocks is empty, so every id is foreign; when local-only every id is own.
bool IpcService::Impl::IsOwnId(DWORD id) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_started && m_localOnly)
        return true;
    return std::find(m_blocks.begin(), m_blocks.end(), BlockOf(id)) != m_blocks.end();
}

// Starts the service; empty when the folder could not be used, since IpcFolder::Open clears its
// path.
std::string IpcService::Impl::FolderPath() {
    std::lock_guard<std::mutex> guard(m_lock);
    StartLocked();
    return m_folder.Path();
}

// Stopping first makes the next start open the new folder; the variable is inherited by programs
// started later.
void IpcService::Impl::UseFolder(const std::string& path) {
    Stop();
    std::lock_guard<std::mutex> guard(m_lock);
    m_folderPath = path;
    if (path.empty())
        unsetenv("QORV_IPC_DIR");
    else
        setenv("QORV_IPC_DIR", path.c_str(), 1);
}

// Caller holds m_lock. Reverse order removes the links before the first block's socket.
void IpcService::Impl::RemoveOwnNames() {
    // Links first: a link left behind without its socket is swept anyway.
    for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it)
        unlink(m_folder.SocketPath(*it).c_str());
}

// With no thread running, only the start flags are reset, so the next call tries the folder again,
// even after a local-only start.
void IpcService::Impl::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_thread.joinable()) {
            m_started = false;
            m_localOnly = false;
            return;
        }
        m_stopping = true;
    }
    // The thread sees m_stopping only at the top of its loop, so it must be woken out of poll
    // before it can be joined.
    Wake();
    m_thread.join();
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        connections = m_connections;
    }
    // Outside m_lock: Close takes m_lock itself. Each call fails that connection's pending calls.
    for (const auto& connection : connections)
        Close(connection);
    std::lock_guard<std::mutex> guard(m_lock);
    RemoveOwnNames();
    close(m_listen);
    // Swapped to -1 before closing, so a concurrent Wake sees -1 and writes nothing.
    close(m_wake.exchange(-1));
    m_listen = -1;
    m_blocks.clear();
    m_firstBlock = 0;
    m_started = false;
    m_localOnly = false;
    m_stopping = false;
}

// ---- Connections ----

std::shared_ptr<Connection> IpcService::Impl::Open(DWORD window) {
    DWORD owner = 0;
    std::string path;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!StartLocked()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        owner = m_folder.OwnerBlock(BlockOf(window));
        if (!owner || owner == m_firstBlock) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        auto it = m_opened.find(owner);
        if (it != m_opened.end() && it->second && !it->second->broken)
            return it->second;
        path = m_folder.SocketPath(owner);
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // {2, 0}: SO_SNDTIMEO also bounds a blocking connect, so a full backlog waits at most 2
    // seconds. The connect runs outside m_lock.
    const timeval limit{kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const sockaddr_un address = AddressOf(path);
    auto connection = std::make_shared<Connection>();
    int connected;
    while ((connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address)) != 0 &&
           errno == EINTR) {
    }
    if (connected != 0 || !PeerAllowed(fd, &connection->peerPid)) {
        // A process that has ended refuses: its windows are gone.
        const bool refused = connected == 0;
        close(fd);
        SetLastError(refused ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // From here on every read and write is non-blocking.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    connection->fd = fd;
    connection->peerBlock = owner;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Checked again because another thread may have connected while m_lock was released; that
        // connection wins and this one is closed.
        auto it = m_opened.find(owner);
        if (it != m_opened.end() && it->second && !it->second->broken) {
            close(fd); // another thread connected meanwhile
            return it->second;
        }
        if (m_stopping || !m_thread.joinable()) {
            close(fd);
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        m_opened[owner] = connection;
        m_connections.push_back(connection);
    }
    // Makes Run rebuild its poll set with the new descriptor.
    Wake();
    return connection;
}

// Writes a frame (its bytes, then tailSize bytes at tail) at once as far as
// the socket takes it; the rest is queued for the I/O thread.
bool IpcService::Impl::Write(const std::shared_ptr<Connection>& connection, const std::vector<BYTE>& frame,
                             const BYTE* tail, size_t tailSize) {
    // Writes directly only when nothing is queued, so bytes go out in order. sendmsg gathers frame
    // and tail without copying the tail; MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    std::lock_guard<std::mutex> guard(connection->lock);
    if (connection->broken || connection->fd < 0)
        return false;
    const size_t total = frame.size() + tailSize;
    size_t offset = 0;
    if (connection->outSent == connection->out.size()) {
        connection->out.clear();
        connection->outSent = 0;
        while (offset < total) {
            iovec parts[2];
            int count = 0;
            if (offset < frame.size())
                parts[count++] = iovec{const_cast<BYTE*>(frame.data()) + offset, frame.size() - offset};
            // Example: a 40-byte frame with a 100-byte tail; the first sendmsg takes 60, so the
            // frame part is skipped and the tail resumes at byte 20.
            const size_t tailOffset = offset > frame.size() ? offset - frame.size() : 0;
            if (tailSize > tailOffset)
                parts[count++] = iovec{const_cast<BYTE*>(tail) + tailOffset, tailSize - tailOffset};
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = static_cast<size_t>(count);
            const ssize_t written = sendmsg(connection->fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written > 0) {
                offset += static_cast<size_t>(written);
            } else if (written < 0 && errno == EINTR) {
                continue;
            } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                // Any other error marks the connection broken and wakes the I/O thread, which
                // closes it.
                connection->broken = true;
                Wake();
                return false;
            }
        }
        if (offset == total)
            return true;
    }
    // Only unsent bytes count; over kMaxOutbound the peer is treated as not reading and cut off.
    if (connection->out.size() - connection->outSent + (total - offset) > kMaxOutbound) {
        LogLine("process " + std::to_string(connection->peerPid) + " does not read; connection dropped");
        connection->broken = true;
        Wake();
        return false;
    }
    if (offset < frame.size())
        connection->out.insert(connection->out.end(), frame.begin() + static_cast<ptrdiff_t>(offset), frame.end());
    const size_t tailOffset = offset > frame.size() ? offset - frame.size() : 0;
    if (tailSize > tailOffset)
        connection->out.insert(connection->out.end(), tail + tailOffset, tail + tailSize);
    // Makes Run add POLLOUT for the queued bytes.
    Wake();
    return true;
}

// Ids wrap around and skip 0 and every id still pending; Post uses 0 because it waits for nothing.
uint32_t IpcService::Impl::AddPending(const std::shared_ptr<SentMessage>& sent,
                                      const std::shared_ptr<Connection>& connection) {
    std::lock_guard<std::mutex> guard(m_lock);
    do {
        ++m_nextCallId;
    } while (m_nextCallId == 0 || m_pending.count(m_nextCallId));
    m_pending[m_nextCallId] = Pending{sent, connection};
    return m_nextCallId;
}

void IpcService::Impl::Forget(uint32_t callId) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_pending.erase(callId);
}

// Adds 1 to the eventfd counter, which makes it readable and ends the poll; the write's result is
// ignored.
void IpcService::Impl::Wake() {
    const int fd = m_wake;
    if (fd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
    }
}

// ---- The I/O thread ----

void IpcService::Impl::Run() {
    // Each turn takes a snapshot under m_lock, closes broken connections, polls the wake
    // descriptor, the listening socket and every open connection (POLLOUT only while bytes are
    // queued), then serves what is ready.
    std::vector<pollfd> polls;
    for (;;) {
        std::vector<std::shared_ptr<Connection>> connections;
        int listenFd = -1;
        int wakeFd = -1;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_stopping)
                return;
            connections = m_connections;
            listenFd = m_listen;
            wakeFd = m_wake.load();
        }
        for (const auto& connection : connections)
            if (connection->broken)
                Close(connection);
        // Close above, or another thread, may have left descriptors at -1; they are left out of
        // the poll set.
        connections.erase(std::remove_if(connections.begin(), connections.end(),
                                         [](const auto& connection) { return connection->fd < 0; }),
                          connections.end());
        polls.assign(2 + connections.size(), pollfd{});
        polls[0] = pollfd{wakeFd, POLLIN, 0};
        polls[1] = pollfd{listenFd, POLLIN, 0};
        for (size_t i = 0; i < connections.size(); ++i) {
            std::lock_guard<std::mutex> guard(connections[i]->lock);
            const bool queued = connections[i]->outSent < connections[i]->out.size();
            polls[2 + i] = pollfd{connections[i]->fd, static_cast<short>(POLLIN | (queued ? POLLOUT : 0)), 0};
        }
        // No time-out: every change that matters to the loop calls Wake. A failed poll, such as
        // EINTR, starts the turn again.
        if (poll(polls.data(), polls.size(), -1) < 0)
            continue;
        if (polls[0].revents) {
            uint64_t count = 0;
            // Reading resets the counter so that the next poll blocks.
            [[maybe_unused]] const ssize_t got = read(wakeFd, &count, sizeof count);
        }
        if (polls[1].revents)
            AcceptAll();
        for (size_t i = 0; i < connections.size(); ++i) {
            const short events = polls[2 + i].revents;
            if (events & POLLOUT)
                Flush(connections[i]);
            if (events & (POLLIN | POLLHUP | POLLERR))
                ReadFrom(connections[i]);
        }
    }
}

// Accepts until accept4 fails, normally with EAGAIN on the non-blocking socket. Accepted
// connections get no entry in m_opened.
void IpcService::Impl::AcceptAll() {
    for (;;) {
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto connection = std::make_shared<Connection>();
        if (!PeerAllowed(fd, &connection->peerPid)) {
            close(fd);
            continue;
        }
        connection->fd = fd;
        connection->accepted = true;
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_connections.size() >= kMaxConnections) {
            LogLine("too many connections; refused process " + std::to_string(connection->peerPid));
            close(fd);
            continue;
        }
        m_connections.push_back(connection);
    }
}

// Sends queued bytes until done or EAGAIN; the rest waits for the next POLLOUT. Any other error
// marks the connection broken for the next turn of Run.
void IpcService::Impl::Flush(const std::shared_ptr<Connection>& connection) {
    std::lock_guard<std::mutex> guard(connection->lock);
    while (connection->outSent < connection->out.size()) {
        const ssize_t written = send(connection->fd, connection->out.data() + connection->outSent,
                                     connection->out.size() - connection->outSent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0) {
            connection->outSent += static_cast<size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                connection->broken = true;
            return;
        }
    }
    connection->out.clear();
    connection->outSent = 0;
}

// Reads 64 KiB at a time until the socket has nothing more; the buffer grows by a chunk, then
// shrinks to what arrived. A read of 0 means the peer closed. EINTR also ends the loop without
// breaking the connection, and poll reports the socket again.
void IpcService::Impl::ReadFrom(const std::shared_ptr<Connection>& connection) {
    std::vector<BYTE>& in = connection->in;
    for (;;) {
        const size_t old = in.size();
        in.resize(old + (64 << 10));
        const ssize_t got = recv(connection->fd, in.data() + old, in.size() - old, MSG_DONTWAIT);
        in.resize(old + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            connection->broken = true;
            break;
        }
        if (got < 0)
            break;
        // Every whole frame received so far.
        size_t offset = 0;
        // Whole frames are handled in place; a partial frame stays at the front of in. Since
        // DecodeHeader caps the body length, in holds at most one frame plus one chunk.
        while (in.size() - offset >= kHeaderSize) {
            const std::optional<FrameHeader> header = DecodeHeader(in.data() + offset);
            if (!header) {
                Drop(connection, "a malformed or oversized frame");
                return;
            }
            if (in.size() - offset - kHeaderSize < header->length)
                break;
            // A frame that fails its body check, or whose kind does not belong on this side, drops
            // the whole connection.
            if (!HandleFrame(connection, *header, in.data() + offset + kHeaderSize)) {
                Drop(connection, "a malformed frame");
                return;
            }
            offset += kHeaderSize + header->length;
        }
        in.erase(in.begin(), in.begin() + static_cast<ptrdiff_t>(offset));
    }
    // Frames received before the peer closed have already been handled.
    if (connection->broken)
        Close(connection);
}

bool IpcService::Impl::HandleFrame(const std::shared_ptr<Connection>& connection, const FrameHeader& header,
                                   const BYTE* body) {
    const size_t length = header.length;
    // A peer that connected to us may only post, send or query; a connection we opened may only
    // carry replies and answers.
    if (connection->accepted) {
        switch (header.kind) {
        case FrameKind::Post: {
            auto message = DecodeMessage(header.kind, body, length);
            if (!message)
                return false;
            DeliverPost(message->window, message->message, message->wParam, message->lParam);
            return true;
        }
        case FrameKind::Send: {
            auto message = DecodeMessage(header.kind, body, length);
            if (!message)
                return false;
            HandleSend(connection, header.callId, std::move(*message));
            return true;
        }
        case FrameKind::Query: {
            auto window = DecodeWindow(body, length);
            if (!window)
                return false;
            Write(connection, EncodeAnswer(header.callId, WindowExists(*window)));
            return true;
        }
        default:
            return false;
        }
    }
    switch (header.kind) {
    case FrameKind::Reply: {
        auto reply = DecodeReply(body, length);
        if (!reply)
            return false;
        Complete(connection, header.callId, reply->result, reply->status != kReplyHandled);
        return true;
    }
    case FrameKind::Answer: {
        auto exists = DecodeWindow(body, length);
        // An answer other than 0 or 1 is malformed; the flag becomes the call's result.
        if (!exists || *exists > 1)
            return false;
        Complete(connection, header.callId, static_cast<LRESULT>(*exists), false);
        return true;
    }
    default:
        return false;
    }
}

void IpcService::Impl::HandleSend(const std::shared_ptr<Connection>& connection, uint32_t callId,
                                  MessageBody message) {
    // Over the limit the send is answered at once as failed, so the peer's calls keep being
    // answered and the queues stay bounded.
    if (connection->inFlight >= kMaxInFlight) {
        Write(connection, EncodeReply(callId, ReplyBody{kReplyNoWindow, 0}));
        return;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->window = message.window;
    sent->message = message.message;
    sent->wParam = message.wParam;
    sent->lParam = message.lParam;
    // The block lives in the SentMessage, and lParam points at its COPYDATASTRUCT, which stays
    // valid as long as the SentMessage does.
    if (message.hasCopy) {
        sent->copyBytes = std::move(message.data);
        sent->copyData.dwData = message.dwData;
        sent->copyData.cbData = static_cast<DWORD>(sent->copyBytes.size());
        sent->copyData.lpData = sent->copyBytes.empty() ? nullptr : sent->copyBytes.data();
        sent->lParam = reinterpret_cast<LPARAM>(&sent->copyData);
    }
    std::weak_ptr<Connection> weak = connection;
    // The weak_ptr keeps a pending send from holding a closed connection alive; when it is gone,
    // no reply is written.
    sent->onDone = [this, weak, callId](const SentMessage& done) {
        if (auto peer = weak.lock()) {
            --peer->inFlight;
            Write(peer, EncodeReply(callId, ReplyBody{done.failed ? kReplyNoWindow : kReplyHandled, done.result}));
        }
    };
    // Counted before delivery; if DeliverSend refuses, the count is undone and a failure is
    // answered.
    ++connection->inFlight;
    if (!DeliverSend(sent)) {
        --connection->inFlight;
        Write(connection, EncodeReply(callId, ReplyBody{kReplyNoWindow, 0}));
    }
}

// A frame on another connection that reuses a pending call id is ignored, as is an id no longer
// pending.
void IpcService::Impl::Complete(const std::shared_ptr<Connection>& connection, uint32_t callId, LRESULT result,
                                bool failed) {
    std::shared_ptr<SentMessage> sent;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_pending.find(callId);
        // A late answer to a call whose sender gave up goes nowhere.
        if (it == m_pending.end() || it->second.connection != connection)
            return;
        sent = std::move(it->second.sent);
        m_pending.erase(it);
    }
    // Results are set under WaitLock before NotifyAll, so a waiter that checks done under the same
    // lock sees them complete.
    std::lock_guard<std::mutex> guard(WaitLock());
    sent->result = result;
    sent->failed = failed;
    sent->done = true;
    NotifyAll();
}

void IpcService::Impl::Drop(const std::shared_ptr<Connection>& connection, const std::string& why) {
    LogLine("dropped the connection with process " + std::to_string(connection->peerPid) + ": " + why);
    connection->broken = true;
    Close(connection);
}

// Idempotent: a second call finds fd at -1. The descriptor is closed under the connection's lock
// so writers see it gone, then the tables are cleared under m_lock. Each lock is released before
// the next is taken.
void IpcService::Impl::Close(const std::shared_ptr<Connection>& connection) {
    {
        std::lock_guard<std::mutex> guard(connection->lock);
        if (connection->fd < 0)
            return;
        connection->broken = true;
        close(connection->fd);
        connection->fd = -1;
        connection->out.clear();
        connection->outSent = 0;
    }
    std::vector<std::shared_ptr<SentMessage>> failed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), connection),
                            m_connections.end());
        auto opened = m_opened.find(connection->peerBlock);
        if (opened != m_opened.end() && opened->second == connection)
            m_opened.erase(opened);
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->second.connection == connection) {
                failed.push_back(std::move(it->second.sent));
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The peer has gone: whoever waits for it learns so now.
    std::lock_guard<std::mutex> guard(WaitLock());
    // Calls with no answer yet end failed.
    for (const auto& sent : failed)
        sent->failed = sent->done = true;
    NotifyAll();
}

// ---- IpcService ----

IpcService::IpcService() : m_impl(new Impl) {}

// Heap-allocated and never deleted.
IpcService& IpcService::Get() {
    // Never destroyed: the I/O thread and late callers may outlive static
    // destruction; it is stopped when the process ends.
    static IpcService* service = new IpcService;
    return *service;
}

DWORD IpcService::NewWindowId() {
    return m_impl->NewWindowId();
}

bool IpcService::IsOwnId(DWORD id) {
    return m_impl->IsOwnId(id);
}

// Open sets the last error when it fails; a post waits for nothing, so its call id is 0.
BOOL IpcService::Post(DWORD window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto connection = m_impl->Open(window);
    if (!connection)
        return FALSE;
    MessageBody body;
    body.window = window;
    body.message = message;
    body.wParam = wParam;
    body.lParam = lParam;
    if (!m_impl->Write(connection, EncodeMessage(FrameKind::Post, 0, body))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// callId is returned so the caller can Forget a call it stops waiting for.
std::shared_ptr<SentMessage> IpcService::StartSend(DWORD window, UINT message, WPARAM wParam, LPARAM lParam,
                                                   uint32_t* callId) {
    MessageBody body;
    body.window = window;
    body.message = message;
    body.wParam = wParam;
    body.lParam = lParam;
    // The block goes out from the caller's memory, which is valid until we return.
    const BYTE* block = nullptr;
    uint32_t blockSize = 0;
    // A nonzero lParam is read as this process's COPYDATASTRUCT. The size is checked before
    // connecting. lParam crosses as 0, since the pointer means nothing to the peer, and a null
    // lpData or cbData of 0 sends an empty block. dwData keeps its low 32 bits.
    if (message == WM_COPYDATA && lParam) {
        const auto* source = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (source->cbData > kMaxCopyData) {
            LogLine("a WM_COPYDATA block of " + std::to_string(source->cbData) + " bytes is too large to send");
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        body.hasCopy = true;
        body.dwData = static_cast<uint32_t>(source->dwData);
        body.lParam = 0;
        if (source->lpData && source->cbData > 0) {
            block = static_cast<const BYTE*>(source->lpData);
            blockSize = source->cbData;
        }
    }
    auto connection = m_impl->Open(window);
    if (!connection)
        return nullptr;
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->message = message;
    *callId = m_impl->AddPending(sent, connection);
    if (!m_impl->Write(connection, EncodeMessageHead(FrameKind::Send, *callId, body, blockSize), block,
                       blockSize)) {
        m_impl->Forget(*callId);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return sent;
}

void IpcService::Forget(uint32_t callId) {
    m_impl->Forget(callId);
}

// Open fails when the block has no owner or the owner's socket refuses, which gives false.
bool IpcService::IsRemoteWindow(DWORD window) {
    auto connection = m_impl->Open(window);
    if (!connection)
        return false;
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    const uint32_t callId = m_impl->AddPending(sent, connection);
    if (!m_impl->Write(connection, EncodeQuery(callId, window))) {
        m_impl->Forget(callId);
        return false;
    }
    // Waits at most kQueryTimeoutMs for the answer.
    WaitForObjectsOr(0, nullptr, FALSE, kQueryTimeoutMs, [&] { return sent->done; });
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        // Answered: true only when the peer reported the window. A connection that closed
        // meanwhile marks the call failed, which gives false.
        if (sent->done)
            return !sent->failed && sent->result != 0;
    }
    // Alive, but not answering in time: its windows still count as there.
    m_impl->Forget(callId);
    return true;
}

std::string IpcService::FolderPath() {
    return m_impl->FolderPath();
}

void IpcService::UseFolder(const std::string& path) {
    m_impl->UseFolder(path);
}

void IpcService::Stop() {
    m_impl->Stop();
}

} // namespace platform::user::ipc

namespace platform {

// Starts the service as a side effect.
std::string IpcFolderPath() {
    return user::ipc::IpcService::Get().FolderPath();
}

void SetIpcFolderForTests(const std::string& path) {
    user::ipc::IpcService::Get().UseFolder(path);
}

void SetIpcPeerUserForTests(long uid) {
    user::ipc::g_peerUser.store(uid);
}

// Compared with the user set for tests, or with this process's effective uid while that is
// negative.
bool IsIpcPeerAllowed(unsigned long uid) {
    const long expected = user::ipc::g_peerUser.load();
    return uid == (expected < 0 ? static_cast<unsigned long>(geteuid()) : static_cast<unsigned long>(expected));
}

} // namespace platform
