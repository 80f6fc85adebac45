// The player list pane: rows in seat order then lookers-on, columns by the
// option bit, the figures that the server's records change (found by user,
// read within their lengths), and the context menu's call item.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "client/GameChatView.h"
#include "client/GamePlayerView.h"
#include "client/GameSession.h"
#include "client/HallLink.h"
#include "client/PayloadReader.h"
#include "platform/display/Headless.h"
#include "tests/client/PaneTestSupport.h"
#include "widgets/OwnerDrawMenu.h"

namespace {

using panetest::MakePane;

// Exposes the view's protected members to the tests and records how the context menu looked in its
// hook, so menu state can be checked after SendMessage returns.
class CTestPlayerView : public CGamePlayerView {
public:
    CTestPlayerView() : CGamePlayerView(panetest::kPaneTemplate) {}

    // What the menu looked like when it was about to open; then closes it.
    void OnContextMenuHook(int nRowUser, COwnerDrawMenu* pMenu) override {
        menuUser = nRowUser;
        // The state is read by command id, so the tests can check MF_GRAYED no matter where the
        // call item sits in the menu.
        callState = pMenu->GetMenuState(kCmdCall, MF_BYCOMMAND);
        order.clear();
        // The positions are stored in the order level, score, silver. The tests compare them to
        // see that the menu follows the column order.
        for (UINT id : {kCmdLevel, kCmdScore, kCmdSilver}) {
            int position = -1;
            pMenu->FindItemById(id, position);
            order.push_back(position);
        }
        int position = -1;
        // FindItemById returns the menu that holds the item, possibly a submenu, and the item's
        // position in it. A null holder leaves scoreText empty.
        COwnerDrawMenu* holder = pMenu->FindItemById(kCmdScore, position);
        const MenuItemData* score = holder ? holder->GetItemData(position) : nullptr;
        scoreText = score ? score->text : std::wstring();
        // Escape closes the menu, so the WM_CONTEXTMENU sent by a test returns instead of waiting
        // on a tracking menu.
        platform::headless::PressKey(VK_ESCAPE);
    }
    void UserSetInsert(int userId) { m_userSet.insert(userId); }
    void SetRelationColoring(int on) { m_nRelationColoring = on; }
    // One subitem's custom draw: the answer, the font left selected and the
    // background asked for.
    LRESULT DrawSubItem(int userId, HDC dc, COLORREF& background) {
        // Builds the notification the list would send when it is about to paint a subitem.
        // lItemlParam carries the user id, which the view uses to find the user.
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.hdr.hwndFrom = m_wndList.m_hWnd;
        draw.nmcd.hdr.code = NM_CUSTOMDRAW;
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        draw.nmcd.hdc = dc;
        draw.nmcd.lItemlParam = userId;
        draw.clrTextBk = background;
        const LRESULT answer = OnListCustomDraw(&draw.nmcd.hdr);
        // Copies the colour back out, so the caller sees the background the view chose, or the
        // value it passed in if nothing changed.
        background = draw.clrTextBk;
        return answer;
    }
    HGDIOBJ BoldFont() const { return m_fontBold.GetSafeHandle(); }
    HGDIOBJ NormalFont() const { return m_fontNormal.GetSafeHandle(); }

    int menuUser = 0;
    UINT callState = 0;
    std::vector<int> order;
    std::wstring scoreText;
};

// Writes value as four little-endian bytes at offset. For example, 3 becomes 03 00 00 00, and -1
// becomes FF FF FF FF through the unsigned cast.
void PutWord(std::vector<BYTE>& bytes, int offset, int value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<BYTE>(static_cast<unsigned>(value) >> (8 * i));
}

class GamePlayerView : public panetest::PaneTest {
protected:
    void SetUp() override {
        // The pane's context menu comes from the program's resources.
        templates.menus = platform::res::ProgramResourceTable().menus;
        panetest::PaneTest::SetUp();
        view = MakePane<CTestPlayerView>(&main, CRect(0, 0, 400, 200));
        ASSERT_NE(view, nullptr);
    }

