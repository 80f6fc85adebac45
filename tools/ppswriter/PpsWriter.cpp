/*
 * Turns a decoded picture into the byte layout of a .pps file, and a list of colours into a .quad
 * palette record. WritePps writes the header, then the palette name or entries, then each frame's
 * header followed by its two packed planes, then an optional trailer. For each frame, MakePlanes
 * splits the pixels into a colour plane and an alpha plane, and Pack encodes each plane with the
 * packing the mode picks, using EncodeRle or CompressZlib. The run-length code writes its commands
 * through PutCommand. No state is shared between calls.
 */
#include "tools/ppswriter/PpsWriter.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

#include "engine/LittleEndian.h"
#include "engine/PaletteRecord.h"

namespace {

// Largest count that fits the one-byte command form: six bits above the two operation bits.
constexpr size_t kMaxShortCount = 63;
// Largest count of the two-byte form: six bits in the first byte and eight in the second, so 63 +
// 255 * 64 = 16383.
constexpr size_t kMaxLongCount = 16383;

// The short form puts the count in bits 2..7 and op in bits 0..1. The long form puts the low six
// bits of the count with op + 2, then count >> 6 in a second byte. Example: a literal (op 1) of
// 100 units gives (36 << 2) | 3 = 147, then 1.
void PutCommand(std::vector<BYTE>* out, int op, size_t count) {
    if (count <= kMaxShortCount) {
        out->push_back(static_cast<BYTE>((count << 2) | op));
    } else {
        out->push_back(static_cast<BYTE>(((count & 63) << 2) | (op + 2)));
        out->push_back(static_cast<BYTE>(count >> 6));
    }
}

bool SameUnit(const BYTE* data, size_t a, size_t b, size_t unit) {
    return memcmp(data + a * unit, data + b * unit, unit) == 0;
}

void Append(std::vector<BYTE>* out, const std::vector<BYTE>& bytes) {
    out->insert(out->end(), bytes.begin(), bytes.end());
}

enum class Packing { None, Raw, Rle, Zlib };

// Packing::None, or any value not named here, gives an empty vector.
std::vector<BYTE> Pack(Packing packing, const std::vector<BYTE>& plane, size_t unit) {
    switch (packing) {
    case Packing::Raw:
        return plane;
    case Packing::Rle:
        return EncodeRle(plane.data(), plane.size(), unit);
    case Packing::Zlib:
        return CompressZlib(plane.data(), plane.size());
    case Packing::None:
        break;
    }
    return {};
}

// Plane 1 and plane 2 of a frame, packed for the mode.
// Planes carry the frame's width x height pixels; bytes of a frame's decoded
// size beyond them are not carried (the reader leaves them zero).
void MakePlanes(int mode, size_t framePixels, const PpsFrameData& frame, std::vector<BYTE>* plane1,
                std::vector<BYTE>* plane2) {
    // Mode 1 carries the decoded pixels unchanged as plane 1, with no plane 2.
    if (mode == 1) {
        *plane1 = frame.pixels;
        return;
    }
    // Modes outside 1 and 3..6 leave both planes empty, so the frame carries only its header.
    if (mode < 3 || mode > 6)
        return;
    bool palettized = (frame.wFlags & PPS_FRAME_PALETTE) != 0;
    bool hasAlpha = (frame.wFlags & PPS_FRAME_ALPHA) != 0;
    // Bytes per decoded pixel, and how many of them go to the colour plane. A 4-byte B, G, R, A
    // pixel gives three colour bytes and uses its last byte as alpha; an (index, alpha) pair gives
    // one byte of each.
    size_t pixelBytes = palettized ? (hasAlpha ? 2 : 1) : 4;
    size_t colourBytes = palettized ? 1 : 3;
    // Counts only whole pixels, and no more than width x height. Example: a 2 x 2 palettized frame
    // with alpha and 10 decoded bytes gives min(5, 4) = 4 pixels.
    size_t pixels = std::min(frame.pixels.size() / pixelBytes, framePixels);
    std::vector<BYTE> colours;
    std::vector<BYTE> alpha;
    for (size_t i = 0; i < pixels; ++i) {
        const BYTE* p = frame.pixels.data() + i * pixelBytes;
        colours.insert(colours.end(), p, p + colourBytes);
        if (hasAlpha)
            alpha.push_back(p[pixelBytes - 1]);
    }
    // The colour plane is zlib in mode 5, and in mode 6 when the frame has PPS_FRAME_ZLIB;
    // otherwise it is run-length coded in units of colourBytes. The alpha plane is run-length in
    // mode 3 and zlib in modes 4 to 6.
    Packing packing1 =
        mode == 5 || (mode == 6 && (frame.wFlags & PPS_FRAME_ZLIB)) ? Packing::Zlib : Packing::Rle;
    Packing packing2 = mode == 3 ? Packing::Rle : Packing::Zlib;
    *plane1 = Pack(packing1, colours, colourBytes);
    // Without the alpha flag plane 2 stays empty, even for 4-byte pixels, whose fourth byte is
    // then not written.
    if (hasAlpha)
        *plane2 = Pack(packing2, alpha, 1);
}

} // namespace

