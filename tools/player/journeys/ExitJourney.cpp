// The journey "exit": a person in a room that locks exits wants to leave a
// running hand. "开始", an own tile thrown, then the close box: the client
// shows "请求退出" with the requests left ("请求退出(2)"); the person types a
// reason and presses the request button, which asks the others and keeps
// the hand. Another player then asks to leave too: their popup slides in
// with their name and reason, and the person presses "同意". After another
// tile the person closes again: the dialog now allows one request
// ("请求退出(1)"), and the person presses "强行退出", which ends the client.

#include <cstdio>
#include <string>

#include "app/ExitReplyPopup.h"
#include "app/ExitRequestDlg.h"
#include "client/GameChatView.h"
#include "platform/classlib.h"
#include "platform/user/Screen.h"
#include "tools/player/FrameSight.h"
#include "tools/player/Journey.h"
#include "tools/player/ScriptedPlayer.h"

namespace {

// The own tiles thrown before each close box.
constexpr int kDiscardsBeforeFirstClose = 1;
constexpr int kDiscardsBeforeSecondClose = 2;
// Looks a stage waits for what it expects (the close first asks the server
// whether the table plays: up to 5 s; the other player's request follows
// the own one).
constexpr int kPatience = 400;
// Looks the popup is watched before its button is clicked: it has slid in.
constexpr int kSlideLooks = 30;
// The reason the person types (what the edit takes, and what goes out).
constexpr char kReason[] = "need to leave now";
// The other player asking to leave (the server's script pushes it).
constexpr char kOtherName[] = "玩家20001";
constexpr char kOtherReason[] = "phone call";
constexpr char kRequestCaption[] = "请求退出(%d)";

// A shown top-level window with these two controls.
HWND FindWindowWith(int first, int second) {
    for (const platform::ScreenWindow& window : platform::ScreenWindows())
        if (window.shown && ::GetDlgItem(window.hwnd, first) != nullptr &&
            ::GetDlgItem(window.hwnd, second) != nullptr)
            return window.hwnd;
    return nullptr;
}

HWND ExitDialog() {
    return FindWindowWith(CExitRequestDlg::kRequestButtonId, CExitRequestDlg::kReasonEditId);
}

HWND ExitPopup() {
    return FindWindowWith(CExitReplyPopup::kAgreeId, CExitReplyPopup::kRefuseId);
}

std::string ChatText() {
    HWND frame = MainWindow();
    HWND pane = frame == nullptr ? nullptr : FindBelow(frame, [](HWND w) {
        return ::GetDlgItem(w, CHAT_DISPLAY_ID) != nullptr;
    });
    return pane != nullptr ? WindowText(::GetDlgItem(pane, CHAT_DISPLAY_ID)) : std::string();
}

POINT Middle(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    return POINT{client.right / 2, client.bottom / 2};
}

class ExitJourney : public Journey {
public:
    Next Step(ScriptedPlayer& player, const TableSight& sight) override;

private:
    enum class Stage { Play, Close, Dialog, Typed, Asked, Popup, Answered, Closing };

    Next Play(ScriptedPlayer& player, const TableSight& sight);
    Next Close(ScriptedPlayer& player);
    Next ReadDialog(ScriptedPlayer& player);
    Next Request(ScriptedPlayer& player);
    Next WaitOwnRequest(ScriptedPlayer& player);
    Next AnswerPopup(ScriptedPlayer& player);
    Next WaitAnswered(ScriptedPlayer& player);
    void Go(Stage stage) {
        m_stage = stage;
        m_looks = 0;
    }
    Next Failed(ScriptedPlayer& player, const char* what) {
        player.Log("journey exit %s result=failed", what);
        return Next::Leave;
    }
    bool Click(ScriptedPlayer& player, HWND window, const char* what) {
        return Shown(window) && player.StartClickOnWindow(window, Middle(window), what);
    }

