/*
 * Filters the two text-reading messages in DefWindowProc, answering 0 until AllowRead permits
 * reading.
 */
#include "widgets/SecureEdit.h"

IMPLEMENT_DYNAMIC(CSecureEdit, CEdit)

LRESULT CSecureEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_GETTEXT || message == EM_GETLINE) && !m_allowRead)
        return 0;
    return CEdit::DefWindowProc(message, wParam, lParam);
}
