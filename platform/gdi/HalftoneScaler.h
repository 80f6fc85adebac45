#pragma once
// The fast path of HALFTONE stretching: area averaging of 32-bit pixels in
// integer arithmetic, a horizontal pass per source row (kept while later
// destination rows still need it) and a vertical pass per destination row,
// both on four channels at once with the processor's vector instructions
// where it has them. Weights have 14 bits and the rows between the passes
// keep 7 fraction bits, so every channel lands within one step of the exact
// average.

#include <cstdint>
#include <vector>

#include "platform/gdi/Surface.h"

namespace platform::gdi {

class HalftoneScaler {
public:
    // Resamples the area (sx, sy, sw, sh) of source, which must lie within
    // the source's columns (rows are clamped to it), to dw x dh.
    HalftoneScaler(const Surface& source, int sx, int sy, int sw, int sh, int dw, int dh);

    // Whether the fast path can take the area (inside the source's columns,
    // sizes of at least 2 source columns and 1 of each other).
    static bool Accepts(const Surface& source, int sx, int sw, int sh, int dw, int dh);

    // Computes destination row r (0 <= r < dh) into out (dw pixels). Rows are
    // cheapest in ascending order.
    void Row(int r, uint32_t* out);

private:
    // Per destination pixel: the pairs of neighbouring source pixels it
    // takes, each with two 14-bit weights (all summing to 1 << 14).
    struct Taps {
        std::vector<int> pairs;       // per destination pixel: how many pairs
        std::vector<int> offset;      // per destination pixel: index of its first pair
        std::vector<int> start;       // per pair: its first source pixel
        std::vector<uint32_t> packed; // per pair: first weight | second weight << 16
    };
    static Taps MakeTaps(int sourceLength, int destLength);
    const int16_t* FilteredRow(int sourceRow);
    void FilterRow(const uint32_t* in, int16_t* out) const;

    const Surface& m_source;
    int m_sx, m_sy, m_sh, m_dw;
    Taps m_columns;
    Taps m_rows;
    // Horizontally filtered source rows (dw x 4 channels, 7 fraction bits),
    // a small ring indexed by source row.
    std::vector<int16_t> m_cache;
    std::vector<int> m_cachedRow;
    int m_cacheRows = 0;
    std::vector<uint32_t> m_columnWeights; // the column pairs' weights, four times each
    bool m_singlePairColumns = false;      // every destination column takes one pair
};

} // namespace platform::gdi
