// The table's pictures: what the image loading registers (names, folders,
// colour keys), the tile geometry of both screens, the table styles and the
// bar-frame lists, and the lookups of button pictures and ready places.
#include "tests/table/ImagesFixture.h"

#include <cstring>

#include "engine/ImageInfo.h"
#include "table/MJGameEvents.h"

namespace imagestest {
namespace {


// Picture name, the id the game kept, its folder and its colour key.
struct PictureCase {
    std::string name;
    // The id the game kept for the picture. The test asserts it is not zero before using it.
    DWORD id;
    // Compared exactly with what FolderOf returns. The expected names are lower-case ("common",
    // "classic") although the fixture writes the folders as "Common" and "Classic".
    std::string folder;
    DWORD key;
};

// Builds the expected registrations from the ids the game kept after LoadImages. The style
// argument is the folder every styled picture should come from. Only some members of each array
// are checked, such as middle[0] and middle[3].
std::vector<PictureCase> Pictures(const MJTablePictures& p, const std::string& style) {
    std::vector<PictureCase> cases;
    // The dice names count from 1 to 12 while the array indices run from 0 to 11. The dice use a
    // different key from the other common pictures.
    for (int i = 0; i < 12; ++i)
        cases.push_back({"骰子" + std::to_string(i + 1), p.dice[i], "common", 0xff0000});
    const std::vector<PictureCase> common = {
        {"开始", p.start, "common", 0xff00ff},          {"看牌", p.askKanPai, "common", 0xff00ff},
        {"数字", p.clockDigits, "common", 0x00ff00},    {"东南西北", p.winds, "common", 0xff00ff},
        {"BUFF", p.buff, "common", 0xff00ff},           {"系统栏箭头", p.systemBarArrow, "common", 0xff00ff},
        {"托管", p.autoPlay, "common", 0xff00ff},       {"胡牌", p.hu, "common", 0xff00ff},
        {"说明板", p.note, "common", 0xff00ff},         {"手", p.hand, "common", 0xff00ff},
        {"粒子", p.particle, "common", 0xff00ff},
    };
    cases.insert(cases.end(), common.begin(), common.end());
    // These pictures follow the current style, so their folder is the style argument rather than
    // "common".
    const std::vector<PictureCase> styled = {
        {"桌面", p.tableCloth, style, 0xff00ff},        {"牌墙背面0", p.wallBack[0], style, 0xff00ff},
        {"牌墙背面1", p.wallBack[1], style, 0xff00ff},  {"牌墙正面0", p.wallFace[0], style, 0xff00ff},
        {"牌墙正面1", p.wallFace[1], style, 0xff00ff},  {"背面0", p.back[0], style, 0xff00ff},
        {"背面1", p.back[1], style, 0xff00ff},          {"正面大图", p.large, style, 0xff00ff},
        {"正面中图0", p.middle[0], style, 0xff00ff},    {"正面中图3", p.middle[3], style, 0xff00ff},
        {"侧面0", p.side[0], style, 0xff00ff},          {"侧面2", p.side[2], style, 0xff00ff},
        {"计时钟", p.clock, style, 0xff00ff},           {"钟指针", p.clockHand, style, 0xff00ff},
        {"财神", p.joker, style, 0xff00ff},             {"碰杠吃胡过", p.claimButtons, style, 0xff00ff},
        {"操作栏左", p.claimBar[0], style, 0xff00ff},   {"操作栏中", p.claimBar[1], style, 0xff00ff},
        {"操作栏右", p.claimBar[2], style, 0xff00ff},   {"系统栏左", p.systemBar[0], style, 0xff00ff},
        {"系统栏中", p.systemBar[1], style, 0xff00ff},  {"系统栏右", p.systemBar[2], style, 0xff00ff},
        {"财神正面大图", p.jokerLarge, style, 0xff00ff}, {"财神正面中图0", p.jokerMiddle[0], style, 0xff00ff},
        {"财神正面中图3", p.jokerMiddle[3], style, 0xff00ff}, {"结算", p.settlement, style, 0xff00ff},
        {"财神动画", p.jokerAnimation, style, 0xff00ff}, {"财神动画800", p.jokerAnimation800, style, 0xff00ff},
    };
    cases.insert(cases.end(), styled.begin(), styled.end());
    return cases;
}

// Returns the part of the registered path after its last slash or backslash, and an empty string
// for an unknown id. With no separator, npos + 1 wraps to 0, so the whole path comes back.
std::string FileOf(DWORD id) {
    const ResourceRecord* record = ResourceManager::GetInstance()->GetRecord(id);
    if (record == nullptr)
        return "";
    const size_t at = record->strPath.find_last_of("\\/");
    return record->strPath.substr(at + 1);
}

TEST_F(ImagesTest, LoadImagesRegistersEveryPictureByNameFolderAndKey) {
    Start();
    game.LoadImages();
    // The ids are checked against the Classic folder because no style was written to the game ini,
    // so the default style is loaded.
    for (const PictureCase& c : Pictures(game.m_pictures, "classic")) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.id, 0u);
        // Looking the picture up by name must give back the same id the game kept, so each name is
        // registered exactly once.
        EXPECT_EQ(ResourceManager::GetInstance()->FindImageIdByName(c.name.c_str()), c.id);
        EXPECT_EQ(FolderOf(c.id), c.folder);
        const ImageInfo* info = game.GetImageRecord(c.id);
        ASSERT_NE(info, nullptr);
        if (!FileOf(c.id).ends_with(".pps")) { // a ".pps" picture brings its own transparency
            EXPECT_EQ(info->dwKeyValue, c.key);
        }
    }
    // On the normal screen the 1024 versions of the large faces are picked, not the 800 ones.
    EXPECT_EQ(FileOf(game.m_pictures.large), "mj_large1024.bmp");
    EXPECT_EQ(FileOf(game.m_pictures.jokerLarge), "joker_large1024.bmp");
    EXPECT_STREQ(game.m_currentStyle, "Classic");
    // These are the values LoadImages sets with no game ini written.
    EXPECT_EQ(game.m_nRobotPace, 2);
    // A normal screen's geometry.
    const MJTileGeometry normal;
    // The default-constructed geometry has an own tile of 54 by 77. The memcmp then requires every
    // other byte to match the default too, padding included.
    EXPECT_EQ(game.m_geometry.ownWidth, 54);
    EXPECT_EQ(game.m_geometry.ownHeight, 77);
    EXPECT_EQ(std::memcmp(&game.m_geometry, &normal, sizeof(normal)), 0);
}

