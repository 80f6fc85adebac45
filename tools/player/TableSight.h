#pragma once
// What a person at the table sees of the live table, read from the running
// game object: which buttons show and can be clicked, the own hand's tiles,
// whether it is the own turn, whether the settlement panel shows and what it
// says, whether auto-play is on. Only this file reads the table's protected
// members.

#include <string>
#include <vector>

#include "platform/win.h"

class CMJGameEx;
class Entity;

// The claim buttons, in the order the scripted player prefers them.
enum class ClaimButton { Hu, Gang, Peng, Chi, Pass };

// One row of the settlement panel: a chair's points and whether it shows
// the winner's mark.
struct PanelRow {
    int points = 0;
    bool winner = false;
};

// What the settlement panel shows: a drawn hand's head, a row per chair
// (in the panel's order, top down).
struct PanelReading {
    bool drawn = false;
    std::vector<PanelRow> rows;
};

class TableSight {
public:
    // The application's game object and the view it draws in; none before
    // the main window is made.
    static TableSight FromApplication();

    bool Ready() const { return m_game != nullptr && ::IsWindow(m_view); }
    HWND View() const { return m_view; }

    // The sprites a person clicks, null while they do not show.
    Entity* StartButton() const;
    Entity* OkButton() const;
    Entity* AutoPlayButton() const;
    // A claim button that shows and takes clicks, else null.
    Entity* Claim(ClaimButton which) const;

    bool AutoPlayOn() const;
    bool SettlementShown() const;
    // The own turn to discard: the clock points at the own seat and the own
    // hand holds a drawn tile.
    bool OwnTurn() const;
    // The tile a person throws on the own turn: the drawn one when it can be
    // clicked, else the last clickable tile of the hand; null when none.
    Entity* DiscardTile() const;
    // The face of DiscardTile's record, -1 when none.
    int DiscardFace() const;

    // The own hand's places whose tiles a click acts on now: in a pick (a
    // kong or chi with several choices) only the tiles the pick leaves free.
    std::vector<int> ClickableHandPlaces() const;
    // The tile sprite at a place of the own hand, null when it does not show.
    Entity* HandTile(int place) const;
    int HandFace(int place) const;
    // The tile index (its kind: suit and value) of the tile at a place, 0
    // when none; tiles of one index make a peng or a kong.
    int HandIndex(int place) const;
    // 0 normal, 1 peng, 2 kong pick, 3 chi pick, 4 hu.
    int OperationMode() const;
    // An own claim or kong was told to wait (210050) and waits still.
    bool ClaimWaits() const;
    // The clock points at the own seat (its turn, a drawn tile or not).
    bool ClockAtOwnSeat() const;
    // The own hand is being sorted or laid out (its tiles still move).
    bool HandMoving() const;
    // The own hand's faces, places 1 to the last (the drawn tile's place 0
    // apart), and the same faces in the order the sort button gives them.
    void HandOrder(std::vector<int>* faces, std::vector<int>* sorted) const;
    // The control bar's "换肤" button (the table style), null while hidden.
    Entity* StyleButton() const;

    // What the settlement panel shows for the last result the table was
    // sent, composed the way the panel draws it.
    PanelReading ReadPanel() const;

    // ---- The looks journey.
    // The hand is being dealt: in play, the own hand shows tiles and the
    // turn clock does not show yet.
    bool Dealing() const;
    // The wild-tile effect ("财神动画") over the own drawn tile while it
    // shows, else null.
    Entity* WildTileEffect() const;
    // How many tiles of the own hand show.
    int OwnTilesShown() const;
    // The table styles "换肤" goes through, one after the other.
    static int TableStyles();
    // ---- The bars journey: the control bar's picture buttons and the own
    // discards a person sees thrown.
    Entity* ScreenshotButton() const;
    Entity* MusicButton() const;
    // The own tiles thrown that show on the table: the discard row and the
    // last discard.
    int OwnDiscardsShown() const;
    // ---- The hand journey: the own tiles as the table holds them.
    // The faces of the own tiles standing in the hand (the drawn tile's
    // place included), ascending.
    std::vector<int> OwnHandFaces() const;
    // The faces of the own melds laid on the table, ascending, and the
    // number of meld groups they make.
    std::vector<int> OwnMeldFaces() const;
    int OwnMeldGroups() const;
    // The tiles a seat holds as a person counts them on the table: those
    // standing in its hand (backs or faces) and three for each meld, a kong
    // too. Between two turns every seat holds 13.
    int SeatTiles(int seat) const;
    static int OwnSeat();

private:
    int DiscardIndex() const;

    CMJGameEx* m_game = nullptr;
    HWND m_view = nullptr;
};
