// The advert and ranking pane: its tab strip (geometry, hit test, mouse-over
// switching and the return timer), and the list of players with the score
// of every hand (the score ring, rows by player, the catch-up of a running
// game).

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/AdvertBetViewEx.h"
#include "client/GameFrameWnd.h"
#include "platform/base/Path.h"
#include "tests/app/PanesTestSupport.h"
#include "tests/platform/TempFolder.h"

namespace {

using panestest::kOwnId;
using panestest::PanesTest;

// Exposes SelectTab so cases can set the selection directly. Every tick of kSwitchTimer is counted
// before it goes to the base handler, so a test can tell whether the return timer is still running
// even when the selected tab does not change.
class CTestAdvertView : public CAdvertBetViewEx {
public:
    using CAdvertBetViewEx::SelectTab;
    void OnTimer(UINT_PTR nIDEvent) override {
        if (nIDEvent == kSwitchTimer)
            ++switchTimers;
        // Forwarding after counting keeps the pane's own switch logic intact; the counter only
        // observes the ticks.
        CAdvertBetViewEx::OnTimer(nIDEvent);
    }
    int switchTimers = 0;
};

class AdvertBetView : public PanesTest {
protected:
    void SetUp() override {
        PanesTest::SetUp();
        // The module path names a file inside the temporary folder, so a Qorv.ini written there
        // with folder.Write is the one the pane reads when it is made. This is why tests write the
        // ini before Make.
        platform::SetModulePathForTests(folder / "qorv");
        // Chair 0 is the own player; chairs 1 to 3 get user ids 6002 to 6004, which Cell uses to
        // find each player's row.
        app.Seat(0, kOwnId, "自己");
        app.Seat(1, 6002, "阿明");
        app.Seat(2, 6003, "小红");
        app.Seat(3, 6004, "老王");
    }
    void TearDown() override {
        PanesTest::TearDown();
        // Cleared after the base teardown so that no later test reads an ini from a folder that no
        // longer exists.
        platform::SetModulePathForTests("");
    }
    void Make() {
        view = MakePane<CTestAdvertView>(CRect(0, 0, 300, 200));
        ASSERT_NE(view, nullptr);
        // Two tabs of known widths, whatever the font: x(0) = 12, x(1) = 64.
        view->SetTabHeight(24);
        view->SetTabWidths({40, 50});
    }
    void Welcome(const char* address = nullptr) {
        char* text = nullptr;
        if (address) {
            // The buffer is zero-filled and one byte longer than the string needs, so the copy is
            // always terminated; with no address, wParam is 0.
            text = new char[std::strlen(address) + 2]();
            std::strcpy(text, address);
        }
        view->SendMessage(WM_GAME_ENTERED, reinterpret_cast<WPARAM>(text), 0);
    }
    // MAKELPARAM puts x in the low word and y in the high word, in the pane's client coordinates,
    // where the strip is the top 24 pixels.
    void MouseAt(int x, int y) { view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
    void RunTimer(int ms) {
        // Time moves in 500 ms steps with a pump after each, so a due timer fires at most 500 ms
        // late and spans round up to whole steps. RunTimer(9500) is 19 steps, 9.5 s, so a 10 s
        // timer has not yet fired.
        for (int elapsed = 0; elapsed < ms; elapsed += 500) {
            clock->Advance(500);
            usertest::PumpReady();
        }
    }
    // Column titles after the first two, left to right.
    std::vector<std::string> HandTitles() {
        std::vector<std::string> titles;
        const int columns = view->GetList().GetHeaderCtrl()->GetItemCount();
        // Column 0 holds the name and column 1 the total, so the hand columns begin at index 2.
        for (int column = 2; column < columns; ++column) {
            char text[64] = {};
            LVCOLUMN info{};
            info.mask = LVCF_TEXT;
            info.pszText = text;
            info.cchTextMax = sizeof text;
            view->GetList().GetColumn(column, &info);
            titles.emplace_back(text);
        }
        return titles;
    }
    std::string Cell(int userId, int column) {
        CReportListCtrl& list = view->GetList();
        char text[64] = {};
        // Rows are found by their item data, the user id, not by position, so row order does not
        // affect Cell.
        list.GetItemText(list.FindItemByData(static_cast<DWORD_PTR>(userId)), column, text, sizeof text);
        return text;
    }
    std::vector<std::string> RowNames() {
        std::vector<std::string> names;
        for (int row = 0; row < view->GetList().GetItemCount(); ++row) {
            char text[64] = {};
            view->GetList().GetItemText(row, 0, text, sizeof text);
            names.emplace_back(text);
        }
        return names;
    }
    // A result record with the chairs' scores at words 72-75 and 80-83.
    static std::vector<BYTE> Result(std::vector<int> points, std::vector<int> silver = {0, 0, 0, 0}) {
        // Each score is a 32-bit little-endian word. Chair 2's points sit at word 74, byte 296,
        // and its silver at word 82, byte 328. Casting a negative int to DWORD keeps its bits, so
        // -9 reads back as -9.
        std::vector<BYTE> record(tablestate::kResultHeadBytes + 4 * tablestate::kResultEntryBytes);
        for (int chair = 0; chair < 4; ++chair) {
            WriteLe32(record.data() + 4 * (72 + chair), static_cast<DWORD>(points[chair]));
            WriteLe32(record.data() + 4 * (80 + chair), static_cast<DWORD>(silver[chair]));
        }
        return record;
    }
    // In a silver game each chair's silver score is 100 times its points.
    void Hand(int number, std::vector<int> points, bool silverGame = false) {
        // Start word 8 carries the hand number and word 21 the silver flag. Both must be set
        // before OnRoundResult, which delivers the result.
        app.SetStartWords({{8, number}, {21, silverGame ? 1 : 0}});
        std::vector<int> silver(4, 0);
        for (size_t chair = 0; silverGame && chair < silver.size(); ++chair)
            silver[chair] = 100 * points[chair];
        const std::vector<BYTE> record = Result(points, silver);
        view->OnRoundResult(record.data(), static_cast<int>(record.size()));
    }

    TempFolder folder;
    CTestAdvertView* view = nullptr;
};

TEST_F(AdvertBetView, TabsLieHalfAHeightApartAndOverlapAtTheirSlants) {
    Make();
    EXPECT_EQ(view->TabLeft(0), 12);
    EXPECT_EQ(view->TabLeft(1), 64);
    const std::vector<POINT> shape0{{0, 24}, {12, 0}, {52, 0}, {64, 24}};
    // Tab 0's region stops at (58, 12), the midpoint of its right slant, and returns to (52, 24).
    // The lower half of that slant, which tab 1's left slant (52, 24)-(64, 0) covers, therefore
    // belongs to tab 1.
    const std::vector<POINT> region0{{0, 24}, {12, 0}, {52, 0}, {58, 12}, {52, 24}};
    const std::vector<POINT> shape1{{52, 24}, {64, 0}, {114, 0}, {126, 24}};
    const auto same = [](const std::vector<POINT>& a, const std::vector<POINT>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const POINT& p, const POINT& q) {
                   return p.x == q.x && p.y == q.y;
               });
    };
    EXPECT_TRUE(same(view->TabShape(0), shape0));
    EXPECT_TRUE(same(view->TabHitRegion(0), region0));
    EXPECT_TRUE(same(view->TabShape(1), shape1));
    EXPECT_TRUE(same(view->TabHitRegion(1), shape1)) << "the last tab's region is its drawn shape";
}

