#pragma once
// The state that windows, message queues and timers share: the class table,
// the window table and one queue per thread. All of it is guarded by the wait
// lock (platform::WaitLock), so that a thread waiting for messages and kernel
// objects at once sees one consistent picture; whoever changes a queue calls
// NotifyAll under that lock. Window procedures are never called with it held.
// Internal to platform/user.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Region.h"
#include "platform/user/UserTypes.h"

namespace platform::user {

struct ClassRecord {
    std::string name;
    ATOM atom = 0;
    WNDCLASS info; // the names are not kept: they belong to the caller
    int windows = 0;
};

struct WindowRecord {
    DWORD id = 0;
    DWORD threadId = 0;
    std::shared_ptr<ClassRecord> windowClass;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    // In the parent's client coordinates for a child window, on the screen
    // for any other.
    RECT rect;
    // The client area relative to the window's top-left corner: the frame of
    // a child window is inside rect; a top-level window has none of ours.
    RECT client;
    // Where the window goes back to from minimised or maximised.
    RECT restoreRect;
    bool restoreMaximized = false; // a minimised window was maximised before
    DWORD parent = 0;              // of a child window
    DWORD owner = 0;               // of a top-level window
    // In z-order, the topmost first; a new child goes to the bottom, so a
    // parent's children stay in the order of their creation until reordered.
    std::vector<DWORD> children;
    UINT_PTR controlId = 0;
    LONG_PTR userData = 0;
    std::string title;
    bool destroying = false;

    // Painting: the update region in client coordinates, whether the
    // background is to be erased and whether the frame is to be drawn.
    gdi::Region update;
    bool erase = false;
    bool ncPaint = false;
    // The pixels of a top-level window and its tree.
    std::shared_ptr<gdi::Bitmap> surface;
    // WM_MOUSELEAVE is due when the pointer leaves the window.
    bool trackLeave = false;
    // The pointer goes through the window to what lies below it.
    bool passThrough = false;
};

struct TimerRecord {
    DWORD window = 0; // 0 for a thread timer
    UINT_PTR id = 0;
    UINT period = 0;
    TIMERPROC proc = nullptr;
    uint64_t due = 0;   // on the layer's clock
    uint64_t order = 0; // timers due at once come in the order they were set
};

// A message sent from another thread, waiting in the receiver's queue. The
// sender and the receiver share it, so either may give up first.
struct SentMessage {
    DWORD window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    bool failed = false; // the window or its thread went before handling it
    // The receiver's own copy of a WM_COPYDATA record.
    COPYDATASTRUCT copyData;
    std::vector<BYTE> copyBytes;

    // A message from another process: called once, when it has been handled
    // or has failed, to send the answer back (IpcService.h).
    std::function<void(const SentMessage&)> onDone;
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::deque<MSG> posted;
    // Set by RefusePostedMessages: the thread has stopped taking messages
    // for good, so posts to it fail as if it had ended.
    bool refusesPosts = false;
    bool quit = false;
    int quitCode = 0;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<TimerRecord> timers;
    uint64_t nextTimerOrder = 0;
    UINT_PTR nextThreadTimerId = 1;
    // The thread's active top-level window and the window with the keyboard
    // focus (a descendant of the active one, or the active one itself).
    DWORD active = 0;
    DWORD focus = 0;
    // Windows of the thread that wait for WM_PAINT (update region or frame).
    std::vector<DWORD> dirty;
    // The keys as the thread's messages have told them so far (GetKeyState),
    // where the shared input state tells them as they are now.
    BYTE keys[256] = {};

