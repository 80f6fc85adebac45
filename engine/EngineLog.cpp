#include "engine/EngineLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/EngineUtil.h"
#include "platform/base/File.h"
#include "platform/base/Gbk.h"
#include "platform/base/Time.h"

namespace {

constexpr size_t kMessageSize = 1024;

} // namespace

void WriteLog(const char* format, ...) {
    if (format == nullptr)
        return;

    // One byte beyond the kept length is formatted too, so that a two-byte
    // character cut in half by the limit is seen whole and dropped.
    char message[kMessageSize + 1];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (length < 0)
        return;
    size_t formatted = std::min<size_t>(static_cast<size_t>(length), kMessageSize);
    size_t kept = platform::GbkCutLength(std::string_view(message, formatted), kMessageSize - 1);
    message[kept] = '\0';

    SYSTEMTIME now;
    GetLocalTime(&now);

    char fileName[64];
    snprintf(fileName, sizeof fileName, "Game%d%02d%02d.log", now.wYear, now.wMonth, now.wDay);
    std::string path = std::string(GetModuleFolder()) + fileName;

    char line[kMessageSize + 64];
    int lineLength = snprintf(line, sizeof line, "%02d/%02d/%02d     %02d:%02d:%02d      %s\r\n", now.wYear,
                              now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, message);
    if (lineLength < 0)
        return;

    FILE* file = platform::OpenFile(path.c_str(), "a+");
    if (file == nullptr)
        return;
    // A buffer larger than any line: the line reaches the file in one write at
    // fclose, so a line of the network library's log cannot land inside it.
    setvbuf(file, nullptr, _IOFBF, 2 * sizeof line);
    fwrite(line, 1, static_cast<size_t>(lineLength), file);
    fclose(file);
}