// Walks whole units only; bytes after the last full unit are not written. Each step emits either a
// repeat command (op 0) followed by one unit, or a literal command (op 1) followed by all its
// units.
std::vector<BYTE> EncodeRle(const BYTE* data, size_t size, size_t unit) {
    std::vector<BYTE> out;
    size_t units = size / unit;
    size_t i = 0;
    while (i < units) {
        size_t run = 1;
        while (i + run < units && run < kMaxLongCount && SameUnit(data, i, i + run, unit))
            ++run;
        // Two or more equal units in a row become a repeat, capped at 16383 units per command.
        if (run >= 2) {
            PutCommand(&out, 0, run);
            out.insert(out.end(), data + i * unit, data + (i + 1) * unit);
            i += run;
            continue;
        }
        // A literal stretches until the next two units are equal, so that pair can start a repeat.
        // Example with units A B C C: the literal is A B (count 2), then C C is a repeat of 2.
        size_t end = i + 1;
        while (end < units && end - i < kMaxLongCount &&
               !(end + 1 < units && SameUnit(data, end, end + 1, unit)))
            ++end;
        PutCommand(&out, 1, end - i);
        out.insert(out.end(), data + i * unit, data + end * unit);
        i = end;
    }
    return out;
}

std::vector<BYTE> CompressZlib(const BYTE* data, size_t size) {
    // compressBound gives the largest size compress2 can produce, so the buffer is big enough; it
    // is then cut to the real length. A zlib failure yields an empty vector.
    uLongf length = compressBound(static_cast<uLong>(size));
    std::vector<BYTE> out(length);
    if (compress2(out.data(), &length, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

std::vector<BYTE> WritePps(const PpsPicture& picture) {
    PpsHeader header;
    header.byMode = static_cast<BYTE>(picture.nMode);
    header.dwFlags = picture.dwFlags;
    header.wFrames = static_cast<WORD>(picture.frames.size());
    header.wWidth = picture.wWidth;
    header.wHeight = picture.wHeight;
    header.dwKeyValue = picture.dwKeyValue;
    // The total is the sum of the frames' decoded sizes, not of their packed planes.
    for (const PpsFrameData& frame : picture.frames)
        header.dwTotalSize += static_cast<DWORD>(frame.pixels.size());
    // A named palette wins when both palette flags are set. Its count is taken as given, while an
    // inline palette's count is the number of whole R, G, B triples.
    if (picture.dwFlags & IMG_NAMEDPALETTE)
        header.wPaletteCount = picture.wPaletteCount;
    else if (picture.dwFlags & IMG_PALETTE)
        header.wPaletteCount = static_cast<WORD>(picture.palette.size() / 3);

    std::vector<BYTE> file(PpsHeader::kSize);
    header.Encode(file.data());

    // The name fills a fixed zero-padded field and always keeps at least one zero byte at its end.
    if (picture.dwFlags & IMG_NAMEDPALETTE) {
        std::vector<BYTE> name(PpsHeader::kPaletteNameSize, 0);
        memcpy(name.data(), picture.paletteName.data(),
               std::min(picture.paletteName.size(), PpsHeader::kPaletteNameSize - 1));
        Append(&file, name);
    } else if (picture.dwFlags & IMG_PALETTE) {
        file.insert(file.end(), picture.palette.begin(), picture.palette.begin() + header.wPaletteCount * 3);
    }

    for (const PpsFrameData& frame : picture.frames) {
        std::vector<BYTE> plane1;
        std::vector<BYTE> plane2;
        MakePlanes(picture.nMode, static_cast<size_t>(picture.wWidth) * picture.wHeight, frame, &plane1,
                   &plane2);
        // The frame header records both plane sizes, and the planes follow it directly. Its
        // decoded size is the whole pixels vector, even when the planes carry fewer pixels.
        PpsFrameHeader frameHeader;
        frameHeader.wFlags = frame.wFlags;
        frameHeader.dwDuration = frame.dwDuration;
        frameHeader.dwPlane1Size = static_cast<DWORD>(plane1.size());
        frameHeader.dwPlane2Size = static_cast<DWORD>(plane2.size());
        frameHeader.dwDecodedSize = static_cast<DWORD>(frame.pixels.size());
        // Room for the frame header is made first and the header is encoded in place; the pointer
        // is taken after resize, so it points into the grown buffer.
        size_t at = file.size();
        file.resize(at + PpsFrameHeader::kSize);
        frameHeader.Encode(file.data() + at);
        Append(&file, plane1);
        Append(&file, plane2);
    }

    if (picture.dwFlags & IMG_TRAILER) {
        size_t at = file.size();
        // The trailer is four bytes, little-endian, after the last frame.
        file.resize(at + 4);
        WriteLe32(file.data() + at, picture.dwTrailer);
    }
    return file;
}

// Record layout: the name at offset 0, cut to kNameSize - 1 bytes and zero padded; a 16-bit
// little-endian count of whole R, G, B triples at kCountOffset; then the colour bytes as given at
// kColoursOffset.
std::vector<BYTE> WriteQuad(const std::string& name, const std::vector<BYTE>& colours) {
    // Sized whole at once: appending to the 34-byte head made g++ 12's
    // optimiser warn of a copy past it.
    std::vector<BYTE> file(PaletteRecord::kColoursOffset + colours.size(), 0);
    memcpy(file.data(), name.data(), std::min(name.size(), PaletteRecord::kNameSize - 1));
    WriteLe16(file.data() + PaletteRecord::kCountOffset, static_cast<WORD>(colours.size() / 3));
    std::copy(colours.begin(), colours.end(), file.begin() + PaletteRecord::kColoursOffset);
    return file;
}
