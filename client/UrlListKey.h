#pragma once
// The key of the web controls' allow-list file: each 64-byte record of the
// file is one host name enciphered with AES-128 (ECB) under these 16 bytes.
// The controls read it (CFixHtmlView::LoadUrlList); our tests and whoever
// prepares a platform folder write it with the same key.

#include "platform/base/Types.h"

constexpr int URL_LIST_KEY_BITS = 128;
// Bytes of one record of the allow-list file.
constexpr int URL_LIST_RECORD_SIZE = 64;

inline constexpr BYTE kUrlListKey[URL_LIST_KEY_BITS / 8] = {
    0x3E, 0xA1, 0x57, 0xC8, 0x0D, 0x92, 0x6B, 0xF4, 0x21, 0x7C, 0xB5, 0x48, 0xE9, 0x13, 0x86, 0x5F,
};
