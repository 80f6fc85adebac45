// The safe-box flows against the test game server on loopback (setting the
// carried silver by a deposit or by a take through the protection challenge,
// a cancelled or out-of-range challenge sending nothing), the deposit, take
// and quick-set dialogs' OK, the recent amounts and the quick-set amounts in
// their files, the transfer lines of the chat and the challenge's glyphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/GamePaths.h"
#include "client/ProtectPwdDlg.h"
#include "client/SafeBoxDepositDlg.h"
#include "client/SafeBoxDlg.h"
#include "client/SafeBoxFlow.h"
#include "client/SafeBoxQuickSetDlg.h"
#include "client/SafeBoxTakeDlg.h"
#include "client/GameBoxLayout.h"
#include "net/LittleEndian.h"
#include "platform/base/Time.h"
#include "platform/display/Headless.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/client/PlayerAtBoxes.h"
#include "tests/client/SessionTestSupport.h"
#include "tests/net/TestServerSupport.h"

namespace {

using namespace sessiontest;
using clienttest::ClickButton;
using clienttest::ControlText;
using clienttest::WaitForBox;
using servertest::Inbox;
using servertest::RunningServer;

const char kTitle[] = "岚驿坊麻将";
constexpr int kCarried = 5000; // the own seat's silver (SessionTestSupport)
constexpr int kChallenge = 12345678;
constexpr int kAnswer = 4321;

struct ShownBox {
    std::string text;
    UINT style = 0;
};

class SafeBoxTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The game ini in the program folder, the user file under the hall's.
        platform::SetModulePathForTests(folder / "game/qorv");
        std::filesystem::create_directories(folder / "game");
        std::filesystem::create_directories(folder / "hall/users");
        WritePrivateProfileString("SYSTEM", "ExePath", (folder / "hall/ZureRoro.exe").c_str(),
                                  GetPlatformSettingsPath().c_str());
        savedBoxes = CGameApp::BoxHandlers();
        CGameApp::BoxHandlers().messageBox = [this](const std::string& text, const std::string&, const std::string&,
                                                    int&, UINT style) {
            boxes.push_back({text, style});
            if (boxAnswers.empty())
                return IDOK;
            const int answer = boxAnswers.front();
            boxAnswers.pop_front();
            return answer;
        };
        savedPrompt = CSafeBoxFlow::Prompt();
        CSafeBoxFlow::Prompt() = [this](int challenge, int& answer) -> BOOL {
            challenges.push_back(challenge);
            answer = promptAnswer;
            return !promptCancels;
        };
    }
    void TearDown() override {
        CloseSession();
        inbox.Drain();
        CSafeBoxFlow::Prompt() = savedPrompt;
        CGameApp::BoxHandlers() = savedBoxes;
        platform::SetModulePathForTests("");
        SessionTest::TearDown();
    }

    // A session connected to the server as the application's.
    void Connect(RunningServer& server) {
        session = new CTestSession(&app);
        session->EnableChannelCipher();
        session->SetNotifyThread(GetCurrentThreadId());
        BOOL proxyFailed = FALSE;
        ASSERT_TRUE(session->Connect("", "127.0.0.1", server.Port(), &proxyFailed));
        app.session = session;
    }

    void CloseSession() {
        if (!session)
            return;
        session->Disconnect();
        delete session;
        session = nullptr;
        app.session = nullptr;
    }

    std::string IniText() const {
        std::ifstream file(folder / "game/Qorv.ini");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::vector<ShownBox> boxes;
    std::deque<int> boxAnswers;
    std::vector<int> challenges;
    int promptAnswer = kAnswer;
    bool promptCancels = false;
    CTestSession* session = nullptr;
    Inbox inbox;
    GameBoxHandlers savedBoxes;
    CSafeBoxFlow::AnswerPrompt savedPrompt;
};

// ---- The player at the screen ----

// What the player saw of a box left alone for some seconds of the layer's
// clock before answering it with OK.
struct BoxSeen {
    bool shown = false;
    bool openAfterWaiting = false;
    bool cancelEnabled = false;
};

