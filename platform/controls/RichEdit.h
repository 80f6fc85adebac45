#pragma once
// The rich-edit control ("RichEdit20A"): runs of GBK text with character
// formats (face, size in twips, colour, effects, link, charset), paragraphs,
// inline pictures, word wrap, a vertical scroll bar, selection and copy, and
// link notices to the parent.
//
// Character positions (CHARRANGE, EM_SETSEL, EM_GETSEL, EM_GETTEXTRANGE,
// EM_LINEINDEX, ...) count characters, as the ANSI rich edit does: a GBK
// double-byte character is one position, an inline picture is one position,
// and a paragraph break is one position whichever of "\r\n", "\r" or "\n"
// ended the paragraph. EM_GETTEXTRANGE gives a paragraph break as "\r" (one
// byte for its one position); WM_GETTEXT and the clipboard give "\r\n", and
// WM_GETTEXTLENGTH answers the byte length of what WM_GETTEXT copies. An
// inline picture reads as a blank in both.
//
// Links are runs with CFE_LINK. With EM_AUTOURLDETECT on, the control also
// makes every "http://" and "https://" address in its text such a run
// (underlined, in blue; platform/controls/RichUrls.h says what an address
// is), so a click on one gives EN_LINK with the address's range.

#include "platform/controls/Edit.h"
#include "platform/controls/Notify.h"
#include "platform/gdi/GdiTypes.h"

#define RICHEDIT_CLASSA "RichEdit20A"
#define RICHEDIT_CLASS RICHEDIT_CLASSA

// Messages of the edit family that the rich edit also answers.
#ifndef EM_SCROLL
#define EM_SCROLL 0x00B5
#endif
#ifndef EM_LINESCROLL
#define EM_LINESCROLL 0x00B6
#endif

// Rich-edit messages.
#define EM_CANPASTE (WM_USER + 50)
#define EM_DISPLAYBAND (WM_USER + 51)
#define EM_EXGETSEL (WM_USER + 52)
#define EM_EXLIMITTEXT (WM_USER + 53)
#define EM_EXLINEFROMCHAR (WM_USER + 54)
#define EM_EXSETSEL (WM_USER + 55)
#define EM_FINDTEXT (WM_USER + 56)
#define EM_FORMATRANGE (WM_USER + 57)
#define EM_GETCHARFORMAT (WM_USER + 58)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETOLEINTERFACE (WM_USER + 60)
#define EM_GETPARAFORMAT (WM_USER + 61)
#define EM_GETSELTEXT (WM_USER + 62)
#define EM_HIDESELECTION (WM_USER + 63)
#define EM_PASTESPECIAL (WM_USER + 64)
#define EM_REQUESTRESIZE (WM_USER + 65)
#define EM_SELECTIONTYPE (WM_USER + 66)
#define EM_SETBKGNDCOLOR (WM_USER + 67)
#define EM_SETCHARFORMAT (WM_USER + 68)
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_SETOLECALLBACK (WM_USER + 70)
#define EM_SETPARAFORMAT (WM_USER + 71)
#define EM_SETTARGETDEVICE (WM_USER + 72)
#define EM_STREAMIN (WM_USER + 73)
#define EM_STREAMOUT (WM_USER + 74)
#define EM_GETTEXTRANGE (WM_USER + 75)
#define EM_FINDWORDBREAK (WM_USER + 76)
#define EM_SETOPTIONS (WM_USER + 77)
#define EM_GETOPTIONS (WM_USER + 78)
#define EM_SETUNDOLIMIT (WM_USER + 82)
#define EM_AUTOURLDETECT (WM_USER + 91)
#define EM_GETAUTOURLDETECT (WM_USER + 92)

// Our own: inserts a copy of the bitmap in lParam (wParam 0) at the
// selection, replacing it, as one character position. The caller keeps its
// bitmap. Answers TRUE, or FALSE for a null or unusable bitmap.
#define EM_INSERTBITMAP (WM_USER + 0x200)

// Notifications (WM_NOTIFY codes).
#define EN_MSGFILTER 0x0700
#define EN_REQUESTRESIZE 0x0701
#define EN_SELCHANGE 0x0702
#define EN_DROPFILES 0x0703
#define EN_PROTECTED 0x0704
#define EN_CORRECTTEXT 0x0705
#define EN_STOPNOUNDO 0x0706
#define EN_IMECHANGE 0x0707
#define EN_SAVECLIPBOARD 0x0708
#define EN_OLEOPFAILED 0x0709
#define EN_OBJECTPOSITIONS 0x070A
#define EN_LINK 0x070B

