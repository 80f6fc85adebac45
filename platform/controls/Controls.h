#pragma once
// The layer's standard window classes: their names, and their registration,
// which happens once, before the first window of the process is created.

#include <string>

#include "platform/user/UserTypes.h"

#define WC_BUTTONA "BUTTON"
#define WC_STATICA "STATIC"
#define WC_EDITA "EDIT"
#define WC_COMBOBOXA "COMBOBOX"
#define WC_LISTBOXA "LISTBOX"
#define WC_SCROLLBARA "SCROLLBAR"
#define WC_HEADERA "SysHeader32"
#define WC_LISTVIEWA "SysListView32"
#define TOOLTIPS_CLASSA "tooltips_class32"
#define WC_BUTTON WC_BUTTONA
#define WC_STATIC WC_STATICA
#define WC_EDIT WC_EDITA
#define WC_COMBOBOX WC_COMBOBOXA
#define WC_LISTBOX WC_LISTBOXA
#define WC_SCROLLBAR WC_SCROLLBARA
#define WC_HEADER WC_HEADERA
#define WC_LISTVIEW WC_LISTVIEWA
#define TOOLTIPS_CLASS TOOLTIPS_CLASSA

namespace platform {

// Registers every standard class once; CreateWindowEx calls it.
void RegisterStandardControls();

// Drops the values of a destroyed window's own scroll bars; the window
// code calls it as the window goes.
void ForgetWindowScrollBars(HWND hWnd);

// A window's text as GetWindowText gives it.
std::string WindowText(HWND hWnd);

} // namespace platform

// What the common-controls library's start-up call would do: the classes are
// always there.
struct INITCOMMONCONTROLSEX {
    DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
    DWORD dwICC = 0;
};
typedef INITCOMMONCONTROLSEX* LPINITCOMMONCONTROLSEX;
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TAB_CLASSES 0x00000008
#define ICC_WIN95_CLASSES 0x000000FF
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
void InitCommonControls();
