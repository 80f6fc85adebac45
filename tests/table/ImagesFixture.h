#pragma once
// A real product table on the headless engine with a small set of the
// table's picture files written into the test program folder: every picture
// the image loading and the scene set-up register, in the common folder and
// in two style folders, at the sizes the scene reads from them.

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/GamePaths.h"
#include "engine/ResourceManager.h"
#include "platform/base/Gbk.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "tests/engine/TestSupport.h"
#include "tests/table/TableTestApp.h"
#include "tools/ppswriter/PpsWriter.h"
#include "tests/table/TableTestKit.h"

namespace imagestest {

using Bytes = std::vector<BYTE>;

// A 24-bit bottom-up BMP filled with one colour.
inline Bytes MakeBmp(int w, int h, DWORD colour) {
    const int stride = (w * 3 + 3) / 4 * 4;
    const DWORD size = 54 + static_cast<DWORD>(stride * h);
    Bytes b(size, 0);
    auto put32 = [&](size_t at, DWORD v) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = static_cast<BYTE>(v >> (8 * k));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<DWORD>(w));
    put32(22, static_cast<DWORD>(h));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = &b[54 + static_cast<size_t>(y * stride + x * 3)];
            p[0] = static_cast<BYTE>(colour);       // blue
            p[1] = static_cast<BYTE>(colour >> 8);  // green
            p[2] = static_cast<BYTE>(colour >> 16); // red
        }
    return b;
}

