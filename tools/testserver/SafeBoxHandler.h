#pragma once
// The test server's safe box: per user a safe-box amount and the silver
// carried in the game (taken from the client's first deposit or take), the
// open query, the protection challenge and its answer, deposits and takes.
// Failures answer the codes the client names (not enough silver, a wrong
// answer); the script may replace any answer with its own "reply" line.

#include <map>

#include "tools/testserver/RequestHandler.h"

struct SafeBoxAnswers {
    // What every user's safe box holds at first.
    int startSilver = 100000;
    // Protection on: the challenge given and the answer the take must carry.
    bool protect = true;
    int challenge = 12345678;
    int answer = 4321;
};

// Reply codes of the safe box.
constexpr DWORD kReplyNoProtection = 60000;
constexpr DWORD kReplyNotEnough = 60005;
constexpr DWORD kReplyWrongAnswer = 1011;
// The transfer notification pushed to the table after a move.
constexpr DWORD kNotifySafeBoxTransfer = 211420;

class CSafeBoxHandler : public IRequestHandler {
public:
    explicit CSafeBoxHandler(const SafeBoxAnswers& answers) : m_answers(answers) {}
    void OnRequest(CTestServer& server, ServerClient& client, const ServerRequest& request,
                   ServerReply& reply) override;

private:
    struct Account {
        int box = 0;
        int carried = 0;
        bool carriedKnown = false;
    };
    Account& AccountOf(int userId);
    void Move(CTestServer& server, ServerClient& client, const ServerRequest& request, ServerReply& reply, bool take);

    SafeBoxAnswers m_answers;
    std::map<int, Account> m_accounts;
};

// Registers the handler for the four safe-box requests.
void InstallSafeBoxHandler(CTestServer& server, const SafeBoxAnswers& answers);
