#pragma once
// The SDL2 display: one thread owns SDL2, keeps one SDL window for each
// shown top-level window (its place, size, title and show state follow the
// window's), copies each presented picture into its SDL window, and turns
// SDL's mouse, key and text events into the layer's input. What the window
// manager does to a window (move, size, minimise, maximise, restore, close,
// focus) is posted to the window's thread as if the program had done it.

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/user/Screen.h"

namespace platform::display {

class SdlDisplay final : public DisplayListener {
public:
    // Starts the display thread and waits until SDL2's video has started on
    // it; false (and no thread) when it cannot.
    bool Start();
    void Stop();
    bool Running() const { return m_running.load(); }

    void ScreenChanged() override;
    void CursorChanged() override;
    void PointerMoved(POINT screen) override;

private:
    struct Shown;

    void Run();
    void Wake();
    // Blocks until an event comes; false when none was taken after all.
    bool WaitEvent(void* event);
    void Sync();
    void HandleEvent(const void* event);
    void ApplyCursor();
    HWND WindowOf(unsigned sdlWindowId) const;

    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_wakePending{false};
    std::atomic<bool> m_screenDirty{false};
    std::atomic<bool> m_cursorDirty{false};
    std::atomic<unsigned> m_wakeEvent{0};
    std::mutex m_warpLock;
    bool m_warpPending = false;
    POINT m_warp;
    // Start-up handshake.
    std::mutex m_startLock;
    std::condition_variable m_started;
    int m_startResult = 0; // 0 waiting, 1 running, -1 failed
    // Where the thread sleeps while it has no window.
    std::mutex m_idleLock;
    std::condition_variable m_idle;
    // Owned by the display thread.
    std::map<DWORD, Shown*> m_windows;
    HWND m_lastForeground = nullptr;
    std::map<HCURSOR, void*> m_cursors;
};

} // namespace platform::display
