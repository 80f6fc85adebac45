/*
 * Keeps a copy of the pixels each top-level window has presented, keyed by window id, with a
 * version that goes up at each presentation and a short log of the areas presented, all guarded by
 * g_pictureLock. PresentAreas writes: it copies areas from a window's surface and logs them, then
 * counts the presentation and tells the display listener outside the lock. Readers get the picture
 * through callbacks that run with the lock held, and CaptureWindow and CaptureScreen build their
 * copies through those callbacks. DropPicture removes a picture and hands its last pixels to the
 * optional hook.
 */
#include "platform/user/Screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/base/Sync.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/PresentedChanges.h"
#include "platform/user/UserState.h"

namespace {

struct Picture {
    platform::gdi::Surface pixels;
    // Bumped before the first presentation is stored, so a stored picture's version is at least 1.
    uint64_t version = 0;
    // The areas of the latest presentations, oldest first, each with the
    // version it made; a display copies only what changed since its copy.
    std::deque<std::pair<uint64_t, RECT>> recent;
};
// Presentations whose areas are kept; a display further behind takes the
// whole picture.
constexpr size_t kRecentAreas = 64;

// Guards the presented pictures only; taken after the wait lock when both are
// needed, never before it.
std::mutex g_pictureLock;
// An entry exists from a window's first presentation until DropPicture.
std::unordered_map<DWORD, Picture> g_pictures;
// The listener and the hook are set and read without g_pictureLock; a null value means nobody is
// told.
std::atomic<platform::DisplayListener*> g_listener{nullptr};
std::atomic<platform::PictureGoneHook> g_pictureGone{nullptr};

// Copies the part of source under area onto target at the same place.
void CopyArea(const platform::gdi::Surface& source, platform::gdi::Surface& target, RECT area) {
    // Clipped to the smaller width and height of the two surfaces, so a copy between pictures of
    // different sizes stays inside both.
    RECT bounds{0, 0, std::min(source.Width(), target.Width()), std::min(source.Height(), target.Height())};
    if (!IntersectRect(&area, &area, &bounds))
        return;
    for (int y = area.top; y < area.bottom; ++y)
        std::copy(source.Row(y) + area.left, source.Row(y) + area.right, target.Row(y) + area.left);
}

// Benchmarks count the presentations: when QORV_PRESENT_COUNTER names a
// file, it holds their number, rewritten at each one.
void CountPresentation() {
    static std::atomic<uint64_t> count{0};
    // The file is opened once, at the first presentation, and stays open; the count goes up
    // whether or not a file was named.
    static const int file = [] {
        const char* path = std::getenv("QORV_PRESENT_COUNTER");
        return path && *path ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }();
    const uint64_t n = ++count;
    if (file < 0)
        return;
    char text[24];
    // Twenty zero-padded digits and a newline, written at offset 0 each time, so the file always
    // holds just the latest count: the 7th presentation writes 00000000000000000007 and a newline,
    // 21 bytes.
    const int length = std::snprintf(text, sizeof text, "%020llu\n", static_cast<unsigned long long>(n));
    if (::pwrite(file, text, static_cast<size_t>(length), 0) != length)
        return; // a benchmark's counter: nothing to do about it
}

} // namespace

namespace platform::user {

void NotifyScreen() {
    // Each notification runs on the calling thread, and only when a listener is set.
    if (DisplayListener* listener = g_listener.load())
        listener->ScreenChanged();
}

void NotifyCursor() {
    if (DisplayListener* listener = g_listener.load())
        listener->CursorChanged();
}

void NotifyPointerMoved(POINT screen) {
    if (DisplayListener* listener = g_listener.load())
        listener->PointerMoved(screen);
}

void PresentAreas(DWORD topLevel, const gdi::Surface& surface, const std::vector<RECT>& areas) {
    // An empty list changes nothing: no version, no count, no notification. Otherwise one call
    // makes exactly one version, however many areas it lists.
    if (areas.empty())
        return;
    {
        std::lock_guard<std::mutex> guard(g_pictureLock);
        Picture& picture = g_pictures[topLevel];
        const uint64_t version = ++picture.version;
        // After a change of size the picture keeps its overlapping top-left pixels, and the log
        // restarts with a single whole-picture entry at the new version.
        if (picture.pixels.Width() != surface.Width() || picture.pixels.Height() != surface.Height()) {
            gdi::Surface resized(surface.Width(), surface.Height());
            CopyArea(picture.pixels, resized, RECT{0, 0, resized.Width(), resized.Height()});
            picture.pixels = std::move(resized);
            // A display takes a picture of another size whole.
            picture.recent.clear();
            picture.recent.emplace_back(version, RECT{0, 0, surface.Width(), surface.Height()});
        }
        for (const RECT& area : areas) {
            CopyArea(surface, picture.pixels, area);
            picture.recent.emplace_back(version, area);
        }
        // The oldest presentations go whole, never a part of one.
        while (picture.recent.size() > kRecentAreas) {
            const uint64_t oldest = picture.recent.front().first;
            while (!picture.recent.empty() && picture.recent.front().first == oldest)
                picture.recent.pop_front();
        }
    }
    // Both run after the picture lock is released, so a listener that reads the picture on this
    // thread does not block on that lock.
    CountPresentation();
    NotifyScreen();
}

void DropPicture(DWORD topLevel) {
    std::lock_guard<std::mutex> guard(g_pictureLock);
    auto it = g_pictures.find(topLevel);
    if (it == g_pictures.end())
        return;
    // The hook runs with g_pictureLock held and sees the last pixels and version before the entry
    // goes; calling the readers here from it would block on the same non-recursive lock.
    if (PictureGoneHook hook = g_pictureGone.load())
        hook(HwndFromId(topLevel), it->second.pixels, it->second.version);
    g_pictures.erase(it);
}

} // namespace platform::user

