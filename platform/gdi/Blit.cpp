/*
 * Implements the bit-transfer calls over device contexts. BitBlt and PatBlt go through Transfer,
 * which first cuts the destination rectangle to what the source surface covers, then cuts it again
 * to each clip rectangle of the canvas, and combines each row with CombineRow. StretchBlt and
 * TransparentBlt go through Stretch, which works out which destination rows any clip needs. It has
 * Resample build those rows, by nearest pixel from NearestTaps or by area average from AreaTaps or
 * HalftoneScaler, and feeds them to CombineRow or to the colour-key test. Both paths get a Source
 * from MakeSource, which decides whether pixels are converted between monochrome and colour. Both
 * read from a cropped copy when source and destination share one surface.
 */
#include "platform/gdi/Blit.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gdi/HalftoneScaler.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/ScreenSource.h"

namespace platform::gdi {

// Area-average weights: each destination pixel takes every source pixel its footprint touches,
// weighted by the overlapped length. Working in units of 1/D source pixel keeps all bounds
// integral. Example S=3, D=2: pixel 0 spans [0,3), so first=0, last=2, overlaps 2 and 1, weights
// 21845 and 10922 (sum 32767). The leftover 1 goes to the larger weight, giving 21846 + 10922 =
// 32768.
ScaleTaps AreaTaps(int sourceLength, int destLength) {
    ScaleTaps taps;
    const int64_t S = sourceLength, D = destLength;
    const uint32_t total = 1u << ScaleTaps::kWeightBits;
    for (int64_t i = 0; i < D; ++i) {
        // Destination pixel i covers [i*S, (i+1)*S) in units of 1/D source pixel.
        int64_t a = i * S, b = (i + 1) * S;
        // first rounds the start down and last rounds the end up, so partly covered source pixels
        // are included.
        int64_t first = a / D, last = (b + D - 1) / D;
        taps.first.push_back(static_cast<int>(first));
        taps.count.push_back(static_cast<int>(last - first));
        taps.offset.push_back(static_cast<int>(taps.weights.size()));
        uint32_t sum = 0;
        size_t start = taps.weights.size();
        for (int64_t j = first; j < last; ++j) {
            int64_t overlap = std::min((j + 1) * D, b) - std::max(j * D, a);
            // Truncating loses less than 1 per tap, and the overlaps of one destination pixel add
            // up to S, so the sum falls short of total by at most count − 1.
            uint32_t w = static_cast<uint32_t>(overlap * total / S);
            taps.weights.push_back(w);
            sum += w;
        }
        // Rounding leftovers go to the largest weight, so that a flat colour
        // stays exactly the same.
        auto biggest =
            std::max_element(taps.weights.begin() + static_cast<ptrdiff_t>(start), taps.weights.end());
        *biggest += total - sum;
    }
    return taps;
}

// One source pixel per destination pixel, carrying the whole weight: the one under the destination
// pixel's centre, floor((2i+1)·S / 2D), capped at S−1. Example S=3, D=2: i=0 picks 3/4 → 0, and
// i=1 picks 9/4 → 2.
ScaleTaps NearestTaps(int sourceLength, int destLength) {
    ScaleTaps taps;
    const int64_t S = sourceLength, D = destLength;
    for (int64_t i = 0; i < D; ++i) {
        taps.first.push_back(static_cast<int>(std::min<int64_t>(S - 1, (2 * i + 1) * S / (2 * D))));
        taps.count.push_back(1);
        taps.offset.push_back(static_cast<int>(taps.weights.size()));
        taps.weights.push_back(1u << ScaleTaps::kWeightBits);
    }
    return taps;
}

namespace {

enum class Convert { None, MonoToColor, ColorToMono };

// The source of a transfer: pixels read from a surface and converted into
// the destination's kind.
struct Source {
    const Surface* surface = nullptr;
    Convert convert = Convert::None;
    uint32_t fore = 0;             // mono to colour: black source pixels
    uint32_t back = 0;             // mono to colour: white source pixels
    uint32_t monoKey = 0;          // colour to mono: pixel that becomes white
    std::unique_ptr<Surface> copy; // when source and destination share a surface

