#include "client/NoticeBoard.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "client/GameFrameWnd.h"
#include "client/GameUtil.h"
#include "net/VxlLog.h"
#include "platform/web/WinInet.h"

namespace {

// Each poll's local file gets a number of its own within the process.
std::atomic<unsigned> g_nextPoll{1};
std::atomic<int> g_runningWorkers{0};

bool BeginsWithMarker(const std::string& body) {
    if (body.size() < NoticeBoardJob::kMarkerLength)
        return false;
    for (size_t i = 0; i < NoticeBoardJob::kMarkerLength; ++i)
        if (std::tolower(static_cast<unsigned char>(body[i])) != NoticeBoardJob::kMarker[i])
            return false;
    return true;
}

// The whole board; false when the download failed or its first chunk does
// not begin with the marker.
bool Download(const std::string& url, std::string& body) {
    HINTERNET session = InternetOpen("Qorv", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session)
        return false;
    bool ok = false;
    if (HINTERNET file = InternetOpenUrl(session, url.c_str(), nullptr, 0, INTERNET_FLAG_TRANSFER_BINARY, 0)) {
        char chunk[NoticeBoardJob::kChunkSize];
        DWORD read = 0;
        ok = true;
        while (ok && InternetReadFile(file, chunk, sizeof chunk, &read) && read > 0) {
            if (body.empty())
                ok = BeginsWithMarker(std::string(chunk, read));
            body.append(chunk, read);
        }
        ok = ok && !body.empty();
        InternetCloseHandle(file);
    }
    InternetCloseHandle(session);
    return ok;
}

bool StoreBoard(const std::string& path, const std::string& body) {
    FILE* file = platform::OpenFile(path.c_str(), "wb");
    if (!file) {
        VxlLogPrintf("notice board: cannot write %s\r\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(body.data(), 1, body.size(), file) == body.size();
    return std::fclose(file) == 0 && written;
}

DWORD NoticeBoardWorker(LPVOID parameter) {
    // The worker's share of the job; the window keeps its own.
    std::unique_ptr<std::shared_ptr<NoticeBoardJob>> share(static_cast<std::shared_ptr<NoticeBoardJob>*>(parameter));
    RunNoticeBoardJob(**share);
    share.reset();
    --g_runningWorkers;
    return 0;
}

} // namespace

std::shared_ptr<NoticeBoardJob> MakeNoticeBoardJob(HWND window, const std::string& host, const std::string& tempDir,
                                                   int roomId, int gameId) {
    auto job = std::make_shared<NoticeBoardJob>();
    job->window = window;
    job->host = host;
    char text[MAX_PATH];
    std::snprintf(text, sizeof text, "/notify/game/%d.txt", gameId);
    job->path = text;
    std::snprintf(text, sizeof text, "%s%d_%d_%u.txt", tempDir.c_str(), roomId, gameId, g_nextPoll++);
    job->localFile = text;
    return job;
}

void RunNoticeBoardJob(NoticeBoardJob& job) {
    // One slash between the host and the path, however either is written:
    // the path starts with its own and a room's host may end with one.
    std::string host = job.host;
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    size_t pathStart = job.path.find_first_not_of('/');
    std::string url = host + "/" + (pathStart == std::string::npos ? std::string() : job.path.substr(pathStart));
    EnsureHttpPrefix(url);
    // The board is checked whole before a file is written, so that a page
    // which is not a board (a server's error page) leaves nothing behind.
    std::string body;
    if (Download(url, body) && BeginsWithMarker(body) && StoreBoard(job.localFile, body))
        job.done = true;
    if (job.window && ::IsWindow(job.window))
        ::PostMessage(job.window, WM_GAME_NOTICE_DONE, reinterpret_cast<WPARAM>(&job), 0);
}

BOOL StartNoticeBoardWorker(const std::shared_ptr<NoticeBoardJob>& job) {
    auto* share = new std::shared_ptr<NoticeBoardJob>(job);
    ++g_runningWorkers;
    HANDLE worker = ::CreateThread(nullptr, 0, &NoticeBoardWorker, share, 0, nullptr);
    if (!worker) {
        --g_runningWorkers;
        delete share;
        return FALSE;
    }
    CloseHandle(worker);
    return TRUE;
}

int RunningNoticeBoardWorkers() {
    return g_runningWorkers.load();
}
