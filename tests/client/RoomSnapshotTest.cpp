// The hall's room snapshot: records placed by chair and in order, level
// names, the acceptance judgement, and malformed snapshots refused.

#include <gtest/gtest.h>

#include <climits>

#include "client/RoomSnapshot.h"
#include "tests/client/HallSnapshotBuilder.h"

namespace {

using halltest::Person;
using halltest::SnapshotBuilder;

// The user id that every decode looks for when it judges whether the snapshot accepts the own
// user.
constexpr int kOwnId = 500;

struct Own {
    int chair;
    int lookOn;
};

// The default own chair 2, not looking on, matches the Person(kOwnId, 2) seat record that most
// builders place.
BOOL Decode(const std::vector<BYTE>& bytes, RoomSnapshot& out, Own own = {2, 0}) {
    return DecodeRoomSnapshot(bytes.data(), bytes.size(), kOwnId, own.chair, own.lookOn, out);
}

TEST(RoomSnapshot, AcceptanceDependsOnTheOwnRecord) {
    struct Case {
        const char* name;
        std::vector<UserRecord> seats;
        std::vector<UserRecord> lookers;
        Own own;
        bool accepted;
    } cases[] = {
        {"seated as told", {Person(1, 0), Person(kOwnId, 2)}, {}, {2, 0}, true},
        {"own record missing", {Person(1, 0), Person(2, 2)}, {}, {2, 0}, false},
        {"other chair", {Person(kOwnId, 3)}, {}, {2, 0}, false},
        {"looking on, told seated", {Person(1, 2)}, {Person(kOwnId, 2, 1)}, {2, 0}, false},
        {"looking on as told", {Person(1, 2)}, {Person(kOwnId, 2, 1)}, {2, 1}, true},
        // Seat records are searched first.
        {"seated and looking on", {Person(kOwnId, 2)}, {Person(kOwnId, 2, 1)}, {2, 0}, true},
    };
    // Every case decodes successfully: acceptance is judged apart from whether the bytes are well
    // formed. Only the chair and the looking-on flag found in the own record decide it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotBuilder builder;
        builder.room.roomId = 9;
        builder.table.tableNo = 17;
        builder.seats = c.seats;
        builder.lookers = c.lookers;
        RoomSnapshot snapshot;
        ASSERT_TRUE(Decode(builder.Bytes(), snapshot, c.own));
        EXPECT_EQ(snapshot.accepted, c.accepted);
        // Stored either way.
        EXPECT_EQ(snapshot.room.roomId, 9);
        EXPECT_EQ(snapshot.table.tableNo, 17);
        // Seat records are stored at the index of their chair, not in the order they were sent.
        for (const UserRecord& seat : c.seats)
            EXPECT_EQ(snapshot.seats[seat.chair].userId, seat.userId);
    }
}

// Empty records hold user id 0, so a search for 0 must not match one and accept a user who is
// absent.
TEST(RoomSnapshot, OwnUserIdZeroIsNeverFoundInAFreeRecord) {
    SnapshotBuilder builder;
    builder.seats = {Person(7, 1)};
    const std::vector<BYTE> bytes = builder.Bytes();
    RoomSnapshot snapshot;
    ASSERT_TRUE(DecodeRoomSnapshot(bytes.data(), bytes.size(), 0, 0, 0, snapshot));
    EXPECT_FALSE(snapshot.accepted);
    EXPECT_EQ(FindSnapshotUser(snapshot.seats, snapshot.lookers, 0), nullptr);
}

TEST(RoomSnapshot, SeatsGoByChairAndEveryOtherRecordIsZero) {
    SnapshotBuilder builder;
    // Chairs 8 and -1 lie outside records 0 to 7. All the unset records among those must read
    // zero, with an empty name.
    builder.seats = {Person(10, 0), Person(12, 2), Person(13, 3), Person(14, 8), Person(15, -1)};
    RoomSnapshot snapshot;
    // Records of an earlier snapshot do not survive.
    snapshot.seats[1] = Person(99, 1);
    // A stale looker-on at index 5 must be cleared as well, since the snapshot sends no lookers-on
    // at all.
    snapshot.lookers[5] = Person(98, 1, 1);
    ASSERT_TRUE(Decode(builder.Bytes(), snapshot));
    EXPECT_EQ(snapshot.seats[0].userId, 10);
    EXPECT_EQ(snapshot.seats[2].userId, 12);
    EXPECT_EQ(snapshot.seats[2].userName, "user12");
    EXPECT_EQ(snapshot.seats[3].userId, 13);
    for (int chair : {1, 4, 5, 6, 7}) {
        EXPECT_EQ(snapshot.seats[chair].userId, 0) << chair;
        EXPECT_EQ(snapshot.seats[chair].userName, "") << chair;
    }
    for (const UserRecord& looker : snapshot.lookers)
        EXPECT_EQ(looker.userId, 0);
}

