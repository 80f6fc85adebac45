/*
 * Keeps a per-user account of safe-box silver and carried silver, and answers the four safe-box
 * requests from it. One handler object serves all four codes, so a user's query, challenge and
 * moves all see the same account. An account is made on the user's first request, holding the
 * configured starting silver. Moves check the answer and the amount, change both sides of the
 * account, log the result and push a transfer to the request's table.
 */
#include "tools/testserver/SafeBoxHandler.h"

#include <memory>

#include "tools/testserver/Payload.h"
#include "tools/testserver/PlatformCodes.h"
#include "tools/testserver/TestServer.h"

namespace {

// Offsets of the requests' payloads.
constexpr size_t kUserAt = 0;
// Word offsets in the take and deposit requests; the user word at 0 is shared by all four
// requests.
constexpr size_t kRoomAt = 8;
constexpr size_t kTableAt = 12;
constexpr size_t kChairAt = 16;
constexpr size_t kAmountAt = 20;
constexpr size_t kAnswerAt = 24;
constexpr size_t kSilverAt = 80;
constexpr size_t kQueryReplyWords = 8;
constexpr size_t kChallengeReplyWords = 6;
constexpr int kTransferTake = 1;
constexpr int kTransferDeposit = 2;

} // namespace

// Looks up the account or creates it; references stay valid because std::map never moves its
// elements.
CSafeBoxHandler::Account& CSafeBoxHandler::AccountOf(int userId) {
    const auto found = m_accounts.find(userId);
    if (found != m_accounts.end())
        return found->second;
    Account& account = m_accounts[userId];
    account.box = m_answers.startSilver;
    return account;
}

void CSafeBoxHandler::OnRequest(CTestServer& server, ServerClient& client, const ServerRequest& request,
                                ServerReply& reply) {
    const int userId = payload::Word(request.data, kUserAt);
    switch (request.code) {
    case kReqSafeBoxQuery: {
        const Account& account = AccountOf(userId);
        payload::PutWord(reply.data, 0, userId);
        payload::PutWord(reply.data, 4, account.box);
        // The open reply is 8 words (32 bytes): the user, the box amount, then zeros.
        payload::PadTo(reply.data, 4 * kQueryReplyWords);
        server.Log().Line("SAFEBOX client=%d user=%d op=open box=%d", client.id, userId, account.box);
        return;
    }
    case kReqProtectChallenge:
        if (!m_answers.protect) {
            reply.code = kReplyNoProtection;
            server.Log().Line("SAFEBOX client=%d user=%d op=challenge protect=0", client.id, userId);
            return;
        }
        payload::PutWord(reply.data, 0, userId);
        payload::PutWord(reply.data, 4, m_answers.challenge);
        payload::PadTo(reply.data, 4 * kChallengeReplyWords);
        server.Log().Line("SAFEBOX client=%d user=%d op=challenge challenge=%d", client.id, userId,
                          m_answers.challenge);
        return;
    case kReqTakeSilver:
    case kReqDepositSilver:
        Move(server, client, request, reply, request.code == kReqTakeSilver);
        return;
    default:
        return;
    }
}

void CSafeBoxHandler::Move(CTestServer& server, ServerClient& client, const ServerRequest& request,
                           ServerReply& reply, bool take) {
    const int userId = payload::Word(request.data, kUserAt);
    const int amount = payload::Word(request.data, kAmountAt);
    const int answer = payload::Word(request.data, kAnswerAt);
    Account& account = AccountOf(userId);
    if (!account.carriedKnown) {
        account.carried = payload::Word(request.data, kSilverAt);
        account.carriedKnown = true;
    }
    const int available = take ? account.box : account.carried;
    // Checked in order: with protection on, a take with the wrong answer fails before the amount
    // is looked at. Otherwise an amount of 0 or less, or more than the source holds, fails.
    if (take && m_answers.protect && answer != m_answers.answer)
        reply.code = kReplyWrongAnswer;
    else if (amount <= 0 || amount > available)
        reply.code = kReplyNotEnough;
    // The reply starts as code 10, which equals kReplyOk, so only a request that passed both
    // checks moves silver. For example, box 100000 and take 500 gives box 99500, and carried rises
    // by 500.
    if (reply.code == kReplyOk) {
        account.box += take ? -amount : amount;
        account.carried += take ? amount : -amount;
    }
    server.Log().Line("SAFEBOX client=%d user=%d op=%s amount=%d answer=%d result=%u box=%d carried=%d", client.id,
                      userId, take ? "take" : "deposit", amount, answer, reply.code, account.box, account.carried);
    if (reply.code != kReplyOk)
        return;
    // Everyone at the table sees the move.
    std::string transfer;
    // Six words (24 bytes): the user, the chair from the request, 1 for a take or 2 for a deposit,
    // the amount, the carried silver after the move, and a zero.
    payload::PutWord(transfer, 0, userId);
    payload::PutWord(transfer, 4, payload::Word(request.data, kChairAt));
    payload::PutWord(transfer, 8, take ? kTransferTake : kTransferDeposit);
    payload::PutWord(transfer, 12, amount);
    payload::PutWord(transfer, 16, account.carried);
    payload::PutWord(transfer, 20, 0);
    server.PushToTable(payload::Word(request.data, kRoomAt), payload::Word(request.data, kTableAt),
                       kNotifySafeBoxTransfer, transfer);
}

void InstallSafeBoxHandler(CTestServer& server, const SafeBoxAnswers& answers) {
    const auto handler = std::make_shared<CSafeBoxHandler>(answers);
    for (const DWORD code : {kReqSafeBoxQuery, kReqTakeSilver, kReqDepositSilver, kReqProtectChallenge})
        server.SetHandler(code, handler);
}
