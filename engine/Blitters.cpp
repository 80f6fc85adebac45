#include "engine/Blitters.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/PixelLib.h"

namespace {

// ---- Opacity and back colour ------------------------------------------------

struct Blend {
    bool full = true; // opacity at least 1.0
    DWORD a = 255;    // opacity factor below 1.0
    bool hasBack = false;
    DWORD back = 0;      // the back colour as a pixel 0x00RRGGBB
    DWORD threshold = 0; // top byte of the back colour
};

// False when nothing is to be drawn (opacity at or below 0, or not a number).
bool MakeBlend(double opacity, DWORD backColour, Blend* blend) {
    if (!(opacity > 0.0))
        return false;
    blend->full = opacity >= 1.0;
    blend->a = blend->full ? 255 : static_cast<DWORD>(opacity * 255.0);
    blend->hasBack = (backColour & 0xFFFFFF) != kNoColour;
    blend->back = ((backColour & 0xFF) << 16) | (backColour & 0xFF00) | ((backColour >> 16) & 0xFF);
    blend->threshold = backColour >> 24;
    return true;
}

// Each of B, G, R: (s x w + b x (255 - w)) >> 8, two channels at a time (no
// lane can carry into the next: 255 x 255 < 65536). Alpha comes out 0.
inline DWORD Mix(DWORD s, DWORD b, DWORD w) {
    DWORD rest = 255 - w;
    DWORD rb = (((s & 0xFF00FF) * w + (b & 0xFF00FF) * rest) >> 8) & 0xFF00FF;
    DWORD g = (((s & 0xFF00) * w + (b & 0xFF00) * rest) >> 8) & 0xFF00;
    return rb | g;
}

// ---- Sources ----------------------------------------------------------------

// Fetch answers false for a pixel that is transparent by its key index; Colour
// gives any pixel's colour (the smooth members do not key).
struct Source32 {
    const DWORD* pixels;
    LONG stride;
    static constexpr bool kInclusiveThreshold = false;
    bool Fetch(LONG x, LONG y, DWORD* out) const {
        *out = pixels[static_cast<size_t>(y) * stride + x];
        return true;
    }
    DWORD Colour(LONG x, LONG y) const { return pixels[static_cast<size_t>(y) * stride + x]; }
};

// A palette as pixels: B = entry byte 2, G = entry byte 1, R = entry byte 0.
struct PaletteTable {
    DWORD colours[256];
    explicit PaletteTable(const BYTE* palette) {
        for (int i = 0; i < 256; ++i)
            colours[i] = 0xFF000000 | (static_cast<DWORD>(palette[3 * i]) << 16) |
                         (static_cast<DWORD>(palette[3 * i + 1]) << 8) | palette[3 * i + 2];
    }
};

struct SourceIndexed {
    const BYTE* pixels;
    LONG stride;
    DWORD key;
    const DWORD* table;
    static constexpr bool kInclusiveThreshold = false;
    bool Fetch(LONG x, LONG y, DWORD* out) const {
        BYTE index = pixels[static_cast<size_t>(y) * stride + x];
        if (index == key)
            return false;
        *out = table[index];
        return true;
    }
    DWORD Colour(LONG x, LONG y) const { return table[pixels[static_cast<size_t>(y) * stride + x]]; }
};

struct SourceIndexedAlpha {
    const BYTE* pixels;
    LONG stride;
    DWORD key;
    const DWORD* table;
    // A two-byte pixel is drawn in the back colour when its alpha is at or
    // above the threshold (32-bit pixels: above).
    static constexpr bool kInclusiveThreshold = true;
    bool Fetch(LONG x, LONG y, DWORD* out) const {
        const BYTE* p = pixels + 2 * (static_cast<size_t>(y) * stride + x);
        if (p[0] == key)
            return false;
        *out = (table[p[0]] & 0xFFFFFF) | (static_cast<DWORD>(p[1]) << 24);
        return true;
    }
    DWORD Colour(LONG x, LONG y) const {
        const BYTE* p = pixels + 2 * (static_cast<size_t>(y) * stride + x);
        return (table[p[0]] & 0xFFFFFF) | (static_cast<DWORD>(p[1]) << 24);
    }
};

// ---- Composition ------------------------------------------------------------

// The composers of the members with an opacity and a back colour are made for
// each of full or partial opacity and with or without a back colour, and
// written as selects rather than branches, so that the compiler can turn the
// common loops into vector code.

// Keyed and indexed members: a pixel with alpha 0 (or the key index) is skipped.
template <bool kFull, bool kBack, bool kInclusive> struct ComposeKeyed {
    Blend blend;
    void operator()(DWORD s, DWORD* d) const {
        DWORD old = *d;
        DWORD drawn = kFull ? s : Mix(s, kBack ? blend.back : old, blend.a) | 0xFF000000;
        *d = (s >> 24) != 0 ? drawn : old;
    }
};

// With a back colour a pixel is drawn when its alpha is above the threshold
// (32-bit sources) or at or above it (index and alpha pairs).
template <bool kInclusive> inline bool PassesThreshold(DWORD alpha, DWORD threshold) {
    return kInclusive ? alpha >= threshold : alpha > threshold;
}

template <bool kFull, bool kBack, bool kInclusive> struct ComposeAlpha {
    Blend blend;
    void operator()(DWORD s, DWORD* d) const {
        DWORD sa = s >> 24;
        DWORD w = kFull ? sa : (sa * blend.a) >> 8;
        DWORD old = *d;
        if constexpr (kBack) {
            DWORD drawn = Mix(s, blend.back, w) | 0xFF000000;
            *d = PassesThreshold<kInclusive>(sa, blend.threshold) ? drawn : old;
        } else {
            DWORD da = old >> 24;
            DWORD blended = Mix(s, old, w) | (std::max(da, w) << 24);
            DWORD taken = (s & 0xFFFFFF) | (w << 24);
            DWORD drawn = da != 0 ? blended : taken;
            *d = sa != 0 ? drawn : old;
        }
    }
};

// The common case of ComposeAlpha<true, false, ...> (a 32-bit picture with
// alpha, fully opaque, no back colour) along one row: the same arithmetic on
// four pixels at a time where the processor has vector instructions.
void ComposeAlphaRow(const DWORD* source, DWORD* out, LONG count) {
    LONG i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        __m128i sa = _mm_srli_epi32(s, 24);
        __m128i da = _mm_srli_epi32(d, 24);
        __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
        __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
        __m128i wLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF);
        __m128i wHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF);
        // (s x w + d x (255 - w)) >> 8 per channel; the sum stays below 65536.
        __m128i mixLo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(sLo, wLo), _mm_mullo_epi16(dLo, _mm_sub_epi16(full, wLo))), 8);
        __m128i mixHi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(sHi, wHi), _mm_mullo_epi16(dHi, _mm_sub_epi16(full, wHi))), 8);
        __m128i mix = _mm_packus_epi16(mixLo, mixHi);
        __m128i blended = _mm_or_si128(_mm_and_si128(mix, colour), _mm_slli_epi32(_mm_max_epi16(da, sa), 24));
        __m128i daZero = _mm_cmpeq_epi32(da, zero);
        __m128i saZero = _mm_cmpeq_epi32(sa, zero);
        __m128i drawn = _mm_or_si128(_mm_and_si128(daZero, s), _mm_andnot_si128(daZero, blended));
        __m128i result = _mm_or_si128(_mm_and_si128(saZero, d), _mm_andnot_si128(saZero, drawn));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
    }
