// The chat pane: what it sends (the throttle, the cut, the echo), the lines
// it writes for the platform's notifications, the links it opens, its three
// layouts and its background.

#include <gtest/gtest.h>

#include <climits>
#include <mutex>
#include <string>
#include <vector>

#include "client/FacePicker.h"
#include "client/GameApp.h"
#include "client/GameChatView.h"
#include "client/GameFrameWnd.h"
#include "client/GameNotifyHandler.h"
#include "client/GameSession.h"
#include "net/LittleEndian.h"
#include "tests/platform/TempFolder.h"
#include "net/VxlSocket.h"
#include "platform/web/Shell.h"
#include "tests/client/ChatPaneText.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/platform/UserTestSupport.h"

namespace {

// The same template id is installed in the resource table by SetUp and passed by CTestChatView to
// the pane, so the pane's Create finds this dialog.
constexpr UINT kChatTemplate = 901;
// The command-line user, seated in chair 0; lines about this id read "我" or "您" rather than a
// name.
constexpr int kOwnId = 5001;
constexpr int kOtherId = 5002;
// Filled into looker record 0, so it counts as present for the looker lines and the amulet lines.
constexpr int kLookerId = 5003;
// Matches no seat or looker record, so the tests expect every line for this id to be dropped.
constexpr int kUnknownId = 7777;

// The table holds one child dialog whose only item is a read-only multiline rich edit with
// CHAT_DISPLAY_ID; SetUp installs it before the pane is created and TearDown removes it again
// before the member is destroyed.
platform::res::ResourceTable ChatTemplates() {
    platform::res::ResourceTable table;
    platform::res::DialogTemplate pane;
    pane.id = kChatTemplate;
    pane.style = WS_CHILD;
    pane.cx = 200;
    pane.cy = 150;
    platform::res::DialogItem display;
    display.className = "RichEdit20A";
    display.id = CHAT_DISPLAY_ID;
    display.style = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
    display.cx = 200;
    display.cy = 130;
    pane.items.push_back(display);
    table.dialogs.push_back(pane);
    return table;
}

// Records every chat request instead of sending it.
class CFakeSession : public CGameSession {
public:
    // Keeps the exact text the pane handed over (after any cut), so the tests can compare what
    // would have gone out.
    BOOL SendChatText(const char* text) override {
        loud.push_back(text);
        // A FALSE answer stands for a refused send; the pane must then keep the typed text, echo
        // nothing and leave its last send time alone.
        return answer;
    }
    // Reached by the Enter command on the input box; the pane writes no echo for this path.
    BOOL SendChatTextQuiet(const char* text) override {
        quiet.push_back(text);
        return answer;
    }
    std::vector<std::string> loud;
    std::vector<std::string> quiet;
    BOOL answer = TRUE;
};

class CChatTestApp : public CGameApp {
public:
    // Table 6 counts from 0, so every line that shows the own table reads "第7桌"; the room title
    // and location feed the welcome line.
    CChatTestApp() : CGameApp("Qorv", 31103, 14, 0) {
        m_cmdLine.userId = kOwnId;
        m_cmdLine.tableNo = 6;
        m_cmdLine.chairNo = 0;
        m_room.title = "东风厅";
        m_room.location = "一区";
        Seat(0, kOwnId, "自己");
        Seat(1, kOtherId, "阿明");
        // The looker record is filled only if the application hands one out for index 0.
        if (UserRecord* looker = GetLookerRecord(0)) {
            looker->userId = kLookerId;
            looker->userName = "看客";
        }
    }
    // Writes into the application's own seat record, so the pane's lookups from user id to name
    // find these names.
    void Seat(int chair, int userId, const char* name) {
        UserRecord* seat = GetSeatRecord(chair);
        seat->userId = userId;
        seat->userName = name;
    }
    // Null until SetUp injects the fake, which happens before the pane is made.
    CGameSession* GetSession() override { return session; }
    // Read by the pane when it is created, which is why the safe box test sets it and then builds
    // a new pane.
    BOOL CanUseSafeBox() override { return safeBox; }
    CGameSession* session = nullptr;
    BOOL safeBox = FALSE;
};

class CTestChatView : public CGameChatView {
public:
    CTestChatView() : CGameChatView(kChatTemplate) {}
};

// The main window hands out the chat pane and takes back the page jobs.
class CChatMainWindow : public CWnd, public GamePanes {
public:
    // A visible top-level window of 400 x 300 that parents the pane and serves as the
    // application's main window.
    BOOL Make() { return CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr); }
    GameTablePane* GetTableView() override { return nullptr; }
    // Tests set this to null before destroying the pane, so nothing reaches a pane that has gone.
    GameChatPane* GetChatView() override { return chat; }
    GamePlayerPane* GetPlayerView() override { return nullptr; }
    void ClearCloseOnExit() override {}
    GameChatPane* chat = nullptr;
    int pageJobsDone = 0;

protected:
    // Page workers post WM_GAME_WEBPAGE_DONE with their WebPageJob in wParam; the window frees the
    // job and counts it, and the link tests wait for that count. Every other message goes to the
    // base class.
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message != WM_GAME_WEBPAGE_DONE)
            return CWnd::OnUserMessage(message, wParam, lParam, pResult);
        FreeWebPageJob(reinterpret_cast<WebPageJob*>(wParam));
        ++pageJobsDone;
        *pResult = 0;
        return TRUE;
    }
};

