#pragma once
// The frames in which every message travels after the first data: a 4-byte
// length L, the 52-byte header, the chunk length n and n bytes of the encoded
// message (L = n + 56), all words little-endian; and the chunk lists that lie
// between the codec and the frames: (u32 length k, k bytes) one after another.

#include <vector>

#include "net/ByteBuffer.h"
#include "net/Crc32.h"

// Frame types.
constexpr DWORD VXL_FRAME_MESSAGE = 1; // a request of the client, a message of the server
constexpr DWORD VXL_FRAME_REPLY = 2;   // the server's reply to a request

constexpr size_t VXL_FRAME_HEADER_SIZE = 52;
// L of a frame is the bytes behind the L field: the header, n and the chunk.
constexpr size_t VXL_FRAME_MIN_LENGTH = VXL_FRAME_HEADER_SIZE + 4;
// A frame of this length carries words 0 to 5 of a header only.
constexpr size_t VXL_FRAME_SHORT_LENGTH = 24;
// The largest chunk a frame carries; also the size of the per-frame work area.
constexpr DWORD VXL_MAX_CHUNK = 4000;

struct VxlFrameHeader {
    DWORD type = 0;         // word 0
    DWORD frameCounter = 0; // word 1
    DWORD checksumFlag = 0; // word 2: word 3 holds the CRC-32
    DWORD crc = 0;          // word 3
    DWORD reserved4 = 0;
    DWORD reserved5 = 0;
    INT requestId = 0;      // word 6
    INT fragment = 0;       // word 7, from 1
    DWORD lastFragment = 0; // word 8
    DWORD reserved9 = 0;    //
    DWORD wantsReply = 0;   // word 10
    DWORD reserved11 = 0;   //
    DWORD reserved12 = 0;   //

    void Encode(BYTE* out) const;
    static VxlFrameHeader Decode(const BYTE* in);
};

// The whole frame (L field first) for one chunk. With checksum, words 2 and 3
// are 0 while the CRC-32 of the whole frame is taken, then hold 1 and the CRC.
std::vector<BYTE> EncodeFrame(const VxlFrameHeader& header, const BYTE* chunk, size_t n, bool checksum,
                              const CCrc32& crc32);
// The CRC check of a received frame (frame points at the L field, total is
// L + 4): words 2 and 3 are set to 0 in place, as the sender had them.
bool CheckFrameCrc(BYTE* frame, size_t total, const CCrc32& crc32);

// Cuts a message into a chunk list of chunks of at most max bytes (max from 1
// to VXL_MAX_CHUNK); answers the number of chunks (0 for an empty message).
int SplitChunks(const CByteBuffer& message, CByteBuffer& list, DWORD max);
// Joins a chunk list back into one message; answers the number of chunks, or
// 0 when a chunk is longer than max (logged) or than what the list holds.
// Up to 4 trailing bytes are ignored.
int JoinChunks(const CByteBuffer& list, CByteBuffer& message, DWORD max);
