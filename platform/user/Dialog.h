#pragma once
// Dialogs made from the program's dialog templates: their windows (class
// "#32770", procedure DefDlgProc) and controls, modeless (CreateDialog...) and
// modal (DialogBox...), the keyboard of a dialog (IsDialogMessage: Tab and
// Shift+Tab through the WS_TABSTOP controls, Enter for the default button,
// Escape for IDCANCEL) and the small helpers that reach a dialog's controls by
// id.
//
// Dialog units: a template's geometry is in dialog units of the template's
// font, the dialog font "宋体" 9 points unless the template names another.
// The base units are the font's average character width (x) and its height
// (y), measured once per dialog from the realised font: a horizontal unit is
// a quarter of the width, a vertical unit an eighth of the height. "宋体" 9 at
// 96 DPI is 6 x 12 pixels, so 4 x 8 units are 6 x 12 pixels.
//
// A top-level dialog's window is all client area (the window manager draws
// its decorations), so its template size is its window size.

#include <functional>

#include "platform/controls/Notify.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/res/Resources.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/UserTypes.h"

// Messages that only dialogs use; the rest (WM_COMMAND, WM_SETFONT,
// WM_CTLCOLOR*, WM_SYSCOMMAND, ...) come from the control and menu headers.
#define WM_NEXTDLGCTL 0x0028
#define WM_INITDIALOG 0x0110

// Dialog messages.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
// The high word of DM_GETDEFID's answer when there is a default button.
#define DC_HASDEFID 0x534B

// Dialog styles of a template.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_NOFAILCREATE 0x10L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L

// Command ids of the standard buttons, and the answers of dialogs and
// message boxes.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9

#define ERROR_CONTROL_ID_NOT_FOUND 1421L

// The class of dialog windows (registered on first use).
#define WC_DIALOG "#32770"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// Makes a dialog from a template: the dialog window (hidden), WM_SETFONT to
// it, its controls in template order (each with WM_SETFONT), then
// WM_INITDIALOG (wParam: the first control with WS_TABSTOP; lParam: init).
// When WM_INITDIALOG answers TRUE that control is where the focus goes once
// the dialog is active. A template with WS_VISIBLE is shown after that. A
// WS_CHILD template makes a child of parent (a form view, a dialog bar); any
// other an owned top-level window placed relative to the owner's client area,
// or centred on the work area with DS_CENTER. A control whose class is not
// registered fails the whole dialog (null, with a log line) unless the
// template has DS_NOFAILCREATE.
HWND CreateDialogIndirectParam(HINSTANCE instance, const platform::res::DialogTemplate* dialogTemplate,
                               HWND parent, DLGPROC dialogProc, LPARAM init);
// The template by name or MAKEINTRESOURCE id from the program's resources.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc, LPARAM init);
inline HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc) {
    return CreateDialogParam(instance, templateName, parent, dialogProc, 0);
}
inline HWND CreateDialogIndirect(HINSTANCE instance, const platform::res::DialogTemplate* dialogTemplate,
                                 HWND parent, DLGPROC dialogProc) {
    return CreateDialogIndirectParam(instance, dialogTemplate, parent, dialogProc, 0);
}

// Modal dialogs: the dialog is made, its owner (the top-level window of
// parent) disabled, the dialog shown and a nested message loop run (posted
// and sent messages, timers and paint of every window of the thread go on)
// until EndDialog; the owner is enabled again before the dialog is destroyed.
// Answers EndDialog's result, or -1 when the dialog could not be made or was
// destroyed without EndDialog.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const platform::res::DialogTemplate* dialogTemplate,
                               HWND parent, DLGPROC dialogProc, LPARAM init);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc, LPARAM init);
inline INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc) {
    return DialogBoxParam(instance, templateName, parent, dialogProc, 0);
}
inline INT_PTR DialogBoxIndirect(HINSTANCE instance, const platform::res::DialogTemplate* dialogTemplate,
                                 HWND parent, DLGPROC dialogProc) {
    return DialogBoxIndirectParam(instance, dialogTemplate, parent, dialogProc, 0);
}
// Ends a modal dialog once the message being handled is done (even from its
// WM_INITDIALOG: then it is never shown); a modeless dialog is only hidden.
BOOL EndDialog(HWND hDlg, INT_PTR result);

