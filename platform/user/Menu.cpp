/*
 * Keeps every menu of the process in one locked table keyed by handle, with items held in order
 * and popups pointing at submenus by handle, and implements the classic menu calls over it. Each
 * public call takes the table lock once and uses the unlocked helpers above it, so helpers marked
 * as needing the lock must never lock again; calls that build menus through AppendMenu (template
 * loading, system menus) run without the lock. The table also maps window ids to their system menu
 * and menu bar, and ForgetWindowMenus destroys both when a window goes away.
 */
#include "platform/user/Menu.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

#include "platform/base/Gbk.h"
#include "platform/res/Resources.h"
#include "platform/user/Input.h"
#include "platform/user/MenuStore.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

using platform::user::MenuItemRecord;

namespace {

// A menu's items in display order; a popup item names its submenu by handle, and that submenu
// stays a separate entry in the table.
struct MenuRecord {
    bool popup = false;
    std::vector<MenuItemRecord> items;
};

// Menus nest; a menu put into itself (directly or not) must not send a
// search round for ever.
constexpr int kMaxDepth = 32;

// The state bits that the classic calls carry in their flags.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE;
// Item type bits kept from classic flags; ItemFromFlags strips MFT_RADIOCHECK, so an item gains it
// only through CheckMenuRadioItem.
constexpr UINT kTypeBits = MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK |
                           MFT_RADIOCHECK | MF_RIGHTJUSTIFY;

// One table per process; the lock guards every field, including the two window maps.
struct MenuTable {
    std::mutex lock;
    std::map<uintptr_t, MenuRecord> menus;
    // Keys start at 0x4000 and advance by 4, so a handle is never null and is not reused after
    // DestroyMenu.
    uintptr_t nextId = 0x4000;
    // Window id to its system menu and to its menu bar.
    std::map<DWORD, HMENU> systemMenus;
    std::map<DWORD, HMENU> menuBars;
};

// A function-local static, so the table is built on first use by whichever call comes first.
MenuTable& Table() {
    static MenuTable table;
    return table;
}

uintptr_t KeyOf(HMENU menu) {
    return reinterpret_cast<uintptr_t>(menu);
}

HMENU HandleOf(uintptr_t key) {
    return reinterpret_cast<HMENU>(key);
}

// With the lock held.
MenuRecord* Lookup(HMENU menu) {
    auto it = Table().menus.find(KeyOf(menu));
    return it == Table().menus.end() ? nullptr : &it->second;
}

// With the lock held: the menu, or null with ERROR_INVALID_MENU_HANDLE.
MenuRecord* LookupOrFail(HMENU menu) {
    MenuRecord* record = Lookup(menu);
    if (!record)
        SetLastError(ERROR_INVALID_MENU_HANDLE);
    return record;
}

// Where a found item lives: the menu record that holds it (possibly a submenu of the one
// searched), that menu's handle and the item's index in it.
struct ItemPlace {
    MenuRecord* menu = nullptr;
    HMENU handle = nullptr;
    size_t index = 0;
};

// With the lock held: the first item with the command id, this menu's items
// first in position order, each popup searched where it stands.
bool FindByCommand(HMENU menu, UINT id, ItemPlace* place, int depth = 0) {
    // A missing submenu handle or a nesting deeper than kMaxDepth ends this branch as not found,
    // which also stops a menu that contains itself.
    MenuRecord* record = Lookup(menu);
    if (!record || depth > kMaxDepth)
        return false;
    for (size_t i = 0; i < record->items.size(); ++i) {
        const MenuItemRecord& item = record->items[i];
        // A popup item is never matched by its own id; only its submenu is searched. With items
        // [A=1, popup{B=2}, C=2], id 2 finds B inside the popup, not C.
        if (item.IsPopup()) {
            if (FindByCommand(item.subMenu, id, place, depth + 1))
                return true;
        } else if (item.id == id) {
            *place = ItemPlace{record, menu, i};
            return true;
        }
    }
    return false;
}

// With the lock held: the item named by position (MF_BYPOSITION) or command.
bool FindItem(HMENU menu, UINT item, UINT flags, ItemPlace* place) {
    MenuRecord* record = LookupOrFail(menu);
    if (!record)
        return false;
    // By position only this menu's own items count; by command the search goes into submenus, so
    // place.menu may differ from the menu passed in.
    if (flags & MF_BYPOSITION) {
        if (item >= record->items.size()) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return false;
        }
        *place = ItemPlace{record, menu, item};
        return true;
    }
    if (!FindByCommand(menu, item, place)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return false;
    }
    return true;
}

