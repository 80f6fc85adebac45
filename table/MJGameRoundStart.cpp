// The start of a hand: the reset, the dice, the deal seat by seat, the
// flowers and the first turn; the wild-tile effect, the self-drawn kong and
// hu offers and the start button.
//
// The whole chain runs on the engine's clock: each step is a timed engine
// behaviour whose completion posts the next game event back to the table.
#include "table/MJGame.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "client/GameApp.h"
#include "client/GamePanes.h"
#include "client/GameTableView.h"
#include "engine/Animation.h"
#include "engine/Apply.h"
#include "engine/EngineLog.h"
#include "table/MJGameApp.h"
#include "engine/EngineMessage.h"
#include "engine/FrameButton.h"
#include "platform/base/Random.h"
#include "rules/ClaimChecks.h"
#include "rules/RuleHelpers.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/MJGameNotify.h"

namespace {

// SOUND resources: the dice rolling, a seat dealt or a seat's flowers shown.
constexpr UINT kSoundDice = 29101;
constexpr UINT kSoundDeal = 29103;

// The deal: one seat every 500 ms; the flower seats every 300 ms.
constexpr DWORD kDealStepMs = 500;
constexpr DWORD kFlowerStepMs = 300;
// The dealer's first turn gets this many seconds when nobody played
// before the deal had finished.
constexpr int kFirstTurnSeconds = 20;
// Places of a hand that the deal gives every seat; the dealer also gets
// place 0.
constexpr int kDealtPlaces = 13;
// The deal's steps kept for a reset: a deal with flowers at every seat has
// ten; the ones beyond are of a deal long over.
constexpr size_t kMaxDealWaits = 16;
// The mark behind the words of a hand's own step block: a tag, then the
// count of ended hands when the step was started.
constexpr int kHandStepTag = 0x48414e44;
constexpr int kHandMarkWords = 2;

// The dice: a roll steps every 60 ms; a hold starts 30 ms after the roll
// and keeps the die one second. Dice A and C stand left, B and D right in
// the dice rectangle, centred 53 and 159 pixels in and 49 down.
constexpr int kDice = 4;
constexpr int kDieFaces = 6;
constexpr DWORD kDiceRollMs = 60;
constexpr DWORD kDiceHoldFirstMs = 30;
constexpr DWORD kDiceHoldMs = 1000;
constexpr int kDiceLeftX = 53;
constexpr int kDiceRightX = 159;
constexpr int kDiceCentreY = 49;
constexpr double kDiceSpeed = 1.0;
constexpr DWORD kDiceAnimationFlags = 4;

// The wild-tile effect: 22 pixels above the drawn tile's centre (17 on a
// small screen), in the table layer above everything; the tiles get their
// mouse events back after a second.
constexpr int kWildEffectRise = 22;
constexpr int kWildEffectSmallDrop = 5;
constexpr int kWildEffectLayer = 2;
constexpr int kWildEffectDepth = 100000;
constexpr DWORD kWildEffectMs = 1000;

// A hand's record count the self-kong search looks at, and the claim bits.
constexpr int kOwnHandSearchPlaces = 18;
constexpr int kBitKong = 2;
constexpr int kBitHu = 8;

constexpr int kRecordsPerDiscardRow = 10; // what the offline mode fills
constexpr int kOfflineFaces = 136;

// One step of a die's roll: plays the die's strip; each step that shows a
// frame keeps the die shown, the first that shows nothing ends the roll.
int DiceRollStep(Entity* die, ApplyDesc*, ObjectManager*, DWORD now) {
    if (die == nullptr)
        return 1;
    if (!Animation::IsPlaying(die))
        Animation::Play(die);
    if (Animation::Step(die, now) == kAnimNothing)
        return 1;
    die->Show();
    die->Refresh();
    return 0;
}

// A die's hold: the first run (still at the short interval) waits another
// second, the next hides the die and ends.
int DiceHoldStep(Entity* die, ApplyDesc* desc, ObjectManager*, DWORD) {
    if (desc->interval < 100) {
        desc->interval = kDiceHoldMs;
        return 0;
    }
    if (die != nullptr) {
        die->Hide();
        die->Refresh();
    }
    return 1;
}

// A start record's die value: 1-6, anything else counts as no value.
int DieValue(int value) {
    return value >= 1 && value <= kDieFaces ? value : 0;
}

// The table pane, whose idle countdown runs while the start button shows.
CGameTableView* IdleTimerPane() {
    return dynamic_cast<CGameTableView*>(GetTableViewWnd());
}

} // namespace

