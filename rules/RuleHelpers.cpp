/*
 * Holds the table rules' shared arithmetic: random draws built on platform::Rand, dice and
 * permutations shifted by a seed, elapsed-time and level lookups, back-wall positions, and small
 * scans over int32 arrays where -1 marks an empty slot. Draw is the one source of random ranges,
 * so RandomBelow, RandomInRange and RandomPermutation all get its widening for large ranges. The
 * level tables pair by index: LevelOfScore picks an index from LevelThresholds, and
 * LevelValueOfMinimum reads LevelValues at it. The array helpers treat a null pointer or a zero
 * count as an empty array.
 */
#include "rules/RuleHelpers.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/base/Random.h"
#include "platform/base/Time.h"

namespace mj {

namespace {

// A draw in 0..n-1 (n >= 1). The generator gives 15 bits a draw; a range
// wider than that takes as many draws as its width needs (up to three for
// the whole 32-bit range), so that every value of it can come.
int64_t Draw(int64_t n) {
    int64_t value = platform::Rand();
    // With 15-bit draws, n = 100000 takes one extra draw: reach 32768 is below n, so value gains
    // 15 more bits and reach becomes 2^30.
    for (int64_t reach = int64_t{platform::kRandMax} + 1; reach < n; reach <<= 15)
        value = (value << 15) | platform::Rand();
    return value % n;
}

// seed turned into an offset in 0..n-1.
int SeedOffset(int seed, int n) {
    // Example: seed -7 with n 6 gives -1, which is moved to 5. n must not be zero.
    const int offset = seed % n;
    return offset < 0 ? offset + n : offset;
}

int32_t MinimumOf(const int32_t* scores, int n) {
    if (!scores || n <= 0)
        return 0;
    int32_t minimum = scores[0];
    for (int i = 1; i < n; ++i) {
        if (scores[i] < minimum)
            minimum = scores[i];
    }
    return minimum;
}

bool Occurs(const int32_t* arr, int n, int32_t value) {
    for (int i = 0; i < n; ++i) {
        if (arr[i] == value)
            return true;
    }
    return false;
}

} // namespace

// Ascending thresholds indexed by level, multiplied by LevelOfScore's scale. LevelValues holds the
// value of the same level.
const int32_t LevelThresholds[20] = {0,    10,   30,   60,    100,   200,   400,   640,   920,   1240,
                                     2140, 4640, 7390, 10390, 13640, 20640, 35640, 51640, 68640, 86640};
const int32_t LevelValues[20] = {1,  2,  3,  4,  5,  10,  12,  14,  16,  18,
                                 50, 55, 60, 65, 70, 150, 160, 170, 180, 190};

int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int RandomBelow(int n) {
    if (n < 1)
        return 0;
    return static_cast<int>(Draw(n));
}

int RandomInRange(int low, int high) {
    if (low == high)
        return high;
    if (high < low)
        return low;
    // The width is formed in 64 bits, so a range from INT_MIN to INT_MAX still reaches Draw
    // without overflow.
    return static_cast<int>(low + Draw(int64_t{high} - low + 1));
}

int RollDice(int* outDie1, int* outDie2, int seed) {
    const int offset = SeedOffset(seed, 6);
    // Both dice get the same seed offset before the mod, so each stays in 1..6.
    const int die1 = (platform::Rand() + offset) % 6 + 1;
    const int die2 = (platform::Rand() + offset) % 6 + 1;
    if (outDie1)
        *outDie1 = die1;
    if (outDie2)
        *outDie2 = die2;
    return 1;
}

int RandomPermutation(std::vector<int32_t>& out, int n, int seed) {
    if (n <= 0)
        return 1;
    if (n > kMaxPermutation)
        return 0;
    // out only grows, so entries past n in a longer vector are left as they were.
    if (out.size() < static_cast<size_t>(n))
        out.resize(n);
    const int offset = SeedOffset(seed, n);
    std::vector<char> drawn(n, 0);
    int placed = 0;
    while (placed < n) {
        // Each draw is rotated by the seed offset and drawn again if already placed, until every
        // value of 0..n-1 is in out.
        const int value = static_cast<int>((Draw(n) + offset) % n);
        if (drawn[value])
            continue;
        drawn[value] = 1;
        out[placed++] = value;
    }
    return 1;
}

int ElapsedTime(DWORD startTick, int* outSeconds, int* outMinutes, int maxSeconds) {
    int seconds = 0;
    int answer = 0;
    if (startTick != 0) {
        // DWORD subtraction stays correct across a tick-count wrap. A time above maxSeconds is
        // reported as 0 seconds, yet the result is still 1. Example: 125 s gives 125 seconds and 2
        // minutes.
        const DWORD elapsed = (GetTickCount() - startTick) / 1000;
        seconds = static_cast<long long>(elapsed) > maxSeconds ? 0 : static_cast<int>(elapsed);
        answer = 1;
    }
    if (outSeconds)
        *outSeconds = seconds;
    if (outMinutes)
        *outMinutes = seconds / 60;
    return answer;
}

int LevelOfScore(int score, int scale) {
    if (score <= 0)
        return 0;
    // Returns the highest level whose threshold times scale is reached, with the product taken in
    // 64 bits. Example: score 250 at scale 1 gives level 5, whose LevelValues entry is 10.
    for (int level = 19; level > 0; --level) {
        if (score >= static_cast<long long>(LevelThresholds[level]) * scale)
            return level;
    }
    return 0;
}

int LevelValueOfMinimum(const int32_t* scores, int, int n, int scale) {
    return LevelValues[LevelOfScore(MinimumOf(scores, n), scale)];
}

int StakeOfMinimum(const int32_t* scores, int x, int n) {
    int32_t minimum = MinimumOf(scores, n);
    if (minimum < 100)
        minimum = 100;
    int k = 0;
    // k is floor(log2(minimum / 100)). Example: minimum 850 and x 25 give quotients 8, 4 and 2, so
    // k = 3 and the stake is 8 * (2 + 1) = 24.
    for (int32_t quotient = minimum / 100; quotient > 1; quotient /= 2)
        ++k;
    const long long stake = (1LL << k) * (static_cast<long long>(x / 10) + 1);
    if (stake > INT_MAX)
        return INT_MAX;
    return stake < INT_MIN ? INT_MIN : static_cast<int>(stake);
}

int NextBackWallPos(int endPosition, int skipPosition, int wallSize, int* inoutCounter, int* outSkipped) {
    if (outSkipped)
        *outSkipped = 0;
    if (!inoutCounter || wallSize <= 0)
        return -1;
    long long counter = *inoutCounter < 0 ? 0 : *inoutCounter;
    auto wrap = [wallSize](long long position) {
        position %= wallSize;
        return static_cast<int>(position < 0 ? position + wallSize : position);
    };
    // Walks the wall backwards one stack at a time, taking the lower tile and then the upper.
    // Example: end 10 with counters 0, 1, 2 and 3 gives 8, 9, 6 and 7.
    int position = wrap(static_cast<long long>(endPosition) - 2 + counter % 2 - 2 * (counter / 2));
    if (position == skipPosition) {
        if (outSkipped)
            *outSkipped = 1;
        // The skip and the position after it both count as used. Example: skipping 8 at counter 0
        // returns 9, and the counter moves to 2.
        ++counter;
        // The skip may be the wall's last position: the next one is its first.
        position = wrap(static_cast<long long>(position) + 1);
    }
    ++counter;
    *inoutCounter = counter > INT_MAX ? INT_MAX : static_cast<int>(counter);
    return position;
}

void FillMinusOne(int32_t* arr, int n) {
    for (int i = 0; arr && i < n; ++i)
        arr[i] = -1;
}

int CountValid(const int32_t* arr, int n) {
    int valid = 0;
    for (int i = 0; arr && i < n; ++i) {
        if (arr[i] >= 0)
            ++valid;
    }
    return valid;
}

int SumInts(const int32_t* arr, int n) {
    // Summed as unsigned words: a sum that overflows wraps instead of being undefined.
    uint32_t sum = 0;
    for (int i = 0; arr && i < n; ++i)
        sum += static_cast<uint32_t>(arr[i]);
    return static_cast<int>(sum);
}

int AllHaveBits(const int32_t* arr, int n, uint32_t mask) {
    for (int i = 0; arr && i < n; ++i) {
        if ((static_cast<uint32_t>(arr[i]) & mask) != mask)
            return 0;
    }
    return 1;
}

int AnyHasBits(const int32_t* arr, int n, uint32_t mask) {
    for (int i = 0; arr && i < n; ++i) {
        if ((static_cast<uint32_t>(arr[i]) & mask) == mask)
            return 1;
    }
    return 0;
}

int AllHaveBit2(const int32_t* arr, int n) {
    return AllHaveBits(arr, n, 0x2);
}
int AllHaveBit4(const int32_t* arr, int n) {
    return AllHaveBits(arr, n, 0x4);
}
int AllHaveBit4000(const int32_t* arr, int n) {
    return AllHaveBits(arr, n, 0x4000);
}

// Entries of -1 are empty slots and may repeat; any other value appearing twice gives 0.
int AllDistinct(const int32_t* arr, int n) {
    for (int i = 0; arr && i < n; ++i) {
        if (arr[i] == -1)
            continue;
        for (int j = i + 1; j < n; ++j) {
            if (arr[j] == arr[i])
                return 0;
        }
    }
    return 1;
}

int ContainsValue(const int32_t* arr, int n, int32_t value) {
    if (value < 0 || !arr)
        return 0;
    return Occurs(arr, n, value) ? 1 : 0;
}

int AllContainedIn(const int32_t* arrA, int nA, const int32_t* arrB, int nB) {
    for (int i = 0; arrB && i < nB; ++i) {
        if (arrB[i] != -1 && !(arrA && Occurs(arrA, nA, arrB[i])))
            return 0;
    }
    return 1;
}

int SameSet(const int32_t* arrA, int nA, const int32_t* arrB, int nB) {
    if (nA != nB)
        return 0;
    // After the counts match, only membership is compared: {1, 1, 2} and {2, 2, 1} count as the
    // same set.
    return AllContainedIn(arrA, nA, arrB, nB) && AllContainedIn(arrB, nB, arrA, nA) ? 1 : 0;
}

int CopyMeldArray(std::vector<CardRecord>& dst, const std::vector<CardRecord>& src) {
    if (&dst != &src)
        dst.assign(src.begin(), src.end());
    return static_cast<int>(dst.size());
}

int FindLevelName(const LevelNameMap& map, uint32_t key, char* out) {
    const auto found = map.find(key);
    if (found == map.end() || !out)
        return 0;
    const char* name = found->second.szName;
    // At most sizeof(szName) - 1 bytes are copied, then a terminator is added. out needs room for
    // that many plus one, even when the stored name lacks a terminator.
    const size_t length = strnlen(name, sizeof(found->second.szName) - 1);
    std::memcpy(out, name, length);
    out[length] = '\0';
    return 1;
}

} // namespace mj
