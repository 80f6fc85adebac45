// A hand's result and a looker-on's request to see the own hand, as the
// player meets them: the server's notifications through the product's sink
// to the real main window, its panes and the game object, the request popup
// answered by a click on the display.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ChatView.h"
#include "app/PlayerView.h"
#include "client/GameTableView.h"
#include "client/PlayerCardPopup.h"
#include "client/TrayPopupDlg.h"
#include "net/LittleEndian.h"
#include "platform/base/Time.h"
#include "platform/display/Headless.h"
#include "table/MJGame.h"
#include "table/MJGameInfo.h"
#include "table/TableState.h"
#include "tests/app/PanesTestSupport.h"
#include "tests/app/ShellFixture.h"

namespace {

using shelltest::ShellTest;

constexpr int kOwnId = 6001;
constexpr int kTableNo = 3;
constexpr int kLookerId = 6101; // watches the own chair
constexpr int kDealer = 1;
constexpr DWORD kPermissionCode = 221052;
constexpr int kTilesDealt = 13;

// Words of a record, with room behind them.
class Record {
public:
    explicit Record(size_t bytes) : m_bytes(bytes) {}
    Record& Word(int index, int value) {
        WriteLe32(m_bytes.data() + 4 * index, static_cast<DWORD>(value));
        return *this;
    }
    // 32 tile words from the first: the tiles, then -1.
    Record& Tiles(int first, const std::vector<int>& tiles) {
        for (int i = 0; i < 32; ++i)
            Word(first + i, i < static_cast<int>(tiles.size()) ? tiles[static_cast<size_t>(i)] : -1);
        return *this;
    }
    const BYTE* data() const { return m_bytes.data(); }
    int size() const { return static_cast<int>(m_bytes.size()); }

private:
    std::vector<BYTE> m_bytes;
};

// Thirteen tiles of the game for a chair.
std::vector<int> HandOf(int chair) {
    std::vector<int> tiles;
    for (int i = 0; i < kTilesDealt; ++i)
        tiles.push_back(36 * chair + 2 * i);
    return tiles;
}

// The start of a hand: chair 1 deals and plays first; the own chair is dealt
// its thirteen tiles.
Record StartOfHand(int hand) {
    Record start(tablestate::kStartRecordBytes);
    start.Word(8, hand).Word(9, 100).Word(10, 100).Word(11, kDealer).Word(13, kDealer).Word(14, 1);
    // Clocks long enough that no time-out acts while a test looks.
    start.Word(18, 60).Word(39, 60).Word(40, 60);
    start.Word(23, 3).Word(24, 4).Word(25, 2).Word(26, 5);
    start.Word(34, -1).Word(35, -1).Word(36, -1);
    for (int chair = 0; chair < 4; ++chair)
        start.Word(49 + chair, chair == kDealer ? kTilesDealt + 1 : kTilesDealt);
    start.Tiles(53, HandOf(0));
    return start;
}

// A drawn hand: nobody won; every chair's hand is laid face up.
Record DrawnResult() {
    Record result(tablestate::kResultHeadBytes + 4 * tablestate::kResultEntryBytes);
    result.Word(0, 2).Word(4, kDealer).Word(169, -1).Word(170, -1).Word(171, -1).Word(175, 1);
    result.Word(tablestate::kResultEntryCountWord, 4);
    for (int chair = 0; chair < 4; ++chair)
        result.Tiles(tablestate::kResultFinalHandsWord + 32 * chair, HandOf(chair));
    return result;
}

class HandResultPanesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        app.m_cmdLine.userId = kOwnId;
        app.m_cmdLine.tableNo = kTableNo;
        app.m_cmdLine.chairNo = 0;
        for (int chair = 0; chair < 4; ++chair) {
            UserRecord& seat = *app.GetSeatRecord(chair);
            seat.userId = kOwnId + chair;
            seat.userName = "玩家" + std::to_string(chair);
            seat.tableNo = kTableNo;
            seat.chair = chair;
        }
        UserRecord& looker = *app.GetLookerRecord(0);
        looker.userId = kLookerId;
        looker.userName = "看客";
        looker.tableNo = kTableNo;
        looker.chair = 0;
        looker.lookOn = 1;
        app.session = &request;
        app.SetViewMode(app.GetGame()->GetSeatModel().m_nViewMode);
        frame = MakeFrame();
        ASSERT_NE(frame, nullptr);
        // Online from the enter on, as a player at a server's table (the
        // hall is not there to be told).
        app.m_bOffline = FALSE;
        frame->SendMessage(WM_GAME_ENTERED, 0, 0);
        frame->SetForegroundWindow();
        players = dynamic_cast<CPlayerView*>(frame->GetPlayerView());
        ASSERT_NE(players, nullptr);
        table = dynamic_cast<CGameTableView*>(frame->GetTablePaneWnd());
        ASSERT_NE(table, nullptr);
        Run(100);
    }
    void TearDown() override {
        ShellTest::TearDown();
        app.session = nullptr;
    }

    BOOL Notify(DWORD code, const Record& record) {
        return app.GetNotifyHandler()->DispatchNotification(code, record.data(), record.size());
    }
    void StartHand(int hand) {
        Notify(NOTIFY_ROUND_START, StartOfHand(hand));
        Run(8000); // the dice, the deal, the dealer's turn
    }
    // The looker-on asks to see the own hand.
    void LookerAsks() { Notify(NOTIFY_LOOK_AT_CARDS, Record(4).Word(0, kLookerId)); }
    // The windows and the engine run for the time.
    void Run(int ms) {
        for (int run = 0; run < ms; run += CTrayPopupDlg::kSlideMs) {
            clock->Advance(CTrayPopupDlg::kSlideMs);
            usertest::PumpReady();
        }
    }
    // The open request popup, or null.
    static HWND RequestPopup() {
        for (HWND top = ::GetTopWindow(nullptr); top; top = ::GetWindow(top, GW_HWNDNEXT))
            if (::IsWindowVisible(top) && ::GetDlgItem(top, CPlayerCardPopup::kAgreeId))
                return top;
        return nullptr;
    }
    // The player clicks 同意 on the popup through the display.
    void Agree(HWND popup) {
        RECT link{};
        ::GetWindowRect(::GetDlgItem(popup, CPlayerCardPopup::kAgreeId), &link);
        platform::headless::Click((link.left + link.right) / 2, (link.top + link.bottom) / 2);
        Run(100);
    }
    // The looker-on asks while the hand runs and the player agrees.
    void LookerAsksAndIsAllowed() {
        LookerAsks();
        Run(1000);
        const HWND popup = RequestPopup();
        ASSERT_NE(popup, nullptr);
        Agree(popup);
        ASSERT_TRUE(players->HasUser(kLookerId));
    }
    size_t Permissions() const { return request.Of(kPermissionCode).size(); }
    std::string ChatText() {
        auto* chat = dynamic_cast<CChatView*>(frame->GetChatView());
        if (chat == nullptr)
            return std::string();
        CRichChatCtrl& display = chat->GetDisplay();
        std::string text(static_cast<size_t>(display.GetWindowTextLength()) + 1, '\0');
        text.resize(static_cast<size_t>(display.GetWindowText(text.data(), static_cast<int>(text.size()))));
        return text;
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    CMJGameInfo* Info() { return app.GetGameInfo(); }

    platform::ScopedVirtualClock clock{100000};
    panestest::CRecordingRequest request;
    CMainFrame* frame = nullptr;
    CPlayerView* players = nullptr;
    CGameTableView* table = nullptr;
};

