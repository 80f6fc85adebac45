#include "platform/controls/ControlWindow.h"
namespace platform::controls {
namespace {
class Stub : public ControlWindow {};
} // namespace
WNDPROC ScrollBarProc() {
    return &ControlProc<Stub>;
}
WNDPROC ToolTipProc() {
    return &ControlProc<Stub>;
}
} // namespace platform::controls
