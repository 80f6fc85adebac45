// The tile geometry of the table: the centre, the hand and wall areas, the
// wall records and the last discards, and the layouts that draw them.
#include "table/MJGame.h"

#include "client/GameApp.h"
#include "engine/EngineLog.h"
#include "engine/Sprite.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"

namespace {

// The centre rectangle and the clock inside it.
constexpr int kCenterWidth = 212;
constexpr int kCenterHeight = 120;
constexpr int kClockInset = 10; // from the centre's left edge; the score text keeps the same gap
constexpr int kClockSize = 65;
// The dice roll in a 212 x 99 band of the centre.
constexpr int kDiceTop = 11;
constexpr int kDiceBottom = 110;
// How far the table stands above the world's middle.
constexpr int kShiftUpSmall = 10;
constexpr int kShiftUpNormal = 30;
// Hand areas: distance from the world's edge on a small screen, extra room
// beyond the system bar otherwise, and the side hands' lift.
constexpr int kHandEdgeSmall = 10;
constexpr int kHandEdgeBeyondBar = 4;
constexpr int kSideHandGapSmall = 16;
constexpr int kSideHandGapNormal = 10;
// Places of a hand row: 14 tiles plus room; the other seats' rows hold two more.
constexpr int kHandRowTiles = 14;
constexpr int kOwnHandRoom = 12;
constexpr int kOtherHandRoom = 10;
constexpr int kOwnHandDepthRoom = 10;
// How far the side walls reach above (seat 0) and below (seat 2) the centre,
// and how high the top and bottom walls stand.
constexpr int kSideWallOverhang = 20;
constexpr int kTopWallHeight = 36;
// The lower tile of a left-wall stack stands this far below the upper one.
constexpr int kLeftWallLowerDrop = 9;
// Depth of the last discards, above every hand tile.
constexpr int kLastDiscardDepth = 3000;
// No colour key on a tile sprite.
constexpr DWORD kNoKey = 0xff00ff;

bool IsSmallScreen() {
    CGameApp* app = CGameApp::GetApp();
    return app != nullptr && app->IsSmallScreen();
}

bool IsSeat(int seat) {
    return seat >= 0 && seat < kSeats;
}

} // namespace

// ---- Centre.

int CMJGameScene::GetTableShiftUp() { return IsSmallScreen() ? kShiftUpSmall : kShiftUpNormal; }
int CMJGameScene::GetCenterWidth() { return kCenterWidth; }
int CMJGameScene::GetCenterHeight() { return kCenterHeight; }

// The game level knows the world; the scene answers an empty rectangle.
void CMJGameScene::GetCenterRect(RECT* rect) {
    if (rect != nullptr)
        *rect = RECT{};
}

void CMJGame::GetCenterRect(RECT* rect) {
    if (rect == nullptr)
        return;
    rect->left = GetWorldWidth() / 2 - GetCenterWidth() / 2;
    rect->top = GetWorldHeight() / 2 - GetCenterHeight() / 2 - GetTableShiftUp();
    rect->right = rect->left + GetCenterWidth();
    rect->bottom = rect->top + GetCenterHeight();
}

void CMJGameScene::GetScoreRect(RECT* rect) {
    if (rect == nullptr)
        return;
    RECT centre{};
    GetCenterRect(&centre);
    *rect = centre;
    rect->left = centre.left + kClockInset + kClockSize + kClockInset;
}

void CMJGameScene::GetDiceRect(RECT* rect) {
    if (rect == nullptr)
        return;
    RECT centre{};
    GetCenterRect(&centre);
    *rect = RECT{centre.left, centre.top + kDiceTop, centre.left + GetCenterWidth(), centre.top + kDiceBottom};
}

// ---- Hand areas.

int CMJGame::GetHandLength(int seat) {
    if (seat == kOwnSeat)
        return kHandRowTiles * m_geometry.ownWidth + kOwnHandRoom;
    return (kHandRowTiles + 2) * m_geometry.poses[kPoseF].a + kOtherHandRoom;
}

int CMJGame::GetHandDepth(int seat) {
    if (seat == kOwnSeat)
        return m_geometry.ownHeight + kOwnHandDepthRoom;
    return m_geometry.poses[kPoseE].a + m_geometry.poses[kPoseE].b;
}

int CMJGame::GetMeldInsetX(int seat) {
    // The right seat's lying tiles stand against the hand's inner edge.
    return seat == 2 ? GetHandDepth(seat) - m_geometry.poses[kPoseA].b : 0;
}

int CMJGame::GetMeldInsetY(int seat) {
    const MJTilePose& lying = m_geometry.poses[kPoseB];
    if (seat == 1)
        return lying.c;
    if (seat == kOwnSeat)
        return (GetHandDepth(seat) - lying.c - lying.b) / 2;
    return 0;
}

