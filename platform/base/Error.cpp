/*
 * Keeps the per-thread last-error value that the whole layer sets and reads, and answers
 * FormatMessageA from a fixed table of texts. A text allocated by FormatMessageA comes from malloc
 * and must be released with LocalFree, which frees it with free.
 */
#include "platform/base/ErrorText.h"

#include <cstdlib>
#include <cstring>

namespace {
// thread_local gives each thread its own value, so a failure on one thread never replaces another
// thread's last error.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return t_lastError;
}
void SetLastError(DWORD error) {
    t_lastError = error;
}

namespace {

struct ErrorText {
    DWORD code;
    const char* text;
};

// The texts of the codes that the layer reports.
constexpr ErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, "操作成功完成。"},
    {ERROR_FILE_NOT_FOUND, "找不到指定的文件。"},
    {ERROR_PATH_NOT_FOUND, "找不到指定的路径。"},
    {ERROR_ACCESS_DENIED, "拒绝访问。"},
    {ERROR_INVALID_HANDLE, "句柄无效。"},
    {ERROR_NOT_ENOUGH_MEMORY, "存储空间不足，无法完成此操作。"},
    {ERROR_NO_MORE_FILES, "没有更多文件。"},
    {ERROR_INVALID_PARAMETER, "参数错误。"},
    {ERROR_INSUFFICIENT_BUFFER, "传递给调用的数据区太小。"},
    {ERROR_ALREADY_EXISTS, "文件已存在，无法再创建。"},
    {ERROR_TIMEOUT, "操作超时。"},
};

const char* FindErrorText(DWORD code) {
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == code)
            return entry.text;
    return nullptr;
}

} // namespace

DWORD FormatMessageA(DWORD flags, const void*, DWORD messageId, DWORD, char* buffer, DWORD size, void*) {
    const char* text = (flags & FORMAT_MESSAGE_FROM_SYSTEM) ? FindErrorText(messageId) : nullptr;
    // A missing text is checked before a null buffer, so an unknown code gives
    // ERROR_MR_MID_NOT_FOUND whatever the buffer.
    if (text == nullptr || buffer == nullptr) {
        SetLastError(text == nullptr ? ERROR_MR_MID_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = std::strlen(text);
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        auto* copy = static_cast<char*>(std::malloc(length + 1));
        if (copy == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        std::memcpy(copy, text, length + 1);
        *reinterpret_cast<char**>(buffer) = copy;
    } else {
        // The size must include the terminator: a 10-byte text needs size 11, and nothing is
        // written when it is smaller.
        if (length + 1 > size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(buffer, text, length + 1);
    }
    // The answered length leaves out the terminator.
    return static_cast<DWORD>(length);
}

HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}