TEST_F(AdvertBetView, HitTestLooksAtTheUnselectedTabsAndElseKeepsTheSelection) {
    Make();
    struct Case {
        int selected, x, y, expected;
        const char* what;
    };
    // For a point outside every unselected tab, HitTestTab answers the selected index. The cases
    // right of the strip and below it show this: 1 with tab 1 selected, 0 with tab 0.
    const Case cases[] = {
        {1, 30, 12, 0, "inside the web tab"},
        {1, 54, 6, 0, "the web tab's slant, above the next tab's"},
        {1, 55, 20, 1, "under the list tab's slant: not the web tab's"},
        {0, 55, 20, 1, "the list tab's slant"},
        {0, 90, 12, 1, "inside the list tab"},
        {0, 30, 12, 0, "the selected tab itself"},
        {1, 200, 12, 1, "right of every tab"},
        {0, 200, 12, 0, "right of every tab"},
        {1, 30, 30, 1, "below the strip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->SelectTab(c.selected);
        EXPECT_EQ(view->HitTestTab(c.x, c.y), c.expected) << c.x << "," << c.y;
    }
    view->SetTabWidths({});
    // With no tabs at all the answer is -1 instead of a selection.
    EXPECT_EQ(view->HitTestTab(30, 12), -1);
}

TEST_F(AdvertBetView, StartsOnTheListWithTheDefaultsOfTheIni) {
    Make();
    // Without an ini the pane starts on the list, returns after 10 s and allows three mouse
    // switches to the list.
    EXPECT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kListTab);
    EXPECT_EQ(view->GetTabHeight(), 24);
    EXPECT_EQ(view->GetSwitchSeconds(), 10);
    EXPECT_EQ(view->GetRemainingSwitches(), 3);
    EXPECT_EQ(view->GetSelColor(), CAdvertBetViewEx::kDefaultSelColor);
    EXPECT_EQ(view->GetUnselColor(), CAdvertBetViewEx::kDefaultUnselColor);
}