#endif
    const ComposeAlpha<true, false, false> compose{};
    for (; i < count; ++i)
        compose(source[i], out + i);
}

// Only over target pixels whose alpha is 255; the target's alpha stays.
template <bool kFull, bool kBack, bool kInclusive> struct ComposeOverOpaque {
    Blend blend;
    void operator()(DWORD s, DWORD* d) const {
        DWORD sa = s >> 24;
        DWORD w = kFull ? sa : (sa * blend.a) >> 8;
        DWORD old = *d;
        bool taken = kBack ? PassesThreshold<kInclusive>(sa, blend.threshold) : sa != 0;
        DWORD drawn = Mix(s, kBack ? blend.back : old, w) | 0xFF000000;
        *d = (old >> 24) == 255 && taken ? drawn : old;
    }
};

// Smooth members: every sampled pixel, weighted by its alpha; no back colour.
struct ComposeSmooth {
    Blend blend;
    void operator()(DWORD s, DWORD* d) const {
        DWORD w = ((s >> 24) * blend.a) >> 8;
        DWORD da = *d >> 24;
        if (da == 0)
            *d = (s & 0xFFFFFF) | (w << 24);
        else
            *d = Mix(s, *d, w) | (std::max(w, 255 - w) << 24);
    }
};

// Silhouette: the target's colour is inverted under every opaque pixel.
struct ComposeInvert {
    void operator()(DWORD s, DWORD* d) const {
        if ((s >> 24) != 0)
            *d = (~*d & 0xFFFFFF) | 0xFF000000;
    }
};

