// The discard rows, the flower rows and the wall counts: the records of the
// tiles each seat has discarded or exposed as flowers, where they lie, the
// layouts that draw them, and how the wall is shared between the seats.
#include "table/MJGame.h"

#include <algorithm>
#include <cstring>

#include "client/GameApp.h"
#include "engine/EngineLog.h"
#include "rules/RuleHelpers.h"
#include "table/MJGameInfo.h"
#include "table/TableState.h"

namespace {

// Places of the discard rows: rows 1 and 2 of ten side by side, row 3 of
// nine on top of them, row 4 of seven on top of row 3.
constexpr int kRowFirst[4] = {0, 10, 20, 29};
constexpr int kRowEnd[4] = {10, 20, 29, 36};
constexpr int kDiscardDepths[4] = {100, 110, 200, 300};
// A seat's flower row holds eight flowers.
constexpr int kFlowerPlaces = 8;
constexpr int kFlowerDepth = 1000;
// Discard areas: room left between the rows and the wall, and the rows' size.
constexpr int kDiscardGapSmall = 2;
constexpr int kDiscardGapNormal = 10;
constexpr int kSideRowsTopSmall = 22;  // below the left wall's top (above the right wall's bottom)
constexpr int kSideRowsTopNormal = 30;
constexpr int kThreeChairRowsEnd = 10; // the side rows end this far before the wall's end

// Restore block words (32-bit, little-endian): discards and their counts,
// flowers and their counts, by chair. The flower words run on past the
// block's own 1008 words into the state area.
constexpr int kRestoreDiscards = 860;
constexpr int kRestoreDiscardCounts = 1004;
constexpr int kRestoreFlowers = 1008;
constexpr int kRestoreFlowerCounts = 1152;
constexpr int kRestoreWords = static_cast<int>(
    (tablestate::kStartFlowerCountsOffset - tablestate::kSpareOffset) / 4 + tablestate::kStartFlowerCountsWords);

bool IsSmallScreen() {
    CGameApp* app = CGameApp::GetApp();
    return app != nullptr && app->IsSmallScreen();
}

int OwnChair() {
    CGameApp* app = CGameApp::GetApp();
    return app != nullptr ? app->GetChairNo() : 0;
}

bool IsSeat(int seat) {
    return seat >= 0 && seat < kSeats;
}

int RestoreWord(const BYTE* block, int word) {
    if (word < 0 || word >= kRestoreWords)
        return -1;
    uint32_t value = 0;
    std::memcpy(&value, block + 4 * word, 4);
    return static_cast<int>(value);
}

} // namespace

// ---- Wall counts.

int CMJGameScene::GetWallTileCount() {
    return std::clamp(GetTileTotal(), 0, kWallRecords);
}

void CMJGameScene::CountWallStacks(int* counts) {
    if (counts == nullptr)
        return;
    const int k = m_seatModel.m_nSecondCount;
    if (k != 3 && k != 4)
        return;
    const int n = GetWallTileCount();
    const int q = n / (2 * k);
    const int r = n % (2 * k);
    // Stacks left over go to the sides in this order.
    static constexpr int kExtraFour[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}};
    static constexpr int kExtraThree[3][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 1}};
    if (r % 2 != 0)
        return;
    const int* extra = k == 4 ? kExtraFour[r / 2] : kExtraThree[r / 2];
    for (int side = 0; side < kSeats; ++side)
        counts[side] = (k == 3 && side == 2) ? 0 : q + extra[side];
}

void CMJGameScene::GetWallSide(int seat, bool four, int* stacks, int* offset) {
    *stacks = 0;
    *offset = 0;
    if (!IsSeat(seat))
        return;
    int c[kSeats] = {};
    CountWallStacks(c);
    const int own = OwnChair();
    if (four) {
        const int side = ((own + seat) % kSeats + kSeats) % kSeats;
        *stacks = c[side];
        for (int i = 0; i < side; ++i)
            *offset += 2 * c[i];
        return;
    }
    // Three chairs: the empty seat 1 faces side 2 (no stacks); the other
    // sides follow the own chair. Each entry: side, and the sides before it.
    struct Side {
        int side;
        int before; // sides counted into the offset: 0 none, 1 side 0, 2 sides 0 and 1
    };
    static constexpr Side kThree[3][4] = {
        {{0, 0}, {2, 0}, {1, 1}, {3, 2}},
        {{1, 1}, {2, 0}, {3, 2}, {0, 0}},
        {{3, 2}, {2, 0}, {0, 0}, {1, 1}},
    };
    if (own < 0 || own > 2) {
        *stacks = c[2];
        return;
    }
    const Side& s = kThree[own][seat];
    *stacks = c[s.side];
    for (int i = 0; i < s.before; ++i)
        *offset += 2 * c[i];
}