    // What the thread's last look at its queue (PeekMessage, GetMessage) has
    // seen, so that WaitMessage and MsgWaitForMultipleObjects wait for new
    // input only: posted messages carry their own mark (MSG::lPrivate).
    bool quitSeen = false;
    uint64_t lookTime = 0;      // timers due by then were seen
    uint64_t paintChanges = 0;  // counts windows becoming dirty
    uint64_t paintSeen = 0;     // paintChanges at the last look
};

// Input shared by every thread: the pointer, the keys, capture, the
// foreground window and what double clicks are measured against.
struct InputState {
    POINT pointer;
    bool pointerOnScreen = true;
    BYTE keys[256] = {};
    DWORD capture = 0;
    DWORD foreground = 0;
    HCURSOR cursor = nullptr;
    // The last button press taken from a queue, for double clicks: its
    // window, message, time (MSG::time) and place.
    DWORD clickWindow = 0;
    UINT clickMessage = 0;
    DWORD clickTime = 0;
    POINT clickPoint;
    bool clickValid = false;
    // The order mark of the next input the user makes (kInputOrderStep).
    DWORD nextInputOrder = 0;
};

// Which posted messages and timers a GetMessage or PeekMessage takes.
struct MessageFilter {
    DWORD window = 0;        // with its descendants; 0 for any
    bool threadOnly = false; // only messages without a window
    UINT min = 0;
    UINT max = 0;
    bool Matches(DWORD messageWindow, UINT message) const;
};

// Everything below is called with the wait lock held.
WindowRecord* LookupWindow(DWORD id);
std::unordered_map<DWORD, WindowRecord>& Windows();
ThreadQueue* LookupQueue(DWORD threadId);
// Finds or makes the queue of a thread.
ThreadQueue& QueueOf(DWORD threadId);
void RemoveQueue(DWORD threadId);
void ForEachQueue(const std::function<void(ThreadQueue&)>& visit);
// Finds or makes the calling thread's queue and arranges for it to be cleaned
// up when the thread ends.
ThreadQueue& CurrentQueue();
// The layer's clock in milliseconds.
uint64_t Now();

// The top-level windows in z-order, the topmost first (WindowTree.cpp).
std::vector<DWORD>& TopLevelOrder();
InputState& Input();

// The window tree (WindowTree.cpp); a missing window counts as hidden.
bool IsTopLevel(const WindowRecord& record);
WindowRecord* TopLevelOf(DWORD id);
// WS_VISIBLE on the window and on every ancestor.
bool IsShownChain(DWORD id);
// Shown, not minimised, and neither is any ancestor: it can be seen.
bool IsOnScreen(DWORD id);
// The window's top-left corner on its top-level window's surface.
POINT SurfaceOrigin(DWORD id);
// The window's top-left corner on the screen.
POINT ScreenOrigin(DWORD id);
RECT WindowRectOnSurface(DWORD id);
RECT ClientRectOnSurface(DWORD id);
// The part of the window (whole or client area) that drawing may touch, in
// coordinates relative to that area: cut by the ancestors' client areas, by
// siblings above it where WS_CLIPSIBLINGS asks, and by its children when
// clipChildren. Empty when the window cannot be seen.
gdi::Region VisibleRegion(DWORD id, bool clientArea, bool clipChildren);
// The deepest shown, enabled window under a screen point, 0 for none (also
// when the top-level window there is disabled).
DWORD WindowAtPoint(POINT screen);
// The topmost shown top-level window under a screen point, enabled or not.
DWORD TopLevelAtPoint(POINT screen);
// Neither the window nor any ancestor is disabled or being destroyed: the
// window may take input.
bool TakesInput(DWORD id);
// Puts a top-level window at the top of its band (topmost or not), with the
// windows it owns above it.
void RaiseTopLevel(DWORD id);
// Removes a window from the z-order lists.
void UnlinkWindow(WindowRecord& record);
bool IsDescendant(DWORD id, DWORD ancestor);

// Painting (Paint.cpp).
// Adds a region (client coordinates) to a window's update region; without
// WS_CLIPCHILDREN the children under it are invalidated too.
enum class ChildInvalidation { ByStyle, All, None };
void InvalidateWindow(DWORD id, const gdi::Region& region, bool erase, bool frame,
                      ChildInvalidation children = ChildInvalidation::ByStyle);
// Invalidates everything of a top-level's tree under a rectangle of its
// surface: what a moved, shown or hidden window uncovers or covers.
void ExposeSurfaceArea(DWORD topLevel, const RECT& area);
// Drops the pending painting of a window and its descendants.
void ClearUpdate(DWORD id);
// Gives a shown top-level window a surface of its size (keeping what fits).
void EnsureSurface(WindowRecord& record);
// The next window of the thread to get WM_PAINT that the filter lets through.
DWORD NextPaintWindow(ThreadQueue& queue, const MessageFilter& filter);
void MarkDirty(WindowRecord& record);

// The marks of a queued message (MSG::lPrivate): a look at the queue has
// seen it; it is the user's input, whose window is decided when it is taken
// from the queue (RouteQueuedInput). The bits above them number the user's
// input in the order it was made (in steps of kInputOrderStep, wrapping), so
// that input that changes queues keeps that order.
constexpr DWORD kSeenMark = 0x1;
constexpr DWORD kUserInputMark = 0x2;
constexpr DWORD kInputOrderStep = 0x4;

// Input (Input.cpp, Focus.cpp, WindowPos.cpp). Called without the lock:
// PrepareInputMessage on a mouse message just taken from the queue (false:
// drop it); the Handle functions on the layer's own requests (true: handled).
bool PrepareInputMessage(const MSG& msg);
// With the lock held: a key or mouse message was taken from the queue.
void NoteKeyState(ThreadQueue& queue, const MSG& msg);
// With the lock held, on the user's input found in a queue: sends it where
// input goes now, as the window system does when the input is read, not
// when it happened. Mouse input goes to the capture window, else to the
// window under the point where it happened (none when that window's
// top-level window is disabled, as by a modal loop); keys go to the focus
// window of the foreground window's thread, when it takes input. Here: the
// message is for a window of this queue's thread (its window and client
// coordinates set); Moved: it went to the queue of the thread that owns its
// window; Dropped: no window takes it. Either way but Here the caller
// removes it from this queue.
// Input that changes queues goes in before the input made after it.
enum class InputRoute { Here, Moved, Dropped };
InputRoute RouteQueuedInput(ThreadQueue& queue, MSG& msg);
// With the lock held, before a thread takes from its queue: the user's input
// waiting in other threads' queues that was made before input waiting here,
// and goes to a window of this thread now, comes here in its order. So a
// thread takes the user's input in the order it was made even when the
// thread whose queue an earlier part waits in has not looked yet.
void PullEarlierInput(ThreadQueue& queue);
// With the lock held: the message a queued one is handed out as, which a
// filter is asked about. A button press of the user on the window of the
// last press taken, soon enough and near enough, is a double click for a
// class with CS_DBLCLKS.
UINT MessageAsTaken(const MSG& msg);
// With the lock held, on the user's input as it is removed from the queue
// (as MessageAsTaken made it): a press is remembered for the next double
// click, a double click ends the pair.
void NoteTakenInput(const MSG& msg);
bool HandleInternalActivation(const MSG& msg);
bool HandleInternalPlacement(const MSG& msg);
// Called with the lock held.
void ForgetWindowInput(DWORD window);
// With the lock held, after windows were shown, hidden, moved or raised:
// WM_MOUSELEAVE for the windows tracking the pointer that it is no longer
// over, as if it had moved (another application's window coming up over a
// hovered button ends the hover at once).
void RecheckPointerLeave();
void RequestActivation(DWORD window, WPARAM how);
// Called without the lock, on the thread that owns the window.
void ActivateByClick(DWORD topLevel);
// The layer's own posted requests lie in this range.
constexpr UINT kFirstInternalMessage = 0x03F0;
constexpr UINT kLastInternalMessage = 0x03F2;

// The display (Screen.cpp): top-level windows changed, another cursor was
// set, the pointer was moved by the program; a top-level window's surface was
// drawn into under the areas (surface coordinates; none presents nothing),
// or the window went.
void NotifyScreen();
void NotifyCursor();
void NotifyPointerMoved(POINT screen);
void PresentAreas(DWORD topLevel, const gdi::Surface& surface, const std::vector<RECT>& areas);
void DropPicture(DWORD topLevel);

// Timers (Timer.cpp).
TimerRecord* NextDueTimer(ThreadQueue& queue, const MessageFilter& filter, uint64_t now);
void RescheduleTimer(TimerRecord& timer, uint64_t now);
bool FindEarliestDue(const ThreadQueue& queue, const MessageFilter& filter, uint64_t* due);
void RemoveWindowTimers(ThreadQueue& queue, DWORD window);
bool TimerExists(const ThreadQueue& queue, DWORD window, UINT_PTR id, TIMERPROC proc);

// Calls a window's current procedure on the calling thread; 0 for a window
// that is gone (Window.cpp). Called without the lock.
LRESULT CallWindowProcOf(DWORD window, UINT message, WPARAM wParam, LPARAM lParam);

// Ends the calling thread's part in the layer: destroys its windows, fails the
// messages still sent to it and drops its queue (MessageQueue.cpp). Called
// without the lock; safe to call more than once.
void EndThread();

} // namespace platform::user