// Waits for the box, moves the clock on second by second (giving the box's
// thread real time to handle each), notes whether the box is still there,
// then clicks OK.
BoxSeen LeaveThenAnswer(platform::VirtualClock& clock, const std::string& text, int seconds) {
    BoxSeen seen;
    HWND box = WaitForBox(text);
    if (!box)
        return seen;
    seen.shown = true;
    seen.cancelEnabled = ::IsWindowEnabled(::GetDlgItem(box, IDCANCEL)) != FALSE;
    for (int second = 0; second < seconds; ++second) {
        clock.Advance(GameBoxLayout::kCountdownMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    seen.openAfterWaiting = ::IsWindow(box) && ::IsWindowVisible(box);
    if (seen.openAfterWaiting)
        ClickButton(box, IDOK);
    return seen;
}

// ---- Setting the carried silver ----

TEST_F(SafeBoxTest, SetCarriedSilverDepositsOrTakesTheDifference) {
    const struct {
        const char* name;
        const char* script;
        int target;
        const char* logged;   // the server's SAFEBOX line holds this; null: no move
        bool prompted;
        std::string message;
    } cases[] = {
        {"equal", "", kCarried, nullptr, false, "当前银子等于设定值。"},
        {"deposit", "", 3000, "op=deposit amount=2000 answer=0 result=10 box=102000 carried=3000", false,
         std::string("设定成功。\r\n\r\n(已经存入保险箱 2000 两，\r\n") + kTitle + "当前有银子 3000 两)"},
        {"take", "", 8000, "op=take amount=3000 answer=4321 result=10 box=97000 carried=8000", true,
         std::string("设定成功。\r\n\r\n(已经从保险箱中取出 3000 两，\r\n") + kTitle + "当前有银子 8000 两)"},
        {"take without protection", "protect off", 8000, "op=take amount=3000 answer=0 result=10", false,
         std::string("设定成功。\r\n\r\n(已经从保险箱中取出 3000 两，\r\n") + kTitle + "当前有银子 8000 两)"},
        {"take with a wrong answer", "protect 12345678 999", 8000, "op=take amount=3000 answer=4321 result=1011",
         true, "保护密码计算结果错误。"},
        {"take more than the box holds", "safebox 100", 8000, "op=take amount=3000 answer=4321 result=60005", true,
         "您的保险箱里的银子不够。"},
        {"deposit refused by the server", "reply 200042 211422", 3000, nullptr, false, "正在玩的游戏不能划帐。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunningServer server(c.script);
        Connect(server);
        boxes.clear();
        challenges.clear();
        CSafeBoxFlow(app).SetCarriedSilver(c.target);
        if (c.logged)
            EXPECT_NE(server.WaitLine({"SAFEBOX", c.logged}), "");
        else
            EXPECT_EQ(server.CountLines("op=take") + server.CountLines("op=deposit"), 0);
        EXPECT_EQ(challenges, c.prompted ? std::vector<int>{kChallenge} : std::vector<int>{});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].style, CSafeBoxFlow::kInfoStyle);
        CloseSession();
    }
}

// Silver and targets far apart: the move is the most one 32-bit amount holds,
// and the box tells what was moved and what the game holds after it; the
// server's daily-limit words, however far apart, give the sign's text.
TEST_F(SafeBoxTest, SetCarriedSilverAcrossThe32BitRange) {
    const struct {
        const char* name;
        const char* script;
        int carried, target;
        const char* logged; // the server's SAFEBOX line holds this; null: the script answers
        std::string message;
    } cases[] = {
        {"take from a debt to the most", "protect off\nsafebox 2147483647", -100, INT_MAX,
         "op=take amount=2147483647 answer=0 result=10 box=0 carried=2147483547",
         std::string("设定成功。\r\n\r\n(已经从保险箱中取出 2147483647 两，\r\n") + kTitle +
             "当前有银子 2147483547 两)"},
        {"deposit down to the least", "", kCarried, INT_MIN,
         "op=deposit amount=2147483647 answer=0 result=60005", "您的划帐数额超过现在拥有的金额。"},
        {"deposit everything of the most", "safebox 0", INT_MAX, -1,
         "op=deposit amount=2147483647 answer=0 result=10",
         std::string("设定成功。\r\n\r\n(已经存入保险箱 2147483647 两，\r\n") + kTitle + "当前有银子 0 两)"},
        {"daily limit with a negative count", "protect off\nreply 200041 60086 -2147483648 5", kCarried, 8000,
         nullptr,
         std::string("系统限定每日划入【") + kTitle +
             "】不能超过5两，\r\n今天您最多还可以划入2147483647两。"},
        {"daily limit of the most", "protect off\nreply 200041 60086 -1 2147483647", kCarried, 8000, nullptr,
         std::string("系统限定每日划入【") + kTitle +
             "】不能超过2147483647两，\r\n今天您最多还可以划入2147483647两。"},
        {"daily limit of the least", "protect off\nreply 200041 60086 2147483647 -2147483648", kCarried, 8000,
         nullptr,
         std::string("系统限定每日划入【") + kTitle +
             "】不能超过-2147483648两，\r\n今天您已经超限，到明天才能划银。"},
        {"daily limit of none", "protect off\nreply 200041 60086 0 0", kCarried, 8000, nullptr,
         std::string("系统限定每日划入【") + kTitle + "】不能超过0两，\r\n今天您已经超限，到明天才能划银。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.m_seats[kChair].silver = c.carried;
        RunningServer server(c.script);
        Connect(server);
        boxes.clear();
        CSafeBoxFlow(app).SetCarriedSilver(c.target);
        if (c.logged) {
            EXPECT_NE(server.WaitLine({"SAFEBOX", c.logged}), "");
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        CloseSession();
    }
}

// A cancelled challenge, a failed query and a challenge the card cannot
// answer all end the take before anything is moved.
TEST_F(SafeBoxTest, TakeEndsWithoutMovingWhenTheChallengeStepFails) {
    const struct {
        const char* name;
        const char* script;
        bool cancel;
        const char* message; // null: no box
    } cases[] = {
        {"cancelled", "", true, nullptr},
        {"challenge above eight digits", "protect 100000000 1", false, "操作失败！"},
        {"negative challenge", "protect -1 1", false, "操作失败！"},
        {"query refused", "reply 200043 60029", false,
         nullptr /* the session's text for the code, checked below as non-empty */},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunningServer server(c.script);
        Connect(server);
        boxes.clear();
        promptCancels = c.cancel;
        CSafeBoxFlow(app).SetCarriedSilver(8000);
        EXPECT_NE(server.WaitLine({"code=200043"}), "");
        EXPECT_EQ(server.CountLines("code=200041"), 0);
        if (c.cancel) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            if (c.message)
                EXPECT_EQ(boxes[0].text, c.message);
            else
                EXPECT_FALSE(boxes[0].text.empty());
        }
        EXPECT_TRUE(c.cancel || challenges.empty() || challenges.back() == kChallenge);
        challenges.clear();
        CloseSession();
    }
}

TEST_F(SafeBoxTest, OpenQueryReadsTheSafeBoxOrFails) {
    {
        RunningServer server("safebox 4200");
        Connect(server);
        int words[8] = {};
        std::string text;
        EXPECT_TRUE(CSafeBoxFlow(app).QuerySafeBox(words, text));
        EXPECT_EQ(words[0], kUserId);
        EXPECT_EQ(words[1], 4200);
        EXPECT_NE(server.WaitLine({"SAFEBOX", "op=open box=4200"}), "");
        CloseSession();
    }
    // A refusal, and a reply too short to hold the eight words.
    for (const char* script : {"reply 200040 60001", "reply 200040 10 1 2 3"}) {
        SCOPED_TRACE(script);
        RunningServer server(script);
        Connect(server);
        int words[8] = {};
        std::string text;
        EXPECT_FALSE(CSafeBoxFlow(app).QuerySafeBox(words, text));
        CloseSession();
    }
}

// ---- The dialogs' OK ----

TEST_F(SafeBoxTest, DepositDialogAsksForAnAmountThenDepositsAndRemembersIt) {
    RunningServer server;
    Connect(server);
    CSafeBoxDepositDlg dialog;
    dialog.SetGameName(kTitle);
    ASSERT_TRUE(dialog.Create(CSafeBoxDepositDlg::IDD));
    dialog.ShowWindow(SW_SHOW);

    dialog.SetDlgItemText(CSafeBoxDepositDlg::kAmountId, "abc");
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "请输入银子数额。");
    EXPECT_TRUE(dialog.IsWindowVisible());

    // The player says no to the question: nothing is sent.
    boxes.clear();
    dialog.SetDlgItemText(CSafeBoxDepositDlg::kAmountId, "1500");
    boxAnswers = {IDCANCEL};
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string("确定要从【") + kTitle + "】划出【1500两】银子到保险箱?");
    EXPECT_EQ(boxes[0].style, CSafeBoxFlow::kQuestionStyle);
    EXPECT_TRUE(dialog.IsWindowVisible());

    boxes.clear();
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_NE(server.WaitLine({"op=deposit amount=1500 answer=0 result=10"}), "");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "银子已经存入保险箱！");
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(dialog.GetRecentAmounts(), std::vector<int>{1500});
    EXPECT_NE(IniText().find("Save=1500|"), std::string::npos);
    EXPECT_EQ(server.CountLines("op=deposit"), 1);
    dialog.DestroyWindow();
}

