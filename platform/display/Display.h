#pragma once
// The display that shows the top-level windows: headless (pictures in
// memory only; the default, and what every test uses unless it starts
// another) or SDL2 (a real window for each shown top-level window, fed by
// one display thread that owns SDL2 for the life of the program).

namespace platform::display {

enum class Backend { Headless, Sdl };
enum class Choice { Automatic, Headless, Sdl };

// Automatic takes SDL2 when a display server is named (DISPLAY or
// WAYLAND_DISPLAY) and SDL2's video starts on it, the headless display
// otherwise; Sdl falls back to headless when SDL2 cannot start. Answers the
// backend in use. Starting again while SDL2 runs changes nothing.
Backend StartDisplay(Choice choice = Choice::Automatic);
// Ends the display thread (SDL2's windows close); the program goes on
// headless.
void StopDisplay();
Backend CurrentBackend();

} // namespace platform::display
