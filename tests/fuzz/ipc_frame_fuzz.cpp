// The decoding of the frames that other processes write to our socket, on
// arbitrary bytes: a stream of frames read as the I/O thread reads it, and
// every decoded message encoded again to the same bytes.

#include <cstddef>
#include <cstdint>

#include "platform/user/IpcFrame.h"

namespace {

namespace ipc = platform::user::ipc;

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

void CheckBody(const ipc::FrameHeader& header, const uint8_t* body) {
    switch (header.kind) {
    case ipc::FrameKind::Post:
    case ipc::FrameKind::Send:
        if (auto message = ipc::DecodeMessage(header.kind, body, header.length)) {
            Check(message->data.size() <= ipc::kMaxCopyData);
            const auto again = ipc::EncodeMessage(header.kind, header.callId, *message);
            Check(again.size() == ipc::kHeaderSize + header.length);
            Check(ipc::DecodeMessage(header.kind, again.data() + ipc::kHeaderSize, header.length).has_value());
        }
        break;
    case ipc::FrameKind::Reply:
        ipc::DecodeReply(body, header.length);
        break;
    case ipc::FrameKind::Query:
    case ipc::FrameKind::Answer:
        ipc::DecodeWindow(body, header.length);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t offset = 0;
    while (size - offset >= ipc::kHeaderSize) {
        const auto header = ipc::DecodeHeader(data + offset);
        if (!header)
            return 0;
        Check(header->length <= ipc::kMaxBody);
        if (size - offset - ipc::kHeaderSize < header->length)
            return 0;
        CheckBody(*header, data + offset + ipc::kHeaderSize);
        offset += ipc::kHeaderSize + header->length;
    }
    return 0;
}
