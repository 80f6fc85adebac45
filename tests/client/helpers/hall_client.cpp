// A small client of the two-process hall test, built on the client's hall
// code: it announces its window, applies the hall's snapshot, takes the
// records that follow, asks for the signature and a page, reports its exit
// and ends. Its lines go to the file named by QORV_HALL_CLIENT_LOG (else
// standard output); QORV_HALL_CLIENT_EXTRA says how many records to wait for
// after the snapshot before it goes on.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "client/HallLink.h"
#include "client/RoomSnapshot.h"
#include "net/VxlUtil.h"
#include "platform/win.h"

namespace {

// Posted to the main window to run Finish from the main loop.
constexpr UINT kNext = WM_APP + 10;
// Posted to the banner window to end the communication thread's loop.
constexpr UINT kQuit = WM_APP + 11;

std::FILE* g_log = stdout;
CHallLink g_link;
HWND g_hall = nullptr;
HWND g_main = nullptr;
HWND g_banner = nullptr;
int g_userId = 0, g_tableNo = 0, g_chair = 0, g_lookOn = 0, g_gameId = 0, g_roomId = 0;
// The number of records still to wait for after the snapshot. It comes from the environment and is
// 0 by default.
int g_extraLeft = 0;
bool g_accepted = false;
RoomSnapshot g_snapshot;

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(g_log, format, args);
    va_end(args);
    std::fputc('\n', g_log);
    std::fflush(g_log);
}

// Posts instead of calling Finish, so Finish runs after the current WM_COPYDATA handler has
// returned. For example, with EXTRA=2 and an accepted snapshot, the second record after the
// snapshot brings the count to 0 and posts kNext.
void GoOnWhenReady() {
    if (g_accepted && g_extraLeft <= 0)
        PostMessage(g_main, kNext, 0, 0);
}

// The snapshot case returns early, so it is not counted among the extra records. A refused
// snapshot leaves g_accepted false, and the client never goes on. Codes not listed still lower the
// count.
void OnRecord(DWORD code, const std::vector<BYTE>& record) {
    switch (code) {
    case HALL_CODE_SNAPSHOT:
        if (!DecodeRoomSnapshot(record.data(), record.size(), g_userId, g_chair, g_lookOn, g_snapshot)) {
            Log("SNAPSHOT refused");
            return;
        }
        Log("SNAPSHOT accepted=%d table=%d room=%s seats=%d,%d,%d,%d lookers=%d levels=%zu", g_snapshot.accepted,
            g_snapshot.table.tableNo, g_snapshot.room.title.c_str(), g_snapshot.seats[0].userId,
            g_snapshot.seats[1].userId, g_snapshot.seats[2].userId, g_snapshot.seats[3].userId,
            g_snapshot.lookers[0].userId, g_snapshot.levelNames.size());
        g_accepted = g_snapshot.accepted;
        GoOnWhenReady();
        return;
    case HALL_CODE_LOOKER_JOINED: {
        const UserRecord joining = UserRecord::Decode(record.data());
        // Adds the looker to the snapshot's list and logs the index AddLookerRecord returns.
        Log("LOOKER user=%d index=%d", joining.userId, AddLookerRecord(g_snapshot.lookers, joining));
        break;
    }
    case HALL_CODE_PLAYER_LEFT: {
        const PlayerLeftRecord left = PlayerLeftRecord::Decode(record.data());
        // own-hall is 1 when the record's hall window ID matches the hall window from the command
        // line.
        Log("LEFT user=%d table=%d chair=%d own-hall=%d", left.userId, left.tableNo, left.chair,
            left.hallWnd == HwndToId(g_hall));
        break;
    }
    case HALL_CODE_PRODUCT:
        Log("PRODUCT bytes=%zu", record.size());
        break;
    case HALL_CODE_13:
        Log("CODE13 bytes=%zu", record.size());
        break;
    }
    --g_extraLeft;
    GoOnWhenReady();
}

// Runs in order: the sign query, answered on the banner's thread; the page request; the exit
// report; then the end of the main loop with exit code 0.
void Finish() {
    const std::string sign = g_link.QueryHallSign(g_hall, g_banner, g_userId);
    Log("SIGN text=%s", sign.c_str());

    OpenUrlRecord page;
    page.mainWnd = HwndToId(g_main);
    page.userId = g_userId;
    page.gameId = g_gameId;
    page.roomId = g_roomId;
    page.flag = 1;
    page.url = "http://www.example.com/security/calculate.html";
    CHallLink::AskHallOpenUrl(g_hall, page);

    ExitReport report;
    report.mainWnd = HwndToId(g_main);
    report.userId = g_userId;
    report.tableNo = g_tableNo;
    report.chair = g_chair;
    report.lookOn = g_lookOn;
    report.gameId = g_gameId;
    Log("EXIT sent=%d", CHallLink::NotifyHallExit(g_hall, report, FALSE, FALSE));
    PostQuitMessage(0);
}