// With the lock held: removes the menu and every submenu it holds.
void DestroyLocked(HMENU menu, int depth = 0) {
    // The depth check follows the lookup, so a missing handle and a too-deep nesting both end
    // quietly.
    auto it = Table().menus.find(KeyOf(menu));
    if (it == Table().menus.end() || depth > kMaxDepth)
        return;
    // The items are moved out before the entry is erased, so the recursion never touches an erased
    // record, and a submenu that points back at a menu already erased finds nothing and stops.
    std::vector<MenuItemRecord> items = std::move(it->second.items);
    Table().menus.erase(it);
    for (const MenuItemRecord& item : items)
        if (item.IsPopup())
            DestroyLocked(item.subMenu, depth + 1);
}

HMENU NewMenu(bool popup) {
    std::lock_guard<std::mutex> guard(Table().lock);
    // Claims the key and creates an empty record in one locked step, so two threads never get the
    // same handle.
    const uintptr_t key = Table().nextId;
    Table().nextId += 4;
    Table().menus[key].popup = popup;
    return HandleOf(key);
}

// With the lock held: the item that the classic flags describe; false for a
// popup whose submenu is not a menu.
bool ItemFromFlags(UINT flags, UINT_PTR idNewItem, LPCSTR newItem, MenuItemRecord* item) {
    // Each field the classic flags control is overwritten; fields they don't cover (check bitmaps,
    // and data unless owner-draw) keep what the item held, which ModifyMenu relies on.
    item->type = flags & kTypeBits & ~MFT_RADIOCHECK;
    item->state = flags & kStateBits;
    // For a popup, idNewItem carries the submenu handle, and that handle must already be in the
    // table.
    if (flags & MF_POPUP) {
        HMENU sub = reinterpret_cast<HMENU>(idNewItem);
        if (!Lookup(sub)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return false;
        }
        item->subMenu = sub;
        item->id = static_cast<UINT>(idNewItem);
    } else {
        item->subMenu = nullptr;
        item->id = static_cast<UINT>(idNewItem);
    }
    item->bitmap = nullptr;
    item->text.clear();
    // The newItem pointer means three things by type: a bitmap handle, the owner-draw data, or the
    // text; a null or separator leaves text empty.
    if (item->IsBitmap())
        item->bitmap = reinterpret_cast<HBITMAP>(const_cast<LPSTR>(newItem));
    else if (item->IsOwnerDraw())
        item->data = reinterpret_cast<ULONG_PTR>(newItem);
    else if (!item->IsSeparator() && newItem)
        item->text = newItem;
    return true;
}

UINT StateFlagsOf(const MenuItemRecord& item, const MenuRecord* sub) {
    // A popup reports the submenu's item count (capped at 255) in the high byte and its flags in
    // the low byte: a grayed popup with 3 items gives (3 << 8) | MF_POPUP | MF_GRAYED, that is
    // 0x311.
    UINT flags = (item.state & (kStateBits | MF_DEFAULT)) | (item.type & kTypeBits);
    if (item.IsPopup()) {
        const UINT count = sub ? static_cast<UINT>(std::min<size_t>(sub->items.size(), 0xFF)) : 0;
        flags = (count << 8) | ((flags | MF_POPUP) & 0xFF);
    }
    return flags;
}

HMENU BuildFromTemplate(const std::vector<platform::res::MenuItem>& items, bool popup, int depth) {
    // Called without the table lock because CreateMenu and AppendMenu take it; past kMaxDepth the
    // menu is returned empty.
    HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
    if (depth > kMaxDepth)
        return menu;
    constexpr UINT kTemplateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK |
                                   MF_HELP | MF_SEPARATOR;
    for (const platform::res::MenuItem& item : items) {
        // Only these template bits pass on; a popup's submenu is built first so its handle can be
        // appended as the item.
        const UINT flags = item.flags & kTemplateBits;
        if (item.flags & MF_POPUP) {
            HMENU sub = BuildFromTemplate(item.children, true, depth + 1);
            AppendMenu(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item.text.c_str());
        } else if (flags & MF_SEPARATOR) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(menu, flags | MF_STRING, item.id, item.text.c_str());
        }
    }
    return menu;
}