// ---- Placement --------------------------------------------------------------

struct Span {
    LONG left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
};

// The clip rectangle cut to the target and to the destination box.
Span ClipSpan(const BlitTarget& target, LONG x, LONG y, LONG width, LONG height) {
    Span span;
    span.left = std::max({target.rcClip.left, 0, x});
    span.top = std::max({target.rcClip.top, 0, y});
    span.right =
        static_cast<LONG>(std::min<int64_t>({target.rcClip.right, target.nWidth, int64_t{x} + width}));
    span.bottom =
        static_cast<LONG>(std::min<int64_t>({target.rcClip.bottom, target.nHeight, int64_t{y} + height}));
    return span;
}

// A usable source: the blit rectangle is cut to the source's rows and stride.
bool CheckSource(const BlitTarget& target, const BlitSource& source, BlitSource* checked) {
    if (target.pPixels == nullptr || source.pPixels == nullptr || source.nX < 0 || source.nY < 0 ||
        source.nStride < 1)
        return false;
    *checked = source;
    checked->nWidth = std::min(source.nWidth, source.nStride - source.nX);
    checked->nHeight = std::min(source.nHeight, source.nRows - source.nY);
    return checked->nWidth >= 1 && checked->nHeight >= 1;
}

template <class Source, class Compose>
void WalkUnrotated(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, const Source& pixels,
                   const Compose& compose) {
    Span span = ClipSpan(target, x, y, source.nWidth, source.nHeight);
    if (span.Empty())
        return;
    for (LONG row = span.top; row < span.bottom; ++row) {
        DWORD* out = target.pPixels + static_cast<size_t>(row) * target.nWidth;
        LONG sy = source.nY + (row - y);
        LONG sx = source.nX + (span.left - x);
        if constexpr (std::is_same_v<Source, Source32> &&
                      std::is_same_v<Compose, ComposeAlpha<true, false, false>>) {
            ComposeAlphaRow(pixels.pixels + static_cast<size_t>(sy) * pixels.stride + sx, out + span.left,
                            span.right - span.left);
            continue;
        }
        for (LONG column = span.left; column < span.right; ++column, ++sx) {
            DWORD s;
            if (pixels.Fetch(sx, sy, &s))
                compose(s, out + column);
        }
    }
}

constexpr double kDegreesToRadians = 3.14159 / 180.0;

