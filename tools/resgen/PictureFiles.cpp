/*
 * Turns Rasters into Windows picture files. EncodeBmp writes a 24-bit BMP whose pixels are blended
 * onto a background colour. EncodeIco writes an ICO that holds, for each Raster, a 32-bit image
 * plus a 1-bit mask. All numbers are little-endian through Put16 and Put32, and rows run from
 * bottom to top, each padded by RowBytes to a multiple of 4 bytes.
 */
#include "tools/resgen/PictureFiles.h"

namespace resgen {

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;

// The row's bits are rounded up to a multiple of 32, then given as bytes. Width 20 at 24 bits
// gives (480+31)/32·4 = 60; width 20 at 1 bit gives 4.
uint32_t RowBytes(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

// Writes the 40-byte info header. The last two zeros leave the counts of colours used and
// important colours unset.
void PutInfoHeader(Bytes& out, int width, int height, int bitsPerPixel, uint32_t imageBytes) {
    Put32(out, kInfoHeaderBytes);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);  // planes
    Put16(out, static_cast<uint32_t>(bitsPerPixel));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageBytes);
    Put32(out, 2835);  // 72 DPI
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
}

// The icon image: the header with the doubled height, the colour rows, the mask rows.
Bytes EncodeIconImage(const Raster& r) {
    const uint32_t maskRow = RowBytes(r.Width(), 1);
    Bytes out;
    // The height is doubled because an icon image's height counts the colour rows and the mask
    // rows together.
    PutInfoHeader(out, r.Width(), r.Height() * 2, 32,
                  static_cast<uint32_t>(r.Width()) * r.Height() * 4 + maskRow * r.Height());
    for (int y = r.Height() - 1; y >= 0; --y)
        for (int x = 0; x < r.Width(); ++x)
            Put32(out, r.At(x, y));  // BGRA in memory order
    for (int y = r.Height() - 1; y >= 0; --y) {
        Bytes row(maskRow, 0);
        for (int x = 0; x < r.Width(); ++x)
            if ((r.At(x, y) >> 24) < 128)
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

void Put16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes& out, uint32_t value) {
    // The low half goes first, so 0x11223344 is written as 44 33 22 11.
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

Bytes EncodeBmp(const Raster& r, uint32_t background) {
    const uint32_t row = RowBytes(r.Width(), 24);
    const uint32_t imageBytes = row * static_cast<uint32_t>(r.Height());
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    // The file size is 14 + 40 + the pixel bytes; a 20×20 picture gives 54 + 60·20 = 1254.
    Put32(out, kFileHeaderBytes + kInfoHeaderBytes + imageBytes);
    Put32(out, 0);
    Put32(out, kFileHeaderBytes + kInfoHeaderBytes);
    PutInfoHeader(out, r.Width(), r.Height(), 24, imageBytes);
    const uint32_t opaque = 0xFF000000 | background;
    for (int y = r.Height() - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < r.Width(); ++x) {
            uint32_t p = r.At(x, y);
            // The weight is alpha/255, so 0xFF gives 1.0 and 0x80 about 0.50. It blends the opaque
            // background with the pixel made opaque.
            uint32_t c = Mix(opaque, p | 0xFF000000, (p >> 24) / 255.0);
            out.push_back(static_cast<uint8_t>(c));
            out.push_back(static_cast<uint8_t>(c >> 8));
            out.push_back(static_cast<uint8_t>(c >> 16));
        }
        // Pads the row out to its 4-byte multiple with zeros.
        out.resize(start + row, 0);
    }
    return out;
}

Bytes EncodeIco(const std::vector<Raster>& images) {
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);  // icon
    Put16(out, static_cast<uint32_t>(images.size()));
    std::vector<Bytes> bodies;
    // Bodies are encoded first because each directory entry needs its body's size and offset.
    for (const Raster& r : images)
        bodies.push_back(EncodeIconImage(r));
    // Data starts after the 6-byte header and 16 bytes per entry, so two images put the first body
    // at 38.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // A side of 256 or more is stored as 0, since the field is one byte.
        out.push_back(static_cast<uint8_t>(images[i].Width() >= 256 ? 0 : images[i].Width()));
        out.push_back(static_cast<uint8_t>(images[i].Height() >= 256 ? 0 : images[i].Height()));
        out.push_back(0);  // no palette
        out.push_back(0);
        Put16(out, 1);   // planes
        Put16(out, 32);  // bits per pixel
        Put32(out, static_cast<uint32_t>(bodies[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const Bytes& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace resgen
