/*
 * Runs a popup menu for the calling thread. TrackPopupMenu builds a Tracker on its stack and
 * publishes it in a thread-local pointer so that the menu window procedure and EndMenu can reach
 * it, then calls Run. Run opens the first Level, captures the mouse to its window and loops on
 * PeekMessage: mouse, key and character messages go to OnMouse, OnKey and OnChar, and all other
 * messages are dispatched. m_levels is a stack in which level i+1 is the submenu of level i's
 * selected item, and Select closes deeper levels before it moves a selection. The loop ends once
 * Choose or Cancel sets m_done; every popup is then destroyed and the owner is told the menu
 * closed.
 */
#include "platform/user/MenuTracker.h"

#include <algorithm>
#include <vector>

#include "platform/base/Thread.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MenuPainter.h"
#include "platform/user/MenuStore.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

using platform::user::MenuItemRecord;
using platform::user::MenuPainter;

namespace {

// Every popup window is created under this class, so MenuWindowProc serves all of them.
constexpr char kMenuClass[] = "#32768";
// The room a popup adds to an owner-drawn item's measured width: a check
// mark's width less one. Owner-drawn menus count on it: they leave it out
// of the width they measure and draw their text into it.
int CheckMarkRoom() { return GetSystemMetrics(SM_CXMENUCHECK) - 1; }

// How far a submenu overlaps the popup it opens from.
constexpr int kSubmenuOverlap = 3;

// One popup on the screen: the menu, its window, a copy of its items taken
// when it opened, their rectangles and the selection.
struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    std::vector<MenuItemRecord> items;
    // Parallel to items: rects[i] is where items[i] sits. Measure fills them through
    // MenuPainter::Layout, and ItemAt, Paint and OpenSubmenu read them.
    std::vector<RECT> rects; // client coordinates
    // -1 means nothing is selected. Otherwise it is an index into items, set only through Select.
    int selected = -1;
    bool submenuOpen = false; // the selected item's submenu is the next level
};

bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

