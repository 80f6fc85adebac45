#pragma once
// A product table whose own tile actions and requests run for real, on the
// headless engine, with a request sender whose send is replaced: it records
// every request's code and bytes and answers the waiting ones from a script.
// The operations of the table's other areas (layouts, melds, offers, clock
// hand, voices, claim buttons) note their calls, so that a test follows what
// an action asks of them; the tile coding the actions rely on answers as the
// rule library does.

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "net/LittleEndian.h"
#include "rules/TileCoding.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/MJGameRequest.h"
#include "tests/engine/TestSupport.h"
#include "tests/table/TableTestApp.h"
#include "tests/table/TableTestKit.h"

namespace actionstest {

using tabletest::Hex;

constexpr int kUserId = 1001;
constexpr int kRoom = 5;
constexpr int kTable = 3;
constexpr int kChair = 2;
constexpr int kNextUserId = 3003;
constexpr int kClaimSeconds = 15;
constexpr int kDiscardSeconds = 20;

inline GameReply Reply(DWORD code, std::vector<int> words = {}) {
    GameReply reply;
    reply.code = code;
    reply.data.resize(4 * words.size());
    for (size_t i = 0; i < words.size(); ++i)
        WriteLe32(reply.data.data() + 4 * i, static_cast<DWORD>(words[i]));
    return reply;
}

// Records each request; a waiting one takes the next scripted reply (10
// without words when the script is empty). sendResult FALSE: nothing is sent.
class ScriptedRequest : public CMJGameRequest {
public:
    explicit ScriptedRequest(CGameApp* app) : CMJGameRequest(nullptr, 0, 0, 0, app) {}

    struct Sent {
        DWORD code = 0;
        std::string hex;
        BOOL wait = FALSE;
    };

    BOOL SendRequest(std::string&, DWORD code, const BYTE* data, size_t length, GameReply& reply,
                     BOOL wait) override {
        reply = GameReply();
        if (!sendResult)
            return FALSE;
        sent.push_back({code, Hex(data, length), wait});
        if (wait) {
            if (replies.empty()) {
                reply = Reply(GS_OK);
            } else {
                reply = replies.front();
                replies.pop_front();
            }
        }
        return TRUE;
    }
    std::vector<DWORD> Codes() const {
        std::vector<DWORD> codes;
        for (const Sent& s : sent)
            codes.push_back(s.code);
        return codes;
    }

    std::vector<Sent> sent;
    std::deque<GameReply> replies;
    BOOL sendResult = TRUE;
};

class ActionsInfo : public CMJGameInfo {
public:
    int GetClaimSeconds() override { return kClaimSeconds; }
    int GetDiscardSeconds() override { return kDiscardSeconds; }
    int GetJokerTileA() override { return joker; }
    int GetJokerTileB() override { return -1; }
    int joker = -1;
};

class ActionsApp : public CTableTestApp {
public:
    ActionsApp() {
        m_cmdLine.userId = kUserId;
        m_cmdLine.roomId = kRoom;
        m_cmdLine.tableNo = kTable;
        m_cmdLine.chairNo = kChair;
        Seat(kChair, kUserId, "own");
        Seat(kChair + 1, kNextUserId, "next");
    }
    void SetLookOn(BOOL lookOn) { m_cmdLine.lookOn = lookOn; }
};

class ActionGame : public CMJGameEx, public tabletest::CallLog {
public:

    // What the other areas answer.
    int lit = 0; // flowers DimAllButFlowers leaves lit
    std::string voiceFolder;
    // The request copy each meld operation was given.
    std::vector<int> meldCopy;

    int DimAllButFlowers() override { return lit; }
    void ResetHandMarks() override {
        Note("ResetHandMarks");
        for (MJTILE& record : m_handTiles[kOwnSeat]) {
            record.raised = 0;
            record.locked = 0;
        }
    }
    void LayoutHand(int seat) override { Note("LayoutHand", seat); }
    void LayoutWall() override { Note("LayoutWall"); }
    void LayoutLastDiscards(int seat) override { Note("LayoutLastDiscards", seat); }
    void LayoutFlowerRows(int seat) override { Note("LayoutFlowerRows", seat); }
    void AddFlower(int seat, int tile) override { Note("AddFlower", seat, tile); }
    void RemoveHandTile(int seat, int face) override { Note("RemoveHandTile", seat, face); }
    void MergeDrawnTile(int seat) override { Note("MergeDrawnTile", seat); }
    void SortHandTiles(MJTILE*, int first, int last) override { Note("SortHandTiles", first, last); }
    void AddConcealedKong(int seat, const int* claim) override { Meld("AddConcealedKong", seat, claim); }
    void AddAddedKong(int seat, const int* claim) override { Meld("AddAddedKong", seat, claim); }
    void AddExposedKong(int seat, const int* claim) override { Meld("AddExposedKong", seat, claim); }
    void AddPengMeld(int seat, const int* claim) override { Meld("AddPengMeld", seat, claim); }
    void AddChiMeld(int seat, const int* claim) override { Meld("AddChiMeld", seat, claim); }
    void OfferSelfKong() override { Note("OfferSelfKong"); }
    void OfferSelfHu(int bits) override { Note("OfferSelfHu", bits); }
    void ShowWildTileEffect() override { Note("ShowWildTileEffect"); }
    void ShowClaimButtons(BOOL on) override { Note("ShowClaimButtons", on); }
    void ShowClaimButton(int k, BOOL on) override { Note("ShowClaimButton", k, on); }
    void KW_MoveClockHand(int from, int to) override {
        Note("KW_MoveClockHand", from, to);
        nPointTo = to;
    }
    void PlayVoice(int seat, const char* name) override { Note(std::string("PlayVoice ") + name, seat); }
    void PlayTileVoice(int seat, int tile) override { Note("PlayTileVoice", seat, tile); }
    std::string GetVoiceFolder(int) override { return voiceFolder; }
    void OnGangButton() override { Note("OnGangButton"); }
    void PlaySoundRes(UINT id, DWORD flags) override { Note("PlaySoundRes", static_cast<int>(id), flags); }
    int GetRaisedTileY() override { return 510; }
    int GetRestingTileY() override { return 520; }

