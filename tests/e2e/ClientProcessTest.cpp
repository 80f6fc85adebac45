// The real client as the platform runs it: the test hall starts the program
// with the hall's command line against the test game server, each in its own
// process, and the test reads what happened from their logs. The client
// announces its window, takes the hall's snapshot and enters the table; when
// its window closes it reports its exit to the hall, and when the hall goes
// it ends by itself.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win.h"
#include "tests/platform/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Long enough only for a failing run to end: the client runs with the
// sanitizers on a machine that runs every other test at the same time.
constexpr auto kComeUp = std::chrono::seconds(180);
constexpr auto kGoDown = std::chrono::seconds(120);
// The hall's window is checked about once a second; this leaves room for a
// loaded machine.
constexpr auto kQuitAfterHall = std::chrono::seconds(5);
// How long a flood runs before the player closes the window.
constexpr auto kFloodBeforeClose = std::chrono::seconds(20);

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The first line holding every part, from the first line holding from; empty if none.
std::string FindLine(const std::string& text, const std::vector<std::string>& parts, const std::string& from = "") {
    size_t start = from.empty() ? 0 : text.find(from);
    if (start == std::string::npos)
        return "";
    start = text.rfind('\n', start) == std::string::npos ? 0 : text.rfind('\n', start) + 1;
    for (size_t at = start; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        bool all = true;
        for (const std::string& part : parts)
            all = all && line.find(part) != std::string::npos;
        if (all)
            return line;
        at = end + 1;
    }
    return "";
}

