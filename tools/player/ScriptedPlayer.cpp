#include "tools/player/ScriptedPlayer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string_view>

#include "client/GameApp.h"
#include "engine/Entity.h"
#include "net/LittleEndian.h"
#include "platform/classlib.h"
#include "platform/display/Headless.h"
#include "table/MJGameRequest.h"
#include "table/MJTile.h"
#include "tools/player/ScreenPoint.h"

namespace {

// A point of the table pane that nothing on the table reacts to: the top
// left corner is bare cloth in every style.
constexpr POINT kRestingPoint{2, 2};

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

const char* ClaimName(ClaimButton which) {
    switch (which) {
    case ClaimButton::Hu: return "hu";
    case ClaimButton::Gang: return "gang";
    case ClaimButton::Peng: return "peng";
    case ClaimButton::Chi: return "chi";
    case ClaimButton::Pass: return "pass";
    }
    return "?";
}

// The process's resident memory in kB, from /proc; -1 when unknown.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The requests of a move of the own seat: what the robot, the player's
// clicks or the turn's time-out send for it. The head's word 3 names the
// chair it is for: the proxy's draw and discard for the next chair are not
// the own seat's moves.
bool IsOwnMove(DWORD code, const BYTE* data, size_t length) {
    constexpr DWORD kMoves[] = {GR_DISCARD,      GR_DRAW,           GR_PASS,      GR_PENG_CALL, GR_GANG_CALL,
                                GR_CHI_CALL,     GR_PENG_MELD,      GR_CHI_MELD,  GR_FLOWER,    GR_HU,
                                GR_EXPOSED_KONG, GR_CONCEALED_KONG, GR_ADDED_KONG};
    constexpr size_t kChairAt = 12;
    if (std::find(std::begin(kMoves), std::end(kMoves), code) == std::end(kMoves))
        return false;
    CGameApp* app = CGameApp::GetApp();
    return app != nullptr && data != nullptr && length >= kChairAt + 4 &&
           static_cast<int>(ReadLe32(data + kChairAt)) == app->GetChairNo();
}

const char* ModeName(PlayerSettings::Mode mode) {
    switch (mode) {
    case PlayerSettings::Mode::Hand: return "hand";
    case PlayerSettings::Mode::Random: return "random";
    case PlayerSettings::Mode::Journey: return "journey";
    default: return "autoplay";
    }
}

} // namespace

PlayerSettings PlayerSettings::FromEnvironment() {
    PlayerSettings settings;
    const std::string mode = Variable(kModeVariable);
    if (mode == "autoplay")
        settings.mode = Mode::AutoPlay;
    else if (mode == "hand")
        settings.mode = Mode::Hand;
    else if (mode == "random")
        settings.mode = Mode::Random;
    else if (mode == "journey")
        settings.mode = Mode::Journey;
    const std::string hands = Variable(kHandsVariable);
    if (!hands.empty()) {
        char* end = nullptr;
        const long n = std::strtol(hands.c_str(), &end, 10);
        if (end != hands.c_str() && *end == '\0' && n >= 0 && n <= 100000)
            settings.hands = static_cast<int>(n);
    }
    settings.logPath = Variable(kLogVariable);
    settings.shotsFolder = Variable(kShotsVariable);
    const std::string seed = Variable(kSeedVariable);
    if (!seed.empty())
        settings.seed = static_cast<unsigned>(std::strtoul(seed.c_str(), nullptr, 10));
    settings.journey = Variable(kJourneyVariable);
    return settings;
}

