/*
 * Wraps a pointer and a length, and routes every read through Has, which compares count with the
 * bytes left after offset rather than adding offset and count, so a huge offset cannot wrap
 * around. Multi-byte values are assembled byte by byte in little-endian order, independent of host
 * byte order and alignment. A null buffer counts as empty.
 */
#pragma once
// Bounds-checked little-endian reads from a byte buffer: every read says
// whether the bytes were there, so that readers of untrusted files never
// step outside their input.

#include <cstddef>
#include <cstdint>

namespace platform::imaging {

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    size_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_data; }
    // For example, with size 10, Has(8, 2) is true, Has(8, 3) is false and Has(10, 0) is true.
    bool Has(size_t offset, size_t count) const { return offset <= m_size && count <= m_size - offset; }
    const uint8_t* At(size_t offset, size_t count) const {
        return Has(offset, count) ? m_data + offset : nullptr;
    }

    bool U8(size_t offset, uint8_t& out) const {
        if (!Has(offset, 1))
            return false;
        out = m_data[offset];
        return true;
    }
    bool U16(size_t offset, uint16_t& out) const {
        if (!Has(offset, 2))
            return false;
        out = static_cast<uint16_t>(m_data[offset] | (m_data[offset + 1] << 8));
        return true;
    }
    bool U32(size_t offset, uint32_t& out) const {
        if (!Has(offset, 4))
            return false;
        out = static_cast<uint32_t>(m_data[offset]) | (static_cast<uint32_t>(m_data[offset + 1]) << 8) |
              (static_cast<uint32_t>(m_data[offset + 2]) << 16) |
              (static_cast<uint32_t>(m_data[offset + 3]) << 24);
        return true;
    }
    bool I32(size_t offset, int32_t& out) const {
        uint32_t v = 0;
        if (!U32(offset, v))
            return false;
        // Reinterprets the same bits as two's complement, so 0xFFFFFFFF reads as -1.
        out = static_cast<int32_t>(v);
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

} // namespace platform::imaging