void CMJGame::GetWallStacksPerSide(int* counts) { CountWallStacks(counts); }

int CMJGameScene::GetSeatWallStacks(int seat) {
    int stacks = 0;
    int offset = 0;
    GetWallSide(seat, m_seatModel.m_nChairCount == 4, &stacks, &offset);
    return stacks;
}

int CMJGame::GetSeatWallOffset(int seat) {
    int stacks = 0;
    int offset = 0;
    GetWallSide(seat, m_seatModel.m_nSecondCount == 4, &stacks, &offset);
    return offset;
}

BOOL CMJGame::IsWallFaceUpTileOfTheGame(DWORD code) {
    CMJGameInfo* info = GetGameInfo();
    return info == nullptr || !info->HasStartField36() || IsPayloadTile(info->GetStartField36(), code, FALSE);
}

void CMJGameScene::ApplyWallStartState() {
    CMJGameInfo* info = GetGameInfo();
    if (info == nullptr)
        return;
    const int count = GetWallTileCount();
    if (count <= 0)
        return;
    const int front = info->GetStartField32();
    const int back = info->GetStartField33();
    // The tile lying face up in the wall. The hand start and the restore
    // refuse a record whose tile is outside the game's set, but the deal of
    // an earlier hand start may still be due when such a record arrives:
    // that tile is not laid either.
    if (info->HasStartField36()) {
        const int face = info->GetStartField36();
        MJTILE* record = GetTileRecord(kTileKindWall, 0, back);
        if (record == nullptr || back >= count) {
            WriteLog("牌墙状态错误，翻开的牌位置越界:%d", back);
        } else if (!IsGameTile(face)) {
            WriteLog("牌墙状态错误，翻开的牌错误:%d", face);
        } else {
            record->faceUp = 1;
            record->nFace = face;
        }
    }
    // The tiles drawn from the back end, stepping over the face-up tile; at
    // most the whole wall.
    const int backDraws = std::min(info->GetStartField37(), count);
    int a = 0;
    while (a < backDraws) {
        int skipped = 0;
        const int p = mj::NextBackWallPos(front, back, count, &a, &skipped);
        MJTILE* record = GetTileRecord(kTileKindWall, 0, p);
        if (record == nullptr || p >= count)
            break;
        record->shown = 0;
    }
    // The tiles drawn from the front, up to where the front draws stop.
    const int stop = info->GetStartField38();
    for (int k = 0; k < count; ++k) {
        const int p = static_cast<int>(((static_cast<long long>(front) + k) % count + count) % count);
        if (p == stop)
            break;
        GetTileRecord(kTileKindWall, 0, p)->shown = 0;
    }
}

// ---- Discard rows.

void CMJGame::InitDiscardRows() {
    const int along = m_geometry.poses[kPoseA].a; // 21: a side seat's tile along its row
    const int across = m_geometry.poses[kPoseA].b; // 33: a side seat's row width
    const int step = m_geometry.poses[kPoseB].a;   // 26: a top or own seat's tile along its row
    const int deep = m_geometry.poses[kPoseB].b;   // 25: a top or own seat's row depth
    const int halfAcross = across / 2;             // 16: an upper layer lies over a joint
    const int halfStep = step / 2;                 // 13
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int row = 0; row < 4; ++row) {
            for (int place = kRowFirst[row]; place < kRowEnd[row]; ++place) {
                const int i = place - kRowFirst[row];
                MJTILE& r = m_discardTiles[seat][place];
                r = MJTILE{};
                r.seat = seat;
                r.faceUp = 1;
                const int base = kDiscardDepths[row];
                switch (seat) {
                case 0:
                    r.x = row == 0 ? across : row == 1 ? 0 : halfAcross;
                    r.y = row < 2 ? along * i : row == 2 ? along * i + 6 : along * (i + 1) - 4;
                    r.depth = row < 3 ? base + i : base;
                    break;
                case 1:
                    r.x = row < 2 ? step * (9 - i) : row == 2 ? step * (9 - i) - halfStep : step * (8 - i);
                    r.y = row == 0 ? deep : row == 2 ? 8 : 0;
                    r.depth = row == 0 ? 100 - i : row == 1 ? 90 - i : base;
                    break;
                case 2:
                    r.x = row == 1 ? across : row >= 2 ? halfAcross : 0;
                    r.y = row < 2 ? along * (9 - i) : row == 2 ? along * (8 - i) + 4 : along * (7 - i) + 4;
                    r.depth = row == 0 ? 100 - i : row == 1 ? 90 - i : row == 2 ? 200 - i : base;
                    break;
                default:
                    r.x = row < 2 ? step * i : row == 2 ? step * i + halfStep : step * (i + 1);
                    r.y = row == 1 ? deep : row == 2 ? 8 : 0;
                    r.depth = row < 2 ? base + i : base;
                    break;
                }
            }
        }
    }
}

