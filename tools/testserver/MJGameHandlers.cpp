/*
 * Connects the test server's request handlers to one mahjong table object per room and table. Game
 * request codes go to a shared handler that forwards to CMJGameHost::OnRequest. That method calls
 * the matching table action and writes the table's reply words into the server reply. The
 * platform's enter, re-sync and start-notice handlers are wrapped so that the platform answer
 * comes first and the host's step follows. A seat map records which client holds each chair, where
 * 0 stands for a robot. Table notifications are pushed only to chairs that have a client, and a
 * closed connection frees its chair.
 */
#include "tools/testserver/MJGameHandlers.h"

#include <algorithm>

#include "rules/MJTable.h"
#include "tools/testserver/GameCodes.h"
#include "tools/testserver/Payload.h"
#include "tools/testserver/PlatformCodes.h"
#include "tools/testserver/TestServer.h"

using namespace gamecode;
using mjserver::CMJServerTable;

namespace {

// The discard body's tile words: a count at word 25, the tiles from word 26,
// at most 64 of them (the client's block).
constexpr size_t kDiscardCountOffset = 100;
// These are byte offsets: word 25 times 4 gives 100, and word 26 times 4 gives 104.
constexpr size_t kDiscardTilesOffset = 104;
constexpr int kMaxDiscardTiles = 64;

// InstallGameHandlers gives every code in this list the same GameHandler. Every one of them is
// named in gamecode::Name, so OnRequest never turns one down as foreign.
const DWORD kGameRequests[] = {
    kReqDraw,    kReqPass,        kReqPengCall,         kReqGangCall,      kReqChiCall,  kReqPengMeld,
    kReqChiMeld, kReqExposedKong, kReqConcealedKong,    kReqAddedKong,     kReqFlower,   kReqHu,
    kReqDiscard, kReqLookAtCards, kReqLookOnPermission, kReqTimeoutReport, kReqPresence, kReq229505};

class GameHandler : public IRequestHandler {
public:
    explicit GameHandler(std::shared_ptr<CMJGameHost> host) : m_host(std::move(host)) {}
    void OnRequest(CTestServer&, ServerClient& client, const ServerRequest& request,
                   ServerReply& reply) override {
        // The bool from OnRequest is not used here; the reply has been filled by the time it
        // returns.
        m_host->OnRequest(client, request, reply);
    }

private:
    std::shared_ptr<CMJGameHost> m_host;
};

// A platform handler followed by the host's step.
class WrappedHandler : public IRequestHandler {
public:
    using After = void (CMJGameHost::*)(ServerClient&, ServerReply&);
    WrappedHandler(std::shared_ptr<IRequestHandler> inner, std::shared_ptr<CMJGameHost> host, After after)
        : m_inner(std::move(inner)), m_host(std::move(host)), m_after(after) {}
    void OnRequest(CTestServer& server, ServerClient& client, const ServerRequest& request,
                   ServerReply& reply) override {
        // No platform handler may have been installed for the code. The host's step then runs on
        // the reply as it was handed in.
        if (m_inner)
            m_inner->OnRequest(server, client, request, reply);
        (m_host.get()->*m_after)(client, reply);
    }

private:
    std::shared_ptr<IRequestHandler> m_inner;
    std::shared_ptr<CMJGameHost> m_host;
    After m_after;
};

} // namespace

CMJGameHost::CMJGameHost(CTestServer& server, const mjserver::TableOptions& defaults)
    : m_server(server), m_defaults(defaults) {}

CMJServerTable* CMJGameHost::Table(int room, int table) {
    if (room < 0 || table < 0)
        return nullptr;
    const auto key = std::make_pair(room, table);
    // operator[] makes an empty slot on the first use of a room and table pair. The table is built
    // here, and its seat row is set to all zeros, so robots hold every chair.
    auto& slot = m_tables[key];
    if (!slot) {
        mjserver::TableOptions options = m_defaults;
        options.room = room;
        options.table = table;
        mjserver::TableOutput output;
        // The table's callbacks capture this host, so the host must outlive its tables; it owns
        // them through m_tables. Delayed tasks run on the server's timer, and the server reference
        // passed in is ignored.
        output.notify = [this, room, table](int chair, DWORD code, const std::string& data) {
            Notify(room, table, chair, code, data);
        };
        output.log = [this](const std::string& line) { m_server.Log().Line("%s", line.c_str()); };
        output.after = [this](DWORD delay, std::function<void()> task) {
            m_server.After(delay, [task = std::move(task)](CTestServer&) { task(); });
        };
        slot = std::make_unique<CMJServerTable>(options, std::move(output));
        m_seats[key].fill(0);
        m_server.Log().Line("GAME TABLE room=%d table=%d", room, table);
    }
    return slot.get();
}