bool IsKeyMessage(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// Double-clicks count as presses, so a double-click outside the popups cancels the menu just as a
// single click does.
bool IsButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

// Only separators are skipped. A disabled item can still be highlighted; Choose is what refuses
// it.
bool Selectable(const MenuItemRecord& item) {
    return !item.IsSeparator();
}

// Where a popup of a size goes: at the wanted place when it fits on the
// screen, otherwise on the other side of the anchor, and always on the screen.
int Place(int wanted, int size, int flipped, int screen) {
    // Example: wanted 900, size 200, flipped 700, screen 1024. 900+200 passes the edge, so place
    // becomes 700, and clamp(700, 0, 824) keeps it. A flipped value of -50 would be clamped to 0.
    // The max with 0 keeps the upper bound valid when the popup is wider than the screen, which
    // puts it at 0.
    int place = wanted;
    if (place + size > screen || place < 0)
        place = flipped;
    return std::clamp(place, 0, std::max(screen - size, 0));
}

class Tracker;
// The menu this thread is tracking, set by TrackPopupMenu only while Run is running. Through it
// the window procedure paints, EndMenu cancels and a second menu on the same thread is refused.
thread_local Tracker* t_tracker = nullptr;
// Read by platform::MeasuringMenu. Measure saves and restores it around each WM_MEASUREITEM, so a
// nested measure puts the outer menu back.
thread_local HMENU t_measuring = nullptr;

LRESULT CALLBACK MenuWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

bool RegisterMenuClass() {
    // The function-local static runs the registration once. A failed registration is remembered,
    // so every later call also answers false.
    static const bool registered = [] {
        WNDCLASS windowClass;
        windowClass.style = CS_SAVEBITS;
        windowClass.lpfnWndProc = &MenuWindowProc;
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kMenuClass;
        return RegisterClass(&windowClass) != 0;
    }();
    return registered;
}

class Tracker {
public:
    // Popups are owned by the owner's top-level window, and TPM_NONOTIFY turns off every
    // notification to the owner.
    Tracker(HWND owner, UINT flags)
        : m_owner(owner), m_ownerRoot(GetAncestor(owner, GA_ROOT)), m_flags(flags),
          m_notify(!(flags & TPM_NONOTIFY)) {}
    // Destroys any popup still open; CloseLevelsAfter(-1) empties m_levels.
    ~Tracker() { CloseLevelsAfter(-1); }
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    // Shows the menu and runs the loop; answers false when it could not show.
    bool Run(HMENU menu, int x, int y);
    UINT Chosen() const { return m_chosen; }
    bool OwnerAlive() const { return IsWindow(m_owner) != FALSE; }
    // Only sets flags. The loop tests m_done before taking the next message, so the menu ends
    // after the current handler returns.
    void Cancel() {
        m_done = true;
        m_chosen = 0;
    }
    // Paints a popup of this menu; false for another window.
    bool Paint(HWND hWnd);

private:
    bool OpenLevel(HMENU menu, int x, int y, int flippedX, int flippedY, bool alignRight, bool alignBottom);
    bool OpenSubmenu(size_t level, bool selectFirst);
    void CloseLevelsAfter(int level);
    void Measure(Level& level, SIZE* size);
    void Select(size_t level, int item);
    void RedrawItem(size_t level, int item, UINT action);
    void DrawItem(size_t level, int item, HDC dc, UINT action);
    void Choose(size_t level, int item);
    void MoveSelection(int step);
    void SelectEdge(bool last);

    bool LevelsAlive() const;
    int LevelAt(POINT screen) const;
    int ItemAt(size_t level, POINT screen) const;
    void OnMouse(const MSG& msg);
    void OnKey(const MSG& msg);
    void OnChar(const MSG& msg);
    bool ForegroundLost() const;

    HWND m_owner;
    HWND m_ownerRoot;
    UINT m_flags;
    bool m_notify;
    std::vector<Level> m_levels;
    MenuPainter m_painter;
    bool m_done = false;
    UINT m_chosen = 0;
    // True when a window of this thread was in the foreground as Run began. Only then does
    // ForegroundLost end the menu when another thread's window comes to the front.
    bool m_foregroundOurs = false;
};

// MA_NOACTIVATE keeps a click on a popup from activating it, so the owner stays active. Background
// erasing is answered as done because Paint draws the frame and the items itself. A window that
// Paint does not recognise falls through to DefWindowProc.
LRESULT CALLBACK MenuWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        if (t_tracker && t_tracker->Paint(hWnd))
            return 0;
        break;
    default:
        break;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

bool Tracker::Run(HMENU menu, int x, int y) {
    const HWND foreground = GetForegroundWindow();
    // Taken before anything opens so that ForegroundLost has a baseline.
    m_foregroundOurs = foreground && platform::WindowThreadId(foreground) == GetCurrentThreadId();
    if (m_notify) {
        // After each message the owner is checked again, because its handler may have destroyed
        // it.
        SendMessage(m_owner, WM_ENTERMENULOOP, TRUE, 0);
        if (OwnerAlive())
            SendMessage(m_owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        if (OwnerAlive())
            SendMessage(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    }
    // Right alignment overrides centring, and bottom alignment overrides vertical centring.
    const bool right = (m_flags & TPM_RIGHTALIGN) != 0;
    const bool center = !right && (m_flags & TPM_CENTERALIGN);
    const bool bottom = (m_flags & TPM_BOTTOMALIGN) != 0;
    const bool vcenter = !bottom && (m_flags & TPM_VCENTERALIGN);
    bool shown = false;
    if (OwnerAlive() && IsMenu(menu)) {
        if (center || vcenter) {
            // Centred: measure first, then open at the centred corner.
            Level probe;
            probe.menu = menu;
            SIZE size{0, 0};
            if (platform::user::SnapshotMenu(menu, &probe.items) && !probe.items.empty())
                Measure(probe, &size);
            const int left = center ? x - size.cx / 2 : x;
            const int top = vcenter ? y - size.cy / 2 : y;
            shown = OwnerAlive() && OpenLevel(menu, left, top, left, top, right, bottom);
        } else {
            shown = OpenLevel(menu, x, y, x, y, right, bottom);
        }
    }
    if (shown) {
        // Capture sends mouse messages from anywhere on the screen to this thread, so OnMouse sees
        // clicks outside the popups and can cancel.
        SetCapture(m_levels.front().window);
        MSG msg;
        while (!m_done) {
            // Checked on every pass, before waiting: the owner gone, a popup destroyed from
            // outside, or the foreground lost.
            if (!OwnerAlive() || !LevelsAlive() || ForegroundLost()) {
                Cancel();
                break;
            }
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // Blocks until new messages arrive; continue then repeats the checks above.
                WaitMessage();
                continue;
            }
            if (msg.message == WM_QUIT) {
                // The quit is posted again so that the caller's own loop sees it once the menu has
                // closed.
                PostQuitMessage(static_cast<int>(msg.wParam));
                Cancel();
                break;
            }
            // Mouse and keyboard messages are consumed here and never reach the owner. WM_CHAR and
            // WM_SYSCHAR lie inside the key range, so they must be tested before IsKeyMessage.
            if (IsMouseMessage(msg.message))
                OnMouse(msg);
            else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR)
                OnChar(msg);
            else if (IsKeyMessage(msg.message))
                OnKey(msg);
            else
                DispatchMessage(&msg);
        }
    }
    // Read before the popups are destroyed. ReleaseCapture is then called only when the menu still
    // held the capture, so a capture taken meanwhile by another window is left alone.
    const bool hadCapture = !m_levels.empty() && GetCapture() == m_levels.front().window;
    CloseLevelsAfter(-1);
    if (hadCapture)
        ReleaseCapture();
    if (m_notify && OwnerAlive()) {
        // A flags word of 0xFFFF with a null menu is the WM_MENUSELECT form meaning the menu has
        // closed.
        SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        if (OwnerAlive())
            SendMessage(m_owner, WM_EXITMENULOOP, TRUE, 0);
    }
    // Tells only whether the menu was shown, not whether anything was chosen.
    return shown;
}

// Fails for a bad handle or a menu with no items. alignRight and alignBottom make x and y the
// right and bottom edges. flippedX and flippedY are the anchor on the other side, used by Place
// when the wanted spot does not fit.
bool Tracker::OpenLevel(HMENU menu, int x, int y, int flippedX, int flippedY, bool alignRight,
                        bool alignBottom) {
    Level level;
    level.menu = menu;
    if (!platform::user::SnapshotMenu(menu, &level.items) || level.items.empty())
        return false;
    SIZE size{0, 0};
    Measure(level, &size);
    // The owner is checked again because Measure may have sent it WM_MEASUREITEM.
    if (!OwnerAlive() || !RegisterMenuClass())
        return false;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Submenu example: screen 1024, parent spanning 800 to 1000, width 150. The wanted left is
    // 997, which overflows, so flipped gives 803-150=653 and the submenu ends on the parent's left
    // side.
    const int left = Place(alignRight ? x - size.cx : x, size.cx, alignRight ? flippedX : flippedX - size.cx,
                           screenWidth);
    const int top = Place(alignBottom ? y - size.cy : y, size.cy, alignBottom ? flippedY : flippedY - size.cy,
                          screenHeight);
    // A popup owned by the owner's root window, not a child window, so it can extend past the
    // owner's bounds.
    level.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, left, top, size.cx,
                                  size.cy, m_ownerRoot, nullptr, nullptr, nullptr);
    if (!level.window)
        return false;
    const HWND window = level.window;
    // Pushed before showing because UpdateWindow sends WM_PAINT at once, and Paint finds the popup
    // only by looking in m_levels. The handle is copied first because level is moved.
    m_levels.push_back(std::move(level));
    // Shown topmost without taking activation, so the owner keeps the focus.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(window);
    return true;
}

