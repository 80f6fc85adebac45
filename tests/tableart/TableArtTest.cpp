// The generated table art read back with the engine's own decoders: sizes,
// frames and colour keys as the table uses them, and the same bytes on every
// run. With QORV_TABLEART_PREVIEW set to a folder, every picture is also saved
// there as an enlarged PNG to be looked at.

#include <gtest/gtest.h>

#include <cmath>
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
#include "engine/MarkupFont.h"
#include "engine/PpsReader.h"
#include "platform/base/Gbk.h"
#include "platform/imaging/PngWriter.h"
#include "tests/engine/MarkupTestSupport.h"
#include "tools/tableart/ArtFont.h"
#include "tools/tableart/TableArt.h"
#include "tools/tableart/TablePlaces.h"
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
    // out->ok stays false when there is no such file.
    static void DecodeArt(const std::string& path, Decoded* out) {
        if (const ArtFile* file = Find(path))
            Decode(*file, out);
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

// WCAG's relative luminance of a 0x00RRGGBB colour, and the contrast ratio of
// two colours (1 to 21).
double Luminance(uint32_t rgb) {
    double l = 0;
    const double weights[3] = {0.0722, 0.7152, 0.2126};  // blue, green, red
    for (int k = 0; k < 3; ++k) {
        double c = ((rgb >> (8 * k)) & 0xFF) / 255.0;
        l += weights[k] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return l;
}
double Contrast(uint32_t a, uint32_t b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The least contrast of a text colour (0x00RRGGBB) on the pixels of a box of
// the picture, where; every pixel there must be opaque.
struct LeastContrast {
    double ratio = 21;
    int x = 0;
    int y = 0;
};
LeastContrast LeastContrastIn(const Decoded& d, uint32_t text, int left, int top, int right, int bottom) {
    LeastContrast least;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            EXPECT_EQ(d.Alpha(x, y), 255) << x << "," << y;
            const double ratio = Contrast(text, d.Rgb(x, y));
            if (ratio < least.ratio)
                least = LeastContrast{ratio, x, y};
        }
    return least;
}

// As WCAG asks of normal text.
constexpr double kLeastTextContrast = 4.5;

namespace settlement = tableart::settlement;

// The lines the table writes on the settlement panel: the head's and one per
// chair row, each as its top.
std::vector<int> SettlementLineTops() {
    std::vector<int> tops(std::begin(settlement::kHeadLineTops), std::end(settlement::kHeadLineTops));
    for (int row = 0; row < settlement::kRows; ++row)
        tops.push_back(settlement::RowTop(row));
    return tops;
}

TEST_F(TableArtTest, SettlementTextReadsOnThePanelInEveryStyle) {
    for (const tableart::TableStyle& style : tableart::TableStyles()) {
        SCOPED_TRACE(style.name);
        Decoded d;
        DecodeArt(std::string("skins/") + style.name + "/结算.pps", &d);
        ASSERT_TRUE(d.ok);
        for (uint32_t colour : {settlement::kWhiteText, settlement::kHighlightText}) {
            const uint32_t text = KeyRgb(colour);
            for (int top : SettlementLineTops()) {
                const LeastContrast least =
                    LeastContrastIn(d, text, settlement::kTextLeft, top, settlement::kTextRight,
                                    top + settlement::kTextHeight);
                EXPECT_GE(least.ratio, kLeastTextContrast)
                    << "text 0x" << std::hex << text << std::dec << " on the line at y " << top
                    << ", worst at x " << least.x;
            }
        }
        // A rule between two rows: a line across the rows' box, unlike the
        // panel just above and below it.
        for (int row = 1; row < settlement::kRows; ++row) {
            const int y = settlement::RuleY(row);
            for (int x = settlement::kTextLeft; x < settlement::kTextRight; x += 16) {
                EXPECT_GT(Luminance(d.Rgb(x, y)), Luminance(d.Rgb(x, y - 1)) + 0.01) << x << "," << y;
                EXPECT_GT(Luminance(d.Rgb(x, y)), Luminance(d.Rgb(x, y + 1)) + 0.01) << x << "," << y;
            }
        }
    }
}

// The table writes a chat line in white on each seat's bubble.
TEST_F(TableArtTest, ChatTextReadsOnEveryBubble) {
    namespace bubble = tableart::chatbubble;
    for (const char* name : {"chatleft.png", "chatup.png", "chatright.png", "chatbottom.png"}) {
        SCOPED_TRACE(name);
        Decoded d;
        DecodeArt(std::string("skins/Common/") + name, &d);
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(d.info.wWidth, bubble::kWidth);
        ASSERT_EQ(d.info.wHeight, bubble::kHeight);
        const LeastContrast least =
            LeastContrastIn(d, KeyRgb(bubble::kText), bubble::kTextLeft, bubble::kTextTop, bubble::kTextRight,
                            bubble::kTextBottom);
        EXPECT_GE(least.ratio, kLeastTextContrast) << "worst at " << least.x << "," << least.y;
    }
}

TEST_F(TableArtTest, ControlBarPictureButtonsStandApartOnTheScreen) {
    namespace bar = tableart::controlbar;
    int previousRight = 0;
    const char* names[] = {"音乐.pps", "换肤.pps", "托管.pps", "截图.pps"};
    for (size_t k = 0; k < std::size(names); ++k) {
        SCOPED_TRACE(names[k]);
        Decoded d;
        DecodeArt(std::string("skins/Common/") + names[k], &d);
        ASSERT_TRUE(d.ok);
        const int left = bar::kPictureButtonXs[k] - d.info.wWidth / 2;
        EXPECT_GE(left, previousRight + 2);  // also clear of the screen's edge
        EXPECT_LE(d.info.wHeight, 2 * bar::kPictureButtonAboveBottom);
        previousRight = left + d.info.wWidth;
    }
}

// Draws the characters of the pinned Ming face (the face the client's "宋体"
// is) into the markup font's glyph cell: text drawn with it is the same on
// every machine.
class PinnedGlyphs : public MarkupGlyphSource {
public:
    int DrawGlyph(const TextStyle& style, const char* bytes, int count, DWORD* cell, int cellSize) override {
        const std::u16string text = platform::GbkToUtf16(std::string_view(bytes, static_cast<size_t>(count)));
        if (text.size() != 1)
            return 0;
        const tableart::ArtFont::Cell glyph = m_font.CharCell(text[0], style.size);
        const int rows = std::min(glyph.height, cellSize);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < std::min(glyph.width, cellSize); ++x)
                cell[y * cellSize + x] = DWORD(glyph.coverage[static_cast<size_t>(y) * glyph.width + x]) << 16;
        return rows;
    }

private:
    tableart::ArtFont m_font{tableart::kSerifFontPath};
};

// The panel as a player sees it at the end of a hand won on a discard, in
// each style: the picture, the texts the table writes at its places and
// colours (drawn by the engine's text drawer with pinned glyphs), and the
// "确定" button.
TEST_F(TableArtTest, SettlementPanelMatchesItsPictures) {
    struct Text {
        const char* text;
        int x;
        int line;  // -1..-3: the head's lines, 0-3: the chair rows
        bool highlight;
    };
    // Points and silver are centred on x 270 and 345 (6 pixels a byte).
    auto centred = [](int centre, const char* text) { return centre - 3 * static_cast<int>(std::strlen(text)); };
    const Text texts[] = {
        {"玩家20002 赢60分，600两", 18, -1, true},
        {"3老庄", 18, -3, true},
        {"平胡", 260, -3, true},
        {"清一色", 290, -3, true},
        {"玩家20001", 18, 0, false},
        {"放冲", 113, 0, false},
        {"承包", 158, 0, false},
        {"-20积分", centred(270, "-20积分"), 0, false},
        {"-200银两", centred(345, "-200银两"), 0, false},
        {"玩家10001(庄)", 18, 1, true},
        {"-20积分", centred(270, "-20积分"), 1, true},
        {"-1000000银两", centred(345, "-1000000银两"), 1, true},
        {"玩家20002", 18, 2, false},
        {"胡", 113, 2, false},
        {"反承包", 190, 2, false},
        {"60积分", centred(270, "60积分"), 2, false},
        {"600银两", centred(345, "600银两"), 2, false},
        {"玩家20003", 18, 3, false},
        {"-20积分", centred(270, "-20积分"), 3, false},
        {"-200银两", centred(345, "-200银两"), 3, false},
    };
    for (const tableart::TableStyle& style : tableart::TableStyles()) {
        SCOPED_TRACE(style.name);
        Decoded panel;
        DecodeArt(std::string("skins/") + style.name + "/结算.pps", &panel);
        ASSERT_TRUE(panel.ok);
        markup_test::Target target(panel.info.wWidth, panel.info.wHeight);
        std::memcpy(target.pixels.data(), panel.info.pPixels, target.pixels.size() * 4);

        PinnedGlyphs glyphs;
        CMarkupFont font;
        font.SetGlyphSource(&glyphs);
        font.SetFont(settlement::kTextHeight, 400, "宋体", 0, 0);
        for (const Text& t : texts) {
            font.SetColor(t.highlight ? settlement::kHighlightText : settlement::kWhiteText);
            const int y = t.line < 0 ? settlement::kHeadLineTops[-1 - t.line] : settlement::RowTop(t.line);
            font.DrawMarkupText(target.pixels.data(), target.width, target.height, t.x, y, t.text);
        }

        Decoded ok;
        DecodeArt("skins/Common/确定.pps", &ok);
        ASSERT_TRUE(ok.ok);
        const int okLeft = (target.width - ok.info.wWidth) / 2;
        const int okTop = settlement::kOkCentreY - ok.info.wHeight / 2;
        for (int y = 0; y < ok.info.wHeight; ++y)
            for (int x = 0; x < ok.info.wWidth; ++x)
                if (ok.Alpha(x, y) != 0)
                    target.pixels[static_cast<size_t>(okTop + y) * target.width + okLeft + x] = 0xFF000000u | ok.Rgb(x, y);

        markup_test::ExpectGolden(target, std::string("settlement_") + style.name + ".png");
    }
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
