#include "client/GameFrameWnd.h"

#include <algorithm>
#include <cstdio>

#include "client/CommWaitDlg.h"
#include "client/GameApp.h"
#include "client/GameCommThread.h"
#include "client/GameNotifyHandler.h"
#include "client/GamePaths.h"
#include "client/GameSession.h"
#include "client/GameTableView.h"
#include "client/NoticeBoard.h"
#include "client/RoomSnapshot.h"
#include "client/SkinManager.h"
#include "net/VxlLog.h"
#include "net/VxlMessage.h"
#include "platform/skin/Skin.h"

IMPLEMENT_DYNAMIC(CGameFrameWnd, CFrameWnd)

namespace {

const char kOk[] = "确定";
const char kCancel[] = "取消";
// The skin library's option word for the frame.
constexpr DWORD kSkinFrameFlags = 0x80;
// Boxes of the frame.
constexpr UINT kPlainStyle = 0;
constexpr UINT kQuestionStyle = 0x21;
constexpr UINT kNoticeStyle = 0x41;
constexpr int kLeaveBoxSeconds = 5;
constexpr int kIdleNoticeSeconds = 10;
constexpr int kDisconnectNoticeSeconds = 30;
constexpr int kDisconnectNoticeExtraHeight = 16;
constexpr int kPlayerExitBannerSeconds = 3;
// The skin-apply timer fires as soon as the minimised window has settled.
constexpr UINT kApplySkinDelayMs = 1;
// Work areas exist on systems of this major version and later.
constexpr int kWorkAreaMinMajor = 6;

// A timer period in milliseconds for a period in seconds: 0 (no timer) for
// none, capped so that it cannot overflow.
UINT PeriodMs(int seconds) {
    if (seconds <= 0)
        return 0;
    return static_cast<UINT>(std::min(seconds, CGameFrameWnd::kMaxNoticePeriodSeconds)) * 1000u;
}

std::string ReadWholeFile(const std::string& path) {
    std::string text;
    FILE* file = platform::OpenFile(path.c_str(), "rb");
    if (!file)
        return text;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, read);
    std::fclose(file);
    return text;
}

// Whether the frame still stands after a box's modal loop: the loop may have
// seen its window destroyed and the object freed (a forced exit), so only
// the handle is asked, never the object.
bool IsStillOpen(const CWnd* frame, HWND hWnd) {
    return CWnd::FromHandlePermanent(hWnd) == frame;
}

} // namespace

CRect MaximisedFrameRect(CSize screen, int frameWidth, const RECT* taskbar) {
    CRect rect(-frameWidth, -frameWidth, screen.cx + frameWidth, screen.cy + frameWidth);
    if (!taskbar)
        return rect;
    const int barWidth = taskbar->right - taskbar->left;
    const int barHeight = taskbar->bottom - taskbar->top;
    if (barWidth >= screen.cx) {
        // Along the top or the bottom.
        rect.bottom -= barHeight;
        if (taskbar->top <= 0)
            rect.OffsetRect(0, barHeight);
    } else {
        // Along the left or the right.
        rect.right -= barWidth;
        if (taskbar->left <= 0)
            rect.OffsetRect(barWidth, 0);
    }
    return rect;
}

CGameFrameWnd::CGameFrameWnd() = default;

CGameFrameWnd::~CGameFrameWnd() = default;

CGameApp* CGameFrameWnd::App() const {
    return CGameApp::GetApp();
}

CGameSession* CGameFrameWnd::Session() const {
    CGameApp* app = App();
    return app ? app->GetSession() : nullptr;
}

// ---- Panes: none at this level ----

CDialogBar* CGameFrameWnd::GetDialogBar() {
    return nullptr;
}

GameTablePane* CGameFrameWnd::GetTableView() {
    return nullptr;
}

GameChatPane* CGameFrameWnd::GetChatView() {
    return nullptr;
}

GamePlayerPane* CGameFrameWnd::GetPlayerView() {
    return nullptr;
}

void CGameFrameWnd::OnHallCode13(const BYTE*, size_t) {}

void CGameFrameWnd::OnSkinApplied() {}

