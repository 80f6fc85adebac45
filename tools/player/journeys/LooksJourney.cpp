// The looks journey: a person changes how the client looks while it runs.
// At the idle table the skin goes A -> B -> A from the skin menu (the dialog
// bar's button, then the menu's item), with pictures of the operate bar and
// the dialog bar before and after each switch: B's bars differ from A's, and
// A's are the same again afterwards (the operate bar's background still
// there). Then "开始": the table style
// goes through its three styles by the control bar's "换肤" while the deal
// runs and while the wild-tile effect ("财神动画") shows, with a picture of
// the table before and after each switch (the cloth changes with the style
// and is the first one's again after the three). The hand then goes on: the
// next own throw is made and the own hand still shows. The journey leaves
// mid-hand.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/MJGameFrameWnd.h"
#include "app/MJOperateView.h"
#include "engine/Sprite.h"
#include "platform/classlib.h"
#include "platform/display/Headless.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/PngReader.h"
#include "platform/user/MenuPainter.h"
#include "tools/player/Journey.h"
#include "tools/player/ScriptedPlayer.h"
#include "tools/player/TableSight.h"

namespace {

// Looks of the player (50 ms each, besides clicks and waits) before a step
// that does not come is given up.
constexpr int kMenuLooks = 40;
constexpr int kSkinLooks = 200;
constexpr int kDealLooks = 1200;
constexpr int kEffectLooks = 2400;
constexpr int kPlayLooks = 2400;
// Ticks a person lets the panes settle before a picture.
constexpr int kPaneSettleTicks = 20;
// Switches made while the deal's animation runs (at most); the rest while
// the wild-tile effect shows.
constexpr int kDealSwitches = 2;
// A corner of the table that only the cloth covers in every style (the
// wild-tile panel stands at the top left, the bars at the bottom).
constexpr int kClothCornerWidth = 80;
constexpr int kClothCornerHeight = 40;
constexpr int kClothCornerInset = 4;
// The own hand that shows after the switches: at least a hand's worth.
constexpr int kHandTiles = 13;
// The class of the popup menu's window.
constexpr const char* kMenuClass = "#32768";

HWND MainFrame() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

// The dialog bar along the window's top, and its skin button.
HWND DialogBar() {
    return ::GetDlgItem(MainFrame(), static_cast<int>(CMJGameFrameWnd::kDialogBarId));
}

HWND SkinButton() {
    HWND bar = DialogBar();
    return bar != nullptr ? ::GetDlgItem(bar, static_cast<int>(CMJGameFrameWnd::kSkinButtonId)) : nullptr;
}

// The part of the dialog bar's picture left of the skin button (the button
// keeps the focus once clicked).
RECT BarBeforeButton() {
    RECT bar{};
    RECT button{};
    ::GetWindowRect(DialogBar(), &bar);
    ::GetWindowRect(SkinButton(), &button);
    return RECT{0, 0, button.left - bar.left, bar.bottom - bar.top};
}

bool HoldsOperateButtons(HWND window) {
    for (UINT id = CMJOperateView::kRulesButton; id <= CMJOperateView::kLeaveButton; ++id)
        if (::GetDlgItem(window, static_cast<int>(id)) == nullptr)
            return false;
    return true;
}

// The first window under the parent (depth first) that holds the operate
// bar's four buttons, null when none does.
HWND FindOperateBar(HWND parent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (HoldsOperateButtons(child))
            return child;
        if (HWND found = FindOperateBar(child))
            return found;
    }
    return nullptr;
}

// The operate bar: the pane that holds the four buttons.
HWND OperateBar() {
    HWND frame = MainFrame();
    return frame != nullptr ? FindOperateBar(frame) : nullptr;
}

HWND ShownMenu() {
    HWND menu = ::FindWindow(kMenuClass, nullptr);
    return menu != nullptr && ::IsWindowVisible(menu) ? menu : nullptr;
}

