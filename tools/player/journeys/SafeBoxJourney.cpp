// The journey "safebox": a person moves silver between the safe box and the
// game before the hand starts. From the chat pane's safe-box button and its
// menu they open the safe box three times:
//  1. a deposit typed into the amount box, the question answered, the
//     result read;
//  2. the deposit dialog again, whose amount box now lists that amount (it
//     is picked from the drop-down, then the dialog is cancelled), and a
//     take, the protection question answered;
//  3. a take of more than the box holds, whose error box is read; the safe
//     box stays open and is closed.
// Every box is read longer than a box's own countdown would last: it must
// still be there, waiting for the click on its button. After each move the
// player list's row and the chat's transfer line show the carried silver.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/GameBoxLayout.h"
#include "client/GameChatView.h"
#include "client/ProtectPwdDlg.h"
#include "client/SafeBoxDepositDlg.h"
#include "client/SafeBoxDlg.h"
#include "client/SafeBoxTakeDlg.h"
#include "platform/classlib.h"
#include "tools/player/Journey.h"
#include "tools/player/ScriptedPlayer.h"
#include "tools/player/FrameSight.h"
#include "tools/testserver/SafeBoxHandler.h"

namespace {

constexpr int kDepositAmount = 500;
constexpr int kTakeAmount = 800;
// More than the test server's safe box holds.
constexpr int kTooMuch = 9999999;
// The person's protection card: the answer to the challenge the server
// shows; without it the test server's own default answer.
constexpr const char* kAnswerVariable = "QORV_PLAYER_PROTECT_ANSWER";

// Looks a box is read before its button is clicked: a second longer than a
// box's own countdown would run, so that a box answering by itself is gone.
constexpr int kReadBoxTicks =
    (GameBoxLayout::kDefaultCountdown + 1) * 1000 / static_cast<int>(ScriptedPlayer::kTickMs);
// Looks a window may take to show (or go) after the click that opens it.
constexpr int kShowTicks = 30000 / static_cast<int>(ScriptedPlayer::kTickMs);
// Closings tried after a failed step before the player leaves anyway.
constexpr int kUnwindLimit = 20;

// What a person reads on the windows.
constexpr char kSafeBoxCaption[] = "保险箱";
constexpr char kDepositCaption[] = "存入保险箱";
constexpr char kTakeCaption[] = "划拨到游戏";
constexpr char kProtectCaption[] = "保护密码计算结果";
constexpr char kMenuClass[] = "#32768";
constexpr char kSilverColumn[] = "银子";
constexpr char kNameColumn[] = "用户名";

// ---- Windows as a person sees them.

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The first window below root (depth first) that the test accepts.
HWND ChatPane() {
    HWND frame = MainWindow();
    if (frame == nullptr)
        return nullptr;
    return FindBelow(frame, [](HWND w) {
        return ::GetDlgItem(w, CHAT_DISPLAY_ID) != nullptr && ::GetDlgItem(w, CHAT_SAFEBOX_ID) != nullptr;
    });
}

HWND SafeBoxButton() {
    HWND pane = ChatPane();
    HWND button = pane != nullptr ? ::GetDlgItem(pane, CHAT_SAFEBOX_ID) : nullptr;
    return Shown(button) ? button : nullptr;
}

std::string ChatText() {
    HWND pane = ChatPane();
    return pane != nullptr ? WindowText(::GetDlgItem(pane, CHAT_DISPLAY_ID)) : std::string();
}

// A top-level dialog of that caption, while it shows.
HWND Dialog(const char* caption) {
    HWND window = ::FindWindow(nullptr, caption);
    return Shown(window) ? window : nullptr;
}

HWND Item(HWND dialog, UINT id) {
    HWND item = dialog != nullptr ? ::GetDlgItem(dialog, static_cast<int>(id)) : nullptr;
    return Shown(item) ? item : nullptr;
}

// The game's message box that shows, whatever its title (the game's).
HWND MessageBoxShown() {
    for (HWND w = ::GetTopWindow(nullptr); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT))
        if (Shown(w) && ::GetDlgItem(w, GameBoxLayout::kTextId) != nullptr &&
            ::GetDlgItem(w, GameBoxLayout::kCountdownId) != nullptr)
            return w;
    return nullptr;
}

std::string BoxText(HWND box) {
    return WindowText(::GetDlgItem(box, GameBoxLayout::kTextId));
}

POINT Middle(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    return POINT{(client.right - client.left) / 2, (client.bottom - client.top) / 2};
}

