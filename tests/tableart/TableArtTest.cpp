// The generated table art read back with the engine's own decoders: sizes,
// frames and colour keys as the table uses them, and the same bytes on every
// run. With QORV_TABLEART_PREVIEW set to a folder, every picture is also saved
// there as an enlarged PNG to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/ImageDecoder.h"
#include "engine/PpsReader.h"
#include "platform/base/Gbk.h"
#include "platform/imaging/PngWriter.h"
#include "tools/tableart/TableArt.h"
#include "tools/tableart/TableStyle.h"

namespace {

using tableart::ArtFile;

// A decoded picture; frees its record.
struct Decoded {
    ImageInfo info;
    bool ok = false;
    ~Decoded() { FreeImageInfo(&info); }
    // Blue, green, red of a pixel of frame 0 (rows of all frames stacked).
    uint32_t Rgb(int x, int y) const {
        const BYTE* p = info.pPixels + (static_cast<size_t>(y) * info.wWidth + x) * 4;
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    int Alpha(int x, int y) const { return info.pPixels[(static_cast<size_t>(y) * info.wWidth + x) * 4 + 3]; }
};

void Decode(const ArtFile& file, Decoded* out) {
    std::string ext = file.path.substr(file.path.rfind('.'));
    if (ext == ".pps")
        out->ok = ParsePpsHeader(file.bytes.data(), file.bytes.size(), &out->info) != 0;
    else
        out->ok = DecodeImageMemory(file.bytes.data(), file.bytes.size(), ext.c_str(), &out->info);
}

uint32_t KeyRgb(uint32_t colourRef) {
    return ((colourRef & 0xFF) << 16) | (colourRef & 0xFF00) | ((colourRef >> 16) & 0xFF);
}

class TableArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        s_files = new std::vector<ArtFile>(tableart::MakeTableArt(&error));
        ASSERT_FALSE(s_files->empty()) << error;
        for (const ArtFile& f : *s_files)
            (*s_byPath())[f.path] = &f;
    }
    static void TearDownTestSuite() {
        delete s_files;
        s_files = nullptr;
        s_byPath()->clear();
    }
    static std::map<std::string, const ArtFile*>* s_byPath() {
        static std::map<std::string, const ArtFile*> map;
        return &map;
    }
    static const ArtFile* Find(const std::string& path) {
        auto it = s_byPath()->find(path);
        return it == s_byPath()->end() ? nullptr : it->second;
    }
    static std::vector<ArtFile>* s_files;
};
std::vector<ArtFile>* TableArtTest::s_files = nullptr;

// What the table reads from each picture: the size of the picture (at least
// that width where frames are read past a stride) and its frame count.
struct Expected {
    const char* name;
    int width;
    int height;  // of one frame
    int frames;
    bool exactWidth = true;
};

const Expected kCommon[] = {
    {"dice1.bmp", 9 * 106, 99, 1},   {"dice12.bmp", 9 * 106, 99, 1}, {"start.bmp", 81, 30, 1},
    {"AskKanPai.bmp", 71, 25, 1},    {"clock_digit.bmp", 80, 17, 1}, {"dnxb.png", 4 * 59, 61, 1},
    {"buff.bmp", 6 * 30, 30, 1, false}, {"partical.png", 100, 20, 1, false},
    {"准备.pps", 76, 32, 1},         {"JokerObject.bmp", 102, 87, 1}, {"DuanXian.bmp", 60, 40, 1},
    {"确定.pps", 0, 0, 4},           {"开始.pps", 0, 0, 4},          {"音乐.pps", 0, 0, 4},
    {"换肤.pps", 0, 0, 4},           {"托管.pps", 0, 0, 4},          {"截图.pps", 0, 0, 4},
    {"胡图章.pps", 68, 68, 1},       {"二老庄.pps", 80, 68, 1},      {"三老庄.pps", 80, 68, 1},
    {"两.pps", 25, 20, 1}, {"数字1.pps", 14 * 10, 20, 1},  {"底框.pps", 95, 115, 1},
    {"chatleft.png", 187, 144, 1},   {"chatbottom.png", 187, 144, 1}, {"dice1.png", 6 * 40, 40, 1},
    {"dice2.png", 6 * 40, 40, 1},
};

