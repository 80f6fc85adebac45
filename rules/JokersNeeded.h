#pragma once
// Whether a hand can be completed at all when its jokers stand for any tile:
// the quick test in front of the game's win search. The natural tiles of each
// suit (and of the honours) must be split into triplets and runs, gaps filled
// by jokers, with exactly one pair in the hand (two jokers may be the pair) and
// the jokers left over making triplets of their own. The fewest jokers each
// group needs come from tables built once, on first use.
//
// The game's search reads no more hands than this test accepts, and reads
// every hand it accepts: any reading of the test lists its melds from the
// lowest tile up, as the search takes them, and a joker the search puts back
// at its own face is one more joker standing for that face here.

#include <cstdint>

#include "rules/TileCoding.h"

namespace mj {

// True when counts (64 entries by tile index) with `wild` jokers can be read
// as melds and one pair (melds only when pairTaken), honour runs counting with
// rule flag 0x20. A hand with counts below zero is not judged (the answer is
// true), one with tiles outside the tile kinds only by its number of tiles.
bool CanCompleteWithWildJokers(const int32_t* counts, int wild, int pairTaken, RuleFlags flags);
// The same for counts known to hold none below zero, tiles being their sum:
// for a search that asks at every step.
bool CanCompleteKinds(const int32_t* counts, int tiles, int wild, int pairTaken, RuleFlags flags);

// The fewest jokers that the tiles of one suit need (values 1..9 in
// counts[0..8], each 0..4), without and with the hand's pair among them; 15
// stands for 15 or more.
int SuitJokersNeeded(const int32_t* suitCounts, int withPair);

} // namespace mj
