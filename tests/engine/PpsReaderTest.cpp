#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/ImageInfo.h"
#include "engine/PpsReader.h"
#include "tests/engine/TestSupport.h"
#include "tools/ppswriter/PpsWriter.h"

namespace {

using Bytes = std::vector<BYTE>;

// Owns the buffers of a parsed picture.
struct Parsed {
    ImageInfo info;
    DWORD result = 0;
    explicit Parsed(const Bytes& file) { result = ParsePpsHeader(file.data(), file.size(), &info); }
    ~Parsed() { FreeImageInfo(&info); }
    Bytes Pixels() const { return Bytes(info.pPixels, info.pPixels + info.dwSize); }
};

void Put16(Bytes* file, size_t at, WORD value) {
    (*file)[at] = static_cast<BYTE>(value);
    (*file)[at + 1] = static_cast<BYTE>(value >> 8);
}
void Put32(Bytes* file, size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i)
        (*file)[at + i] = static_cast<BYTE>(value >> (8 * i));
}

using PpsReaderTest = ProgramFolderFixture;

// A file written out byte by byte: a 2 x 1 true-colour picture in mode 3 whose
// plane 1 is one short run of two pixels B=0x10, G=0x20, R=0x30.
TEST_F(PpsReaderTest, ReadsTheLayoutByteForByte) {
    Bytes file = {'p',  'p',  's',  3,                  // magic, mode
                  0x30, 0,    0,    0,                  // flags: durations, trailer
                  1,    0,    2,    0,    1,   0, 0, 0, // 1 frame of 2 x 1
                  0x34, 0x12, 0,    0,                  // key value
                  8,    0,    0,    0,                  // total decoded size
                  0,    0,    0,    0,    0,   0, 0, 0, // (not read), palette count 0
                  0,    0,    0,    0,    100, 0, 0, 0, // frame flags, duration 100
                  4,    0,    0,    0,    0,   0, 0, 0, // plane sizes 4 and 0
                  8,    0,    0,    0,                  // decoded size
                  0x08, 0x10, 0x20, 0x30,               // short run of 2
                  0x02, 0x01, 0x04, 0x03};              // trailer word 0x03040102
    Parsed p(file);
    ASSERT_EQ(p.result, 8u);
    EXPECT_EQ(p.Pixels(), (Bytes{0x10, 0x20, 0x30, 0xFF, 0x10, 0x20, 0x30, 0xFF}));
    EXPECT_EQ(p.info.wWidth, 2);
    EXPECT_EQ(p.info.wHeight, 1);
    EXPECT_EQ(p.info.wFrames, 1);
    EXPECT_EQ(p.info.dwKeyValue, 0x1234u);
    EXPECT_EQ(p.info.dwFlags, 0x30u);
    ASSERT_NE(p.info.pDurations, nullptr);
    EXPECT_EQ(p.info.pDurations[0], 100u);
    EXPECT_EQ(p.info.wTrailer[0], 0x0304);
    EXPECT_EQ(p.info.wTrailer[1], 0x0102);
    EXPECT_EQ(p.info.pPalette, nullptr);
}

// The decoded layouts each kind of frame must come back as.
struct Kind {
    const char* name;
    DWORD flags;
    WORD frameFlags;
    size_t pixelBytes;
};
const Kind kKinds[] = {
    {"true colour", IMG_TRANSPARENT, 0, 4},
    {"true colour with alpha plane", IMG_TRANSPARENT | IMG_ALPHA, PPS_FRAME_ALPHA, 4},
    {"stored palette", IMG_PALETTE | IMG_TRANSPARENT, PPS_FRAME_PALETTE, 1},
    {"stored palette with alpha", IMG_PALETTE | IMG_ALPHA, PPS_FRAME_PALETTE | PPS_FRAME_ALPHA, 2},
    {"named palette", IMG_NAMEDPALETTE, PPS_FRAME_PALETTE, 1},
    {"named palette with alpha", IMG_NAMEDPALETTE | IMG_ALPHA | IMG_TRANSPARENT,
     PPS_FRAME_PALETTE | PPS_FRAME_ALPHA, 2},
};

