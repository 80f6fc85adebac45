#pragma once
// CRichChatCtrl: the read-only chat display. The chat pane appends lines
// written in the chat markup (widgets/ChatMarkup.h) to it: runs in their own
// size, colour, face and effects, links whose targets it remembers, and
// emoticon pictures from a folder.

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/classlib.h"
#include "widgets/ChatMarkup.h"

class CRichChatCtrl : public CRichEditCtrl {
    DECLARE_DYNAMIC(CRichChatCtrl)
public:
    virtual void SetAutoUrlDetect(BOOL bEnable);
    // Makes sure the rich-edit library is there, then creates the control.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The folder of the emoticon pictures "<n>.bmp", ending with a separator.
    void SetEmoticonFolder(LPCSTR folder);
    // Whether the letter l of a tag's e= item makes a link.
    void EnableLinks(BOOL bEnable);
    // The height in twips beyond which a tag's s= item is not honoured.
    void SetSizeCap(int nSizeCap);
    int GetSizeCap() const { return m_nSizeCap; }
    // "宋体" at 12 pixels as the control's font.
    void SetDefaultFont();

    // Appends marked-up text at the end and scrolls to it.
    void AppendMarkup(LPCSTR text);
    // The target of the link run whose text is exactly linkText, with its p
    // flag; an empty text, and the flag untouched, when there is none.
    std::string LookupLink(LPCSTR linkText, int* pFlag) const;

protected:
    void AppendSegment(std::string_view segment);
    // Inserts picture n of the emoticon folder at the end of the text; a
    // missing or unreadable picture inserts nothing.
    void InsertEmoticon(int n);

private:
    ChatMarkupOptions MarkupOptions() const;
    void ScrollToEnd(int linesBefore);

    int m_nSizeCap = CHAT_DEFAULT_SIZE_CAP;
    CFont m_font;
    std::string m_emoticonFolder;
    BOOL m_bLinksEnabled = TRUE;
    // Text of a link run -> its format; a later run of the same text replaces
    // the earlier one.
    std::unordered_map<std::string, ChatFormatRecord> m_links{17};
};

// The class library's rich-edit start-up and, once for the process, the
// rich-edit library, held until the process ends. TRUE when both are there.
BOOL InitRichEdit20();

// Inserts a copy of the bitmap at the control's selection as a picture; the
// caller keeps the bitmap. FALSE for a null bitmap or one the control refuses.
BOOL InsertBitmapObject(CRichEditCtrl& richEdit, HBITMAP bitmap);
