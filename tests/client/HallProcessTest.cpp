// The test hall and a small client built on the client's hall code, as two
// real processes: announcement, snapshot, the records that follow, the sign
// query, a page request and the exit report, read back from both logs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win.h"
#include "tests/platform/TempFolder.h"

namespace {

// Opened in binary, so no newline translation changes the bytes being compared.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The index of the first line at or after from that holds every part; -1 if none.
int FindLine(const std::vector<std::string>& lines, const std::vector<std::string>& parts, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        bool all = true;
        for (const std::string& part : parts)
            all = all && lines[i].find(part) != std::string::npos;
        if (all)
            return i;
    }
    return -1;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class HallProcess : public testing::Test {
protected:
    // Points the IPC folder into the temporary folder and writes the hall's settings: game, sign,
    // room, table, the user, three seats, a looker and a user who joins later.
    void SetUp() override {
        platform::SetIpcFolderForTests(m_folder / "ipc");
        m_folder.Write("hall.ini",
                       "[HALL]\nGameId=62\nSign=签名abc\n"
                       "[ROOM]\nRoomId=7\nName=测试房\nLevels=甲|乙||丁\n"
                       "[TABLE]\nTableNo=5\nSeats=3\nLookers=1\n"
                       "[USER]\nUserId=501\nChair=2\n"
                       "[SEAT0]\nUserId=500\nChair=0\n"
                       "[SEAT1]\nUserId=501\nChair=2\n"
                       "[SEAT2]\nUserId=502\nChair=3\n"
                       "[LOOKER0]\nUserId=600\nChair=0\n"
                       "[JOIN]\nUserId=700\n");
    }
    void TearDown() override { platform::SetIpcFolderForTests(""); }

    // Runs the hall with the client until both end; answers the hall's exit code.
    DWORD RunHall() {
        // Set before CreateProcess so the hall and the client it starts inherit them. They are
        // removed right after, so later tests do not see them.
        setenv("QORV_HALL_CLIENT_LOG", ClientLog().c_str(), 1);
        setenv("QORV_HALL_CLIENT_EXTRA", "4", 1);
        // --send 4,7,13,6 makes the hall send those record codes in that order after the snapshot,
        // which is the order checked below.
        std::string line = std::string("--client ") + QORV_HALL_CLIENT + " --ini " + (m_folder / "hall.ini") +
                           " --log " + HallLog() + " --send 4,7,13,6 --timeout 240";
        STARTUPINFO startup;
        PROCESS_INFORMATION info;
        const BOOL started =
            CreateProcess(QORV_TESTHALL, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
        unsetenv("QORV_HALL_CLIENT_LOG");
        unsetenv("QORV_HALL_CLIENT_EXTRA");
        // 1000 (start failed) and 1001 (exit code not read) are distinct from a clean exit of 0.
        // After 300000 ms the hall is killed with code 9.
        if (!started)
            return 1000;
        CloseHandle(info.hThread);
        DWORD exitCode = 1001;
        if (WaitForSingleObject(info.hProcess, 300000) == WAIT_OBJECT_0)
            GetExitCodeProcess(info.hProcess, &exitCode);
        else
            TerminateProcess(info.hProcess, 9);
        CloseHandle(info.hProcess);
        return exitCode;
    }
    std::string HallLog() const { return m_folder / "hall.log"; }
    std::string ClientLog() const { return m_folder / "client.log"; }

    TempFolder m_folder;
};

TEST_F(HallProcess, ClientAndHallExchangeEveryMessage) {
    ASSERT_EQ(RunHall(), 0u);
    const std::vector<std::string> hall = ReadLines(HallLog());
    const std::vector<std::string> client = ReadLines(ClientLog());
    SCOPED_TRACE("hall log:\n" + Joined(hall) + "client log:\n" + Joined(client));

    // The command line has 15 fields with the hall's window in field 3.
    const int hallLine = FindLine(hall, {"HALL window="});
    ASSERT_GE(hallLine, 0);
    // The hall's window is taken from its log as text, then looked for in the fourth field of the
    // command line it gave the client.
    const std::string hallWnd = hall[hallLine].substr(hall[hallLine].find('=') + 1);
    EXPECT_GE(FindLine(hall, {"CMDLINE \"62|127.0.0.1|7|" + hallWnd + "|0|501|5|2|0|0|"}), 0);

    // In order on the hall's side.
    int at = FindLine(hall, {"RECV announce", "table=5"});
    EXPECT_GE(at, 0);
    at = FindLine(hall, {"SEND snapshot", "code=1", "result=ok", "answer=1"}, at);
    EXPECT_GE(at, 0);
    for (const char* code : {"code=4 ", "code=7 ", "code=13 ", "code=6 "}) {
        at = FindLine(hall, {"SEND record", code, "result=ok"}, at);
        EXPECT_GE(at, 0) << code;
    }
    at = FindLine(hall, {"RECV signquery"}, at);
    EXPECT_GE(at, 0);
    at = FindLine(hall, {"SEND sign", "code=14", "bytes=288", "result=ok"}, at);
    EXPECT_GE(at, 0);
    at = FindLine(hall, {"RECV openurl", "user=501", "flag=1", "bytes=544", "url=http://www.example.com/security/calculate.html"}, at);
    EXPECT_GE(at, 0);
    at = FindLine(hall, {"RECV exit code=2 ", "user=501", "table=5", "chair=2", "lookon=0", "broken=0", "game=62"}, at);
    EXPECT_GE(at, 0);
    EXPECT_GE(FindLine(hall, {"CLIENT ended exit=0"}, at), 0);

    // The client's side (records are deciphered at their block size).
    EXPECT_GE(FindLine(client, {"COMM target="}), 0);
    EXPECT_GE(FindLine(client, {"ANNOUNCE told=1"}), 0);
    // These client lines must exist but are not ordered. Records are reported at their deciphered
    // block size, for example 336 bytes for the product record and 32 for code 13.
    EXPECT_GE(FindLine(client, {"SNAPSHOT accepted=1 table=5 room=测试房 seats=500,0,501,502 lookers=600 levels=2"}), 0);
    EXPECT_GE(FindLine(client, {"LOOKER user=700 index=1"}), 0);
    EXPECT_GE(FindLine(client, {"PRODUCT bytes=336"}), 0);
    EXPECT_GE(FindLine(client, {"CODE13 bytes=32"}), 0);
    EXPECT_GE(FindLine(client, {"LEFT user=500 table=5 chair=0 own-hall=1"}), 0);
    // The signature equals the Sign value in hall.ini, which shows the whole sign query and reply
    // path worked between the two processes.
    EXPECT_GE(FindLine(client, {"SIGN text=签名abc"}), 0);
    EXPECT_GE(FindLine(client, {"EXIT sent=1"}), 0);
}

} // namespace
