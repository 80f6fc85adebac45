#include "client/HallCmdLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/VxlUtil.h"
#include "platform/base/Gbk.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Where the field string begins. The hall's line is the field string alone;
// a client that starts itself again puts its own path in front (quoted when
// it holds blanks, or not). The field string is the word, blanks inside
// quotes not counting as separators, that holds the first "|".
const char* FieldStringStart(const char* line) {
    const char* wordStart = line;
    bool quoted = false;
    for (const char* p = line; *p; ++p) {
        if (*p == '"')
            quoted = !quoted;
        else if (*p == '|')
            return wordStart;
        else if (!quoted && IsBlank(*p))
            wordStart = p + 1;
    }
    return line; // no field separator at all: the line is refused anyway
}

// The field string without its surrounding quotes, as a writable text.
std::vector<char> UnquotedFields(const char* commandLine) {
    std::string text = FieldStringStart(commandLine ? commandLine : "");
    if (!text.empty() && text.front() == '"') {
        text.erase(0, 1);
        if (!text.empty() && text.back() == '"')
            text.pop_back();
    }
    return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

// A text field of the relaunch line: separators and quotes would change the
// fields that the line reads back to, and so would a lead byte without its
// second byte, which would take the separator after it as its own. A
// two-byte character stays whole, also one whose second byte is a "|".
std::string FieldText(const char* text, size_t size) {
    std::string field(text, strnlen(text, size - 1));
    for (size_t at = 0; at < field.size(); ++at) {
        const auto c = static_cast<unsigned char>(field[at]);
        if (platform::IsGbkLeadByte(c) && at + 1 < field.size() &&
            platform::IsGbkTrailByte(static_cast<unsigned char>(field[at + 1])))
            ++at;
        else if (c == '|' || c == '"' || platform::IsGbkLeadByte(c))
            field[at] = ' ';
    }
    return field;
}

} // namespace

int ParseHallCommandLine(const char* commandLine, int defaultPort, HallCmdLine& out) {
    std::vector<char> text = UnquotedFields(commandLine);
    char* fields[HALL_CMDLINE_MAX_FIELDS] = {};
    char* rest = nullptr;
    const int count = SplitFields(text.data(), fields, HALL_CMDLINE_MAX_FIELDS, &rest);
    if (count < HALL_CMDLINE_MIN_FIELDS)
        return count;

    out.gameId = std::atoi(fields[0]);
    CopyText(out.serverHost, fields[1], sizeof out.serverHost);
    out.roomId = std::atoi(fields[2]);
    out.hallWnd = HwndFromId(static_cast<DWORD>(std::atoi(fields[3])));
    out.field4 = std::atoi(fields[4]);
    out.userId = std::atoi(fields[5]);
    out.tableNo = std::atoi(fields[6]);
    out.chairNo = std::atoi(fields[7]);
    out.lookOn = std::atoi(fields[8]);
    if (count > 9)
        out.autoStart = std::atoi(fields[9]);
    if (count > 10)
        CopyText(out.title, fields[10], sizeof out.title);
    if (count > 11)
        out.port = std::atoi(fields[11]);
    if (count > 12) {
        out.optionBits = std::atoi(fields[12]);
        out.hasOptionBits = true;
    }
    if (count > 13) {
        out.roomOptions = std::atoi(fields[13]);
        out.hasRoomOptions = true;
    }
    if (count > 14) {
        out.roomWord14 = std::atoi(fields[14]);
        out.hasRoomWord14 = true;
    }
    if (out.port == 0)
        out.port = defaultPort;
    return count;
}

std::string BuildRelaunchCommandLine(const HallCmdLine& cmd, int optionBits, int roomOptions, int roomWord14) {
    const std::string host = FieldText(cmd.serverHost, sizeof cmd.serverHost);
    const std::string title = FieldText(cmd.title, sizeof cmd.title);
    // 13 numbers of at most 11 characters, two texts of at most 127, 14
    // separators and 2 quotes.
    char line[512] = {};
    std::snprintf(line, sizeof line, "\"%d|%s|%d|%d|%d|%d|%d|%d|%d|%d|%s|%d|%d|%d|%d\"", cmd.gameId, host.c_str(),
                  cmd.roomId, static_cast<int>(HwndToId(cmd.hallWnd)), cmd.field4, cmd.userId, cmd.tableNo,
                  cmd.chairNo, 0, 1, title.c_str(), cmd.port, optionBits, roomOptions, roomWord14);
    return line;
}
