// Leaving during a hand, as a person does: "开始", a few own tiles thrown,
// then the window's close box. While the hand runs the client asks in a box
// whether to leave at the cost of points and silver; the person thinks
// again the first time ("取消": the window stays), closes again and presses
// "确定", and the client tells the server and the hall and ends.

#include <string>

#include "client/GameBoxLayout.h"
#include "platform/classlib.h"
#include "platform/user/Screen.h"
#include "tools/player/Journey.h"
#include "tools/player/ScriptedPlayer.h"
#include "tools/player/FrameSight.h"

namespace {

// The own tiles thrown before the close box, and before the second close
// (after "取消" the hand plays on).
constexpr int kDiscards = 2;
constexpr int kDiscardsAfterCancel = 3;
// Looks a stage waits for what it expects before it counts as failed (the
// close first asks the server whether the table plays: up to 5 s).
constexpr int kPatience = 300;
// The question a running hand asks on closing.
constexpr char kQuestion[] = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";

// The client's box on the screen: a shown top-level window with the box's
// text and its OK button.
HWND FindBox() {
    for (const platform::ScreenWindow& window : platform::ScreenWindows())
        if (window.shown && ::GetDlgItem(window.hwnd, GameBoxLayout::kTextId) != nullptr &&
            ::GetDlgItem(window.hwnd, IDOK) != nullptr)
            return window.hwnd;
    return nullptr;
}

class LeaveJourney : public Journey {
public:
    Next Step(ScriptedPlayer& player, const TableSight& sight) override;

private:
    enum class Stage { Play, Close, Answer, Stays, Closing };

    Next Play(ScriptedPlayer& player, const TableSight& sight);
    Next Close(ScriptedPlayer& player);
    Next Answer(ScriptedPlayer& player);
    Next Stays(ScriptedPlayer& player);
    void Go(Stage stage) {
        m_stage = stage;
        m_looks = 0;
    }

    Stage m_stage = Stage::Play;
    int m_looks = 0;
    int m_discards = kDiscards;
    // The first box is answered "取消" (the person thinks again), the
    // second "确定".
    int m_boxes = 0;
};

Journey::Next LeaveJourney::Step(ScriptedPlayer& player, const TableSight& sight) {
    ++m_looks;
    switch (m_stage) {
    case Stage::Play: return Play(player, sight);
    case Stage::Close: return Close(player);
    case Stage::Answer: return Answer(player);
    case Stage::Stays: return Stays(player);
    case Stage::Closing: break;
    }
    // The window goes with the answer; a window still there after a while
    // did not close.
    if (m_looks >= kPatience) {
        player.Log("journey leave window=open result=failed");
        return Next::Leave;
    }
    return Next::Acted;
}

// The hand plays on until the own tiles are thrown and the turn has passed
// on (no click of the hand under way when the close box is pressed).
Journey::Next LeaveJourney::Play(ScriptedPlayer& player, const TableSight& sight) {
    if (player.Discards() < m_discards || sight.OwnTurn())
        return Next::PlayOn;
    player.Log("journey leave discards=%d result=ok", player.Discards());
    Go(Stage::Close);
    return Next::Acted;
}

Journey::Next LeaveJourney::Close(ScriptedPlayer& player) {
    const bool posted = player.PostClose();
    player.Log("journey leave close=%s result=%s", posted ? "posted" : "none", posted ? "ok" : "failed");
    if (!posted)
        return Next::Leave;
    Go(Stage::Answer);
    return Next::Acted;
}

// The box asks; the person reads it and answers.
Journey::Next LeaveJourney::Answer(ScriptedPlayer& player) {
    const HWND box = FindBox();
    if (box == nullptr) {
        if (m_looks < kPatience)
            return Next::Acted;
        player.Log("journey leave box=none result=failed");
        return Next::Leave;
    }
    const bool stay = m_boxes++ == 0;
    const HWND button = ::GetDlgItem(box, stay ? IDCANCEL : IDOK);
    const bool asked = WindowText(::GetDlgItem(box, GameBoxLayout::kTextId)) == kQuestion;
    const bool buttonShown = button != nullptr && ::IsWindowVisible(button) &&
                             WindowText(button) == (stay ? "取消" : "确定");
    player.Log("journey leave box=%d question=%s button=%s result=%s", m_boxes, asked ? "leave" : "other",
               buttonShown ? "shown" : "other", asked && buttonShown ? "ok" : "failed");
    player.TakePicture(box, "leave-box-" + std::to_string(m_boxes));
    RECT client{};
    ::GetClientRect(button, &client);
    const char* what = stay ? "box-cancel" : "box-ok";
    if (!player.StartClickOnWindow(button, POINT{client.right / 2, client.bottom / 2}, what)) {
        player.Log("journey leave answer=click result=failed");
        return Next::Leave;
    }
    Go(stay ? Stage::Stays : Stage::Closing);
    return Next::Acted;
}

// "取消" keeps the window and the hand: the table still shows, and the
// hand plays on until the person closes the window again.
Journey::Next LeaveJourney::Stays(ScriptedPlayer& player) {
    if (FindBox() != nullptr) {
        if (m_looks < kPatience)
            return Next::Acted;
        player.Log("journey leave cancel box=open result=failed");
        return Next::Leave;
    }
    CWnd* main = AfxGetMainWnd();
    const bool open = main != nullptr && ::IsWindowVisible(main->GetSafeHwnd());
    player.Log("journey leave cancel window=%s result=%s", open ? "open" : "gone", open ? "ok" : "failed");
    if (!open)
        return Next::Leave;
    m_discards = kDiscardsAfterCancel;
    Go(Stage::Play);
    return Next::Acted;
}

} // namespace

std::unique_ptr<Journey> MakeLeaveJourney() { return std::make_unique<LeaveJourney>(); }
