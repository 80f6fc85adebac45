#pragma once
// The notice board: a small text file on the room's notice host that the
// frame fetches now and then and shows in the chat pane. Each poll is a job
// shared by the window that started it and a worker thread; the worker
// downloads the board into a local file of its own and posts the job back.

#include <atomic>
#include <memory>
#include <string>

#include "platform/win.h"

struct NoticeBoardJob {
    // Every board begins with this marker (compared without regard to case).
    static constexpr const char* kMarker = "<notify>";
    static constexpr size_t kMarkerLength = 8;
    // The body is read in chunks of this many bytes.
    static constexpr DWORD kChunkSize = 1023;

    HWND window = nullptr;       // posted WM_GAME_NOTICE_DONE when it still exists
    std::string host;            // the room's notice host
    std::string path;            // "/notify/game/<game id>.txt"
    std::string localFile;       // this poll's own file in the temp folder
    std::atomic<bool> done{false}; // the board was stored in localFile
};

// The job of one poll: the path of the game's board and a local file whose
// name carries the room, the game and a number of its own, so that polls
// that overlap never share a file.
std::shared_ptr<NoticeBoardJob> MakeNoticeBoardJob(HWND window, const std::string& host, const std::string& tempDir,
                                                   int roomId, int gameId);
// Runs the download on a worker thread of its own; FALSE when the thread
// could not start (the job is then left to the caller).
BOOL StartNoticeBoardWorker(const std::shared_ptr<NoticeBoardJob>& job);
// The download itself (what the worker runs): fetches the board, stores it
// when it begins with the marker and sets done; then posts the job to its
// window when the window still exists.
void RunNoticeBoardJob(NoticeBoardJob& job);
// Workers that have not finished yet (they may outlive their window).
int RunningNoticeBoardWorkers();
