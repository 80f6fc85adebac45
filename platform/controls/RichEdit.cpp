// The "RichEdit20A" window class.

#include "platform/controls/RichEdit.h"

#include "platform/controls/ControlWindow.h"

namespace platform::controls {

namespace {

class RichEditControl : public ControlWindow {};

} // namespace

WNDPROC RichEditProc() {
    return ControlProc<RichEditControl>;
}

} // namespace platform::controls
