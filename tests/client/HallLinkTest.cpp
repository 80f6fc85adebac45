// The client's side of the hall messages in one process: the hall and the
// communication thread are windows of threads of their own.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "client/HallCipher.h"
#include "client/HallLink.h"
#include "tests/client/WindowThread.h"

namespace {

using halltest::WindowThread;

// One message as the hall saw it. code and bytes are filled only for WM_COPYDATA.
struct Received {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD code = 0;
    std::vector<BYTE> bytes;
};

// A hall window that records what reaches it.
class RecordingHall {
public:
    // Messages below WM_APP + 4000, other than WM_COPYDATA, are not recorded. The copied bytes are
    // taken inside the handler, because WM_COPYDATA data is only valid while the send is in
    // progress.
    RecordingHall()
        : m_thread([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
              if (message < WM_APP + 4000 && message != WM_COPYDATA)
                  return std::nullopt;
              Received r;
              r.message = message;
              r.wParam = wParam;
              r.lParam = lParam;
              if (message == WM_COPYDATA) {
                  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
                  const auto* bytes = static_cast<const BYTE*>(data->lpData);
                  r.code = static_cast<DWORD>(data->dwData);
                  r.bytes.assign(bytes, bytes + data->cbData);
              }
              // The window thread appends while the test thread takes the list, so both sides
              // lock.
              std::lock_guard<std::mutex> guard(m_lock);
              m_received.push_back(std::move(r));
              return 1;
          }) {}
    HWND Window() const { return m_thread.Window(); }
    std::vector<Received> Taken() {
        std::lock_guard<std::mutex> guard(m_lock);
        return std::move(m_received);
    }

private:
    std::mutex m_lock;
    std::vector<Received> m_received;
    // Declared last, so the window thread starts after the lock and the list its handler uses, and
    // is destroyed before them.
    WindowThread m_thread;
};

// lpData points into bytes without copying, so bytes must outlive every use of the returned
// structure.
COPYDATASTRUCT CopyData(DWORD code, std::vector<BYTE>& bytes) {
    COPYDATASTRUCT data;
    data.dwData = code;
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = bytes.data();
    return data;
}

// Builds a sign reply the way the hall would send it: encoded into SignReply::kSize bytes, then
// enciphered.
std::vector<BYTE> EncipheredReply(int userId, const std::string& signature, DWORD token) {
    SignReply reply;
    reply.userId = userId;
    reply.signature = signature;
    reply.queryToken = token;
    BYTE plain[SignReply::kSize];
    reply.Encode(plain);
    return EncipherHallRecord(plain, sizeof plain);
}

// Sizes are judged after enciphering. A looker record of 300 bytes becomes 304, short of a user
// record, while 320 becomes 336 and passes. A sign reply of 250 becomes 256 and is refused, while
// 272 becomes 288 and passes. Codes the hall does not send are refused at any size.
TEST(HallLink, ReceivedRecordsAreCheckedBeforeTheyAreDeciphered) {
    struct Case {
        DWORD code;
        size_t plain; // record size before enciphering; 0: a raw block of rawSize
        size_t rawSize;
        bool accepted;
    } cases[] = {
        {HALL_CODE_SNAPSHOT, 620, 0, true},
        {HALL_CODE_LOOKER_JOINED, 320, 0, true},
        {HALL_CODE_LOOKER_JOINED, 300, 0, false}, // 304 bytes, short of a user record
        {HALL_CODE_PLAYER_LEFT, 16, 0, true},
        {HALL_CODE_PLAYER_LEFT, 0, 0, true}, // one block: 16 bytes
        {HALL_CODE_PRODUCT, 1, 0, true},
        {HALL_CODE_13, 40, 0, true},
        {HALL_CODE_SIGN_REPLY, 272, 0, true},
        {HALL_CODE_SIGN_REPLY, 250, 0, false}, // 256 bytes
        {HALL_CODE_SNAPSHOT, 0, 0, false},     // no block at all
        {HALL_CODE_SNAPSHOT, 0, 33, false},    // not whole blocks
        {HALL_CODE_EXIT, 188, 0, false},       // not a code the hall sends
        {3, 16, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " plain " << c.plain << " raw " << c.rawSize);
        std::vector<BYTE> block;
        if (c.rawSize)
            block.assign(c.rawSize, 7);
        else if (c.plain || c.code == HALL_CODE_PLAYER_LEFT) {
            const std::vector<BYTE> plain(c.plain, 0x42);
            block = EncipherHallRecord(plain.data(), plain.size());
        }
        COPYDATASTRUCT data = CopyData(c.code, block);
        // record starts non-empty, to show that a refusal clears it and an acceptance replaces it.
        std::vector<BYTE> record{1, 2, 3};
        EXPECT_EQ(CHallLink::ReceiveHallRecord(&data, record) != FALSE, c.accepted);
        if (c.accepted) {
            // An accepted record is deciphered at the full block size, padding included.
            ASSERT_EQ(record.size(), block.size());
            EXPECT_EQ(std::vector<BYTE>(record.begin(), record.begin() + c.plain), std::vector<BYTE>(c.plain, 0x42));
        } else {
            EXPECT_TRUE(record.empty());
        }
    }
    std::vector<BYTE> record;
    EXPECT_FALSE(CHallLink::ReceiveHallRecord(nullptr, record));
}

TEST(HallLink, AnnounceTellsTheCommunicationThreadAndTheHall) {
    RecordingHall hall;
    const HWND mainWnd = HwndFromId(0x1234);
    // With thread id 0 only the hall is told. It gets HALL_MSG_ANNOUNCE with the main window in
    // wParam and 17 in lParam, and the call returns TRUE.
    EXPECT_TRUE(CHallLink::AnnounceFrame(0, mainWnd, hall.Window(), 17, FALSE));
    std::vector<Received> got = hall.Taken();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, HALL_MSG_ANNOUNCE);
    EXPECT_EQ(got[0].wParam, 0x1234u);
    EXPECT_EQ(got[0].lParam, 17);

