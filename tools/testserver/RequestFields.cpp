/*
 * Turns a request's payload into a space-separated name=value log line, with the layout chosen by
 * request code. Words are shown as signed decimals and texts are quoted through ServerLog::Quote.
 * Payload reads give 0 or an empty text past the end, so a short or empty payload still shows
 * every field of its layout, with zeros. Codes with no layout fall back to their first words.
 */
#include "tools/testserver/RequestFields.h"

#include <cstdio>

#include "tools/testserver/Payload.h"
#include "tools/testserver/PlatformCodes.h"
#include "tools/testserver/ServerLog.h"

namespace {

struct Field {
    const char* name;
    size_t offset;
    size_t textSize; // 0: a word; else a text of at most this many bytes
};

// The fields at their offsets from base.
std::string Describe(const std::string& data, std::initializer_list<Field> fields, size_t base = 0) {
    // Fields are joined by single spaces in list order. Each offset is taken relative to base, so
    // the seat entry can use offsets that start at zero.
    std::string line;
    for (const Field& field : fields) {
        if (!line.empty())
            line += ' ';
        line += field.name;
        line += '=';
        // A text field stops at its zero or after textSize bytes, whichever comes first.
        if (field.textSize == 0)
            line += std::to_string(payload::Word(data, base + field.offset));
        else
            line += ServerLog::Quote(payload::Text(data, base + field.offset, field.textSize));
    }
    return line;
}

// The enter request: part 1, the size of what follows it, and the seat entry
// when the payload holds one.
std::string EnterFields(const std::string& data) {
    // seat= is the count of bytes after part 1: a 244-byte payload gives seat=136, and one of 108
    // bytes or fewer gives seat=0.
    std::string line =
        Describe(data, {{"user", 0, 0},
                        {"flags", 4, 0},
                        {"game", 8, 0},
                        {"room", 12, 0},
                        {"table", 16, 0},
                        {"chair", 20, 0},
                        {"machine", 24, 32},
                        {"lookon", 56, 0},
                        {"quick", 72, 0},
                        {"enterword", 88, 0}}) +
        " seat=" + std::to_string(data.size() > kEnterPart1Size ? data.size() - kEnterPart1Size : 0);
    // The seat fields are added only when the whole 136-byte entry is present, that is, when the
    // payload has at least 244 bytes.
    if (data.size() < kEnterPart1Size + kSeatEntrySize)
        return line;
    return line + ' ' +
           Describe(data, {{"seat.user", 0, 0},      {"seat.flags", 4, 0},    {"seat.word2", 8, 0},
                           {"seat.table", 12, 0},    {"seat.chair", 16, 0},   {"seat.word5", 20, 0},
                           {"seat.portrait", 24, 0}, {"seat.speed", 28, 0},   {"seat.word8", 32, 0},
                           {"seat.name", 36, 32},    {"seat.nick", 68, 16},   {"seat.silver", 84, 0},
                           {"seat.level", 88, 0},    {"seat.score", 92, 0},   {"seat.breaks", 96, 0},
                           {"seat.wins", 100, 0},    {"seat.losses", 104, 0}, {"seat.draws", 108, 0},
                           {"seat.word28", 112, 0},  {"seat.minutes", 116, 0}},
                    kEnterPart1Size);
}

std::string Header(const std::string& data) {
    return Describe(data, {{"user", 0, 0}, {"room", 4, 0}, {"table", 8, 0}, {"chair", 12, 0}});
}

std::string FirstWords(const std::string& data) {
    std::string line = "words=";
    // Shows at most 8 whole words from the start and leaves out a trailing partial word, so a
    // 10-byte payload gives two words and an empty one gives just "words=".
    for (size_t offset = 0; offset + 4 <= data.size() && offset < 32; offset += 4) {
        if (offset > 0)
            line += ',';
        line += std::to_string(payload::Word(data, offset));
    }
    return line;
}

} // namespace

std::string DescribeRequestFields(DWORD code, const std::string& data) {
    switch (code) {
    case kReqVersion:
        return std::string();
    case kReqEnter:
        return EnterFields(data);
    case kReqChat:
    case kReqChatQuiet:
        // Header words 0 to 12, then the machine text (32 bytes at 16) and the chat text (80 bytes
        // at 48), matching the layout of notify::Chat.
        return Header(data) + ' ' + Describe(data, {{"machine", 16, 32}, {"text", 48, 80}});
    case kReqCall:
        return Header(data) + ' ' + Describe(data, {{"called", 16, 0}, {"calledchair", 20, 0}});
    case kReqLeave:
    case kReqAskLeave:
        // Leave and ask-leave share one layout: the header, four more words and a 32-byte machine
        // text at offset 32.
        return Describe(data, {{"user", 0, 0},
                               {"room", 4, 0},
                               {"table", 8, 0},
                               {"chair", 12, 0},
                               {"other", 16, 0},
                               {"owntable", 20, 0},
                               {"ownchair", 24, 0},
                               {"own", 28, 0},
                               {"machine", 32, 32}});
    case kReqRequest201180:
        return Header(data) + ' ' + Describe(data, {{"value", 16, 0}});
    case kReqReplyTimes:
        return Describe(data, {{"user", 0, 0}, {"mean", 4, 0}, {"max", 8, 0}});
    case kReqSafeBoxQuery:
    case kReqProtectChallenge:
        return Describe(data, {{"user", 0, 0}, {"game", 4, 0}, {"machine", 12, 32}});
    case kReqTakeSilver:
    case kReqDepositSilver:
        // Take and deposit share the layout that the safe-box handler reads: amount at 20, answer
        // at 24 and carried silver at 80.
        return Describe(data, {{"user", 0, 0},
                               {"game", 4, 0},
                               {"room", 8, 0},
                               {"table", 12, 0},
                               {"chair", 16, 0},
                               {"amount", 20, 0},
                               {"answer", 24, 0},
                               {"machine", 48, 32},
                               {"silver", 80, 0}});
    case kReqExitRequest:
        return Header(data) + ' ' + Describe(data, {{"reason", 16, 64}});
    case kReqExitReply:
        return Header(data) + ' ' + Describe(data, {{"asker", 16, 0}, {"agree", 20, 0}});
    case kReqStateQuery:
    case kReqResync:
    case kReqStartNotice:
    case kReqSilverLimits:
    case kReqChangeTable:
    case kReqRequest201302:
        return Header(data);
    default:
        return FirstWords(data);
    }
}
