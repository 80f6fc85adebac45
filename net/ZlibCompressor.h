#pragma once
// zlib (RFC 1950 wrapper, default level) as the codec uses it: the compressed
// stream ends with a sync-flush marker and has no final block, so that the
// receiver can inflate it with Z_SYNC_FLUSH as it comes.

#include <vector>

#include "platform/base/Types.h"

// Flags of Process (and of the codec's compression step).
constexpr DWORD ZLIB_ENCODE = 0x1;
constexpr DWORD ZLIB_DECODE = 0x2;
constexpr DWORD ZLIB_DEFLATE = 0x400;

class CZlibCompressor {
public:
    // Compresses (ZLIB_DEFLATE | ZLIB_ENCODE) or decompresses
    // (ZLIB_DEFLATE | ZLIB_DECODE) into output, which is replaced. Success
    // means some output was produced. Decompressing fails on a corrupt
    // stream and on output beyond maxOutput bytes; bytes behind the end of a
    // complete stream are dropped.
    BOOL Process(const BYTE* input, size_t length, std::vector<BYTE>& output, DWORD flags,
                 size_t maxOutput = SIZE_MAX) const;
};
