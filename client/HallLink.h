#pragma once
// The client's side of the messages with the hall: announcing the main window,
// the exit report, asking the hall to open a page, the signature query and its
// reply, and the check of every record the hall sends (WM_COPYDATA). The
// application's members of the same names are thin wrappers over these.
//
// The sign query lives in this process; the hall gets a 32-bit token for it
// (only 32-bit numbers cross between processes) and names it in its reply. A
// query stays in the pending list until the link is destroyed, so that a late
// reply finds it; the reply is matched under the list's lock, and its event
// is closed under the same lock once the wait is over.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/HallRecords.h"
#include "platform/win.h"

// Window messages between the client and the hall.
constexpr UINT HALL_MSG_ANNOUNCE = WM_APP + 4357;     // wParam main window, lParam table
constexpr UINT HALL_MSG_NOTIFY_211025 = WM_APP + 4359; // wParam main window, lParam word 0
constexpr UINT HALL_MSG_USER_DETAILS = WM_APP + 4360;  // wParam main window, lParam user id
constexpr UINT HALL_MSG_SIGN_QUERY = WM_APP + 4364;   // wParam banner window, lParam query token
// Posted to the communication thread: the main window to relay to.
constexpr UINT HALL_COMM_SET_TARGET = WM_APP + 1357;

// WM_COPYDATA codes (dwData).
constexpr DWORD HALL_CODE_SNAPSHOT = 1;
constexpr DWORD HALL_CODE_EXIT = 2;
constexpr DWORD HALL_CODE_LOOKER_JOINED = 4;
constexpr DWORD HALL_CODE_EXIT_BROKEN = 5; // the connection broke during a game
constexpr DWORD HALL_CODE_PLAYER_LEFT = 6;
constexpr DWORD HALL_CODE_PRODUCT = 7;
constexpr DWORD HALL_CODE_OPEN_URL = 11;
constexpr DWORD HALL_CODE_13 = 13;
constexpr DWORD HALL_CODE_SIGN_REPLY = 14;

class CHallLink {
public:
    static constexpr UINT kSendTimeoutMs = 5000;
    static constexpr DWORD kSignWaitMs = 6000;

    CHallLink() = default;
    CHallLink(const CHallLink&) = delete;
    CHallLink& operator=(const CHallLink&) = delete;
    virtual ~CHallLink();

    // Posts HALL_COMM_SET_TARGET with the main window to the communication
    // thread (when its id is not 0); then, unless offline and only when the
    // hall window exists, sends HALL_MSG_ANNOUNCE. TRUE when the hall answered.
    static BOOL AnnounceFrame(DWORD commThreadId, HWND mainWnd, HWND hallWnd, int tableNo, BOOL offline);
    // Sends the plain exit report (code 5 when its disconnected-in-game flag is
    // set, else 2), unless offline or relaunching or the hall window is gone.
    static BOOL NotifyHallExit(HWND hallWnd, const ExitReport& report, BOOL offline, BOOL relaunch);
    // Sends the record enciphered (code 11, 544 bytes) when the hall window
    // exists. TRUE in every case, as callers expect.
    static BOOL AskHallOpenUrl(HWND hallWnd, const OpenUrlRecord& record);

    // The user's signature, or empty when the hall window does not exist or no
    // answer came within the wait. Posts HALL_MSG_SIGN_QUERY to the hall with
    // the banner window (which receives the reply) and the query's token, and
    // waits for the reply's event.
    std::string QueryHallSign(HWND hallWnd, HWND bannerWnd, int userId, DWORD waitMs = kSignWaitMs);
    // The reply (code 14) at the banner window, on the communication thread.
    // Fills the query it names when the user ids agree and ends its wait in
    // every case. FALSE for a bad block or an unknown token (nothing touched).
    BOOL OnSignReply(const COPYDATASTRUCT* data);
    // The queries kept so far.
    size_t PendingSignQueries() const;

    // Checks a received WM_COPYDATA of the codes the hall sends enciphered (1,
    // 4, 6, 7, 13, 14) and deciphers it into record. FALSE, with a log line,
    // for another code, a block that is not whole cipher blocks, or one too
    // short for its code's record.
    static BOOL ReceiveHallRecord(const COPYDATASTRUCT* data, std::vector<BYTE>& record);
    // Sends a block as WM_COPYDATA with SMTO_NORMAL; TRUE when it was handled.
    static BOOL SendCopyData(HWND to, WPARAM wParam, DWORD code, const std::vector<BYTE>& block,
                             UINT timeoutMs = kSendTimeoutMs, DWORD_PTR* answer = nullptr);

private:
    struct PendingQuery {
        SignQuery query;
        HANDLE event = nullptr; // null once the wait is over
    };

    mutable std::mutex m_lock;
    std::map<DWORD, std::unique_ptr<PendingQuery>> m_pending; // by token
    DWORD m_nextToken = 1;
};