class GameChatView : public usertest::UserTest {
protected:
    // Order matters: the socket window class and the templates must exist before the pane is
    // created, the main window must exist to parent it, and the seams are saved so a test that
    // rewrites them is undone.
    void SetUp() override {
        usertest::UserTest::SetUp();
        RegisterSocketWindowClass();
        platform::res::InstallResourceTable(&templates);
        savedSeams = CGameApp::PaneSeams();
        ASSERT_TRUE(main.Make());
        app.m_pMainWnd = &main;
        app.session = &session;
        view = MakeView();
        ASSERT_NE(view, nullptr);
        main.chat = view;
    }
    // Runs in the reverse order: the application stops pointing at the main window before that
    // window, and the child pane with it, is destroyed.
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        CGameApp::PaneSeams() = savedSeams;
        platform::res::InstallResourceTable(nullptr);
        usertest::UserTest::TearDown();
    }
    // A pane of 300 x 200 (the pane grows by one pixel on every side).
    CTestChatView* MakeView() {
        auto* pane = new CTestChatView;
        // Created 298 x 198 at (1, 1); the layout tests rely on the pane's 300 x 200 client area.
        if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(1, 1, 299, 199), &main, AFX_IDW_PANE_FIRST,
                          nullptr))
            return nullptr;
        // Called by hand because no document or frame calls it here.
        pane->OnInitialUpdate();
        return pane;
    }
    std::string DisplayText() { return chattest::DisplayText(*view); }
    std::string InputText() { return chattest::InputText(*view); }
    // Sets the input box text directly, without key presses or input messages.
    void Type(const std::string& text) { view->GetInputBox().SetWindowText(text.c_str()); }
    void Clear() { view->SendMessage(WM_CHAT_CLEAR, 0, 0); }
    // The colour of the character at a position of the display.
    COLORREF ColorAt(long position) {
        // Selects the single character at the position and reads its format, so the display's
        // selection is left changed.
        CRichChatCtrl& display = view->GetDisplay();
        display.SetSel(position, position + 1);
        CHARFORMAT format{};
        format.cbSize = sizeof format;
        display.GetSelectionCharFormat(format);
        return format.crTextColor;
    }
    CRect ChildRect(CWnd& child) {
        CRect rect;
        child.GetWindowRect(&rect);
        // Brings the child's screen rectangle into pane coordinates, the ones ComputeLayout
        // returns.
        view->ScreenToClient(&rect);
        return rect;
    }

    // Virtual time starts at 1000 ms, so a first send records 1000; a last send time of 0 means
    // nothing was sent yet.
    platform::ScopedVirtualClock clock{1000};
    platform::res::ResourceTable templates = ChatTemplates();
    CChatTestApp app;
    CChatMainWindow main;
    CFakeSession session;
    GamePaneSeams savedSeams;
    CTestChatView* view = nullptr;
};

// A record of words, with a text at an offset.
std::vector<BYTE> Record(std::vector<int> words, int textAt = -1, const std::string& text = "", size_t size = 0) {
    // The buffer is zero-filled and at least four bytes per word and at least `size` long;
    // Record({1, 2, 3}) gives 12 bytes.
    std::vector<BYTE> bytes(std::max(size, words.size() * 4));
    if (textAt >= 0)
        bytes.resize(std::max(bytes.size(), static_cast<size_t>(textAt) + text.size() + 1));
    for (size_t i = 0; i < words.size(); ++i)
        WriteLe32(bytes.data() + 4 * i, static_cast<DWORD>(words[i]));
    if (textAt >= 0)
        std::copy(text.begin(), text.end(), bytes.begin() + textAt);
    return bytes;
}