// ---- The deal.

int CMJGame::GetDealChairCount() {
    return std::clamp(m_seatModel.m_nChairCount, 0, kSeats);
}

int CMJGame::GetDealerSeat() {
    CMJGameInfo* info = GetGameInfo();
    if (info == nullptr)
        return -1;
    const int chair = info->GetDealerChair();
    const int seat = chair >= 0 && chair < kSeats ? GetRelativeSeat(chair) : -1;
    if (seat < 0 || seat >= kSeats) {
        WriteLog("开局的庄家座位错误:%d", chair);
        return -1;
    }
    return seat;
}

int CMJGame::GetNextDealSeat(int seat) {
    return GetNextTurnChair(seat);
}

void CMJGame::PostSeatEvent(DWORD msg, int seat, DWORD delayMs) {
    auto* block = static_cast<int*>(NewHandStepBlock(1));
    block[0] = seat;
    WaitForDealStep(delayMs, msg, block);
}

void* CMJGame::NewHandStepBlock(int words) {
    auto* block = static_cast<int*>(AllocParamBlock(sizeof(int) * static_cast<size_t>(words + kHandMarkWords)));
    std::fill(block, block + words, 0);
    block[words] = kHandStepTag;
    block[words + 1] = static_cast<int>(m_dwHandSteps);
    return block;
}

BOOL CMJGame::IsStepOfEndedHand(const void* data, int words) const {
    if (data == nullptr || ParamBlockCapacity(data) < sizeof(int) * static_cast<size_t>(words + kHandMarkWords))
        return FALSE;
    const int* block = static_cast<const int*>(data);
    return block[words] == kHandStepTag && block[words + 1] != static_cast<int>(m_dwHandSteps);
}

void CMJGame::EndHandSteps() {
    // Whatever of them has already fired and waits in the engine's queue
    // carries the old count and is dropped when it arrives.
    ++m_dwHandSteps;
    EndRollAndDeal();
    KillAutoTimers();
    KillViewTimer(m_nSeatQueryTimer);
    StopApply(m_dwFlowerWait, kStarterLevel, 1);
    m_dwFlowerWait = 0;
}

void CMJGame::KillViewTimer(UINT_PTR& timer) {
    if (timer != 0) {
        if (CWnd* view = GetTableViewWnd())
            view->KillTimer(timer);
    }
    timer = 0;
}

void CMJGame::WaitForDealStep(DWORD delayMs, DWORD msg, void* block) {
    const DWORD id = ApplyWait(delayMs, msg, block, 0, 0);
    if (id == 0) {
        if (block != nullptr)
            FreeParamBlock(block);
        return;
    }
    // The steps of a deal long over are forgotten as new ones come.
    if (m_dealWaits.size() >= kMaxDealWaits)
        m_dealWaits.erase(m_dealWaits.begin());
    m_dealWaits.push_back(id);
}

void CMJGame::OnDiceRolled() {
    Deal();
}

void CMJGame::Deal() {
    ApplyWallStartState();
    LayoutWall();
    const int dealer = GetDealerSeat();
    // Without a dealer at the table the deal still runs, from the own seat,
    // so that the hand goes on to its first turn.
    int seat = dealer >= 0 ? dealer : kOwnSeat;
    const int chairs = GetDealChairCount();
    for (int k = 0; k < chairs; ++k) {
        if (seat < 0 || seat >= kSeats)
            break;
        // Only the places the hand still holds stand: a quick first discard
        // may have come while the dice rolled, and a claim of it laid its
        // meld and taken its tiles out; neither is undone. The dealer's
        // fourteenth tile (the drawn-tile place) is held until the dealer
        // throws a tile.
        for (int place = seat == dealer ? 0 : 1; place <= kDealtPlaces; ++place) {
            MJTILE& record = m_handTiles[seat][place];
            if (record.inHand)
                record.shown = 1;
        }
        PostSeatEvent(kEvDealSeat, seat, static_cast<DWORD>(k) * kDealStepMs);
        seat = GetNextDealSeat(seat);
    }
    WaitForDealStep(static_cast<DWORD>(chairs) * kDealStepMs, kEvDealDone, NewHandStepBlock(0));
}

