#include "platform/imaging/PcxReader.h"

#include <algorithm>
#include <vector>

#include "platform/imaging/ByteReader.h"

namespace platform::imaging {

namespace {

constexpr size_t kHeaderBytes = 128;
constexpr uint8_t kManufacturer = 0x0A;
constexpr uint8_t kVersionWithoutPalette = 3;
// The 256-colour palette: a marker byte and 256 red, green, blue triples
// ending the file.
constexpr uint8_t kPaletteMarker = 0x0C;
constexpr size_t kTrailingPaletteBytes = 1 + 256 * 3;

struct PcxHeader {
    uint8_t manufacturer = 0;
    uint8_t version = 0;
    uint8_t encoding = 0;
    uint8_t bitsPerPixel = 0;
    uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    const uint8_t* colorMap = nullptr; // 16 red, green, blue triples
    uint8_t planes = 0;
    uint16_t bytesPerLine = 0;
};

bool DecodeHeader(const ByteReader& in, PcxHeader& h) {
    h.colorMap = in.At(16, 48);
    return in.Has(0, kHeaderBytes) && in.U8(0, h.manufacturer) && in.U8(1, h.version) &&
           in.U8(2, h.encoding) && in.U8(3, h.bitsPerPixel) && in.U16(4, h.xMin) && in.U16(6, h.yMin) &&
           in.U16(8, h.xMax) && in.U16(10, h.yMax) && in.U8(65, h.planes) && in.U16(66, h.bytesPerLine);
}

// The pixel layouts we read: single bits in up to four planes, 2 or 4 packed
// bits, 8-bit indices, 8-bit red, green and blue planes.
bool LayoutSupported(const PcxHeader& h) {
    switch (h.bitsPerPixel) {
    case 1:
        return h.planes >= 1 && h.planes <= 4;
    case 2:
    case 4:
        return h.planes == 1;
    case 8:
        return h.planes == 1 || h.planes == 3;
    default:
        return false;
    }
}

// The sixteen colours a version-3 file means (it stores no colour map).
std::vector<PaletteColor> DefaultEgaPalette() {
    static const uint32_t kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                          0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                          0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    std::vector<PaletteColor> palette;
    for (uint32_t c : kColours)
        palette.push_back(PaletteColor{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    return palette;
}

std::vector<PaletteColor> Triples(const uint8_t* rgb, size_t count) {
    std::vector<PaletteColor> palette(count);
    for (size_t i = 0; i < count; ++i)
        palette[i] = PaletteColor{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    return palette;
}

// The palette of an indexed picture; empty when the file lacks it.
std::vector<PaletteColor> ReadPalette(const ByteReader& in, const PcxHeader& h) {
    if (h.bitsPerPixel == 8) {
        uint8_t marker = 0;
        if (in.Size() < kHeaderBytes + kTrailingPaletteBytes ||
            !in.U8(in.Size() - kTrailingPaletteBytes, marker) || marker != kPaletteMarker)
            return {};
        return Triples(in.At(in.Size() - 256 * 3, 256 * 3), 256);
    }
    const size_t colours = size_t(1) << (h.bitsPerPixel * h.planes);
    if (colours == 2)
        return {PaletteColor{0, 0, 0}, PaletteColor{255, 255, 255}};
    if (h.version == kVersionWithoutPalette)
        return DefaultEgaPalette();
    return Triples(h.colorMap, colours);
}

// The scan lines, each plane of a row bytesPerLine long, run-length decoded:
// a byte with its two top bits set repeats the next byte (its low six bits)
// times. Runs may cross lines. False when the data ends early.
bool ReadScanData(const ByteReader& in, bool rle, size_t length, std::vector<uint8_t>& out) {
    out.resize(length);
    if (!rle) {
        const uint8_t* raw = in.At(kHeaderBytes, length);
        if (!raw)
            return false;
        std::copy(raw, raw + length, out.begin());
        return true;
    }
    size_t pos = kHeaderBytes, done = 0;
    while (done < length) {
        uint8_t b = 0;
        if (!in.U8(pos++, b))
            return false;
        size_t count = 1;
        if ((b & 0xC0) == 0xC0) {
            count = b & 0x3F;
            if (!in.U8(pos++, b))
                return false;
        }
        count = std::min(count, length - done);
        std::fill_n(out.begin() + static_cast<ptrdiff_t>(done), count, b);
        done += count;
    }
    return true;
}

// The palette index of pixel x from a row's planes.
uint8_t IndexAt(const uint8_t* row, const PcxHeader& h, size_t x) {
    switch (h.bitsPerPixel) {
    case 1: {
        uint8_t index = 0;
        for (size_t p = 0; p < h.planes; ++p)
            index |= static_cast<uint8_t>(((row[p * h.bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p);
        return index;
    }
    case 2:
        return (row[x / 4] >> (6 - 2 * (x % 4))) & 3;
    case 4:
        return (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF;
    default:
        return row[x];
    }
}

} // namespace

bool ReadPcx(const uint8_t* data, size_t size, Picture& picture, std::string& error) {
    ByteReader in(data, size);
    PcxHeader h;
    if (!DecodeHeader(in, h) || h.manufacturer != kManufacturer) {
        error = "not a PCX file";
        return false;
    }
    if (h.encoding > 1 || !LayoutSupported(h)) {
        error = "unsupported PCX image";
        return false;
    }
    if (h.xMax < h.xMin || h.yMax < h.yMin) {
        error = "PCX image has a bad size";
        return false;
    }
    const uint32_t width = h.xMax - h.xMin + 1u, height = h.yMax - h.yMin + 1u;
    const size_t lineBytes = size_t(h.planes) * h.bytesPerLine;
    const size_t scanBytes = lineBytes * height;
    if (!PictureSizeAllowed(width, height) || h.bytesPerLine < (size_t(width) * h.bitsPerPixel + 7) / 8 ||
        scanBytes > kMaxPictureBytes) {
        error = "PCX image has a bad size";
        return false;
    }
    // Three planes of eight bits are red, green and blue; three planes of one
    // bit index eight colours like any other planes.
    const bool trueColour = h.bitsPerPixel == 8 && h.planes == 3;
    std::vector<PaletteColor> palette;
    if (!trueColour) {
        palette = ReadPalette(in, h);
        if (palette.empty()) {
            error = "PCX palette missing";
            return false;
        }
    }
    std::vector<uint8_t> scan;
    if (!ReadScanData(in, h.encoding == 1, scanBytes, scan)) {
        error = "PCX data truncated";
        return false;
    }

    const size_t count = size_t(width) * height;
    PictureFrame frame;
    frame.pixels.resize(count * (trueColour ? 4 : 1));
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* row = &scan[y * lineBytes];
        for (size_t x = 0; x < width; ++x) {
            const size_t i = y * width + x;
            if (!trueColour) {
                frame.pixels[i] = IndexAt(row, h, x);
                continue;
            }
            frame.pixels[i * 4] = row[2 * h.bytesPerLine + x];
            frame.pixels[i * 4 + 1] = row[h.bytesPerLine + x];
            frame.pixels[i * 4 + 2] = row[x];
            frame.pixels[i * 4 + 3] = 255;
        }
    }
    picture.SetSize(width, height, h.bitsPerPixel * h.planes);
    picture.SetPalette(std::move(palette));
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform::imaging
