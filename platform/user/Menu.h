#pragma once
// Menus: process-wide menu objects (HMENU) holding items in position order,
// each a command, a separator or a popup (a submenu), with text or a bitmap
// or drawn by its owner, and the states checked, grey, disabled and default.
// A window's system menu and its menu bar belong to the window and go with it.
// Popup menus are shown and tracked by TrackPopupMenu (MenuTracker.h).

#include "platform/controls/Notify.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserTypes.h"

// Menu flags of the classic calls (InsertMenu, AppendMenu, ModifyMenu, ...).
#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L
#define MF_END 0x00000080L

// Item types and states of MENUITEMINFO.
#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_RADIOCHECK 0x00000200L
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTORDER 0x00002000L
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_UNHILITE MF_UNHILITE
#define MFS_DEFAULT MF_DEFAULT

// Fields of MENUITEMINFO.
#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100

// GetMenuDefaultItem options.
#define GMDI_USEDISABLED 0x0001L
#define GMDI_GOINTOPOPUPS 0x0002L

struct MENUITEMINFO {
    UINT cbSize = sizeof(MENUITEMINFO);
    UINT fMask = 0;
    UINT fType = 0;
    UINT fState = 0;
    UINT wID = 0;
    HMENU hSubMenu = nullptr;
    HBITMAP hbmpChecked = nullptr;
    HBITMAP hbmpUnchecked = nullptr;
    ULONG_PTR dwItemData = 0;
    LPSTR dwTypeData = nullptr; // GBK text; on Get, a buffer of cch bytes
    UINT cch = 0;
    HBITMAP hbmpItem = nullptr;
};
typedef MENUITEMINFO MENUITEMINFOA;
typedef MENUITEMINFO* LPMENUITEMINFO;
typedef const MENUITEMINFO* LPCMENUITEMINFO;

// Menu messages and the system commands; WM_COMMAND and the owner-draw
// records (WM_MEASUREITEM, WM_DRAWITEM) are the controls' (Notify.h). For a
// menu item a DRAWITEMSTRUCT's rcItem is in the popup window's client
// coordinates and its itemData is the item's pointer-size data.
#define WM_SYSCOMMAND 0x0112
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_UNINITMENUPOPUP 0x0125
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_CONTEXTMENU 0x007B

#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_MENU_ITEM_NOT_FOUND 1456L

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and, with it, every submenu it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// From the program's menu templates (platform/res); null when there is none.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
inline HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
    return LoadMenu(instance, name);
}

// Items are named by command id (MF_BYCOMMAND: the first such item, searching
// the submenus depth-first) or by position (MF_BYPOSITION). With MF_POPUP the
// id is the submenu's handle; with MF_BITMAP the item is the bitmap handle;
// with MF_OWNERDRAW it is the item data kept for the owner; otherwise it is the
// GBK text ('&' marks the access key, a tab starts the right-aligned part).
// Position -1 (or any position past the end) appends.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
// RemoveMenu leaves a removed item's submenu alone; DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
inline BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
    return InsertMenu(menu, position, flags, id, item);
}
inline BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item) {
    return AppendMenu(menu, flags, id, item);
}
inline BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
    return ModifyMenu(menu, position, flags, id, item);
}

// Both answer the previous state (MF_CHECKED or MF_UNCHECKED; MF_ENABLED,
// MF_GRAYED or MF_DISABLED), or -1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Checks one item of the range first..last (by command or position) as a
// radio item and unchecks the others.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// item -1 clears the default.
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
// -1 when the menu has no default item.
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);

// -1 for a bad menu.
int GetMenuItemCount(HMENU menu);
// The command id at a position; -1 for a popup item or no item, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
// Null when the item at the position is not a popup.
HMENU GetSubMenu(HMENU menu, int position);
// Copies at most size - 1 bytes and a zero (never half a character); with no
// buffer answers the text's length. 0 when there is no such item.
int GetMenuString(HMENU menu, UINT item, LPSTR text, int size, UINT flags);
inline int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags) {
    return GetMenuString(menu, item, text, size, flags);
}
// The item's MF_ flags; for a popup item the submenu's item count in the high
// byte. -1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info);
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info);
inline BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
    return GetMenuItemInfo(menu, item, byPosition, info);
}
inline BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    return SetMenuItemInfo(menu, item, byPosition, info);
}
inline BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    return InsertMenuItem(menu, item, byPosition, info);
}

// The window's system menu (made on first use with the items its style
// allows and Close); revert TRUE puts back the standard one and answers null.
// Disabling SC_CLOSE there makes WM_SYSCOMMAND SC_CLOSE (and Alt+F4) do nothing.
HMENU GetSystemMenu(HWND hWnd, BOOL revert);
// The window's menu bar. Only the association is kept (nothing draws a
// bar); the window destroys its menu when it goes. A child window has none.
BOOL SetMenu(HWND hWnd, HMENU menu);
HMENU GetMenu(HWND hWnd);
BOOL DrawMenuBar(HWND hWnd);

namespace platform::user {

// DefWindowProc's handling of WM_SYSCOMMAND and of Alt+F4 (Menu.cpp).
LRESULT DefaultSysCommand(HWND hWnd, WPARAM command, LPARAM lParam);
bool HandleSysKey(HWND hWnd, WPARAM key);
// DefWindowProc's WM_CONTEXTMENU: made from a right-button release (at the
// click, on the screen) and from the Apps key or Shift+F10 (at -1, -1), and
// handed on to the parent of a child window that leaves it alone.
LRESULT DefaultContextMenu(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// A window is going: its system menu and its menu bar go with it.
void ForgetWindowMenus(HWND hWnd);

} // namespace platform::user
