// The hall's command line on arbitrary bytes: the texts stay terminated in
// their fields, the count stays within its maximum, a refused line changes
// nothing, and an accepted one rebuilds to a relaunch line that reads back to
// the same fields.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/HallCmdLine.h"
#include "platform/base/Gbk.h"

namespace {

void Check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        fprintf(stderr, "check failed on line %d\n", line);
        __builtin_trap();
    }
}

bool SameFields(const HallCmdLine& a, const HallCmdLine& b) {
    return a.gameId == b.gameId && std::strcmp(a.serverHost, b.serverHost) == 0 && a.roomId == b.roomId &&
           a.hallWnd == b.hallWnd && a.field4 == b.field4 && a.userId == b.userId && a.tableNo == b.tableNo &&
           a.chairNo == b.chairNo && a.port == b.port && std::strcmp(a.title, b.title) == 0;
}

// A text field that the relaunch line writes otherwise: it holds a separator
// or quote byte, or a lead byte without its second byte.
bool HasSeparatorOrQuote(const char* text) {
    if (std::strpbrk(text, "|\"") != nullptr)
        return true;
    for (const char* p = text; *p; ++p) {
        if (!platform::IsGbkLeadByte(static_cast<unsigned char>(*p)))
            continue;
        if (!platform::IsGbkTrailByte(static_cast<unsigned char>(p[1])))
            return true;
        ++p;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    HallCmdLine cmd;
    const HallCmdLine before = cmd;
    const int count = ParseHallCommandLine(line.c_str(), 31103, cmd);
    Check(count >= 0 && count <= HALL_CMDLINE_MAX_FIELDS);
    Check(std::memchr(cmd.serverHost, 0, sizeof cmd.serverHost) != nullptr);
    Check(std::memchr(cmd.title, 0, sizeof cmd.title) != nullptr);
    if (count < HALL_CMDLINE_MIN_FIELDS) {
        Check(SameFields(cmd, before));
        return 0;
    }
    Check(cmd.port != 0);

    const std::string relaunch = BuildRelaunchCommandLine(cmd, cmd.optionBits, cmd.roomOptions, cmd.roomWord14);
    HallCmdLine back;
    Check(ParseHallCommandLine(("/opt/qorv/qorv " + relaunch).c_str(), 31103, back) == 15);
    Check(back.lookOn == 0 && back.autoStart == 1);
    if (!HasSeparatorOrQuote(cmd.serverHost) && !HasSeparatorOrQuote(cmd.title))
        Check(SameFields(cmd, back));
    Check(BuildRelaunchCommandLine(back, back.optionBits, back.roomOptions, back.roomWord14) == relaunch);
    return 0;
}