TEST_F(ImagesTest, SmallScreenTakesTheSmallFacesAndOwnTile) {
    Start(/*small=*/true);
    game.LoadImages();
    EXPECT_EQ(FileOf(game.m_pictures.large), "mj_large800.bmp");
    EXPECT_EQ(FileOf(game.m_pictures.jokerLarge), "joker_large800.bmp");
    // On the small screen only the own tile changes, to 42 by 60. Every other geometry field keeps
    // its default.
    MJTileGeometry expected;
    expected.ownWidth = 42;
    expected.ownHeight = 60;
    EXPECT_EQ(std::memcmp(&game.m_geometry, &expected, sizeof(expected)), 0);
}

TEST_F(ImagesTest, StyleNumberAndSettingsComeFromTheGameIni) {
    struct Case {
        // Writing a null value through WritePrivateProfileString deletes the key, so the first
        // case runs with no Default entry.
        const char* value; // [SKIN] Default, null: not written
        int style;
        const char* folder;
    };
    // "2" keeps style number 2 but loads the Classic folder, because no Style2 name has been
    // written yet. "3" and "-1" fall back to style 0.
    const Case cases[] = {
        {nullptr, 0, "Classic"}, {"1", 1, "Carton"}, {"2", 2, "Classic"}, {"3", 0, "Classic"}, {"-1", 0, "Classic"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "none");
        WriteIni("SKIN", "Default", c.value);
        game.LoadImages();
        EXPECT_EQ(game.m_nStyle, c.style);
        EXPECT_STREQ(game.m_currentStyle, c.folder);
        // The folder of a styled picture follows the loaded style, written in lower case.
        EXPECT_EQ(FolderOf(game.m_pictures.tableCloth), std::string(c.folder) == "Carton" ? "carton" : "classic");
    }
    // Style names, music and the robot.
    WriteIni("SKIN", "Style2", "Carton");
    // Once Style2 names Carton, Default 2 loads Carton. Names 0 and 1 keep Classic and Carton
    // without being written.
    WriteIni("SKIN", "Default", "2");
    WriteIni("GAMESET", "Music", "1");
    WriteIni("AI", "bn_Robot", "1");
    game.LoadImages();
    EXPECT_STREQ(game.m_styleNames[0], "Classic");
    EXPECT_STREQ(game.m_styleNames[1], "Carton");
    EXPECT_STREQ(game.m_styleNames[2], "Carton");
    EXPECT_STREQ(game.m_currentStyle, "Carton");
    EXPECT_EQ(game.m_bMusic, 1);
    EXPECT_EQ(game.m_bStartWithRobot, 1);
}