    Stage m_stage = Stage::Play;
    int m_looks = 0;
    int m_discards = kDiscardsBeforeFirstClose;
    // The dialogs seen: the first asks the others, the second forces.
    int m_dialogs = 0;
    bool m_typed = false;
    HWND m_popup = nullptr;
};

Journey::Next ExitJourney::Step(ScriptedPlayer& player, const TableSight& sight) {
    ++m_looks;
    switch (m_stage) {
    case Stage::Play: return Play(player, sight);
    case Stage::Close: return Close(player);
    case Stage::Dialog: return ReadDialog(player);
    case Stage::Typed: return Request(player);
    case Stage::Asked: return WaitOwnRequest(player);
    case Stage::Popup: return AnswerPopup(player);
    case Stage::Answered: return WaitAnswered(player);
    case Stage::Closing: break;
    }
    // "强行退出" ends the client; a window still there after a while did not.
    if (m_looks >= kPatience)
        return Failed(player, "forced=stays");
    return Next::Acted;
}

// The hand plays on until the own tiles are thrown and the turn has passed
// on (no click of the hand under way when the close box is pressed).
Journey::Next ExitJourney::Play(ScriptedPlayer& player, const TableSight& sight) {
    if (player.Discards() < m_discards || sight.OwnTurn())
        return Next::PlayOn;
    player.Log("journey exit discards=%d result=ok", player.Discards());
    Go(Stage::Close);
    return Next::Acted;
}

Journey::Next ExitJourney::Close(ScriptedPlayer& player) {
    if (!player.PostClose())
        return Failed(player, "close=none");
    player.Log("journey exit close=posted result=ok");
    Go(Stage::Dialog);
    return Next::Acted;
}

// The dialog shows the requests left; the first time the person clicks
// into the reason and types it, the second time presses "强行退出".
Journey::Next ExitJourney::ReadDialog(ScriptedPlayer& player) {
    const HWND dialog = ExitDialog();
    if (dialog == nullptr)
        return m_looks < kPatience ? Next::Acted : Failed(player, "dialog=none");
    ++m_dialogs;
    const int left = m_dialogs == 1 ? 2 : 1;
    char expected[32];
    std::snprintf(expected, sizeof expected, kRequestCaption, left);
    const HWND request = ::GetDlgItem(dialog, CExitRequestDlg::kRequestButtonId);
    const bool enabled = ::IsWindowEnabled(request) != FALSE;
    const bool counted = WindowText(request) == expected && enabled;
    const HWND forced = ::GetDlgItem(dialog, IDOK);
    player.Log("journey exit dialog=%d left=%d request=%s forced=%s result=%s", m_dialogs, left,
               counted ? "shown" : "other", Shown(forced) ? "shown" : "hidden",
               counted && Shown(forced) ? "ok" : "failed");
    player.TakePicture(dialog, "exit-dialog-" + std::to_string(m_dialogs));
    if (m_dialogs == 1) {
        if (!Click(player, ::GetDlgItem(dialog, CExitRequestDlg::kReasonEditId), "exit-reason"))
            return Failed(player, "reason=click");
        Go(Stage::Typed);
        return Next::Acted;
    }
    if (!Click(player, forced, "exit-forced"))
        return Failed(player, "forced=click");
    Go(Stage::Closing);
    return Next::Acted;
}

// The reason typed into the focused edit, then the request button.
Journey::Next ExitJourney::Request(ScriptedPlayer& player) {
    const HWND dialog = ExitDialog();
    if (dialog == nullptr)
        return Failed(player, "dialog=gone");
    const HWND edit = ::GetDlgItem(dialog, CExitRequestDlg::kReasonEditId);
    if (!m_typed) {
        m_typed = true;
        if (!player.TypeText(kReason))
            return Failed(player, "reason=type");
        return Next::Acted;
    }
    const bool typed = WindowText(edit) == kReason;
    player.Log("journey exit reason=%s result=%s", typed ? "typed" : "other", typed ? "ok" : "failed");
    if (!Click(player, ::GetDlgItem(dialog, CExitRequestDlg::kRequestButtonId), "exit-request"))
        return Failed(player, "request=click");
    Go(Stage::Asked);
    return Next::Acted;
}

// The request closes the dialog and keeps the window and the hand; the own
// request is told in the chat.
Journey::Next ExitJourney::WaitOwnRequest(ScriptedPlayer& player) {
    const bool told = ChatText().find("请求退出") != std::string::npos;
    if (ExitDialog() != nullptr || !told)
        return m_looks < kPatience ? Next::Acted : Failed(player, "request=untold");
    CWnd* main = AfxGetMainWnd();
    const bool open = main != nullptr && ::IsWindowVisible(main->GetSafeHwnd());
    player.Log("journey exit request=sent window=%s chat=told result=%s", open ? "open" : "gone",
               open ? "ok" : "failed");
    if (!open)
        return Next::Leave;
    Go(Stage::Popup);
    return Next::Acted;
}

// The other player's request slides in; once it has come to rest the person
// reads the name and the reason and presses "同意". The hand plays on
// meanwhile.
Journey::Next ExitJourney::AnswerPopup(ScriptedPlayer& player) {
    const HWND popup = ExitPopup();
    if (popup == nullptr)
        return m_looks < kPatience ? Next::PlayOn : Failed(player, "popup=none");
    if (m_popup != popup) {
        m_popup = popup;
        m_looks = 0;
    }
    if (m_looks < kSlideLooks)
        return Next::Acted;
    const bool named = WindowText(::GetDlgItem(popup, CExitReplyPopup::kNameId)) == kOtherName;
    const bool reason = WindowText(::GetDlgItem(popup, CExitReplyPopup::kReasonId)) == kOtherReason;
    const bool told = ChatText().find(std::string(kOtherName) + "请求退出") != std::string::npos;
    player.Log("journey exit popup name=%s reason=%s chat=%s result=%s", named ? "shown" : "other",
               reason ? "shown" : "other", told ? "told" : "none", named && reason && told ? "ok" : "failed");
    player.TakePicture(popup, "exit-popup");
    if (!Click(player, ::GetDlgItem(popup, CExitReplyPopup::kAgreeId), "exit-agree"))
        return Failed(player, "agree=click");
    Go(Stage::Answered);
    return Next::Acted;
}

// The popup slides out after the answer; the hand plays on to the second
// close.
Journey::Next ExitJourney::WaitAnswered(ScriptedPlayer& player) {
    if (ExitPopup() != nullptr)
        return m_looks < kPatience ? Next::PlayOn : Failed(player, "popup=stays");
    player.Log("journey exit popup=gone result=ok");
    m_discards = player.Discards() + kDiscardsBeforeSecondClose - kDiscardsBeforeFirstClose;
    Go(Stage::Play);
    return Next::PlayOn;
}

} // namespace

std::unique_ptr<Journey> MakeExitJourney() { return std::make_unique<ExitJourney>(); }
