/*
 * Fonts and character widths for rich-edit formats, found by format index. Get builds a format's
 * font from RichText on first use, reads its ascent and descent, and keeps them in m_entries;
 * CharWidth measures each character once per format on a memory DC and caches the width. Reset
 * drops every entry, so later calls rebuild from the current formats.
 */
#include "platform/controls/RichFonts.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/RichEdit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/Text.h"

namespace platform::controls {

// Fonts go first through Reset, then the measuring DC, which exists only if Dc was ever called.
RichFonts::~RichFonts() {
    Reset();
    if (m_dc)
        ::DeleteDC(m_dc);
}

void RichFonts::Reset() {
    for (Entry& entry : m_entries)
        if (entry.font)
            ::DeleteObject(entry.font);
    m_entries.clear();
}

int RichFonts::CharWidth(int format, std::string_view character) {
    Entry& entry = Get(format);
    // Two-byte characters key on both bytes: 0xB0 0xA1 gives 0xB0A1, and a single 'A' gives 0x41.
    const unsigned key = character.size() == 2 ? (static_cast<unsigned char>(character[0]) << 8) |
                                                     static_cast<unsigned char>(character[1])
                                               : static_cast<unsigned char>(character.empty() ? ' ' : character[0]);
    const auto found = entry.widths.find(key);
    if (found != entry.widths.end())
        return found->second;
    // The earlier font is selected back afterwards, so the shared DC never keeps a format's font
    // selected.
    const HGDIOBJ old = ::SelectObject(Dc(), entry.font);
    SIZE size{0, 0};
    if (character == "\t") // a tab stands for four blanks
        ::GetTextExtentPoint32(Dc(), "    ", 4, &size);
    else if (!character.empty())
        ::GetTextExtentPoint32(Dc(), character.data(), static_cast<int>(character.size()), &size);
    ::SelectObject(Dc(), old);
    entry.widths.emplace(key, size.cx);
    return size.cx;
}

HDC RichFonts::Dc() {
    if (!m_dc)
        m_dc = ::CreateCompatibleDC(nullptr);
    return m_dc;
}

RichFonts::Entry& RichFonts::Get(int format) {
    const auto index = static_cast<size_t>(format);
    // Growing to index + 1 lets formats arrive in any order; the skipped entries stay fontless
    // until asked for.
    if (index >= m_entries.size())
        m_entries.resize(index + 1);
    Entry& entry = m_entries[index];
    if (!entry.font) {
        entry.font = Create(m_text.Format(format));
        const HGDIOBJ old = ::SelectObject(Dc(), entry.font);
        TEXTMETRIC metrics;
        if (::GetTextMetrics(Dc(), &metrics)) {
            entry.ascent = metrics.tmAscent;
            entry.descent = metrics.tmDescent;
        }
        ::SelectObject(Dc(), old);
    }
    return entry;
}

HFONT RichFonts::Create(const RichFormat& format) {
    LOGFONT logFont;
    const int dpi = ::GetDeviceCaps(Dc(), LOGPIXELSY);
    // Twips become pixels at the DC's vertical dpi, or 96 if it reports none, with at least one
    // pixel; the negative height asks GDI for character height.
    logFont.lfHeight = -std::max(1, static_cast<int>(format.height) * (dpi > 0 ? dpi : 96) / kTwipsPerInch);
    logFont.lfWeight = (format.effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (format.effects & CFE_ITALIC) ? 1 : 0;
    // Links are underlined, as the control shows them.
    logFont.lfUnderline = (format.effects & (CFE_UNDERLINE | CFE_LINK)) ? 1 : 0;
    logFont.lfStrikeOut = (format.effects & CFE_STRIKEOUT) ? 1 : 0;
    logFont.lfCharSet = format.charset;
    logFont.lfPitchAndFamily = format.pitchAndFamily;
    std::memcpy(logFont.lfFaceName, format.face.data(), std::min(sizeof logFont.lfFaceName, format.face.size()));
    logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    return ::CreateFontIndirect(&logFont);
}

} // namespace platform::controls