void CMJGame::GetDiscardArea(int seat, RECT* rect) {
    if (rect == nullptr)
        return;
    *rect = RECT{};
    if (!IsSeat(seat))
        return;
    RECT wall{};
    GetWallArea(seat, &wall);
    const bool small = IsSmallScreen();
    const int m = small ? kDiscardGapSmall : kDiscardGapNormal;
    const bool four = m_seatModel.m_nSecondCount == 4;
    const int along = m_geometry.poses[kPoseA].a;
    const int across = m_geometry.poses[kPoseA].b;
    const int step = m_geometry.poses[kPoseB].a;
    const int deep = m_geometry.poses[kPoseB].b;
    const int lift = m_geometry.poses[kPoseA].c; // the upper layers stand this much higher
    const int sideWidth = 2 * across;            // 66
    const int sideLength = 10 * along + lift;    // 221
    const int rowLength = 10 * step;             // 260
    const int rowDepth = 2 * deep + lift;        // 61
    const int inset = small ? kSideRowsTopSmall : kSideRowsTopNormal;
    switch (seat) {
    case 0:
        rect->right = wall.left - m;
        rect->left = rect->right - sideWidth;
        if (four) {
            rect->top = wall.top + inset;
            rect->bottom = rect->top + sideLength;
        } else {
            rect->bottom = wall.bottom - kThreeChairRowsEnd;
            rect->top = rect->bottom - sideLength;
        }
        break;
    case 1:
        rect->right = wall.right - m;
        rect->left = rect->right - rowLength;
        rect->bottom = wall.top - m;
        rect->top = rect->bottom - rowDepth;
        break;
    case 2:
        rect->left = wall.right + m;
        rect->right = rect->left + sideWidth;
        rect->bottom = four ? wall.bottom - inset : wall.bottom - kThreeChairRowsEnd;
        rect->top = rect->bottom - sideLength;
        break;
    default:
        rect->left = four ? wall.left + m : wall.left + (wall.right - wall.left) / 2 - rowLength / 2;
        rect->right = rect->left + rowLength;
        rect->top = wall.bottom + m;
        rect->bottom = rect->top + rowDepth;
        break;
    }
}

void CMJGame::AddDiscard(int seat, int tile) {
    if (!IsSeat(seat))
        return;
    for (MJTILE& record : m_discardTiles[seat]) {
        if (record.shown)
            continue;
        record.shown = 1;
        record.nFace = tile;
        record.faceUp = m_lastDiscards[seat].faceUp; // a face-down discard stays face down
        return;
    }
}

int CMJGameScene::GetLastDiscardIndex(int seat) {
    for (int place = kRowRecords - 1; place >= 0; --place) {
        const MJTILE* record = GetTileRecord(kTileKindDiscard, seat, place);
        if (record == nullptr)
            return -1;
        if (record->shown)
            return place;
    }
    return -1;
}

void CMJGameScene::SetDiscardRowsShown(int value) {
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int place = 0; place < kRowRecords; ++place) {
            if (MJTILE* record = GetTileRecord(kTileKindDiscard, seat, place))
                record->shown = value;
        }
    }
}