// The real boxes, answered by the player through the display: the question
// and the result wait for the player however long the clock runs, the result
// tells (its Cancel is off), and the amount deposited joins the box's list.
TEST_F(SafeBoxTest, TheDepositsBoxesWaitForThePlayerAndTheAmountJoinsTheList) {
    CGameApp::BoxHandlers() = savedBoxes;
    WritePrivateProfileString("DEPOSIT", "Save", "300|700|", (folder / "game/Qorv.ini").c_str());
    RunningServer server;
    Connect(server);
    platform::ScopedVirtualClock clock;
    CSafeBoxDepositDlg dialog;
    dialog.SetGameName(kTitle);
    ASSERT_TRUE(dialog.Create(CSafeBoxDepositDlg::IDD));
    dialog.ShowWindow(SW_SHOW);
    dialog.SetDlgItemText(CSafeBoxDepositDlg::kAmountId, "1500");

    BoxSeen question, result;
    std::thread player([&] {
        question = LeaveThenAnswer(*clock, std::string("确定要从【") + kTitle + "】划出【1500两】银子到保险箱?", 5);
        result = LeaveThenAnswer(*clock, "银子已经存入保险箱！", 5);
    });
    ClickButton(dialog.m_hWnd, IDOK);
    usertest::PumpReady(); // the dialog's OK, with the boxes' loops inside
    player.join();

    EXPECT_TRUE(question.shown);
    EXPECT_TRUE(question.openAfterWaiting);
    EXPECT_TRUE(question.cancelEnabled);
    EXPECT_TRUE(result.shown);
    EXPECT_TRUE(result.openAfterWaiting);
    EXPECT_FALSE(result.cancelEnabled);
    EXPECT_NE(server.WaitLine({"op=deposit amount=1500 answer=0 result=10"}), "");
    EXPECT_FALSE(dialog.IsWindowVisible());
    CWnd* amountBox = dialog.GetDlgItem(CSafeBoxDepositDlg::kAmountId);
    ASSERT_NE(amountBox, nullptr);
    ASSERT_EQ(amountBox->SendMessage(CB_GETCOUNT), 3);
    char text[32] = {};
    amountBox->SendMessage(CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "1500");
    EXPECT_EQ(amountBox->SendMessage(CB_GETITEMDATA, 2), 1500);
    EXPECT_NE(IniText().find("Save=300|700|1500|"), std::string::npos);
    dialog.DestroyWindow();
}

