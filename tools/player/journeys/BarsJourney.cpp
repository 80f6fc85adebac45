// The operate and control bars: a person opens the settings from the operate
// bar, picks the other voices and cancels, opens the rules page (the client
// hands it to the shell), takes a screenshot and finds it where the chat line
// says, switches the music on and off, and in the middle of a hand hands the
// seat to auto-play, watches the client throw for them, takes the game back
// with a click on the table and throws a tile by a click again. Then they
// leave.

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSettingsDlg.h"
#include "app/MJOperateView.h"
#include "client/GameChatView.h"
#include "engine/Entity.h"
#include "engine/Sprite.h"
#include "platform/base/Gbk.h"
#include "platform/base/Path.h"
#include "platform/classlib.h"
#include "platform/user/Screen.h"
#include "platform/imaging/Picture.h"
#include "tools/player/Journey.h"
#include "tools/player/ScriptedPlayer.h"
#include "tools/player/TableSight.h"
#include "tools/player/FrameSight.h"

namespace {

// The texts a person reads (GBK, as the client shows them).
constexpr const char* kSettingsTitle = "设置";
constexpr const char* kScreenshotSaved = "游戏截图已保存到";
constexpr const char* kAutoPlayOnLine = "游戏已进入系统托管状态";
constexpr const char* kAutoPlayOffLine = "系统托管终止";

// The settings dialog's choices, top down: quick draw, refuse requests to
// see the hand, keep quiet, Mandarin voices, local voices.
constexpr int kSettingsChoices[] = {CGameSettingsDlg::kQuickCatchId, CGameSettingsDlg::kRejectKanPaiAskId,
                                    CGameSettingsDlg::kSilenceId, CGameSettingsDlg::kMandarinId,
                                    CGameSettingsDlg::kDialectId};

// Looks a step may wait for what a person expects to see before it counts
// as not shown.
constexpr int kShowLooks = 100;
// The looks a person reads a dialog before closing it.
constexpr int kReadLooks = 10;
// The looks auto-play has to throw the own tiles: several rounds of the table.
constexpr int kAutoPlayLooks = 1200;
// The own tiles auto-play throws before the player takes the game back.
constexpr int kAutoPlayDiscards = 2;
// The looks a hand may take to come to the player's turn.
constexpr int kHandLooks = 2400;
// A point of the table the table does not react to but as a click on the
// table: the bare cloth of the top left corner.
constexpr POINT kClothPoint{2, 2};

// ---- The windows a person sees outside the table.

std::string Utf8(const std::string& gbk) { return platform::GbkToUtf8(gbk); }

POINT Centre(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    return POINT{client.right / 2, client.bottom / 2};
}

HWND MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

// Every window below a window, depth first.
void AddDescendants(HWND parent, std::vector<HWND>* windows) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        windows->push_back(child);
        AddDescendants(child, windows);
    }
}

std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> windows;
    if (parent != nullptr)
        AddDescendants(parent, &windows);
    return windows;
}

// The first window below the main window that holds every one of the ids.
HWND PaneHolding(std::initializer_list<int> ids) {
    for (HWND pane : Descendants(MainWindow())) {
        bool all = true;
        for (int id : ids)
            all = all && ::GetDlgItem(pane, id) != nullptr;
        if (all)
            return pane;
    }
    return nullptr;
}

// A button of the operate bar (the pane of the rules, settings, idle and
// leave buttons), null while it does not show.
HWND OperateButton(UINT id) {
    HWND bar = PaneHolding({CMJOperateView::kRulesButton, CMJOperateView::kSettingsButton,
                            CMJOperateView::kIdleButton, CMJOperateView::kLeaveButton});
    HWND button = bar != nullptr ? ::GetDlgItem(bar, static_cast<int>(id)) : nullptr;
    return button != nullptr && ::IsWindowVisible(button) ? button : nullptr;
}

// The chat pane's display, whose text is every line the pane shows.
std::string ChatText() {
    HWND pane = PaneHolding({CHAT_DISPLAY_ID, CHAT_INPUT_ID});
    return pane != nullptr ? WindowText(::GetDlgItem(pane, CHAT_DISPLAY_ID)) : std::string();
}

