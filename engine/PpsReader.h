#pragma once
// Reader of ".pps", the engine's own picture format: a 32-byte header, a
// palette block (a stored palette, or the name of a shared one), then the
// frames, each a 20-byte header and one or two planes packed with a run-length
// code and/or zlib, then an optional 4-byte trailer. Little-endian throughout.
//
// Files come from disk and are not trusted: every read stays inside the file
// and the plane, every write inside the output, and a file whose headers do not
// hold together is refused with a log line.

#include <cstddef>

#include "engine/ImageInfo.h"
#include "platform/base/Types.h"

// Frame flags (only the low byte of the frame's flag word is read).
#define PPS_FRAME_PALETTE 0x01 // plane 1 holds one palette index per pixel
#define PPS_FRAME_ALPHA 0x04   // plane 2 is an alpha plane, one byte per pixel
#define PPS_FRAME_ZLIB 0x20    // mode 6: plane 1 is zlib instead of run-length

// The largest total decoded size a file may ask for.
constexpr DWORD kPpsMaxDecodedSize = 64u * 1024 * 1024;

struct PpsHeader {
    static constexpr size_t kSize = 32;
    static constexpr size_t kPaletteNameSize = 32;

    BYTE byMode = 0; // packing mode 1-6, the same for every frame
    DWORD dwFlags = 0;
    WORD wFrames = 0;
    WORD wWidth = 0;
    WORD wHeight = 0;
    DWORD dwKeyValue = 0;
    DWORD dwTotalSize = 0; // sum of the frames' decoded sizes
    WORD wPaletteCount = 0;

    // Both need kSize bytes; Decode also checks the magic "pps".
    bool Decode(const BYTE* data);
    void Encode(BYTE* data) const;
};

struct PpsFrameHeader {
    static constexpr size_t kSize = 20;

    WORD wFlags = 0;
    DWORD dwDuration = 0;
    DWORD dwPlane1Size = 0;
    DWORD dwPlane2Size = 0;
    DWORD dwDecodedSize = 0;

    void Decode(const BYTE* data);
    void Encode(BYTE* data) const;
};

enum class PpsFrameResult {
    Ok,
    BadStream,  // a zlib plane did not inflate; the frame is left zeroed
    UnknownMode, // the mode is not 1-6; the frame is left zeroed
    Overrun      // a zlib plane held more than its capacity; the bytes that fit are kept
};

// Decodes the planes of one frame (plane 1 then plane 2, with the sizes of
// the frame header, all readable) into output (outputSize bytes, zeroed by the
// caller). Planes are unpacked into their capacity (w x h pixels: 3 bytes
// each for true colour, 1 for indices and alpha) and as many pixels as the
// output holds are kept. Mode 2 decodes nothing, by design of the format.
PpsFrameResult DecodePpsFrame(const BYTE* planes, BYTE* output, size_t outputSize, const PpsHeader& header,
                              const PpsFrameHeader& frame, int mode);

// Reads a whole ".pps" file into info and answers the total decoded size; 0
// when the file is refused, and then info is left as it was. A wrong magic is
// refused silently, any other fault with an engine log line. On success info
// owns new pixels, palette (always kPaletteEntries entries, or the palette's
// name with IMG_NAMEDPALETTE) and durations; info->dwKey is kept.
DWORD ParsePpsHeader(const BYTE* data, size_t size, ImageInfo* info);
