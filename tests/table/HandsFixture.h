/*
 * Builds a real table game whose hand, layout and re-layout code runs unchanged, while its
 * overridden neighbour operations either return fixed geometry or add a "name value" line to a
 * call log. Tests then check that log with Count and Called. CHandsInfo holds the start-record
 * words as public fields, which a test sets before it calls the game. HandsTest::SetUp points the
 * app at both objects and then runs the game's setup steps in a fixed order. SetPictures comes
 * after the tile sprites and controls are created and before InitHands. TearDown calls Shutdown
 * only when the screen is ready, then releases the screen DC.
 */
#pragma once
// A real product table for the hand and re-layout tests: its own hand,
// layout and re-layout operations run as built; the neighbouring areas'
// operations (hand areas, the claim bar, the meld writers, the other
// layouts, the kong requests) answer fixed values or note their calls. The
// game information is a small fake whose words the test sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "tests/table/MJGameTestSupport.h"

namespace handstest {

// The start-record words and lists the hand operations read.
class CHandsInfo : public CMJGameInfo {
public:
    BOOL option100 = FALSE;
    int chairToPlay = 0;
    int startValue = 13;
    std::vector<int> dealt;
    // Counts the calls to GetDealtTiles, so a test can prove that the dealt list was never read.
    int dealtReads = 0;
    int field30 = 0;
    int field31 = 0;
    int jokerA = -1;
    int jokerB = -1;
    std::vector<BYTE> spare;

    BOOL HasStartOption100() override { return option100; }
    int GetStartField13() override { return chairToPlay; }
    int GetChairStartValue(int) override { return startValue; }
    // Fills every one of the kHandRecords slots and pads past the list with -1. It returns the
    // list length, capped at kHandRecords. A list {1, 2, 3} gives 1, 2, 3, then -1 in each later
    // slot, and returns 3.
    int GetDealtTiles(int* tiles) override {
        ++dealtReads;
        for (int i = 0; i < kHandRecords; ++i)
            tiles[i] = i < static_cast<int>(dealt.size()) ? dealt[static_cast<size_t>(i)] : -1;
        return std::min(static_cast<int>(dealt.size()), kHandRecords);
    }
    int GetStartField30() override { return field30; }
    int GetStartField31() override { return field31; }
    int GetJokerTileA() override { return jokerA; }
    int GetJokerTileB() override { return jokerB; }
    // Stays null until SetSpareWord has written a word, so by default the game sees no restore
    // block.
    BYTE* GetSpareBlock() override { return spare.empty() ? nullptr : spare.data(); }
    // Writes a word of the restore block (grown as needed).
    void SetSpareWord(int word, int value) {
        const size_t end = static_cast<size_t>(word + 1) * 4;
        if (spare.size() < end)
            spare.resize(end);
        std::memcpy(spare.data() + static_cast<size_t>(word) * 4, &value, 4);
    }
};

class CHandsGame : public CMJGameEx {
public:
    // Each entry is a name and a value joined by one space, kept in call order. Tests clear it
    // between cases.
    std::vector<std::string> calls;
    void Note(const std::string& name, int value) { calls.push_back(name + " " + std::to_string(value)); }
    // rfind from position 0 is a prefix test. Count("Declare") therefore matches both kong
    // requests.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Needs an exact match of the whole line, for example "ShowClaimButtons 0" or "PlaySoundRes
    // 29100 17".
    bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    // Hand areas: along the row 600 (seats 1, 3) or 400 (seats 0, 2) long.
    void GetHandArea(int seat, RECT* rect) override {
        // The own area's left 100 and top 600 are the offsets the layout tests add to their
        // expected x and y. Seat 0's top 100 is used the same way for its side tiles.
        static const RECT areas[kSeats] = {{20, 100, 70, 500}, {200, 10, 800, 60}, {900, 100, 950, 500},
                                           {100, 600, 800, 700}};
        *rect = areas[seat];
    }
    int GetHandLength(int seat) override { return seat % 2 == 0 ? 400 : 700; }
    int GetHandDepth(int seat) override { return seat % 2 == 0 ? 50 : 100; }
    int GetMeldInsetX(int) override { return 5; }
    int GetMeldInsetY(int seat) override { return seat == kOwnSeat ? 41 : 3; }