// Both amount dialogs list the recent amounts of their own kind (item data =
// the amount), start with the preset amount and show it in bold.
TEST_F(SafeBoxTest, TheAmountBoxListsTheRecentAmountsAndStartsWithThePreset) {
    const std::string ini = folder / "game/Qorv.ini";
    WritePrivateProfileString("DEPOSIT", "Save", "300|0|700|", ini.c_str());
    WritePrivateProfileString("DEPOSIT", "Take", "2000|", ini.c_str());
    CSafeBoxDepositDlg deposit;
    CSafeBoxTakeDlg take;
    const struct {
        const char* name;
        CSafeBoxAmountDlg& dialog;
        UINT templateId;
        UINT amountId;
        std::vector<int> listed;
    } cases[] = {
        {"deposit", deposit, CSafeBoxDepositDlg::IDD, CSafeBoxDepositDlg::kAmountId, {300, 700}},
        {"take", take, CSafeBoxTakeDlg::IDD, CSafeBoxTakeDlg::kAmountId, {2000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.dialog.SetPresetWords(0, 900);
        ASSERT_TRUE(c.dialog.Create(c.templateId));
        CWnd* box = c.dialog.GetDlgItem(static_cast<int>(c.amountId));
        ASSERT_NE(box, nullptr);
        std::vector<int> listed;
        for (LRESULT i = 0; i < box->SendMessage(CB_GETCOUNT); ++i) {
            char text[32] = {};
            box->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            EXPECT_EQ(std::to_string(box->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i))), text);
            listed.push_back(std::atoi(text));
        }
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(c.dialog.GetRecentAmounts(), c.listed);
        char text[32] = {};
        box->GetWindowText(text, sizeof text);
        EXPECT_STREQ(text, "900");
        LOGFONT font{};
        ASSERT_TRUE(::GetObject(reinterpret_cast<HFONT>(box->SendMessage(WM_GETFONT)), sizeof font, &font));
        EXPECT_EQ(font.lfWeight, FW_BOLD);
        c.dialog.DestroyWindow();
    }
}

TEST_F(SafeBoxTest, TakeDialogStaysOpenOnCancelAndEndsAfterTheTake) {
    RunningServer server;
    Connect(server);
    CSafeBoxTakeDlg dialog;
    dialog.SetGameName(kTitle);
    ASSERT_TRUE(dialog.Create(CSafeBoxTakeDlg::IDD));
    dialog.ShowWindow(SW_SHOW);
    dialog.SetDlgItemText(CSafeBoxTakeDlg::kAmountId, "700");

    promptCancels = true;
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(challenges, std::vector<int>{kChallenge});
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(server.CountLines("code=200041"), 0);

    promptCancels = false;
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_NE(server.WaitLine({"op=take amount=700 answer=4321 result=10"}), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string("银子已经成功划入 ") + kTitle);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_NE(IniText().find("Take=700|"), std::string::npos);
    dialog.DestroyWindow();
}

// What the player types, as the display's keys, into a field that the
// player tabbed into (its text selected, so the typing replaces it).
void TypeInto(HWND field, const std::string& text) {
    ::SetFocus(field);
    usertest::PumpReady();
    if (text.empty())
        platform::headless::PressKey(VK_DELETE);
    else
        platform::headless::TypeText(text);
    usertest::PumpReady();
}