int CGameFrameWnd::GetTableViewWidth() {
    CWnd* table = dynamic_cast<CWnd*>(GetTableView());
    CRect rect;
    if (table && table->m_hWnd)
        table->GetClientRect(&rect);
    return rect.Width();
}

int CGameFrameWnd::GetTableViewHeight() {
    CWnd* table = dynamic_cast<CWnd*>(GetTableView());
    CRect rect;
    if (table && table->m_hWnd)
        table->GetClientRect(&rect);
    return rect.Height();
}

// ---- Creation and destruction ----

BOOL CGameFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The title is the command line's, never extended with the document's.
    cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
    return TRUE;
}

void CGameFrameWnd::ActivateFrame(int nCmdShow) {
    SetMenu(nullptr);
    CFrameWnd::ActivateFrame(nCmdShow);
}

int CGameFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    SkinAttachFrame(m_hWnd, kSkinFrameFlags);
    m_nHallCheckTimer = SetTimer(FRAME_HALL_CHECK_TIMER, kHallCheckMs, nullptr);
    return 0;
}

void CGameFrameWnd::OnDestroy() {
    for (UINT_PTR* timer : {&m_nHallCheckTimer, &m_nNoticeTimer, &m_nCloseTimer, &m_nReplyTimer}) {
        if (*timer)
            KillTimer(*timer);
        *timer = 0;
    }
    FreeQueuedRecords();
    // The jobs' workers keep their own share; a worker still running frees
    // its job when it ends.
    m_noticeJobs.clear();
    CFrameWnd::OnDestroy();
}

void CGameFrameWnd::FreeQueuedRecords() {
    MSG msg;
    while (::PeekMessage(&msg, m_hWnd, WM_VXL_MESSAGE, WM_VXL_MESSAGE, PM_REMOVE))
        FreePostedVxlMessage(reinterpret_cast<VxlMessageContext*>(msg.wParam),
                             reinterpret_cast<VxlMessage*>(msg.lParam));
    while (::PeekMessage(&msg, m_hWnd, WM_GAME_WEBPAGE_DONE, WM_GAME_WEBPAGE_DONE, PM_REMOVE))
        FreeWebPageJob(reinterpret_cast<WebPageJob*>(msg.wParam));
}

// ---- Messages ----

BOOL CGameFrameWnd::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    *pResult = 0;
    switch (message) {
    case WM_GAME_SNAPSHOT_APPLIED:
        OnSnapshotApplied();
        return TRUE;
    case WM_GAME_ENTER:
        OnEnterGame();
        return TRUE;
    case WM_GAME_NOTICE_DONE:
        OnNoticeBoardDone(reinterpret_cast<NoticeBoardJob*>(wParam));
        return TRUE;
    case WM_GAME_WEBPAGE_DONE:
        OnWebPageDone(reinterpret_cast<WebPageJob*>(wParam));
        return TRUE;
    case WM_VXL_MESSAGE:
        OnSocketMessage(reinterpret_cast<VxlMessageContext*>(wParam), reinterpret_cast<VxlMessage*>(lParam));
        return TRUE;
    case WM_GAME_SKIN_MENU:
        OnSkinMenu(reinterpret_cast<const RECT*>(wParam));
        return TRUE;
    case WM_GAME_SKIN_COMMAND:
        OnSkinCommand(static_cast<int>(wParam));
        return TRUE;
    default:
        return CFrameWnd::OnUserMessage(message, wParam, lParam, pResult);
    }
}

// ---- Start-up into the table ----

void CGameFrameWnd::OnSnapshotApplied() {
    CGameApp* app = App();
    if (!app)
        return;
    if (const UINT period = PeriodMs(app->GetRoomRecord().noticePeriod)) {
        m_nNoticeTimer = SetTimer(FRAME_NOTICE_TIMER, period, nullptr);
    }
    app->LoadSeatPortraits();
    PostMessage(WM_GAME_ENTER, 0, 0);
}

