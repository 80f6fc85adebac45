#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "client/GameApp.h"
#include "client/GameCommThread.h"
#include "tests/platform/TempFolder.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/platform/UserTestSupport.h"

namespace {

class CTestGameApp : public CGameApp {
public:
    CTestGameApp() : CGameApp("Qorv", 31103, 14, 0) {}
};

using clienttest::Eventually;

// Reads the text control of the running comm thread's banner. The zeroed buffer makes the result
// empty if nothing can be read.
std::string BannerText() {
    char text[256] = {};
    GetWindowText(GetDlgItem(CGameCommThread::RunningBannerWnd(), CCommWaitDlg::kTextId), text, sizeof text);
    return text;
}

void SetCommandLine(const std::string& line) {
    const char* argv[] = {"qorv", line.c_str()};
    // An empty line gives only the program name (argc 1). Otherwise the whole line is passed as
    // the single argument.
    platform::SetCommandLineFromArgs(line.empty() ? 1 : 2, const_cast<char**>(argv));
}

// The program, its log and the platform's settings live in a folder of the
// test's own; the system box answers as told and records what it asked.
class GameAppStartTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        platform::SetModulePathForTests(folder / "qorv");
        platform::SetSystemFolderForTests(folder / "system");
        std::filesystem::create_directories(folder / "system");
        // BoxHandlers() is shared static state, so the previous handlers are kept here and put
        // back in TearDown.
        saved = CGameApp::BoxHandlers();
        CGameApp::BoxHandlers().systemBox = [this](const std::string& text, UINT type) {
            asked.push_back(text);
            askedTypes.push_back(type);
            return answer;
        };
        hall = usertest::MakeWindow([this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message != WM_COPYDATA)
                return std::nullopt;
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            hallCodes.push_back(static_cast<DWORD>(data->dwData));
            // Only blocks at least ExitReport::kSize long are decoded. Shorter ones are counted by
            // their code alone.
            if (data->cbData >= ExitReport::kSize)
                reports.push_back(ExitReport::Decode(static_cast<const BYTE*>(data->lpData)));
            return TRUE;
        });
    }
    void TearDown() override {
        CGameApp::BoxHandlers() = saved;
        // Ends a comm thread left running by a test whose app did not stop it, waiting up to
        // kCommStopWaitMs.
        CGameCommThread::EndRunning(CGameApp::kCommStopWaitMs);
        SetCommandLine("");
        platform::SetModulePathForTests("");
        platform::SetSystemFolderForTests("");
        usertest::UserTest::TearDown();
    }
    // A full line of 15 fields with the hall window of the test.
    std::string FullLine() const {
        // Counting fields from 0, field 3 is the decimal handle of the test's hall window, so exit
        // reports reach it. The expectations in StartsConnectsAndStops read field 0 as the game
        // id, 5 as the user id, 6 and 7 as table and chair, 10 as the title, 11 as the port, and
        // 12 to 14 as the room words.
        return "\"7|127.0.0.1|5|" + std::to_string(reinterpret_cast<UINT_PTR>(hall)) +
               "|0|1001|3|2|0|0|岚驿坊|0|4|64|9\"";
    }

    TempFolder folder;
    GameBoxHandlers saved;
    // IDNO unless a test sets another answer.
    int answer = IDNO;
    std::vector<std::string> asked;
    std::vector<UINT> askedTypes;
    HWND hall = nullptr;
    std::vector<DWORD> hallCodes;
    std::vector<ExitReport> reports;
};

