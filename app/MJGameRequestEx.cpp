#include "app/MJGameRequestEx.h"

#include "client/GameApp.h"
#include "net/LittleEndian.h"
#include "platform/base/Gbk.h"

namespace {

// Request 400007: the requester at byte 16, the answer at byte 20.
constexpr size_t kRequesterAt = 16;
constexpr size_t kAgreeAt = 20;

} // namespace

// The reason is cut on a character boundary so that its field keeps a
// terminator; the rest of the field stays zero.
BOOL CMJGameRequestEx::SendExitRequest(const char* reason) {
    BYTE body[kExitRequestSize] = {};
    PutRequestHeader(body);
    platform::GbkCopyTerminated(reinterpret_cast<char*>(body + kReasonAt), kReasonField, reason ? reason : "");
    return SendNotice(GR_EXIT_REQUEST, body, sizeof body);
}

BOOL CMJGameRequestEx::SendExitReply(DWORD requester, int agree) {
    BYTE body[kExitReplySize] = {};
    PutRequestHeader(body);
    WriteLe32(body + kRequesterAt, requester);
    WriteLe32(body + kAgreeAt, static_cast<DWORD>(agree));
    return SendNotice(GR_EXIT_REPLY, body, sizeof body);
}

void CMJGameRequestEx::SendSeatStateQuery() {
    CGameApp* app = GetApp();
    if (!app || app->IsLookOn())
        return;
    BYTE body[kSeatStateQuerySize] = {};
    PutRequestHeader(body);
    SendNotice(GR_SEAT_STATE_QUERY, body, sizeof body);
}