// Nearest sampling over the square of side 2r at (x, y): with u = column - r
// and v = row - r, source x = hw + ((u c - v s) >> 10) and source y =
// hh - ((-v c - u s) >> 10), c and s the cosine and sine in 10-bit fixed point.
template <class Source, class Compose>
void WalkRotated(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double angle,
                 const Source& pixels, const Compose& compose) {
    if (!std::isfinite(angle))
        return;
    int64_t c = static_cast<int64_t>(std::cos(angle * kDegreesToRadians) * 1024);
    int64_t s = static_cast<int64_t>(std::sin(angle * kDegreesToRadians) * 1024);
    LONG r = BoundingRadius(source.nWidth, source.nHeight);
    if (r < 1)
        return;
    int64_t hw = (source.nWidth + 1) / 2;
    int64_t hh = (source.nHeight + 1) / 2;
    Span span = ClipSpan(target, x, y, 2 * r, 2 * r);
    if (span.Empty())
        return;
    for (LONG row = span.top; row < span.bottom; ++row) {
        DWORD* out = target.pPixels + static_cast<size_t>(row) * target.nWidth;
        int64_t v = row - y - r;
        int64_t u = span.left - x - r;
        // The sums move by c and -s per column; shifting the exact sums keeps
        // every result equal to the formula's.
        int64_t sumX = u * c - v * s;
        int64_t sumY = -v * c - u * s;
        for (LONG column = span.left; column < span.right; ++column, sumX += c, sumY -= s) {
            int64_t sx = hw + (sumX >> 10);
            int64_t sy = hh - (sumY >> 10);
            if (sx < 0 || sx >= source.nWidth || sy < 0 || sy >= source.nHeight)
                continue;
            DWORD p;
            if (pixels.Fetch(source.nX + static_cast<LONG>(sx), source.nY + static_cast<LONG>(sy), &p))
                compose(p, out + column);
        }
    }
}

// The four pixels mixed with weights from the 8-bit fractions fx and fy, two
// channels at a time (each lane stays below 65536: the weights sum to 256).
inline DWORD Bilinear(DWORD p00, DWORD p10, DWORD p01, DWORD p11, DWORD fx, DWORD fy) {
    DWORD w11 = (fx * fy) >> 8;
    DWORD w00 = 256 - fx - fy + w11;
    DWORD w10 = fx - w11;
    DWORD w01 = fy - w11;
    DWORD rb = (((p00 & 0xFF00FF) * w00 + (p10 & 0xFF00FF) * w10 + (p01 & 0xFF00FF) * w01 +
                 (p11 & 0xFF00FF) * w11) >>
                8) &
               0xFF00FF;
    DWORD ag = (((p00 >> 8) & 0xFF00FF) * w00 + ((p10 >> 8) & 0xFF00FF) * w10 +
                ((p01 >> 8) & 0xFF00FF) * w01 + ((p11 >> 8) & 0xFF00FF) * w11) &
               0xFF00FF00;
    return rb | ag;
}

// Bilinear sampling over the square of side 2r at (x, y), in 16.16 fixed point:
// X = u c - v s + (width + 1) x 32768, Y = u s + v c + (height + 1) x 32768.
// Pixels on the source's edge are taken unmixed.
template <class Source, class Compose>
void WalkSmooth(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double angle,
                const Source& pixels, const Compose& compose) {
    if (!std::isfinite(angle))
        return;
    int64_t c = static_cast<int64_t>(std::cos(angle * kDegreesToRadians) * 65536);
    int64_t s = static_cast<int64_t>(std::sin(angle * kDegreesToRadians) * 65536);
    LONG r = BoundingRadius(source.nWidth, source.nHeight);
    if (r < 1)
        return;
    Span span = ClipSpan(target, x, y, 2 * r, 2 * r);
    if (span.Empty())
        return;
    const LONG width = source.nWidth;
    const LONG height = source.nHeight;
    for (LONG row = span.top; row < span.bottom; ++row) {
        DWORD* out = target.pPixels + static_cast<size_t>(row) * target.nWidth;
        int64_t v = row - y - r;
        int64_t u = span.left - x - r;
        int64_t fixedX = u * c - v * s + static_cast<int64_t>(width + 1) * 32768;
        int64_t fixedY = u * s + v * c + static_cast<int64_t>(height + 1) * 32768;
        for (LONG column = span.left; column < span.right; ++column, fixedX += c, fixedY += s) {
            int64_t sx = fixedX >> 16;
            int64_t sy = fixedY >> 16;
            if (sx < 0 || sx >= width || sy < 0 || sy >= height)
                continue;
            LONG px = source.nX + static_cast<LONG>(sx);
            LONG py = source.nY + static_cast<LONG>(sy);
            DWORD p;
            if (sx == 0 || sy == 0 || sx == width - 1 || sy == height - 1) {
                p = pixels.Colour(px, py);
            } else {
                DWORD fx = static_cast<DWORD>((fixedX >> 8) & 255);
                DWORD fy = static_cast<DWORD>((fixedY >> 8) & 255);
                p = Bilinear(pixels.Colour(px, py), pixels.Colour(px + 1, py), pixels.Colour(px, py + 1),
                             pixels.Colour(px + 1, py + 1), fx, fy);
            }
            compose(p, out + column);
        }
    }
}