void Tracker::Measure(Level& level, SIZE* size) {
    // One size per item. Only owner-drawn items get a measured size; every other item is passed to
    // Layout as zero.
    std::vector<SIZE> sizes(level.items.size(), SIZE{0, 0});
    for (size_t i = 0; i < level.items.size(); ++i) {
        const MenuItemRecord& item = level.items[i];
        if (!item.IsOwnerDraw())
            continue;
        MEASUREITEMSTRUCT measure;
        measure.CtlType = ODT_MENU;
        measure.itemID = item.id;
        // The default height, which the owner may keep or overwrite.
        measure.itemHeight = static_cast<UINT>(m_painter.TextItemHeight());
        measure.itemData = item.data;
        if (OwnerAlive()) {
            const HMENU outer = t_measuring;
            t_measuring = level.menu;
            SendMessage(m_owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            t_measuring = outer;
        }
        // Added in 64 bits so a huge itemWidth cannot wrap, then capped at 0x7FFF. Example: width
        // 100 with SM_CXMENUCHECK 13 gives 112.
        const unsigned long long width = measure.itemWidth + static_cast<unsigned long long>(CheckMarkRoom());
        sizes[i] = SIZE{static_cast<LONG>(std::min<unsigned long long>(width, 0x7FFF)),
                        static_cast<LONG>(std::min<UINT>(measure.itemHeight, 0x7FFF))};
    }
    *size = m_painter.Layout(level.items, sizes, &level.rects);
}

bool Tracker::Paint(HWND hWnd) {
    size_t index = 0;
    // Finds the level whose popup this is. Any other window answers false so that DefWindowProc
    // validates it.
    while (index < m_levels.size() && m_levels[index].window != hWnd)
        ++index;
    if (index == m_levels.size())
        return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hWnd, &paint);
    // Answers true anyway, because the window does belong to this menu.
    if (!dc)
        return true;
    RECT client;
    GetClientRect(hWnd, &client);
    m_painter.DrawFrame(dc, client);
    for (size_t i = 0; index < m_levels.size() && i < m_levels[index].rects.size(); ++i) {
        RECT overlap;
        // Only items whose rectangle meets the update region are drawn.
        if (IntersectRect(&overlap, &m_levels[index].rects[i], &paint.rcPaint))
            DrawItem(index, static_cast<int>(i), dc, ODA_DRAWENTIRE);
    }
    EndPaint(hWnd, &paint);
    return true;
}

