// The hall records at their byte offsets: numbers, texts within their fields,
// unnamed bytes kept through a round trip, and the seat entry's copies.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/HallRecords.h"
#include "net/LittleEndian.h"

namespace {

// A record's bytes with every byte set to a pattern, so that unnamed bytes
// show when a round trip loses them.
std::vector<BYTE> Patterned(size_t size) {
    // Byte i holds the low byte of i * 7 + 3, so byte 0 is 3, byte 1 is 10 and byte 37 is 6.
    // Neighbouring bytes differ, and few bytes are zero, so a field read from a shifted offset or
    // a byte dropped on encoding shows up.
    std::vector<BYTE> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>(i * 7 + 3);
    return bytes;
}

// The whole field is cleared before the copy, and the text's own terminator is not copied, so the
// zero after the text comes from the clear. An empty text leaves the field all zero. The caller
// keeps the text no longer than the field.
void PutText(std::vector<BYTE>& bytes, size_t offset, size_t size, const std::string& text) {
    std::memset(bytes.data() + offset, 0, size);
    std::memcpy(bytes.data() + offset, text.data(), text.size());
}

// The vector starts zeroed, so any byte that Encode does not write stays zero and differs from the
// patterned input in the round-trip checks.
template <typename Record>
std::vector<BYTE> Encoded(const Record& record) {
    std::vector<BYTE> bytes(Record::kSize);
    record.Encode(bytes.data());
    return bytes;
}

// One numeric field: its offset and how the decoded record shows it.
template <typename Record>
struct IntField {
    // Byte offset of the field's 32-bit little-endian value from the start of the record.
    size_t offset;
    // Pointer to member, read with .* on the decoded record.
    int Record::*member;
};

// Writes 1000, 1001, ... in list order over a patterned buffer, so each field has its own value.
// For UserRecord the third entry, at offset 8, must decode as 1002. A field read from the wrong
// offset shows another field's number or pattern bytes, and the failure names the offset.
template <typename Record>
void ExpectIntFields(const std::vector<IntField<Record>>& fields) {
    std::vector<BYTE> bytes = Patterned(Record::kSize);
    for (size_t i = 0; i < fields.size(); ++i)
        WriteLe32(bytes.data() + fields[i].offset, static_cast<DWORD>(1000 + i));
    const Record record = Record::Decode(bytes.data());
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(record.*fields[i].member, static_cast<int>(1000 + i)) << "offset " << fields[i].offset;
}

TEST(HallRecords, UserRecordFieldsAtTheirOffsetsAndAnExactRoundTrip) {
    using R = UserRecord;
    ExpectIntFields<R>({{0, &R::userId},      {4, &R::flags},         {8, &R::word2},
                        {68, &R::word5},      {72, &R::portrait},     {76, &R::word8},
                        {80, &R::silver},     {84, &R::level},        {104, &R::score},
                        {108, &R::experienceHours}, {112, &R::disconnects}, {116, &R::netSpeed},
                        {120, &R::wins},      {124, &R::losses},      {128, &R::draws},
                        {132, &R::word28},    {136, &R::playMinutes}, {140, &R::tableNo},
                        {144, &R::chair},     {148, &R::lookOn},      {160, &R::friendFlag},
                        {164, &R::unwelcomeFlag}, {168, &R::knownFlag}});

    // Texts sit at 20, 52, 88 and 192, in fields of 32, 16, 16 and 128 bytes. Bytes covered by no
    // listed field, such as 12-19, 152-159 and 172-191, keep their pattern and must come back
    // unchanged.
    std::vector<BYTE> bytes = Patterned(R::kSize);
    PutText(bytes, 20, 32, "张三");
    PutText(bytes, 52, 16, "");
    PutText(bytes, 88, 16, "高手");
    PutText(bytes, 192, 128, "李四");
    // Bytes behind a terminator are kept as they came.
    bytes[20 + 10] = 0x55;
    // The last check needs Encode to give back each field byte for byte: the zeros after every
    // text and the 0x55 placed behind the user name's terminator.
    const R record = R::Decode(bytes.data());
    EXPECT_EQ(record.userName, "张三");
    EXPECT_EQ(record.nickname, "");
    EXPECT_EQ(record.levelText, "高手");
    EXPECT_EQ(record.watchedName, "李四");
    EXPECT_EQ(Encoded(record), bytes);
}

TEST(HallRecords, TextsStayInsideTheirFieldsAndAreCutOnCharacters) {
    std::vector<BYTE> bytes(UserRecord::kSize, 0);
    // A name field of 16 two-byte characters and no terminator: read within
    // the field, 15 characters, and the nickname behind it is not run into.
    std::string wide;
    // Each "中" is taken as two bytes here, so 16 of them fill the 32-byte name field exactly.
    for (int i = 0; i < 16; ++i)
        wide += "中";
    std::memcpy(bytes.data() + 20, wide.data(), 32);
    PutText(bytes, 52, 16, "nick");
    UserRecord record = UserRecord::Decode(bytes.data());
    // The decoder leaves room for a terminator, so it reads at most 31 bytes. Rounded down to
    // whole two-byte characters that is 30 bytes, and the byte at 52 is not reached.
    EXPECT_EQ(record.userName, wide.substr(0, 30));
    EXPECT_EQ(record.nickname, "nick");

    // Writing: a long text is cut on a character boundary and terminated; a
    // changed text leaves no stale bytes behind it.
    record.nickname = "a" + wide; // 33 bytes: 1 + 7 characters fit in 15
    record.userName = "ab";
    const std::vector<BYTE> out = Encoded(record);
    // wide.substr(0, 14) is 7 characters, so the expected text is 15 bytes. Byte 67, the nickname
    // field's last byte, must then be the terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data() + 52)), "a" + wide.substr(0, 14));
    EXPECT_EQ(out[52 + 15], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data() + 20)), "ab");
    // The user name held 30 bytes before. After "ab", byte 22 is the terminator, and bytes 23
    // through 51 must be zero rather than left over from the wide text.
    for (size_t i = 22; i < 52; ++i)
        EXPECT_EQ(out[i], 0) << i;
}

