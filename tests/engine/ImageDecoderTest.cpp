/*
 * Tests that DecodeImageMemory turns the bytes of each supported picture format into an ImageInfo
 * record: size, frame count, flags, key value, pixels, palette and frame durations. It also checks
 * that unknown extensions and bad bytes are refused without touching the record, and that
 * LoadImageFile reads a whole file. Helpers build each picture in memory, and the extension
 * chooses the decoder. Decoded runs one decode and frees the record's buffers when it goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ImageDecoder.h"
#include "engine/ImageInfo.h"
#include "platform/imaging/JpegWriter.h"
#include "tests/engine/TestSupport.h"
#include "tests/platform/ImagingTestFiles.h"

namespace {

using Bytes = std::vector<BYTE>;
using namespace imaging_test;

// Owns the buffers of a decoded picture.
struct Decoded {
    ImageInfo info;
    bool ok = false;
    // dwKey is set before decoding so the tests can check that the decoder leaves it alone.
    Decoded(const Bytes& bytes, const char* extension) {
        info.dwKey = 77;
        ok = DecodeImageMemory(bytes.data(), bytes.size(), extension, &info);
    }
    ~Decoded() { FreeImageInfo(&info); }
    // Copies dwSize bytes from pPixels, so it is only meaningful after ok is true.
    Bytes Pixels() const { return Bytes(info.pPixels, info.pPixels + info.dwSize); }
};

// Palette indices used by the GIF helpers: 0 black, 1 red, 2 green, 3 blue.
const std::vector<GifColorType> kGifColours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// A 2x2 animation: all red, then green at the bottom right over it, then blue at the top left. The
// expected pixels show each frame drawn over the one before. Its delays 5, 20 and 7 come back as
// 100, 200 and 70 ms.
Bytes ThreeFrameGif() {
    GifFrame first{0, 0, 2, 2, {1, 1, 1, 1}, 5, -1, DISPOSAL_UNSPECIFIED, {}};
    GifFrame second{1, 1, 1, 1, {2}, 20, -1, DISPOSAL_UNSPECIFIED, {}};
    GifFrame third{0, 0, 1, 1, {3}, 7, -1, DISPOSAL_UNSPECIFIED, {}};
    return MakeGif(2, 2, kGifColours, {first, second, third});
}

// Red and clear, then green, then blue and red, shown 100, 250 and 300 ms.
Bytes ThreeFrameMng() {
    // Pixels are 0xAARRGGBB, so the first frame decodes to BGRA 0,0,255,255 followed by an
    // all-zero transparent pixel.
    return MakeMng(2, 1, {{{0xFFFF0000, 0}, 100}, {{0xFF00FF00, 0xFF00FF00}, 250}, {{0xFF0000FF, 0xFFFF0000}, 300}});
}

Bytes OneFrameGif() {
    // Two pixels, black and green. The table expects this frame's index 0 to be reported as the
    // transparent key value.
    GifFrame only{0, 0, 2, 1, {0, 2}, 0, 0, DISPOSAL_UNSPECIFIED, {}};
    return MakeGif(2, 1, kGifColours, {only});
}

Bytes GreyJpeg() {
    // Mid-grey at quality 90. JPEG output is not exact, so the table checks only the 8*8*4 = 256
    // byte size.
    std::vector<uint8_t> rgb(8 * 8 * 3, 128);
    Bytes out;
    EXPECT_TRUE(platform::imaging::EncodeJpeg(rgb.data(), 8, 8, 8 * 3, 90, out));
    return out;
}

// An uncompressed true-colour TGA, rows top first.
Bytes Tga24(int w, int h, const Bytes& bgr) {
    // Image type 2 (uncompressed true colour) and zeroed fields. Width, height, bit depth and the
    // descriptor byte complete the 18-byte header, and the BGR rows follow it.
    Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, static_cast<uint32_t>(w));
    Put16(b, static_cast<uint32_t>(h));
    b.push_back(24);
    b.push_back(0x20); // top-left origin
    b.insert(b.end(), bgr.begin(), bgr.end());
    return b;
}

// A little-endian RGB TIFF of one strip, byte by byte.
Bytes TiffRgb(int w, int h, const Bytes& rgb) {
    Bytes b = {'I', 'I', 42, 0};
    Put32(b, 8);
    const int entries = 9;
    // The IFD starts at offset 8 and holds a 2-byte count, 9 entries of 12 bytes and a 4-byte next
    // offset: 8+2+108+4 = 122. The three bits-per-sample shorts sit at 122, and the pixel strip
    // starts 6 bytes later at 128.
    uint32_t bitsAt = 8 + 2 + entries * 12 + 4;
    uint32_t dataAt = bitsAt + 6;
    Put16(b, entries);
    auto entry = [&b](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        Put16(b, tag);
        Put16(b, type);
        Put32(b, count);
        Put32(b, value);
    };
    entry(256, 3, 1, static_cast<uint32_t>(w)); // width
    entry(257, 3, 1, static_cast<uint32_t>(h)); // height
    entry(258, 3, 3, bitsAt);                   // 8, 8, 8 bits
    entry(259, 3, 1, 1);                        // no compression
    entry(262, 3, 1, 2);                        // RGB
    entry(273, 4, 1, dataAt);                   // strip offset
    entry(277, 3, 1, 3);                        // samples per pixel
    entry(278, 3, 1, static_cast<uint32_t>(h)); // rows per strip
    // Strip byte count: the whole image is one strip.
    entry(279, 4, 1, static_cast<uint32_t>(rgb.size()));
    // A next-IFD offset of zero ends the chain after this one directory.
    Put32(b, 0);
    Put16(b, 8);
    Put16(b, 8);
    Put16(b, 8);
    b.insert(b.end(), rgb.begin(), rgb.end());
    return b;
}

// A value differing from kDefaultKeyColour in its lowest bit. The table expects it as the key
// value of palette pictures that contain no magenta entry.
const DWORD kNoMatch = kDefaultKeyColour & ~1u;

TEST(ImageDecoderTest, EveryFormatIntoTheImageRecord) {
    struct Case {
        const char* name;
        const char* extension;
        Bytes bytes;
        WORD width;
        WORD height;
        WORD frames;
        DWORD flags;
        DWORD keyValue;
        Bytes pixels; // empty: only the size is checked
        DWORD size;
    };
    // Expected BGRA of the keyed BMP: each 0xRRGGBB colour becomes B,G,R,255, and the magenta
    // pixel becomes 255,0,255 with alpha 0.
    const Bytes quad = {0x30, 0x20, 0x10, 255, 255, 0, 255, 0, 0x60, 0x50, 0x40, 255, 0x90, 0x80, 0x70, 255};
    const std::vector<Case> cases = {
        // True colour without alpha: the key colour (magenta) is transparent.
        {"bmp keyed", ".bmp", MakeBmp(2, 2, 24, {}, {0x102030, 0xFF00FF, 0x405060, 0x708090}), 2, 2, 1,
         IMG_TRANSPARENT, kDefaultKeyColour, quad, 16},
        {"bmp opaque", ".bmp", MakeBmp(1, 1, 24, {}, {0x102030}), 1, 1, 1, 0, kDefaultKeyColour,
         {0x30, 0x20, 0x10, 255}, 4},
        // Palette pictures: the key colour's exact entry is the transparent index.
        {"bmp palette without magenta", ".bmp", MakeBmp(2, 1, 8, {0x000000, 0xFF0000}, {1, 0}), 2, 1, 1,
         IMG_PALETTE, kNoMatch, {1, 0}, 2},
        {"bmp palette with magenta", ".bmp", MakeBmp(2, 1, 8, {0x000000, 0xFF0000, 0xFF00FF}, {2, 1}), 2, 1, 1,
         IMG_TRANSPARENT | IMG_PALETTE, 2, {2, 1}, 2},
        {"png alpha", ".png",
         MakePng(2, 2, PNG_COLOR_TYPE_RGBA, 8, {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}}), 2, 2, 1,
         IMG_TRANSPARENT | IMG_ALPHA, kDefaultKeyColour, {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16},
         16},
        // PNG and GIF keep their own transparency; magenta is an ordinary colour.
        {"png opaque magenta", ".png", MakePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {{255, 0, 255}}), 1, 1, 1, 0,
         kDefaultKeyColour, {255, 0, 255, 255}, 4},
        {"gif one frame", ".gif", OneFrameGif(), 2, 1, 1, IMG_TRANSPARENT | IMG_PALETTE | IMG_DURATIONS, 0, {0, 2},
         2},
        {"gif three frames", ".gif", ThreeFrameGif(), 2, 2, 3, IMG_PALETTE | IMG_DURATIONS, kNoKeyIndex,
         {1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 2}, 12},
        {"jpeg", ".jpg", GreyJpeg(), 8, 8, 1, 0, kDefaultKeyColour, {}, 256},
        {"tga", ".tga", Tga24(2, 1, {1, 2, 3, 255, 0, 255}), 2, 1, 1, IMG_TRANSPARENT, kDefaultKeyColour,
         {1, 2, 3, 255, 255, 0, 255, 0}, 8},
        {"tiff", ".tif", TiffRgb(2, 1, {1, 2, 3, 4, 5, 6}), 2, 1, 1, 0, kDefaultKeyColour,
         {3, 2, 1, 255, 6, 5, 4, 255}, 8},
        {"ico", ".ico", MakeIco({{2, 1, 24, MakeIconDib(2, 1, 24, {}, {0x102030, 0x405060}, {false, true})}}), 2,
         1, 1, IMG_TRANSPARENT | IMG_ALPHA, kDefaultKeyColour, {0x30, 0x20, 0x10, 255, 0x60, 0x50, 0x40, 0}, 8},
        {"wbmp", ".wbmp", {0, 0, 8, 1, 0xAA}, 8, 1, 1, IMG_PALETTE, kNoMatch, {1, 0, 1, 0, 1, 0, 1, 0}, 8},
        {"pcx palette", ".pcx", MakePcx(2, 1, 8, 1, {1, 0}, {0x000000, 0xFF0000}), 2, 1, 1, IMG_PALETTE, kNoMatch,
         {1, 0}, 2},
        {"pcx true colour keyed", ".pcx", MakePcx(2, 1, 8, 3, {0x102030, 0xFF00FF}), 2, 1, 1, IMG_TRANSPARENT,
         kDefaultKeyColour, {0x30, 0x20, 0x10, 255, 255, 0, 255, 0}, 8},
        {"mng three frames", ".mng", ThreeFrameMng(), 2, 1, 3, IMG_TRANSPARENT | IMG_ALPHA | IMG_DURATIONS,
         kDefaultKeyColour,
         {0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255}, 24},
        {"wmf", ".wmf", MakeWmf(), 16, 12, 1, IMG_TRANSPARENT | IMG_ALPHA, kDefaultKeyColour, {}, 16 * 12 * 4},
    };
    // Each case is decoded afresh, and every record field is compared. Pixels are compared only
    // when the case lists them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d(c.bytes, c.extension);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.info.dwKey, 77u) << "the key is kept";
        EXPECT_EQ(d.info.wWidth, c.width);
        EXPECT_EQ(d.info.wHeight, c.height);
        EXPECT_EQ(d.info.wFrames, c.frames);
        EXPECT_EQ(d.info.dwFlags, c.flags);
        EXPECT_EQ(d.info.dwKeyValue, c.keyValue);
        EXPECT_EQ(d.info.dwSize, c.size);
        if (!c.pixels.empty()) {
            EXPECT_EQ(d.Pixels(), c.pixels);
        }
        // Palette formats must hand over a palette they own, and all other formats must leave
        // pPalette null.
        if (c.flags & IMG_PALETTE) {
            ASSERT_NE(d.info.pPalette, nullptr);
            EXPECT_TRUE(d.info.bOwnsPalette);
            EXPECT_GE(d.info.wPaletteCount, 1);
            EXPECT_EQ(d.info.pPalette[kPaletteBytes - 1], 0) << "always 256 entries";
        } else {
            EXPECT_EQ(d.info.pPalette, nullptr);
        }
        // Durations are expected only for several frames: "gif one frame" carries IMG_DURATIONS
        // yet must have no duration array.
        EXPECT_EQ(d.info.pDurations != nullptr, c.frames > 1);
    }
}

TEST(ImageDecoderTest, PalettesAndDurations) {
    Decoded bmp(MakeBmp(2, 1, 8, {0x000000, 0xFF0000, 0xFF00FF}, {2, 1}), ".bmp");
    ASSERT_TRUE(bmp.ok);
    EXPECT_GE(bmp.info.wPaletteCount, 3); // an 8-bit picture may carry all 256
    // Palette entries are three bytes each in R,G,B order: 0x000000, 0xFF0000 and 0xFF00FF give
    // 0,0,0 255,0,0 255,0,255.
    EXPECT_EQ(Bytes(bmp.info.pPalette, bmp.info.pPalette + 9), (Bytes{0, 0, 0, 255, 0, 0, 255, 0, 255}));

    // Frame 0 lasts 100 ms; the others ten times their stored delay.
    Decoded gif(ThreeFrameGif(), ".gif");
    ASSERT_TRUE(gif.ok);
    ASSERT_NE(gif.info.pDurations, nullptr);
    EXPECT_EQ(gif.info.pDurations[0], 100u);
    // Stored delays 20 and 7 are in hundredths of a second, hence 200 and 70 ms.
    EXPECT_EQ(gif.info.pDurations[1], 200u);
    EXPECT_EQ(gif.info.pDurations[2], 70u);
    Decoded mng(ThreeFrameMng(), ".mng");
    ASSERT_TRUE(mng.ok);
    ASSERT_NE(mng.info.pDurations, nullptr);
    EXPECT_EQ(mng.info.pDurations[0], 100u);
    // MNG frames keep the millisecond times they were built with.
    EXPECT_EQ(mng.info.pDurations[1], 250u);
    EXPECT_EQ(mng.info.pDurations[2], 300u);
    // The GIF palette follows kGifColours in R,G,B order.
    EXPECT_EQ(Bytes(gif.info.pPalette, gif.info.pPalette + 12),
              (Bytes{0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
}

TEST(ImageDecoderTest, UnsupportedFormatsAndBadBytesAreRefused) {
    const Bytes bmp = MakeBmp(1, 1, 24, {}, {0x102030});
    struct Case {
        const char* name;
        const char* extension;
        Bytes bytes;
    } cases[] = {
        {"bmp bytes as pcx", ".pcx", bmp},
        {"bmp bytes as wmf", ".wmf", bmp},
        {"bmp bytes as mng", ".mng", bmp},
        {"not a picture extension", ".txt", bmp},
        {"the four-letter spelling is not the engine's", ".jpeg", GreyJpeg()},
        {"no extension", "", bmp},
        {"truncated", ".bmp", Bytes(bmp.begin(), bmp.begin() + 20)},
        {"empty", ".png", {}},
        {"another format's bytes", ".png", bmp},
    };
    // Each case must fail. The preset dwKeyValue shows whether a failed decode wrote into the
    // record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageInfo info;
        info.dwKey = 5;
        info.dwKeyValue = 0x123;
        EXPECT_FALSE(DecodeImageMemory(c.bytes.data(), c.bytes.size(), c.extension, &info));
        EXPECT_EQ(info.pPixels, nullptr);
        EXPECT_EQ(info.dwKeyValue, 0x123u) << "the record is left as it was";
    }
    ImageInfo info;
    // A null buffer of size zero and a null extension are both refused.
    EXPECT_FALSE(DecodeImageMemory(nullptr, 0, ".bmp", &info));
    EXPECT_FALSE(DecodeImageMemory(bmp.data(), bmp.size(), nullptr, &info));
}

using ImageFileTest = ProgramFolderFixture;

TEST_F(ImageFileTest, LoadsAWholeFile) {
    // A 1x1 RGB PNG, which decodes to a single 4-byte BGRA pixel.
    Bytes png = MakePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}});
    std::string path = Folder() + "p.png";
    // The stream is a temporary, so it is closed and flushed at the end of the statement, before
    // LoadImageFile reads the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
    ImageInfo info;
    ASSERT_TRUE(LoadImageFile(path.c_str(), ".png", &info));
    EXPECT_EQ(info.dwSize, 4u);
    // The record's buffers are released before the same record is reused for the missing file.
    FreeImageInfo(&info);
    // A file that does not exist is refused like bad bytes.
    EXPECT_FALSE(LoadImageFile((Folder() + "none.png").c_str(), ".png", &info));
}

} // namespace
