// The chat journey: in the chat pane, before "开始" is pressed, a person
//  - clicks into the input box, types a line and presses Enter: the line
//    shows once in the pane and the box is empty again;
//  - types a second line at once and presses Enter: within the two seconds
//    between lines it is not sent and stays in the box;
//  - opens the face picker with the button beside the input, clicks a face:
//    the picker closes and the pane shows the own line with the picture;
//  - reads another player's line that carries a web address (pushed by the
//    test server's script): the address shows as a link;
// then leaves. Each check is one line "journey chat <what>=... result=ok|failed".

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/GameChatView.h"
#include "platform/classlib.h"
#include "tools/player/Journey.h"
#include "tools/player/ScriptedPlayer.h"
#include "tools/player/FrameSight.h"

namespace {

// The lines typed (ASCII: the chat box takes at most 42 bytes) and the
// address of the other player's line in tests/e2e/journey_chat.server.
constexpr char kFirstLine[] = "hello from the chat journey";
constexpr char kSecondLine[] = "too soon after the first";
constexpr char kAddress[] = "http://127.0.0.1/chat-journey.htm";
// What the pane writes in front of the own emoticon.
constexpr char kOwnSaid[] = "我说：";
constexpr char kWelcome[] = "欢迎来到";

// The chat pane's controls.
constexpr int kInputId = CHAT_INPUT_ID;
constexpr int kFaceButtonId = CHAT_FACE_ID;
constexpr int kDisplayId = CHAT_DISPLAY_ID;
constexpr int kMaxFaceNumber = 256;

// Looks spent waiting for the pane's welcome or the other player's line
// before the journey gives up (a look is a tick of 50 ms).
constexpr int kPatienceTicks = 1200;
// Past the two seconds between two lines sent.
constexpr int kSendIntervalTicks = 50;

// The window below root (root included) that holds the chat pane's display,
// input box and face button; null when none does.
HWND FindChatPane(HWND root) {
    if (root == nullptr)
        return nullptr;
    if (::GetDlgItem(root, kDisplayId) && ::GetDlgItem(root, kInputId) && ::GetDlgItem(root, kFaceButtonId))
        return root;
    for (HWND child = ::GetWindow(root, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (HWND pane = FindChatPane(child))
            return pane;
    return nullptr;
}

// The display's text with one byte per paragraph break, so that a byte
// offset turns into a character position by counting characters.
std::string DisplayText(HWND display) {
    std::string text(static_cast<size_t>(std::max(::GetWindowTextLength(display), 0)) + 1, '\0');
    TEXTRANGEA range;
    range.chrg.cpMin = 0;
    range.chrg.cpMax = -1;
    range.lpstrText = text.data();
    const LRESULT copied = ::SendMessage(display, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    text.resize(static_cast<size_t>(std::max<LRESULT>(copied, 0)));
    return text;
}

// The character position of a byte offset of the GBK text (a double-byte
// character is one position).
LONG PositionOf(const std::string& text, size_t offset) {
    LONG position = 0;
    for (size_t i = 0; i < offset && i < text.size(); ++position)
        i += static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
    return position;
}

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// What the display answers about the characters [from, to): the selection
// is put there for the question and put back after it.
struct RangeLook {
    CHARFORMATA format;
    LRESULT selectionType = SEL_EMPTY;
};

RangeLook LookAtRange(HWND display, LONG from, LONG to) {
    CHARRANGE saved;
    ::SendMessage(display, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    CHARRANGE range;
    range.cpMin = from;
    range.cpMax = to;
    ::SendMessage(display, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    RangeLook look;
    ::SendMessage(display, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&look.format));
    look.selectionType = ::SendMessage(display, EM_SELECTIONTYPE, 0, 0);
    ::SendMessage(display, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    return look;
}

// The centre of a window's client area.
POINT Centre(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    return POINT{(client.right - client.left) / 2, (client.bottom - client.top) / 2};
}

const char* Result(bool ok) {
    return ok ? "ok" : "failed";
}

class ChatJourney : public Journey {
public:
    Next Step(ScriptedPlayer& player, const TableSight& sight) override;

private:
    enum class Stage {
        FindPane,
        ClickInput,
        TypeFirst,
        CheckFirst,
        CheckSecond,
        OpenPicker,
        PickFace,
        CheckFace,
        CheckLink,
        Done
    };

    Next FindPane(ScriptedPlayer& player);
    Next ClickInput(ScriptedPlayer& player);
    Next TypeFirst(ScriptedPlayer& player);
    Next CheckFirst(ScriptedPlayer& player);
    Next CheckSecond(ScriptedPlayer& player);
    Next OpenPicker(ScriptedPlayer& player);
    Next PickFace(ScriptedPlayer& player);
    Next CheckFace(ScriptedPlayer& player);
    Next CheckLink(ScriptedPlayer& player);
    // Gives up a stage that waits too long: logs it and ends the journey.
    Next Patience(ScriptedPlayer& player, const char* what);
    void Goto(Stage stage) {
        m_stage = stage;
        m_waited = 0;
    }

    HWND Display() const { return ::GetDlgItem(m_pane, kDisplayId); }
    HWND Input() const { return ::GetDlgItem(m_pane, kInputId); }
    // The visible face picker: the pop-up the pane owns.
    HWND Picker() const;

    Stage m_stage = Stage::FindPane;
    int m_waited = 0;
    HWND m_pane = nullptr;
    int m_face = 0;     // the face clicked
    int m_ownLines = 0; // the own emoticon lines shown before the face was clicked
};

Journey::Next ChatJourney::Step(ScriptedPlayer& player, const TableSight&) {
    switch (m_stage) {
    case Stage::FindPane:
        return FindPane(player);
    case Stage::ClickInput:
        return ClickInput(player);
    case Stage::TypeFirst:
        return TypeFirst(player);
    case Stage::CheckFirst:
        return CheckFirst(player);
    case Stage::CheckSecond:
        return CheckSecond(player);
    case Stage::OpenPicker:
        return OpenPicker(player);
    case Stage::PickFace:
        return PickFace(player);
    case Stage::CheckFace:
        return CheckFace(player);
    case Stage::CheckLink:
        return CheckLink(player);
    case Stage::Done:
        break;
    }
    return Next::Leave;
}

Journey::Next ChatJourney::Patience(ScriptedPlayer& player, const char* what) {
    if (++m_waited < kPatienceTicks)
        return Next::Acted;
    player.Log("journey chat %s=missing result=failed", what);
    Goto(Stage::Done);
    return Next::Leave;
}

// The pane is there once the table was entered: its welcome line shows.
Journey::Next ChatJourney::FindPane(ScriptedPlayer& player) {
    CWnd* main = AfxGetMainWnd();
    m_pane = FindChatPane(main != nullptr ? main->GetSafeHwnd() : nullptr);
    if (m_pane == nullptr || DisplayText(Display()).find(kWelcome) == std::string::npos)
        return Patience(player, "pane");
    player.Log("journey chat pane=found result=ok");
    Goto(Stage::ClickInput);
    return Next::Acted;
}

Journey::Next ChatJourney::ClickInput(ScriptedPlayer& player) {
    // The input box is a drop-down whose edit field takes the typing.
    HWND field = ::GetWindow(Input(), GW_CHILD);
    HWND target = field != nullptr ? field : Input();
    if (!player.StartClickOnWindow(target, Centre(target), "chat-input"))
        return Patience(player, "input");
    Goto(Stage::TypeFirst);
    return Next::Acted;
}

Journey::Next ChatJourney::TypeFirst(ScriptedPlayer& player) {
    player.TypeText(kFirstLine);
    player.PressKey(VK_RETURN);
    Goto(Stage::CheckFirst);
    return Next::Acted;
}

// The first line shows once and left the box; the second one is typed and
// sent at once, well within the two seconds.
Journey::Next ChatJourney::CheckFirst(ScriptedPlayer& player) {
    const int shown = CountOf(DisplayText(Display()), kFirstLine);
    const std::string left = WindowText(Input());
    player.Log("journey chat send=\"%s\" shown=%d input=\"%s\" result=%s", kFirstLine, shown, left.c_str(),
               Result(shown == 1 && left.empty()));
    player.TypeText(kSecondLine);
    player.PressKey(VK_RETURN);
    Goto(Stage::CheckSecond);
    return Next::Acted;
}

Journey::Next ChatJourney::CheckSecond(ScriptedPlayer& player) {
    const int shown = CountOf(DisplayText(Display()), kSecondLine);
    const std::string left = WindowText(Input());
    player.Log("journey chat too-soon=\"%s\" shown=%d input=\"%s\" result=%s", kSecondLine, shown,
               left.c_str(), Result(shown == 0 && left == kSecondLine));
    // The emoticon waits out the two seconds as well.
    player.Wait(kSendIntervalTicks);
    Goto(Stage::OpenPicker);
    return Next::Acted;
}

HWND ChatJourney::Picker() const {
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr)
        return nullptr;
    for (HWND window = ::GetWindow(main->GetSafeHwnd(), GW_HWNDFIRST); window;
         window = ::GetWindow(window, GW_HWNDNEXT))
        if (::GetWindow(window, GW_OWNER) == m_pane && ::IsWindowVisible(window))
            return window;
    return nullptr;
}

Journey::Next ChatJourney::OpenPicker(ScriptedPlayer& player) {
    HWND button = ::GetDlgItem(m_pane, kFaceButtonId);
    RECT shape{};
    ::GetClientRect(button, &shape);
    if (shape.right <= shape.left || shape.bottom <= shape.top ||
        !player.StartClickOnWindow(button, Centre(button), "face-button")) {
        player.Log("journey chat face-button=hidden result=failed");
        Goto(Stage::CheckLink);
        return Next::Acted;
    }
    m_ownLines = CountOf(DisplayText(Display()), kOwnSaid);
    Goto(Stage::PickFace);
    return Next::Acted;
}

// The picker shows its faces; one of them, picked at random, is clicked.
Journey::Next ChatJourney::PickFace(ScriptedPlayer& player) {
    HWND picker = Picker();
    std::vector<HWND> faces;
    for (HWND child = picker ? ::GetWindow(picker, GW_CHILD) : nullptr; child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        if (id >= 1 && id <= kMaxFaceNumber && ::IsWindowVisible(child))
            faces.push_back(child);
    }
    player.Log("journey chat picker=%s faces=%zu result=%s", picker ? "open" : "closed", faces.size(),
               Result(!faces.empty()));
    if (faces.empty()) {
        Goto(Stage::CheckLink);
        return Next::Acted;
    }
    HWND face = faces[static_cast<size_t>(player.Below(static_cast<int>(faces.size())))];
    m_face = ::GetDlgCtrlID(face);
    if (!player.StartClickOnWindow(face, Centre(face), "face")) {
        player.Log("journey chat face=%d click=failed result=failed", m_face);
        Goto(Stage::CheckLink);
        return Next::Acted;
    }
    Goto(Stage::CheckFace);
    return Next::Acted;
}

// The picker closed and the pane shows a new own line with a picture right
// after what the pane writes in front of it.
Journey::Next ChatJourney::CheckFace(ScriptedPlayer& player) {
    const std::string text = DisplayText(Display());
    const size_t said = text.rfind(kOwnSaid);
    const bool added = CountOf(text, kOwnSaid) == m_ownLines + 1;
    bool picture = false;
    if (said != std::string::npos) {
        const LONG at = PositionOf(text, said + std::string(kOwnSaid).size());
        picture = LookAtRange(Display(), at, at + 1).selectionType == SEL_OBJECT;
    }
    const bool closed = Picker() == nullptr;
    player.Log("journey chat face=%d picker=%s line=%s picture=%s result=%s", m_face,
               closed ? "closed" : "open", added ? "added" : "missing", picture ? "shown" : "missing",
               Result(closed && added && picture));
    Goto(Stage::CheckLink);
    return Next::Acted;
}

// The other player's line: its address in link style.
Journey::Next ChatJourney::CheckLink(ScriptedPlayer& player) {
    const std::string text = DisplayText(Display());
    const size_t found = text.find(kAddress);
    if (found == std::string::npos)
        return Patience(player, "link");
    const LONG from = PositionOf(text, found);
    const LONG to = PositionOf(text, found + std::string(kAddress).size());
    const CHARFORMATA format = LookAtRange(Display(), from, to).format;
    const bool link = (format.dwMask & CFM_LINK) && (format.dwEffects & CFE_LINK);
    const bool underline = (format.dwMask & CFM_UNDERLINE) && (format.dwEffects & CFE_UNDERLINE);
    player.Log("journey chat link=\"%s\" at=%d effects=%s%s colour=%06X result=%s", kAddress, from,
               link ? "link" : "-", underline ? ",underline" : "", static_cast<unsigned>(format.crTextColor),
               Result(link && underline));
    Goto(Stage::Done);
    return Next::Leave;
}

} // namespace

std::unique_ptr<Journey> MakeChatJourney() {
    return std::make_unique<ChatJourney>();
}
