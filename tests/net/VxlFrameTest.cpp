/*
 * Tests the frame codec. EncodeFrame writes a 4-byte length, 13 little-endian header words, a
 * 4-byte chunk length and then the chunk, and it can fill in a CRC that CheckFrameCrc verifies.
 * SplitChunks cuts a message into a list of length-prefixed chunks of at most max bytes, and
 * JoinChunks rebuilds the message from that list and refuses entries that do not fit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/LittleEndian.h"
#include "net/VxlFrame.h"

namespace {

// Each byte is the low byte of i*31, so neighbouring bytes differ and a shifted or lost byte makes
// the comparison after joining fail.
void Fill(CByteBuffer& buffer, size_t length) {
    buffer.Clear();
    for (size_t i = 0; i < length; ++i) {
        const BYTE b = static_cast<BYTE>(i * 31);
        buffer.Append(&b, 1);
    }
}

TEST(VxlFrame, HeaderWordsAreAtTheirOffsets) {
    VxlFrameHeader header;
    header.type = VXL_FRAME_MESSAGE;
    header.frameCounter = 7;
    header.requestId = 3;
    header.fragment = 2;
    header.lastFragment = 1;
    header.wantsReply = 1;
    const BYTE chunk[] = {0xAA, 0xBB, 0xCC};
    const CCrc32 crc;
    std::vector<BYTE> frame = EncodeFrame(header, chunk, sizeof chunk, false, crc);
    // The frame is 63 bytes: 4 for the length, 52 for the 13 words, 4 for the chunk length and 3
    // for the chunk.
    ASSERT_EQ(frame.size(), 63u);
    EXPECT_EQ(ReadLe32(&frame[0]), 59u); // L = n + 56
    // The words hold type, counter, checksum flag, CRC, two unused words, then requestId,
    // fragment, lastFragment, one zero, wantsReply and two zeros; the flag and the CRC stay zero
    // because the checksum is off.
    const DWORD expected[13] = {1, 7, 0, 0, 0, 0, 3, 2, 1, 0, 1, 0, 0};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(ReadLe32(&frame[4 + 4 * i]), expected[i]) << "word " << i;
    EXPECT_EQ(ReadLe32(&frame[56]), 3u);
    EXPECT_EQ(frame[60], 0xAA);
    EXPECT_EQ(VxlFrameHeader::Decode(&frame[4]).requestId, 3);

    // The CRC covers the whole frame with words 2 and 3 zero.
    std::vector<BYTE> checked = EncodeFrame(header, chunk, sizeof chunk, true, crc);
    EXPECT_EQ(ReadLe32(&checked[12]), 1u);
    // The unchecked encoding of the same header and chunk stands for the frame with both checksum
    // words zero.
    EXPECT_EQ(ReadLe32(&checked[16]), crc.Compute(frame.data(), frame.size()));
    EXPECT_TRUE(CheckFrameCrc(checked.data(), checked.size(), crc));
    checked = EncodeFrame(header, chunk, sizeof chunk, true, crc);
    // Flipping one bit of the last chunk byte must make the check fail.
    checked[62] ^= 1;
    EXPECT_FALSE(CheckFrameCrc(checked.data(), checked.size(), crc));
}

TEST(VxlFrame, SplitAndJoinChunks) {
    const struct {
        size_t length;
        DWORD max;
        int chunks;
    } cases[] = {{0, 4000, 0}, {1, 4000, 1}, {4000, 4000, 1}, {4001, 4000, 2}, {12000, 4000, 3}, {10, 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        CByteBuffer message, list, joined;
        Fill(message, c.length);
        EXPECT_EQ(SplitChunks(message, list, c.max), c.chunks);
        // Each chunk adds a 4-byte prefix, so 4001 bytes in two chunks make a 4009-byte list.
        EXPECT_EQ(list.Length(), c.length + 4 * static_cast<size_t>(c.chunks));
        if (c.length == 4001) {
            // Offset 4004 is past the first prefix and its 4000 bytes, so the second prefix sits
            // there.
            EXPECT_EQ(ReadLe32(list.At(4004)), 1u); // the second chunk holds one byte
        }
        EXPECT_EQ(JoinChunks(list, joined, c.max), c.chunks);
        ASSERT_EQ(joined.Length(), c.length);
        EXPECT_TRUE(std::equal(message.Data(), message.Data() + c.length, joined.Data()));
    }
}

TEST(VxlFrame, JoinRefusesChunksLongerThanAllowedOrPresent) {
    CByteBuffer list, joined;
    BYTE entry[8];
    WriteLe32(entry, 4001);
    list.Append(entry, 8);
    EXPECT_EQ(JoinChunks(list, joined, 4000), 0); // longer than max (logged)
    list.Clear();
    WriteLe32(entry, 10); // only 4 bytes follow
    list.Append(entry, 8);
    EXPECT_EQ(JoinChunks(list, joined, 4000), 0);
    EXPECT_EQ(joined.Length(), 0u);
    // Up to 4 trailing bytes are ignored.
    list.Clear();
    WriteLe32(entry, 2);
    // Six bytes give a prefix of 2 and its two bytes; the 3 bytes that follow are too few for
    // another prefix.
    list.Append(entry, 6);
    list.Append(entry, 3);
    EXPECT_EQ(JoinChunks(list, joined, 4000), 1);
    EXPECT_EQ(joined.Length(), 2u);
}

} // namespace