CMJServerTable* CMJGameHost::TableOf(const ServerClient& client) {
    // A client counts as at a table only after entering and with a chair from 0 to kChairs - 1.
    if (!client.entered || client.chair < 0 || client.chair >= mjserver::kChairs)
        return nullptr;
    return Table(client.room, client.table);
}

void CMJGameHost::Notify(int room, int table, int chair, DWORD code, const std::string& data) {
    const auto seats = m_seats.find(std::make_pair(room, table));
    if (seats == m_seats.end() || chair < 0 || chair >= mjserver::kChairs || seats->second[chair] == 0)
        return;
    const int client = seats->second[chair];
    const char* name = Name(code);
    m_server.Log().Line("GAME NOTIFY client=%d chair=%d code=%u name=%s length=%zu", client, chair, code,
                        name ? name : "?", data.size());
    m_server.Push(client, code, data);
}

void CMJGameHost::AfterEnter(ServerClient& client, ServerReply& reply) {
    // The host steps in only when the platform reply says the client entered. Any other reply code
    // is left as the platform wrote it.
    CMJServerTable* table = reply.code == kReplyEntered ? TableOf(client) : nullptr;
    if (!table)
        return;
    auto& seats = m_seats[std::make_pair(client.room, client.table)];
    seats[client.chair] = client.id;
    table->SetPlayer(client.chair, client.userId, false);
    // Game data in the reply tells the client it entered a running game;
    // at a table that is not playing it gets none and shows its start button.
    if (table->Playing())
        reply.data = table->StateArea(client.chair);
    else
        reply.data.clear();
}

void CMJGameHost::AfterResync(ServerClient& client, ServerReply& reply) {
    // Unlike AfterEnter, re-sync leaves the platform's data in place when the table is not
    // playing.
    if (CMJServerTable* table = TableOf(client); table && table->Playing())
        reply.data = table->StateArea(client.chair);
}

void CMJGameHost::AfterStartNotice(ServerClient& client, ServerReply&) {
    if (CMJServerTable* table = TableOf(client))
        table->Ready(client.chair);
}

void CMJGameHost::OnClose(const ServerClient& client) {
    const auto seats = m_seats.find(std::make_pair(client.room, client.table));
    // The stored id must match the closing client. A chair taken since by another connection
    // therefore keeps its holder, and its table gets no PlayerLeft.
    if (seats == m_seats.end() || client.chair < 0 || client.chair >= mjserver::kChairs ||
        seats->second[client.chair] != client.id)
        return;
    seats->second[client.chair] = 0;
    if (CMJServerTable* table = Table(client.room, client.table))
        table->PlayerLeft(client.chair);
}