TEST_F(AdvertBetView, TheIniSetsTheTimerTheSwitchesAndTheColours) {
    // The keys are spelt as the pane reads them. A colour of 0 leaves the default in place, while
    // any other value is taken.
    folder.Write("Qorv.ini", "[GAMESET]\r\nAdvertACSencond=5\r\nAdvertACMaxCount=0\r\nTabSelColor=255\r\nTabUnSelColor=0\r\n");
    Make();
    EXPECT_EQ(view->GetSwitchSeconds(), 5);
    EXPECT_EQ(view->GetRemainingSwitches(), 0);
    EXPECT_EQ(view->GetSelColor(), static_cast<COLORREF>(255));
    EXPECT_EQ(view->GetUnselColor(), CAdvertBetViewEx::kDefaultUnselColor) << "0 stands for the default";
}

// The period is seconds x 1000 ms: seconds beyond a day are a day, so that a
// large value never wraps into a period of a moment.
TEST_F(AdvertBetView, TheIniPeriodIsBoundedToADay) {
    struct Case {
        const char* ini;
        int seconds;
    };
    // 4294968 s is 4294968000 ms, which in 32 bits would wrap to 704 ms. That value and 2147483647
    // are cut to 86400 s, and a negative count becomes 0.
    const Case cases[] = {{"4294968", 86400}, {"2147483647", 86400}, {"86400", 86400}, {"-1", 0}, {"0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        folder.Write("Qorv.ini", std::string("[GAMESET]\r\nAdvertACSencond=") + c.ini + "\r\n");
        Make();
        EXPECT_EQ(view->GetSwitchSeconds(), c.seconds);
        view->DestroyWindow();
        view = nullptr;
    }
    // With the period at a day, 5 s of virtual time bring no tick, so the list stays and the
    // counter stays at 0.
    folder.Write("Qorv.ini", "[GAMESET]\r\nAdvertACSencond=4294968\r\n");
    Make();
    view->GetWebControl()->OnDocumentComplete("http://advert.example/");
    ::SetCursorPos(2000, 2000);
    // Passing over the page tab and then the list tab is the mouse switch that starts the return
    // timer.
    MouseAt(30, 12);
    MouseAt(90, 12);
    RunTimer(5000);
    EXPECT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kListTab) << "not back after seconds";
    EXPECT_EQ(view->switchTimers, 0);
}