    // Figures are derived from the id so expectations can be computed from it. For id 12 the level
    // text is "L12", the score 120 and the silver 1200.
    UserRecord Person(int userId, const char* name, int chair, int lookOn = 0) {
        UserRecord record;
        record.userId = userId;
        record.userName = name;
        record.chair = chair;
        record.lookOn = lookOn;
        record.levelText = "L" + std::to_string(userId);
        record.score = userId * 10;
        record.silver = userId * 100;
        return record;
    }
    // A seated player in the application's seat record and in the list.
    void Seat(int userId, const char* name, int chair) {
        *testApp().GetSeatRecord(chair) = Person(userId, name, chair);
        view->AddUser(*testApp().GetSeatRecord(chair));
    }
    void Looker(int slot, int userId, const char* name, int chair) {
        *testApp().GetLookerRecord(slot) = Person(userId, name, chair, 1);
        view->AddUser(*testApp().GetLookerRecord(slot));
    }
    // The welcome message makes the view build its rows from the app's seat and looker records, as
    // the second test shows.
    void Welcome() { ::SendMessage(view->m_hWnd, WM_PLAYER_VIEW_WELCOME, 0, 0); }

    std::vector<std::string> Names() {
        std::vector<std::string> names;
        CReportListCtrl& list = view->GetList();
        for (int row = 0; row < list.GetItemCount(); ++row)
            names.push_back(Cell(row, "用户名"));
        return names;
    }
    std::string Cell(int row, const char* title) {
        char text[128] = {};
        view->GetList().GetItemText(row, view->GetList().FindColumn(title), text, sizeof text);
        return text;
    }
    std::string CellOf(int userId, const char* title) {
        // Rows carry the user id as item data, and FindItemByData uses it to find the row.
        return Cell(view->GetList().FindItemByData(static_cast<DWORD_PTR>(userId)), title);
    }
    std::vector<std::string> HeaderTitles() {
        std::vector<std::string> titles;
        // Reads header titles left to right until GetColumn fails, which returns every column
        // once.
        for (int column = 0;; ++column) {
            char text[64] = {};
            LVCOLUMN info{};
            info.mask = LVCF_TEXT;
            info.pszText = text;
            info.cchTextMax = sizeof text;
            if (!view->GetList().GetColumn(column, &info))
                return titles;
            titles.push_back(text);
        }
    }
    panetest::CPaneTestApp& testApp() { return app; }

    CTestPlayerView* view = nullptr;
};

TEST_F(GamePlayerView, SeatedPlayersComeInChairOrderAboveTheLookersOn) {
    // Welcome runs with an empty app, and the rows are then added in scrambled order. The
    // expectation is chairs 0, 1 and 2 first, followed by the lookers-on.
    Welcome();
    Looker(0, 50, "watcher", 1);
    Seat(12, "two", 2);
    Seat(10, "zero", 0);
    Looker(1, 51, "second", 0);
    Seat(11, "one", 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"zero", "one", "two", "watcher", "second"}));
    // The column 旁观对象 of looker 51, who watches chair 0, shows the name of chair 0's player. A
    // seated player's row leaves this column empty.
    EXPECT_EQ(CellOf(51, "旁观对象"), "zero");
    EXPECT_EQ(CellOf(11, "旁观对象"), "");
    // The score column shows Person's id times 10: 12 gives "120".
    EXPECT_EQ(CellOf(12, "积分"), "120");

    // Re-adding moves the row to its new place instead of duplicating it.
    *testApp().GetSeatRecord(0) = UserRecord();
    // Chair 0 is emptied and user 10 is re-seated at chair 3. The existing row moves below chair
    // 2, and the count stays at five rows.
    Seat(10, "zero", 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two", "zero", "watcher", "second"}));

    // Records without an id or a name add nothing.
    view->AddUser(Person(0, "nobody", 4));
    view->AddUser(Person(60, "", 4));
    EXPECT_EQ(view->GetList().GetItemCount(), 5);
}

