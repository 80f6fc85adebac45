#include <gtest/gtest.h>

#include <string>

#include "net/ByteBuffer.h"

namespace {

std::string Text(const CByteBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
}

TEST(ByteBuffer, AppendPrependAndTakeFromTheFront) {
    CByteBuffer buffer;
    EXPECT_EQ(buffer.Length(), 0u);
    buffer.Clear();
    EXPECT_EQ(buffer.Capacity(), 1024u);
    ASSERT_TRUE(buffer.Append("world", 5));
    ASSERT_TRUE(buffer.Prepend("hello ", 6));
    EXPECT_EQ(Text(buffer), "hello world");

    char out[8] = {};
    EXPECT_EQ(buffer.ReadFront(out, 6), 6u);
    EXPECT_EQ(std::string(out, 6), "hello ");
    EXPECT_EQ(buffer.DropFront(2), 2u);
    EXPECT_EQ(Text(buffer), "rld");
    // Taking more than is there takes what is there.
    EXPECT_EQ(buffer.ReadFront(out, 100), 3u);
    EXPECT_EQ(buffer.DropFront(1), 0u);
    EXPECT_EQ(buffer.Length(), 0u);
}

TEST(ByteBuffer, GrowsInWholeKilobytesAndNeverShrinks) {
    CByteBuffer buffer;
    std::string block(1500, 'x');
    ASSERT_TRUE(buffer.Append(block.data(), block.size()));
    EXPECT_EQ(buffer.Capacity(), 2048u);
    buffer.DropFront(1400);
    // Room freed at the front is reused before the block grows.
    ASSERT_TRUE(buffer.Append(block.data(), 1500));
    EXPECT_EQ(buffer.Capacity(), 2048u);
    EXPECT_EQ(buffer.Length(), 1600u);
    buffer.Clear();
    EXPECT_EQ(buffer.Capacity(), 2048u);
    // Prepending into a full block keeps the bytes in order.
    const std::string full(2048, 'x');
    ASSERT_TRUE(buffer.Append(full.data(), full.size()));
    ASSERT_TRUE(buffer.Prepend("ab", 2));
    EXPECT_EQ(buffer.Capacity(), 3072u); // half again, in whole kilobytes
    EXPECT_EQ(Text(buffer).substr(0, 4), "abxx");
    buffer.Truncate(3);
    EXPECT_EQ(Text(buffer), "abx");
}

} // namespace