ScriptedPlayer::ScriptedPlayer(PlayerSettings settings)
    : m_settings(std::move(settings)), m_random(m_settings.seed) {
    if (!m_settings.logPath.empty())
        m_log = std::fopen(m_settings.logPath.c_str(), "a");
    m_pointer = MakePointerInput();
    if (m_settings.mode == PlayerSettings::Mode::Random)
        Log("start mode=random hands=%d input=%s seed=%u", m_settings.hands, m_pointer ? m_pointer->Name() : "none",
            m_settings.seed);
    else if (m_settings.mode == PlayerSettings::Mode::Journey) {
        m_journey = MakeJourney(m_settings.journey);
        Log("start mode=journey journey=%s hands=%d input=%s seed=%u", m_settings.journey.c_str(),
            m_settings.hands, m_pointer ? m_pointer->Name() : "none", m_settings.seed);
        if (!m_journey) {
            std::string names;
            for (const std::string& name : JourneyNames())
                AppendListed(names, !names.empty(), name);
            Log("journey unknown name=%s journeys=%s", m_settings.journey.c_str(), names.c_str());
        }
    } else
        Log("start mode=%s hands=%d input=%s", ModeName(m_settings.mode), m_settings.hands,
            m_pointer ? m_pointer->Name() : "none");
}

ScriptedPlayer::~ScriptedPlayer() {
    if (m_log != nullptr)
        std::fclose(m_log);
}