TEST_F(GamePlayerView, TheWelcomeListsSeatsThenLookersAndRemoveUserClearsTheRecord) {
    *testApp().GetSeatRecord(3) = Person(13, "three", 3);
    *testApp().GetSeatRecord(1) = Person(11, "one", 1);
    *testApp().GetLookerRecord(5) = Person(55, "looker", 3, 1);
    Welcome();
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "three", "looker"}));

    // Putting 11 into the view's user set makes the HasUser check meaningful: RemoveUser must drop
    // the id from the set as well as its row.
    view->UserSetInsert(11);
    // RemoveUser clears the record it is given, so the test passes a copy and checks that the
    // copy's id and name are emptied.
    UserRecord gone = *testApp().GetSeatRecord(1);
    view->RemoveUser(gone);
    EXPECT_FALSE(view->HasUser(11));
    EXPECT_EQ(gone.userId, 0);
    EXPECT_TRUE(gone.userName.empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"three", "looker"}));

    // A user without a row: the record is cleared all the same.
    UserRecord stranger = Person(99, "stranger", 2);
    // A user without a row still has the record cleared, and the list keeps its two rows.
    view->RemoveUser(stranger);
    EXPECT_EQ(stranger.userId, 0);
    EXPECT_EQ(view->GetList().GetItemCount(), 2);
}

TEST_F(GamePlayerView, ColumnsFollowTheOptionBitAndCellsFindTheirColumnsByTitle) {
    struct Case {
        int optionBits;
        std::vector<std::string> titles;
    };
    // Option bit 4 moves the silver column to follow the name column. Adding bit 1 leaves that
    // order unchanged.
    const Case cases[] = {
        {0, {"用户名", "级别", "积分", "银子", "旁观对象"}},
        {4, {"用户名", "银子", "级别", "积分", "旁观对象"}},
        {4 | 1, {"用户名", "银子", "级别", "积分", "旁观对象"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.optionBits);
        app.SetOptionBits(c.optionBits);
        *testApp().GetSeatRecord(0) = Person(7, "seven", 0);
        Welcome();
        EXPECT_EQ(HeaderTitles(), c.titles);
        EXPECT_EQ(CellOf(7, "级别"), "L7");
        EXPECT_EQ(CellOf(7, "积分"), "70");
        EXPECT_EQ(CellOf(7, "银子"), "700");
    }
}

TEST_F(GamePlayerView, TheCallItemIsGreyForTheOwnRowALookingOnClientAndLookersOn) {
    main.SetForegroundWindow();
    struct Case {
        const char* name;
        int ownLookOn;
        int rowUser;
        bool grey;
    };
    // The own user is 10 on chair 0. The call item is greyed for the own row, for any row when the
    // own client looks on, and for a looker-on's row.
    const Case cases[] = {
        {"another seated player", 0, 11, false},
        {"the own row", 0, 10, true},
        {"the own client looks on", 1, 11, true},
        {"a looker-on's row", 0, 50, true},
    };
    Welcome();
    Seat(10, "me", 0);
    Seat(11, "other", 1);
    Looker(0, 50, "watcher", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The own user is set before each menu opens, with only the look-on flag changing between
        // cases.
        testApp().SetOwnUser(10, 0, c.ownLookOn);
        const int row = view->GetList().FindItemByData(static_cast<DWORD_PTR>(c.rowUser));
        // Only the case's row is left selected, because a menu opened from the keyboard uses the
        // selected row.
        view->GetList().ClearSelection();
        view->GetList().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        // Reset so that a menu which fails to open leaves 0 instead of the previous case's user.
        view->menuUser = 0;
        // From the keyboard: the menu of the selected row.
        ::SendMessage(view->m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->GetList().m_hWnd),
                      MAKELPARAM(-1, -1));
        EXPECT_EQ(view->menuUser, c.rowUser);
        EXPECT_EQ(view->GetContextUser(), c.rowUser);
        EXPECT_EQ(view->GetContextRow(), row);
        EXPECT_EQ((view->callState & MF_GRAYED) != 0, c.grey);
        // The score item's text includes the row's score. For user 11 the figure in it is 110.
        EXPECT_EQ(view->scoreText, L"积分：" + std::to_wstring(c.rowUser * 10) + L"分");
    }
}

