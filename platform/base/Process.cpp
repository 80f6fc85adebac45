/*
 * Starts programs through posix_spawn and tracks each one as a ProcessObject, a waitable that is
 * signalled once the program has ended. CreateProcess passes the whole command line as the child's
 * argv[1] and the show state in QORV_SHOW_WINDOW. A detached Reap thread waits for the child and
 * fills in its exit code under WaitLock, and both handles it returns point to that one object.
 * GetCommandLine builds its line on first use from /proc/self/cmdline unless
 * SetCommandLineFromArgs has already set it. TerminateProcess records its code before sending
 * SIGKILL so that Reap can report that code.
 */
#include "platform/base/Process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/base/Path.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"

// The process's own environment, passed on to the child when CreateProcess is given no environment
// block.
extern char** environ;

namespace platform {

namespace {

// The environment variable that carries the show state to a started program.
constexpr char kShowWindowVariable[] = "QORV_SHOW_WINDOW";

// A started program as a waitable object: signalled once it has ended and
// been reaped. Its fields are guarded by the wait lock.
class ProcessObject final : public Waitable {
public:
    bool IsSignaled() const override { return finished; }

    pid_t pid = 0;
    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
    // Reap uses this only when the status shows death by SIGKILL, so a program that exited on its
    // own before the kill arrived keeps its own status.
    std::optional<DWORD> terminateCode; // set by TerminateProcess
};

std::mutex g_commandLineLock;
std::string g_commandLine;
// Kept apart from the string because an empty line is a valid result (no arguments), so emptiness
// cannot mean "not read yet".
bool g_commandLineSet = false;

// An empty argument is quoted too, so it comes out as "" and is not lost between the blanks.
bool NeedsQuotes(const std::string& argument) {
    return argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
}

// An argument quoted as a Windows program's command line quotes it: a quote
// inside is escaped with a backslash, and so are the backslashes before it.
std::string Quote(const std::string& argument) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
        } else if (c == '"') {
            out.append(backslashes + 1, '\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        out += c;
    }
    out.append(backslashes, '\\');
    return out + "\"";
}

std::string CommandLineOfThisProcess() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    size_t start = 0;
    // The arguments are NUL-separated and the last one ends in a NUL; the loop stops at the end of
    // the data, so that final NUL adds no empty argument.
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    // argv[0], the program's own path, is skipped by CommandLineFromArgs, which starts at index 1.
    return CommandLineFromArgs(static_cast<int>(argv.size()), argv.data());
}

bool EndsWithExe(const std::string& path) {
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".exe";
}

// The first word of a command line: up to the closing quote when it starts
// with one, else up to the first blank or tab.
std::string FirstWord(const char* commandLine) {
    // A line that is empty or all blanks gives an empty word, and an unclosed quote takes the rest
    // of the line.
    std::string line(commandLine);
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
        return std::string();
    if (line[start] == '"') {
        const size_t end = line.find('"', start + 1);
        return line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    }
    const size_t end = line.find_first_of(" \t", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The program's file on disk, or an empty string with the error set.
std::string FindProgram(const std::string& clientPath) {
    // The name without ".exe" is tried only when the name as given is missing; for example
    // "Game.EXE" falls back to "Game". A folder, or a file without execute permission, fails as
    // access denied rather than not found.
    std::string disk = ToDiskPath(clientPath);
    struct stat info;
    if (stat(disk.c_str(), &info) != 0 && EndsWithExe(clientPath))
        disk = ToDiskPath(clientPath.substr(0, clientPath.size() - 4));
    if (stat(disk.c_str(), &info) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return std::string();
    }
    if (!S_ISREG(info.st_mode) || access(disk.c_str(), X_OK) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return std::string();
    }
    return disk;
}

// The started program's environment: the given block ("A=B\0C=D\0\0") or our
// own, without our show state, plus the one asked for.
std::vector<std::string> ChildEnvironment(const void* block, const STARTUPINFO* startup) {
    // An inherited QORV_SHOW_WINDOW is always dropped, so a child gets a show state only when this
    // caller's STARTUPINFO asks for one.
    std::vector<std::string> entries;
    const std::string prefix = std::string(kShowWindowVariable) + "=";
    auto keep = [&](const char* entry) {
        if (std::strncmp(entry, prefix.c_str(), prefix.size()) != 0)
            entries.emplace_back(entry);
    };
    if (block) {
        // The block ends at the first empty entry, the second NUL of the final "\0\0".
        for (const char* entry = static_cast<const char*>(block); *entry; entry += std::strlen(entry) + 1)
            keep(entry);
    } else {
        for (char** entry = environ; entry && *entry; ++entry)
            keep(*entry);
    }
    if (startup && (startup->dwFlags & STARTF_USESHOWWINDOW))
        entries.push_back(prefix + std::to_string(startup->wShowWindow));
    return entries;
}

DWORD SpawnError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        // Every other spawn error, such as a file the system cannot execute, is reported as a bad
        // executable.
        return ERROR_BAD_EXE_FORMAT;
    }
}

