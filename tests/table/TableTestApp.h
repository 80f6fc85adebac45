#pragma once
// A mahjong application for the table's tests: the own chair, the seat
// records and the small-screen flag are set directly, and the getters hand
// out whatever objects the test gives it.

#include <string>
#include <utility>
#include <vector>

#include "table/MJGameApp.h"

class CTableTestApp : public CMJGameApp {
public:
    CTableTestApp() : CMJGameApp("Qorv", 31103, 14, 0) {}

    void SetOwnChair(int chair) { m_cmdLine.chairNo = chair; }
    void SetSmallScreen(BOOL small) { m_bSmallScreen = small; }
    void SetOffline(BOOL offline) { m_bOffline = offline; }
    void SetLookOn(BOOL lookOn) { m_cmdLine.lookOn = lookOn; }
    void Seat(int chair, int userId, const std::string& name, int sex = 0) {
        UserRecord* record = GetSeatRecord(chair);
        record->userId = userId;
        record->userName = name;
        record->word5 = sex;
    }

    CMJGameEx* GetGame() override { return game; }
    CMJSeatPanel* GetSeatPanel() override { return panel; }
    CMJGameInfo* GetGameInfo() override { return info; }
    CGameSession* GetSession() override { return session; }
    BOOL IsSilent() override { return silent; }
    // Records the sound resources asked for instead of playing them.
    void PlaySoundRes(UINT id, DWORD flags) override { sounds.emplace_back(id, flags); }

    CMJGameEx* game = nullptr;
    CMJSeatPanel* panel = nullptr;
    CMJGameInfo* info = nullptr;
    CGameSession* session = nullptr;
    BOOL silent = FALSE;
    std::vector<std::pair<UINT, DWORD>> sounds;
};

// A seated player's application: the user at room 5, table 3, the chair given.
class CSeatedTestApp : public CTableTestApp {
public:
    CSeatedTestApp(int userId, int chair) {
        m_cmdLine.userId = userId;
        m_cmdLine.roomId = 5;
        m_cmdLine.tableNo = 3;
        m_cmdLine.chairNo = chair;
    }
    void SetRoomOptions(int options) { m_room.roomOptions = options; }
};