HMENU MakeSystemMenu(HWND hWnd) {
    // Size, minimize and maximize entries appear only when the window style has the matching frame
    // or box; restore, move, the separator and close always appear.
    const DWORD style = static_cast<DWORD>(GetWindowLong(hWnd, GWL_STYLE));
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, SC_RESTORE, "还原(&R)");
    AppendMenu(menu, MF_STRING, SC_MOVE, "移动(&M)");
    if (style & WS_THICKFRAME)
        AppendMenu(menu, MF_STRING, SC_SIZE, "大小(&S)");
    if (style & WS_MINIMIZEBOX)
        AppendMenu(menu, MF_STRING, SC_MINIMIZE, "最小化(&N)");
    if (style & WS_MAXIMIZEBOX)
        AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "最大化(&X)");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_CLOSE, "关闭(&C)\tAlt+F4");
    return menu;
}

bool IsChildWindow(HWND hWnd) {
    return (static_cast<DWORD>(GetWindowLong(hWnd, GWL_STYLE)) & WS_CHILD) != 0;
}

} // namespace

namespace platform::user {

bool SnapshotMenu(HMENU menu, std::vector<MenuItemRecord>* items) {
    // Copies the items under the lock so the caller can read them after it is released.
    std::lock_guard<std::mutex> guard(Table().lock);
    const MenuRecord* record = Lookup(menu);
    if (!record)
        return false;
    *items = record->items;
    return true;
}

LRESULT DefaultSysCommand(HWND hWnd, WPARAM command, LPARAM) {
    // The low four bits of a system command are masked off before matching; move, size and any
    // other command do nothing here.
    switch (command & 0xFFF0) {
    case SC_CLOSE: {
        // A greyed or disabled Close in the window's system menu means the
        // window cannot be closed from its frame or by Alt+F4.
        HMENU system = nullptr;
        {
            // The lock is released before GetMenuState, which takes it again and would deadlock on
            // this non-recursive mutex.
            std::lock_guard<std::mutex> guard(Table().lock);
            auto it = Table().systemMenus.find(HwndToId(hWnd));
            if (it != Table().systemMenus.end())
                system = it->second;
        }
        if (system) {
            const UINT state = GetMenuState(system, SC_CLOSE, MF_BYCOMMAND);
            // A window with no system menu yet, or none holding Close, still closes.
            if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)))
                return 0;
        }
        SendMessage(hWnd, WM_CLOSE, 0, 0);
        return 0;
    }
    case SC_MINIMIZE:
        ShowWindow(hWnd, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        ShowWindow(hWnd, SW_SHOWMAXIMIZED);
        return 0;
    case SC_RESTORE:
        ShowWindow(hWnd, SW_RESTORE);
        return 0;
    default:
        return 0;
    }
}

bool HandleSysKey(HWND hWnd, WPARAM key) {
    // VK_F1 + 3 is F4; only F4 with Alt held is taken, and the close goes to the top-level window
    // so Alt+F4 in a child closes its frame.
    if (key != VK_F1 + 3 || !(GetKeyState(VK_MENU) & 0x8000))
        return false;
    HWND root = GetAncestor(hWnd, GA_ROOT);
    SendMessage(root ? root : hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}

LRESULT DefaultContextMenu(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_RBUTTONUP: {
        // The point comes in client coordinates and goes out in screen coordinates, each cut to 16
        // bits in the packed lParam.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hWnd, &point);
        SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                    MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        return 0;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        const bool shiftF10 = wParam == VK_F1 + 9 && (GetKeyState(VK_SHIFT) & 0x8000);
        // Keyboard requests (the Apps key, or Shift with VK_F1 + 9, which is F10) pass -1 as the
        // position.
        if (wParam == VK_APPS || shiftF10)
            SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), static_cast<LPARAM>(-1));
        return 0;
    }
    case WM_CONTEXTMENU:
        // A child that leaves WM_CONTEXTMENU to this default passes it to its parent, so the
        // request climbs to the first window that handles it.
        if (static_cast<DWORD>(GetWindowLong(hWnd, GWL_STYLE)) & WS_CHILD)
            if (HWND parent = GetAncestor(hWnd, GA_PARENT))
                return SendMessage(parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}

