/*
 * Draws a rectangle of a picture into a 32-bit pixel buffer, and scales pictures by nearest
 * neighbour. BlitImage checks its inputs, finds how many rows the stacked frames really hold, and
 * picks one of three pixel formats from the image flags. When the state's size differs from the
 * rectangle, it scales the rectangle into a temporary copy. It then builds the clip and hands off
 * to either the silhouette path or DrawWithMember, which chooses a blitter by format, rotation,
 * smoothing and alpha. ScaleImage32, ScaleIndexed and BlitImage share ScaleInto. The draw state
 * caches its bounding radius through RadiusOfState, so the bounds and the drawn square agree.
 */
#include "engine/PixelLib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/Blitters.h"
#include "engine/EngineLog.h"

namespace {

// The largest scaled copy made, in pixels: far above any screen, and small
// enough that a runaway size is refused instead of exhausting memory.
constexpr int64_t kMaxScaledPixels = int64_t{64} * 1024 * 1024;

// All four sides must be at least 1, because ScaleInto divides by the new sides. The area is
// computed in 64 bits, so a size such as 65536 x 65536 is refused rather than overflowing.
bool ScaledSizeOk(LONG width, LONG height, LONG newWidth, LONG newHeight) {
    return width >= 1 && height >= 1 && newWidth >= 1 && newHeight >= 1 &&
           int64_t{newWidth} * newHeight <= kMaxScaledPixels;
}

// Nearest neighbour: step = (source size << 10) / new size; target (i, j)
// takes source (min((i step x) >> 10, width - 1), min((j step y) >> 10,
// height - 1)) of the rectangle at (x, y).
bool ScaleInto(const BYTE* pixels, size_t pixelBytes, LONG stride, LONG x, LONG y, LONG width, LONG height,
               BYTE* out, LONG newWidth, LONG newHeight) {
    // The step is in 10-bit fixed point. Example: width 4 scaled to 8 gives a step of (4 << 10) /
    // 8 = 512, so target columns 0 to 7 read source columns 0,0,1,1,2,2,3,3.
    const int64_t stepX = (int64_t{width} << 10) / newWidth;
    const int64_t stepY = (int64_t{height} << 10) / newHeight;
    // The column map is built once and reused for every row. If its allocation fails, the whole
    // scale fails.
    std::unique_ptr<LONG[]> columns(new (std::nothrow) LONG[newWidth]);
    if (!columns)
        return false;
    for (LONG i = 0; i < newWidth; ++i)
        columns[i] = static_cast<LONG>(std::min<int64_t>((i * stepX) >> 10, width - 1));
    for (LONG j = 0; j < newHeight; ++j) {
        LONG sy = static_cast<LONG>(std::min<int64_t>((j * stepY) >> 10, height - 1));
        // The first source byte of this row is the rectangle's origin moved down sy rows in an
        // image stride pixels wide, scaled by the pixel size.
        const BYTE* in = pixels + (static_cast<size_t>(y + sy) * stride + x) * pixelBytes;
        BYTE* row = out + static_cast<size_t>(j) * newWidth * pixelBytes;
        // A pixel size of 4 copies whole DWORDs, 2 copies an index byte pair, and any other size
        // copies a single byte.
        switch (pixelBytes) {
        case 4: {
            const DWORD* in32 = reinterpret_cast<const DWORD*>(in);
            DWORD* row32 = reinterpret_cast<DWORD*>(row);
            for (LONG i = 0; i < newWidth; ++i)
                row32[i] = in32[columns[i]];
            break;
        }
        case 2:
            for (LONG i = 0; i < newWidth; ++i)
                memcpy(row + 2 * i, in + 2 * columns[i], 2);
            break;
        default:
            for (LONG i = 0; i < newWidth; ++i)
                row[i] = in[columns[i]];
            break;
        }
    }
    return true;
}

bool IsFinite(double value) {
    return std::isfinite(value);
}

} // namespace

// For a whole image the stride equals the width and the origin is (0, 0), so the rectangle is the
// full picture.
std::unique_ptr<DWORD[]> ScaleImage32(const DWORD* pixels, LONG width, LONG height, LONG newWidth,
                                      LONG newHeight) {
    if (pixels == nullptr || !ScaledSizeOk(width, height, newWidth, newHeight))
        return nullptr;
    // The size_t product cannot exceed kMaxScaledPixels, because ScaledSizeOk was checked first.
    std::unique_ptr<DWORD[]> scaled(new (std::nothrow) DWORD[static_cast<size_t>(newWidth) * newHeight]);
    if (!scaled || !ScaleInto(reinterpret_cast<const BYTE*>(pixels), 4, width, 0, 0, width, height,
                              reinterpret_cast<BYTE*>(scaled.get()), newWidth, newHeight))
        return nullptr;
    return scaled;
}

