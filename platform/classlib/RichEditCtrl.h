#pragma once
// CRichEditCtrl, the class library's object for a "RichEdit20A" control.

#include <string>

#include "platform/classlib/Wnd.h"
#include "platform/controls/RichEdit.h"

class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Text and selection (positions as the control counts them).
    void SetSel(long nStartChar, long nEndChar);
    void SetSel(CHARRANGE& cr);
    void GetSel(long& nStartChar, long& nEndChar) const;
    void GetSel(CHARRANGE& cr) const;
    void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE);
    void HideSelection(BOOL bHide, BOOL bPerm);
    WORD GetSelectionType() const;
    // The selected text; the buffer must hold it and a terminator.
    long GetSelText(LPSTR lpBuf) const;
    std::string GetSelText() const;
    long GetTextLength() const;
    // The text of [nFirst, nLast) (nLast -1: to the end); answers its length.
    int GetTextRange(int nFirst, int nLast, std::string& refString) const;
    void LimitText(long nChars = 0);
    long GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    // Inserts a copy of the bitmap at the selection (EM_INSERTBITMAP).
    BOOL InsertBitmap(HBITMAP hBitmap);

    // Character formats.
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
    BOOL SetDefaultCharFormat(CHARFORMAT& cf);
    BOOL SetSelectionCharFormat(CHARFORMAT& cf);
    BOOL SetWordCharFormat(CHARFORMAT& cf);
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);

    // Lines and scrolling.
    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    long LineFromChar(long nIndex) const;
    void LineScroll(int nLines, int nChars = 0);

    // Notifications.
    long GetEventMask() const;
    DWORD SetEventMask(DWORD dwEventMask);

    // Clipboard and editing.
    void Copy();
    void Cut();
    void Paste();
    void Clear();
    BOOL CanUndo() const;
    void EmptyUndoBuffer();
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
};

// The class library's rich-edit start-up: the control is always there.
BOOL AfxInitRichEdit2();
BOOL AfxInitRichEdit();
