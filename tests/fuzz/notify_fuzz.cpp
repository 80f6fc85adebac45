// The notification dispatcher on arbitrary payloads: the first byte picks a
// platform code, the rest is the payload, in a block of exactly its length
// so that any read past it is caught. Seats and records must stay within the
// table, and the panes must only be given the payload they were handed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/GameApp.h"
#include "client/GameNotifyHandler.h"
#include "client/GamePanes.h"
#include "client/PayloadReader.h"
#include "net/VxlLog.h"

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// Panes that read what the real ones read, through the reader.
class ReadingPanes : public CWnd, public GamePanes, GameChatPane, GamePlayerPane, GameTablePane {
public:
    GameTablePane* GetTableView() override { return this; }
    GameChatPane* GetChatView() override { return this; }
    GamePlayerPane* GetPlayerView() override { return this; }
    void ClearCloseOnExit() override {}

    void OnLookerOnLeft(const UserRecord&) override {}
    void OnUserChat(const BYTE* d, int n) override { Touch(d, n, 48); }
    void OnServerText(const BYTE* d, int n) override { Touch(d, n, 36); }
    void OnSafeBoxTransfer(const BYTE* d, int n) override { Touch(d, n, 24); }
    void OnTableChanged() override {}
    void OnCallUser(const BYTE* d, int n) override { Touch(d, n, 20); }
    void OnPlayerSatDown(const UserRecord& r) override { Check(r.chair >= 0 && r.chair < CGameApp::kChairs); }
    void OnPlayerLeftTable(const UserRecord&) override {}
    void OnRandomTable() override {}
    void OnAmuletSkill(const BYTE* d, int n) override { Touch(d, n, 68); }
    void AddUser(const UserRecord&) override {}
    void RemoveUser(UserRecord& r) override { r = UserRecord{}; }
    void UpdateScores(const BYTE* d, int n) override { Touch(d, n, 20); }
    void ReloadSeatRows() override {}
    void ReloadSeatRowsFor(const BYTE* d, int n) override { Touch(d, n, 68); }
    void OnSilverChanged(const BYTE* d, int n) override { Touch(d, n, 24); }
    void OnTableChanged(const BYTE* d, int n) override { Touch(d, n, 68); }
    void ResetTable() override {}

private:
    // Every word the dispatcher promised, and a text behind them.
    static void Touch(const BYTE* d, int n, int promised) {
        Check(n >= promised);
        volatile unsigned sum = 0;
        const PayloadReader payload(d, n);
        for (int i = 0; i * 4 + 4 <= promised; ++i)
            sum = sum + static_cast<unsigned>(payload.Word(i));
        sum = sum + static_cast<unsigned>(payload.Text(promised).size());
    }
};

class FuzzApp : public CGameApp {
public:
    FuzzApp() : CGameApp("Qorv", 31103, 14, 0) {}
    using CGameApp::m_cmdLine;
};

const DWORD kCodes[] = {
    NOTIFY_PLAYER_QUIT,       NOTIFY_PLAYER_LEAVE_TABLE, NOTIFY_PLAYER_SIT_DOWN,  NOTIFY_LOOKER_ON_LEFT,
    NOTIFY_RANDOM_TABLE,      NOTIFY_USER_SCORES,        NOTIFY_NO_SILVER_END,    NOTIFY_NO_SCORE_END,
    NOTIFY_SCORE_LIMIT_END,   NOTIFY_PLAYER_ROUNDS_END,  NOTIFY_TABLE_ROUNDS_END, NOTIFY_TIME_WINDOW_END,
    NOTIFY_SERVER_NOTICE,     NOTIFY_SYSTEM_TEXT,        NOTIFY_SESSION_END,      NOTIFY_SAFE_BOX_TRANSFER,
    NOTIFY_TABLE_CHANGED,     NOTIFY_AMULET_SKILL,       NOTIFY_CALL_USER,        NOTIFY_CHAT_TEXT,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzApp* app = [] {
        VxlLogInit(nullptr, 0x8);
        CGameApp::BoxHandlers().notice = [](const GameNotice&) {};
        auto* made = new FuzzApp;
        made->m_pMainWnd = new ReadingPanes;
        made->m_cmdLine.userId = 1;
        return made;
    }();
    if (size < 1)
        return 0;
    const DWORD code = kCodes[data[0] % (sizeof kCodes / sizeof kCodes[0])];
    std::vector<BYTE> payload(data + 1, data + size);
    payload.shrink_to_fit();
    CGameNotifyHandler handler;
    handler.DispatchNotification(code, payload.empty() ? nullptr : payload.data(), static_cast<int>(payload.size()));
    Check(app->GetChairNo() >= -1 && app->GetChairNo() < CGameApp::kChairs);
    return 0;
}
