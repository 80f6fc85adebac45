/*
 * Makes the mouse and keyboard input for the display in use. Under the headless display each call
 * goes to its input functions, and keys and text always report success. Otherwise it opens the X
 * server and fakes presses through its test extension, flushing after each so they leave at once.
 * Virtual keys and printable ASCII become key symbols, and shift is held where the keyboard map
 * needs it.
 */
#include "tools/player/PointerInput.h"

#include "platform/display/Display.h"
#include "platform/display/Headless.h"

// After the program's own headers: Xlib's macros (Bool, None, Status) would
// rename their names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

class HeadlessPointer : public PointerInput {
public:
    void MoveTo(POINT point) override { platform::headless::MoveMouse(point.x, point.y); }
    void LeftDown() override { platform::headless::ButtonDown(); }
    void LeftUp() override { platform::headless::ButtonUp(); }
    void RightDown() override { platform::headless::ButtonDown(platform::headless::MouseButton::Right); }
    void RightUp() override { platform::headless::ButtonUp(platform::headless::MouseButton::Right); }
    bool PressKey(UINT key) override {
        platform::headless::PressKey(key);
        return true;
    }
    bool TypeText(const std::string& gbk) override {
        platform::headless::TypeText(gbk);
        return true;
    }
    const char* Name() const override { return "headless"; }
};

// The SDL2 windows sit at their windows' screen coordinates on the X
// screen, so a screen point of the program is the same point of X.
class XTestPointer : public PointerInput {
public:
    explicit XTestPointer(Display* display) : m_display(display) {}
    // Owns the display connection it was given and closes it, which is why copying is deleted: two
    // copies would close it twice.
    ~XTestPointer() override { XCloseDisplay(m_display); }
    XTestPointer(const XTestPointer&) = delete;
    XTestPointer& operator=(const XTestPointer&) = delete;

    void MoveTo(POINT point) override {
        // Screen -1 means the current screen.
        XTestFakeMotionEvent(m_display, -1, point.x, point.y, CurrentTime);
        XFlush(m_display);
    }
    void LeftDown() override { Button(1, True); }
    void LeftUp() override { Button(1, False); }
    void RightDown() override { Button(3, True); }
    void RightUp() override { Button(3, False); }
    bool PressKey(UINT key) override { return Key(KeySymOf(key), false); }
    bool TypeText(const std::string& gbk) override {
        // Every byte is checked before any key is pressed, so text with a control or non-ASCII
        // byte (any GBK character) types nothing.
        for (unsigned char c : gbk)
            if (c < 0x20 || c > 0x7e)
                return false;
        for (unsigned char c : gbk)
            if (!Key(static_cast<KeySym>(c), c >= 'A' && c <= 'Z'))
                return false;
        return true;
    }
    const char* Name() const override { return "xtest"; }

private:
    void Button(unsigned button, Bool pressed) {
        XTestFakeButtonEvent(m_display, button, pressed, CurrentTime);
        XFlush(m_display);
    }

    // The keys a person types besides text; 0 for others.
    static KeySym KeySymOf(UINT key) {
        switch (key) {
        case VK_RETURN: return XK_Return;
        case VK_ESCAPE: return XK_Escape;
        case VK_BACK: return XK_BackSpace;
        case VK_TAB: return XK_Tab;
        case VK_DELETE: return XK_Delete;
        default: break;
        }
        if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
            return static_cast<KeySym>(key >= 'A' ? key - 'A' + 'a' : key);
        return 0;
    }

    // Latin-1 key symbols are their characters; shift held for capitals and
    // for the symbols that sit on a shifted key of the keyboard map.
    bool Key(KeySym symbol, bool shift) {
        if (symbol == 0)
            return false;
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        if (code == 0)
            return false;
        // Shift is also held when the key's unshifted symbol differs. On a usual US map, '!' is
        // found on the '1' key, whose unshifted symbol is '1'.
        const bool shifted = shift || XkbKeycodeToKeysym(m_display, code, 0, 0) != symbol;
        const KeyCode shiftCode = XKeysymToKeycode(m_display, XK_Shift_L);
        if (shifted)
            XTestFakeKeyEvent(m_display, shiftCode, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(m_display, shiftCode, False, CurrentTime);
        XFlush(m_display);
        return true;
    }

    Display* m_display;
};

} // namespace

std::unique_ptr<PointerInput> MakePointerInput() {
    if (platform::display::CurrentBackend() == platform::display::Backend::Headless)
        return std::make_unique<HeadlessPointer>();
    // A null name opens the display named by the DISPLAY variable.
    Display* display = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (display == nullptr)
        return nullptr;
    // Without the test extension no press can be faked, so the connection is closed and the player
    // runs with no input.
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<XTestPointer>(display);
}
