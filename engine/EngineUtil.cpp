/*
 * Helpers for the program folder, whole-file reads, the file-name parts of paths, bounded integer
 * conversion and parsing, and error reporting. Extensions and titles are taken only from the part
 * after the last separator, and the string scans step over two-byte characters by their lead byte.
 * Failed reads and out-of-range numbers go to WriteLog, while a system error is shown in a message
 * box.
 */
#include "engine/EngineUtil.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/EngineLog.h"
#include "platform/base/ErrorText.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/classlib.h"

namespace {

// Byte that starts a double-byte character, as the engine's string helpers
// count it.
bool IsLeadByte(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// Offset of the file name in path: the byte after its last separator.
size_t FileNameStart(const char* path) {
    size_t separator = platform::FindLastSeparator(path);
    return separator == std::string::npos ? 0 : separator + 1;
}

// Offset of the last dot of a file name, or npos. A dot (0x2E) is never the
// second byte of a GBK character.
size_t LastDot(const char* name) {
    const char* dot = strrchr(name, '.');
    return dot == nullptr ? std::string::npos : static_cast<size_t>(dot - name);
}

} // namespace

const char* GetModuleFolder() {
    static std::string folder;
    // The folder is read again on every call (it is a cheap string) so that a
    // test that moves the program folder is seen; the text only changes then.
    std::string current = platform::ProgramFolder();
    // The string is reassigned only on a change, so pointers returned earlier stay valid while the
    // folder stays the same.
    if (current != folder)
        folder = std::move(current);
    return folder.c_str();
}

const char* GetModuleFilePath(const char* fileName) {
    static std::string path;
    // The buffer is rebuilt on each call, so a pointer from an earlier call now reads the latest
    // path.
    path = GetModuleFolder();
    if (fileName != nullptr)
        path += fileName;
    return path.c_str();
}

bool FileExistsInProgramFolder(const char* fileName) {
    std::string path = std::string(GetModuleFolder()) + (fileName != nullptr ? fileName : "");
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

std::unique_ptr<BYTE[]> ReadWholeFile(char* path, DWORD* size) {
    if (size != nullptr)
        *size = 0;
    if (path == nullptr)
        return nullptr;
    // Slashes are converted before the open, so the caller's buffer is changed even when the open
    // fails.
    for (char* p = path; *p != '\0'; ++p) {
        if (*p == '/')
            *p = '\\';
    }
    if (path[0] == '\0')
        return nullptr;

    FILE* file = platform::OpenFile(path, "rb");
    if (file == nullptr) {
        WriteLog("文件%s 打开失败!", path);
        return nullptr;
    }
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    // Sizes are 32-bit throughout the engine; a longer file is not a resource.
    if (length < 0 || static_cast<unsigned long>(length) >= 0xFFFFFFFFUL || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        WriteLog("文件%s 读取失败!", path);
        return nullptr;
    }
    // One extra byte holds the terminating NUL, so a text file can be read as a C string. For
    // example, a 10-byte file gets 11 bytes with data[10] = 0.
    std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[static_cast<size_t>(length) + 1]);
    if (!data) {
        fclose(file);
        WriteLog("文件%s 读取失败!", path);
        return nullptr;
    }
    size_t read = fread(data.get(), 1, static_cast<size_t>(length), file);
    fclose(file);
    if (read != static_cast<size_t>(length)) {
        WriteLog("文件%s 读取失败!", path);
        return nullptr;
    }
    data[read] = 0;
    if (size != nullptr)
        *size = static_cast<DWORD>(read);
    return data;
}

void LowerAscii(char* str) {
    if (str == nullptr)
        return;
    for (char* p = str; *p != '\0'; ++p) {
        // A lead byte and its trail byte are skipped together. A lead byte at the very end has no
        // trail, so the scan stops there.
        if (IsLeadByte(*p)) {
            if (p[1] == '\0')
                return;
            ++p;
        } else if (*p >= 'A' && *p <= 'Z') {
            *p = static_cast<char>(*p - 'A' + 'a');
        }
    }
}

std::string GetFileExtLower(const char* path) {
    if (path == nullptr)
        return std::string();
    // The dot is searched only after the last separator, so a dot in a folder name is ignored;
    // "Pic.PNG" gives ".png".
    const char* name = path + FileNameStart(path);
    size_t dot = LastDot(name);
    if (dot == std::string::npos)
        return std::string();
    std::string ext(name + dot);
    LowerAscii(ext.data());
    return ext;
}

std::string GetFileTitle(const char* path) {
    if (path == nullptr)
        return std::string();
    const char* name = path + FileNameStart(path);
    size_t dot = LastDot(name);
    return dot == std::string::npos ? std::string(name) : std::string(name, dot);
}

int SaturateToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int SaturateToInt(double value) {
    // NaN is the only value unequal to itself. It is mapped to 0 here, before the comparisons
    // below, which it would fail.
    if (value != value)
        return 0;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    // Both ends are exact doubles, so the cast below only sees values strictly inside the range,
    // whose truncation toward zero always fits.
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

int SaturateToInt(long long value, const char* what) {
    const int held = SaturateToInt(value);
    // The int is widened back for the comparison, so a line is logged exactly when clamping
    // changed the value.
    if (held != value)
        WriteLog("数值越界：%s为%lld，按%d处理", what, value, held);
    return held;
}

int SaturateToInt(double value, const char* what) {
    const int held = SaturateToInt(value);
    // This is a range test rather than held != value, so NaN, which fails every comparison, is
    // logged too. A fraction such as 3.7 is truncated without a log line.
    if (!(value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX)))
        WriteLog("数值越界：%s为%g，按%d处理", what, value, held);
    return held;
}

int ParseInt(const char* str) {
    if (str == nullptr)
        return 0;
    const char* p = str;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Capping at INT_MAX + 1 keeps the long long from overflowing on many digits. It still
        // lets "-2147483648" reach INT_MIN exactly, while "+2147483648" is clamped to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // held here, digits may go on
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::string GetQuotedText(const char* str) {
    if (str == nullptr)
        return std::string();
    const char* first = strchr(str, '"');
    const char* last = strrchr(str, '"');
    // A single quote makes first equal last, so the text is returned untouched; a string with two
    // quotes, such as say "hi" now, gives hi.
    if (first == nullptr || first == last)
        return std::string(str);
    return std::string(first + 1, last);
}

int SplitByComma(const char* str, std::vector<std::string>* pieces) {
    if (pieces != nullptr)
        pieces->clear();
    if (str == nullptr || *str == '\0')
        return 0;
    int count = 0;
    const char* start = str;
    for (;;) {
        const char* comma = strchr(start, ',');
        const char* end = comma != nullptr ? comma : start + strlen(start);
        bool last = comma == nullptr;
        // Only an empty final piece is dropped: "a,,b," gives "a", "", "b" and a count of 3, and
        // "," gives one empty piece.
        if (!(last && end == start)) {
            if (pieces != nullptr)
                pieces->emplace_back(start, end);
            ++count;
        }
        if (last)
            return count;
        start = comma + 1;
    }
}

bool IsMainWindowVisible() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr && main->m_hWnd != nullptr && ::IsWindowVisible(main->m_hWnd);
}

void ShowLastErrorBox(const char* operation) {
    // The error code is read first, before the calls below could replace it.
    DWORD error = GetLastError();
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
                   nullptr);
    char number[32];
    snprintf(number, sizeof number, "错误代码 %lu", static_cast<unsigned long>(error));
    std::string box = operation != nullptr ? operation : "";
    box += " 由于以下错误而失败: ";
    box += text != nullptr ? text : number;
    MessageBoxA(nullptr, box.c_str(), "错误", MB_OK | MB_ICONERROR);
    LocalFree(text);
}
