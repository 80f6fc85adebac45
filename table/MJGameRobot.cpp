// Auto-play and the robot that plays for the player: the toggle with its
// sign, chat lines and table click, the robot's move on every second tick of
// the turn clock, and the weighted choice of the tile to discard.
#include "table/MJGame.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "client/GameApp.h"
#include "client/GamePaths.h"
#include "engine/EngineLog.h"
#include "engine/Entity.h"
#include "engine/FrameButton.h"
#include "table/MJGameEvents.h"

namespace {

// The time-out count while auto-play is on; the robot runs from here.
constexpr int kAutoPlayCount = 3;
constexpr int kClockAtOwnSeat = 6;
// The input controller's event slots for a click and a right-button press
// on the table.
constexpr int kMouseClickSlot = 8;
constexpr int kMouseRightSlot = 6;
// The chat lines' colours: the tag, then the text.
constexpr int kChatTagColour = 255;
constexpr int kChatTextColour = 0x4B967D;
// The own hand records the robot plays from, and the records of a seat's
// hand it looks at (the hand and its melds).
constexpr int kRobotHandPlaces = 14;
constexpr int kSeatHandPlaces = 18;
// Every index of a suit whose runs the scoring looks at starts below this:
// indices 10, 20 and 30 hold no tile, so no run crosses a suit and the
// honours (31-37) never form one.
constexpr int kLastRunStart = 30;
constexpr int kCopiesPerTile = 4;

std::string GameIniPath() {
    CGameApp* app = CGameApp::GetApp();
    return app != nullptr ? GetGameIniPath(app->GetShortName().c_str()) : std::string();
}

void AddSystemChatLine(const char* format) {
    char line[256];
    std::snprintf(line, sizeof line, format, kChatTagColour, kChatTextColour);
    CGameApp::AddChatText(line);
}

} // namespace

// The mahjong level has no auto-play of its own: the product's table has it.
void CMJGame::LoadRobotWeights() {}
void CMJGame::ToggleAutoPlay() {}

void CMJGame::RestartRobotSteps() { m_nRobotTick = 1; }

BOOL CMJGame::IsAutoPlayOn() { return m_pAutoPlaySign != nullptr && m_pAutoPlaySign->IsVisible() ? TRUE : FALSE; }

// ---- Weights.

void CMJGameEx::LoadRobotWeights() {
    const std::string ini = GameIniPath();
    RobotWeights defaults;
    auto read = [&ini](const char* key, int fallback) {
        return static_cast<int>(::GetPrivateProfileInt("AI", key, fallback, ini.c_str()));
    };
    m_robotWeights.shape = read("weight_shape", defaults.shape);
    m_robotWeights.jiang = read("weight_Jiang", defaults.jiang);
    m_robotWeights.pnpn = read("weight_PnPn", defaults.pnpn);
    m_robotWeights.shun = read("weight_Shun", defaults.shun);
    m_robotWeights.w258 = read("weight_258", defaults.w258);
    m_robotWeights.w258Jiang = read("weight_258Jiang", defaults.w258Jiang);
    m_robotWeights.feng = read("weight_Feng", defaults.feng);
    m_robotWeights.gang = read("weight_Gang", defaults.gang);
    m_robotWeights.qidui = read("weight_7dui", defaults.qidui);
    m_robotWeights.use = read("weight_use", defaults.use);
}

// ---- The toggle.

void CMJGameEx::ToggleAutoPlay() {
    if (IsLookingOn())
        return;
    const bool on = !IsAutoPlayOn();
    if (m_pAutoPlaySign != nullptr) {
        ShowObject(m_pAutoPlaySign, on ? 1 : 0);
        // The sign's loop keeps running while it is hidden; switching on
        // again must not start a second one.
        if (on && !m_objectManager.HasApplyOnEntity(m_pAutoPlaySign->GetId()))
            ApplyFrames(m_pAutoPlaySign, 0, -1, 0, 0, 0, nullptr, 0);
    }
    if (on)
        m_objectManager.TriggerApply(m_dwAutoPlayApply);
    else
        m_objectManager.PauseApply(m_dwAutoPlayApply, kAutoPlayPause);
    AddSystemChatLine(on ? "<c=%d>【系统】<c=%d>游戏已进入系统托管状态，点击鼠标左键解除!\r\n"
                         : "<c=%d>【系统】<c=%d>系统托管终止!\r\n");
    m_nTimeoutCount = on ? kAutoPlayCount : 0;
    // While it is on, a click on the table switches it off; the button
    // does so again once it is off.
    SetMouseEvent(kMouseClickSlot, on ? kEvAutoPlayClick : 0, 0);
    SetMouseEvent(kMouseRightSlot, on ? kEvAutoPlayRightClick : 0, 0);
    if (m_pAutoPlayFrameButton != nullptr)
        m_pAutoPlayFrameButton->SetClickMessage(EngineMessage{on ? 0 : kEvAutoPlayButton, nullptr, 0});
}

