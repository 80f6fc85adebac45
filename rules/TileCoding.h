#pragma once
// How a mahjong tile is named everywhere: the tile id (one physical tile of the
// 152-tile set), the tile index (its kind, suit x 10 + value), tile-count
// arrays, the rule-flags word, the two jokers (wild tiles) and the tile that
// stands in for a joker's face. Six of the functions are replaceable through a
// process-wide hook table so that a game can change the coding or the joker
// rules; every rule function reaches suit, value and the "is" tests through it.

#include <cstdint>

namespace mj {

// One physical tile, 0..151; -1 means no tile.
typedef int32_t TileId;
// A tile's kind: suit x 10 + value (1-9, 11-19, 21-29 suits, 31-37 honours,
// 41-56 flowers); 0 means no kind.
typedef int32_t TileIndex;
// The rule-flags word handed to every rule function.
typedef uint32_t RuleFlags;

constexpr TileId kNoTile = -1;
constexpr int kTileIdCount = 152;
// A TileCounts array: 64 counters by tile index.
constexpr int kTileCountsSize = 64;

// Rule flags read by the library (each reader of the word applies its own meaning).
enum : RuleFlags {
    kRuleJokers = 0x1,                      // jokers are in play
    kRuleSubstitute = 0x4,                  // the substitute tile plays as the joker's face
    kRuleNaturalJokers = 0x8,               // a joker may also be taken at its own face value
    kRuleHonourRuns = 0x20,                 // three winds, or the three dragons, make a run
    kRuleNoChi = 0x100,                     // chi is not allowed
    kRuleNoDiscardWin = 0x200,              // no win on another player's discard
    kRuleNoRobWin = 0x400,                  // no win by robbing a kong
    kRuleNoRobJokerPair = 0x4000,           // no pair-wait win needing a wild joker when robbing a kong
    kRuleNoJokerHonours = 0x400000,         // jokers may not fill the seven-honours hand
    kRuleJokerPairSelfDrawn = 0x1000000,    // a pair-wait win needing a wild joker must be self-drawn
    kRuleJokerTripletSelfDrawn = 0x2000000, // a triplet wait with two wild partners must be self-drawn
    kRuleJokerMiddleSelfDrawn = 0x4000000,  // a middle-wait win needing a wild joker must be self-drawn
    kRuleJokerEdgeSelfDrawn = 0x8000000,    // an edge-wait win needing a wild joker must be self-drawn
};

// The six replaceable tile functions.
typedef int (*TileSuitFn)(TileId tile, RuleFlags flags);
typedef int (*TileValueFn)(TileId tile, RuleFlags flags);
typedef int (*IndexTestFn)(TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags);
typedef int (*SubstituteIndexFn)(TileIndex indexA, TileIndex indexB, RuleFlags flags);

struct TileHooks {
    TileSuitFn pfnSuit = nullptr;
    TileValueFn pfnValue = nullptr;
    IndexTestFn pfnIsFlower = nullptr;
    IndexTestFn pfnIsHonour = nullptr;
    IndexTestFn pfnIsJoker = nullptr;
    SubstituteIndexFn pfnSubstitute = nullptr;
};

// Installs the six hooks; a null entry installs that hook's default. The table
// classes do this once, before any game logic runs.
void SetTileHooks(const TileHooks& hooks);
// The hooks in use (the defaults until SetTileHooks is called).
const TileHooks& GetTileHooks();
// The defaults, as installed at start-up.
TileHooks DefaultTileHooks();

// Coding.
int GetTileSuit(TileId tile, RuleFlags flags);
int GetTileValue(TileId tile, RuleFlags flags);
// Suit hook x 10 + value hook; -10 for a tile id that is not a tile.
TileIndex GetTileIndex(TileId tile, RuleFlags flags);
TileIndex MakeTileIndex(int suit, int value);
// The first tile id of the kind, or -1.
TileId TileIdOfIndex(TileIndex index, RuleFlags flags);
int IsSameTileIndex(TileId tileA, TileId tileB, RuleFlags flags);
// Adds one per tile id of the hand to counts[index]; answers how many were counted.
int CountTilesByIndex(const TileId* hand, int n, int32_t* counts, RuleFlags flags);
// Copies the hand's tiles of the tile's kind (hand order, at most max); answers the number copied.
int CollectSameIndexTiles(const TileId* hand, int n, TileId tile, TileId* out, int max, RuleFlags flags);
int CollectTilesOfIndex(const TileId* hand, int n, TileIndex index, TileId* out, int max, RuleFlags flags);
void ClearFourSlots(int32_t* slots);

// The counts slot (1..63) of a tile, or 0 when the id is not a tile or the
// hooks place it outside the array. Every counts access by tile goes through it.
TileIndex CountsIndexOfTile(TileId tile, RuleFlags flags);
// A tile id in 0..151 is a tile; anything else is "no tile".
inline bool IsTileId(TileId tile) {
    return tile >= 0 && tile < kTileIdCount;
}
inline bool IsCountsIndex(TileIndex index) {
    return index >= 1 && index < kTileCountsSize;
}

// Classification.
int IsFlowerTile(TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags);
int IsHonourTile(TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags);
int IsJokerTile(TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags);
int IsJokerSubstituteTile(TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags);
int IsFlowerIndex(TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags);
int IsHonourIndex(TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags);
// The index itself when it is a wind (31-34) or a dragon (35-37), else 0.
int IsWindIndex(TileIndex index, RuleFlags flags);
int IsDragonIndex(TileIndex index, RuleFlags flags);
int IsJokerIndex(TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags);
int GetJokerSubstituteIndex(TileIndex indexA, TileIndex indexB, RuleFlags flags);
TileIndex JokerSubstituteIndex(TileId jokerA, TileId jokerB, RuleFlags flags);
// The index when it is the substitute's, else 0.
int IsJokerSubstituteIndex(TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags);
int Is258Index(TileIndex index);

// Hook-routed tests on an index, for the rule functions.
int FlowerIndexHook(TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags);
int HonourIndexHook(TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags);
int JokerIndexHook(TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags);
int SubstituteIndexHook(TileIndex indexA, TileIndex indexB, RuleFlags flags);

// Jokers in counts.
int GetJokerIndexes(TileId jokerA, TileId jokerB, RuleFlags flags, TileIndex* outIndexA,
                    TileIndex* outIndexB);
int GetJokerCounts(const int32_t* counts, TileId jokerA, TileId jokerB, RuleFlags flags, int* inoutCountB);
int CountFlowerTiles(const int32_t* counts, TileId jokerA, TileId jokerB, RuleFlags flags);

// True when jokers take part at all: flag 0x1 and a first joker that is a tile
// (a first joker of -1 means no jokers, whatever the second holds).
bool JokersInPlay(TileId jokerA, RuleFlags flags);

// The tile's name by index (GBK), "" for an index without a name.
const char* TileNameOfIndex(TileIndex index);

} // namespace mj
