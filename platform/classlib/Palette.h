#pragma once
// CPalette: a logical palette handle, deleted with the object.

#include "platform/classlib/GdiObject.h"
#include "platform/gdi/Palette.h"

class CPalette : public CGdiObject {
    DECLARE_DYNCREATE(CPalette)
public:
    CPalette() = default;
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    BOOL CreatePalette(const LOGPALETTE* lpLogPalette);
};
