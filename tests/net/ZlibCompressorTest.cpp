#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "net/ZlibCompressor.h"

namespace {

std::vector<BYTE> Sample(size_t size) {
    std::vector<BYTE> bytes(size);
    uint32_t state = 99;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Compressible, but not trivially.
        bytes[i] = static_cast<BYTE>("mahjong tiles "[i % 14] ^ ((state >> 28) & 1));
    }
    return bytes;
}

std::vector<BYTE> Zlib(const std::vector<BYTE>& input, DWORD flags, size_t limit = SIZE_MAX,
                       BOOL* ok = nullptr) {
    std::vector<BYTE> output;
    const BOOL result = CZlibCompressor().Process(input.data(), input.size(), output, flags, limit);
    if (ok)
        *ok = result;
    else
        EXPECT_TRUE(result);
    return output;
}

// zlib's own inflate, with a sync flush, over the whole stream.
std::vector<BYTE> ZlibInflate(const std::vector<BYTE>& input, int* lastResult) {
    z_stream stream{};
    inflateInit(&stream);
    std::vector<BYTE> output(1 << 20);
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    *lastResult = inflate(&stream, Z_SYNC_FLUSH);
    output.resize(stream.total_out);
    inflateEnd(&stream);
    return output;
}

TEST(ZlibCompressor, StreamEndsWithSyncFlushAndNoFinalBlock) {
    for (size_t size : {1u, 100u, 32768u, 32769u, 100000u}) {
        SCOPED_TRACE(size);
        const std::vector<BYTE> plain = Sample(size);
        const std::vector<BYTE> packed = Zlib(plain, ZLIB_DEFLATE | ZLIB_ENCODE);
        // The sync-flush marker: an empty stored block.
        ASSERT_GE(packed.size(), 4u);
        EXPECT_EQ(std::vector<BYTE>(packed.end() - 4, packed.end()), (std::vector<BYTE>{0, 0, 0xFF, 0xFF}));
        int result = 0;
        EXPECT_EQ(ZlibInflate(packed, &result), plain);
        EXPECT_EQ(result, Z_OK); // not Z_STREAM_END: no final block
        EXPECT_EQ(Zlib(packed, ZLIB_DEFLATE | ZLIB_DECODE), plain);
    }
}

TEST(ZlibCompressor, InflatesACompleteZlibStream) {
    const std::vector<BYTE> plain = Sample(5000);
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::vector<BYTE> packed(size);
    ASSERT_EQ(compress(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
    packed.resize(size);
    EXPECT_EQ(Zlib(packed, ZLIB_DEFLATE | ZLIB_DECODE), plain);
    // Bytes behind the end of the stream, within its last piece or beyond
    // it, are dropped; the stream decodes.
    for (size_t extra : {1u, 100u, 5000u}) {
        SCOPED_TRACE(extra);
        std::vector<BYTE> trailed = packed;
        trailed.resize(trailed.size() + extra, 0x55);
        BOOL ok = FALSE;
        EXPECT_EQ(Zlib(trailed, ZLIB_DEFLATE | ZLIB_DECODE, SIZE_MAX, &ok), plain);
        EXPECT_TRUE(ok);
    }
}

TEST(ZlibCompressor, RefusesCorruptStreamsAndOutputBeyondTheLimit) {
    const std::vector<BYTE> zeros(1 << 20, 0);
    const std::vector<BYTE> bomb = Zlib(zeros, ZLIB_DEFLATE | ZLIB_ENCODE);
    EXPECT_LT(bomb.size(), 5000u);
    BOOL ok = TRUE;
    EXPECT_TRUE(Zlib(bomb, ZLIB_DEFLATE | ZLIB_DECODE, 4096, &ok).empty());
    EXPECT_FALSE(ok);

    std::vector<BYTE> corrupt = Zlib(Sample(1000), ZLIB_DEFLATE | ZLIB_ENCODE);
    corrupt[0] ^= 0xFF; // the zlib header's check fails
    Zlib(corrupt, ZLIB_DEFLATE | ZLIB_DECODE, SIZE_MAX, &ok);
    EXPECT_FALSE(ok);

    // Without the zlib flag, or without a direction, nothing is done.
    Zlib(Sample(10), ZLIB_ENCODE, SIZE_MAX, &ok);
    EXPECT_FALSE(ok);
    Zlib(Sample(10), ZLIB_DEFLATE, SIZE_MAX, &ok);
    EXPECT_FALSE(ok);
    // Nothing in gives nothing out, which counts as failure.
    Zlib({}, ZLIB_DEFLATE | ZLIB_ENCODE, SIZE_MAX, &ok);
    EXPECT_FALSE(ok);
}

} // namespace
