#include "platform/display/Display.h"

#include <cstdlib>
#include <mutex>

#include "platform/display/SdlDisplay.h"

namespace platform::display {

namespace {

std::mutex g_lock;

// Lives as long as the program: a listener call that races with Stop finds
// an object that merely ignores it.
SdlDisplay& Sdl() {
    static SdlDisplay* display = new SdlDisplay;
    return *display;
}

bool DisplayServerNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

Backend StartDisplay(Choice choice) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (Sdl().Running())
        return Backend::Sdl;
    if (choice == Choice::Headless || (choice == Choice::Automatic && !DisplayServerNamed()))
        return Backend::Headless;
    if (!Sdl().Start())
        return Backend::Headless;
    SetDisplayListener(&Sdl());
    Sdl().ScreenChanged();
    return Backend::Sdl;
}

void StopDisplay() {
    std::lock_guard<std::mutex> guard(g_lock);
    SetDisplayListener(nullptr);
    Sdl().Stop();
}

Backend CurrentBackend() {
    std::lock_guard<std::mutex> guard(g_lock);
    return Sdl().Running() ? Backend::Sdl : Backend::Headless;
}

} // namespace platform::display
