/*
 * Decodes Windows bitmap data, either a BMP file or a DIB embedded elsewhere such as an icon
 * entry, into a Picture with one frame. ReadBmp checks the file header and hands the DIB at offset
 * 14 to ReadDib. ReadDib reads the info header through ReadHeader, then any separate bit-field
 * masks and the colour table. It then reads the pixel rows, either run-length decoded by DecodeRle
 * or row by row with rows padded to four bytes. Indexed depths keep one index byte per pixel plus
 * a palette; other depths expand to blue, green, red and alpha bytes, with a separate alpha plane
 * when alpha is present.
 */
#include "platform/imaging/BmpReader.h"

#include <algorithm>

namespace platform::imaging {

namespace {

// Compression codes as stored in the info header. ReadHeader accepts only these five, each tied to
// the bit depths it is checked against.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// A colour channel given by a bit mask. shift is the position of the lowest set bit and bits the
// length of the contiguous run from there; for example, 0x03E0 gives shift 5 and bits 5.
struct Mask {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Mask(uint32_t m = 0) : mask(m) {
        // A zero mask stays at shift 0 and bits 0, and Extract returns 0 for it.
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1))
            ++bits;
    }
    // The field scaled to 0..255.
    uint8_t Extract(uint32_t v) const {
        if (!mask)
            return 0;
        // Rounds the field to the nearest 0..255 value, using a 64-bit product so a 32-bit field
        // cannot overflow. For example, a 5-bit field of 16 gives (16*255 + 15)/31 = 132, and 31
        // gives 255.
        uint32_t f = (v & mask) >> shift;
        uint32_t max = bits >= 32 ? 0xFFFFFFFF : ((1u << bits) - 1);
        return static_cast<uint8_t>(max ? (static_cast<uint64_t>(f) * 255 + max / 2) / max : 0);
    }
};

// Header fields normalised across the 12-byte core header and the info headers of 40 bytes and
// more. After reading, height is positive, and the stored sign is kept in topDown.
struct Header {
    int64_t width = 0;
    int64_t height = 0; // rows of the image (the icon's half)
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
    size_t headerSize = 0;
    // Core headers have 16-bit dimensions and 3-byte palette entries.
    bool core = false;
    Mask red, green, blue, alpha;
    // Set only when compression actually uses bit fields, so 16- and 32-bit RGB data keep their
    // default layouts even when a large header carries masks.
    bool hasMasks = false;
};

// Fills h from the header at offset at, or writes a message into error and returns false. It
// accepts the 12-byte core header or any declared size from 40 to 256, and a sized header must be
// wholly present.
bool ReadHeader(const ByteReader& in, size_t at, bool iconEntry, Header& h, std::string& error) {
    uint32_t size = 0;
    if (!in.U32(at, size)) {
        error = "bitmap header truncated";
        return false;
    }
    h.headerSize = size;
    if (size == 12) {
        uint16_t w, hh, planes, bpp;
        if (!in.U16(at + 4, w) || !in.U16(at + 6, hh) || !in.U16(at + 8, planes) || !in.U16(at + 10, bpp)) {
            error = "bitmap header truncated";
            return false;
        }
        h.core = true;
        h.width = w;
        h.height = hh;
        h.bpp = bpp;
    } else if (size >= 40 && size <= 256) {
        int32_t w, hh;
        uint16_t planes, bpp;
        // Offsets follow the info header layout, with compression at 16 and colours used at 32.
        if (!in.Has(at, size) || !in.I32(at + 4, w) || !in.I32(at + 8, hh) || !in.U16(at + 12, planes) ||
            !in.U16(at + 14, bpp) || !in.U32(at + 16, h.compression) || !in.U32(at + 32, h.colorsUsed)) {
            error = "bitmap header truncated";
            return false;
        }
        h.width = w;
        h.height = hh;
        h.bpp = bpp;
        // A negative height marks rows stored top to bottom. Widening to 64 bits before negating
        // keeps the most negative 32-bit value representable.
        if (hh < 0) {
            h.topDown = true;
            h.height = -static_cast<int64_t>(hh);
        }
        // Headers of 52 bytes or more carry the RGB masks themselves, and 56 or more add an alpha
        // mask. These reads are not checked because Has already covered the whole header.
        if (size >= 52) {
            uint32_t r, g, b, a = 0;
            in.U32(at + 40, r);
            in.U32(at + 44, g);
            in.U32(at + 48, b);
            if (size >= 56)
                in.U32(at + 52, a);
            h.red = Mask(r);
            h.green = Mask(g);
            h.blue = Mask(b);
            h.alpha = Mask(a);
            h.hasMasks = h.compression == kBitFields || h.compression == kAlphaBitFields;
        }
    } else {
        error = "unknown bitmap header";
        return false;
    }
    // An icon's DIB counts colour rows and AND-mask rows together, so the height is halved. For
    // example, a 32-row icon stores 64, while a stored height of 1 becomes 0 and is rejected
    // below.
    if (iconEntry)
        h.height /= 2;
    if (h.width <= 0 || h.height <= 0) {
        error = "bitmap has no pixels";
        return false;
    }
    if (!PictureSizeAllowed(static_cast<uint64_t>(h.width), static_cast<uint64_t>(h.height))) {
        error = "bitmap too large";
        return false;
    }
    switch (h.bpp) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        error = "unsupported bit depth";
        return false;
    }
    // RLE8 is allowed only with 8 bits, RLE4 only with 4, and bit fields only with 16 or 32. Plain
    // RGB is allowed with any accepted depth.
    bool compressionOk =
        h.compression == kRgb || (h.compression == kRle8 && h.bpp == 8) ||
        (h.compression == kRle4 && h.bpp == 4) ||
        ((h.compression == kBitFields || h.compression == kAlphaBitFields) && (h.bpp == 16 || h.bpp == 32));
    if (!compressionOk) {
        error = "unsupported bitmap compression";
        return false;
    }
    return true;
}

