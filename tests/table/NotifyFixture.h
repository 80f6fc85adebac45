#pragma once
// A product table for the notification handlers' tests: its own handlers,
// records, claim offers, rule state and turn state are real; the operations
// of the table's other parts that the handlers call (layouts, hand and meld
// upkeep, rows, voices, clock moves, claim buttons, the restore's rebuilding
// steps) note their calls instead, so that a test sees exactly what a
// notification asked of them. A game information over a state area and a
// result record stands in for the product's.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/GameApp.h"
#include "net/LittleEndian.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/TableState.h"
#include "tests/engine/TestSupport.h"
#include "tests/platform/UserTestSupport.h"
#include "tests/table/TableTestApp.h"
#include "tests/table/TableTestKit.h"
#include "tests/client/ChatPaneText.h"

namespace notifytest {

// The game information over a state area and a result head, as the
// product's keeps them.
class CAreaInfo : public CMJGameInfo {
public:
    BYTE area[tablestate::kStateAreaSize] = {};
    BYTE result[tablestate::kResultHeadBytes] = {};
    bool hasResult = false;

    BYTE* GetStartRecord() override { return area; }
    BYTE* GetSpareBlock() override { return area + tablestate::kSpareOffset; }
    BYTE* GetResultRecord() override { return hasResult ? result : nullptr; }
    int GetFinalHand(int chair, int* tiles) override {
        int count = 0;
        for (int i = 0; i < 32; ++i) {
            tiles[i] = ResultAt(tablestate::kResultFinalHandsWord + 32 * chair + i);
            if (tiles[i] != -1 && count == i)
                ++count;
        }
        return count;
    }
    int GetDealtTiles(int* tiles) override {
        int count = -1;
        for (int i = 0; i < tablestate::kDealtTilesWords; ++i) {
            tiles[i] = static_cast<int>(ReadLe32(area + tablestate::kDealtTilesOffset + 4 * i));
            if (tiles[i] == -1 && count < 0)
                count = i;
        }
        return count < 0 ? tablestate::kDealtTilesWords : count;
    }
    int GetChairStartValue(int chair) override {
        return chair >= 0 && chair < 4
                   ? static_cast<int>(ReadLe32(area + tablestate::kChairStartValuesOffset + 4 * chair))
                   : 0;
    }
    void SetStart(int word, int value) { WriteLe32(area + 4 * word, static_cast<DWORD>(value)); }
    void SetRuleState(int word, int value) {
        WriteLe32(area + tablestate::kRuleStateOffset + 4 * word, static_cast<DWORD>(value));
    }
    void SetResult(int word, int value) {
        hasResult = true;
        WriteLe32(result + 4 * word, static_cast<DWORD>(value));
    }
    int ResultAt(int word) const { return static_cast<int>(ReadLe32(result + 4 * word)); }
};

class CNotifyGame : public CMJGameEx, public tabletest::CallLog {
public:
    std::vector<std::pair<UINT, DWORD>> sounds;
    // The calls whose text starts with the prefix, in order.
    std::vector<std::string> CallsOf(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }

    // ---- Hand queries over the records.
    BOOL HasHandTiles(int seat) override { return m_handTiles[seat][1].nFace != kBlankFace; }
    BOOL HasDrawnTile(int seat) override { return m_handTiles[seat][0].shown; }
    int GetHandFaces(int seat, int* faces) override {
        ClearTileList(faces);
        int n = 0;
        for (int i = 0; i <= 13; ++i) {
            const MJTILE& r = m_handTiles[seat][i];
            if (r.shown && r.inHand)
                faces[n++] = r.nFace;
        }
        return n;
    }
    int GetLastHandIndex(int seat) override {
        for (int i = 17; i >= 0; --i)
            if (m_handTiles[seat][i].shown && m_handTiles[seat][i].inHand)
                return i;
        return -1;
    }
    void ClearTileList(int* list) override {
        for (int i = 0; i < 32; ++i)
            list[i] = -1;
    }
    int CountTileList(const int* list) override {
        int n = 0;
        for (int i = 0; i < 32; ++i)
            n += list[i] != -1;
        return n;
    }
    void RemoveFromTileList(int* list, int tile) override {
        for (int i = 0; i < 32; ++i)
            if (list[i] == tile) {
                list[i] = -1;
                return;
            }
    }