TEST_F(GamePlayerView, TheMenuFollowsTheColumnOrderAndOpensOnlyForARow) {
    main.SetForegroundWindow();
    Seat(11, "other", 1);
    Welcome();
    const int row = view->GetList().FindItemByData(11);
    view->GetList().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    const LPARAM fromKeyboard = MAKELPARAM(-1, -1);
    const WPARAM list = reinterpret_cast<WPARAM>(view->GetList().m_hWnd);

    ::SendMessage(view->m_hWnd, WM_CONTEXTMENU, list, fromKeyboard);
    ASSERT_EQ(view->order.size(), 3u);
    // order[0] is the level item and order[2] is the silver item. With no option bits, level comes
    // first.
    EXPECT_LT(view->order[0], view->order[2]); // level before silver

    // Bit 4 reorders the menu in the same way as the columns: silver moves ahead of level, and
    // level stays ahead of score.
    app.SetOptionBits(4);
    ::SendMessage(view->m_hWnd, WM_CONTEXTMENU, list, fromKeyboard);
    EXPECT_GT(view->order[0], view->order[2]); // silver moved before level
    EXPECT_LT(view->order[0], view->order[1]);

    // A right click outside the list deselects and opens nothing.
    view->menuUser = 0;
    ::SendMessage(view->m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->m_hWnd), MAKELPARAM(5, 5));
    // The click fell outside the list, so the hook never ran and the selection was cleared.
    EXPECT_EQ(view->menuUser, 0);
    EXPECT_EQ(view->GetList().GetSelectedCount(), 0u);
    // From the keyboard with nothing selected: nothing.
    ::SendMessage(view->m_hWnd, WM_CONTEXTMENU, list, fromKeyboard);
    // With the selection now empty, a keyboard menu has no row and stays closed.
    EXPECT_EQ(view->menuUser, 0);
}

TEST_F(GamePlayerView, TheOwnRowIsBoldAndRelationsColourOthersOnlyWhenAskedFor) {
    app.SetOwnUser(10, 0, 0);
    *app.GetSeatRecord(0) = Person(10, "me", 0);
    UserRecord both = Person(11, "both", 1);
    // A user who is both friend and known gets the friend colour, and one who is known and
    // unwelcome gets the known colour. So friend outranks known, and known outranks unwelcome.
    both.friendFlag = both.knownFlag = 1;
    *app.GetSeatRecord(1) = both;
    UserRecord known = Person(12, "known", 2);
    known.knownFlag = known.unwelcomeFlag = 1;
    *app.GetSeatRecord(2) = known;
    UserRecord unwelcome = Person(13, "unwelcome", 3);
    unwelcome.unwelcomeFlag = 1;
    *app.GetSeatRecord(3) = unwelcome;

    // kUntouched is a marker: it stays when no relation colour applies, such as for the own row,
    // with colouring off, or for an unknown user.
    constexpr COLORREF kUntouched = 0x123456;
    struct Case {
        int userId;
        int coloring;
        bool bold;
        COLORREF background;
    };
    const Case cases[] = {
        {10, 1, true, kUntouched},
        {11, 1, false, CGamePlayerView::kDefaultFriendColor},
        {12, 1, false, CGamePlayerView::kDefaultKnowColor},
        {13, 1, false, CGamePlayerView::kDefaultUnwelcomeColor},
        {11, 0, false, kUntouched},
        {99, 1, false, kUntouched},
    };
    // A memory DC receives the font the view selects, so the current font can be compared with the
    // view's bold and normal fonts.
    HDC dc = ::CreateCompatibleDC(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId);
        view->SetRelationColoring(c.coloring);
        COLORREF background = kUntouched;
        // Every case answers CDRF_NEWFONT, because a font is selected for each subitem, bold or
        // normal.
        EXPECT_EQ(view->DrawSubItem(c.userId, dc, background), CDRF_NEWFONT);
        EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), c.bold ? view->BoldFont() : view->NormalFont());
        EXPECT_EQ(background, c.background);
    }
    ::DeleteDC(dc);
}

