// The test game server (README: "Test game server"): listens on 127.0.0.1,
// answers the client's requests as its script says and logs each as a line.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "client/ChannelKey.h"
#include "tools/testserver/MJGameHandlers.h"
#include "tools/testserver/ServerScript.h"
#include "tools/testserver/TestServer.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: qorv_testserver [--port N] [--script FILE] [--log FILE] [--timeout SECONDS] "
                         "[--stdin] [--seed S] [--table] [--wall FILE]\n");
    return 2;
}

// A line of standard input: an action of the script for every client, or quit.
void RunInputLine(CTestServer& server, const std::string& line) {
    if (line == "quit") {
        server.Stop();
        return;
    }
    ServerScript script;
    std::string error;
    if (!ServerScript::Parse("at 0 " + line, script, error) || script.timed.empty()) {
        server.Log().Line("ERROR input=%s what=%s", ServerLog::Quote(line).c_str(), ServerLog::Quote(error).c_str());
        return;
    }
    for (const int id : server.ClientIds())
        RunScriptAction(server, id, script.timed.front().second);
}

// A seed is a decimal number of 32 bits.
bool ParseSeed(const char* text, uint32_t& seed) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (!*text || *end || errno || value > 0xFFFFFFFFull || *text == '-')
        return false;
    seed = static_cast<uint32_t>(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string scriptPath, logPath;
    unsigned long timeoutSeconds = 0;
    bool readStdin = false;
    // --table: the mahjong table plays (robots in the chairs no client holds);
    // --wall: it plays on a stacked wall (and implies --table).
    bool playTable = false;
    std::string wallPath;
    // Without --seed, one from the clock; the log names it either way.
    uint32_t seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--port" && hasValue)
            port = std::atoi(argv[++i]);
        else if (option == "--script" && hasValue)
            scriptPath = argv[++i];
        else if (option == "--log" && hasValue)
            logPath = argv[++i];
        else if (option == "--timeout" && hasValue)
            timeoutSeconds = std::strtoul(argv[++i], nullptr, 10);
        else if (option == "--stdin")
            readStdin = true;
        else if (option == "--seed" && hasValue && ParseSeed(argv[++i], seed))
            continue;
        else if (option == "--table")
            playTable = true;
        else if (option == "--wall" && hasValue)
            wallPath = argv[++i], playTable = true;
        else
            return Usage();
    }

    ServerScript script;
    std::string error;
    if (!scriptPath.empty() && !ServerScript::Load(scriptPath, script, error)) {
        std::fprintf(stderr, "qorv_testserver: %s: %s\n", scriptPath.c_str(), error.c_str());
        return 2;
    }
    ServerLog log;
    if (!log.Open(logPath)) {
        std::fprintf(stderr, "qorv_testserver: cannot open the log %s\n", logPath.c_str());
        return 2;
    }
    mjserver::TableOptions tableOptions;
    if (!wallPath.empty() && !mjserver::LoadWall(wallPath, tableOptions.wall, error)) {
        std::fprintf(stderr, "qorv_testserver: %s: %s\n", wallPath.c_str(), error.c_str());
        return 2;
    }
    CTestServer server(log, kGameChannelKeyTable, GAME_CHANNEL_KEY_BITS);
    script.Install(server);
    server.SetSeed(seed);
    if (playTable) {
        tableOptions.seed = seed;
        // Robots take a moment, so that a player can follow them.
        tableOptions.robotDelayMs = 400;
        if (script.robotClaimMs >= 0)
            tableOptions.robotClaimMs = script.robotClaimMs;
        tableOptions.robotsAlwaysThink = script.robotsAlwaysThink;
        InstallGameHandlers(server, tableOptions);
    }
    if (!server.Listen(port)) {
        std::fprintf(stderr, "qorv_testserver: cannot listen on port %d\n", port);
        return 3;
    }
    // The first line of standard output names the port, also when the log
    // goes to a file.
    if (!logPath.empty()) {
        std::printf("LISTEN port=%d\n", server.Port());
        std::fflush(stdout);
    }
    log.Line("SEED value=%u", seed);
    if (readStdin) {
        // Blocks in reading; the process ends without waiting for it.
        std::thread([&server] {
            std::string line;
            while (std::getline(std::cin, line))
                server.Post([line](CTestServer& s) { RunInputLine(s, line); });
            server.Post([](CTestServer& s) { s.Stop(); });
        }).detach();
    }
    const int code = server.Run(static_cast<DWORD>(timeoutSeconds * 1000)) ? 0 : 1;
    if (readStdin) {
        // The reading thread may still hold the server (and standard input's
        // lock): end without unwinding. Every log line is flushed already.
        std::fflush(stdout);
        std::_Exit(code);
    }
    return code;
}
