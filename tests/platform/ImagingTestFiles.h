/*
 * Builds small picture files in memory for the imaging tests and checks how the decoder takes
 * them. Little-endian writers Put16 and Put32 underlie the hand-made BMP, ICO, PCX and WMF bytes,
 * while PutChunk and PutBig32 write the big-endian chunk layout that MakeMng uses, with MakePng
 * supplying each frame's chunks minus its 8-byte signature. MakeDib is shared by MakeBmp and
 * MakeIconDib, and MakePlaceableWmf wraps record streams written by PutWmfRecord. GIF and PNG are
 * written to memory through callbacks; TIFF goes through a temporary file that is read back and
 * removed. Decode and Refused wrap Picture::Decode for an expected success or refusal.
 */
#pragma once
// Small picture files made by the tests: BMP, ICO, TGA, WBMP, PCX and WMF
// byte by byte, GIF, PNG and TIFF through their codec libraries, MNG from
// PNG streams. Deterministic, so that the fuzz targets' seeds are these files.

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/imaging/Picture.h"

namespace imaging_test {

using Bytes = std::vector<uint8_t>;

// Low byte first, and only the low 16 bits of v are kept: Put16(b, 0x12345) writes 0x45, 0x23.
inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half, then high half, so 0x11223344 becomes 44 33 22 11.
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A BITMAPINFOHEADER, palette and rows (BI_RGB). pixels: palette indices for 1
// to 8 bits, 0xAARRGGBB words otherwise, top row first.
inline Bytes MakeDib(int w, int h, int bpp, const std::vector<uint32_t>& palette,
                     const std::vector<uint32_t>& pixels, bool topDown = false, int headerHeight = 0) {
    Bytes b;
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    // A nonzero headerHeight changes only the header's height; h rows are still written. topDown
    // writes a negative height: h = 3 gives 0xFFFFFFFD.
    Put32(b, static_cast<uint32_t>(headerHeight ? headerHeight : (topDown ? -h : h)));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bpp));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 2835);
    Put32(b, 2835);
    // The colour count is the palette's length; each entry is 4 bytes, blue first, with the top
    // byte cleared.
    Put32(b, static_cast<uint32_t>(palette.size()));
    Put32(b, 0);
    for (uint32_t c : palette)
        Put32(b, c & 0xFFFFFF);
    // Rows are padded to a multiple of 4 bytes: w = 5 at 24 bits gives (120 + 31) / 32 * 4 = 16.
    size_t stride = (size_t(w) * bpp + 31) / 32 * 4;
    for (int r = 0; r < h; ++r) {
        // Without topDown, the bottom pixel row is written first, so file row 0 holds y = h - 1.
        int y = topDown ? r : h - 1 - r;
        Bytes row(stride, 0);
        for (int x = 0; x < w; ++x) {
            uint32_t p = pixels[size_t(y) * w + x];
            switch (bpp) {
            case 1:
                // The leftmost pixel takes the top bit: x = 2 sets bit 5 of byte 0.
                row[x / 8] |= static_cast<uint8_t>((p & 1) << (7 - x % 8));
                break;
            case 4:
                // Even x goes to the high nibble, odd x to the low one.
                row[x / 2] |= static_cast<uint8_t>((p & 0xF) << ((x % 2) ? 0 : 4));
                break;
            case 8:
                row[x] = static_cast<uint8_t>(p);
                break;
            case 24:
                // Stored blue, green, red; the alpha byte is dropped.
                row[x * 3] = static_cast<uint8_t>(p);
                row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
                row[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
                break;
            default:
                // Any other bpp writes the whole 0xAARRGGBB word little-endian, blue first and
                // alpha last.
                for (int k = 0; k < 4; ++k)
                    row[x * 4 + k] = static_cast<uint8_t>(p >> (8 * k));
                break;
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

inline Bytes MakeBmp(int w, int h, int bpp, const std::vector<uint32_t>& palette,
                     const std::vector<uint32_t>& pixels, bool topDown = false) {
    Bytes dib = MakeDib(w, h, bpp, palette, pixels, topDown);
    Bytes b = {'B', 'M'};
    Put32(b, static_cast<uint32_t>(14 + dib.size()));
    Put32(b, 0);
    // The offset of the rows: the 14-byte file header, the 40-byte info header and 4 bytes per
    // palette entry.
    Put32(b, static_cast<uint32_t>(14 + 40 + palette.size() * 4));
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

// An icon image: a DIB of doubled height followed by its AND mask
// (transparent[i] marks pixel i transparent).
inline Bytes MakeIconDib(int w, int h, int bpp, const std::vector<uint32_t>& palette,
                         const std::vector<uint32_t>& pixels, const std::vector<bool>& transparent) {
    // The header height is 2 * h because it counts colour rows and mask rows together; h colour
    // rows are written, then the mask below.
    Bytes b = MakeDib(w, h, bpp, palette, pixels, false, 2 * h);
    // The AND mask has 1 bit a pixel, with rows padded to 4 bytes, bottom row first like the
    // colour rows.
    size_t stride = (size_t(w) + 31) / 32 * 4;
    for (int r = 0; r < h; ++r) {
        int y = h - 1 - r;
        Bytes row(stride, 0);
        for (int x = 0; x < w; ++x)
            if (transparent[size_t(y) * w + x])
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

// One directory entry's size and depth, plus the image bytes it points to.
struct IcoImage {
    int width;
    int height;
    int bpp;
    Bytes data;
};

inline Bytes MakeIco(const std::vector<IcoImage>& images) {
    Bytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(images.size()));
    // Data starts after the 6-byte header and a 16-byte entry per image; two images of 100 and 200
    // bytes sit at 38 and 138.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const IcoImage& image : images) {
        // Only the low byte of each size is kept, so 256 is stored as 0.
        b.push_back(static_cast<uint8_t>(image.width & 0xFF));
        b.push_back(static_cast<uint8_t>(image.height & 0xFF));
        b.push_back(0);
        b.push_back(0);
        Put16(b, 1);
        Put16(b, static_cast<uint32_t>(image.bpp));
        Put32(b, static_cast<uint32_t>(image.data.size()));
        Put32(b, offset);
        offset += static_cast<uint32_t>(image.data.size());
    }
    for (const IcoImage& image : images)
        b.insert(b.end(), image.data.begin(), image.data.end());
    return b;
}

// PNG through libpng: rows already packed as the colour type needs.
inline Bytes MakePng(int w, int h, int colorType, int bitDepth, const std::vector<Bytes>& rows,
                     const std::vector<png_color>& palette = {}, const Bytes& trans = {},
                     const png_color_16* transColor = nullptr) {
    Bytes out;
    // With null handlers libpng's defaults apply; the write callback appends each piece of output
    // to out through the io pointer.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), bitDepth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // tRNS is set for palette alphas or for a single transparent colour; an empty trans passes a
    // null array with a count of 0.
    if (!trans.empty() || transColor)
        png_set_tRNS(png, info, trans.empty() ? nullptr : trans.data(), static_cast<int>(trans.size()),
                     transColor);
    // Rows must already be packed for colorType and bitDepth; each is written in turn, not
    // interlaced.
    png_write_info(png, info);
    for (const Bytes& row : rows)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A frame's rectangle, its width * height palette indices row by row, and its graphic control
// values; transparent -1 means none.
struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
    int delay = 0;
    int transparent = -1;
    int disposal = DISPOSAL_UNSPECIFIED;
    std::vector<GifColorType> localColors;
};

// A GIF through giflib with a global table of 4 colours.
inline Bytes MakeGif(int w, int h, const std::vector<GifColorType>& colors,
                     const std::vector<GifFrame>& frames) {
    Bytes out;
    int error = 0;
    // The output callback appends to out through UserData and reports all n bytes as written.
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* data, int n) {
            auto* o = static_cast<Bytes*>(g->UserData);
            o->insert(o->end(), data, data + n);
            return n;
        },
        &error);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    EXPECT_NE(gif, nullptr);
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
    // true selects GIF89, which the graphic control extension written for each frame needs.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, w, h, 8, 0, map);
    for (const GifFrame& f : frames) {
        GraphicsControlBlock gcb;
        gcb.DisposalMode = f.disposal;
        gcb.UserInputFlag = false;
        gcb.DelayTime = f.delay;
        gcb.TransparentColor = f.transparent;
        GifByteType ext[4];
        // Each image is preceded by its own 4-byte extension that packs disposal, delay and
        // transparent index.
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        ColorMapObject* local =
            f.localColors.empty()
                ? nullptr
                : GifMakeMapObject(static_cast<int>(f.localColors.size()), f.localColors.data());
        // Not interlaced; a local map, when given, replaces the global one for this frame only.
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, local);
        for (int y = 0; y < f.height; ++y)
            EGifPutLine(gif, const_cast<GifPixelType*>(&f.indices[size_t(y) * f.width]), f.width);
        if (local)
            GifFreeMapObject(local);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

inline Bytes ReadFileBytes(const std::string& path) {
    // A file that can't be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A TIFF through libtiff: samples of 8 bits, rows top first.
inline Bytes MakeTiff(int w, int h, int samples, int photometric, const Bytes& data,
                      bool unassociatedAlpha = false, const std::vector<uint16_t>& colormap = {}) {
    // libtiff writes to a path, so the file goes to the test temp directory and is removed once
    // read back.
    std::string path = testing::TempDir() + "qorv_imaging_test.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // One row per strip, matching the one-scanline writes below.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    if (unassociatedAlpha) {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // colormap is flat r, g, b triples; each channel gets 256 entries, and those it lacks stay 0.
    if (!colormap.empty()) {
        std::vector<uint16_t> r(256), g(256), b(256);
        for (size_t i = 0; i < 256 && i * 3 + 2 < colormap.size(); ++i) {
            r[i] = colormap[i * 3];
            g[i] = colormap[i * 3 + 1];
            b[i] = colormap[i * 3 + 2];
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    for (int y = 0; y < h; ++y)
        TIFFWriteScanline(tif, const_cast<uint8_t*>(&data[size_t(y) * w * samples]), static_cast<uint32_t>(y),
                          0);
    TIFFClose(tif);
    // Read only after TIFFClose, which completes the file.
    Bytes bytes = ReadFileBytes(path);
    std::remove(path.c_str());
    return bytes;
}

// A PCX picture, run-length encoded (or plain). Palette pictures take
// indices: bits x planes of 1 x 1 to 1 x 4, 2 x 1, 4 x 1 (16 header colours)
// or 8 x 1 (256 colours after the data); 8 x 3 takes 0xRRGGBB words.
inline Bytes MakePcx(int w, int h, int bits, int planes, const std::vector<uint32_t>& pixels,
                     const std::vector<uint32_t>& palette = {}, bool rle = true) {
    // The bytes per plane line, rounded up to even: w = 5 at 1 bit gives 1, then 2; at 8 bits 5,
    // then 6.
    const size_t bytesPerLine = ((size_t(w) * bits + 7) / 8 + 1) / 2 * 2;
    Bytes b(128, 0);
    b[0] = 0x0A;
    // The tests rewrite this version byte to 3 to drop the header colours.
    b[1] = 5;
    b[2] = rle ? 1 : 0;
    b[3] = static_cast<uint8_t>(bits);
    // Right and bottom edges are inclusive, w - 1 and h - 1, little-endian, with left and top left
    // at 0.
    b[8] = static_cast<uint8_t>(w - 1);
    b[9] = static_cast<uint8_t>((w - 1) >> 8);
    b[10] = static_cast<uint8_t>(h - 1);
    b[11] = static_cast<uint8_t>((h - 1) >> 8);
    // Header colours only for 4 bits or fewer, at most 16 RGB triples from offset 16.
    for (size_t i = 0; i < palette.size() && bits * planes <= 4 && i < 16; ++i) {
        b[16 + 3 * i] = static_cast<uint8_t>(palette[i] >> 16);
        b[17 + 3 * i] = static_cast<uint8_t>(palette[i] >> 8);
        b[18 + 3 * i] = static_cast<uint8_t>(palette[i]);
    }
    b[65] = static_cast<uint8_t>(planes);
    b[66] = static_cast<uint8_t>(bytesPerLine);
    b[67] = static_cast<uint8_t>(bytesPerLine >> 8);
    b[68] = 1;
    Bytes scan;
    for (int y = 0; y < h; ++y) {
        // Each pixel row becomes one line per plane, plane 0 first.
        for (int p = 0; p < planes; ++p) {
            Bytes line(bytesPerLine, 0);
            for (int x = 0; x < w; ++x) {
                uint32_t v = pixels[size_t(y) * w + x];
                // 8 x 3 takes red, green, blue for planes 0, 1, 2; 1-bit planes take bit p of the
                // index; packed depths put the leftmost pixel in the high bits.
                if (bits == 8 && planes == 3)
                    line[x] = static_cast<uint8_t>(v >> (16 - 8 * p));
                else if (bits == 8)
                    line[x] = static_cast<uint8_t>(v);
                else if (bits == 1)
                    line[x / 8] |= static_cast<uint8_t>(((v >> p) & 1) << (7 - x % 8));
                else
                    line[size_t(x) * bits / 8] |=
                        static_cast<uint8_t>((v & ((1u << bits) - 1)) << (8 - bits - (x * bits) % 8));
            }
            scan.insert(scan.end(), line.begin(), line.end());
        }
    }
    if (!rle) {
        b.insert(b.end(), scan.begin(), scan.end());
    } else {
        // The whole scan is one stream, so runs may cross lines and planes. A run of up to 63
        // equal bytes becomes 0xC0 | run and the value: five zeros give C5 00. A lone byte with
        // both top bits set gets a count of 1 (C1 D0), or it would read as a count.
        for (size_t i = 0; i < scan.size();) {
            size_t run = 1;
            while (i + run < scan.size() && scan[i + run] == scan[i] && run < 63)
                ++run;
            if (run > 1 || (scan[i] & 0xC0) == 0xC0)
                b.push_back(static_cast<uint8_t>(0xC0 | run));
            b.push_back(scan[i]);
            i += run;
        }
    }
    // For 8 x 1 a marker byte and 768 RGB bytes follow the data, black where palette is short; the
    // marker is 769 bytes from the end.
    if (bits == 8 && planes == 1) {
        b.push_back(0x0C);
        for (size_t i = 0; i < 256; ++i) {
            uint32_t c = i < palette.size() ? palette[i] : 0;
            b.push_back(static_cast<uint8_t>(c >> 16));
            b.push_back(static_cast<uint8_t>(c >> 8));
            b.push_back(static_cast<uint8_t>(c));
        }
    }
    return b;
}

// A PNG or MNG chunk: length, type, data, CRC of type and data.
inline void PutChunk(Bytes& b, const char* type, const Bytes& data) {
    // The length, big-endian, counts the data only.
    for (int k = 3; k >= 0; --k)
        b.push_back(static_cast<uint8_t>(data.size() >> (8 * k)));
    size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    // The CRC covers type and data, not the length.
    uLong crc = crc32(0, b.data() + start, static_cast<uInt>(b.size() - start));
    for (int k = 3; k >= 0; --k)
        b.push_back(static_cast<uint8_t>(crc >> (8 * k)));
}

inline void PutBig32(Bytes& b, uint32_t v) {
    for (int k = 3; k >= 0; --k)
        b.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

struct MngFrame {
    std::vector<uint32_t> pixels; // 0xAARRGGBB, top row first
    uint32_t delayMs = 0;
};

// An MNG animation at 1000 ticks a second: per frame a FRAM chunk that sets
// the delay before the next frame, then the frame as an RGBA PNG stream.
inline Bytes MakeMng(int w, int h, const std::vector<MngFrame>& frames) {
    Bytes b = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes mhdr;
    PutBig32(mhdr, static_cast<uint32_t>(w));
    PutBig32(mhdr, static_cast<uint32_t>(h));
    // At 1000 ticks a second, a delay in ticks equals milliseconds; the tests expect delayMs / 10
    // as the decoded delay.
    PutBig32(mhdr, 1000);                                       // ticks per second
    PutBig32(mhdr, 0);                                          // layers
    PutBig32(mhdr, static_cast<uint32_t>(frames.size()));      // frames
    PutBig32(mhdr, 0);                                          // play time
    PutBig32(mhdr, 0);                                          // simplicity: unspecified
    PutChunk(b, "MHDR", mhdr);
    for (const MngFrame& f : frames) {
        // Framing mode 1, no name, delay changed for this and later frames.
        Bytes fram = {1, 0, 2, 0, 0, 0};
        PutBig32(fram, f.delayMs);
        PutChunk(b, "FRAM", fram);
        std::vector<Bytes> rows;
        for (int y = 0; y < h; ++y) {
            Bytes row;
            for (int x = 0; x < w; ++x) {
                uint32_t p = f.pixels[size_t(y) * w + x];
                // PNG order from 0xAARRGGBB: red, green, blue, then alpha.
                row.insert(row.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
            }
            rows.push_back(row);
        }
        Bytes png = MakePng(w, h, PNG_COLOR_TYPE_RGBA, 8, rows);
        // The PNG's 8-byte signature is dropped, leaving its chunks in the MNG stream.
        b.insert(b.end(), png.begin() + 8, png.end());
    }
    // MEND has no data, so it is the last 12 bytes.
    PutChunk(b, "MEND", {});
    return b;
}

// A WMF record: size in words, function, 16-bit parameters.
inline void PutWmfRecord(Bytes& b, uint16_t function, const std::vector<int>& params) {
    // The size counts the size and function words plus one per parameter: 4 parameters make 7
    // words.
    Put32(b, static_cast<uint32_t>(3 + params.size()));
    Put16(b, function);
    for (int p : params)
        Put16(b, static_cast<uint32_t>(p) & 0xFFFF);
}

// A placeable metafile of width x height units at 96 units an inch, so one
// unit a pixel at 96 dots an inch, around these records (the end record
// included).
inline Bytes MakePlaceableWmf(int width, int height, int objects, const Bytes& records) {
    Bytes b;
    Put32(b, 0x9AC6CDD7); // placeable key
    Put16(b, 0);
    // The bounding box: left, top, right, bottom.
    for (int v : {0, 0, width, height})
        Put16(b, static_cast<uint32_t>(v));
    Put16(b, 96); // units an inch
    Put32(b, 0);
    // XOR of the header's first ten 16-bit words, which the placeable header uses as its checksum.
    uint16_t checksum = 0;
    for (size_t i = 0; i < 20; i += 2)
        checksum ^= static_cast<uint16_t>(b[i] | (b[i + 1] << 8));
    Put16(b, checksum);
    // The standard header starts at byte 22, where a plain metafile begins.
    Put16(b, 1);      // in memory
    Put16(b, 9);      // header words
    Put16(b, 0x0300); // version
    // The file size in words; records always holds whole words, as PutWmfRecord writes them.
    Put32(b, static_cast<uint32_t>(9 + records.size() / 2));
    Put16(b, static_cast<uint32_t>(objects));
    uint32_t largest = 0;
    // Finds the largest record by walking size fields; a size below 3 still advances 3 words, so
    // the walk ends. In MakeWmf the largest is the Polygon, 3 + 7 = 10 words.
    for (size_t at = 0; at + 4 <= records.size();) {
        const uint32_t words = records[at] | records[at + 1] << 8 | records[at + 2] << 16 | uint32_t(records[at + 3]) << 24;
        largest = std::max(largest, words);
        at += std::max<size_t>(words, 3) * 2;
    }
    Put32(b, largest); // largest record, words
    Put16(b, 0);
    b.insert(b.end(), records.begin(), records.end());
    return b;
}

// A placeable metafile of 16 x 12 units with no outlines (a null pen): a red
// rectangle, a blue ellipse and a green triangle on nothing.
inline Bytes MakeWmf() {
    Bytes records;
    PutWmfRecord(records, 0x020B, {0, 0});   // SetWindowOrg
    // Height, then width: 16 units wide and 12 tall.
    PutWmfRecord(records, 0x020C, {12, 16}); // SetWindowExt
    PutWmfRecord(records, 0x02FA, {5, 0, 0, 0, 0});          // CreatePenIndirect: PS_NULL
    PutWmfRecord(records, 0x012D, {0});                      // SelectObject
    PutWmfRecord(records, 0x02FC, {0, 0x00FF, 0x0000, 0});    // CreateBrushIndirect: red
    PutWmfRecord(records, 0x012D, {1});
    // Bottom, right, top, left: {6, 8, 0, 0} is (0,0)-(8,6).
    PutWmfRecord(records, 0x041B, {6, 8, 0, 0});             // Rectangle (0,0)-(8,6)
    // Deleting the brush frees slot 1, so each new brush lands there again and two table entries
    // suffice.
    PutWmfRecord(records, 0x01F0, {1});                      // DeleteObject
    PutWmfRecord(records, 0x02FC, {0, 0x0000, 0x00FF, 0});    // blue
    PutWmfRecord(records, 0x012D, {1});
    PutWmfRecord(records, 0x0418, {12, 16, 4, 8});           // Ellipse (8,4)-(16,12)
    PutWmfRecord(records, 0x01F0, {1});
    PutWmfRecord(records, 0x02FC, {0, 0xFF00, 0x0000, 0});    // green
    PutWmfRecord(records, 0x012D, {1});
    // The point count, then x, y pairs.
    PutWmfRecord(records, 0x0324, {3, 0, 12, 6, 12, 0, 7}); // Polygon (0,12) (6,12) (0,7)
    PutWmfRecord(records, 0x01F0, {1});
    PutWmfRecord(records, 0x01F0, {0});
    PutWmfRecord(records, 0x0000, {}); // EOF
    // Two objects: the pen in slot 0 and the brush in slot 1.
    return MakePlaceableWmf(16, 12, 2, records);
}

// A picture the decoder must take; the decoder's error fails the test.
inline platform::imaging::Picture Decode(const Bytes& bytes, platform::imaging::ImageFormat format) {
    platform::imaging::Picture picture;
    std::string error;
    // On failure the decoder's error text joins the test's output; the picture is returned either
    // way.
    EXPECT_TRUE(picture.Decode(bytes.data(), bytes.size(), format, &error)) << error;
    return picture;
}

// The decoder refuses the bytes, says why and leaves no picture.
inline bool Refused(const Bytes& bytes, platform::imaging::ImageFormat format) {
    platform::imaging::Picture picture;
    std::string error;
    const bool ok = picture.Decode(bytes.data(), bytes.size(), format, &error);
    // True only if Decode fails, the error text is not empty and the picture is not valid.
    return !ok && !error.empty() && !picture.IsValid();
}

} // namespace imaging_test
