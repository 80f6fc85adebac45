#pragma once
// The records that the client and the hall exchange and that the rest of the
// client shares: the user record (one per seat and per looker-on), the seat
// entry of the server's notifications, the room and table records of the
// hall's snapshot, the exit report, the page request, the sign query and its
// reply, and the player-left record.
//
// Every record is read and written at its byte offsets, little-endian. Texts
// are GBK, zero-terminated inside their fields: they are read within the
// field (at most its size less the terminator) and written cut on a character
// boundary. Records that the hall fills keep a copy of the bytes they were
// decoded from, so that the bytes this client does not name survive a
// Decode/Encode round trip unchanged.

#include <functional>
#include <string>

#include "platform/base/Types.h"

// A person at the table: 8 seat records by chair and 64 looker-on records.
struct UserRecord {
    static constexpr size_t kSize = 320;

    int userId = 0; // 0 marks a free record
    int flags = 0;  // 1 member, 0x1000 highlighted chat lines
    int word2 = 0;  // word 2 of the seat entry
    std::string userName; // 32-byte field
    std::string nickname; // 16-byte field, may be empty
    int word5 = 0;
    int portrait = 0;
    int word8 = 0;
    int silver = 0;
    int level = 0;
    std::string levelText; // 16-byte field
    int score = 0;
    int experienceHours = 0; // play time in whole hours
    int disconnects = 0;
    int netSpeed = 0;
    int wins = 0;
    int losses = 0;
    int draws = 0;
    int word28 = 0;
    int playMinutes = 0;
    int tableNo = 0;
    int chair = 0; // for a looker-on: the chair watched
    int lookOn = 0;
    int friendFlag = 0;
    int unwelcomeFlag = 0;
    int knownFlag = 0;
    std::string watchedName; // 128-byte field: whom this looker-on watches

    BYTE raw[kSize] = {}; // the bytes decoded from (zero for a new record)

    void Encode(BYTE* out) const;
    static UserRecord Decode(const BYTE* in);
};

// A person as the server sends it (notifications 211011, 211028, 211700 and
// the enter record): 34 words.
struct SeatEntry {
    static constexpr size_t kSize = 136;

    int userId = 0;
    int flags = 0;
    int word2 = 0;
    int tableNo = 0;
    int chair = 0;
    int word5 = 0;
    int portrait = 0;
    int netSpeed = 0;
    int word8 = 0;
    std::string userName; // words 9-16
    std::string nickname; // words 17-20
    int silver = 0;
    int level = 0;
    int score = 0;
    int disconnects = 0;
    int wins = 0;
    int losses = 0;
    int draws = 0;
    int word28 = 0;
    int playMinutes = 0;

    BYTE raw[kSize] = {};

    void Encode(BYTE* out) const;
    static SeatEntry Decode(const BYTE* in);
};

// The level names by level number (empty when unknown).
using LevelNameLookup = std::function<std::string(int level)>;

// Fills the record's fields from the entry: each word to its field, the two
// texts, the level text from the lookup and the play time in whole hours.
// Fields the entry does not carry are left as they were.
void CopySeatEntry(UserRecord& record, const SeatEntry& entry, const LevelNameLookup& levelName);
// The reverse, without the level text and the hours.
void BuildSeatEntry(SeatEntry& entry, const UserRecord& record);

struct RoomRecord {
    static constexpr size_t kSize = 444;

    int roomId = 0;
    int optionBits = 0;
    std::string title;      // 64-byte field
    std::string advertUrl;  // 64-byte field
    std::string noticeHost; // 64-byte field
    std::string location;   // 64-byte field
    int noticePeriod = 0;   // seconds
    int roomOptions = 0;
    int enterWord = 0;
    int reservedWord = 0;   // command-line field 14
    int levelListFlag = 0;  // nonzero: level names follow the snapshot's user records

    BYTE raw[kSize] = {};

    void Encode(BYTE* out) const;
    static RoomRecord Decode(const BYTE* in);
};

struct TableRecord {
    static constexpr size_t kSize = 176;

    int tableNo = 0;
    int seatCount = 0;   // seat records that follow in the snapshot
    int lookerCount = 0; // looker-on records that follow

    BYTE raw[kSize] = {};

    void Encode(BYTE* out) const;
    static TableRecord Decode(const BYTE* in);
};

// Sent in plain form with code 2 (or 5 after a break during a game).
struct ExitReport {
    static constexpr size_t kSize = 188;

    DWORD mainWnd = 0; // 0 when the client ends before it has one
    int userId = 0;
    int tableNo = 0;
    int chair = 0;
    int newerMajor = 0;
    int lookOn = 0;
    int disconnectedInGame = 0;
    int gameId = 0;
    int newerMinor = 0;

    void Encode(BYTE* out) const;
    static ExitReport Decode(const BYTE* in);
};

// A page the hall is asked to open (code 11).
struct OpenUrlRecord {
    static constexpr size_t kSize = 532;
    static constexpr size_t kUrlField = 256; // 255 characters and the zero

    DWORD mainWnd = 0;
    int userId = 0;
    int gameId = 0;
    int roomId = 0;
    int flag = 0;
    std::string url;

    void Encode(BYTE* out) const;
    static OpenUrlRecord Decode(const BYTE* in);
};

// The question for the user's signature. The client keeps it in its own
// memory; the hall gets only its token (the 32-bit number that stands for the
// record's address in this layer) and answers with a SignReply.
struct SignQuery {
    static constexpr size_t kSize = 280;
    static constexpr size_t kSignatureField = 256;

    int userId = 0;
    DWORD eventId = 0; // word of the event handle; 0 here, where the event stays in the client's memory
    std::string signature;

    void Encode(BYTE* out) const;
    static SignQuery Decode(const BYTE* in);
};

// The hall's answer (code 14, to the communication thread's banner window).
struct SignReply {
    static constexpr size_t kSize = 272;

    int userId = 0;
    std::string signature; // 256-byte field
    DWORD queryToken = 0;  // the query it answers, as received

    BYTE raw[kSize] = {};

    void Encode(BYTE* out) const;
    static SignReply Decode(const BYTE* in);
};

// A player left the table (code 6).
struct PlayerLeftRecord {
    static constexpr size_t kSize = 16;

    DWORD hallWnd = 0;
    int userId = 0;
    int tableNo = 0;
    int chair = 0;

    void Encode(BYTE* out) const;
    static PlayerLeftRecord Decode(const BYTE* in);
};
