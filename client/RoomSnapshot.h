#pragma once
// The hall's snapshot of the room (WM_COPYDATA code 1, deciphered): the room
// record, the table record, the user records of the seated players and of
// the lookers-on, and, when the room record says so, the level names. It is
// checked against its own counts before anything is read, decoded into a
// RoomSnapshot, and judged against the client's own user id, chair and
// looking-on flag.

#include <string>
#include <vector>

#include "client/HallRecords.h"

constexpr int HALL_SEAT_COUNT = 8;
constexpr int HALL_LOOKER_COUNT = 64;
constexpr int HALL_LEVEL_NAME_MAX = 60;
constexpr size_t HALL_LEVEL_LIST_SIZE = 360;

struct RoomSnapshot {
    RoomRecord room;
    TableRecord table;
    // Every seat and looker-on record is zero unless the snapshot fills it.
    UserRecord seats[HALL_SEAT_COUNT];
    UserRecord lookers[HALL_LOOKER_COUNT];
    // Level n's name is levelNames[n]; the list stops before the first empty
    // name. Empty when the snapshot carries no level list.
    std::vector<std::string> levelNames;
    bool hasLevelList = false;
    // The own record was found with the own chair and looking-on flag.
    bool accepted = false;
};

// The bytes a snapshot with these counts needs; 0 for negative counts. Computed
// without overflow.
unsigned long long RoomSnapshotSize(int seatCount, int lookerCount, bool levelList);

// Decodes and judges a deciphered snapshot. FALSE (with a log line) for a
// block too short for its counts or with negative counts; out then holds
// nothing of it. Seat records are stored by their chair (records of chairs
// outside 0-7 are skipped); lookers-on are stored in order by AddLookerRecord,
// at most 64 of them.
BOOL DecodeRoomSnapshot(const BYTE* data, size_t length, int ownUserId, int ownChair, int ownLookOn,
                        RoomSnapshot& out);

// The first record (seats first, then lookers-on) whose user id matches; null
// when none does, and always for user id 0 (the mark of a free record).
const UserRecord* FindSnapshotUser(const UserRecord* seats, const UserRecord* lookers, int userId);

// The hall's side: the bytes of a snapshot (before enciphering) with the
// records in order and, when the room record's flag is set, the level list cut
// or completed to its 360 bytes. The counts are the table record's as given.
std::vector<BYTE> EncodeRoomSnapshot(const RoomRecord& room, const TableRecord& table,
                                     const std::vector<UserRecord>& seats, const std::vector<UserRecord>& lookers,
                                     const std::string& levelList);

// The place of a looker-on among the 64 records: the record already held for
// the user id, else the first free one; -1 when neither exists, and always for
// user id 0 (the mark of a free record, never a person).
int FindLookerPlace(const UserRecord* lookers, int userId);
// Stores a looker-on (of the snapshot, or joining by code 4) in his place:
// one the records already hold is brought up to date where he is, so that a
// repeated report never takes a second place. Answers the index, or -1 when
// there is no place (the record is ignored).
int AddLookerRecord(UserRecord* lookers, const UserRecord& record);