// The request is for the hand that runs. One that comes after the result
// opens nothing; the player, who then sees no popup, allows nothing when the
// next hand starts.
TEST_F(HandResultPanesTest, ALookRequestAfterTheResultIsNotAskedIntoTheNextHand) {
    StartHand(1);
    LookerAsksAndIsAllowed();
    EXPECT_EQ(Permissions(), 1u);

    Notify(NOTIFY_ROUND_RESULT, DrawnResult());
    Run(100);
    ASSERT_FALSE(players->HasUser(kLookerId)) << "the hand's permission ends with it";
    ASSERT_FALSE(Info()->IsHandInProgress());

    LookerAsks();
    Run(1000);
    const HWND late = RequestPopup();
    EXPECT_EQ(late, nullptr) << "no hand runs";
    StartHand(2);
    ASSERT_TRUE(Info()->IsHandInProgress());
    if (late != nullptr && ::IsWindow(late))
        Agree(late);
    EXPECT_EQ(Permissions(), 1u) << "nothing sent into the next hand";
    EXPECT_FALSE(players->HasUser(kLookerId));

    // Asked again in the hand that now runs, it is asked.
    LookerAsksAndIsAllowed();
    EXPECT_EQ(Permissions(), 2u);
}

// A result the game refuses (a tile outside the game) leaves the hand to
// the panes: the permission, the clock, the stored result and the chat stay
// as they were, at each repeat; the hand's own result then ends it.
TEST_F(HandResultPanesTest, AResultTheGameRefusesReachesNoPane) {
    StartHand(1);
    Notify(NOTIFY_ROUND_RESULT, DrawnResult());
    StartHand(2);
    LookerAsksAndIsAllowed();
    ASSERT_TRUE(table->IsClockRunning());
    ASSERT_EQ(Info()->GetResultField170(), -1);
    const size_t summaries = Count(ChatText(), "流局");
    ASSERT_EQ(summaries, 1u) << ChatText();

    const struct Case {
        const char* name;
        Record result;
    } cases[] = {
        {"a final hand's tile", DrawnResult().Word(tablestate::kResultFinalHandsWord + 32 * 2 + 5, 152)},
        {"a negative tile", DrawnResult().Word(tablestate::kResultFinalHandsWord + 3, -7)},
        {"the winning tile", DrawnResult().Word(0, 0).Word(165 + 2, 1).Word(170, 2).Word(171, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int repeat = 0; repeat < 2; ++repeat) {
            Notify(NOTIFY_ROUND_RESULT, c.result);
            Run(100);
            EXPECT_TRUE(players->HasUser(kLookerId));
            EXPECT_TRUE(Info()->IsHandInProgress());
            EXPECT_TRUE(table->IsClockRunning());
            EXPECT_EQ(Info()->GetResultField170(), -1) << "the stored result stays the last hand's";
            EXPECT_EQ(Count(ChatText(), "流局"), summaries);
            EXPECT_TRUE(app.IsPlaying());
        }
    }

    Record won = DrawnResult().Word(0, 0).Word(165 + 2, 1).Word(170, 2).Word(171, 40);
    Notify(NOTIFY_ROUND_RESULT, won);
    Run(100);
    EXPECT_FALSE(players->HasUser(kLookerId));
    EXPECT_FALSE(table->IsClockRunning());
    EXPECT_EQ(Info()->GetResultField170(), 2);
    EXPECT_EQ(Count(ChatText(), "胡："), 1u) << ChatText();
    EXPECT_FALSE(app.IsPlaying());
}

} // namespace
