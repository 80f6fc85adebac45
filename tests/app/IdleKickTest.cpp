// The idle notice of rooms with random tables and idle kick, as a player
// meets it: the product's main window enters the table through the session's
// own enter request, the table pane starts the game, and the main window's
// idle timer runs on the virtual clock. Only a player who is asked to start
// (the start button shows) is sent away for not starting; one who entered a
// running hand or looks on never is, and pressing "开始" ends the countdown.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MJGameTableView2.h"
#include "client/GameSession.h"
#include "engine/FrameButton.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "tests/app/ShellFixture.h"
#include "tests/client/HallSnapshotBuilder.h"
#include "tools/player/ScreenPoint.h"

namespace {

using shelltest::ShellTest;

constexpr int kOwnId = 3001;
constexpr int kOwnChair = 1;
constexpr int kTable = 4;
constexpr int kRandomTableIdleKick = 64 | 128;
constexpr char kIdleText[] = "由于您长时间没有开始，系统请您离开游戏！";
// The room's idle time-out, and a little more.
constexpr uint64_t kIdleWaitMs = 125 * 1000;

// The server's side of the wire: the enter is accepted (with the running
// hand's data when there is one) and the silver check of the start passes.
class AnsweringSession : public CGameSession {
public:
    explicit AnsweringSession(CGameApp* app) : CGameSession(nullptr, 0, 0, 0, app) {}
    BOOL SendRequest(std::string&, DWORD code, const BYTE*, size_t, GameReply& reply, BOOL) override {
        codes.push_back(code);
        reply = GameReply();
        if (code == GR_ENTER_GAME) {
            reply.code = GS_ENTERED;
            reply.data = runningHand;
        } else {
            reply.code = GS_OK;
        }
        return TRUE;
    }
    std::vector<BYTE> runningHand;
    std::vector<DWORD> codes;
};

// The game object with its start buttons in reach.
class StartGame : public CMJGameEx {
public:
    // The entity a person clicks to start: the picture button when it shows,
    // else the engine's button; null when neither shows.
    Entity* StartEntity() {
        if (m_pStartFrameButton != nullptr && m_pStartFrameButton->IsVisible())
            return GetEntity(m_pStartFrameButton->GetSpriteId());
        if (m_pStartButton != nullptr && m_pStartButton->IsClickable()) {
            Entity* button = GetEntity(m_pStartButton->entityId);
            return button != nullptr && button->IsVisible() ? button : nullptr;
        }
        return nullptr;
    }
};

class IdleKickTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        CGameApp::BoxHandlers().notice = [this](const GameNotice& notice) { notices.push_back(notice.text); };
        app.m_cmdLine.userId = kOwnId;
        app.m_cmdLine.chairNo = kOwnChair;
        app.m_cmdLine.tableNo = kTable;
        app.session = &session;
        app.game = &game;
        platform::input::Reset();
    }
    void TearDown() override {
        if (CWnd* main = app.m_pMainWnd)
            main->DestroyWindow();
        app.m_pMainWnd = nullptr;
        app.session = nullptr;
        app.game = nullptr;
        ShellTest::TearDown();
    }

    // The main window enters the table as it does once the hall's snapshot
    // was accepted; the table pane starts the game.
    bool Enter() {
        // The hall's snapshot of the room: the own player sits, or looks on
        // at the chair.
        halltest::SnapshotBuilder snapshot;
        snapshot.room.roomOptions = kRandomTableIdleKick;
        snapshot.table.tableNo = kTable;
        const UserRecord own = halltest::Person(kOwnId, kOwnChair, app.m_cmdLine.lookOn);
        if (app.m_cmdLine.lookOn)
            snapshot.lookers = {own};
        else
            snapshot.seats = {own};
        const std::vector<BYTE> bytes = snapshot.Bytes();
        if (!app.ApplyRoomSnapshot(bytes.data(), bytes.size()))
            return false;
        frame = MakeFrame();
        if (frame == nullptr)
            return false;
        frame->SendMessage(WM_GAME_ENTER, 0, 0);
        usertest::PumpReady();
        auto* table = dynamic_cast<CMJGameTableView2*>(frame->GetTablePaneWnd());
        return table != nullptr && table->IsStarted();
    }
    void Wait(uint64_t ms) {
        for (uint64_t t = 0; t < ms; t += kStepMs) {
            clock->Advance(kStepMs);
            usertest::PumpReady();
        }
    }
    int IdleNotices() const {
        return static_cast<int>(std::count(notices.begin(), notices.end(), kIdleText));
    }

    static constexpr uint64_t kStepMs = 500;
    platform::ScopedVirtualClock clock;
    AnsweringSession session{&app};
    StartGame game;
    CMainFrame* frame = nullptr;
    std::vector<std::string> notices;
};

// Each case enters with a fresh application, as the client does.
struct EnterCase {
    const char* name;
    int lookOn;
    bool runningHand;
    bool startShown;
};

class IdleKickEnterTest : public IdleKickTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(IdleKickEnterTest, OnlyAPlayerAskedToStartIsSentAwayForNotStarting) {
    const EnterCase& c = GetParam();
    app.m_cmdLine.lookOn = c.lookOn;
    session.runningHand = c.runningHand ? std::vector<BYTE>(64, 0) : std::vector<BYTE>();
    ASSERT_TRUE(Enter());
    EXPECT_EQ(game.StartEntity() != nullptr, c.startShown);
    Wait(kIdleWaitMs);
    EXPECT_EQ(IdleNotices(), c.startShown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Entering, IdleKickEnterTest,
                         ::testing::Values(EnterCase{"SeatedAtATableWaitingToStart", 0, false, true},
                                           EnterCase{"SeatedInARunningHand", 0, true, false},
                                           EnterCase{"LookingOnARunningHand", 1, true, false},
                                           EnterCase{"LookingOnATableWaitingToStart", 1, false, false}),
                         [](const ::testing::TestParamInfo<EnterCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(IdleKickTest, PressingStartEndsTheCountdown) {
    ASSERT_TRUE(Enter());
    Wait(60 * 1000);
    POINT at{};
    ASSERT_TRUE(EntityScreenPoint(frame->GetTablePaneWnd()->m_hWnd, game.StartEntity(), &at));
    platform::headless::Click(at.x, at.y);
    Wait(2000); // the click, its event and the request, over a few frames
    EXPECT_NE(std::find(session.codes.begin(), session.codes.end(), DWORD{201161}), session.codes.end())
        << "the start's silver check";
    EXPECT_EQ(game.StartEntity(), nullptr);
    Wait(kIdleWaitMs);
    EXPECT_EQ(IdleNotices(), 0);
}

} // namespace