// Texts typed into either amount dialog that are no amount, or too large for
// one (a plain conversion wraps them: "4294967396" into 100, "5000000000"
// into 705032704, "2147483648" into -2147483648), are refused with the
// amount message: nothing is asked, sent or remembered and the dialog stays.
// An amount typed after them goes through.
TEST_F(SafeBoxTest, AmountDialogsRefuseTypedTextsThatAreNoAmount) {
    RunningServer server;
    Connect(server);
    const char* const refused[] = {"4294967396", "5000000000", "2147483648", "99999999999999999999",
                                   "-5",         "0",          "abc",        "12x",
                                   "1 000",      ""};
    CSafeBoxDepositDlg deposit;
    CSafeBoxTakeDlg take;
    const struct {
        const char* name;
        CSafeBoxAmountDlg& dialog;
        UINT templateId;
        int amountId;
        const char* good;
        const char* logged; // the server's line for the good amount
    } cases[] = {
        {"deposit", deposit, CSafeBoxDepositDlg::IDD, CSafeBoxDepositDlg::kAmountId, "1500",
         "op=deposit amount=1500 answer=0 result=10"},
        {"take", take, CSafeBoxTakeDlg::IDD, CSafeBoxTakeDlg::kAmountId, "700",
         "op=take amount=700 answer=4321 result=10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.dialog.SetGameName(kTitle);
        ASSERT_TRUE(c.dialog.Create(c.templateId));
        c.dialog.ShowWindow(SW_SHOW);
        const HWND amountBox = ::GetDlgItem(c.dialog.m_hWnd, c.amountId);
        for (const char* text : refused) {
            SCOPED_TRACE(text);
            boxes.clear();
            challenges.clear();
            TypeInto(amountBox, text);
            EXPECT_EQ(ControlText(c.dialog.m_hWnd, c.amountId), text);
            ClickButton(c.dialog.m_hWnd, IDOK);
            usertest::PumpReady();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, CSafeBoxFlow::kAskAmountText);
            EXPECT_TRUE(challenges.empty());
            EXPECT_TRUE(c.dialog.IsWindowVisible());
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(amountBox, IDC_COMBOEDIT)) << "the focus back in the amount box";
        }
        boxes.clear();
        TypeInto(amountBox, c.good);
        ClickButton(c.dialog.m_hWnd, IDOK);
        usertest::PumpReady();
        EXPECT_NE(server.WaitLine({c.logged}), "");
        EXPECT_FALSE(c.dialog.IsWindowVisible());
        EXPECT_EQ(c.dialog.GetRecentAmounts(), std::vector<int>{std::atoi(c.good)});
        c.dialog.DestroyWindow();
    }
    EXPECT_EQ(server.CountLines("op=deposit"), 1);
    EXPECT_EQ(server.CountLines("op=take"), 1);
    EXPECT_EQ(server.CountLines("code=200043"), 1) << "the challenge asked for the good take only";
}

// The protection card's answer typed into its secure field: a number goes
// back as the answer; what is no number, or too large to send as one, is
// refused with a message and the dialog stays for another try.
TEST_F(SafeBoxTest, ProtectionDialogRefusesAnAnswerThatIsNoNumber) {
    const struct {
        const char* typed;
        bool accepted;
        int answer;
    } cases[] = {
        {"4321", true, 4321},
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"999999999999999", false, 0}, // fifteen digits, all the field takes
        {"4294971617", false, 0},      // 4321 once wrapped
        {"-4321", false, 0},
        {"43a21", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        CProtectPwdDlg dialog;
        dialog.SetChallenge(kChallenge);
        ASSERT_TRUE(dialog.Create(CProtectPwdDlg::IDD));
        dialog.ShowWindow(SW_SHOW);
        TypeInto(::GetDlgItem(dialog.m_hWnd, CProtectPwdDlg::kAnswerId), c.typed);
        ClickButton(dialog.m_hWnd, IDOK);
        usertest::PumpReady();
        if (c.accepted) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_FALSE(dialog.IsWindowVisible());
            EXPECT_EQ(dialog.GetAnswer(), c.answer);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, CProtectPwdDlg::kAskAnswerText);
            EXPECT_TRUE(dialog.IsWindowVisible());
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog.m_hWnd, CProtectPwdDlg::kAnswerId));
        }
        dialog.DestroyWindow();
    }
}

TEST_F(SafeBoxTest, ProtectionDialogReadsTheAnswerFromItsSecureField) {
    CProtectPwdDlg dialog;
    dialog.SetChallenge(kChallenge);
    ASSERT_TRUE(dialog.Create(CProtectPwdDlg::IDD));
    dialog.SetDlgItemText(CProtectPwdDlg::kAnswerId, "4321");
    // Nobody else reads the answer from the field.
    char text[16] = {};
    EXPECT_EQ(dialog.GetDlgItemText(CProtectPwdDlg::kAnswerId, text, sizeof text), 0);
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dialog.GetAnswer(), kAnswer);
    dialog.DestroyWindow();
}

