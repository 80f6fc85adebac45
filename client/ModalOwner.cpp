#include "client/ModalOwner.h"

namespace {

// Each open dialog runs over the one it was opened from; the chain is short,
// the bound only guards against a cycle of owners.
constexpr int kMaxModalDepth = 32;

// A shown window of the calling thread that runs modally over a window: its
// owner is that window or lies in it, and is disabled. The active one when
// there are several, else the topmost.
HWND ModalWindowOver(HWND window) {
    const DWORD thread = GetCurrentThreadId();
    const HWND active = ::GetActiveWindow();
    HWND found = nullptr;
    for (HWND top = ::GetTopWindow(nullptr); top; top = ::GetWindow(top, GW_HWNDNEXT)) {
        const HWND owner = ::GetWindow(top, GW_OWNER);
        if (!owner || ::IsWindowEnabled(owner) || ::GetAncestor(owner, GA_ROOT) != window ||
            platform::WindowThreadId(top) != thread || !::IsWindowVisible(top))
            continue;
        if (top == active)
            return top;
        if (!found)
            found = top;
    }
    return found;
}

} // namespace

CWnd* GetModalOwner() {
    CWnd* mainWnd = AfxGetMainWnd();
    if (!mainWnd || !mainWnd->m_hWnd)
        return mainWnd;
    HWND owner = mainWnd->m_hWnd;
    for (int depth = 0; depth < kMaxModalDepth; ++depth) {
        const HWND over = ModalWindowOver(owner);
        if (!over)
            break;
        owner = over;
    }
    return owner == mainWnd->m_hWnd ? mainWnd : CWnd::FromHandle(owner);
}
