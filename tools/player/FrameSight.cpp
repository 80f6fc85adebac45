/*
 * Reads the program's windows as a person sees them: whether they show, their text, the main
 * window, and a depth-first search of a window's descendants.
 */
#include "tools/player/FrameSight.h"

#include <vector>

#include "platform/classlib.h"

std::string WindowText(HWND window) {
    if (window == nullptr)
        return std::string();
    const int length = ::GetWindowTextLength(window);
    // One byte more than the length for the terminator, so a length of zero or less gives an empty
    // string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    ::GetWindowText(window, text.data(), static_cast<int>(text.size()));
    return text.data();
}

HWND FindBelow(HWND root, const std::function<bool(HWND)>& accept) {
    for (HWND child = ::GetWindow(root, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (accept(child))
            return child;
        // A child's whole subtree is searched before its next sibling.
        if (HWND found = FindBelow(child, accept))
            return found;
    }
    return nullptr;
}

HWND MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

bool Shown(HWND window) {
    return window != nullptr && ::IsWindow(window) && ::IsWindowVisible(window);
}