void ScriptedPlayer::Log(const char* format, ...) {
    if (m_log == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(m_log, format, args);
    va_end(args);
    std::fputc('\n', m_log);
    std::fflush(m_log);
}

// ---- The hand on the mouse.

bool ScriptedPlayer::StartClick(const TableSight& sight, const std::string& what, Finder find) {
    auto click = std::make_unique<Click>();
    click->what = what;
    click->find = std::move(find);
    click->window = sight.View();
    return BeginClick(std::move(click));
}

bool ScriptedPlayer::StartClickAt(const TableSight& sight, const std::string& what, POINT viewPoint) {
    return StartClickOnWindow(sight.View(), viewPoint, what);
}

bool ScriptedPlayer::StartClickOnWindow(HWND window, POINT client, const std::string& what, Press press) {
    if (window == nullptr || !::IsWindowVisible(window))
        return false;
    auto click = std::make_unique<Click>();
    click->what = what;
    click->window = window;
    click->viewPoint = client;
    click->press = press;
    return BeginClick(std::move(click));
}

bool ScriptedPlayer::BeginClick(std::unique_ptr<Click> click) {
    if (m_pointer == nullptr || !Locate(*click, &click->at))
        return false;
    m_pointer->MoveTo(click->at);
    m_click = std::move(click);
    return true;
}

bool ScriptedPlayer::Locate(const Click& click, POINT* at) const {
    if (!click.find)
        return ViewScreenPoint(click.window, click.viewPoint, at);
    return EntityScreenPoint(click.window, click.find(TableSight::FromApplication()), at);
}

// One step a tick: move, press, release (press and release again for a
// double click).
void ScriptedPlayer::StepClick() {
    Click& click = *m_click;
    const int presses = click.press == Press::Double ? 2 : 1;
    if (click.step == 0) {
        // The target may have moved under the mouse (a tile rises when the
        // mouse enters it): press where it is now.
        POINT at{};
        if (!Locate(click, &at)) {
            Log("click what=%s gone", click.what.c_str());
            m_click.reset();
            return;
        }
        if (at.x != click.at.x || at.y != click.at.y)
            m_pointer->MoveTo(at);
        click.at = at;
    }
    const bool down = click.step % 2 == 0;
    const bool right = click.press == Press::Right;
    if (down)
        right ? m_pointer->RightDown() : m_pointer->LeftDown();
    else
        right ? m_pointer->RightUp() : m_pointer->LeftUp();
    if (++click.step < 2 * presses)
        return;
    const char* kind = click.press == Press::Right ? " button=right" : click.press == Press::Double ? " button=double" : "";
    Log("click what=%s x=%d y=%d%s", click.what.c_str(), static_cast<int>(click.at.x), static_cast<int>(click.at.y),
        kind);
    m_click.reset();
    m_wait = kAfterClickTicks;
}

bool ScriptedPlayer::PressKey(UINT key) {
    const bool typed = m_pointer != nullptr && m_pointer->PressKey(key);
    Log("key code=%u result=%s", key, typed ? "ok" : "failed");
    return typed;
}

bool ScriptedPlayer::TypeText(const std::string& gbk) {
    const bool typed = m_pointer != nullptr && m_pointer->TypeText(gbk);
    Log("type bytes=%zu result=%s", gbk.size(), typed ? "ok" : "failed");
    return typed;
}

void ScriptedPlayer::RestMouse(const TableSight& sight) {
    POINT at{};
    if (m_pointer != nullptr && ViewScreenPoint(sight.View(), kRestingPoint, &at))
        m_pointer->MoveTo(at);
}

bool ScriptedPlayer::TakePictureWhenRested(const TableSight& sight, const std::string& name) {
    if (m_settings.shotsFolder.empty() || m_taken.count(name) != 0)
        return false;
    if (m_resting != name) {
        m_resting = name;
        m_restTicks = kSettleTicks;
        RestMouse(sight);
        return true;
    }
    if (--m_restTicks > 0)
        return true;
    TakePicture(sight.View(), name);
    m_taken.insert(name);
    m_resting.clear();
    return false;
}

void ScriptedPlayer::TakePicture(HWND window, const std::string& name) {
    if (m_settings.shotsFolder.empty())
        return;
    const std::string path = m_settings.shotsFolder + "/" + name + ".png";
    const bool saved = platform::headless::SaveWindowPng(window, path);
    Log("picture name=%s file=%s result=%s", name.c_str(), path.c_str(), saved ? "ok" : "failed");
}

// ---- The look of each tick.

void ScriptedPlayer::Tick() {
    if (m_left)
        return;
    const TableSight sight = TableSight::FromApplication();
    if (!sight.Ready())
        return;
    if (!m_greeted) {
        POINT origin{};
        ViewScreenPoint(sight.View(), POINT{0, 0}, &origin);
        Log("table view=%u screen=%d,%d", static_cast<unsigned>(HwndToId(sight.View())), static_cast<int>(origin.x),
            static_cast<int>(origin.y));
        m_greeted = true;
    }
    if (m_click) {
        StepClick();
        return;
    }
    if (m_wait > 0) {
        --m_wait;
        return;
    }
    if (LookAtPanel(sight))
        return;
    if (m_settings.hands > 0 && m_panelsClosed >= m_settings.hands) {
        Leave(sight);
        return;
    }
    // A journey may act before "开始" is pressed.
    if (m_settings.mode == PlayerSettings::Mode::Journey) {
        PlayJourney(sight);
        return;
    }
    if (StartClick(sight, "start", [](const TableSight& s) { return s.StartButton(); }))
        return;
    if (m_settings.mode == PlayerSettings::Mode::AutoPlay)
        PlayAutoPlay(sight);
    else if (m_settings.mode == PlayerSettings::Mode::Random)
        PlayRandom(sight);
    else
        PlayHand(sight);
}

bool ScriptedPlayer::LookAtPanel(const TableSight& sight) {
    if (!sight.SettlementShown() || sight.OkButton() == nullptr) {
        m_panelRead = false;
        return false;
    }
    if (!m_panelRead) {
        m_panelRead = true;
        m_panelTicks = 0;
        ++m_panelsRead;
        m_turnSince = 0; // the hand is over, its turn with it
        const PanelReading panel = sight.ReadPanel();
        std::string points;
        std::string winners;
        for (size_t c = 0; c < panel.rows.size(); ++c) {
            AppendListed(points, c != 0, std::to_string(panel.rows[c].points));
            if (panel.rows[c].winner)
                AppendListed(winners, !winners.empty(), std::to_string(c));
        }
        Log("panel hand=%d drawn=%d winners=%s points=%s", m_panelsRead, panel.drawn ? 1 : 0,
            winners.empty() ? "-" : winners.c_str(), points.c_str());
        if (m_settings.mode == PlayerSettings::Mode::Random)
            Log("memory hand=%d actions=%d rss_kb=%ld", m_panelsRead, m_actions, ResidentKb());
    }
    if (m_settings.mode == PlayerSettings::Mode::Hand && TakePictureWhenRested(sight, "settle"))
        return true;
    if (++m_panelTicks < kPanelTicks)
        return true;
    if (StartClick(sight, "ok", [](const TableSight& s) { return s.OkButton(); })) {
        ++m_panelsClosed;
        // The next hand starts afresh (the button also ends auto-play).
        m_discards = 0;
        m_taken.clear();
        m_autoPlayTicks = 0;
    }
    return true;
}

bool ScriptedPlayer::PlayAutoPlay(const TableSight& sight) {
    if (sight.AutoPlayOn())
        return false;
    return StartClick(sight, "autoplay", [](const TableSight& s) { return s.AutoPlayButton(); });
}

bool ScriptedPlayer::PlayJourney(const TableSight& sight) {
    if (!m_journey) {
        Leave(sight);
        return true;
    }
    switch (m_journey->Step(*this, sight)) {
    case Journey::Next::Acted: return true;
    case Journey::Next::PlayOn:
        return StartClick(sight, "start", [](const TableSight& s) { return s.StartButton(); }) || PlayHand(sight);
    case Journey::Next::Leave: Leave(sight); return true;
    }
    return false;
}

bool ScriptedPlayer::Claim(const TableSight& sight) {
    bool offered = false;
    for (ClaimButton which : {ClaimButton::Hu, ClaimButton::Gang, ClaimButton::Peng, ClaimButton::Chi}) {
        if (sight.Claim(which) == nullptr)
            continue;
        offered = true;
        const std::string what = ClaimName(which);
        // A chi is clicked once; its tiles are picked in the pick mode.
        if (m_refused.count(what) != 0 || (which == ClaimButton::Chi && m_chiTried))
            continue;
        if (which == ClaimButton::Chi)
            m_chiTried = true;
        if (StartClick(sight, what, [which](const TableSight& s) { return s.Claim(which); })) {
            CountClaimClick(what);
            return true;
        }
    }
    if (sight.Claim(ClaimButton::Pass) != nullptr) {
        if (m_refused.count("pass") == 0 &&
            StartClick(sight, "pass", [](const TableSight& s) { return s.Claim(ClaimButton::Pass); })) {
            CountClaimClick("pass");
            return true;
        }
        offered = true;
    }
    if (!offered) {
        m_refused.clear();
        m_chiTried = false;
        m_lastClaim.clear();
        m_sameClaims = 0;
    }
    return false;
}

void ScriptedPlayer::CountClaimClick(const std::string& what) {
    if (what != m_lastClaim) {
        m_lastClaim = what;
        m_sameClaims = 1;
        return;
    }
    if (++m_sameClaims >= kSameClickLimit) {
        m_refused.insert(what);
        Log("refused what=%s clicks=%d", what.c_str(), m_sameClaims);
    }
}

bool ScriptedPlayer::PlayHand(const TableSight& sight) {
    // A chi or kong with several choices is finished at once, before any
    // picture: left waiting, the claim window's end would decide the hand.
    if (Pick(sight))
        return true;
    if (sight.OwnTurn()) {
        if (TakePictureWhenRested(sight, "deal"))
            return true;
        if (m_discards == kMidHandDiscards && TakePictureWhenRested(sight, "mid"))
            return true;
    }
    if (Claim(sight))
        return true;
    if (!sight.OwnTurn())
        return false;
    const int face = sight.DiscardFace();
    if (!StartClick(sight, "tile", [](const TableSight& s) { return s.DiscardTile(); }))
        return false;
    ++m_discards;
    Log("discard number=%d face=%d", m_discards, face);
    return true;
}

bool ScriptedPlayer::PostClose() {
    CWnd* main = AfxGetMainWnd();
    HWND frame = main != nullptr ? main->GetSafeHwnd() : nullptr;
    return frame != nullptr && ::PostMessage(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void ScriptedPlayer::Leave(const TableSight& sight) {
    RestMouse(sight);
    const bool posted = PostClose();
    Log("leave hands=%d close=%s", m_panelsClosed, posted ? "ok" : "failed");
    m_left = true;
}

// ---- The random player.

bool ScriptedPlayer::OneIn(int n) { return Below(n) == 0; }

int ScriptedPlayer::Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

void ScriptedPlayer::Acted(const std::string& what, int face) {
    ++m_actions;
    if (face >= 0)
        Log("action number=%d what=%s face=%d", m_actions, what.c_str(), face);
    else
        Log("action number=%d what=%s", m_actions, what.c_str());
}

bool ScriptedPlayer::PlayRandom(const TableSight& sight) {
    CheckTurnEnds(sight);
    if (SwitchAutoPlay(sight))
        return true;
    if (sight.AutoPlayOn())
        return false; // the client plays for the player
    if (PressKongAgain(sight) || Pick(sight) || ClaimAtRandom(sight))
        return true;
    if (!sight.OwnTurn()) {
        if (OneIn(kStyleOneIn) && StartClick(sight, "style", [](const TableSight& s) { return s.StyleButton(); })) {
            Acted("style");
            return true;
        }
        return false;
    }
    return DiscardAtRandom(sight);
}

bool ScriptedPlayer::PlayRandomHand(const TableSight& sight) {
    if (Pick(sight) || ClaimAtRandom(sight))
        return true;
    return sight.OwnTurn() && DiscardAtRandom(sight);
}

bool ScriptedPlayer::DiscardAtRandom(const TableSight& sight) {
    // A person looks at the hand once it stands still and the deal is over:
    // while the deal is shown the clock may still point where the last hand
    // ended, at a banker whose fourteenth tile is already laid, and the
    // dealt hand is sorted only as the deal ends.
    if (sight.HandMoving() || sight.Dealing())
        return false;
    CheckHandOrder(sight);
    CheckSeatTiles(sight);
    std::vector<int> places = sight.ClickableHandPlaces();
    if (places.empty())
        return false;
    if (Soaking() && !OneIn(kAnyTileOneIn))
        places = LoneTiles(sight, places);
    const int place = places[static_cast<size_t>(Below(static_cast<int>(places.size())))];
    const int face = sight.HandFace(place);
    if (!StartClick(sight, "tile", [place](const TableSight& s) { return s.HandTile(place); }))
        return false;
    Acted("discard", face);
    return true;
}

// Among the places, those whose tile's index the hand holds least often (a
// tile alone before one of a pair, a pair before a triple).
std::vector<int> ScriptedPlayer::LoneTiles(const TableSight& sight, const std::vector<int>& places) {
    std::map<int, int> held;
    for (int place = 0; place < kHandRecords; ++place)
        if (const int index = sight.HandIndex(place); index != 0 && sight.HandTile(place) != nullptr)
            ++held[index];
    int fewest = 0;
    for (int place : places)
        if (const int n = held[sight.HandIndex(place)]; fewest == 0 || n < fewest)
            fewest = n;
    std::vector<int> lone;
    for (int place : places)
        if (held[sight.HandIndex(place)] == fewest)
            lone.push_back(place);
    return lone.empty() ? places : lone;
}

// On the own turn, before the throw: the hand (the drawn tile apart) stands
// in the order the sort button would give it.
bool ScriptedPlayer::CheckHandOrder(const TableSight& sight) {
    std::vector<int> faces;
    std::vector<int> sorted;
    sight.HandOrder(&faces, &sorted);
    if (faces == sorted)
        return true;
    if (faces == m_lastDisorder)
        return false;
    m_lastDisorder = faces;
    std::string shown;
    std::string wanted;
    for (size_t i = 0; i < faces.size(); ++i) {
        AppendListed(shown, i != 0, std::to_string(faces[i]));
        AppendListed(wanted, i != 0, std::to_string(sorted[i]));
    }
    Log("order wrong hand=%d faces=%s sorted=%s", m_panelsRead + 1, shown.c_str(), wanted.c_str());
    return false;
}

// The own turn to throw, as a person sees it: the clock at the own seat and
// fourteen tiles held (standing and three for each meld). It ends with a
// throw (or a win); one that lasts far longer than a throw takes is logged:
// no tile could be thrown (clicks did nothing, or the hand stayed in a mode
// in which a click throws nothing).
void ScriptedPlayer::CheckTurnEnds(const TableSight& sight) {
    constexpr int kTilesToThrowFrom = 14;
    const bool turn = !sight.AutoPlayOn() && !sight.SettlementShown() && !sight.Dealing() &&
                      sight.ClockAtOwnSeat() && sight.SeatTiles(TableSight::OwnSeat()) == kTilesToThrowFrom;
    if (!turn) {
        m_turnSince = 0;
        m_turnStuck = false;
        return;
    }
    const DWORD now = ::GetTickCount();
    if (m_turnSince == 0) {
        m_turnSince = now != 0 ? now : 1;
        return;
    }
    if (m_turnStuck || now - m_turnSince < kStuckTurnMs)
        return;
    m_turnStuck = true;
    const int mode = sight.OperationMode();
    const size_t throwable = mode == 0 ? sight.ClickableHandPlaces().size() : 0;
    Log("turn stuck hand=%d mode=%d waits=%d throwable=%zu seconds=%u", m_panelsRead + 1, mode,
        sight.ClaimWaits() ? 1 : 0, throwable, static_cast<unsigned>((now - m_turnSince) / 1000));
}

void ScriptedPlayer::CheckSeatTiles(const TableSight& sight) {
    constexpr int kTableSeats = 4;
    constexpr int kHeld = 13;
    for (int seat = 0; seat < kTableSeats; ++seat) {
        if (seat == TableSight::OwnSeat())
            continue;
        const int tiles = sight.SeatTiles(seat);
        // A seat no hand was dealt to (a table of fewer players) shows none.
        if (tiles == kHeld || tiles == 0 || !m_miscounted.insert({m_panelsRead + 1, seat}).second)
            continue;
        Log("tiles wrong hand=%d seat=%d tiles=%d", m_panelsRead + 1, seat, tiles);
    }
}

// "托管" on now and then on an own turn; off again by a click on the table
// once its time is up, as a person takes the game back.
bool ScriptedPlayer::SwitchAutoPlay(const TableSight& sight) {
    if (sight.AutoPlayOn()) {
        if (m_autoPlayTicks > 0 && --m_autoPlayTicks > 0)
            return false;
        if (!StartClickAt(sight, "autoplay-off", kRestingPoint))
            return false;
        Acted("autoplay-off");
        m_autoPlayTicks = 0;
        return true;
    }
    if (!sight.OwnTurn() || !OneIn(kAutoPlayOneIn))
        return false;
    if (!StartClick(sight, "autoplay", [](const TableSight& s) { return s.AutoPlayButton(); }))
        return false;
    m_autoPlayTicks = kAutoPlayMinTicks + Below(kAutoPlayMaxTicks - kAutoPlayMinTicks + 1);
    Acted("autoplay");
    return true;
}

// "杠" pressed again while an own kong waits for the others (told to wait):
// the press must do nothing, as the kong is asked for already.
bool ScriptedPlayer::PressKongAgain(const TableSight& sight) {
    if (!sight.ClaimWaits() || sight.OperationMode() != 2) {
        m_kongPressedAgain = false;
        return false;
    }
    if (m_kongPressedAgain || sight.Claim(ClaimButton::Gang) == nullptr || !OneIn(kKongAgainOneIn))
        return false;
    if (!StartClick(sight, "gang", [](const TableSight& s) { return s.Claim(ClaimButton::Gang); }))
        return false;
    m_kongPressedAgain = true;
    Acted("gang-again");
    return true;
}

// A kong or chi with several choices: the tiles of one, clicked among those
// the pick leaves free; a pick that does not end is cancelled with its button.
// The soak cancels some kong choices before any pick, as a person changes
// their mind (the button's "取消").
bool ScriptedPlayer::Pick(const TableSight& sight) {
    const int mode = sight.OperationMode();
    if (mode != 2 && mode != 3) {
        m_picks = 0;
        return false;
    }
    const ClaimButton button = mode == 2 ? ClaimButton::Gang : ClaimButton::Chi;
    const std::vector<int> places = sight.ClickableHandPlaces();
    const bool cancelAtOnce =
        Soaking() && mode == 2 && m_picks == 0 && !sight.ClaimWaits() && OneIn(kCancelKongOneIn);
    if (cancelAtOnce) {
        if (!StartClick(sight, "cancel", [](const TableSight& s) { return s.Claim(ClaimButton::Gang); }))
            return false;
        m_refused.insert(ClaimName(button));
        Acted("cancel-kong");
        return true;
    }
    if (m_picks >= kPickLimit || places.empty()) {
        m_picks = 0;
        if (!StartClick(sight, "cancel", [button](const TableSight& s) { return s.Claim(button); }))
            return false;
        m_refused.insert(ClaimName(button));
        Acted("cancel-pick");
        return true;
    }
    const int place = places[static_cast<size_t>(Below(static_cast<int>(places.size())))];
    const int face = sight.HandFace(place);
    if (!StartClick(sight, "pick", [place](const TableSight& s) { return s.HandTile(place); }))
        return false;
    ++m_picks;
    Acted("pick", face);
    return true;
}

// Any offered claim or 过, 胡 mostly taken when offered.
bool ScriptedPlayer::ClaimAtRandom(const TableSight& sight) {
    std::vector<ClaimButton> offered;
    bool shown = false;
    for (ClaimButton which :
         {ClaimButton::Hu, ClaimButton::Gang, ClaimButton::Peng, ClaimButton::Chi, ClaimButton::Pass}) {
        if (sight.Claim(which) == nullptr)
            continue;
        shown = true;
        if (m_refused.count(ClaimName(which)) == 0)
            offered.push_back(which);
    }
    if (!shown) {
        // The offer is over: the next one starts afresh.
        m_refused.clear();
        m_lastClaim.clear();
        m_sameClaims = 0;
        m_claimDelay = -1;
    }
    if (offered.empty())
        return false;
    if (Soaking() && !AnswerNow(sight, offered))
        return false;
    ClaimButton which = offered[static_cast<size_t>(Below(static_cast<int>(offered.size())))];
    if (offered.front() == ClaimButton::Hu && !OneIn(10))
        which = ClaimButton::Hu;
    const std::string what = ClaimName(which);
    if (!StartClick(sight, what, [which](const TableSight& s) { return s.Claim(which); }))
        return false;
    CountClaimClick(what);
    Acted(what);
    return true;
}

// The soak's timing of an answer: a new offer of another seat's discard is
// answered at once or, now and then, after a while; on the own turn the
// kongs offered are now and then let be. False while the answer waits.
bool ScriptedPlayer::AnswerNow(const TableSight& sight, std::vector<ClaimButton>& offered) {
    if (m_claimDelay < 0) {
        m_claimDelay = 0;
        if (!sight.OwnTurn() && OneIn(kLateClaimOneIn)) {
            m_claimDelay = kLateClaimMinLooks + Below(kLateClaimMaxLooks - kLateClaimMinLooks + 1);
            Log("claim late looks=%d", m_claimDelay);
        } else if (sight.OwnTurn() && offered.front() != ClaimButton::Hu && OneIn(kLetKongBeOneIn)) {
            m_refused.insert(ClaimName(ClaimButton::Gang));
            Log("claim let-be what=gang");
            offered.erase(std::remove(offered.begin(), offered.end(), ClaimButton::Gang), offered.end());
        }
    }
    if (m_claimDelay > 0) {
        --m_claimDelay;
        return false;
    }
    return !offered.empty();
}

// ---- The requests the client sends.

void ScriptedPlayer::RequestSending(DWORD code, const BYTE* data, size_t length) {
    m_sendingMove = IsOwnMove(code, data, length) ? code : 0;
    if (m_sendingMove == 0)
        return;
    const TableSight sight = TableSight::FromApplication();
    if (!sight.Ready() || !sight.ClaimWaits())
        return;
    Log("wait request code=%u autoplay=%d again=%d mode=%d", static_cast<unsigned>(code), sight.AutoPlayOn() ? 1 : 0,
        code == m_waitedMove ? 1 : 0, sight.OperationMode());
}

void ScriptedPlayer::RequestAnswered(DWORD code, DWORD replyCode) {
    if (code == m_sendingMove && replyCode == GS_WAIT)
        m_waitedMove = code;
    m_sendingMove = 0;
}
