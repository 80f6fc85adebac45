#pragma once
// The table's tile places and the engine entities that draw them. Every tile
// that can appear on the table is a fixed record, drawn or not; a layout pass
// binds each shown record to a free entry of the entity pool.

#include "platform/base/Types.h"

// Record kinds (CMJGame::GetTileRecord).
constexpr int kTileKindWall = 1;
constexpr int kTileKindHand = 2;      // a tile held in the hand
constexpr int kTileKindHandMeld = 3;  // a tile of the same array that is not held
constexpr int kTileKindFlower = 4;
constexpr int kTileKindDiscard = 5;
constexpr int kTileKindLastDiscard = 6;

// Array sizes of each kind.
constexpr int kWallRecords = 168;
constexpr int kHandRecords = 32;
// Places 0-13 of a hand hold standing tiles (0 the drawn one); the layout
// walks 0-17, the melds lying from 17 down.
constexpr int kLastHandPlace = 13;
constexpr int kLayoutPlaces = 18;
constexpr int kRowRecords = 36;
constexpr int kSeats = 4;

// Entity pool: entries 1..336 are handed out, entry 0 is never used.
constexpr int kTileEntityCount = 337;
// Tile controls 1..31.
constexpr int kTileControlCount = 31;

constexpr int kBlankFace = 200; // no tile known

// One tile place: 27 words.
struct MJTILE {
    int nFace = 0;     // 0  tile id; 200 blank
    int x = 0;         // 1  position inside the area
    int y = 0;         // 2
    int faceUp = 0;    // 3  0 face down, 1 face up, 2 standing
    int pose = 0;      // 4  0-3, picks the picture
    int inHand = 0;    // 5  held in the hand, not laid down in a meld
    int raised = 0;    // 6  lifted by a click in a pick mode
    int word7 = 0;     // 7
    int shown = 0;     // 8  on the table at all
    int locked = 0;    // 9  clicks refused; drawn dimmed
    int meldState = 0; // 10 0 standing, 1 peng, 2 kong, 3 chi
    int seat = 0;      // 11 relative seat
    int word12 = 0;    // 12
    int drag = 0;      // 13 copied into the drag state
    int word14 = 0;    // 14
    int word15 = 0;    // 15
    int nObject = 0;   // 16 entity entry number, 0 none
    int depth = 0;     // 17 depth inside the layer
    int word18[9] = {}; // 18-26 the layouts' own words
};
static_assert(sizeof(MJTILE) == 27 * 4, "a tile record is 27 words");

// One entry of the entity pool: 11 words.
class Entity;
struct MJENTITY {
    Entity* entity = nullptr; // 0  the sprite the entry owns for its life
    int kind = 0;             // 1  kind of the bound record; 0 free
    int word2 = 0;            // 2
    int seat = 0;             // 3  seat of the bound record
    int index = 0;            // 4  index of the bound record
    int faceUp = 0;           // 5  copies taken at binding
    int pose = 0;             // 6
    int nFace = kBlankFace;   // 7  200 when free
    int locked = 0;           // 8
    int control = 0;          // 9  tile control number 1-31, 0 none
    int raised = 0;           // 10
};

// The frame of a tile id in every face picture: 47 frames side by side, the
// last one blank. Characters, bamboo and dots take frames 0-26, the honours
// 27-33, the flowers 34-45; the blank face, the ids 148-151 and negative ids
// (no tile) show the blank frame, any id from 152 up frame 0.
constexpr int kBlankFrame = 46;
constexpr int kFaceFrames = 47;
constexpr int TileFrameIndex(int tile) {
    if (tile == kBlankFace || tile < 0)
        return kBlankFrame;
    if (tile < 108)
        return (tile / 36) * 9 + tile % 9;
    if (tile < 136)
        return 27 + (tile - 108) % 7;
    if (tile < 144)
        return 34 + (tile - 136) % 8;
    if (tile < 148)
        return 42 + (tile - 144) % 4;
    if (tile < 152)
        return kBlankFrame;
    return 0;
}

// A tile pose's size record: three words from which each layout computes the
// drawn size (lying poses A-D: b x (a + c) or a x (b + c); standing side
// poses: c x (a + b); standing top pose: a x (b + c)).
struct MJTilePose {
    int a = 0;
    int b = 0;
    int c = 0;
};

// The tile sizes, in the order the image loading writes them. The defaults
// are a normal screen's; a small screen has a 42 x 60 own tile.
struct MJTileGeometry {
    int ownWidth = 54;        // own hand tiles, last discards, pool sprites
    int ownHeight = 77;
    int sideStep = 13;        // stacks of the walls of seats 0 and 2
    int sideTileHeight = 22;  // wall tile of seats 0 and 2, frame stride
    int topStep = 17;         // stacks of the walls of seats 1 and 3, frame stride
    int topTileWidth = 16;    // wall tile of seats 1 and 3
    int wallThickness = 10;   // a wall tile's edge
    // Poses A-D (lying tiles, by the seat they are seen from) and E-G
    // (the standing hands of seats 0, 1 and 2).
    MJTilePose poses[7] = {{21, 33, 11}, {26, 25, 11}, {21, 33, 11}, {26, 25, 11},
                           {26, 23, 19}, {26, 25, 12}, {26, 23, 19}};
    int unused = 0;
    int claimButtonWidth = 40;
    int claimButtonHeight = 40;
    int toolButtonWidth = 30;
    int toolButtonHeight = 30;
};
constexpr int kPoseA = 0, kPoseB = 1, kPoseC = 2, kPoseD = 3, kPoseE = 4, kPoseF = 5, kPoseG = 6;

// Engine image ids of the table's pictures (0: not loaded).
struct MJTablePictures {
    // The common folder.
    DWORD dice[12] = {};      // "骰子1".."骰子12"
    DWORD start = 0;          // "开始"
    DWORD askKanPai = 0;      // "看牌"
    DWORD clockDigits = 0;    // "数字"
    DWORD winds = 0;          // "东南西北"
    DWORD buff = 0;           // "BUFF"
    DWORD systemBarArrow = 0; // "系统栏箭头"
    DWORD autoPlay = 0;       // "托管"
    DWORD hu = 0;             // "胡牌"
    DWORD note = 0;           // "说明板"
    DWORD hand = 0;           // "手"
    DWORD particle = 0;       // "粒子"
    // The current table style's folder.
    DWORD tableCloth = 0;     // "桌面"
    DWORD wallBack[2] = {};   // "牌墙背面0/1": seats 0/2, 1/3
    DWORD wallFace[2] = {};   // "牌墙正面0/1"
    DWORD back[2] = {};       // "背面0/1": face-down lying tiles
    DWORD large = 0;          // "正面大图": own hand faces
    DWORD middle[4] = {};     // "正面中图0".."3": lying faces, poses A-D
    DWORD side[3] = {};       // "侧面0".."2": standing hands, poses E-G
    DWORD clock = 0;          // "计时钟"
    DWORD clockHand = 0;      // "钟指针"
    DWORD joker = 0;          // "财神"
    DWORD claimButtons = 0;   // "碰杠吃胡过"
    DWORD claimBar[3] = {};   // "操作栏左/中/右"
    DWORD systemBar[3] = {};  // "系统栏左/中/右"
    DWORD jokerLarge = 0;     // "财神正面大图"
    DWORD jokerMiddle[4] = {}; // "财神正面中图0".."3"
    DWORD settlement = 0;     // "结算"
    DWORD jokerAnimation = 0; // "财神动画"
    DWORD jokerAnimation800 = 0; // "财神动画800"
};
