/*
 * Plays the hall side for a client under test through a hidden window. Create must come before
 * StartClient, since the command line carries the window; Run then pumps messages until End posts
 * the quit. When the client announces its window, the hall posts itself a request to send the
 * enciphered room snapshot, followed by the codes in m_afterSnapshot; commands arrive through
 * PostCommand as posted strings. A 200 ms timer ends the run when the client exits, its window
 * disappears or the timeout passes, and every message in or out is logged.
 */
#include "tools/testhall/TestHall.h"

#include <memory>
#include <sstream>

#include "client/HallCipher.h"
#include "client/GamePaths.h"
#include "client/HallLink.h"
#include "client/UrlListFile.h"

namespace {

constexpr const char* kClassName = "QorvTestHall";
// Each SendCopyData waits up to 20 seconds for the client's answer.
constexpr UINT kSendTimeoutMs = 20000;

} // namespace

// Closing the handle leaves the client process running.
CTestHall::~CTestHall() {
    if (m_process)
        CloseHandle(m_process);
    if (m_window)
        DestroyWindow(m_window);
}

bool CTestHall::Create() {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = &Proc;
    windowClass.lpszClassName = kClassName;
    RegisterClass(&windowClass);
    // The popup is never shown; this is passed as the creation parameter so Proc can store it at
    // WM_NCCREATE.
    m_window = CreateWindowEx(0, kClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, this);
    if (!m_window)
        return false;
    m_log.Line("HALL window=%u", HwndToId(m_window));
    return true;
}

bool CTestHall::WriteUrlList() {
    // No hosts writes nothing and counts as success; otherwise the file goes beside the executable
    // and the log lists the hosts joined by commas.
    if (m_settings.webHosts.empty())
        return true;
    const std::string path = UrlListFileIn(GetExeDir());
    const bool written = WriteUrlListFile(path, m_settings.webHosts);
    std::string hosts;
    for (const std::string& host : m_settings.webHosts)
        hosts += (hosts.empty() ? "" : ",") + host;
    m_log.Line("LIST hosts=%s file=%s result=%s", hosts.c_str(), path.c_str(), written ? "ok" : "failed");
    return written;
}

bool CTestHall::StartClient(const std::string& program) {
    std::string line = m_settings.CommandLine(m_window);
    m_log.Line("CMDLINE %s", line.c_str());
    // An empty program only logs the command line and counts as success.
    if (program.empty())
        return true;
    STARTUPINFO startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION info;
    // line.data() hands CreateProcess a writable buffer, which its command-line parameter
    // requires.
    if (!CreateProcess(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &info)) {
        m_log.Line("CLIENT failed error=%u", GetLastError());
        return false;
    }
    // The process handle is kept for OnWatch; the thread handle is not needed and is closed at
    // once.
    m_process = info.hProcess;
    CloseHandle(info.hThread);
    m_log.Line("CLIENT started pid=%u", info.dwProcessId);
    return true;
}

int CTestHall::Run(DWORD timeoutSeconds) {
    // A timeout of 0 seconds disables the timeout check in OnWatch.
    m_timeoutMs = timeoutSeconds * 1000;
    m_startTick = GetTickCount();
    SetTimer(m_window, kWatchTimer, 200, nullptr);
    MSG msg;
    // The loop ends when End's PostQuitMessage makes GetMessage return 0, or on its error result
    // -1.
    while (GetMessage(&msg, nullptr, 0, 0) > 0)
        DispatchMessage(&msg);
    return m_exitCode;
}

void CTestHall::PostCommand(HWND hall, const std::string& command) {
    auto* copy = new std::string(command);
    // The heap string's ownership travels with the message and OnMessage frees it; if posting
    // fails it is deleted here.
    if (!PostMessage(hall, kCommand, reinterpret_cast<WPARAM>(copy), 0))
        delete copy;
}

LRESULT CALLBACK CTestHall::Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        SetWindowLongPtr(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CTestHall*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    // Only WM_COPYDATA, WM_TIMER and messages at or above WM_APP reach OnMessage; self stays null
    // until WM_NCCREATE has stored it.
    if (self && (message == WM_COPYDATA || message == WM_TIMER || message >= WM_APP))
        return self->OnMessage(message, wParam, lParam);
    return DefWindowProc(hWnd, message, wParam, lParam);
}