// 70 x 3 pixels: a row of one colour (a long run), a row of distinct values
// (a long literal) and a row of short runs and literals.
Bytes MakeFrame(size_t pixelBytes, int seed) {
    const int width = 70;
    Bytes pixels;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < width; ++x) {
            int v = y == 0 ? seed : y == 1 ? x * 3 + seed : (x / 4) * 11 + (x % 7 == 0 ? x : 0);
            for (size_t b = 0; b < pixelBytes; ++b)
                pixels.push_back(static_cast<BYTE>(v + 37 * b));
        }
    }
    return pixels;
}

PpsPicture MakePicture(const Kind& kind, int mode, WORD extraFrameFlags, DWORD extraFlags) {
    PpsPicture picture;
    picture.nMode = mode;
    picture.dwFlags = kind.flags | extraFlags;
    picture.wWidth = 70;
    picture.wHeight = 3;
    picture.dwKeyValue = 5;
    if (kind.flags & IMG_PALETTE) {
        for (int i = 0; i < 20 * 3; ++i)
            picture.palette.push_back(static_cast<BYTE>(i * 4 + 1));
    }
    picture.paletteName = "table";
    picture.wPaletteCount = 64;
    picture.dwTrailer = 0xA1B2C3D4;
    for (int f = 0; f < 2; ++f) {
        PpsFrameData frame;
        frame.wFlags = kind.frameFlags | extraFrameFlags;
        frame.dwDuration = 40 + f;
        frame.pixels = MakeFrame(kind.pixelBytes, 9 + f);
        picture.frames.push_back(frame);
    }
    return picture;
}

// What the reader must produce: the frame as given, except that a true-colour
// frame without alpha plane is opaque (mode 1 copies the frame unchanged).
Bytes Expected(const PpsPicture& picture, const Kind& kind) {
    Bytes expected;
    for (const PpsFrameData& frame : picture.frames) {
        Bytes pixels = frame.pixels;
        if (picture.nMode != 1 && kind.pixelBytes == 4 && !(frame.wFlags & PPS_FRAME_ALPHA)) {
            for (size_t i = 3; i < pixels.size(); i += 4)
                pixels[i] = 0xFF;
        }
        expected.insert(expected.end(), pixels.begin(), pixels.end());
    }
    return expected;
}