TEST_F(AdvertBetView, TheMouseSelectsTabsAndTheTimerBringsTheLoadedPageBack) {
    Make();
    // Only a loaded page can be brought back, so the page is loaded before the mouse moves.
    view->GetWebControl()->OnDocumentComplete("http://advert.example/");
    ::SetCursorPos(2000, 2000); // away from the pane

    MouseAt(30, 12);
    EXPECT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kWebTab);
    EXPECT_EQ(view->GetRemainingSwitches(), 3) << "selecting the page starts no timer";
    MouseAt(200, 12);
    EXPECT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kWebTab) << "outside the tabs nothing changes";

    // Moving to the list uses one of the three allowed switches (3 becomes 2) and starts the 10 s
    // return timer.
    MouseAt(90, 12);
    EXPECT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kListTab);
    EXPECT_EQ(view->GetRemainingSwitches(), 2);
    // 9500 ms falls short of the period. The next 1000 ms pass 10 s, so the timer fires exactly
    // once and selects the page again.
    RunTimer(9500);
    EXPECT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kListTab);
    RunTimer(1000);
    EXPECT_EQ(view->switchTimers, 1);
    EXPECT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kWebTab);
    RunTimer(30000);
    EXPECT_EQ(view->switchTimers, 1) << "the timer stopped with the switch back";
}

TEST_F(AdvertBetView, TheListStaysWhileTheCursorIsOnThePaneOrThePageHasNotLoaded) {
    Make();
    MouseAt(30, 12);
    MouseAt(90, 12);
    ::SetCursorPos(2000, 2000);
    // Without a loaded page the timer fires every 10 s, at least three times in 30 s, yet the list
    // stays selected.
    RunTimer(30000);
    EXPECT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kListTab) << "no page loaded";
    EXPECT_GE(view->switchTimers, 3) << "the timer keeps running";

    view->GetWebControl()->OnDocumentComplete("http://advert.example/");
    CRect pane;
    // A cursor inside the pane's screen rectangle holds the list however long the timer runs.
    // Moving it away lets a tick within the next 10 s return to the page.
    view->GetWindowRect(&pane);
    ::SetCursorPos(pane.left + 50, pane.top + 50);
    RunTimer(30000);
    EXPECT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kListTab) << "the player points at the pane";
    ::SetCursorPos(2000, 2000);
    RunTimer(10000);
    EXPECT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kWebTab);
}

TEST_F(AdvertBetView, WithNoSwitchesLeftTheListStaysUntilTheMouseSelectsThePage) {
    // AdvertACMaxCount=0 leaves no mouse switches, but the welcome still starts a return timer,
    // which shows the page after 10 s.
    folder.Write("Qorv.ini", "[GAMESET]\r\nAdvertACMaxCount=0\r\n");
    Make();
    view->GetWebControl()->OnDocumentComplete("http://advert.example/");
    ::SetCursorPos(2000, 2000);
    Welcome();
    RunTimer(10000);
    ASSERT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kWebTab) << "the welcome's timer";
    // With no switches left, the list chosen by the mouse is still shown a minute later, while a
    // move onto the page tab still selects the page.
    MouseAt(90, 12);
    RunTimer(60000);
    EXPECT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kListTab);
    MouseAt(30, 12);
    EXPECT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kWebTab);
}

TEST_F(AdvertBetView, WelcomeListsTheSeatedPlayersInChairOrder) {
    // A chair with user id 0 and a record with an empty name both get no row, leaving the own
    // player and chair 3's player.
    app.Seat(1, 0, "");          // an empty chair
    app.Seat(2, 6003, "");       // a record without a name
    Make();
    Welcome("about:blank");
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"自己", "老王"}));
    EXPECT_EQ(Cell(6004, 1), "0");
    EXPECT_TRUE(HandTitles().empty());
}

TEST_F(AdvertBetView, EachHandAddsItsColumnNewestFirstInTheRowsOfItsPlayers) {
    // Rows in arrival order: chair 3 came first, chair 1 second; 0 and 2 are empty.
    app.Seat(0, 0, "");
    app.Seat(2, 0, "");
    Make();
    Welcome();
    view->AddPlayer(app.GetSeatRecord(3));
    view->AddPlayer(app.GetSeatRecord(1));
    // Welcome lists chairs 1 and 3. Adding chair 3 moves its row to the end, then adding chair 1
    // moves that row behind it.
    ASSERT_EQ(RowNames(), (std::vector<std::string>{"老王", "阿明"})) << "a second add moves the row to the end";

    Hand(1, {5, -7, 11, -9});
    Hand(2, {1, 2, 3, 4});
    // The newest hand's column comes first: column 2 is hand 2 and column 3 is hand 1.
    EXPECT_EQ(HandTitles(), (std::vector<std::string>{"第2局", "第1局"}));
    EXPECT_EQ(Cell(6004, 1), "-5");   // chair 3: -9 + 4
    EXPECT_EQ(Cell(6004, 2), "4");
    EXPECT_EQ(Cell(6002, 1), "-5");   // chair 1: -7 + 2
    EXPECT_EQ(Cell(6002, 2), "2");
    EXPECT_EQ(Cell(6002, 3), "-7");
    // Chair 0 has no row, yet its total of 5 + 1 = 6 is still stored.
    EXPECT_EQ(view->GetTotal(0), 6) << "empty chairs' scores are kept too";
}

