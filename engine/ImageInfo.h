#pragma once
// The engine's in-memory picture: size, pixels (frames stacked vertically, rows
// top first), transparency key, palette, frame durations. Decoded once from a
// ".pps" file or another picture format and drawn by the pixel library.

#include "platform/base/Types.h"

// Image flags (also the flag word of a ".pps" header).
#define IMG_TRANSPARENT 0x01  // has transparent pixels (key index or alpha)
#define IMG_NAMEDPALETTE 0x02 // needs a shared palette, named in the palette block
#define IMG_PALETTE 0x04      // palettized: one byte per pixel, two with IMG_ALPHA
#define IMG_ALPHA 0x08        // has per-pixel alpha
#define IMG_DURATIONS 0x10    // a duration per frame is kept
#define IMG_TRAILER 0x20      // the two trailer words are set

// Entries in every palette the engine keeps: any byte index is in range.
constexpr int kPaletteEntries = 256;
constexpr int kPaletteBytes = kPaletteEntries * 3;
// The key value of a palettized image that has no transparent index.
constexpr DWORD kNoKeyIndex = 256;

struct ImageInfo {
    DWORD dwKey = 0;         // resource id of the record that owns the picture
    WORD wWidth = 0;         // pixels
    WORD wHeight = 0;        // pixels of one frame
    BYTE* pPixels = nullptr; // new[]; 4 bytes B, G, R, A per pixel, or palette
                             // index (and alpha with IMG_ALPHA)
    DWORD dwSize = 0;        // bytes in pPixels; drawing never reads beyond it
    DWORD dwKeyValue = 0;    // key colour, or transparent palette index
    WORD wFrames = 0;
    DWORD dwFlags = 0;
    const BYTE* pPalette = nullptr; // kPaletteEntries x (R, G, B); before a shared
                                    // palette is resolved it holds that palette's name
    WORD wPaletteCount = 0;         // colours the picture uses
    DWORD* pDurations = nullptr;    // new[], one per frame, in milliseconds
    WORD wTrailer[2] = {};
    // Whether pPalette was allocated for this picture (a stored palette, a
    // palette name, a copy) rather than borrowed from a shared palette.
    bool bOwnsPalette = false;
};

// Frees the pixels, the durations and an owned palette, then clears the record.
void FreeImageInfo(ImageInfo* info);

// Row of the first pixel of a frame in the stacked pixels: frame numbers wrap
// (negative ones too) over the frame count.
int FrameSourceY(const ImageInfo& info, int frame);