// ---- Dispatch helpers -------------------------------------------------------

enum class Walk { Unrotated, Rotated, Smooth };

template <class Source, class Compose>
void Run(Walk walk, const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double angle,
         const Source& pixels, const Compose& compose) {
    switch (walk) {
    case Walk::Unrotated:
        WalkUnrotated(target, x, y, source, pixels, compose);
        break;
    case Walk::Rotated:
        WalkRotated(target, x, y, source, angle, pixels, compose);
        break;
    case Walk::Smooth:
        WalkSmooth(target, x, y, source, angle, pixels, compose);
        break;
    }
}

enum class Mode { Keyed, Alpha, OverOpaque, Smooth, Invert };

// Runs a composer made for the blend's opacity and back colour.
template <template <bool, bool, bool> class Composer, class Source>
void RunBlended(Walk walk, const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double angle,
                const Source& pixels, const Blend& blend) {
    constexpr bool inclusive = Source::kInclusiveThreshold;
    if (blend.full) {
        if (blend.hasBack)
            Run(walk, target, x, y, source, angle, pixels, Composer<true, true, inclusive>{blend});
        else
            Run(walk, target, x, y, source, angle, pixels, Composer<true, false, inclusive>{blend});
    } else {
        if (blend.hasBack)
            Run(walk, target, x, y, source, angle, pixels, Composer<false, true, inclusive>{blend});
        else
            Run(walk, target, x, y, source, angle, pixels, Composer<false, false, inclusive>{blend});
    }
}

// Runs one composition over a source of the given kind.
template <class Source>
void Compose(Mode mode, Walk walk, const BlitTarget& target, LONG x, LONG y, const BlitSource& source,
             double angle, const Source& pixels, const Blend& blend) {
    switch (mode) {
    case Mode::Keyed:
        RunBlended<ComposeKeyed>(walk, target, x, y, source, angle, pixels, blend);
        break;
    case Mode::Alpha:
        RunBlended<ComposeAlpha>(walk, target, x, y, source, angle, pixels, blend);
        break;
    case Mode::OverOpaque:
        RunBlended<ComposeOverOpaque>(walk, target, x, y, source, angle, pixels, blend);
        break;
    case Mode::Smooth:
        Run(walk, target, x, y, source, angle, pixels, ComposeSmooth{blend});
        break;
    case Mode::Invert:
        Run(walk, target, x, y, source, angle, pixels, ComposeInvert{});
        break;
    }
}

void Blit32(Mode mode, Walk walk, const BlitTarget& target, LONG x, LONG y, const BlitSource& source,
            double opacity, double angle, DWORD backColour) {
    BlitSource checked;
    Blend blend;
    if (!CheckSource(target, source, &checked) || !MakeBlend(opacity, backColour, &blend))
        return;
    Source32 pixels{reinterpret_cast<const DWORD*>(checked.pPixels), checked.nStride};
    Compose(mode, walk, target, x, y, checked, angle, pixels, blend);
}

void BlitPalettized(Mode mode, Walk walk, int pixelBytes, const BlitTarget& target, LONG x, LONG y,
                    const BlitSource& source, double opacity, double angle, DWORD backColour) {
    BlitSource checked;
    Blend blend;
    if (!CheckSource(target, source, &checked) || checked.pPalette == nullptr ||
        !MakeBlend(opacity, backColour, &blend))
        return;
    PaletteTable table(checked.pPalette);
    if (pixelBytes == 2) {
        SourceIndexedAlpha pixels{checked.pPixels, checked.nStride, checked.dwKeyValue, table.colours};
        Compose(mode, walk, target, x, y, checked, angle, pixels, blend);
    } else {
        SourceIndexed pixels{checked.pPixels, checked.nStride, checked.dwKeyValue, table.colours};
        Compose(mode, walk, target, x, y, checked, angle, pixels, blend);
    }
}

} // namespace

