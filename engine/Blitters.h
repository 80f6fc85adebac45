#pragma once
// The blitter family of the pixel library: each member draws a source
// rectangle into a 32-bit target, for one source format (32-bit B, G, R, A;
// palette indices; index and alpha pairs), one placement (unrotated, rotated
// with nearest sampling, rotated with bilinear sampling) and one way of
// composing (key by alpha 0 or key index, per-pixel alpha, over opaque target
// pixels only, smooth, inverted silhouette). BlitImage picks the member.
//
// Unrotated members take the destination's top-left corner; rotated members
// take the top-left corner of the square of side 2r (r = BoundingRadius of the
// blit size) centred on the item. Only target pixels inside the clip rectangle
// and the target are touched, and only source pixels inside the blit rectangle
// are read.
//
// Opacity: at or below 0 (or not a number) nothing is drawn; below 1.0 the
// factor a = (int)(opacity x 255) is used. Back colour: a COLORREF whose top
// byte is a threshold; 0xff00ff in the low 24 bits means none. Partly
// transparent pixels are then blended towards the back colour instead of the
// target.

#include "platform/base/Types.h"

struct BlitTarget {
    DWORD* pPixels = nullptr;
    LONG nWidth = 0;
    LONG nHeight = 0;
    RECT rcClip; // [left, right) x [top, bottom)
};

struct BlitSource {
    const BYTE* pPixels = nullptr;
    LONG nX = 0; // top-left of the blit rectangle in the source
    LONG nY = 0;
    LONG nStride = 0; // source row length in pixels
    LONG nRows = 0;   // source rows readable
    LONG nWidth = 0;  // blit size
    LONG nHeight = 0;
    DWORD dwKeyValue = 0;           // palettized: transparent index (256 = none)
    const BYTE* pPalette = nullptr; // palettized: 256 entries of R, G, B
};

// The no-colour value of colours and back colours.
constexpr DWORD kNoColour = 0xff00ff;

// 32-bit sources.
void BlitOpaque32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source);
void BlitKeyed32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                 DWORD backColour);
void BlitKeyedRotated32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                        double angle, DWORD backColour);
void BlitAlpha32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                 DWORD backColour);
void BlitAlphaOverOpaque32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                           DWORD backColour);
void BlitAlphaRotated32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                        double angle, DWORD backColour);
void BlitSmoothRotated32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                         double angle);
void BlitInvert32(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double angle);

// Palette indices, one byte per pixel.
void BlitIndexed(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                 DWORD backColour);
void BlitIndexedRotated(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                        double angle, DWORD backColour);
void BlitIndexedSmooth(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                       double angle);

// Index and alpha pairs, two bytes per pixel.
void BlitIndexedAlpha(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, double opacity,
                      DWORD backColour);
void BlitIndexedAlphaOverOpaque(const BlitTarget& target, LONG x, LONG y, const BlitSource& source,
                                double opacity, DWORD backColour);
void BlitIndexedAlphaRotated(const BlitTarget& target, LONG x, LONG y, const BlitSource& source,
                             double opacity, double angle, DWORD backColour);
void BlitIndexedAlphaSmooth(const BlitTarget& target, LONG x, LONG y, const BlitSource& source,
                            double opacity, double angle);

// Inverted silhouette of a palettized source of pixelBytes (1, or 2 with alpha).
void BlitIndexedInvert(const BlitTarget& target, LONG x, LONG y, const BlitSource& source, int pixelBytes,
                       double angle);