void CGameFrameWnd::OnEnterGame() {
    CGameSession* session = Session();
    std::string errorText;
    if (!session || !session->EnterGame(errorText)) {
        VxlLogPrintf("entering the table failed: %s\r\n", errorText.c_str());
        if (!errorText.empty())
            CGameApp::ShowWaitBanner(errorText.c_str(), TRUE);
        Sleep(kEnterFailureShowMs);
        PostMessage(WM_CLOSE, 0, 0);
        return;
    }
    SendMessage(WM_GAME_ENTERED, 0, 0);
    StartRttTimer();
    VxlLogPrintf("STARTUP entered tick=%lu\r\n", static_cast<unsigned long>(GetTickCount()));
}

void CGameFrameWnd::SetRttTimer(int seconds) {
    if (m_nReplyTimer)
        KillTimer(m_nReplyTimer);
    m_nReplyTimer = 0;
    if (const UINT period = PeriodMs(seconds))
        m_nReplyTimer = SetTimer(FRAME_REPLY_TIMES_TIMER, period, nullptr);
}

void CGameFrameWnd::StartRttTimer() {
    SetRttTimer(kDefaultRttSeconds);
}

// ---- Timers ----

void CGameFrameWnd::OnTimer(UINT_PTR nIDEvent) {
    CGameApp* app = App();
    switch (nIDEvent) {
    case FRAME_HALL_CHECK_TIMER:
        if (app && !app->IsOfflineMode() && !::IsWindow(app->GetHallWnd()))
            PostQuitMessage(0);
        break;
    case FRAME_NOTICE_TIMER:
        StartNoticeBoard();
        break;
    case FRAME_CLOSE_TIMER:
        // A close under way is asking the player: the timer keeps running and
        // closes once the question is answered, should the player stay.
        if (m_bClosing)
            break;
        KillTimer(FRAME_CLOSE_TIMER);
        m_nCloseTimer = 0;
        if (m_bCloseOnExit && AfxGetMainWnd())
            PostMessage(WM_CLOSE, 0, 0);
        break;
    case FRAME_APPLY_SKIN_TIMER:
        KillTimer(FRAME_APPLY_SKIN_TIMER);
        if (app && app->GetSkinManager())
            ApplySkin(app->GetSkinManager()->m_pendingPath);
        break;
    case FRAME_REPLY_TIMES_TIMER:
        if (CGameSession* session = Session())
            session->ReportReplyTimes();
        break;
    case TABLE_IDLE_TIMER_ID:
        OnIdleTimeout();
        break;
    default:
        break;
    }
    CFrameWnd::OnTimer(nIDEvent);
}

void CGameFrameWnd::OnIdleTimeout() {
    KillTimer(TABLE_IDLE_TIMER_ID);
    if (auto* table = dynamic_cast<CGameTableView*>(GetTableView()))
        table->ClearIdleTimer();
    if (CGameApp* app = App())
        app->ShowNotice("由于您长时间没有开始，系统请您离开游戏！", kOk, kCancel, kIdleNoticeSeconds, kNoticeStyle);
}

// ---- The notice board ----

void CGameFrameWnd::StartNoticeBoard() {
    CGameApp* app = App();
    if (!app)
        return;
    std::shared_ptr<NoticeBoardJob> job =
        MakeNoticeBoardJob(m_hWnd, app->GetNoticeHost(), GetTempDir(), app->GetRecordRoomId(), app->GetGameId());
    if (!StartNoticeBoardWorker(job)) {
        VxlLogWrite("notice board: the worker could not start\r\n");
        return;
    }
    m_noticeJobs.push_back(std::move(job));
}

void CGameFrameWnd::OnNoticeBoardDone(NoticeBoardJob* job) {
    // Only a job of this window's list is trusted; its worker is done with it.
    const auto found = std::find_if(m_noticeJobs.begin(), m_noticeJobs.end(),
                                    [job](const std::shared_ptr<NoticeBoardJob>& own) { return own.get() == job; });
    if (found == m_noticeJobs.end())
        return;
    if (job->done) {
        const std::string text = ReadWholeFile(job->localFile);
        ::DeleteFile(job->localFile.c_str());
        if (GameChatPane* chat = GetChatView())
            chat->AppendLongText(text.c_str());
    }
    // A finished poll is let go at once, so that a long game does not
    // collect one job per period.
    m_noticeJobs.erase(found);
}

