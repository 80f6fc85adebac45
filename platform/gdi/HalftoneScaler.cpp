/*
 * Resamples a rectangle of 32-bit pixels by area averaging in fixed point, in two passes. MakeTaps
 * turns each axis's exact area weights into 14-bit weights on pairs of neighbouring source pixels.
 * FilterRow applies the column taps to one source row, and Row applies the row taps to those
 * filtered rows to build a destination row. FilteredRow sits between them as a ring cache keyed by
 * source row, so Row can hold up to sixteen filtered rows at once. Both passes multiply-add pairs
 * with SSE2 when it is compiled in, or with plain loops forming the same sums.
 */
#include "platform/gdi/HalftoneScaler.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Blit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::gdi {

namespace {

constexpr int kWeightBits = 14;
constexpr int kTotal = 1 << kWeightBits;
// Fraction bits kept between the passes: the horizontal sums of 8-bit
// channels by 14-bit weights lose 7 bits and stay below 1 << 15.
constexpr int kFilteredShift = 7;
// Worked example, a channel of 200 under weights summing to kTotal: the horizontal pass gives 200
// * 16384 >> 7 = 25600, and the vertical pass gives 25600 * 16384 >> 21 = 200, since the two
// shifts together remove the 28 bits of the two weights.
constexpr int kOutShift = 2 * kWeightBits - kFilteredShift;

} // namespace

// The area taps of the exact scaler, turned into 14-bit weights over pairs of
// neighbouring source pixels. A pair that would reach past the last source
// pixel starts one pixel earlier with a weight of 0 for its first one.
HalftoneScaler::Taps HalftoneScaler::MakeTaps(int sourceLength, int destLength) {
    ScaleTaps exact = AreaTaps(sourceLength, destLength);
    Taps taps;
    for (int i = 0; i < destLength; ++i) {
        int count = exact.count[i];
        std::vector<int> weights(static_cast<size_t>(count));
        int sum = 0;
        for (int t = 0; t < count; ++t) {
            // Each exact weight is halved with rounding, and whatever the rounding leaves over or
            // under kTotal goes onto the largest weight, so every destination pixel's weights sum
            // to exactly kTotal and a flat colour comes out unchanged.
            weights[t] = static_cast<int>((exact.weights[exact.offset[i] + t] + 1) >> 1);
            sum += weights[t];
        }
        *std::max_element(weights.begin(), weights.end()) += kTotal - sum;
        taps.offset.push_back(static_cast<int>(taps.start.size()));
        // Taps go two at a time, so an odd count leaves a last pair whose second weight is 0.
        taps.pairs.push_back((count + 1) / 2);
        for (int t = 0; t < count; t += 2) {
            int start = exact.first[i] + t;
            int a = weights[t], b = t + 1 < count ? weights[t + 1] : 0;
            // Example: with 5 source pixels and a lone last tap on pixel 4, the pair would read
            // pixel 5; it becomes pixels 3 and 4 with weights 0 and the tap's weight. A one-pixel
            // source cannot move back, which is why Accepts wants two columns.
            if (start + 1 >= sourceLength && start > 0) {
                --start;
                b = a;
                a = 0;
            }
            taps.start.push_back(start);
            taps.packed.push_back(static_cast<uint32_t>(a) | (static_cast<uint32_t>(b) << 16));
        }
    }
    return taps;
}

// Only columns are checked against the source, since FilterRow reads pairs straight from the row,
// while rows are clamped in FilteredRow.
bool HalftoneScaler::Accepts(const Surface& source, int sx, int sw, int sh, int dw, int dh) {
    return sx >= 0 && sw >= 2 && sh >= 1 && dw >= 1 && dh >= 1 && sx + sw <= source.Width() &&
           source.Height() >= 1;
}

