/*
 * Keeps the bytes in one heap block between m_begin and m_end. Appends write past m_end, and
 * taking bytes from the front only moves m_begin. Reserve either slides the bytes within the block
 * or moves them into a larger block whose size is rounded up to 1024 bytes.
 */
#include "net/ByteBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr size_t kGranule = 1024;

} // namespace

void CByteBuffer::Clear() {
    m_begin = m_end = 0;
    if (m_capacity < kGranule)
        Reserve(kGranule);
}

bool CByteBuffer::Reserve(size_t extra, size_t room) {
    const size_t length = Length();
    // Rejects a request whose sum with the length, the room and one granule would overflow size_t.
    if (extra > SIZE_MAX - length - room - kGranule)
        return false;
    const size_t needed = room + length + extra;
    // An append that fits after m_end needs no move, even when free bytes lie before m_begin.
    if (room == 0 && m_end + extra <= m_capacity)
        return true;
    if (needed <= m_capacity) {
        // Slide the bytes so that room bytes are free before them.
        if (length)
            std::memmove(m_block.get() + room, m_block.get() + m_begin, length);
        m_begin = room;
        m_end = room + length;
        return true;
    }
    // Growing by at least half again keeps a long run of appends (a large
    // message reassembled frame by frame) from copying quadratically.
    const size_t wanted = std::max(needed, m_capacity + m_capacity / 2);
    // Rounds up to whole granules: needing 1500 bytes with a capacity of 1024 gives max(1500,
    // 1536) = 1536, which becomes 2048.
    const size_t capacity = (wanted + kGranule - 1) / kGranule * kGranule;
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[capacity]);
    if (!block)
        return false;
    if (length)
        std::memcpy(block.get() + room, m_block.get() + m_begin, length);
    m_block = std::move(block);
    m_capacity = capacity;
    m_begin = room;
    m_end = room + length;
    return true;
}

bool CByteBuffer::Append(const void* bytes, size_t n) {
    if (n == 0)
        return true;
    if (!bytes || !Reserve(n))
        return false;
    std::memcpy(m_block.get() + m_end, bytes, n);
    m_end += n;
    return true;
}

bool CByteBuffer::Prepend(const void* bytes, size_t n) {
    if (n == 0)
        return true;
    if (!bytes)
        return false;
    // Reserve runs only when fewer than n bytes are free before the data; it then leaves exactly n
    // free bytes in front.
    if (m_begin < n && !Reserve(0, n))
        return false;
    m_begin -= n;
    std::memcpy(m_block.get() + m_begin, bytes, n);
    return true;
}

size_t CByteBuffer::ReadFront(void* out, size_t n) {
    n = std::min(n, Length());
    if (n && out)
        std::memcpy(out, At(0), n);
    return DropFront(n);
}

size_t CByteBuffer::DropFront(size_t n) {
    n = std::min(n, Length());
    m_begin += n;
    // An emptied buffer starts again at offset 0, so later appends can use the whole block.
    if (m_begin == m_end)
        m_begin = m_end = 0;
    return n;
}
