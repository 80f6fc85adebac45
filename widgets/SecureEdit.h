#pragma once
// CSecureEdit, an edit control that hands its text to WM_GETTEXT and
// EM_GETLINE only while its owner allows it, so that another program cannot
// read a password field through window messages.

#include "platform/classlib.h"

class CSecureEdit : public CEdit {
    DECLARE_DYNAMIC(CSecureEdit)
public:
    // Reading stays allowed until the owner takes the permission back.
    void AllowRead(BOOL bAllow) { m_allowRead = bAllow; }

protected:
    // While reading is not allowed, WM_GETTEXT and EM_GETLINE answer 0 and
    // copy nothing; every other message is processed normally.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_allowRead = FALSE;
};