TEST_F(AdvertBetView, ASilverGameTakesTheSilverScores) {
    Make();
    Welcome();
    Hand(1, {1, 2, 3, -6}, true);
    // Chair 3's points of -6 become -600 silver, the value both the cell and the stored total
    // take.
    EXPECT_EQ(Cell(6004, 2), "-600");
    EXPECT_EQ(view->GetTotal(3), -600);
}

TEST_F(AdvertBetView, TheRingReusesItsEntriesAndNeverLeavesItsRow) {
    Make();
    Welcome();
    struct Case {
        int hand, ring;
    };
    // The ring holds 100 entries and hand n lands at (n - 1) mod 100. Hand 150 lands at 49, hand
    // 1000000 at 999999 mod 100 = 99, and hand 201 wraps back to 0.
    const Case cases[] = {{1, 0}, {100, 99}, {101, 0}, {150, 49}, {200, 99}, {201, 0}, {1000000, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand);
        EXPECT_EQ(CAdvertBetViewEx::RingIndex(c.hand), c.ring);
        Hand(c.hand, {c.hand, 0, 0, 0});
        EXPECT_EQ(view->GetHandScore(0, c.ring), c.hand);
        EXPECT_EQ(HandTitles().front(), "第" + std::to_string(c.hand) + "局");
    }
}

// Two wins of 1,500,000,000 make the most a total shows, not a loss.
TEST_F(AdvertBetView, TotalsStopAtThe32BitEdge) {
    Make();
    Welcome();
    // Own player: 1500000000 twice would pass INT_MAX, so the total stops there. Chair 1: INT_MIN
    // then -1 stays at INT_MIN. Chair 2: INT_MAX plus INT_MIN is -1 with no overflow. Chair 3: -1
    // plus 0 is -1.
    Hand(1, {1500000000, INT_MIN, INT_MAX, -1});
    Hand(2, {1500000000, -1, INT_MIN, 0});
    struct Case {
        int userId;
        const char* total;
        const char* last;
    };
    const Case cases[] = {
        {kOwnId, "2147483647", "1500000000"},
        {6002, "-2147483648", "-1"},
        {6003, "-1", "-2147483648"},
        {6004, "-1", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId);
        EXPECT_EQ(Cell(c.userId, 1), c.total);
        EXPECT_EQ(Cell(c.userId, 2), c.last);
    }
    // A further win of 1 on a total at INT_MAX leaves it at INT_MAX.
    Hand(3, {1, 0, 0, 0});
    EXPECT_EQ(Cell(kOwnId, 1), "2147483647") << "a total at the edge stays there";
}

TEST_F(AdvertBetView, NoHandNumberOrAShortRecordChangesNothing) {
    Make();
    Welcome();
    // Hand numbers of 0 and below are ignored, so these results add no column and no score.
    Hand(0, {1, 1, 1, 1});
    Hand(-3, {1, 1, 1, 1});
    app.SetStartWords({{8, 1}});
    const std::vector<BYTE> record = Result({1, 1, 1, 1});
    // 300 bytes end before word 75, chair 3's points, so the record is too short and is dropped; a
    // null record is dropped too.
    view->OnRoundResult(record.data(), 4 * 75); // ends inside the scores
    view->OnRoundResult(nullptr, 0);
    EXPECT_TRUE(HandTitles().empty());
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(view->GetTotal(chair), 0);
}

