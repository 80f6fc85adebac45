/*
 * Implements the layer's Win32 file calls on POSIX: each path is converted with ToDiskPath, each
 * failure is turned into a Win32 error stored through SetLastError, and Windows rules are kept
 * where POSIX differs, such as refusing to delete read-only files or to overwrite with MoveFile.
 * FindFirstFile reads a whole folder into a sorted snapshot and stores it in a mutex-guarded map
 * keyed by the snapshot's address. FindNextFile and FindClose reach it only through that map, so a
 * search starts with FindFirstFile and ends with FindClose.
 */
#include "platform/base/File.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "platform/base/Gbk.h"
#include "platform/base/Path.h"

namespace platform {

// Any errno not listed, EACCES and EPERM among them, is reported as ERROR_ACCESS_DENIED.
DWORD ErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

FILE* OpenFile(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr)
        return nullptr;
    // Windows' text-mode flag means nothing here.
    std::string flags = mode;
    std::erase(flags, 't');
    return fopen(ToDiskPath(path).c_str(), flags.c_str());
}

int CreateDiskFileBeside(const std::string& diskPath, std::string& temporaryDiskPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name is the target plus ".~", the process id and a counter shared by all threads, so
        // processes and threads pick different names. Example: "data.bin" in process 42 first
        // tries "data.bin.~42-0".
        temporaryDiskPath = diskPath + ".~" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        // O_EXCL makes creation fail instead of reusing an existing file; only that clash is
        // retried, and any other error returns -1 at once with errno set.
        const int fd = open(temporaryDiskPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

FILE* CreateFileBeside(const char* path, std::string& temporary) {
    if (path == nullptr)
        return nullptr;
    std::string disk;
    const int fd = CreateDiskFileBeside(ToDiskPath(path), disk);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, "wb");
    // On a stream failure the descriptor is closed and the new file unlinked, so no empty file is
    // left; temporary is written only on success.
    if (file == nullptr) {
        close(fd);
        unlink(disk.c_str());
        return nullptr;
    }
    // The name handed back is in the layer's path form, converted from the disk name.
    temporary = FromDiskPath(disk);
    return file;
}

bool IsSameFile(const char* first, const char* second) {
    if (first == nullptr || second == nullptr)
        return false;
    struct stat a;
    struct stat b;
    // Device and inode together identify a file, so two spellings or two hard links of one file
    // compare equal; stat follows links, and a missing path makes the answer false.
    return stat(ToDiskPath(first).c_str(), &a) == 0 && stat(ToDiskPath(second).c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace platform

namespace {

bool IsReadOnly(const struct stat& info) {
    // Only the owner's write bit decides, whatever the group and other bits say.
    return (info.st_mode & S_IWUSR) == 0;
}

DWORD AttributesOf(const struct stat& info) {
    // Anything that is not a folder is reported as an archive file.
    DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (IsReadOnly(info))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

// Windows tells a missing file (its folder exists) from a missing folder.
DWORD MissingError(const std::string& diskPath) {
    size_t separator = diskPath.find_last_of('/');
    // The parent keeps its trailing slash, and a path without a slash checks the current folder.
    // Example: "a/b/c.txt" tests "a/b/", and "/x" tests "/".
    std::string parent = separator == std::string::npos ? "." : diskPath.substr(0, separator + 1);
    struct stat info;
    return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                     : ERROR_PATH_NOT_FOUND;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

BOOL FailFromErrno(int error, const std::string& diskPath) {
    // Only ENOENT needs the extra look at the parent; every other errno maps directly.
    return Fail(error == ENOENT ? MissingError(diskPath) : platform::ErrorFromErrno(error));
}

// Stat of a disk path; answers the Win32 error of a failure, or ERROR_SUCCESS.
DWORD StatPath(const std::string& diskPath, struct stat& info) {
    if (stat(diskPath.c_str(), &info) == 0)
        return ERROR_SUCCESS;
    int error = errno;
    return error == ENOENT ? MissingError(diskPath) : platform::ErrorFromErrno(error);
}

FILETIME ToFileTime(const timespec& time) {
    // 100-nanosecond steps since 1601-01-01.
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
    FILETIME result;
    if (time.tv_sec < -kSecondsFrom1601To1970)
        return result;
    // Example: the Unix epoch, tv_sec 0 and tv_nsec 0, gives 116444736000000000 ticks.
    uint64_t ticks = static_cast<uint64_t>(time.tv_sec + kSecondsFrom1601To1970) * 10000000ULL +
                     static_cast<uint64_t>(time.tv_nsec) / 100;
    result.dwLowDateTime = static_cast<DWORD>(ticks);
    result.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return result;
}

// The characters of a GBK text, each one or two bytes.
std::vector<std::string_view> GbkChars(std::string_view text) {
    std::vector<std::string_view> chars;
    // Each step advances by one character's length, so a two-byte character always stays in one
    // entry.
    for (size_t pos = 0; pos < text.size();) {
        size_t length = platform::GbkCharLength(text.substr(pos));
        chars.push_back(text.substr(pos, length));
        pos += length;
    }
    return chars;
}

// Whether a name matches a pattern of '*' (any characters) and '?' (one
// character), without regard to case; as on Windows a trailing ".*" also
// matches a name without an extension ("*.*" matches "README").
bool MatchesPattern(std::string_view pattern, std::string_view name) {
    std::vector<std::string_view> p = GbkChars(pattern);
    std::vector<std::string_view> n = GbkChars(name);
    size_t pi = 0;
    size_t ni = 0;
    size_t star = std::string_view::npos;
    size_t starName = 0;
    // Greedy matching with one remembered star: on a mismatch the last '*' takes one more name
    // character and matching resumes after it. Example: "*.txt" against "a.b.txt" first pairs the
    // dot with the first ".", fails at "b", and succeeds once the star has taken "a.b".
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == "?" || platform::GbkEqualsNoCase(p[pi], n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == "*") {
            star = pi++;
            starName = ni;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            ni = ++starName;
        } else {
            return false;
        }
    }
    if (pi + 1 < p.size() && p[pi] == "." && p[pi + 1] == "*")
        ++pi;
    // Trailing stars match an empty rest, so "abc*" matches "abc".
    while (pi < p.size() && p[pi] == "*")
        ++pi;
    return pi == p.size();
}

bool HasWildcards(std::string_view pattern) {
    return platform::GbkFind(pattern, '*') != std::string_view::npos ||
           platform::GbkFind(pattern, '?') != std::string_view::npos;
}

struct FindState {
    std::vector<WIN32_FIND_DATA> entries;
    // Index of the entry that FindNextFile returns next; FindFirstFile has already handed out
    // entry 0.
    size_t next = 0;
};

std::mutex& FindLock() {
    // One lock guards every use of the map below.
    static std::mutex lock;
    return lock;
}

// Open searches by handle; the handle is the state's address, checked here
// before use so that a stale or foreign handle is refused, not followed.
std::unordered_map<HANDLE, std::unique_ptr<FindState>>& Finds() {
    static std::unordered_map<HANDLE, std::unique_ptr<FindState>> finds;
    return finds;
}

} // namespace

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    if (path == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string disk = platform::ToDiskPath(path);
    // 0777 is narrowed by the process umask; a missing parent gives ERROR_PATH_NOT_FOUND, as on
    // Windows.
    if (mkdir(disk.c_str(), 0777) != 0)
        return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : platform::ErrorFromErrno(errno));
    return TRUE;
}

BOOL RemoveDirectory(LPCSTR path) {
    if (path == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string disk = platform::ToDiskPath(path);
    // A folder that is not empty maps to ERROR_DIR_NOT_EMPTY through ErrorFromErrno.
    if (rmdir(disk.c_str()) != 0)
        return FailFromErrno(errno, disk);
    return TRUE;
}

BOOL DeleteFile(LPCSTR path) {
    if (path == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string disk = platform::ToDiskPath(path);
    struct stat info;
    // lstat looks at the path itself, so a symbolic link is removed as a file, its target
    // untouched, and the read-only test is not applied to it.
    if (lstat(disk.c_str(), &info) != 0)
        return FailFromErrno(errno, disk);
    // Windows deletes neither a folder nor a read-only file this way.
    if (S_ISDIR(info.st_mode) || (!S_ISLNK(info.st_mode) && IsReadOnly(info)))
        return Fail(ERROR_ACCESS_DENIED);
    if (unlink(disk.c_str()) != 0)
        return FailFromErrno(errno, disk);
    return TRUE;
}

BOOL CopyFile(LPCSTR existing, LPCSTR target, BOOL failIfExists) {
    if (existing == nullptr || target == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string from = platform::ToDiskPath(existing);
    std::string to = platform::ToDiskPath(target);
    struct stat source;
    // The source is checked first, so a missing source is reported ahead of any problem with the
    // target.
    if (DWORD error = StatPath(from, source); error != ERROR_SUCCESS)
        return Fail(error);
    if (S_ISDIR(source.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    struct stat existingTarget;
    // An existing target is refused when failIfExists is set, when it is a folder or read-only, or
    // when it is the source itself; otherwise it is truncated below.
    if (stat(to.c_str(), &existingTarget) == 0) {
        if (failIfExists)
            return Fail(ERROR_FILE_EXISTS);
        if (S_ISDIR(existingTarget.st_mode) || IsReadOnly(existingTarget))
            return Fail(ERROR_ACCESS_DENIED);
        if (existingTarget.st_dev == source.st_dev && existingTarget.st_ino == source.st_ino)
            return Fail(ERROR_ACCESS_DENIED); // copying a file onto itself would empty it
    }
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return FailFromErrno(errno, from);
    // O_TRUNC drops an existing target's old content; a new target starts with 0666 narrowed by
    // umask and gets the source's mode after the copy.
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        int error = errno;
        close(in);
        return FailFromErrno(error, to);
    }
    bool ok = true;
    std::vector<char> buffer(65536);
    for (;;) {
        ssize_t got = read(in, buffer.data(), buffer.size());
        // Interrupted reads are retried; a read of 0 ends the file, and any other negative result
        // ends the copy as a failure.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        // write may take fewer bytes than asked, so the loop resumes from done until the chunk is
        // out; a write of 0 counts as failure.
        for (ssize_t done = 0; ok && done < got;) {
            ssize_t put = write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            ok = put > 0;
            done += put;
        }
        if (!ok)
            break;
    }
    // errno is saved before fchmod and close can change it, so the reported error is that of the
    // failed read or write.
    int error = errno;
    // Windows copies the attributes with the data: a read-only file stays so.
    fchmod(out, source.st_mode & 07777);
    close(in);
    // A failing close can mean unwritten data, so it turns a copy that had succeeded into a
    // failure.
    if (close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        // A failed copy removes the partial target.
        unlink(to.c_str());
        return Fail(platform::ErrorFromErrno(error));
    }
    return TRUE;
}

BOOL MoveFile(LPCSTR existing, LPCSTR target) {
    return MoveFileEx(existing, target, 0);
}

BOOL MoveFileEx(LPCSTR existing, LPCSTR target, DWORD flags) {
    // Only MOVEFILE_REPLACE_EXISTING is accepted; any other flag bit is refused before the file
    // system is touched.
    if (existing == nullptr || target == nullptr || (flags & ~DWORD{MOVEFILE_REPLACE_EXISTING}) != 0)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string from = platform::ToDiskPath(existing);
    std::string to = platform::ToDiskPath(target);
    struct stat info;
    if (lstat(from.c_str(), &info) != 0)
        return FailFromErrno(errno, from);
    // lstat tests the target path itself, so a link at the target is judged as a link, not by what
    // it points to.
    if (lstat(to.c_str(), &info) == 0) {
        // Unlike rename, MoveFile never replaces an existing target; the
        // replacing form, as on Windows, neither a folder nor a read-only file.
        if (!(flags & MOVEFILE_REPLACE_EXISTING))
            return Fail(ERROR_ALREADY_EXISTS);
        if (S_ISDIR(info.st_mode) || (!S_ISLNK(info.st_mode) && IsReadOnly(info)))
            return Fail(ERROR_ACCESS_DENIED);
    }
    // rename replaces an existing target in one step; an ENOENT here is classified by the target's
    // parent folder.
    if (rename(from.c_str(), to.c_str()) != 0)
        return FailFromErrno(errno, to);
    return TRUE;
}

DWORD GetFileAttributes(LPCSTR path) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info;
    if (DWORD error = StatPath(platform::ToDiskPath(path), info); error != ERROR_SUCCESS) {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    }
    // stat follows links, so a link reports its target's attributes.
    return AttributesOf(info);
}

BOOL SetFileAttributes(LPCSTR path, DWORD attributes) {
    if (path == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string disk = platform::ToDiskPath(path);
    struct stat info;
    if (DWORD error = StatPath(disk, info); error != ERROR_SUCCESS)
        return Fail(error);
    mode_t mode = info.st_mode & 07777;
    // Setting read-only clears all three write bits, clearing it restores only the owner's.
    // Example: mode 0664 becomes 0444, and back again 0644. Attribute bits other than
    // FILE_ATTRIBUTE_READONLY are ignored.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (chmod(disk.c_str(), mode) != 0)
        return FailFromErrno(errno, disk);
    return TRUE;
}

HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data) {
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string_view text = pattern;
    // The folder part keeps its trailing separator, so disk names are formed by appending entry
    // names.
    size_t separator = platform::FindLastSeparator(text);
    std::string_view folder =
        separator == std::string_view::npos ? std::string_view() : text.substr(0, separator + 1);
    std::string_view namePattern = separator == std::string_view::npos ? text : text.substr(separator + 1);
    // A pattern that ends with a separator names no file, as on Windows.
    if (namePattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // A pattern without a folder searches the current folder.
    std::string diskFolder = folder.empty() ? "./" : platform::ToDiskPath(folder);
    DIR* dir = opendir(diskFolder.c_str());
    if (dir == nullptr) {
        // Every opendir failure, whatever its errno, is reported as ERROR_PATH_NOT_FOUND.
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    bool wildcards = HasWildcards(namePattern);
    auto state = std::make_unique<FindState>();
    while (dirent* entry = readdir(dir)) {
        std::string name = platform::FromDiskPath(entry->d_name);
        // Names that would not fit a MAX_PATH buffer with their terminator are left out instead of
        // being cut.
        if (name.size() >= MAX_PATH || !MatchesPattern(namePattern, name))
            continue;
        // Without wildcards Windows names only the entry itself, never "."
        // or ".." of the folder.
        if (!wildcards && (name == "." || name == ".."))
            continue;
        std::string diskName = diskFolder + entry->d_name;
        struct stat info;
        // stat follows links; when a link's target is missing, lstat still lists the link itself.
        if (stat(diskName.c_str(), &info) != 0 && lstat(diskName.c_str(), &info) != 0)
            continue;
        WIN32_FIND_DATA found;
        found.dwFileAttributes = AttributesOf(info);
        found.ftCreationTime = ToFileTime(info.st_mtim);
        found.ftLastAccessTime = ToFileTime(info.st_atim);
        found.ftLastWriteTime = ToFileTime(info.st_mtim);
        if (!S_ISDIR(info.st_mode)) {
            auto size = static_cast<uint64_t>(info.st_size);
            found.nFileSizeHigh = static_cast<DWORD>(size >> 32);
            found.nFileSizeLow = static_cast<DWORD>(size);
        }
        platform::GbkCopyTerminated(found.cFileName, sizeof found.cFileName, name);
        state->entries.push_back(found);
    }
    closedir(dir);
    // An empty result opens no handle, so FindClose is needed only after a successful call.
    if (state->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Windows lists "." and ".." first, then the names in their upper-case
    // order; a fixed order also keeps results the same from run to run.
    auto rank = [](const WIN32_FIND_DATA& d) {
        std::string_view name = d.cFileName;
        return name == "." ? 0 : name == ".." ? 1 : 2;
    };
    std::sort(state->entries.begin(), state->entries.end(),
              [&](const WIN32_FIND_DATA& a, const WIN32_FIND_DATA& b) {
                  if (rank(a) != rank(b))
                      return rank(a) < rank(b);
                  // Within one rank the names compare after case folding, so case does not affect
                  // the order.
                  return platform::GbkFoldCase(a.cFileName) < platform::GbkFoldCase(b.cFileName);
              });
    *data = state->entries[0];
    state->next = 1;
    // The snapshot's address is the handle; moving the unique_ptr into the map leaves the object
    // in place, so the address stays valid until FindClose erases it.
    HANDLE handle = state.get();
    // Only the insertion needs the lock: no other thread can reach the snapshot while it is built.
    std::lock_guard lock(FindLock());
    Finds().emplace(handle, std::move(state));
    return handle;
}

BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data) {
    std::lock_guard lock(FindLock());
    auto it = Finds().find(find);
    // An unknown handle is refused before data is checked, so a closed handle reports
    // ERROR_INVALID_HANDLE even with null data.
    if (it == Finds().end())
        return Fail(ERROR_INVALID_HANDLE);
    if (data == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    FindState& state = *it->second;
    // Entries come from the snapshot, so files created or removed after FindFirstFile do not show.
    if (state.next >= state.entries.size())
        return Fail(ERROR_NO_MORE_FILES);
    *data = state.entries[state.next++];
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    std::lock_guard lock(FindLock());
    // Erasing frees the snapshot; a second FindClose on the same handle finds nothing and fails.
    if (Finds().erase(find) == 0)
        return Fail(ERROR_INVALID_HANDLE);
    return TRUE;
}
