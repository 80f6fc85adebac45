#include "table/MJGameRequest.h"

#include <algorithm>

#include "net/LittleEndian.h"
#include "net/VxlLog.h"
#include "table/MJGameApp.h"

namespace {

// What a reply word means decides the value that stands for it when the
// reply does not hold it: no tile and no wall record are -1 (0 would be a
// tile and a wall place); no claim bits and no wall-left value are 0 (-1
// would offer a hu or a kong that was never offered). Words the table does
// not read are 0.
constexpr int kTileReplyMissing[CMJGameRequest::kTileReplyWords] = {0, -1, -1, 0, 0, 0, 0, 0};
// Reply word 1 of a draw or a flower replacement: the tile.
constexpr int kReplyTileWord = 1;

// Copies the words the reply holds into out and fills the rest with
// missing's.
template <int N>
void CopyReplyWords(const GameReply& reply, int (&out)[N], const int (&missing)[N]) {
    for (int i = 0; i < N; ++i) {
        out[i] = missing[i];
        reply.Word(static_cast<size_t>(i), out[i]);
    }
}

} // namespace

int CMJGameRequest::GetRequestTimeout(DWORD code) {
    if (code == GR_DISCARD || code == GR_DRAW)
        return 10;
    return CGameSession::GetRequestTimeout(code);
}

BOOL CMJGameRequest::SendRequest(std::string& errorText, DWORD code, const BYTE* data, size_t length,
                                 GameReply& reply, BOOL wait) {
    const BOOL sent = CGameSession::SendRequest(errorText, code, data, length, reply, wait);
    // A request that waits for nothing has no other answer than this one,
    // so a failed send is told as one.
    if (code <= kFirstGameRequest || !wait)
        return sent;
    // A waiting caller judges the reply code (1031 when the connection was
    // lost, which the frame handles); a failure on a live connection is
    // recovered here. A connection the server closed still looks connected
    // to the socket, but it has ended: the frame's lost-connection notice
    // is on its way, and no resynchronisation can go over it.
    if (!sent && IsConnected() && !HasEnded()) {
        VxlLogPrintf("game request %lu not sent on a live connection\r\n", static_cast<unsigned long>(code));
        if (CMJGameApp* app = dynamic_cast<CMJGameApp*>(GetApp()))
            app->OnNetworkFailure();
        return FALSE;
    }
    return TRUE;
}

// ---- Sending ----

BOOL CMJGameRequest::SendHeaderRequest(std::string& errorText, DWORD code, size_t size, const int* values,
                                       int valueWords) {
    BYTE body[kLookOnPermissionSize] = {}; // the largest of these bodies
    PutRequestHeader(body);
    // The words and the size stay inside the body whatever a caller asks.
    constexpr int kWordsAfterHeader = static_cast<int>((sizeof body - 16) / 4);
    for (int i = 0; i < valueWords && i < kWordsAfterHeader; ++i)
        WriteLe32(body + 16 + 4 * i, static_cast<DWORD>(values[i]));
    return SendNoWait(errorText, code, body, std::min(size, sizeof body));
}

BOOL CMJGameRequest::SendNoWait(std::string& errorText, DWORD code, const BYTE* body, size_t size) {
    errorText.clear();
    GameReply reply;
    return SendRequest(errorText, code, body, size, reply, FALSE);
}

BOOL CMJGameRequest::SendWaiting(std::string& errorText, DWORD code, const BYTE* body, size_t size,
                                 GameReply& reply) {
    errorText.clear();
    return SendRequest(errorText, code, body, size, reply, TRUE);
}

BOOL CMJGameRequest::SendTileRequest(std::string& errorText, DWORD code, const BYTE* body, size_t size,
                                     int (&out)[kTileReplyWords]) {
    GameReply reply;
    if (!SendWaiting(errorText, code, body, size, reply))
        return FALSE;
    if (reply.code == GS_OK) {
        CopyReplyWords(reply, out, kTileReplyMissing);
        return TRUE;
    }
    if (reply.code == GS_REFUSED)
        out[kReplyTileWord] = -1;
    return FALSE;
}

size_t CMJGameRequest::DiscardLength(const BYTE* block) {
    const int count = static_cast<int>(ReadLe32(block + 4 * kDiscardCountWord));
    if (count < 0 || count > kMaxDiscardTiles)
        VxlLogPrintf("discard of %d tiles: kept within 0..%d\r\n", count, kMaxDiscardTiles);
    return kDiscardHeadSize + 4 * static_cast<size_t>(std::clamp(count, 0, kMaxDiscardTiles));
}

// ---- Game requests ----

BOOL CMJGameRequest::SendLookAtCardsRequest(std::string& errorText) {
    return SendHeaderRequest(errorText, GR_LOOK_AT_CARDS, kHeaderPayloadSize, nullptr, 0);
}