// The skins beside the program, which the skin menu lists in folder order.
int InstalledSkins() {
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "skins";
    int skins = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        skins += std::filesystem::is_regular_file(entry.path() / "skin.ini", error) ? 1 : 0;
    return skins;
}

// Where the skin menu shows its item: the skins' rows, a separator of half
// a row, then "更多皮肤...", inside the menu's border.
POINT MenuItemPoint(HWND menu, int item, int skins) {
    RECT client{};
    ::GetClientRect(menu, &client);
    const int border = platform::user::MenuPainter::kBorder;
    const int separator = ::GetSystemMetrics(SM_CYMENU) / 2;
    const int row = (client.bottom - 2 * border - separator) / (skins + 1);
    return POINT{client.right / 2, border + item * row + row / 2};
}

POINT Middle(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    return POINT{client.right / 2, client.bottom / 2};
}

bool ReadPicture(const std::string& path, platform::imaging::Picture* picture) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::string error;
    return !bytes.empty() && platform::imaging::ReadPng(bytes.data(), bytes.size(), *picture, error);
}

// The pixels that differ between two pictures of one window, inside the
// rectangle (the whole picture when it is empty); -1 when a picture cannot
// be read or their sizes differ.
long DifferingPixels(const std::string& first, const std::string& second, RECT region = {}) {
    platform::imaging::Picture a;
    platform::imaging::Picture b;
    if (!ReadPicture(first, &a) || !ReadPicture(second, &b) || a.Width() != b.Width() ||
        a.Height() != b.Height())
        return -1;
    if (region.right <= region.left || region.bottom <= region.top)
        region = RECT{0, 0, static_cast<LONG>(a.Width()), static_cast<LONG>(a.Height())};
    long differing = 0;
    for (LONG y = std::max<LONG>(region.top, 0); y < std::min<LONG>(region.bottom, a.Height()); ++y)
        for (LONG x = std::max<LONG>(region.left, 0); x < std::min<LONG>(region.right, a.Width()); ++x)
            differing += a.PixelBgra(0, x, y) != b.PixelBgra(0, x, y) ? 1 : 0;
    return differing;
}

class LooksJourney : public Journey {
public:
    Next Step(ScriptedPlayer& player, const TableSight& sight) override;

private:
    enum class Stage {
        Idle,         // waits for the idle table and its panes
        SkinPicture,  // pictures of the bars and the table
        SkinMenu,     // the skin button clicked: its menu to show
        SkinApplied,  // an item chosen: the window to come back
        Deal,         // "开始" pressed: the deal to run
        StylePicture, // after a switch of the table style: its picture
        Effect,       // the wild-tile effect to show
        PlayOn,       // the hand to go on: the next own throw
        Done,
    };

    Next SkinPicture(ScriptedPlayer& player, const TableSight& sight);
    Next OpenSkinMenu(ScriptedPlayer& player);
    Next PickSkin(ScriptedPlayer& player, const TableSight& sight);
    Next SkinApplied(ScriptedPlayer& player, const TableSight& sight);
    Next WatchDeal(ScriptedPlayer& player, const TableSight& sight);
    Next SwitchStyle(ScriptedPlayer& player, const TableSight& sight, const char* during);
    Next StylePicture(ScriptedPlayer& player, const TableSight& sight);
    Next WatchEffect(ScriptedPlayer& player, const TableSight& sight);
    Next PlayOn(ScriptedPlayer& player, const TableSight& sight);
    // A picture of a window into the pictures folder; its path, empty when
    // none could be taken.
    std::string Picture(ScriptedPlayer& player, HWND window, const std::string& name);
    // Ends the journey with a failed check.
    Next Fail(ScriptedPlayer& player, const char* what);
    Next Enter(Stage stage) {
        m_stage = stage;
        m_looks = 0;
        return Next::Acted;
    }

    Stage m_stage = Stage::Idle;
    int m_looks = 0;

    // The skins: the operate bar's and the dialog bar's pictures (first
    // skin, second, first again).
    int m_skins = 0;
    std::vector<std::string> m_skinPictures;
    std::vector<std::string> m_barPictures;
    std::string m_tablePicture; // the idle table before the first switch

