/*
 * Each helper moves one byte at a time, lowest byte first, so results depend neither on the host's
 * byte order nor on alignment.
 */
#pragma once
// Little-endian reads and writes at byte offsets of file records.

#include "platform/base/Types.h"

inline WORD ReadLe16(const BYTE* p) {
    // Bytes 0x34 then 0x12 read as 0x1234.
    return static_cast<WORD>(p[0] | (p[1] << 8));
}
inline DWORD ReadLe32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}
inline void WriteLe16(BYTE* p, WORD value) {
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
}
inline void WriteLe32(BYTE* p, DWORD value) {
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
    p[2] = static_cast<BYTE>(value >> 16);
    p[3] = static_cast<BYTE>(value >> 24);
}