LRESULT CTestHall::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case HALL_MSG_ANNOUNCE:
        OnAnnounce(wParam, lParam);
        return 1;
    case HALL_MSG_SIGN_QUERY:
        OnSignQuery(wParam, lParam);
        return 0;
    case WM_COPYDATA:
        return OnCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_TIMER:
        OnWatch();
        return 0;
    case kSendSnapshot:
        SendSnapshot();
        return 0;
    case kCommand: {
        std::unique_ptr<std::string> command(reinterpret_cast<std::string*>(wParam));
        OnCommand(*command);
        return 0;
    }
    default:
        // Any other private message is logged as its offset from WM_APP.
        m_log.Line("RECV message=%u wparam=%u lparam=%ld", message - WM_APP, static_cast<unsigned>(wParam),
                   static_cast<long>(lParam));
        return 0;
    }
}

void CTestHall::OnAnnounce(WPARAM wParam, LPARAM lParam) {
    m_client = reinterpret_cast<HWND>(wParam);
    m_log.Line("RECV announce window=%u table=%ld", HwndToId(m_client), static_cast<long>(lParam));
    // Answer first, then send: the client is still waiting for this answer.
    PostMessage(m_window, kSendSnapshot, 0, 0);
}

void CTestHall::OnSignQuery(WPARAM wParam, LPARAM lParam) {
    const HWND banner = reinterpret_cast<HWND>(wParam);
    const DWORD token = static_cast<DWORD>(lParam);
    m_log.Line("RECV signquery banner=%u token=%u", HwndToId(banner), token);
    SignReply reply;
    reply.userId = m_settings.userId;
    reply.signature = m_settings.sign;
    reply.queryToken = token;
    std::vector<BYTE> plain(SignReply::kSize);
    reply.Encode(plain.data());
    // The reply goes to the querying banner window, not to m_client, and echoes the query's token.
    SendRecord(banner, HALL_CODE_SIGN_REPLY, plain, "sign");
}

LRESULT CTestHall::OnCopyData(WPARAM wParam, const COPYDATASTRUCT* data) {
    const auto* bytes = static_cast<const BYTE*>(data->lpData);
    const DWORD code = static_cast<DWORD>(data->dwData);
    // Exit reports arrive as plain records: one shorter than ExitReport::kSize is refused with 0.
    if (code == HALL_CODE_EXIT || code == HALL_CODE_EXIT_BROKEN) {
        if (data->cbData < ExitReport::kSize) {
            m_log.Line("RECV exit code=%u bytes=%u refused", code, data->cbData);
            return 0;
        }
        const ExitReport r = ExitReport::Decode(bytes);
        m_log.Line("RECV exit code=%u window=%u user=%d table=%d chair=%d lookon=%d broken=%d game=%d major=%d "
                   "minor=%d",
                   code, r.mainWnd, r.userId, r.tableNo, r.chair, r.lookOn, r.disconnectedInGame, r.gameId,
                   r.newerMajor, r.newerMinor);
        return 1;
    }
    std::vector<BYTE> plain;
    // Open-URL records are enciphered; they are accepted only if deciphering succeeds and leaves a
    // full OpenUrlRecord.
    if (code == HALL_CODE_OPEN_URL && DecipherHallBlock(bytes, data->cbData, plain) &&
        plain.size() >= OpenUrlRecord::kSize) {
        const OpenUrlRecord r = OpenUrlRecord::Decode(plain.data());
        m_log.Line("RECV openurl window=%u user=%d game=%d room=%d flag=%d bytes=%u url=%s", r.mainWnd, r.userId,
                   r.gameId, r.roomId, r.flag, data->cbData, r.url.c_str());
        return 1;
    }
    m_log.Line("RECV copydata code=%u window=%u bytes=%u refused", code, static_cast<unsigned>(wParam),
               data->cbData);
    return 0;
}

void CTestHall::OnWatch() {
    // Checked in order: the launched process ended, then a client window that vanished with no
    // process, then the timeout, which kills the process and ends with 1.
    if (m_process && WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        GetExitCodeProcess(m_process, &exitCode);
        m_log.Line("CLIENT ended exit=%u", exitCode);
        End(0);
        return;
    }
    if (!m_process && m_client && !IsWindow(m_client)) {
        m_log.Line("CLIENT gone");
        End(0);
        return;
    }
    // Unsigned tick subtraction stays correct across GetTickCount's wrap.
    if (m_timeoutMs && GetTickCount() - m_startTick > m_timeoutMs) {
        m_log.Line("TIMEOUT");
        if (m_process)
            TerminateProcess(m_process, 1);
        End(1);
    }
}