// Chairs 0 and 3 empty: the rows are not in chair order.
class GamePlayerViewFigures : public GamePlayerView {
protected:
    // Chairs 0 and 3 stay empty, user 11 sits on chair 1, user 12 on chair 2, and looker 50
    // watches chair 1.
    void SetUp() override {
        GamePlayerView::SetUp();
        Welcome();
        Looker(0, 50, "watcher", 1);
        Seat(11, "one", 1);
        Seat(12, "two", 2);
    }
};

TEST_F(GamePlayerViewFigures, UpdateScoresFindsRowsByUserAndReadsOnlyTheEntriesHeld) {
    // Only the app records change here. The buffer below carries only user ids, so UpdateScores
    // must refresh each listed row from the app's record.
    testApp().GetSeatRecord(2)->score = 222;
    testApp().GetSeatRecord(1)->score = 111;
    testApp().GetSeatRecord(1)->levelText = "新";
    // Three entries announced, two held: user 12 first, then user 11.
    std::vector<BYTE> list(20 + 2 * 52);
    PutWord(list, 0, 3);
    PutWord(list, 20, 12);
    PutWord(list, 72, 11);
    view->UpdateScores(list.data(), static_cast<int>(list.size()));
    EXPECT_EQ(CellOf(12, "积分"), "222");
    EXPECT_EQ(CellOf(11, "积分"), "111");
    EXPECT_EQ(CellOf(11, "级别"), "新");
    // Looker 50 was not listed, so its row keeps Person's 500.
    EXPECT_EQ(CellOf(50, "积分"), "500");

    // Too short to hold even the count's header, or a negative count: nothing.
    testApp().GetSeatRecord(2)->score = 3;
    // 19 bytes is one short of the 20-byte header.
    std::vector<BYTE> header(19);
    view->UpdateScores(header.data(), static_cast<int>(header.size()));
    PutWord(list, 0, -1);
    view->UpdateScores(list.data(), static_cast<int>(list.size()));
    EXPECT_EQ(CellOf(12, "积分"), "222");
}

TEST_F(GamePlayerViewFigures, AGameResultUpdatesSeatsAndTheirRowsPastAnEmptyChair) {
    // 544 bytes: the count word is at 8, then arrays with four bytes per chair start at 160, 192,
    // 288, 320 and 384, and 16-byte level texts start at 416. For chair 2 the old score is 1002 at
    // offset 168, the new score 1002 + 20 = 1022, the silver 5002 - 200 = 4802, and the level text
    // "lvl2".
    std::vector<BYTE> record(544);
    PutWord(record, 8, 3);
    for (int chair = 0; chair < 8; ++chair) {
        PutWord(record, 160 + chair * 4, 1000 + chair);   // old score
        PutWord(record, 192 + chair * 4, 5000 + chair);   // old silver
        PutWord(record, 288 + chair * 4, 10 * chair);     // score change
        PutWord(record, 320 + chair * 4, -100 * chair);   // silver change
        PutWord(record, 384 + chair * 4, chair);          // level
        std::memcpy(&record[416 + chair * 16], "lvl", 3);
        record[419 + chair * 16] = static_cast<BYTE>('0' + chair);
    }
    view->ApplyGameResult(record.data(), static_cast<int>(record.size()));

    EXPECT_EQ(testApp().GetSeatRecord(2)->score, 1022);
    EXPECT_EQ(testApp().GetSeatRecord(2)->silver, 4802);
    EXPECT_EQ(testApp().GetSeatRecord(2)->level, 2);
    EXPECT_EQ(CellOf(12, "积分"), "1022");
    EXPECT_EQ(CellOf(12, "银子"), "4802");
    EXPECT_EQ(CellOf(12, "级别"), "lvl2");
    EXPECT_EQ(CellOf(11, "积分"), "1011");
    EXPECT_EQ(CellOf(11, "级别"), "lvl1");
    // The empty chair stays free and the looker-on's row is untouched.
    EXPECT_EQ(testApp().GetSeatRecord(0)->userId, 0);
    EXPECT_EQ(testApp().GetSeatRecord(0)->score, 0);
    EXPECT_EQ(CellOf(50, "积分"), "500");

    // A count beyond eight chairs stops at eight; a short record changes nothing.
    PutWord(record, 8, 1000);
    PutWord(record, 288 + 2 * 4, 0);
    view->ApplyGameResult(record.data(), static_cast<int>(record.size()));
    EXPECT_EQ(CellOf(12, "积分"), "1002");
    PutWord(record, 288 + 2 * 4, 7);
    // One byte short of 544, the record is ignored, and the change of 7 does not show.
    view->ApplyGameResult(record.data(), static_cast<int>(record.size()) - 1);
    EXPECT_EQ(CellOf(12, "积分"), "1002");
}

