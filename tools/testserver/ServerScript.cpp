/*
 * Parses a line-based script into answers, safe-box settings, fixed replies and scheduled actions,
 * then installs them on a server. Parse splits each line into words, ParseLine applies one command
 * to the script, and ParseAction builds the actions used by at and after lines. Install puts in
 * the platform and safe-box handlers first, then wraps each scripted code in a ScriptHandler
 * around the handler already there. It also schedules timed actions from each client's greeting.
 * RunScriptAction later turns an action into a push, a flood or a disconnect for one client,
 * looked up by id.
 */
#include "tools/testserver/ServerScript.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/testserver/Payload.h"
#include "tools/testserver/PlatformCodes.h"
#include "tools/testserver/TestServer.h"

namespace {

// The largest payload of a flood's messages.
constexpr int kMaxFloodPayload = 1 << 20;

struct Word {
    std::string text;
    bool quoted = false;
};

// Splits on spaces, tabs and carriage returns; a # outside quotes ends the line, and an unquoted
// word is never empty. Inside quotes, \n and \r become control bytes and any other escaped
// character stands for itself, so \" puts a quote in the text.
bool SplitWords(const std::string& line, std::vector<Word>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        Word word;
        if (c == '"') {
            word.quoted = true;
            for (++i;; ++i) {
                // Reaching the end of the line inside quotes fails the whole line.
                if (i >= line.size()) {
                    error = "text without its closing quote";
                    return false;
                }
                if (line[i] == '"')
                    break;
                if (line[i] == '\\' && i + 1 < line.size()) {
                    const char escaped = line[++i];
                    word.text += escaped == 'r' ? '\r' : escaped == 'n' ? '\n' : escaped;
                } else {
                    word.text += line[i];
                }
            }
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word.text += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

// Only unquoted words count. Base 0 lets strtoll take 0x hex and 0-prefixed octal, so "0x10" is 16
// and "010" is 8. The whole word must be used and lie within low to high, and errno is cleared
// first so that an out-of-range value is caught.
bool Number(const Word& word, long long low, long long high, long long& value) {
    if (word.quoted || word.text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(word.text.c_str(), &end, 0);
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

// Payload items from words[from]: numbers (32-bit words), "texts" (with their
// zero) and @offsets (zeros up to the offset).
bool ParsePayload(const std::vector<Word>& words, size_t from, std::string& data, std::string& error) {
    // Items are appended at the current end of data, so their order gives their offsets: 1 @16
    // "hi" writes a word at 0, zeros up to 16, and hi with its zero at 16, 19 bytes in all.
    for (size_t i = from; i < words.size(); ++i) {
        const Word& word = words[i];
        long long value = 0;
        if (word.quoted) {
            payload::PutText(data, data.size(), word.text);
        } else if (word.text[0] == '@') {
            // An @ offset may not lie behind what is already written, nor above 1 << 20.
            if (!Number(Word{word.text.substr(1)}, 0, 1 << 20, value) || static_cast<size_t>(value) < data.size()) {
                error = "bad offset " + word.text;
                return false;
            }
            payload::PadTo(data, static_cast<size_t>(value));
        } else if (Number(word, INT32_MIN, UINT32_MAX, value)) {
            payload::PutWord(data, data.size(), static_cast<int32_t>(static_cast<uint32_t>(value)));
        } else {
            error = "bad payload item " + word.text;
            return false;
        }
    }
    return true;
}

// An action from words[from]: its name, its numbers and its text.
bool ParseAction(const std::vector<Word>& words, size_t from, ScriptAction& action, std::string& error) {
    // Each kind takes a fixed count of numbers, may take up to optional more, and may take a text,
    // which is always the last word.
    static const struct {
        const char* name;
        ScriptAction::Kind kind;
        size_t numbers;
        bool text;
        size_t optional = 0; // numbers that may follow the others
    } kinds[] = {
        {"chat", ScriptAction::Chat, 1, true, 1},   {"system", ScriptAction::System, 2, true},
        {"call", ScriptAction::Call, 3, false},     {"score", ScriptAction::Score, 4, true},
        {"notice", ScriptAction::Notice, 0, true},  {"end", ScriptAction::End, 0, true},
        {"flood", ScriptAction::Flood, 2, false},   {"disconnect", ScriptAction::Disconnect, 0, false},
    };
    if (from >= words.size()) {
        error = "missing action";
        return false;
    }
    const std::string& name = words[from].text;
    long long value = 0;
    // push is handled on its own: a code from 0 to UINT32_MAX, then payload items as ParsePayload
    // reads them.
    if (name == "push") {
        if (from + 1 >= words.size() || !Number(words[from + 1], 0, UINT32_MAX, value)) {
            error = "push needs a code";
            return false;
        }
        action.kind = ScriptAction::Push;
        action.code = static_cast<DWORD>(value);
        return ParsePayload(words, from + 2, action.data, error);
    }
    for (const auto& kind : kinds) {
        if (name != kind.name)
            continue;
        action.kind = kind.kind;
        // after counts the words past the name, and given is what is left for numbers once the
        // text is set aside. chat 10001 "hi" gives after 2 and given 1; chat 10001 2 "hi" gives
        // given 2, where the 2 is the optional chair.
        const size_t after = words.size() - from - 1;
        const size_t texts = kind.text ? 1 : 0;
        const size_t given = after >= texts ? after - texts : 0;
        if (after < texts || given < kind.numbers || given > kind.numbers + kind.optional) {
            error = name + " needs " + std::to_string(kind.numbers) + " numbers" + (kind.text ? " and a text" : "");
            return false;
        }
        for (size_t i = 0; i < given; ++i) {
            if (!Number(words[from + 1 + i], INT32_MIN, INT32_MAX, value)) {
                error = "bad number " + words[from + 1 + i].text;
                return false;
            }
            action.numbers.push_back(static_cast<int>(value));
        }
        // The text is the last word, whether or not it was quoted.
        if (kind.text)
            action.text = words.back().text;
        // Checked after the numbers are parsed, because it needs both of them.
        if (action.kind == ScriptAction::Flood && (action.numbers[0] < 0 || action.numbers[1] < 0 ||
                                                    action.numbers[1] > kMaxFloodPayload)) {
            error = "flood needs a code and a payload of 0 to " + std::to_string(kMaxFloodPayload) + " bytes";
            return false;
        }
        return true;
    }
    error = "unknown action " + name;
    return false;
}

bool ParseLine(const std::vector<Word>& words, ServerScript& script, std::string& error) {
    const std::string& command = words[0].text;
    long long a = 0, b = 0;
    if (command == "version") {
        if (words.size() != 3 || !Number(words[1], INT32_MIN, INT32_MAX, a) ||
            !Number(words[2], INT32_MIN, INT32_MAX, b)) {
            error = "version needs a major and a minor number";
            return false;
        }
        script.answers.versionMajor = static_cast<int>(a);
        script.answers.versionMinor = static_cast<int>(b);
        return true;
    }
    if (command == "gamedata") {
        script.answers.gameData.clear();
        return ParsePayload(words, 1, script.answers.gameData, error);
    }
    if (command == "options") {
        if (words.size() != 2 || !Number(words[1], INT32_MIN, UINT32_MAX, a)) {
            error = "options needs a number";
            return false;
        }
        script.answers.optionBits = static_cast<int>(static_cast<uint32_t>(a));
        return true;
    }
    if (command == "safebox") {
        if (words.size() != 2 || !Number(words[1], INT32_MIN, INT32_MAX, a)) {
            error = "safebox needs the starting silver";
            return false;
        }
        script.safeBox.startSilver = static_cast<int>(a);
        return true;
    }
    if (command == "protect") {
        if (words.size() == 2 && words[1].text == "off" && !words[1].quoted) {
            script.safeBox.protect = false;
            return true;
        }
        if (words.size() != 3 || !Number(words[1], INT32_MIN, INT32_MAX, a) ||
            !Number(words[2], INT32_MIN, INT32_MAX, b)) {
            error = "protect needs a challenge and its answer, or off";
            return false;
        }
        script.safeBox.protect = true;
        script.safeBox.challenge = static_cast<int>(a);
        script.safeBox.answer = static_cast<int>(b);
        return true;
    }
    // claimthink takes 0 to 9000 milliseconds. A third word, all, also sets robotsAlwaysThink; any
    // other third word fails.
    if (command == "claimthink") {
        const bool all = words.size() == 3 && words[2].text == "all" && !words[2].quoted;
        if ((words.size() != 2 && !all) || !Number(words[1], 0, 9000, a)) {
            error = "claimthink needs milliseconds, 0 to 9000, and may end with all";
            return false;
        }
        script.robotClaimMs = static_cast<int>(a);
        script.robotsAlwaysThink = all;
        return true;
    }
    // reply stores a full reply with its code and payload; noreply stores one with send false, so
    // the client gets nothing. A later line for the same request code replaces the earlier one.
    if (command == "reply" || command == "noreply") {
        const size_t need = command == "reply" ? 3 : 2;
        if (words.size() < need || !Number(words[1], 0, UINT32_MAX, a) ||
            (need == 3 && !Number(words[2], 0, UINT32_MAX, b))) {
            error = command == "reply" ? "reply needs a request code and a reply code" : "noreply needs a request code";
            return false;
        }
        ServerReply reply;
        reply.send = command == "reply";
        reply.code = static_cast<DWORD>(b);
        if (reply.send && !ParsePayload(words, 3, reply.data, error))
            return false;
        script.replies[static_cast<DWORD>(a)] = reply;
        return true;
    }
    // at adds an action that runs after each client's greeting with the given delay; after adds an
    // action that runs after each request with the given code.
    if (command == "at" || command == "after") {
        if (words.size() < 3 || !Number(words[1], 0, UINT32_MAX, a)) {
            error = command + " needs a number and an action";
            return false;
        }
        ScriptAction action;
        if (!ParseAction(words, 2, action, error))
            return false;
        if (command == "at")
            script.timed.emplace_back(static_cast<DWORD>(a), action);
        else
            script.afterRequest.emplace(static_cast<DWORD>(a), action);
        return true;
    }
    error = "unknown command " + command;
    return false;
}

// A fixed answer of the script, then the actions that follow the request.
class ScriptHandler : public IRequestHandler {
public:
    // The fixed reply is copied out of the script's replies, so the handler does not refer to that
    // map afterwards.
    ScriptHandler(std::shared_ptr<IRequestHandler> inner, const ServerReply* fixed, std::vector<ScriptAction> after)
        : m_inner(std::move(inner)), m_after(std::move(after)) {
        if (fixed) {
            m_hasFixed = true;
            m_fixed = *fixed;
        }
    }
    void OnRequest(CTestServer& server, ServerClient& client, const ServerRequest& request,
                   ServerReply& reply) override {
        // A fixed reply replaces the whole reply, send flag included, and the inner handler is not
        // called at all, so its side effects, such as a safe-box move or an enter's client fields,
        // are skipped as well.
        if (m_hasFixed)
            reply = m_fixed;
        else if (m_inner)
            m_inner->OnRequest(server, client, request, reply);
        // The actions wait for the next round, so that the reply goes first.
        const int id = client.id;
        for (const ScriptAction& action : m_after)
            server.After(0, [id, action](CTestServer& s) { RunScriptAction(s, id, action); });
    }

private:
    std::shared_ptr<IRequestHandler> m_inner;
    bool m_hasFixed = false;
    ServerReply m_fixed;
    std::vector<ScriptAction> m_after;
};

// The payload of a flood's messages: the bytes 0, 1, ... 255 over and over.
std::string FloodPayload(int length) {
    // A length of 300 gives bytes 0 to 255, then 0 to 43.
    std::string data(static_cast<size_t>(length), '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i & 0xFF);
    return data;
}

} // namespace

// Lines are numbered from 1 for the error message, and blank or comment-only lines give no words
// and are skipped. The first bad line stops parsing, but the lines before it have already changed
// the script.
bool ServerScript::Parse(const std::string& text, ServerScript& script, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::vector<Word> words;
        std::string what;
        if (!SplitWords(line, words, what) || (!words.empty() && !ParseLine(words, script, what))) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        }
    }
    return true;
}

bool ServerScript::Load(const std::string& path, ServerScript& script, std::string& error) {
    // The file is read whole in binary mode, so line endings stay as written; SplitWords treats a
    // trailing carriage return outside quotes as white space.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), script, error);
}

void ServerScript::Install(CTestServer& server) const {
    // The defaults go in first, so server.Handler(code) below returns them as the inner handler of
    // each scripted code.
    InstallPlatformHandlers(server, answers);
    InstallSafeBoxHandler(server, safeBox);
    std::map<DWORD, std::vector<ScriptAction>> after;
    for (const auto& [code, action] : afterRequest)
        after[code].push_back(action);
    // Takes the union of reply codes and after codes, so each code is wrapped once even when it
    // has both.
    std::map<DWORD, bool> codes;
    for (const auto& [code, reply] : replies)
        codes[code] = true;
    for (const auto& [code, actions] : after)
        codes[code] = true;
    for (const auto& [code, unused] : codes) {
        const auto fixed = replies.find(code);
        const auto actions = after.find(code);
        server.SetHandler(code, std::make_shared<ScriptHandler>(
                                    server.Handler(code), fixed == replies.end() ? nullptr : &fixed->second,
                                    actions == after.end() ? std::vector<ScriptAction>() : actions->second));
    }
    // The hook holds its own copy of the timed list, so it does not refer to this script after
    // Install returns.
    const auto timedActions = timed;
    server.SetGreetingHook([timedActions](CTestServer& s, ServerClient& client) {
        const int id = client.id;
        // Copied by an init-capture: clang before 16 cannot capture a structured binding.
        for (const auto& [delay, action] : timedActions)
            s.After(delay, [id, action = action](CTestServer& t) { RunScriptAction(t, id, action); });
    });
}

void RunScriptAction(CTestServer& server, int clientId, const ScriptAction& action) {
    const ServerClient* client = server.FindClient(clientId);
    if (!client) {
        server.Log().Line("SKIP client=%d what=\"client gone\"", clientId);
        return;
    }
    // ParseAction checked the counts of numbers, so the indexes here are in range; chat's chair is
    // optional, and -1 means the client's own.
    const std::vector<int>& n = action.numbers;
    switch (action.kind) {
    case ScriptAction::Push:
        server.Push(clientId, action.code, action.data);
        break;
    case ScriptAction::Chat:
        server.Push(clientId, kNotifyChat,
                    notify::Chat(*client, n[0], action.text, n.size() > 1 ? n[1] : -1));
        break;
    case ScriptAction::System:
        server.Push(clientId, kNotifySystemText, notify::SystemText(n[0], n[1], action.text));
        break;
    case ScriptAction::Call:
        server.Push(clientId, kNotifyCall, notify::Call(*client, n[0], n[1], n[2]));
        break;
    case ScriptAction::Score:
        server.Push(clientId, kNotifyScores, notify::Score(n[0], n[1], n[2], n[3], action.text));
        break;
    case ScriptAction::Notice:
        server.Push(clientId, kNotifyServerNotice, notify::Notice(action.text));
        break;
    case ScriptAction::End:
        server.Push(clientId, kNotifySessionEnd, notify::SessionEnd(action.text));
        break;
    case ScriptAction::Flood:
        // The flood's code and payload length are its two numbers, which were checked at parse
        // time to be non-negative, with a length of at most 1 << 20.
        server.Flood(clientId, static_cast<DWORD>(n[0]), FloodPayload(n[1]));
        break;
    case ScriptAction::Disconnect:
        server.Disconnect(clientId);
        break;
    }
}