void CMJGame::GetHandArea(int seat, RECT* rect) {
    if (rect == nullptr)
        return;
    *rect = RECT{};
    if (!IsSeat(seat))
        return;
    const bool small = IsSmallScreen();
    const int len = GetHandLength(seat);
    const int dep = GetHandDepth(seat);
    int edge = kHandEdgeSmall;
    if (!small) {
        Entity* bar = GetSystemBar();
        edge = (bar != nullptr ? bar->GetHeight() : 0) + kHandEdgeBeyondBar;
    }
    const int gap = small ? kSideHandGapSmall : kSideHandGapNormal;
    const int w = GetWorldWidth();
    const int h = GetWorldHeight();
    const int sideTop = h / 2 - len / 2 - gap - GetTableShiftUp();
    switch (seat) {
    case 0: *rect = RECT{edge, sideTop, edge + dep, sideTop + len}; break;
    case 2: *rect = RECT{w - edge - dep, sideTop, w - edge, sideTop + len}; break;
    case 1: *rect = RECT{w / 2 - len / 2, edge, w / 2 - len / 2 + len, edge + dep}; break;
    default: *rect = RECT{w / 2 - len / 2, h - edge - dep, w / 2 - len / 2 + len, h - edge}; break;
    }
}

// ---- Wall.

void CMJGame::GetWallArea(int seat, RECT* rect) {
    if (rect == nullptr)
        return;
    *rect = RECT{};
    if (!IsSeat(seat))
        return;
    RECT c{};
    GetCenterRect(&c);
    const int n = GetSeatWallStacks(seat);
    const MJTileGeometry& g = m_geometry;
    switch (seat) {
    case 0: *rect = RECT{c.left - g.sideTileHeight, c.top - kSideWallOverhang, c.left, c.top + g.sideStep * n}; break;
    case 1: *rect = RECT{c.right - g.topStep * n, c.top - kTopWallHeight, c.right, c.top}; break;
    case 2:
        *rect = RECT{c.right, c.bottom - g.sideStep * n, c.right + g.sideTileHeight, c.bottom + kSideWallOverhang};
        break;
    default: *rect = RECT{c.left, c.bottom, c.left + g.topStep * n, c.bottom + kTopWallHeight}; break;
    }
}

void CMJGame::InitWall() {
    for (MJTILE& record : m_wallTiles)
        record = MJTILE{};
    const int sideStep = m_geometry.sideStep;
    const int topStep = m_geometry.topStep;
    const int thickness = m_geometry.wallThickness;
    for (int seat = 0; seat < kSeats; ++seat) {
        const int n = GetSeatWallStacks(seat);
        const int first = GetSeatWallOffset(seat);
        RECT area{};
        GetWallArea(seat, &area);
        for (int k = 0; k < n; ++k) {
            const int u = first + 2 * k;
            if (u < 0 || u + 1 >= kWallRecords) {
                WriteLog("牌墙初始化错误，牌墙位置越界:%d", u);
                break;
            }
            MJTILE& upper = m_wallTiles[u];
            MJTILE& lower = m_wallTiles[u + 1];
            upper.seat = seat;
            lower.seat = seat;
            switch (seat) {
            case 0:
                upper.y = sideStep * (n - 1 - k);
                lower.y = upper.y + kLeftWallLowerDrop;
                upper.depth = 1400 - u;
                lower.depth = 1200 - u;
                break;
            case 1:
                upper.x = lower.x = topStep * k;
                lower.y = thickness;
                upper.depth = 1200;
                lower.depth = 1000;
                break;
            case 2:
                upper.y = sideStep * k;
                lower.y = upper.y + thickness;
                upper.depth = 1400 + u;
                lower.depth = 1200 + u;
                break;
            default:
                upper.x = lower.x = (area.right - area.left) - topStep * (k + 1);
                lower.y = thickness;
                upper.depth = 1600;
                lower.depth = 1400;
                break;
            }
        }
    }
}

void CMJGameScene::ShowWall(int flag) {
    const int count = GetWallTileCount();
    for (int i = 0; i < count; ++i) {
        if (MJTILE* record = GetTileRecord(kTileKindWall, 0, i))
            record->shown = flag;
    }
}

int CMJGame::BindAndPlaceTile(int kind, int seat, int index, DWORD picture, int srcX, int w, int h,
                              const RECT& area) {
    const int n = BindTileEntity(kind, seat, index);
    if (n == 0)
        return 0; // the pool is exhausted (logged): the record stays unbound
    const MJTILE* record = GetTileRecord(kind, seat, index);
    Entity* entity = m_tileEntities[n].entity;
    if (record == nullptr || entity == nullptr)
        return n;
    Sprite::Set(entity, picture, srcX, 0, w, h, kNoKey);
    entity->SetPosition(area.left + record->x + w / 2 + 1, area.top + record->y + h / 2 + 1);
    entity->SetSize(w, h);
    ShowObject(entity, 1);
    return n;
}

