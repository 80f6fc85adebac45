#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "net/Crc32.h"

namespace {

TEST(Crc32, KnownVectorsAndEmptyInput) {
    CCrc32 crc;
    const char* check = "123456789";
    EXPECT_EQ(crc.Compute(reinterpret_cast<const BYTE*>(check), 9), 0xCBF43926u);
    const BYTE zero = 0;
    EXPECT_EQ(crc.Compute(&zero, 1), 0xD202EF8Du);
    EXPECT_EQ(crc.Compute(nullptr, 10), 0u);
    EXPECT_EQ(crc.Compute(&zero, 0), 0u);
}

TEST(Crc32, MatchesZlibAndChunkedUpdates) {
    CCrc32 crc;
    std::vector<BYTE> data(100000);
    uint32_t state = 12345;
    for (auto& b : data) {
        state = state * 1103515245u + 12345u;
        b = static_cast<BYTE>(state >> 24);
    }
    const DWORD expected = static_cast<DWORD>(::crc32(0, data.data(), static_cast<uInt>(data.size())));
    EXPECT_EQ(crc.Compute(data.data(), data.size()), expected);

    DWORD running = 0xFFFFFFFFu;
    for (size_t offset = 0; offset < data.size(); offset += 4000)
        crc.Update(data.data() + offset, std::min<size_t>(4000, data.size() - offset), running);
    EXPECT_EQ(~running, expected);
}

} // namespace
