#pragma once
// CGameFrameWnd, the base of the client's main window: where the outside
// world reaches the client on the user-interface thread. It takes the hall's
// records (WM_COPYDATA), the server's messages relayed by the communication
// thread, the start-up messages that lead into the table and the timers that
// watch the hall, poll the notice board and report reply times; it closes the
// game in an orderly way and reacts to a lost connection. The mahjong and
// product levels hand out the panes through the virtual getters.

#include <memory>
#include <string>
#include <vector>

#include "client/GamePanes.h"
#include "client/HallRecords.h"
#include "platform/classlib.h"

class CGameApp;
class CGameSession;
struct NoticeBoardJob;
struct VxlMessage;
struct VxlMessageContext;
struct WebPageJob;

// Messages of the frame (WM_GAME_WEBPAGE_DONE, WM_APP + 1560, is the application's).
constexpr UINT WM_GAME_ENTERED = WM_APP + 1457;          // sent after a successful enter
constexpr UINT WM_GAME_SKIN_COMMAND = WM_APP + 1460;     // wParam: a skin menu command
constexpr UINT WM_GAME_SNAPSHOT_APPLIED = WM_APP + 1557; // the hall's snapshot was accepted
constexpr UINT WM_GAME_ENTER = WM_APP + 1558;            // enter the table now
constexpr UINT WM_GAME_NOTICE_DONE = WM_APP + 1559;      // wParam: the notice-board job
constexpr UINT WM_GAME_HALL_PRODUCT = WM_APP + 1657;     // wParam: the deciphered hall code-7 record
constexpr UINT WM_GAME_SKIN_MENU = WM_USER + 804;        // wParam: the menu button's RECT (window coordinates)

// The frame's timers.
constexpr UINT_PTR FRAME_HALL_CHECK_TIMER = 1;
constexpr UINT_PTR FRAME_NOTICE_TIMER = 2;
constexpr UINT_PTR FRAME_CLOSE_TIMER = 3;
constexpr UINT_PTR FRAME_APPLY_SKIN_TIMER = 4;
constexpr UINT_PTR FRAME_REPLY_TIMES_TIMER = 5;

// Where a maximised frame goes on a system with a work area: the screen grown
// by the frame's border on every side, less the taskbar (null when there is
// none). A taskbar at least as wide as the screen lies along the top or the
// bottom, any other along the left or the right.
CRect MaximisedFrameRect(CSize screen, int frameWidth, const RECT* taskbar);

class CGameFrameWnd : public CFrameWnd, public GamePanes {
    DECLARE_DYNAMIC(CGameFrameWnd)
public:
    static constexpr DWORD kHallCheckMs = 1000;
    static constexpr DWORD kCloseDelayMs = 3000;
    static constexpr DWORD kEnterFailureShowMs = 3000;
    static constexpr int kDefaultRttSeconds = 60;
    // The room's notice period is capped so that it cannot overflow in
    // milliseconds; a room with a period of 0 or less polls never.
    static constexpr int kMaxNoticePeriodSeconds = 24 * 3600;
    // The exit lock's message, shared with the server's refusal.
    static constexpr const char* kKeepPlayingText =
        "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";

    CGameFrameWnd();
    ~CGameFrameWnd() override;

    // ---- Added slots, in order ----
    virtual CDialogBar* GetDialogBar();
    GameTablePane* GetTableView() override;
    GameChatPane* GetChatView() override;
    GamePlayerPane* GetPlayerView() override;
    virtual void OnHallCode13(const BYTE* record, size_t size);
    virtual void OnSkinApplied();
    virtual void OnDisconnected();
    virtual void OnPlayerExit(const PlayerLeftRecord& record);
    // TRUE when the player may leave a running game.
    virtual BOOL ConfirmLeave();
    virtual void SetRttTimer(int seconds);
    virtual void StartRttTimer();
    // ---- end of slots ----

    void ClearCloseOnExit() override { m_bCloseOnExit = 0; }
    BOOL IsCloseOnExit() const { return m_bCloseOnExit; }
    DWORD GetLastMessageTime() const { return m_dwLastMessageTime; }
    // The client size of the table pane, 0 without one.
    int GetTableViewWidth();
    int GetTableViewHeight();

    // Loads another skin into the running client (the apply-skin timer).
    void ApplySkin(const std::string& path);
    // The notice-board downloads this window has started.
    size_t NoticeJobCount() const { return m_noticeJobs.size(); }

    void ActivateFrame(int nCmdShow = -1) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) override;
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Message handlers.
    virtual void OnSnapshotApplied();
    virtual void OnEnterGame();
    virtual void OnNoticeBoardDone(NoticeBoardJob* job);
    virtual void OnWebPageDone(WebPageJob* job);
    virtual void OnSocketMessage(VxlMessageContext* context, VxlMessage* message);
    virtual void OnSkinMenu(const RECT* button);
    virtual void OnSkinCommand(int command);

    // A hall record of a code the frame handles, deciphered.
    void OnHallRecord(DWORD code, const std::vector<BYTE>& record);
    void OnHallSnapshot(const std::vector<BYTE>& record);
    void OnLookerJoined(const UserRecord& record);
    void OnHallPlayerLeft(const PlayerLeftRecord& record);
    // A close that ends with the window kept (the player stays, or may not
    // leave yet).
    void KeepOpen();
    // Starts one poll of the notice board.
    void StartNoticeBoard();
    void OnIdleTimeout();
    // The server's messages and finished jobs still queued for this window
    // when it goes are freed here (a destroyed window's messages are dropped).
    void FreeQueuedRecords();

    CGameApp* App() const;
    CGameSession* Session() const;

    // Fields in the order of the design.
    UINT_PTR m_nHallCheckTimer = 0;
    UINT_PTR m_nNoticeTimer = 0;
    UINT_PTR m_nCloseTimer = 0;
    UINT_PTR m_nReplyTimer = 0;
    // Shared with their workers: whichever lets go last frees a job.
    std::vector<std::shared_ptr<NoticeBoardJob>> m_noticeJobs;
    DWORD m_dwLastMessageTime = 0;
    int m_bCloseOnExit = 1;
    // Set while OnClose asks and leaves; a close that comes meanwhile is
    // ignored.
    bool m_bClosing = false;
    // Set once an accepted snapshot has started the entry into the table.
    bool m_bEnterStarted = false;
    // Set once another player's leaving has started the close, until the
    // close ends with the window kept.
    bool m_bPlayerLeftClose = false;
};
