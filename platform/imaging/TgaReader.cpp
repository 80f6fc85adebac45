/*
 * Reads TGA pictures that are colour-mapped, true colour or grey, plain or run-length encoded. The
 * header fields are read at fixed offsets through ByteReader; the optional colour map follows the
 * ID field; then all pixels are gathered into a raw buffer in file order, and finally placed top
 * first and left to right according to the descriptor's origin bits. Colour-mapped and grey
 * pictures become 8-bit indexed pictures, and grey gets a 256-level grey palette. True colour
 * becomes blue, green, red, alpha words, with the alpha flag set only when some pixel has non-zero
 * alpha.
 */
#include "platform/imaging/TgaReader.h"

#include <algorithm>
#include <vector>

#include "platform/imaging/ByteReader.h"

namespace platform::imaging {

namespace {

// Blue, green, red, alpha of a 15/16, 24 or 32-bit value.
void Expand(const uint8_t* p, int bits, uint8_t out[4]) {
    if (bits == 15 || bits == 16) {
        // 5-bit channels are scaled with rounding: 31 becomes 255, and 16 becomes (16 x 255 + 15)
        // / 31 = 132. The top bit is the only alpha, giving 255 or 0.
        unsigned v = p[0] | (p[1] << 8);
        out[0] = static_cast<uint8_t>(((v & 0x1F) * 255 + 15) / 31);
        out[1] = static_cast<uint8_t>((((v >> 5) & 0x1F) * 255 + 15) / 31);
        out[2] = static_cast<uint8_t>((((v >> 10) & 0x1F) * 255 + 15) / 31);
        out[3] = (v & 0x8000) ? 255 : 0;
    } else {
        // 24 and 32-bit pixels are stored in blue, green, red and then alpha order, so they copy
        // straight across.
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = bits == 32 ? p[3] : 255;
    }
}

} // namespace

bool ReadTga(const uint8_t* data, size_t size, Picture& picture, std::string& error) {
    ByteReader in(data, size);
    uint8_t idLength, cmapType, imageType, cmapEntryBits, depth, descriptor;
    uint16_t cmapFirst, cmapLength, width, height;
    // The origin fields at offsets 8 to 11 are not read.
    if (!in.U8(0, idLength) || !in.U8(1, cmapType) || !in.U8(2, imageType) || !in.U16(3, cmapFirst) ||
        !in.U16(5, cmapLength) || !in.U8(7, cmapEntryBits) || !in.U16(12, width) || !in.U16(14, height) ||
        !in.U8(16, depth) || !in.U8(17, descriptor)) {
        error = "TGA header truncated";
        return false;
    }
    // Types 9 to 11 are the run-length forms of 1 to 3, so subtracting 8 gives the same kind.
    bool rle = imageType >= 9 && imageType <= 11;
    int kind = rle ? imageType - 8 : imageType; // 1 colour-mapped, 2 true colour, 3 grey
    // Colour-mapped data must be 8-bit indices with a map present; grey is 8 bits only.
    bool depthOk = (kind == 1 && depth == 8 && cmapType == 1) ||
                   (kind == 2 && (depth == 15 || depth == 16 || depth == 24 || depth == 32)) ||
                   (kind == 3 && depth == 8);
    if (kind < 1 || kind > 3 || !depthOk || cmapType > 1) {
        error = "unsupported TGA image";
        return false;
    }
    if (!PictureSizeAllowed(width, height)) {
        error = "TGA image has a bad size";
        return false;
    }
    // The colour map, or the pixels when there is none, start after the 18-byte header and the ID
    // field.
    size_t pos = 18 + size_t(idLength);
    std::vector<PaletteColor> palette;
    if (cmapType == 1) {
        if (cmapEntryBits != 15 && cmapEntryBits != 16 && cmapEntryBits != 24 && cmapEntryBits != 32) {
            error = "unsupported TGA colour map";
            return false;
        }
        // Entry sizes: 15 and 16 bits take 2 bytes, 24 take 3, 32 take 4.
        size_t entryBytes = (cmapEntryBits + 7u) / 8u;
        // The whole map is bounds-checked and skipped even for kinds that do not use it.
        const uint8_t* cmap = in.At(pos, entryBytes * cmapLength);
        if (!cmap) {
            error = "TGA colour map truncated";
            return false;
        }
        if (kind == 1) {
            // Only the first 256 entries can be reached by 8-bit indices.
            palette.resize(std::min<size_t>(256, cmapLength));
            for (size_t i = 0; i < palette.size(); ++i) {
                uint8_t c[4];
                Expand(cmap + i * entryBytes, cmapEntryBits, c);
                // Expand gives blue, green, red, so the order is reversed into the palette colour.
                palette[i] = PaletteColor{c[2], c[1], c[0]};
            }
        }
        pos += entryBytes * cmapLength;
    }
    if (kind == 3) {
        palette.resize(256);
        for (int i = 0; i < 256; ++i)
            palette[i] = PaletteColor{uint8_t(i), uint8_t(i), uint8_t(i)};
    }
    // A colour-mapped file with a map length of 0 has nothing to index.
    if (palette.empty() && kind == 1) {
        error = "TGA colour map is empty";
        return false;
    }

    // Bytes per pixel: 8 bits take 1, 15 and 16 take 2, 24 take 3, 32 take 4.
    const size_t pixelBytes = (depth + 7u) / 8u;
    const size_t count = size_t(width) * height;
    // The file's pixels in file order, each pixelBytes long.
    std::vector<uint8_t> raw(count * pixelBytes);
    if (!rle) {
        const uint8_t* bits = in.At(pos, raw.size());
        if (!bits) {
            error = "TGA data truncated";
            return false;
        }
        std::copy(bits, bits + raw.size(), raw.begin());
    } else {
        size_t done = 0;
        while (done < count) {
            uint8_t header;
            if (!in.U8(pos++, header)) {
                error = "TGA data truncated";
                return false;
            }
            // The low seven bits give 1 to 128 pixels; the top bit means one value repeated n
            // times, otherwise n literal values follow. The count is clipped so a packet running
            // past the last pixel cannot overrun raw.
            size_t n = (header & 0x7F) + 1u;
            if (n > count - done)
                n = count - done;
            if (header & 0x80) {
                const uint8_t* value = in.At(pos, pixelBytes);
                if (!value) {
                    error = "TGA data truncated";
                    return false;
                }
                for (size_t k = 0; k < n; ++k)
                    std::copy(value, value + pixelBytes,
                              raw.begin() + static_cast<ptrdiff_t>((done + k) * pixelBytes));
                pos += pixelBytes;
            } else {
                const uint8_t* values = in.At(pos, n * pixelBytes);
                if (!values) {
                    error = "TGA data truncated";
                    return false;
                }
                std::copy(values, values + n * pixelBytes,
                          raw.begin() + static_cast<ptrdiff_t>(done * pixelBytes));
                pos += n * pixelBytes;
            }
            done += n;
        }
    }

    // Bit 5 means rows are stored top first, bit 4 means right to left, and the low four bits give
    // the alpha bits per pixel.
    bool topDown = (descriptor & 0x20) != 0;
    bool rightToLeft = (descriptor & 0x10) != 0;
    int alphaBits = descriptor & 0x0F;
    bool indexed = kind != 2;
    picture.SetSize(width, height, indexed ? 8 : depth);
    PictureFrame frame;
    frame.pixels.assign(count * (indexed ? 1 : 4), 0);
    bool anyAlpha = false;
    for (size_t fy = 0; fy < height; ++fy) {
        // A bottom-up file of height 10 puts file row 0 at picture row 9.
        size_t y = topDown ? fy : height - 1 - fy;
        for (size_t fx = 0; fx < width; ++fx) {
            size_t x = rightToLeft ? width - 1 - fx : fx;
            const uint8_t* p = &raw[(fy * width + fx) * pixelBytes];
            size_t i = y * width + x;
            if (indexed) {
                int index = p[0];
                if (kind == 1)
                    index = index >= cmapFirst ? index - cmapFirst : 0;
                frame.pixels[i] = static_cast<uint8_t>(index);
                continue;
            }
            uint8_t c[4];
            Expand(p, depth, c);
            // Alpha is ignored when the descriptor gives no alpha bits or the depth has none (15
            // and 24); 16-bit pixels use their top bit and 32-bit pixels their fourth byte.
            if (alphaBits == 0 || depth == 24 || depth == 15)
                c[3] = 255;
            else
                anyAlpha = anyAlpha || c[3] != 0;
            std::copy(c, c + 4, &frame.pixels[i * 4]);
        }
    }
    if (!indexed) {
        if (!anyAlpha) {
            // An alpha channel of zeros only means none.
            for (size_t i = 0; i < count; ++i)
                frame.pixels[i * 4 + 3] = 255;
        } else {
            // When some alpha is non-zero, it stays in the pixel bytes and is also copied to the
            // separate alpha buffer.
            picture.SetAlphaValid(true);
            frame.alpha.resize(count);
            for (size_t i = 0; i < count; ++i)
                frame.alpha[i] = frame.pixels[i * 4 + 3];
        }
    }
    // Only indexed kinds get the palette, so true-colour pictures stay non-indexed and keep four
    // bytes per pixel.
    if (indexed)
        picture.SetPalette(std::move(palette));
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform::imaging
