/*
 * Turns frame headers to and from their 52-byte little-endian form, builds whole outgoing frames
 * with an optional CRC-32, checks the CRC of a received frame, and converts between a message and
 * a chunk list. EncodeFrame puts L, header, chunk length and chunk at fixed offsets, and
 * CheckFrameCrc reads those offsets back; both zero words 2 and 3 the same way, or the CRC would
 * not match. SplitChunks prepares the list that the sender turns into one frame per chunk, and
 * JoinChunks rebuilds a message from the list the receiver collected.
 */
#include "net/VxlFrame.h"

#include "net/LittleEndian.h"
#include "net/VxlLog.h"

void VxlFrameHeader::Encode(BYTE* out) const {
    // The array order is the wire order: word i lands at byte 4*i, so 13 words make the 52 bytes
    // that Decode reads back at the same offsets.
    const DWORD words[13] = {type,
                             frameCounter,
                             checksumFlag,
                             crc,
                             reserved4,
                             reserved5,
                             static_cast<DWORD>(requestId),
                             static_cast<DWORD>(fragment),
                             lastFragment,
                             reserved9,
                             wantsReply,
                             reserved11,
                             reserved12};
    for (int i = 0; i < 13; ++i)
        WriteLe32(out + 4 * i, words[i]);
}

VxlFrameHeader VxlFrameHeader::Decode(const BYTE* in) {
    VxlFrameHeader header;
    header.type = ReadLe32(in + 0);
    header.frameCounter = ReadLe32(in + 4);
    header.checksumFlag = ReadLe32(in + 8);
    header.crc = ReadLe32(in + 12);
    header.reserved4 = ReadLe32(in + 16);
    header.reserved5 = ReadLe32(in + 20);
    // The cast keeps the bit pattern, so a word of 0xFFFFFFFF decodes as -1, which DispatchFrame
    // refuses as a missing id or fragment.
    header.requestId = static_cast<INT>(ReadLe32(in + 24));
    header.fragment = static_cast<INT>(ReadLe32(in + 28));
    header.lastFragment = ReadLe32(in + 32);
    header.reserved9 = ReadLe32(in + 36);
    header.wantsReply = ReadLe32(in + 40);
    header.reserved11 = ReadLe32(in + 44);
    header.reserved12 = ReadLe32(in + 48);
    return header;
}

namespace {

// Offsets in a frame counted from the L field.
constexpr size_t kHeaderAt = 4;
// Words 2 and 3 lie 8 and 12 bytes into the header, so the flag sits at byte 12 and the CRC at
// byte 16 of the frame; the chunk length follows at 56 and the chunk at 60.
constexpr size_t kChecksumFlagAt = kHeaderAt + 8;
constexpr size_t kCrcAt = kHeaderAt + 12;
constexpr size_t kChunkLengthAt = kHeaderAt + VXL_FRAME_HEADER_SIZE;
constexpr size_t kChunkAt = kChunkLengthAt + 4;

} // namespace

std::vector<BYTE> EncodeFrame(const VxlFrameHeader& header, const BYTE* chunk, size_t n, bool checksum,
                              const CCrc32& crc32) {
    // Example: a 100-byte chunk gives a 160-byte vector whose L is 156 (100 + 56), the bytes
    // behind the L field.
    std::vector<BYTE> frame(kChunkAt + n);
    WriteLe32(frame.data(), static_cast<DWORD>(n + VXL_FRAME_MIN_LENGTH));
    VxlFrameHeader sent = header;
    // The caller's flag and CRC are dropped: both words are zero while the CRC is taken, the state
    // CheckFrameCrc restores before it recomputes.
    sent.checksumFlag = 0;
    sent.crc = 0;
    sent.Encode(frame.data() + kHeaderAt);
    WriteLe32(frame.data() + kChunkLengthAt, static_cast<DWORD>(n));
    // With n of 0 the chunk pointer is never read, so it may be null.
    if (n)
        std::copy(chunk, chunk + n, frame.begin() + kChunkAt);
    if (checksum) {
        // The CRC covers the whole frame, L field included, while words 2 and 3 are still zero;
        // the CRC and then the flag 1 are written only afterwards.
        WriteLe32(frame.data() + kCrcAt, crc32.Compute(frame.data(), frame.size()));
        WriteLe32(frame.data() + kChecksumFlagAt, 1);
    }
    return frame;
}

bool CheckFrameCrc(BYTE* frame, size_t total, const CCrc32& crc32) {
    // A frame that ends before the CRC word's last byte (20 bytes) fails.
    if (total < kCrcAt + 4)
        return false;
    const DWORD kept = ReadLe32(frame + kCrcAt);
    // The frame is changed in place: after the call words 2 and 3 read 0 whatever the result.
    WriteLe32(frame + kChecksumFlagAt, 0);
    WriteLe32(frame + kCrcAt, 0);
    return crc32.Compute(frame, total) == kept;
}

int SplitChunks(const CByteBuffer& message, CByteBuffer& list, DWORD max) {
    list.Clear();
    // With a max of 0 the offset would never advance, and a chunk above VXL_MAX_CHUNK would not
    // fit one frame; both give an empty list and 0.
    if (max == 0 || max > VXL_MAX_CHUNK)
        return 0;
    int count = 0;
    for (size_t offset = 0; offset < message.Length(); ++count) {
        // Example: 9000 bytes with a max of 4000 give chunks of 4000, 4000 and 1000, and a count
        // of 3.
        const size_t k = std::min<size_t>(max, message.Length() - offset);
        BYTE length[4];
        WriteLe32(length, static_cast<DWORD>(k));
        if (!list.Append(length, 4) || !list.Append(message.At(offset), k)) {
            // A failed append leaves no partial list behind.
            list.Clear();
            return 0;
        }
        offset += k;
    }
    return count;
}

int JoinChunks(const CByteBuffer& list, CByteBuffer& message, DWORD max) {
    message.Clear();
    int count = 0;
    size_t offset = 0;
    // More than 4 bytes must remain, so a final length word of 0 with nothing after it is not
    // counted as a chunk.
    while (list.Length() - offset > 4) {
        const DWORD k = ReadLe32(list.At(offset));
        offset += 4;
        // k is unsigned, so a word with the top bit set is too long here and shows in the log as a
        // negative length.
        if (k > max) {
            VxlLogPrintf("packet length error! len = %ld", static_cast<long>(static_cast<LONG>(k)));
            message.Clear();
            return 0;
        }
        // Bounding k by what remains makes a cut-off list fail and clear the message instead of
        // reading past the list's end.
        if (k > list.Length() - offset || !message.Append(list.At(offset), k)) {
            message.Clear();
            return 0;
        }
        offset += k;
        ++count;
    }
    return count;
}
