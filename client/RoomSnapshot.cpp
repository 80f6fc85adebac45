/*
 * Reads and writes the hall's room snapshot: a room record, a table record, the seat and looker-on
 * user records, and an optional level-name list. RoomSnapshotSize gives the length that a pair of
 * counts demands, and DecodeRoomSnapshot checks the block against it before it reads any user
 * record. Seats are then placed by chair, and lookers-on go through AddLookerRecord, which uses
 * FindLookerPlace to reuse a held record or take the first free one. FindSnapshotUser finds the
 * client's own record, which decides accepted. EncodeRoomSnapshot writes the same layout in the
 * order the decoder reads it.
 */
#include "client/RoomSnapshot.h"

#include <cstring>

#include "net/VxlLog.h"
#include "net/VxlUtil.h"

namespace {

constexpr size_t kHeadSize = RoomRecord::kSize + TableRecord::kSize; // 620

// The level names of the list that follows the user records: at most 60, up
// to the first empty one. The list is copied into a terminated buffer, since
// the hall's bytes need not hold a zero; the splitter cuts only at a "|" of
// its own, never inside a character.
std::vector<std::string> SplitLevelNames(const BYTE* list) {
    // The extra zeroed byte ends the copied list even when all 360 bytes of the block are
    // non-zero.
    char text[HALL_LEVEL_LIST_SIZE + 1] = {};
    std::memcpy(text, list, HALL_LEVEL_LIST_SIZE);
    char* fields[HALL_LEVEL_NAME_MAX] = {};
    char* rest = nullptr;
    const int count = SplitFields(text, fields, HALL_LEVEL_NAME_MAX, &rest);
    std::vector<std::string> names;
    // Names stop at the first empty field, so any names after a gap are dropped.
    for (int i = 0; i < count && fields[i][0] != '\0'; ++i)
        names.emplace_back(fields[i]);
    return names;
}

} // namespace

// The sum is taken in unsigned long long, so two counts near INT_MAX cannot overflow. For example,
// 2 seats, 3 lookers-on and a list give 620 + 5 × UserRecord::kSize + 360.
unsigned long long RoomSnapshotSize(int seatCount, int lookerCount, bool levelList) {
    // 0 can only mean a negative count, because even zero counts give the 620 head bytes.
    if (seatCount < 0 || lookerCount < 0)
        return 0;
    const unsigned long long records =
        static_cast<unsigned long long>(seatCount) + static_cast<unsigned long long>(lookerCount);
    return kHeadSize + records * UserRecord::kSize + (levelList ? HALL_LEVEL_LIST_SIZE : 0);
}

BOOL DecodeRoomSnapshot(const BYTE* data, size_t length, int ownUserId, int ownChair, int ownLookOn,
                        RoomSnapshot& out) {
    // The counts live in the table record, so the head must be present before any length can be
    // checked.
    if (!data || length < kHeadSize) {
        VxlLogPrintf("hall snapshot refused: %zu bytes, shorter than its room and table records", length);
        return FALSE;
    }
    const RoomRecord room = RoomRecord::Decode(data);
    const TableRecord table = TableRecord::Decode(data + RoomRecord::kSize);
    const bool levelList = room.levelListFlag != 0;
    const unsigned long long needed = RoomSnapshotSize(table.seatCount, table.lookerCount, levelList);
    // needed is 0 for a negative count, and above length when the records or the list would run
    // past the block.
    if (needed == 0 || needed > length) {
        VxlLogPrintf("hall snapshot refused: %d seats and %d lookers-on do not fit in %zu bytes", table.seatCount,
                     table.lookerCount, length);
        return FALSE;
    }

    // out is reset only after every check passes, so a refused block leaves it as the caller had
    // it, and anything not filled below stays zero.
    out = RoomSnapshot();
    out.room = room;
    out.table = table;
    const BYTE* record = data + kHeadSize;
    // record advances past every seat record, including skipped ones, so the lookers-on begin
    // after all seatCount records. Two records for one chair leave the later one.
    for (int i = 0; i < table.seatCount; ++i, record += UserRecord::kSize) {
        UserRecord seat = UserRecord::Decode(record);
        if (seat.chair >= 0 && seat.chair < HALL_SEAT_COUNT)
            out.seats[seat.chair] = std::move(seat);
    }
    // The first 64 records are read; one listed twice keeps a single place.
    for (int i = 0; i < table.lookerCount && i < HALL_LOOKER_COUNT; ++i)
        AddLookerRecord(out.lookers, UserRecord::Decode(record + static_cast<size_t>(i) * UserRecord::kSize));
    // The pointer skips all lookerCount records, not just the 64 read, because the level list
    // follows the last listed record. The length check covered all of them.
    record += static_cast<size_t>(table.lookerCount) * UserRecord::kSize;
    if (levelList) {
        out.hasLevelList = true;
        out.levelNames = SplitLevelNames(record);
    }

    // Seats are searched before lookers-on. An ownUserId of 0 is never found, so the snapshot is
    // then not accepted.
    const UserRecord* own = FindSnapshotUser(out.seats, out.lookers, ownUserId);
    out.accepted = own && own->lookOn == ownLookOn && own->chair == ownChair;
    return TRUE;
}