TEST_F(GameAppStartTest, StartsConnectsAndStops) {
    SetCommandLine(FullLine());
    CTestGameApp app;
    std::vector<std::string> bannerWhileConnecting;
    // The connect seam checks that the banner is up while connecting. The version check passes, so
    // start-up is expected to succeed with no box, no hall message, and the banner hidden
    // afterwards.
    app.ServerSeams().connect = [&](CGameApp& connecting, BOOL&, std::string&) {
        EXPECT_EQ(&connecting, &app);
        // The banner is up while the session connects.
        EXPECT_TRUE(Eventually([] { return BannerText() == "正在连接游戏服务器......"; }));
        return TRUE;
    };
    app.ServerSeams().checkVersion = [](CGameApp&, std::string&, int&, int&) { return TRUE; };
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(app.GetGameId(), 7);
    EXPECT_EQ(app.GetServerHost(), "127.0.0.1");
    EXPECT_EQ(app.GetUserId(), 1001);
    EXPECT_EQ(app.GetTableNo(), 3);
    EXPECT_EQ(app.GetChairNo(), 2);
    EXPECT_EQ(app.GetTitleText(), "岚驿坊");
    EXPECT_EQ(app.GetPort(), 31103); // field 11 "0": the default port
    EXPECT_EQ(app.GetOptionBits(), 4);
    EXPECT_EQ(app.GetRoomOptions(), 64);
    EXPECT_EQ(app.GetRoomRecord().reservedWord, 9);
    ASSERT_NE(CGameCommThread::Running(), nullptr);
    const HWND banner = CGameCommThread::RunningBannerWnd();
    EXPECT_TRUE(Eventually([&] { return IsWindowVisible(banner) == FALSE; })); // hidden once connected
    EXPECT_TRUE(hallCodes.empty());

    // ExitInstance is expected to stop the comm thread, leaving none running.
    app.ExitInstance();
    EXPECT_EQ(CGameCommThread::Running(), nullptr);
}

// Each failure (server unreachable, proxy unreachable, or a version that is too old) must fail
// InitInstance and leave its text in the banner. It must also send the hall exactly one report,
// with code 2, main window 0 and user 1001.
TEST_F(GameAppStartTest, ConnectFailuresStayInTheBannerAndTellTheHall) {
    struct Case {
        const char* what;
        BOOL connects;
        BOOL proxyFailed;
        const char* text;
    } cases[] = {
        {"server", FALSE, FALSE, "无法连接游戏服务器，请稍后再试。"},
        {"proxy", FALSE, TRUE, "无法连接代理服务器【10.1.2.3】，请检查设置是否正确。"},
        {"version", TRUE, FALSE, "您的游戏版本过低"},
    };
    SetCommandLine(FullLine());
    for (const Case& c : cases) {
        platform::ScopedVirtualClock clock; // the 3-second pause passes at once
        hallCodes.clear();
        reports.clear();
        // A fresh app for each case, so that no state from the previous case carries over.
        CTestGameApp app;
        app.ServerSeams().connect = [&](CGameApp&, BOOL& proxyFailed, std::string& proxyHost) {
            proxyFailed = c.proxyFailed;
            proxyHost = "10.1.2.3";
            return c.connects;
        };
        app.ServerSeams().checkVersion = [](CGameApp&, std::string& text, int& major, int& minor) {
            text = "您的游戏版本过低";
            major = 15;
            minor = 2;
            return FALSE;
        };
        EXPECT_FALSE(app.InitInstance()) << c.what;
        EXPECT_TRUE(Eventually([&] { return BannerText() == c.text; })) << c.what;
        EXPECT_EQ(hallCodes, std::vector<DWORD>{2}) << c.what; // the plain exit report
        ASSERT_EQ(reports.size(), 1u) << c.what;
        EXPECT_EQ(reports[0].mainWnd, 0u) << c.what;
        EXPECT_EQ(reports[0].userId, 1001) << c.what;
        // The version check runs only when the connect seam succeeds, so only the "version" case
        // reports its major number 15.
        EXPECT_EQ(reports[0].newerMajor, c.connects ? 15 : 0) << c.what;
        app.ExitInstance();
    }
}

