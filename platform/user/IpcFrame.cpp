/*
 * Turns frames to and from bytes in the layout IpcFrame.h gives: the encoders append little-endian
 * words to a vector reserved at its final size, and the decoders read from a buffer the caller has
 * already checked holds the header or the whole body. DecodeHeader vets magic, kind and length
 * before any body is looked at, and each body decoder insists on its kind's exact length, so a
 * reader can cut a byte stream into frames using headers alone and reject anything else.
 */
#include "platform/user/IpcFrame.h"

#include "platform/user/UserTypes.h"

namespace platform::user::ipc {

namespace {

// Low byte first, matching Get32.
void Put32(std::vector<BYTE>* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out->push_back(static_cast<BYTE>(value >> shift));
}

uint32_t Get32(const BYTE* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Reserving header plus body lets the Put32 calls that follow append without reallocating.
std::vector<BYTE> StartFrame(FrameKind kind, uint32_t callId, uint32_t length) {
    std::vector<BYTE> out;
    out.reserve(kHeaderSize + length);
    EncodeHeader(FrameHeader{kind, callId, length}, &out);
    return out;
}

bool IsMessageKind(FrameKind kind) {
    return kind == FrameKind::Post || kind == FrameKind::Send;
}

} // namespace

void EncodeHeader(const FrameHeader& header, std::vector<BYTE>* out) {
    Put32(out, kFrameMagic);
    Put32(out, static_cast<uint32_t>(header.kind));
    Put32(out, header.callId);
    Put32(out, header.length);
}

// bytes must hold at least kHeaderSize. The range test accepts kinds 1 to 5 because the enum
// values run without gaps; the length cap is kMaxBody, 24 + 4 MiB = 4194328 bytes.
std::optional<FrameHeader> DecodeHeader(const BYTE* bytes) {
    if (Get32(bytes) != kFrameMagic)
        return std::nullopt;
    const uint32_t kind = Get32(bytes + 4);
    if (kind < static_cast<uint32_t>(FrameKind::Post) || kind > static_cast<uint32_t>(FrameKind::Answer))
        return std::nullopt;
    FrameHeader header{static_cast<FrameKind>(kind), Get32(bytes + 8), Get32(bytes + 12)};
    if (header.length > kMaxBody)
        return std::nullopt;
    return header;
}

// The body is 16 bytes, plus dwData, cbData and dataSize bytes for a sent copy block: a 10-byte
// block gives a 34-byte body and a 50-byte frame. hasCopy on a Post is ignored, and wParam and
// lParam keep only their low 32 bits.
std::vector<BYTE> EncodeMessageHead(FrameKind kind, uint32_t callId, const MessageBody& body, uint32_t dataSize) {
    const bool copy = kind == FrameKind::Send && body.hasCopy;
    const uint32_t length = 16 + (copy ? 8 + dataSize : 0);
    std::vector<BYTE> out;
    out.reserve(kHeaderSize + length);
    EncodeHeader(FrameHeader{kind, callId, length}, &out);
    Put32(&out, body.window);
    Put32(&out, body.message);
    Put32(&out, static_cast<uint32_t>(body.wParam));
    Put32(&out, static_cast<uint32_t>(body.lParam));
    if (copy) {
        Put32(&out, body.dwData);
        Put32(&out, dataSize);
    }
    return out;
}

std::vector<BYTE> EncodeMessage(FrameKind kind, uint32_t callId, const MessageBody& body) {
    // Appends body.data itself under the same condition that made the head count it, so the header
    // length matches the bytes.
    std::vector<BYTE> out = EncodeMessageHead(kind, callId, body, static_cast<uint32_t>(body.data.size()));
    if (kind == FrameKind::Send && body.hasCopy)
        out.insert(out.end(), body.data.begin(), body.data.end());
    return out;
}

std::vector<BYTE> EncodeReply(uint32_t callId, const ReplyBody& body) {
    std::vector<BYTE> out = StartFrame(FrameKind::Reply, callId, 8);
    Put32(&out, body.status);
    Put32(&out, static_cast<uint32_t>(body.result));
    return out;
}

std::vector<BYTE> EncodeQuery(uint32_t callId, DWORD window) {
    std::vector<BYTE> out = StartFrame(FrameKind::Query, callId, 4);
    Put32(&out, window);
    return out;
}

std::vector<BYTE> EncodeAnswer(uint32_t callId, bool exists) {
    std::vector<BYTE> out = StartFrame(FrameKind::Answer, callId, 4);
    Put32(&out, exists ? 1 : 0);
    return out;
}

// wParam is widened with zeros and lParam with its sign, so a sent 0xFFFFFFFF arrives as lParam
// -1.
std::optional<MessageBody> DecodeMessage(FrameKind kind, const BYTE* body, size_t length) {
    if (!IsMessageKind(kind) || length < 16)
        return std::nullopt;
    MessageBody message;
    message.window = Get32(body);
    message.message = Get32(body + 4);
    message.wParam = static_cast<WPARAM>(Get32(body + 8));
    message.lParam = static_cast<LPARAM>(static_cast<int32_t>(Get32(body + 12)));
    if (length == 16)
        return message;
    // Only a sent WM_COPYDATA carries more, and exactly its block.
    if (kind != FrameKind::Send || message.message != WM_COPYDATA || length < 24)
        return std::nullopt;
    // cbData must be at most kMaxCopyData and account for every byte after the 24-byte prefix; any
    // surplus or shortfall rejects the frame.
    const uint32_t size = Get32(body + 20);
    if (size > kMaxCopyData || length != 24 + static_cast<size_t>(size))
        return std::nullopt;
    message.hasCopy = true;
    message.dwData = Get32(body + 16);
    // Copied out, so the message stays valid after the receive buffer is erased.
    message.data.assign(body + 24, body + 24 + size);
    return message;
}

// Unknown statuses are rejected; the result is sign-extended like lParam.
std::optional<ReplyBody> DecodeReply(const BYTE* body, size_t length) {
    if (length != 8)
        return std::nullopt;
    const uint32_t status = Get32(body);
    if (status != kReplyHandled && status != kReplyNoWindow)
        return std::nullopt;
    return ReplyBody{status, static_cast<LRESULT>(static_cast<int32_t>(Get32(body + 4)))};
}

std::optional<DWORD> DecodeWindow(const BYTE* body, size_t length) {
    if (length != 4)
        return std::nullopt;
    return Get32(body);
}

} // namespace platform::user::ipc