// The procedure of dialog windows: the dialog procedure first, then the
// default handling of a dialog: WM_CLOSE becomes IDCANCEL (unless the Cancel
// button is disabled; SC_CLOSE sends WM_CLOSE unless the system menu's Close
// is greyed), the focus is kept on a control across
// activation, the background is the button face, DM_GETDEFID, DM_SETDEFID,
// WM_NEXTDLGCTL, WM_GETFONT.
LRESULT DefDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Handles a message for a dialog when it is meant for the dialog or one of
// its controls: Tab and Shift+Tab move through the WS_TABSTOP controls, Enter
// clicks the focused push button, else the default button, else IDOK,
// Escape clicks IDCANCEL (a disabled button is not clicked), unless the
// focused control asks for the key through WM_GETDLGCODE; everything else is
// translated and dispatched. FALSE (nothing done) for any other message.
BOOL IsDialogMessage(HWND hDlg, LPMSG msg);

// The next (or previous) enabled, visible WS_TABSTOP control after control
// (null: from the start), going round; the control itself when no other one
// qualifies, null when there is none at all.
HWND GetNextDlgTabItem(HWND hDlg, HWND control, BOOL previous);

HWND GetDlgItem(HWND hDlg, int id);
LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND hDlg, int id, LPCSTR text);
UINT GetDlgItemText(HWND hDlg, int id, LPSTR text, int size);
BOOL SetDlgItemInt(HWND hDlg, int id, UINT value, BOOL isSigned);
// The control's text read as a decimal number (spaces before it allowed);
// translated tells whether it was one that fits.
UINT GetDlgItemInt(HWND hDlg, int id, BOOL* translated, BOOL isSigned);
// BM_SETCHECK and BM_GETCHECK of a button.
BOOL CheckDlgButton(HWND hDlg, int id, UINT check);
UINT IsDlgButtonChecked(HWND hDlg, int id);

// Dialog units of the dialog's font to pixels, in place.
BOOL MapDialogRect(HWND hDlg, LPRECT rect);
// The base units of the dialog font: the average character width in the low
// word, the height in the high word.
LONG GetDialogBaseUnits();

namespace platform {

// ---- Dialog background painter (the skin library) ----
// Asked first whenever a dialog's default procedure erases its background:
// erase answers true when it painted the background itself (the dialog then
// fills nothing). destroyed is told of every dialog as it is destroyed, so
// that the painter forgets it. Called on the dialog's thread; either may be
// empty. Setting another painter replaces the one before.
struct DialogBackgroundPainter {
    std::function<bool(HWND dialog, HDC dc)> erase;
    std::function<void(HWND dialog)> destroyed;
};
void SetDialogBackgroundPainter(DialogBackgroundPainter painter);
// ---- end of dialog background painter ----

// The two halves of DialogBox, for the class library's modal dialogs: the
// dialog made hidden and marked modal (EndDialog then ends its loop), and
// the run: the owner disabled, the dialog shown, the nested loop (posted
// messages go through preTranslate, IsDialogMessage when none) until
// EndDialog, the owner enabled again and the dialog destroyed. Answers
// EndDialog's result, -1 when the dialog went without it.
HWND CreateModalDialog(HINSTANCE instance, const res::DialogTemplate& dialogTemplate, HWND parent,
                       DLGPROC dialogProc, LPARAM init);
INT_PTR RunModalDialog(HWND hDlg, const std::function<BOOL(MSG*)>& preTranslate = nullptr);

// The font a template's dialog uses: its own when it names one, else the
// dialog font. The caller deletes it.
HFONT CreateDialogFont(const res::DialogTemplate& dialogTemplate);
// The base units of a font (x: average character width, y: height).
SIZE DialogBaseUnitsOf(HFONT font);
// A template rectangle in dialog units to pixels with the given base units.
RECT DialogUnitsToPixels(const RECT& units, SIZE baseUnits);

} // namespace platform