// ---- The robot's move.

BOOL CMJGameEx::IsClaimButtonClickable(int k) {
    ControlRecord* button = GetClaimButton(k);
    return button != nullptr && button->IsClickable() ? TRUE : FALSE;
}

void CMJGameEx::RobotStep() {
    // While an own claim waits for the others the server decides it: the
    // robot makes no move, as the player's clicks make none.
    if (IsLookingOn() || m_bClaimPending)
        return;
    if (KW_GetPointTo() != kClockAtOwnSeat && !IsClaimButtonClickable(kClaimPass))
        return;
    if (++m_nRobotTick < m_nRobotPace)
        return;
    m_nRobotTick = 0;

    if (IsClaimButtonClickable(kClaimHu)) {
        OnHuButton();
        return;
    }
    if (IsClaimButtonClickable(kClaimKong) && IsClaimButtonClickable(kClaimPass)) {
        OnGangButton(); // a kong on a discard
        return;
    }
    if (IsClaimButtonClickable(kClaimPeng)) {
        OnPengButton();
        return;
    }
    if (IsClaimButtonClickable(kClaimKong) && HasDrawnTile(kOwnSeat)) {
        RobotSelfKong(); // the checks go on after it, unless the kong waits
        if (m_bClaimPending)
            return;
    }
    if (IsClaimButtonClickable(kClaimPass)) {
        OnPassButton();
        return;
    }
    if (!HasDrawnTile(kOwnSeat))
        return;
    // A flower that may go is replaced before anything is thrown, as the
    // time-out does.
    if (const int flower = FindFreeFlower(); flower >= 0) {
        ReplaceFlower(flower);
        return;
    }
    // While another chair runs wild-tile discards only the drawn tile may
    // go, and a tile the table has locked (a face the claims forbid) may not
    // go at all: the ordinary choice, among the tiles that may, decides then.
    const MJTILE* drawn = GetTileRecord(kTileKindHand, kOwnSeat, 0);
    if (IsWildRunOn() && drawn != nullptr && !drawn->locked) {
        DiscardTile(0);
        return;
    }
    const int index = ChooseRobotDiscard();
    const MJTILE* record = GetTileRecord(kTileKindHand, kOwnSeat, index);
    // With every tile locked nothing may go: the turn's time-out decides.
    if (record == nullptr || record->locked)
        return;
    DiscardTile(index);
}

void CMJGameEx::RobotSelfKong() {
    OnGangButton();
    // With one kong to make the button has declared it already; only a
    // choice among several (the pick, the button turned to cancel) is left
    // to the robot.
    const bool picking = GetOperationMode() == 2 && !m_bClaimPending &&
                         GetClaimButtonFace(GetClaimButton(kClaimKong)) == kClaimFaceCancel;
    if (!picking)
        return;
    // The pick leaves only the kong candidates unlocked: the last of them.
    int tile = -1;
    for (int place = 0; place < kRobotHandPlaces; ++place) {
        const MJTILE* record = GetTileRecord(kTileKindHand, kOwnSeat, place);
        if (record != nullptr && record->inHand && record->shown && !record->locked)
            tile = record->nFace;
    }
    if (tile < 0)
        return;
    // Another tile of the face shows which kong it is: standing in the
    // hand a concealed one, lying in a peng an added one.
    int others[3] = {-1, -1, -1};
    GetOtherFaceTiles(tile, others);
    const MJTILE* other = others[0] >= 0 ? GetTileRecord(kTileKindHand, kOwnSeat, FindHandTile(kOwnSeat, others[0]))
                                         : nullptr;
    if (other == nullptr) {
        WriteLog("托管杠牌找不到牌:%d", tile);
        return;
    }
    if (other->meldState == 0)
        DeclareConcealedKong(tile);
    else if (other->meldState == 1)
        DeclareAddedKong(tile);
}

// ---- The discard choice.

int CMJGameEx::RobotTileIndex(int face) {
    if (face < 0 || face == kBlankFace)
        return 0;
    const int index = GetTileIndex(face);
    return index > 0 && index < kRobotIndexes ? index : 0;
}

