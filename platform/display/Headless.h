#pragma once
// The headless display's calls for tests: the screen's size, what the user
// does with the mouse and the keyboard (in screen coordinates, posted to the
// windows' threads as the real display would), and pictures of a window or
// of the whole screen as they were last presented.

#include <string>
#include <string_view>

#include "platform/user/Input.h"
#include "platform/user/UserTypes.h"

namespace platform::headless {

using input::MouseButton;

// 1024 x 768 unless set.
void SetScreenSize(int width, int height);

void MoveMouse(int x, int y);
void ButtonDown(MouseButton button = MouseButton::Left);
void ButtonUp(MouseButton button = MouseButton::Left);
// Moves there, presses and releases.
void Click(int x, int y, MouseButton button = MouseButton::Left);
void Wheel(int delta);
void KeyDown(UINT key, int repeat = 1);
void KeyUp(UINT key);
// Down and up.
void PressKey(UINT key);
// GBK text, as WM_CHAR bytes to the focus window.
void TypeText(std::string_view gbk);

// PNG files of what a window (a child: its part of its top-level window) or
// the whole screen shows; paths of the file system. False when there is no
// picture or the file cannot be written.
bool SaveWindowPng(HWND hWnd, const std::string& path);
bool SaveScreenPng(const std::string& path);

} // namespace platform::headless
