#pragma once
// The hook through which the skin library draws flat push buttons
// (BS_FLAT): asked first whenever one paints, with its state as ODS_ bits
// (ODS_SELECTED pressed, ODS_HOTLIGHT the pointer over it, ODS_DISABLED,
// ODS_FOCUS); it answers true when it drew the whole button itself. Called
// on the button's thread; setting another replaces it.

#include <functional>

#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserTypes.h"

namespace platform {

using FlatButtonPainter = std::function<bool(HWND button, HDC dc, const RECT& client, UINT state)>;
void SetFlatButtonPainter(FlatButtonPainter painter);

} // namespace platform