// Records 1000 to 1063 fill the 64 places. The 65th, user 1064, is never found.
TEST(RoomSnapshot, AtMostSixtyFourLookersOnAreTaken) {
    SnapshotBuilder builder;
    for (int i = 0; i < 65; ++i)
        builder.lookers.push_back(Person(1000 + i, i % 4, 1));
    RoomSnapshot snapshot;
    ASSERT_TRUE(Decode(builder.Bytes(), snapshot));
    for (int i = 0; i < HALL_LOOKER_COUNT; ++i)
        EXPECT_EQ(snapshot.lookers[i].userId, 1000 + i) << i;
    EXPECT_EQ(FindSnapshotUser(snapshot.seats, snapshot.lookers, 1064), nullptr);
}

TEST(RoomSnapshot, LevelNamesStopAtTheFirstEmptyName) {
    struct Case {
        std::string list;
        std::vector<std::string> names;
    } cases[] = {
        {"新手|高手||宗师|大师", {"新手", "高手"}},
        {"新手|高手|宗师", {"新手", "高手", "宗师"}},
        // The second byte of 億 (83 7C) and of 東 (96 7C) is a bar's byte.
        {"新手|億萬富翁|大師", {"新手", "億萬富翁", "大師"}},
        {"東|東||西", {"東", "東"}},
        {"", {}},
        // The 360 bytes need not hold a terminator.
        {std::string(360, 'a'), {std::string(360, 'a')}},
    };
    // The list is split at bars but steps over two-byte characters, so a bar-valued second byte
    // does not split a name.
    for (const Case& c : cases) {
        SnapshotBuilder builder;
        builder.withLevelList = true;
        builder.levelList = c.list;
        RoomSnapshot snapshot;
        ASSERT_TRUE(Decode(builder.Bytes(), snapshot));
        EXPECT_TRUE(snapshot.hasLevelList);
        EXPECT_EQ(snapshot.levelNames, c.names);
    }
    // At most 60 names.
    SnapshotBuilder many;
    many.withLevelList = true;
    // Seventy names "L0|" to "L69|" are sent. Only L0 to L59 are kept.
    for (int i = 0; i < 70; ++i)
        many.levelList += "L" + std::to_string(i) + "|";
    RoomSnapshot snapshot;
    ASSERT_TRUE(Decode(many.Bytes(), snapshot));
    ASSERT_EQ(snapshot.levelNames.size(), 60u);
    EXPECT_EQ(snapshot.levelNames[59], "L59");
    // The sixtieth name ends at a bar, not inside a character.
    SnapshotBuilder wide;
    wide.withLevelList = true;
    // 59 names "a" fill places 0 to 58. 億 becomes the sixtieth name whole, and "b" would be the
    // sixty-first, so it is dropped.
    for (int i = 0; i < 59; ++i)
        wide.levelList += "a|";
    wide.levelList += "億|b";
    ASSERT_TRUE(Decode(wide.Bytes(), snapshot));
    ASSERT_EQ(snapshot.levelNames.size(), 60u);
    EXPECT_EQ(snapshot.levelNames[59], "億");
    // Without the flag, nothing is read behind the records.
    SnapshotBuilder none;
    ASSERT_TRUE(Decode(none.Bytes(), snapshot));
    EXPECT_FALSE(snapshot.hasLevelList);
    EXPECT_TRUE(snapshot.levelNames.empty());
}

