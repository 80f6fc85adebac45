#pragma once
// The test server's script: a small text file that changes the default
// answers and schedules pushes (README "Test game server" gives the format).
// One command a line; '#' starts a comment; words are separated by blanks and
// a double-quoted word may hold blanks (\" \\ \r \n inside).

#include <map>
#include <string>
#include <vector>

#include "tools/testserver/PlatformHandlers.h"
#include "tools/testserver/SafeBoxHandler.h"

class CTestServer;

// A push of the script (or a disconnect), sent to one client.
struct ScriptAction {
    enum Kind { Push, Chat, System, Call, Score, Notice, End, Flood, Disconnect };
    Kind kind = Push;
    DWORD code = 0;           // Push
    std::vector<int> numbers; // the command's numbers, in order
    std::string text;         // the command's text
    std::string data;         // Push: the payload
};

struct ServerScript {
    PlatformAnswers answers;
    SafeBoxAnswers safeBox;
    // Fixed answers that replace the default handler of a request code.
    std::map<DWORD, ServerReply> replies;
    // Actions after each client's greeting: (delay in ms, action).
    std::vector<std::pair<DWORD, ScriptAction>> timed;
    // Actions right after the answer to a request code.
    std::multimap<DWORD, ScriptAction> afterRequest;
    // With --table: how long a robot offered a discard or the robbing of an
    // added kong thinks before it answers; -1: the table's default (at once).
    int robotClaimMs = -1;
    // "claimthink MS all": they also think over a discard only a player may
    // claim.
    bool robotsAlwaysThink = false;

    // FALSE with "line N: what" in the error for a line it cannot read.
    static bool Parse(const std::string& text, ServerScript& script, std::string& error);
    static bool Load(const std::string& path, ServerScript& script, std::string& error);

    // Installs the default handlers with the script's answers, its fixed
    // answers and its pushes.
    void Install(CTestServer& server) const;
};

// Runs one action for the client; logs and skips it when the client is gone.
void RunScriptAction(CTestServer& server, int clientId, const ScriptAction& action);
