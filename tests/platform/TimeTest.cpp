/*
 * Checks platform::ScopedVirtualClock: while one is alive, GetTickCount, GetTickCount64,
 * GetLocalTime and platform::Time read it, and Sleep advances it by its argument instead of
 * waiting, as Advance does. Once the scope ends the real clock answers again. It also checks that
 * a seeded platform::Rand repeats and stays within 0..kRandMax, and that narrow literals are
 * compiled to GBK bytes.
 */
#include <gtest/gtest.h>

#include "platform/win.h"

namespace {

TEST(VirtualClock, TickCountAndSleepMoveTogether) {
    // The virtual tick count starts at 5000; Sleep(250) brings it to 5250 at once and
    // Advance(1000) to 6250.
    platform::ScopedVirtualClock clock(5000);
    EXPECT_EQ(GetTickCount(), 5000u);
    Sleep(250);
    EXPECT_EQ(GetTickCount(), 5250u);
    clock->Advance(1000);
    EXPECT_EQ(GetTickCount(), 6250u);
}

TEST(VirtualClock, TickCountWrapsAt32Bits) {
    // Starting 16 below 2^32, advancing 0x20 gives the 64-bit count 0x100000010, whose low 32 bits
    // are 0x10.
    platform::ScopedVirtualClock clock(0xFFFFFFF0ull);
    const DWORD start = GetTickCount();
    clock->Advance(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
    // Unsigned subtraction still gives the elapsed time across the wrap.
    EXPECT_EQ(GetTickCount() - start, 0x20u);
    EXPECT_EQ(GetTickCount64(), 0x100000010ull);
}

TEST(VirtualClock, LocalTimeCrossesMidnightAndMonthEnds) {
    platform::ScopedVirtualClock clock;
    // Arguments are year, month, day, hour, minute, second, milliseconds; 500 ms before midnight,
    // so Sleep(500) lands on 00:00 of 29 February.
    clock->SetLocalTime(2024, 2, 28, 23, 59, 59, 500);
    SYSTEMTIME t;
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wMonth, 2);
    EXPECT_EQ(t.wDay, 28);
    EXPECT_EQ(t.wHour, 23);
    EXPECT_EQ(t.wMinute, 59);
    EXPECT_EQ(t.wSecond, 59);
    EXPECT_EQ(t.wMilliseconds, 500);
    EXPECT_EQ(t.wDayOfWeek, 3); // a Wednesday

    Sleep(500);
    GetLocalTime(&t);
    EXPECT_EQ(t.wMonth, 2); // 2024 is a leap year
    EXPECT_EQ(t.wDay, 29);
    EXPECT_EQ(t.wHour, 0);
    EXPECT_EQ(t.wDayOfWeek, 4);

    clock->Advance(24 * 3600 * 1000);
    GetLocalTime(&t);
    EXPECT_EQ(t.wMonth, 3);
    EXPECT_EQ(t.wDay, 1);

    // Without milliseconds; one second past 23:59:59 on 31 December rolls the year over.
    clock->SetLocalTime(2026, 12, 31, 23, 59, 59);
    clock->Advance(1000);
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2027);
    EXPECT_EQ(t.wMonth, 1);
    EXPECT_EQ(t.wDay, 1);
}

TEST(VirtualClock, TimeOfDayFollowsLocalTime) {
    platform::ScopedVirtualClock clock;
    // One day after the epoch gives 24 × 3600 = 86400 seconds; Sleep(3000) adds 3 more.
    clock->SetLocalTime(1970, 1, 2);
    EXPECT_EQ(platform::Time(), 86400);
    Sleep(3000);
    EXPECT_EQ(platform::Time(), 86403);
}

TEST(RealClock, IsRestoredWhenTheVirtualOneEnds) {
    { platform::ScopedVirtualClock clock(1); }
    SYSTEMTIME t;
    GetLocalTime(&t);
    EXPECT_GE(t.wYear, 2024);
    const DWORD before = GetTickCount();
    Sleep(2);
    // On the real clock Sleep(2) must let at least 2 ticks pass.
    EXPECT_GE(GetTickCount() - before, 2u);
}

TEST(Random, SeededSequenceRepeatsAndStaysInRange) {
    platform::SeedRand(42);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        const int value = platform::Rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, platform::kRandMax);
        first.push_back(value);
    }
    // Reseeding with 42 must reproduce the same 1000 values in order.
    platform::SeedRand(42);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(platform::Rand(), first[i]);

    platform::SeedRand(43);
    int same = 0;
    for (int i = 0; i < 1000; ++i)
        same += platform::Rand() == first[i];
    // Another seed may match a few positions by chance, but fewer than 50 of 1000.
    EXPECT_LT(same, 50);
}

TEST(Random, CoversTheWholeRange) {
    platform::SeedRand(7);
    // Starting low at the top and high at the bottom lets the first draw move both; 200000 draws
    // must reach 0 and 32767.
    int low = platform::kRandMax, high = 0;
    for (int i = 0; i < 200000; ++i) {
        const int value = platform::Rand();
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
}

TEST(Literals, NarrowLiteralsAreGbk) {
    const std::string text = "宋体，财神";
    const unsigned char expected[] = {0xCB, 0xCE, 0xCC, 0xE5, 0xA3, 0xAC, 0xB2, 0xC6, 0xC9, 0xF1};
    // Sizes are compared first so memcmp reads no further than the string holds.
    ASSERT_EQ(text.size(), sizeof expected);
    EXPECT_EQ(0, memcmp(text.data(), expected, sizeof expected));
}

} // namespace