TEST(HallRecords, SeatEntryWordsAndTheCopiesToAndFromTheUserRecord) {
    using E = SeatEntry;
    ExpectIntFields<E>({{0, &E::userId},   {4, &E::flags},     {8, &E::word2},       {12, &E::tableNo},
                        {16, &E::chair},   {20, &E::word5},    {24, &E::portrait},   {28, &E::netSpeed},
                        {32, &E::word8},   {84, &E::silver},   {88, &E::level},      {92, &E::score},
                        {96, &E::disconnects}, {100, &E::wins}, {104, &E::losses},   {108, &E::draws},
                        {112, &E::word28}, {116, &E::playMinutes}});
    // The entry's texts are the name at 36 (32 bytes, up to 68) and the nickname at 68 (16 bytes,
    // up to 84), which is where silver starts.
    std::vector<BYTE> bytes = Patterned(E::kSize);
    PutText(bytes, 36, 32, "王五");
    PutText(bytes, 68, 16, "小王");
    const E entry = E::Decode(bytes.data());
    EXPECT_EQ(entry.userName, "王五");
    EXPECT_EQ(entry.nickname, "小王");
    EXPECT_EQ(Encoded(entry), bytes);

    UserRecord record;
    record.friendFlag = 1; // not carried by the entry: kept
    // The callback returns the expected text only for entry.level. Seeing "宗师" in levelText
    // therefore shows that CopySeatEntry passes the entry's level to it.
    CopySeatEntry(record, entry, [&](int level) { return std::string(level == entry.level ? "宗师" : "?"); });
    EXPECT_EQ(record.userId, entry.userId);
    EXPECT_EQ(record.word2, entry.word2);
    EXPECT_EQ(record.word5, entry.word5);
    EXPECT_EQ(record.word8, entry.word8);
    EXPECT_EQ(record.word28, entry.word28);
    EXPECT_EQ(record.tableNo, entry.tableNo);
    EXPECT_EQ(record.chair, entry.chair);
    EXPECT_EQ(record.netSpeed, entry.netSpeed);
    EXPECT_EQ(record.userName, "王五");
    EXPECT_EQ(record.nickname, "小王");
    EXPECT_EQ(record.levelText, "宗师");
    EXPECT_EQ(record.playMinutes, entry.playMinutes);
    // Integer division by 60. The worked cases are in the next test.
    EXPECT_EQ(record.experienceHours, entry.playMinutes / 60);
    EXPECT_EQ(record.friendFlag, 1);

    SeatEntry back;
    BuildSeatEntry(back, record);
    // Words 30-33 are not carried; the rest comes back as it went.
    std::vector<BYTE> expected = bytes;
    // Word n sits at byte 4n, so words 30-33 are bytes 120 to 135. Every other byte must survive
    // the trip from entry to record and back.
    std::memset(expected.data() + 120, 0, 16);
    EXPECT_EQ(Encoded(back), expected);
}