int CountIn(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// The settings dialog when it shows: a top-level window of that title with
// the dialog's check boxes.
HWND SettingsDialog() {
    HWND dialog = ::FindWindow(nullptr, kSettingsTitle);
    if (dialog == nullptr || !::IsWindowVisible(dialog))
        return nullptr;
    return ::GetDlgItem(dialog, CGameSettingsDlg::kQuickCatchId) != nullptr ? dialog : nullptr;
}

// Whether a choice of a dialog is drawn: its place in the dialog's picture
// holds more than the dialog's own face colour.
bool ChoiceDrawn(HWND dialog, int id) {
    HWND choice = ::GetDlgItem(dialog, id);
    if (choice == nullptr || !::IsWindowVisible(choice))
        return false;
    const platform::gdi::Surface picture = platform::CaptureWindow(dialog);
    RECT frame{};
    RECT place{};
    ::GetWindowRect(dialog, &frame);
    ::GetWindowRect(choice, &place);
    ::OffsetRect(&place, -frame.left, -frame.top);
    if (place.left < 0 || place.top < 0 || place.right > picture.Width() || place.bottom > picture.Height())
        return false;
    const uint32_t face = ::GetSysColor(COLOR_BTNFACE);
    for (int y = place.top; y < place.bottom; ++y)
        for (int x = place.left; x < place.right; ++x) {
            const uint32_t bgra = picture.At(x, y);
            const uint32_t colorref = ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
            if (colorref != face)
                return true;
        }
    return false;
}

// The path the last screenshot line names, empty when none does.
std::string LastScreenshotPath(const std::string& chat) {
    const size_t at = chat.rfind(kScreenshotSaved);
    if (at == std::string::npos)
        return {};
    const size_t from = at + std::string(kScreenshotSaved).size();
    const size_t end = chat.find_first_of("\r\n", from);
    return chat.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

struct JpegCheck {
    size_t bytes = 0;
    int width = 0;
    int height = 0;
    std::string error;
};

// The file a client path names, read from disk and decoded as a JPEG.
JpegCheck CheckJpeg(const std::string& clientPath) {
    JpegCheck check;
    std::ifstream file(platform::ToDiskPath(clientPath), std::ios::binary);
    if (!file) {
        check.error = "missing";
        return check;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    check.bytes = bytes.size();
    platform::imaging::Picture picture;
    if (!picture.Decode(bytes.data(), bytes.size(), platform::imaging::ImageFormat::Jpeg, &check.error)) {
        if (check.error.empty())
            check.error = "does not decode";
        return check;
    }
    check.width = static_cast<int>(picture.Width());
    check.height = static_cast<int>(picture.Height());
    return check;
}

const char* Result(bool ok) { return ok ? "ok" : "failed"; }

class BarsJourney : public Journey {
public:
    Next Step(ScriptedPlayer& player, const TableSight& sight) override {
        ++m_looks;
        switch (m_phase) {
        case Phase::OpenSettings: return OpenSettings(player);
        case Phase::SettingsShown: return SettingsShown(player);
        case Phase::SettingsVoice: return SettingsVoice(player);
        case Phase::SettingsClosed: return SettingsClosed(player);
        case Phase::OpenRules: return OpenRules(player);
        case Phase::Screenshot: return Screenshot(player, sight);
        case Phase::ScreenshotSaved: return ScreenshotSaved(player);
        case Phase::Music: return Music(player, sight);
        case Phase::AutoPlayOn: return AutoPlayOn(player, sight);
        case Phase::AutoPlayPlays: return AutoPlayPlays(player, sight);
        case Phase::AutoPlayOff: return AutoPlayOff(player, sight);
        case Phase::PlayByClicks: return PlayByClicks(player, sight);
        case Phase::Done: break;
        }
        return Next::Leave;
    }

private:
    enum class Phase {
        OpenSettings,
        SettingsShown,
        SettingsVoice,
        SettingsClosed,
        OpenRules,
        Screenshot,
        ScreenshotSaved,
        Music,
        AutoPlayOn,
        AutoPlayPlays,
        AutoPlayOff,
        PlayByClicks,
        Done,
    };

    void Enter(Phase phase) {
        m_phase = phase;
        m_looks = 0;
    }

    // A step that waited too long: said once, the journey goes on with the
    // next step (or ends when nothing after it can be done).
    Next GiveUp(ScriptedPlayer& player, const char* what, Phase next) {
        player.Log("journey bars %s result=failed looks=%d", what, m_looks);
        Enter(next);
        return Next::Acted;
    }

    Next OpenSettings(ScriptedPlayer& player) {
        HWND button = OperateButton(CMJOperateView::kSettingsButton);
        if (button != nullptr && player.StartClickOnWindow(button, Centre(button), "operate-settings")) {
            Enter(Phase::SettingsShown);
            return Next::Acted;
        }
        return m_looks < kShowLooks ? Next::Acted : GiveUp(player, "settings-button=missing", Phase::OpenRules);
    }

    // The dialog over the frame, which takes no clicks while it shows; its
    // choices as the game ini left them, each drawn where it stands.
    Next SettingsShown(ScriptedPlayer& player) {
        HWND dialog = SettingsDialog();
        if (dialog == nullptr)
            return m_looks < kShowLooks ? Next::Acted : GiveUp(player, "settings=shown", Phase::OpenRules);
        // A person looks a moment before closing it.
        if (m_looks < kReadLooks)
            return Next::Acted;
        const std::string title = WindowText(dialog);
        const bool owned = ::GetWindow(dialog, GW_OWNER) == MainWindow();
        const bool modal = !::IsWindowEnabled(MainWindow());
        std::string checks;
        int drawn = 0;
        for (int id : kSettingsChoices) {
            AppendListed(checks, !checks.empty(), std::to_string(::IsDlgButtonChecked(dialog, id)));
            drawn += ChoiceDrawn(dialog, id) ? 1 : 0;
        }
        const int choices = static_cast<int>(std::size(kSettingsChoices));
        player.Log("journey bars settings=shown title=%s owner=%s modal=%s checks=%s drawn=%d/%d result=%s",
                   Utf8(title).c_str(), owned ? "main" : "other", modal ? "yes" : "no", checks.c_str(), drawn,
                   choices, Result(title == kSettingsTitle && owned && modal && drawn == choices));
        HWND local = ::GetDlgItem(dialog, CGameSettingsDlg::kDialectId);
        if (!player.StartClickOnWindow(local, Centre(local), "settings-local-voice"))
            return GiveUp(player, "settings-voice=missing", Phase::OpenRules);
        Enter(Phase::SettingsVoice);
        return Next::Acted;
    }

    // The local voices chosen clear the Mandarin ones; "取消" leaves the
    // settings as they were.
    Next SettingsVoice(ScriptedPlayer& player) {
        HWND dialog = SettingsDialog();
        if (dialog == nullptr)
            return GiveUp(player, "settings-voice=dialog-gone", Phase::OpenRules);
        const bool local = ::IsDlgButtonChecked(dialog, CGameSettingsDlg::kDialectId) == BST_CHECKED &&
                           ::IsDlgButtonChecked(dialog, CGameSettingsDlg::kMandarinId) == BST_UNCHECKED;
        if (!local && m_looks < kShowLooks)
            return Next::Acted;
        player.Log("journey bars settings-voice=%s result=%s", local ? "local" : "unchanged", Result(local));
        HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
        if (!player.StartClickOnWindow(cancel, Centre(cancel), "settings-cancel"))
            return GiveUp(player, "settings-cancel=missing", Phase::OpenRules);
        Enter(Phase::SettingsClosed);
        return Next::Acted;
    }

    Next SettingsClosed(ScriptedPlayer& player) {
        if (SettingsDialog() != nullptr)
            return m_looks < kShowLooks ? Next::Acted : GiveUp(player, "settings=closed", Phase::OpenRules);
        const bool enabled = ::IsWindowEnabled(MainWindow());
        player.Log("journey bars settings=closed frame=%s result=%s", enabled ? "enabled" : "disabled",
                   Result(enabled));
        Enter(Phase::OpenRules);
        return Next::Acted;
    }

    // The page goes to the shell; the test reads the shell's record of it.
    Next OpenRules(ScriptedPlayer& player) {
        HWND button = OperateButton(CMJOperateView::kRulesButton);
        if (button != nullptr && player.StartClickOnWindow(button, Centre(button), "operate-rules")) {
            player.Log("journey bars rules=clicked result=ok");
            Enter(Phase::Screenshot);
            return Next::Acted;
        }
        return m_looks < kShowLooks ? Next::Acted : GiveUp(player, "rules-button=missing", Phase::Screenshot);
    }

    // The control bar shows once the table is laid out; "开始" is pressed
    // while it does not.
    Next Screenshot(ScriptedPlayer& player, const TableSight& sight) {
        if (sight.ScreenshotButton() == nullptr)
            return m_looks < kHandLooks ? Next::PlayOn : GiveUp(player, "screenshot-button=missing", Phase::Music);
        m_lines = CountIn(ChatText(), kScreenshotSaved);
        if (!player.StartClick(sight, "screenshot", [](const TableSight& s) { return s.ScreenshotButton(); }))
            return Next::Acted;
        Enter(Phase::ScreenshotSaved);
        return Next::Acted;
    }

    Next ScreenshotSaved(ScriptedPlayer& player) {
        const std::string chat = ChatText();
        if (CountIn(chat, kScreenshotSaved) <= m_lines)
            return m_looks < kShowLooks ? Next::Acted : GiveUp(player, "screenshot-line", Phase::Music);
        const std::string path = LastScreenshotPath(chat);
        const JpegCheck jpeg = CheckJpeg(path);
        player.Log("journey bars screenshot=%s file=%s bytes=%zu width=%d height=%d error=%s result=%s",
                   Utf8(path).c_str(), platform::ToDiskPath(path).c_str(), jpeg.bytes, jpeg.width, jpeg.height,
                   jpeg.error.empty() ? "-" : jpeg.error.c_str(), Result(jpeg.error.empty() && jpeg.width > 0));
        Enter(Phase::Music);
        return Next::Acted;
    }

    // Music on, then off again: the button stays where it was, its picture
    // as it was; the test reads what the sound side logged.
    Next Music(ScriptedPlayer& player, const TableSight& sight) {
        Entity* button = sight.MusicButton();
        if (m_musicClicks > 0) {
            player.Log("journey bars music-click=%d button=%s frame=%d result=%s", m_musicClicks,
                       button != nullptr ? "shown" : "gone", button != nullptr ? Sprite::GetFrame(button) : -1,
                       Result(button != nullptr));
        }
        if (m_musicClicks == 2) {
            Enter(Phase::AutoPlayOn);
            return Next::Acted;
        }
        if (button == nullptr)
            return GiveUp(player, "music-button=missing", Phase::AutoPlayOn);
        if (player.StartClick(sight, "music", [](const TableSight& s) { return s.MusicButton(); }))
            ++m_musicClicks;
        return Next::Acted;
    }

    // In the middle of the hand: once the player has thrown a tile, at the
    // next own turn.
    Next AutoPlayOn(ScriptedPlayer& player, const TableSight& sight) {
        if (sight.OwnDiscardsShown() == 0 || !sight.OwnTurn() || sight.AutoPlayButton() == nullptr)
            return m_looks < kHandLooks ? Next::PlayOn : GiveUp(player, "autoplay-turn", Phase::Done);
        m_lines = CountIn(ChatText(), kAutoPlayOnLine);
        if (!player.StartClick(sight, "autoplay", [](const TableSight& s) { return s.AutoPlayButton(); }))
            return Next::Acted;
        CountThrows(sight, true);
        Enter(Phase::AutoPlayPlays);
        return Next::Acted;
    }

    // No clicks: the client throws the own tiles.
    Next AutoPlayPlays(ScriptedPlayer& player, const TableSight& sight) {
        if (!m_toldOn && sight.AutoPlayOn() && CountIn(ChatText(), kAutoPlayOnLine) > m_lines) {
            player.Log("journey bars autoplay=on result=ok");
            m_toldOn = true;
        }
        const int thrown = CountThrows(sight, false);
        if (m_toldOn && thrown >= kAutoPlayDiscards) {
            player.Log("journey bars autoplay=plays discards=%d result=ok", thrown);
            m_lines = CountIn(ChatText(), kAutoPlayOffLine);
            Enter(Phase::AutoPlayOff);
            return Next::Acted;
        }
        if (m_looks < kAutoPlayLooks)
            return Next::Acted;
        player.Log("journey bars autoplay=%s thrown=%d result=failed", sight.AutoPlayOn() ? "plays" : "on", thrown);
        Enter(Phase::Done);
        return Next::Acted;
    }

    // A click on the table takes the game back.
    Next AutoPlayOff(ScriptedPlayer& player, const TableSight& sight) {
        if (!m_clickedOff) {
            if (player.StartClickAt(sight, "table", kClothPoint))
                m_clickedOff = true;
            return Next::Acted;
        }
        if (sight.AutoPlayOn() || CountIn(ChatText(), kAutoPlayOffLine) <= m_lines)
            return m_looks < kShowLooks ? Next::Acted : GiveUp(player, "autoplay=off", Phase::Done);
        player.Log("journey bars autoplay=off result=ok");
        CountThrows(sight, true);
        Enter(Phase::PlayByClicks);
        return Next::Acted;
    }

    // The player throws by clicks again.
    Next PlayByClicks(ScriptedPlayer& player, const TableSight& sight) {
        if (sight.AutoPlayOn())
            return GiveUp(player, "play-on=autoplay-back", Phase::Done);
        if (CountThrows(sight, false) == 0)
            return m_looks < kHandLooks ? Next::PlayOn : GiveUp(player, "play-on=clicks", Phase::Done);
        player.Log("journey bars play-on=clicks result=ok");
        Enter(Phase::Done);
        return Next::Leave;
    }

    // The own tiles thrown since the count began (afresh when asked): each
    // new discard that shows, a new hand's empty rows included.
    int CountThrows(const TableSight& sight, bool afresh) {
        const int shown = sight.OwnDiscardsShown();
        if (afresh)
            m_thrown = 0;
        else if (shown > m_shown)
            m_thrown += shown - m_shown;
        m_shown = shown;
        return m_thrown;
    }

    Phase m_phase = Phase::OpenSettings;
    int m_looks = 0;        // looks in the current step
    int m_lines = 0;        // the chat lines of the kind awaited, before the click
    int m_musicClicks = 0;
    int m_shown = 0;        // own discards that showed at the last look
    int m_thrown = 0;       // own tiles thrown since the count began
    bool m_toldOn = false;
    bool m_clickedOff = false;
};

} // namespace

std::unique_ptr<Journey> MakeBarsJourney() { return std::make_unique<BarsJourney>(); }
