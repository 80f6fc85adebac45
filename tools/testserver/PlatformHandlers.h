#pragma once
// The default answers to the platform's requests: the version check, enter
// (accepted with a game-data record), the state query and re-sync, chat and
// calls passed on to the table, leaving; and the notification payloads that
// the server pushes (chat, system text, call, scores, notice, session end).

#include <memory>
#include <string>

#include "tools/testserver/PlatformCodes.h"
#include "tools/testserver/RequestHandler.h"

struct PlatformAnswers {
    int versionMajor = 14;
    int versionMinor = 0;
    // The game data of the enter and re-sync replies.
    std::string gameData = std::string(kGameDataSize, '\0');
    // Word 0 of the state query's reply: the table's option bits.
    int optionBits = 0;
};

// Registers a handler for each platform request that the server answers by
// default, and a fallback that answers 10 to every other code.
void InstallPlatformHandlers(CTestServer& server, const PlatformAnswers& answers);

// Notification payloads; the sender's room, table and chair are the client's
// (a chat line names its sender's chair; -1: the client's).
namespace notify {
std::string Chat(const ServerClient& to, int userId, const std::string& text, int chair = -1);
std::string SystemText(int kind, int userId, const std::string& text);
std::string Call(const ServerClient& to, int userId, int calledId, int calledChair);
std::string Score(int userId, int score, int silver, int level, const std::string& levelText);
std::string Notice(const std::string& text);
std::string SessionEnd(const std::string& text);
} // namespace notify