// Per style: 47 face frames at the pose's stride, backs, sides and wall pieces.
const Expected kStyle[] = {
    {"mj_large1024.bmp", 47 * 54, 77, 1},  {"mj_large800.bmp", 47 * 42, 60, 1},
    {"joker_large1024.bmp", 47 * 54, 77, 1}, {"joker_large800.bmp", 47 * 42, 60, 1},
    {"mj_middle0.bmp", 47 * 33, 32, 1},    {"mj_middle1.bmp", 47 * 26, 36, 1},
    {"mj_middle2.bmp", 47 * 33, 32, 1},    {"mj_middle3.bmp", 47 * 26, 36, 1},
    {"joker_middle0.bmp", 47 * 33, 32, 1}, {"joker_middle3.bmp", 47 * 26, 36, 1},
    {"mj_back0.bmp", 33, 32, 1},           {"mj_back1.bmp", 26, 36, 1},
    {"mj_side0.bmp", 19, 49, 1},           {"mj_side1.bmp", 26, 37, 1},
    {"mj_side2.bmp", 19, 49, 1},           {"mj_smallback0.bmp", 23, 22, 1},
    {"mj_smallback1.bmp", 16, 27, 1},      {"mj_small0.bmp", 46 * 22 + 23, 22, 1, false},
    {"mj_small1.bmp", 46 * 17 + 16, 27, 1, false}, {"PGCHG.png", 6 * 40, 40, 1},
    {"clock.bmp", 65, 65, 1},              {"clock_hand.bmp", 56, 56, 1},
    {"结算.pps", 400, 257, 1},             {"TableCloth0.bmp", 744, 710, 1},
};

void CheckExpected(const ArtFile* file, const Expected& e) {
    ASSERT_NE(file, nullptr);
    Decoded d;
    Decode(*file, &d);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.info.wFrames, e.frames);
    if (e.width == 0)
        return;
    if (e.exactWidth) {
        EXPECT_EQ(d.info.wWidth, e.width);
    } else {
        EXPECT_GE(d.info.wWidth, e.width);
    }
    EXPECT_EQ(d.info.wHeight, e.height);
}

TEST_F(TableArtTest, PicturesHaveTheSizesAndFramesTheTableReads) {
    for (const Expected& e : kCommon) {
        SCOPED_TRACE(e.name);
        CheckExpected(Find(std::string("skins/Common/") + e.name), e);
    }
    for (const tableart::TableStyle& style : tableart::TableStyles()) {
        for (const Expected& e : kStyle) {
            SCOPED_TRACE(std::string(style.name) + "/" + e.name);
            CheckExpected(Find(std::string("skins/") + style.name + "/" + e.name), e);
        }
    }
    // The wild-tile effects are animations.
    for (const char* name : {"财神动画.pps", "财神动画800.pps"}) {
        Decoded d;
        const ArtFile* f = Find(std::string("skins/Classic/") + name);
        ASSERT_NE(f, nullptr);
        Decode(*f, &d);
        ASSERT_TRUE(d.ok);
        EXPECT_GT(d.info.wFrames, 1);
    }
}

TEST_F(TableArtTest, EveryFileDecodesWithItsKeyAroundTheDrawing) {
    std::set<std::string> names[4];
    for (const ArtFile& file : *s_files) {
        SCOPED_TRACE(file.path);
        Decoded d;
        Decode(file, &d);
        ASSERT_TRUE(d.ok);
        ASSERT_GT(d.info.wWidth, 0);
        // Pictures drawn on their key (all but the cloth and the bar pieces,
        // which fill their rectangles) show it in the top-left corner.
        bool fills = file.path.find("TableCloth") != std::string::npos ||
                     file.path.find("frame") != std::string::npos;
        if (!fills && file.colourKey != tableart::kNoColourKey) {
            EXPECT_EQ(d.Rgb(0, 0), KeyRgb(file.colourKey));
            // The table keys only pictures without a palette and a ".pps"
            // always has one; a PNG has transparency of its own: both carry
            // it in an alpha channel.
            if (file.path.ends_with(".pps") || file.path.ends_with(".png")) {
                EXPECT_EQ(d.Alpha(0, 0), 0);
                EXPECT_TRUE(d.info.dwFlags & IMG_ALPHA);
            }
        }
        size_t slash = file.path.rfind('/');
        std::string folder = file.path.substr(6, slash - 6);
        for (size_t s = 0; s < tableart::TableStyles().size(); ++s) {
            if (folder == tableart::TableStyles()[s].name)
                names[s].insert(file.path.substr(slash + 1));
        }
    }
    // Every style has the same files.
    EXPECT_EQ(names[0], names[1]);
    EXPECT_EQ(names[0], names[2]);
    EXPECT_EQ(names[0].size(), 35u);
}

TEST_F(TableArtTest, DiceAndClockDigitsUseTheirOwnKeys) {
    const ArtFile* dice = Find("skins/Common/dice7.bmp");
    const ArtFile* digits = Find("skins/Common/clock_digit.bmp");
    ASSERT_NE(dice, nullptr);
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(dice->colourKey, 0xff0000u);
    EXPECT_EQ(digits->colourKey, 0x00ff00u);
    Decoded d;
    Decode(*dice, &d);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.Rgb(0, 0), 0x0000FFu);  // pure blue behind the dice
}