// WM_COPYDATA answers 1 for an accepted record and 0 for a refused one. The one-second timer ends
// the loop with code 3 once the hall window no longer exists.
LRESULT CALLBACK MainProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        std::vector<BYTE> record;
        if (!CHallLink::ReceiveHallRecord(data, record)) {
            Log("REFUSED code=%lu bytes=%u", static_cast<unsigned long>(data->dwData), data->cbData);
            return 0;
        }
        OnRecord(static_cast<DWORD>(data->dwData), record);
        return 1;
    }
    case kNext:
        Finish();
        return 0;
    case WM_TIMER:
        if (!IsWindow(g_hall)) {
            Log("HALL gone");
            PostQuitMessage(3);
        }
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

// The sign reply arrives here on the communication thread and is handed to g_link, for the
// QueryHallSign call made on the main thread.
LRESULT CALLBACK BannerProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA)
        return g_link.OnSignReply(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    if (message == kQuit) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

// Makes a parentless 10x10 popup. The result of registration is not checked.
HWND MakeWindow(const char* className, WNDPROC proc) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.lpszClassName = className;
    RegisterClass(&windowClass);
    return CreateWindowEx(0, className, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// The communication thread's part: the banner window that receives the sign
// reply, and the main window it is told about.
void CommThread(std::promise<std::pair<DWORD, HWND>>& ready) {
    MSG msg;
    // Creates the thread's queue before its ID is handed out, so messages posted to it are not
    // lost.
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const HWND banner = MakeWindow("HallClientBanner", &BannerProc);
    ready.set_value({GetCurrentThreadId(), banner});
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        // A thread message carrying the target in wParam is logged rather than dispatched, since
        // it has no window.
        if (msg.message == HALL_COMM_SET_TARGET && !msg.hwnd)
            Log("COMM target=%u", static_cast<unsigned>(msg.wParam));
        else
            DispatchMessage(&msg);
    }
    DestroyWindow(banner);
}

} // namespace

int main(int argc, char** argv) {
    platform::SetCommandLineFromArgs(argc, argv);
    if (const char* path = std::getenv("QORV_HALL_CLIENT_LOG"))
        if (std::FILE* file = std::fopen(path, "a"))
            g_log = file;
    if (const char* extra = std::getenv("QORV_HALL_CLIENT_EXTRA"))
        g_extraLeft = std::atoi(extra);

    // Strips the quotes around the whole command line before it is split.
    std::string line = GetCommandLine();
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
        line = line.substr(1, line.size() - 2);
    char* fields[15] = {};
    char* rest = nullptr;
    // At least nine fields are needed. Fields 0, 2, 3 and 5 to 8 are read; otherwise the client
    // exits with 2.
    if (SplitFields(line.data(), fields, 15, &rest) < 9) {
        Log("CMDLINE refused");
        return 2;
    }
    g_gameId = std::atoi(fields[0]);
    g_roomId = std::atoi(fields[2]);
    g_hall = HwndFromId(static_cast<DWORD>(std::strtoul(fields[3], nullptr, 10)));
    g_userId = std::atoi(fields[5]);
    g_tableNo = std::atoi(fields[6]);
    g_chair = std::atoi(fields[7]);
    g_lookOn = std::atoi(fields[8]);

    std::promise<std::pair<DWORD, HWND>> ready;
    std::future<std::pair<DWORD, HWND>> readyFuture = ready.get_future();
    // The communication thread and its banner are made before the main window, so both exist
    // before the announcement names that thread.
    std::thread comm([&ready] { CommThread(ready); });
    const auto [commThreadId, banner] = readyFuture.get();
    g_banner = banner;

    g_main = MakeWindow("HallClientMain", &MainProc);
    SetTimer(g_main, 1, 1000, nullptr);
    // Passes the communication thread's ID with the main window, the hall window and the table.
    Log("ANNOUNCE told=%d", CHallLink::AnnounceFrame(commThreadId, g_main, g_hall, g_tableNo, FALSE));
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0)
        DispatchMessage(&msg);

    // Reached after Finish or after the hall is gone. The banner thread is stopped and joined, and
    // the exit code is WM_QUIT's wParam: 0 or 3.
    PostMessage(g_banner, kQuit, 0, 0);
    comm.join();
    DestroyWindow(g_main);
    return static_cast<int>(msg.wParam);
}