// The prefix " 我说：" is four characters, so position 4 is the first echoed character and position 1
// lies in the prefix.
TEST_F(GameChatView, SendChatSendsEchoesInColourAndKeepsTheHistory) {
    Type("大家好");
    view->SendChat();
    EXPECT_EQ(session.loud, std::vector<std::string>{"大家好"});
    EXPECT_EQ(DisplayText(), " 我说：大家好\r\n");
    // The echoed text in the chat colour, the prefix in the default colour.
    EXPECT_EQ(ColorAt(4), CGameChatView::kChatTextColor);
    EXPECT_EQ(ColorAt(1), CHAT_DEFAULT_COLOR);
    EXPECT_EQ(InputText(), "");
    ASSERT_EQ(view->GetInputBox().GetCount(), 1);
    EXPECT_EQ(view->GetLastSendTime(), 1000u);
}

// Enter arrives as a WM_COMMAND carrying the input box's id.
TEST_F(GameChatView, EnterSendsQuietlyWithoutEcho) {
    Type("hello");
    view->SendMessage(WM_COMMAND, MAKEWPARAM(CHAT_INPUT_ID, 0), 0);
    EXPECT_EQ(session.quiet, std::vector<std::string>{"hello"});
    EXPECT_TRUE(session.loud.empty());
    EXPECT_EQ(DisplayText(), "");
    EXPECT_EQ(InputText(), "");
}

// One millisecond short of the interval both the line and the emoticon are refused; at exactly the
// interval the line goes out, so an elapsed time equal to the interval is enough.
TEST_F(GameChatView, ASecondLineOrEmoticonWithinTwoSecondsIsHeldBack) {
    Type("one");
    view->SendChat();
    clock->Advance(CGameChatView::kSendIntervalMs - 1);
    Type("two");
    view->SendChat();
    view->SendMessage(WM_CHAT_EMOTICON, 7, 0);
    EXPECT_EQ(session.loud, std::vector<std::string>{"one"});
    EXPECT_EQ(InputText(), "two"); // not lost: still in the box

    clock->Advance(1);
    view->SendChat();
    clock->Advance(CGameChatView::kSendIntervalMs);
    view->SendMessage(WM_CHAT_EMOTICON, 7, 0);
    // Emoticon 7 is sent as the tag "<><z=7>"; each accepted send moves the last send time
    // forward.
    EXPECT_EQ(session.loud, (std::vector<std::string>{"one", "two", "<><z=7>"}));
    // The emoticon's echo holds its tag: the display reads it as a picture.
    EXPECT_EQ(view->GetLastSendTime(), 1000u + 2 * CGameChatView::kSendIntervalMs);
}

// With an empty box the session is not called at all and the last send time stays 0.
TEST_F(GameChatView, EmptyTextAndAFailedSendChangeNothing) {
    view->SendChat();
    EXPECT_TRUE(session.loud.empty());
    EXPECT_EQ(view->GetLastSendTime(), 0u);

    session.answer = FALSE;
    Type("lost?");
    view->SendChat();
    // The failed send did reach the session once; only its refusal keeps the text, the echo and
    // the time unchanged.
    EXPECT_EQ(session.loud.size(), 1u);
    EXPECT_EQ(InputText(), "lost?");
    EXPECT_EQ(DisplayText(), "");
    EXPECT_EQ(view->GetLastSendTime(), 0u);
}

TEST_F(GameChatView, LongLinesAreCutWhereTheSessionCutsThemBetweenCharacters) {
    struct Case {
        std::string typed;
        std::string sent;
    };
    // Sixty single bytes put the next character at bytes 61 and 62.
    const std::string sixty(60, 'a');
    const std::vector<Case> cases = {
        {std::string(70, 'x'), std::string(61, 'x')},
        {std::string(61, 'y'), std::string(61, 'y')},
        // A two-byte character that would end at byte 62 is left out whole.
        {sixty + "中文", sixty},
        {std::string(59, 'b') + "中文", std::string(59, 'b') + "中"},
    };
    // Each case advances the clock by the interval so the throttle never holds it back, and clears
    // the display so only this echo is read.
    for (const Case& c : cases) {
        session.loud.clear();
        Clear();
        clock->Advance(CGameChatView::kSendIntervalMs);
        Type(c.typed);
        view->SendChat();
        ASSERT_EQ(session.loud.size(), 1u) << c.typed;
        EXPECT_EQ(session.loud[0], c.sent);
        EXPECT_EQ(DisplayText(), " 我说：" + c.sent + "\r\n");
    }
}

