/*
 * Creates fonts as GDI objects attached to CFont. The point-size variants convert tenths of a
 * point into a negative pixel height, using a given device context or a screen-compatible one.
 */
#include "platform/classlib/Font.h"

#include <cstdlib>
#include <cstring>

#include "platform/classlib/DC.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"

IMPLEMENT_DYNCREATE(CFont, CGdiObject)

CFont* CFont::FromHandle(HFONT hFont) {
    return static_cast<CFont*>(CGdiObject::FromHandle(hFont));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    return Attach(::CreateFontIndirect(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename) {
    return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                               nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC) {
    LOGFONT logFont;
    logFont.lfCharSet = DEFAULT_CHARSET;
    // lfHeight holds tenths of a point until CreatePointFontIndirect converts it.
    logFont.lfHeight = nPointSize;
    if (lpszFaceName) {
        // A long face name is cut to LF_FACESIZE-1 characters and terminated.
        std::strncpy(logFont.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
        logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    }
    return CreatePointFontIndirect(&logFont, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
    if (!lpLogFont)
        return FALSE;
    HDC dc = pDC ? pDC->GetSafeHdc() : nullptr;
    // When no context is given, a memory context compatible with the screen supplies the
    // resolution and is deleted right after.
    HDC screen = dc ? nullptr : ::CreateCompatibleDC(nullptr);
    // Tenths of a point at the context's pixels per inch, rounded.
    const int dpi = ::GetDeviceCaps(dc ? dc : screen, LOGPIXELSY);
    if (screen)
        ::DeleteDC(screen);
    LOGFONT logFont = *lpLogFont;
    const long long tenths = lpLogFont->lfHeight;
    // There are 720 tenths of a point per inch, and adding half of 720 before dividing rounds half
    // away from zero. For example, 120 at 96 dpi gives (11520+360)/720 = 16, so lfHeight is -16, a
    // character height.
    logFont.lfHeight = -static_cast<LONG>(std::llabs((tenths * dpi + (tenths >= 0 ? 360 : -360)) / 720));
    return CreateFontIndirect(&logFont);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const {
    // Returns what GetObject copies into the LOGFONT.
    return GetObject(sizeof(LOGFONT), pLogFont);
}