HalftoneScaler::HalftoneScaler(const Surface& source, int sx, int sy, int sw, int sh, int dw, int dh)
    : m_source(source), m_sx(sx), m_sy(sy), m_sh(sh), m_dw(dw),
      m_columns(MakeTaps(sw, dw)), m_rows(MakeTaps(sh, dh)) {
    // The ring holds every source row that one destination row reads, and
    // the next ones, so that ascending rows filter each source row once.
    int span = 2;
    for (int r = 0; r < dh; ++r) {
        // A destination row reads from its first pair's start to the row after its last pair's
        // start; span keeps the widest such range.
        int first = m_rows.start[m_rows.offset[r]];
        int last = m_rows.start[m_rows.offset[r] + m_rows.pairs[r] - 1] + 1;
        span = std::max(span, last - first + 1);
    }
    // With one slot more than the widest range, the source rows of any one destination row land in
    // distinct slots of sourceRow % m_cacheRows, so fetching one never overwrites another that Row
    // still holds.
    m_cacheRows = span + 1;
    m_columnWeights.reserve(m_columns.packed.size() * 4);
    // When every column takes one pair, pair i belongs to column i, so repeating its weights once
    // per channel lets the enlarging path load them with one 16-byte read at 4 * i.
    for (uint32_t w : m_columns.packed)
        m_columnWeights.insert(m_columnWeights.end(), 4, w);
    m_singlePairColumns =
        std::all_of(m_columns.pairs.begin(), m_columns.pairs.end(), [](int n) { return n == 1; });
    // The 8 spare words let the vertical pass read two pixels past the end of the last slot; -1
    // marks an empty slot, since source rows are never negative.
    m_cache.assign(static_cast<size_t>(m_cacheRows) * dw * 4 + 8, 0);
    m_cachedRow.assign(static_cast<size_t>(m_cacheRows), -1);
}

const int16_t* HalftoneScaler::FilteredRow(int sourceRow) {
    int slot = sourceRow % m_cacheRows;
    int16_t* row = m_cache.data() + static_cast<size_t>(slot) * m_dw * 4;
    if (m_cachedRow[slot] != sourceRow) {
        // Rows above or below the source repeat its edge row.
        int y = std::clamp(m_sy + sourceRow, 0, m_source.Height() - 1);
        FilterRow(m_source.Row(y) + m_sx, row);
        m_cachedRow[slot] = sourceRow;
    }
    return row;
}

void HalftoneScaler::FilterRow(const uint32_t* in, int16_t* out) const {
    const Taps& taps = m_columns;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(1 << (kFilteredShift - 1));
    auto column = [&](int c) {
        __m128i acc = zero;
        int at = taps.offset[c];
        for (int p = 0; p < taps.pairs[c]; ++p, ++at) {
            __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + taps.start[at]));
            // B0 B1 G0 G1 R0 R1 A0 A1 as 16-bit words, weighed pairwise.
            __m128i paired = _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)), zero);
            // The multiply-add forms B0 * a + B1 * b, and likewise for G, R and A, as four 32-bit
            // sums.
            acc =
                _mm_add_epi32(acc, _mm_madd_epi16(paired, _mm_set1_epi32(static_cast<int>(taps.packed[at]))));
        }
        // A channel of 255 under full weight gives (255 * 16384 + 64) >> 7 = 32640, so the 16-bit
        // pack after this does not clip.
        return _mm_srai_epi32(_mm_add_epi32(acc, round), kFilteredShift);
    };
    int c = 0;
    if (m_singlePairColumns) {
        // Enlarging (or nearly): every destination pixel takes one pair.
        const int* start = taps.start.data();
        auto one = [&](int i) {
            __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + start[i]));
            __m128i paired = _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)), zero);
            __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_columnWeights.data() + 4 * i));
            return _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(paired, w), round), kFilteredShift);
        };
        // Two columns per 16-byte store of eight words; an odd last column gets the four-word
        // store below.
        for (; c + 2 <= m_dw; c += 2)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * c), _mm_packs_epi32(one(c), one(c + 1)));
    }
    for (; c + 2 <= m_dw; c += 2)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * c), _mm_packs_epi32(column(c), column(c + 1)));
    if (c < m_dw)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * c), _mm_packs_epi32(column(c), zero));