void CMJGame::LayoutWall() {
    SyncTileEntities();
    const MJTileGeometry& g = m_geometry;
    RECT areas[kSeats] = {};
    for (int seat = 0; seat < kSeats; ++seat)
        GetWallArea(seat, &areas[seat]);
    const int count = GetWallTileCount();
    for (int i = 0; i < count; ++i) {
        const MJTILE& record = m_wallTiles[i];
        if (!record.shown || record.nObject != 0)
            continue;
        if (!IsSeat(record.seat)) {
            WriteLog("牌墙布局错误，座位越界:%d,%d", i, record.seat);
            continue;
        }
        const bool side = record.seat == 0 || record.seat == 2;
        const int pair = side ? 0 : 1;
        const int w = side ? g.sideStep + g.wallThickness : g.topTileWidth;
        const int h = side ? g.sideTileHeight : g.topStep + g.wallThickness;
        const int stride = side ? g.sideTileHeight : g.topStep;
        const DWORD picture = record.faceUp ? m_pictures.wallFace[pair] : m_pictures.wallBack[pair];
        const int srcX = record.faceUp ? GetTilePicture(record.nFace) * stride : 0;
        BindAndPlaceTile(kTileKindWall, record.seat, i, picture, srcX, w, h, areas[record.seat]);
    }
}

// ---- Last discards.

void CMJGame::ResetLastDiscards() {
    for (int seat = 0; seat < kSeats; ++seat) {
        MJTILE& record = m_lastDiscards[seat];
        record = MJTILE{};
        record.seat = seat;
        record.depth = kLastDiscardDepth;
        record.faceUp = 1;
    }
}

int CMJGameScene::IsLastDiscardShown(int seat) {
    const MJTILE* record = GetTileRecord(kTileKindLastDiscard, seat, 0);
    return record != nullptr ? record->shown : 0;
}

void CMJGameScene::RestoreLastDiscard() {
    CMJGameInfo* info = GetGameInfo();
    if (info == nullptr)
        return;
    const int chair = info->GetStartField13();
    if (chair < 0 || chair >= kSeats || chair >= m_seatModel.m_nChairCount) {
        WriteLog("恢复最后出牌错误，椅子号越界:%d", chair);
        return;
    }
    // The seat that played just before the chair to play (play goes from
    // seat 0 to 3, 1 to 0, 2 to 1, 3 to 2; with three chairs the empty seat
    // 1 is passed over), unless the start record says the chair to play
    // discarded last itself.
    static constexpr int kPlayedBefore[kSeats] = {1, 2, 3, 0};
    int seat = GetRelativeSeat(chair);
    if (!IsSeat(seat))
        return;
    if (!info->HasStartOption100()) {
        seat = kPlayedBefore[seat];
        if (seat == 1 && m_seatModel.m_nChairCount == 3)
            seat = 2;
    }
    const int place = GetLastDiscardIndex(seat);
    MJTILE* last = GetTileRecord(kTileKindLastDiscard, seat, 0);
    MJTILE* row = GetTileRecord(kTileKindDiscard, seat, place);
    if (place < 0 || last == nullptr || row == nullptr)
        return;
    last->shown = 1;
    last->nFace = row->nFace;
    row->shown = 0;
}

void CMJGame::GetLastDiscardRect(int seat, RECT* rect) {
    if (rect == nullptr)
        return;
    *rect = RECT{};
    if (!IsSeat(seat))
        return;
    RECT area{};
    GetHandArea(seat, &area);
    const int len = GetHandLength(seat);
    CMJGameInfo* info = GetGameInfo();
    static CMJGameInfo defaults; // the pane sizes without an application
    const int d = (info != nullptr ? info : &defaults)->GetLayoutMargin();
    const int w = m_geometry.ownWidth;
    const int h = m_geometry.ownHeight;
    switch (seat) {
    case 0: rect->left = area.right + d; rect->top = area.top + (len - h) / 2; break;
    case 1: rect->left = area.left + (len - w) / 2; rect->top = area.bottom + d; break;
    case 2: rect->left = area.left - d - w; rect->top = area.top + (len - h) / 2; break;
    default: rect->left = area.left + (len - w) / 2; rect->top = area.top - d - h; break;
    }
    rect->right = rect->left + w;
    rect->bottom = rect->top + h;
}

void CMJGame::LayoutLastDiscards(int seat) {
    if (!IsSeat(seat))
        return;
    SyncTileEntities();
    const MJTILE& record = m_lastDiscards[seat];
    Entity* frame = m_pLastDiscardFrames[seat];
    bool placed = false;
    if (record.shown && record.nObject == 0) {
        const int w = m_geometry.ownWidth;
        const int h = m_geometry.ownHeight;
        const DWORD picture = IsJoker(record.nFace) ? m_pictures.jokerLarge : m_pictures.large;
        RECT rect{};
        GetLastDiscardRect(seat, &rect);
        const int n = BindAndPlaceTile(kTileKindLastDiscard, seat, 0, picture, GetTilePicture(record.nFace) * w, w,
                                       h, rect);
        if (n != 0 && frame != nullptr) {
            frame->SetPosition(rect.left + w / 2 + 1, rect.top + h / 2 + 1);
            ShowObject(frame, 1);
            placed = true;
        }
    }
    // A small screen shows no frames; a discard laid out before keeps its
    // tile but loses the frame.
    if (frame != nullptr && (!placed || IsSmallScreen()))
        ShowObject(frame, 0);
}