// Decodes RLE4 or RLE8 rows (bottom-up) into indices; pixels not written stay 0.
bool DecodeRle(const ByteReader& in, size_t at, const Header& h, std::vector<uint8_t>& indices,
               std::string& error) {
    const int64_t w = h.width, rows = h.height;
    int64_t x = 0, y = 0; // y counts rows from the bottom
    // Ignores positions outside the image, and maps the bottom-up y to a storage row, or keeps it
    // as is for top-down data.
    auto put = [&](int64_t px, int64_t py, uint8_t v) {
        if (px >= 0 && px < w && py >= 0 && py < rows) {
            int64_t row = h.topDown ? py : rows - 1 - py;
            indices[static_cast<size_t>(row * w + px)] = v;
        }
    };
    size_t pos = at;
    while (true) {
        uint8_t count, value;
        if (!in.U8(pos, count) || !in.U8(pos + 1, value)) {
            error = "bitmap data truncated";
            return false;
        }
        pos += 2;
        // Encoded mode writes count pixels of value; RLE4 alternates high and low nibbles, so
        // count 3 with value 0x12 gives 1, 2, 1.
        if (count > 0) {
            for (int i = 0; i < count; ++i, ++x) {
                uint8_t v = h.compression == kRle8 ? value : ((i % 2) ? (value & 0xF) : (value >> 4));
                put(x, y, v);
            }
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // delta
            uint8_t dx, dy;
            if (!in.U8(pos, dx) || !in.U8(pos + 1, dy)) {
                error = "bitmap data truncated";
                return false;
            }
            pos += 2;
            x += dx;
            y += dy;
        } else { // a run of literal pixels, padded to 16 bits
            // Absolute mode: value pixels follow, packed two per byte in RLE4, so 5 pixels take 3
            // bytes. The run is padded to an even length, so 3 bytes advance pos by 4.
            size_t bytes = h.compression == kRle8 ? value : (value + 1) / 2;
            const uint8_t* run = in.At(pos, bytes);
            if (!run) {
                error = "bitmap data truncated";
                return false;
            }
            for (int i = 0; i < value; ++i, ++x) {
                uint8_t v =
                    h.compression == kRle8 ? run[i] : ((i % 2) ? (run[i / 2] & 0xF) : (run[i / 2] >> 4));
                put(x, y, v);
            }
            pos += (bytes + 1) & ~static_cast<size_t>(1);
        }
        if (y > rows)
            return true; // past the last row: nothing more can be drawn
    }
}

} // namespace