// All 8 seats and all 64 looker records are scanned, and the first match wins.
const UserRecord* FindSnapshotUser(const UserRecord* seats, const UserRecord* lookers, int userId) {
    // User id 0 marks a free record: nobody is found there.
    if (userId == 0)
        return nullptr;
    for (int i = 0; i < HALL_SEAT_COUNT; ++i)
        if (seats[i].userId == userId)
            return &seats[i];
    for (int i = 0; i < HALL_LOOKER_COUNT; ++i)
        if (lookers[i].userId == userId)
            return &lookers[i];
    return nullptr;
}

std::vector<BYTE> EncodeRoomSnapshot(const RoomRecord& room, const TableRecord& table,
                                     const std::vector<UserRecord>& seats, const std::vector<UserRecord>& lookers,
                                     const std::string& levelList) {
    // The size comes from the vectors, while the counts written are the table record's. A decoder
    // walks the block correctly only when the two agree.
    std::vector<BYTE> bytes(kHeadSize + (seats.size() + lookers.size()) * UserRecord::kSize);
    room.Encode(bytes.data());
    table.Encode(bytes.data() + RoomRecord::kSize);
    BYTE* record = bytes.data() + kHeadSize;
    // Seats come first, then lookers-on, the same order DecodeRoomSnapshot walks.
    for (const std::vector<UserRecord>* list : {&seats, &lookers})
        for (const UserRecord& user : *list) {
            user.Encode(record);
            record += UserRecord::kSize;
        }
    if (room.levelListFlag) {
        // The list is cut or padded to exactly 360 bytes. A 10-byte list gets 350 zero bytes,
        // which gives the decoder its empty terminating name.
        std::string text = levelList.substr(0, HALL_LEVEL_LIST_SIZE);
        text.resize(HALL_LEVEL_LIST_SIZE, '\0');
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return bytes;
}

int FindLookerPlace(const UserRecord* lookers, int userId) {
    if (userId == 0)
        return -1;
    int free = -1;
    // The loop does not stop at a free record, because a record already held for this user wins
    // even if it comes later. With a free record at 2 and the user at 5, the answer is 5.
    for (int i = 0; i < HALL_LOOKER_COUNT; ++i) {
        if (lookers[i].userId == userId)
            return i;
        if (free < 0 && lookers[i].userId == 0)
            free = i;
    }
    return free;
}

int AddLookerRecord(UserRecord* lookers, const UserRecord& record) {
    // A place of -1 means no record matched and none was free, so the record is dropped.
    const int place = FindLookerPlace(lookers, record.userId);
    if (place >= 0)
        lookers[place] = record;
    return place;
}
