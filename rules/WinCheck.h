#pragma once
// The win check: may a player win with a given tile, and in which way. The
// basic check answers whether hand plus tile wins at all, reading the jokers
// as wild tiles or, where the rules allow, at their face value; the wait
// checks classify the win by the part the winning tile plays, the shape checks
// by the hand's shape. Each successful check leaves its decomposition and its
// bit in the caller's HandResult. Every check answers 8 (the hu claim bit) or 0.
//
// All checks take the counts of the concealed hand without the winning tile
// (a self-drawn tile's copy already removed), the winning tile (-1 when the
// counts are the whole hand), the two jokers, the rule flags, the hand
// options, the result to fill and the win condition.

#include "rules/HandResult.h"

namespace mj {

int IsBasicWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
               HuOptions options, HandResult* result, WinCond cond);
// The two readings of IsBasicWin: jokers wild (taken into pools), or jokers at
// their face value. Both report the pools and the tile's index they used.
int WinWithWildJokers(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, int* outPoolA,
                      int* outPoolB, TileIndex* outTileIndex, RuleFlags flags, HuOptions options,
                      HandResult* result, WinCond cond);
int WinWithNaturalJokers(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, int* outPoolA,
                         int* outPoolB, TileIndex* outTileIndex, RuleFlags flags, HuOptions options,
                         HandResult* result, WinCond cond);

// Wait checks: the winning tile completes a pair with a joker, the pair, a
// triplet, the middle of a run, an edge (3 of 1-2-3, 7 of 7-8-9), or either
// end of a run.
int WaitJokerPair(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                  HuOptions options, HandResult* result, WinCond cond);
int WaitPair(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
             HuOptions options, HandResult* result, WinCond cond);
int WaitTriplet(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                HuOptions options, HandResult* result, WinCond cond);
int WaitMiddle(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
               HuOptions options, HandResult* result, WinCond cond);
int WaitEdge(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
             HuOptions options, HandResult* result, WinCond cond);
int WaitTwoSided(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                 HuOptions options, HandResult* result, WinCond cond);

// The same waits when the winning tile is a self-drawn joker, which may then
// complete any meld of the kind (lowest index first). 0 unless self-drawn.
int WaitPairOnJoker(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                    HuOptions options, HandResult* result, WinCond cond);
int WaitTripletOnJoker(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                       HuOptions options, HandResult* result, WinCond cond);
int WaitMiddleOnJoker(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                      HuOptions options, HandResult* result, WinCond cond);
int WaitEdgeOnJoker(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                    HuOptions options, HandResult* result, WinCond cond);
int WaitTwoSidedOnJoker(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                        HuOptions options, HandResult* result, WinCond cond);

// A tile of the given suit and value sits three above (low) or below (high) a
// joker kind of its suit, so that the joker kind closes its run like an edge.
int IsShiftedEdgeLow(int suit, int value, TileId jokerA, TileId jokerB, RuleFlags flags);
int IsShiftedEdgeHigh(int suit, int value, TileId jokerA, TileId jokerB, RuleFlags flags);
// The which-th pair of other honours that make a run with the honour index
// (three pairs for a wind, one for a dragon); 1 and the pair, or 0 past the end.
int HonourRunPartners(TileIndex index, int which, TileIndex* outA, TileIndex* outB);

// Special-shape checks: the basic check restricted to one shape.
int IsSevenPairsWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                    HuOptions options, HandResult* result, WinCond cond);
int IsKnittedWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                 HuOptions options, HandResult* result, WinCond cond);
int IsSevenHonoursWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                      HuOptions options, HandResult* result, WinCond cond);
// seatOptions: the table's per-player option word (0 = no restriction).
int IsAllHonoursWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                    HuOptions options, HandResult* result, WinCond cond, uint32_t seatOptions);
int IsAll258Win(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                HuOptions options, HandResult* result, WinCond cond, uint32_t seatOptions);

// The full check: the wait checks, then the shape checks; the first that
// succeeds ends the search and its record stays in result.
int IsWinningHand(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                  HuOptions options, HandResult* result, WinCond cond, uint32_t seatOptions);

} // namespace mj
