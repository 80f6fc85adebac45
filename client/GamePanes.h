#pragma once
// What the notification dispatcher needs of the main window and its panes:
// the operations of the chat pane, the player list and the table pane that
// the server's platform notifications drive, and the frame's getters that
// hand the panes out. The frame and its views implement these; a getter that
// answers null stands for a pane that is absent, and the caller skips it.
//
// Records read from a notification are passed on as (data, length): a pane
// reads them within that length (PayloadReader). The dispatcher has checked
// that the payload holds the words it names before calling.

#include "client/HallRecords.h"
#include "platform/classlib.h"

// The chat pane's lines for the platform's notifications.
class GameChatPane {
public:
    virtual ~GameChatPane() = default;
    virtual void OnLookerOnLeft(const UserRecord& record) = 0;
    // 201210: the sender's id in word 0, the text at byte 48.
    virtual void OnUserChat(const BYTE* record, int length) = 0;
    // 211200: the user in word 0, the kind in word 2, the text at byte 36.
    virtual void OnServerText(const BYTE* record, int length) = 0;
    // 211420: {user id, chair, kind, amount, silver now, base silver}.
    virtual void OnSafeBoxTransfer(const BYTE* record, int length) = 0;
    virtual void OnTableChanged() = 0;
    // 201200: the caller in word 0, the called user in word 4.
    virtual void OnCallUser(const BYTE* record, int length) = 0;
    virtual void OnPlayerSatDown(const UserRecord& record) = 0;
    virtual void OnPlayerLeftTable(const UserRecord& record) = 0;
    virtual void OnRandomTable() = 0;
    // 211900: {flags, eight user ids, eight amounts}.
    virtual void OnAmuletSkill(const BYTE* record, int length) = 0;

    // ---- Lines that the main window adds (the frame's hall records and
    // the notice board); a pane without them shows nothing ----
    // A looker-on joined the table (hall code 4).
    virtual void OnLookerOnJoined(const UserRecord&) {}
    // A text of the notice board: longer than a chat line, with links.
    virtual void AppendLongText(const char*) {}
};

// The player list's rows.
class GamePlayerPane {
public:
    virtual ~GamePlayerPane() = default;
    virtual void AddUser(const UserRecord& record) = 0;
    // Removes the user's row and clears the record passed in.
    virtual void RemoveUser(UserRecord& record) = 0;
    // 211030: a count at byte 0, entries of 52 bytes from byte 20.
    virtual void UpdateScores(const BYTE* list, int length) = 0;
    virtual void ReloadSeatRows() = 0;
    virtual void ReloadSeatRowsFor(const BYTE* payload, int length) = 0;
    // 211420: the chair in word 1, the silver in word 4.
    virtual void OnSilverChanged(const BYTE* record, int length) = 0;
};

// The table pane's hooks for seat changes.
class GameTablePane {
public:
    virtual ~GameTablePane() = default;
    virtual void OnPlayerSatDown(const UserRecord& record) = 0;
    virtual void OnPlayerLeftTable(const UserRecord& record) = 0;
    virtual void OnRandomTable() = 0;
    virtual void OnTableChanged(const BYTE* payload, int length) = 0;
    virtual void OnAmuletSkill(const BYTE* record, int length) = 0;
    virtual void OnSafeBoxTransfer(const BYTE* record, int length) = 0;
    virtual void ResetTable() = 0;
};

// The main window's side: its panes and its close-on-exit flag.
class GamePanes {
public:
    virtual ~GamePanes() = default;
    virtual GameTablePane* GetTableView() = 0;
    virtual GameChatPane* GetChatView() = 0; // null when the room has no chat pane
    virtual GamePlayerPane* GetPlayerView() = 0;
    // The game is over: another player's exit no longer closes the window.
    virtual void ClearCloseOnExit() = 0;
};

// The calling thread's main window as the game's frame; null when there is no
// thread object, no main window, or the main window is not a game frame.
GamePanes* GetGamePanes();
// The table pane's window (the view that hosts the engine), found through the
// calling thread's main window; null when there is none.
CWnd* GetTableViewWnd();