void Tracker::DrawItem(size_t level, int item, HDC dc, UINT action) {
    const Level& popup = m_levels[level];
    // The record and rectangle are copies, since WM_DRAWITEM runs owner code while they are in
    // use.
    const MenuItemRecord record = popup.items[static_cast<size_t>(item)];
    const RECT rect = popup.rects[static_cast<size_t>(item)];
    const bool selected = popup.selected == item;
    if (!record.IsOwnerDraw()) {
        m_painter.DrawItem(dc, rect, record, selected);
        return;
    }
    if (!OwnerAlive())
        return;
    DRAWITEMSTRUCT draw;
    draw.CtlType = ODT_MENU;
    draw.itemID = record.id;
    draw.itemAction = action;
    // Grayed and disabled are reported separately: MF_GRAYED sets ODS_GRAYED and MF_DISABLED sets
    // ODS_DISABLED.
    draw.itemState = (selected ? ODS_SELECTED : 0) | (record.IsGrayed() ? ODS_GRAYED : 0) |
                     ((record.state & MF_DISABLED) ? ODS_DISABLED : 0) | (record.IsChecked() ? ODS_CHECKED : 0) |
                     (record.IsDefault() ? ODS_DEFAULT : 0);
    // For ODT_MENU this field carries the menu handle, not a window.
    draw.hwndItem = reinterpret_cast<HWND>(popup.menu);
    draw.hDC = dc;
    draw.rcItem = rect;
    draw.itemData = record.data;
    // SaveDC and RestoreDC keep the owner's changes to the DC from reaching the next item.
    const int saved = SaveDC(dc);
    m_painter.PrepareOwnerDraw(dc);
    SendMessage(m_owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    RestoreDC(dc, saved);
}

void Tracker::RedrawItem(size_t level, int item, UINT action) {
    // The bounds check lets Select pass -1 as the old or new item without a guard. Drawing goes
    // straight through a window DC instead of invalidating.
    if (level >= m_levels.size() || item < 0 || static_cast<size_t>(item) >= m_levels[level].items.size())
        return;
    const HWND window = m_levels[level].window;
    HDC dc = GetDC(window);
    if (!dc)
        return;
    DrawItem(level, item, dc, action);
    ReleaseDC(window, dc);
}

void Tracker::CloseLevelsAfter(int level) {
    // Keeps levels 0 through level, so -1 closes everything. Example: with three levels,
    // CloseLevelsAfter(0) destroys levels 2 and then 1. Each level is popped before its window is
    // destroyed, so Paint can no longer find it.
    while (static_cast<int>(m_levels.size()) > level + 1) {
        const HWND window = m_levels.back().window;
        m_levels.pop_back();
        // Destroying the first popup ends the capture with it.
        if (IsWindow(window))
            DestroyWindow(window);
    }
    // The level that is now deepest no longer has an open submenu.
    if (level >= 0 && static_cast<size_t>(level) < m_levels.size())
        m_levels[static_cast<size_t>(level)].submenuOpen = false;
}

void Tracker::Select(size_t level, int item) {
    // Reselecting the same item does nothing, so mouse moves within one item neither redraw nor
    // notify.
    if (level >= m_levels.size() || m_levels[level].selected == item)
        return;
    // Deeper levels close first: leaving a popup item closes the submenu it had opened.
    CloseLevelsAfter(static_cast<int>(level));
    const int old = m_levels[level].selected;
    m_levels[level].selected = item;
    RedrawItem(level, old, ODA_SELECT);
    RedrawItem(level, item, ODA_SELECT);
    // The size is checked again because an owner-drawn redraw ran owner code.
    if (!m_notify || item < 0 || level >= m_levels.size() || !OwnerAlive())
        return;
    const MenuItemRecord& record = m_levels[level].items[static_cast<size_t>(item)];
    const UINT flags = (record.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT)) | MF_HILITE |
                       (record.IsPopup() ? MF_POPUP : 0) | (record.type & (MF_OWNERDRAW | MF_BITMAP));
    // A popup item is reported by its position, any other item by its command id.
    const UINT idOrPosition = record.IsPopup() ? static_cast<UINT>(item) : record.id;
    SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(idOrPosition, flags),
                reinterpret_cast<LPARAM>(m_levels[level].menu));
}