TEST_F(ImagesTest, ChangingTheStyleTwiceLeavesThreeDescriptorsPerBarList) {
    Start();
    game.LoadImages();
    game.LoadStyle("Carton");
    game.LoadStyle("Classic");
    game.LoadStyle("Carton");
    // Both lists must hold three descriptors after three style changes, so a reload replaces the
    // list rather than adding to it.
    for (const MJBarFrameList* list : {&game.m_claimBarList, &game.m_systemBarList}) {
        ASSERT_EQ(list->count, 3);
        // The list's bitmap points straight at its own descriptors.
        EXPECT_EQ(list->bitmap.images, reinterpret_cast<const DWORD*>(list->items));
        // The frame reads left cap, right cap, middle tile: Carton's caps are 14 and 16 wide.
        EXPECT_EQ(list->items[0].nWidth, 14);
        EXPECT_EQ(list->items[1].nWidth, 16);
    }
    // The claim bar is ordered left cap, right cap, then middle. Its middle is 40 wide like
    // frame0_main, while the system bar's middle is systemBar[1].
    EXPECT_EQ(game.m_claimBarList.items[0].dwResId, game.m_pictures.claimBar[0]);
    EXPECT_EQ(game.m_claimBarList.items[1].dwResId, game.m_pictures.claimBar[2]);
    EXPECT_EQ(game.m_claimBarList.items[2].dwResId, game.m_pictures.claimBar[1]);
    EXPECT_EQ(game.m_claimBarList.items[2].nWidth, 40);
    EXPECT_EQ(game.m_systemBarList.items[2].dwResId, game.m_pictures.systemBar[1]);
    EXPECT_EQ(FolderOf(game.m_pictures.claimBar[0]), "carton");
    EXPECT_STREQ(game.m_currentStyle, "Carton");
}

TEST_F(ImagesTest, ReleasingTheStyleFreesFacesToTheSystemBarOnly) {
    Start();
    game.LoadImages();
    // A copy taken before the release, so the ids that must survive can be compared.
    const MJTablePictures before = game.m_pictures;
    game.ReleaseStyleImages();
    const MJTablePictures& p = game.m_pictures;
    // Every style picture from the large faces to the system bar has its id set to zero.
    for (DWORD id : {p.large, p.middle[0], p.middle[3], p.side[2], p.clock, p.clockHand, p.joker, p.claimButtons,
                     p.claimBar[0], p.systemBar[2]})
        EXPECT_EQ(id, 0u);
    // The names are unregistered as well, so a lookup finds nothing.
    EXPECT_EQ(ResourceManager::GetInstance()->FindImageIdByName("正面大图"), 0u);
    EXPECT_EQ(ResourceManager::GetInstance()->FindImageIdByName("系统栏右"), 0u);
    // The wild-tile faces, the walls and the cloth stay.
    EXPECT_EQ(p.jokerLarge, before.jokerLarge);
    // The walls and the cloth keep their ids, and so do the wild-tile faces.
    EXPECT_EQ(p.wallBack[0], before.wallBack[0]);
    EXPECT_EQ(p.tableCloth, before.tableCloth);
    EXPECT_EQ(ResourceManager::GetInstance()->FindImageIdByName("财神正面大图"), before.jokerLarge);
}

TEST_F(ImagesTest, ButtonPicturesByEvent) {
    Start();
    game.LoadImages();
    // Claim buttons cut 40 by 40 slots from this strip at x = 0, 40, 80, 120 and 160.
    const DWORD strip = game.m_pictures.claimButtons;
    // The system bar buttons cut 30 by 30 slots from buff, starting at x = 60.
    const DWORD buff = game.m_pictures.buff;
    struct Case {
        DWORD msg;
        ImageDesc expected;
    };
    // The start and screenshot buttons, and message 0, expect an all-zero descriptor.
    const Case cases[] = {
        {kEvPengButton, {strip, 0, 0, 40, 40, 0}},      {kEvGangButton, {strip, 40, 0, 40, 40, 0}},
        {kEvChiButton, {strip, 80, 0, 40, 40, 0}},      {kEvHuButton, {strip, 120, 0, 40, 40, 0}},
        {kEvPassButton, {strip, 160, 0, 40, 40, 0}},    {kEvMusicButton, {buff, 60, 0, 30, 30, 0}},
        {kEvStyleButton, {buff, 90, 0, 30, 30, 0}},     {kEvSortButton, {buff, 120, 0, 30, 30, 0}},
        {kEvAutoPlayButton, {buff, 150, 0, 30, 30, 0}}, {kEvStartButton, {}},
        {kEvScreenshotButton, {}},                       {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        // The descriptor is pre-filled with non-zero values, so an all-zero expectation proves the
        // call cleared it rather than leaving it as it was.
        ImageDesc out{1, 2, 3, 4, 5, 6};
        game.GetButtonImage(&out, c.msg);
        EXPECT_EQ(std::memcmp(&out, &c.expected, sizeof(out)), 0);
    }
}

TEST_F(ImagesTest, ReadyIconStandsBesideEachSeatsHand) {
    Start();
    // Hand areas: 0 {40,100,140,600}, 1 {200,20,600,110}, 2 {600,100,700,600}, 3 {150,620,650,700}.
    const POINT expected[kSeats] = {{175, 350}, {400, 145}, {565, 350}, {400, 585}};
    for (int seat = 0; seat < kSeats; ++seat) {
        POINT at{};
        // Only Start is called, not LoadImages, so the place depends only on the hand areas.
        game.GetReadyIconPos(&at, seat);
        EXPECT_EQ(at.x, expected[seat].x) << seat;
        EXPECT_EQ(at.y, expected[seat].y) << seat;
    }
}

} // namespace
} // namespace imagestest