TEST(HallRecords, PlayTimeInWholeHoursTruncates) {
    struct Case {
        int minutes;
        int hours;
    } cases[] = {{0, 0}, {59, 0}, {60, 1}, {119, 1}, {6000, 100}};
    for (const Case& c : cases) {
        SeatEntry entry;
        entry.playMinutes = c.minutes;
        UserRecord record;
        // No level callback is passed, as only the hours are checked.
        CopySeatEntry(record, entry, nullptr);
        EXPECT_EQ(record.experienceHours, c.hours) << c.minutes;
    }
}

TEST(HallRecords, RoomAndTableRecordsAtTheirOffsets) {
    using R = RoomRecord;
    ExpectIntFields<R>({{12, &R::roomId},
                        {16, &R::optionBits},
                        {280, &R::noticePeriod},
                        {292, &R::roomOptions},
                        {304, &R::enterWord},
                        {308, &R::reservedWord},
                        {320, &R::levelListFlag}});
    // Four 64-byte texts at 20, 84, 148 and 212 end at 276. Bytes 276-279 before noticePeriod, and
    // 0-11 before roomId, are covered by no listed field and must round-trip as patterned.
    std::vector<BYTE> bytes = Patterned(R::kSize);
    PutText(bytes, 20, 64, "新手房");
    PutText(bytes, 84, 64, "http://ad.example/");
    PutText(bytes, 148, 64, "notice.example");
    PutText(bytes, 212, 64, "一区");
    const R room = R::Decode(bytes.data());
    EXPECT_EQ(room.title, "新手房");
    EXPECT_EQ(room.advertUrl, "http://ad.example/");
    EXPECT_EQ(room.noticeHost, "notice.example");
    EXPECT_EQ(room.location, "一区");
    EXPECT_EQ(Encoded(room), bytes);

    using T = TableRecord;
    ExpectIntFields<T>({{0, &T::tableNo}, {8, &T::seatCount}, {12, &T::lookerCount}});
    // Only offsets 0, 8 and 12 are named for the table, so bytes 4-7 and those after 15 must come
    // back as the pattern left them.
    const std::vector<BYTE> table = Patterned(T::kSize);
    EXPECT_EQ(Encoded(T::Decode(table.data())), table);
}

