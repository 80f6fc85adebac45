#pragma once
// The growable byte buffer of the network library: bytes are appended at the
// back and taken from the front (received bytes, reassembly, the codec's
// steps). The capacity grows in whole multiples of 1024 bytes, by at least
// half each time, and never shrinks; taking bytes from the front costs nothing
// until the next growth.

#include <memory>

#include "platform/base/Types.h"

class CByteBuffer {
public:
    CByteBuffer() = default;
    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;

    // Length 0, with a capacity of at least 1024 bytes.
    void Clear();
    size_t Length() const { return m_end - m_begin; }
    size_t Capacity() const { return m_capacity; }
    // False (and the buffer unchanged) when the memory cannot be had.
    bool Append(const void* bytes, size_t n);
    bool Prepend(const void* bytes, size_t n);
    // Copies and removes up to n bytes from the front; answers the count.
    size_t ReadFront(void* out, size_t n);
    // Removes up to n bytes from the front; answers the count.
    size_t DropFront(size_t n);
    // Keeps the first length bytes (nothing when the buffer is shorter).
    void Truncate(size_t length) {
        if (length < Length())
            m_end = m_begin + length;
    }
    // The byte at offset (offset may equal the length: the end).
    BYTE* At(size_t offset) { return m_block.get() + m_begin + offset; }
    const BYTE* At(size_t offset) const { return m_block.get() + m_begin + offset; }
    BYTE* Data() { return At(0); }
    const BYTE* Data() const { return At(0); }

private:
    // Makes room for extra more bytes at the back, with room bytes free at the
    // front when asked for (Prepend).
    bool Reserve(size_t extra, size_t room = 0);

    std::unique_ptr<BYTE[]> m_block;
    size_t m_begin = 0;
    size_t m_end = 0;
    size_t m_capacity = 0;
};
