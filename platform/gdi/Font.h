#pragma once
// Font objects (HFONT): a LOGFONT and, once text needs it, its realised font.

#include <memory>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiObject.h"

namespace platform::gdi {

class Font : public GdiObject {
public:
    explicit Font(const LOGFONT& logFont) : GdiObject(ObjectKind::Font), m_logFont(logFont) {}

    const LOGFONT& LogFont() const { return m_logFont; }
    bool Underline() const { return m_logFont.lfUnderline != 0; }
    bool StrikeOut() const { return m_logFont.lfStrikeOut != 0; }
    std::shared_ptr<RealizedFont> Realized();

private:
    LOGFONT m_logFont;
    std::shared_ptr<RealizedFont> m_realized;
};

std::shared_ptr<Font> FindFont(HFONT font);

} // namespace platform::gdi

HFONT CreateFontIndirect(const LOGFONT* logFont);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face);
inline HFONT CreateFontIndirectA(const LOGFONT* logFont) {
    return CreateFontIndirect(logFont);
}
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);
// The face name as given to the font (GBK); answers the bytes copied.
int GetTextFace(HDC dc, int count, LPSTR name);
