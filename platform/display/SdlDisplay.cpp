/*
 * Runs SDL2 on one display thread that mirrors the layer's top-level windows as SDL windows and
 * feeds SDL's input back to the layer. Start launches Run and blocks until it reports through
 * m_startResult. After that, other threads only set dirty flags or the warp point and call Wake,
 * which pushes a registered SDL event. Run's loop waits for events, hands window-system events to
 * HandleEvent, then performs Sync, ApplyCursor and any pending pointer warp. Sync matches
 * m_windows to ScreenWindows and copies only the areas presented since each window's last copied
 * version.
 */
#include "platform/display/SdlDisplay.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/Gbk.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/CloseBox.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/PresentedChanges.h"
#include "platform/user/WindowPos.h"

namespace platform::display {

// An SDL window and what it shows of its top-level window.
struct SdlDisplay::Shown {
    SDL_Window* window = nullptr;
    RECT rect; // where the window is, as last set or reported
    bool shown = false;
    // The state last applied or reported; Sync compares it with the layer's so that SDL is told
    // only on a change.
    bool minimized = false;
    bool maximized = false;
    std::string title;
    // 0 means nothing copied yet, so the next Sync asks for the whole picture.
    uint64_t version = 0; // of the picture copied last
    SDL_Surface* surface = nullptr; // the window surface it was copied into
};

namespace {

// Letters map to 'A'..'Z', digits to '0'..'9', F1 to F12 to consecutive codes from VK_F1, and
// keypad 1 to 9 to VK_NUMPAD0 + 1 onward. Any other key answers 0, which HandleEvent drops.
UINT VirtualKeyOf(const SDL_Keysym& key) {
    const SDL_Keycode code = key.sym;
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<UINT>('A' + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<UINT>('0' + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<UINT>(VK_F1 + (code - SDLK_F1));
    // Example: SDLK_KP_3 gives VK_NUMPAD0 + 1 + 2, that is VK_NUMPAD0 + 3.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return static_cast<UINT>(VK_NUMPAD0 + 1 + (code - SDLK_KP_1));
    switch (code) {
    // Keypad 0 is handled here because SDL numbers it after keypad 9, outside the range above.
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_SEMICOLON:
        return VK_OEM_1;
    case SDLK_EQUALS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    case SDLK_SLASH:
        return VK_OEM_2;
    case SDLK_BACKQUOTE:
        return VK_OEM_3;
    case SDLK_LEFTBRACKET:
        return VK_OEM_4;
    case SDLK_BACKSLASH:
        return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
        return VK_OEM_6;
    case SDLK_QUOTE:
        return VK_OEM_7;
    default:
        return 0;
    }
}

// Maps the ids that StandardCursorId answers to SDL's system cursors; two ids share SIZEALL, and
// any other id gives the arrow.
SDL_SystemCursor SystemCursorOf(int id) {
    switch (id) {
    case 32513:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514:
        return SDL_SYSTEM_CURSOR_WAIT;
    case 32515:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32650:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    case 32642:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case 32640:
    case 32646:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648:
        return SDL_SYSTEM_CURSOR_NO;
    case 32649:
        return SDL_SYSTEM_CURSOR_HAND;
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// An SDL cursor from one of the program's own cursors (colour and mask).
SDL_Cursor* ColorCursorOf(HCURSOR cursor) {
    // Null when no icon is found or it has no area; ApplyCursor then falls back to the system
    // arrow.
    auto icon = gdi::FindIcon(cursor);
    if (!icon || icon->Width() <= 0 || icon->Height() <= 0)
        return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, icon->Width(), icon->Height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    for (int y = 0; y < icon->Height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < icon->Width(); ++x) {
            const uint32_t color = icon->Color().At(x, y);
            // With an alpha channel a pixel is opaque when its alpha byte is non-zero; without
            // one, it is opaque when its mask pixel's colour bits are zero.
            const bool opaque =
                icon->HasAlpha() ? (color >> 24) != 0 : (icon->Mask().At(x, y) & 0xFFFFFF) == 0;
            // Partial alpha becomes full: 0x80FF0000 turns into 0xFFFF0000, and a transparent
            // pixel becomes 0.
            row[x] = opaque ? (color | 0xFF000000) : 0;
        }
    }
    SDL_Cursor* made = SDL_CreateColorCursor(surface, icon->Hotspot().x, icon->Hotspot().y);
    SDL_FreeSurface(surface);
    return made;
}

// SDL2 loads the X libraries itself and unloads them again at SDL_Quit,
// after which what they keep for the life of the process can no longer be
// told apart. They stay loaded instead, as SDL2 stays for the life of the
// program.
void KeepDisplayLibrariesLoaded() {
    // RTLD_NODELETE keeps each library loaded even after it is closed; the handles are not kept,
    // and a library that fails to load is passed over.
    const char* names[] = {"libX11.so.6",    "libXext.so.6",   "libXcursor.so.1", "libXi.so.6",
                           "libXrandr.so.2", "libXfixes.so.3", "libXss.so.1",     "libxkbcommon.so.0"};
    for (const char* name : names)
        dlopen(name, RTLD_LAZY | RTLD_NODELETE);
}

// More areas than this are copied as the one rectangle around them.
constexpr size_t kMostAreas = 16;

// Copies the areas of a picture into a window surface and answers the
// rectangles copied. A surface that keeps its pixels as the picture does
// (32-bit xRGB, the X server's usual one) takes them row by row, unconverted;
// any other goes through SDL's conversion.
std::vector<SDL_Rect> CopyAreas(const gdi::Surface& pixels, const std::vector<RECT>& areas, SDL_Surface* target) {
    // Above kMostAreas areas, the list collapses into one rectangle grown from the first area: 17
    // areas become their union.
    std::vector<RECT> pieces = areas;
    if (pieces.size() > kMostAreas) {
        RECT around = pieces.front();
        for (const RECT& area : pieces)
            UnionRect(&around, &around, &area);
        pieces.assign(1, around);
    }
    // Copies are clipped to the overlap of picture and window surface, so a surface larger than
    // its picture, as after a resize, takes only the common part.
    const RECT bounds{0, 0, std::min(pixels.Width(), target->w), std::min(pixels.Height(), target->h)};
    // SDL_PIXELFORMAT_RGB888 is SDL2's 32-bit xRGB layout, the same as the picture's.
    const bool same = target->format->format == SDL_PIXELFORMAT_RGB888;
    SDL_Surface* source = nullptr;
    // Wraps the picture's pixels without copying them; a bottom-up picture gets a negative pitch
    // so SDL sees the rows in Row order.
    if (!same)
        source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(pixels.Row(0)), pixels.Width(), pixels.Height(), 32,
            pixels.IsBottomUp() ? -pixels.Width() * 4 : pixels.Width() * 4, SDL_PIXELFORMAT_RGB888);
    // When the wrapper cannot be made, nothing is copied and the empty answer leaves the window
    // unchanged.
    if (!same && !source)
        return {};
    // Locked only for the direct copy, and only when SDL says the surface needs it.
    const bool locked = same && SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
    std::vector<SDL_Rect> copied;
    for (RECT area : pieces) {
        // An area wholly outside the bounds is skipped.
        if (!IntersectRect(&area, &area, &bounds))
            continue;
        SDL_Rect rect{static_cast<int>(area.left), static_cast<int>(area.top),
                      static_cast<int>(area.right - area.left), static_cast<int>(area.bottom - area.top)};
        if (same) {
            // One memcpy per row at 4 bytes a pixel, using the target's own pitch: x = 10, w = 20
            // copies 80 bytes from byte 40 of each row.
            for (int y = rect.y; y < rect.y + rect.h; ++y)
                std::memcpy(static_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(y) * target->pitch +
                                rect.x * 4,
                            pixels.Row(y) + rect.x, static_cast<size_t>(rect.w) * 4);
        } else {
            SDL_Rect to = rect;
            // SDL_BlitSurface may clip the destination rectangle it is given, so it gets a copy
            // and rect stays as computed.
            SDL_BlitSurface(source, &rect, target, &to);
        }
        copied.push_back(rect);
    }
    if (locked)
        SDL_UnlockSurface(target);
    if (source)
        SDL_FreeSurface(source);
    return copied;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// Already running answers true. A thread left over from a Stop or a failed start is joined first,
// and m_startResult is reset so that the wait sees only the new thread's report.
bool SdlDisplay::Start() {
    if (m_running.load())
        return true;
    if (m_thread.joinable())
        m_thread.join();
    {
        std::lock_guard<std::mutex> guard(m_startLock);
        m_startResult = 0;
    }
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    std::unique_lock<std::mutex> lock(m_startLock);
    // Run sets m_startResult to 1 or -1 exactly once, after SDL_Init.
    m_started.wait(lock, [this] { return m_startResult != 0; });
    // On -1, Run has returned already, so the join does not block.
    if (m_startResult < 0) {
        lock.unlock();
        m_thread.join();
        return false;
    }
    return true;
}

// Wake wakes a thread blocked in SDL_WaitEvent, but it returns early when no wake event is
// registered or one is pending, so Stop also notifies m_idle itself.
void SdlDisplay::Stop() {
    if (!m_thread.joinable())
        return;
    m_stop = true;
    Wake();
    { std::lock_guard<std::mutex> guard(m_idleLock); }
    m_idle.notify_one();
    m_thread.join();
}

void SdlDisplay::ScreenChanged() {
    m_screenDirty = true;
    Wake();
}

void SdlDisplay::CursorChanged() {
    m_cursorDirty = true;
    Wake();
}

void SdlDisplay::PointerMoved(POINT screen) {
    {
        std::lock_guard<std::mutex> guard(m_warpLock);
        // Only the latest point is kept: several moves before the thread runs give one warp to the
        // last point.
        m_warp = screen;
        m_warpPending = true;
    }
    Wake();
}

// Each flag is set before Wake, so the thread's exchange after waking sees it.
void SdlDisplay::Wake() {
    const unsigned type = m_wakeEvent.load();
    // m_wakePending allows at most one wake event in SDL's queue; it is cleared when Run takes the
    // event or when the push fails.
    if (!type || !m_running.load() || m_wakePending.exchange(true))
        return;
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    if (SDL_PushEvent(&event) < 1)
        m_wakePending = false;
    // A display thread without windows waits here, not in SDL2.
    { std::lock_guard<std::mutex> guard(m_idleLock); }
    m_idle.notify_one();
}

// May answer false with no event, such as on a stop with nothing queued; Run then goes on to its
// flag checks.
bool SdlDisplay::WaitEvent(void* out) {
    auto* event = static_cast<SDL_Event*>(out);
    // While SDL has at least one window, it blocks on the window system itself.
    if (!m_windows.empty())
        return SDL_WaitEvent(event) == 1;
    // SDL2 blocks on the window system only while it has a window; without
    // one it would look for events every millisecond. Nothing comes from
    // the window system for no window: sleep until there is work.
    {
        std::unique_lock<std::mutex> lock(m_idleLock);
        // Woken by Wake and Stop, which both notify m_idle after setting their flag.
        m_idle.wait(lock, [this] { return m_wakePending.load() || m_stop.load(); });
    }
    return SDL_PollEvent(event) == 1;
}

void SdlDisplay::Run() {
    // Hints must be set before SDL_Init to take effect; the last hint is given by its literal
    // name.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The pictures are copied into plain window surfaces: no OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
    KeepDisplayLibrariesLoaded();
    const bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (ok) {
        SDL_DisplayMode mode;
        // The desktop size of display 0 replaces the screen's width and height; a zero or failing
        // answer leaves the settings as they were.
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            gdi::ScreenSettings settings = gdi::GetScreenSettings();
            settings.width = mode.w;
            settings.height = mode.h;
            gdi::SetScreenSettings(settings);
        }
        // A non-zero m_wakeEvent is what lets Wake push events.
        m_wakeEvent = SDL_RegisterEvents(1);
        SDL_StartTextInput();
        // Set before the result is reported, so once Start answers true, Wake already works.
        m_running = true;
    } else {
        std::fprintf(stderr, "display: SDL2 video does not start: %s\n", SDL_GetError());
    }
    {
        std::lock_guard<std::mutex> guard(m_startLock);
        m_startResult = ok ? 1 : -1;
    }
    m_started.notify_all();
    if (!ok)
        return;

    // Both are dirty so that the first pass syncs the windows and the cursor without waiting for a
    // request.
    m_screenDirty = true;
    m_cursorDirty = true;
    while (!m_stop.load()) {
        // Every change comes as an event (the window system's, or the wake
        // event that ScreenChanged, CursorChanged, PointerMoved and Stop
        // push): the thread sleeps until one comes.
        SDL_Event event;
        if (WaitEvent(&event)) {
            // Drains every queued event before one Sync, so a burst of events costs a single sync.
            do {
                // The wake event carries nothing: clearing the flag lets the next change push a
                // new one, even during the Sync below.
                if (event.type == m_wakeEvent.load())
                    m_wakePending = false;
                else
                    HandleEvent(&event);
            } while (SDL_PollEvent(&event));
        }
        // Cleared before Sync, so a ScreenChanged that arrives during Sync sets the flag again and
        // is handled next round.
        if (m_screenDirty.exchange(false))
            Sync();
        if (m_cursorDirty.exchange(false))
            ApplyCursor();
        bool warp = false;
        POINT to;
        {
            // Point and flag are taken and cleared under the lock, and the warp runs outside it.
            std::lock_guard<std::mutex> guard(m_warpLock);
            warp = m_warpPending;
            to = m_warp;
            m_warpPending = false;
        }
        if (warp)
            SDL_WarpMouseGlobal(to.x, to.y);
    }

    // Cleared first, so that Wake from other threads stops pushing events while the thread tears
    // down.
    m_running = false;
    for (auto& entry : m_windows) {
        SDL_DestroyWindow(entry.second->window);
        delete entry.second;
    }
    m_windows.clear();
    for (auto& entry : m_cursors)
        SDL_FreeCursor(static_cast<SDL_Cursor*>(entry.second));
    m_cursors.clear();
    m_lastForeground = nullptr;
    m_wakeEvent = 0;
    SDL_StopTextInput();
    // Only the video part: the sound layer may still be playing through
    // SDL2's audio part, which it starts and stops on its own.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A linear search from SDL's window back to the layer window's id; nullptr when SDL no longer
// knows the id or the window is not in m_windows.
HWND SdlDisplay::WindowOf(unsigned sdlWindowId) const {
    SDL_Window* window = SDL_GetWindowFromID(sdlWindowId);
    for (const auto& entry : m_windows)
        if (entry.second->window == window)
            return HwndFromId(entry.first);
    return nullptr;
}

void SdlDisplay::Sync() {
    const std::vector<ScreenWindow> windows = ScreenWindows();
    // Each listed window is moved out of m_windows into kept. What remains in m_windows afterwards
    // belongs to windows no longer listed, and is destroyed below.
    std::map<DWORD, Shown*> kept;
    for (const ScreenWindow& w : windows) {
        const DWORD id = HwndToId(w.hwnd);
        auto found = m_windows.find(id);
        Shown* shown = found == m_windows.end() ? nullptr : found->second;
        if (found != m_windows.end())
            m_windows.erase(found);
        if (!w.shown) {
            if (shown && shown->shown) {
                SDL_HideWindow(shown->window);
                shown->shown = false;
            }
            if (shown)
                kept[id] = shown;
            continue;
        }
        // SDL needs a size of at least 1, so a zero-width or zero-height window becomes 1 pixel.
        const int width = std::max<int>(w.rect.right - w.rect.left, 1);
        const int height = std::max<int>(w.rect.bottom - w.rect.top, 1);
        if (!shown) {
            // Created hidden; the show step below reveals it and starts its copy from version 0.
            Uint32 flags = SDL_WINDOW_HIDDEN;
            if (w.style & WS_THICKFRAME)
                flags |= SDL_WINDOW_RESIZABLE;
            // Borderless unless every bit of WS_CAPTION is set.
            if ((w.style & WS_CAPTION) != WS_CAPTION)
                flags |= SDL_WINDOW_BORDERLESS;
            if (w.exStyle & WS_EX_TOOLWINDOW)
                flags |= SDL_WINDOW_SKIP_TASKBAR;
            if (w.topmost)
                flags |= SDL_WINDOW_ALWAYS_ON_TOP;
            // A window first seen minimized is created at 0,0 with 640 x 480 and that rect is
            // recorded, so that the rect comparison moves it into place once it is restored.
            const RECT place = w.minimized ? RECT{0, 0, 640, 480} : w.rect;
            SDL_Window* window = SDL_CreateWindow(GbkToUtf8(w.title).c_str(), place.left, place.top,
                                                  std::max<int>(place.right - place.left, 1),
                                                  std::max<int>(place.bottom - place.top, 1), flags);
            if (!window) {
                std::fprintf(stderr, "display: no SDL window: %s\n", SDL_GetError());
                // Not put into kept, so creation is tried again at the next Sync.
                continue;
            }
            shown = new Shown;
            shown->window = window;
            shown->rect = place;
            shown->title = w.title;
        }
        kept[id] = shown;
        // Only a normal window follows the layer's rect, position and size each set only when they
        // differ. Example: layer 100,100,500,400 against shown 100,100,400,300 calls only
        // SDL_SetWindowSize(400, 300).
        if (!w.minimized && !w.maximized && !SameRect(shown->rect, w.rect)) {
            if (shown->rect.left != w.rect.left || shown->rect.top != w.rect.top)
                SDL_SetWindowPosition(shown->window, w.rect.left, w.rect.top);
            if (shown->rect.right - shown->rect.left != width ||
                shown->rect.bottom - shown->rect.top != height)
                SDL_SetWindowSize(shown->window, width, height);
            shown->rect = w.rect;
        }
        if (shown->title != w.title) {
            SDL_SetWindowTitle(shown->window, GbkToUtf8(w.title).c_str());
            shown->title = w.title;
        }
        // Showing resets the version, so the whole picture is copied.
        if (!shown->shown) {
            SDL_ShowWindow(shown->window);
            shown->shown = true;
            shown->version = 0;
        }
        if (w.minimized != shown->minimized || w.maximized != shown->maximized) {
            if (w.minimized)
                SDL_MinimizeWindow(shown->window);
            else if (w.maximized)
                SDL_MaximizeWindow(shown->window);
            else
                SDL_RestoreWindow(shown->window);
            shown->minimized = w.minimized;
            shown->maximized = w.maximized;
        }
        // Raised only when the foreground differs from the last one seen, not on every Sync.
        if (w.foreground && m_lastForeground != w.hwnd)
            SDL_RaiseWindow(shown->window);
        // A minimized window gets no copy.
        if (w.minimized)
            continue;
        SDL_Surface* target = SDL_GetWindowSurface(shown->window);
        if (!target)
            continue;
        // A new window surface holds nothing yet: it takes the whole picture.
        if (target != shown->surface) {
            shown->surface = target;
            shown->version = 0;
        }
        // Only what was presented since the last copy goes to the window;
        // nothing when nothing was.
        std::vector<SDL_Rect> copied;
        ReadPresentedChanges(w.hwnd, shown->version,
                             [&](const gdi::Surface& pixels, uint64_t version, const std::vector<RECT>& areas) {
                                 // Nothing is copied when the picture number matches the last copy
                                 // or there is no picture.
                                 if (version == shown->version || pixels.IsEmpty())
                                     return;
                                 copied = CopyAreas(pixels, areas, target);
                                 shown->version = version;
                             });
        // Only the rectangles actually copied are pushed to the screen.
        if (!copied.empty())
            SDL_UpdateWindowSurfaceRects(shown->window, copied.data(), static_cast<int>(copied.size()));
    }
    // Windows the layer no longer lists lose their SDL window here.
    for (auto& entry : m_windows) {
        SDL_DestroyWindow(entry.second->window);
        delete entry.second;
    }
    m_windows = std::move(kept);
    // When no listed window is foreground, m_lastForeground keeps its old value.
    for (const ScreenWindow& w : windows)
        if (w.foreground)
            m_lastForeground = w.hwnd;
}

void SdlDisplay::HandleEvent(const void* raw) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    switch (event.type) {
    case SDL_WINDOWEVENT: {
        // Events for SDL windows that no layer window maps to are ignored.
        const HWND hWnd = WindowOf(event.window.windowID);
        if (!hWnd)
            return;
        // WindowOf found hWnd in m_windows, so this lookup finds the existing entry.
        Shown* shown = m_windows[HwndToId(hWnd)];
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // As a click on a frame's close box: nothing while the window is
            // disabled (a modal dialog is up); its system menu may forbid it.
            input::RequestClose(hWnd);
            break;
        case SDL_WINDOWEVENT_MOVED:
            if (!shown->minimized) {
                // Shifts by the difference so the size is kept: rect 100,100,500,400 moved to
                // 120,90 becomes 120,90,520,390.
                OffsetRect(&shown->rect, event.window.data1 - shown->rect.left,
                           event.window.data2 - shown->rect.top);
                RequestPlacement(hWnd, shown->rect);
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (!shown->minimized) {
                // The top-left stays and the new size sets right and bottom; version 0 and the
                // dirty flag make Sync copy the whole picture into the new surface.
                shown->rect.right = shown->rect.left + event.window.data1;
                shown->rect.bottom = shown->rect.top + event.window.data2;
                shown->version = 0;
                RequestPlacement(hWnd, shown->rect);
                m_screenDirty = true;
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            shown->minimized = true;
            // The layer is told the window is minimized without activating it.
            RequestShowState(hWnd, SW_SHOWMINNOACTIVE);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            shown->maximized = true;
            shown->minimized = false;
            RequestShowState(hWnd, SW_SHOWMAXIMIZED);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // Reported only when the window was minimized or maximized, so repeated restore events
            // send nothing.
            if (shown->minimized || shown->maximized) {
                shown->minimized = shown->maximized = false;
                RequestShowState(hWnd, SW_RESTORE);
            }
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // Whatever the window showed is gone, so the next Sync copies the whole picture.
            shown->version = 0;
            m_screenDirty = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_lastForeground = hWnd;
            SetForegroundWindow(hWnd);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Reports a lost foreground only when this window is still the layer's foreground and
            // no SDL window has keyboard focus; focus moving to another SDL window comes as its
            // own FOCUS_GAINED.
            if (GetForegroundWindow() == hWnd && !SDL_GetKeyboardFocus())
                ForegroundLost();
            break;
        case SDL_WINDOWEVENT_LEAVE: {
            int x = 0;
            int y = 0;
            // Motion events carry window coordinates only over a window; on leaving, the global
            // position tells the layer where the pointer went.
            SDL_GetGlobalMouseState(&x, &y);
            input::MovePointer(POINT{x, y});
            break;
        }
        default:
            break;
        }
        break;
    }
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool motion = event.type == SDL_MOUSEMOTION;
        const HWND hWnd = WindowOf(motion ? event.motion.windowID : event.button.windowID);
        if (!hWnd)
            return;
        const Shown* shown = m_windows[HwndToId(hWnd)];
        const int x = motion ? event.motion.x : event.button.x;
        const int y = motion ? event.motion.y : event.button.y;
        // Window coordinates become screen coordinates by adding the window's top-left: left 200,
        // top 150 and event 10,20 give 210,170.
        input::MovePointer(POINT{shown->rect.left + x, shown->rect.top + y});
        if (motion)
            return;
        input::MouseButton button = input::MouseButton::Left;
        // Only left, right and middle are passed on; for any other button only the move above is
        // reported.
        if (event.button.button == SDL_BUTTON_RIGHT)
            button = input::MouseButton::Right;
        else if (event.button.button == SDL_BUTTON_MIDDLE)
            button = input::MouseButton::Middle;
        else if (event.button.button != SDL_BUTTON_LEFT)
            return;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            input::PressButton(button);
        else
            input::ReleaseButton(button);
        break;
    }
    case SDL_MOUSEWHEEL: {
        // A flipped wheel is negated, and each step is WHEEL_DELTA: y = -2, not flipped, turns the
        // wheel by -2 * WHEEL_DELTA.
        const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        input::TurnWheel(steps * WHEEL_DELTA);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Keys with no virtual key are dropped; characters come separately through SDL_TEXTINPUT.
        const UINT key = VirtualKeyOf(event.key.keysym);
        if (!key)
            return;
        if (event.type == SDL_KEYDOWN)
            input::KeyDown(key);
        else
            input::KeyUp(key);
        break;
    }
    case SDL_TEXTINPUT:
        // SDL's UTF-8 text goes to the layer as GBK.
        input::TypeText(Utf8ToGbk(event.text.text));
        break;
    default:
        break;
    }
}

// A null cursor hides the pointer. Each cursor handle gets one SDL cursor, made from a standard id
// or from its own image, cached until Run ends and frees them.
void SdlDisplay::ApplyCursor() {
    const HCURSOR cursor = GetCursor();
    if (!cursor) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    auto found = m_cursors.find(cursor);
    SDL_Cursor* made = nullptr;
    if (found != m_cursors.end()) {
        made = static_cast<SDL_Cursor*>(found->second);
    } else {
        const int id = StandardCursorId(cursor);
        made = id ? SDL_CreateSystemCursor(SystemCursorOf(id)) : ColorCursorOf(cursor);
        // Falls back to the arrow; if even that fails, null is cached and SDL_SetCursor is
        // skipped.
        if (!made)
            made = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        m_cursors[cursor] = made;
    }
    if (made)
        SDL_SetCursor(made);
}

} // namespace platform::display