void CMJGame::GetRowTileSize(int seat, int* w, int* h) {
    if (seat == 0 || seat == 2) {
        const MJTilePose& pose = m_geometry.poses[seat == 0 ? kPoseA : kPoseC];
        *w = pose.b;
        *h = pose.a + pose.c;
    } else {
        const MJTilePose& pose = m_geometry.poses[seat == 1 ? kPoseB : kPoseD];
        *w = pose.a;
        *h = pose.b + pose.c;
    }
}

void CMJGame::LayoutDiscardRows(int seat) {
    if (!IsSeat(seat))
        return;
    SyncTileEntities();
    RECT area{};
    GetDiscardArea(seat, &area);
    int w = 0;
    int h = 0;
    GetRowTileSize(seat, &w, &h);
    for (int place = 0; place < kRowRecords; ++place) {
        const MJTILE& record = m_discardTiles[seat][place];
        if (!record.shown || record.nObject != 0)
            continue;
        DWORD picture = m_pictures.back[seat % 2];
        int srcX = 0;
        if (record.faceUp != 0) {
            picture = IsJoker(record.nFace) ? m_pictures.jokerMiddle[seat] : m_pictures.middle[seat];
            srcX = GetTilePicture(record.nFace) * w;
        }
        BindAndPlaceTile(kTileKindDiscard, seat, place, picture, srcX, w, h, area);
    }
}

// A chair's list of the restore block into a seat's row: at most `limit`
// entries, a -1 ends it early. Answers nothing; a count or a chair out of
// range is logged and skipped.
namespace {

template <typename Game>
void RestoreRow(Game& game, MJTILE (*rows)[kRowRecords], int countWord, int listWord, int limit, const char* what) {
    CMJGameInfo* info = game.GetGameInfo();
    const BYTE* block = info != nullptr ? info->GetSpareBlock() : nullptr;
    if (block == nullptr)
        return;
    const int chairs = std::min(game.m_seatModel.m_nChairCount, kSeats);
    for (int chair = 0; chair < chairs; ++chair) {
        const int seat = game.GetRelativeSeat(chair);
        if (!IsSeat(seat)) {
            WriteLog("%s恢复错误，椅子没有座位:%d", what, chair);
            continue;
        }
        const int n = std::clamp(RestoreWord(block, countWord + chair), 0, limit);
        for (int j = 0; j < n; ++j) {
            const int tile = RestoreWord(block, listWord + kRowRecords * chair + j);
            if (tile == -1)
                break;
            rows[seat][j].shown = 1;
            rows[seat][j].nFace = tile;
        }
    }
}

} // namespace

BOOL CMJGame::AreRowListTilesOfTheGame(BOOL flowers, DWORD code) {
    CMJGameInfo* info = GetGameInfo();
    const BYTE* block = info != nullptr ? info->GetSpareBlock() : nullptr;
    if (block == nullptr)
        return TRUE;
    const int countWord = flowers ? kRestoreFlowerCounts : kRestoreDiscardCounts;
    const int listWord = flowers ? kRestoreFlowers : kRestoreDiscards;
    const int limit = flowers ? kFlowerPlaces : kRowRecords;
    // The entries RestoreRow lays: up to the count, a -1 ends a list.
    const int chairs = std::min(m_seatModel.m_nChairCount, kSeats);
    for (int chair = 0; chair < chairs; ++chair) {
        const int n = std::clamp(RestoreWord(block, countWord + chair), 0, limit);
        for (int j = 0; j < n; ++j) {
            const int tile = RestoreWord(block, listWord + kRowRecords * chair + j);
            if (tile == -1)
                break;
            if (!IsPayloadTile(tile, code, FALSE))
                return FALSE;
        }
    }
    return TRUE;
}

void CMJGame::RestoreDiscardRows() {
    RestoreRow(*this, m_discardTiles, kRestoreDiscardCounts, kRestoreDiscards, kRowRecords, "弃牌");
}

// ---- Flower rows.

void CMJGame::InitFlowerRows() {
    const int along = m_geometry.poses[kPoseA].a;
    const int step = m_geometry.poses[kPoseB].a;
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int place = 0; place < kRowRecords; ++place)
            m_flowerTiles[seat][place] = MJTILE{};
        for (int j = 0; j < kFlowerPlaces; ++j) {
            MJTILE& r = m_flowerTiles[seat][j];
            r.seat = seat;
            const int last = kFlowerPlaces - 1;
            switch (seat) {
            case 0: r.y = along * j; r.depth = kFlowerDepth + j; break;
            case 1: r.x = step * (last - j); r.depth = kFlowerDepth - j; break;
            case 2: r.y = along * (last - j); r.depth = kFlowerDepth - j; break;
            default: r.x = step * j; r.depth = kFlowerDepth + j; break;
            }
        }
    }
}