TEST_F(PpsReaderTest, RoundTripsEveryModeAndKind) {
    struct Packing {
        int mode;
        WORD frameFlags;
    } packings[] = {{1, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {6, PPS_FRAME_ZLIB}};
    for (const Kind& kind : kKinds) {
        for (const Packing& packing : packings) {
            for (DWORD extra : {0u, static_cast<DWORD>(IMG_DURATIONS | IMG_TRAILER)}) {
                SCOPED_TRACE(testing::Message() << kind.name << ", mode " << packing.mode << ", frame flags "
                                                << packing.frameFlags << ", extra flags " << extra);
                PpsPicture picture = MakePicture(kind, packing.mode, packing.frameFlags, extra);
                Parsed p(WritePps(picture));
                ASSERT_EQ(p.result, 2u * 70 * 3 * kind.pixelBytes);
                EXPECT_EQ(p.Pixels(), Expected(picture, kind));
                EXPECT_EQ(p.info.dwFlags, picture.dwFlags);
                EXPECT_EQ(p.info.wFrames, 2);
                // A shared palette has no transparent index unless flagged.
                bool noKey = (kind.flags & IMG_NAMEDPALETTE) && !(kind.flags & IMG_TRANSPARENT);
                EXPECT_EQ(p.info.dwKeyValue, noKey ? kNoKeyIndex : 5u);
                if (kind.flags & IMG_PALETTE) {
                    ASSERT_NE(p.info.pPalette, nullptr);
                    EXPECT_EQ(p.info.wPaletteCount, 20);
                    EXPECT_EQ(Bytes(p.info.pPalette, p.info.pPalette + 60), picture.palette);
                    EXPECT_EQ(p.info.pPalette[kPaletteBytes - 1], 0); // 256 entries, the rest zero
                } else if (kind.flags & IMG_NAMEDPALETTE) {
                    ASSERT_NE(p.info.pPalette, nullptr);
                    EXPECT_STREQ(reinterpret_cast<const char*>(p.info.pPalette), "table");
                    EXPECT_EQ(p.info.wPaletteCount, 64);
                } else {
                    EXPECT_EQ(p.info.pPalette, nullptr);
                }
                if (extra) {
                    ASSERT_NE(p.info.pDurations, nullptr);
                    EXPECT_EQ(p.info.pDurations[0], 40u);
                    EXPECT_EQ(p.info.pDurations[1], 41u);
                    EXPECT_EQ(p.info.wTrailer[0], 0xA1B2);
                    EXPECT_EQ(p.info.wTrailer[1], 0xC3D4);
                } else {
                    EXPECT_EQ(p.info.pDurations, nullptr);
                    EXPECT_EQ(p.info.wTrailer[0], 0);
                }
            }
        }
    }
    EXPECT_EQ(Log(), ""); // nothing to complain about
}

TEST_F(PpsReaderTest, FramesAreStackedAtTheirDecodedOffsets) {
    // Three 16 x 16 frames: frame 2 starts at byte 2048.
    PpsPicture picture;
    picture.nMode = 5;
    picture.wWidth = 16;
    picture.wHeight = 16;
    for (int f = 0; f < 3; ++f) {
        PpsFrameData frame;
        frame.pixels.assign(1024, static_cast<BYTE>(0x10 * (f + 1)));
        picture.frames.push_back(frame);
    }
    // A frame whose stated decoded size is larger than 4 x w x h still moves
    // the offset by its stated size; the bytes beyond the pixels stay zero.
    picture.frames[0].pixels.resize(1030, 0x10);
    Parsed p(WritePps(picture));
    ASSERT_EQ(p.result, 1030u + 2048);
    EXPECT_EQ(p.info.pPixels[1023], 0xFF);
    EXPECT_EQ(p.info.pPixels[1024], 0);
    EXPECT_EQ(p.info.pPixels[1029], 0);
    EXPECT_EQ(p.info.pPixels[1030], 0x20);
    EXPECT_EQ(p.info.pPixels[1030 + 1024], 0x30);
}

TEST_F(PpsReaderTest, RunLengthCommands) {
    struct Case {
        const char* name;
        WORD width;
        Bytes plane;
        Bytes expected; // B, G, R of the pixels decoded
    } cases[] = {
        // count = (1 << 6) | 0: 64 pixels.
        {"long run",
         64,
         {0x02, 0x01, 1, 2, 3},
         [] {
             Bytes b;
             for (int i = 0; i < 64; ++i)
                 b.insert(b.end(), {1, 2, 3});
             return b;
         }()},
        {"short literal", 2, {0x09, 1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {"long literal", 2, {0x03, 0x00, 7, 8, 9}, {0, 0, 0, 0, 0, 0}}, // count 0
        // A run longer than the frame stops at the frame's end.
        {"run beyond the frame", 3, {0xFC, 9, 9, 9}, {9, 9, 9, 9, 9, 9, 9, 9, 9}},
        // A literal cut off by the end of the plane is dropped.
        {"literal beyond the plane", 2, {0x05, 1, 2, 3, 0x09, 4, 5}, {1, 2, 3, 0, 0, 0}},
        {"long command without its count", 2, {0x04, 1, 1, 1, 0x02}, {1, 1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode 1 carries the run-length plane raw; patch the mode to 3.
        PpsPicture picture;
        picture.nMode = 1;
        picture.wWidth = c.width;
        picture.wHeight = 1;
        picture.frames.resize(1);
        picture.frames[0].pixels = c.plane;
        Bytes file = WritePps(picture);
        file[3] = 3;
        Put32(&file, 20, 4u * c.width);
        Put32(&file, 32 + 16, 4u * c.width);
        Parsed p(file);
        ASSERT_EQ(p.result, 4u * c.width);
        Bytes bgr;
        for (size_t i = 0; i < p.info.dwSize; i += 4)
            bgr.insert(bgr.end(), {p.info.pPixels[i], p.info.pPixels[i + 1], p.info.pPixels[i + 2]});
        EXPECT_EQ(bgr, c.expected);
    }
}

TEST(PpsWriterTest, LongRunsAndLiteralsAreSplit) {
    Bytes same(20000, 7);
    Bytes distinct;
    for (int i = 0; i < 20000; ++i)
        distinct.push_back(static_cast<BYTE>(i * 7 + i / 256));
    for (const Bytes* data : {&same, &distinct}) {
        PpsPicture picture;
        picture.nMode = 3;
        picture.dwFlags = IMG_PALETTE;
        picture.palette.assign(3, 0);
        picture.wWidth = 200;
        picture.wHeight = 100;
        picture.frames.resize(1);
        picture.frames[0].wFlags = PPS_FRAME_PALETTE;
        picture.frames[0].pixels = *data;
        Parsed p(WritePps(picture));
        ASSERT_EQ(p.result, 20000u);
        EXPECT_EQ(p.Pixels(), *data);
    }
}

TEST_F(PpsReaderTest, NamedPaletteWithoutTransparencyHasNoKey) {
    PpsPicture picture = MakePicture(kKinds[4], 3, 0, 0);
    picture.dwKeyValue = 7;
    Parsed p(WritePps(picture));
    ASSERT_NE(p.result, 0u);
    EXPECT_EQ(p.info.dwKeyValue, kNoKeyIndex);
}

TEST_F(PpsReaderTest, PalettesAreAlwaysFull) {
    // 300 entries stated and present: 256 are kept and the rest skipped.
    PpsPicture picture = MakePicture(kKinds[2], 3, 0, 0);
    picture.palette.assign(300 * 3, 0x5A);
    Parsed p(WritePps(picture));
    ASSERT_NE(p.result, 0u);
    EXPECT_EQ(p.info.wPaletteCount, 300);
    EXPECT_EQ(p.info.pPalette[kPaletteBytes - 1], 0x5A);

    // A name without its terminating zero is cut to 31 bytes.
    PpsPicture named = MakePicture(kKinds[4], 3, 0, 0);
    named.paletteName = std::string(31, 'n');
    Bytes file = WritePps(named);
    file[32 + 31] = 'n';
    Parsed q(file);
    ASSERT_NE(q.result, 0u);
    EXPECT_EQ(strlen(reinterpret_cast<const char*>(q.info.pPalette)), 31u);
}

// A true-colour 2 x 2 picture in mode 5: header 0-31, frame header 32-51,
// plane 1 from 52 on.
Bytes SmallFile(int mode = 5) {
    PpsPicture picture;
    picture.nMode = mode;
    picture.wWidth = 2;
    picture.wHeight = 2;
    picture.frames.resize(1);
    picture.frames[0].pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    return WritePps(picture);
}

TEST_F(PpsReaderTest, RefusesMalformedFiles) {
    struct Case {
        const char* name;
        Bytes file;
        const char* logged; // part of the log line
    };
    auto with = [](Bytes file, auto change) {
        change(&file);
        return file;
    };
    Bytes base = SmallFile();
    PpsPicture palettized = MakePicture(kKinds[3], 3, 0, 0);
    Bytes palettizedFile = WritePps(palettized);
    PpsPicture trailed = MakePicture(kKinds[0], 3, 0, IMG_TRAILER);
    Bytes trailedFile = WritePps(trailed);

    Case cases[] = {
        {"header cut short", Bytes(base.begin(), base.begin() + 31), "文件头不完整"},
        {"palette cut short", Bytes(palettizedFile.begin(), palettizedFile.begin() + 40), "调色板不完整"},
        {"frame header cut short", Bytes(base.begin(), base.begin() + 45), "帧头不完整"},
        {"plane cut short", Bytes(base.begin(), base.end() - 1), "第0帧数据不完整"},
        {"trailer missing", Bytes(trailedFile.begin(), trailedFile.end() - 1), "文件尾不完整"},
        {"decoded size above the cap", with(base, [](Bytes* f) { Put32(f, 20, kPpsMaxDecodedSize + 1); }),
         "不合理"},
        {"decoded size zero", with(base, [](Bytes* f) { Put32(f, 20, 0); }), "不合理"},
        {"no frames", with(base, [](Bytes* f) { Put16(f, 8, 0); }), "帧数为0"},
        {"no width", with(base, [](Bytes* f) { Put16(f, 10, 0); }), "图片尺寸为0"},
        {"both palette flags", with(palettizedFile, [](Bytes* f) { (*f)[4] |= IMG_NAMEDPALETTE; }),
         "调色板标志冲突"},
        {"palettized frame in a true-colour picture",
         with(base, [](Bytes* f) { (*f)[32] |= PPS_FRAME_PALETTE; }), "第0帧格式与图片不符"},
        {"true-colour frame in a palettized picture",
         with(palettizedFile, [](Bytes* f) { (*f)[32 + 60] &= ~PPS_FRAME_PALETTE; }), "第0帧格式与图片不符"},
        {"alpha plane the flags do not announce",
         with(palettizedFile, [](Bytes* f) { (*f)[4] &= ~IMG_ALPHA; }), "第0帧格式与图片不符"},
        {"frame beyond the buffer", with(base, [](Bytes* f) { Put32(f, 32 + 16, 17); }), "第0帧超出缓冲区"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageInfo info;
        info.dwKey = 7;
        info.wWidth = 99;
        info.dwFlags = 1;
        EXPECT_EQ(ParsePpsHeader(c.file.data(), c.file.size(), &info), 0u);
        // The record is left as it was.
        EXPECT_EQ(info.wWidth, 99);
        EXPECT_EQ(info.dwFlags, 1u);
        EXPECT_EQ(info.pPixels, nullptr);
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    }
}

TEST_F(PpsReaderTest, WrongMagicIsRefusedSilently) {
    Bytes file = SmallFile();
    file[2] = 'x';
    ImageInfo info;
    EXPECT_EQ(ParsePpsHeader(file.data(), file.size(), &info), 0u);
    EXPECT_EQ(ParsePpsHeader(file.data(), 2, &info), 0u);
    EXPECT_EQ(info.pPixels, nullptr);
    EXPECT_EQ(Log(), "");
}

TEST_F(PpsReaderTest, UndecodableFramesAreLoggedAndLeftZero) {
    struct Case {
        const char* name;
        Bytes file;
        const char* logged; // nullptr: nothing logged
    };
    Bytes badStream = SmallFile(5);
    badStream[52] ^= 0xFF; // the zlib header no longer checks
    Bytes unknownMode = SmallFile(5);
    unknownMode[3] = 9;
    Case cases[] = {
        {"damaged zlib stream", badStream, "第0帧解压失败"},
        {"unknown mode", unknownMode, "第0帧打包方式9未知"},
        {"mode 2 decodes nothing", SmallFile(2), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p(c.file);
        ASSERT_EQ(p.result, 16u);
        EXPECT_EQ(p.Pixels(), Bytes(16, 0));
        if (c.logged != nullptr) {
            EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        }
    }
    EXPECT_EQ(Log().find("打包方式2"), std::string::npos);
}

// Planes unpack into their full capacity (the frame's w x h pixels) whatever
// the frame's decoded size, and keep as many pixels as the output holds: a
// short frame keeps its first pixels in every mode, and a plane that holds
// more than the picture's size keeps what fits (a zlib plane says so).
TEST_F(PpsReaderTest, ShortFramesAndOverlongPlanesKeepWhatFits) {
    struct Packing {
        int mode;
        WORD frameFlags;
    } packings[] = {{3, 0}, {4, 0}, {5, 0}, {6, PPS_FRAME_ZLIB}};
    const size_t kPixels = 70 * 3;
    const size_t kKept = 100;
    for (const Kind& kind : kKinds) {
        for (const Packing& packing : packings) {
            SCOPED_TRACE(testing::Message() << kind.name << ", mode " << packing.mode);
            PpsPicture picture = MakePicture(kind, packing.mode, packing.frameFlags, 0);
            Bytes whole = Expected(picture, kind);
            Bytes file = WritePps(picture);
            size_t paletteBlock = (kind.flags & IMG_NAMEDPALETTE) ? 32 : (kind.flags & IMG_PALETTE) ? 60 : 0;
            size_t frame0 = 32 + paletteBlock;
            size_t pb = kind.pixelBytes;

            // Frame 0 states room for only kKept pixels.
            Bytes shortFile = file;
            Put32(&shortFile, frame0 + 16, static_cast<DWORD>(kKept * pb));
            Put32(&shortFile, 20, static_cast<DWORD>((kKept + kPixels) * pb));
            Parsed shortFrame(shortFile);
            ASSERT_EQ(shortFrame.result, (kKept + kPixels) * pb);
            Bytes expected(whole.begin(), whole.begin() + kKept * pb);
            expected.insert(expected.end(), whole.begin() + kPixels * pb, whole.end());
            EXPECT_EQ(shortFrame.Pixels(), expected);

            // The picture claims 2 rows; its planes carry 3.
            Bytes tallFile = file;
            Put16(&tallFile, 12, 2);
            Parsed tall(tallFile);
            ASSERT_EQ(tall.result, 2 * kPixels * pb);
            Bytes kept(whole.begin(), whole.begin() + 140 * pb);
            kept.resize(kPixels * pb, 0);
            EXPECT_EQ(Bytes(tall.info.pPixels, tall.info.pPixels + kPixels * pb), kept);
            bool zlibPlane = packing.mode == 5 || packing.mode == 6 ||
                             (packing.mode == 4 && (kind.frameFlags & PPS_FRAME_ALPHA));
            bool logged = Log().find("第0帧数据超出平面容量") != std::string::npos;
            EXPECT_EQ(logged, zlibPlane);
            EXPECT_EQ(Log().find("解压失败"), std::string::npos);
            std::filesystem::remove(Folder() + "Game20261210.log");
        }
    }
}

// Damaged copies of valid files of every kind and mode: each is read or
// refused, never read or written out of bounds (the sanitizers watch).
TEST_F(PpsReaderTest, SurvivesDamagedFiles) {
    std::mt19937 random(20261210);
    std::vector<Bytes> files;
    for (const Kind& kind : kKinds) {
        for (int mode : {1, 3, 4, 5, 6})
            files.push_back(WritePps(MakePicture(kind, mode, 0, IMG_DURATIONS | IMG_TRAILER)));
    }
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes file = files[random() % files.size()];
        int changes = 1 + random() % 4;
        for (int i = 0; i < changes; ++i)
            file[random() % file.size()] = static_cast<BYTE>(random());
        if (random() % 4 == 0)
            file.resize(random() % file.size());
        Parsed p(file);
        accepted += p.result != 0;
    }
    EXPECT_GT(accepted, 0);
}

TEST(ImageInfoTest, FrameRowsWrapBothWays) {
    ImageInfo info;
    info.wHeight = 32;
    info.wFrames = 3;
    EXPECT_EQ(FrameSourceY(info, 0), 0);
    EXPECT_EQ(FrameSourceY(info, 4), 32);
    EXPECT_EQ(FrameSourceY(info, -1), 64);
    EXPECT_EQ(FrameSourceY(info, -6), 0);
    info.wFrames = 0;
    EXPECT_EQ(FrameSourceY(info, 5), 0);
}

} // namespace
