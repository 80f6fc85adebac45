// The hall's records on arbitrary bytes: the room snapshot checked and decoded
// (plain and through the cipher envelope), a received WM_COPYDATA of any
// code, and every record's Decode/Encode round trip, which must give back the
// bytes it was given.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "client/HallCipher.h"
#include "client/HallLink.h"
#include "client/RoomSnapshot.h"
#include "net/VxlLog.h"

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

template <typename Record>
void RoundTrip(const uint8_t* data, size_t size) {
    // Decode is handed only a pointer, so inputs shorter than the record are skipped.
    if (size < Record::kSize)
        return;
    BYTE out[Record::kSize];
    Record::Decode(data).Encode(out);
    // Decode then Encode must give back every byte, so each field has to keep all the bits it was
    // read from.
    Check(std::memcmp(out, data, Record::kSize) == 0);
}

void Snapshot(const BYTE* data, size_t size, BYTE own) {
    RoomSnapshot snapshot;
    // Bits 0-2 of own give the chair and bit 3 the flag; for example, 0x0d gives chair 5 and flag
    // 1. The id 10001 is the one looked up again below.
    if (!DecodeRoomSnapshot(data, size, 10001, own & 7, (own >> 3) & 1, snapshot))
        return;
    Check(snapshot.levelNames.size() <= HALL_LEVEL_NAME_MAX);
    for (const std::string& name : snapshot.levelNames)
        Check(!name.empty() && name.size() <= HALL_LEVEL_LIST_SIZE);
    for (int chair = 0; chair < HALL_SEAT_COUNT; ++chair)
        Check(snapshot.seats[chair].userId == 0 || snapshot.seats[chair].chair == chair);
    // An accepted snapshot must hold user 10001 among its seats or lookers.
    if (snapshot.accepted)
        Check(FindSnapshotUser(snapshot.seats, snapshot.lookers, 10001) != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        VxlLogInit(nullptr, 0x8);
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    const BYTE selector = data[0];
    const BYTE* body = data + 1;
    const size_t length = size - 1;

    Snapshot(body, length, selector);

    COPYDATASTRUCT copy;
    // The low four bits of the selector choose the code, so one byte drives both the snapshot's
    // chair and flag and the record's code.
    copy.dwData = selector % 16;
    copy.cbData = static_cast<DWORD>(length);
    copy.lpData = const_cast<BYTE*>(body);
    std::vector<BYTE> record;
    if (CHallLink::ReceiveHallRecord(&copy, record)) {
        Check(record.size() == length && length % HALL_CIPHER_BLOCK == 0);
        // A snapshot that comes through the link is decoded again from the received record, which
        // tests the path through the cipher envelope.
        if (copy.dwData == HALL_CODE_SNAPSHOT)
            Snapshot(record.data(), record.size(), selector);
    }

    // Each record type reads the same body, so one input exercises every type whose kSize fits.
    RoundTrip<UserRecord>(body, length);
    RoundTrip<SeatEntry>(body, length);
    RoundTrip<RoomRecord>(body, length);
    RoundTrip<TableRecord>(body, length);
    RoundTrip<SignReply>(body, length);
    return 0;
}