// A line of only 8 fields must lead to a yes/no question. IDNO must not start anything. IDYES must
// run the ExePath named in the [SYSTEM] section of gvlt.ini in the system folder.
TEST_F(GameAppStartTest, WithoutTheHallsLineOffersToStartIt) {
    // The hall program: a script that leaves a mark.
    const std::string hallProgram = folder / "hall.sh";
    folder.Write("hall.sh", "#!/bin/sh\ntouch \"" + (folder / "hall-started") + "\"\n");
    std::filesystem::permissions(hallProgram, std::filesystem::perms::owner_all);
    folder.Write("system/gvlt.ini", "[SYSTEM]\r\nExePath=" + hallProgram + "\r\n");

    SetCommandLine("\"7|127.0.0.1|5|0|0|1001|3|2\""); // 8 fields
    for (int reply : {IDNO, IDYES}) {
        answer = reply;
        asked.clear();
        CTestGameApp app;
        EXPECT_FALSE(app.InitInstance());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "该程序必须从游戏大厅中启动,是否启动游戏大厅？");
        EXPECT_EQ(askedTypes[0], static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));
        EXPECT_EQ(CGameCommThread::Running(), nullptr); // start-up ended before the thread
        app.ExitInstance();
        if (reply == IDNO) {
            // The hall would be started as a separate process, so this waits a moment before
            // checking that no mark appeared.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_FALSE(folder.Exists("hall-started"));
        }
    }
    // The IDYES pass ran last, and its script leaves the mark asynchronously.
    EXPECT_TRUE(Eventually([&] { return folder.Exists("hall-started"); }));
}

TEST_F(GameAppStartTest, RelaunchStartsTheProgramWithItsOwnLine) {
    // The program itself: a script that writes down the line it was given.
    const std::string self = folder / "qorv";
    folder.Write("qorv", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (folder / "line.txt") + "\"\n");
    std::filesystem::permissions(self, std::filesystem::perms::owner_all);
    // The same 15 fields as FullLine, except for a zero hall window, a 1 in field 8 and port 8000.
    SetCommandLine("\"7|127.0.0.1|5|0|0|1001|3|2|1|0|岚驿坊|8000|4|64|9\"");
    CTestGameApp app;
    ASSERT_TRUE(app.ParseHallCommandLine());
    // The relaunched script writes down only its first argument, which is expected to start with
    // the program's path and a space, followed by the line.
    app.RelaunchSelf();
    ASSERT_TRUE(Eventually([&] { return !folder.Read("line.txt").empty(); }));
    const std::string line = folder.Read("line.txt");
    EXPECT_EQ(line.substr(0, self.size() + 1), self + " ");
    HallCmdLine again;
    // The free ParseHallCommandLine returns the number of fields it read, and the relaunch line
    // must keep all 15. The checks below show which fields change: the first two stay 0 and 1 in
    // the app, while the port and the last room word are kept.
    ASSERT_GE(ParseHallCommandLine(line.c_str(), 31103, again), 15);
    EXPECT_EQ(again.userId, 1001);
    EXPECT_EQ(again.lookOn, 0);    // a relaunch sits down
    EXPECT_EQ(again.autoStart, 1); // and starts by itself
    EXPECT_EQ(again.port, 8000);
    EXPECT_EQ(again.roomWord14, 9);
    EXPECT_EQ(app.IsLookOn(), 0);
    EXPECT_EQ(app.GetCmdLineField9(), 1);
}

// Folders whose names start with "0" go to the first list and "1" to the second. "2other" goes to
// neither, and the file "0file.wav" is excluded because it is not a folder.
TEST_F(GameAppStartTest, SoundFoldersSortedByTheirFirstCharacter) {
    for (const char* name : {"Sound/0mandarin", "Sound/1dialect", "Sound/2other", "Sound/0two"})
        std::filesystem::create_directories(folder / name);
    folder.Write("Sound/0file.wav", "x");
    CTestGameApp app;
    std::vector<std::string> list0, list1;
    app.ListSoundFolders(list0, list1);
    // The first list is sorted because the order in which folders are listed is not fixed.
    std::sort(list0.begin(), list0.end());
    EXPECT_EQ(list0, (std::vector<std::string>{"0mandarin", "0two"}));
    EXPECT_EQ(list1, std::vector<std::string>{"1dialect"});
}

} // namespace