bool ReadDib(const ByteReader& in, size_t headerOffset, size_t bitsOffset, bool iconEntry, Picture& picture,
             std::string& error) {
    Header h;
    if (!ReadHeader(in, headerOffset, iconEntry, h, error))
        return false;
    // Anything after the header starts right after its declared size.
    size_t pos = headerOffset + h.headerSize;
    // Only a plain 40-byte info header keeps its bit-field masks after the header, and
    // BI_ALPHABITFIELDS adds a fourth, alpha mask. Larger headers already supplied their masks in
    // ReadHeader.
    if (!h.core && h.headerSize == 40 && (h.compression == kBitFields || h.compression == kAlphaBitFields)) {
        uint32_t r, g, b, a = 0;
        if (!in.U32(pos, r) || !in.U32(pos + 4, g) || !in.U32(pos + 8, b)) {
            error = "bitmap masks truncated";
            return false;
        }
        pos += 12;
        if (h.compression == kAlphaBitFields) {
            if (!in.U32(pos, a)) {
                error = "bitmap masks truncated";
                return false;
            }
            pos += 4;
        }
        h.red = Mask(r);
        h.green = Mask(g);
        h.blue = Mask(b);
        h.alpha = Mask(a);
        h.hasMasks = true;
    }
    std::vector<PaletteColor> palette;
    // A colorsUsed of 0 means all 2^bpp entries, and larger values are capped there. Entries are
    // blue, green, red, plus a reserved byte unless the header is core. The palette is sized to
    // 2^bpp so every index the pixel data can hold has an entry; unlisted ones stay
    // value-initialised.
    if (h.bpp <= 8) {
        size_t maxColors = size_t(1) << h.bpp;
        size_t colors = h.colorsUsed == 0 ? maxColors : std::min<size_t>(h.colorsUsed, maxColors);
        size_t entry = h.core ? 3 : 4;
        const uint8_t* table = in.At(pos, colors * entry);
        if (!table) {
            error = "bitmap palette truncated";
            return false;
        }
        palette.resize(maxColors);
        for (size_t i = 0; i < colors; ++i)
            palette[i] = PaletteColor{table[i * entry + 2], table[i * entry + 1], table[i * entry]};
        pos += colors * entry;
    }
    if (bitsOffset == 0)
        bitsOffset = pos;

    const size_t w = static_cast<size_t>(h.width), rows = static_cast<size_t>(h.height);
    picture.SetSize(static_cast<uint32_t>(w), static_cast<uint32_t>(rows), h.bpp);
    PictureFrame frame;
    bool indexed = h.bpp <= 8;
    // Pixels start zeroed; DecodeRle relies on this for the pixels it never writes.
    frame.pixels.assign(w * rows * (indexed ? 1 : 4), 0);
    // Each stored row is padded to a multiple of 4 bytes; for example, width 10 at 24 bits is 30
    // bytes, padded to 32.
    const size_t stride = (w * static_cast<size_t>(h.bpp) + 31) / 32 * 4;

    if (h.compression == kRle8 || h.compression == kRle4) {
        if (!DecodeRle(in, bitsOffset, h, frame.pixels, error))
            return false;
    } else {
        // The whole pixel block must be present before any row is read.
        const uint8_t* bits = in.At(bitsOffset, stride * rows);
        if (!bits) {
            error = "bitmap data truncated";
            return false;
        }
        bool anyAlpha = false;
        for (size_t r = 0; r < rows; ++r) {
            const uint8_t* src = bits + r * stride;
            // Stored rows run bottom to top unless the header height was negative.
            size_t y = h.topDown ? r : rows - 1 - r;
            for (size_t x = 0; x < w; ++x) {
                if (indexed) {
                    uint8_t v = 0;
                    switch (h.bpp) {
                    case 1:
                        // At 1 bit per pixel, the leftmost pixel is the high bit of each byte.
                        v = (src[x / 8] >> (7 - x % 8)) & 1;
                        break;
                    case 4:
                        v = (x % 2) ? (src[x / 2] & 0xF) : (src[x / 2] >> 4);
                        break;
                    default:
                        v = src[x];
                        break;
                    }
                    frame.pixels[y * w + x] = v;
                    continue;
                }
                uint8_t* out = &frame.pixels[(y * w + x) * 4];
                uint8_t a = 255;
                // 24-bit pixels are already stored as blue, green, red.
                if (h.bpp == 24) {
                    out[0] = src[x * 3];
                    out[1] = src[x * 3 + 1];
                    out[2] = src[x * 3 + 2];
                } else if (h.bpp == 16) {
                    // 16-bit pixels default to 5-5-5 when no bit fields apply, and alpha comes
                    // only from a mask.
                    uint32_t v = src[x * 2] | (src[x * 2 + 1] << 8);
                    Mask r5 = h.hasMasks ? h.red : Mask(0x7C00), g5 = h.hasMasks ? h.green : Mask(0x03E0),
                         b5 = h.hasMasks ? h.blue : Mask(0x001F);
                    out[0] = b5.Extract(v);
                    out[1] = g5.Extract(v);
                    out[2] = r5.Extract(v);
                    // At 16 bits, any alpha mask counts as alpha even when every value is 0; at 32
                    // bits, only a non-zero alpha value counts.
                    if (h.hasMasks && h.alpha.mask) {
                        a = h.alpha.Extract(v);
                        anyAlpha = true;
                    }
                } else {
                    uint32_t v = static_cast<uint32_t>(src[x * 4]) |
                                 (static_cast<uint32_t>(src[x * 4 + 1]) << 8) |
                                 (static_cast<uint32_t>(src[x * 4 + 2]) << 16) |
                                 (static_cast<uint32_t>(src[x * 4 + 3]) << 24);
                    if (h.hasMasks) {
                        out[0] = h.blue.Extract(v);
                        out[1] = h.green.Extract(v);
                        out[2] = h.red.Extract(v);
                        if (h.alpha.mask) {
                            a = h.alpha.Extract(v);
                            anyAlpha = anyAlpha || a != 0;
                        }
                    } else {
                        out[0] = src[x * 4];
                        out[1] = src[x * 4 + 1];
                        out[2] = src[x * 4 + 2];
                        a = src[x * 4 + 3];
                        anyAlpha = anyAlpha || a != 0;
                    }
                }
                out[3] = a;
            }
        }
        // A 32-bit bitmap whose fourth bytes are all zero has no alpha.
        if (h.bpp == 32 && !anyAlpha) {
            for (size_t i = 0; i < w * rows; ++i)
                frame.pixels[i * 4 + 3] = 255;
        } else if (anyAlpha) {
            // Alpha is copied into the separate plane and also kept in the fourth byte.
            picture.SetAlphaValid(true);
            frame.alpha.resize(w * rows);
            for (size_t i = 0; i < w * rows; ++i)
                frame.alpha[i] = frame.pixels[i * 4 + 3];
        }
    }

    // The mask applies only when the colour data brought no alpha of its own. Its rows start right
    // after the colour rows at one bit per pixel, padded to 4 bytes, so width 16 gives 4 bytes per
    // row.
    if (iconEntry && !picture.AlphaValid()) {
        // The AND mask follows the colour bits: 1 marks a transparent pixel.
        const size_t maskStride = (w + 31) / 32 * 4;
        const uint8_t* mask = in.At(bitsOffset + stride * rows, maskStride * rows);
        if (!mask) {
            error = "icon mask truncated";
            return false;
        }
        frame.alpha.assign(w * rows, 255);
        bool any = false;
        for (size_t r = 0; r < rows; ++r)
            for (size_t x = 0; x < w; ++x)
                if ((mask[r * maskStride + x / 8] >> (7 - x % 8)) & 1) {
                    // Mask rows are treated as bottom-up whatever topDown says.
                    size_t y = rows - 1 - r;
                    frame.alpha[y * w + x] = 0;
                    // Indexed pixels have no fourth byte, so their transparency lives only in the
                    // alpha plane.
                    if (!indexed)
                        frame.pixels[(y * w + x) * 4 + 3] = 0;
                    any = true;
                }
        // A mask with no set bits leaves the picture without alpha and the plane empty.
        if (any)
            picture.SetAlphaValid(true);
        else
            frame.alpha.clear();
    }
    if (indexed)
        picture.SetPalette(std::move(palette));
    picture.Frames().push_back(std::move(frame));
    return true;
}

// Checks the BM signature, reads the bits offset at byte 10, and parses the DIB from offset 14. A
// stored offset of 0 passes the size check and then means the bits follow the colour table.
bool ReadBmp(const uint8_t* data, size_t size, Picture& picture, std::string& error) {
    ByteReader in(data, size);
    uint8_t b0 = 0, b1 = 0;
    uint32_t offBits = 0;
    if (!in.U8(0, b0) || !in.U8(1, b1) || b0 != 'B' || b1 != 'M') {
        error = "not a BMP file";
        return false;
    }
    if (!in.U32(10, offBits)) {
        error = "BMP header truncated";
        return false;
    }
    if (offBits >= size) {
        error = "BMP data offset outside the file";
        return false;
    }
    return ReadDib(in, 14, offBits, false, picture, error);
}

} // namespace platform::imaging