BOOL CMJGameRequest::SendLookOnPermission(std::string& errorText, int userId, BOOL allow) {
    const int values[] = {userId, allow ? 1 : 0};
    return SendHeaderRequest(errorText, GR_LOOK_ON_PERMISSION, kLookOnPermissionSize, values, 2);
}

BOOL CMJGameRequest::SendPass(std::string& errorText, const BYTE* body) {
    return SendNoWait(errorText, GR_PASS, body, kPassSize);
}

DWORD CMJGameRequest::SendHu(std::string& errorText, const BYTE* body) {
    GameReply reply;
    if (!SendWaiting(errorText, GR_HU, body, kHuSize, reply))
        return 0;
    return reply.code;
}

BOOL CMJGameRequest::SendGangChoice(std::string& errorText, DWORD code, const BYTE* body, DWORD& replyCode,
                                    int (&out)[kTileReplyWords]) {
    replyCode = 0;
    GameReply reply;
    const BOOL sent = SendWaiting(errorText, code, body, kClaimSize, reply);
    replyCode = reply.code;
    if (!sent || reply.code != GS_OK)
        return FALSE;
    CopyReplyWords(reply, out, kTileReplyMissing);
    return TRUE;
}

BOOL CMJGameRequest::SendPengMeld(std::string& errorText, const BYTE* body, DWORD& replyCode) {
    replyCode = 0;
    GameReply reply;
    const BOOL sent = SendWaiting(errorText, GR_PENG_MELD, body, kClaimSize, reply);
    replyCode = reply.code;
    return sent && reply.code == GS_OK;
}

BOOL CMJGameRequest::SendChiMeld(std::string& errorText, const BYTE* body, DWORD& replyCode) {
    replyCode = 0;
    GameReply reply;
    const BOOL sent = SendWaiting(errorText, GR_CHI_MELD, body, kClaimSize, reply);
    replyCode = reply.code;
    return sent && reply.code == GS_OK;
}

BOOL CMJGameRequest::SendChiCall(std::string& errorText, const BYTE* body) {
    return SendNoWait(errorText, GR_CHI_CALL, body, kClaimSize);
}

BOOL CMJGameRequest::SendPengCall(std::string& errorText, const BYTE* body) {
    return SendNoWait(errorText, GR_PENG_CALL, body, kClaimSize);
}

BOOL CMJGameRequest::SendGangCall(std::string& errorText, const BYTE* body, int (&out)[kGangCallReplyWords]) {
    GameReply reply;
    if (!SendWaiting(errorText, GR_GANG_CALL, body, kClaimSize, reply) || reply.code != GS_OK)
        return FALSE;
    static constexpr int kUnread[kGangCallReplyWords] = {};
    CopyReplyWords(reply, out, kUnread);
    return TRUE;
}

BOOL CMJGameRequest::SendDiscard(std::string& errorText, const BYTE* block) {
    GameReply reply;
    return SendWaiting(errorText, GR_DISCARD, block, DiscardLength(block), reply);
}

DWORD CMJGameRequest::SendDiscardChecked(std::string& errorText, const BYTE* block) {
    GameReply reply;
    if (!SendWaiting(errorText, GR_DISCARD, block, DiscardLength(block), reply))
        return GS_NOT_SENT;
    return reply.code;
}

BOOL CMJGameRequest::SendDiscardAuto(std::string& errorText, const BYTE* block) {
    return SendNoWait(errorText, GR_DISCARD, block, DiscardLength(block));
}

BOOL CMJGameRequest::SendDraw(std::string& errorText, const BYTE* body, int (&out)[kTileReplyWords]) {
    return SendTileRequest(errorText, GR_DRAW, body, kDrawSize, out);
}

BOOL CMJGameRequest::SendDrawAuto(std::string& errorText, const BYTE* body) {
    return SendNoWait(errorText, GR_DRAW, body, kDrawSize);
}

BOOL CMJGameRequest::SendFlower(std::string& errorText, const BYTE* body, int (&out)[kTileReplyWords]) {
    return SendTileRequest(errorText, GR_FLOWER, body, kFlowerSize, out);
}

BOOL CMJGameRequest::SendTimeoutReport(std::string& errorText) {
    return SendHeaderRequest(errorText, GR_TIMEOUT_REPORT, kHeaderPayloadSize, nullptr, 0);
}

BOOL CMJGameRequest::SendPresence(std::string& errorText, int value) {
    return SendHeaderRequest(errorText, GR_PRESENCE, kHeaderPayloadSize, &value, 1);
}

BOOL CMJGameRequest::SendRequest229505(std::string& errorText) {
    return SendHeaderRequest(errorText, GR_229505, kHeaderPayloadSize, nullptr, 0);
}