TEST(HallRecords, RecordsTheClientWritesAreZeroWhereNothingIsNamed) {
    ExitReport report;
    report.mainWnd = 0x80000001u;
    report.userId = 5;
    report.tableNo = 6;
    report.chair = 7;
    report.newerMajor = 8;
    report.lookOn = 9;
    report.disconnectedInGame = 10;
    report.gameId = 11;
    report.newerMinor = 12;
    const std::vector<BYTE> exit = Encoded(report);
    // The nine words fill bytes 0-35 in assignment order, and word i holds 4 + i for i from 1. For
    // example, word 8 at byte 32 is newerMinor, 12.
    EXPECT_EQ(ReadLe32(exit.data()), 0x80000001u);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(ReadLe32(exit.data() + 4 * i), static_cast<DWORD>(4 + i)) << i;
    // ASSERT stops at the first non-zero byte, so a bad tail gives one failure, not hundreds.
    for (size_t i = 36; i < ExitReport::kSize; ++i)
        ASSERT_EQ(exit[i], 0) << i;
    EXPECT_EQ(Encoded(ExitReport::Decode(exit.data())), exit);

    OpenUrlRecord page;
    page.mainWnd = 3;
    page.userId = 4;
    page.gameId = 5;
    page.roomId = 6;
    page.flag = 1;
    page.url = std::string(300, 'x');
    const std::vector<BYTE> url = Encoded(page);
    // flag is the word at byte 16, just before the url text at 20.
    EXPECT_EQ(ReadLe32(url.data() + 16), 1u);
    // 300 characters are cut to 255, which fill bytes 20-274. The zero check that follows starts
    // at byte 275 for the terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(url.data() + 20)), std::string(255, 'x'));
    for (size_t i = 275; i < OpenUrlRecord::kSize; ++i)
        ASSERT_EQ(url[i], 0) << i;
    EXPECT_EQ(OpenUrlRecord::Decode(url.data()).url, std::string(255, 'x'));
}

TEST(HallRecords, SignReplyAndPlayerLeftRecord) {
    // userId is at 0, the 256-byte signature field at 8-263 and queryToken at 268. Bytes 4-7 and
    // 264-267 stay patterned and must round-trip.
    std::vector<BYTE> bytes = Patterned(SignReply::kSize);
    WriteLe32(bytes.data(), 42);
    PutText(bytes, 8, 256, "签名");
    WriteLe32(bytes.data() + 268, 0xfeedbeef);
    const SignReply reply = SignReply::Decode(bytes.data());
    EXPECT_EQ(reply.userId, 42);
    EXPECT_EQ(reply.signature, "签名");
    EXPECT_EQ(reply.queryToken, 0xfeedbeefu);
    EXPECT_EQ(Encoded(reply), bytes);

    // A signature field without a terminator yields at most 255 bytes, cut
    // on a character.
    std::memset(bytes.data() + 8, 'a', 1);
    // The loop runs for i = 9, 11, ..., 263, so the last pair covers bytes 263 and 264. Within the
    // field, byte 263 is a lone first byte of a pair.
    for (size_t i = 9; i < 264; i += 2) {
        bytes[i] = 0xd6;
        bytes[i + 1] = 0xd0;
    }
    const std::string signature = SignReply::Decode(bytes.data()).signature;
    // At most 255 bytes are read, covering 8-262: 'a' followed by 127 whole pairs. The lone byte
    // at 263 is not taken, so the text ends on 0xd0.
    EXPECT_EQ(signature.size(), 255u);
    EXPECT_EQ(static_cast<BYTE>(signature.back()), 0xd0);

    PlayerLeftRecord left;
    left.hallWnd = 77;
    left.userId = 1;
    left.tableNo = 2;
    left.chair = 3;
    std::vector<BYTE> leftBytes(PlayerLeftRecord::kSize);
    left.Encode(leftBytes.data());
    const PlayerLeftRecord back = PlayerLeftRecord::Decode(leftBytes.data());
    EXPECT_EQ(back.hallWnd, 77u);
    EXPECT_EQ(back.userId, 1);
    EXPECT_EQ(back.tableNo, 2);
    EXPECT_EQ(back.chair, 3);
    // chair is the fourth word, at byte 12, after hallWnd, userId and tableNo.
    EXPECT_EQ(ReadLe32(leftBytes.data() + 12), 3u);
}

} // namespace