    // The table styles: the table's pictures before the first switch and
    // after each, and where each switch was made.
    std::vector<std::string> m_stylePictures;
    std::string m_during;
    bool m_dealSeen = false;
    bool m_effectSeen = false;
    bool m_overEffect = false; // the last switch was made while the effect showed
    bool m_ownTurnSeen = false;
};

Journey::Next LooksJourney::Step(ScriptedPlayer& player, const TableSight& sight) {
    ++m_looks;
    switch (m_stage) {
    case Stage::Idle:
        if (SkinButton() == nullptr || OperateBar() == nullptr || sight.StartButton() == nullptr)
            return m_looks > kSkinLooks ? Fail(player, "idle-table") : Next::Acted;
        m_skins = InstalledSkins();
        player.Log("journey looks skin-button found=1 skins=%d result=%s", m_skins,
                   m_skins >= 2 ? "ok" : "failed");
        if (m_skins < 2)
            return Fail(player, "two-skins");
        player.MoveMouseAway(sight);
        player.Wait(kPaneSettleTicks);
        return Enter(Stage::SkinPicture);
    case Stage::SkinPicture:
        return SkinPicture(player, sight);
    case Stage::SkinMenu:
        return PickSkin(player, sight);
    case Stage::SkinApplied:
        return SkinApplied(player, sight);
    case Stage::Deal:
        return WatchDeal(player, sight);
    case Stage::StylePicture:
        return StylePicture(player, sight);
    case Stage::Effect:
        return WatchEffect(player, sight);
    case Stage::PlayOn:
        return PlayOn(player, sight);
    case Stage::Done:
        return Next::Leave;
    }
    return Next::Leave;
}

// ---- The skin.

Journey::Next LooksJourney::SkinPicture(ScriptedPlayer& player, const TableSight& sight) {
    const size_t number = m_skinPictures.size();
    const std::string path = Picture(player, OperateBar(), "skin-" + std::to_string(number));
    const std::string bar = Picture(player, DialogBar(), "bar-" + std::to_string(number));
    const std::string table = Picture(player, sight.View(), "table-" + std::to_string(number));
    if (path.empty() || bar.empty() || table.empty())
        return Fail(player, "skin-picture");
    m_skinPictures.push_back(path);
    m_barPictures.push_back(bar);
    if (number == 0)
        m_tablePicture = table;
    if (number == 1) {
        // The second skin's operate bar and dialog bar are not the first's.
        const long differing = DifferingPixels(m_skinPictures[0], path);
        const long barDiffering = DifferingPixels(m_barPictures[0], bar, BarBeforeButton());
        player.Log("journey looks skin-switch number=1 picture=%s differing=%ld bar-differing=%ld result=%s",
                   path.c_str(), differing, barDiffering,
                   differing > 0 && barDiffering > 0 ? "ok" : "failed");
    } else if (number == 2) {
        // The first skin again: both bars as they were, the operate bar's
        // background too.
        const long differing = DifferingPixels(m_skinPictures[0], path);
        const long barDiffering = DifferingPixels(m_barPictures[0], bar, BarBeforeButton());
        player.Log("journey looks skin-switch number=2 picture=%s differing=%ld bar-differing=%ld result=%s",
                   path.c_str(), differing, barDiffering,
                   differing == 0 && barDiffering == 0 ? "ok" : "failed");
        player.Log("journey looks skin-back operate-background=%s result=%s",
                   differing == 0 ? "same" : "changed", differing == 0 ? "ok" : "failed");
        // The skin leaves the table as it was: the window came back whole.
        const long tableDiffering = DifferingPixels(m_tablePicture, table);
        player.Log("journey looks skin-table differing=%ld result=%s", tableDiffering,
                   tableDiffering == 0 ? "ok" : "failed");
        player.MoveMouseAway(sight);
        return Enter(Stage::Deal);
    }
    return OpenSkinMenu(player);
}

