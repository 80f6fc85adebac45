#include "net/ZlibCompressor.h"

#include <zlib.h>

#include <cstring>

namespace {

// Input pieces and output areas of the two directions.
constexpr size_t kDeflatePiece = 32768;
constexpr size_t kDeflateArea = 4096;
constexpr size_t kInflatePiece = 4096;
constexpr size_t kInflateArea = 32768;

// Hands out a memory block piece by piece.
class MemoryReadStream {
public:
    MemoryReadStream(const BYTE* bytes, size_t size) : m_bytes(bytes), m_size(size) {}
    // The next piece of at most count bytes, and its length (0 at the end).
    const BYTE* Read(size_t count, size_t* got) {
        *got = std::min(count, m_size - m_position);
        const BYTE* piece = m_bytes + m_position;
        m_position += *got;
        return piece;
    }

private:
    const BYTE* m_bytes;
    size_t m_size;
    size_t m_position = 0;
};

// Collects output into a growable byte array, up to a limit.
class ByteArrayWriteStream {
public:
    ByteArrayWriteStream(std::vector<BYTE>& bytes, size_t limit) : m_bytes(bytes), m_limit(limit) {}
    bool Write(const BYTE* bytes, size_t count) {
        if (count > m_limit - m_bytes.size())
            return false;
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        return true;
    }

private:
    std::vector<BYTE>& m_bytes;
    size_t m_limit;
};

BOOL Compress(const BYTE* input, size_t length, std::vector<BYTE>& output) {
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return FALSE;
    MemoryReadStream in(input, length);
    ByteArrayWriteStream out(output, SIZE_MAX);
    BYTE area[kDeflateArea];
    for (;;) {
        size_t got = 0;
        const BYTE* piece = in.Read(kDeflatePiece, &got);
        if (got == 0)
            break;
        stream.next_in = const_cast<Bytef*>(piece);
        stream.avail_in = static_cast<uInt>(got);
        // A call that fails abandons the rest of this piece.
        do {
            stream.next_out = area;
            stream.avail_out = kDeflateArea;
            if (deflate(&stream, Z_SYNC_FLUSH) != Z_OK)
                break;
            if (!out.Write(area, kDeflateArea - stream.avail_out))
                break;
        } while (stream.avail_out == 0);
    }
    // Released without Z_FINISH: no final block, no Adler-32 trailer.
    deflateEnd(&stream);
    return !output.empty();
}

BOOL Decompress(const BYTE* input, size_t length, std::vector<BYTE>& output, size_t maxOutput) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return FALSE;
    MemoryReadStream in(input, length);
    ByteArrayWriteStream out(output, maxOutput);
    std::vector<BYTE> area(kInflateArea);
    bool ok = true;
    bool ended = false;
    while (ok) {
        size_t got = 0;
        const BYTE* piece = in.Read(kInflatePiece, &got);
        if (got == 0)
            break;
        // Bytes behind the end of the stream are dropped: an ended stream
        // takes no more input.
        if (ended)
            break;
        stream.next_in = const_cast<Bytef*>(piece);
        stream.avail_in = static_cast<uInt>(got);
        do {
            stream.next_out = area.data();
            stream.avail_out = kInflateArea;
            const int result = inflate(&stream, Z_SYNC_FLUSH);
            if (result != Z_OK && result != Z_BUF_ERROR && result != Z_STREAM_END) {
                ok = false;
                break;
            }
            if (!out.Write(area.data(), kInflateArea - stream.avail_out)) {
                ok = false;
                break;
            }
            if (result == Z_STREAM_END) {
                ended = true;
                break;
            }
        } while (stream.avail_out == 0);
    }
    inflateEnd(&stream);
    if (!ok)
        output.clear();
    return ok && !output.empty();
}

} // namespace

BOOL CZlibCompressor::Process(const BYTE* input, size_t length, std::vector<BYTE>& output, DWORD flags,
                              size_t maxOutput) const {
    output.clear();
    if (!(flags & ZLIB_DEFLATE) || (length && !input))
        return FALSE;
    switch (flags & (ZLIB_ENCODE | ZLIB_DECODE)) {
    case ZLIB_ENCODE:
        return Compress(input, length, output);
    case ZLIB_DECODE:
        return Decompress(input, length, output, maxOutput);
    default:
        return FALSE;
    }
}
