#pragma once
// CGameNotifyHandler, the platform's dispatcher of the server's notifications:
// each platform code goes to one virtual handler, which updates the
// application's user and seat records and tells the main window's panes
// (client/GamePanes.h). The game's notification class derives from it,
// handles its own codes first and passes every other code to
// DispatchNotification here.
//
// Payloads stay owned by the caller. Every handler checks the payload's
// length before it reads a word or a text and ignores, with a log line, one
// that does not hold what the notification announces. Handlers answer TRUE
// when they acted on the notification and FALSE when they ignored it (a bad
// payload, a seat change during a game, an unknown user), so that an override
// that calls the platform handler first can tell.

#include "platform/win.h"

// The platform's notification codes.
constexpr DWORD NOTIFY_PLAYER_QUIT = 211000;
constexpr DWORD NOTIFY_PLAYER_LEAVE_TABLE = 211010;
constexpr DWORD NOTIFY_PLAYER_SIT_DOWN = 211011;
constexpr DWORD NOTIFY_LOOKER_ON_LEFT = 211020;
constexpr DWORD NOTIFY_HALL_FORWARD = 211025;
constexpr DWORD NOTIFY_RANDOM_TABLE = 211028;
constexpr DWORD NOTIFY_USER_SCORES = 211030;
constexpr DWORD NOTIFY_NO_SILVER_END = 211110;
constexpr DWORD NOTIFY_NO_SCORE_END = 211130;
constexpr DWORD NOTIFY_SCORE_LIMIT_END = 211132;
constexpr DWORD NOTIFY_PLAYER_ROUNDS_END = 211134;
constexpr DWORD NOTIFY_TABLE_ROUNDS_END = 211136;
constexpr DWORD NOTIFY_TIME_WINDOW_END = 211137;
constexpr DWORD NOTIFY_SERVER_NOTICE = 211138;
constexpr DWORD NOTIFY_SYSTEM_TEXT = 211200;
constexpr DWORD NOTIFY_SESSION_END = 211410;
constexpr DWORD NOTIFY_SAFE_BOX_TRANSFER = 211420;
constexpr DWORD NOTIFY_TABLE_CHANGED = 211700;
constexpr DWORD NOTIFY_AMULET_SKILL = 211900;
constexpr DWORD NOTIFY_CALL_USER = 201200;
constexpr DWORD NOTIFY_CHAT_TEXT = 201210;

class CGameNotifyHandler {
public:
    // The sound of being called by another player.
    static constexpr UINT kCalledSound = 29012;
    // The time windows of 211137 that fit its payload.
    static constexpr int kMaxTimeWindows = 8;

    CGameNotifyHandler() = default;
    virtual ~CGameNotifyHandler() = default;

    // The handler of the code with the payload; FALSE for a code that is not
    // a platform notification (nothing done).
    virtual BOOL DispatchNotification(DWORD code, const BYTE* payload, int length);

    // ---- Handlers, in slot order ----
    virtual BOOL OnUserScores(const BYTE* payload, int length);
    virtual BOOL OnPlayerQuit(const BYTE* payload, int length);
    virtual BOOL OnChatText(const BYTE* payload, int length);
    virtual BOOL OnSystemText(const BYTE* payload, int length);
    virtual BOOL OnCallUser(const BYTE* payload, int length);
    virtual BOOL OnHallForward(const BYTE* payload, int length);
    virtual BOOL OnLookerOnLeft(const BYTE* payload, int length);
    virtual BOOL OnNoSilverEnd(const BYTE* payload, int length);
    virtual BOOL OnNoScoreEnd(const BYTE* payload, int length);
    virtual BOOL OnScoreLimitEnd(const BYTE* payload, int length);
    virtual BOOL OnPlayerRoundsEnd(const BYTE* payload, int length);
    virtual BOOL OnTableRoundsEnd(const BYTE* payload, int length);
    virtual BOOL OnTimeWindowEnd(const BYTE* payload, int length);
    virtual BOOL OnServerNotice(const BYTE* payload, int length);
    virtual BOOL OnSessionEnd(const BYTE* payload, int length);
    virtual BOOL OnSafeBoxTransfer(const BYTE* payload, int length);
    virtual BOOL OnTableChanged(const BYTE* payload, int length);
    virtual BOOL OnAmuletSkill(const BYTE* payload, int length);
    virtual BOOL OnPlayerSitDown(const BYTE* payload, int length);
    virtual BOOL OnPlayerLeaveTable(const BYTE* payload, int length);
    virtual BOOL OnRandomTable(const BYTE* payload, int length);
    // Called by OnRandomTable with the bytes behind the seat entries (length
    // may be 0); the game's class reads the round the table is playing there.
    virtual void OnRandomTableExtra(const BYTE* data, int length);
    // ---- end of handlers ----

private:
    // The notice of an end-of-game limit, shown when a main window exists.
    static void ShowLimitNotice(const char* text);
};