void CMJGameEx::CountSeenTiles(int* seen) {
    std::fill(seen, seen + kRobotIndexes, 0);
    auto count = [this, seen](int face) {
        if (const int index = RobotTileIndex(face))
            ++seen[index];
    };
    const int chairs = std::clamp(m_seatModel.m_nChairCount, 0, kSeats);
    for (int chair = 0; chair < chairs; ++chair) {
        const int seat = GetRelativeSeat(chair);
        if (seat < 0 || seat >= kSeats)
            continue;
        for (const MJTILE& record : m_discardTiles[seat])
            if (record.shown && record.faceUp == 1)
                count(record.nFace);
        for (int place = 0; place < kSeatHandPlaces; ++place) {
            const MJTILE& record = m_handTiles[seat][place];
            if (record.shown && !record.inHand)
                count(record.nFace);
        }
    }
    for (int place = 0; place < kSeatHandPlaces; ++place) {
        const MJTILE& record = m_handTiles[kOwnSeat][place];
        if (record.shown && record.inHand)
            count(record.nFace);
    }
}

int CMJGameEx::ChooseRobotDiscard() {
    int hand[kHandRecords];
    std::fill(hand, hand + kHandRecords, -1);
    for (int place = 0; place < kRobotHandPlaces; ++place) {
        const MJTILE& record = m_handTiles[kOwnSeat][place];
        if (record.inHand && record.shown && !record.locked && !IsJoker(record.nFace) &&
            RobotTileIndex(record.nFace) != 0)
            hand[place] = record.nFace;
    }
    int live[kRobotIndexes];
    CountSeenTiles(live);
    for (int& count : live)
        count = kCopiesPerTile - count;
    int meldSuits[kRobotSuits] = {};
    for (int place = 0; place < kSeatHandPlaces; ++place) {
        const MJTILE& record = m_handTiles[kOwnSeat][place];
        if (record.shown && !record.inHand)
            if (const int index = RobotTileIndex(record.nFace))
                ++meldSuits[index / 10];
    }
    // Only records that hold a tile compete, whatever the weights make of
    // the scores: a record without one is never chosen over one with.
    int best = -1;
    long long bestScore = 0;
    for (int place = 0; place < kHandRecords; ++place) {
        if (hand[place] < 0)
            continue;
        const long long score = ScoreRobotDiscard(hand, live, meldSuits, place);
        if (best < 0 || score > bestScore) {
            best = place;
            bestScore = score;
        }
    }
    return best < 0 ? 0 : best;
}

long long CMJGameEx::ScoreRobotDiscard(const int* hand, const int* live, const int* meldSuits, int leaveOut) {
    const RobotWeights& w = m_robotWeights;
    int meldSuitCount = 0;
    int meldSuit = -1;
    for (int s = 0; s < kRobotSuits; ++s) {
        if (meldSuits[s] != 0) {
            ++meldSuitCount;
            meldSuit = s;
        }
    }
    int counts[kRobotIndexes] = {};
    int suits[kRobotSuits] = {};
    for (int i = 0; i < kRobotHandPlaces; ++i) {
        if (i == leaveOut)
            continue;
        if (const int index = RobotTileIndex(hand[i])) {
            ++counts[index];
            ++suits[index / 10];
        }
    }
    long long score = 0;
    // Shape: tiles of the suits the melds leave open, more for a longer suit.
    for (int i = 0; i < kRobotHandPlaces; ++i) {
        const int index = i == leaveOut ? 0 : RobotTileIndex(hand[i]);
        const int s = index / 10;
        if (index != 0 && (meldSuitCount == 0 || (meldSuitCount == 1 && s == meldSuit)))
            score += static_cast<long long>(w.shape) * suits[s];
    }
    // Pairs: one of them is the hand's pair; the others count as live ones.
    int pairs = 0;
    int livePairs = 0;
    for (int i = 0; i < kRobotIndexes; ++i) {
        if (counts[i] == 2) {
            ++pairs;
            livePairs += live[i] > 0;
        }
    }
    if (pairs > 0) {
        if (livePairs == pairs)
            --livePairs;
        score += w.jiang + static_cast<long long>(livePairs) * (static_cast<long long>(w.jiang) + w.use);
    }
    for (int i = 0; i < kRobotIndexes; ++i) {
        if (counts[i] == 3) {
            score += static_cast<long long>(w.pnpn) + (live[i] != 0 ? w.use : 0);
            counts[i] = 0;
        }
    }
    for (int i = 0; i <= kLastRunStart; ++i) {
        while (counts[i] > 0 && counts[i + 1] > 0 && counts[i + 2] > 0) {
            --counts[i];
            --counts[i + 1];
            --counts[i + 2];
            score += 2LL * w.shun;
        }
    }
    for (int i = 0; i <= kLastRunStart; ++i) {
        while (counts[i] > 0 && counts[i + 1] > 0 && live[i + 2] > 0) {
            --counts[i];
            --counts[i + 1];
            score += w.shun;
        }
    }
    return score;
}