    // ---- The other parts' operations, noted.
    void LayoutHand(int seat) override { Note("LayoutHand", seat); }
    void LayoutLastDiscards(int seat) override { Note("LayoutLastDiscards", seat); }
    void LayoutWall() override { Note("LayoutWall"); }
    void LayoutDiscardRows(int seat) override { Note("LayoutDiscardRows", seat); }
    void LayoutFlowerRows(int seat) override { Note("LayoutFlowerRows", seat); }
    // With realHands the hands' own upkeep runs after the note.
    bool realHands = false;
    void RemoveHandTile(int seat, int face) override {
        Note("RemoveHandTile", seat, face);
        if (realHands)
            CMJGameEx::RemoveHandTile(seat, face);
    }
    void MergeDrawnTile(int seat) override {
        Note("MergeDrawnTile", seat);
        if (realHands)
            CMJGameEx::MergeDrawnTile(seat);
    }
    void AddDiscard(int seat, int tile) override { Note("AddDiscard", seat, tile); }
    void AddFlower(int seat, int tile) override { Note("AddFlower", seat, tile); }
    // With realMelds the melds' own operations run after the note.
    bool realMelds = false;
    void AddPengMeld(int seat, const int* claim) override {
        Note("AddPengMeld", seat, claim[5]);
        if (realMelds)
            CMJGameEx::AddPengMeld(seat, claim);
    }
    void AddChiMeld(int seat, const int* claim) override {
        Note("AddChiMeld", seat, claim[5]);
        if (realMelds)
            CMJGameEx::AddChiMeld(seat, claim);
    }
    void AddExposedKong(int seat, const int* claim) override { Note("AddExposedKong", seat, claim[5]); }
    void AddConcealedKong(int seat, const int* claim) override { Note("AddConcealedKong", seat, claim[5]); }
    void AddAddedKong(int seat, const int* claim) override { Note("AddAddedKong", seat, claim[5]); }
    void SetHandFaces(int seat, const int* faces) override {
        std::string text = "SetHandFaces " + std::to_string(seat);
        for (int i = 0; i < 32 && faces[i] != -1; ++i)
            text += " " + std::to_string(faces[i]);
        Note(text);
    }
    void SortOwnHand() override { Note("SortOwnHand"); }
    void BlankHandFaces(int seat) override { Note("BlankHandFaces", seat); }
    void RevealHand(int seat, const int* list) override { Note("RevealHand", seat, CountTileList(list)); }
    void RevealHandWithDrawnTile(int seat, const int* list) override {
        Note("RevealHandWithDrawnTile", seat, CountTileList(list));
    }
    void SetSeparateTile(int seat, int tile) override { Note("SetSeparateTile", seat, tile); }
    void PlayWinEffect(int seat) override { Note("PlayWinEffect", seat); }
    void ShowSettlement(const BYTE*) override { Note("ShowSettlement"); }
    void ClearPlaying() override { Note("ClearPlaying"); }
    void SetPlaying() override { Note("SetPlaying"); }
    void ResetHandMarks() override { Note("ResetHandMarks"); }
    void SortHandTiles(MJTILE* records, int first, int last) override {
        Note("SortHandTiles " + std::to_string(records == m_handTiles[kOwnSeat]) + "," + std::to_string(first) +
             "," + std::to_string(last));
        if (realRestore)
            CMJGameEx::SortHandTiles(records, first, last);
    }
    // Voices by code name ("v1" for code 1).
    const char* GetVoiceName(int code) override {
        static const char* const kNames[] = {"v0", "v1", "v2", "v3", "v4",  "v5",  "v6",
                                             "v7", "v8", "v9", "v10", "v11", "v12", "v13"};
        return code >= 0 && code < 14 ? kNames[code] : "";
    }
    std::string voiceFolder;
    std::string GetVoiceFolder(int) override { return voiceFolder; }
    void PlayVoice(int seat, const char* name) override { Note("PlayVoice " + std::to_string(seat) + " " + name); }
    void PlayTileVoice(int seat, int tile) override { Note("PlayTileVoice", seat, tile); }
    void PlaySoundRes(UINT id, DWORD flags) override { sounds.emplace_back(id, flags); }
    // The clock: moves noted, the hand's target kept.
    void KW_MoveClockHand(int from, int nEnd) override {
        Note("KW_MoveClockHand", from, nEnd);
        nPointTo = nEnd;
    }
    void KillAutoTimers() override { Note("KillAutoTimers"); }
    void CancelClaimOptions() override { Note("CancelClaimOptions"); }
    void ShowClaimButton(int k, BOOL on) override { Note("ShowClaimButton", k, on); }
    void ShowClaimButtons(BOOL on) override { Note("ShowClaimButtons", on); }
    void OnTimeoutAction() override { Note("OnTimeoutAction " + std::to_string(m_nSecondsLeft)); }
    // The table reset's and the restore's steps; with realRestore the
    // other parts' own steps run after the note.
    bool realRestore = false;
#define NOTE_THEN_BASE(call, base)                                                                                     \
    Note(call);                                                                                                        \
    if (realRestore)                                                                                                   \
        base
    void ReleaseTileEntities() override { NOTE_THEN_BASE("ReleaseTileEntities", CMJGameEx::ReleaseTileEntities()); }
    void InitWall() override { NOTE_THEN_BASE("InitWall", CMJGameEx::InitWall()); }
    void ShowWall(int flag) override { NOTE_THEN_BASE("ShowWall " + std::to_string(flag), CMJGameEx::ShowWall(flag)); }
    void InitHands() override { NOTE_THEN_BASE("InitHands", CMJGameEx::InitHands()); }
    void InitDiscardRows() override { NOTE_THEN_BASE("InitDiscardRows", CMJGameEx::InitDiscardRows()); }
    void ResetLastDiscards() override { NOTE_THEN_BASE("ResetLastDiscards", CMJGameEx::ResetLastDiscards()); }
    void InitFlowerRows() override { NOTE_THEN_BASE("InitFlowerRows", CMJGameEx::InitFlowerRows()); }
    int ResetTurnState() override {
        Note("ResetTurnState");
        return realRestore ? CMJGameEx::ResetTurnState() : 4;
    }
    void ResetHandMarkers() override { NOTE_THEN_BASE("ResetHandMarkers", CMJGameEx::ResetHandMarkers()); }
    void ApplyWallStartState() override { NOTE_THEN_BASE("ApplyWallStartState", CMJGameEx::ApplyWallStartState()); }
    void RestoreDiscardRows() override { NOTE_THEN_BASE("RestoreDiscardRows", CMJGameEx::RestoreDiscardRows()); }
    void RestoreLastDiscard() override { NOTE_THEN_BASE("RestoreLastDiscard", CMJGameEx::RestoreLastDiscard()); }
    void RestoreFlowerRows() override { NOTE_THEN_BASE("RestoreFlowerRows", CMJGameEx::RestoreFlowerRows()); }
    void RestoreHandsAndMelds() override {
        NOTE_THEN_BASE("RestoreHandsAndMelds", CMJGameEx::RestoreHandsAndMelds());
    }
#undef NOTE_THEN_BASE
    // The own hand: the hands' own filling with realRestore, else the test's.
    void FillOwnHand() override {
        Note("FillOwnHand");
        if (realRestore)
            CMJGameEx::FillOwnHand();
        else if (fillOwnHand)
            fillOwnHand();
    }
    std::function<void()> fillOwnHand;
    void BeginPlay() override { Note("BeginPlay"); }
    void ShowScores() override { Note("ShowScores"); }
    void StartTurnClock() override { Note("StartTurnClock"); }

