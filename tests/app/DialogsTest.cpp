// The product's dialogs on the headless display: the exit request with its
// two requests per game, the exit answer popup, the player details window
// and the settings. A modal dialog is driven from its own initialisation:
// the test looks at the controls, then posts the clicks a player makes.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>

#include "app/ExitReplyPopup.h"
#include "app/ExitRequestDlg.h"
#include "app/GameSettingsDlg.h"
#include "app/MJGameNotifyEx.h"
#include "app/PlayerInfoDlg.h"
#include "client/GameUtil.h"
#include "net/LittleEndian.h"
#include "platform/display/Headless.h"
#include "tests/app/ProductTestSupport.h"

namespace {

using namespace producttest;

std::string ItemText(HWND dialog, int id) {
    char text[512] = {};
    ::GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Shown by its own style (the dialog itself may not be shown yet).
bool ItemVisible(HWND dialog, int id) {
    return (::GetWindowLongPtr(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

bool ItemEnabled(HWND dialog, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE;
}

// A control's place in its dialog's client area.
RECT ItemRect(HWND dialog, int id) {
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ::ScreenToClient(dialog, &corners[0]);
    ::ScreenToClient(dialog, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// A control's click as its parent hears it.
void PostClick(HWND dialog, int id, UINT notification = BN_CLICKED) {
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, notification),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// A dialog that hands itself to the test once it is initialised.
template <class Dialog>
class Driven : public Dialog {
public:
    using Dialog::Dialog;
    std::function<void(HWND)> onInit;

protected:
    BOOL OnInitDialog() override {
        const BOOL result = Dialog::OnInitDialog();
        if (onInit)
            onInit(this->m_hWnd);
        return result;
    }
};

class DialogsTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        ResetDpiScaleForTests();
        chat.emplace();
        for (int chair = 0; chair < 4; ++chair)
            app.SeatPlayer(chair);
    }
    void TearDown() override {
        chat.reset();
        usertest::UserTest::TearDown();
    }
    void SetStartField22(int value) {
        WriteLe32(app.gameInfo.GetStateArea() + 4 * 22, static_cast<DWORD>(value));
    }
    void SetOwnRequests(int count) {
        WriteLe32(app.gameInfo.GetStateArea() + tablestate::kExitRequestsOffset + 4 * kChair,
                  static_cast<DWORD>(count));
    }

    ProductTestApp app;
    std::optional<ChatLines> chat;
};

// ---- The exit request.

TEST_F(DialogsTest, ExitRequestButtonCountsDownToNone) {
    struct Case {
        int asked;
        const char* caption;
        bool enabled;
    } cases[] = {{0, "请求退出(2)", true}, {1, "请求退出(1)", true}, {2, "请求退出(0)", false}, {5, "请求退出(0)", false},
                 // Counts the server sends out of range are bounded: none
                 // allows more than two requests.
                 {-1, "请求退出(2)", true}, {INT_MIN, "请求退出(2)", true}, {INT_MAX, "请求退出(0)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        SetOwnRequests(c.asked);
        Driven<CExitRequestDlg> dialog;
        std::string caption;
        bool enabled = false;
        dialog.onInit = [&](HWND hwnd) {
            caption = ItemText(hwnd, 1102);
            enabled = ItemEnabled(hwnd, 1102);
            PostClick(hwnd, IDCANCEL);
        };
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(enabled, c.enabled);
    }
}

// A negative count from the server does not buy requests beyond two: each
// request counts from the bounded count, and after two the button is off.
TEST_F(DialogsTest, ExitRequestsFromANegativeCountStopAtTwo) {
    for (int given : {-1, -7, INT_MIN}) {
        SCOPED_TRACE(given);
        SetOwnRequests(given);
        app.request.sent.clear();
        std::vector<std::string> captions;
        for (int round = 0; round < 3; ++round) {
            Driven<CExitRequestDlg> dialog;
            dialog.onInit = [&](HWND hwnd) {
                captions.push_back(ItemText(hwnd, 1102));
                if (ItemEnabled(hwnd, 1102))
                    PostClick(hwnd, 1102);
                else
                    PostClick(hwnd, IDCANCEL);
            };
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        }
        EXPECT_EQ(captions, (std::vector<std::string>{"请求退出(2)", "请求退出(1)", "请求退出(0)"}));
        EXPECT_EQ(app.request.sent.size(), 2u);
        EXPECT_EQ(app.gameInfo.GetExitRequestCount(kChair), 2);
    }
}

// Start-record word 22 bars the forced exit: its button goes and "强行退出"
// does nothing.
TEST_F(DialogsTest, ExitRequestButtonsByTheRoom) {
    struct Case {
        int field22;
        bool forcedShown;
        RECT request;
        RECT cancel;
        INT_PTR okResult;
    } cases[] = {
        {0, true, {24, 125, 106, 150}, {229, 125, 309, 150}, IDOK},
        {1, false, {64, 125, 146, 150}, {189, 125, 269, 150}, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field22);
        SetStartField22(c.field22);
        Driven<CExitRequestDlg> dialog;
        bool forcedShown = false;
        RECT request{}, cancel{}, forced{};
        dialog.onInit = [&](HWND hwnd) {
            forcedShown = ItemVisible(hwnd, IDOK);
            request = ItemRect(hwnd, 1102);
            cancel = ItemRect(hwnd, IDCANCEL);
            forced = ItemRect(hwnd, IDOK);
            PostClick(hwnd, IDOK);
            PostClick(hwnd, IDCANCEL); // ends a dialog that stayed open
        };
        EXPECT_EQ(dialog.DoModal(), c.okResult);
        EXPECT_EQ(forcedShown, c.forcedShown);
        EXPECT_EQ(request.left, c.request.left);
        EXPECT_EQ(request.top, c.request.top);
        EXPECT_EQ(request.right, c.request.right);
        EXPECT_EQ(request.bottom, c.request.bottom);
        EXPECT_EQ(cancel.left, c.cancel.left);
        EXPECT_EQ(cancel.right, c.cancel.right);
        if (c.forcedShown) {
            EXPECT_EQ(forced.left, 129);
            EXPECT_EQ(forced.right, 209);
        }
    }
}

// The request goes out with the reason; only a request that was sent is
// counted and told in the chat. Either way the player stays.
TEST_F(DialogsTest, ExitRequestIsSentCountedAndTold) {
    for (BOOL sent : {TRUE, FALSE}) {
        SCOPED_TRACE(sent);
        SetOwnRequests(0);
        app.request.sent.clear();
        app.request.sendResult = sent;
        chat->lines.clear();
        Driven<CExitRequestDlg> dialog;
        dialog.onInit = [&](HWND hwnd) {
            ::SetDlgItemText(hwnd, 1101, "有急事");
            PostClick(hwnd, 1102);
        };
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ASSERT_EQ(app.request.sent.size(), 1u);
        EXPECT_EQ(app.request.sent[0].code, 400006u);
        EXPECT_STREQ(reinterpret_cast<const char*>(app.request.sent[0].body.data() + 16), "有急事");
        EXPECT_EQ(app.gameInfo.GetExitRequestCount(kChair), sent ? 1 : 0);
        EXPECT_EQ(chat->lines, sent ? std::vector<std::string>{OtherPlayerLine("玩家2请求退出")}
                                    : std::vector<std::string>{});
    }
}

// The player's mouse on the request button once the dialog shows: a
// helper window of the thread hears from the dialog's initialisation and
// clicks through the display, as often as asked; once the clicks are
// handled, "继续游戏" ends a dialog that stayed open.
class ExitRequestClicks {
public:
    explicit ExitRequestClicks(Driven<CExitRequestDlg>& dialog) {
        m_mouse = usertest::MakeWindow([this](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == kClick) {
                if (before)
                    before(m_dialog);
                RECT button{};
                ::GetWindowRect(::GetDlgItem(m_dialog, CExitRequestDlg::kRequestButtonId), &button);
                for (int i = 0; i < clicks; ++i)
                    platform::headless::Click((button.left + button.right) / 2, (button.top + button.bottom) / 2);
                ::PostMessage(m_mouse, kClicked, 0, 0);
                return 0;
            }
            if (message == kClicked && ::IsWindow(m_dialog)) {
                if (after)
                    after(m_dialog);
                PostClick(m_dialog, IDCANCEL);
                return 0;
            }
            return std::nullopt;
        });
        dialog.onInit = [this](HWND hwnd) {
            m_dialog = hwnd;
            ::PostMessage(m_mouse, kClick, 0, 0);
        };
    }
    ~ExitRequestClicks() { ::DestroyWindow(m_mouse); }

    int clicks = 1;
    // With the dialog shown: just before the clicks, and once they are handled.
    std::function<void(HWND)> before;
    std::function<void(HWND)> after;

private:
    static constexpr UINT kClick = WM_APP;
    static constexpr UINT kClicked = WM_APP + 1;
    HWND m_mouse = nullptr;
    HWND m_dialog = nullptr;
};

// A double click on "请求退出" asks once: one 400006, one request counted,
// one chat line.
TEST_F(DialogsTest, ExitRequestDoubleClickedAsksOnce) {
    SetOwnRequests(0);
    Driven<CExitRequestDlg> dialog;
    ExitRequestClicks mouse(dialog);
    mouse.clicks = 2;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(app.request.sent.size(), 1u);
    EXPECT_EQ(app.gameInfo.GetExitRequestCount(kChair), 1);
    EXPECT_EQ(chat->lines, std::vector<std::string>{OtherPlayerLine("玩家2请求退出")});
}

// The count is read again at the click: when the last request went out from
// another exit dialog after this one opened, the click sends nothing and the
// button shows that none is left.
TEST_F(DialogsTest, ExitRequestUsedUpMeanwhileIsNotSent) {
    SetOwnRequests(1);
    Driven<CExitRequestDlg> dialog;
    ExitRequestClicks mouse(dialog);
    std::string opened, clicked;
    bool enabled = true;
    mouse.before = [&](HWND hwnd) {
        opened = ItemText(hwnd, 1102);
        app.gameInfo.AddExitRequest(kChair); // the other dialog's request
    };
    mouse.after = [&](HWND hwnd) {
        clicked = ItemText(hwnd, 1102);
        enabled = ItemEnabled(hwnd, 1102);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(opened, "请求退出(1)");
    EXPECT_EQ(clicked, "请求退出(0)");
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(app.request.sent.empty());
    EXPECT_EQ(app.gameInfo.GetExitRequestCount(kChair), 2);
    EXPECT_TRUE(chat->lines.empty());
}

// 30 Chinese characters fill the 60 bytes the edit takes; more are refused.
TEST_F(DialogsTest, ExitReasonHoldsSixtyBytes) {
    std::string thirty;
    for (int i = 0; i < 30; ++i)
        thirty += "走";
    Driven<CExitRequestDlg> dialog;
    std::string kept;
    dialog.onInit = [&](HWND hwnd) {
        ::SendDlgItemMessage(hwnd, 1101, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>((thirty + "多余").c_str()));
        kept = ItemText(hwnd, 1101);
        PostClick(hwnd, 1102);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(kept, thirty);
    ASSERT_EQ(app.request.sent.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(app.request.sent[0].body.data() + 16)), thirty);
}

// Return in the reason is a new line, not the default button.
TEST_F(DialogsTest, ReturnInTheReasonIsANewLine) {
    Driven<CExitRequestDlg> dialog;
    std::string reason;
    dialog.onInit = [&](HWND hwnd) {
        ::SetFocus(::GetDlgItem(hwnd, 1101));
        platform::headless::TypeText("ab");
        platform::headless::PressKey(VK_RETURN);
        platform::headless::TypeText("c");
        PostClick(hwnd, 1102);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(app.request.sent.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(app.request.sent[0].body.data() + 16), "ab\r\nc");
}

// ---- The exit answer popup.

class ExitReplyPopupTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        ownerWindow = usertest::MakeWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message != CExitReplyPopup::kAnswerMessage)
                return std::nullopt;
            answers.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
            return 0;
        });
        owner.Attach(ownerWindow);
    }
    void TearDown() override {
        owner.Detach();
        DialogsTest::TearDown();
    }
    CExitReplyPopup* Open(const BYTE* reason) {
        auto* popup = new CExitReplyPopup(&owner, 1001, reason);
        EXPECT_TRUE(popup->Popup(CExitReplyPopup::IDD, nullptr, &owner));
        return popup;
    }

    HWND ownerWindow = nullptr;
    CWnd owner;
    std::vector<std::pair<int, int>> answers;
};

TEST_F(ExitReplyPopupTest, ShowsTheRequesterAndTheReason) {
    struct Case {
        const char* what;
        std::string field;
        std::string shown;
    } cases[] = {
        {"terminated", std::string("家里有事") + '\0' + "xyz", "家里有事"},
        {"filling the field", std::string(64, 'a'), std::string(64, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BYTE field[CExitReplyPopup::kReasonField + 8] = {};
        std::fill(field + CExitReplyPopup::kReasonField, field + sizeof field, 'z'); // beyond the field
        std::memcpy(field, c.field.data(), std::min(c.field.size(), CExitReplyPopup::kReasonField));
        CExitReplyPopup* popup = Open(field);
        const HWND hwnd = popup->m_hWnd;
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(ItemText(hwnd, 1098), "玩家1");
        EXPECT_EQ(ItemText(hwnd, 1103), c.shown);
        EXPECT_FALSE(ItemEnabled(hwnd, 1103));
        // No portrait file: the built-in picture.
        EXPECT_NE(::SendDlgItemMessage(hwnd, 1096, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        popup->DestroyWindow(); // deletes the popup
    }
}

TEST_F(ExitReplyPopupTest, AnswersGoToTheOwnerPane) {
    for (int id : {1099, 1100}) {
        CExitReplyPopup* popup = Open(reinterpret_cast<const BYTE*>("reason"));
        const HWND hwnd = popup->m_hWnd;
        ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hwnd, id)));
        EXPECT_FALSE(popup->IsSlidingIn()) << "sliding out after the answer";
        usertest::PumpReady();
        ::DestroyWindow(hwnd);
    }
    EXPECT_EQ(answers, (std::vector<std::pair<int, int>>{{1001, 1}, {1001, 0}}));
    EXPECT_EQ(app.sounds, (std::vector<std::pair<UINT, DWORD>>{{29010, SND_ASYNC}, {29010, SND_ASYNC}}));
}

// ---- The player details.

TEST_F(DialogsTest, PlayerDetailsRates) {
    struct Case {
        int wins, losses, draws, disconnects;
        const char* disconnectRate;
        const char* winRate;
    } cases[] = {
        {0, 0, 0, 0, "0.00%", "100%"},
        {0, 0, 0, 3, "0.00%", "100%"},
        {3, 1, 0, 1, "25.00%", "75.00%"},
        {1, 1, 1, 0, "0.00%", "33.33%"},
        {0, 4, 0, 4, "100.00%", "0.00%"},
        {-5, 2, 0, 1, "0.00%", "100%"}, // a record that makes no sense counts as no games
    };
    for (const Case& c : cases) {
        UserRecord user;
        user.wins = c.wins;
        user.losses = c.losses;
        user.draws = c.draws;
        user.disconnects = c.disconnects;
        EXPECT_EQ(CPlayerInfoDlg::DisconnectRateText(user), c.disconnectRate) << c.wins << "/" << c.losses;
        EXPECT_EQ(CPlayerInfoDlg::WinRateText(user), c.winRate) << c.wins << "/" << c.losses;
    }
}

TEST_F(DialogsTest, PlayerDetailsShowTheRecordAndHideOnClose) {
    int askedFor = 0;
    HWND hall = usertest::MakeWindow([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == CPlayerInfoDlg::kHallDetailsMessage)
            askedFor = static_cast<int>(lParam);
        return std::nullopt;
    });
    app.SetHallWnd(hall);
    auto* dialog = new CPlayerInfoDlg;
    ASSERT_TRUE(dialog->Create(static_cast<CWnd*>(nullptr)));
    const HWND hwnd = dialog->m_hWnd;
    UserRecord user;
    user.userId = 1003;
    user.userName = "玩家3";
    user.nickname = "老三";
    user.silver = 500;
    user.levelText = "雀圣";
    user.score = -12;
    user.experienceHours = 40;
    user.netSpeed = 7;
    user.wins = 1;
    user.losses = 2;
    user.draws = 1;
    user.disconnects = 1;
    user.friendFlag = 1;
    user.watchedName = "玩家0";
    dialog->Fill(&user);
    char wealth[WEALTH_TITLE_SIZE];
    const struct {
        int id;
        std::string text;
    } fields[] = {
        {1040, "玩家3"}, {1042, "老三"}, {1043, GetWealthTitle(500, wealth)}, {1044, "500两"}, {1047, "雀圣"},
        {1049, "-12"}, {1045, "40"}, {1048, "25.00%"}, {1046, "7"}, {1050, "1"}, {1051, "2"}, {1052, "1"},
        {1053, "25.00%"}, {1054, "是"}, {1055, ""}, {1056, "玩家0"},
    };
    for (const auto& field : fields)
        EXPECT_EQ(ItemText(hwnd, field.id), field.text) << field.id;

    // "刷新" asks the hall for the shown user's details again.
    ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(1035, STN_CLICKED), 0);
    usertest::PumpReady();
    EXPECT_EQ(askedFor, 1003);

    // "关闭" and Escape hide it; the window stays for the next player.
    ::ShowWindow(hwnd, SW_SHOW);
    ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(1034, STN_CLICKED), 0);
    EXPECT_FALSE(::IsWindowVisible(hwnd));
    ::ShowWindow(hwnd, SW_SHOW);
    ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(::IsWindowVisible(hwnd));
    EXPECT_TRUE(::IsWindow(hwnd));
    EXPECT_EQ(app.sounds, (std::vector<std::pair<UINT, DWORD>>{{29010, SND_ASYNC}, {29010, SND_ASYNC}}));