// The amount box of a dialog and its parts (field, arrow, drop-down list).
bool AmountBox(const char* caption, UINT amountId, COMBOBOXINFO* info) {
    HWND combo = Item(Dialog(caption), amountId);
    return combo != nullptr && ::GetComboBoxInfo(combo, info);
}

POINT ArrowOf(const COMBOBOXINFO& info) {
    return POINT{(info.rcButton.left + info.rcButton.right) / 2,
                 (info.rcButton.top + info.rcButton.bottom) / 2};
}

// The texts the drop-down list shows, comma-separated; place gets the index
// of the wanted text (-1 when not listed).
std::string ListedTexts(HWND list, const std::string& wanted, int* place) {
    std::string listed;
    *place = -1;
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        AppendListed(listed, !listed.empty(), std::string(text));
        if (wanted == text)
            *place = i;
    }
    return listed.empty() ? "-" : listed;
}

// ---- The player list: a row per person with the silver they carry.

struct Row {
    std::string name;
    std::string silver;
};

int ColumnOf(HWND list, const std::string& title) {
    for (int column = 0;; ++column) {
        char text[64] = {};
        LVCOLUMN info;
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = sizeof text;
        if (!::SendMessage(list, LVM_GETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)))
            return -1;
        if (title == text)
            return column;
    }
}

HWND PlayerList() {
    HWND frame = MainWindow();
    if (frame == nullptr)
        return nullptr;
    return FindBelow(frame, [](HWND w) {
        return Shown(w) && dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(w)) != nullptr &&
               ColumnOf(w, kNameColumn) >= 0 && ColumnOf(w, kSilverColumn) >= 0;
    });
}

