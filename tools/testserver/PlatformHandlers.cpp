/*
 * Gives the default answers to the platform's requests as plain functions, each wrapped in a
 * FunctionHandler with its own copy of PlatformAnswers, and builds the notification payloads that
 * are pushed to clients. Enter records the client's user, room, table and chair, so later table
 * pushes reach it. Chat and call requests are passed on to the table named in the request's
 * header, and leave clears the entered flag. A code without its own entry gets the fallback, which
 * leaves the reply as code 10 with no data.
 */
#include "tools/testserver/PlatformHandlers.h"

#include "tools/testserver/Payload.h"
#include "tools/testserver/PlatformCodes.h"
#include "tools/testserver/TestServer.h"

namespace {

// A handler made of a function, for the small answers below.
class FunctionHandler : public IRequestHandler {
public:
    using Function = void (*)(const PlatformAnswers&, CTestServer&, ServerClient&, const ServerRequest&, ServerReply&);
    // The answers are copied, so changing the caller's PlatformAnswers after install does not
    // affect this handler.
    FunctionHandler(const PlatformAnswers& answers, Function function) : m_answers(answers), m_function(function) {}
    void OnRequest(CTestServer& server, ServerClient& client, const ServerRequest& request,
                   ServerReply& reply) override {
        m_function(m_answers, server, client, request, reply);
    }

private:
    PlatformAnswers m_answers;
    Function m_function;
};

void AnswerVersion(const PlatformAnswers& answers, CTestServer&, ServerClient&, const ServerRequest&,
                   ServerReply& reply) {
    // The reply holds the major and minor version words and is padded to 7 words (28 bytes).
    payload::PutWord(reply.data, 0, answers.versionMajor);
    payload::PutWord(reply.data, 4, answers.versionMinor);
    payload::PadTo(reply.data, 7 * 4);
}

void AnswerEnter(const PlatformAnswers& answers, CTestServer&, ServerClient& client, const ServerRequest& request,
                 ServerReply& reply) {
    // Reads user, room, table and chair from words 0, 12, 16 and 20 of part 1 of the enter
    // request.
    client.userId = payload::Word(request.data, 0);
    client.room = payload::Word(request.data, 12);
    client.table = payload::Word(request.data, 16);
    client.chair = payload::Word(request.data, 20);
    client.entered = true;
    reply.code = kReplyEntered;
    // The whole game-data record becomes the reply: 6712 zero bytes unless the script replaced it.
    reply.data = answers.gameData;
}

void AnswerStateQuery(const PlatformAnswers& answers, CTestServer&, ServerClient&, const ServerRequest&,
                      ServerReply& reply) {
    // The option bits go in word 0, and the reply is padded to 4 words (16 bytes).
    payload::PutWord(reply.data, 0, answers.optionBits);
    payload::PadTo(reply.data, 16);
}

void AnswerResync(const PlatformAnswers& answers, CTestServer&, ServerClient&, const ServerRequest&,
                  ServerReply& reply) {
    reply.data = answers.gameData;
}

// Chat goes to everyone at the sender's table; the ordinary chat request's
// sender writes its own line, so only the quiet one comes back to the sender.
void PassChat(const PlatformAnswers&, CTestServer& server, ServerClient& client, const ServerRequest& request,
              ServerReply&) {
    const int except = request.code == kReqChat ? client.id : 0;
    // Room and table come from the request's header words 4 and 8, not from the client's own
    // fields, and the payload is passed on unchanged.
    server.PushToTable(payload::Word(request.data, 4), payload::Word(request.data, 8), kNotifyChat, request.data,
                       except);
}

// A call goes to the other clients at the table, with the request's layout.
void PassCall(const PlatformAnswers&, CTestServer& server, ServerClient& client, const ServerRequest& request,
              ServerReply&) {
    server.PushToTable(payload::Word(request.data, 4), payload::Word(request.data, 8), kNotifyCall, request.data,
                       client.id);
}

// Any leave is answered with code 10; only the entered flag may change.
void NoteLeave(const PlatformAnswers&, CTestServer&, ServerClient& client, const ServerRequest& request,
               ServerReply&) {
    // Only the player's own leave takes him from the table.
    if (payload::Word(request.data, 16) == 0)
        client.entered = false;
}

void AnswerOk(const PlatformAnswers&, CTestServer&, ServerClient&, const ServerRequest&, ServerReply&) {}

} // namespace

