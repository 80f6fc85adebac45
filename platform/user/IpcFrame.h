#pragma once
// The frames that carry window messages between two processes over a Unix
// socket. Every number is a little-endian 32-bit word. A frame is a 16-byte
// header, then its body:
//
//   header   0 magic 0x31504951 ("QIP1")   4 kind   8 call id   12 body length
//   post     0 window  4 message  8 wParam  12 lParam                (16 bytes)
//   send     as post; WM_COPYDATA adds 16 dwData, 20 cbData, 24 data (24 + cbData)
//   reply    0 status (0 handled, 1 no such window)  4 result         (8 bytes)
//   query    0 window                                                  (4 bytes)
//   answer   0 1 when the window exists, else 0                        (4 bytes)
//
// Only numbers cross: wParam, lParam and the result are cut to 32 bits; the
// receiver widens wParam with zeros and lParam and the result with their sign.
// Internal to platform/user.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Types.h"

namespace platform::user::ipc {

constexpr uint32_t kFrameMagic = 0x31504951;
constexpr size_t kHeaderSize = 16;
// The largest WM_COPYDATA block that crosses; a larger one is refused by the
// sender and dropped by the receiver.
constexpr uint32_t kMaxCopyData = 4u << 20;
constexpr uint32_t kMaxBody = 24 + kMaxCopyData;

enum class FrameKind : uint32_t {
    Post = 1,
    Send = 2,
    Reply = 3,
    Query = 4,
    Answer = 5,
};

struct FrameHeader {
    FrameKind kind = FrameKind::Post;
    uint32_t callId = 0;
    uint32_t length = 0;
};

struct MessageBody {
    DWORD window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // WM_COPYDATA only.
    bool hasCopy = false;
    uint32_t dwData = 0;
    std::vector<BYTE> data;
};

struct ReplyBody {
    uint32_t status = 0; // kReplyHandled or kReplyNoWindow
    LRESULT result = 0;
};
constexpr uint32_t kReplyHandled = 0;
constexpr uint32_t kReplyNoWindow = 1;

// Decoding answers nothing for bytes that are not a well-formed frame of that
// kind; a header with a wrong magic, an unknown kind or too long a body is
// not well formed.
void EncodeHeader(const FrameHeader& header, std::vector<BYTE>* out);
std::optional<FrameHeader> DecodeHeader(const BYTE* bytes);

// A whole frame: header and body.
std::vector<BYTE> EncodeMessage(FrameKind kind, uint32_t callId, const MessageBody& body);
// The frame of a message whose copy block (when hasCopy) is the given bytes
// instead of body.data, all but those bytes: the sender writes them from
// where they are.
std::vector<BYTE> EncodeMessageHead(FrameKind kind, uint32_t callId, const MessageBody& body, uint32_t dataSize);
std::vector<BYTE> EncodeReply(uint32_t callId, const ReplyBody& body);
std::vector<BYTE> EncodeQuery(uint32_t callId, DWORD window);
std::vector<BYTE> EncodeAnswer(uint32_t callId, bool exists);

std::optional<MessageBody> DecodeMessage(FrameKind kind, const BYTE* body, size_t length);
std::optional<ReplyBody> DecodeReply(const BYTE* body, size_t length);
std::optional<DWORD> DecodeWindow(const BYTE* body, size_t length); // query and answer

} // namespace platform::user::ipc
