#include "rules/JokersNeeded.h"

#include <algorithm>
#include <array>
#include <vector>

#include "rules/RuleHelpers.h"
#include "rules/TileCoding.h"

namespace mj {

namespace {

// A table entry: the fewest jokers without the pair (low four bits) and with
// it (high four bits), 15 standing for 15 or more.
constexpr int kCap = 15;
constexpr int kMaxPerKind = 4;
constexpr int kBase = kMaxPerKind + 1;

// Three members of a group (by position) that make a run.
struct RunMembers {
    int m[3];
};

// The table of a group of `size` kinds whose runs are `runs`, by the group's
// code (the count of member k is digit k in base 5). Every code is worked out
// from codes with fewer tiles, which are smaller, so one pass in order fills it.
//
// The meld holding the group's lowest tile is one of: a triplet of that kind,
// taking as many of its tiles as it can; a run through it, taking every other
// member it can; or the pair. Taking a tile that a joker could stand for never
// costs more (the joker can fill that tile's place elsewhere), so these are all
// the choices that matter.
std::vector<uint8_t> BuildNeeds(int size, const std::vector<RunMembers>& runs) {
    int total = 1;
    int weight[9] = {};
    for (int k = 0; k < size; ++k) {
        weight[k] = total;
        total *= kBase;
    }
    std::vector<uint8_t> table(total);
    auto without = [&](int code) { return table[code] & 0xF; };
    auto with = [&](int code) { return table[code] >> 4; };
    int digit[9] = {};
    for (int code = 0; code < total; ++code) {
        if (code > 0) {
            for (int k = 0; k < size; ++k) {
                if (++digit[k] < kBase)
                    break;
                digit[k] = 0;
            }
        }
        int lowest = 0;
        while (lowest < size && digit[lowest] == 0)
            ++lowest;
        if (lowest == size) {
            table[code] = 2 << 4; // no jokers, or two for the pair
            continue;
        }
        int best0 = kCap;
        int best1 = kCap;
        auto consider = [&](int sub, int jokers) {
            best0 = std::min(best0, jokers + without(sub));
            best1 = std::min(best1, jokers + with(sub));
        };
        const int c = digit[lowest];
        const int triplet = std::min(c, 3);
        consider(code - triplet * weight[lowest], 3 - triplet);
        for (const RunMembers& run : runs) {
            if (run.m[0] != lowest && run.m[1] != lowest && run.m[2] != lowest)
                continue;
            int sub = code;
            int taken = 0;
            for (int m : run.m) {
                if (digit[m] > 0) {
                    sub -= weight[m];
                    ++taken;
                }
            }
            if (taken >= 2)
                consider(sub, 3 - taken);
        }
        const int pair = std::min(c, 2);
        best1 = std::min(best1, 2 - pair + without(code - pair * weight[lowest]));
        table[code] = static_cast<uint8_t>(std::min(best0, kCap) | (std::min(best1, kCap) << 4));
    }
    return table;
}

const std::vector<uint8_t>& SuitTable() {
    static const std::vector<uint8_t> table = [] {
        std::vector<RunMembers> runs;
        for (int k = 0; k + 2 < 9; ++k)
            runs.push_back({{k, k + 1, k + 2}});
        return BuildNeeds(9, runs);
    }();
    return table;
}

// Three different winds, or the three dragons, under rule flag 0x20.
const std::vector<uint8_t>& WindTable() {
    static const std::vector<uint8_t> table =
        BuildNeeds(4, {{{0, 1, 2}}, {{0, 1, 3}}, {{1, 2, 3}}, {{0, 2, 3}}});
    return table;
}

const std::vector<uint8_t>& DragonTable() {
    static const std::vector<uint8_t> table = BuildNeeds(3, {{{0, 1, 2}}});
    return table;
}

// A kind on its own (an honour without honour runs): 0 to 4 tiles.
constexpr uint8_t kSingleNeeds[kBase] = {0 | 2 << 4, 2 | 1 << 4, 1 | 0 << 4, 0 | 2 << 4, 2 | 1 << 4};

// Sums the needs of the groups of a hand.
class Needs {
public:
    void Add(uint8_t entry, bool empty) {
        const int without = entry & 0xF;
        const int with = entry >> 4;
        m_total += without;
        if (!empty)
            m_bestPairCost = std::min(m_bestPairCost, with - without);
    }
    // The jokers the hand needs; the pair goes where it costs least (two jokers at most).
    int Total(bool pairTaken) const { return m_total + (pairTaken ? 0 : m_bestPairCost); }

private:
    int m_total = 0;
    int m_bestPairCost = 2;
};

// The code of a group of kinds, with the group's tiles added to *kinds; a
// count above four adds its extra tiles to *wild.
int GroupCode(const int32_t* counts, int first, int size, int* kinds, int* wild) {
    int code = 0;
    for (int k = size - 1; k >= 0; --k) {
        const int32_t c = counts[first + k];
        *kinds += c;
        *wild += std::max(c - kMaxPerKind, 0);
        code = code * kBase + std::min(c, kMaxPerKind);
    }
    return code;
}

} // namespace

int SuitJokersNeeded(const int32_t* suitCounts, int withPair) {
    int32_t clamped[9];
    for (int k = 0; k < 9; ++k)
        clamped[k] = std::clamp(suitCounts[k], 0, kMaxPerKind);
    int kinds = 0;
    int wild = 0;
    const uint8_t entry = SuitTable()[GroupCode(clamped, 0, 9, &kinds, &wild)];
    return withPair ? entry >> 4 : entry & 0xF;
}

bool CanCompleteWithWildJokers(const int32_t* counts, int wild, int pairTaken, RuleFlags flags) {
    if (!counts || wild < 0)
        return true;
    int64_t tiles = 0;
    for (TileIndex i = 0; i < kTileCountsSize; ++i) {
        if (counts[i] < 0)
            return true;
        tiles += counts[i];
    }
    return tiles > INT32_MAX / 2 || CanCompleteKinds(counts, static_cast<int>(tiles), wild, pairTaken, flags);
}

bool CanCompleteKinds(const int32_t* counts, int tiles, int wild, int pairTaken, RuleFlags flags) {
    if ((tiles + wild) % 3 != (pairTaken ? 0 : 2))
        return false;
    // A kind held more than four times (a joker put back at its own face)
    // has its extra tiles counted as jokers: that can only make the test more
    // lenient, never refuse a hand that the search would read.
    int kinds = 0;
    Needs needs;
    const std::vector<uint8_t>& suits = SuitTable();
    for (int suit = 0; suit < 3; ++suit) {
        const int code = GroupCode(counts, suit * 10 + 1, 9, &kinds, &wild);
        needs.Add(suits[code], code == 0);
    }
    if (flags & kRuleHonourRuns) {
        const int winds = GroupCode(counts, 31, 4, &kinds, &wild);
        const int dragons = GroupCode(counts, 35, 3, &kinds, &wild);
        needs.Add(WindTable()[winds], winds == 0);
        needs.Add(DragonTable()[dragons], dragons == 0);
    } else {
        for (TileIndex i = 31; i <= 37; ++i) {
            const int code = GroupCode(counts, i, 1, &kinds, &wild);
            needs.Add(kSingleNeeds[code], code == 0);
        }
    }
    // Tiles outside the kinds are not judged.
    if (kinds != tiles)
        return true;
    return needs.Total(pairTaken != 0) <= wild;
}

} // namespace mj