TEST_F(GameChatView, ServerTextsByKind) {
    struct Case {
        int userId;
        int kind;
        std::string line;
    };
    const std::vector<Case> cases = {
        {kOtherId, 2, "通知"},
        {kOwnId, 8, " 我说：通知"},
        {kOtherId, 8, " 阿明说：通知"},
        {kUnknownId, 8, ""},
        {kOtherId, 5, ""},
        {kOtherId, 0, ""},
    };
    for (const Case& c : cases) {
        Clear();
        // The three words are sender id, 0 and kind; the text starts at byte 36. Kind 2 is written
        // as it stands, with no prefix and no line end; kind 8 reads as a chat line from the
        // sender; kinds 5 and 0 write nothing.
        const std::vector<BYTE> record = Record({c.userId, 0, c.kind}, 36, "通知");
        view->OnServerText(record.data(), static_cast<int>(record.size()));
        EXPECT_EQ(DisplayText(), c.line) << c.userId << " kind " << c.kind;
    }
}

TEST_F(GameChatView, UserChatNamesTheSenderAndShortRecordsAreIgnored) {
    // The sender id is word 0 and the text starts at byte 48.
    const std::vector<BYTE> chat = Record({kOtherId}, 48, "你好");
    view->OnUserChat(chat.data(), static_cast<int>(chat.size()));
    EXPECT_EQ(DisplayText(), " 阿明说：你好\r\n");
    // " 阿明说：" is five characters, so position 6 is the second character of the text.
    EXPECT_EQ(ColorAt(6), CGameChatView::kChatTextColor);

    Clear();
    const std::vector<BYTE> stranger = Record({kUnknownId}, 48, "你好");
    view->OnUserChat(stranger.data(), static_cast<int>(stranger.size()));
    // Records shorter than the fields their lines read write nothing.
    view->OnUserChat(chat.data(), 47);
    view->OnUserChat(nullptr, 100);
    // Twelve bytes hold the three words but nothing of the text at 36.
    view->OnServerText(Record({kOtherId, 0, 2}).data(), 12);
    const std::vector<BYTE> call = Record({kOtherId, 0, 0, 0, kOwnId});
    // The caller is word 0 and the one called is word 4; 19 bytes cut that word short, and the
    // full 20 bytes give " 阿明呼叫 自己".
    view->OnCallUser(call.data(), 19);
    // Ten words, against the seventeen of the full amulet record used further down.
    const std::vector<BYTE> amulet = Record({1, kOtherId, 0, 0, 0, 0, 0, 0, 0, 50});
    view->OnAmuletSkill(amulet.data(), static_cast<int>(amulet.size()));
    EXPECT_EQ(DisplayText(), "");

    view->OnCallUser(call.data(), static_cast<int>(call.size()));
    EXPECT_EQ(DisplayText(), " 阿明呼叫 自己\r\n");
}

TEST_F(GameChatView, SeatAndTableLines) {
    UserRecord other;
    other.userId = kOtherId;
    other.tableNo = 2;
    UserRecord own;
    own.userId = kOwnId;
    own.tableNo = 6;
    UserRecord looker;
    looker.userId = kLookerId;
    // The other player's own table 2 shows as 3; leaving with the own record shows its table 6 as
    // 7, as do the table change and the random table from the application's table.
    view->OnPlayerSatDown(other);
    view->OnPlayerLeftTable(other);
    view->OnPlayerLeftTable(own);
    view->OnLookerOnJoined(looker);
    view->OnLookerOnLeft(looker);
    view->OnTableChanged();
    view->OnRandomTable();
    EXPECT_EQ(DisplayText(), " 阿明进入第3桌 \r\n"
                             " 阿明离开第3桌 \r\n"
                             " 您离开第7桌 \r\n"
                             " 看客进入旁观 \r\n"
                             " 看客退出旁观 \r\n"
                             " 您已经被换到第7桌\r\n"
                             " 您已经被随机分配到第7桌\r\n");
}