    // Another player replaces the first.
    UserRecord other;
    other.userName = "玩家0";
    dialog->Fill(&other);
    EXPECT_EQ(ItemText(hwnd, 1040), "玩家0");
    EXPECT_EQ(ItemText(hwnd, 1054), "");
    EXPECT_EQ(ItemText(hwnd, 1053), "100%");
    ::DestroyWindow(hwnd); // deletes the dialog
}

// ---- The settings.

TEST_F(DialogsTest, SettingsShowAndReturnTheFourWords) {
    struct Case {
        const char* what;
        int language;
        std::vector<int> clicks; // voice choices clicked before OK
        bool mandarinShown;
        bool dialectShown;
        int languageAfter;
    } cases[] = {
        {"Mandarin kept", 0, {}, true, false, 0},
        {"dialect kept", 1, {}, false, true, 1},
        {"Language 2 shows neither and keeps 2", 2, {}, false, false, 2},
        {"to dialect", 0, {1105}, true, false, 1},
        {"to Mandarin", 1, {1104}, false, true, 0},
        {"the second click clears the first", 2, {1104, 1105}, false, false, 1},
        {"and back", 2, {1105, 1104}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Driven<CGameSettingsDlg> dialog;
        dialog.m_nSilence = 1;
        dialog.m_nRejectKanPaiAsk = 0;
        dialog.m_nQuickCatch = 1;
        dialog.m_nLanguage = c.language;
        bool mandarin = false, dialect = false, silence = false, reject = true, quick = false;
        dialog.onInit = [&](HWND hwnd) {
            mandarin = ::IsDlgButtonChecked(hwnd, 1104) == BST_CHECKED;
            dialect = ::IsDlgButtonChecked(hwnd, 1105) == BST_CHECKED;
            silence = ::IsDlgButtonChecked(hwnd, 1032) == BST_CHECKED;
            reject = ::IsDlgButtonChecked(hwnd, 1067) == BST_CHECKED;
            quick = ::IsDlgButtonChecked(hwnd, 1088) == BST_CHECKED;
            for (int id : c.clicks)
                PostClick(hwnd, id);
            // The player turns quick catch off and rejects look requests.
            ::CheckDlgButton(hwnd, 1088, BST_UNCHECKED);
            ::CheckDlgButton(hwnd, 1067, BST_CHECKED);
            PostClick(hwnd, IDOK);
        };
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(mandarin, c.mandarinShown);
        EXPECT_EQ(dialect, c.dialectShown);
        EXPECT_TRUE(silence);
        EXPECT_FALSE(reject);
        EXPECT_TRUE(quick);
        EXPECT_EQ(dialog.m_nLanguage, c.languageAfter);
        EXPECT_EQ(dialog.m_nSilence, 1);
        EXPECT_EQ(dialog.m_nRejectKanPaiAsk, 1);
        EXPECT_EQ(dialog.m_nQuickCatch, 0);
    }
}

TEST_F(DialogsTest, SettingsCancelledChangeNothing) {
    Driven<CGameSettingsDlg> dialog;
    dialog.m_nLanguage = 1;
    dialog.onInit = [](HWND hwnd) {
        PostClick(hwnd, 1104);
        ::CheckDlgButton(hwnd, 1032, BST_CHECKED);
        PostClick(hwnd, IDCANCEL);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_nLanguage, 1);
    EXPECT_EQ(dialog.m_nSilence, 0);
}

} // namespace
