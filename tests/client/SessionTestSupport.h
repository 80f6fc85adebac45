#pragma once
// What the game-server session's tests share: an application with the own
// player seated (its records are what the requests read), a session whose
// reply-time statistics a test can set, and a fixture that gives the calling
// thread a message queue and a machine identifier of its own.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "client/GameApp.h"
#include "client/GameSession.h"
#include "client/MachineId.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/UserTestSupport.h"

namespace sessiontest {

constexpr int kUserId = 1001;
constexpr int kRoom = 5;
constexpr int kTable = 3;
constexpr int kChair = 2;
constexpr int kGameId = 7;
// Another player at the table.
constexpr int kOtherUserId = 2002;
constexpr int kOtherChair = 0;

class CTestGameApp : public CGameApp {
public:
    CTestGameApp() : CGameApp("Qorv", 31103, 14, 0) {
        m_cmdLine.gameId = kGameId;
        m_cmdLine.roomId = kRoom;
        m_cmdLine.tableNo = kTable;
        m_cmdLine.chairNo = kChair;
        m_cmdLine.userId = kUserId;
        std::strcpy(m_cmdLine.title, "岚驿坊麻将");
        std::strcpy(m_cmdLine.serverHost, "127.0.0.1");
        m_seats[kChair].userId = kUserId;
        m_seats[kChair].flags = 0x1001;
        m_seats[kChair].userName = "玩家甲";
        m_seats[kChair].silver = 5000;
        m_seats[kChair].chair = kChair;
        m_seats[kChair].tableNo = kTable;
        m_seats[kOtherChair].userId = kOtherUserId;
        m_seats[kOtherChair].chair = kOtherChair;
        m_room.enterWord = 0x3040;
    }
    using CGameApp::m_cmdLine;
    using CGameApp::m_room;
    using CGameApp::m_seats;

    CGameSession* GetSession() override { return session; }
    BYTE* GetGameDataBuffer() override { return gameData.data(); }
    size_t GetGameDataBufferSize() override { return gameData.size(); }
    BOOL IsQuickCatch() override { return TRUE; }
    BOOL CanUseSafeBox() override { return TRUE; }
    void OnSilverTooLow(const BYTE*, int length) override { silverHooks.push_back(-length); }
    void OnSilverTooHigh(const BYTE*, int length) override { silverHooks.push_back(length); }

    CGameSession* session = nullptr;
    std::vector<BYTE> gameData = std::vector<BYTE>(6712, 0xEE);
    std::vector<int> silverHooks;
};

class CTestSession : public CGameSession {
public:
    explicit CTestSession(CGameApp* app) : CGameSession(nullptr, 0, 0, 0, app) {}
    void SetStatistics(DWORD sum, DWORD count, DWORD maximum) {
        m_dwReplyTimeSum = sum;
        m_dwReplyCount = count;
        m_dwReplyTimeMax = maximum;
    }
};

class SessionTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        RegisterSocketWindowClass();
        platform::CreateMessageQueue(GetCurrentThreadId());
        // The machine identifier may be stored in the platform settings.
        platform::SetSystemFolderForTests(folder / "system");
        std::filesystem::create_directories(folder / "system");
        char id[MACHINE_ID_SIZE] = {};
        GetMachineId(id);
        machineId = id;
        savedPanes = CGameApp::PaneSeams();
    }
    void TearDown() override {
        CGameApp::PaneSeams() = savedPanes;
        platform::SetSystemFolderForTests("");
        usertest::UserTest::TearDown();
    }

    TempFolder folder;
    std::string machineId;
    GamePaneSeams savedPanes;
    CTestGameApp app;
};

} // namespace sessiontest
