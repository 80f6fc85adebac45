/*
 * Converts the hall's fixed-size little-endian records to and from structs, with each field at a
 * fixed byte offset read and written by the shared GetInt/PutInt/GetText/PutText helpers. Records
 * the hall fills (user, seat, room, table, sign reply) copy their input into raw on Decode. Their
 * Encode starts from raw and overwrites only the named fields, so unnamed bytes pass through
 * unchanged. Most records the client writes from scratch zero their buffer first. CopySeatEntry
 * and BuildSeatEntry move fields between the server's 136-byte seat entry and the 320-byte user
 * record. Buffers are taken to be at least the record's kSize bytes; no length is checked here.
 */
#include "client/HallRecords.h"

#include <cstring>
#include <string_view>

#include "net/LittleEndian.h"
#include "platform/base/Gbk.h"

namespace {

// The word is read unsigned and converted to int, so a word of 0xFFFFFFFF comes back as -1; PutInt
// reverses this exactly.
int GetInt(const BYTE* in, size_t offset) {
    return static_cast<int>(ReadLe32(in + offset));
}

// Negative values go out in two's complement, e.g. -1 as the bytes FF FF FF FF.
void PutInt(BYTE* out, size_t offset, int value) {
    WriteLe32(out + offset, static_cast<DWORD>(value));
}

// A text read within its field: up to the first zero, at most size - 1 bytes,
// never ending inside a two-byte character.
std::string GetText(const BYTE* in, size_t offset, size_t size) {
    const char* field = reinterpret_cast<const char*>(in + offset);
    size_t length = 0;
    // The scan stops at size even without a zero, so a field filled to its end is never read past.
    while (length < size && field[length] != '\0')
        ++length;
    const std::string_view text(field, length);
    // A field filled to all size bytes with no zero is cut to at most size - 1 bytes, e.g. 15 of a
    // 16-byte nickname, or fewer when that would split a two-byte character.
    return std::string(text.substr(0, platform::GbkCutLength(text, size - 1)));
}

// Writes a text into its field, cut on a character boundary and terminated.
// The field is left as it was when it already holds this text, so that the
// bytes behind the terminator survive a round trip; otherwise it is zero
// padded.
void PutText(BYTE* out, size_t offset, size_t size, const std::string& text) {
    // The comparison sees the field as the caller left it: Encode's copy of raw, or zeros for
    // records cleared first, where an empty text matches and the field stays all zero.
    if (GetText(out, offset, size) == text)
        return;
    // Zeroing the whole field first clears any bytes a longer earlier text left behind the new
    // terminator.
    std::memset(out + offset, 0, size);
    platform::GbkCopyTerminated(reinterpret_cast<char*>(out + offset), size, text);
}

} // namespace

// UserRecord --------------------------------------------------------------

namespace {
// Offsets of the user record.
constexpr size_t kUserId = 0, kUserFlags = 4, kUserWord2 = 8, kUserName = 20, kUserNameSize = 32,
                 kUserNick = 52, kUserNickSize = 16, kUserWord5 = 68, kUserPortrait = 72, kUserWord8 = 76,
                 kUserSilver = 80, kUserLevel = 84, kUserLevelText = 88, kUserLevelTextSize = 16,
                 kUserScore = 104, kUserHours = 108, kUserDisconnects = 112, kUserNetSpeed = 116,
                 kUserWins = 120, kUserLosses = 124, kUserDraws = 128, kUserWord28 = 132,
                 kUserMinutes = 136, kUserTable = 140, kUserChair = 144, kUserLookOn = 148,
                 kUserFriend = 160, kUserUnwelcome = 164, kUserKnown = 168, kUserWatched = 192,
                 kUserWatchedSize = 128;
} // namespace

