// The player list, as a person uses it at the table before any hand: a
// click on a row puts the player's name into the chat input, a click on the
// empty part below the rows changes nothing, a double click asks the hall
// for the player's details, and a right click opens the player's menu (its
// name, the details as the default item, silver, level and score as the
// columns show them, calling the player), closed by Escape the first time
// and by choosing the name the second time; a right click below the rows
// opens none.

#include <functional>
#include <string>

#include "app/MJGamePlayerView.h"
#include "client/GameChatView.h"
#include "client/GamePlayerView.h"
#include "platform/classlib.h"
#include "platform/user/Screen.h"
#include "tools/player/Journey.h"
#include "tools/player/ScriptedPlayer.h"
#include "tools/player/FrameSight.h"
#include "widgets/OwnerDrawMenu.h"

namespace {

// Looks a stage waits for what it expects before it counts as failed.
constexpr int kPatience = 200;
// The own row and the rows of two other players the journey uses.
constexpr int kOwnRow = 0;
constexpr int kClickedRow = 1;
constexpr int kDoubleClickedRow = 2;
constexpr int kMenuRow = 3;
// The rows of the four seated players.
constexpr int kSeatedRows = 4;
// Where a row is clicked: into its name, a little right of the portrait.
constexpr int kNameX = 40;
// The player menu's commands.
constexpr UINT kCmdName = CGamePlayerView::kCmdName;
constexpr UINT kCmdDetails = CGamePlayerView::kCmdDetails;
constexpr UINT kCmdLevel = CGamePlayerView::kCmdLevel;
constexpr UINT kCmdScore = CGamePlayerView::kCmdScore;
constexpr UINT kCmdSilver = CGamePlayerView::kCmdSilver;
constexpr UINT kCmdCall = CGamePlayerView::kCmdCall;
constexpr UINT kCmdAllowLook = CMJGamePlayerView::kCmdAllowLook;

// What the person types behind the name.
constexpr char kTyped[] = "hi";

const char* Result(bool ok) { return ok ? "ok" : "failed"; }

// ---- What a person sees of the panes: windows, read through their messages.

// The first window below root, depth first, that the test accepts.
bool IsListControl(HWND window) { return dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(window)) != nullptr; }

std::string ColumnTitle(HWND list, int column) {
    char text[64] = {};
    LVCOLUMN info{};
    info.mask = LVCF_TEXT;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    if (!::SendMessage(list, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)))
        return std::string();
    return text;
}

int FindColumn(HWND list, const std::string& title) {
    HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
    const int count = header != nullptr ? static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int column = 0; column < count; ++column)
        if (ColumnTitle(list, column) == title)
            return column;
    return -1;
}

// The players' list: the list whose first column is the name and which
// shows the level (the ranking tab's list has neither level nor silver).
HWND FindPlayerList() {
    HWND main = MainWindow();
    if (main == nullptr)
        return nullptr;
    return FindBelow(main, [](HWND window) {
        return ::IsWindowVisible(window) && IsListControl(window) && ColumnTitle(window, 0) == "用户名" &&
               FindColumn(window, "级别") >= 0;
    });
}

// The chat pane's input box: the input control beside the chat display.
HWND FindChatInput() {
    HWND main = MainWindow();
    if (main == nullptr)
        return nullptr;
    return FindBelow(main, [](HWND window) {
        return ::GetDlgCtrlID(window) == static_cast<int>(CHAT_INPUT_ID) &&
               dynamic_cast<CComboBox*>(CWnd::FromHandlePermanent(window)) != nullptr &&
               ::GetDlgItem(::GetParent(window), CHAT_DISPLAY_ID) != nullptr;
    });
}