bool Tracker::OpenSubmenu(size_t level, bool selectFirst) {
    if (level >= m_levels.size())
        return false;
    // Needs a selected, enabled popup item. It answers true when its submenu is already open.
    const int item = m_levels[level].selected;
    if (item < 0)
        return false;
    const MenuItemRecord record = m_levels[level].items[static_cast<size_t>(item)];
    if (!record.IsPopup() || record.IsDisabled())
        return false;
    if (!m_levels[level].submenuOpen) {
        if (m_notify)
            SendMessage(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(record.subMenu),
                        MAKELPARAM(item, FALSE));
        // The owner may have closed the menu or changed the selection meanwhile.
        if (m_done || !OwnerAlive() || level >= m_levels.size() || m_levels[level].selected != item)
            return false;
        CloseLevelsAfter(static_cast<int>(level));
        RECT frame;
        GetWindowRect(m_levels[level].window, &frame);
        // Item rows are relative to the popup's origin, so adding frame.top gives screen rows.
        // kBorder widens the span by the frame. Example: frame.top 200 and item top 40 give 240
        // minus kBorder.
        const int top = frame.top + m_levels[level].rects[static_cast<size_t>(item)].top - MenuPainter::kBorder;
        const int bottom = frame.top + m_levels[level].rects[static_cast<size_t>(item)].bottom + MenuPainter::kBorder;
        if (!OpenLevel(record.subMenu, frame.right - kSubmenuOverlap, top, frame.left + kSubmenuOverlap, bottom,
                       false, false))
            return false;
        m_levels[level].submenuOpen = true;
    }
    // MoveSelection works on the deepest level, which is now the new submenu. It is called only
    // when nothing there is selected yet.
    if (selectFirst && level + 1 < m_levels.size() && m_levels[level + 1].selected < 0)
        MoveSelection(1);
    return true;
}

