/*
 * Reads a type-0 WBMP: a multi-byte type, one fixed-header byte, multi-byte width and height, then
 * rows of 1-bit pixels padded to whole bytes, high bit first. Each pixel becomes index 0 (black)
 * or 1 (white) in a two-colour palette.
 */
#include "platform/imaging/WbmpReader.h"

#include "platform/imaging/ByteReader.h"

namespace platform::imaging {

namespace {

// A multi-byte integer: 7 bits per byte, high bit set on all but the last.
bool ReadMultiByte(const ByteReader& in, size_t& pos, uint32_t& out) {
    out = 0;
    // At most 4 bytes, so 28 bits: the bytes 0x81 0x00 give 128.
    for (int i = 0; i < 4; ++i) {
        uint8_t b;
        if (!in.U8(pos++, b))
            return false;
        out = (out << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false; // longer than any size we accept
}

} // namespace

bool ReadWbmp(const uint8_t* data, size_t size, Picture& picture, std::string& error) {
    ByteReader in(data, size);
    size_t pos = 0;
    uint32_t type = 0, width = 0, height = 0;
    uint8_t fixed = 0;
    if (!ReadMultiByte(in, pos, type) || !in.U8(pos++, fixed) || !ReadMultiByte(in, pos, width) ||
        !ReadMultiByte(in, pos, height)) {
        error = "WBMP header truncated";
        return false;
    }
    // Only type 0 is accepted, and a set high bit in the fixed byte is rejected.
    if (type != 0 || (fixed & 0x80)) {
        error = "unsupported WBMP type";
        return false;
    }
    if (!PictureSizeAllowed(width, height)) {
        error = "WBMP image has a bad size";
        return false;
    }
    // Row bytes: a width of 10 gives 2.
    size_t stride = (size_t(width) + 7) / 8;
    // Null unless all stride * height bytes are present.
    const uint8_t* bits = in.At(pos, stride * height);
    if (!bits) {
        error = "WBMP data truncated";
        return false;
    }
    picture.SetSize(width, height, 1);
    picture.SetPalette({PaletteColor{0, 0, 0}, PaletteColor{255, 255, 255}});
    PictureFrame frame;
    frame.pixels.resize(size_t(width) * height);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            frame.pixels[y * width + x] = (bits[y * stride + x / 8] >> (7 - x % 8)) & 1;
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform::imaging