int RowCount(HWND list) { return static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string CellText(HWND list, int row, int column) {
    char text[256] = {};
    LVITEM item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessage(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

std::string CellText(HWND list, int row, const std::string& title) {
    const int column = FindColumn(list, title);
    return column >= 0 ? CellText(list, row, column) : std::string();
}

// The user id the row stands for (the list's item data, which the hall's
// details request carries).
int RowUser(HWND list, int row) {
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    ::SendMessage(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<int>(item.lParam);
}

RECT RowRect(HWND list, int row) {
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    ::SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    return rect;
}

POINT RowPoint(HWND list, int row) {
    const RECT rect = RowRect(list, row);
    return POINT{rect.left + kNameX, (rect.top + rect.bottom) / 2};
}

// ---- The popup menu on the screen.

// The shown popup of a tracked menu and the menu it shows.
struct ShownMenu {
    HWND window = nullptr;
    HMENU menu = nullptr;
};

ShownMenu FindShownMenu() {
    for (const platform::ScreenWindow& window : platform::ScreenWindows()) {
        if (!window.shown || !(window.exStyle & WS_EX_TOOLWINDOW))
            continue;
        if (auto* menu = reinterpret_cast<HMENU>(::SendMessage(window.hwnd, MN_GETHMENU, 0, 0)))
            return ShownMenu{window.hwnd, menu};
    }
    return ShownMenu{};
}

std::wstring Wide(const std::string& gbk) {
    std::wstring wide(gbk.size() + 1, L'\0');
    const int n = ::MultiByteToWideChar(CP_ACP, 0, gbk.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return wide;
}

// What an owner-drawn item shows: the text its owner draws.
std::wstring ItemText(HMENU menu, int position) {
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    if (!::GetMenuItemInfo(menu, static_cast<UINT>(position), TRUE, &info) || info.dwItemData == 0)
        return std::wstring();
    return reinterpret_cast<const MenuItemData*>(info.dwItemData)->text;
}

int ItemPosition(HMENU menu, UINT id) {
    const int count = ::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position)
        if (::GetMenuItemID(menu, position) == id)
            return position;
    return -1;
}

bool ItemGrey(HMENU menu, UINT id) {
    const UINT state = ::GetMenuState(menu, id, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0;
}

class PlayerListJourney : public Journey {
public:
    Next Step(ScriptedPlayer& player, const TableSight& sight) override;

private:
    enum class Stage {
        FindList,
        ClickRow,
        CheckRow,
        ClickInput,
        TypeInput,
        CheckTyped,
        ClickEmpty,
        CheckEmpty,
        DoubleClick,
        RightClick,
        CheckMenu,
        CheckMenuClosed,
        RightClickEmpty,
        CheckNoMenu,
        RightClickOwn,
        ChooseName,
        CheckName,
        Done,
    };

    Next FindList(ScriptedPlayer& player);
    Next ClickRow(ScriptedPlayer& player, int row, ScriptedPlayer::Press press, const std::string& what,
                  Stage next);
    Next CheckInput(ScriptedPlayer& player, const std::string& check, const std::string& expected, Stage next);
    Next ClickInput(ScriptedPlayer& player);
    Next TypeInput(ScriptedPlayer& player);
    Next ClickBelowRows(ScriptedPlayer& player, ScriptedPlayer::Press press, const std::string& what, Stage next);
    Next CheckNoMenu(ScriptedPlayer& player);
    Next CheckMenu(ScriptedPlayer& player);
    Next CheckMenuClosed(ScriptedPlayer& player);
    Next ChooseName(ScriptedPlayer& player);
    // Logs a failed wait once its patience is over; true then.
    bool OutOfPatience(ScriptedPlayer& player, const std::string& what);
    void Go(Stage stage) {
        m_stage = stage;
        m_looks = 0;
    }

    Stage m_stage = Stage::FindList;
    int m_looks = 0;
    HWND m_list = nullptr;
    HWND m_input = nullptr;
    std::string m_expected; // the chat input's text after the last action
    POINT m_clicked{};      // where the last row was clicked, on the screen
};

Journey::Next PlayerListJourney::Step(ScriptedPlayer& player, const TableSight&) {
    ++m_looks;
    if (m_stage != Stage::FindList && m_stage != Stage::Done && (!::IsWindow(m_list) || !::IsWindow(m_input))) {
        player.Log("journey playerlist panes=gone result=failed");
        return Next::Leave;
    }
    switch (m_stage) {
    case Stage::FindList: return FindList(player);
    case Stage::ClickRow:
        return ClickRow(player, kClickedRow, ScriptedPlayer::Press::Left, "row", Stage::CheckRow);
    case Stage::CheckRow: return CheckInput(player, "click=row", m_expected, Stage::ClickInput);
    case Stage::ClickInput: return ClickInput(player);
    case Stage::TypeInput: return TypeInput(player);
    case Stage::CheckTyped: return CheckInput(player, "typed", m_expected, Stage::ClickEmpty);
    case Stage::ClickEmpty:
        return ClickBelowRows(player, ScriptedPlayer::Press::Left, "list-empty", Stage::CheckEmpty);
    case Stage::CheckEmpty: return CheckInput(player, "click=empty", m_expected, Stage::DoubleClick);
    case Stage::DoubleClick:
        return ClickRow(player, kDoubleClickedRow, ScriptedPlayer::Press::Double, "row-double", Stage::RightClick);
    case Stage::RightClick:
        return ClickRow(player, kMenuRow, ScriptedPlayer::Press::Right, "row-menu", Stage::CheckMenu);
    case Stage::CheckMenu: return CheckMenu(player);
    case Stage::CheckMenuClosed: return CheckMenuClosed(player);
    case Stage::RightClickEmpty:
        return ClickBelowRows(player, ScriptedPlayer::Press::Right, "list-empty-menu", Stage::CheckNoMenu);
    case Stage::CheckNoMenu: return CheckNoMenu(player);
    case Stage::RightClickOwn:
        return ClickRow(player, kOwnRow, ScriptedPlayer::Press::Right, "own-row-menu", Stage::ChooseName);
    case Stage::ChooseName: return ChooseName(player);
    case Stage::CheckName: return CheckInput(player, "menu=name", m_expected, Stage::Done);
    case Stage::Done: break;
    }
    player.Log("journey playerlist done");
    return Next::Leave;
}

bool PlayerListJourney::OutOfPatience(ScriptedPlayer& player, const std::string& what) {
    if (m_looks < kPatience)
        return false;
    player.Log("journey playerlist %s result=failed", what.c_str());
    return true;
}

// The list shows the four seated players once the table is entered.
Journey::Next PlayerListJourney::FindList(ScriptedPlayer& player) {
    m_list = FindPlayerList();
    m_input = FindChatInput();
    const int rows = m_list != nullptr ? RowCount(m_list) : 0;
    if (rows < kSeatedRows || m_input == nullptr) {
        if (OutOfPatience(player, "list=" + std::to_string(rows) + " input=" + (m_input ? "shown" : "none")))
            return Next::Leave;
        return Next::Acted;
    }
    std::string users;
    for (int row = 0; row < rows; ++row)
        AppendListed(users, row != 0, std::to_string(RowUser(m_list, row)));
    player.Log("journey playerlist rows=%d users=%s result=ok", rows, users.c_str());
    Go(Stage::ClickRow);
    return Next::Acted;
}

Journey::Next PlayerListJourney::ClickRow(ScriptedPlayer& player, int row, ScriptedPlayer::Press press,
                                          const std::string& what, Stage next) {
    if (row >= RowCount(m_list)) {
        player.Log("journey playerlist %s=%d missing result=failed", what.c_str(), row);
        return Next::Leave;
    }
    const std::string name = CellText(m_list, row, 0);
    const POINT point = RowPoint(m_list, row);
    if (!player.StartClickOnWindow(m_list, point, what, press)) {
        player.Log("journey playerlist %s=%d click result=failed", what.c_str(), row);
        return Next::Leave;
    }
    m_clicked = point;
    ::ClientToScreen(m_list, &m_clicked);
    // The row's click (a double click's first click too) puts its name into the input.
    if (press != ScriptedPlayer::Press::Right)
        m_expected = name + ",";
    CWnd* main = AfxGetMainWnd();
    player.Log("journey playerlist %s=%d user=%d main=%u", what.c_str(), row, RowUser(m_list, row),
               main != nullptr ? static_cast<unsigned>(HwndToId(main->GetSafeHwnd())) : 0u);
    Go(next);
    return Next::Acted;
}

Journey::Next PlayerListJourney::CheckInput(ScriptedPlayer& player, const std::string& check,
                                            const std::string& expected, Stage next) {
    const std::string shown = WindowText(m_input);
    if (shown != expected && !OutOfPatience(player, check + " input=other"))
        return Next::Acted;
    if (shown == expected)
        player.Log("journey playerlist %s input=expected bytes=%zu result=ok", check.c_str(), shown.size());
    Go(next);
    return Next::Acted;
}

// The person adds a word behind the name in the chat input, so that the
// click below the rows has something to keep.
Journey::Next PlayerListJourney::ClickInput(ScriptedPlayer& player) {
    RECT client{};
    ::GetClientRect(m_input, &client);
    if (!player.StartClickOnWindow(m_input, POINT{client.right / 2, client.bottom / 2}, "chat-input")) {
        player.Log("journey playerlist input=click result=failed");
        return Next::Leave;
    }
    Go(Stage::TypeInput);
    return Next::Acted;
}

Journey::Next PlayerListJourney::TypeInput(ScriptedPlayer& player) {
    if (!player.PressKey(VK_END) || !player.TypeText(kTyped)) {
        player.Log("journey playerlist input=type result=failed");
        return Next::Leave;
    }
    m_expected += kTyped;
    Go(Stage::CheckTyped);
    return Next::Acted;
}

// Below the last row: nothing is there, so nothing may happen.

Journey::Next PlayerListJourney::ClickBelowRows(ScriptedPlayer& player, ScriptedPlayer::Press press,
                                                const std::string& what, Stage next) {
    RECT client{};
    ::GetClientRect(m_list, &client);
    const RECT last = RowRect(m_list, RowCount(m_list) - 1);
    const POINT below{last.left + kNameX, (last.bottom + client.bottom) / 2};
    if (client.bottom - last.bottom < 4 || !player.StartClickOnWindow(m_list, below, what, press)) {
        player.Log("journey playerlist %s space=%ld result=failed", what.c_str(),
                   static_cast<long>(client.bottom - last.bottom));
        return Next::Leave;
    }
    Go(next);
    return Next::Acted;
}

// A right click on no row opens no menu.
Journey::Next PlayerListJourney::CheckNoMenu(ScriptedPlayer& player) {
    const bool shown = FindShownMenu().menu != nullptr;
    player.Log("journey playerlist menu-below-rows=%s result=%s", shown ? "shown" : "none", Result(!shown));
    if (shown)
        player.PressKey(VK_ESCAPE);
    Go(Stage::RightClickOwn);
    return Next::Acted;
}

// The menu of another seated player: the name, the details as the default
// item, the figures as the row shows them (silver first, as the columns),
// calling the player enabled. Escape closes it.
Journey::Next PlayerListJourney::CheckMenu(ScriptedPlayer& player) {
    const ShownMenu shown = FindShownMenu();
    if (shown.menu == nullptr) {
        if (OutOfPatience(player, "menu=none"))
            return Next::Leave;
        return Next::Acted;
    }
    const HMENU menu = shown.menu;
    const std::string name = CellText(m_list, kMenuRow, 0);
    const bool nameOk = ItemText(menu, ItemPosition(menu, kCmdName)).rfind(Wide(name), 0) == 0;
    // The default item is the one the menu draws in bold.
    const auto* drawn = dynamic_cast<COwnerDrawMenu*>(CMenu::FromHandlePermanent(menu));
    const bool defaultOk = drawn != nullptr && drawn->GetDefaultItemId() == kCmdDetails;
    const bool figuresOk =
        ItemText(menu, ItemPosition(menu, kCmdSilver)) == Wide("银子：" + CellText(m_list, kMenuRow, "银子") + "两") &&
        ItemText(menu, ItemPosition(menu, kCmdLevel)) == Wide("级别：" + CellText(m_list, kMenuRow, "级别")) &&
        ItemText(menu, ItemPosition(menu, kCmdScore)) == Wide("积分：" + CellText(m_list, kMenuRow, "积分") + "分");
    // The columns show silver first: so does the menu.
    const bool orderOk = ItemPosition(menu, kCmdSilver) >= 0 &&
                         ItemPosition(menu, kCmdSilver) + 1 == ItemPosition(menu, kCmdLevel);
    const bool callOk = ItemPosition(menu, kCmdCall) >= 0 && !ItemGrey(menu, kCmdCall);
    // At the click: a corner of the menu there (it turns where the screen ends).
    RECT frame{};
    ::GetWindowRect(shown.window, &frame);
    const bool placeOk = (frame.left == m_clicked.x || frame.right == m_clicked.x) &&
                         (frame.top == m_clicked.y || frame.bottom == m_clicked.y);
    // Only a looker-on of the own chair may be allowed to see the own hand.
    const bool lookOk = ItemPosition(menu, kCmdAllowLook) >= 0 && ItemGrey(menu, kCmdAllowLook);
    player.Log("journey playerlist menu=shown items=%d at=%s name=%s default=%s figures=%s order=%s call=%s "
               "look=%s result=%s",
               ::GetMenuItemCount(menu), placeOk ? "click" : "elsewhere", Result(nameOk), Result(defaultOk),
               Result(figuresOk), Result(orderOk), callOk ? "enabled" : "grey", lookOk ? "grey" : "enabled",
               Result(placeOk && nameOk && defaultOk && figuresOk && orderOk && callOk && lookOk));
    player.TakePicture(shown.window, "player-menu");
    player.PressKey(VK_ESCAPE);
    Go(Stage::CheckMenuClosed);
    return Next::Acted;
}

Journey::Next PlayerListJourney::CheckMenuClosed(ScriptedPlayer& player) {
    if (FindShownMenu().menu != nullptr) {
        if (OutOfPatience(player, "menu=escape"))
            return Next::Leave;
        return Next::Acted;
    }
    player.Log("journey playerlist menu=closed by=escape result=ok");
    Go(Stage::RightClickEmpty);
    return Next::Acted;
}

// The own row's menu: calling oneself is grey; choosing the name puts the
// own name into the chat input.
Journey::Next PlayerListJourney::ChooseName(ScriptedPlayer& player) {
    const ShownMenu shown = FindShownMenu();
    if (shown.menu == nullptr) {
        if (OutOfPatience(player, "own-menu=none"))
            return Next::Leave;
        return Next::Acted;
    }
    player.Log("journey playerlist own-menu=shown call=%s result=%s", ItemGrey(shown.menu, kCmdCall) ? "grey" : "enabled",
               Result(ItemGrey(shown.menu, kCmdCall)));
    RECT item{};
    const int position = ItemPosition(shown.menu, kCmdName);
    if (position < 0 || !::GetMenuItemRect(nullptr, shown.menu, static_cast<UINT>(position), &item)) {
        player.Log("journey playerlist own-menu=name-item result=failed");
        player.PressKey(VK_ESCAPE);
        return Next::Leave;
    }
    POINT middle{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ::ScreenToClient(shown.window, &middle);
    if (!player.StartClickOnWindow(shown.window, middle, "menu-name")) {
        player.Log("journey playerlist own-menu=click result=failed");
        player.PressKey(VK_ESCAPE);
        return Next::Leave;
    }
    m_expected = CellText(m_list, kOwnRow, 0) + ",";
    Go(Stage::CheckName);
    return Next::Acted;
}

} // namespace

std::unique_ptr<Journey> MakePlayerListJourney() { return std::make_unique<PlayerListJourney>(); }
