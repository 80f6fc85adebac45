#pragma once
// The payload codec that every message of a connection passes: on the way out
// an optional zlib step, then an optional AES step, each wrapping its output in
// a 20-byte envelope {mode, plain length, 0, 0, length}; on the way in the same
// steps in reverse, steered by the envelopes (not by the codec's own flags).
// Both envelopes are always present. A codec is made per message and keeps no
// buffers.

#include "net/ByteBuffer.h"

// Directions of Process.
constexpr int VXL_CODEC_ENCODE = 1;
constexpr int VXL_CODEC_DECODE = 2;

// The envelope in front of each step's output.
struct VxlEnvelope {
    DWORD mode = 0;        // 0: bytes as they were; else the step's flags
    DWORD plainLength = 0; // length of the step's input
    DWORD reserved[2] = {};
    DWORD length = 0; // length of the bytes that follow

    static constexpr size_t kSize = 20;
    void Encode(BYTE* out) const;
    static VxlEnvelope Decode(const BYTE* in);
};

class CVxlCodec {
public:
    // The key is not owned; keyBits 128, 192 or 256; encrypt flags 0 or
    // 0x100 (AES); compress flags 0 or 0x400 (zlib).
    CVxlCodec(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags);
    virtual ~CVxlCodec() = default;

    // Encode: compression then cipher step; decode: cipher then compression.
    virtual BOOL Process(CByteBuffer& buffer, int direction);
    virtual BOOL SetParams(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags);
    // Flags 1 (encode) or 2 (decode); both work in place. A compression that
    // fails on encode is no error: the bytes go out as they were.
    virtual BOOL CompressStep(CByteBuffer& buffer, DWORD flags);
    virtual BOOL EncryptStep(CByteBuffer& buffer, DWORD flags);
    // The cipher step over a file, block by block. Encoding (flags 1) reads
    // the source in blocks of blockSize bytes and writes each block as the
    // step writes a message: its envelope and the whole cipher text. Decoding
    // (flags 2) reads one such envelope at a time, its plain length at most
    // blockSize (the block size the file was made with, or more), and writes
    // the plain bytes. The output goes to a new file of a unique name beside
    // the destination that replaces it in one rename only when every block
    // succeeded, so a failure leaves the destination as it was and no other
    // file is touched. Fails for a block size outside 1..VXL_MAX_MESSAGE_SIZE,
    // a source that is the destination itself (by any path), a source that
    // cannot be read, an output that cannot be written and a block that does
    // not decode.
    virtual BOOL ProcessFile(const char* source, const char* destination, DWORD blockSize, DWORD flags);

private:
    const BYTE* m_key = nullptr;
    int m_keyBits = 0;
    DWORD m_encryptFlags = 0;
    DWORD m_compressFlags = 0;
};
