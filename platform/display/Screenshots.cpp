/*
 * Runs one worker thread, started by StartScreenshots, that saves each shown, unminimized window
 * once a period if its presented picture number differs from the one kept in g_saved. Between
 * periods it saves the pictures that the picture-gone hook queued. The hook runs with the layer's
 * locks held, so it only queues a copy and notifies; the worker releases g_lock around every call
 * into the layer or the file system. StopScreenshots sets g_stopping and joins the worker, which
 * writes the queue one last time, and only then removes the hook.
 */
#include "platform/display/Screenshots.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/Process.h"
#include "platform/gdi/ImageFile.h"
#include "platform/user/Screen.h"

namespace platform::display {

namespace {

// The worker's state. g_lock is taken by the picture hook with the layer's
// locks held, so nothing holds it while calling the layer.
std::mutex g_lock;
std::condition_variable g_wake;
std::thread g_worker;
bool g_running = false;
bool g_stopping = false;
std::string g_folder;
// Replaced at each start; a period of 0 given to StartScreenshots becomes kScreenshotPeriodMs.
std::chrono::milliseconds g_period{kScreenshotPeriodMs};
// The picture number last saved of each window, so that a picture is saved once.
std::unordered_map<DWORD, uint64_t> g_saved;
// Pictures of windows that went, waiting for the worker.
std::deque<gdi::Surface> g_gone;
// g_numbered counts file names handed out and g_written counts files actually saved; both are
// reset at start.
int g_numbered = 0;
int g_written = 0;

// The window's entry in g_saved is erased whether or not the picture is queued. Example: saved
// version 7 and gone version 7 queues nothing; gone version 8 is queued.
void OnPictureGone(HWND hWnd, const gdi::Surface& pixels, uint64_t version) {
    std::lock_guard<std::mutex> guard(g_lock);
    const DWORD id = HwndToId(hWnd);
    auto saved = g_saved.find(id);
    const bool unchanged = saved != g_saved.end() && saved->second == version;
    if (saved != g_saved.end())
        g_saved.erase(saved);
    // Nothing is queued when the worker is not running or the picture is empty.
    if (!g_running || unchanged || pixels.IsEmpty())
        return;
    g_gone.push_back(pixels);
    g_wake.notify_all();
}

std::string NextFileName() {
    std::lock_guard<std::mutex> guard(g_lock);
    char name[64];
    // %04d pads the number to four digits: the 12th name in process 4321 is shot-4321-0012.png.
    std::snprintf(name, sizeof name, "shot-%u-%04d.png", static_cast<unsigned>(GetCurrentProcessId()),
                  ++g_numbered);
    return (std::filesystem::path(g_folder) / name).string();
}

void Save(const gdi::Surface& pixels) {
    // g_lock is taken only inside NextFileName and for the counter, not while the file is written.
    if (!gdi::SaveSurfacePng(pixels, NextFileName())) {
        std::fprintf(stderr, "screenshots: cannot write into %s\n", g_folder.c_str());
        return;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    ++g_written;
}

// The pictures of the shown windows that changed since their last shot.
std::vector<gdi::Surface> ChangedPictures() {
    std::vector<gdi::Surface> pictures;
    for (const ScreenWindow& window : ScreenWindows()) {
        if (!window.shown || window.minimized)
            continue;
        // g_saved is read under the lock, which is then released, because g_lock must not be held
        // while ReadPresentedPicture calls into the layer.
        uint64_t last = 0;
        bool seen = false;
        {
            std::lock_guard<std::mutex> guard(g_lock);
            auto saved = g_saved.find(HwndToId(window.hwnd));
            seen = saved != g_saved.end();
            last = seen ? saved->second : 0;
        }
        gdi::Surface copy;
        uint64_t version = 0;
        ReadPresentedPicture(window.hwnd, [&](const gdi::Surface& pixels, uint64_t number) {
            version = number;
            // The version is always recorded, but the pixels are copied only for a window new to
            // g_saved or one whose number changed; an unchanged picture leaves copy empty and is
            // skipped.
            if (!seen || number != last)
                copy = pixels;
        });
        if (copy.IsEmpty())
            continue;
        std::lock_guard<std::mutex> guard(g_lock);
        // The version is recorded before the save, so a picture whose file fails to write is not
        // tried again.
        g_saved[HwndToId(window.hwnd)] = version;
        pictures.push_back(std::move(copy));
    }
    return pictures;
}

// Writes the pictures of the windows that went; called and returns with the lock held.
void SaveGone(std::unique_lock<std::mutex>& lock) {
    while (!g_gone.empty()) {
        // The front picture is moved out before unlocking, so the hook can queue more while the
        // file is written; the loop checks the queue again after relocking.
        const gdi::Surface pixels = std::move(g_gone.front());
        g_gone.pop_front();
        lock.unlock();
        Save(pixels);
        lock.lock();
    }
}

void Work() {
    // due starts at now, so the first pass shoots at once.
    auto due = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(g_lock);
    while (!g_stopping) {
        if (std::chrono::steady_clock::now() >= due) {
            lock.unlock();
            for (const gdi::Surface& pixels : ChangedPictures())
                Save(pixels);
            lock.lock();
            // The next round is measured from the end of this one, so a slow round pushes later
            // rounds back.
            due = std::chrono::steady_clock::now() + g_period;
        }
        SaveGone(lock);
        // Wakes early for a stop or a queued gone picture; the predicate keeps spurious wakeups
        // from ending the wait.
        g_wake.wait_until(lock, due, [] { return g_stopping || !g_gone.empty(); });
    }
    // After the stop, whatever the hook queued last is still written.
    SaveGone(lock);
}

} // namespace

bool StartScreenshots(const std::string& folder, unsigned periodMs) {
    std::error_code error;
    // The error_code overloads do not throw; a folder that cannot be made shows up in the
    // is_directory check.
    std::filesystem::create_directories(folder, error);
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // A second start answers false and leaves the running worker's state untouched.
        if (g_running)
            return false;
        g_running = true;
        g_stopping = false;
        g_folder = folder;
        g_period = std::chrono::milliseconds(periodMs ? periodMs : kScreenshotPeriodMs);
        g_saved.clear();
        g_gone.clear();
        g_numbered = 0;
        g_written = 0;
    }
    // The hook is installed and the thread started outside g_lock.
    SetPictureGoneHook(&OnPictureGone);
    g_worker = std::thread(&Work);
    return true;
}

bool StartScreenshotsFromEnvironment() {
    const char* folder = std::getenv(kScreenshotFolderVariable);
    return folder && *folder && StartScreenshots(folder);
}

void StopScreenshots() {
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_running)
            return;
        g_stopping = true;
    }
    g_wake.notify_all();
    if (g_worker.joinable())
        g_worker.join();
    // A hook call between the join and this removal still sees g_running true and queues its
    // picture; the queue is cleared just below.
    SetPictureGoneHook(nullptr);
    std::lock_guard<std::mutex> guard(g_lock);
    g_running = false;
    g_saved.clear();
    g_gone.clear();
}

int ScreenshotsWritten() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_written;
}

} // namespace platform::display
