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

    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (length < 0)
        return;
    // vsnprintf cuts at a byte; do not leave half a GBK character at the end.
    size_t kept = platform::GbkCutLength(
        std::string_view(message, std::min<size_t>(length, kMessageSize - 1)), kMessageSize - 1);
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
