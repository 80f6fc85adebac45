#pragma once
// Popup menus on the screen: TrackPopupMenu shows a menu as a top-level
// window of the menu class ("#32768") next to a point, cascades its submenus,
// and runs its own message loop until an item is chosen or the menu is
// dismissed (Escape, Alt, a click outside, the owner going, the program
// losing the foreground). Meanwhile every other message of the thread
// (posted, sent, timers, painting) is dispatched as usual; the mouse and the
// keyboard belong to the menu. Owner-drawn items are measured and drawn by
// the owner window (WM_MEASUREITEM, WM_DRAWITEM).

#include "platform/user/Menu.h"

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_HORIZONTAL 0x0000L
#define TPM_VERTICAL 0x0040L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

#define ERROR_POPUP_ALREADY_ACTIVE 1446L

struct TPMPARAMS {
    UINT cbSize = sizeof(TPMPARAMS);
    RECT rcExclude;
};
typedef TPMPARAMS* LPTPMPARAMS;

// x, y on the screen; the menu is kept on the screen, flipped to the other
// side of the point where it does not fit. The owner must be a window of the
// calling thread. Unless TPM_NONOTIFY, the owner is sent WM_ENTERMENULOOP,
// WM_INITMENUPOPUP for each popup before it opens, WM_MENUSELECT as the
// selection moves and WM_EXITMENULOOP. With TPM_RETURNCMD the chosen command
// id is answered (0 when none); otherwise the choice is posted to the owner
// as WM_COMMAND once the menu is closed and the answer is TRUE. 0 on failure:
// no such menu, an empty menu, a bad owner, or a menu already up on this
// thread (ERROR_POPUP_ALREADY_ACTIVE); also when the owner went meanwhile.
// Only the left button chooses items unless TPM_RIGHTBUTTON. The exclusion
// rectangle and the reserved arguments are accepted and not used.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
// Closes the menu that the calling thread tracks, choosing nothing.
BOOL EndMenu();

// Sent to a popup window of the menu class: the menu it shows (null when
// the window is not a popup of the menu the calling thread tracks).
#define MN_GETHMENU 0x01E1
// The screen rectangle of the item at a position of a menu that a popup
// of the calling thread's tracked menu shows; the window is not needed.
// FALSE when no popup shows the menu or it has no such item.
BOOL GetMenuItemRect(HWND hWnd, HMENU menu, UINT item, LPRECT rect);

namespace platform {

// While the owner handles WM_MEASUREITEM for a menu item: the menu that
// holds the item (the record names only the item), else null. The class
// library finds the menu object to ask through it.
HMENU MeasuringMenu();

} // namespace platform
