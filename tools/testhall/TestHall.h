#pragma once
// The test hall: a window that the client reaches as its hall. It starts the
// client with the hall's command line (or prints it), answers the window
// announcement with the room snapshot, answers sign queries, records exit
// reports and page requests, sends the other records on request, logs
// everything, and ends when the client ends.

#include <string>
#include <vector>

#include "platform/win.h"
#include "tools/testhall/HallLog.h"
#include "tools/testhall/HallSettings.h"

class CTestHall {
public:
    CTestHall(HallSettings settings, HallLog& log) : m_settings(std::move(settings)), m_log(log) {}
    ~CTestHall();

    bool Create();
    // Writes the settings' web hosts as the allow-list of the platform
    // folder (the hall's own folder); nothing without hosts.
    bool WriteUrlList();
    // Starts the program with the command line; with an empty path the line is
    // only printed and the hall waits for a client started by hand.
    bool StartClient(const std::string& program);
    // Codes sent, in order, right after each snapshot.
    void SetSendAfterSnapshot(std::vector<DWORD> codes) { m_afterSnapshot = std::move(codes); }
    // Runs until the client ends (or, when the time-out in seconds is not 0,
    // until it passes); answers the exit code of the hall.
    int Run(DWORD timeoutSeconds);
    HWND Window() const { return m_window; }
    // Hands one line of the hall's standard input (README) to the hall of
    // this window; any thread, also after the hall has gone.
    static void PostCommand(HWND hall, const std::string& command);

private:
    static constexpr UINT kSendSnapshot = WM_APP + 1;
    static constexpr UINT kCommand = WM_APP + 2;
    static constexpr UINT_PTR kWatchTimer = 1;

    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnAnnounce(WPARAM wParam, LPARAM lParam);
    void OnSignQuery(WPARAM wParam, LPARAM lParam);
    LRESULT OnCopyData(WPARAM wParam, const COPYDATASTRUCT* data);
    void OnWatch();
    void OnCommand(const std::string& command);
    void SendSnapshot();
    // Closes the announced client window as its player would.
    void CloseClient();
    void SendCode(DWORD code);
    bool SendRecord(HWND to, DWORD code, const std::vector<BYTE>& plain, const char* what);
    void End(int exitCode);

    HallSettings m_settings;
    HallLog& m_log;
    HWND m_window = nullptr;
    HANDLE m_process = nullptr;
    HWND m_client = nullptr; // the announced main window
    std::vector<DWORD> m_afterSnapshot;
    DWORD m_startTick = 0;
    DWORD m_timeoutMs = 0;
    int m_exitCode = 0;
};
