/*
 * Keeps font objects in the handle table and answers metric and face queries for the font selected
 * into a DC. CreateFont and CreateFontIndirect copy the LOGFONT into a new Font. The engine
 * realises that font the first time text or metrics need it, and the Font then keeps the result.
 */
#include "platform/gdi/Font.h"

#include <cstring>
#include <mutex>

#include "platform/base/Gbk.h"
#include "platform/gdi/DeviceContext.h"

namespace platform::gdi {

// One mutex shared by every Font object guards m_realized. Callers must not hold
// FontEngine::Lock(), because Realize takes it itself.
std::shared_ptr<RealizedFont> Font::Realized() {
    // Realised once; several threads may ask for the same stock font.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (!m_realized)
        m_realized = FontEngine::Instance().Realize(m_logFont);
    return m_realized;
}

std::shared_ptr<Font> FindFont(HFONT font) {
    return HandleTable::FindAs<Font>(font, ObjectKind::Font);
}

} // namespace platform::gdi

using namespace platform::gdi;

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont)
        return nullptr;
    LOGFONT copy = *logFont;
    // Zeroing the last byte keeps the face name terminated even when the caller filled all
    // LF_FACESIZE bytes.
    copy.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(HandleTable::Add(std::make_shared<Font>(copy)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Any non-zero style flag is stored as 1.
    lf.lfItalic = static_cast<BYTE>(italic ? 1 : 0);
    lf.lfUnderline = static_cast<BYTE>(underline ? 1 : 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut ? 1 : 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (face)
        platform::GbkCopyTerminated(lf.lfFaceName, LF_FACESIZE, face);
    return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics) {
    auto context = FindDc(dc);
    if (!context || !metrics || !context->State().font)
        return FALSE;
    auto font = context->State().font;
    auto realized = font->Realized();
    TEXTMETRIC tm;
    // The height is the em with no internal leading; the descent is what the em leaves below the
    // ascent.
    tm.tmHeight = realized->Height();
    tm.tmAscent = realized->Ascent();
    tm.tmDescent = realized->Descent();
    tm.tmAveCharWidth = realized->AveCharWidth();
    tm.tmMaxCharWidth = realized->MaxCharWidth();
    tm.tmWeight = realized->Weight();
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = realized->Italic() ? 1 : 0;
    tm.tmUnderlined = font->Underline() ? 1 : 0;
    tm.tmStruckOut = font->StrikeOut() ? 1 : 0;
    // TMPF_FIXED_PITCH set means a variable pitch, as in Win32.
    tm.tmPitchAndFamily = TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE;
    // The character set is reported as GB2312 whatever the LOGFONT asked for.
    tm.tmCharSet = GB2312_CHARSET;
    *metrics = tm;
    return TRUE;
}

int GetTextFace(HDC dc, int count, LPSTR name) {
    auto context = FindDc(dc);
    if (!context || !context->State().font)
        return 0;
    const char* face = context->State().font->LogFont().lfFaceName;
    // With no buffer, the answer is the face name's length plus one, which is the buffer size the
    // caller needs.
    if (!name)
        return static_cast<int>(std::strlen(face)) + 1;
    if (count <= 0)
        return 0;
    return static_cast<int>(platform::GbkCopyTerminated(name, static_cast<size_t>(count), face));
}
