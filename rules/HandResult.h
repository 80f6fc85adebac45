#pragma once
// The solver under every win check: whether tile counts plus a number of wild
// jokers form a winning shape, and one decomposition of it, meld by meld, in a
// hand-result record that the table classes then score. Works on caller-owned
// arrays only; nothing allocates.

#include "rules/TileCoding.h"

namespace mj {

// Hand options: which special shapes a hand may take.
typedef uint32_t HuOptions;
// Win condition: where the winning tile came from, plus an optional shape restriction.
typedef uint32_t WinCond;

enum : uint32_t {
    kShapeSevenPairs = 0x10,
    kShapeKnitted = 0x20,
    kShapeSevenHonours = 0x40,
    kShapeAllHonours = 0x80,
    kShapeAll258 = 0x1000000,
};

enum : WinCond {
    kWinOnDiscard = 0x1,
    kWinSelfDrawn = 0x2,
    kWinRobbingKong = 0x4,
};

// Wait-kind bits of the result's word 1.
enum : uint32_t {
    kWaitJokerPair = 0x1,
    kWaitPair = 0x10,
    kWaitTriplet = 0x20,
    kWaitMiddle = 0x40,
    kWaitEdge = 0x80,
    kWaitTwoSided = 0x100,
};

// Meld kinds.
enum : int32_t {
    kMeldRun = 1,
    kMeldTriplet = 2,
    kMeldPair = 4,
    kMeldFour = 8,
    kMeldKnitted = 0x20,
    kMeldSevenHonours = 0x40,
    kMeldAllHonours = 0x80,
    kMeldAll258 = 0x100,
};

// One meld of a decomposition. A slot holds a tile index for a natural tile,
// minus a joker's index for a joker standing in, 0 when empty.
struct MeldEntry {
    int32_t nKind = 0;
    int32_t nSlot[4] = {};
    int32_t nSpare[2] = {};
};

constexpr int kMaxResultMelds = 8;

// The 129-word record of a win check.
struct HandResult {
    uint32_t dwShape = 0;          // word 0: shape bits (and the table's win-condition bits)
    uint32_t dwWait = 0;           // word 1: wait-kind bits
    uint32_t dwTableBits[2] = {};  // words 2-3: bit words of the table classes
    int32_t nKindCounts[32] = {};  // words 4-35: counters by hu kind (fan entries)
    int32_t nKindCounts2[32] = {}; // words 36-67: more counters by hu kind
    int32_t nMeldCount = 0;        // word 68
    MeldEntry melds[kMaxResultMelds];
    int32_t nUnused[4] = {}; // words 125-128
};
static_assert(sizeof(MeldEntry) == 7 * 4);
static_assert(sizeof(HandResult) == 129 * 4);

// A hand holding more tiles than this (natural tiles plus jokers) is never a
// win: four kongs and a pair is the most a concealed hand can hold.
constexpr int kMaxHandTiles = 18;

// 8 when the counts with the two joker pools form a winning shape, else 0.
// jokerA/jokerB are tile ids (-1 when jokers are natural or absent); tileIndex
// is the winning tile's index, handed down unchanged.
int CheckRestOfHand(const int32_t* counts, int poolA, int poolB, TileId jokerA, TileId jokerB,
                    TileIndex tileIndex, RuleFlags flags, HuOptions options, HandResult* result,
                    WinCond cond);
// The standard decomposition: melds and at most one pair, depth first from the
// lowest index. The counts are used as scratch and are the same on return.
int DecomposeHand(int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB,
                  TileIndex tileIndex, RuleFlags flags, HuOptions options, HandResult* result, int pairTaken);

// Special shapes, each tried only when its options bit is set.
int SevenPairsShape(const int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB,
                    TileIndex tileIndex, RuleFlags flags, HuOptions options, HandResult* result);
int KnittedShape(const int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB,
                 TileIndex tileIndex, RuleFlags flags, HuOptions options, HandResult* result);
int SevenHonoursShape(const int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB,
                      TileIndex tileIndex, RuleFlags flags, HuOptions options, HandResult* result);
int AllHonoursShape(const int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB,
                    TileIndex tileIndex, RuleFlags flags, HuOptions options, HandResult* result);
int All258Shape(const int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB,
                TileIndex tileIndex, RuleFlags flags, HuOptions options, HandResult* result);

// Joker pools: the wild jokers of each kind still available. A pool below 0
// counts as no jokers at all.
int JokerTotal(int poolA, int poolB);
// Saves both pools, then takes up to n jokers one at a time, each from the
// smaller non-empty pool (A on ties); answers how many were taken.
int TakeJokers(int* savedA, int* savedB, int* poolA, int* poolB, int n);
void RestoreJokerPools(int savedA, int savedB, int* poolA, int* poolB);
// Takes one joker (smaller non-empty pool, A on ties); answers its index, 0 when both are empty.
TileIndex TakeOneJoker(int* poolA, int* poolB, TileIndex indexA, TileIndex indexB);

// Recording. Each answers the new entry count; a full record takes no more entries.
int AddResultMeld(HandResult* result, int kind, TileIndex index, int usedA, int usedB, TileIndex indexA,
                  TileIndex indexB, int jokerSlot, int shape);
// Appends an entry with exactly these slots; 1, or 0 when the record is full.
int AddResultMeldSlots(HandResult* result, int kind, int t1, int t2, int t3, int t4);
// A pair (kind 4) or triplet (kind 2) made of jokers only.
int AddJokerMeld(HandResult* result, int kind, int usedA, int usedB, TileIndex indexA, TileIndex indexB);

// Queries.
int CountFourMelds(const HandResult* result);
int CountJokerSlots(const HandResult* result);
// The number of entries holding a joker when every such entry would still be a
// valid meld with each joker at its own face; 0 when one would not.
int CountJokersAtHome(const HandResult* result, TileId jokerA, TileId jokerB, RuleFlags flags);
int IsMeldValidAsNatural(const MeldEntry& meld, TileId jokerA, TileId jokerB, RuleFlags flags);
// Words 0-3 of src ORed into dst, the hu-kind counters added.
void MergeHandResult(HandResult* dst, const HandResult* src);

} // namespace mj
