#pragma once
// The honour runs that flag 0x20 allows (three different winds, or the three
// dragons), in the order the searches try them, with how each is recorded.

#include "rules/TileCoding.h"

namespace mj {

// A run of three natural honours, recorded from `start` with `shape`.
struct HonourRun {
    TileIndex a, b, c;
    TileIndex start;
    int shape;
};
inline constexpr HonourRun kHonourRuns[] = {
    {31, 32, 33, 31, 0}, {31, 32, 34, 31, 2}, {32, 33, 34, 32, 0}, {31, 33, 34, 31, 1}, {35, 36, 37, 35, 0},
};

// A run of two natural honours and a joker, recorded from `start` with the
// joker in `jokerSlot` and `shape`.
struct HonourPair {
    TileIndex a, b;
    TileIndex start;
    int jokerSlot;
    int shape;
};
inline constexpr HonourPair kHonourPairs[] = {
    {31, 32, 31, 2, 0}, {31, 33, 31, 1, 0}, {31, 34, 31, 1, 2}, {32, 33, 32, 2, 0}, {32, 34, 32, 1, 0},
    {33, 34, 33, 0, 0}, {35, 36, 35, 2, 0}, {35, 37, 35, 1, 0}, {36, 37, 36, 0, 0},
};

} // namespace mj