// The memcpy must come first: it fills the gaps between named fields (e.g. bytes 12-19, 152-159
// and 172-191) from raw. The puts then overwrite each named field, so putting the copy last would
// undo every change.
void UserRecord::Encode(BYTE* out) const {
    std::memcpy(out, raw, kSize);
    PutInt(out, kUserId, userId);
    PutInt(out, kUserFlags, flags);
    PutInt(out, kUserWord2, word2);
    PutText(out, kUserName, kUserNameSize, userName);
    PutText(out, kUserNick, kUserNickSize, nickname);
    PutInt(out, kUserWord5, word5);
    PutInt(out, kUserPortrait, portrait);
    PutInt(out, kUserWord8, word8);
    PutInt(out, kUserSilver, silver);
    PutInt(out, kUserLevel, level);
    PutText(out, kUserLevelText, kUserLevelTextSize, levelText);
    PutInt(out, kUserScore, score);
    PutInt(out, kUserHours, experienceHours);
    PutInt(out, kUserDisconnects, disconnects);
    PutInt(out, kUserNetSpeed, netSpeed);
    PutInt(out, kUserWins, wins);
    PutInt(out, kUserLosses, losses);
    PutInt(out, kUserDraws, draws);
    PutInt(out, kUserWord28, word28);
    PutInt(out, kUserMinutes, playMinutes);
    PutInt(out, kUserTable, tableNo);
    PutInt(out, kUserChair, chair);
    PutInt(out, kUserLookOn, lookOn);
    PutInt(out, kUserFriend, friendFlag);
    PutInt(out, kUserUnwelcome, unwelcomeFlag);
    PutInt(out, kUserKnown, knownFlag);
    PutText(out, kUserWatched, kUserWatchedSize, watchedName);
}

// All 320 bytes go into raw before the fields are read, so in must hold a full record.
UserRecord UserRecord::Decode(const BYTE* in) {
    UserRecord r;
    std::memcpy(r.raw, in, kSize);
    r.userId = GetInt(in, kUserId);
    r.flags = GetInt(in, kUserFlags);
    r.word2 = GetInt(in, kUserWord2);
    r.userName = GetText(in, kUserName, kUserNameSize);
    r.nickname = GetText(in, kUserNick, kUserNickSize);
    r.word5 = GetInt(in, kUserWord5);
    r.portrait = GetInt(in, kUserPortrait);
    r.word8 = GetInt(in, kUserWord8);
    r.silver = GetInt(in, kUserSilver);
    r.level = GetInt(in, kUserLevel);
    r.levelText = GetText(in, kUserLevelText, kUserLevelTextSize);
    r.score = GetInt(in, kUserScore);
    r.experienceHours = GetInt(in, kUserHours);
    r.disconnects = GetInt(in, kUserDisconnects);
    r.netSpeed = GetInt(in, kUserNetSpeed);
    r.wins = GetInt(in, kUserWins);
    r.losses = GetInt(in, kUserLosses);
    r.draws = GetInt(in, kUserDraws);
    r.word28 = GetInt(in, kUserWord28);
    r.playMinutes = GetInt(in, kUserMinutes);
    r.tableNo = GetInt(in, kUserTable);
    r.chair = GetInt(in, kUserChair);
    r.lookOn = GetInt(in, kUserLookOn);
    r.friendFlag = GetInt(in, kUserFriend);
    r.unwelcomeFlag = GetInt(in, kUserUnwelcome);
    r.knownFlag = GetInt(in, kUserKnown);
    r.watchedName = GetText(in, kUserWatched, kUserWatchedSize);
    return r;
}

// SeatEntry ---------------------------------------------------------------

namespace {
// Word numbers of the seat entry.
constexpr size_t Word(int n) {
    // Word n starts at byte 4n, e.g. Word(9) = 36 for the user name, whose 32 bytes end at 68 =
    // Word(17), where the 16-byte nickname runs to Word(21) = 84.
    return static_cast<size_t>(n) * 4;
}
constexpr size_t kSeatNameSize = 32, kSeatNickSize = 16;
} // namespace