Journey::Next LooksJourney::OpenSkinMenu(ScriptedPlayer& player) {
    HWND button = SkinButton();
    if (!player.StartClickOnWindow(button, Middle(button), "skin-button"))
        return Fail(player, "skin-button");
    return Enter(Stage::SkinMenu);
}

// The menu lists the skins in folder order, the first skin first: the
// second is picked, then the first again.
Journey::Next LooksJourney::PickSkin(ScriptedPlayer& player, const TableSight&) {
    HWND menu = ShownMenu();
    if (menu == nullptr)
        return m_looks > kMenuLooks ? Fail(player, "skin-menu") : Next::Acted;
    const int item = m_skinPictures.size() == 1 ? 1 : 0;
    RECT shown{};
    ::GetWindowRect(menu, &shown);
    player.Log("journey looks skin-menu shown=1 width=%d height=%d item=%d result=ok",
               static_cast<int>(shown.right - shown.left), static_cast<int>(shown.bottom - shown.top), item);
    if (!player.StartClickOnWindow(menu, MenuItemPoint(menu, item, m_skins), "skin-item"))
        return Fail(player, "skin-item");
    return Enter(Stage::SkinApplied);
}

// Choosing a skin puts the window on the task bar while the skin loads, then
// brings it back.
Journey::Next LooksJourney::SkinApplied(ScriptedPlayer& player, const TableSight& sight) {
    HWND frame = MainFrame();
    if (frame == nullptr || ::IsIconic(frame) || ShownMenu() != nullptr)
        return m_looks > kSkinLooks ? Fail(player, "skin-applied") : Next::Acted;
    player.MoveMouseAway(sight);
    player.Wait(kPaneSettleTicks);
    return Enter(Stage::SkinPicture);
}

// ---- The table style.

// "换肤" shows once play begins, at the end of the deal, while the dealt
// hand is still being sorted into place: the deal's switches are made then.
Journey::Next LooksJourney::WatchDeal(ScriptedPlayer& player, const TableSight& sight) {
    if (!m_dealSeen && sight.Dealing()) {
        m_dealSeen = true;
        player.Log("journey looks deal shown=1 style-button=%s result=ok",
                   sight.StyleButton() ? "shown" : "hidden");
    }
    if (!m_dealSeen)
        return m_looks > kDealLooks ? Fail(player, "deal") : Next::PlayOn;
    if (sight.Dealing() || sight.HandMoving()) {
        if (sight.StyleButton() != nullptr)
            return SwitchStyle(player, sight, "deal");
        return Next::Acted;
    }
    // The deal's animation is over: the next switches go with the effect.
    return Enter(Stage::Effect);
}

Journey::Next LooksJourney::SwitchStyle(ScriptedPlayer& player, const TableSight& sight, const char* during) {
    if (m_stylePictures.empty()) {
        const std::string before = Picture(player, sight.View(), "style-0");
        if (before.empty())
            return Fail(player, "style-picture");
        m_stylePictures.push_back(before);
    }
    m_overEffect = sight.WildTileEffect() != nullptr;
    if (!player.StartClick(sight, "style", [](const TableSight& s) { return s.StyleButton(); }))
        return m_looks > kEffectLooks ? Fail(player, "style-button") : Next::Acted;
    m_during = during;
    return Enter(Stage::StylePicture);
}