TEST_F(AdvertBetView, RemovingOrReloadingPlayersResetsTheColumnsButKeepsTheScores) {
    Make();
    Welcome();
    Hand(1, {3, 0, 0, -3});
    // Removing a player clears every hand column and shows each remaining total as 0, while the
    // stored totals survive, such as -3 for chair 3 here.
    view->RemovePlayer(app.GetSeatRecord(1));
    EXPECT_TRUE(HandTitles().empty());
    EXPECT_EQ(Cell(6004, 1), "0");
    EXPECT_EQ(view->GetTotal(3), -3);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"自己", "小红", "老王"}));

    view->SelectTab(CAdvertBetViewEx::kWebTab);
    // Reloading lists every seated player again in chair order and selects the list tab.
    view->ReloadPlayers();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"自己", "阿明", "小红", "老王"}));
    EXPECT_EQ(view->GetSelectedTab(), CAdvertBetViewEx::kListTab);
}

// A chair's stored scores belong to its player: a newcomer in a leaver's
// chair starts from 0, whether the pane heard of the newcomer or only sees
// the next result; a player who leaves and sits down again keeps theirs.
TEST_F(AdvertBetView, ANewcomerInALeaversChairStartsFromNothing) {
    struct Case {
        const char* what;
        int userId;
        const char* name;
        bool added;
        int total;
    };
    const Case cases[] = {
        {"a newcomer", 6009, "新人", true, 10},
        {"a newcomer only the result shows", 6009, "新人", false, 10},
        {"the same player again", 6002, "阿明", true, 510},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.Seat(1, 6002, "阿明");
        Make();
        Welcome();
        Hand(1, {-500, 500, 0, 0});
        // The record is copied before the chair is reseated, since reseating rewrites the chair's
        // record.
        const UserRecord leaver = *app.GetSeatRecord(1);
        view->RemovePlayer(&leaver);
        app.Seat(1, 0, "");
        app.Seat(1, c.userId, c.name);
        if (c.added)
            view->AddPlayer(app.GetSeatRecord(1));
        // A newcomer's total is only hand 2's 10, and hand 1's entry in ring slot 0 is cleared to
        // 0. The returning player keeps 500 and reaches 510. Chair 0 has -500 - 10 = -510 in every
        // case.
        Hand(2, {-10, 10, 0, 0});
        EXPECT_EQ(view->GetTotal(1), c.total);
        EXPECT_EQ(view->GetHandScore(1, 0), c.total == 10 ? 0 : 500) << "the leaver's hand";
        if (c.added) {
            EXPECT_EQ(Cell(c.userId, 1), std::to_string(c.total));
        }
        EXPECT_EQ(view->GetTotal(0), -510) << "the others keep theirs";
        view->DestroyWindow();
        view = nullptr;
    }
}

// A result that arrives twice is counted once; after the next hand's start a
// result of the same number counts (a new game begins at hand 1 again).
TEST_F(AdvertBetView, AResultThatArrivesTwiceCountsOnce) {
    Make();
    Welcome();
    Hand(1, {3, -3, 0, 0});
    // The second result with hand number 1 is dropped, leaving one column and a total of 3.
    Hand(1, {3, -3, 0, 0});
    EXPECT_EQ(HandTitles(), (std::vector<std::string>{"第1局"}));
    EXPECT_EQ(Cell(kOwnId, 1), "3");
    EXPECT_EQ(view->GetTotal(1), -3);
    // After the next hand's start, a result numbered 1 counts again. It adds a second column with
    // the same title and raises the total to 3 + 1 = 4.
    view->OnHandStart();
    Hand(1, {1, -1, 0, 0});
    EXPECT_EQ(HandTitles(), (std::vector<std::string>{"第1局", "第1局"}));
    EXPECT_EQ(Cell(kOwnId, 1), "4");
}

