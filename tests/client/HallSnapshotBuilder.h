#pragma once
// Builds the bytes of a hall room snapshot for the tests.

#include <optional>
#include <string>
#include <vector>

#include "client/RoomSnapshot.h"

namespace halltest {

inline UserRecord Person(int userId, int chair, int lookOn = 0) {
    UserRecord record;
    record.userId = userId;
    record.chair = chair;
    record.lookOn = lookOn;
    record.userName = "user" + std::to_string(userId);
    return record;
}

struct SnapshotBuilder {
    RoomRecord room;
    TableRecord table;
    std::vector<UserRecord> seats;
    std::vector<UserRecord> lookers;
    std::string levelList; // the 360 bytes behind the records, when withLevelList
    bool withLevelList = false;

    // The snapshot with counts from the vectors unless given.
    std::vector<BYTE> Bytes(std::optional<int> seatCount = {}, std::optional<int> lookerCount = {}) const {
        RoomRecord r = room;
        r.levelListFlag = withLevelList ? 1 : 0;
        TableRecord t = table;
        t.seatCount = seatCount.value_or(static_cast<int>(seats.size()));
        t.lookerCount = lookerCount.value_or(static_cast<int>(lookers.size()));
        return EncodeRoomSnapshot(r, t, seats, lookers, levelList);
    }
};

} // namespace halltest
