// The game's wall: the shuffle, the break at the dice, the joker indicator,
// the flowers replaced after the deal, the re-deal of isolated tiles, and the
// draws from the front and from the back end with their dead walls.

#include <algorithm>
#include <cstdio>
#include <string>

#include "net/VxlLog.h"
#include "platform/base/Path.h"
#include "platform/base/Profile.h"
#include "rules/QorvTable.h"

namespace mj {

namespace {

constexpr const char* kServerSettings = "QorvSvr.ini";
constexpr const char* kRedealSection = "reRandomCardCount";
// A room asking for more passes than this gets this many: past it a pass
// hardly ever finds an isolated tile, and the start must not hang.
constexpr int kMaxRedealPasses = 100;
// The tile that is the joker with the fixed-joker option: the last white dragon.
constexpr TileId kFixedJoker = 135;
constexpr int kWallSide = 34;

int Mod(int value, int size) {
    if (size <= 0)
        return 0;
    const int r = value % size;
    return r < 0 ? r + size : r;
}

TileIndex IndexOfEntry(const CardRecord& entry, int multiplier) {
    const int64_t index = static_cast<int64_t>(entry.nSuit) * multiplier + entry.nValue;
    return index >= 0 && index < kCountsSize ? static_cast<TileIndex>(index) : -1;
}

} // namespace

bool CQorvTable::FixedJoker() const {
    return AnyHasBits(reinterpret_cast<const int32_t*>(m_dwChairOptions), m_nChairs, 0x8) != 0;
}

void CQorvTable::ChooseBanker() {
    CCardTable::ChooseBanker();
    RedealIsolatedTiles(m_nCounts, m_deck, m_nStride, m_nTurnedCard, m_nJokerB, m_dwRuleFlags, m_nTableId);
}

void CQorvTable::Shuffle() {
    std::vector<int32_t> order;
    ShuffleTiles(order, m_nCardCount, ShuffleSeed(), 0);
    TestDeal(order);
    BuildDeck(order);
}

int CQorvTable::ShuffleTiles(std::vector<int32_t>& out, int n, int seed, int extra) {
    out.clear();
    const int64_t total = static_cast<int64_t>(n) + extra;
    if (total <= 0)
        return 1;
    std::vector<int32_t> drawn;
    if (total > kMaxPermutation || !RandomPermutation(drawn, static_cast<int>(total), seed))
        return 0;
    drawn.resize(total);
    for (int32_t value : drawn) {
        if (!IsExcludedTile(value, 0))
            out.push_back(value);
    }
    return 1;
}

int CQorvTable::IsExcludedTile(int, int) {
    return 0;
}

int CQorvTable::WallBreakPosition() {
    const int size = WallSize();
    if (size <= 0 || m_nChairs <= 0)
        return 0;
    const int s = m_nDice[0] + m_nDice[1];
    if (s >= 8 || m_nDice[0] == m_nDice[1])
        m_nLevel = 2;
    // The seat whose side of the wall is broken, counted from the banker.
    int seat = 0;
    switch (s % m_nChairs) {
    case 1:
        seat = m_nBanker;
        break;
    case 2:
        seat = Mod(m_nBanker + 3, m_nChairs);
        break;
    case 3:
        seat = Mod(m_nBanker + 2, m_nChairs);
        break;
    case 0:
        seat = Mod(m_nBanker + 1, m_nChairs);
        break;
    default:
        seat = 0;
        break;
    }
    if (seat < 0 || seat > 3)
        return 0;
    return Mod(2 * s + kWallSide * ((seat + 3) % 4), size);
}

int CQorvTable::JokerIndicatorPosition() {
    if (!(m_dwRuleFlags & kRuleJokers) || FixedJoker() || WallSize() <= 0)
        return -1;
    const int s = m_nDice[0] + m_nDice[1];
    return Mod(m_nWallStart - 4 * s, WallSize());
}

int CQorvTable::JokerFromIndicator() {
    if (!(m_dwRuleFlags & kRuleJokers))
        return -1;
    if (FixedJoker())
        return kFixedJoker;
    if (m_nIndicatorPos < 0)
        return -1;
    const TileId tile = CardAt(m_nIndicatorPos);
    return (m_dwRuleFlags & 0x2) ? NextIndicatorTile(tile) : tile;
}

int CQorvTable::PrepareStart() {
    CMJTable::PrepareStart();
    for (int c = 0; c < m_nChairs; ++c) {
        // Each round lays one flower out of the hand, so the wall bounds it.
        for (int round = 0; round < WallSize(); ++round) {
            const TileId flower = FindFlowerInHand(c);
            if (flower < 0)
                break;
            DrawAndMeldFlower(c, flower);
        }
    }
    return 1;
}

int CQorvTable::WallIsComplete() {
    for (TileIndex index = 1; index < 38; ++index) {
        if (index % 10 == 0)
            continue;
        const auto copies = std::count_if(m_deck.begin(), m_deck.end(), [&](const CardRecord& entry) {
            return KindOf(entry.nCard) == index;
        });
        if (copies != m_nCopies)
            return 0;
    }
    return 1;
}

int CQorvTable::DrawFront(int chair) {
    if (!ValidMJ(chair))
        return -1;
    if (m_nJokerDiscardRun[chair] == 0)
        m_nKongCount[chair] = 0;
    ClearPendingKong();
    ClearClaimOptions();
    const int size = WallSize();
    if (IsWallExhausted() || size <= 0)
        return -1;
    const int deadWall = FixedJoker() || m_bIndicatorPassed ? 116 : 114;
    if (m_nFrontTaken + m_nBackTaken >= deadWall)
        return -1;
    m_nDrawPos = Mod(m_nDrawPos, size);
    if (m_nDrawPos == m_nIndicatorPos) {
        // The indicator and its stack partner stay where they are.
        m_bIndicatorPassed = 1;
        m_nDrawPos = Mod(m_nDrawPos + 2, size);
        m_nFrontTaken += 2;
    }
    if (m_deck[m_nDrawPos].nState != kCardInWall)
        m_nDrawPos = Mod(m_nDrawPos + 1, size);
    CardRecord& entry = m_deck[m_nDrawPos];
    if (entry.nCard < 0 || entry.nState != kCardInWall)
        return -1;
    entry.nState = kCardInHand;
    entry.nOwner = chair;
    if (int32_t* counter = CounterOfCard(chair, entry.nCard))
        ++*counter;
    ++m_nFrontTaken;
    const int drawn = m_nDrawPos;
    m_nDrawPos = Mod(m_nDrawPos + 1, size);
    ++m_nDraws[chair];
    m_nLastDrawn[chair] = entry.nCard;
    return drawn;
}

int CQorvTable::NextBackPosition(int head, int indicator, int wallSize, int* inoutTaken, int* outPassed) {
    if (wallSize <= 0 || !inoutTaken)
        return -1;
    int taken = *inoutTaken;
    int p = Mod(taken % 2 == 0 ? head - 2 - taken : head - taken, wallSize);
    if (p == indicator) {
        if (outPassed)
            *outPassed = 1;
        p = Mod(p - 2, wallSize);
        taken += 2;
    }
    *inoutTaken = taken + 2;
    return Mod(p + 1, wallSize);
}

int CQorvTable::DrawBack(int chair) {
    if (!ValidMJ(chair) || IsWallExhausted() || WallSize() <= 0)
        return -1;
    // Passing the indicator from the back counts its stack as taken, as the
    // front's jump does, so it moves the dead wall alike.
    const int pos =
        NextBackPosition(m_nWallStart, m_nIndicatorPos, WallSize(), &m_nBackTaken, &m_bIndicatorPassed);
    if (pos < 0)
        return -1;
    CardRecord& entry = m_deck[pos];
    // A tile that has left the wall is nobody's draw: handing it out would
    // count it in two hands.
    if (entry.nCard < 0 || entry.nState != kCardInWall) {
        VxlLogPrintf("qorv table %d: back draw at %d finds no tile in the wall", m_nTableId, pos);
        return -1;
    }
    CountCard(chair, entry.nCard);
    entry.nState = kCardInHand;
    entry.nOwner = chair;
    ++m_nDraws[chair];
    m_nLastDrawn[chair] = entry.nCard;
    const TileIndex index = MemoryIndex(entry.nCard);
    for (int32_t& locked : m_nLockedIndex[chair]) {
        if (locked != 0 && locked == index) {
            locked = 0;
            break;
        }
    }
    return entry.nCard;
}

int CQorvTable::IsIsolatedTile(const CardRecord& entry, int multiplier, const int32_t (*counts)[kCountsSize],
                               TileId jokerA, TileId jokerB, RuleFlags flags) {
    const int owner = entry.nOwner;
    if (!counts || !ValidMJ(owner))
        return 0;
    const TileIndex index = IndexOfEntry(entry, multiplier);
    if (index < 0 || index >= 31 || counts[owner][index] != 1)
        return 0;
    if (IsJokerTile(entry.nCard, jokerA, jokerB, flags))
        return 0;
    if (index >= 1 && counts[owner][index - 1] >= 1)
        return 0;
    return counts[owner][index + 1] == 0;
}

int CQorvTable::SwapWithWall(CardRecord& entry, std::vector<CardRecord>& wall, int32_t (*counts)[kCountsSize],
                             int multiplier) {
    const int owner = entry.nOwner;
    if (!counts || !ValidMJ(owner))
        return 0;
    // The indicator shows the joker: neither it nor the tile stacked with it
    // may change.
    std::vector<int> free;
    for (int p = 0; p < static_cast<int>(wall.size()); ++p) {
        const bool indicatorStack =
            m_nIndicatorPos >= 0 && (p == m_nIndicatorPos || p == (m_nIndicatorPos ^ 1));
        if (wall[p].nOwner == -1 && !indicatorStack)
            free.push_back(p);
    }
    if (free.empty())
        return 0;
    CardRecord& picked = wall[free[RandomBelow(static_cast<int>(free.size()))]];
    const TileIndex before = IndexOfEntry(entry, multiplier);
    if (before >= 0 && counts[owner][before] > 0)
        --counts[owner][before];
    std::swap(entry.nCard, picked.nCard);
    std::swap(entry.nSuit, picked.nSuit);
    std::swap(entry.nValue, picked.nValue);
    const TileIndex after = IndexOfEntry(entry, multiplier);
    if (after >= 0)
        ++counts[owner][after];
    return 1;
}

int CQorvTable::RedealIsolatedTiles(int32_t (*counts)[kCountsSize], std::vector<CardRecord>& wall,
                                    int multiplier, TileId jokerA, TileId jokerB, RuleFlags flags,
                                    int roomKey) {
    char key[16];
    std::snprintf(key, sizeof key, "%d", roomKey);
    const std::string path = platform::ProgramFolder() + kServerSettings;
    int passes = static_cast<int>(GetPrivateProfileInt(kRedealSection, key, 1, path.c_str()));
    if (passes < 1)
        return 0;
    if (passes > kMaxRedealPasses) {
        VxlLogPrintf("qorv table %d: %d re-deal passes asked, %d run", m_nTableId, passes, kMaxRedealPasses);
        passes = kMaxRedealPasses;
    }
    int replaced = 0;
    for (int pass = 0; pass < passes; ++pass) {
        bool done[kMJChairs] = {};
        int swapped = 0;
        for (CardRecord& entry : wall) {
            if (entry.nOwner < 0 || entry.nOwner >= kMJChairs || entry.nCard < 0 || done[entry.nOwner])
                continue;
            if (!IsIsolatedTile(entry, multiplier, counts, jokerA, jokerB, flags))
                continue;
            const int owner = entry.nOwner;
            if (SwapWithWall(entry, wall, counts, multiplier)) {
                done[owner] = true;
                ++swapped;
            }
        }
        replaced += swapped;
        // A pass that found nothing leaves every later one nothing to find.
        if (swapped == 0)
            break;
    }
    return replaced;
}

} // namespace mj
