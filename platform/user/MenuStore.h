#pragma once
// The menu table behind the HMENU calls: every menu is a record under an id
// that is never issued again, so a stale handle is refused. Guarded by its own
// lock, which is never held while a window procedure runs or while the window
// lock is taken. Internal to platform/user.

#include <string>
#include <vector>

#include "platform/user/Menu.h"

namespace platform::user {

struct MenuItemRecord {
    UINT type = MFT_STRING; // MFT_ bits
    UINT state = 0;         // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_HILITE, MF_DEFAULT
    UINT id = 0;
    HMENU subMenu = nullptr;
    std::string text; // GBK
    HBITMAP bitmap = nullptr;
    HBITMAP checkedBitmap = nullptr;
    HBITMAP uncheckedBitmap = nullptr;
    ULONG_PTR data = 0;

    bool IsSeparator() const { return (type & MFT_SEPARATOR) != 0; }
    bool IsPopup() const { return subMenu != nullptr; }
    bool IsOwnerDraw() const { return (type & MFT_OWNERDRAW) != 0; }
    bool IsBitmap() const { return (type & MFT_BITMAP) != 0; }
    bool IsString() const { return !IsSeparator() && !IsOwnerDraw() && !IsBitmap(); }
    bool IsDisabled() const { return (state & (MF_GRAYED | MF_DISABLED)) != 0; }
    bool IsGrayed() const { return (state & MF_GRAYED) != 0; }
    bool IsChecked() const { return (state & MF_CHECKED) != 0; }
    bool IsDefault() const { return (state & MF_DEFAULT) != 0; }
};

// A copy of a menu's items as they are now; false for a bad handle.
bool SnapshotMenu(HMENU menu, std::vector<MenuItemRecord>* items);

} // namespace platform::user
