#pragma once
// The client against the test server's table in process: its requests go
// to the server's table, the table's notifications for the own chair reach
// the client's notification sink, robots hold the other chairs. After every
// notification the client's records (the own hand, the own melds, every
// discard row) are compared with the server's table. A test supplies the own
// player's moves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "client/GamePanes.h"
#include "net/LittleEndian.h"
#include "rules/MJTable.h"
#include "rules/QorvTable.h"
#include "rules/TileCoding.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "table/MJGameNotify.h"
#include "table/MJGameRequest.h"
#include "table/TableState.h"
#include "tests/table/NotifyFixture.h"
#include "tests/table/TableRequest.h"
#include "tests/table/TableTestApp.h"
#include "tools/testserver/GameCodes.h"
#include "tools/testserver/MJServerTable.h"
#include "tools/testserver/Payload.h"


namespace tableplay {


using mjserver::CMJServerTable;
using Faces = std::vector<int>;

constexpr int kRoom = 4;
constexpr int kTable = 9;
constexpr int kUserBase = 7001;

// The server table's records as they stood when it sent a notification.
struct Snapshot {
    std::vector<int> hand;
    std::vector<int> melds;
    std::vector<int> discards[4];
    size_t held[4] = {}; // the tiles each chair holds in its hand
};

struct Notice {
    DWORD code = 0;
    std::string data;
    Snapshot server;
    // The own requests sent when the server sent it.
    size_t requests = 0;
};

inline int32_t WordOf(const std::string& data, int n) {
    return payload::Word(data, 4 * static_cast<size_t>(n));
}

// The game information over the state area: the start record the sink
// stores goes to the area's places for its runs of words, as the product
// keeps it, the result record to its own block.
class PlayInfo : public notifytest::CAreaInfo {
public:
    BOOL StoreStartRecord(const BYTE* data, int length) override {
        if (length < static_cast<int>(tablestate::kStartRecordBytes))
            return FALSE;
        for (const tablestate::StartRun& run : tablestate::kStartRuns)
            std::memcpy(area + run.offset, data + 4 * run.firstWord, 4 * static_cast<size_t>(run.words));
        return TRUE;
    }
    BOOL StoreResultRecord(const BYTE* data, int length) override {
        std::memcpy(result, data, std::min<size_t>(static_cast<size_t>(std::max(length, 0)), sizeof result));
        hasResult = true;
        return TRUE;
    }
    void Enter(const std::string& stateArea) {
        ASSERT_EQ(stateArea.size(), sizeof area);
        std::memcpy(area, stateArea.data(), sizeof area);
    }
};

// The requests of the own player, and its start notice readying the own
// chair as the server's start handler does (the table starts the next hand
// once every chair is ready).
class PlayRequest : public TableRequest {
public:
    using TableRequest::TableRequest;
    BOOL SendStartNotice() override {
        if (table != nullptr)
            table->Ready(kOwnChair);
        return TRUE;
    }
};

// The notification sink with the product's handling of the end of a hand:
// a result the game takes is kept in the game information, the table view
// stops its clock, and the table reveals the hands and shows the settlement
// panel.
class PlaySink : public CMJGameNotify {
public:
    BOOL OnRoundResult(const BYTE* payload, int length) override {
        CMJGameApp* app = GetMJGameApp();
        if (app == nullptr)
            return FALSE;
        if (CMJGameEx* game = app->GetGame(); game != nullptr && !game->IsResultToTake(payload, length))
            return TRUE;
        if (CMJGameInfo* info = app->GetGameInfo())
            info->StoreResultRecord(payload, length);
        if (GamePanes* panes = GetGamePanes(); panes != nullptr && panes->GetTableView() != nullptr)
            panes->GetTableView()->ResetTable();
        if (CMJGameEx* game = app->GetGame())
            game->OnRoundResult(payload, length);
        return TRUE;
    }
};

class PlayGame : public CMJGameEx {
public:
    // The deal of a new hand runs on the engine's clock: the hands show seat
    // by seat until it has finished.
    BOOL OnRoundStart() override {
        dealing = true;
        return CMJGameEx::OnRoundStart();
    }
    void OnDealFinished() override {
        CMJGameEx::OnDealFinished();
        dealing = false;
    }
    bool dealing = false;