// ---- Recent amounts ----

TEST_F(SafeBoxTest, RecentAmountsKeepSixteenWithoutDuplicates) {
    std::vector<int> amounts;
    for (int amount = 1; amount <= 16; ++amount)
        EXPECT_TRUE(CSafeBoxFlow::RememberAmount("Qorv", FALSE, amounts, amount * 100));
    EXPECT_FALSE(CSafeBoxFlow::RememberAmount("Qorv", FALSE, amounts, 500)); // listed already
    EXPECT_FALSE(CSafeBoxFlow::RememberAmount("Qorv", FALSE, amounts, 0));
    EXPECT_EQ(amounts.size(), 16u);
    EXPECT_TRUE(CSafeBoxFlow::RememberAmount("Qorv", FALSE, amounts, 1700)); // the 17th drops the oldest
    ASSERT_EQ(amounts.size(), 16u);
    EXPECT_EQ(amounts.front(), 200);
    EXPECT_EQ(amounts.back(), 1700);
    EXPECT_EQ(CSafeBoxFlow::LoadRecentAmounts("Qorv", FALSE), amounts);
    EXPECT_TRUE(CSafeBoxFlow::LoadRecentAmounts("Qorv", TRUE).empty()); // takes are kept apart

    // Zero and unreadable entries of a hand-edited file are dropped.
    EXPECT_EQ(CSafeBoxFlow::ParseRecentAmounts("100|0|abc|200|"), (std::vector<int>{100, 200}));
    // Numbers too large for an amount are dropped, not wrapped into others.
    EXPECT_EQ(CSafeBoxFlow::ParseRecentAmounts("4294967396|300|5000000000|2147483648|-5|"), std::vector<int>{300});
    EXPECT_EQ(CSafeBoxFlow::FormatRecentAmounts({100, 200}), "100|200|");
}

// ---- Quick-set amounts ----

TEST_F(SafeBoxTest, QuickAmountsDefaultUntilTheLastIsSet) {
    const std::string file = GetUserFilePath(kUserId);
    int amounts[CSafeBoxFlow::kQuickAmountCount] = {};
    CSafeBoxFlow::LoadQuickAmounts(kUserId, amounts);
    EXPECT_EQ(std::vector<int>(amounts, amounts + 6), (std::vector<int>{100, 200, 500, 1000, 10000, 30000}));

    for (int i = 0; i < 5; ++i)
        WritePrivateProfileString("FIXDEPOSIT", ("Fix" + std::to_string(i)).c_str(), "7", file.c_str());
    CSafeBoxFlow::LoadQuickAmounts(kUserId, amounts);
    EXPECT_EQ(std::vector<int>(amounts, amounts + 6), (std::vector<int>{100, 200, 500, 1000, 10000, 30000}));

    WritePrivateProfileString("FIXDEPOSIT", "Fix5", "9", file.c_str());
    CSafeBoxFlow::LoadQuickAmounts(kUserId, amounts);
    EXPECT_EQ(std::vector<int>(amounts, amounts + 6), (std::vector<int>{7, 7, 7, 7, 7, 9}));

    // A hand-edited value that is no amount keeps its item's default rather
    // than reading as 0 or as a wrapped number.
    WritePrivateProfileString("FIXDEPOSIT", "Fix1", "4294967396", file.c_str());
    WritePrivateProfileString("FIXDEPOSIT", "Fix2", "abc", file.c_str());
    WritePrivateProfileString("FIXDEPOSIT", "Fix3", "-1000", file.c_str());
    CSafeBoxFlow::LoadQuickAmounts(kUserId, amounts);
    EXPECT_EQ(std::vector<int>(amounts, amounts + 6), (std::vector<int>{7, 200, 500, 1000, 7, 9}));
}

TEST_F(SafeBoxTest, QuickAmountsAreWrittenOnlyWhenAllArePositiveIntegers) {
    const struct {
        const char* text;
        bool accepted;
        int value;
    } cases[] = {
        {"300", true, 300},     {" 42 ", true, 42},  {"2147483647", true, 2147483647},
        {"abc", false, 0},      {"", false, 0},      {"0", false, 0},
        {"-5", false, 0},       {"12x", false, 0},   {"2147483648", false, 0},
        {"1 000", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int value = 0;
        EXPECT_EQ(CSafeBoxFlow::ParseAmount(c.text, value), c.accepted ? TRUE : FALSE);
        if (c.accepted) {
            EXPECT_EQ(value, c.value);
        }
    }

    // Through the dialog: a bad field is refused with the amount message and
    // nothing is written; good fields are written and read back.
    CSafeBoxQuickSetDlg dialog;
    const int shown[6] = {1, 2, 3, 4, 5, 6};
    dialog.SetAmounts(shown);
    dialog.SetUserId(kUserId);
    ASSERT_TRUE(dialog.Create(CSafeBoxQuickSetDlg::IDD));
    dialog.ShowWindow(SW_SHOW);
    char text[16] = {};
    dialog.GetDlgItemText(CSafeBoxQuickSetDlg::kFirstFieldId + 5, text, sizeof text);
    EXPECT_STREQ(text, "6");
    dialog.SetDlgItemText(CSafeBoxQuickSetDlg::kFirstFieldId + 2, "abc");
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "请输入银子数额。");
    EXPECT_TRUE(dialog.IsWindowVisible());
    int amounts[6] = {};
    CSafeBoxFlow::LoadQuickAmounts(kUserId, amounts);
    EXPECT_EQ(amounts[0], 100); // still the defaults: nothing written

    dialog.SetDlgItemText(CSafeBoxQuickSetDlg::kFirstFieldId + 2, "333");
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
    CSafeBoxFlow::LoadQuickAmounts(kUserId, amounts);
    EXPECT_EQ(std::vector<int>(amounts, amounts + 6), (std::vector<int>{1, 2, 333, 4, 5, 6}));
    dialog.DestroyWindow();
}

