/*
 * Checks how PayloadReader reads little-endian 32-bit words by index (word i at bytes 4i to 4i+3)
 * and zero-ended texts from a byte payload. Any read that would leave the payload, including
 * negative offsets, a null payload or a negative length, gives 0 or an empty text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/PayloadReader.h"

namespace {

TEST(PayloadReader, WordsOutsideThePayloadReadAsZero) {
    const std::vector<BYTE> bytes = {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 7, 7, 7};
    const PayloadReader payload(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(payload.Word(0), 1);
    EXPECT_EQ(payload.Word(1), -2);
    EXPECT_EQ(payload.Word(2), 0); // only three of its bytes are there
    EXPECT_EQ(payload.Word(-1), 0);
    // Four times this index needs more than 32 bits. If the offset wrapped to 0 it would read the
    // word 1, so 0 shows the bound is checked before that.
    EXPECT_EQ(payload.Word(0x40000000), 0);
    EXPECT_TRUE(payload.Holds(11));
    EXPECT_FALSE(payload.Holds(12));
    EXPECT_FALSE(payload.Holds(-1));
    EXPECT_EQ(PayloadReader(nullptr, 100).Length(), 0);
    EXPECT_EQ(PayloadReader(bytes.data(), -5).Word(0), 0);
}

TEST(PayloadReader, TextsEndAtTheirZeroThePayloadOrTheLimit) {
    std::vector<BYTE> bytes(12, 0);
    std::memcpy(bytes.data() + 2, "ab", 2);
    const PayloadReader zeroEnded(bytes.data(), 12);
    EXPECT_EQ(zeroEnded.Text(2), "ab");
    EXPECT_EQ(zeroEnded.Text(12), "");
    EXPECT_EQ(zeroEnded.Text(-3), "");

    std::memcpy(bytes.data() + 4, "cdefghij", 8); // no zero before the end
    EXPECT_EQ(PayloadReader(bytes.data(), 12).Text(2), "abcdefghij");
    EXPECT_EQ(PayloadReader(bytes.data(), 8).Text(2), "abcdef");

    // A limit never splits a two-byte character.
    const char gbk[] = "a中文";
    const PayloadReader text(reinterpret_cast<const BYTE*>(gbk), static_cast<int>(sizeof gbk - 1));
    // The limit is a byte count: 'a' takes one byte and 中 two, so 文 would end past byte 4 and is
    // dropped. With a limit of 2, 中 is dropped too.
    EXPECT_EQ(text.Text(0, 4), "a中");
    EXPECT_EQ(text.Text(0, 2), "a");
}

} // namespace
