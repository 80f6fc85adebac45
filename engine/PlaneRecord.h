#pragma once
// The kind record of a plane entity (kind 4096): an own buffer of 32-bit
// pixels that can be filled, drawn on and written on with marked-up text.

#include "engine/MarkupFont.h"
#include "platform/base/Types.h"

constexpr DWORD kPlaneRecordSize = 112;
// Planes are 1 to kPlaneMaxSide pixels on each side.
constexpr LONG kPlaneMaxSide = 4096;
// A picture drawn into a plane is at most this many pixels on each side.
constexpr LONG kPlaneMaxDrawSide = 4 * kPlaneMaxSide;

struct PlaneRecord {
    LONG nWidth = 0;
    LONG nHeight = 0;
    DWORD* pPixels = nullptr; // nWidth x nHeight pixels 0xAARRGGBB (new[])
    DWORD dwBytes = 0;        // byte size of pPixels
    DWORD dwUnused = 0;
    DWORD dwFillColor = 0;        // 0x00BBGGRR
    DWORD dwKeyColor = 0xff00ff;  // the colour that becomes transparent
    DWORD dwBackColor = 0xff00ff; // handed to the blitter when drawn; 0xff00ff = none
    CMarkupFont* pFont = nullptr; // the font the plane writes with (not owned); null: a temporary one
    TextStyle style;
};
