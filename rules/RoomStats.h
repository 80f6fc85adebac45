#pragma once
// The server's tally of finished games per room: one map for the current hour
// and one for the current day, each written to the dated log when the hour or
// the day changes. Beside the games it sums the fees charged and the fees that
// a deposit-based fee rule would have charged, so the two can be compared
// room by room. The tally lives for the whole process and is not kept on
// disk; callers serialise their calls (one thread, or their own lock).

#include <cstdint>
#include <span>

namespace mj {

struct RoomTally {
    int32_t nRoom = 0;
    int32_t nGames = 0;
    int32_t nOldFee = 0;
    int32_t nNewFee = 0;
};

// Which map SetRoomTally sets.
constexpr int kRoomTallyDay = 1;
constexpr int kRoomTallyHour = 2;

// Tallies a game from its game-over record: the fees it charged (bytes 352
// on) and the deposit-based fee of its deposits (bytes 192 on).
void RecordGameFees(std::span<const uint8_t> record, int roomKey, int chairs);
// Counts a game of a room in both maps and writes the reports that are due.
void RecordRoomGame(int room, int oldFee, int newFee);
void SetRoomTally(int room, int games, int oldFee, int newFee, int which);
// The deposit-based fee of n deposits: each pays up to a thousandth of the
// smallest positive one (rounded up), nothing when that one is below 500.
int NewFeeTotal(int n, const int32_t* values);

// Empties both maps and takes the hour and day from the local time, as at
// program start (for tests, and a server that restarts its statistics).
void ResetRoomStatistics();

} // namespace mj