std::unique_ptr<BYTE[]> ScaleIndexed(const BYTE* pixels, LONG stride, LONG rows, LONG x, LONG y, LONG width,
                                     LONG height, LONG newWidth, LONG newHeight, DWORD flags) {
    // The rectangle must lie inside stride x rows. The sums are widened to 64 bits, so a huge x
    // plus width cannot wrap back into range.
    if (pixels == nullptr || !ScaledSizeOk(width, height, newWidth, newHeight) || x < 0 || y < 0 ||
        int64_t{x} + width > stride || int64_t{y} + height > rows)
        return nullptr;
    // With IMG_ALPHA each indexed pixel carries a second byte, so rows are twice as wide in bytes.
    size_t pixelBytes = (flags & IMG_ALPHA) ? 2 : 1;
    std::unique_ptr<BYTE[]> scaled(new (std::nothrow)
                                       BYTE[static_cast<size_t>(newWidth) * newHeight * pixelBytes]);
    if (!scaled ||
        !ScaleInto(pixels, pixelBytes, stride, x, y, width, height, scaled.get(), newWidth, newHeight))
        return nullptr;
    return scaled;
}

LONG BoundingRadius(LONG width, LONG height) {
    if (width < 1 || height < 1)
        return 0;
    // Each half is rounded up and computed in 64 bits. Example: 5 x 3 gives halves 3 and 2,
    // sqrt(13) = 3.61, and 3.61 + 0.5 truncates to a radius of 4.
    double halfWidth = static_cast<double>((int64_t{width} + 1) / 2);
    double halfHeight = static_cast<double>((int64_t{height} + 1) / 2);
    return static_cast<LONG>(std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight) + 0.5);
}

namespace {

// A radius below 1 means not yet computed. The first call stores the result in the state and later
// calls reuse it.
LONG RadiusOfState(DrawState* state) {
    if (state->nRadius < 1)
        state->nRadius = BoundingRadius(state->nWidth, state->nHeight);
    return state->nRadius;
}

} // namespace

// Unrotated, the centre sits (size + 1) / 2 from the left and top edges. Example: width 5 at
// screen x 100 spans 97 to 102.
RECT DrawBoundsOfState(DrawState* state) {
    RECT bounds;
    // Any nonzero angle, however small, gives the square of the radius here.
    if (state->dAngle != 0.0) {
        LONG r = RadiusOfState(state);
        bounds.left = state->nScreenX - r;
        bounds.top = state->nScreenY - r;
        bounds.right = state->nScreenX + r;
        bounds.bottom = state->nScreenY + r;
    } else {
        bounds.left = state->nScreenX - (state->nWidth + 1) / 2;
        bounds.top = state->nScreenY - (state->nHeight + 1) / 2;
        bounds.right = bounds.left + state->nWidth;
        bounds.bottom = bounds.top + state->nHeight;
    }
    return bounds;
}

RECT ClipRectOfState(const PixelBuffer& target, const DrawState& state) {
    // The clip is kept in world coordinates and is shifted by screen minus world. Example: world x
    // 10, screen x 110 and clip left 0 give a target left of 100, before it is cut to 0 and the
    // target width.
    LONG dx = state.nScreenX - state.nX;
    LONG dy = state.nScreenY - state.nY;
    RECT clip;
    clip.left = std::max<LONG>(state.rcClip.left + dx, 0);
    clip.top = std::max<LONG>(state.rcClip.top + dy, 0);
    clip.right = std::min<LONG>(state.rcClip.right + dx, target.nWidth);
    clip.bottom = std::min<LONG>(state.rcClip.bottom + dy, target.nHeight);
    return clip;
}