    // Offline, or without a hall window: nothing is sent.
    EXPECT_FALSE(CHallLink::AnnounceFrame(0, mainWnd, hall.Window(), 17, TRUE));
    EXPECT_FALSE(CHallLink::AnnounceFrame(0, mainWnd, nullptr, 17, FALSE));
    EXPECT_TRUE(hall.Taken().empty());
}

TEST(HallLink, AnnouncePostsTheMainWindowToTheCommunicationThread) {
    std::promise<std::pair<UINT, WPARAM>> seen;
    std::promise<DWORD> id;
    std::thread comm([&] {
        MSG msg;
        // PM_NOREMOVE makes the thread create its message queue before its id is published.
        // Without it, a message posted to the thread could be lost because the thread has no queue
        // yet.
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        id.set_value(GetCurrentThreadId());
        if (GetMessage(&msg, nullptr, 0, 0) > 0)
            seen.set_value({msg.message, msg.wParam});
    });
    const DWORD threadId = id.get_future().get();
    // Without a hall window the call returns FALSE, even though it still posts
    // HALL_COMM_SET_TARGET with the main window to the thread.
    EXPECT_FALSE(CHallLink::AnnounceFrame(threadId, HwndFromId(0x99), nullptr, 1, FALSE));
    auto result = seen.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto [message, wParam] = result.get();
    EXPECT_EQ(message, HALL_COMM_SET_TARGET);
    EXPECT_EQ(wParam, 0x99u);
    comm.join();
}

TEST(HallLink, ExitReportGoesOutPlainWithItsCode) {
    RecordingHall hall;
    ExitReport report;
    report.mainWnd = 0x55;
    report.userId = 500;
    report.tableNo = 3;
    // The report goes out unenciphered, with the main window in wParam. Setting disconnectedInGame
    // switches the code from HALL_CODE_EXIT to HALL_CODE_EXIT_BROKEN.
    EXPECT_TRUE(CHallLink::NotifyHallExit(hall.Window(), report, FALSE, FALSE));
    report.disconnectedInGame = 1;
    EXPECT_TRUE(CHallLink::NotifyHallExit(hall.Window(), report, FALSE, FALSE));
    std::vector<Received> got = hall.Taken();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, HALL_CODE_EXIT);
    EXPECT_EQ(got[1].code, HALL_CODE_EXIT_BROKEN);
    EXPECT_EQ(got[0].wParam, 0x55u);
    ASSERT_EQ(got[0].bytes.size(), ExitReport::kSize);
    // The bytes are the encoded report itself, exactly ExitReport::kSize long.
    const ExitReport back = ExitReport::Decode(got[0].bytes.data());
    EXPECT_EQ(back.userId, 500);
    EXPECT_EQ(back.tableNo, 3);
    EXPECT_EQ(back.disconnectedInGame, 0);

    // Offline, relaunching or without the hall: nothing.
    EXPECT_FALSE(CHallLink::NotifyHallExit(hall.Window(), report, TRUE, FALSE));
    EXPECT_FALSE(CHallLink::NotifyHallExit(hall.Window(), report, FALSE, TRUE));
    EXPECT_FALSE(CHallLink::NotifyHallExit(nullptr, report, FALSE, FALSE));
    EXPECT_TRUE(hall.Taken().empty());
}