// The server's table number counts from 0 and every line shows it from 1;
// the number a line shows stops at the 32-bit edge, whatever the word.
TEST_F(GameChatView, TableLinesOfTheNotificationsCountFromOneUpToTheEdge) {
    struct Case {
        int table;
        const char* shown;
    };
    // -1 shows as 0 and INT_MAX as 2147483647 with no wrap; INT_MIN shows as -2147483647, one
    // above the edge.
    const Case cases[] = {
        {0, "1"}, {6, "7"}, {-1, "0"}, {INT_MIN, "-2147483647"}, {INT_MAX, "2147483647"},
    };
    // The notifications reach the display, so the handler finds the pane through the application's
    // main window.
    CGameNotifyHandler handler;
    const auto notify = [&handler](DWORD code, const std::vector<BYTE>& payload) {
        return handler.DispatchNotification(code, payload.data(), static_cast<int>(payload.size()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        Clear();
        SeatEntry entry;
        entry.userId = kOtherId;
        entry.userName = "阿明";
        entry.tableNo = c.table;
        entry.chair = 1;
        std::vector<BYTE> sat(SeatEntry::kSize);
        entry.Encode(sat.data());
        EXPECT_TRUE(notify(NOTIFY_PLAYER_SIT_DOWN, sat));
        // Leave-table record: user id in word 0, chair in word 1, table in word 7.
        EXPECT_TRUE(notify(NOTIFY_PLAYER_LEAVE_TABLE, Record({kOtherId, 1, 0, 0, 0, 0, 0, c.table})));
        // No seat entries follow: the table alone changes.
        EXPECT_TRUE(
            notify(NOTIFY_RANDOM_TABLE, Record({0, c.table, 0}, -1, "", CGameApp::kSeats211028EntriesAt)));
        // The table sits in word 2; the welcome that follows shows the new number, so these
        // notifications also update the application's table.
        EXPECT_TRUE(notify(NOTIFY_TABLE_CHANGED,
                           Record({0, 0, c.table, 0, 0}, -1, "", CGameApp::kSeats211700EntriesAt)));
        view->SendMessage(WM_GAME_ENTERED, 0, 0);
        const auto line = [&c](const char* before, const char* after) {
            return before + std::string(c.shown) + after;
        };
        EXPECT_EQ(DisplayText(), line(" 阿明进入第", "桌 \r\n") + line(" 阿明离开第", "桌 \r\n") +
                                     line(" 您已经被随机分配到第", "桌\r\n") +
                                     line(" 您已经被换到第", "桌\r\n") +
                                     line(" 欢迎来到东风厅\r\n 您的位置：一区 第", "桌\r\n"));
    }
}

TEST_F(GameChatView, AmuletLinesForPresentUsersWithAnAmount) {
    // Users: present with 30, unknown with 40, present with 0, looker with 5.
    const std::vector<BYTE> record =
        Record({1, kOtherId, kUnknownId, kOwnId, kLookerId, 0, 0, 0, 0, 30, 40, 0, 5, 0, 0, 0, 0});
    view->OnAmuletSkill(record.data(), static_cast<int>(record.size()));
    EXPECT_EQ(DisplayText(), " 阿明发动会员积分护身符技能，补回30分\r\n"
                             " 看客发动会员积分护身符技能，补回5分\r\n");

    Clear();
    std::vector<BYTE> unflagged = record;
    // Any flag other than 1, here 2, writes nothing for the same users.
    WriteLe32(unflagged.data(), 2);
    view->OnAmuletSkill(unflagged.data(), static_cast<int>(unflagged.size()));
    EXPECT_EQ(DisplayText(), "");
}

TEST_F(GameChatView, WelcomeAndTextsByMessage) {
    view->SendMessage(WM_GAME_ENTERED, 0, 0);
    EXPECT_EQ(DisplayText(), " 欢迎来到东风厅\r\n 您的位置：一区 第7桌\r\n");
    EXPECT_EQ(ColorAt(6), CGameChatView::kWelcomeColor);

    // The static call reaches the pane through the application; the colour tag is not part of the
    // displayed text.
    CGameApp::AddChatText("<c=255>红字\r\n");
    EXPECT_EQ(DisplayText(), " 欢迎来到东风厅\r\n 您的位置：一区 第7桌\r\n红字\r\n");
    Clear();
    EXPECT_EQ(DisplayText(), "");

    // The text travels as a pointer in wParam.
    view->SendMessage(WM_CHAT_SET_INPUT, reinterpret_cast<WPARAM>("常用语"), 0);
    EXPECT_EQ(InputText(), "常用语");
}

class GameChatViewLinks : public GameChatView {
protected:
    void SetUp() override {
        GameChatView::SetUp();
        // The opener is swapped for a recorder and the previous one is restored in TearDown; the
        // lock is there because the tests read the list through Eventually while page workers call
        // the opener.
        previous = platform::web::SetUrlOpener([this](const std::string& url, int) {
            std::lock_guard<std::mutex> guard(lock);
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        platform::web::SetUrlOpener(previous);
        GameChatView::TearDown();
    }
    // A left press on the link run [from, to) of the display.
    void Click(long from, long to) {
        // Builds the EN_LINK notice the display would send for a left press; the pane must answer
        // 1.
        ENLINK link;
        link.nmhdr.hwndFrom = view->GetDisplay().m_hWnd;
        link.nmhdr.idFrom = CHAT_DISPLAY_ID;
        link.nmhdr.code = EN_LINK;
        link.msg = WM_LBUTTONDOWN;
        link.chrg.cpMin = from;
        link.chrg.cpMax = to;
        EXPECT_EQ(view->SendMessage(WM_NOTIFY, CHAT_DISPLAY_ID, reinterpret_cast<LPARAM>(&link)), 1);
    }
    std::vector<std::string> Opened() {
        std::lock_guard<std::mutex> guard(lock);
        return opened;
    }

    std::mutex lock;
    std::vector<std::string> opened;
    platform::web::UrlOpener previous;
};

TEST_F(GameChatViewLinks, AClickOpensTheStoredTargetOrTheTrimmedTextItself) {
    view->AppendLongText("<l=http://a.example/page,e=lu>活动<> <e=l> http://b.example/ <>");
    // The long text's links are on only while it is appended.
    EXPECT_EQ(view->GetDisplay().GetSizeCap(), CGameChatView::kChatSizeCap);
    Click(0, 2);
    ASSERT_TRUE(clienttest::Eventually([&] { return Opened().size() == 1; }));
    Click(3, 22);
    ASSERT_TRUE(clienttest::Eventually([&] { return Opened().size() == 2; }));
    EXPECT_EQ(Opened(), (std::vector<std::string>{"http://a.example/page", "http://b.example/"}));
    // The page workers hand their jobs back before the test ends.
    EXPECT_TRUE(clienttest::Eventually([&] { return main.pageJobsDone == 2; }));
}

TEST_F(GameChatViewLinks, AnAddressAnotherPlayerWritesOpensWhenPressed) {
    // Short enough for one line of the display.
    const std::string first = "http://a.cn/1";
    const std::string second = "https://b.cn/2?x";
    const std::vector<BYTE> chat = Record({kOtherId}, 48, "看" + first + "和" + second + "吧");
    view->OnUserChat(chat.data(), static_cast<int>(chat.size()));
    CRichChatCtrl& display = view->GetDisplay();
    // Pressed with the mouse where the display draws each address.
    const auto pressAfter = [&](const std::string& before) {
        // Measures the text before the address in the display's own font.
        const HDC dc = ::GetDC(display.m_hWnd);
        const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(display.SendMessage(WM_GETFONT, 0, 0)));
        SIZE size{0, 0};
        ::GetTextExtentPoint32(dc, before.data(), static_cast<int>(before.size()), &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(display.m_hWnd, dc);
        // Presses four pixels past the measured text (with two more added on the left), on the
        // first line, so the press lands inside the character that follows `before`.
        const int x = 2 + size.cx + 4;
        display.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 6));
        display.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 6));
    };
    pressAfter(" 阿明说：看");
    ASSERT_TRUE(clienttest::Eventually([&] { return Opened().size() == 1; }));
    pressAfter(" 阿明说：看" + first + "和");
    ASSERT_TRUE(clienttest::Eventually([&] { return Opened().size() == 2; }));
    // The text between them opens nothing.
    pressAfter(" 阿明说：看" + first);
    pressAfter(" 阿明说");
    EXPECT_EQ(Opened(), (std::vector<std::string>{first, second}));
    EXPECT_TRUE(clienttest::Eventually([&] { return main.pageJobsDone == 2; }));
}

