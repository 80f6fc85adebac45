#pragma once
// System-wide parameters: the work area of the screen and the fonts of the
// non-client parts (the menu font among them).

#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserTypes.h"

#define SPI_GETWORKAREA 0x0030
#define SPI_GETNONCLIENTMETRICS 0x0029

struct NONCLIENTMETRICS {
    UINT cbSize = sizeof(NONCLIENTMETRICS);
    int iBorderWidth = 0;
    int iScrollWidth = 0;
    int iScrollHeight = 0;
    int iCaptionWidth = 0;
    int iCaptionHeight = 0;
    LOGFONT lfCaptionFont;
    int iSmCaptionWidth = 0;
    int iSmCaptionHeight = 0;
    LOGFONT lfSmCaptionFont;
    int iMenuWidth = 0;
    int iMenuHeight = 0;
    LOGFONT lfMenuFont;
    LOGFONT lfStatusFont;
    LOGFONT lfMessageFont;
};
typedef NONCLIENTMETRICS NONCLIENTMETRICSA;

// SPI_GETWORKAREA: the screen less the task bar, into a RECT.
// SPI_GETNONCLIENTMETRICS: into a NONCLIENTMETRICS whose cbSize (also given
// as the size argument) matches. Other actions fail.
BOOL SystemParametersInfo(UINT action, UINT size, LPVOID data, UINT winIni);
inline BOOL SystemParametersInfoA(UINT action, UINT size, LPVOID data, UINT winIni) {
    return SystemParametersInfo(action, size, data, winIni);
}
// The longest time between two presses that make a double click, in ms.
UINT GetDoubleClickTime();