// Old figure plus the hand's change, as far as a 32-bit field goes: a rich
// player's silver stops at the most it can show instead of turning into a
// debt, and a debt at the least.
TEST_F(GamePlayerViewFigures, AGameResultPastThe32BitRangeStopsAtItsEdge) {
    struct Case {
        int old, change;
        const char* shown;
    };
    // For example, 2100000000 + 100000000 = 2200000000 exceeds INT_MAX and shows 2147483647.
    // INT_MIN + INT_MAX = -1 fits and is shown as it is.
    const Case cases[] = {
        {2100000000, 100000000, "2147483647"}, {INT_MAX, INT_MAX, "2147483647"}, {INT_MIN, -1, "-2147483648"},
        {-2000000000, INT_MIN, "-2147483648"}, {INT_MIN, INT_MAX, "-1"},         {-1, 0, "-1"},
        {0, INT_MIN, "-2147483648"},           {INT_MAX, -1, "2147483646"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.old) + " + " + std::to_string(c.change));
        std::vector<BYTE> record(544);
        PutWord(record, 8, 3);
        // The same values go into score and silver, so a single expected string covers both cells.
        PutWord(record, 160 + 2 * 4, c.old);    // chair 2's old score
        PutWord(record, 192 + 2 * 4, c.old);    // old silver
        PutWord(record, 288 + 2 * 4, c.change); // score change
        PutWord(record, 320 + 2 * 4, c.change); // silver change
        view->ApplyGameResult(record.data(), static_cast<int>(record.size()));
        EXPECT_EQ(CellOf(12, "积分"), c.shown);
        EXPECT_EQ(CellOf(12, "银子"), c.shown);
        // The clamped value is stored in the seat record itself, not only shown in the row.
        EXPECT_EQ(std::to_string(testApp().GetSeatRecord(2)->silver), c.shown);
    }
}

TEST_F(GamePlayerViewFigures, SilverChangesOnlyForAChairOfTheTable) {
    struct Case {
        int chair;
        const char* shown;
    };
    // Layout: the user id at 0, the chair at 4, the new silver at 16. Chairs 8 and -1 are outside
    // the table and leave Person's 1200. Chair 2 takes 777.
    const Case cases[] = {{8, "1200"}, {-1, "1200"}, {2, "777"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chair);
        std::vector<BYTE> record(20);
        PutWord(record, 0, 12);
        PutWord(record, 4, c.chair);
        PutWord(record, 16, 777);
        view->OnSilverChanged(record.data(), static_cast<int>(record.size()));
        EXPECT_EQ(CellOf(12, "银子"), c.shown);
    }
    // The accepted case also updated the app's seat record.
    EXPECT_EQ(testApp().GetSeatRecord(2)->silver, 777);
}

