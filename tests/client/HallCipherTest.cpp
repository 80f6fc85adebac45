// The hall's cipher envelope: whole blocks, one more for a whole-block record,
// and a received block refused unless it is whole blocks.

#include <gtest/gtest.h>

#include <vector>

#include "client/HallCipher.h"

namespace {

// Each case pairs a record length with its envelope: the length rounds up to a multiple of 16, and
// a length that is already a whole number of blocks gains one more block. For example, 15 gives
// 16, 16 gives 32, 188 gives 192, and 0 still gives one block. The enciphered output must match
// the size the function predicts.
TEST(HallCipher, EnvelopeSizes) {
    struct Case {
        size_t record;
        size_t envelope;
    } cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {188, 192}, {272, 288}, {320, 336}, {532, 544}};
    for (const Case& c : cases) {
        EXPECT_EQ(HallEnvelopeSize(c.record), c.envelope) << c.record;
        const std::vector<BYTE> record(c.record, 0x5a);
        EXPECT_EQ(EncipherHallRecord(record.data(), record.size()).size(), c.envelope) << c.record;
    }
}

TEST(HallCipher, RoundTripCompletesWithZeros) {
    std::vector<BYTE> record(532);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<BYTE>(i);
    const std::vector<BYTE> block = EncipherHallRecord(record.data(), record.size());
    ASSERT_EQ(block.size(), 544u);
    // The first block must differ from the record, so the record is transformed and not just
    // copied into the envelope.
    EXPECT_NE(std::vector<BYTE>(block.begin(), block.begin() + 16), std::vector<BYTE>(record.begin(), record.begin() + 16));
    std::vector<BYTE> plain;
    ASSERT_TRUE(DecipherHallBlock(block.data(), block.size(), plain));
    ASSERT_EQ(plain.size(), 544u);
    EXPECT_EQ(std::vector<BYTE>(plain.begin(), plain.begin() + 532), record);
    // 532 bytes fill 33 blocks and 4 bytes of a 34th, so 544 bytes come back and the last 12 of
    // them are zeros.
    EXPECT_EQ(std::vector<BYTE>(plain.begin() + 532, plain.end()), std::vector<BYTE>(12, 0));
}

TEST(HallCipher, ReceivedBlockMustBeWholeBlocks) {
    const std::vector<BYTE> bytes(64, 1);
    std::vector<BYTE> out(3, 9);
    for (size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{17}, size_t{63}}) {
        EXPECT_FALSE(DecipherHallBlock(bytes.data(), size, out)) << size;
        // A refused block clears out instead of leaving its earlier three bytes.
        EXPECT_TRUE(out.empty());
    }
    // A null pointer is refused even with a whole-block size.
    EXPECT_FALSE(DecipherHallBlock(nullptr, 16, out));
    EXPECT_TRUE(DecipherHallBlock(bytes.data(), 64, out));
    EXPECT_EQ(out.size(), 64u);
}

} // namespace
