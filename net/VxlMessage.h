#pragma once
// The message records of the network library. A VxlMessage is a message of
// either direction (a request, a reply, a server message or a notice); a
// VxlMessageContext tells where a received message came from. Both are handed
// to the owner of a connection as heap records with WM_USER + 1001 (wParam the
// context, lParam the message); whoever ends up holding them frees the
// context, then the message's data, then the message (FreePostedVxlMessage).

#include "net/ByteBuffer.h"
#include "platform/base/Types.h"

// The message posted to the owner of a connection.
constexpr UINT WM_VXL_MESSAGE = 0x400 + 1001;

// Codes of the notices posted with WM_VXL_MESSAGE (word 1 of the message).
constexpr DWORD VXL_NOTICE_CLOSED = 1; // the server closed the connection
constexpr DWORD VXL_NOTICE_ERROR = 2;  // a socket error, or data that could not be framed

// The largest message that is reassembled or decoded; anything longer is
// dropped with a log line.
constexpr size_t VXL_MAX_MESSAGE_SIZE = 4 * 1024 * 1024;

struct VxlMessage {
    // Application header, carried unchanged end to end; header[1] is the code.
    DWORD header[6] = {};
    INT length = 0;       // bytes of data
    BYTE* data = nullptr; // owned by the record (new[]), null when length is 0

    DWORD Code() const { return header[1]; }
};

// Size of the plain form: 24 header bytes and the length.
constexpr size_t VXL_PLAIN_HEAD_SIZE = 28;
// The byte form that the codec encodes: the header, the length, the data.
bool EncodePlainMessage(const VxlMessage& message, CByteBuffer& out);

struct VxlMessageContext {
    INT socket = -1;      // word 0: the connection's socket
    INT requestId = 0;    // word 1 (0 in a notice)
    INT wantsReply = 0;   // word 2
    INT connectionId = 0; // word 3: the connection when the message arrived
    DWORD reserved[2] = {};

    static constexpr size_t kSize = 24;
    void Encode(BYTE* out) const;
    static VxlMessageContext Decode(const BYTE* in);
};

// Frees the data and sets the pointer to null; the record itself stays.
void FreeVxlMessage(VxlMessage* message);
// Copies the record; the destination gets its own copy of the data (null for
// a length of 0). The destination's earlier data is not freed.
bool CopyVxlMessage(VxlMessage* destination, const VxlMessage* source);
// Frees a pair as posted: the context, then the message's data, then the message.
void FreePostedVxlMessage(VxlMessageContext* context, VxlMessage* message);