// ---- Transfer lines and glyphs ----

TEST_F(SafeBoxTest, TransferLinesByKindWithTheBaseSilver) {
    const auto record = [](int kind, int baseSilver) {
        std::vector<BYTE> bytes(24);
        const int words[6] = {kUserId, kChair, kind, 300, 5300, baseSilver};
        for (int i = 0; i < 6; ++i)
            WriteLe32(bytes.data() + 4 * i, static_cast<DWORD>(words[i]));
        return bytes;
    };
    auto take = record(1, 0);
    EXPECT_EQ(CSafeBoxFlow::FormatTransferLines(take.data(), 24, "甲"),
              "【保险箱】<c=255>甲<>从保险箱中取出<c=255>300<>两银子, 现有<c=255>5300<>两银子 \r\n");
    auto deposit = record(2, 50);
    EXPECT_EQ(CSafeBoxFlow::FormatTransferLines(deposit.data(), 24, "甲"),
              "【保险箱】<c=255>甲<>存入<c=255>300<>两银子到保险箱, 现有<c=255>5300<>两银子 \r\n"
              "【保险箱】当前基础银为<c=255>50<>两 \r\n");
    auto other = record(3, 0);
    EXPECT_EQ(CSafeBoxFlow::FormatTransferLines(other.data(), 24, "甲"), "");
    EXPECT_EQ(CSafeBoxFlow::FormatTransferLines(take.data(), 23, "甲"), ""); // short record
}

TEST_F(SafeBoxTest, ChallengeGlyphsAreDistinctAndFitTheirWidth) {
    const auto& glyphs = CProtectPwdDlg::Glyphs();
    std::set<CProtectPwdDlg::Glyph> distinct(glyphs.begin(), glyphs.end());
    EXPECT_EQ(distinct.size(), glyphs.size());
    for (const auto& glyph : glyphs) {
        int set = 0;
        for (int row = 0; row < CProtectPwdDlg::kGlyphHeight; ++row) {
            set += glyph[static_cast<size_t>(row * 2)] != 0 || glyph[static_cast<size_t>(row * 2 + 1)] != 0;
            EXPECT_EQ(glyph[static_cast<size_t>(row * 2 + 1)] & 0x03, 0) << "beyond 14 pixels";
        }
        EXPECT_GT(set, 0);
    }
}

} // namespace

// ---- The safe box dialog's page ----

namespace {
class CSafeBoxDlgProbe : public CSafeBoxDlg {
public:
    CLinkHtmlCtrl& Web() { return m_web; }
};
} // namespace

TEST_F(SafeBoxTest, TheSafeBoxPageTakesThePlaceholdersPlaceWithTheHostFilterOn) {
    // A page the filter refuses, so that nothing is fetched.
    WritePrivateProfileString("ADVERT", "CofferUrl", "about:blank", (folder / "game/Qorv.ini").c_str());
    CSafeBoxDlgProbe dialog;
    ASSERT_TRUE(dialog.Create(CSafeBoxDlg::IDD));
    ASSERT_NE(dialog.Web().GetSafeHwnd(), nullptr);
    EXPECT_EQ(dialog.Web().GetDlgCtrlID(), static_cast<int>(CSafeBoxDlg::kWebPlaceholderId));
    EXPECT_TRUE(dialog.Web().IsUrlFilterEnabled());
    EXPECT_EQ(dialog.Web().GetUrlListFile(), GetAdvertDomainFile());
    CRect client, web;
    dialog.GetClientRect(&client);
    dialog.Web().GetWindowRect(&web);
    dialog.ScreenToClient(&web);
    EXPECT_EQ(web, CRect(0, 0, client.Width(), CSafeBoxDlg::kWebHeight));
    dialog.DestroyWindow();
}

// ---- The dialogs under their own questions ----

