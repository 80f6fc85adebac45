/*
 * Tests the seat helper, which converts between absolute chairs and seats relative to the own
 * chair, finds turn order and neighbours, and passes work on to the application. Each test gets a
 * fresh test application, whose own chair it sets, and a helper whose public chair count it may
 * overwrite to reach three-chair and invalid-count branches.
 */
#include <gtest/gtest.h>

#include "table/SeatHelper.h"
#include "tests/table/TableTestApp.h"

namespace {

class SeatHelperTest : public ::testing::Test {
protected:
    CTableTestApp app;
    CSeatHelper seats;
};

TEST_F(SeatHelperTest, RelativeSeatsOfEveryOwnChair) {
    // own chair -> relative seat of chairs 0..3; the conversion back agrees.
    struct Case {
        int own;
        int seatOf[4];
    } cases[] = {
        {0, {3, 0, 1, 2}},
        {1, {2, 3, 0, 1}},
        {2, {1, 2, 3, 0}},
        {3, {0, 1, 2, 3}},
    };
    // The expected seats follow seat = (chair - own - 1) mod 4, so the own chair is always seat 3;
    // for example, own 1 and chair 0 give -2 mod 4 = 2.
    for (const Case& c : cases) {
        app.SetOwnChair(c.own);
        for (int chair = 0; chair < 4; ++chair) {
            EXPECT_EQ(seats.GetRelativeSeat(chair), c.seatOf[chair]) << "own " << c.own << " chair " << chair;
            EXPECT_EQ(seats.GetChairOfRelativeSeat(c.seatOf[chair]), chair) << "own " << c.own;
        }
        // Indices outside the table map to -1 in both directions.
        EXPECT_EQ(seats.GetRelativeSeat(5), -1);
        EXPECT_EQ(seats.GetRelativeSeat(-1), -1);
        EXPECT_EQ(seats.GetChairOfRelativeSeat(4), -1);
        EXPECT_EQ(seats.GetChairOfRelativeSeat(-1), -1);
    }
}

// The helper reads the own chair at each call rather than keeping it, so changing it between calls
// changes the answer.
TEST_F(SeatHelperTest, OwnChairIsAskedAtEveryCall) {
    app.SetOwnChair(0);
    EXPECT_EQ(seats.GetRelativeSeat(2), 1);
    app.SetOwnChair(2);
    EXPECT_EQ(seats.GetRelativeSeat(2), 3);
}

TEST_F(SeatHelperTest, RelativeSeatsWithThreeChairs) {
    // With three chairs the forward mapping skips a chair, but the reverse lookup of seat 1 still
    // gives chair 2, as it does on four.
    seats.m_nChairCount = 3;
    app.SetOwnChair(0);
    EXPECT_EQ(seats.GetRelativeSeat(0), 3);
    EXPECT_EQ(seats.GetRelativeSeat(1), 0); // next of 0 modulo 3
    EXPECT_EQ(seats.GetRelativeSeat(2), 2); // previous of 0 modulo 3
    EXPECT_EQ(seats.GetRelativeSeat(3), -1);
    EXPECT_EQ(seats.GetChairOfRelativeSeat(1), 2); // opposite stays modulo 4
}

// Turn order runs down the chair numbers, so the next of 0 is 3. Inputs are first reduced modulo
// 4: -6 becomes 2, giving next 1 and previous 3.
TEST_F(SeatHelperTest, TurnOrder) {
    struct Case {
        int chairs;
        int chair;
        int next;
        int prev;
    } cases[] = {
        {4, 0, 3, 1}, {4, 1, 0, 2}, {4, 2, 1, 3}, {4, 3, 2, 0},
        {4, -1, 2, 0}, {4, -6, 1, 3}, {4, 9, 0, 2}, // any input lands in 0-3
        {3, 0, 3, 2}, {3, 2, 0, 3}, {3, 3, 2, 0},   // chair 1 is stepped over
    };
    for (const Case& c : cases) {
        seats.m_nChairCount = c.chairs;
        EXPECT_EQ(seats.GetNextTurnChair(c.chair), c.next) << c.chairs << " chairs, chair " << c.chair;
        EXPECT_EQ(seats.GetPrevTurnChair(c.chair), c.prev) << c.chairs << " chairs, chair " << c.chair;
    }
    seats.m_nChairCount = 4;
    EXPECT_EQ(seats.GetOppositeChair(-1), 1);
    EXPECT_EQ(seats.GetOppositeChair(3), 1);
}

// Unlike turn order, these neighbours count upward modulo the chair count; a count of zero or
// below yields -1.
TEST_F(SeatHelperTest, NextAndPreviousChairByChairCount) {
    struct Case {
        int chairs;
        int chair;
        int next;
        int prev;
    } cases[] = {
        {4, 0, 1, 3}, {4, 3, 0, 2}, {3, 2, 0, 1}, {3, 0, 1, 2},
        {0, 1, -1, -1}, {-2, 1, -1, -1}, // no chairs: no neighbour, no division by zero
    };
    for (const Case& c : cases) {
        seats.m_nChairCount = c.chairs;
        EXPECT_EQ(seats.GetNextChair(c.chair), c.next) << c.chairs << " chairs, chair " << c.chair;
        EXPECT_EQ(seats.GetPrevChair(c.chair), c.prev) << c.chairs << " chairs, chair " << c.chair;
    }
}

TEST_F(SeatHelperTest, NeighbourChairs) {
    struct Case {
        int chairs;
        int chair;
        int a;
        int b;
    } cases[] = {
        {4, 0, 1, 3}, {4, 1, 0, 2}, {4, 2, 1, 3}, {4, 3, 0, 2},
        {3, 0, 2, 3}, {3, 1, 0, 2}, {3, 2, 0, 3}, {3, 3, 0, 2},
        {4, 4, 77, 88}, {3, -1, 77, 88}, // outside 0-3: as the caller set them
        {2, 0, -1, -1}, {5, 9, -1, -1},  // an unknown chair count
    };
    for (const Case& c : cases) {
        seats.m_nChairCount = c.chairs;
        // The sentinels show whether the call wrote the outputs: chairs outside 0-3 leave them,
        // while counts other than 3 or 4 write -1.
        int a = 77, b = 88;
        seats.GetNeighbourChairs(c.chair, &a, &b);
        EXPECT_EQ(a, c.a) << c.chairs << " chairs, chair " << c.chair;
        EXPECT_EQ(b, c.b) << c.chairs << " chairs, chair " << c.chair;
    }
}

TEST_F(SeatHelperTest, OtherRelativeSeats) {
    struct Case {
        int seat;
        int a;
        int b;
    } cases[] = {{0, 2, 1}, {1, 0, 2}, {2, 0, 1}, {3, 77, 88}, {-1, 77, 88}};
    // The same answers are expected for three and four chairs; seat 3 and -1 leave the outputs
    // untouched.
    for (int chairs : {4, 3}) {
        seats.m_nChairCount = chairs;
        for (const Case& c : cases) {
            int a = 77, b = 88;
            seats.GetOtherRelativeSeats(c.seat, &a, &b);
            EXPECT_EQ(a, c.a) << "seat " << c.seat;
            EXPECT_EQ(b, c.b) << "seat " << c.seat;
        }
    }
}

TEST_F(SeatHelperTest, SoundGoesThroughTheApplication) {
    // The resource id and flags must reach the application's sound list exactly once.
    seats.PlaySoundRes(29012, 17);
    ASSERT_EQ(app.sounds.size(), 1u);
    EXPECT_EQ(app.sounds[0], std::make_pair(29012u, DWORD{17}));
}

TEST_F(SeatHelperTest, NoTableViewMeansNoSize) {
    EXPECT_EQ(seats.GetTableViewWidth(), 0);
    EXPECT_EQ(seats.GetTableViewHeight(), 0);
}

} // namespace
