/*
 * Converts between CHARFORMAT records and RichFormat values: a record is checked by its size, the
 * fields its mask names are laid over a format, a format is written back into a record, two
 * formats are compared field by field into a mask, and a LOGFONT is turned into a record. Applied
 * and Describe let a caller read a document format, change it with a record and write the result
 * back.
 */
#include "platform/controls/RichFormatRecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::controls {

namespace {

// Character heights (twips) that a format may ask for.
constexpr LONG kSmallestHeight = 20;
constexpr LONG kLargestHeight = 1638 * 20;

} // namespace

bool ValidRecord(const CHARFORMATA* record) {
    // Only the two record sizes are accepted; a null pointer or any other cbSize is refused.
    return record && (record->cbSize == sizeof(CHARFORMATA) || record->cbSize == sizeof(CHARFORMAT2A));
}

RichFormat Applied(RichFormat format, const CHARFORMATA& record) {
    const DWORD mask = record.dwMask;
    // The CFM_ effect bits share their values with the CFE_ bits, so masking dwEffects by the mask
    // takes exactly the effects the record sets and leaves the others in format.effects as they
    // were.
    const DWORD effectBits = mask & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK);
    format.effects = (format.effects & ~effectBits) | (record.dwEffects & effectBits);
    if (mask & CFM_COLOR) {
        // CFE_AUTOCOLOR goes with CFM_COLOR, not with the effect bits, and the high byte of the
        // colour is dropped.
        format.effects = (format.effects & ~CFE_AUTOCOLOR) | (record.dwEffects & CFE_AUTOCOLOR);
        format.color = record.crTextColor & 0x00FFFFFF;
    }
    if (mask & CFM_SIZE)
        format.height = std::clamp(record.yHeight, kSmallestHeight, kLargestHeight);
    if (mask & CFM_OFFSET)
        format.offset = record.yOffset;
    if (mask & CFM_CHARSET)
        format.charset = record.bCharSet;
    if (mask & CFM_FACE) {
        // Clearing first keeps every byte after the name zero, which matters because Key compares
        // the whole array.
        format.face.fill('\0');
        const size_t length = strnlen(record.szFaceName, LF_FACESIZE - 1);
        std::memcpy(format.face.data(), record.szFaceName, length);
        format.pitchAndFamily = record.bPitchAndFamily;
    }
    return format;
}

void Describe(const RichFormat& format, CHARFORMATA& record) {
    record.dwEffects = format.effects;
    record.yHeight = format.height;
    record.yOffset = format.offset;
    record.crTextColor = format.color;
    record.bCharSet = format.charset;
    record.bPitchAndFamily = format.pitchAndFamily;
    std::memcpy(record.szFaceName, format.face.data(), LF_FACESIZE);
    // The last byte is forced to a terminator even when the face fills the array.
    record.szFaceName[LF_FACESIZE - 1] = '\0';
}

DWORD SameFields(const RichFormat& a, const RichFormat& b) {
    // Every field starts shared and loses its bit where the two differ; bold against plain text
    // clears only CFM_BOLD.
    DWORD mask = CFM_ALL;
    const DWORD differentEffects = (a.effects ^ b.effects) &
                                   (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_PROTECTED | CFE_LINK);
    mask &= ~differentEffects;
    if (a.color != b.color || ((a.effects ^ b.effects) & CFE_AUTOCOLOR))
        mask &= ~CFM_COLOR;
    if (a.height != b.height)
        mask &= ~CFM_SIZE;
    if (a.offset != b.offset)
        mask &= ~CFM_OFFSET;
    if (a.charset != b.charset)
        mask &= ~CFM_CHARSET;
    if (a.face != b.face)
        mask &= ~CFM_FACE;
    return mask;
}

CHARFORMATA RecordOfFont(const LOGFONT& font, int dotsPerInch) {
    CHARFORMATA record;
    record.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE | CFM_CHARSET;
    record.dwEffects = (font.lfWeight >= FW_BOLD ? CFE_BOLD : 0) | (font.lfItalic ? CFE_ITALIC : 0) |
                       (font.lfUnderline ? CFE_UNDERLINE : 0) | (font.lfStrikeOut ? CFE_STRIKEOUT : 0);
    // A zero lfHeight is taken as 12 pixels and a negative one by its size. At 96 dots per inch,
    // 16 pixels give 16 * 1440 / 96 = 240 twips; a resolution below 1 is treated as 1.
    const int pixels = font.lfHeight == 0 ? 12 : std::abs(static_cast<int>(font.lfHeight));
    record.yHeight = pixels * kTwipsPerInch / std::max(1, dotsPerInch);
    record.bCharSet = font.lfCharSet;
    record.bPitchAndFamily = font.lfPitchAndFamily;
    std::memcpy(record.szFaceName, font.lfFaceName, LF_FACESIZE);
    record.szFaceName[LF_FACESIZE - 1] = '\0';
    return record;
}

} // namespace platform::controls