    uint32_t Convert1(uint32_t p) const {
        switch (convert) {
        case Convert::MonoToColor:
            // Any non-black monochrome pixel counts as white. Only the low 24 bits are looked at.
            return (p & 0x00FFFFFF) ? back : fore;
        case Convert::ColorToMono:
            // An exact RGB match with the source's background colour becomes white, and every
            // other colour becomes black. The top byte is ignored.
            return ((p ^ monoKey) & 0x00FFFFFF) == 0 ? 0x00FFFFFF : 0;
        default:
            return p;
        }
    }
};

// Tells whether a raster code's result depends on the source. Shifting by 2 lines up each
// truth-table bit with its partner that differs only in the source input, and any mismatch means
// the source matters. Example 0xCC: (0x33 ^ 0xCC) & 0x33 = 0x33, so the source is used. Example
// 0xF0: (0x3C ^ 0xF0) & 0x33 = 0, so it is not.
bool UsesSource(uint8_t code) {
    return ((code >> 2) ^ code) & 0x33;
}
// Same test for the pattern input, whose partner bits lie 4 apart. Example 0xF0: (0x0F ^ 0xF0) &
// 0x0F = 0x0F, so the pattern is used. Example 0xCC: (0x0C ^ 0xCC) & 0x0F = 0, so it is not.
bool UsesPattern(uint8_t code) {
    return ((code >> 4) ^ code) & 0x0F;
}

// The surface is the bitmap src reports as selected, or null when there is none. Conversion is
// chosen only when exactly one side is monochrome; when both are alike, pixels pass unchanged.
Source MakeSource(DeviceContext& dst, DeviceContext& src) {
    Source source;
    auto bitmap = src.SelectedBitmap();
    source.surface = bitmap ? &bitmap->Pixels() : nullptr;
    bool srcMono = src.TargetIsMono(), dstMono = dst.TargetIsMono();
    if (srcMono && !dstMono) {
        source.convert = Convert::MonoToColor;
        source.fore = PixelFromColorRef(dst.State().textColor);
        source.back = PixelFromColorRef(dst.State().bkColor);
    } else if (!srcMono && dstMono) {
        source.convert = Convert::ColorToMono;
        source.monoKey = PixelFromColorRef(src.State().bkColor);
    }
    return source;
}

// The pattern is anchored at dst's device origin shifted by its brush origin. The last argument
// tells the paint whether the target is monochrome.
Paint PatternOf(DeviceContext& dc) {
    POINT anchor = dc.DeviceOrigin();
    anchor.x += dc.State().brushOrg.x;
    anchor.y += dc.State().brushOrg.y;
    return Paint::FromBrush(*dc.State().brush, dc.State(), anchor, dc.TargetIsMono());
}

// Combines one row of source pixels into the destination with a raster
// operation, over [x0, x1) of destination row y; src[0] is for x0.
void CombineRow(Surface& dst, int y, int x0, int x1, const uint32_t* src, uint8_t code, const Paint* pattern,
                bool mono) {
    uint32_t* row = dst.Row(y);
    // On a monochrome target the top byte is cleared after combining, so the general, OR and XOR
    // results stay within black (0) and white (0x00FFFFFF).
    uint32_t mask = mono ? 0x00FFFFFF : 0xFFFFFFFF;
    int n = x1 - x0;
    // Fast paths for four source-only codes (copy, AND, OR, XOR), which need neither the pattern
    // nor ApplyRop3.
    switch (code) {
    case 0xCC:
        std::memmove(row + x0, src, static_cast<size_t>(n) * 4);
        return;
    case 0x88:
        for (int i = 0; i < n; ++i)
            row[x0 + i] &= src[i];
        return;
    case 0xEE:
        for (int i = 0; i < n; ++i)
            row[x0 + i] = (row[x0 + i] | src[i]) & mask;
        return;
    case 0x66:
        for (int i = 0; i < n; ++i)
            row[x0 + i] = (row[x0 + i] ^ src[i]) & mask;
        return;
    default:
        break;
    }
    // Callers pass a null pattern or source only when the code does not use it (UsesPattern,
    // UsesSource), so the 0 read in its place never affects the result.
    for (int i = 0; i < n; ++i) {
        uint32_t p = pattern ? pattern->At(x0 + i, y) : 0;
        uint32_t s = src ? src[i] : 0;
        row[x0 + i] = ApplyRop3(code, p, s, row[x0 + i]) & mask;
    }
}

// The destination rectangles of a transfer: dest area intersected with each
// clip rectangle.
template <typename RowFn> void ForEachClippedRow(const Canvas& canvas, const RECT& area, RowFn&& fn) {
    // fn is called once per row for each clip rectangle that overlaps area, with that rectangle's
    // horizontal span.
    for (const RECT& clip : *canvas.clip) {
        RECT r;
        if (!ClipTo(area, clip, r))
            continue;
        for (int y = r.top; y < r.bottom; ++y)
            fn(y, static_cast<int>(r.left), static_cast<int>(r.right));
    }
}

// GetDC(null): not a memory context, of no window, drawing into nothing.
bool IsScreenContext(const DeviceContext& dc) {
    return !dc.IsMemory() && dc.Window() == nullptr && !dc.HasTarget();
}

// Shared body of BitBlt and PatBlt; coordinates go from logical to surface space through
// ToSurface. It returns false only for an unknown destination, or for a needed source that is
// unknown or has neither a surface nor a screen picture. Empty sizes and destinations without a
// surface succeed and draw nothing.
bool Transfer(HDC hdst, int x, int y, int width, int height, HDC hsrc, int srcX, int srcY, DWORD rop) {
    auto dst = FindDc(hdst);
    if (!dst)
        return false;
    // The raster code is the third byte of the ROP; for example SRCCOPY, 0x00CC0020, gives 0xCC.
    uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    std::shared_ptr<DeviceContext> src;
    // A context of the screen has no surface: it is read from a picture of
    // what the display shows now.
    std::unique_ptr<Surface> screenPicture;
    // hsrc is looked up only when the code reads the source, so PatBlt's null source is never an
    // error.
    if (UsesSource(code)) {
        src = FindDc(hsrc);
        if (src && IsScreenContext(*src)) {
            if (ScreenPictureFn picture = GetScreenPictureSource())
                screenPicture = std::make_unique<Surface>(picture());
        }
        if (!src || (!src->HasTarget() && !screenPicture))
            return false;
    }
    if (width <= 0 || height <= 0)
        return true;
    Canvas canvas = dst->MakeCanvas();
    if (!canvas.surface)
        return true;
    POINT d = dst->ToSurface(x, y);
    RECT area;
    SetRect(&area, d.x, d.y, d.x + width, d.y + height);
    Paint pattern = UsesPattern(code) ? PatternOf(*dst) : Paint::Solid(0);
    const Paint* patternPtr = UsesPattern(code) ? &pattern : nullptr;

    if (!src) {
        ForEachClippedRow(canvas, area, [&](int yy, int x0, int x1) {
            CombineRow(*canvas.surface, yy, x0, x1, nullptr, code, patternPtr, canvas.mono);
        });
        return true;
    }

    Source source = MakeSource(*dst, *src);
    if (screenPicture)
        source.surface = screenPicture.get();
    POINT s = src->ToSurface(srcX, srcY);
    // Only the part whose source lies on the source surface is transferred.
    RECT sourceArea;
    // sourceArea is the set of destination pixels that have a source pixel, using destination =
    // source + (d − s). Example d=(10,10), s=(−5,0), source 100 wide: destination columns 15..114
    // qualify, so the first 5 columns are skipped.
    SetRect(&sourceArea, d.x - s.x, d.y - s.y, d.x - s.x + source.surface->Width(),
            d.y - s.y + source.surface->Height());
    if (!IntersectRect(&area, &area, &sourceArea))
        return true;
    // The crop covers just the clipped area. Moving d to the area's corner and s to (0,0) keeps
    // the row formula below (source row = yy − d.y + s.y) pointing at the right pixel of the copy.
    if (source.surface == canvas.surface) {
        // Overlapping transfers within one surface read a copy.
        source.copy = std::make_unique<Surface>(source.surface->Crop(
            area.left - d.x + s.x, area.top - d.y + s.y, area.right - area.left, area.bottom - area.top));
        d.x = area.left;
        d.y = area.top;
        source.surface = source.copy.get();
        s.x = 0;
        s.y = 0;
    }
    std::vector<uint32_t> row;
    ForEachClippedRow(canvas, area, [&](int yy, int x0, int x1) {
        // The source pixel for destination (x0, yy) is offset by s − d. Because area was cut to
        // sourceArea, it lies on the source surface.
        const uint32_t* in = source.surface->Row(yy - d.y + s.y) + (x0 - d.x + s.x);
        // Converted pixels go through one scratch row, which is resized and reused for every row.
        if (source.convert != Convert::None) {
            row.resize(static_cast<size_t>(x1 - x0));
            for (int i = 0; i < x1 - x0; ++i)
                row[i] = source.Convert1(in[i]);
            in = row.data();
        }
        CombineRow(*canvas.surface, yy, x0, x1, in, code, patternPtr, canvas.mono);
    });
    return true;
}

// Resamples the source area into rows of the destination size and hands
// each needed row to emit(destRow, pixels).
template <typename Emit>
void Resample(const Source& source, int sx, int sy, int sw, int sh, int dw, int dh, bool halftone,
              int rowFrom, int rowTo, Emit&& emit) {
    // Produces rows [rowFrom, rowTo) of a dw × dh resample of the sw × sh source at (sx, sy). out
    // is reused for each row, so emit must consume the pixels before it returns.
    const Surface& surface = *source.surface;
    // Coordinates outside the surface are clamped to its edge pixels.
    auto sample = [&](int x, int y) {
        x = std::clamp(sx + x, 0, surface.Width() - 1);
        y = std::clamp(sy + y, 0, surface.Height() - 1);
        return source.Convert1(surface.At(x, y));
    };
    ScaleTaps cols = halftone ? AreaTaps(sw, dw) : NearestTaps(sw, dw);
    ScaleTaps rows = halftone ? AreaTaps(sh, dh) : NearestTaps(sh, dh);
    std::vector<uint32_t> out(static_cast<size_t>(dw));
    // Nearest mode: row r reads source row rows.first[r], and column c reads cols.first[c].
    if (!halftone) {
        for (int r = rowFrom; r < rowTo; ++r) {
            int yy = rows.first[r];
            for (int c = 0; c < dw; ++c)
                out[c] = sample(cols.first[c], yy);
            emit(r, out.data());
        }
        return;
    }
    // Without conversion, HalftoneScaler is used whenever it accepts the geometry. Otherwise the
    // general two-pass code below runs.
    if (source.convert == Convert::None && HalftoneScaler::Accepts(surface, sx, sw, sh, dw, dh)) {
        HalftoneScaler scaler(surface, sx, sy, sw, sh, dw, dh);
        for (int r = rowFrom; r < rowTo; ++r) {
            scaler.Row(r, out.data());
            emit(r, out.data());
        }
        return;
    }
    // Vertical pass into per-channel sums (8 fraction bits after the shift),
    // then the horizontal pass. Source columns are clamped to the surface once.
    std::vector<int> columns(static_cast<size_t>(sw));
    for (int x = 0; x < sw; ++x)
        columns[x] = std::clamp(sx + x, 0, surface.Width() - 1);
    // Four accumulators per source column, one for each pixel byte, from the low byte up.
    std::vector<uint32_t> acc(static_cast<size_t>(sw) * 4);
    for (int r = rowFrom; r < rowTo; ++r) {
        // Each destination row is the weighted sum of its tap rows, per source column. Because the
        // weights sum to 32768, a channel stays at or below 255 · 32768.
        std::fill(acc.begin(), acc.end(), 0);
        for (int t = 0; t < rows.count[r]; ++t) {
            uint32_t w = rows.weights[rows.offset[r] + t];
            const uint32_t* row = surface.Row(std::clamp(sy + rows.first[r] + t, 0, surface.Height() - 1));
            uint32_t* a = acc.data();
            if (source.convert == Convert::None) {
                for (int x = 0; x < sw; ++x, a += 4) {
                    uint32_t p = row[columns[x]];
                    a[0] += (p & 0xff) * w;
                    a[1] += ((p >> 8) & 0xff) * w;
                    a[2] += ((p >> 16) & 0xff) * w;
                    a[3] += (p >> 24) * w;
                }
            } else {
                for (int x = 0; x < sw; ++x, a += 4) {
                    uint32_t p = source.Convert1(row[columns[x]]);
                    a[0] += (p & 0xff) * w;
                    a[1] += ((p >> 8) & 0xff) * w;
                    a[2] += ((p >> 16) & 0xff) * w;
                    a[3] += (p >> 24) * w;
                }
            }
        }
        // Shifting by kWeightBits − 8 = 7 with rounding leaves each channel scaled by 256, at most
        // 65280. The horizontal pass then fits in 32 bits: 65280 · 32768 plus the rounding term is
        // below 2^32.
        for (uint32_t& a : acc)
            a = (a + (1u << (ScaleTaps::kWeightBits - 9))) >> (ScaleTaps::kWeightBits - 8);
        for (int c = 0; c < dw; ++c) {
            uint32_t sum[4] = {0, 0, 0, 0};
            const uint32_t* w = &cols.weights[cols.offset[c]];
            const uint32_t* a = &acc[static_cast<size_t>(cols.first[c]) * 4];
            for (int t = 0; t < cols.count[c]; ++t, a += 4) {
                sum[0] += a[0] * w[t];
                sum[1] += a[1] * w[t];
                sum[2] += a[2] * w[t];
                sum[3] += a[3] * w[t];
            }
            // Removes the 15 weight bits and the 8 fraction bits, with rounding. Example, a flat
            // value of 200: vertical 200·32768 >> 7 = 51200, horizontal 51200·32768 >> 23 = 200.
            constexpr int kShift = ScaleTaps::kWeightBits + 8;
            constexpr uint32_t kHalf = 1u << (kShift - 1);
            out[c] = ((sum[0] + kHalf) >> kShift) | (((sum[1] + kHalf) >> kShift) << 8) |
                     (((sum[2] + kHalf) >> kShift) << 16) | (((sum[3] + kHalf) >> kShift) << 24);
        }
        emit(r, out.data());
    }
}

// Normalises a possibly negative extent to [start, start + length).
void Normalize(int& start, int& length, bool& flipped) {
    // A negative length counts back from start, which stays the last pixel. Example: start 10,
    // length −4 becomes start 7, length 4, covering pixels 7..10.
    flipped = length < 0;
    if (flipped) {
        start = start + length + 1;
        length = -length;
    }
}

// Shared body of StretchBlt and TransparentBlt. Extents are normalised, and a mirror is applied
// when exactly one of destination and source is flipped. Only the destination rows that some clip
// rectangle needs are resampled. With key non-null the raster code is not used, and source pixels
// equal to *key in the low 24 bits are skipped.
bool Stretch(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop,
             const uint32_t* key) {
    auto dst = FindDc(hdst);
    auto src = FindDc(hsrc);
    // There is no screen-picture fallback here: a source without a valid selected bitmap fails.
    if (!dst || !src || !src->HasTarget())
        return false;
    bool flipDx, flipDy, flipSx, flipSy;
    Normalize(x, w, flipDx);
    Normalize(y, h, flipDy);
    Normalize(sx, sw, flipSx);
    Normalize(sy, sh, flipSy);
    if (w == 0 || h == 0 || sw == 0 || sh == 0)
        return true;
    // Flipping both sides cancels out. Example: w=−4 with sw=4 mirrors horizontally, while w=−4
    // with sw=−4 does not.
    bool mirrorX = flipDx != flipSx, mirrorY = flipDy != flipSy;
    Canvas canvas = dst->MakeCanvas();
    if (!canvas.surface)
        return true;
    uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    Paint pattern = UsesPattern(code) ? PatternOf(*dst) : Paint::Solid(0);
    const Paint* patternPtr = UsesPattern(code) ? &pattern : nullptr;
    Source source = MakeSource(*dst, *src);
    POINT s = src->ToSurface(sx, sy);
    // The whole normalised source rectangle is copied, since resampled rows may read any part of
    // it.
    if (source.surface == canvas.surface) {
        source.copy = std::make_unique<Surface>(source.surface->Crop(s.x, s.y, sw, sh));
        source.surface = source.copy.get();
        s.x = 0;
        s.y = 0;
    }
    POINT d = dst->ToSurface(x, y);
    RECT area;
    SetRect(&area, d.x, d.y, d.x + w, d.y + h);
    // Rows of the destination that any clip rectangle needs.
    int rowFrom = h, rowTo = 0;
    for (const RECT& clip : *canvas.clip) {
        RECT r;
        if (!ClipTo(area, clip, r))
            continue;
        // Rows are counted from the destination top. When mirrored, resample row r lands at h−1−r,
        // so the needed range flips: for h=10, rows [2,5) become [5,8).
        int a = r.top - d.y, b = r.bottom - d.y;
        if (mirrorY) {
            int t = h - b;
            b = h - a;
            a = t;
        }
        rowFrom = std::min(rowFrom, a);
        rowTo = std::max(rowTo, b);
    }
    // No clip rectangle meets the area, so nothing is drawn.
    if (rowFrom >= rowTo)
        return true;
    // A keyed transfer compares exact source colours, so it never averages.
    bool halftone = !key && dst->State().stretchMode == HALFTONE;
    // line holds a reversed copy of a resampled row when mirroring horizontally.
    std::vector<uint32_t> line(static_cast<size_t>(w));
    Resample(source, s.x, s.y, sw, sh, w, h, halftone, rowFrom, rowTo, [&](int r, const uint32_t* pixels) {
        int yy = d.y + (mirrorY ? h - 1 - r : r);
        const uint32_t* in = pixels;
        if (mirrorX) {
            for (int i = 0; i < w; ++i)
                line[i] = pixels[w - 1 - i];
            in = line.data();
        }
        for (const RECT& clip : *canvas.clip) {
            if (yy < clip.top || yy >= clip.bottom)
                continue;
            // This clip rectangle's span within the destination columns; in is indexed from d.x.
            int x0 = std::max<int>(clip.left, d.x), x1 = std::min<int>(clip.right, d.x + w);
            if (x0 >= x1)
                continue;
            if (key) {
                uint32_t* row = canvas.surface->Row(yy);
                for (int xx = x0; xx < x1; ++xx) {
                    uint32_t p = in[xx - d.x];
                    // Pixels matching the key in RGB leave the destination as it is. The others
                    // are copied, with the top byte cleared on a monochrome target.
                    if (((p ^ *key) & 0x00FFFFFF) != 0)
                        row[xx] = canvas.mono ? (p & 0x00FFFFFF) : p;
                }
            } else {
                CombineRow(*canvas.surface, yy, x0, x1, in + (x0 - d.x), code, patternPtr, canvas.mono);
            }
        }
    });
    return true;
}

} // namespace

} // namespace platform::gdi

