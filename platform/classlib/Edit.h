/*
 * Declares CEdit, a window wrapper whose members each send one edit-control message to the
 * control; the defaults follow those messages' conventions.
 */
#pragma once
// CEdit, the class library's object for an "EDIT" control.

#include "platform/classlib/Wnd.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Edit.h"

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The default of 0 is passed straight to EM_LIMITTEXT.
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax);
    UINT GetLimitText() const;
    DWORD GetSel() const;
    void GetSel(int& nStartChar, int& nEndChar) const;
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    // dwSelection packs the start in the low word and the end in the high word, the form GetSel()
    // returns.
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetPasswordChar(char ch);
    char GetPasswordChar() const;
    int GetLineCount() const;
    // Copies at most nMaxLength bytes of the line, unterminated.
    int GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const;
    // The -1 defaults here and below refer to the line that holds the caret.
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    int LineFromChar(int nIndex = -1) const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    BOOL CanUndo() const;
    BOOL Undo();
    void Copy();
    void Cut();
    void Paste();
    void Clear();
    void SetMargins(UINT nLeft, UINT nRight);
};
