#pragma once
// CWaitCursor shows the wait cursor for as long as it exists. Wait cursors
// nest: the cursor comes back when the last one goes.

#include "platform/base/Types.h"

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Shows the wait cursor again (after a box changed the cursor).
    void Restore();
};

// The application's wait-cursor count: +1 shows the wait cursor (remembering
// the cursor it replaces the first time), -1 takes one back (the remembered
// cursor returns at 0), 0 shows it again while the count is above 0.
void AfxDoWaitCursor(int nCode);
// The same through the application's DoWaitCursor (AfxDoWaitCursor without
// an application).
void AfxAppWaitCursor(int nCode);