namespace {

// The three formats have 4, 1 and 2 bytes per pixel, in that order.
enum class Format { Bits32, Indexed, IndexedAlpha };

// Whether the image is drawn by a rotating member: any angle for images with
// per-pixel alpha; for the others only from a whole degree on.
bool IsRotated(const ImageInfo& image, double angle) {
    // An alpha image turns for any nonzero angle. Any other image needs at least one whole degree,
    // so an angle of 0.5 is drawn unrotated.
    if (image.dwFlags & IMG_ALPHA)
        return angle != 0.0;
    return std::fabs(angle) >= 1.0;
}

void DrawSilhouette(const BlitTarget& target, DrawState* state, const BlitSource& source, Format format) {
    // The square of the sampling is centred on the item whatever the angle, so
    // that the silhouette lies where the picture would.
    LONG r = BoundingRadius(source.nWidth, source.nHeight);
    // The radius comes from the source size, which after scaling equals the state's size. The
    // state's cached radius is not consulted here.
    LONG x = state->nScreenX - r;
    LONG y = state->nScreenY - r;
    // For indexed images the invert blitter receives the bytes per pixel, 2 with alpha and 1
    // without.
    if (format == Format::Bits32)
        BlitInvert32(target, x, y, source, state->dAngle);
    else
        BlitIndexedInvert(target, x, y, source, format == Format::IndexedAlpha ? 2 : 1, state->dAngle);
}

void DrawWithMember(const BlitTarget& target, LONG x, LONG y, const BlitSource& source,
                    const ImageInfo& image, const DrawState& state, Format format, bool rotated,
                    double opacity, DWORD backColour) {
    bool smooth = (state.dwFlags & DRAW_SMOOTH) != 0;
    bool overOpaque = (state.dwFlags & DRAW_OVEROPAQUE) != 0;
    double angle = state.dAngle;
    switch (format) {
    // For 32-bit images, a smooth rotation wins over everything else. Next come alpha images
    // (rotated, over-opaque, then plain), then keyed rotation. A plain opaque copy is used only
    // for a non-transparent image at full opacity, and every other case gets the keyed blend.
    case Format::Bits32:
        if (rotated && smooth)
            BlitSmoothRotated32(target, x, y, source, opacity, angle);
        else if (image.dwFlags & IMG_ALPHA) {
            if (rotated)
                BlitAlphaRotated32(target, x, y, source, opacity, angle, backColour);
            else if (overOpaque)
                BlitAlphaOverOpaque32(target, x, y, source, opacity, backColour);
            else
                BlitAlpha32(target, x, y, source, opacity, backColour);
        } else if (rotated) {
            BlitKeyedRotated32(target, x, y, source, opacity, angle, backColour);
        } else if (!(image.dwFlags & IMG_TRANSPARENT) && opacity >= 1.0) {
            BlitOpaque32(target, x, y, source);
        } else {
            BlitKeyed32(target, x, y, source, opacity, backColour);
        }
        break;
    case Format::Indexed:
        // Unrotated indexed drawing ignores both the smooth and the over-opaque flags.
        if (!rotated)
            BlitIndexed(target, x, y, source, opacity, backColour);
        else if (smooth)
            BlitIndexedSmooth(target, x, y, source, opacity, angle);
        else
            BlitIndexedRotated(target, x, y, source, opacity, angle, backColour);
        break;
    case Format::IndexedAlpha:
        // Only unrotated drawing honours DRAW_OVEROPAQUE here. Rotated drawing chooses between
        // smooth and keyed.
        if (!rotated)
            overOpaque ? BlitIndexedAlphaOverOpaque(target, x, y, source, opacity, backColour)
                       : BlitIndexedAlpha(target, x, y, source, opacity, backColour);
        else if (smooth)
            BlitIndexedAlphaSmooth(target, x, y, source, opacity, angle);
        else
            BlitIndexedAlphaRotated(target, x, y, source, opacity, angle, backColour);
        break;
    }
}

} // namespace

