// PCX, MNG and WMF pictures: size, depth, palette, pixels, transparency,
// frames and delays, and the refusal of truncated and corrupt files.

#include "tests/platform/ImagingTestFiles.h"

#include <gtest/gtest.h>

#include "platform/imaging/Picture.h"

using namespace imaging_test;
using platform::imaging::ImageFormat;
using platform::imaging::PaletteColor;
using platform::imaging::Picture;

namespace {

Bytes Cut(const Bytes& bytes, size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(std::min(size, bytes.size())));
}

uint32_t Opaque(uint32_t rgb) {
    return 0xFF000000u | rgb;
}

// 5 x 3, so that rows are padded to an even number of bytes.
constexpr int kPcxWidth = 5;
constexpr int kPcxHeight = 3;
const std::vector<uint32_t> kSixteen = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

struct PcxCase {
    const char* name;
    int bits;
    int planes;
    bool rle;
    std::vector<uint32_t> pixels; // indices, or 0xRRGGBB for 8 x 3
};

std::vector<PcxCase> PcxCases() {
    return {
        {"1 bit", 1, 1, true, {1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
        {"4 bits in planes", 1, 4, true, {0, 1, 2, 3, 4, 15, 14, 13, 12, 11, 9, 9, 9, 9, 9}},
        {"4 bits packed", 4, 1, true, {15, 0, 7, 8, 9, 1, 1, 1, 1, 1, 2, 13, 2, 13, 2}},
        {"8 bits", 8, 1, true, {0, 200, 255, 17, 17, 17, 17, 17, 17, 17, 3, 4, 5, 6, 7}},
        {"8 bits plain", 8, 1, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 250}},
        {"24 bits",
         8,
         3,
         true,
         {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xC0C0C0, 0x123456, 0x123456, 0x123456, 0x123456, 0xFF00FF,
          0, 0, 0, 0xFFFFFE, 0x010203}},
        {"3 bits in planes", 1, 3, true, {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 5, 5, 5, 1}},
    };
}

// The 8-bit palette: entry i is (i, 255 - i, i / 2).
std::vector<uint32_t> Ramp() {
    std::vector<uint32_t> palette(256);
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = (i << 16) | ((255 - i) << 8) | (i / 2);
    return palette;
}

bool IsTrueColour(const PcxCase& c) {
    return c.bits == 8 && c.planes == 3;
}

uint32_t ExpectedPcxPixel(const PcxCase& c, uint32_t value) {
    if (IsTrueColour(c))
        return Opaque(value);
    if (c.bits * c.planes == 1)
        return Opaque(value ? 0xFFFFFF : 0);
    return Opaque(c.bits == 8 ? Ramp()[value] : kSixteen[value]);
}

Bytes PcxOf(const PcxCase& c) {
    return MakePcx(kPcxWidth, kPcxHeight, c.bits, c.planes, c.pixels, c.bits == 8 ? Ramp() : kSixteen, c.rle);
}

const uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kClear = 0x00000000;

// Three frames of 2 x 2 shown 100, 200 and 300 ms; the first has a
// transparent pixel.
std::vector<MngFrame> ThreeFrames() {
    return {{{kRed, kRed, kRed, kClear}, 100}, {{kGreen, kGreen, kGreen, kGreen}, 200},
            {{kBlue, kRed, kGreen, kBlue}, 300}};
}

// A chunk inserted before MEND (the last 12 bytes).
Bytes WithChunkBeforeEnd(Bytes mng, const char* type, const Bytes& data) {
    Bytes chunk;
    PutChunk(chunk, type, data);
    mng.insert(mng.end() - 12, chunk.begin(), chunk.end());
    return mng;
}

} // namespace

TEST(ImagingPcx, EveryDepthDecodes) {
    for (const PcxCase& c : PcxCases()) {
        SCOPED_TRACE(c.name);
        Picture p = Decode(PcxOf(c), ImageFormat::Pcx);
        ASSERT_TRUE(p.IsValid());
        EXPECT_EQ(p.Width(), uint32_t(kPcxWidth));
        EXPECT_EQ(p.Height(), uint32_t(kPcxHeight));
        EXPECT_EQ(p.Depth(), c.bits * c.planes);
        EXPECT_EQ(p.FrameCount(), 1);
        EXPECT_FALSE(p.AlphaValid());
        EXPECT_EQ(p.IsIndexed(), !IsTrueColour(c));
        if (p.IsIndexed()) {
            EXPECT_EQ(p.PaletteSize(), 1 << (c.bits * c.planes));
        }
        for (uint32_t y = 0; y < kPcxHeight; ++y)
            for (uint32_t x = 0; x < kPcxWidth; ++x)
                EXPECT_EQ(p.PixelBgra(0, x, y), ExpectedPcxPixel(c, c.pixels[y * kPcxWidth + x]))
                    << x << "," << y;
    }
}

