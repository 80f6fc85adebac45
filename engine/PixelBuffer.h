#pragma once
// A pixel buffer of the renderer or of a plane: 32-bit pixels 0xAARRGGBB
// (bytes B, G, R, A in memory), rows top first, no padding.

#include "platform/base/Types.h"

struct PixelBuffer {
    DWORD* pPixels = nullptr;
    LONG nWidth = 0;
    LONG nHeight = 0;
    LONG nBytesPerPixel = 4;
    DWORD dwKeyColour = 0xff00ff; // the colour that stands for no colour
};
