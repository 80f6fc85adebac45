#pragma once
// Where the parts of a message box go, worked out from its text and type:
// the icon at the top left, the text beside it (wrapped at a fixed width and
// measured in the dialog font), the buttons centred in a row below.

#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserTypes.h"

namespace platform {

// How a message box draws (and measures) its text.
constexpr UINT kMessageBoxTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

struct MessageBoxButton {
    int id = 0;
    std::string label; // GBK
    RECT rect;
};

struct MessageBoxLayout {
    SIZE client{0, 0};
    RECT icon; // empty without an icon
    RECT text;
    std::vector<MessageBoxButton> buttons; // left to right
    int defaultButton = 0;                 // index into buttons
};

// dc has the box's font selected; baseUnits are that font's dialog base units.
MessageBoxLayout LayOutMessageBox(HDC dc, LPCSTR text, UINT type, SIZE baseUnits);

} // namespace platform