TEST(ImagingPcx, VersionThreeMeansTheDefaultColours) {
    PcxCase c = PcxCases()[1];
    Bytes bytes = PcxOf(c);
    bytes[1] = 3; // no colour map in the header
    Picture p = Decode(bytes, ImageFormat::Pcx);
    EXPECT_EQ(p.PaletteAt(9), (PaletteColor{0x55, 0x55, 0xFF}));
    EXPECT_EQ(p.PaletteAt(15), (PaletteColor{0xFF, 0xFF, 0xFF}));
}

TEST(ImagingPcx, TruncatedAndCorruptFilesAreRefused) {
    const Bytes eight = PcxOf(PcxCases()[3]);
    const Bytes planes = PcxOf(PcxCases()[1]);
    const Bytes rgb = PcxOf(PcxCases()[5]);
    auto with = [](Bytes b, size_t at, uint8_t value) {
        b[at] = value;
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"header cut", Cut(planes, 100)},
        {"data cut", Cut(planes, planes.size() - 3)},
        {"24-bit data cut", Cut(rgb, 140)},
        {"last byte missing", Cut(rgb, rgb.size() - 1)},
        {"8-bit palette cut", Cut(eight, eight.size() - 1)},
        {"8-bit palette marker wrong", with(eight, eight.size() - 769, 0x0B)},
        {"not made by a PCX writer", with(planes, 0, 0x0B)},
        {"unknown encoding", with(planes, 2, 2)},
        {"unsupported depth", with(planes, 3, 16)},
        {"two 8-bit planes", with(eight, 65, 2)},
        {"right edge before left", with(planes, 4, 10)},
        {"lines shorter than the width", with(rgb, 66, 2)},
        {"height beyond the limit", with(with(planes, 10, 0xFF), 11, 0xFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Refused(c.bytes, ImageFormat::Pcx));
    }
}

TEST(ImagingMng, ThreeFramesWithTheirDelays) {
    Picture p = Decode(MakeMng(2, 2, ThreeFrames()), ImageFormat::Mng);
    ASSERT_EQ(p.FrameCount(), 3);
    EXPECT_EQ(p.Width(), 2u);
    EXPECT_EQ(p.Height(), 2u);
    EXPECT_FALSE(p.IsIndexed());
    EXPECT_TRUE(p.AlphaValid()) << "the first frame has a transparent pixel";
    const std::vector<MngFrame> frames = ThreeFrames();
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(p.Frame(f).delay, frames[f].delayMs / 10);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(p.PixelBgra(f, i % 2, i / 2), frames[f].pixels[i]);
    }
}

TEST(ImagingMng, ALoopingAnimationIsPlayedOnce) {
    // TERM: repeat the last frame's sequence without end.
    Bytes term = {3, 0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF};
    Bytes mng = MakeMng(2, 2, ThreeFrames());
    // TERM belongs right after MHDR (8 signature bytes, 12 + 28 of MHDR).
    Bytes chunk;
    PutChunk(chunk, "TERM", term);
    mng.insert(mng.begin() + 48, chunk.begin(), chunk.end());
    Picture p = Decode(mng, ImageFormat::Mng);
    EXPECT_EQ(p.FrameCount(), 3);
}

