#pragma once
// What a person sees of the program's windows outside the table: the texts
// of panes, controls and boxes, found by walking the window tree, as the
// journeys read them.

#include <functional>
#include <string>

#include "platform/win.h"

// A window that is there and shows.
bool Shown(HWND window);
// The window's text as it shows (empty for none or no window).
std::string WindowText(HWND window);
// The first window below root (root itself left out), depth first, that
// accept takes; null when none does.
HWND FindBelow(HWND root, const std::function<bool(HWND)>& accept);
// The program's main window; null before it is made.
HWND MainWindow();
