#pragma once
// CGameCommThread, the communication thread: a user-interface thread between
// the network library and the main window. Every message of the game-server
// connection arrives in its queue and is relayed to the main window; it owns
// the waiting banner, which keeps painting while the user-interface thread
// blocks in a connect or a request, and receives the hall's sign replies.

#include <memory>

#include "client/CommWaitDlg.h"
#include "platform/classlib.h"

// Thread messages of the communication thread.
constexpr UINT WM_COMM_SET_TARGET = WM_APP + 1357; // wParam: the main window
constexpr UINT WM_COMM_END = WM_APP + 1358;        // end the thread
constexpr UINT WM_COMM_BANNER = WM_APP + 1360;     // wParam: text block or 0 (hide); lParam: seconds

// Signals shared by the thread object and whoever started it: the thread
// object deletes itself (and closes its own handle) when it ends, so the
// starter waits on these instead. The handles close when the last holder
// lets go.
struct CommThreadSignals {
    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr); // InitInstance done
    HANDLE ended = CreateEvent(nullptr, TRUE, FALSE, nullptr); // object deleted, windows gone
    HWND bannerWnd = nullptr; // written by the thread before ready is set
    CommThreadSignals() = default;
    CommThreadSignals(const CommThreadSignals&) = delete;
    CommThreadSignals& operator=(const CommThreadSignals&) = delete;
    ~CommThreadSignals();
};

class CGameCommThread : public CWinThread {
    DECLARE_DYNCREATE(CGameCommThread)
public:
    CGameCommThread() = default;
    ~CGameCommThread() override;

    // The banner text block posted with WM_COMM_BANNER: a heap copy of the
    // text with room for two more bytes. The receiver frees it with
    // FreeBannerText; a sender whose post fails frees it too.
    static char* NewBannerText(LPCSTR text);
    static void FreeBannerText(char* block);

    // ---- The running thread (one per process) ----
    // Starts the thread (of this class or one derived from it) when none
    // runs and waits until its windows exist; FALSE when it cannot start or
    // its InitInstance fails.
    static BOOL BeginRunning(CRuntimeClass* threadClass = RUNTIME_CLASS(CGameCommThread));
    // Asks the running thread to end and waits up to timeoutMs for it. A
    // thread that does not end in time is left to end by itself (it deletes
    // itself then); it is never killed. Afterwards no thread counts as
    // running. Nothing happens when none runs.
    static void EndRunning(DWORD timeoutMs);
    // The running thread object, null when none; only the starter's thread
    // may use it.
    static CGameCommThread* Running();
    // Posts a thread message to the running thread; FALSE when none runs or
    // the post fails (the caller keeps what the message carries).
    static BOOL PostToRunning(UINT message, WPARAM wParam, LPARAM lParam);
    // The running thread's id, 0 when none.
    static DWORD RunningThreadId();
    // The banner's window of the running thread, 0 when none: the hall
    // sends its sign replies there.
    static HWND RunningBannerWnd();
    // ---- end of the running thread ----

    // Set by the starter before the thread runs (it is created suspended).
    void SetSignals(std::shared_ptr<CommThreadSignals> signals) { m_signals = std::move(signals); }
    HWND GetBannerWnd() const { return m_hBannerWnd; }

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL DispatchThreadMessageEx(MSG* pMsg) override;

protected:
    // WM_VXL_MESSAGE: on to the target window, or freed when there is none.
    virtual void RelayMessage(WPARAM wParam, LPARAM lParam);
    // WM_COMM_BANNER.
    virtual void OnBanner(char* block, int seconds);
    // WM_COMM_END.
    virtual void OnEnd();

    CWnd m_wndHidden;
    HWND m_hTargetWnd = nullptr;
    CCommWaitDlg m_dlgBanner;

private:
    // Frees what a message of this thread carries (a record pair, a text).
    static void FreeCarried(const MSG& msg);

    HWND m_hBannerWnd = nullptr;
    std::shared_ptr<CommThreadSignals> m_signals;
};