void CGameFrameWnd::OnWebPageDone(WebPageJob* job) {
    FreeWebPageJob(job);
    CGameApp::ShowWaitBanner(nullptr, FALSE);
}

// ---- The server's messages ----

void CGameFrameWnd::OnSocketMessage(VxlMessageContext* context, VxlMessage* message) {
    m_dwLastMessageTime = GetTickCount();
    CGameSession* session = Session();
    if (context && message && session && context->connectionId == session->GetConnectionId()) {
        const DWORD code = message->Code();
        if (code == VXL_NOTICE_CLOSED || code == VXL_NOTICE_ERROR) {
            OnDisconnected();
        } else if (CGameApp* app = App()) {
            if (CGameNotifyHandler* handler = app->GetNotifyHandler()) {
                const int length = message->data ? std::max(message->length, 0) : 0;
                handler->DispatchNotification(code, message->data, length);
            }
        }
    }
    FreePostedVxlMessage(context, message);
}

void CGameFrameWnd::OnDisconnected() {
    CGameApp* app = App();
    if (!app)
        return;
    const BOOL playing = app->IsPlaying();
    app->SetDisconnectedInGame(playing);
    app->CloseSession();
    std::string text = "与服务器连接断开。";
    int extraHeight = 0;
    if (playing && !app->IsLookOn()) {
        char seated[512];
        std::snprintf(seated, sizeof seated, "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【%s_%s】。",
                      app->GetRoomTitle().c_str(), app->GetRoomLocation().c_str());
        text = seated;
        extraHeight = kDisconnectNoticeExtraHeight;
    }
    if (GameTablePane* table = GetTableView())
        table->ResetTable();
    if (AfxGetMainWnd())
        app->ShowNotice(text.c_str(), kOk, kCancel, kDisconnectNoticeSeconds, kNoticeStyle, extraHeight);
}

// ---- Leaving ----

void CGameFrameWnd::OnPlayerExit(const PlayerLeftRecord& record) {
    if (CGameApp* app = App()) {
        char text[256];
        std::snprintf(text, sizeof text, "%s已经退出,游戏结束。", app->GetChairDisplayName(record.chair).c_str());
        CGameApp::ShowWaitBannerFor(text, kPlayerExitBannerSeconds);
    }
    m_nCloseTimer = SetTimer(FRAME_CLOSE_TIMER, kCloseDelayMs, nullptr);
}

BOOL CGameFrameWnd::ConfirmLeave() {
    CGameApp* app = App();
    int countdown = kLeaveBoxSeconds;
    if (app && app->IsExitLocked()) {
        CGameApp::ShowMessageBox(kKeepPlayingText, kOk, kCancel, &countdown, kPlainStyle);
        return FALSE;
    }
    return CGameApp::ShowMessageBox("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", kOk, kCancel,
                                    &countdown, kQuestionStyle) != IDCANCEL;
}

void CGameFrameWnd::OnClose() {
    // The questions below run modal loops, and another close may come through
    // them (the close timer, the hall, a second click on the close box): the
    // close already under way answers for it.
    if (m_bClosing)
        return;
    m_bClosing = true;
    const HWND self = m_hWnd;
    CGameApp* app = App();
    CGameSession* session = Session();
    if (app && session) {
        std::string errorText;
        if (!app->IsLookOn() && session->QueryGameState(errorText)) {
            const BOOL leave = ConfirmLeave();
            if (!IsStillOpen(this, self))
                return;
            if (!leave) {
                KeepOpen();
                return;
            }
        }
        if (app->IsRandomTableRoom()) {
            std::string refusal;
            if (session->AskToLeave(refusal, app->GetUserId(), app->GetChairNo())) {
                int countdown = kLeaveBoxSeconds;
                CGameApp::ShowMessageBox(refusal.c_str(), kOk, kCancel, &countdown, kPlainStyle);
                if (IsStillOpen(this, self))
                    KeepOpen();
                return;
            }
        } else {
            session->LeaveNotice(app->GetUserId(), app->GetChairNo());
        }
    }
    if (app) {
        app->NotifyHallExit(m_hWnd);
        app->StopCommThread();
    }
    CFrameWnd::OnClose();
}

