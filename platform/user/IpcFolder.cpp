/*
 * Sets up the per-user rendezvous folder, hands out window id blocks under an exclusive flock on
 * the "ids" file, and resolves a block to the socket of the process that owns it. Open must
 * succeed first: it stores the path, and AllocateBlock and OwnerBlock answer 0 while it is empty.
 * AllocateBlock locks the file, lets TakeBlock pick and record the next block, runs the caller's
 * naming callback while the lock is still held, then releases the lock by closing the file.
 * SweepStale and OwnerBlock read the "<block>.sock" names those callbacks create: a socket for a
 * first block, a symbolic link for each further one.
 */
#include "platform/user/IpcFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/user/Ipc.h"

namespace platform::user::ipc {

namespace {

// Atomic so that one thread can set the sink while another logs without a data race; null means
// standard error.
std::atomic<void (*)(const char*)> g_logSink{nullptr};

// Holds the next free block number as four little-endian bytes at offset 0.
constexpr char kIdsFile[] = "ids";
constexpr char kSocketSuffix[] = ".sock";

// Low byte first, the order TakeBlock writes the file in.
uint32_t Read32(const BYTE* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Whether a Unix socket at the path accepts connections now.
bool Listens(const std::string& path) {
    // Non-blocking, so a socket whose backlog is full answers EAGAIN at once instead of making the
    // sweep wait.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true; // cannot tell: keep it
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Cut to fit sun_path; Open only accepts folders short enough that a socket name fits whole.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = errno;
    close(fd);
    // Only ECONNREFUSED and ENOENT mean nobody listens; any other failure, such as EAGAIN on a
    // full backlog, keeps the socket.
    return result == 0 || (error != ECONNREFUSED && error != ENOENT);
}

// The block number of a name "<block>.sock", 0 for any other name.
DWORD BlockOfName(const std::string& name) {
    // Examples: "123.sock" gives 123; "ids", ".sock", "12a.sock" and "-1.sock" give 0, as does
    // "0.sock", so 0 never names a block.
    const size_t suffix = std::strlen(kSocketSuffix);
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kSocketSuffix) != 0)
        return 0;
    DWORD block = 0;
    for (size_t i = 0; i + suffix < name.size(); ++i) {
        // Testing the limit before multiplying keeps block * 10 from wrapping: any value below
        // 2^24 times 10 still fits in 32 bits.
        if (name[i] < '0' || name[i] > '9' || block >= kBlockLimit)
            return 0;
        block = block * 10 + static_cast<DWORD>(name[i] - '0');
    }
    return block < kBlockLimit ? block : 0;
}

} // namespace

// The sink gets the bare line; standard error gets it with an "ipc: " prefix and a newline.
void LogLine(const std::string& line) {
    if (auto sink = g_logSink.load()) {
        sink(line.c_str());
        return;
    }
    std::fprintf(stderr, "ipc: %s\n", line.c_str());
}

// An empty variable counts as unset; the /tmp fallback carries the effective uid so each user gets
// a folder of their own.
std::string IpcFolder::DefaultPath() {
    if (const char* folder = std::getenv("QORV_IPC_DIR"); folder && *folder)
        return folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/qorv";
    return "/tmp/qorv-" + std::to_string(geteuid());
}

// m_path is cleared first, so any failure leaves the folder unusable rather than pointing at the
// previous one.
bool IpcFolder::Open(const std::string& path) {
    m_path.clear();
    // Room for "/<block>.sock" in a socket address.
    if (path.empty() || path.size() + 16 >= sizeof(sockaddr_un::sun_path)) {
        LogLine("the folder \"" + path + "\" cannot hold sockets; windows stay within this process");
        return false;
    }
    // An existing path is accepted here and vetted next; lstat refuses a symbolic link, and any
    // group or other permission bit refuses the folder.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        LogLine("cannot make the folder \"" + path + "\": " + std::strerror(errno));
        return false;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 077) != 0) {
        LogLine("the folder \"" + path + "\" is not a folder of this user closed to others; not used");
        return false;
    }
    m_path = path;
    return true;
}