    using CMJGame::m_discardTiles;
    using CMJGame::m_handTiles;
    using CMJGame::m_lastDiscards;
    // What a robot-driven player makes and reads.
    using CMJGame::m_nRobotPace;
    using CMJGame::m_nRobotTick;
    using CMJGame::m_pChiButton;
    using CMJGame::m_pAutoPlayFrameButton;
    using CMJGame::m_pClaimBar;
    using CMJGame::m_pGangButton;
    using CMJGame::m_pOkButton;
    using CMJGame::m_pStartButton;
    using CMJGame::m_pStartFrameButton;
    using CMJGame::m_pHuButton;
    using CMJGame::m_pLookAtCardsButton;
    using CMJGame::m_pPassButton;
    using CMJGame::m_pPengButton;
    using CMJGame::m_ClaimOffers;
};

// What the own player did in a hand.
struct Played {
    int draws = 0;
    int discards = 0;
    int pengs = 0;
    int chis = 0;
    int kongs = 0;
    int wins = 0;
    int notices = 0;
};

class TablePlayFixture : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        app.SetOwnChair(kOwnChair);
        for (int c = 0; c < 4; ++c)
            app.Seat(c, kUserBase + c, "p" + std::to_string(c));
        app.game = &game;
        app.info = &info;
        app.session = &request;
        OpenTable();
    }
    void TearDown() override {
        CloseTable();
        table.reset();
        mj::SetTileHooks(mj::DefaultTileHooks());
        ProgramFolderFixture::TearDown();
    }

    // The engine on the screen with the tile sprites and controls, without
    // a window: the own moves are the game's actions.
    virtual void OpenTable() {
        game.PreInit();
        game.ResetSettings();
        game.OnAttach();
        game.Init();
        screen = ::GetDC(nullptr);
        game.InitScreen(screen, 744, 710);
        game.CreateTileSprites();
        game.CreateTileControls();
        game.ResetRuleState();
    }
    virtual void CloseTable() {
        if (game.IsScreenReady())
            game.Shutdown();
        ::ReleaseDC(nullptr, screen);
    }

    // A table with the own chair held by the client, robots elsewhere.
    void MakeTable(const mjserver::TableOptions& options) {
        mjserver::TableOutput output;
        output.notify = [this](int chair, DWORD code, const std::string& data) {
            if (chair == kOwnChair)
                notices.push_back({code, data, Server(), request.codes.size()});
        };
        AddServerOutput(output);
        table = std::make_unique<CMJServerTable>(options, output);
        request.table = table.get();
        for (int c = 0; c < 4; ++c)
            table->SetPlayer(c, kUserBase + c, c != kOwnChair);
    }

    // What else the server's table is given (its timers).
    virtual void AddServerOutput(mjserver::TableOutput&) {}

    // The client enters the running hand: the enter reply's state area, then
    // the restore. What was sent before is in the area.
    void Enter() {
        notices.clear();
        info.Enter(table->StateArea(kOwnChair));
        game.RestoreRunningGame();
    }

    // ---- The records compared.
    int Seat(int chair) { return game.GetRelativeSeat(chair); }
    Faces ClientHand() {
        Faces faces;
        for (const MJTILE& r : game.m_handTiles[kOwnSeat])
            if (r.shown && r.inHand)
                faces.push_back(r.nFace);
        std::sort(faces.begin(), faces.end());
        return faces;
    }
    Faces ClientMelds() {
        Faces faces;
        for (const MJTILE& r : game.m_handTiles[kOwnSeat])
            if (r.shown && !r.inHand && r.nFace >= 0 && r.nFace != kBlankFace)
                faces.push_back(r.nFace);
        std::sort(faces.begin(), faces.end());
        return faces;
    }
    Faces ClientDiscards(int chair) {
        const int seat = Seat(chair);
        Faces faces;
        for (const MJTILE& r : game.m_discardTiles[seat])
            if (r.shown)
                faces.push_back(r.nFace);
        if (game.m_lastDiscards[seat].shown)
            faces.push_back(game.m_lastDiscards[seat].nFace);
        return faces;
    }
    Faces ServerHand() {
        Faces faces;
        for (int32_t t : table->HandTiles(kOwnChair))
            faces.push_back(t);
        std::sort(faces.begin(), faces.end());
        return faces;
    }
    // The tiles of the own melds in the server's state area (kongs: four).
    // An added kong's peng stays in the peng list, as a restore reads it:
    // the added-kong entry brings only its added tile.
    Faces ServerMelds() {
        const std::string area = table->StateArea(kOwnChair);
        auto spare = [&area](int word) { return payload::Word(area, tablestate::kSpareOffset + 4 * size_t(word)); };
        Faces faces;
        for (int list = 0; list < tablestate::kMeldListKinds; ++list) {
            const int count = spare(tablestate::SpareMeldListWord(kOwnChair, list));
            for (int e = 0; e < count && e < tablestate::kMeldEntriesPerList; ++e) {
                const int entry = tablestate::SpareMeldEntryWord(kOwnChair, list, e);
                const int last = list == tablestate::kMeldListAddedKong ? 1 : 4;
                for (int w = 1; w <= last; ++w)
                    if (const int32_t tile = spare(entry + w); tile >= 0)
                        faces.push_back(tile);
            }
        }
        std::sort(faces.begin(), faces.end());
        return faces;
    }
    Faces ServerDiscards(int chair) {
        const std::vector<mj::TileId>& row = table->Rules()->Discards(chair);
        return Faces(row.begin(), row.end());
    }
    Snapshot Server() {
        Snapshot now;
        now.hand = ServerHand();
        now.melds = ServerMelds();
        for (int c = 0; c < 4; ++c) {
            now.discards[c] = ServerDiscards(c);
            now.held[c] = table->HandTiles(c).size();
        }
        return now;
    }
    void ExpectAgrees(const std::string& when) { ExpectAgrees(when, Server()); }
    void ExpectAgrees(const std::string& when, const Snapshot& server) {
        SCOPED_TRACE(when);
        EXPECT_EQ(ClientHand(), server.hand) << "the own hand";
        EXPECT_EQ(ClientMelds(), server.melds) << "the own melds";
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(ClientDiscards(c), server.discards[c]) << "the discard row of chair " << c;
            EXPECT_EQ(ClientHeld(c), server.held[c]) << "the tiles standing in the hand of chair " << c;
        }
    }
    // The tiles a chair's hand shows standing (faces or backs).
    size_t ClientHeld(int chair) {
        const MJTILE* hand = game.m_handTiles[Seat(chair)];
        return static_cast<size_t>(
            std::count_if(hand, hand + kHandRecords, [](const MJTILE& r) { return r.shown && r.inHand; }));
    }

    // Delivers the queued notifications one by one, comparing after each.
    void Deliver() {
        while (!notices.empty()) {
            const Notice notice = notices.front();
            notices.pop_front();
            ++played.notices;
            ++delivered[notice.code];
            if (notice.code == gamecode::kNotifyDiscard) {
                lastOffer = WordOf(notice.data, 6 + kOwnChair);
                lastDiscard = notice.data;
            }
            if (notice.code == gamecode::kNotifyRoundResult)
                lastResult = notice.data;
            EXPECT_TRUE(sink.DispatchNotification(notice.code, reinterpret_cast<const BYTE*>(notice.data.data()),
                                                  static_cast<int>(notice.data.size())))
                << "notification " << notice.code << " of " << notice.data.size() << " bytes";
            // The own call announces a claim whose meld the client lays
            // with the same click: the meld's notification compares it.
            const bool ownCall = (notice.code == gamecode::kNotifyPengCall || notice.code == gamecode::kNotifyChiCall)
                                     ? WordOf(notice.data, 3) == kOwnChair
                                     : notice.code == gamecode::kNotifyGangCall && WordOf(notice.data, 0) == kOwnChair;
            // A notice the client's own later requests overtook (a kong whose
            // replacement the robot discarded in the same move) shows the
            // server before them: the client is already past it.
            const bool overtaken = notice.requests < request.codes.size();
            // The own flower's replacement shows after the client's short
            // wait: the next notification compares it.
            const bool ownFlower = notice.code == gamecode::kNotifyFlower && WordOf(notice.data, 3) == kOwnChair;
            // While the deal of a new hand runs, the hands show seat by seat:
            // they are compared once it has finished.
            if (notice.code != gamecode::kNotifyRoundResult && !ownCall && !overtaken && !ownFlower && !game.dealing)
                ExpectAgrees("after notification " + std::to_string(notice.code), notice.server);
        }
    }

    // The own tile to throw: the drawn one, else the last held one that is
    // not locked; -1 none.
    int DiscardIndex() {
        const MJTILE* own = game.m_handTiles[kOwnSeat];
        if (own[0].shown && own[0].inHand && !own[0].locked)
            return 0;
        for (int i = kHandRecords - 1; i >= 0; --i)
            if (own[i].shown && own[i].inHand && !own[i].locked)
                return i;
        return -1;
    }

    // One move of the own player where the table waits for it; FALSE when
    // the table waits for nobody the client can answer.
    virtual bool Move() = 0;

    // Plays the hand to its end; FALSE when it stuck.
    bool PlayOut() {
        if (!PlaySteps(600))
            return false;
        EXPECT_FALSE(table->Playing()) << "the hand did not end";
        return !table->Playing();
    }
    // Up to the count of own moves, each with the notifications before it;
    // FALSE when the hand stuck.
    bool PlaySteps(int moves) {
        for (int step = 0; step < moves; ++step) {
            Deliver();
            if (!table->Playing())
                return true;
            const size_t before = request.codes.size();
            const CMJServerTable::Phase phase = table->GetPhase();
            const int turn = table->TurnChair();
            if (!Move()) {
                ADD_FAILURE() << "the table waits in phase " << static_cast<int>(phase) << " for chair " << turn;
                return false;
            }
            if (request.codes.size() == before && notices.empty() && table->GetPhase() == phase &&
                table->TurnChair() == turn) {
                ADD_FAILURE() << "the client's move changed nothing in phase " << static_cast<int>(phase);
                return false;
            }
        }
        Deliver();
        return true;
    }

    PlayInfo info;
    CTableTestApp app;
    PlayRequest request{&app};
    PlayGame game;
    PlaySink sink;
    HDC screen = nullptr;
    std::unique_ptr<CMJServerTable> table;
    std::deque<Notice> notices;
    int lastOffer = 0;
    // The last discard notification the client was sent.
    std::string lastDiscard;
    // The last result record the client was sent.
    std::string lastResult;
    // The notifications delivered, by code.
    std::map<DWORD, int> delivered;
    Played played;
};

} // namespace tableplay