void CGameFrameWnd::KeepOpen() {
    // The close is over with the window kept: a close may come again. A
    // player-left close whose timer still runs is not over (the player's own
    // close came within its three seconds): a later player's leaving adds
    // nothing to it; only once it has come and kept the window may another
    // leaving close again.
    m_bClosing = false;
    if (m_nCloseTimer == 0)
        m_bPlayerLeftClose = false;
}

// ---- Skins ----

void CGameFrameWnd::OnSkinMenu(const RECT* button) {
    CGameApp* app = App();
    CSkinManager* skins = app ? app->GetSkinManager() : nullptr;
    if (!button || !skins)
        return;
    CRect window;
    GetWindowRect(&window);
    const int x = std::min(static_cast<int>(window.right), GetSystemMetrics(SM_CXSCREEN));
    const int y = window.top + button->bottom;
    CWnd* owner = GetDialogBar();
    const int command = skins->TrackSkinMenu(x, y, owner ? owner : this);
    if (command > 0)
        PostMessage(WM_GAME_SKIN_COMMAND, static_cast<WPARAM>(command), 0);
}

void CGameFrameWnd::OnSkinCommand(int command) {
    CGameApp* app = App();
    CSkinManager* skins = app ? app->GetSkinManager() : nullptr;
    if (!app || !skins)
        return;
    CWaitCursor wait;
    if (command == SKIN_COMMAND_WEB_PAGE) {
        app->OpenWebPage(GetSkinPageUrl(app->GetShortName().c_str()).c_str(), FALSE);
        return;
    }
    if (command < SKIN_COMMAND_FIRST || command > SKIN_COMMAND_LAST)
        return;
    const auto found = skins->m_skinList.find(command - SKIN_COMMAND_FIRST);
    if (found == skins->m_skinList.end())
        return;
    const std::string& path = found->second;
    if (::GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES || skins->IsCurrent(path))
        return;
    ShowWindow(SW_MINIMIZE);
    skins->m_pendingPath = path;
    SetTimer(FRAME_APPLY_SKIN_TIMER, kApplySkinDelayMs, nullptr);
}

void CGameFrameWnd::ApplySkin(const std::string& path) {
    CGameApp* app = App();
    if (CSkinManager* skins = app ? app->GetSkinManager() : nullptr)
        skins->SetSkin(path);
    // The banner reloads its look from its own copy and frees it; a copy the
    // banner did not take stays ours.
    if (HWND banner = CGameCommThread::RunningBannerWnd()) {
        char* copy = CCommWaitDlg::NewSkinPathBlock(path.c_str());
        if (!::SendMessage(banner, WM_COMM_SKIN_PATH, reinterpret_cast<WPARAM>(copy), 0))
            CCommWaitDlg::FreeSkinPathBlock(copy);
    }
    SkinSwitch(path.c_str(), 1);
    OnSkinApplied();
    ShowWindow(SW_RESTORE);
    CRect window;
    GetWindowRect(&window);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(window.Width(), window.Height()));
}

// ---- Size ----

void CGameFrameWnd::OnSize(UINT nType, int cx, int cy) {
    if (nType == SIZE_MAXIMIZED && LOBYTE(LOWORD(GetVersion())) >= kWorkAreaMinMajor) {
        const CSize screen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        RECT taskbarRect;
        HWND taskbar = ::FindWindow("Shell_TrayWnd", nullptr);
        const bool hasTaskbar = taskbar && ::GetWindowRect(taskbar, &taskbarRect);
        const CRect target =
            MaximisedFrameRect(screen, GetSystemMetrics(SM_CXFRAME), hasTaskbar ? &taskbarRect : nullptr);
        CRect now;
        GetWindowRect(&now);
        // Moving the window sizes it again; only a change moves it.
        if (now != target)
            SetWindowPos(&wndNoTopMost, target.left, target.top, target.Width(), target.Height(), SWP_NOACTIVATE);
    }
    CFrameWnd::OnSize(nType, cx, cy);
}