void BlitImage(PixelBuffer* target, DrawState* state, const ImageInfo* image, LONG srcX, LONG srcY,
               LONG srcWidth, LONG srcHeight, double opacity, DWORD backColour) {
    if (target == nullptr || target->pPixels == nullptr || state == nullptr || image == nullptr ||
        image->pPixels == nullptr)
        return;
    // Written as !(opacity > 0.0), this also rejects a NaN opacity.
    if (!(opacity > 0.0) || !IsFinite(state->dAngle))
        return;
    // A wWidth of 0 is refused here because the row count below divides by it.
    if (srcX < 0 || srcY < 0 || state->nWidth < 1 || state->nHeight < 1 || image->wWidth == 0)
        return;

    // Either palette flag makes the image indexed, and IMG_ALPHA then selects the two-byte form.
    bool palettized = (image->dwFlags & (IMG_NAMEDPALETTE | IMG_PALETTE)) != 0;
    Format format = !palettized                    ? Format::Bits32
                    : (image->dwFlags & IMG_ALPHA) ? Format::IndexedAlpha
                                                   : Format::Indexed;
    size_t pixelBytes = format == Format::Bits32 ? 4 : format == Format::IndexedAlpha ? 2 : 1;

    // Frames are stacked: every frame's rows are usable, as far as the pixel
    // buffer really holds them.
    int64_t rows = image->wFrames > 1 ? int64_t{image->wHeight} * image->wFrames : image->wHeight;
    rows = std::min<int64_t>(rows, image->dwSize / (image->wWidth * pixelBytes));
    LONG width = std::min<LONG>(srcWidth, image->wWidth - srcX);
    // The height is clamped in 64 bits because rows is 64-bit. A srcY at or beyond rows leaves a
    // height below 1, and the draw returns.
    LONG height = static_cast<LONG>(std::min<int64_t>(srcHeight, rows - srcY));
    if (width < 1 || height < 1)
        return;
    // This check comes after the size checks, so an empty rectangle returns without writing to the
    // log.
    if (palettized && image->pPalette == nullptr) {
        WriteLog("256color pic without rgbquad!");
        return;
    }

    BlitSource source;
    source.pPixels = image->pPixels;
    source.nX = srcX;
    source.nY = srcY;
    source.nStride = image->wWidth;
    source.nRows = static_cast<LONG>(rows);
    source.nWidth = width;
    source.nHeight = height;
    source.dwKeyValue = image->dwKeyValue;
    source.pPalette = image->pPalette;

    // Scaled to the state's size through a temporary copy.
    std::unique_ptr<DWORD[]> scaled32;
    std::unique_ptr<BYTE[]> scaledIndexed;
    // The scaled copies are declared at function scope, so they outlive the blit that reads them.
    // After scaling, the source describes the copy: origin (0, 0), stride and size equal to the
    // state's size.
    if (state->nWidth != width || state->nHeight != height) {
        if (format == Format::Bits32) {
            if (!ScaledSizeOk(width, height, state->nWidth, state->nHeight))
                return;
            scaled32.reset(new (std::nothrow) DWORD[static_cast<size_t>(state->nWidth) * state->nHeight]);
            if (!scaled32 ||
                !ScaleInto(image->pPixels, 4, image->wWidth, srcX, srcY, width, height,
                           reinterpret_cast<BYTE*>(scaled32.get()), state->nWidth, state->nHeight))
                return;
            source.pPixels = reinterpret_cast<const BYTE*>(scaled32.get());
        } else {
            // Passing the clamped row count lets ScaleIndexed refuse a rectangle that reaches past
            // the real pixel data.
            scaledIndexed = ScaleIndexed(image->pPixels, image->wWidth, source.nRows, srcX, srcY, width,
                                         height, state->nWidth, state->nHeight, image->dwFlags);
            if (!scaledIndexed)
                return;
            source.pPixels = scaledIndexed.get();
        }
        source.nX = 0;
        source.nY = 0;
        source.nStride = state->nWidth;
        source.nRows = state->nHeight;
        source.nWidth = state->nWidth;
        source.nHeight = state->nHeight;
    }

    BlitTarget blitTarget;
    blitTarget.pPixels = target->pPixels;
    blitTarget.nWidth = target->nWidth;
    blitTarget.nHeight = target->nHeight;
    // Without DRAW_CLIP only the right and bottom edges are set. Left and top keep BlitTarget's
    // defaults.
    if (state->dwFlags & DRAW_CLIP) {
        blitTarget.rcClip = ClipRectOfState(*target, *state);
    } else {
        blitTarget.rcClip.right = target->nWidth;
        blitTarget.rcClip.bottom = target->nHeight;
    }

    // The silhouette needs both DRAW_INVERT and a transparent image; otherwise the invert flag is
    // ignored. It returns before the rotation corner is worked out, because DrawSilhouette places
    // its own square.
    if ((state->dwFlags & DRAW_INVERT) && (image->dwFlags & IMG_TRANSPARENT)) {
        DrawSilhouette(blitTarget, state, source, format);
        return;
    }

    // The corner: the square around the centre for rotating members, else the
    // box of the state's size (also for an image without alpha turned by less
    // than a degree, which the unrotated member draws).
    bool rotated = IsRotated(*image, state->dAngle);
    LONG x, y;
    if (rotated) {
        // This may store the radius into the caller's state as a side effect.
        LONG r = RadiusOfState(state);
        x = state->nScreenX - r;
        y = state->nScreenY - r;
    } else {
        // Example: a state width of 5 at screen x 100 puts the corner at 97.
        x = state->nScreenX - (state->nWidth + 1) / 2;
        y = state->nScreenY - (state->nHeight + 1) / 2;
    }
    DrawWithMember(blitTarget, x, y, source, *image, *state, format, rotated, opacity, backColour);
}