    // The fields a test sets or reads.
    using CMJGame::m_bClockTicks;
    using CMJGame::m_bDiscardPending;
    using CMJGame::m_ClaimOffers;
    using CMJGame::m_handTiles;
    using CMJGame::m_flowerTiles;
    using CMJGame::m_lastDiscards;
    using CMJGame::m_nClaimsFromChair;
    using CMJGame::m_nForbiddenIndex;
    using CMJGame::m_nHonourDiscardRun;
    using CMJGame::m_nKongRevealCountdown;
    using CMJGame::m_nLastDrawnTile;
    using CMJGame::m_nOperationMode;
    using CMJGame::m_nSecondsLeft;
    using CMJGame::m_nWildDiscardRun;
    using CMJGame::m_pJokerFace;
    using CMJGame::m_pJokerPanel;
    using CMJGame::m_pOfflineIcons;
    using CMJGame::m_wallTiles;
    using CMJGame::nPointTo;
};

// The application with the command-line fields the handlers read.
class CNotifyApp : public CTableTestApp {
public:
    void SetLookOn(BOOL lookOn) { m_cmdLine.lookOn = lookOn; }
    void SetUserId(int userId) { m_cmdLine.userId = userId; }
};

// The application: chair 1 is the own chair; seconds 20 to discard, 10 to
// claim.
class NotifyTest : public ProgramFolderFixture {
protected:
    static constexpr int kOwnChair = 1;
    static constexpr int kDiscardSeconds = 20;
    static constexpr int kClaimSeconds = 10;

