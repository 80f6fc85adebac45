/*
 * Creates a palette from a LOGPALETTE and attaches its handle to this object.
 */
#include "platform/classlib/Palette.h"

IMPLEMENT_DYNCREATE(CPalette, CGdiObject)

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette) {
    return Attach(::CreatePalette(lpLogPalette));
}