#else
    for (int c = 0; c < m_dw; ++c) {
        int32_t acc[4] = {0, 0, 0, 0};
        int at = taps.offset[c];
        for (int p = 0; p < taps.pairs[c]; ++p, ++at) {
            uint32_t a = in[taps.start[at]], b = in[taps.start[at] + 1];
            int32_t wa = static_cast<int32_t>(taps.packed[at] & 0xFFFF),
                    wb = static_cast<int32_t>(taps.packed[at] >> 16);
            for (int ch = 0; ch < 4; ++ch)
                acc[ch] += static_cast<int32_t>((a >> (8 * ch)) & 0xFF) * wa +
                           static_cast<int32_t>((b >> (8 * ch)) & 0xFF) * wb;
        }
        for (int ch = 0; ch < 4; ++ch)
            out[4 * c + ch] = static_cast<int16_t>((acc[ch] + (1 << (kFilteredShift - 1))) >> kFilteredShift);
    }
#endif
}

void HalftoneScaler::Row(int r, uint32_t* out) {
    const Taps& taps = m_rows;
    int pairs = taps.pairs[r];
    const int16_t* rows[2 * 8];
    uint32_t weights[8];
    // Destination rows of a very strong reduction read many source rows; they
    // are summed eight pairs at a time.
    int done = 0;
    std::vector<int32_t> wide;
    while (done < pairs) {
        // At most eight pairs, sixteen row pointers, are gathered per batch; they stay valid
        // because one destination row's slots are distinct.
        int n = std::min(8, pairs - done);
        for (int p = 0; p < n; ++p) {
            int at = taps.offset[r] + done + p;
            rows[2 * p] = FilteredRow(taps.start[at]);
            // With a single source row no pair can move back, so the second row is clamped to keep
            // the read inside the area.
            rows[2 * p + 1] = FilteredRow(std::min(taps.start[at] + 1, m_sh - 1));
            weights[p] = taps.packed[at];
        }
        bool last = done + n == pairs;
        if (done == 0 && last) {
            // The common case: one batch, straight into the destination.
#if defined(__SSE2__)
            const __m128i round = _mm_set1_epi32(1 << (kOutShift - 1));
            int x = 0;
            auto twoPixels = [&](int i) {
                __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
                for (int p = 0; p < n; ++p) {
                    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p] + i));
                    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p + 1] + i));
                    __m128i w = _mm_set1_epi32(static_cast<int>(weights[p]));
                    // Interleaving the two rows' words lets the multiply-add form a * wa + b * wb
                    // for each channel of the first pixel; the high half does the second pixel.
                    lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
                    hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w));
                }
                lo = _mm_srai_epi32(_mm_add_epi32(lo, round), kOutShift);
                hi = _mm_srai_epi32(_mm_add_epi32(hi, round), kOutShift);
                return _mm_packs_epi32(lo, hi);
            };
            for (; x + 4 <= m_dw; x += 4) {
                // The signed pack and then the unsigned byte pack bring each sum into 0..255, as
                // std::clamp does on the wide path, and put four pixels in one store.
                __m128i four = _mm_packus_epi16(twoPixels(4 * x), twoPixels(4 * x + 8));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), four);
            }
            // The cache rows end with spare words, so two pixels can be read
            // past the last one.
            for (; x < m_dw; x += 2) {
                __m128i two = _mm_packus_epi16(twoPixels(4 * x), _mm_setzero_si128());
                uint32_t pixels[4];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), two);
                out[x] = pixels[0];
                if (x + 1 < m_dw)
                    out[x + 1] = pixels[1];
            }
            return;
#endif
        }
        // The wide path keeps every batch's sums in 32 bits and rounds once at the end, so
        // splitting a row into batches changes nothing; builds without SSE2 take it too.
        if (wide.empty())
            wide.assign(static_cast<size_t>(m_dw) * 4, 0);
        for (int p = 0; p < n; ++p) {
            int32_t wa = static_cast<int32_t>(weights[p] & 0xFFFF),
                    wb = static_cast<int32_t>(weights[p] >> 16);
            for (size_t i = 0; i < wide.size(); ++i)
                wide[i] += rows[2 * p][i] * wa + rows[2 * p + 1][i] * wb;
        }
        done += n;
    }
    for (int x = 0; x < m_dw; ++x) {
        uint32_t pixel = 0;
        for (int ch = 0; ch < 4; ++ch) {
            int32_t v = (wide[4 * x + ch] + (1 << (kOutShift - 1))) >> kOutShift;
            pixel |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << (8 * ch);
        }
        out[x] = pixel;
    }
}

} // namespace platform::gdi