class GameChatViewLayout : public GameChatView {};

TEST_F(GameChatViewLayout, TheThreeLayouts) {
    struct Case {
        BOOL safeBox;
        BOOL beside;
        CRect display, input, face, safe;
    };
    const int h = 20;
    // With the safe box, the 17-pixel buttons sit at x 5 and 30 and the input starts at 55. With
    // the face button beside only, it takes the last 20 pixels. Without either, the input spans
    // the width. The display always keeps the 180 rows above the input row.
    const std::vector<Case> cases = {
        {TRUE, TRUE, {0, 0, 300, 180}, {55, 180, 300, 200}, {30, 182, 47, 199}, {5, 182, 22, 199}},
        {FALSE, TRUE, {0, 0, 300, 180}, {0, 180, 280, 200}, {280, 180, 300, 200}, {}},
        {FALSE, FALSE, {0, 0, 300, 180}, {0, 180, 300, 200}, {}, {}},
    };
    for (const Case& c : cases) {
        const CGameChatView::Layout layout = CGameChatView::ComputeLayout(300, 200, h, c.safeBox, c.beside);
        EXPECT_EQ(layout.display, c.display);
        EXPECT_EQ(layout.input, c.input);
        EXPECT_EQ(layout.faceButton, c.face);
        EXPECT_EQ(layout.safeBoxButton, c.safe);
    }
    // An input box without a height of its own lays out as 20 high.
    EXPECT_EQ(CGameChatView::ComputeLayout(300, 200, 0, FALSE, FALSE).input, CRect(0, 180, 300, 200));

    // The pane places its controls by the input box's own height.
    const int inputHeight = ChildRect(view->GetInputBox()).Height();
    ASSERT_GT(inputHeight, 0);
    // Changing the face button's place lays out the existing pane again, as does the safe box mode
    // below.
    view->SetFaceButtonBeside(TRUE);
    const CGameChatView::Layout beside = CGameChatView::ComputeLayout(300, 200, inputHeight, FALSE, TRUE);
    EXPECT_EQ(ChildRect(view->GetDisplay()), beside.display);
    EXPECT_EQ(ChildRect(view->GetInputBox()), beside.input);
    EXPECT_EQ(ChildRect(view->GetFaceButton()), beside.faceButton);
    view->SetSafeBoxMode(TRUE);
    const CGameChatView::Layout safe = CGameChatView::ComputeLayout(300, 200, inputHeight, TRUE, TRUE);
    EXPECT_EQ(ChildRect(view->GetInputBox()), safe.input);
    EXPECT_EQ(ChildRect(view->GetFaceButton()), safe.faceButton);
    EXPECT_EQ(ChildRect(view->GetSafeBoxButton()), safe.safeBoxButton);
}

