#include "net/Crc32.h"

CCrc32::CCrc32() {
    for (DWORD i = 0; i < 256; ++i) {
        DWORD value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        m_table[i] = value;
    }
}

void CCrc32::Update(const BYTE* bytes, size_t length, DWORD& crc) const {
    for (size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ m_table[(crc ^ bytes[i]) & 0xFF];
}

DWORD CCrc32::Compute(const BYTE* bytes, size_t length) const {
    if (!bytes || length == 0)
        return 0;
    DWORD crc = 0xFFFFFFFFu;
    Update(bytes, length, crc);
    return ~crc;
}