// A program of the session in a process group of its own, reading its
// standard input from a pipe that the test writes to.
class Child {
public:
    bool Start(const std::vector<std::string>& args, const std::string& folder, const std::string& output) {
        // Everything the child needs is made before the fork: it only calls
        // what is safe in a copy of a process with threads.
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        int input[2];
        if (pipe(input) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);
            dup2(input[0], 0);
            close(input[0]);
            close(input[1]);
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            if (!folder.empty() && chdir(folder.c_str()) != 0)
                _exit(126);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(input[0]);
        m_input = input[1];
        m_group = m_pid;
        return m_pid > 0;
    }
    ~Child() {
        if (m_input >= 0)
            close(m_input);
        // The whole group: the client is in the hall's, also after the hall ended.
        if (m_group > 0)
            kill(-m_group, SIGKILL);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    void Tell(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(write(m_input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The exit status once it ended within the time, else -1 (it runs on).
    int WaitExit(Clock::duration within) {
        const auto end = Clock::now() + within;
        while (m_pid > 0) {
            int status = 0;
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (Clock::now() > end)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t m_pid = 0;
    pid_t m_group = 0;
    int m_input = -1;
};

// Whether a process of another parent still runs (a zombie has ended).
bool ProcessRuns(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    return stat >> pidText >> name >> state && state != "Z" && state != "X";
}

class ClientProcess : public testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // The program folder as it ships, the platform folder with the hall in
        // it, the system folder's settings naming the hall, and the meeting folder.
        fs::copy(QORV_PROGRAM_DIR, m_folder / "program", fs::copy_options::recursive);
        fs::create_directories(m_folder / "platform");
        fs::copy_file(QORV_TESTHALL, m_folder / "platform/qorv_testhall");
        m_folder.Write("config/qorv/system/gvlt.ini", "[SYSTEM]\r\nExePath=" + (m_folder / "platform/qorv_testhall") +
                                                          "\r\n");
        setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        platform::SetIpcFolderForTests(m_folder / "ipc");
        // Headless, whatever display the test's machine has, and no pictures.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QORV_SHOTS_DIR");
    }
    void TearDown() override {
        platform::SetIpcFolderForTests("");
        unsetenv("XDG_CONFIG_HOME");
    }

    // The server on a free port, then the hall with the client.
    void StartSession() {
        ASSERT_TRUE(m_server.Start({QORV_TESTSERVER, "--log", ServerLog(), "--stdin", "--seed", "7"}, "",
                                   m_folder / "server.out"));
        int port = 0;
        const auto end = Clock::now() + kComeUp;
        while (!port && Clock::now() < end) {
            std::sscanf(ReadText(m_folder / "server.out").c_str(), "LISTEN port=%d", &port);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_NE(port, 0) << ReadText(m_folder / "server.out");
        m_folder.Write("testhall.ini", "[HALL]\r\nServer=127.0.0.1\r\nPort=" + std::to_string(port) + "\r\n");
        ASSERT_TRUE(m_hall.Start({"./qorv_testhall", "--client", m_folder / "program/qorv", "--ini",
                                  m_folder / "testhall.ini", "--log", HallLog(), "--stdin", "--timeout", "600"},
                                 m_folder / "platform", m_folder / "hall.out"));
    }
    // Waits until the client has handled the enter request's reply.
    bool WaitEntered() {
        const auto end = Clock::now() + kComeUp;
        while (Clock::now() < end) {
            if (!FindLine(ClientLogText(), {"STARTUP entered tick="}).empty())
                return true;
            if (m_hall.WaitExit(std::chrono::milliseconds(50)) >= 0)
                return false;
        }
        return false;
    }
    void StopServer() {
        m_server.Tell("quit");
        EXPECT_EQ(m_server.WaitExit(kGoDown), 0);
    }
    std::string ServerLog() const { return m_folder / "server.log"; }
    std::string HallLog() const { return m_folder / "hall.log"; }
    // The client's dated log in its program folder.
    std::string ClientLogText() const {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / "program"))
            if (entry.path().filename().string().rfind("Game", 0) == 0 && entry.path().extension() == ".log")
                text += ReadText(entry.path().string());
        return text;
    }
    std::string Logs() const {
        return "server log:\n" + ReadText(ServerLog()) + "hall log:\n" + ReadText(HallLog()) + "hall output:\n" +
               ReadText(m_folder / "hall.out") + "client log:\n" + ClientLogText();
    }

    TempFolder m_folder;
    Child m_server;
    Child m_hall;
};

TEST_F(ClientProcess, EntersTheTableAndReportsItsExitWhenItsWindowCloses) {
    StartSession();
    ASSERT_TRUE(WaitEntered()) << Logs();
    m_hall.Tell("close");
    ASSERT_EQ(m_hall.WaitExit(kGoDown), 0) << Logs();
    StopServer();
    const std::string server = ReadText(ServerLog());
    const std::string hall = ReadText(HallLog());
    SCOPED_TRACE(Logs());

    // The server: the greeting, then the version check and the enter request, in order.
    const std::string greeting = FindLine(server, {"GREETING client=1 "});
    ASSERT_FALSE(greeting.empty());
    const std::string version = FindLine(server, {"REQUEST client=1 ", "code=201001 "}, greeting);
    ASSERT_FALSE(version.empty());
    EXPECT_FALSE(FindLine(server, {"REQUEST client=1 ", "code=200110 ", "user=10001"}, version).empty());

    // The hall: the window's announcement (WM_APP + 4357), the snapshot it
    // accepted, then its exit report and its clean end.
    const std::string announce = FindLine(hall, {"RECV announce window="});
    ASSERT_FALSE(announce.empty());
    const std::string snapshot = FindLine(hall, {"SEND snapshot code=1 ", "result=ok", "answer=1"}, announce);
    ASSERT_FALSE(snapshot.empty());
    const std::string exitReport = FindLine(hall, {"RECV exit code=", "user=10001", "table="}, snapshot);
    EXPECT_FALSE(exitReport.empty());
    EXPECT_FALSE(FindLine(hall, {"CLIENT ended exit=0"}, exitReport.empty() ? snapshot : exitReport).empty());

    // The start-up's trace points, in order.
    const std::string client = ClientLogText();
    const std::string process = FindLine(client, {"STARTUP process tick="});
    ASSERT_FALSE(process.empty());
    const std::string shown = FindLine(client, {"STARTUP window-shown tick="}, process);
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(FindLine(client, {"STARTUP entered tick="}, shown).empty());
}

TEST_F(ClientProcess, EndsSoonAfterTheHallWindowIsGone) {
    StartSession();
    ASSERT_TRUE(WaitEntered()) << Logs();
    int clientPid = 0;
    std::sscanf(FindLine(ReadText(HallLog()), {"CLIENT started pid="}).c_str(), "CLIENT started pid=%d", &clientPid);
    ASSERT_GT(clientPid, 0) << Logs();

    // The hall goes without a word to the client.
    m_hall.Tell("quit");
    ASSERT_EQ(m_hall.WaitExit(kGoDown), 0) << Logs();
    const auto hallGone = Clock::now();
    while (ProcessRuns(clientPid) && Clock::now() - hallGone < kGoDown)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - hallGone);
    EXPECT_FALSE(ProcessRuns(clientPid)) << Logs();
    EXPECT_LE(took, kQuitAfterHall) << Logs();
    RecordProperty("client_quit_ms", static_cast<int>(took.count()));
    StopServer();
}

// The server floods the client with notifications it does not know (valid
// frames, 3000-byte payloads, as fast as the socket takes them) when the
// player closes the window: the leave notice goes out, the hall gets the exit
// report, and the process ends cleanly (under the sanitizers: nothing leaked).
TEST_F(ClientProcess, EndsWhenItsWindowClosesDuringAFlood) {
    StartSession();
    ASSERT_TRUE(WaitEntered()) << Logs();
    m_server.Tell("flood 299999 3000");
    auto end = Clock::now() + kComeUp;
    while (FindLine(ReadText(ServerLog()), {"FLOOD client=1 code=299999 length=3000"}).empty() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Long enough for the connection's worker to fall far behind.
    std::this_thread::sleep_for(kFloodBeforeClose);
    m_hall.Tell("close");
    EXPECT_EQ(m_hall.WaitExit(kGoDown), 0) << Logs();
    StopServer();
    const std::string server = ReadText(ServerLog());
    const std::string hall = ReadText(HallLog());
    SCOPED_TRACE(Logs());

    const std::string flood = FindLine(server, {"FLOOD client=1 code=299999 length=3000"});
    ASSERT_FALSE(flood.empty());
    EXPECT_FALSE(FindLine(server, {"REQUEST client=1 ", "code=201120 "}, flood).empty());
    EXPECT_FALSE(FindLine(server, {"FLOOD client=1 code=299999 sent="}, flood).empty());
    const std::string exitReport = FindLine(hall, {"RECV exit code=", "user=10001"});
    EXPECT_FALSE(exitReport.empty());
    EXPECT_FALSE(FindLine(hall, {"CLIENT ended exit=0"}, exitReport.empty() ? "RECV" : exitReport).empty());
}

} // namespace
