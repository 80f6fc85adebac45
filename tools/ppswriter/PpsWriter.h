#pragma once
// Writes ".pps" pictures and ".quad" palettes in the layout the engine reads:
// the picture is given decoded (as the reader produces it) and packed here in
// the picture's mode. Not part of the client.

#include <string>
#include <vector>

#include "engine/PpsReader.h"
#include "platform/base/Types.h"

struct PpsFrameData {
    WORD wFlags = 0; // PPS_FRAME_PALETTE, PPS_FRAME_ALPHA, PPS_FRAME_ZLIB
    DWORD dwDuration = 0;
    // The decoded frame: 4 bytes B, G, R, A per pixel; or one palette index per
    // pixel; or (index, alpha) pairs. Its size is the frame's decoded size.
    std::vector<BYTE> pixels;
};

struct PpsPicture {
    int nMode = 3;
    DWORD dwFlags = 0; // IMG_* flags of the header
    WORD wWidth = 0;
    WORD wHeight = 0;
    DWORD dwKeyValue = 0;
    std::vector<BYTE> palette; // R, G, B entries, written with IMG_PALETTE
    std::string paletteName;   // written with IMG_NAMEDPALETTE (up to 31 bytes)
    WORD wPaletteCount = 0;    // with IMG_NAMEDPALETTE: the colours needed
    DWORD dwTrailer = 0;       // written with IMG_TRAILER
    std::vector<PpsFrameData> frames;
};

// The whole file.
std::vector<BYTE> WritePps(const PpsPicture& picture);
// A ".quad" palette: name (up to 31 bytes), count, R, G, B entries.
std::vector<BYTE> WriteQuad(const std::string& name, const std::vector<BYTE>& colours);

// The format's run-length code for units of 1 or 3 bytes.
std::vector<BYTE> EncodeRle(const BYTE* data, size_t size, size_t unit);
// One zlib stream, as the reader's one-shot inflation expects.
std::vector<BYTE> CompressZlib(const BYTE* data, size_t size);