// A record of another user than the chair's player (the looker-on, whose
// chair is the one it watches; a player of another chair) changes neither
// the seat nor any row.
TEST_F(GamePlayerViewFigures, SilverOfAnotherUserThanTheChairsPlayerIsNotTaken) {
    const int seatSilver = testApp().GetSeatRecord(1)->silver;
    const std::string lookerCell = CellOf(50, "银子");
    const std::string otherCell = CellOf(12, "银子");
    // 50 is the looker-on watching chair 1, 12 is chair 2's player, and 0 is no user. None of them
    // is chair 1's player, user 11.
    for (int userId : {50, 12, 0}) {
        SCOPED_TRACE(userId);
        std::vector<BYTE> record(20);
        PutWord(record, 0, userId);
        PutWord(record, 4, 1);
        PutWord(record, 16, 5);
        view->OnSilverChanged(record.data(), static_cast<int>(record.size()));
        EXPECT_EQ(testApp().GetSeatRecord(1)->silver, seatSilver);
        EXPECT_EQ(CellOf(11, "银子"), std::to_string(seatSilver));
        EXPECT_EQ(CellOf(50, "银子"), lookerCell);
        EXPECT_EQ(CellOf(12, "银子"), otherCell);
    }
}

// The chat pane as far as a call shows in it.
class CFakeChatPane : public GameChatPane {
public:
    void OnLookerOnLeft(const UserRecord&) override {}
    void OnUserChat(const BYTE*, int) override {}
    void OnServerText(const BYTE*, int) override {}
    void OnSafeBoxTransfer(const BYTE*, int) override {}
    void OnTableChanged() override {}
    void OnCallUser(const BYTE* record, int length) override {
        const PayloadReader reader(record, length);
        calls.emplace_back();
        // Records the payload as four-byte words. A trailing partial word is dropped by the
        // integer division.
        for (int word = 0; word < length / 4; ++word)
            calls.back().push_back(reader.Word(word));
    }
    void OnPlayerSatDown(const UserRecord&) override {}
    void OnPlayerLeftTable(const UserRecord&) override {}
    void OnRandomTable() override {}
    void OnAmuletSkill(const BYTE*, int) override {}
    std::vector<std::vector<int>> calls;
};

class CCallSession : public CGameSession {
public:
    // Records each called id and returns answer, so a test can make the send fail.
    BOOL CallUser(int userId) override {
        called.push_back(userId);
        return answer;
    }
    std::vector<int> called;
    BOOL answer = TRUE;
};

class GamePlayerViewLinks : public GamePlayerViewFigures {
protected:
    void SetUp() override {
        GamePlayerViewFigures::SetUp();
        // The chat window records, as strings, the texts set into its input through wParam. The
        // hall window records the wParam and lParam pairs of user detail requests.
        chatWnd = usertest::MakeWindow([this](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_CHAT_SET_INPUT)
                inputs.emplace_back(reinterpret_cast<const char*>(wParam));
            return std::nullopt;
        });
        hallWnd = usertest::MakeWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == HALL_MSG_USER_DETAILS)
                details.push_back({wParam, lParam});
            return std::nullopt;
        });
        // The view's chat window lookup is redirected to chatWnd, so names typed by a click land
        // in the recording window.
        CGameApp::PaneSeams().chatPane = [this] { return chatWnd; };
        app.SetHallWnd(hallWnd);
        // The own user is 12 on chair 2, which makes user 11 another seated player.
        app.SetOwnUser(12, 2, 0);
        app.session = &session;
        main.chat = &chat;
    }
    void TearDown() override {
        // The app and the main window point at fixture members, so they are unhooked before those
        // members and the windows go away.
        main.chat = nullptr;
        app.session = nullptr;
        DestroyWindow(chatWnd);
        DestroyWindow(hallWnd);
        GamePlayerViewFigures::TearDown();
    }
    // The centre of the user's row, or a point of the list below its last
    // row, in screen coordinates: where the player clicks.
    CPoint RowPoint(int userId) {
        CReportListCtrl& list = view->GetList();
        CRect row;
        list.GetItemRect(list.FindItemByData(static_cast<DWORD_PTR>(userId)), &row, LVIR_BOUNDS);
        CPoint point = row.CenterPoint();
        list.ClientToScreen(&point);
        return point;
    }
    CPoint BelowTheRows() {
        CReportListCtrl& list = view->GetList();
        CRect last, client;
        // The point lies midway between the last row's bottom and the list's bottom. The
        // expectation guards that this gap exists, so the point cannot hit a row.
        list.GetItemRect(list.GetItemCount() - 1, &last, LVIR_BOUNDS);
        list.GetClientRect(&client);
        CPoint point((last.left + last.right) / 2, (last.bottom + client.bottom) / 2);
        EXPECT_GT(client.bottom - last.bottom, 10) << "the list has room below its rows";
        list.ClientToScreen(&point);
        return point;
    }
    void Click(CPoint at) {
        platform::headless::Click(at.x, at.y);
        // Pumping lets posted messages reach the recording windows before the test checks them.
        usertest::PumpReady();
    }
    void DoubleClick(CPoint at) {
        // Two clicks at the same point form a double click.
        platform::headless::Click(at.x, at.y);
        platform::headless::Click(at.x, at.y);
        usertest::PumpReady();
    }
    void Command(UINT id) { ::SendMessage(view->m_hWnd, WM_COMMAND, id, 0); }

    HWND chatWnd = nullptr;
    HWND hallWnd = nullptr;
    std::vector<std::string> inputs;
    std::vector<std::pair<WPARAM, LPARAM>> details;
    CFakeChatPane chat;
    CCallSession session;
};