// An RGB PNG filled with one colour (0xRRGGBB).
inline Bytes MakePng(int w, int h, DWORD rgb) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    Bytes row(static_cast<size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[x * 3] = static_cast<BYTE>(rgb >> 16);
        row[x * 3 + 1] = static_cast<BYTE>(rgb >> 8);
        row[x * 3 + 2] = static_cast<BYTE>(rgb);
    }
    for (int y = 0; y < h; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A picture of frames opaque frames of w x h.
inline Bytes MakePps(int w, int h, int frames) {
    PpsPicture picture;
    picture.wWidth = static_cast<WORD>(w);
    picture.wHeight = static_cast<WORD>(h);
    for (int i = 0; i < frames; ++i) {
        PpsFrameData frame;
        frame.pixels.assign(static_cast<size_t>(w) * h * 4, 0xFF);
        picture.frames.push_back(frame);
    }
    return WritePps(picture);
}

// One picture file: its name (GBK bytes) and size; frames only for ".pps".
struct ArtFile {
    std::string name;
    int w;
    int h;
    int frames = 1;
};

// The common folder's pictures (those of the image loading and the sprites).
inline std::vector<ArtFile> CommonArt() {
    std::vector<ArtFile> art;
    for (int i = 1; i <= 12; ++i)
        art.push_back({"dice" + std::to_string(i) + ".bmp", 18, 11});
    const std::vector<ArtFile> rest = {
        {"start.bmp", 81, 30},      {"AskKanPai.bmp", 71, 25},  {"clock_digit.bmp", 80, 17},
        {"dnxb.png", 236, 61},      {"buff.bmp", 180, 30},      {"arrowhead.bmp", 12, 24},
        {"Autoplay.bmp", 64, 32},   {"hu.bmp", 8, 8},           {"note.bmp", 120, 60},
        {"hand.png", 40, 44},       {"partical.png", 100, 20},  {"准备.pps", 76, 32},
        {"JokerObject.bmp", 102, 87}, {"DuanXian.bmp", 60, 40}, {"确定.pps", 60, 24, 4},
        {"开始.pps", 80, 30, 4},    {"胡图章.pps", 68, 68},     {"二老庄.pps", 80, 68},
        {"三老庄.pps", 80, 68},     {"两.pps", 25, 20},        {"底框.pps", 95, 115},
        {"音乐.pps", 30, 30, 4},    {"换肤.pps", 30, 30, 4},    {"托管.pps", 30, 30, 4},
        {"截图.pps", 30, 30, 4},    {"托管中.pps", 90, 30},     {"chatleft.png", 8, 8},
        {"chatup.png", 8, 8},       {"chatright.png", 8, 8},    {"chatbottom.png", 8, 8},
        {"dice1.png", 8, 8},        {"dice2.png", 8, 8},        {"数字1.pps", 140, 20},
    };
    art.insert(art.end(), rest.begin(), rest.end());
    return art;
}

// A style folder's pictures; the bar-frame pieces are `capWidth` wide so
// that two styles can be told apart.
inline std::vector<ArtFile> StyleArt(int capWidth) {
    std::vector<ArtFile> art = {
        {"TableCloth0.bmp", 8, 8},   {"mj_large800.bmp", 8, 8},   {"mj_large1024.bmp", 8, 8},
        {"clock.bmp", 65, 65},       {"clock_hand.bmp", 56, 56},  {"mj_joker.bmp", 8, 8},
        {"PGCHG.png", 200, 40},      {"frame0_left.bmp", capWidth, 44}, {"frame0_main.bmp", 40, 44},
        {"frame0_right.bmp", capWidth + 2, 44}, {"frame1_left.bmp", capWidth, 34},
        {"frame1_main.bmp", 30, 34}, {"frame1_right.bmp", capWidth + 2, 34},
        {"joker_large800.bmp", 8, 8}, {"joker_large1024.bmp", 8, 8}, {"结算.pps", 16, 16},
        {"财神动画.pps", 8, 8},      {"财神动画800.pps", 8, 8},
    };
    for (const char* stem : {"mj_smallback", "mj_small", "mj_back"})
        for (int i = 0; i < 2; ++i)
            art.push_back({stem + std::to_string(i) + ".bmp", 8, 8});
    for (int i = 0; i < 4; ++i) {
        art.push_back({"mj_middle" + std::to_string(i) + ".bmp", 8, 8});
        art.push_back({"joker_middle" + std::to_string(i) + ".bmp", 8, 8});
    }
    for (int i = 0; i < 3; ++i)
        art.push_back({"mj_side" + std::to_string(i) + ".bmp", 8, 8});
    return art;
}

// The product table with the fields the tests read, the hand areas the
// tests give and the calls of the other parts noted.
class CImagesGame : public CMJGameEx {
public:
    RECT handAreas[kSeats] = {{40, 100, 140, 600}, {200, 20, 600, 110}, {600, 100, 700, 600}, {150, 620, 650, 700}};
    std::vector<std::string> calls;

    void GetHandArea(int seat, RECT* rect) override {
        *rect = seat >= 0 && seat < kSeats ? handAreas[seat] : RECT{};
    }
    // The table's centre and its score part, as a normal screen lays them.
    void GetCenterRect(RECT* rect) override { *rect = RECT{266, 295, 478, 415}; }
    void GetScoreRect(RECT* rect) override { *rect = RECT{340, 295, 478, 415}; }
    void LayoutHand(int seat) override { calls.push_back("LayoutHand " + std::to_string(seat)); }
    void OnSettlementClosed() override { calls.push_back("OnSettlementClosed"); }

    using CMJGame::kIconEntries;
    using CMJGame::m_bMusic;
    using CMJGame::m_bStartWithRobot;
    using CMJGame::m_claimBarList;
    using CMJGame::m_currentStyle;
    using CMJGame::m_iconPictures;
    using CMJGame::m_iconTable;
    using CMJGame::m_nRobotPace;
    using CMJGame::m_nStyle;
    using CMJGame::m_dwAutoPlayApply;
    using CMJGame::m_pAutoPlayPlane;
    using CMJGame::m_pAutoPlaySign;
    using CMJGame::m_pBuffPanels;
    using CMJGame::m_pChatBubblePlanes;
    using CMJGame::m_pChatTextPlanes;
    using CMJGame::m_pChiButton;
    using CMJGame::m_pClaimBar;
    using CMJGame::m_pClockDigits;
    using CMJGame::m_pClockFace;
    using CMJGame::m_pClockHand;
    using CMJGame::m_pDealerStamps;
    using CMJGame::m_pDice;
    using CMJGame::m_pDiceStrips;
    using CMJGame::m_dwDiscardEvent;
    using CMJGame::m_pDiscardSprite;
    using CMJGame::m_pGangButton;
    using CMJGame::m_pHandSparkles;
    using CMJGame::m_pHandSprite;
    using CMJGame::m_pHuButton;
    using CMJGame::m_pHuStamp;
    using CMJGame::m_pJokerFace;
    using CMJGame::m_pJokerPanel;
    using CMJGame::m_pLastDiscardFrames;
    using CMJGame::m_pLookAtCardsButton;
    using CMJGame::m_pNotePlane;
    using CMJGame::m_pOfflineIcons;
    using CMJGame::m_pOkButton;
    using CMJGame::m_pPassButton;
    using CMJGame::m_pPengButton;
    using CMJGame::m_pReadyIcons;
    using CMJGame::m_pScoreDigits;
    using CMJGame::m_pScorePlane;
    using CMJGame::m_pScreenshotButton;
    using CMJGame::m_pSettlementPlane;
    using CMJGame::m_pSilverUnit;
    using CMJGame::m_pStartButton;
    using CMJGame::m_pStartFrameButton;
    using CMJGame::m_pSystemBar;
    using CMJGame::m_pSystemBarArrow;
    using CMJGame::m_pMusicButton;
    using CMJGame::m_pSkinButton;
    using CMJGame::m_pSortButton;
    using CMJGame::m_pAutoPlayButton;
    using CMJGame::m_pMusicFrameButton;
    using CMJGame::m_pSkinFrameButton;
    using CMJGame::m_pAutoPlayFrameButton;
    using CMJGame::m_pScreenshotFrameButton;
    using CMJGame::m_pWindMarks;
    using CMJGame::m_seatIconSprites;
    using CMJGame::m_spritePictures;
    using CMJGame::m_styleNames;
    using CMJGame::m_systemBarList;
    using CMJGame::m_tileEntities;
};

// The engine started headless with the game, the pictures written, the fatal
// resource path caught (a missing picture fails the test instead of ending
// the run).
class ImagesTest : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        Fatal().clear();
        m_previousSeam = ResourceManager::SetFatalSeam({&RecordBox, &RecordExit});
        WriteArt("Common", CommonArt());
        WriteArt("Classic", StyleArt(10));
        WriteArt("Carton", StyleArt(14));
        app.game = &game;
    }
    void TearDown() override {
        if (game.IsScreenReady())
            game.Shutdown();
        if (screen != nullptr)
            ::ReleaseDC(nullptr, screen);
        ResourceManager::SetFatalSeam(m_previousSeam);
        EXPECT_TRUE(Fatal().empty()) << Fatal().front();
        ProgramFolderFixture::TearDown();
    }

    // Starts the engine on a screen of the application's size.
    void Start(bool small = false) {
        app.SetSmallScreen(small);
        screen = tabletest::AttachTableGame(game);
        game.InitScreen(screen, 744, 710);
    }
    // The scene set-up of the engine start, without the parts that belong
    // to the hand, the robot and the sound.
    void SetUpScene() {
        tabletest::BuildTableScene(game);
    }

    void WriteIni(const char* section, const char* key, const char* value) {
        ::WritePrivateProfileString(section, key, value, GetGameIniPath(app.GetShortName().c_str()).c_str());
    }

    void WriteArt(const std::string& folder, const std::vector<ArtFile>& art) {
        const std::filesystem::path dir = std::filesystem::path(Folder()) / "skins" / folder;
        std::filesystem::create_directories(dir);
        for (const ArtFile& file : art) {
            const std::string& n = file.name;
            Bytes bytes;
            if (n.ends_with(".png"))
                bytes = MakePng(file.w, file.h, 0x336699);
            else if (n.ends_with(".pps"))
                bytes = MakePps(file.w, file.h, file.frames);
            else
                bytes = MakeBmp(file.w, file.h, 0x336699);
            std::ofstream out(dir / Utf8Name(n), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }

    // The folder a picture was registered from: its path's last two parts.
    static std::string FolderOf(DWORD id) {
        const ResourceRecord* record = ResourceManager::GetInstance()->GetRecord(id);
        if (record == nullptr)
            return "";
        const std::string& path = record->strPath;
        const size_t file = path.find_last_of("\\/");
        const size_t folder = file == std::string::npos ? std::string::npos : path.find_last_of("\\/", file - 1);
        return folder == std::string::npos ? path : path.substr(folder + 1, file - folder - 1);
    }

    static std::vector<std::string>& Fatal() {
        static std::vector<std::string> texts;
        return texts;
    }

    CImagesGame game;
    CTableTestApp app;
    HDC screen = nullptr;

private:
    // Names on disk are UTF-8; the table's names are GBK.
    static std::string Utf8Name(const std::string& gbk) { return platform::GbkToUtf8(gbk); }
    static void RecordBox(const char* text) { Fatal().push_back(text); }
    static void RecordExit(int code) { Fatal().push_back("exit " + std::to_string(code)); }

    ResourceFatalSeam m_previousSeam;
};

} // namespace imagestest