TEST_F(GameChatViewLayout, TheSafeBoxModeComesFromTheApplication) {
    EXPECT_FALSE(view->IsSafeBoxMode());
    // Cleared before the pane is destroyed so the main window hands out no stale pane.
    main.chat = nullptr;
    view->DestroyWindow();
    app.safeBox = TRUE;
    view = MakeView();
    ASSERT_NE(view, nullptr);
    main.chat = view;
    EXPECT_TRUE(view->IsSafeBoxMode());
}

TEST_F(GameChatViewLayout, TheBackgroundIsPlainOutsideSafeBoxModeAndFramesTheButtonsInIt) {
    const auto erased = [&](int x, int y) {
        // Erases into a 300 x 200 memory bitmap and reads back one pixel.
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 300, 200);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        view->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        const COLORREF pixel = ::GetPixel(dc, x, y);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        ::ReleaseDC(nullptr, screen);
        return pixel;
    };
    view->SetFaceButtonBeside(TRUE);
    const int h = ChildRect(view->GetInputBox()).Height();
    EXPECT_EQ(erased(10, 200 - h), CGameChatView::kBackgroundColor);

    view->SetSafeBoxMode(TRUE);
    const int inputWidth = ChildRect(view->GetInputBox()).Width();
    // Four pixels left of the input box: with the input starting at 55, that is x 51, between the
    // face button and the input.
    const int corner = 300 - inputWidth - 4;
    // In safe box mode the top row of the input strip is frame colour, while five rows down at x
    // 10 lies the inside of the frame.
    EXPECT_EQ(erased(10, 200 - h), CGameChatView::kButtonFrameColor);
    EXPECT_EQ(erased(corner, 200 - h + 5), CGameChatView::kButtonFrameColor);
    EXPECT_EQ(erased(10, 200 - h + 5), CGameChatView::kBackgroundColor);
    EXPECT_EQ(erased(10, 10), CGameChatView::kBackgroundColor);
}