void BlitOpaque32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source) {
    BlitSource checked;
    if (!CheckSource(target, source, &checked))
        return;
    Span span = ClipSpan(target, x, y, checked.nWidth, checked.nHeight);
    if (span.Empty())
        return;
    const DWORD* pixels = reinterpret_cast<const DWORD*>(checked.pPixels);
    size_t bytes = static_cast<size_t>(span.right - span.left) * sizeof(DWORD);
    for (LONG row = span.top; row < span.bottom; ++row) {
        const DWORD* in = pixels + static_cast<size_t>(checked.nY + (row - y)) * checked.nStride +
                          checked.nX + (span.left - x);
        memcpy(target.pPixels + static_cast<size_t>(row) * target.nWidth + span.left, in, bytes);
    }
}

void BlitKeyed32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                 DWORD backColour) {
    Blit32(Mode::Keyed, Walk::Unrotated, target, x, y, source, opacity, 0.0, backColour);
}

void BlitKeyedRotated32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                        double angle, DWORD backColour) {
    Blit32(Mode::Keyed, Walk::Rotated, target, x, y, source, opacity, angle, backColour);
}

void BlitAlpha32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                 DWORD backColour) {
    Blit32(Mode::Alpha, Walk::Unrotated, target, x, y, source, opacity, 0.0, backColour);
}

void BlitAlphaOverOpaque32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                           DWORD backColour) {
    Blit32(Mode::OverOpaque, Walk::Unrotated, target, x, y, source, opacity, 0.0, backColour);
}

void BlitAlphaRotated32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                        double angle, DWORD backColour) {
    Blit32(Mode::Alpha, Walk::Rotated, target, x, y, source, opacity, angle, backColour);
}

void BlitSmoothRotated32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                         double angle) {
    Blit32(Mode::Smooth, Walk::Smooth, target, x, y, source, opacity, angle, kNoColour);
}

void BlitInvert32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double angle) {
    Blit32(Mode::Invert, Walk::Rotated, target, x, y, source, 1.0, angle, kNoColour);
}

void BlitIndexed(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                 DWORD backColour) {
    BlitPalettized(Mode::Keyed, Walk::Unrotated, 1, target, x, y, source, opacity, 0.0, backColour);
}

void BlitIndexedRotated(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                        double angle, DWORD backColour) {
    BlitPalettized(Mode::Keyed, Walk::Rotated, 1, target, x, y, source, opacity, angle, backColour);
}

void BlitIndexedSmooth(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                       double angle) {
    BlitPalettized(Mode::Smooth, Walk::Smooth, 1, target, x, y, source, opacity, angle, kNoColour);
}

void BlitIndexedAlpha(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                      DWORD backColour) {
    BlitPalettized(Mode::Alpha, Walk::Unrotated, 2, target, x, y, source, opacity, 0.0, backColour);
}

void BlitIndexedAlphaOverOpaque(const BlitTarget& target, LONG x, LONG y, const BlitSource& source,
                                double opacity, DWORD backColour) {
    BlitPalettized(Mode::OverOpaque, Walk::Unrotated, 2, target, x, y, source, opacity, 0.0, backColour);
}

void BlitIndexedAlphaRotated(const BlitTarget& target, LONG x, LONG y, const BlitSource& source,
                             double opacity, double angle, DWORD backColour) {
    BlitPalettized(Mode::Alpha, Walk::Rotated, 2, target, x, y, source, opacity, angle, backColour);
}

void BlitIndexedAlphaSmooth(const BlitTarget& target, LONG x, LONG y, const BlitSource& source,
                            double opacity, double angle) {
    BlitPalettized(Mode::Smooth, Walk::Smooth, 2, target, x, y, source, opacity, angle, kNoColour);
}

void BlitIndexedInvert(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, int pixelBytes,
                       double angle) {
    BlitPalettized(Mode::Invert, Walk::Rotated, pixelBytes == 2 ? 2 : 1, target, x, y, source, 1.0, angle,
                   kNoColour);
}