// What the player types into a field, after clicking into it.
void ClickAndType(HWND field, const std::string& text) {
    RECT rect{};
    ::GetWindowRect(field, &rect);
    platform::headless::Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    platform::headless::TypeText(text);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The deposit and take dialogs opened from the safe box over the game
// window, with the real boxes and the protection dialog: while the question
// (or the protection dialog) asks, the dialog under it takes no click, so a
// second click on its OK opens nothing more and the typed amount moves once.
TEST_F(SafeBoxTest, AnAmountTypedOnceMovesOnceWhateverTheClicksUnderItsQuestion) {
    CGameApp::BoxHandlers() = savedBoxes;
    CSafeBoxFlow::Prompt() = savedPrompt;
    // A page the filter refuses, so that nothing is fetched.
    WritePrivateProfileString("ADVERT", "CofferUrl", "about:blank", (folder / "game/Qorv.ini").c_str());
    RunningServer server;
    Connect(server);
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "game", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    frame->ShowWindow(SW_SHOW);
    app.m_pMainWnd = frame;
    const std::string question = std::string("确定要从【") + kTitle + "】划出【1500两】银子到保险箱?";
    const std::string taken = std::string("银子已经成功划入 ") + kTitle;
    const struct {
        const char* name;
        int button;
        const char* dialogTitle;
        UINT amountId;
        const char* amount;
        const char* logged;
    } cases[] = {
        {"deposit", CSafeBoxDlg::kDepositId, "存入保险箱", CSafeBoxDepositDlg::kAmountId, "1500",
         "op=deposit amount=1500 answer=0 result=10"},
        {"take", CSafeBoxDlg::kTakeId, "划拨到游戏", CSafeBoxTakeDlg::kAmountId, "700",
         "op=take amount=700 answer=4321 result=10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t mostAsking = 0;
        std::atomic<bool> done{false};
        std::thread player([&] {
            HWND safeBox = clienttest::WaitForWindow("保险箱");
            if (safeBox) {
                ClickButton(safeBox, c.button);
                if (HWND dialog = clienttest::WaitForWindow(c.dialogTitle)) {
                    ClickAndType(::GetDlgItem(::GetDlgItem(dialog, static_cast<int>(c.amountId)), IDC_COMBOEDIT),
                                 c.amount);
                    ClickButton(dialog, IDOK);
                    // The question, or the protection dialog: the player
                    // clicks OK underneath once more.
                    auto asking = [&] {
                        if (c.button == CSafeBoxDlg::kDepositId)
                            return clienttest::BoxesShowing(question);
                        std::vector<HWND> open;
                        for (HWND top = ::GetTopWindow(nullptr); top; top = ::GetWindow(top, GW_HWNDNEXT))
                            if (::IsWindowVisible(top) && ::GetDlgItem(top, CProtectPwdDlg::kAnswerId))
                                open.push_back(top);
                        return open;
                    };
                    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    while (asking().empty() && std::chrono::steady_clock::now() < deadline)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    if (!asking().empty()) {
                        clienttest::ClickUncovered(dialog, IDOK, asking().front());
                        std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    }
                    // The player answers whatever asks, the newest first, and
                    // each result, until the dialog is gone.
                    const auto last = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                    while (::IsWindowVisible(dialog) && std::chrono::steady_clock::now() < last) {
                        std::vector<HWND> results = clienttest::BoxesShowing("银子已经存入保险箱！");
                        for (HWND box : clienttest::BoxesShowing(taken))
                            results.push_back(box);
                        const std::vector<HWND> open = asking();
                        mostAsking = std::max(mostAsking, open.size());
                        HWND answered = !results.empty() ? results.front() : !open.empty() ? open.front() : nullptr;
                        if (!answered) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                            continue;
                        }
                        if (results.empty() && c.button == CSafeBoxDlg::kTakeId)
                            ClickAndType(::GetDlgItem(answered, CProtectPwdDlg::kAnswerId), "4321");
                        ClickButton(answered, IDOK);
                        clienttest::WaitUntilGone(answered);
                    }
                }
                // Whatever is left, so that the safe box's loop ends.
                if (::IsWindow(safeBox) && ::IsWindowVisible(safeBox))
                    ::PostMessage(safeBox, WM_COMMAND, IDCANCEL, 0);
            }
            done = true;
        });
        CSafeBoxDlg safeBox(frame);
        safeBox.SetGameName(kTitle);
        safeBox.DoModal();
        clienttest::Eventually([&] { return done.load(); });
        player.join();

        EXPECT_EQ(mostAsking, 1u) << "one question at a time";
        EXPECT_NE(server.WaitLine({c.logged}), "");
    }
    EXPECT_EQ(server.CountLines("op=deposit"), 1);
    EXPECT_EQ(server.CountLines("op=take"), 1);
    EXPECT_EQ(server.CountLines("code=200043"), 1);
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
}