    // Both kong requests are noted with the tile and report 1, so PrepareKongChoice sees the
    // declaration accepted.
    int DeclareConcealedKong(int tile) override {
        Note("DeclareConcealedKong", tile);
        return 1;
    }
    int DeclareAddedKong(int tile) override {
        Note("DeclareAddedKong", tile);
        return 1;
    }
    void SetOperationMode(int mode) override { Note("SetOperationMode", mode); }
    void ShowClaimButtons(BOOL on) override { Note("ShowClaimButtons", on); }
    void AddChiMeld(int seat, const int* claim) override { Note("AddChiMeld " + Claim(claim), seat); }
    void AddPengMeld(int seat, const int* claim) override { Note("AddPengMeld " + Claim(claim), seat); }
    void AddExposedKong(int seat, const int* claim) override { Note("AddExposedKong " + Claim(claim), seat); }
    void AddConcealedKong(int seat, const int* claim) override { Note("AddConcealedKong " + Claim(claim), seat); }
    void AddAddedKong(int seat, const int* claim) override { Note("AddAddedKong " + Claim(claim), seat); }
    void LayoutWall() override { Note("LayoutWall", 0); }
    void LayoutDiscardRows(int seat) override { Note("LayoutDiscardRows", seat); }
    void LayoutFlowerRows(int seat) override { Note("LayoutFlowerRows", seat); }
    void LayoutLastDiscards(int seat) override { Note("LayoutLastDiscards", seat); }
    void DrawClock() override { Note("DrawClock", 0); }
    void DrawBuffPanel(int seat) override { Note("DrawBuffPanel", seat); }
    // The resource id goes into the name and the flags into the value, giving lines such as
    // "PlaySoundRes 29100 17".
    void PlaySoundRes(UINT id, DWORD flags) override { Note("PlaySoundRes " + std::to_string(id), flags); }

    // Claim words 4-10 as "w4,w5,...,w10".
    static std::string Claim(const int* claim) {
        std::string s;
        for (int w = 4; w <= 10; ++w)
            s += (w > 4 ? "," : "") + std::to_string(claim[w]);
        return s;
    }

    using CMJGame::GetClaimButton;
    using CMJGame::GetClaimButtonFace;
    using CMJGame::m_allowedFaces;
    using CMJGame::m_drag;
    using CMJGame::m_handTiles;
    using CMJGame::m_nAllowedFaces;
    using CMJGame::m_tileEntities;
    using CMJGame::m_wallTiles;
};

class HandsTest : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        // The app gets the game, the info and own chair 0 before any game step runs.
        app.game = &game;
        app.info = &info;
        app.SetOwnChair(0);
        game.PreInit();
        game.ResetSettings();
        game.OnAttach();
        game.Init();
        screen = ::GetDC(nullptr);
        game.InitScreen(screen, 1024, 768);
        game.CreateTileSprites();
        game.CreateTileControls();
        // Replaces the picture ids with base 100 before InitHands. This is why the own large
        // tile's resource id is 100 in the layout tests.
        SetPictures(100);
        game.InitHands();
    }
    void TearDown() override {
        // Shutdown is guarded because a test may leave the screen not ready.
        if (game.IsScreenReady())
            game.Shutdown();
        ::ReleaseDC(nullptr, screen);
        ProgramFolderFixture::TearDown();
    }

    // Distinct fake picture ids from base on (large = base, middle k =
    // base + 1 + k, side k = base + 5 + k, back k = base + 8 + k, wild
    // large = base + 10, wild middle k = base + 11 + k).
    void SetPictures(DWORD base) {
        MJTablePictures& p = game.m_pictures;
        p.large = base;
        for (int k = 0; k < 4; ++k) {
            p.middle[k] = base + 1 + k;
            p.jokerMiddle[k] = base + 11 + k;
        }
        for (int k = 0; k < 3; ++k)
            p.side[k] = base + 5 + k;
        p.back[0] = base + 8;
        p.back[1] = base + 9;
        p.jokerLarge = base + 10;
    }

    // Both return references into m_handTiles, so a test's writes change the game's own records.
    MJTILE& Own(int place) { return game.m_handTiles[kOwnSeat][place]; }
    MJTILE& Place(int seat, int place) { return game.m_handTiles[seat][place]; }
    // Own hand places 1..n hold the faces, shown and held.
    void Hold(std::vector<int> faces, int seat = kOwnSeat) {
        for (size_t i = 0; i < faces.size(); ++i) {
            MJTILE& r = game.m_handTiles[seat][i + 1];
            r.nFace = faces[i];
            r.shown = 1;
            r.inHand = 1;
        }
    }
    // Both ends are inclusive: Faces(seat, 1, 3) returns three faces.
    std::vector<int> Faces(int seat, int first, int last) {
        std::vector<int> out;
        for (int p = first; p <= last; ++p)
            out.push_back(game.m_handTiles[seat][p].nFace);
        return out;
    }
    const MJENTITY* EntryOf(const MJTILE& r) { return game.GetTileEntity(r.nObject); }
    // Returns null when the game gives no entity for the record's nObject, as happens for an
    // unbound record.
    const SpriteRecord* SpriteOf(const MJTILE& r) {
        const MJENTITY* e = EntryOf(r);
        return e != nullptr ? Sprite::GetRecord(e->entity) : nullptr;
    }

    tabletest::CGameTestApp app;
    CHandsInfo info;
    CHandsGame game;
    HDC screen = nullptr;
};

} // namespace handstest
