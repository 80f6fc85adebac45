#pragma once
// CMJGameRequestEx, the product's request sender: the mahjong session with
// the product's three requests about leaving a running game and about seats
// whose player lost the connection. None of them waits for a reply.

#include "table/MJGameRequest.h"

// The product's request codes.
constexpr DWORD GR_EXIT_REQUEST = 400006;
constexpr DWORD GR_EXIT_REPLY = 400007;
constexpr DWORD GR_SEAT_STATE_QUERY = 400009;

class CMJGameRequestEx : public CMJGameRequest {
public:
    // Body sizes in bytes.
    static constexpr size_t kExitRequestSize = 80;
    static constexpr size_t kExitReplySize = 40;
    static constexpr size_t kSeatStateQuerySize = 28;
    // The reason's field of the exit request; the text is cut to leave its
    // terminator.
    static constexpr size_t kReasonField = 64;
    static constexpr size_t kReasonAt = 16;

    using CMJGameRequest::CMJGameRequest;

    // The time-outs (10 seconds for the discard and the draw) and the reply
    // texts are the mahjong session's.

    // 400006: the header and the reason (zero-filled 64 bytes); the send
    // result.
    BOOL SendExitRequest(const char* reason);
    // 400007: the header, the requester's user id and agree (1) or refuse (0).
    BOOL SendExitReply(DWORD requester, int agree);
    // 400009: the header; nothing while looking on.
    void SendSeatStateQuery() override;
};
