#pragma once
// Base64 with RFC 4648's alphabet, as the proxy credentials use it. The
// encoder marks the end of a text whose input was a whole number of 3-byte
// groups (also of an empty one) with one "=", so that every encoded text ends
// with "="; the decoder stops at the first "=" and skips TAB, LF, CR and space.

#include <string>
#include <vector>

#include "platform/base/Types.h"

class CBase64Coder {
public:
    // Answers TRUE when an "=" ended the text. A character outside the
    // alphabet, or the input ending inside a group, empties the output and
    // answers FALSE; the input ending after a whole group without an "="
    // keeps the bytes and answers FALSE.
    BOOL Decode(const std::string& text, std::vector<BYTE>& out);
    BOOL Decode(const std::vector<BYTE>& text, std::vector<BYTE>& out);
    // Into text: a CR LF after every 72 characters that more characters follow.
    BOOL Encode(const std::vector<BYTE>& bytes, std::string& text);
    // Into a byte array: one line.
    BOOL Encode(const std::vector<BYTE>& bytes, std::vector<BYTE>& out);

private:
    void BuildDecodeTable();
    BOOL DecodeBytes(const BYTE* text, size_t length, std::vector<BYTE>& out);

    // Per byte: its 6-bit value, or one of the marks below.
    BYTE m_decode[256] = {};
    bool m_built = false;
};
