/*
 * Unit tests of the state CGameApp keeps without a comm thread: screen size, constructor defaults,
 * flags derived from the room words, user lookups across seat and looker-on records, the 211028
 * and 211700 seat notifications, questions about silver limits, portraits, chat text and room
 * snapshots. BoxRecorder and PaneRecorder swap the static handler sets for the life of one test
 * and restore them in their destructors, so the order in which they are constructed matters. The
 * payload helpers write a head of little-endian words and append SeatEntry bytes, so each test can
 * make the counts disagree with the data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "client/GameApp.h"
#include "client/GameCommThread.h"
#include "net/LittleEndian.h"
#include "platform/display/Headless.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/UserTestSupport.h"
#include "tests/client/ChatPaneText.h"

namespace {

class CTestGameApp : public CGameApp {
public:
    CTestGameApp() : CGameApp("Qorv", 31103, 14, 0) {}
    using CGameApp::m_cmdLine;
    using CGameApp::m_room;
};

// Replaces the framework's boxes for one test and records what they showed.
class BoxRecorder {
public:
    // Both messageBox and systemBox write to the same boxes and styles lists and return `answer`,
    // so a test can check either kind of box through one record.
    BoxRecorder() : m_saved(CGameApp::BoxHandlers()) {
        GameBoxHandlers& handlers = CGameApp::BoxHandlers();
        handlers.messageBox = [this](const std::string& text, const std::string&, const std::string&, int& countdown,
                                     UINT style) {
            boxes.push_back(text);
            styles.push_back(style);
            // The countdown arrives by reference, and this records its value at the moment of the
            // call.
            countdowns.push_back(countdown);
            return answer;
        };
        handlers.notice = [this](const GameNotice& notice) { notices.push_back(notice.text); };
        handlers.systemBox = [this](const std::string& text, UINT type) {
            boxes.push_back(text);
            styles.push_back(type);
            return answer;
        };
    }
    ~BoxRecorder() { CGameApp::BoxHandlers() = m_saved; }

    int answer = IDCANCEL;
    std::vector<std::string> boxes;
    std::vector<UINT> styles;
    std::vector<int> countdowns;
    std::vector<std::string> notices;

private:
    GameBoxHandlers m_saved;
};

// Pane seams for one test.
class PaneRecorder {
public:
    PaneRecorder() : m_saved(CGameApp::PaneSeams()) {
        // Only setCarriedSilver is replaced. Every other pane seam stays as it was saved.
        CGameApp::PaneSeams().setCarriedSilver = [this](int amount) { carried.push_back(amount); };
    }
    ~PaneRecorder() { CGameApp::PaneSeams() = m_saved; }
    std::vector<int> carried;

private:
    GamePaneSeams m_saved;
};

UserRecord MakeUser(int userId, const char* name, const char* nickname, int flags = 0) {
    UserRecord user;
    user.userId = userId;
    user.userName = name;
    user.nickname = nickname;
    user.flags = flags;
    return user;
}

// A seat entry's 136 bytes.
std::vector<BYTE> EntryBytes(int userId, int chair, const char* name, int portrait = 0) {
    SeatEntry entry;
    entry.userId = userId;
    entry.chair = chair;
    entry.userName = name;
    entry.portrait = portrait;
    std::vector<BYTE> bytes(SeatEntry::kSize);
    entry.Encode(bytes.data());
    return bytes;
}

void PutWord(std::vector<BYTE>& payload, int index, int value) {
    // Word i occupies bytes 4*i to 4*i+3, little-endian. The caller must already have sized the
    // payload, because nothing checks the bounds.
    WriteLe32(payload.data() + 4 * index, static_cast<DWORD>(value));
}

class GameAppTest : public usertest::UserTest {};

TEST_F(GameAppTest, SmallScreenIsAtMost600PixelsHigh) {
    struct Case {
        int height;
        BOOL small;
    } cases[] = {{600, TRUE}, {601, FALSE}, {480, TRUE}, {768, FALSE}};
    for (const Case& c : cases) {
        platform::headless::SetScreenSize(1024, c.height);
        CTestGameApp app;
        EXPECT_EQ(app.IsSmallScreen(), c.small) << c.height;
    }
    // The headless screen size outlasts the test, so it is reset here to keep the loop's last
    // value away from later tests.
    platform::headless::SetScreenSize(1024, 768);
}

TEST_F(GameAppTest, ConstructorStoresItsArgumentsAndEmptyPosition) {
    CTestGameApp app;
    EXPECT_EQ(app.GetShortName(), "Qorv");
    EXPECT_EQ(app.GetPort(), 31103);
    EXPECT_EQ(app.GetClientVersionMajor(), 14);
    EXPECT_EQ(app.GetClientVersionMinor(), 0);
    // Without a command line, table and chair are -1 and no seat record is the own one.
    EXPECT_EQ(app.GetTableNo(), -1);
    EXPECT_EQ(app.GetChairNo(), -1);
    EXPECT_EQ(app.GetOwnSeatRecord(), nullptr);
    EXPECT_FALSE(app.IsOfflineMode());
    EXPECT_EQ(app.GetNotifyHandler(), nullptr);
    EXPECT_EQ(app.GetSession(), nullptr);
    EXPECT_EQ(app.GetGameDataBuffer(), nullptr);
    // GetPort follows m_cmdLine.port once that is set, instead of the constructor's port.
    app.m_cmdLine.port = 8000;
    EXPECT_EQ(app.GetPort(), 8000);
}

TEST_F(GameAppTest, DerivedFlagsFollowTheRoomWords) {
    CTestGameApp app;
    EXPECT_FALSE(app.IsExitLocked() || app.HasSafeBoxOption() || app.IsRandomTableRoom() || app.HasRoomOption2() ||
                 app.IsIdleKickRoom() || app.CanUseSafeBox());
    // With these words every flag is on except CanUseSafeBox, which also needs 0x1000000 in
    // roomOptions.
    app.m_room.optionBits = 0x4000 | 4;
    app.m_room.roomOptions = 64 | 2 | 128;
    EXPECT_TRUE(app.IsExitLocked());
    EXPECT_TRUE(app.HasSafeBoxOption());
    EXPECT_TRUE(app.IsRandomTableRoom());
    EXPECT_TRUE(app.HasRoomOption2());
    EXPECT_TRUE(app.IsIdleKickRoom());
    EXPECT_FALSE(app.CanUseSafeBox()); // the room does not allow it
    app.m_room.roomOptions |= 0x1000000;
    EXPECT_TRUE(app.CanUseSafeBox());
    app.m_cmdLine.lookOn = 1;
    EXPECT_FALSE(app.CanUseSafeBox()); // never for a looker-on
}

TEST_F(GameAppTest, UserLookupsPreferTheSeatRecord) {
    CTestGameApp app;
    // User 501 sits in chair 2 and also appears in looker slot 0. The lookups must answer from the
    // seat record: its chair, portrait, name and flags. Only IsHighlightUser reads the looker
    // record, and IsLookerOnUser stays false.
    UserRecord seated = MakeUser(501, "张三", "", 1);
    seated.portrait = 12;
    seated.chair = 2;
    seated.friendFlag = 1;
    *app.GetSeatRecord(2) = seated;
    UserRecord looking = MakeUser(501, "张三旁观", "观", 0x1000);
    looking.chair = 3;
    *app.GetLookerRecord(0) = looking;
    *app.GetLookerRecord(5) = MakeUser(777, "李四", "小李", 0x1000);

    ASSERT_EQ(app.FindUser(501), app.GetSeatRecord(2));
    EXPECT_EQ(app.GetUserChair(501), 2);
    EXPECT_EQ(app.GetUserPortrait(501), 12);
    EXPECT_EQ(app.GetUserName(501), "张三");
    EXPECT_EQ(app.GetUserDisplayName(501), "张三"); // empty nickname: the bare name
    EXPECT_TRUE(app.IsMemberUser(501));
    EXPECT_TRUE(app.IsFriendUser(501));
    EXPECT_TRUE(app.IsHighlightUser(501)); // the looker-on record decides
    EXPECT_FALSE(app.IsLookerOnUser(501));

    EXPECT_TRUE(app.IsLookerOnUser(777));
    // A non-empty nickname is shown in brackets after the name.
    EXPECT_EQ(app.GetUserDisplayName(777), "李四[小李]");
    EXPECT_FALSE(app.IsMemberUser(777));

    // Nobody: the empty answers.
    EXPECT_EQ(app.FindUser(999), nullptr);
    EXPECT_EQ(app.GetUserChair(999), -1);
    EXPECT_EQ(app.GetUserPortrait(999), 0);
    EXPECT_EQ(app.GetUserName(999), "");
    EXPECT_FALSE(app.IsHighlightUser(999) || app.IsLookerOnUser(999) || app.IsKnownUser(999));
}

TEST_F(GameAppTest, ChairLookupsOutsideTheTableAnswerNothing) {
    CTestGameApp app;
    *app.GetSeatRecord(0) = MakeUser(11, "甲", "");
    *app.GetSeatRecord(7) = MakeUser(18, "辛", "八");
    EXPECT_EQ(app.GetChairUserId(0), 11);
    EXPECT_EQ(app.GetChairDisplayName(0), "甲");
    EXPECT_EQ(app.GetChairDisplayName(7), "辛[八]");
    // Chairs run from 0 to 7, so every chair outside that range must give 0, empty names and a
    // null record.
    for (int chair : {-1, 8, 100, -1000}) {
        EXPECT_EQ(app.GetChairUserId(chair), 0) << chair;
        EXPECT_EQ(app.GetChairUserName(chair), "") << chair;
        EXPECT_EQ(app.GetChairDisplayName(chair), "") << chair;
        EXPECT_EQ(app.GetSeatRecord(chair), nullptr) << chair;
    }
    // GetOwnSeatRecord goes through m_cmdLine.chairNo, so chair 8 gives null here.
    app.m_cmdLine.chairNo = 8;
    EXPECT_EQ(app.GetOwnSeatRecord(), nullptr);
    app.m_cmdLine.chairNo = 7;
    EXPECT_EQ(app.GetOwnSeatRecord(), app.GetSeatRecord(7));
}

// Notification 211028: words 0-2 (word 1 table, word 2 count), the user ids
// from word 3, the entries from byte 64.
std::vector<BYTE> Payload211028(int table, const std::vector<std::vector<BYTE>>& entries, int count) {
    // The 64-byte head leaves word 0 at zero. The count is written as given, even when it does not
    // match the entries.
    std::vector<BYTE> payload(64);
    PutWord(payload, 1, table);
    PutWord(payload, 2, count);
    // Copies each entry's first word, taken as its user id, into words 3 to 10. That holds at most
    // 8 ids and ends at byte 44, inside the head.
    for (size_t i = 0; i < entries.size() && i < 8; ++i)
        PutWord(payload, 3 + static_cast<int>(i), static_cast<int>(ReadLe32(entries[i].data())));
    for (const auto& entry : entries)
        payload.insert(payload.end(), entry.begin(), entry.end());
    return payload;
}

TEST_F(GameAppTest, Seats211028FillChairsInOrderAndFindTheOwnChair) {
    CTestGameApp app;
    app.m_cmdLine.userId = 302;
    app.SetLevelName(0, "新手");
    *app.GetSeatRecord(5) = MakeUser(9, "旧", "");
    // Every entry says chair 0, yet they are expected to fill chairs 0, 1 and 2 in the order sent.
    // User 302, the app's own user, therefore gets chair 1, and the table's seat count becomes 3.
    const auto payload =
        Payload211028(12, {EntryBytes(301, 0, "一"), EntryBytes(302, 0, "二"), EntryBytes(303, 0, "三")}, 3);
    ASSERT_TRUE(app.LoadSeats211028(payload.data(), static_cast<int>(payload.size())));
    EXPECT_EQ(app.GetChairNo(), 1);
    EXPECT_EQ(app.GetTableNo(), 12);
    EXPECT_EQ(app.GetTableRecord().tableNo, 12);
    EXPECT_EQ(app.GetTableRecord().seatCount, 3);
    EXPECT_EQ(app.GetChairUserId(0), 301);
    EXPECT_EQ(app.GetChairUserName(2), "三");
    // The entries carry level 0, so the name set for level 0 is expected in the seat record.
    EXPECT_EQ(app.GetSeatRecord(0)->levelText, "新手");
    EXPECT_EQ(app.GetChairUserId(5), 0); // every seat was cleared first
}

TEST_F(GameAppTest, Seats211028RefusesWhatItCannotHold) {
    CTestGameApp app;
    app.m_cmdLine.userId = 302;
    *app.GetSeatRecord(0) = MakeUser(9, "旧", "");
    // Two full entries. Dropping its last byte gives the cut case.
    const auto two = Payload211028(4, {EntryBytes(301, 0, "一"), EntryBytes(302, 0, "二")}, 2);
    struct Case {
        const char* what;
        std::vector<BYTE> payload;
    } cases[] = {
        {"count beyond the entries", Payload211028(4, {EntryBytes(301, 0, "一")}, 2)},
        {"count above 8", Payload211028(4, std::vector<std::vector<BYTE>>(9, EntryBytes(1, 0, "x")), 9)},
        {"negative count", Payload211028(4, {}, -1)},
        {"last entry cut", std::vector<BYTE>(two.begin(), two.end() - 1)},
        {"shorter than the head", std::vector<BYTE>(20)},
    };
    // Each refusal must leave the earlier state as it was: user 9 in chair 0 and table -1.
    for (const Case& c : cases) {
        EXPECT_FALSE(app.LoadSeats211028(c.payload.data(), static_cast<int>(c.payload.size()))) << c.what;
        EXPECT_EQ(app.GetChairUserId(0), 9) << c.what;
        EXPECT_EQ(app.GetTableNo(), -1) << c.what;
    }
    EXPECT_FALSE(app.LoadSeats211028(nullptr, 0));
    // No seats at all is a valid table: everyone stood up.
    const auto empty = Payload211028(4, {}, 0);
    EXPECT_TRUE(app.LoadSeats211028(empty.data(), static_cast<int>(empty.size())));
    EXPECT_EQ(app.GetChairUserId(0), 0);
}

// Notification 211700: word 2 table, word 3 own chair, word 4 count, the
// entries from byte 68, each to its own chair.
std::vector<BYTE> Payload211700(int table, int ownChair, const std::vector<std::vector<BYTE>>& entries, int count) {
    // The 68-byte head leaves words 0 and 1 at zero. The entries follow it directly, with no user
    // id words.
    std::vector<BYTE> payload(68);
    PutWord(payload, 2, table);
    PutWord(payload, 3, ownChair);
    PutWord(payload, 4, count);
    for (const auto& entry : entries)
        payload.insert(payload.end(), entry.begin(), entry.end());
    return payload;
}

TEST_F(GameAppTest, Seats211700GoToTheirOwnChairs) {
    CTestGameApp app;
    // Each entry goes to the chair it names. The entry for chair 9 is skipped, yet the payload is
    // still accepted.
    const auto payload =
        Payload211700(30, 3, {EntryBytes(41, 3, "东"), EntryBytes(42, 0, "南"), EntryBytes(43, 9, "越界")}, 3);
    ASSERT_TRUE(app.LoadSeats211700(payload.data(), static_cast<int>(payload.size())));
    EXPECT_EQ(app.GetChairNo(), 3);
    EXPECT_EQ(app.GetTableNo(), 30);
    EXPECT_EQ(app.GetChairUserId(3), 41);
    EXPECT_EQ(app.GetChairUserId(0), 42);
    EXPECT_EQ(app.FindUser(43), nullptr); // chair 9 is not stored

    // An own chair outside 0 to 7 refuses the whole payload.
    for (int badChair : {-1, 8}) {
        const auto bad = Payload211700(31, badChair, {EntryBytes(41, 3, "东")}, 1);
        EXPECT_FALSE(app.LoadSeats211700(bad.data(), static_cast<int>(bad.size()))) << badChair;
    }
    const auto cut = Payload211700(31, 1, {EntryBytes(41, 3, "东")}, 2);
    EXPECT_FALSE(app.LoadSeats211700(cut.data(), static_cast<int>(cut.size())));
    const auto negative = Payload211700(31, 1, {}, -3);
    EXPECT_FALSE(app.LoadSeats211700(negative.data(), static_cast<int>(negative.size())));
    // After the four refusals, the table and seats from the accepted payload must still be there.
    EXPECT_EQ(app.GetTableNo(), 30);
    EXPECT_EQ(app.GetChairUserId(3), 41);
}

std::vector<BYTE> SilverReply(int carried, int limit) {
    // The reply needs 16 bytes. Word 0 is 10, which the tests expect back as the box's countdown.
    // Word 2 is the silver carried and word 3 the room's limit.
    std::vector<BYTE> reply(16);
    PutWord(reply, 0, 10);
    PutWord(reply, 2, carried);
    PutWord(reply, 3, limit);
    return reply;
}

TEST_F(GameAppTest, SilverTooLowOffersTheMissingSilver) {
    BoxRecorder boxes;
    // The application installs the chat pane's seams: the recorder comes after.
    CTestGameApp app;
    PaneRecorder panes;
    app.m_room.optionBits = 4;
    app.m_room.roomOptions = 0x1000000;
    // The limit is 1000 and the player carries 300, so 700 is missing and the question must name
    // it. The recorded style 0x21 is checked as given.
    const auto reply = SilverReply(300, 1000);

    boxes.answer = IDCANCEL;
    app.OnSilverTooLow(reply.data(), static_cast<int>(reply.size()));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0], "本房间最少需携带银子1000两\r\n您只携带了300两\r\n仍少了700两,是否从保险箱划银？");
    EXPECT_EQ(boxes.styles[0], 0x21u);
    EXPECT_EQ(boxes.countdowns[0], 10);
    EXPECT_TRUE(panes.carried.empty()); // IDCANCEL changes nothing

    boxes.answer = IDOK;
    app.OnSilverTooLow(reply.data(), static_cast<int>(reply.size()));
    // IDOK sets the carried silver to the room's limit, 1000.
    EXPECT_EQ(panes.carried, std::vector<int>{1000});

    // 1500 against a limit of 1000 is 500 over. The answer is still IDOK, so the carried silver is
    // again set to 1000.
    const auto high = SilverReply(1500, 1000);
    app.OnSilverTooHigh(high.data(), static_cast<int>(high.size()));
    EXPECT_EQ(boxes.boxes.back(),
              "本房间最多可携带银子1000两\r\n您携带了1500两\r\n仍超了500两,是否将银子存入保险箱？");
    EXPECT_EQ(panes.carried, (std::vector<int>{1000, 1000}));
}

// The difference the question names is the server's two words apart, as far
// as a 32-bit figure goes; OK still asks for the room's limit.
TEST_F(GameAppTest, SilverQuestionsNameTheDifferenceUpToThe32BitEdge) {
    struct Case {
        bool low;
        int carried, limit;
        const char* difference;
    };
    // For example, -1 below INT_MAX is 2147483648 short, one past INT_MAX, so the question must
    // name 2147483647. For -1 above INT_MAX, the exact difference, INT_MIN, fits and is named as
    // it is.
    const Case cases[] = {
        {true, -1, INT_MAX, "2147483647"},
        {true, INT_MIN, 100, "2147483647"},
        {true, 0, 0, "0"},
        {true, INT_MAX, INT_MIN, "-2147483648"},
        {false, INT_MIN, 100, "-2147483648"},
        {false, INT_MAX, -1, "2147483647"},
        {false, -1, INT_MAX, "-2147483648"},
        {false, INT_MAX, 0, "2147483647"},
    };
    BoxRecorder boxes;
    CTestGameApp app;
    PaneRecorder panes;
    app.m_room.optionBits = 4;
    app.m_room.roomOptions = 0x1000000;
    boxes.answer = IDOK;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.carried) + (c.low ? " below " : " above ") + std::to_string(c.limit));
        const auto reply = SilverReply(c.carried, c.limit);
        if (c.low)
            app.OnSilverTooLow(reply.data(), static_cast<int>(reply.size()));
        else
            app.OnSilverTooHigh(reply.data(), static_cast<int>(reply.size()));
        const std::string limit = std::to_string(c.limit);
        const std::string carried = std::to_string(c.carried);
        EXPECT_EQ(boxes.boxes.back(), c.low
                                          ? "本房间最少需携带银子" + limit + "两\r\n您只携带了" + carried +
                                                "两\r\n仍少了" + c.difference + "两,是否从保险箱划银？"
                                          : "本房间最多可携带银子" + limit + "两\r\n您携带了" + carried +
                                                "两\r\n仍超了" + c.difference + "两,是否将银子存入保险箱？");
        // Whatever the difference, OK must ask for exactly the limit.
        EXPECT_EQ(panes.carried.back(), c.limit);
    }
}

TEST_F(GameAppTest, SilverWithoutSafeBoxIsANoticeAndShortRepliesAreIgnored) {
    BoxRecorder boxes;
    CTestGameApp app;
    PaneRecorder panes;
    const auto reply = SilverReply(300, 1000);
    // The room words are still zero, so each case is expected to give only a notice, not a
    // question.
    app.OnSilverTooLow(reply.data(), static_cast<int>(reply.size()));
    app.OnSilverTooHigh(reply.data(), static_cast<int>(reply.size()));
    EXPECT_EQ(boxes.notices, (std::vector<std::string>{"客官您的银子不够啦，取点银子再来吧！",
                                                       "客官，您的银子也太多了，快去存起来吧！"}));
    app.m_room.optionBits = 4;
    app.m_room.roomOptions = 0x1000000;
    // Replies that are one byte short, or that have null data, must be ignored: no box and no
    // further notice.
    app.OnSilverTooLow(reply.data(), 15);
    app.OnSilverTooHigh(nullptr, 16);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(boxes.notices.size(), 2u);
}

TEST_F(GameAppTest, MissingPortraitStillMapsToAnImage) {
    TempFolder folder;
    // The folder holds no portrait files, so the image for portrait 3 must come from something
    // other than a file.
    platform::SetModulePathForTests(folder / "qorv");
    CTestGameApp app;
    EXPECT_EQ(app.GetPortraitImage(3), -1);
    app.LoadPortrait(3);
    const int index = app.GetPortraitImage(3);
    ASSERT_GE(index, 0);
    // A second load of the same portrait must not add another image to either list.
    app.LoadPortrait(3); // once only
    EXPECT_EQ(app.GetLargePortraits().GetImageCount(), 1);
    EXPECT_EQ(app.GetSmallPortraits().GetImageCount(), 1);

    *app.GetSeatRecord(1) = MakeUser(5, "甲", "");
    app.GetSeatRecord(1)->portrait = 4;
    // Seat 2 has no user, so its portrait is not loaded, while seat 1's portrait 4 is.
    app.GetSeatRecord(2)->portrait = 6; // a free seat: not loaded
    app.LoadSeatPortraits();
    EXPECT_GE(app.GetPortraitImage(4), 0);
    EXPECT_EQ(app.GetPortraitImage(6), -1);
    EXPECT_EQ(app.GetLargePortraits().GetImageCount(), 2);
    platform::SetModulePathForTests("");
}

TEST_F(GameAppTest, ChatTextGoesToTheChatPane) {
    std::vector<std::string> lines;
    HWND chat = chattest::MakeChatLinesWindow(&lines);
    // AddChatText is static and goes through the pane seams. With no chat pane it must drop the
    // text.
    CGameApp::AddChatText("没有聊天窗\r\n"); // no pane yet: dropped
    const GamePaneSeams saved = CGameApp::PaneSeams();
    CGameApp::PaneSeams().chatPane = [chat] { return chat; };
    CGameApp::AddChatText("<c=255>欢迎\r\n");
    // The seams are restored before checking, so a failing check cannot leave the test pane
    // installed.
    CGameApp::PaneSeams() = saved;
    EXPECT_EQ(lines, std::vector<std::string>{"<c=255>欢迎\r\n"});
}

// A deciphered snapshot: room, table, seated players, lookers-on and,
// when the room says so, 360 bytes of level names.
std::vector<BYTE> Snapshot(const std::vector<UserRecord>& seats, const std::vector<UserRecord>& lookers,
                           const std::string& levels) {
    RoomRecord room;
    room.roomId = 5;
    room.optionBits = 4;
    room.title = "高手房";
    // A non-zero levelListFlag is what makes the 360-byte level block follow the user records.
    room.levelListFlag = levels.empty() ? 0 : 1;
    TableRecord table;
    table.tableNo = 3;
    table.seatCount = static_cast<int>(seats.size());
    // The table's seat and looker counts decide how many user records follow the table, seated
    // players first.
    table.lookerCount = static_cast<int>(lookers.size());
    std::vector<BYTE> block(RoomRecord::kSize + TableRecord::kSize);
    room.Encode(block.data());
    table.Encode(block.data() + RoomRecord::kSize);
    for (const auto* list : {&seats, &lookers})
        for (const UserRecord& user : *list) {
            BYTE bytes[UserRecord::kSize];
            user.Encode(bytes);
            block.insert(block.end(), bytes, bytes + sizeof bytes);
        }
    if (!levels.empty()) {
        std::vector<BYTE> text(360);
        // Copies at most 360 bytes. The rest stays zero, which ends the last name.
        std::memcpy(text.data(), levels.data(), std::min(levels.size(), text.size()));
        block.insert(block.end(), text.begin(), text.end());
    }
    return block;
}

TEST_F(GameAppTest, RoomSnapshotFillsTheRecordsAndIsAcceptedForTheOwnSeat) {
    CTestGameApp app;
    app.m_cmdLine.userId = 1001;
    app.m_cmdLine.chairNo = 2;
    UserRecord own = MakeUser(1001, "自己", "");
    own.chair = 2;
    UserRecord other = MakeUser(1002, "对手", "");
    other.chair = 0;
    UserRecord looker = MakeUser(1003, "旁观者", "");
    looker.lookOn = 1;
    // Chair 2 in the record matches m_cmdLine.chairNo, so the snapshot is accepted.
    const auto block = Snapshot({own, other}, {looker}, "新手|熟手||高手");
    EXPECT_TRUE(app.ApplyRoomSnapshot(block.data(), block.size()));
    EXPECT_EQ(app.GetRoomTitle(), "高手房");
    EXPECT_EQ(app.GetRecordRoomId(), 5);
    EXPECT_EQ(app.GetTableRecord().tableNo, 3);
    EXPECT_EQ(app.GetChairUserId(2), 1001);
    EXPECT_EQ(app.GetChairUserId(0), 1002);
    EXPECT_EQ(app.GetChairUserId(1), 0);
    EXPECT_TRUE(app.IsLookerOnUser(1003));
    EXPECT_EQ(app.GetLevelName(1), "熟手");
    // Index 2 is empty, so "高手" at index 3 is never reached.
    EXPECT_EQ(app.GetLevelName(3), ""); // the list ends at the empty name

    // Another chair than the command line's: stored, not accepted.
    app.m_cmdLine.chairNo = 1;
    EXPECT_FALSE(app.ApplyRoomSnapshot(block.data(), block.size()));
    EXPECT_EQ(app.GetChairUserId(2), 1001);
    // A block shorter than its counts: nothing stored.
    const auto shortBlock = Snapshot({other}, {}, "");
    // The block is one byte short of what its counts need, so it must be refused. Chair 2 keeps
    // user 1001 instead of being cleared.
    EXPECT_FALSE(app.ApplyRoomSnapshot(shortBlock.data(), shortBlock.size() - 1));
    EXPECT_EQ(app.GetChairUserId(2), 1001);
}

} // namespace