using namespace platform::gdi;

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    return Transfer(dst, x, y, width, height, src, srcX, srcY, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
    uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    // Codes that read no source, and equal positive sizes, need no resampling and go through
    // BitBlt. Equal negative sizes go to Stretch, which normalises them rather than treating them
    // as empty.
    if (!UsesSource(code) || (width == srcWidth && height == srcHeight && width > 0 && height > 0))
        return BitBlt(dst, x, y, width, height, src, srcX, srcY, rop);
    return Stretch(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop, nullptr) ? TRUE
                                                                                                 : FALSE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    if (UsesSource(code))
        return FALSE;
    // A negative extent moves the start back by its length: x=10, width=−4 becomes x=6, width 4,
    // covering columns 6..9. Normalize in Stretch instead keeps the start pixel.
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    // Transfer never looks up the null source, because the code was checked above not to read one.
    return Transfer(dc, x, y, width, height, nullptr, 0, 0, rop) ? TRUE : FALSE;
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT keyColor) {
    // Only positive sizes on both sides are accepted.
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return FALSE;
    auto dstDc = FindDc(dst);
    if (!dstDc)
        return FALSE;
    // The key is compared with source pixels already in the destination's kind.
    uint32_t key = PixelFromColorRef(keyColor);
    auto srcDc = FindDc(src);
    // For a monochrome source drawn into a colour target, a white key (any non-zero RGB) becomes
    // the destination's background colour and a black key its text colour. This is the mapping
    // Convert1 applies to the source pixels.
    if (srcDc && srcDc->TargetIsMono() && !dstDc->TargetIsMono())
        key = (key & 0x00FFFFFF) ? PixelFromColorRef(dstDc->State().bkColor)
                                 : PixelFromColorRef(dstDc->State().textColor);
    // Always SRCCOPY; the key makes Stretch skip both the raster code and halftoning.
    return Stretch(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, SRCCOPY, &key) ? TRUE
                                                                                                  : FALSE;
}