void CMJGame::OnDealSeat(int seat) {
    if (seat < 0 || seat >= kSeats) {
        WriteLog("发牌事件的座位错误:%d", seat);
        return;
    }
    PlaySoundRes(kSoundDeal, SND_ASYNC);
    LayoutHand(seat);
}

void CMJGame::OnDealDone() {
    const int dealer = GetDealerSeat();
    int seat = dealer >= 0 ? dealer : kOwnSeat;
    DWORD j = 0;
    const int chairs = GetDealChairCount();
    for (int k = 0; k < chairs && seat >= 0 && seat < kSeats; ++k) {
        if (CountFlowers(seat) > 0)
            PostSeatEvent(kEvFlowerReveal, seat, j++ * kFlowerStepMs);
        seat = GetNextDealSeat(seat);
    }
    WaitForDealStep((j + 1) * kFlowerStepMs, kEvDealFinished, NewHandStepBlock(0));
}

void CMJGame::OnFlowerReveal(int seat) {
    if (seat < 0 || seat >= kSeats) {
        WriteLog("亮花事件的座位错误:%d", seat);
        return;
    }
    LayoutFlowerRows(seat);
    if (CountFlowers(seat) > 0)
        PlaySoundRes(kSoundDeal, SND_ASYNC);
}

// ---- The self-drawn offers and the start button.

void CMJGame::OfferSelfKong() {
    if (!HasDrawnTile(kOwnSeat))
        return;
    int faces[kHandRecords];
    std::fill(faces, faces + kHandRecords, -1);
    int n = 0;
    for (int place = 0; place < kOwnHandSearchPlaces; ++place) {
        const MJTILE& record = m_handTiles[kOwnSeat][place];
        if (record.shown && record.meldState != 2 && record.meldState != 3)
            faces[n++] = record.nFace;
    }
    CMJGameInfo* info = GetGameInfo();
    const int jokerA = info != nullptr ? info->GetJokerTileA() : -1;
    const int jokerB = info != nullptr ? info->GetJokerTileB() : -1;
    ClaimOffer& kong = m_ClaimOffers[kClaimKong];
    const int result = mj::FindAnyConcealedGang(faces, kHandRecords, jokerA, jokerB, GetRuleFlags(), kong.options,
                                                kClaimOptions);
    BOOL offer = FALSE;
    kong.optionCount = 0;
    if ((result & kBitKong) != 0) {
        int count = 0;
        for (int tile : kong.options) {
            if (tile == -1)
                continue;
            // A candidate that only lies in a meld cannot be declared.
            const int place = FindHandTile(kOwnSeat, tile);
            if (place >= 0 && place < kHandRecords && !m_handTiles[kOwnSeat][place].inHand)
                continue;
            ++count;
        }
        kong.optionCount = count;
        offer = count > 0;
    }
    kong.offered = offer;
    ShowClaimButton(kClaimKong, offer);
}

void CMJGame::OfferSelfHu(int bits) {
    ClaimOffer& hu = m_ClaimOffers[kClaimHu];
    hu.tile = m_handTiles[kOwnSeat][0].nFace;
    hu.offered = (bits & kBitHu) != 0;
    ShowClaimButton(kClaimHu, hu.offered);
}

void CMJGame::ShowStartButton() {
    if (m_pStartButton != nullptr)
        ShowControl(m_pStartButton, 1);
    if (CGameTableView* view = IdleTimerPane())
        view->StartIdleTimer();
}

void CMJGameEx::HideStartButton() {
    if (m_pStartButton != nullptr) {
        if (Entity* button = GetEntity(m_pStartButton->entityId); button != nullptr && button->IsVisible())
            ShowControl(m_pStartButton, 0);
    }
    if (m_pStartFrameButton != nullptr && m_pStartFrameButton->IsVisible())
        m_pStartFrameButton->Hide();
    // Nobody is asked to start any more: no idle notice may follow.
    if (CGameTableView* view = IdleTimerPane())
        view->StopIdleTimer();
}

// ---- The product's round start.

BOOL CMJGame::OnRoundStart() { return TRUE; }
void CMJGame::OnDealFinished() {}
void CMJGame::ShowWildTileEffect() {}

