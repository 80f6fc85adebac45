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

// An endless loop of nothing (a frame without an image, or no frame at
// all): nothing ever waits on the timer, so the play must end by itself
// (before, it never did), with at most the background as its one frame.
TEST(ImagingMng, AnEndlessLoopOfNothingEnds) {
    for (const bool withFrame : {true, false}) {
        SCOPED_TRACE(withFrame ? "a frame without an image" : "no frame");
        Bytes mng = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        Bytes mhdr;
        for (uint32_t word : {2u, 2u, 1000u, 0u, 3u, 0u, 0u}) // size, ticks, layers, frames, time, simplicity
            PutBig32(mhdr, word);
        PutChunk(mng, "MHDR", mhdr);
        PutChunk(mng, "TERM", {3, 0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF});
        if (withFrame) {
            Bytes fram = {1, 0, 2, 0, 0, 0};
            PutBig32(fram, 100);
            PutChunk(mng, "FRAM", fram);
        }
        PutChunk(mng, "MEND", {});
        Picture p;
        std::string error;
        if (p.Decode(mng.data(), mng.size(), ImageFormat::Mng, &error)) {
            EXPECT_EQ(p.FrameCount(), 1);
        }
    }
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

TEST(ImagingWmf, FarCoordinatesAndADeletedSelectedBrushAreHarmless) {
    Bytes wmf = MakeWmf();
    Bytes extra;
    PutWmfRecord(extra, 0x02FC, {0, 0x00FF, 0x0000, 0}); // a red brush
    PutWmfRecord(extra, 0x012D, {0});                    // into slot 0, selected
    PutWmfRecord(extra, 0x041B, {32767, 32767, -32768, -32768});
    PutWmfRecord(extra, 0x0418, {32767, 32767, -32768, -32768});
    PutWmfRecord(extra, 0x01F0, {0}); // deleted while selected
    PutWmfRecord(extra, 0x041B, {2, 2, 0, 0});
    wmf.insert(wmf.end() - 6, extra.begin(), extra.end());
    Picture p = Decode(wmf, ImageFormat::Wmf);
    ASSERT_TRUE(p.IsValid());
    EXPECT_EQ(p.PixelBgra(0, 15, 0), kRed);
    EXPECT_FALSE(p.AlphaValid()) << "the far rectangle covers everything";
}

// The bytes of a record's parameters as its 16-bit words.
std::vector<int> WmfWords(Bytes bytes) {
    if (bytes.size() % 2)
        bytes.push_back(0);
    std::vector<int> words;
    for (size_t i = 0; i < bytes.size(); i += 2)
        words.push_back(bytes[i] | (bytes[i + 1] << 8));
    return words;
}

// A metafile of 40 x 24 units that writes "Hi" in red at (4,2), in bold
// Helvetica of this height.
Bytes MakeTextWmf(int fontHeight) {
    Bytes logFont; // height, width, escapement, orientation, weight; italic .. pitch; face
    for (int v : {-fontHeight, 0, 0, 0, 700})
        Put16(logFont, static_cast<uint32_t>(v) & 0xFFFF);
    logFont.insert(logFont.end(), 8, 0);
    for (char c : std::string("Helvetica"))
        logFont.push_back(static_cast<uint8_t>(c));
    logFont.push_back(0);
    Bytes records;
    PutWmfRecord(records, 0x020B, {0, 0});
    PutWmfRecord(records, 0x020C, {24, 40});
    PutWmfRecord(records, 0x02FB, WmfWords(logFont)); // CreateFontIndirect
    PutWmfRecord(records, 0x012D, {0});
    PutWmfRecord(records, 0x0209, {0x00FF, 0x0000}); // SetTextColor: red
    PutWmfRecord(records, 0x0102, {1});              // SetBkMode: transparent
    PutWmfRecord(records, 0x0521, {2, 'H' | ('i' << 8), 2, 4}); // TextOut "Hi" at (4,2)
    PutWmfRecord(records, 0x0000, {});
    return MakePlaceableWmf(40, 24, 1, records);
}

TEST(ImagingWmf, TextIsDrawnInItsColour) {
    Picture p = Decode(MakeTextWmf(20), ImageFormat::Wmf);
    ASSERT_TRUE(p.IsValid());
    ASSERT_TRUE(p.AlphaValid());
    // The glyphs' shapes depend on the font; their place and colour do not.
    int inked = 0;
    for (uint32_t y = 0; y < p.Height(); ++y) {
        for (uint32_t x = 0; x < p.Width(); ++x) {
            const uint32_t bgra = p.PixelBgra(0, x, y);
            if (bgra == kClear)
                continue;
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(bgra >> 16 & 0xFF, 0xFFu) << "red ink only";
            EXPECT_GE(x, 4u);
            EXPECT_GE(y, 2u);
            EXPECT_LT(x, 30u);
            inked += bgra == kRed;
        }
    }
    EXPECT_GE(inked, 30) << "the letters' strokes are solid red";

    // Letters far taller than the picture are left out; the picture stays.
    Picture tall = Decode(MakeTextWmf(2000), ImageFormat::Wmf);
    ASSERT_TRUE(tall.IsValid());
    for (uint32_t y = 0; y < tall.Height(); ++y)
        for (uint32_t x = 0; x < tall.Width(); ++x)
            ASSERT_EQ(tall.PixelBgra(0, x, y), kClear) << x << "," << y;
}

// A metafile of 16 x 16 units whose one record stretches a 2 x 2 24-bit DIB
// over (4,4)-(12,12): bottom row red, green; top row blue, white. Its header
// may claim another size, or be of another length.
Bytes MakeStretchDibWmf(uint32_t claimedWidth = 2, uint32_t claimedHeight = 2, uint32_t headerBytes = 40) {
    Bytes dib;
    for (uint32_t v : {headerBytes, claimedWidth, claimedHeight})
        Put32(dib, v);
    Put16(dib, 1);
    Put16(dib, 24);
    dib.insert(dib.end(), 24, 0);
    for (uint8_t v : {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0})
        dib.push_back(v);
    std::vector<int> params = {0x0020, 0x00CC, 0, 2, 2, 0, 0, 8, 8, 4, 4}; // SRCCOPY, colours, source, target
    for (int w : WmfWords(dib))
        params.push_back(w);
    Bytes records;
    PutWmfRecord(records, 0x020B, {0, 0});
    PutWmfRecord(records, 0x020C, {16, 16});
    PutWmfRecord(records, 0x0F43, params); // StretchDIB
    PutWmfRecord(records, 0x0000, {});
    return MakePlaceableWmf(16, 16, 0, records);
}

TEST(ImagingWmf, ABitmapIsDrawnWhereItsRecordPutsIt) {
    Picture p = Decode(MakeStretchDibWmf(), ImageFormat::Wmf);
    ASSERT_TRUE(p.IsValid());
    struct Probe {
        uint32_t x, y, bgra;
    } probes[] = {
        {4, 4, kBlue}, {12, 4, Opaque(0xFFFFFF)}, {4, 12, kRed}, {12, 12, kGreen},
        {3, 4, kClear}, {13, 12, kClear}, {8, 3, kClear}, {8, 13, kClear}, {0, 0, kClear},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(p.PixelBgra(0, probe.x, probe.y), probe.bgra) << probe.x << "," << probe.y;

    // A header that claims more pixels than the bitmap's bytes can hold, or
    // of a length no bitmap header has, loses the bitmap, not the picture.
    struct Claim {
        uint32_t width, height, headerBytes;
    } claims[] = {{40000, 40000, 40}, {2, 1u << 20, 40}, {0, 2, 40}, {2, 2, 8}, {2, 2, 2}};
    for (const Claim& c : claims) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", header " << c.headerBytes);
        Picture lost = Decode(MakeStretchDibWmf(c.width, c.height, c.headerBytes), ImageFormat::Wmf);
        ASSERT_TRUE(lost.IsValid());
        EXPECT_EQ(lost.PixelBgra(0, 4, 4), kClear);
    }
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

TEST(ImagingWmf, RecordsThatReachForWhatIsNotThereAreRefused) {
    auto withRecord = [](uint16_t function, const std::vector<int>& params, int count = 1) {
        Bytes wmf = MakeWmf();
        Bytes extra;
        for (int i = 0; i < count; ++i)
            PutWmfRecord(extra, function, params);
        wmf.insert(wmf.end() - 6, extra.begin(), extra.end());
        return wmf;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"selects an object that does not exist", withRecord(0x012D, {9})},
        {"deletes an object that does not exist", withRecord(0x01F0, {1000})},
        {"a polygon of more points than its record holds", withRecord(0x0324, {40, 1})},
        {"more objects than the header's table", withRecord(0x02FC, {0, 0, 0, 0}, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Refused(c.bytes, ImageFormat::Wmf));
    }
}
