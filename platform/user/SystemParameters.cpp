/*
 * Answers the work-area and non-client-metrics queries from the sizes GetSystemMetrics reports,
 * filling every font through InterfaceFont; the double-click time is a constant.
 */
#include "platform/user/SystemParameters.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/SystemMetrics.h"

namespace {

// The task bar that GetSystemMetrics reckons with at the bottom of the screen.
constexpr int kTaskBarHeight = 30;

// A negative lfHeight asks, under the LOGFONT rule, for a character height of that many units
// rather than a cell height. Only height, weight, character set and face name are set here.
LOGFONT InterfaceFont(int height, int weight) {
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = GB2312_CHARSET;
    std::strncpy(font.lfFaceName, "宋体", LF_FACESIZE - 1);
    return font;
}

} // namespace

// winIni is ignored, since nothing is written back. A null data pointer fails before the action is
// checked.
BOOL SystemParametersInfo(UINT action, UINT size, LPVOID data, UINT) {
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (action) {
    // Example: a 1024 by 768 screen gives {0, 0, 1024, 738}. std::max keeps the bottom at 0 on a
    // screen shorter than the task bar.
    case SPI_GETWORKAREA: {
        auto* rect = static_cast<RECT*>(data);
        *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN),
                     std::max(GetSystemMetrics(SM_CYSCREEN) - kTaskBarHeight, 0)};
        return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
        auto* metrics = static_cast<NONCLIENTMETRICS*>(data);
        // The size argument and the caller's cbSize must both equal this layout's size, or nothing
        // is written.
        if (size != sizeof(NONCLIENTMETRICS) || metrics->cbSize != sizeof(NONCLIENTMETRICS)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *metrics = NONCLIENTMETRICS();
        // The reset just above puts the whole record, cbSize included, back to its defaults before
        // the fields are filled.
        metrics->iBorderWidth = GetSystemMetrics(SM_CXBORDER);
        metrics->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
        metrics->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
        metrics->iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
        metrics->iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
        metrics->lfCaptionFont = InterfaceFont(-12, FW_BOLD);
        metrics->iSmCaptionWidth = GetSystemMetrics(SM_CYSMCAPTION);
        metrics->iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION);
        metrics->lfSmCaptionFont = InterfaceFont(-12, FW_BOLD);
        metrics->iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
        metrics->iMenuHeight = GetSystemMetrics(SM_CYMENUSIZE);
        metrics->lfMenuFont = InterfaceFont(-12, FW_NORMAL);
        metrics->lfStatusFont = InterfaceFont(-12, FW_NORMAL);
        metrics->lfMessageFont = InterfaceFont(-12, FW_NORMAL);
        return TRUE;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

UINT GetDoubleClickTime() {
    return 500;
}