void Tracker::Choose(size_t level, int item) {
    if (level >= m_levels.size() || item < 0)
        return;
    const MenuItemRecord& record = m_levels[level].items[static_cast<size_t>(item)];
    // A popup item opens its submenu and selects the first item instead of ending the menu.
    if (record.IsPopup()) {
        OpenSubmenu(level, true);
        return;
    }
    // A disabled item is ignored, and the menu stays up.
    if (record.IsSeparator() || record.IsDisabled())
        return;
    m_chosen = record.id;
    m_done = true;
}

void Tracker::MoveSelection(int step) {
    if (m_levels.empty())
        return;
    const size_t level = m_levels.size() - 1;
    const std::vector<MenuItemRecord>& items = m_levels[level].items;
    const int count = static_cast<int>(items.size());
    int index = m_levels[level].selected;
    // The start sits just outside the range, so the first step lands on 0 or on count-1.
    if (index < 0)
        index = step > 0 ? -1 : count;
    // Bounded by count, so a menu of only separators ends with nothing selected. An empty menu
    // skips the loop and never takes a modulo of zero.
    for (int tries = 0; tries < count; ++tries) {
        // Wraps both ways. Example: count 5, index 4, step 1 gives 0; index 0, step -1 gives
        // ((-1)%5+5)%5 = 4.
        index = ((index + step) % count + count) % count;
        if (Selectable(items[static_cast<size_t>(index)])) {
            Select(level, index);
            return;
        }
    }
}

// Selects the first selectable item of the deepest level, or the last when last is true.
void Tracker::SelectEdge(bool last) {
    if (m_levels.empty())
        return;
    const Level& level = m_levels.back();
    const int count = static_cast<int>(level.items.size());
    for (int i = 0; i < count; ++i) {
        const int index = last ? count - 1 - i : i;
        if (Selectable(level.items[static_cast<size_t>(index)])) {
            Select(m_levels.size() - 1, index);
            return;
        }
    }
}

bool Tracker::LevelsAlive() const {
    for (const Level& level : m_levels)
        if (!IsWindow(level.window))
            return false;
    // An empty stack also counts as dead, which ends the loop.
    return !m_levels.empty();
}

bool Tracker::ForegroundLost() const {
    if (!m_foregroundOurs)
        return false;
    const HWND foreground = GetForegroundWindow();
    return !foreground || platform::WindowThreadId(foreground) != GetCurrentThreadId();
}

int Tracker::LevelAt(POINT screen) const {
    // Searched deepest first, because a submenu overlaps its parent by kSubmenuOverlap and the
    // popup on top must win.
    for (int level = static_cast<int>(m_levels.size()) - 1; level >= 0; --level) {
        RECT frame;
        if (GetWindowRect(m_levels[static_cast<size_t>(level)].window, &frame) && PtInRect(&frame, screen))
            return level;
    }
    return -1;
}

int Tracker::ItemAt(size_t level, POINT screen) const {
    RECT frame;
    if (!GetWindowRect(m_levels[level].window, &frame))
        return -1;
    // Converted with the window origin, as OpenSubmenu does. Separators report -1, so hovering
    // over one leaves the selection alone.
    const POINT client{screen.x - frame.left, screen.y - frame.top};
    const std::vector<RECT>& rects = m_levels[level].rects;
    for (size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], client) && Selectable(m_levels[level].items[i]))
            return static_cast<int>(i);
    return -1;
}

void Tracker::OnMouse(const MSG& msg) {
    const int level = LevelAt(msg.pt);
    if (level < 0) {
        if (IsButtonDown(msg.message)) {
            // A click anywhere else closes the menu and is used up.
            Cancel();
        } else if (msg.message == WM_MOUSEMOVE && !m_levels.empty()) {
            Level& deepest = m_levels.back();
            if (deepest.selected >= 0 && !deepest.submenuOpen)
                Select(m_levels.size() - 1, -1);
        }
        return;
    }
    const size_t index = static_cast<size_t>(level);
    const int item = ItemAt(index, msg.pt);
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        // A press or a move over an item selects it and opens its submenu, so hovering alone
        // cascades.
        if (item >= 0) {
            Select(index, item);
            OpenSubmenu(index, false);
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // A right-button release chooses only with TPM_RIGHTBUTTON. A left-button release always
        // may.
        if (msg.message == WM_RBUTTONUP && !(m_flags & TPM_RIGHTBUTTON))
            break;
        // Popup items are skipped because the press or move already opened them.
        if (item >= 0 && !m_levels[index].items[static_cast<size_t>(item)].IsPopup())
            Choose(index, item);
        break;
    default:
        break;
    }
}

