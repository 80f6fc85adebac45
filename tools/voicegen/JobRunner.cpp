/*
 * Runs a list of commands as child processes, a bounded number at once. Start spawns one with its
 * standard output sent to /dev/null. RunCommands keeps the pool filled, reaps whichever child
 * ends, and keeps the failure that comes earliest in the list. Describe and ExitText only build
 * the text of that failure.
 */
#include "tools/voicegen/JobRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

extern char** environ;

namespace voicegen {

namespace {

std::string Describe(const Command& command) {
    // Joins the program and its arguments with single spaces, so {"lame", "-b", "128"} gives "lame
    // -b 128"; nothing is quoted.
    std::string text;
    for (const std::string& part : command)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

// Starts the command; its process id, or -1 with the reason.
pid_t Start(const Command& command, std::string* error) {
    if (command.empty()) {
        *error = "empty command";
        return -1;
    }
    // These pointers point into the command's own strings, so the command must outlive the spawn;
    // the list ends with the null that exec requires.
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp returns the error number instead of setting errno, which is why
    // strerror(failed) is used below.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        *error = "cannot start " + command[0] + ": " + std::strerror(failed);
        return -1;
    }
    return pid;
}

std::string ExitText(int status) {
    if (WIFEXITED(status))
        return "exited with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "ended";
}

} // namespace

bool RunCommands(const std::vector<Command>& commands, int workers, std::string* error) {
    if (workers < 1)
        workers = 1;
    std::map<pid_t, size_t> running;
    std::string failure;
    // Of the commands that failed, the one first in the list is reported, so
    // the message does not depend on which of the running ones ended first.
    size_t failedIndex = commands.size();
    size_t next = 0;
    // The loop goes on while children run, but it starts more only until a failure is recorded;
    // after that it only waits for those already running.
    while (running.size() > 0 || (failure.empty() && next < commands.size())) {
        while (failure.empty() && next < commands.size() && static_cast<int>(running.size()) < workers) {
            const pid_t pid = Start(commands[next], &failure);
            // When Start fails, its index is larger than that of any running command, so a running
            // one that fails later still replaces this failure as the one reported.
            if (pid > 0)
                running[pid] = next;
            else
                failedIndex = next;
            ++next;
        }
        if (running.empty())
            break;
        // Whichever command ends first; any other child is passed over.
        int status = 0;
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended < 0) {
            if (errno == EINTR)
                continue;
            failure = std::string("waiting for a command: ") + std::strerror(errno);
            break;
        }
        auto found = running.find(ended);
        if (found == running.end())
            continue;
        if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && found->second < failedIndex) {
            failure = Describe(commands[found->second]) + ": " + ExitText(status);
            failedIndex = found->second;
        }
        running.erase(found);
    }
    if (!failure.empty() && error != nullptr)
        *error = failure;
    return failure.empty();
}

} // namespace voicegen
