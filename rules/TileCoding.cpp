/*
 * Turns tile ids into a suit, a value and an index of suit x 10 + value, and answers whether a
 * tile or index is a flower, an honour, a joker or the joker's substitute. Suit, value and most
 * class questions go through one file-level table of hook functions, g_hooks, so SetTileHooks
 * changes every routine here at once; the wind, dragon and 2-5-8 tests and the name table are
 * fixed. Count arrays indexed by tile index are filled by CountTilesByIndex and read by the joker
 * and flower counters. Jokers are passed as two tile ids, and a non-tile id counts as no joker.
 */
#include "rules/TileCoding.h"

#include <initializer_list>

namespace mj {

namespace {

// Constant-initialised, so the defaults are in place before any static
// initialiser of another file could call a rule function.
constinit TileHooks g_hooks = {GetTileSuit,   GetTileValue, IsFlowerIndex,
                               IsHonourIndex, IsJokerIndex, GetJokerSubstituteIndex};

// A joker id that is not a tile counts as absent.
TileId UsableJoker(TileId joker) {
    return IsTileId(joker) ? joker : kNoTile;
}

// Index of a joker id by the hooks, 0 when absent or not a kind.
TileIndex JokerIndexOf(TileId joker, RuleFlags flags) {
    if (!IsTileId(joker))
        return 0;
    // MakeTileIndex answers 0 for a negative suit or a value below 1, so a non-tile never gives a
    // negative index here.
    return MakeTileIndex(g_hooks.pfnSuit(joker, flags), g_hooks.pfnValue(joker, flags));
}

// Names of the kinds, one row of up to 16 bytes per index from 0.
const char* const kTileNames[57] = {
    "", "一万", "二万", "三万", "四万", "五万", "六万", "七万", "八万", "九万", //
    "", "一条", "二条", "三条", "四条", "五条", "六条", "七条", "八条", "九条", //
    "", "一洞", "二洞", "三洞", "四洞", "五洞", "六洞", "七洞", "八洞", "九洞", //
    "", "东风", "南风", "西风", "北风", "红中", "发财", "白板", "",     "",     //
    "", "春",   "夏",   "秋",   "冬",   "梅",   "兰",   "竹",   "菊",   "",     //
    "", "",     "",     "",     "",     "",     "",
};

} // namespace

// Builds the same table that g_hooks starts with; SetTileHooks takes its entries for any null
// pointer it is given.
TileHooks DefaultTileHooks() {
    TileHooks hooks;
    hooks.pfnSuit = GetTileSuit;
    hooks.pfnValue = GetTileValue;
    hooks.pfnIsFlower = IsFlowerIndex;
    hooks.pfnIsHonour = IsHonourIndex;
    hooks.pfnIsJoker = IsJokerIndex;
    hooks.pfnSubstitute = GetJokerSubstituteIndex;
    return hooks;
}

void SetTileHooks(const TileHooks& hooks) {
    // A missing function would be called through a null pointer later; the
    // default stands in for it.
    const TileHooks defaults = DefaultTileHooks();
    // Each entry is replaced on its own, so a caller can override one hook and pass null for the
    // others.
    g_hooks.pfnSuit = hooks.pfnSuit ? hooks.pfnSuit : defaults.pfnSuit;
    g_hooks.pfnValue = hooks.pfnValue ? hooks.pfnValue : defaults.pfnValue;
    g_hooks.pfnIsFlower = hooks.pfnIsFlower ? hooks.pfnIsFlower : defaults.pfnIsFlower;
    g_hooks.pfnIsHonour = hooks.pfnIsHonour ? hooks.pfnIsHonour : defaults.pfnIsHonour;
    g_hooks.pfnIsJoker = hooks.pfnIsJoker ? hooks.pfnIsJoker : defaults.pfnIsJoker;
    g_hooks.pfnSubstitute = hooks.pfnSubstitute ? hooks.pfnSubstitute : defaults.pfnSubstitute;
}

const TileHooks& GetTileHooks() {
    return g_hooks;
}

// Ids 0-107 form three suits of 36 ids each, 108-135 are suit 3 and 136 upward suit 4. Example: id
// 40 gives 40 / 36 = suit 1.
int GetTileSuit(TileId tile, RuleFlags) {
    if (!IsTileId(tile))
        return -1;
    if (tile < 108)
        return tile / 36;
    return tile < 136 ? 3 : 4;
}

// Values repeat within a suit: id 40 gives 40 % 9 + 1 = 5, so index 15; id 120 gives (120 - 108) %
// 7 + 1 = 6, index 36; id 136 gives 1, index 41.
int GetTileValue(TileId tile, RuleFlags) {
    if (!IsTileId(tile))
        return 0;
    if (tile < 108)
        return tile % 9 + 1;
    if (tile < 136)
        return (tile - 108) % 7 + 1;
    return tile - 135;
}

TileIndex GetTileIndex(TileId tile, RuleFlags flags) {
    // The id is not checked here; with the default hooks a non-tile gives -1 x 10 + 0 = -10.
    return g_hooks.pfnSuit(tile, flags) * 10 + g_hooks.pfnValue(tile, flags);
}

TileIndex MakeTileIndex(int suit, int value) {
    if (suit < 0 || value < 1)
        return 0;
    return suit * 10 + value;
}

TileIndex CountsIndexOfTile(TileId tile, RuleFlags flags) {
    if (!IsTileId(tile))
        return 0;
    const int suit = g_hooks.pfnSuit(tile, flags);
    const int value = g_hooks.pfnValue(tile, flags);
    // Bounded before multiplying, so that no hook answer can overflow.
    if (suit < 0 || suit > kTileCountsSize / 10 || value < 1 || value >= kTileCountsSize)
        return 0;
    const TileIndex index = suit * 10 + value;
    return IsCountsIndex(index) ? index : 0;
}

TileId TileIdOfIndex(TileIndex index, RuleFlags flags) {
    // Only real tiles are candidates: an index that no tile has (0, the gaps,
    // the -10 of "no tile") answers -1 rather than an id outside the set.
    if (index < 1)
        return kNoTile;
    // Linear scan over every id; the lowest id of the kind is returned, and each lookup costs up
    // to kTileIdCount index computations.
    for (TileId tile = 0; tile < kTileIdCount; ++tile) {
        if (GetTileIndex(tile, flags) == index)
            return tile;
    }
    return kNoTile;
}

int IsSameTileIndex(TileId tileA, TileId tileB, RuleFlags flags) {
    if (!IsTileId(tileA) || !IsTileId(tileB))
        return 0;
    return GetTileIndex(tileA, flags) == GetTileIndex(tileB, flags) ? 1 : 0;
}

// Counts are added to, never cleared, so the caller must zero the array first; tiles whose index
// falls outside it are skipped and left out of the answer.
int CountTilesByIndex(const TileId* hand, int n, int32_t* counts, RuleFlags flags) {
    if (!hand || !counts)
        return 0;
    int counted = 0;
    for (int i = 0; i < n; ++i) {
        const TileIndex index = CountsIndexOfTile(hand[i], flags);
        if (index == 0)
            continue;
        ++counts[index];
        ++counted;
    }
    return counted;
}

int CollectTilesOfIndex(const TileId* hand, int n, TileIndex index, TileId* out, int max, RuleFlags flags) {
    if (!hand || !out || !IsCountsIndex(index))
        return 0;
    int copied = 0;
    // Copies in hand order and stops after max tiles, even if more of the kind remain.
    for (int i = 0; i < n && copied < max; ++i) {
        if (CountsIndexOfTile(hand[i], flags) == index)
            out[copied++] = hand[i];
    }
    return copied;
}

int CollectSameIndexTiles(const TileId* hand, int n, TileId tile, TileId* out, int max, RuleFlags flags) {
    return CollectTilesOfIndex(hand, n, CountsIndexOfTile(tile, flags), out, max, flags);
}

void ClearFourSlots(int32_t* slots) {
    for (int i = 0; i < 4; ++i)
        slots[i] = -1;
}

// These wrappers read g_hooks at call time, so they follow any later SetTileHooks.
int FlowerIndexHook(TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags) {
    return g_hooks.pfnIsFlower(index, jokerA, jokerB, flags);
}

int HonourIndexHook(TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags) {
    return g_hooks.pfnIsHonour(index, jokerA, jokerB, flags);
}

int JokerIndexHook(TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags) {
    return g_hooks.pfnIsJoker(index, jokerA, jokerB, flags);
}

int SubstituteIndexHook(TileIndex indexA, TileIndex indexB, RuleFlags flags) {
    return g_hooks.pfnSubstitute(indexA, indexB, flags);
}

int IsFlowerTile(TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags) {
    if (!IsTileId(tile))
        return 0;
    return FlowerIndexHook(GetTileIndex(tile, flags), jokerA, jokerB, flags) ? 1 : 0;
}

int IsHonourTile(TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags) {
    if (!IsTileId(tile))
        return 0;
    return HonourIndexHook(GetTileIndex(tile, flags), jokerA, jokerB, flags) ? 1 : 0;
}

int IsJokerTile(TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags) {
    if (!IsTileId(tile))
        return 0;
    return JokerIndexHook(GetTileIndex(tile, flags), jokerA, jokerB, flags) ? 1 : 0;
}

int IsJokerSubstituteTile(TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags) {
    if (!IsTileId(tile))
        return 0;
    return IsJokerSubstituteIndex(GetTileIndex(tile, flags), jokerA, jokerB, flags);
}

int IsFlowerIndex(TileIndex index, TileId, TileId, RuleFlags) {
    // By the default, every index of suit 4 and above is a flower, e.g. 41 from id 136.
    return index / 10 >= 4 ? 1 : 0;
}

int IsHonourIndex(TileIndex index, TileId, TileId, RuleFlags flags) {
    return (IsWindIndex(index, flags) || IsDragonIndex(index, flags)) ? 1 : 0;
}

int IsWindIndex(TileIndex index, RuleFlags) {
    // Answers the index itself rather than 1, so any nonzero answer means yes.
    return index >= 31 && index <= 34 ? index : 0;
}

int IsDragonIndex(TileIndex index, RuleFlags) {
    return index >= 35 && index <= 37 ? index : 0;
}

int IsJokerIndex(TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags) {
    jokerA = UsableJoker(jokerA);
    jokerB = UsableJoker(jokerB);
    // The default joker check needs the joker rule flag and a usable first joker; a second joker
    // alone never makes anything a joker.
    if (index < 1 || !(flags & kRuleJokers) || jokerA == kNoTile)
        return 0;
    const int suit = index / 10;
    const int value = index % 10;
    // Compares the joker id's suit and value with the index's digits: joker id 40 (suit 1, value
    // 5) matches index 15.
    for (TileId joker : {jokerA, jokerB}) {
        if (joker != kNoTile && g_hooks.pfnSuit(joker, flags) == suit &&
            g_hooks.pfnValue(joker, flags) == value)
            return 1;
    }
    return 0;
}

// The default substitute is index 37 whatever the joker indexes are.
int GetJokerSubstituteIndex(TileIndex, TileIndex, RuleFlags) {
    return 37;
}

TileIndex JokerSubstituteIndex(TileId jokerA, TileId jokerB, RuleFlags flags) {
    return SubstituteIndexHook(JokerIndexOf(jokerA, flags), JokerIndexOf(jokerB, flags), flags);
}

int IsJokerSubstituteIndex(TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags) {
    // Answers the index on a match, so with the default hook index 37 matches for any jokers.
    return index == JokerSubstituteIndex(jokerA, jokerB, flags) ? index : 0;
}

int Is258Index(TileIndex index) {
    // Only suited indexes 1-29 qualify: 25 answers 1, 35 answers 0.
    if (index < 1 || index >= 30)
        return 0;
    const int value = index % 10;
    return value == 2 || value == 5 || value == 8 ? 1 : 0;
}

int GetJokerIndexes(TileId jokerA, TileId jokerB, RuleFlags flags, TileIndex* outIndexA,
                    TileIndex* outIndexB) {
    // An output is written only when its id is a tile, otherwise it keeps its old value; the
    // answer counts tile ids, not distinct kinds.
    int found = 0;
    if (IsTileId(jokerA)) {
        if (outIndexA)
            *outIndexA = JokerIndexOf(jokerA, flags);
        ++found;
    }
    if (IsTileId(jokerB)) {
        if (outIndexB)
            *outIndexB = JokerIndexOf(jokerB, flags);
        ++found;
    }
    return found;
}

int GetJokerCounts(const int32_t* counts, TileId jokerA, TileId jokerB, RuleFlags flags, int* inoutCountB) {
    // When the first joker is not in play, nothing is added to *inoutCountB either, even if the
    // second id is a tile.
    if (!counts || !JokersInPlay(jokerA, flags))
        return 0;
    const TileIndex indexA = JokerIndexOf(jokerA, flags);
    const TileIndex indexB = JokerIndexOf(jokerB, flags);
    // The second joker's count is added to the caller's total, while the first joker's count is
    // the answer.
    if (inoutCountB && IsCountsIndex(indexB))
        *inoutCountB += counts[indexB];
    return IsCountsIndex(indexA) ? counts[indexA] : 0;
}

int CountFlowerTiles(const int32_t* counts, TileId jokerA, TileId jokerB, RuleFlags flags) {
    if (!counts)
        return 0;
    int flowers = 0;
    // The default hook makes every index from 40 up a flower; the win checks
    // ask this of every hand, so the common case is summed directly.
    if (g_hooks.pfnIsFlower == &IsFlowerIndex) {
        for (int i = 40; i < kTileCountsSize; ++i)
            flowers += counts[i] > 0 ? counts[i] : 0;
        return flowers;
    }
    for (int i = 0; i < kTileCountsSize; ++i) {
        if (counts[i] > 0 && FlowerIndexHook(i, jokerA, jokerB, flags))
            flowers += counts[i];
    }
    return flowers;
}

bool JokersInPlay(TileId jokerA, RuleFlags flags) {
    return (flags & kRuleJokers) && IsTileId(jokerA);
}

const char* TileNameOfIndex(TileIndex index) {
    // The bound follows the table's 57 entries; indexes outside it and the gaps between kinds
    // answer an empty string.
    if (index < 0 || index >= static_cast<int>(sizeof(kTileNames) / sizeof(kTileNames[0])))
        return "";
    return kTileNames[index];
}

} // namespace mj