    void SetUp() override {
        ProgramFolderFixture::SetUp();
        app.game = &game;
        app.info = &info;
        app.SetOwnChair(kOwnChair);
        info.SetStart(18, kDiscardSeconds);
        info.SetStart(39, kClaimSeconds);
        // No wild tiles unless a test names them.
        info.SetStart(34, -1);
        info.SetStart(35, -1);
        screen = tabletest::AttachTableGame(game);
        game.InitScreen(screen, 744, 710);
        // Every hand starts blank and empty, as after the table reset.
        for (auto& hand : game.m_handTiles)
            for (MJTILE& record : hand)
                record.nFace = kBlankFace;
        chat = chattest::MakeChatLinesWindow(&chatLines);
        CGameApp::PaneSeams().chatPane = [this] { return chat; };
    }
    void TearDown() override {
        CGameApp::PaneSeams().chatPane = nullptr;
        ::DestroyWindow(chat);
        tabletest::StopTableGame(game, screen);
        ProgramFolderFixture::TearDown();
    }

    // The chair at a relative seat (own chair 1: seat 0 is chair 2, seat 1
    // chair 3, seat 2 chair 0).
    static int ChairOf(int seat) { return (kOwnChair + 1 + seat) % 4; }

    // A payload of words.
    static std::vector<BYTE> Words(const std::vector<std::pair<int, int>>& set, int bytes) {
        std::vector<BYTE> data(static_cast<size_t>(bytes), 0);
        for (const auto& [word, value] : set)
            WriteLe32(data.data() + 4 * word, static_cast<DWORD>(value));
        return data;
    }
    // Known faces in a seat's places 1..n (held, shown).
    void GiveHand(int seat, const std::vector<int>& faces) {
        for (size_t i = 0; i < faces.size(); ++i) {
            MJTILE& r = game.m_handTiles[seat][i + 1];
            r.nFace = faces[i];
            r.inHand = 1;
            r.shown = 1;
        }
    }
    // A hidden hand: places 1..n shown and held, faces blank.
    void GiveHiddenHand(int seat, int n) {
        for (int i = 1; i <= n; ++i) {
            MJTILE& r = game.m_handTiles[seat][i];
            r.nFace = kBlankFace;
            r.inHand = 1;
            r.shown = 1;
        }
    }
    // A meld group of the seat (top record first), shown and not held.
    void GiveMeld(int seat, int top, const std::vector<int>& faces, int faceUp = 1) {
        for (size_t i = 0; i < faces.size(); ++i) {
            MJTILE& r = game.m_handTiles[seat][top - static_cast<int>(i)];
            r.nFace = faces[i];
            r.inHand = 0;
            r.shown = 1;
            r.faceUp = faceUp;
        }
    }

    CNotifyApp app;
    CNotifyGame game;
    CAreaInfo info;
    HDC screen = nullptr;
    HWND chat = nullptr;
    std::vector<std::string> chatLines;
};

} // namespace notifytest
