#pragma once
// GBK text: conversion to and from UTF-8 and UTF-16 (only where text leaves
// the system's own strings: file names, fonts, the display), and stepping over
// characters without splitting a two-byte one.

#include <string>
#include <string_view>

#include "platform/base/Types.h"

namespace platform {

// A byte from 0x81 to 0xFE starts a two-byte GBK character.
inline bool IsGbkLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// A byte from 0x40 to 0xFE but 0x7F is a valid second byte of a two-byte
// character (the "|" among them).
inline bool IsGbkTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// Bytes of the character that starts at text[0]: 2 for a lead byte followed by
// another byte, else 1 (a lead byte at the very end counts alone); 0 when empty.
size_t GbkCharLength(std::string_view text);
// The longest prefix of at most maxBytes bytes that ends on a character boundary.
size_t GbkCutLength(std::string_view text, size_t maxBytes);
// Copies at most size-1 bytes of text into out without splitting a character
// and terminates it (when size > 0); answers the bytes copied.
size_t GbkCopyTerminated(char* out, size_t size, std::string_view text);
// The offset of the first character c (a single-byte character, never the
// second byte of a two-byte one) at or after from, or npos.
size_t GbkFind(std::string_view text, char c, size_t from = 0);
// Equality without regard to the case of ASCII letters; the bytes of two-byte
// characters compare exactly (their second byte may look like a letter).
bool GbkEqualsNoCase(std::string_view a, std::string_view b);
// The text with the ASCII letters of its single-byte characters in lower case:
// two texts are GbkEqualsNoCase exactly when their folds are equal.
std::string GbkFoldCase(std::string_view text);

// Invalid or unmappable input is replaced (U+FFFD going to Unicode, '?' going
// to GBK); the functions never fail.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view utf16);

} // namespace platform

BOOL IsDBCSLeadByte(BYTE c);