// Event mask (EM_SETEVENTMASK).
#define ENM_NONE 0x00000000
#define ENM_CHANGE 0x00000001
#define ENM_UPDATE 0x00000002
#define ENM_SCROLL 0x00000004
#define ENM_SCROLLEVENTS 0x00000008
#define ENM_KEYEVENTS 0x00010000
#define ENM_MOUSEEVENTS 0x00020000
#define ENM_REQUESTRESIZE 0x00040000
#define ENM_SELCHANGE 0x00080000
#define ENM_DROPFILES 0x00100000
#define ENM_PROTECTED 0x00200000
#define ENM_CORRECTTEXT 0x00400000
#define ENM_OBJECTPOSITIONS 0x02000000
#define ENM_LINK 0x04000000

// Rich-edit window styles.
#define ES_SAVESEL 0x00008000
#define ES_SUNKEN 0x00004000
#define ES_DISABLENOSCROLL 0x00002000
#define ES_SELECTIONBAR 0x01000000
#define ES_NOOLEDRAGDROP 0x00000008

// EM_SETCHARFORMAT targets.
#define SCF_DEFAULT 0x0000
#define SCF_SELECTION 0x0001
#define SCF_WORD 0x0002
#define SCF_ALL 0x0004

// CHARFORMAT fields that a record carries (dwMask).
#define CFM_BOLD 0x00000001
#define CFM_ITALIC 0x00000002
#define CFM_UNDERLINE 0x00000004
#define CFM_STRIKEOUT 0x00000008
#define CFM_PROTECTED 0x00000010
#define CFM_LINK 0x00000020
#define CFM_CHARSET 0x08000000
#define CFM_OFFSET 0x10000000
#define CFM_FACE 0x20000000
#define CFM_COLOR 0x40000000
#define CFM_SIZE 0x80000000
#define CFM_EFFECTS (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK)
#define CFM_ALL (CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET)

// Effects (dwEffects).
#define CFE_BOLD 0x00000001
#define CFE_ITALIC 0x00000002
#define CFE_UNDERLINE 0x00000004
#define CFE_STRIKEOUT 0x00000008
#define CFE_PROTECTED 0x00000010
#define CFE_LINK 0x00000020
#define CFE_AUTOCOLOR 0x40000000

// EM_SELECTIONTYPE.
#define SEL_EMPTY 0x0000
#define SEL_TEXT 0x0001
#define SEL_OBJECT 0x0002
#define SEL_MULTICHAR 0x0004
#define SEL_MULTIOBJECT 0x0008

// A character format. yHeight is in twips (1/1440 inch).
struct CHARFORMATA {
    UINT cbSize = sizeof(CHARFORMATA);
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0;
    LONG yOffset = 0;
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0;
    char szFaceName[LF_FACESIZE] = {};
};
typedef CHARFORMATA CHARFORMAT;

// The larger record; the control reads and writes its CHARFORMAT part only.
struct CHARFORMAT2A : CHARFORMATA {
    CHARFORMAT2A() { cbSize = sizeof(CHARFORMAT2A); }
    WORD wWeight = 0;
    SHORT sSpacing = 0;
    COLORREF crBackColor = 0;
    DWORD lcid = 0;
    DWORD dwReserved = 0;
    SHORT sStyle = 0;
    WORD wKerning = 0;
    BYTE bUnderlineType = 0;
    BYTE bAnimation = 0;
    BYTE bRevAuthor = 0;
    BYTE bReserved1 = 0;
};
typedef CHARFORMAT2A CHARFORMAT2;

// A range of character positions; cpMax -1 is the end of the text.
struct CHARRANGE {
    LONG cpMin = 0;
    LONG cpMax = 0;
};

// EM_GETTEXTRANGE: lpstrText must hold the range's bytes and a terminator.
struct TEXTRANGEA {
    CHARRANGE chrg;
    LPSTR lpstrText = nullptr;
};
typedef TEXTRANGEA TEXTRANGE;

// EN_LINK: the mouse message over a link run, its parameters, and the run.
struct ENLINK {
    NMHDR nmhdr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    CHARRANGE chrg;
};