// Words 30-33 of the 34 are not named and come from raw, which is still zero for an entry filled
// by BuildSeatEntry into a fresh SeatEntry.
void SeatEntry::Encode(BYTE* out) const {
    std::memcpy(out, raw, kSize);
    PutInt(out, Word(0), userId);
    PutInt(out, Word(1), flags);
    PutInt(out, Word(2), word2);
    PutInt(out, Word(3), tableNo);
    PutInt(out, Word(4), chair);
    PutInt(out, Word(5), word5);
    PutInt(out, Word(6), portrait);
    PutInt(out, Word(7), netSpeed);
    PutInt(out, Word(8), word8);
    PutText(out, Word(9), kSeatNameSize, userName);
    PutText(out, Word(17), kSeatNickSize, nickname);
    PutInt(out, Word(21), silver);
    PutInt(out, Word(22), level);
    PutInt(out, Word(23), score);
    PutInt(out, Word(24), disconnects);
    PutInt(out, Word(25), wins);
    PutInt(out, Word(26), losses);
    PutInt(out, Word(27), draws);
    PutInt(out, Word(28), word28);
    PutInt(out, Word(29), playMinutes);
}

SeatEntry SeatEntry::Decode(const BYTE* in) {
    SeatEntry e;
    std::memcpy(e.raw, in, kSize);
    e.userId = GetInt(in, Word(0));
    e.flags = GetInt(in, Word(1));
    e.word2 = GetInt(in, Word(2));
    e.tableNo = GetInt(in, Word(3));
    e.chair = GetInt(in, Word(4));
    e.word5 = GetInt(in, Word(5));
    e.portrait = GetInt(in, Word(6));
    e.netSpeed = GetInt(in, Word(7));
    e.word8 = GetInt(in, Word(8));
    e.userName = GetText(in, Word(9), kSeatNameSize);
    e.nickname = GetText(in, Word(17), kSeatNickSize);
    e.silver = GetInt(in, Word(21));
    e.level = GetInt(in, Word(22));
    e.score = GetInt(in, Word(23));
    e.disconnects = GetInt(in, Word(24));
    e.wins = GetInt(in, Word(25));
    e.losses = GetInt(in, Word(26));
    e.draws = GetInt(in, Word(27));
    e.word28 = GetInt(in, Word(28));
    e.playMinutes = GetInt(in, Word(29));
    return e;
}

namespace {

// The level text as its 16-byte field holds it.
std::string FitLevelText(const std::string& text) {
    // Cut to at most 15 bytes on a character boundary, the most GetText reads back from the
    // 16-byte field.
    return text.substr(0, platform::GbkCutLength(text, kUserLevelTextSize - 1));
}

} // namespace

// raw is not touched, so a later Encode of the record still writes the record's own unnamed bytes
// around these fields.
void CopySeatEntry(UserRecord& record, const SeatEntry& entry, const LevelNameLookup& levelName) {
    record.userId = entry.userId;
    record.flags = entry.flags;
    record.word2 = entry.word2;
    record.tableNo = entry.tableNo;
    record.chair = entry.chair;
    record.word5 = entry.word5;
    record.portrait = entry.portrait;
    record.netSpeed = entry.netSpeed;
    record.word8 = entry.word8;
    record.userName = entry.userName;
    record.nickname = entry.nickname;
    record.silver = entry.silver;
    record.level = entry.level;
    // Without a lookup the level text is cleared, not kept as the fields the entry does not carry
    // are.
    record.levelText = levelName ? FitLevelText(levelName(entry.level)) : std::string();
    record.score = entry.score;
    record.disconnects = entry.disconnects;
    record.wins = entry.wins;
    record.losses = entry.losses;
    record.draws = entry.draws;
    record.word28 = entry.word28;
    record.playMinutes = entry.playMinutes;
    // Integer division truncates: 150 minutes give 2 hours, 59 give 0.
    record.experienceHours = entry.playMinutes / 60;
}

// entry.raw is left as it was, so Encode of the entry writes words 30-33 from whatever the entry
// held before.
void BuildSeatEntry(SeatEntry& entry, const UserRecord& record) {
    entry.userId = record.userId;
    entry.flags = record.flags;
    entry.word2 = record.word2;
    entry.tableNo = record.tableNo;
    entry.chair = record.chair;
    entry.word5 = record.word5;
    entry.portrait = record.portrait;
    entry.netSpeed = record.netSpeed;
    entry.word8 = record.word8;
    entry.userName = record.userName;
    entry.nickname = record.nickname;
    entry.silver = record.silver;
    entry.level = record.level;
    entry.score = record.score;
    entry.disconnects = record.disconnects;
    entry.wins = record.wins;
    entry.losses = record.losses;
    entry.draws = record.draws;
    entry.word28 = record.word28;
    entry.playMinutes = record.playMinutes;
}

