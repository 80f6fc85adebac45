#pragma once
// What the dialog manager keeps for each dialog window, from WM_NCCREATE to
// WM_NCDESTROY. Only the dialog's own thread touches a record; the table that
// holds them is shared. Internal to the dialog manager.

#include <memory>

#include "platform/user/Dialog.h"

namespace platform::dialog {

struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = nullptr;      // WM_GETFONT's answer
    HFONT ownedFont = nullptr; // made for the dialog, deleted with it
    SIZE baseUnits{6, 12};
    int defId = 0;             // set by DM_SETDEFID; 0: the button whose style says so
    HWND savedFocus = nullptr; // the control that gets the focus back
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
};

// The record of a dialog window, null for any other window.
std::shared_ptr<DialogState> StateOf(HWND hDlg);

// Makes a dialog; a modal one is marked before its first message and never
// shown here.
HWND CreateFromTemplate(HINSTANCE instance, const res::DialogTemplate& dialogTemplate, HWND parent,
                        DLGPROC dialogProc, LPARAM init, bool modal);
// Gives the focus to the control the dialog keeps for it (the first tab stop
// when none), when the dialog is active and the focus is not inside it yet.
void FocusInitialControl(HWND hDlg);

// Presses a button of the dialog as Enter and Escape do: WM_COMMAND with
// BN_CLICKED, unless the button exists and is disabled.
void PressButton(HWND hDlg, int id);
// The id that Enter presses: the default button's, else IDOK.
int DefaultButtonId(HWND hDlg);

} // namespace platform::dialog