TEST_F(AdvertBetView, ARunningGameShowsThePlayedHandsNewestFirst) {
    app.SetEnteredRunningGame(TRUE);
    // Word 8 is the hand number and word 14 the running flag, so hand 5 is in play and four hands
    // are done.
    app.SetStartWords({{8, 5}, {14, 1}}); // hand 5 is running: hands 4 to 1 were played
    BYTE* area = app.info.GetStateArea();
    for (int chair = 0; chair < 4; ++chair) {
        // Chair c's score for hand h is word 100 * c + h - 1 past kHandScoresOffset, one row of
        // 100 per chair like the ring. The value 10 * c + h makes chair 2's hand 4 read 24.
        for (int hand = 1; hand <= 4; ++hand)
            WriteLe32(area + tablestate::kHandScoresOffset + 4 * (100 * chair + hand - 1),
                      static_cast<DWORD>(10 * chair + hand));
        // Stored totals of 1000 + chair are shown as they are, not summed from the hands: chair 2
        // shows 1002, not 21 + 22 + 23 + 24.
        WriteLe32(area + tablestate::kTotalScoresOffset + 4 * chair, static_cast<DWORD>(1000 + chair));
    }
    app.Seat(1, 0, ""); // chair 1 is empty: chair 2's player has the second row
    Make();
    Welcome();
    EXPECT_EQ(HandTitles(), (std::vector<std::string>{"第4局", "第3局", "第2局", "第1局"}));
    EXPECT_EQ(Cell(6003, 1), "1002");
    EXPECT_EQ(Cell(6003, 2), "24");
    // Column 5 is the oldest of the four hand columns, hand 1, so chair 2 shows 21 there.
    EXPECT_EQ(Cell(6003, 5), "21");
    EXPECT_EQ(Cell(kOwnId, 2), "4");
    EXPECT_EQ(view->GetTotal(3), 1003);
}

// The hands played are the hand number, less the running one: a number at
// either end of the word shows no hand or the newest hundred, never a wrap.
TEST_F(AdvertBetView, ARunningGamesHandNumberAtTheEndsOfTheWord) {
    struct Case {
        int hand;
        bool running;
        size_t columns;
        const char* newest;
    };
    // With the running flag, the hands done are the number less one: 2 shows hand 1 only, and
    // INT_MAX starts at 2147483646. INT_MIN, 0, -1 and 1 give no columns, and at most 100 columns
    // show.
    const Case cases[] = {
        {INT_MIN, true, 0, nullptr},
        {INT_MIN, false, 0, nullptr},
        {0, true, 0, nullptr},
        {-1, false, 0, nullptr},
        {1, true, 0, nullptr},
        {2, true, 1, "第1局"},
        {INT_MAX, false, 100, "第2147483647局"},
        {INT_MAX, true, 100, "第2147483646局"},
    };
    app.SetEnteredRunningGame(TRUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hand) + (c.running ? " running" : ""));
        app.SetStartWords({{8, c.hand}, {14, c.running ? 1 : 0}});
        Make();
        Welcome();
        const std::vector<std::string> titles = HandTitles();
        EXPECT_EQ(titles.size(), c.columns);
        if (c.newest && !titles.empty()) {
            EXPECT_EQ(titles.front(), c.newest);
        }
        view->DestroyWindow();
        view = nullptr;
    }
}

TEST_F(AdvertBetView, ALongRunningGameShowsOnlyTheHandsTheRingHolds) {
    app.SetEnteredRunningGame(TRUE);
    // Without the running flag all 150 hands count as played, but the ring keeps only the last
    // 100, hands 150 down to 51.
    app.SetStartWords({{8, 150}});
    Make();
    Welcome();
    const std::vector<std::string> titles = HandTitles();
    ASSERT_EQ(titles.size(), 100u);
    EXPECT_EQ(titles.front(), "第150局");
    EXPECT_EQ(titles.back(), "第51局");
}

TEST_F(AdvertBetView, ANewPageIsShownAndItsTextFreed) {
    Make();
    char* page = new char[16]();
    std::strcpy(page, "about:blank");
    // The page text goes in wParam; the second message, with wParam 0, carries no text at all.
    view->SendMessage(WM_ADVERT_NAVIGATE, reinterpret_cast<WPARAM>(page), 0);
    view->SendMessage(WM_ADVERT_NAVIGATE, 0, 0);
    SUCCEED(); // the sanitizers watch the text
}

} // namespace
