#pragma once
// The colours a control gets when its parent leaves WM_CTLCOLOR* alone, and
// the brush a control paints its background with.

#include "platform/controls/Notify.h"

namespace platform {

// DefWindowProc's answer to WM_CTLCOLOR*: window colours for edits and list
// boxes, the face colour for the rest; the text colour is set on dc.
HBRUSH DefaultCtlColor(HDC dc, UINT message);

// Asks the parent of control for the brush of its background (message one of
// WM_CTLCOLOR*); falls back to the default colours when the parent answers
// none. A parent of another thread is not asked.
HBRUSH ControlBrush(HWND control, HDC dc, UINT message);
// The same, asking another window than the parent (a drop-down list asks
// its combo box's parent).
HBRUSH ControlBrushFor(HWND control, HWND asked, HDC dc, UINT message);

} // namespace platform