void ForgetWindowMenus(HWND hWnd) {
    std::lock_guard<std::mutex> guard(Table().lock);
    const DWORD id = HwndToId(hWnd);
    // Both the system menu and the menu bar of the window are destroyed with their submenus, not
    // merely unlinked.
    for (auto* map : {&Table().systemMenus, &Table().menuBars}) {
        auto it = map->find(id);
        if (it == map->end())
            continue;
        DestroyLocked(it->second);
        map->erase(it);
    }
}

} // namespace platform::user

HMENU CreateMenu() {
    return NewMenu(false);
}

HMENU CreatePopupMenu() {
    return NewMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
    std::lock_guard<std::mutex> guard(Table().lock);
    // Fails with ERROR_INVALID_MENU_HANDLE on an unknown handle; a known one is removed together
    // with every submenu it holds.
    if (!LookupOrFail(menu))
        return FALSE;
    DestroyLocked(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    std::lock_guard<std::mutex> guard(Table().lock);
    return Lookup(menu) != nullptr;
}

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    const platform::res::MenuTemplate* menuTemplate = platform::res::FindMenuTemplate(name);
    if (!menuTemplate) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // A built menu may be partial when the template nests deeper than kMaxDepth; the instance
    // argument is not used.
    return BuildFromTemplate(menuTemplate->items, false, 0);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    std::lock_guard<std::mutex> guard(Table().lock);
    MenuRecord* record = LookupOrFail(menu);
    if (!record)
        return FALSE;
    MenuItemRecord item;
    // The item is built and checked before any insertion, so a bad submenu handle leaves the menu
    // unchanged.
    if (!ItemFromFlags(flags, idNewItem, newItem, &item))
        return FALSE;
    size_t index = record->items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end appends; by command, -1 also appends, while any other id inserts
        // before that item in whichever menu holds it.
        index = std::min<size_t>(position, record->items.size());
    } else if (position != static_cast<UINT>(-1)) {
        ItemPlace place;
        if (!FindByCommand(menu, position, &place)) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
        record = place.menu;
        index = place.index;
    }
    record->items.insert(record->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    // Appending is inserting at position -1, which clamps to the end.
    return InsertMenu(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, idNewItem, newItem);
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    std::lock_guard<std::mutex> guard(Table().lock);
    ItemPlace place;
    if (!FindItem(menu, position, flags, &place))
        return FALSE;
    // Works on a copy of the old item so that fields the flags don't set survive and a failure
    // leaves the item unchanged.
    MenuItemRecord item = place.menu->items[place.index];
    const HMENU oldSub = item.subMenu;
    if (!ItemFromFlags(flags, idNewItem, newItem, &item))
        return FALSE;
    // The default item stays the default.
    item.state |= place.menu->items[place.index].state & MF_DEFAULT;
    place.menu->items[place.index] = std::move(item);
    // A replaced submenu is destroyed; one kept by the new flags stays.
    if (oldSub && oldSub != place.menu->items[place.index].subMenu)
        DestroyLocked(oldSub);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    std::lock_guard<std::mutex> guard(Table().lock);
    ItemPlace place;
    if (!FindItem(menu, position, flags, &place))
        return FALSE;
    // Unlike DeleteMenu, the submenu of a removed popup stays in the table and must be destroyed
    // by whoever holds it.
    place.menu->items.erase(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    std::lock_guard<std::mutex> guard(Table().lock);
    ItemPlace place;
    if (!FindItem(menu, position, flags, &place))
        return FALSE;
    const HMENU sub = place.menu->items[place.index].subMenu;
    place.menu->items.erase(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index));
    if (sub)
        DestroyLocked(sub);
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    std::lock_guard<std::mutex> guard(Table().lock);
    ItemPlace place;
    // The check argument also carries MF_BYPOSITION; the result is the old MF_CHECKED bit, or -1
    // when the item is not found.
    if (!FindItem(menu, item, check, &place))
        return static_cast<DWORD>(-1);
    UINT& state = place.menu->items[place.index].state;
    const DWORD previous = state & MF_CHECKED;
    state = (state & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    std::lock_guard<std::mutex> guard(Table().lock);
    ItemPlace place;
    if (!FindItem(menu, item, enable, &place))
        return -1;
    UINT& state = place.menu->items[place.index].state;
    const UINT previous = state & (MF_GRAYED | MF_DISABLED);
    // Only the grayed and disabled bits change; the return is their old value.
    state = (state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    std::lock_guard<std::mutex> guard(Table().lock);
    ItemPlace firstPlace;
    ItemPlace lastPlace;
    // Both ends must resolve into the same menu with first at or before last; by command they may
    // sit in a submenu, which is then the menu changed.
    if (!FindItem(menu, first, flags, &firstPlace) || !FindItem(menu, last, flags, &lastPlace) ||
        firstPlace.menu != lastPlace.menu || firstPlace.index > lastPlace.index)
        return FALSE;
    bool found = false;
    for (size_t i = firstPlace.index; i <= lastPlace.index; ++i) {
        MenuItemRecord& item = firstPlace.menu->items[i];
        // By position, check is an index into that menu; by command, popups never match.
        // Separators keep their state; every other item in the range is unchecked unless chosen.
        const bool chosen = (flags & MF_BYPOSITION) ? i == check : (!item.IsPopup() && item.id == check);
        if (chosen) {
            item.state |= MF_CHECKED;
            item.type |= MFT_RADIOCHECK;
            found = true;
        } else if (!item.IsSeparator()) {
            item.state &= ~MF_CHECKED;
        }
    }
    return found ? TRUE : FALSE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    std::lock_guard<std::mutex> guard(Table().lock);
    MenuRecord* record = LookupOrFail(menu);
    if (!record)
        return FALSE;
    // Only this menu's own items can be its default.
    size_t index = record->items.size();
    // Only items of this menu are searched, never submenus; item -1 leaves index at the end, which
    // matches no item and clears every default.
    if (item != static_cast<UINT>(-1)) {
        for (size_t i = 0; i < record->items.size(); ++i)
            if (byPosition ? i == item : (!record->items[i].IsPopup() && record->items[i].id == item)) {
                index = i;
                break;
            }
        if (index == record->items.size()) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
    }
    for (size_t i = 0; i < record->items.size(); ++i) {
        UINT& state = record->items[i].state;
        state = i == index ? (state | MF_DEFAULT) : (state & ~MF_DEFAULT);
    }
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags) {
    // Recurses through the lambda, which is run only under the lock taken below; the first default
    // item in a menu decides the answer.
    std::function<UINT(HMENU, int)> find = [&](HMENU current, int depth) -> UINT {
        const MenuRecord* record = Lookup(current);
        if (!record || depth > kMaxDepth)
            return static_cast<UINT>(-1);
        for (size_t i = 0; i < record->items.size(); ++i) {
            const MenuItemRecord& item = record->items[i];
            if (!item.IsDefault())
                continue;
            // A disabled default ends the search with -1 unless GMDI_USEDISABLED is set; it does
            // not move on to a later item.
            if (item.IsDisabled() && !(flags & GMDI_USEDISABLED))
                return static_cast<UINT>(-1);
            // With GMDI_GOINTOPOPUPS a popup default yields its submenu's default if it has one,
            // otherwise the popup itself.
            if (item.IsPopup() && (flags & GMDI_GOINTOPOPUPS)) {
                const UINT inner = find(item.subMenu, depth + 1);
                if (inner != static_cast<UINT>(-1))
                    return inner;
            }
            return byPosition ? static_cast<UINT>(i) : item.id;
        }
        return static_cast<UINT>(-1);
    };
    std::lock_guard<std::mutex> guard(Table().lock);
    return find(menu, 0);
}

int GetMenuItemCount(HMENU menu) {
    std::lock_guard<std::mutex> guard(Table().lock);
    const MenuRecord* record = LookupOrFail(menu);
    return record ? static_cast<int>(record->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard<std::mutex> guard(Table().lock);
    const MenuRecord* record = Lookup(menu);
    if (!record || position < 0 || static_cast<size_t>(position) >= record->items.size())
        return static_cast<UINT>(-1);
    const MenuItemRecord& item = record->items[static_cast<size_t>(position)];
    // A popup item reports -1 instead of its stored id, as do an unknown menu and an out-of-range
    // position.
    return item.IsPopup() ? static_cast<UINT>(-1) : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard<std::mutex> guard(Table().lock);
    const MenuRecord* record = Lookup(menu);
    if (!record || position < 0 || static_cast<size_t>(position) >= record->items.size())
        return nullptr;
    return record->items[static_cast<size_t>(position)].subMenu;
}

int GetMenuString(HMENU menu, UINT item, LPSTR text, int size, UINT flags) {
    std::lock_guard<std::mutex> guard(Table().lock);
    ItemPlace place;
    if (!FindItem(menu, item, flags, &place))
        return 0;
    const MenuItemRecord& found = place.menu->items[place.index];
    if (!found.IsString())
        return 0;
    // With no buffer the stored text's byte length is returned; with a buffer the result is
    // whatever GbkCopyTerminated returns for the copy into size bytes.
    if (!text)
        return static_cast<int>(found.text.size());
    if (size <= 0)
        return 0;
    return static_cast<int>(platform::GbkCopyTerminated(text, static_cast<size_t>(size), found.text));
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> guard(Table().lock);
    ItemPlace place;
    if (!FindItem(menu, item, flags, &place))
        return static_cast<UINT>(-1);
    const MenuItemRecord& found = place.menu->items[place.index];
    // Returns -1 when the item is not found; for a popup the submenu record supplies the item
    // count packed by StateFlagsOf.
    return StateFlagsOf(found, found.IsPopup() ? Lookup(found.subMenu) : nullptr);
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
    // cbSize must equal this build's MENUITEMINFO exactly; any other size is rejected.
    if (!info || info->cbSize != sizeof(MENUITEMINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(Table().lock);
    ItemPlace place;
    if (!FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &place))
        return FALSE;
    const MenuItemRecord& found = place.menu->items[place.index];
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = found.type;
    if (info->fMask & MIIM_STATE)
        info->fState = found.state;
    if (info->fMask & MIIM_ID)
        info->wID = found.id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = found.subMenu;
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = found.checkedBitmap;
        info->hbmpUnchecked = found.uncheckedBitmap;
    }
    if (info->fMask & MIIM_DATA)
        info->dwItemData = found.data;
    if (info->fMask & MIIM_BITMAP)
        info->hbmpItem = found.bitmap;
    // With MIIM_TYPE on a bitmap item, dwTypeData receives the bitmap handle instead of text.
    if ((info->fMask & MIIM_TYPE) && found.IsBitmap()) {
        info->dwTypeData = reinterpret_cast<LPSTR>(found.bitmap);
    } else if ((info->fMask & MIIM_STRING) || ((info->fMask & MIIM_TYPE) && found.IsString())) {
        // With a buffer, cch becomes the copy's result; with none or a zero cch, it becomes the
        // text's full byte length.
        if (info->dwTypeData && info->cch > 0)
            info->cch = static_cast<UINT>(platform::GbkCopyTerminated(info->dwTypeData, info->cch, found.text));
        else
            info->cch = static_cast<UINT>(found.text.size());
    }
    return TRUE;
}

namespace {

// With the lock held: applies the fields of a MENUITEMINFO to an item.
bool ApplyItemInfo(const MENUITEMINFO& info, MenuItemRecord* item) {
    // A null submenu is allowed and turns the item into a plain one; an unknown non-null handle
    // fails before any field changes.
    if (info.fMask & MIIM_SUBMENU) {
        if (info.hSubMenu && !Lookup(info.hSubMenu)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return false;
        }
        item->subMenu = info.hSubMenu;
    }
    if (info.fMask & MIIM_TYPE) {
        item->type = info.fType;
        item->bitmap = nullptr;
        item->text.clear();
        // MIIM_TYPE resets bitmap and text and fills one of them from dwTypeData by the new type.
        if (info.fType & MFT_BITMAP)
            item->bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
        else if (!(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) && info.dwTypeData)
            item->text = info.dwTypeData;
    }
    // MIIM_FTYPE sets every type bit except MFT_BITMAP, which keeps its old value.
    if (info.fMask & MIIM_FTYPE)
        item->type = (info.fType & ~MFT_BITMAP) | (item->type & MFT_BITMAP);
    if (info.fMask & MIIM_STRING)
        item->text = info.dwTypeData ? info.dwTypeData : "";
    if (info.fMask & MIIM_BITMAP)
        item->bitmap = info.hbmpItem;
    // Only the state bits this table knows are kept; anything else in fState is dropped.
    if (info.fMask & MIIM_STATE)
        item->state = info.fState & (kStateBits | MF_DEFAULT | MFS_GRAYED);
    if (info.fMask & MIIM_ID)
        item->id = info.wID;
    if (info.fMask & MIIM_CHECKMARKS) {
        item->checkedBitmap = info.hbmpChecked;
        item->uncheckedBitmap = info.hbmpUnchecked;
    }
    if (info.fMask & MIIM_DATA)
        item->data = info.dwItemData;
    return true;
}

} // namespace

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    if (!info || info->cbSize != sizeof(MENUITEMINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(Table().lock);
    ItemPlace place;
    if (!FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &place))
        return FALSE;
    // Changes are applied to a copy and stored only on success, so a failed ApplyItemInfo leaves
    // the item as it was.
    MenuItemRecord changed = place.menu->items[place.index];
    if (!ApplyItemInfo(*info, &changed))
        return FALSE;
    place.menu->items[place.index] = std::move(changed);
    return TRUE;
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    if (!info || info->cbSize != sizeof(MENUITEMINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(Table().lock);
    MenuRecord* record = LookupOrFail(menu);
    if (!record)
        return FALSE;
    MenuItemRecord added;
    // A new item starts from defaults and takes only the fields named in fMask.
    if (!ApplyItemInfo(*info, &added))
        return FALSE;
    size_t index = record->items.size();
    if (byPosition) {
        // By position the index is clamped to the end; by command, -1 appends and any other id
        // inserts before that item in the menu holding it.
        index = std::min<size_t>(item, record->items.size());
    } else if (item != static_cast<UINT>(-1)) {
        ItemPlace place;
        if (!FindByCommand(menu, item, &place)) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
        record = place.menu;
        index = place.index;
    }
    record->items.insert(record->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(added));
    return TRUE;
}

HMENU GetSystemMenu(HWND hWnd, BOOL revert) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const DWORD id = HwndToId(hWnd);
    {
        std::lock_guard<std::mutex> guard(Table().lock);
        auto it = Table().systemMenus.find(id);
        // Reverting destroys the window's system menu and returns null; the next plain call builds
        // a fresh one.
        if (revert) {
            if (it != Table().systemMenus.end()) {
                DestroyLocked(it->second);
                Table().systemMenus.erase(it);
            }
            return nullptr;
        }
        if (it != Table().systemMenus.end())
            return it->second;
    }
    // Built without the lock because CreatePopupMenu and AppendMenu take it.
    HMENU made = MakeSystemMenu(hWnd);
    std::lock_guard<std::mutex> guard(Table().lock);
    // Another thread may have made one meanwhile; keep the first.
    auto [it, added] = Table().systemMenus.emplace(id, made);
    if (!added)
        DestroyLocked(made);
    return it->second;
}

BOOL SetMenu(HWND hWnd, HMENU menu) {
    // Child windows cannot have a menu bar.
    if (!IsWindow(hWnd) || IsChildWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(Table().lock);
    if (menu && !LookupOrFail(menu))
        return FALSE;
    // A null menu removes the bar; the earlier bar menu is neither checked nor destroyed.
    if (menu)
        Table().menuBars[HwndToId(hWnd)] = menu;
    else
        Table().menuBars.erase(HwndToId(hWnd));
    return TRUE;
}

HMENU GetMenu(HWND hWnd) {
    std::lock_guard<std::mutex> guard(Table().lock);
    auto it = Table().menuBars.find(HwndToId(hWnd));
    // A bar whose menu was destroyed since SetMenu reads as no menu.
    if (it == Table().menuBars.end() || !Lookup(it->second))
        return nullptr;
    return it->second;
}

BOOL DrawMenuBar(HWND hWnd) {
    // Only reports whether the window exists; nothing is drawn.
    return IsWindow(hWnd);
}
