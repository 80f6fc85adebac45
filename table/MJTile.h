#pragma once
// The table's tile places and the engine entities that draw them. Every tile
// that can appear on the table is a fixed record, drawn or not; a layout pass
// binds each shown record to a free entry of the entity pool.

#include "platform/base/Types.h"

// Record kinds (CMJGame::GetTileRecord).
constexpr int kTileKindWall = 1;
constexpr int kTileKindHand = 2;      // a tile held in the hand
constexpr int kTileKindHandMeld = 3;  // a tile of the same array that is not held
constexpr int kTileKindFlower = 4;
constexpr int kTileKindDiscard = 5;
constexpr int kTileKindLastDiscard = 6;

// Array sizes of each kind.
constexpr int kWallRecords = 168;
constexpr int kHandRecords = 32;
constexpr int kRowRecords = 36;
constexpr int kSeats = 4;

// Entity pool: entries 1..336 are handed out, entry 0 is never used.
constexpr int kTileEntityCount = 337;
// Tile controls 1..31.
constexpr int kTileControlCount = 31;

constexpr int kBlankFace = 200; // no tile known

// One tile place: 27 words.
struct MJTILE {
    int nFace = 0;     // 0  tile id; 200 blank
    int x = 0;         // 1  position inside the area
    int y = 0;         // 2
    int faceUp = 0;    // 3  0 face down, 1 face up, 2 standing
    int pose = 0;      // 4  0-3, picks the picture
    int inHand = 0;    // 5  held in the hand, not laid down in a meld
    int raised = 0;    // 6  lifted by a click in a pick mode
    int word7 = 0;     // 7
    int shown = 0;     // 8  on the table at all
    int locked = 0;    // 9  clicks refused; drawn dimmed
    int meldState = 0; // 10 0 standing, 1 peng, 2 kong, 3 chi
    int seat = 0;      // 11 relative seat
    int word12 = 0;    // 12
    int drag = 0;      // 13 copied into the drag state
    int word14 = 0;    // 14
    int word15 = 0;    // 15
    int nObject = 0;   // 16 entity entry number, 0 none
    int depth = 0;     // 17 depth inside the layer
    int word18[9] = {}; // 18-26 the layouts' own words
};
static_assert(sizeof(MJTILE) == 27 * 4, "a tile record is 27 words");

// One entry of the entity pool: 11 words.
class Entity;
struct MJENTITY {
    Entity* entity = nullptr; // 0  the sprite the entry owns for its life
    int kind = 0;             // 1  kind of the bound record; 0 free
    int word2 = 0;            // 2
    int seat = 0;             // 3  seat of the bound record
    int index = 0;            // 4  index of the bound record
    int faceUp = 0;           // 5  copies taken at binding
    int pose = 0;             // 6
    int nFace = kBlankFace;   // 7  200 when free
    int locked = 0;           // 8
    int control = 0;          // 9  tile control number 1-31, 0 none
    int raised = 0;           // 10
};