// ---- The hall's records ----

BOOL CGameFrameWnd::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) {
    const DWORD code = pCopyDataStruct ? static_cast<DWORD>(pCopyDataStruct->dwData) : 0;
    switch (code) {
    case HALL_CODE_SNAPSHOT:
    case HALL_CODE_LOOKER_JOINED:
    case HALL_CODE_PLAYER_LEFT:
    case HALL_CODE_PRODUCT:
    case HALL_CODE_13: {
        std::vector<BYTE> record;
        if (!CHallLink::ReceiveHallRecord(pCopyDataStruct, record))
            return FALSE;
        OnHallRecord(code, record);
        return TRUE;
    }
    default:
        return CFrameWnd::OnCopyData(pWnd, pCopyDataStruct);
    }
}

void CGameFrameWnd::OnHallRecord(DWORD code, const std::vector<BYTE>& record) {
    switch (code) {
    case HALL_CODE_SNAPSHOT:
        OnHallSnapshot(record);
        break;
    case HALL_CODE_LOOKER_JOINED:
        OnLookerJoined(UserRecord::Decode(record.data()));
        break;
    case HALL_CODE_PLAYER_LEFT:
        OnHallPlayerLeft(PlayerLeftRecord::Decode(record.data()));
        break;
    case HALL_CODE_PRODUCT:
        // The product reads the record during the send; the block goes after.
        SendMessage(WM_GAME_HALL_PRODUCT, reinterpret_cast<WPARAM>(record.data()),
                    static_cast<LPARAM>(record.size()));
        break;
    case HALL_CODE_13:
        OnHallCode13(record.data(), record.size());
        break;
    default:
        break;
    }
}

void CGameFrameWnd::OnHallSnapshot(const std::vector<BYTE>& record) {
    CGameApp* app = App();
    if (!app || !app->ApplyRoomSnapshot(record.data(), record.size()))
        return;
    // The first accepted snapshot leads into the table, once: the hall may
    // send it again, and a later one only refreshes the records. An enter
    // that fails closes the window; no later snapshot tries again.
    if (m_bEnterStarted)
        return;
    m_bEnterStarted = true;
    PostMessage(WM_GAME_SNAPSHOT_APPLIED, 0, 0);
}

void CGameFrameWnd::OnLookerJoined(const UserRecord& record) {
    CGameApp* app = App();
    if (!app)
        return;
    UserRecord* lookers = app->GetLookerRecords();
    const int place = FindLookerPlace(lookers, record.userId);
    if (place < 0) {
        VxlLogPrintf("looker-on %d ignored: no place for him among the %d records\r\n", record.userId,
                     CGameApp::kLookers);
        return;
    }
    // The hall may report a looker-on it reported before, or one its snapshot
    // held: his record is brought up to date, and the chat has told already.
    const bool known = lookers[place].userId == record.userId;
    lookers[place] = record;
    if (GamePlayerPane* players = GetPlayerView())
        players->AddUser(lookers[place]);
    if (GameChatPane* chat = GetChatView(); chat && !known)
        chat->OnLookerOnJoined(lookers[place]);
}

void CGameFrameWnd::OnHallPlayerLeft(const PlayerLeftRecord& record) {
    CGameApp* app = App();
    if (!app || !m_bCloseOnExit || record.tableNo != app->GetTableNo() ||
        record.hallWnd != static_cast<DWORD>(reinterpret_cast<UINT_PTR>(app->GetHallWnd())))
        return;
    // The first player who left ends the game and starts the close; the
    // hall's word of it again (or of another player) leaves nothing more and
    // does not put the close off.
    if (m_bPlayerLeftClose)
        return;
    m_bPlayerLeftClose = true;
    if (!app->IsLookOn())
        if (CGameSession* session = Session())
            session->LeaveNotice(record.userId, record.chair);
    if (GameTablePane* table = GetTableView())
        table->ResetTable();
    OnPlayerExit(record);
}
