/*
 * Forwards the test calls to the layer: the screen size goes through the GDI screen settings,
 * mouse and keyboard actions go to the input module, and pictures from CaptureWindow or
 * CaptureScreen go to the PNG writer.
 */
#include "platform/display/Headless.h"

#include "platform/gdi/ImageFile.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/Screen.h"

namespace platform::headless {

// Only width and height change; every other screen setting is written back as it was read.
void SetScreenSize(int width, int height) {
    gdi::ScreenSettings settings = gdi::GetScreenSettings();
    settings.width = width;
    settings.height = height;
    gdi::SetScreenSettings(settings);
}

void MoveMouse(int x, int y) {
    input::MovePointer(POINT{x, y});
}

void ButtonDown(MouseButton button) {
    input::PressButton(button);
}

void ButtonUp(MouseButton button) {
    input::ReleaseButton(button);
}

// The move comes first so that the press and release happen at (x, y).
void Click(int x, int y, MouseButton button) {
    MoveMouse(x, y);
    ButtonDown(button);
    ButtonUp(button);
}

void Wheel(int delta) {
    input::TurnWheel(delta);
}

void KeyDown(UINT key, int repeat) {
    input::KeyDown(key, repeat);
}

void KeyUp(UINT key) {
    input::KeyUp(key);
}

void PressKey(UINT key) {
    KeyDown(key);
    KeyUp(key);
}

void TypeText(std::string_view gbk) {
    input::TypeText(gbk);
}

bool SaveWindowPng(HWND hWnd, const std::string& path) {
    const gdi::Surface picture = CaptureWindow(hWnd);
    // An empty capture answers false before any file is written.
    return !picture.IsEmpty() && gdi::SaveSurfacePng(picture, path);
}

bool SaveScreenPng(const std::string& path) {
    return gdi::SaveSurfacePng(CaptureScreen(), path);
}

} // namespace platform::headless
