#pragma once
// Whether a player may peng, gang, chi or replace a flower with a given tile,
// and which hand tiles would take part. Every function takes the rule flags
// and the two jokers and treats jokers by the same rules.

#include "rules/TileCoding.h"

namespace mj {

// Claim bits: the action word of the checks and finders.
enum : int {
    kClaimPeng = 0x1,
    kClaimGang = 0x2,
    kClaimChi = 0x4,
    kClaimHu = 0x8,
    kClaimFlower = 0x10,
};

// Checks on the counts of the claiming player's concealed hand (without the offered tile).
int CanPeng(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags);
int CanGang(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags);
int CanChi(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags);
int CanReplaceFlower(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags);
// 2 and the lowest index held exactly four times (in *outIndex), else 0 and *outIndex = 0.
int FindFourOfAKind(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                    TileIndex* outIndex);

// Finders on a hand of n tile ids (-1 entries skipped). Every entry of out
// (outCapacity ids) is first set to -1, then tile ids are written from the
// front, at most outCapacity - 1 of them, so the list always ends with a -1.
// The answer is the claim check's, whether or not every tile fitted.
int FindPengTiles(const TileId* hand, int n, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                  TileId* out, int outCapacity);
int FindGangTiles(const TileId* hand, int n, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                  TileId* out, int outCapacity);
// Lists every pair of hand tiles that makes a chi with the tile, as consecutive
// ids, in hand order; a pair is written only whole.
int FindChiTiles(const TileId* hand, int n, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                 TileId* out, int outCapacity);
int FindConcealedGangTiles(const TileId* hand, int n, TileId tile, TileId jokerA, TileId jokerB,
                           RuleFlags flags, TileId* out, int outCapacity);
int FindAnyConcealedGang(const TileId* hand, int n, TileId jokerA, TileId jokerB, RuleFlags flags,
                         TileId* out, int outCapacity);

// Steps shared with the win check.
// Adds the tile to counts (its index in *outTileIndex, 0 when it is no tile)
// and, with jokers in play, takes the jokers out of the counts (unless they
// may stay natural and keepNaturalJokers is set) and moves the substitute to
// the first joker's kind under flag 0x4, beside the jokers kept there at
// their face value. Answers the number of first-joker tiles taken out;
// *outJokerCountB gets the second joker's.
int PrepareClaimCounts(int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, TileIndex* outTileIndex,
                       RuleFlags flags, int keepNaturalJokers, int* outJokerCountB);
// 1 when counts (already holding the claimed tile) hold a run through index.
int CanChiIndex(const int32_t* counts, TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags);
int HasSuitRun(const int32_t* counts, TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags);
int HasHonourRun(const int32_t* counts, TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags);

// counts[index], or 0 for an index outside the array.
inline int32_t CountAt(const int32_t* counts, int index) {
    return index >= 0 && index < kTileCountsSize ? counts[index] : 0;
}

} // namespace mj