TEST(ImagingMng, TruncatedAndCorruptFilesAreRefused) {
    const Bytes mng = MakeMng(2, 2, ThreeFrames());
    Bytes badCrc = mng;
    badCrc[40] ^= 0xFF;
    // MHDR's width 0x7F000002, with its checksum made again.
    Bytes huge = mng;
    huge[16] = 0x7F;
    uLong crc = crc32(0, huge.data() + 12, 32);
    for (int k = 0; k < 4; ++k)
        huge[44 + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"signature only", Cut(mng, 8)},
        {"cut in the first frame", Cut(mng, 90)},
        {"MHDR checksum wrong", badCrc},
        {"width beyond the limit", huge},
        {"not an MNG", MakeBmp(1, 1, 24, {}, {0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Refused(c.bytes, ImageFormat::Mng));
    }
    // An unknown critical chunk is an error too; an ancillary one is skipped.
    EXPECT_TRUE(Refused(WithChunkBeforeEnd(mng, "ZZZZ", {1, 2}), ImageFormat::Mng));
    EXPECT_EQ(Decode(WithChunkBeforeEnd(mng, "zzZz", {1, 2}), ImageFormat::Mng).FrameCount(), 3);
}

TEST(ImagingWmf, ShapesArePaintedAndTheRestIsTransparent) {
    Picture p = Decode(MakeWmf(), ImageFormat::Wmf);
    ASSERT_TRUE(p.IsValid());
    EXPECT_EQ(p.Width(), 16u);
    EXPECT_EQ(p.Height(), 12u);
    EXPECT_EQ(p.FrameCount(), 1);
    EXPECT_FALSE(p.IsIndexed());
    EXPECT_TRUE(p.AlphaValid());
    struct Probe {
        uint32_t x, y, bgra;
    } probes[] = {
        {0, 0, kRed},   {6, 4, kRed},     {4, 3, kRed},   // the rectangle (0,0)-(8,6)
        {12, 8, kBlue}, {9, 8, kBlue},    {12, 5, kBlue}, // the ellipse (8,4)-(16,12)
        {0, 11, kGreen}, {1, 9, kGreen},                  // the triangle (0,12) (6,12) (0,7)
        {15, 0, kClear}, {10, 2, kClear}, {5, 7, kClear}, {15, 11, kClear},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(p.PixelBgra(0, probe.x, probe.y), probe.bgra) << probe.x << "," << probe.y;
}

TEST(ImagingWmf, APlainMetafileTakesItsWindowsSize) {
    const Bytes placeable = MakeWmf();
    Bytes plain(placeable.begin() + 22, placeable.end());
    Picture p = Decode(plain, ImageFormat::Wmf);
    EXPECT_EQ(p.Width(), 16u);
    EXPECT_EQ(p.Height(), 12u);
    EXPECT_EQ(p.PixelBgra(0, 12, 8), kBlue);
}

TEST(ImagingWmf, FarCoordinatesAndStrayObjectsAreHarmless) {
    Bytes wmf = MakeWmf();
    Bytes extra;
    PutWmfRecord(extra, 0x02FC, {0, 0x00FF, 0x0000, 0}); // a red brush
    PutWmfRecord(extra, 0x012D, {0});                    // into slot 0, selected
    PutWmfRecord(extra, 0x041B, {32767, 32767, -32768, -32768});
    PutWmfRecord(extra, 0x0418, {32767, 32767, -32768, -32768});
    PutWmfRecord(extra, 0x012D, {9});      // no such object
    PutWmfRecord(extra, 0x01F0, {1000});   // no such object
    PutWmfRecord(extra, 0x01F0, {0});      // deleted while selected
    PutWmfRecord(extra, 0x0324, {40, 1}); // more points than the record holds
    PutWmfRecord(extra, 0x02FC, {0, 0, 0, 0});
    PutWmfRecord(extra, 0x02FC, {0, 0, 0, 0});
    PutWmfRecord(extra, 0x02FC, {0, 0, 0, 0}); // the table is full
    wmf.insert(wmf.end() - 6, extra.begin(), extra.end());
    Picture p = Decode(wmf, ImageFormat::Wmf);
    ASSERT_TRUE(p.IsValid());
    EXPECT_EQ(p.PixelBgra(0, 15, 0), kRed);
    EXPECT_FALSE(p.AlphaValid()) << "the far rectangle covers everything";
}

TEST(ImagingWmf, AMetafileThatDrawsTooMuchIsRefused) {
    // Each far rectangle covers the picture and a wide margin around it; a
    // hundred such are more than many times the picture's pixels.
    Bytes wmf = MakeWmf();
    Bytes extra;
    for (int i = 0; i < 100; ++i)
        PutWmfRecord(extra, 0x041B, {32767, 32767, -32768, -32768});
    wmf.insert(wmf.end() - 6, extra.begin(), extra.end());
    EXPECT_TRUE(Refused(wmf, ImageFormat::Wmf));
    wmf.erase(wmf.end() - 6 - 14 * 50, wmf.end() - 6);
    EXPECT_TRUE(Decode(wmf, ImageFormat::Wmf).IsValid()) << "fifty are still within the budget";
}

TEST(ImagingWmf, TruncatedAndCorruptFilesAreRefused) {
    const Bytes wmf = MakeWmf();
    auto with = [](Bytes b, size_t at, uint8_t value) {
        b[at] = value;
        return b;
    };
    Bytes noEnd = Cut(wmf, wmf.size() - 6);
    Bytes plainWithoutWindow(wmf.begin() + 22, wmf.begin() + 40);
    PutWmfRecord(plainWithoutWindow, 0x0000, {});
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"placeable header only", Cut(wmf, 22)},
        {"header cut", Cut(wmf, 30)},
        {"record cut", Cut(wmf, 50)},
        {"no end record", noEnd},
        {"record shorter than its header", with(wmf, 40, 2)},
        {"record longer than the file", with(wmf, 42, 0x10)},
        {"unknown header type", with(wmf, 22, 7)},
        {"units an inch zero", with(with(wmf, 14, 0), 15, 0)},
        {"empty bounding box", with(wmf, 10, 0)},
        {"a plain file without a window", plainWithoutWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Refused(c.bytes, ImageFormat::Wmf));
    }
}