    // The tile coding as the rule library has it.
    int GetTileIndex(int tile) override { return mj::GetTileIndex(tile, 0); }
    void GetOtherFaceTiles(int tile, int* others) override {
        int n = 0;
        for (int id = 0; id < mj::kTileIdCount && n < 3; ++id) {
            if (id != tile && mj::GetTileIndex(id, 0) == mj::GetTileIndex(tile, 0))
                others[n++] = id;
        }
        while (n < 3)
            others[n++] = -1;
    }
    int GetRaisedOwnFaces(int* faces) override {
        int n = 0;
        for (int i = 0; i <= 13; ++i) {
            const MJTILE& r = m_handTiles[kOwnSeat][i];
            if (r.inHand && r.shown && r.raised)
                faces[n++] = r.nFace;
        }
        return n;
    }
    int FindHandTile(int seat, int face) override {
        for (int i = 17; i >= 0; --i) {
            if (m_handTiles[seat][i].shown && m_handTiles[seat][i].nFace == face)
                return i;
        }
        return -1;
    }
    int GetLastHandIndex(int seat) override {
        for (int i = 17; i >= 0; --i) {
            if (m_handTiles[seat][i].shown && m_handTiles[seat][i].inHand)
                return i;
        }
        return -1;
    }

    // The own hand: places from 0 (the drawn-tile place; -1 leaves it empty).
    void SetOwnHand(const std::vector<int>& faces) {
        for (MJTILE& record : m_handTiles[kOwnSeat])
            record = MJTILE();
        for (size_t i = 0; i < faces.size(); ++i) {
            MJTILE& record = m_handTiles[kOwnSeat][i];
            record.seat = kOwnSeat;
            if (faces[i] < 0)
                continue;
            record.nFace = faces[i];
            record.shown = 1;
            record.inHand = 1;
        }
    }
    MJTILE& Own(int place) { return m_handTiles[kOwnSeat][place]; }

    using CMJGame::m_bClaimPending;
    using CMJGame::m_bClockTicks;
    using CMJGame::m_ClaimOffers;
    using CMJGame::m_handTiles;
    using CMJGame::m_lastDiscards;
    using CMJGame::m_nClaimsFromChair;
    using CMJGame::m_nForbiddenIndex;
    using CMJGame::m_nHonourDiscardRun;
    using CMJGame::m_nKongRevealCountdown;
    using CMJGame::m_nLastDrawnTile;
    using CMJGame::m_nOperationMode;
    using CMJGame::m_nSecondsLeft;
    using CMJGame::m_nTimeoutCount;
    using CMJGame::m_nWildDiscardRun;
    using CMJGame::m_pDiscardSprite;
    using CMJGame::m_bPlaying;
    using CMJGame::m_wallTiles;
    using CMJGame::nPointTo;

private:
    void Meld(const char* name, int seat, const int* claim) {
        Note(name, seat);
        meldCopy.assign(claim, claim + kClaimBodyWords);
    }
};

class ActionsTest : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        app.game = &game;
        app.info = &info;
        app.session = &request;
        screen = tabletest::StartTableGame(game, 744, 710);
        game.ResetRuleState();
    }
    void TearDown() override {
        tabletest::StopTableGame(game, screen);
        ProgramFolderFixture::TearDown();
    }
    // The virtual clock moves on by one frame interval and the engine runs
    // one frame step, n times.
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) {
            m_clock->Advance(static_cast<uint64_t>(game.GetFrameInterval()));
            game.StepFrame(nullptr, 0);
        }
    }
    // A shown own tile at a place bound to an entry with a control.
    MJENTITY* BindOwn(int place) {
        const int n = game.BindTileEntity(kTileKindHand, kOwnSeat, place);
        if (n == 0)
            return nullptr;
        game.BindOwnTileControl(n);
        return game.GetTileEntity(n);
    }
    // Only the calls from here on.
    void ClearRecords() {
        game.calls.clear();
        request.sent.clear();
    }

    ActionsApp app;
    ActionsInfo info;
    ScriptedRequest request{&app};
    ActionGame game;
    HDC screen = nullptr;
};

} // namespace actionstest