TEST_F(GamePlayerViewLinks, AClickNamesTheUserInTheChatInputAndADoubleClickAsksTheHall) {
    Click(RowPoint(11));
    // A single click puts the user's name followed by a comma into the chat input.
    EXPECT_EQ(inputs, std::vector<std::string>{"one,"});
    DoubleClick(RowPoint(11));
    ASSERT_EQ(details.size(), 1u);
    // The hall is asked with the main window's handle and the user id.
    EXPECT_EQ(details[0].first, reinterpret_cast<WPARAM>(main.m_hWnd));
    EXPECT_EQ(details[0].second, 11);
    EXPECT_EQ(view->GetContextUser(), 11);

    // The menu's name and details items act on the remembered user.
    inputs.clear();
    Command(CGamePlayerView::kCmdName);
    Command(CGamePlayerView::kCmdDetails);
    // Pumped so the second details request has been delivered before it is counted.
    usertest::PumpReady();
    EXPECT_EQ(inputs, std::vector<std::string>{"one,"});
    EXPECT_EQ(details.size(), 2u);
}

// The row of user 11 keeps the focus, but a click on the list's empty part
// names nobody: what the player typed stays, and the hall is not asked.
TEST_F(GamePlayerViewLinks, AClickBelowTheLastRowChangesNothing) {
    Click(RowPoint(11));
    // The focused row stays on user 11, so any handler that fell back to the focused row would
    // name user 11 below.
    ASSERT_EQ(view->GetList().GetNextItem(-1, LVNI_FOCUSED),
              view->GetList().FindItemByData(static_cast<DWORD_PTR>(11)));
    inputs.clear();
    Click(BelowTheRows());
    DoubleClick(BelowTheRows());
    EXPECT_TRUE(inputs.empty());
    EXPECT_TRUE(details.empty());
    // The empty-area clicks also clear the remembered context user to 0.
    EXPECT_EQ(view->GetContextUser(), 0);
}

TEST_F(GamePlayerViewLinks, ACallGoesToTheServerAndShowsInTheOwnChatOnlyWhenSent) {
    DoubleClick(RowPoint(11));
    Command(CGamePlayerView::kCmdCall);
    EXPECT_EQ(session.called, std::vector<int>{11});
    ASSERT_EQ(chat.calls.size(), 1u);
    // The shown call carries the own id 12, the room, the table, the own chair 2, the called user
    // 11 and a 1.
    EXPECT_EQ(chat.calls[0], (std::vector<int>{12, app.GetRoomId(), app.GetTableNo(), 2, 11, 1}));

    // With the send failing, the session is still asked, but nothing is shown in the own chat.
    session.answer = FALSE;
    Command(CGamePlayerView::kCmdCall);
    EXPECT_EQ(session.called.size(), 2u);
    EXPECT_EQ(chat.calls.size(), 1u);

    // A user who has left the room is not called.
    *app.GetSeatRecord(1) = UserRecord();
    Command(CGamePlayerView::kCmdCall);
    EXPECT_EQ(session.called.size(), 2u);
}

} // namespace
