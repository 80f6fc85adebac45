#pragma once
// The server side of the framed protocol for the connection tests: it reads
// the client's first data and frames, decodes its messages, and sends
// replies, server messages and any malformed bytes a test wants, over a
// loopback connection.

#include <string>
#include <vector>

#include "net/LittleEndian.h"
#include "net/VxlCodec.h"
#include "net/VxlFrame.h"
#include "net/VxlMessage.h"
#include "tests/net/Loopback.h"

namespace frametest {

using Bytes = std::vector<BYTE>;

struct Codec {
    const BYTE* key = nullptr;
    int keyBits = 128;
    DWORD encrypt = 0;
    DWORD compress = 0;
};

// A frame as received by the server.
struct Frame {
    VxlFrameHeader header;
    Bytes chunk;
    bool crcOk = true;
};

// A message as reassembled and decoded by the server.
struct Message {
    VxlFrameHeader first; // the header of its first frame
    int frames = 0;
    DWORD code = 0;
    std::string data;
};

// The encoded form of a message (header word 1 = code).
inline Bytes Encode(DWORD code, const std::string& data, const Codec& codec) {
    VxlMessage message;
    message.header[1] = code;
    Bytes copy(data.begin(), data.end());
    message.length = static_cast<INT>(copy.size());
    message.data = copy.empty() ? nullptr : copy.data();
    CByteBuffer buffer;
    EncodePlainMessage(message, buffer);
    CVxlCodec(codec.key, codec.keyBits, codec.encrypt, codec.compress).Process(buffer, VXL_CODEC_ENCODE);
    return Bytes(buffer.Data(), buffer.Data() + buffer.Length());
}

// The frames of one message of the given type, as they go on the wire.
inline std::vector<Bytes> Frames(DWORD type, INT requestId, const Bytes& encoded, bool crc,
                                 DWORD maxChunk = 4000, DWORD firstCounter = 1) {
    std::vector<Bytes> frames;
    const CCrc32 crc32;
    VxlFrameHeader header;
    header.type = type;
    header.requestId = requestId;
    for (size_t offset = 0; offset < encoded.size();) {
        const size_t n = std::min<size_t>(maxChunk, encoded.size() - offset);
        header.frameCounter = firstCounter++;
        ++header.fragment;
        header.lastFragment = offset + n == encoded.size() ? 1 : 0;
        frames.push_back(EncodeFrame(header, &encoded[offset], n, crc, crc32));
        offset += n;
    }
    return frames;
}

inline Bytes Join(const std::vector<Bytes>& frames) {
    Bytes all;
    for (const Bytes& frame : frames)
        all.insert(all.end(), frame.begin(), frame.end());
    return all;
}

class Connection {
public:
    explicit Connection(loopback::Peer peer) : m_peer(std::move(peer)) {}
    loopback::Peer& Peer() { return m_peer; }

    // The first data of a client-first connection.
    bool ReadFirstData(std::string& data) {
        BYTE length[4];
        if (!m_peer.Read(length, 4))
            return false;
        const Bytes bytes = m_peer.Read(ReadLe32(length));
        data.assign(bytes.begin(), bytes.end());
        return bytes.size() == ReadLe32(length);
    }

    bool ReadFrame(Frame& frame) {
        BYTE length[4];
        if (!m_peer.Read(length, 4))
            return false;
        Bytes all(length, length + 4);
        const Bytes rest = m_peer.Read(ReadLe32(length));
        if (rest.size() != ReadLe32(length) || rest.size() < 56)
            return false;
        all.insert(all.end(), rest.begin(), rest.end());
        frame.header = VxlFrameHeader::Decode(&all[4]);
        const DWORD n = ReadLe32(&all[56]);
        frame.chunk.assign(all.begin() + 60, all.begin() + 60 + n);
        frame.crcOk = frame.header.checksumFlag == 0 || CheckFrameCrc(all.data(), all.size(), CCrc32());
        return true;
    }

    // Reads frames up to the last fragment and decodes the message.
    bool ReadMessage(Message& message, const Codec& codec) {
        Frame frame;
        CByteBuffer encoded;
        message = Message();
        do {
            if (!ReadFrame(frame) || !frame.crcOk)
                return false;
            if (message.frames++ == 0)
                message.first = frame.header;
            encoded.Append(frame.chunk.data(), frame.chunk.size());
        } while (!frame.header.lastFragment);
        if (!CVxlCodec(codec.key, codec.keyBits, codec.encrypt, codec.compress)
                 .Process(encoded, VXL_CODEC_DECODE) ||
            encoded.Length() < 28)
            return false;
        message.code = ReadLe32(encoded.At(4));
        message.data.assign(reinterpret_cast<const char*>(encoded.At(28)), ReadLe32(encoded.At(24)));
        return true;
    }

    bool Send(DWORD type, INT requestId, DWORD code, const std::string& data, const Codec& codec,
              bool crc = true, DWORD maxChunk = 4000) {
        return m_peer.Write(Join(Frames(type, requestId, Encode(code, data, codec), crc, maxChunk)));
    }
    bool Reply(INT requestId, DWORD code, const std::string& data, const Codec& codec) {
        return Send(VXL_FRAME_REPLY, requestId, code, data, codec);
    }
    bool Notify(DWORD code, const std::string& data, const Codec& codec, DWORD maxChunk = 4000) {
        return Send(VXL_FRAME_MESSAGE, ++m_notifications, code, data, codec, true, maxChunk);
    }

private:
    loopback::Peer m_peer;
    INT m_notifications = 0;
};

} // namespace frametest
