/*
 * Walks the top-level windows in TopLevelOrder under the wait lock and answers the first live
 * record whose class and title both pass the filters.
 */
#include "platform/user/FindWindow.h"

#include <mutex>
#include <strings.h>

#include "platform/base/Sync.h"
#include "platform/user/UserState.h"

using namespace platform::user;

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    for (DWORD id : TopLevelOrder()) {
        const WindowRecord* record = LookupWindow(id);
        if (!record || record->destroying)
            continue;
        // A class filter also rejects a record that has no window class.
        if (className && (!record->windowClass || strcasecmp(record->windowClass->name.c_str(), className) != 0))
            continue;
        if (windowName && record->title != windowName)
            continue;
        return HwndFromId(id);
    }
    return nullptr;
}