TEST_F(GameChatView, PhrasesFillTheHistoryTrimmedAndCut) {
    TempFolder folder;
    const std::string longLine(1500, 'z');
    // Leading and trailing spaces and tabs are trimmed, empty lines are skipped, both line ends
    // are accepted, the last line needs none, and the long line is cut to 1023 characters.
    folder.Write("phrases.txt", "  你好 \r\n\r\n\tbye\n" + longLine + "\nlast");
    const std::string path = folder / "phrases.txt";

    view->LoadPhrases(path.c_str());
    // A missing file adds nothing: the count stays at the four lines of the first file.
    view->LoadPhrases((folder / "missing.txt").c_str());
    CComboBox& box = view->GetInputBox();
    ASSERT_EQ(box.GetCount(), 4);
    std::vector<std::string> items;
    for (int i = 0; i < box.GetCount(); ++i) {
        std::string item(static_cast<size_t>(box.GetLBTextLen(i)) + 1, '\0');
        item.resize(static_cast<size_t>(box.GetLBText(i, item.data())));
        items.push_back(item);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"你好", "bye", std::string(1023, 'z'), "last"}));
}

TEST_F(GameChatView, TheApplicationsSeamsReachThePane) {
    // Fills the application's seams with the pane's callbacks; TearDown puts the saved ones back.
    ChatViewPaneSeams(CGameApp::PaneSeams());
    ASSERT_TRUE(CGameApp::PaneSeams().chatPane);
    // The seam finds the pane through the main window's GetChatView, so clearing that pointer
    // makes it return null.
    EXPECT_EQ(CGameApp::PaneSeams().chatPane(), view->m_hWnd);
    main.chat = nullptr;
    EXPECT_EQ(CGameApp::PaneSeams().chatPane(), nullptr);
    CGameApp::PaneSeams().setCarriedSilver(100); // no pane: nothing happens
}

} // namespace

namespace {

// A 20 x 20 face picture, 24 bits per pixel, one colour.
std::string FaceBmp() {
    constexpr int kSide = 20;
    constexpr int kPixels = kSide * kSide * 3;
    // A 14-byte file header plus a 40-byte info header; each row of 20 pixels takes 60 bytes, a
    // multiple of four, so no padding is needed and the file is 1254 bytes.
    std::string bmp(54 + kPixels, '\0');
    auto* bytes = reinterpret_cast<BYTE*>(bmp.data());
    bytes[0] = 'B';
    bytes[1] = 'M';
    WriteLe32(bytes + 2, static_cast<DWORD>(bmp.size()));
    WriteLe32(bytes + 10, 54);
    WriteLe32(bytes + 14, 40);
    WriteLe32(bytes + 18, kSide);
    // A positive height makes the rows bottom-up; compression and the other header fields stay
    // zero.
    WriteLe32(bytes + 22, kSide);
    bytes[26] = 1;  // planes
    bytes[28] = 24; // bits per pixel
    for (int i = 54; i < static_cast<int>(bmp.size()); ++i)
        bytes[i] = 0x40;
    return bmp;
}

TEST_F(GameChatView, TheFaceButtonOpensThePickerAboveItAndAChosenFaceIsSent) {
    TempFolder faces;
    faces.Write("3.bmp", FaceBmp());
    // The folder is given with a trailing separator; the one file "3.bmp" makes one face.
    view->SetFaceFolder((faces.Path() + "/").c_str());
    view->SetFaceButtonBeside(TRUE);

    view->SendMessage(WM_COMMAND, MAKEWPARAM(CHAT_FACE_ID, 0), 0);
    CFacePicker* picker = view->GetFacePicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->m_hWnd);
    EXPECT_TRUE(picker->IsWindowVisible());
    EXPECT_EQ(picker->GetFaceCount(), 1);
    CRect button;
    view->GetFaceButton().GetWindowRect(&button);
    CRect shown;
    picker->GetWindowRect(&shown);
    // The picker is 240 x 24, with its right edge at the button's right edge and its bottom at the
    // button's top.
    EXPECT_EQ(shown, CRect(button.right - 240, button.top - 24, button.right, button.top));

    // The picker's choice comes back to the pane, which sends the face.
    picker->SendMessage(WM_COMMAND, MAKEWPARAM(3, 0), 0);
    EXPECT_FALSE(picker->IsWindowVisible());
    EXPECT_EQ(session.loud, std::vector<std::string>{"<><z=3>"});
    EXPECT_EQ(DisplayText().rfind(" 我说：", 0), 0u);
}

} // namespace