void InstallPlatformHandlers(CTestServer& server, const PlatformAnswers& answers) {
    const struct {
        DWORD code;
        FunctionHandler::Function function;
    } table[] = {
        {kReqVersion, AnswerVersion}, {kReqEnter, AnswerEnter}, {kReqStateQuery, AnswerStateQuery},
        {kReqResync, AnswerResync},   {kReqChat, PassChat},     {kReqChatQuiet, PassChat},
        {kReqCall, PassCall},         {kReqLeave, NoteLeave},   {kReqAskLeave, AnswerOk},
    };
    for (const auto& entry : table)
        server.SetHandler(entry.code, std::make_shared<FunctionHandler>(answers, entry.function));
    // The fallback leaves the reply untouched: code 10, no data, sent only when the client waits.
    server.SetFallbackHandler(std::make_shared<FunctionHandler>(answers, AnswerOk));
}

namespace notify {

namespace {
// The layout shared by chat and call: the sender's user id, then the receiving client's room,
// table and chair.
void PutHeader(std::string& data, const ServerClient& to, int userId) {
    payload::PutWord(data, 0, userId);
    payload::PutWord(data, 4, to.room);
    payload::PutWord(data, 8, to.table);
    payload::PutWord(data, 12, to.chair);
}
} // namespace

std::string Chat(const ServerClient& to, int userId, const std::string& text, int chair) {
    std::string data;
    PutHeader(data, to, userId);
    if (chair >= 0)
        payload::PutWord(data, 12, chair);
    // The text starts at byte 48 and takes at most 80 bytes with its zero, so the payload is
    // always padded to 128 bytes.
    payload::PutText(data, kChatTextOffset, text, kChatSize - kChatTextOffset);
    return data;
}

std::string SystemText(int kind, int userId, const std::string& text) {
    std::string data;
    payload::PutWord(data, 0, userId);
    payload::PutWord(data, 8, kind);
    // Bytes 4 to 7 and 12 to 35 stay zero; the text follows at 36 with no length limit.
    payload::PutText(data, kSystemTextOffset, text);
    return data;
}

std::string Call(const ServerClient& to, int userId, int calledId, int calledChair) {
    std::string data;
    PutHeader(data, to, userId);
    payload::PutWord(data, 16, calledId);
    payload::PutWord(data, 20, calledChair);
    payload::PadTo(data, kCallSize);
    return data;
}

std::string Score(int userId, int score, int silver, int level, const std::string& levelText) {
    std::string data;
    // Word 0 counts the entries, always one here. The single entry starts at byte 20 and fills 52
    // bytes, so the payload is 72 bytes.
    payload::PutWord(data, 0, 1);
    const size_t entry = kScoreEntriesOffset;
    payload::PutWord(data, entry + 0, userId);
    payload::PutWord(data, entry + 8, score);
    payload::PutWord(data, entry + 12, silver);
    payload::PutWord(data, entry + 16, level);
    // The level text is cut to 15 bytes plus its zero.
    payload::PutText(data, entry + 20, levelText, kScoreLevelTextSize);
    payload::PadTo(data, entry + kScoreEntrySize);
    return data;
}

std::string Notice(const std::string& text) {
    std::string data;
    payload::PutText(data, kNoticeTextOffset, text);
    return data;
}

std::string SessionEnd(const std::string& text) {
    std::string data;
    payload::PutText(data, kSessionEndTextOffset, text);
    return data;
}

} // namespace notify