// Waits for the program to end on a thread of its own and signals the object.
void Reap(std::shared_ptr<ProcessObject> process) {
    // This shared_ptr keeps the object alive after every handle to it is closed, until the child
    // has been reaped.
    int status = 0;
    while (waitpid(process->pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> guard(WaitLock());
    // For example, TerminateProcess(h, 7) gives 7, exit(3) gives 3, and death by SIGTERM (15)
    // gives 143.
    if (process->terminateCode && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        process->exitCode = *process->terminateCode;
    else if (WIFEXITED(status))
        process->exitCode = static_cast<DWORD>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        process->exitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
    else
        process->exitCode = 0;
    // Both fields are set under the wait lock, so a waiter that sees finished also sees the final
    // exitCode.
    process->finished = true;
    NotifyAll();
}

std::shared_ptr<ProcessObject> LookupProcess(HANDLE handle) {
    // A handle to an object of another kind fails the cast and is reported as invalid, the same as
    // an unknown handle.
    auto process = std::dynamic_pointer_cast<ProcessObject>(LookupHandle(handle));
    if (!process)
        SetLastError(ERROR_INVALID_HANDLE);
    return process;
}

} // namespace

std::string CommandLineFromArgs(int argc, const char* const* argv) {
    // A single argument comes back byte for byte with no quoting; this is how the line that
    // CreateProcess passes as argv[1] reaches the child unchanged. With no arguments the line is
    // empty.
    if (argc == 2)
        return argv[1] ? argv[1] : "";
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] ? argv[i] : "";
        if (i > 1)
            line += ' ';
        // Example: the arguments `a b` and `c` give "a b" c.
        line += NeedsQuotes(argument) ? Quote(argument) : argument;
    }
    return line;
}

void SetCommandLineFromArgs(int argc, char** argv) {
    std::lock_guard<std::mutex> guard(g_commandLineLock);
    g_commandLine = CommandLineFromArgs(argc, argv);
    g_commandLineSet = true;
}

} // namespace platform

BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                   DWORD, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFO startupInfo,
                   LPPROCESS_INFORMATION processInformation) {
    // With both names missing there is no program to look for.
    if ((!applicationName || !*applicationName) && (!commandLine || !*commandLine)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string program = (applicationName && *applicationName) ? std::string(applicationName)
                                                                        : platform::FirstWord(commandLine);
    const std::string disk = platform::FindProgram(program);
    if (disk.empty())
        return FALSE;
    const std::string line = commandLine ? std::string(commandLine) : program;

    // The child's argv[0] is the disk path, so an empty line gives the child argc 1 and therefore
    // an empty command line.
    std::vector<char*> argv{const_cast<char*>(disk.c_str())};
    if (!line.empty())
        argv.push_back(const_cast<char*>(line.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environmentEntries = platform::ChildEnvironment(environment, startupInfo);
    std::vector<char*> envp;
    // envp points into environmentEntries, which must not change until posix_spawn returns.
    for (std::string& entry : environmentEntries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string folder;
    if (currentDirectory && *currentDirectory) {
        folder = platform::ToDiskPath(currentDirectory);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    pid_t pid = 0;
    const int error = posix_spawn(&pid, disk.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        SetLastError(platform::SpawnError(error));
        return FALSE;
    }

    auto process = std::make_shared<platform::ProcessObject>();
    process->pid = pid;
    std::thread(platform::Reap, process).detach();
    // Both handles name the same object, and the thread id is the process id. When the caller does
    // not want them they are closed at once; the reaper still holds the object.
    HANDLE first = platform::RegisterHandle(process);
    HANDLE second = platform::RegisterHandle(process);
    if (processInformation) {
        processInformation->hProcess = first;
        processInformation->hThread = second;
        processInformation->dwProcessId = static_cast<DWORD>(pid);
        processInformation->dwThreadId = static_cast<DWORD>(pid);
    } else {
        CloseHandle(first);
        CloseHandle(second);
    }
    return TRUE;
}

LPSTR GetCommandLine() {
    std::lock_guard<std::mutex> guard(platform::g_commandLineLock);
    // The line is built once, under the lock, on the first call if main() never set it.
    if (!platform::g_commandLineSet) {
        platform::g_commandLine = platform::CommandLineOfThisProcess();
        platform::g_commandLineSet = true;
    }
    // This pointer stays valid until a later SetCommandLineFromArgs replaces the string.
    return platform::g_commandLine.data();
}

void GetStartupInfo(LPSTARTUPINFO startupInfo) {
    if (!startupInfo)
        return;
    *startupInfo = STARTUPINFO{};
    // Read once: the variable belongs to the moment the process started.
    static const std::optional<WORD> show = []() -> std::optional<WORD> {
        const char* value = std::getenv(platform::kShowWindowVariable);
        if (!value || !*value)
            return std::nullopt;
        // A value that is not a number turns into show state 0.
        return static_cast<WORD>(std::atoi(value));
    }();
    if (show) {
        startupInfo->dwFlags = STARTF_USESHOWWINDOW;
        startupInfo->wShowWindow = *show;
    }
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
    auto process = platform::LookupProcess(handle);
    // A null exitCode pointer is also reported as an invalid handle.
    if (!process || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    *exitCode = process->finished ? process->exitCode : STILL_ACTIVE;
    return TRUE;
}

BOOL TerminateProcess(HANDLE handle, UINT exitCode) {
    auto process = platform::LookupProcess(handle);
    if (!process)
        return FALSE;
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    // Not yet reaped, so the id still names our child and no other process.
    if (process->finished || process->terminateCode) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    process->terminateCode = exitCode;
    kill(process->pid, SIGKILL);
    return TRUE;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

DWORD GetProcessId(HANDLE handle) {
    auto process = platform::LookupProcess(handle);
    // Returns 0, with ERROR_INVALID_HANDLE set, for a handle that does not name a process.
    return process ? static_cast<DWORD>(process->pid) : 0;
}