Journey::Next LooksJourney::StylePicture(ScriptedPlayer& player, const TableSight& sight) {
    const size_t number = m_stylePictures.size();
    const std::string path = Picture(player, sight.View(), "style-" + std::to_string(number));
    if (path.empty())
        return Fail(player, "style-picture");
    m_stylePictures.push_back(path);
    RECT client{};
    ::GetClientRect(sight.View(), &client);
    const RECT corner{client.right - kClothCornerInset - kClothCornerWidth, kClothCornerInset,
                      client.right - kClothCornerInset, kClothCornerInset + kClothCornerHeight};
    // The cloth is the new style's.
    const long differing = DifferingPixels(m_stylePictures[number - 1], path, corner);
    player.Log("journey looks style-switch number=%zu during=%s picture=%s cloth-differing=%ld result=%s",
               number, m_during.c_str(), path.c_str(), differing, differing > 0 ? "ok" : "failed");
    if (m_overEffect) {
        // The effect switched over still shows its picture, or has ended.
        Entity* effect = sight.WildTileEffect();
        const char* state = effect == nullptr                     ? "ended"
                            : Sprite::GetImage(effect) != nullptr ? "shown"
                                                                  : "blank";
        player.Log("journey looks effect-after-switch number=%zu effect=%s result=%s", number, state,
                   effect == nullptr || Sprite::GetImage(effect) != nullptr ? "ok" : "failed");
    }
    // As many switches as styles come back to the first.
    const int styles = TableSight::TableStyles();
    if (number < static_cast<size_t>(styles))
        return Enter(number < static_cast<size_t>(kDealSwitches) && (sight.Dealing() || sight.HandMoving())
                         ? Stage::Deal
                         : Stage::Effect);
    // Three switches: the first style's cloth again.
    const long back = DifferingPixels(m_stylePictures[0], path, corner);
    player.Log("journey looks style-cycle switches=%d cloth-differing=%ld result=%s", styles, back,
               back == 0 ? "ok" : "failed");
    return Enter(Stage::PlayOn);
}

// The hand plays on until the own drawn wild tile shows its effect; the
// remaining switches are made over it.
Journey::Next LooksJourney::WatchEffect(ScriptedPlayer& player, const TableSight& sight) {
    Entity* effect = sight.WildTileEffect();
    if (effect == nullptr && m_effectSeen)
        return SwitchStyle(player, sight, "play"); // the effect ended meanwhile
    if (effect == nullptr) {
        if (m_looks > kEffectLooks || sight.SettlementShown()) {
            player.Log("journey looks effect shown=0 result=failed");
            m_effectSeen = true; // reported; the switches go on without it
            return SwitchStyle(player, sight, "play");
        }
        return Next::PlayOn;
    }
    if (!m_effectSeen) {
        m_effectSeen = true;
        player.Log("journey looks effect shown=1 picture=%s result=%s",
                   Sprite::GetImage(effect) != nullptr ? "ok" : "none",
                   Sprite::GetImage(effect) != nullptr ? "ok" : "failed");
    }
    return SwitchStyle(player, sight, "effect");
}

// After the switches a person plays on: the next own throw is made and the
// own hand still shows.
Journey::Next LooksJourney::PlayOn(ScriptedPlayer& player, const TableSight& sight) {
    if (m_looks > kPlayLooks || sight.SettlementShown())
        return Fail(player, "hand-goes-on");
    if (sight.OwnTurn()) {
        m_ownTurnSeen = true;
        return Next::PlayOn;
    }
    if (!m_ownTurnSeen)
        return Next::PlayOn;
    const int shown = sight.OwnTilesShown();
    player.Log("journey looks hand-goes-on own-tiles=%d result=%s", shown,
               shown >= kHandTiles ? "ok" : "failed");
    return Enter(Stage::Done);
}

std::string LooksJourney::Picture(ScriptedPlayer& player, HWND window, const std::string& name) {
    if (player.PicturesFolder().empty() || window == nullptr)
        return "";
    const std::string path = player.PicturesFolder() + "/" + name + ".png";
    const bool saved = platform::headless::SaveWindowPng(window, path);
    player.Log("picture name=%s file=%s result=%s", name.c_str(), path.c_str(), saved ? "ok" : "failed");
    return saved ? path : "";
}

Journey::Next LooksJourney::Fail(ScriptedPlayer& player, const char* what) {
    player.Log("journey looks %s result=failed stage=%d looks=%d", what, static_cast<int>(m_stage), m_looks);
    return Enter(Stage::Done);
}

} // namespace

std::unique_ptr<Journey> MakeLooksJourney() {
    return std::make_unique<LooksJourney>();
}