std::string CellText(HWND list, int row, int column) {
    char text[128] = {};
    LVITEM item;
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

std::vector<Row> PlayerRows() {
    std::vector<Row> rows;
    HWND list = PlayerList();
    if (list == nullptr)
        return rows;
    const int name = ColumnOf(list, kNameColumn);
    const int silver = ColumnOf(list, kSilverColumn);
    const int count = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        rows.push_back(Row{CellText(list, row, name), CellText(list, row, silver)});
    return rows;
}

// The silver a row shows for that name; -1 when no row names it.
int SilverOf(const std::vector<Row>& rows, const std::string& name) {
    for (const Row& row : rows)
        if (row.name == name)
            return std::atoi(row.silver.c_str());
    return -1;
}

int ProtectAnswer() {
    const char* value = std::getenv(kAnswerVariable);
    return value != nullptr && *value != '\0' ? std::atoi(value) : SafeBoxAnswers{}.answer;
}

class SafeBoxJourney : public Journey {
public:
    SafeBoxJourney();
    Next Step(ScriptedPlayer& player, const TableSight& sight) override;

private:
    // A stage looks and does at most one thing; true when it is done. A stage
    // not done within kShowTicks looks fails the journey.
    using Stage = std::function<bool(ScriptedPlayer&)>;
    void Add(const std::string& what, Stage stage) { m_stages.emplace_back(what, std::move(stage)); }

    // The sequences of a person's steps.
    void AddOpenSafeBox(int number);
    void AddClick(const std::string& what, const char* caption, UINT id);
    void AddWaitDialog(const char* caption);
    void AddTypeAmount(const char* caption, UINT amountId, int amount);
    // The amount box's drop-down lists the amount a move went through with;
    // it is picked from the list, or the list is closed again.
    void AddRemembered(const std::string& what, const char* caption, UINT amountId, int amount, bool pick);
    void AddAnswerProtection();
    void AddReadBox(const std::string& what, const std::string& textPart);
    // The dialog of the caption goes; the safe box stays open (checked) or
    // goes with it.
    void AddClosed(const std::string& what, const char* caption, bool safeBoxStays);
    void AddCarried(const std::string& op, int change);

    bool CloseWhatIsOpen(ScriptedPlayer& player);
    // One checked thing to the player's log; counts the failures.
    void Check(ScriptedPlayer& player, bool ok, const std::string& line);

    std::vector<std::pair<std::string, Stage>> m_stages;
    size_t m_next = 0;
    int m_looks = 0;
    int m_failures = 0;
    bool m_unwinding = false; // a step failed: closing what is open
    int m_unwound = 0;

    std::vector<Row> m_rows; // the player list as last read
    std::string m_ownName;   // the row the moves change
    int m_carried = -1;      // the silver it shows
    int m_firstBox = -1;     // the safe box's silver at the first opening
    HWND m_box = nullptr;    // the box being read
    std::string m_boxText;
};

SafeBoxJourney::SafeBoxJourney() {
    Add("panes", [this](ScriptedPlayer& player) {
        m_rows = PlayerRows();
        if (SafeBoxButton() == nullptr || m_rows.empty())
            return false;
        player.Log("journey safebox panes button=shown rows=%zu result=ok", m_rows.size());
        return true;
    });

    // 1. A deposit typed in.
    AddOpenSafeBox(1);
    AddClick("deposit", kSafeBoxCaption, CSafeBoxDlg::kDepositId);
    AddWaitDialog(kDepositCaption);
    AddTypeAmount(kDepositCaption, CSafeBoxDepositDlg::kAmountId, kDepositAmount);
    AddClick("deposit-ok", kDepositCaption, IDOK);
    AddReadBox("deposit-question", "划出【" + std::to_string(kDepositAmount) + "两】");
    AddReadBox("deposit-done", "银子已经存入保险箱！");
    AddClosed("deposit-closed", kDepositCaption, false);
    AddCarried("deposit", -kDepositAmount);

    // 2. The amount remembered, then a take.
    AddOpenSafeBox(2);
    AddClick("deposit", kSafeBoxCaption, CSafeBoxDlg::kDepositId);
    AddWaitDialog(kDepositCaption);
    AddRemembered("deposit", kDepositCaption, CSafeBoxDepositDlg::kAmountId, kDepositAmount, true);
    Add("picked", [this](ScriptedPlayer& player) {
        COMBOBOXINFO info;
        if (!AmountBox(kDepositCaption, CSafeBoxDepositDlg::kAmountId, &info) || Shown(info.hwndList))
            return false;
        const std::string text = WindowText(info.hwndItem);
        Check(player, text == std::to_string(kDepositAmount), "journey safebox picked amount=" + text);
        return true;
    });
    AddClick("deposit-cancel", kDepositCaption, IDCANCEL);
    AddClosed("cancelled-deposit", kDepositCaption, true);
    AddClick("take", kSafeBoxCaption, CSafeBoxDlg::kTakeId);
    AddWaitDialog(kTakeCaption);
    AddTypeAmount(kTakeCaption, CSafeBoxTakeDlg::kAmountId, kTakeAmount);
    AddClick("take-ok", kTakeCaption, IDOK);
    AddAnswerProtection();
    AddReadBox("take-done", "银子已经成功划入");
    AddClosed("take-closed", kTakeCaption, false);
    AddCarried("take", kTakeAmount);

    // 3. A take beyond what the box holds.
    AddOpenSafeBox(3);
    AddClick("take", kSafeBoxCaption, CSafeBoxDlg::kTakeId);
    AddWaitDialog(kTakeCaption);
    AddRemembered("take", kTakeCaption, CSafeBoxTakeDlg::kAmountId, kTakeAmount, false);
    AddTypeAmount(kTakeCaption, CSafeBoxTakeDlg::kAmountId, kTooMuch);
    AddClick("take-ok", kTakeCaption, IDOK);
    AddAnswerProtection();
    AddReadBox("take-refused", "您的保险箱里的银子不够。");
    AddClosed("refused-take", kTakeCaption, true);
    AddCarried("refused", 0);
    AddClick("safebox-close", kSafeBoxCaption, IDCANCEL);
    Add("safebox-gone", [](ScriptedPlayer&) { return Dialog(kSafeBoxCaption) == nullptr; });
}

Journey::Next SafeBoxJourney::Step(ScriptedPlayer& player, const TableSight&) {
    if (m_next >= m_stages.size()) {
        if (m_unwinding && ++m_unwound <= kUnwindLimit && CloseWhatIsOpen(player))
            return Next::Acted;
        player.Log("journey safebox done failures=%d result=%s", m_failures,
                   m_failures == 0 ? "ok" : "failed");
        return Next::Leave;
    }
    auto& [what, stage] = m_stages[m_next];
    if (stage(player)) {
        ++m_next;
        m_looks = 0;
        return Next::Acted;
    }
    if (++m_looks <= kShowTicks)
        return Next::Acted;
    player.Log("journey safebox step=%s number=%zu waited=%d result=failed", what.c_str(), m_next + 1,
               m_looks);
    ++m_failures;
    m_next = m_stages.size();
    m_unwinding = true;
    return Next::Acted;
}

// After a failed step, what is still open is closed the way a person would,
// the topmost first, so that the main window can close: a box by its button,
// the menu by Escape, a dialog by its cancelling button.
bool SafeBoxJourney::CloseWhatIsOpen(ScriptedPlayer& player) {
    if (HWND box = MessageBoxShown()) {
        HWND ok = Item(box, IDOK);
        return ok != nullptr && player.StartClickOnWindow(ok, Middle(ok), "unwind-box");
    }
    if (Shown(::FindWindow(kMenuClass, nullptr)))
        return player.PressKey(VK_ESCAPE);
    for (const char* caption : {kProtectCaption, kTakeCaption, kDepositCaption, kSafeBoxCaption})
        if (HWND cancel = Item(Dialog(caption), IDCANCEL))
            return player.StartClickOnWindow(cancel, Middle(cancel), "unwind-dialog");
    return false;
}

void SafeBoxJourney::Check(ScriptedPlayer& player, bool ok, const std::string& line) {
    if (!ok)
        ++m_failures;
    player.Log("%s result=%s", line.c_str(), ok ? "ok" : "failed");
}

// The safe-box button, the last item of its menu ("保 险 箱"), and the safe
// box with the silver it holds: the first opening's, then that changed by
// the moves since.
void SafeBoxJourney::AddOpenSafeBox(int number) {
    Add("button", [](ScriptedPlayer& player) {
        return player.StartClickOnWindow(SafeBoxButton(), POINT{4, 4}, "safebox-button");
    });
    Add("menu", [](ScriptedPlayer& player) {
        HWND menu = ::FindWindow(kMenuClass, nullptr);
        if (!Shown(menu))
            return false;
        RECT client{};
        ::GetClientRect(menu, &client);
        // The last item is at the bottom; an item is at least a menu bar high.
        const POINT last{(client.right - client.left) / 2,
                         client.bottom - 3 - ::GetSystemMetrics(SM_CYMENU) / 2};
        return player.StartClickOnWindow(menu, last, "safebox-menu");
    });
    Add("safebox", [this, number](ScriptedPlayer& player) {
        HWND silver = Item(Dialog(kSafeBoxCaption), CSafeBoxDlg::kSilverId);
        if (silver == nullptr)
            return false;
        const std::string text = WindowText(silver);
        const int box = std::atoi(text.c_str());
        if (m_firstBox < 0)
            m_firstBox = box;
        const int expected =
            m_firstBox + (number >= 2 ? kDepositAmount : 0) - (number >= 3 ? kTakeAmount : 0);
        Check(player, Contains(text, " 两") && box == expected,
              "journey safebox open number=" + std::to_string(number) + " box=" + std::to_string(box) +
                  " expected=" + std::to_string(expected));
        return true;
    });
}

void SafeBoxJourney::AddClick(const std::string& what, const char* caption, UINT id) {
    Add(what, [what, caption, id](ScriptedPlayer& player) {
        HWND button = Item(Dialog(caption), id);
        return button != nullptr && ::IsWindowEnabled(button) &&
               player.StartClickOnWindow(button, Middle(button), what);
    });
}

void SafeBoxJourney::AddWaitDialog(const char* caption) {
    Add(caption, [caption](ScriptedPlayer&) { return Dialog(caption) != nullptr; });
}

// A click into the amount box's field, then the amount typed; the field
// shows it.
void SafeBoxJourney::AddTypeAmount(const char* caption, UINT amountId, int amount) {
    Add("amount-field", [caption, amountId](ScriptedPlayer& player) {
        COMBOBOXINFO info;
        if (!AmountBox(caption, amountId, &info) || !Shown(info.hwndItem) || Shown(info.hwndList))
            return false;
        return player.StartClickOnWindow(info.hwndItem, Middle(info.hwndItem), "amount-field");
    });
    Add("amount", [amount](ScriptedPlayer& player) { return player.TypeText(std::to_string(amount)); });
    Add("amount-shown", [this, caption, amountId, amount](ScriptedPlayer& player) {
        COMBOBOXINFO info;
        if (!AmountBox(caption, amountId, &info) || WindowText(info.hwndItem) != std::to_string(amount))
            return false;
        Check(player, true, "journey safebox typed amount=" + std::to_string(amount));
        return true;
    });
}

void SafeBoxJourney::AddRemembered(const std::string& what, const char* caption, UINT amountId, int amount,
                                   bool pick) {
    Add("amount-list", [caption, amountId](ScriptedPlayer& player) {
        COMBOBOXINFO info;
        return AmountBox(caption, amountId, &info) &&
               player.StartClickOnWindow(info.hwndCombo, ArrowOf(info), "amount-list");
    });
    Add("remembered", [this, what, caption, amountId, amount, pick](ScriptedPlayer& player) {
        COMBOBOXINFO info;
        if (!AmountBox(caption, amountId, &info) || !Shown(info.hwndList))
            return false;
        int place = -1;
        const std::string listed = ListedTexts(info.hwndList, std::to_string(amount), &place);
        Check(player, place >= 0, "journey safebox remembered dialog=" + what + " amounts=" + listed);
        if (!pick || place < 0)
            return player.StartClickOnWindow(info.hwndCombo, ArrowOf(info), "amount-list-close");
        RECT item{};
        ::SendMessage(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(place),
                      reinterpret_cast<LPARAM>(&item));
        const POINT middle{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        return player.StartClickOnWindow(info.hwndList, middle, "amount-pick");
    });
}

// The protection question: the answer typed into its field, then "确定".
void SafeBoxJourney::AddAnswerProtection() {
    AddWaitDialog(kProtectCaption);
    Add("answer-field", [](ScriptedPlayer& player) {
        HWND field = Item(Dialog(kProtectCaption), CProtectPwdDlg::kAnswerId);
        return field != nullptr && player.StartClickOnWindow(field, Middle(field), "answer-field");
    });
    Add("answer", [this](ScriptedPlayer& player) {
        if (Dialog(kProtectCaption) == nullptr)
            return false;
        Check(player, player.TypeText(std::to_string(ProtectAnswer())),
              "journey safebox protect answer=typed");
        return true;
    });
    AddClick("answer-ok", kProtectCaption, IDOK);
}

// A box shows the text; it is read longer than a countdown would last, must
// still be there, and its "确定" is clicked.
void SafeBoxJourney::AddReadBox(const std::string& what, const std::string& textPart) {
    Add(what, [this, textPart](ScriptedPlayer& player) {
        HWND box = MessageBoxShown();
        if (box == nullptr)
            return false;
        m_box = box;
        m_boxText = BoxText(box);
        player.Wait(kReadBoxTicks);
        return true;
    });
    Add(what + "-read", [this, what, textPart](ScriptedPlayer& player) {
        const bool waits = Shown(m_box) && BoxText(m_box) == m_boxText;
        const std::string countdown = waits ? WindowText(::GetDlgItem(m_box, GameBoxLayout::kCountdownId)) : "-";
        Check(player, waits && Contains(m_boxText, textPart),
              "journey safebox box what=" + what + " text=" + m_boxText + " waits=" + (waits ? "yes" : "no") +
                  " countdown=" + (countdown.empty() ? "none" : countdown));
        HWND ok = waits ? Item(m_box, IDOK) : nullptr;
        return ok == nullptr || player.StartClickOnWindow(ok, Middle(ok), what + "-ok");
    });
}

void SafeBoxJourney::AddClosed(const std::string& what, const char* caption, bool safeBoxStays) {
    Add(what, [this, what, caption, safeBoxStays](ScriptedPlayer& player) {
        if (Dialog(caption) != nullptr)
            return false;
        if (!safeBoxStays)
            return Dialog(kSafeBoxCaption) == nullptr;
        Check(player, Dialog(kSafeBoxCaption) != nullptr, "journey safebox " + what + " safebox=stays");
        return true;
    });
}

// The player list's row of the own player shows the carried silver changed
// by the move, and the chat tells the move with the silver after it.
void SafeBoxJourney::AddCarried(const std::string& op, int change) {
    Add("carried-" + op, [this, op, change](ScriptedPlayer& player) {
        const std::vector<Row> rows = PlayerRows();
        if (m_ownName.empty()) {
            // The own row is the one the first move changed.
            for (const Row& row : rows)
                for (const Row& before : m_rows)
                    if (row.name == before.name && row.silver != before.silver) {
                        m_ownName = row.name;
                        m_carried = std::atoi(before.silver.c_str());
                    }
            if (m_ownName.empty())
                return false;
        }
        const int now = SilverOf(rows, m_ownName);
        const int expected = m_carried + change;
        if (now != expected && change != 0)
            return false; // the transfer notice may still be on its way
        std::string chat = "-";
        if (change != 0) {
            const std::string line = change < 0 ? "存入" + std::to_string(-change) + "两银子到保险箱, 现有"
                                                : "从保险箱中取出" + std::to_string(change) + "两银子, 现有";
            chat = Contains(ChatText(), line + std::to_string(expected) + "两银子") ? "shown" : "missing";
        }
        Check(player, now == expected && chat != "missing",
              "journey safebox carried op=" + op +
                  " amount=" + std::to_string(change < 0 ? -change : change) +
                  " before=" + std::to_string(m_carried) + " after=" + std::to_string(now) + " chat=" + chat);
        m_carried = now;
        m_rows = rows;
        return true;
    });
}

} // namespace

std::unique_ptr<Journey> MakeSafeBoxJourney() {
    return std::make_unique<SafeBoxJourney>();
}