void Tracker::OnKey(const MSG& msg) {
    // Only key presses act. Releases and other key messages are consumed without effect.
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return;
    if (m_levels.empty())
        return;
    const size_t deepest = m_levels.size() - 1;
    switch (msg.wParam) {
    case VK_DOWN:
        MoveSelection(1);
        break;
    case VK_UP:
        MoveSelection(-1);
        break;
    case VK_HOME:
        SelectEdge(false);
        break;
    case VK_END:
        SelectEdge(true);
        break;
    case VK_RIGHT:
        OpenSubmenu(deepest, true);
        break;
    case VK_LEFT:
        // Left closes the deepest submenu but never the first popup.
        if (deepest > 0)
            CloseLevelsAfter(static_cast<int>(deepest) - 1);
        break;
    case VK_ESCAPE:
        if (deepest > 0)
            CloseLevelsAfter(static_cast<int>(deepest) - 1);
        else
            Cancel();
        break;
    case VK_RETURN:
        // Choose ignores -1, so Return with nothing selected does nothing.
        Choose(deepest, m_levels[deepest].selected);
        break;
    case VK_MENU:
    case VK_F1 + 9: // F10
        Cancel();
        break;
    default:
        break;
    }
}

void Tracker::OnChar(const MSG& msg) {
    if (m_levels.empty())
        return;
    const size_t deepest = m_levels.size() - 1;
    // Only the low byte of the character is compared, folded by FoldKey. A key that folds to 0
    // matches nothing.
    const char key = MenuPainter::FoldKey(static_cast<char>(msg.wParam & 0xFF));
    std::vector<int> matches;
    const std::vector<MenuItemRecord>& items = m_levels[deepest].items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].IsString() && MenuPainter::AccessKey(items[i].text) == key && key != 0)
            matches.push_back(static_cast<int>(i));
    if (matches.empty())
        return;
    if (matches.size() == 1) {
        Select(deepest, matches.front());
        // With a single match the item is also chosen; a popup item opens its submenu instead.
        Choose(deepest, matches.front());
        return;
    }
    // Several items share the key: each press selects the next of them.
    const int current = m_levels[deepest].selected;
    // Example: matches {1, 4, 6}. With 4 selected, 6 is selected next; with 6 selected, the search
    // wraps to 1.
    auto next = std::find_if(matches.begin(), matches.end(), [&](int index) { return index > current; });
    Select(deepest, next == matches.end() ? matches.front() : *next);
}

} // namespace

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!IsMenu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // The owner must belong to the calling thread, since the loop and t_tracker are per thread.
    if (!IsWindow(owner) || platform::WindowThreadId(owner) != GetCurrentThreadId()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (t_tracker) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return FALSE;
    }
    // An empty menu fails without setting an error code.
    if (GetMenuItemCount(menu) <= 0)
        return FALSE;
    Tracker tracker(owner, flags);
    // Cleared right after Run, so EndMenu and painting see the tracker only while its loop runs.
    t_tracker = &tracker;
    const bool shown = tracker.Run(menu, x, y);
    t_tracker = nullptr;
    if (!shown || !tracker.OwnerAlive())
        return FALSE;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(tracker.Chosen());
    // Posted, not sent, so the owner receives the command after TrackPopupMenu has returned.
    if (tracker.Chosen())
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(tracker.Chosen(), 0), 0);
    return TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
    // The flags and position pass through, and the parameters are dropped.
    return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

BOOL EndMenu() {
    // Reaches only the menu of the calling thread, since t_tracker is thread-local.
    if (!t_tracker)
        return FALSE;
    t_tracker->Cancel();
    return TRUE;
}

namespace platform {

// Set only during Measure's WM_MEASUREITEM, otherwise null.
HMENU MeasuringMenu() {
    return t_measuring;
}

} // namespace platform