// TakeBlock records the following number before fn runs, so a block whose fn fails stays used up
// in the file and the next caller starts after it.
DWORD IpcFolder::AllocateBlock(const std::function<bool(DWORD block)>& fn) const {
    if (m_path.empty())
        return 0;
    const std::string file = m_path + "/" + kIdsFile;
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LogLine("cannot open \"" + file + "\": " + std::strerror(errno));
        return 0;
    }
    int locked;
    // Only EINTR is retried; any other flock failure gives block 0 without touching the file.
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    DWORD block = locked == 0 ? TakeBlock(fd) : 0;
    if (block && !fn(block))
        block = 0;
    // Closing the only descriptor of this open file releases the flock.
    close(fd); // lets the lock go
    return block;
}

// A missing, short or out-of-range file starts at kFirstBlock (256, the block of id 0x10000).
DWORD IpcFolder::TakeBlock(int fd) const {
    BYTE bytes[4] = {};
    DWORD next = kFirstBlock;
    if (pread(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes))
        next = Read32(bytes);
    if (next < kFirstBlock || next >= kBlockLimit)
        next = kFirstBlock;
    // After a wrap, blocks whose owner may still run are skipped.
    DWORD block = next;
    struct stat info;
    // Any name at all on a block's path marks it taken. Example: the file says 300 and 300.sock
    // exists but 301.sock does not, so 301 is returned and 302 written. tried stops the loop after
    // kBlockLimit checks, more than the blocks there are.
    for (DWORD tried = 0; lstat(SocketPath(block).c_str(), &info) == 0; ++tried) {
        if (tried >= kBlockLimit) {
            LogLine("no free window id block is left");
            return 0;
        }
        block = block + 1 < kBlockLimit ? block + 1 : kFirstBlock;
    }
    // After the last block, kBlockLimit - 1, the count returns to kFirstBlock.
    next = block + 1 < kBlockLimit ? block + 1 : kFirstBlock;
    const BYTE out[4] = {static_cast<BYTE>(next), static_cast<BYTE>(next >> 8), static_cast<BYTE>(next >> 16),
                         static_cast<BYTE>(next >> 24)};
    if (pwrite(fd, out, sizeof out, 0) != static_cast<ssize_t>(sizeof out)) {
        LogLine(std::string("cannot write the window id file: ") + std::strerror(errno));
        return 0;
    }
    return block;
}

// Names are read in full before anything is removed, so unlinking does not disturb the directory
// walk.
void IpcFolder::SweepStale() const {
    DIR* dir = opendir(m_path.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        if (BlockOfName(entry->d_name))
            names.push_back(entry->d_name);
    closedir(dir);
    // Sockets first, so that the links to a removed socket go in the same sweep.
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& name : names) {
            const std::string path = m_path + "/" + name;
            struct stat info;
            if (lstat(path.c_str(), &info) != 0)
                continue;
            // Pass 0 removes sockets that nobody accepts on. Pass 1 removes links whose target no
            // longer resolves, including those pass 0 has just orphaned. Entries of any other type
            // are left alone.
            if (pass == 0 && S_ISSOCK(info.st_mode) && !Listens(path))
                unlink(path.c_str());
            else if (pass == 1 && S_ISLNK(info.st_mode) && stat(path.c_str(), &info) != 0)
                unlink(path.c_str());
        }
    }
}

// Decimal with no padding, the form BlockOfName reads back.
std::string IpcFolder::SocketPath(DWORD block) const {
    return m_path + "/" + std::to_string(block) + kSocketSuffix;
}

// A socket owns its own block. A link's target, such as "256.sock" as NewWindowId writes it, is
// read (at most 63 bytes) and parsed; the target is not checked for existence. A missing name, any
// other file type or a block out of range gives 0.
DWORD IpcFolder::OwnerBlock(DWORD block) const {
    if (m_path.empty() || block < kFirstBlock || block >= kBlockLimit)
        return 0;
    const std::string path = SocketPath(block);
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return 0;
    if (S_ISSOCK(info.st_mode))
        return block;
    if (!S_ISLNK(info.st_mode))
        return 0;
    char target[64] = {};
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return 0;
    return BlockOfName(std::string(target, static_cast<size_t>(length)));
}

} // namespace platform::user::ipc

namespace platform {

// Null goes back to standard error, the case LogLine checks for.
void SetIpcLogForTests(void (*sink)(const char* line)) {
    user::ipc::g_logSink.store(sink);
}

} // namespace platform