BOOL CMJGameEx::OnRoundStart() {
    // The start record's dealt tiles and flowers are laid: a tile outside
    // the game's set starts nothing.
    if (!AreStateAreaTilesOfTheGame(NOTIFY_ROUND_START))
        return TRUE;
    m_bHandSortPending = FALSE;
    CGameApp* app = CGameApp::GetApp();
    CMJGameInfo* info = GetGameInfo();
    const int chairs = GetDealChairCount();
    // The first hand at a random table: the players may sit elsewhere now.
    if (app != nullptr && info != nullptr && info->GetStartField8() == 1 && app->IsRandomTableRoom()) {
        for (int chair = 0; chair < chairs; ++chair) {
            const int seat = GetRelativeSeat(chair);
            if (m_pReadyIcons[chair] == nullptr || seat < 0 || seat >= kSeats)
                continue;
            POINT at{};
            GetReadyIconPos(&at, seat);
            MoveObjectTo(m_pReadyIcons[chair], at.x, at.y);
        }
    }
    if (m_pStartButton != nullptr)
        ShowControl(m_pStartButton, 0);
    SetPlayerLeft(FALSE);
    if (m_pStartFrameButton != nullptr)
        m_pStartFrameButton->Hide();
    // The hand runs: the idle countdown of a start button that the hand took
    // away (the player never pressed it) ends with the button.
    if (CGameTableView* view = IdleTimerPane())
        view->StopIdleTimer();
    for (int i = 0; i < kSeats; ++i) {
        for (Entity* sprite : {m_pReadyIcons[i], m_pLastDiscardFrames[i]})
            if (sprite != nullptr)
                ShowObject(sprite, 0);
    }

    ResetTable();
    RestoreFlowerRows();
    FillOwnHand();

    for (Entity* sprite : {m_pScorePlane, m_pClockFace, m_pSilverUnit, m_pDealerStamps[0], m_pDealerStamps[1]})
        if (sprite != nullptr)
            ShowObject(sprite, 0);
    for (Entity* digit : m_pScoreDigits)
        if (digit != nullptr)
            ShowObject(digit, 0);
    HideDealerDice();

    // Only the wall now: the hands appear seat by seat with the deal and the
    // flowers after it.
    RelayoutAll(kTileKindWall);
    SetPlaying();
    RollDice();
    RefreshRanking();
    return TRUE;
}

void CMJGameEx::RefreshRanking() {
    if (CMJGameApp* app = GetMJGameApp())
        app->RefreshRanking();
}

void CMJGameEx::RollDice() {
    int values[kDice] = {};
    if (CMJGameInfo* info = GetGameInfo())
        info->GetDice(values);
    for (int& value : values)
        value = DieValue(value);

    RECT rect{};
    GetDiceRect(&rect);
    const int y = rect.top + kDiceCentreY;
    for (int i = 0; i < kDice; ++i) {
        if (m_pDice[i] != nullptr)
            MoveObjectTo(m_pDice[i], rect.left + (i % 2 == 0 ? kDiceLeftX : kDiceRightX), y);
    }

    CGameApp* app = CGameApp::GetApp();
    if (app != nullptr && app->IsOfflineMode()) {
        char line[64];
        std::snprintf(line, sizeof line, "%d,%d,%d,%d\r\n", values[0], values[1], values[2], values[3]);
        CGameApp::AddChatText(line);
        for (int& value : values)
            value = mj::RandomInRange(1, kDieFaces);
    }

    // Dice A and C play strips 1-6 by their value, B and D strips 7-12.
    for (int i = 0; i < kDice; ++i) {
        if (values[i] <= 0 || m_pDice[i] == nullptr)
            continue;
        AnimSequence* strip = m_pDiceStrips[values[i] - 1 + (i % 2 == 0 ? 0 : kDieFaces)];
        Animation::SetSequence(m_pDice[i], strip, kDiceSpeed, kDiceAnimationFlags);
    }

    // Each die's roll and hold run one after the other on its side's key.
    auto queue = [this](int die, ApplyUpdateFn step, DWORD interval, DWORD msg) {
        ApplyDesc desc;
        InitApplyDesc(&desc, interval, msg, msg != 0 ? NewHandStepBlock(0) : nullptr, 0);
        const DWORD entity = m_pDice[die] != nullptr ? m_pDice[die]->GetId() : 0;
        if (AddApplyByKey(entity, desc, step, m_dwDiceEvents[die % 2], 0, 0, kStarterLevel) == 0 &&
            desc.message.param != nullptr)
            FreeParamBlock(desc.message.param);
    };
    const bool fourDice = values[2] > 0 && values[3] > 0;
    const int pairs = fourDice ? 2 : 1;
    for (int pair = 0; pair < pairs; ++pair) {
        const int a = 2 * pair;
        const int b = a + 1;
        queue(a, DiceRollStep, kDiceRollMs, 0);
        queue(b, DiceRollStep, kDiceRollMs, 0);
        queue(a, DiceHoldStep, kDiceHoldFirstMs, 0);
        queue(b, DiceHoldStep, kDiceHoldFirstMs, pair == pairs - 1 ? kEvDiceRolled : 0);
    }
    PlaySoundRes(kSoundDice, SND_ASYNC);
}

