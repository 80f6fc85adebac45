#pragma once
// One card of the card table's deck (7 words).

#include <cstdint>

namespace mj {

struct CardRecord {
    int32_t nCard = -1; // card id
    int32_t nSuit = 0;
    int32_t nValue = 0;
    int32_t nState = 0;  // 0 in the wall, 1 in a hand, -1 removed, -2 taken in a working copy
    int32_t nOwner = -1; // owner chair, -1 none
    int32_t nMark = -1;
    int32_t nSpare = 0;
};
static_assert(sizeof(CardRecord) == 28);

} // namespace mj