TEST(HallLink, PageRequestGoesOutEnciphered) {
    RecordingHall hall;
    OpenUrlRecord page;
    page.mainWnd = 0x66;
    page.userId = 500;
    page.flag = 1;
    page.url = "http://www.example.com/security/calculate.html";
    // The record arrives enciphered as 544 bytes, a whole number of blocks, and deciphers back to
    // the same URL, flag and user.
    EXPECT_TRUE(CHallLink::AskHallOpenUrl(hall.Window(), page));
    EXPECT_TRUE(CHallLink::AskHallOpenUrl(nullptr, page)); // no hall: nothing sent, still TRUE
    std::vector<Received> got = hall.Taken();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, HALL_CODE_OPEN_URL);
    ASSERT_EQ(got[0].bytes.size(), 544u);
    std::vector<BYTE> plain;
    ASSERT_TRUE(DecipherHallBlock(got[0].bytes.data(), got[0].bytes.size(), plain));
    const OpenUrlRecord back = OpenUrlRecord::Decode(plain.data());
    EXPECT_EQ(back.url, page.url);
    EXPECT_EQ(back.flag, 1);
    EXPECT_EQ(back.userId, 500);
}

// The hall answers sign queries as its behaviour says; the communication
// thread's banner window hands the reply to the link.
class SignQueryTest : public testing::Test {
protected:
    // replyUserId 0 answers for the query's own user. tokenOffset shifts the echoed token, so the
    // reply matches no query. With reply false, the hall stays silent. delayMs holds the worker
    // back before it answers.
    struct Behaviour {
        int replyUserId = 0; // 0: the query's own user
        std::string signature;
        DWORD delayMs = 0;
        bool reply = true;
        DWORD tokenOffset = 0;
    };