// RoomRecord and TableRecord ----------------------------------------------

namespace {
constexpr size_t kRoomId = 12, kRoomOptionBits = 16, kRoomTitle = 20, kRoomAdvert = 84, kRoomNoticeHost = 148,
                 kRoomLocation = 212, kRoomTextSize = 64, kRoomNoticePeriod = 280, kRoomOptions = 292,
                 kRoomEnterWord = 304, kRoomReserved = 308, kRoomLevelList = 320;
constexpr size_t kTableNo = 0, kTableSeats = 8, kTableLookers = 12;
} // namespace

// raw supplies the unnamed ranges, among them bytes 0-11, 276-279 and everything from 324 to 443.
void RoomRecord::Encode(BYTE* out) const {
    std::memcpy(out, raw, kSize);
    PutInt(out, kRoomId, roomId);
    PutInt(out, kRoomOptionBits, optionBits);
    PutText(out, kRoomTitle, kRoomTextSize, title);
    PutText(out, kRoomAdvert, kRoomTextSize, advertUrl);
    PutText(out, kRoomNoticeHost, kRoomTextSize, noticeHost);
    PutText(out, kRoomLocation, kRoomTextSize, location);
    PutInt(out, kRoomNoticePeriod, noticePeriod);
    PutInt(out, kRoomOptions, roomOptions);
    PutInt(out, kRoomEnterWord, enterWord);
    PutInt(out, kRoomReserved, reservedWord);
    PutInt(out, kRoomLevelList, levelListFlag);
}

RoomRecord RoomRecord::Decode(const BYTE* in) {
    RoomRecord r;
    std::memcpy(r.raw, in, kSize);
    r.roomId = GetInt(in, kRoomId);
    r.optionBits = GetInt(in, kRoomOptionBits);
    r.title = GetText(in, kRoomTitle, kRoomTextSize);
    r.advertUrl = GetText(in, kRoomAdvert, kRoomTextSize);
    r.noticeHost = GetText(in, kRoomNoticeHost, kRoomTextSize);
    r.location = GetText(in, kRoomLocation, kRoomTextSize);
    r.noticePeriod = GetInt(in, kRoomNoticePeriod);
    r.roomOptions = GetInt(in, kRoomOptions);
    r.enterWord = GetInt(in, kRoomEnterWord);
    r.reservedWord = GetInt(in, kRoomReserved);
    r.levelListFlag = GetInt(in, kRoomLevelList);
    return r;
}

// Only words 0, 2 and 3 are named; word 1 and bytes 16-175 come from raw.
void TableRecord::Encode(BYTE* out) const {
    std::memcpy(out, raw, kSize);
    PutInt(out, kTableNo, tableNo);
    PutInt(out, kTableSeats, seatCount);
    PutInt(out, kTableLookers, lookerCount);
}

TableRecord TableRecord::Decode(const BYTE* in) {
    TableRecord t;
    std::memcpy(t.raw, in, kSize);
    t.tableNo = GetInt(in, kTableNo);
    t.seatCount = GetInt(in, kTableSeats);
    t.lookerCount = GetInt(in, kTableLookers);
    return t;
}

// Records the client writes -----------------------------------------------

void ExitReport::Encode(BYTE* out) const {
    // Nothing is kept from a decode, so the buffer is zeroed and bytes 36-187 are always sent as
    // zero.
    std::memset(out, 0, kSize);
    // mainWnd is a DWORD written as is; the int fields go through PutInt's two's-complement
    // conversion.
    WriteLe32(out + 0, mainWnd);
    PutInt(out, 4, userId);
    PutInt(out, 8, tableNo);
    PutInt(out, 12, chair);
    PutInt(out, 16, newerMajor);
    PutInt(out, 20, lookOn);
    PutInt(out, 24, disconnectedInGame);
    PutInt(out, 28, gameId);
    PutInt(out, 32, newerMinor);
}

