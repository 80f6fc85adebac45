#include "tools/player/PointerInput.h"

#include "platform/display/Display.h"
#include "platform/display/Headless.h"

// After the program's own headers: Xlib's macros (Bool, None, Status) would
// rename their names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

class HeadlessPointer : public PointerInput {
public:
    void MoveTo(POINT point) override { platform::headless::MoveMouse(point.x, point.y); }
    void LeftDown() override { platform::headless::ButtonDown(); }
    void LeftUp() override { platform::headless::ButtonUp(); }
    const char* Name() const override { return "headless"; }
};

// The SDL2 windows sit at their windows' screen coordinates on the X
// screen, so a screen point of the program is the same point of X.
class XTestPointer : public PointerInput {
public:
    explicit XTestPointer(Display* display) : m_display(display) {}
    ~XTestPointer() override { XCloseDisplay(m_display); }
    XTestPointer(const XTestPointer&) = delete;
    XTestPointer& operator=(const XTestPointer&) = delete;

    void MoveTo(POINT point) override {
        XTestFakeMotionEvent(m_display, -1, point.x, point.y, CurrentTime);
        XFlush(m_display);
    }
    void LeftDown() override { Button(True); }
    void LeftUp() override { Button(False); }
    const char* Name() const override { return "xtest"; }

private:
    void Button(Bool pressed) {
        XTestFakeButtonEvent(m_display, 1, pressed, CurrentTime);
        XFlush(m_display);
    }

    Display* m_display;
};

} // namespace

std::unique_ptr<PointerInput> MakePointerInput() {
    if (platform::display::CurrentBackend() == platform::display::Backend::Headless)
        return std::make_unique<HeadlessPointer>();
    Display* display = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (display == nullptr)
        return nullptr;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<XTestPointer>(display);
}
