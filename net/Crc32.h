#pragma once
// CRC-32 of IEEE 802.3 and zlib (reflected polynomial 0x04C11DB7, initial value
// and final complement all ones), which protects frames.

#include "platform/win.h"

class CCrc32 {
public:
    CCrc32();
    // Runs the table over the bytes; crc is the running value (start with
    // 0xFFFFFFFF and complement at the end).
    void Update(const BYTE* bytes, size_t length, DWORD& crc) const;
    // The CRC-32 of the bytes, or 0 for a null pointer or a length of 0.
    DWORD Compute(const BYTE* bytes, size_t length) const;

private:
    DWORD m_table[256] = {};
};