// Only the nine named words are read; the rest of the 188 bytes is ignored.
ExitReport ExitReport::Decode(const BYTE* in) {
    ExitReport r;
    r.mainWnd = ReadLe32(in + 0);
    r.userId = GetInt(in, 4);
    r.tableNo = GetInt(in, 8);
    r.chair = GetInt(in, 12);
    r.newerMajor = GetInt(in, 16);
    r.lookOn = GetInt(in, 20);
    r.disconnectedInGame = GetInt(in, 24);
    r.gameId = GetInt(in, 28);
    r.newerMinor = GetInt(in, 32);
    return r;
}

namespace {
// The URL field runs from byte 20 to 275, and Encode leaves bytes 276-531 zero.
constexpr size_t kUrlOffset = 20;
} // namespace

void OpenUrlRecord::Encode(BYTE* out) const {
    std::memset(out, 0, kSize);
    WriteLe32(out + 0, mainWnd);
    PutInt(out, 4, userId);
    PutInt(out, 8, gameId);
    PutInt(out, 12, roomId);
    PutInt(out, 16, flag);
    // A url longer than 255 bytes is cut on a character boundary to fit the 256-byte field.
    PutText(out, kUrlOffset, kUrlField, url);
}

OpenUrlRecord OpenUrlRecord::Decode(const BYTE* in) {
    OpenUrlRecord r;
    r.mainWnd = ReadLe32(in + 0);
    r.userId = GetInt(in, 4);
    r.gameId = GetInt(in, 8);
    r.roomId = GetInt(in, 12);
    r.flag = GetInt(in, 16);
    r.url = GetText(in, kUrlOffset, kUrlField);
    return r;
}

namespace {
// The signature spans bytes 8-263 in both query and reply; the reply's token follows at 268,
// leaving bytes 264-267 unnamed.
constexpr size_t kSignatureOffset = 8, kSignatureSize = 256, kReplyToken = 268;
} // namespace

void SignQuery::Encode(BYTE* out) const {
    // Zeroing covers bytes 264-279, which no field of the query names.
    std::memset(out, 0, kSize);
    PutInt(out, 0, userId);
    WriteLe32(out + 4, eventId);
    PutText(out, kSignatureOffset, kSignatureSize, signature);
}

SignQuery SignQuery::Decode(const BYTE* in) {
    SignQuery q;
    q.userId = GetInt(in, 0);
    q.eventId = ReadLe32(in + 4);
    q.signature = GetText(in, kSignatureOffset, kSignatureSize);
    return q;
}

// Unlike the query, the reply keeps raw, so bytes 264-267 keep the hall's values across a round
// trip.
void SignReply::Encode(BYTE* out) const {
    std::memcpy(out, raw, kSize);
    PutInt(out, 0, userId);
    PutText(out, kSignatureOffset, kSignatureSize, signature);
    WriteLe32(out + kReplyToken, queryToken);
}

SignReply SignReply::Decode(const BYTE* in) {
    SignReply r;
    std::memcpy(r.raw, in, kSize);
    r.userId = GetInt(in, 0);
    r.signature = GetText(in, kSignatureOffset, kSignatureSize);
    r.queryToken = ReadLe32(in + kReplyToken);
    return r;
}

// All four words of the 16-byte record are named, so every byte is written without zeroing or a
// raw copy.
void PlayerLeftRecord::Encode(BYTE* out) const {
    WriteLe32(out + 0, hallWnd);
    PutInt(out, 4, userId);
    PutInt(out, 8, tableNo);
    PutInt(out, 12, chair);
}

PlayerLeftRecord PlayerLeftRecord::Decode(const BYTE* in) {
    PlayerLeftRecord r;
    r.hallWnd = ReadLe32(in + 0);
    r.userId = GetInt(in, 4);
    r.tableNo = GetInt(in, 8);
    r.chair = GetInt(in, 12);
    return r;
}
