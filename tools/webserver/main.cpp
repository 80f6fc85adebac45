// qorv_webserver: the run's web server (README: "Web server"). Serves the
// files of a folder on 127.0.0.1; the first line of standard output names
// the port.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/webserver/PageServer.h"

namespace {

// Prints the usage and answers exit code 2.
int Usage() {
    std::fprintf(stderr, "usage: qorv_webserver --root FOLDER [--port N] [--log FILE] [--stdin] [--timeout SECONDS]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string root, logPath;
    int port = 0;
    int timeoutSeconds = 0;
    bool readStdin = false;
    // Any unknown argument, or an option without its value, stops with the usage. atoi reads a
    // non-number as 0, so a bad --port asks for a free port and a bad --timeout means no limit.
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--root") && hasValue)
            root = argv[++i];
        else if (!std::strcmp(argv[i], "--port") && hasValue)
            port = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--log") && hasValue)
            logPath = argv[++i];
        else if (!std::strcmp(argv[i], "--timeout") && hasValue)
            timeoutSeconds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--stdin"))
            readStdin = true;
        else
            return Usage();
    }
    if (root.empty())
        return Usage();
    // The log goes to standard output unless --log names a file, which is then appended to.
    FILE* log = logPath.empty() ? stdout : std::fopen(logPath.c_str(), "a");
    if (!log) {
        std::fprintf(stderr, "qorv_webserver: cannot open the log %s\n", logPath.c_str());
        return 2;
    }
    CPageServer server(root, log);
    if (!server.Listen(port)) {
        std::fprintf(stderr, "qorv_webserver: cannot listen on port %d\n", port);
        return 3;
    }
    // With a file log, this line alone is printed, so the first line of standard output names the
    // port. With the log on standard output, the LISTEN line from Listen already comes first.
    if (log != stdout) {
        std::printf("LISTEN port=%d\n", server.Port());
        std::fflush(stdout);
    }
    // A timeout of 0 seconds gives 0 ms, which means no limit.
    const bool ended = server.Run(readStdin ? STDIN_FILENO : -1, timeoutSeconds * 1000);
    if (log != stdout)
        std::fclose(log);
    // 0 after "quit" or the end of input, 1 after a timeout. Earlier exits use 2 for usage or log
    // errors and 3 when the server cannot listen.
    return ended ? 0 : 1;
}