TEST_F(TableArtTest, EveryFaceFrameDiffersFromTheNext) {
    for (const char* name : {"mj_large1024.bmp", "mj_middle0.bmp", "mj_middle3.bmp", "mj_small1.bmp"}) {
        SCOPED_TRACE(name);
        const ArtFile* f = Find(std::string("skins/Classic/") + name);
        ASSERT_NE(f, nullptr);
        Decoded d;
        Decode(*f, &d);
        ASSERT_TRUE(d.ok);
        int stride = d.info.wWidth / 47;
        for (int k = 0; k + 1 < 47; ++k) {
            bool differs = false;
            for (int y = 0; y < d.info.wHeight && !differs; ++y)
                for (int x = 0; x < stride && !differs; ++x)
                    differs = d.Rgb(k * stride + x, y) != d.Rgb((k + 1) * stride + x, y);
            EXPECT_TRUE(differs) << "frame " << k;
        }
    }
}

TEST_F(TableArtTest, StylesAreToldApart) {
    for (const char* name : {"mj_back0.bmp", "TableCloth0.bmp", "mj_large1024.bmp"}) {
        SCOPED_TRACE(name);
        const ArtFile* a = Find(std::string("skins/Classic/") + name);
        const ArtFile* b = Find(std::string("skins/Carton/") + name);
        const ArtFile* c = Find(std::string("skins/Jade/") + name);
        ASSERT_TRUE(a && b && c);
        EXPECT_NE(a->bytes, b->bytes);
        EXPECT_NE(a->bytes, c->bytes);
        EXPECT_NE(b->bytes, c->bytes);
    }
}

TEST_F(TableArtTest, GenerationIsReproducible) {
    std::string error;
    std::vector<ArtFile> again = tableart::MakeTableArt(&error);
    ASSERT_EQ(again.size(), s_files->size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].path, (*s_files)[i].path);
        EXPECT_TRUE(again[i].bytes == (*s_files)[i].bytes) << again[i].path;
    }
}

TEST_F(TableArtTest, WritingKeepsThePlayersGameIni) {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("qorv_tableart_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    std::string error;
    ASSERT_TRUE(tableart::WriteTableArt(folder.string() + "/", &error)) << error;
    fs::path ini = folder / tableart::kGameIniName;
    std::ifstream fresh(ini);
    std::string text((std::istreambuf_iterator<char>(fresh)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[SKIN]"), std::string::npos);
    EXPECT_NE(text.find("Style0=Classic\r\n"), std::string::npos);
    EXPECT_NE(text.find("Style1=Carton\r\n"), std::string::npos);
    EXPECT_NE(text.find("Style2=Jade\r\n"), std::string::npos);
    // A file name as the table asks for it (GBK) is found on disk.
    EXPECT_TRUE(fs::exists(folder / platform::GbkToUtf8("skins/Common/准备.pps")));

    { std::ofstream(ini) << "[SKIN]\r\nDefault=2\r\n"; }
    ASSERT_TRUE(tableart::WriteTableArt(folder.string() + "/", &error)) << error;
    std::ifstream kept(ini);
    std::string after((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, "[SKIN]\r\nDefault=2\r\n");
    fs::remove_all(folder);
}

// Not a check: writes enlarged copies of every picture for a person to look at.
TEST_F(TableArtTest, PreviewWhenAsked) {
    const char* folder = std::getenv("QORV_TABLEART_PREVIEW");
    if (folder == nullptr)
        GTEST_SKIP() << "QORV_TABLEART_PREVIEW not set";
    for (const ArtFile& file : *s_files) {
        Decoded d;
        Decode(file, &d);
        if (!d.ok)
            continue;
        // Long strips are wrapped into rows of twelve frames.
        int fullW = d.info.wWidth, fullH = d.info.wHeight * std::max<int>(1, d.info.wFrames);
        int w = fullW > 700 ? std::max(1, fullW / 47) * 12 : fullW;
        int rows = (fullW + w - 1) / w, h = fullH * rows, scale = 3;
        std::vector<uint32_t> out(static_cast<size_t>(w) * scale * h * scale, 0xFF404040u);
        for (int y = 0; y < h * scale; ++y)
            for (int x = 0; x < w * scale; ++x) {
                int sx = (y / scale / fullH) * w + x / scale, sy = (y / scale) % fullH;
                if (sx >= fullW)
                    continue;
                const BYTE* p = d.info.pPixels + (static_cast<size_t>(sy) * fullW + sx) * 4;
                out[static_cast<size_t>(y) * w * scale + x] = 0xFF000000u | (uint32_t(p[2]) << 16) |
                                                             (uint32_t(p[1]) << 8) | p[0];
            }
        std::string name = platform::GbkToUtf8(file.path.substr(6));
        for (char& c : name)
            if (c == '/')
                c = '_';
        platform::imaging::SavePng(std::string(folder) + "/" + name + ".png",
                                   reinterpret_cast<const uint8_t*>(out.data()), w * scale, h * scale,
                                   w * scale * 4, false);
    }
}

}  // namespace