bool CMJGameHost::OnRequest(ServerClient& client, const ServerRequest& request, ServerReply& reply) {
    const char* name = Name(request.code);
    // Codes outside the game return before any log line or reply change.
    if (!name)
        return false;
    m_server.Log().Line("GAME REQUEST client=%d chair=%d code=%u name=%s", client.id, client.chair,
                        request.code, name);
    // The reply starts as refused, so a client that is not at a table gets kReplyRefused with the
    // platform's data left as it was.
    reply.code = kReplyRefused;
    CMJServerTable* table = TableOf(client);
    if (!table) {
        m_server.Log().Line("GAME REFUSED client=%d what=\"not at a table\"", client.id);
        return true;
    }
    const int chair = client.chair;
    // Word n is the 32-bit value at byte 4n of the request.
    auto word = [&request](int n) { return payload::Word(request.data, 4 * static_cast<size_t>(n)); };
    // Requests for another chair are its robot's to play: refused.
    const bool ownChair = request.data.size() < 16 || word(3) == chair;
    int32_t tiles[3] = {word(6), word(7), word(8)};
    mjserver::TableReply answer;
    answer.code = kReplyDone;
    switch (request.code) {
    case kReqDraw:
        if (ownChair)
            answer = table->Draw(chair);
        else
            answer.code = kReplyRefused;
        break;
    case kReqDiscard: {
        // The count is clamped to 0..64, but only the first tile is played. It also needs at least
        // 108 bytes, which is 104 + 4.
        const int count = std::clamp(payload::Word(request.data, kDiscardCountOffset), 0, kMaxDiscardTiles);
        if (ownChair && count >= 1 && request.data.size() >= kDiscardTilesOffset + 4)
            answer = table->Discard(chair, payload::Word(request.data, kDiscardTilesOffset));
        else
            answer.code = kReplyRefused;
        break;
    }
    case kReqPass:
        answer = table->Pass(chair);
        break;
    case kReqPengCall:
    case kReqPengMeld:
        // Peng and chi use only words 6 and 7; the third tile is set to -1.
        tiles[2] = -1;
        // The call code passes true and the meld code passes false, so one table method serves
        // both steps.
        answer = table->ClaimDiscard(chair, CMJServerTable::kPeng, tiles, request.code == kReqPengCall);
        break;
    case kReqChiCall:
    case kReqChiMeld:
        tiles[2] = -1;
        answer = table->ClaimDiscard(chair, CMJServerTable::kChi, tiles, request.code == kReqChiCall);
        break;
    case kReqGangCall:
        // Word 9 equal to 2 makes this an added-kong call on the tile in word 5. Any other value
        // is a kong claim on the discard with words 6 to 8.
        if (word(9) == 2)
            answer = table->AddedKongCall(chair, word(5));
        else
            answer = table->ClaimDiscard(chair, CMJServerTable::kKong, tiles, true);
        break;
    case kReqExposedKong:
        answer = table->ClaimDiscard(chair, CMJServerTable::kKong, tiles, false);
        break;
    case kReqConcealedKong:
        answer = table->ConcealedKong(chair, word(5));
        break;
    case kReqAddedKong:
        answer = table->AddedKong(chair, word(5));
        break;
    case kReqFlower:
        answer = table->Flower(chair, word(4));
        break;
    case kReqHu: {
        const int how = word(6);
        // A "how" of 2 means self-drawn and 4 means robbing a kong; any other value, such as 0, is
        // a win on a discard.
        answer = table->Hu(chair, how == 2   ? mj::kHowSelfDrawn
                                  : how == 4 ? mj::kHowRobbing
                                             : mj::kHowDiscard);
        break;
    }
    // The table's result is not read here. The client gets kReplyDone with no data, and so does a
    // presence request whose word 4 is not 1.
    case kReqTimeoutReport:
        table->TimeoutReport(chair);
        break;
    case kReqPresence:
        if (word(4) == 1)
            table->PlayerBack(chair);
        break;
    default: // looking on and the rest: accepted, nothing to play
        break;
    }
    // Each table word goes at byte 4i, so three words make 12 bytes of reply data.
    reply.code = answer.code;
    reply.data.clear();
    for (size_t i = 0; i < answer.words.size(); ++i)
        payload::PutWord(reply.data, 4 * i, answer.words[i]);
    m_server.Log().Line("GAME REPLY client=%d code=%u name=%s answer=%u", client.id, request.code, name,
                        answer.code);
    return true;
}

// The platform handlers must be installed first, because the enter, re-sync and start-notice
// handlers that are current at this call are the ones wrapped.
std::shared_ptr<CMJGameHost> InstallGameHandlers(CTestServer& server,
                                                 const mjserver::TableOptions& defaults) {
    auto host = std::make_shared<CMJGameHost>(server, defaults);
    auto game = std::make_shared<GameHandler>(host);
    for (const DWORD code : kGameRequests)
        server.SetHandler(code, game);
    server.SetHandler(kReqEnter, std::make_shared<WrappedHandler>(server.Handler(kReqEnter), host,
                                                                  &CMJGameHost::AfterEnter));
    server.SetHandler(kReqResync, std::make_shared<WrappedHandler>(server.Handler(kReqResync), host,
                                                                   &CMJGameHost::AfterResync));
    server.SetHandler(kReqStartNotice, std::make_shared<WrappedHandler>(server.Handler(kReqStartNotice), host,
                                                                        &CMJGameHost::AfterStartNotice));
    // The close hook holds a shared_ptr, which keeps the host alive for as long as the server
    // keeps the hook.
    server.SetCloseHook([host](CTestServer&, const ServerClient& client) { host->OnClose(client); });
    return host;
}