void CMJGameEx::OnDealFinished() {
    // The dealt hand is always sorted: with the sweep when the hand is free,
    // else at once (a claim offered as the deal ends would leave it unsorted
    // until the player pressed the sort button). A claim or pick under way
    // holds places of the hand: the sort then waits for the hand's next
    // layout without one (LayoutHand).
    if (CanSortOwnHand()) {
        SortOwnHand();
    } else {
        m_bHandSortPending = TRUE;
        LayoutHand(kOwnSeat);
    }
    // A quick server may have played on while the dice rolled and the deal
    // was shown (the dealer's discard, the next seats' draws, a claim): the
    // turn then stays where the last notification put it, with the seconds
    // and the ticking it set, so that its time-out acts as on any turn.
    // Only a hand nobody has touched starts on the dealer's 20 seconds.
    const BOOL playedOn = m_bHandMoved;
    const BOOL ticks = m_bClockTicks;
    BeginPlay();
    StartTurnClock();
    if (!playedOn) {
        SetSecondsLeft(kFirstTurnSeconds);
    } else {
        m_bClockTicks = ticks;
        // A turn time-out that came before the clock ran did nothing: it
        // acts at the first tick.
        if (GetSecondsLeft() == 0)
            SetSecondsLeft(1);
    }
    ShowScores();
    ShowJokerIndicator();
    CGameApp* app = CGameApp::GetApp();
    if (app != nullptr && app->IsOfflineMode()) {
        for (int seat = 0; seat < kSeats; ++seat) {
            for (int place = 0; place < kRecordsPerDiscardRow; ++place) {
                MJTILE& record = m_discardTiles[seat][place];
                record.nFace = platform::Rand() % kOfflineFaces;
                record.faceUp = 1;
                record.shown = 1;
            }
        }
    }
    RelayoutAll(kRelayoutEverything);
}

void CMJGameEx::ShowWildTileEffect() {
    if (GetTableViewWnd() == nullptr)
        return;
    ApplyWait(kWildEffectMs, kEvWildEffectDone, nullptr, 0, 0);

    CGameApp* app = CGameApp::GetApp();
    const bool small = app != nullptr && app->IsSmallScreen();
    RECT area{};
    GetHandArea(kOwnSeat, &area);
    const MJTILE& drawn = m_handTiles[kOwnSeat][0];
    const int x = area.left + drawn.x + m_geometry.ownWidth / 2;
    const int y = area.top + drawn.y + m_geometry.ownHeight / 2 - kWildEffectRise + (small ? kWildEffectSmallDrop : 0);
    const DWORD picture = small ? m_pictures.jokerAnimation800 : m_pictures.jokerAnimation;
    if (Entity* effect = CreateSpriteEx(kWildEffectLayer, x, y, picture, 0, 0, 0, 0, 0, "", kSceneKey)) {
        effect->SetZ(kWildEffectDepth);
        ShowObject(effect, 1);
        // Played once, then hidden: its last frame would otherwise stay over
        // the tile until the sprite is disposed with the next hand.
        const DWORD key = NewEventId();
        ApplyFrames(effect, 0, 1, 0, key, 0, nullptr, 0);
        ApplyShow(effect, 0, key, 0, 0, nullptr, 0);
        DisposeLater(effect->GetId());
    }

    if (IsLookingOn())
        return;
    // The hand ignores the mouse until 210062 gives the events back.
    for (int c = 1; c <= kTileControlCount; ++c) {
        ControlRecord* control = GetTileControl(c);
        if (control == nullptr || control->entityId == 0)
            continue;
        for (int slot : {CE_ENTER, CE_LEAVE, CE_RBUTTONDOWN, CE_RBUTTONUP, CE_RDRAG})
            SetControlEvent(control, slot, 0);
    }
}