TEST(RoomSnapshot, MalformedSnapshotsAreRefused) {
    SnapshotBuilder builder;
    builder.seats = {Person(kOwnId, 2), Person(2, 1)};
    builder.lookers = {Person(3, 1, 1)};
    const std::vector<BYTE> good = builder.Bytes();
    std::vector<BYTE> padded = good;
    // Trailing bytes after the records are allowed, so a decode checks only that the records fit.
    padded.resize(good.size() + 15, 0); // the cipher's padding is fine
    RoomSnapshot snapshot;
    ASSERT_TRUE(Decode(padded, snapshot));
    EXPECT_TRUE(snapshot.accepted);

    // Each case writes counts that the bytes cannot back. Bytes(seats, lookers) writes those
    // counts over the real ones.
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than room and table", std::vector<BYTE>(good.begin(), good.begin() + 619)},
        {"one byte short of its records", std::vector<BYTE>(good.begin(), good.end() - 1)},
        {"negative seat count", builder.Bytes(-5, 1)},
        {"negative looker count", builder.Bytes(2, INT_MIN)},
        {"huge counts", builder.Bytes(INT_MAX, INT_MAX)},
        {"huge looker count", builder.Bytes(2, 0x7ffffff0)},
        {"more seats than sent", builder.Bytes(3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomSnapshot out;
        out.accepted = true;
        EXPECT_FALSE(DecodeRoomSnapshot(c.bytes.data(), c.bytes.size(), kOwnId, 2, 0, out));
    }
    // The level list flag asks for 360 bytes more.
    builder.withLevelList = true;
    // The 360-byte list follows the records. Cutting one byte makes the snapshot too short.
    std::vector<BYTE> withList = builder.Bytes();
    withList.resize(withList.size() - 1);
    EXPECT_FALSE(Decode(withList, snapshot));
}

TEST(RoomSnapshot, SizeIsComputedWithoutOverflow) {
    // The size is 620 plus 320 per seat and looker-on record, plus 360 with the level list. For 4
    // seats and 2 lookers-on that is 620 + 1920 + 360 = 2900. A negative count gives 0.
    EXPECT_EQ(RoomSnapshotSize(0, 0, false), 620u);
    EXPECT_EQ(RoomSnapshotSize(4, 2, true), 620u + 6 * 320 + 360);
    EXPECT_EQ(RoomSnapshotSize(-1, 0, false), 0u);
    EXPECT_EQ(RoomSnapshotSize(INT_MAX, INT_MAX, true), 620ull + 2ull * INT_MAX * 320 + 360);
}

TEST(RoomSnapshot, JoiningLookerOnTakesTheFirstFreeRecord) {
    UserRecord lookers[HALL_LOOKER_COUNT];
    lookers[0] = Person(1, 0, 1);
    lookers[2] = Person(3, 0, 1);
    // Index 1 is the first record whose user id is 0, so the new looker-on lands there and its
    // index is returned.
    EXPECT_EQ(AddLookerRecord(lookers, Person(7, 1, 1)), 1);
    EXPECT_EQ(lookers[1].userId, 7);
    for (int i = 3; i < HALL_LOOKER_COUNT; ++i)
        EXPECT_EQ(AddLookerRecord(lookers, Person(100 + i, 1, 1)), i);
    // The 65th is ignored.
    EXPECT_EQ(AddLookerRecord(lookers, Person(999, 1, 1)), -1);
    // The looker array serves as both lists, so 999 is looked for in it alone.
    EXPECT_EQ(FindSnapshotUser(lookers, lookers, 999), nullptr);
    // One already held is brought up to date in his place, even when all
    // places are taken; a record without a user id is no looker-on.
    UserRecord again = Person(7, 3, 1);
    again.silver = 55;
    EXPECT_EQ(AddLookerRecord(lookers, again), 1);
    EXPECT_EQ(lookers[1].silver, 55);
    lookers[5] = UserRecord();
    // Adding user id 0 returns -1 and leaves the free record at index 5 untouched.
    EXPECT_EQ(AddLookerRecord(lookers, Person(0, 1, 1)), -1);
    EXPECT_EQ(lookers[5].userId, 0);
    EXPECT_EQ(lookers[5].userName, "");
}

TEST(RoomSnapshot, ALookerOnListedTwiceTakesOnePlace) {
    SnapshotBuilder builder;
    UserRecord later = Person(8, 2, 1);
    later.silver = 30;
    // User 8 appears twice. The later record replaces the earlier one in place, so user 9 follows
    // at index 2 and index 3 stays free.
    builder.lookers = {Person(7, 1, 1), Person(8, 1, 1), later, Person(9, 0, 1)};
    RoomSnapshot snapshot;
    ASSERT_TRUE(Decode(builder.Bytes(), snapshot));
    EXPECT_EQ(snapshot.lookers[0].userId, 7);
    EXPECT_EQ(snapshot.lookers[1].userId, 8);
    EXPECT_EQ(snapshot.lookers[1].silver, 30); // the later record counts
    EXPECT_EQ(snapshot.lookers[2].userId, 9);
    EXPECT_EQ(snapshot.lookers[3].userId, 0);
}

} // namespace
