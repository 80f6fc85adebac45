/*
 * Keeps per-room game and fee tallies in one process-wide pair of maps, reached through
 * Statistics(), and logs them when the local hour or day moves on. A game-over record enters
 * through RecordGameFees, which reads each chair's fee and deposit and hands the sums to
 * RecordRoomGame. RecordRoomGame adds the game to both maps and compares the current time with the
 * stored marks. Report writes one map and empties it, so each report covers only the games since
 * the previous one. SetRoomTally and ResetRoomStatistics overwrite or clear the same state
 * directly.
 */
#include "rules/RoomStats.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "net/VxlLog.h"
#include "platform/base/Time.h"
#include "rules/RecordBytes.h"
#include "rules/RuleHelpers.h"
#include "rules/TableRecords.h"

namespace mj {

namespace {

constexpr size_t kFeesOffset = 352;
constexpr size_t kDepositsOffset = 192;

// Reports come in room order, which is stable from one report to the next.
typedef std::map<int32_t, RoomTally> TallyMap;

struct RoomStatistics {
    TallyMap hour;
    TallyMap day;
    int nHourMark = 0;
    int nDayMark = 0;

    RoomStatistics() { TakeMarks(); }
    void TakeMarks() {
        SYSTEMTIME now;
        GetLocalTime(&now);
        nHourMark = now.wHour;
        nDayMark = now.wDay;
    }
};

RoomStatistics& Statistics() {
    static RoomStatistics statistics;
    return statistics;
}

// Built with the program, so that the marks are those of the start-up time.
[[maybe_unused]] const RoomStatistics& g_startUp = Statistics();

// A room's first game starts its tally at one. Later games add to it, with each sum clamped to
// int32 rather than wrapping.
void AddGame(TallyMap& map, int room, int oldFee, int newFee) {
    auto found = map.find(room);
    if (found == map.end()) {
        map[room] = RoomTally{room, 1, oldFee, newFee};
        return;
    }
    RoomTally& tally = found->second;
    tally.nGames = ClampToInt32(static_cast<int64_t>(tally.nGames) + 1);
    tally.nOldFee = ClampToInt32(static_cast<int64_t>(tally.nOldFee) + oldFee);
    tally.nNewFee = ClampToInt32(static_cast<int64_t>(tally.nNewFee) + newFee);
}

void Report(TallyMap& map, const SYSTEMTIME& now) {
    VxlLogPrintf("time:%d:%d:%d..log..start..", now.wYear, now.wMonth, now.wDay);
    for (const auto& [room, tally] : map)
        VxlLogPrintf(" roomid:%d\r\n totalbout:%d\r\n totalOldFee:%d\r\n totalNewFee:%d", tally.nRoom,
                     tally.nGames, tally.nOldFee, tally.nNewFee);
    VxlLogPrintf("time:%d:%d:%d..log..end..", now.wYear, now.wMonth, now.wDay);
    map.clear();
}

} // namespace

int NewFeeTotal(int n, const int32_t* values) {
    if (!values || n <= 0)
        return 0;
    // Zero and negative deposits are passed over when finding the smallest, but min still adds
    // them to the total below.
    int32_t smallest = 0;
    for (int i = 0; i < n; ++i) {
        if (values[i] > 0 && (smallest == 0 || values[i] < smallest))
            smallest = values[i];
    }
    if (smallest < 500)
        return 0;
    // Example: deposits 1200, 800 and 0 give smallest 800, cap ceil(0.8) = 1 and total 1 + 1 + 0 =
    // 2. A smallest positive deposit of 499 gives 0.
    const int64_t cap = static_cast<int64_t>(std::ceil(static_cast<double>(smallest) * 0.001));
    int64_t total = 0;
    for (int i = 0; i < n; ++i)
        total += std::min<int64_t>(values[i], cap);
    return ClampToInt32(total);
}

void RecordGameFees(std::span<const uint8_t> record, int roomKey, int chairs) {
    // Clamping keeps the deposits array and the record offsets in range. GetInt32 gives 0 for any
    // field past the record's end.
    chairs = std::clamp(chairs, 0, kMaxChairs);
    int64_t oldFee = 0;
    int32_t deposits[kMaxChairs] = {};
    for (int c = 0; c < chairs; ++c) {
        oldFee += GetInt32(record, kFeesOffset + 4 * c);
        deposits[c] = GetInt32(record, kDepositsOffset + 4 * c);
    }
    RecordRoomGame(roomKey, ClampToInt32(oldFee), NewFeeTotal(chairs, deposits));
}

void RecordRoomGame(int room, int oldFee, int newFee) {
    RoomStatistics& statistics = Statistics();
    SYSTEMTIME now;
    GetLocalTime(&now);

    // The game is added before the hour check. When the hour has changed, it is reported with the
    // old hour's games, and the map starts the new hour empty.
    AddGame(statistics.hour, room, oldFee, newFee);
    if (now.wHour != statistics.nHourMark) {
        statistics.nHourMark = now.wHour;
        Report(statistics.hour, now);
    }

    AddGame(statistics.day, room, oldFee, newFee);
    if (now.wDay != statistics.nDayMark) {
        statistics.nDayMark = now.wDay;
        VxlLogPrintf("\r\n//////////////day begin//////////////\r\n");
        Report(statistics.day, now);
        VxlLogPrintf("//////////////day end//////////////\r\n");
    }
}

void SetRoomTally(int room, int games, int oldFee, int newFee, int which) {
    RoomStatistics& statistics = Statistics();
    // Any other value of which leaves both maps untouched. An existing tally of the room is
    // replaced, not added to.
    TallyMap* map = which == kRoomTallyDay    ? &statistics.day
                    : which == kRoomTallyHour ? &statistics.hour
                                              : nullptr;
    if (map)
        (*map)[room] = RoomTally{room, games, oldFee, newFee};
}

void ResetRoomStatistics() {
    RoomStatistics& statistics = Statistics();
    statistics.hour.clear();
    statistics.day.clear();
    statistics.TakeMarks();
}

} // namespace mj
