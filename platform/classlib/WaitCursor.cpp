/*
 * Keeps a per-thread nesting count of wait cursors and the cursor to bring back when the count
 * drops to zero. CWaitCursor's constructor, destructor and Restore pass +1, -1 and 0 through the
 * application's DoWaitCursor, or straight to AfxDoWaitCursor when there is no application.
 */
#include "platform/classlib/WaitCursor.h"

#include "platform/classlib/WinApp.h"
#include "platform/user/Input.h"

namespace {
// Cursors belong to the user-interface thread that shows them.
thread_local int t_waitCount = 0;
thread_local HCURSOR t_restoreCursor = nullptr;
} // namespace

void AfxDoWaitCursor(int nCode) {
    if (nCode > 0) {
        const HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        if (t_waitCount == 0)
            t_restoreCursor = previous;
        ++t_waitCount;
    } else if (nCode < 0) {
        // An unmatched -1 is ignored, so the count never goes below zero.
        if (t_waitCount == 0)
            return;
        if (--t_waitCount == 0) {
            ::SetCursor(t_restoreCursor);
            t_restoreCursor = nullptr;
        }
    } else if (t_waitCount > 0) {
        ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    }
}

void AfxAppWaitCursor(int nCode) {
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(nCode);
    else
        AfxDoWaitCursor(nCode);
}

CWaitCursor::CWaitCursor() {
    AfxAppWaitCursor(1);
}

CWaitCursor::~CWaitCursor() {
    AfxAppWaitCursor(-1);
}

void CWaitCursor::Restore() {
    AfxAppWaitCursor(0);
}