void CTestHall::OnCommand(const std::string& command) {
    std::istringstream words(command);
    std::string verb;
    words >> verb;
    if (verb == "send") {
        DWORD code = 0;
        // "send 5" sends code 5; with no number after the verb, code stays 0.
        words >> code;
        SendCode(code);
    } else if (verb == "snapshot") {
        SendSnapshot();
    } else if (verb == "close") {
        CloseClient();
    } else if (verb == "quit") {
        m_log.Line("QUIT");
        End(0);
    } else if (!verb.empty()) {
        m_log.Line("COMMAND unknown %s", command.c_str());
    }
}

void CTestHall::CloseClient() {
    if (!m_client) {
        m_log.Line("SEND close skipped: no client window");
        return;
    }
    // What the player's click on the window's close box gives the client.
    const BOOL posted = PostMessage(m_client, WM_CLOSE, 0, 0);
    m_log.Line("SEND close window=%u result=%s", HwndToId(m_client), posted ? "ok" : "failed");
}

void CTestHall::SendSnapshot() {
    if (!m_client)
        return;
    const std::vector<BYTE> snapshot = m_settings.Snapshot();
    m_log.Line("SEND snapshot seats=%d lookers=%d levels=%d", m_settings.table.seatCount,
               m_settings.table.lookerCount, m_settings.room.levelListFlag);
    SendRecord(m_client, HALL_CODE_SNAPSHOT, snapshot, "snapshot");
    // Each queued code follows the snapshot, in order.
    for (DWORD code : m_afterSnapshot)
        SendCode(code);
}

void CTestHall::SendCode(DWORD code) {
    if (!m_client) {
        m_log.Line("SEND code=%u skipped: no client window", code);
        return;
    }
    std::vector<BYTE> plain;
    switch (code) {
    case HALL_CODE_SNAPSHOT:
        SendSnapshot();
        return;
    case HALL_CODE_LOOKER_JOINED:
        // resize zero-fills, so bytes the record does not encode stay 0.
        plain.resize(UserRecord::kSize);
        m_settings.joining.Encode(plain.data());
        break;
    case HALL_CODE_PLAYER_LEFT: {
        // The first seated player other than the client's own user.
        PlayerLeftRecord left;
        left.hallWnd = HwndToId(m_window);
        left.tableNo = m_settings.table.tableNo;
        // If every seat is the own user, the record keeps PlayerLeftRecord's default user and
        // chair.
        for (const UserRecord& seat : m_settings.seats)
            if (seat.userId != m_settings.userId) {
                left.userId = seat.userId;
                left.chair = seat.chair;
                break;
            }
        plain.resize(PlayerLeftRecord::kSize);
        left.Encode(plain.data());
        break;
    }
    case HALL_CODE_PRODUCT:
        // The product's record: the details of a user, here the first seat's.
        plain.resize(UserRecord::kSize);
        // With no seats the record stays all zero bytes.
        if (!m_settings.seats.empty())
            m_settings.seats.front().Encode(plain.data());
        break;
    case HALL_CODE_13:
        plain.resize(16);
        break;
    default:
        m_log.Line("SEND code=%u skipped: not a code the hall sends", code);
        return;
    }
    SendRecord(m_client, code, plain, "record");
}

bool CTestHall::SendRecord(HWND to, DWORD code, const std::vector<BYTE>& plain, const char* what) {
    // Enciphers the plain record, then sends it synchronously with the hall window as wParam and
    // logs the client's answer.
    const std::vector<BYTE> block = EncipherHallRecord(plain.data(), plain.size());
    DWORD_PTR answer = 0;
    const BOOL sent = CHallLink::SendCopyData(to, reinterpret_cast<WPARAM>(m_window), code, block, kSendTimeoutMs,
                                              &answer);
    m_log.Line("SEND %s code=%u bytes=%zu result=%s answer=%ld", what, code, block.size(), sent ? "ok" : "failed",
               static_cast<long>(answer));
    return sent != FALSE;
}

void CTestHall::End(int exitCode) {
    m_exitCode = exitCode;
    // Stopping the timer prevents further OnWatch calls; the quit message ends Run's loop, which
    // returns m_exitCode.
    KillTimer(m_window, kWatchTimer);
    PostQuitMessage(exitCode);
}