    // Every WM_COPYDATA is given to OnSignReply. m_replies counts each one after the handler
    // returns, and m_handled counts only those it accepted. The tests and the destructor wait on
    // m_replies.
    SignQueryTest()
        : m_comm([this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
              if (message != WM_COPYDATA)
                  return std::nullopt;
              const BOOL handled = m_link.OnSignReply(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
              ++m_replies;
              if (handled)
                  ++m_handled;
              return handled;
          }),
          m_hall([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
              if (message != HALL_MSG_SIGN_QUERY)
                  return std::nullopt;
              // The hall thread copies the behaviour before handing it to the worker. Tests change
              // m_behaviour only between queries.
              const Behaviour behaviour = m_behaviour;
              m_lastToken = static_cast<DWORD>(lParam);
              if (!behaviour.reply)
                  return 0;
              const HWND banner = reinterpret_cast<HWND>(wParam);
              const DWORD token = static_cast<DWORD>(lParam) + behaviour.tokenOffset;
              // Answer from a worker so that a delayed reply keeps the hall free.
              std::thread([banner, token, behaviour] {
                  Sleep(behaviour.delayMs);
                  std::vector<BYTE> block = EncipheredReply(behaviour.replyUserId ? behaviour.replyUserId : kUser,
                                                            behaviour.signature, token);
                  CHallLink::SendCopyData(banner, 0, HALL_CODE_SIGN_REPLY, block, 20000);
              }).detach();
              return 0;
          }) {}

    // The destructor waits up to 30 s for the expected replies, so that no reply reaches m_link
    // after it is destroyed. m_hall and m_comm are destroyed before m_link, because they are
    // declared after it.
    ~SignQueryTest() override {
        // Detached repliers may still be on their way; give them time to land
        // before the link goes away.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_replies < m_expectedReplies && std::chrono::steady_clock::now() < end)
            Sleep(10);
    }

    static constexpr int kUser = 500;
    CHallLink m_link;
    Behaviour m_behaviour;
    std::atomic<int> m_replies{0};
    std::atomic<int> m_handled{0};
    std::atomic<DWORD> m_lastToken{0};
    int m_expectedReplies = 0;
    WindowThread m_comm;
    WindowThread m_hall;
};

TEST_F(SignQueryTest, ReplyOfTheOwnUserGivesTheSignature) {
    m_behaviour.signature = "我的签名";
    m_expectedReplies = 2;
    // The query gives the hall the banner window and a fresh token in lParam, then waits up to
    // 20000 ms for the matching reply.
    EXPECT_EQ(m_link.QueryHallSign(m_hall.Window(), m_comm.Window(), kUser, 20000), "我的签名");
    // A second query gets a token of its own.
    const DWORD first = m_lastToken;
    m_behaviour.signature = "again";
    EXPECT_EQ(m_link.QueryHallSign(m_hall.Window(), m_comm.Window(), kUser, 20000), "again");
    EXPECT_NE(m_lastToken.load(), first);
    // Both answered queries are still counted, so a query stays on record after it is answered.
    EXPECT_EQ(m_link.PendingSignQueries(), 2u);
}

TEST_F(SignQueryTest, ReplyForAnotherUserEndsTheWaitWithoutASignature) {
    m_behaviour.replyUserId = kUser + 1;
    m_behaviour.signature = "not yours";
    m_expectedReplies = 1;
    const auto start = std::chrono::steady_clock::now();
    // A reply for another user ends the wait well before 20000 ms, but gives no signature. It
    // still counts as handled.
    EXPECT_EQ(m_link.QueryHallSign(m_hall.Window(), m_comm.Window(), kUser, 20000), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    // The reply's handler counts after it has set the event that ended the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_replies == 0 && std::chrono::steady_clock::now() < end)
        Sleep(10);
    EXPECT_EQ(m_handled.load(), 1);
}

TEST_F(SignQueryTest, LateReplyFindsTheKeptQueryAndNothingElse) {
    m_behaviour.signature = "late";
    m_behaviour.delayMs = 2000; // well after the wait, even on a loaded machine
    m_expectedReplies = 1;
    // The 100 ms wait ends long before the 2000 ms reply, so the query returns an empty text. The
    // kept query still accepts the reply when it lands.
    EXPECT_EQ(m_link.QueryHallSign(m_hall.Window(), m_comm.Window(), kUser, 100), "");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_replies == 0 && std::chrono::steady_clock::now() < end)
        Sleep(10);
    EXPECT_EQ(m_handled.load(), 1) << "the kept query takes the late reply";
    EXPECT_EQ(m_link.PendingSignQueries(), 1u);
}

TEST_F(SignQueryTest, ReplyWithAnUnknownTokenIsIgnored) {
    // An offset of 1000 makes the echoed token match no issued query. The reply arrives but is not
    // handled.
    m_behaviour.tokenOffset = 1000;
    m_behaviour.signature = "stray";
    m_expectedReplies = 1;
    EXPECT_EQ(m_link.QueryHallSign(m_hall.Window(), m_comm.Window(), kUser, 300), "");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_replies == 0 && std::chrono::steady_clock::now() < end)
        Sleep(10);
    EXPECT_EQ(m_replies.load(), 1);
    EXPECT_EQ(m_handled.load(), 0);

    // Direct: a token never issued, and a block too short for a reply.
    std::vector<BYTE> stray = EncipheredReply(kUser, "x", 0xdeadbeef);
    COPYDATASTRUCT data = CopyData(HALL_CODE_SIGN_REPLY, stray);
    EXPECT_FALSE(m_link.OnSignReply(&data));
    // 256 bytes is too short for a sign reply, the same size the record check refuses for
    // HALL_CODE_SIGN_REPLY.
    std::vector<BYTE> shortBlock(256, 0);
    data = CopyData(HALL_CODE_SIGN_REPLY, shortBlock);
    EXPECT_FALSE(m_link.OnSignReply(&data));
}

TEST_F(SignQueryTest, NoHallWindowOrNoAnswerGivesAnEmptyText) {
    EXPECT_EQ(m_link.QueryHallSign(nullptr, m_comm.Window(), kUser, 20000), "");
    // Without a hall window, no query is recorded.
    EXPECT_EQ(m_link.PendingSignQueries(), 0u);
    m_behaviour.reply = false;
    EXPECT_EQ(m_link.QueryHallSign(m_hall.Window(), m_comm.Window(), kUser, 200), "");
    // A silent hall leaves the query recorded, and the call returns empty after 200 ms.
    EXPECT_EQ(m_link.PendingSignQueries(), 1u);
}

} // namespace
