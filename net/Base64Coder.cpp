/*
 * Converts bytes to base64 text and back. EncodeCharacters builds the whole character string,
 * which always ends with "=". The text overload of Encode splits that string into lines of 72
 * joined by CR LF, and the byte-array overload copies it as one line. Decoding runs through a
 * 256-entry table, built on the first decode call, that maps each byte to its 6-bit value or to a
 * mark for skipped, padding or invalid characters.
 */
#include "net/Base64Coder.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The marks lie above 63, so they can never clash with a 6-bit value in the table.
constexpr BYTE kInvalid = 0xFF;
constexpr BYTE kSkip = 0xFE;
constexpr BYTE kPad = 0xFD;
constexpr size_t kLineLength = 72;

// The characters of the encoding, before line breaks.
std::string EncodeCharacters(const std::vector<BYTE>& bytes) {
    std::string text;
    // Four characters for each started group, plus one for the end mark: 4 bytes reserve (4 + 2) /
    // 3 * 4 + 1 = 9, enough for "xxxx" and "xx==".
    text.reserve((bytes.size() + 2) / 3 * 4 + 1);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const DWORD group =
            static_cast<DWORD>(bytes[i]) << 16 | static_cast<DWORD>(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            text += kAlphabet[(group >> shift) & 0x3F];
    }
    const size_t rest = bytes.size() - i;
    // With no bytes left over, the text still gets one "=": 3 bytes give "xxxx=", and an empty
    // input gives just "=".
    if (rest == 0) {
        text += '='; // the end mark
    } else {
        const DWORD group =
            static_cast<DWORD>(bytes[i]) << 16 | (rest == 2 ? static_cast<DWORD>(bytes[i + 1]) << 8 : 0);
        text += kAlphabet[(group >> 18) & 0x3F];
        text += kAlphabet[(group >> 12) & 0x3F];
        // One leftover byte gives two characters and "==", and two leftover bytes give three
        // characters and "=".
        text += rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

} // namespace

void CBase64Coder::BuildDecodeTable() {
    for (int i = 0; i < 256; ++i)
        m_decode[i] = kInvalid;
    for (int i = 0; i < 64; ++i)
        m_decode[static_cast<BYTE>(kAlphabet[i])] = static_cast<BYTE>(i);
    for (BYTE c : {'\t', '\n', '\r', ' '})
        m_decode[c] = kSkip;
    m_decode[static_cast<BYTE>('=')] = kPad;
    m_built = true;
}

BOOL CBase64Coder::DecodeBytes(const BYTE* text, size_t length, std::vector<BYTE>& out) {
    if (!m_built)
        BuildDecodeTable();
    out.clear();
    BYTE group[4];
    int filled = 0;
    for (size_t i = 0; i < length; ++i) {
        // text[i] is a BYTE, so every index falls inside the table's 256 entries.
        const BYTE value = m_decode[text[i]];
        if (value == kSkip)
            continue;
        if (value == kInvalid) {
            out.clear();
            return FALSE;
        }
        if (value == kPad) {
            // An "=" in the third place leaves one byte, in the fourth two.
            if (filled >= 2)
                out.push_back(static_cast<BYTE>(group[0] << 2 | group[1] >> 4));
            if (filled == 3)
                out.push_back(static_cast<BYTE>(group[1] << 4 | group[2] >> 2));
            return TRUE;
        }
        group[filled++] = value;
        // Four 6-bit values make three bytes; the BYTE casts drop the bits shifted beyond eight.
        if (filled == 4) {
            out.push_back(static_cast<BYTE>(group[0] << 2 | group[1] >> 4));
            out.push_back(static_cast<BYTE>(group[1] << 4 | group[2] >> 2));
            out.push_back(static_cast<BYTE>(group[2] << 6 | group[3]));
            filled = 0;
        }
    }
    // Reaching the end without an "=" answers FALSE, and a half-filled group also throws away the
    // bytes decoded so far.
    if (filled != 0)
        out.clear();
    return FALSE;
}

BOOL CBase64Coder::Decode(const std::string& text, std::vector<BYTE>& out) {
    return DecodeBytes(reinterpret_cast<const BYTE*>(text.data()), text.size(), out);
}

BOOL CBase64Coder::Decode(const std::vector<BYTE>& text, std::vector<BYTE>& out) {
    return DecodeBytes(text.data(), text.size(), out);
}

BOOL CBase64Coder::Encode(const std::vector<BYTE>& bytes, std::string& text) {
    const std::string characters = EncodeCharacters(bytes);
    text.clear();
    // Each line takes up to 72 characters, and CR LF goes only between lines, so 100 characters
    // give a line of 72, CR LF, and a line of 28.
    for (size_t offset = 0; offset < characters.size(); offset += kLineLength) {
        if (offset)
            text += "\r\n";
        text.append(characters, offset, kLineLength);
    }
    return TRUE;
}

BOOL CBase64Coder::Encode(const std::vector<BYTE>& bytes, std::vector<BYTE>& out) {
    const std::string characters = EncodeCharacters(bytes);
    out.assign(characters.begin(), characters.end());
    return TRUE;
}