namespace platform {

std::vector<ScreenWindow> ScreenWindows() {
    std::vector<ScreenWindow> windows;
    // Read under the wait lock, in TopLevelOrder, leaving out windows being destroyed.
    std::lock_guard<std::mutex> guard(WaitLock());
    for (DWORD id : user::TopLevelOrder()) {
        const user::WindowRecord* record = user::LookupWindow(id);
        if (!record || record->destroying)
            continue;
        ScreenWindow window;
        window.hwnd = HwndFromId(id);
        window.threadId = record->threadId;
        window.rect = record->rect;
        window.shown = (record->style & WS_VISIBLE) != 0;
        window.minimized = (record->style & WS_MINIMIZE) != 0;
        window.maximized = (record->style & WS_MAXIMIZE) != 0;
        window.topmost = (record->exStyle & WS_EX_TOPMOST) != 0;
        window.foreground = user::Input().foreground == id;
        window.style = record->style;
        window.exStyle = record->exStyle;
        window.title = record->title;
        windows.push_back(std::move(window));
    }
    return windows;
}

bool ReadPresentedPicture(HWND hWnd, const std::function<void(const gdi::Surface&, uint64_t)>& read) {
    // read runs with g_pictureLock held; without a stored picture, false is answered and read is
    // never called.
    std::lock_guard<std::mutex> guard(g_pictureLock);
    auto it = g_pictures.find(HwndToId(hWnd));
    if (it == g_pictures.end())
        return false;
    read(it->second.pixels, it->second.version);
    return true;
}

bool ReadPresentedChanges(
    HWND hWnd, uint64_t since,
    const std::function<void(const gdi::Surface&, uint64_t, const std::vector<RECT>&)>& read) {
    std::lock_guard<std::mutex> guard(g_pictureLock);
    auto it = g_pictures.find(HwndToId(hWnd));
    if (it == g_pictures.end())
        return false;
    const Picture& picture = it->second;
    std::vector<RECT> changed;
    // Every presentation after since must still be known, else all of it.
    const bool known = since == picture.version ||
                       (since != 0 && since < picture.version && !picture.recent.empty() &&
                        picture.recent.front().first <= since + 1);
    if (!known) {
        changed.push_back(RECT{0, 0, picture.pixels.Width(), picture.pixels.Height()});
    } else {
        for (const auto& [version, area] : picture.recent)
            if (version > since)
                changed.push_back(area);
    }
    read(picture.pixels, picture.version, changed);
    return true;
}

gdi::Surface CaptureWindow(HWND hWnd) {
    // The window's rectangle on its top-level surface is read under the wait lock and then cropped
    // from the top-level's picture; the surface stays empty when there is no top-level or nothing
    // was presented.
    DWORD top = 0;
    RECT area;
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        const user::WindowRecord* topRecord = user::TopLevelOf(HwndToId(hWnd));
        if (!topRecord)
            return gdi::Surface();
        top = topRecord->id;
        area = user::WindowRectOnSurface(HwndToId(hWnd));
    }
    gdi::Surface copy;
    ReadPresentedPicture(HwndFromId(top), [&](const gdi::Surface& pixels, uint64_t) {
        copy = pixels.Crop(area.left, area.top, area.right - area.left, area.bottom - area.top);
    });
    return copy;
}

gdi::Surface CaptureScreen() {
    // Starts from the desktop colour and draws the pictures of shown, unminimized windows from the
    // end of ScreenWindows' list back to its start, so the first window listed lands on top.
    const gdi::ScreenSettings settings = gdi::GetScreenSettings();
    gdi::Surface screen(settings.width, settings.height);
    screen.Fill(gdi::PixelFromColorRef(GetSysColor(COLOR_DESKTOP)));
    std::vector<ScreenWindow> windows = ScreenWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (!it->shown || it->minimized)
            continue;
        ReadPresentedPicture(it->hwnd, [&](const gdi::Surface& pixels, uint64_t) {
            // Each picture is clipped to its window rectangle, and each pixel to the screen; parts
            // never presented keep the desktop colour.
            const int width = std::min<int>(pixels.Width(), it->rect.right - it->rect.left);
            const int height = std::min<int>(pixels.Height(), it->rect.bottom - it->rect.top);
            for (int y = 0; y < height; ++y) {
                const int sy = it->rect.top + y;
                if (sy < 0 || sy >= screen.Height())
                    continue;
                for (int x = 0; x < width; ++x) {
                    const int sx = it->rect.left + x;
                    if (sx >= 0 && sx < screen.Width())
                        screen.At(sx, sy) = pixels.At(x, y);
                }
            }
        });
    }
    return screen;
}

void SetDisplayListener(DisplayListener* listener) {
    g_listener.store(listener);
}

void SetPictureGoneHook(PictureGoneHook hook) {
    g_pictureGone.store(hook);
}

} // namespace platform
