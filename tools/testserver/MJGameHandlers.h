#pragma once
// The game's side of the test server: a mahjong table for each room and
// table that a client enters, with robots in the chairs no client holds. The
// handlers answer the game's requests through the table, fill the state area
// of the enter and re-sync replies from it, take the start notices, and turn
// a closed connection into a robot at its chair. Every request and
// notification of the game is logged by name ("GAME ...").

#include <array>
#include <map>
#include <memory>
#include <utility>

#include "tools/testserver/MJServerTable.h"
#include "tools/testserver/RequestHandler.h"

class CMJGameHost {
public:
    CMJGameHost(CTestServer& server, const mjserver::TableOptions& defaults);
    CMJGameHost(const CMJGameHost&) = delete;
    CMJGameHost& operator=(const CMJGameHost&) = delete;

    // The table of a room and table number, made on first use (null for a
    // negative number).
    mjserver::CMJServerTable* Table(int room, int table);
    // Answers one request of a client; FALSE when the code is not the game's.
    bool OnRequest(ServerClient& client, const ServerRequest& request, ServerReply& reply);
    // The wrapped platform answers: the enter and re-sync replies, the start notice, the close.
    void AfterEnter(ServerClient& client, ServerReply& reply);
    void AfterResync(ServerClient& client, ServerReply& reply);
    void AfterStartNotice(ServerClient& client, ServerReply& reply);
    void OnClose(const ServerClient& client);

private:
    mjserver::CMJServerTable* TableOf(const ServerClient& client);
    void Notify(int room, int table, int chair, DWORD code, const std::string& data);

    CTestServer& m_server;
    mjserver::TableOptions m_defaults;
    std::map<std::pair<int, int>, std::unique_ptr<mjserver::CMJServerTable>> m_tables;
    // The client id at each chair of each table (0: a robot plays it).
    std::map<std::pair<int, int>, std::array<int, mjserver::kChairs>> m_seats;
};

// Makes the host, registers its handlers (wrapping the enter, re-sync and
// start-notice handlers already installed) and the close hook.
std::shared_ptr<CMJGameHost> InstallGameHandlers(CTestServer& server, const mjserver::TableOptions& defaults);