void CMJGame::GetFlowerArea(int seat, RECT* rect) {
    if (rect == nullptr)
        return;
    *rect = RECT{};
    if (!IsSeat(seat))
        return;
    RECT hand{};
    GetHandArea(seat, &hand);
    const bool small = IsSmallScreen();
    const int along = m_geometry.poses[kPoseA].a;
    const int across = m_geometry.poses[kPoseA].b;
    const int lift = m_geometry.poses[kPoseA].c;
    const int step = m_geometry.poses[kPoseB].a;
    const int high = m_geometry.poses[kPoseB].b + m_geometry.poses[kPoseB].c; // 36
    const int sideLength = along * kFlowerPlaces + lift;
    const int rowLength = step * kFlowerPlaces;
    RECT d{};
    switch (seat) {
    case 0:
        rect->left = hand.right;
        rect->right = rect->left + across;
        rect->top = hand.top;
        if (small) {
            GetDiscardArea(1, &d);
            rect->top = m_seatModel.m_nSecondCount == 4 ? d.top : hand.top + along;
        }
        rect->bottom = rect->top + sideLength;
        break;
    case 1:
        rect->right = hand.right;
        if (small) {
            GetDiscardArea(2, &d);
            rect->right = d.right;
        }
        rect->left = rect->right - rowLength;
        rect->top = hand.bottom;
        rect->bottom = rect->top + high;
        break;
    case 2:
        rect->right = hand.left;
        rect->left = rect->right - across;
        rect->bottom = hand.bottom;
        if (small) {
            GetDiscardArea(3, &d);
            rect->bottom = d.bottom;
        }
        rect->top = rect->bottom - sideLength;
        break;
    default:
        rect->left = hand.left;
        if (small) {
            GetDiscardArea(0, &d);
            rect->left = d.left;
        }
        rect->right = rect->left + rowLength;
        rect->bottom = hand.top;
        rect->top = rect->bottom - high;
        break;
    }
}

void CMJGameScene::AddFlower(int seat, int tile) {
    for (int place = 0; place < kFlowerPlaces; ++place) {
        MJTILE* record = GetTileRecord(kTileKindFlower, seat, place);
        if (record == nullptr)
            return;
        if (record->shown)
            continue;
        record->shown = 1;
        record->nFace = tile;
        return;
    }
}

int CMJGame::CountFlowers(int seat) {
    if (!IsSeat(seat))
        return 0;
    int count = 0;
    for (int place = 0; place < kFlowerPlaces; ++place)
        count += m_flowerTiles[seat][place].shown ? 1 : 0;
    return count;
}

void CMJGame::LayoutFlowerRows(int seat) {
    if (!IsSeat(seat))
        return;
    SyncTileEntities();
    RECT area{};
    GetFlowerArea(seat, &area);
    int w = 0;
    int h = 0;
    GetRowTileSize(seat, &w, &h);
    for (int place = 0; place < kRowRecords; ++place) {
        const MJTILE& record = m_flowerTiles[seat][place];
        if (!record.shown || record.nObject != 0)
            continue;
        // Flowers always lie face up, in the plain face picture.
        BindAndPlaceTile(kTileKindFlower, seat, place, m_pictures.middle[seat], GetTilePicture(record.nFace) * w, w,
                         h, area);
    }
}

void CMJGame::RestoreFlowerRows() {
    RestoreRow(*this, m_flowerTiles, kRestoreFlowerCounts, kRestoreFlowers, kFlowerPlaces, "花牌");
}

void CMJGame::SettleShownLastDiscard(int seat, int tile) {
    if (seat < 0 || seat >= kSeats)
        return;
    const MJTILE& last = m_lastDiscards[seat];
    if (!last.shown || last.nFace == tile || last.nFace < 0 || last.nFace == kBlankFace)
        return;
    AddDiscard(seat, last.nFace);
    LayoutDiscardRows(seat);
}
