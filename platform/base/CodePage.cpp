/*
 * Emulates the Windows code-page queries and MultiByteToWideChar with GBK as both the ANSI and the
 * OEM code page; the decoding itself is done by the GBK helpers.
 */
#include "platform/base/CodePage.h"

#include <cstring>
#include <string>

#include "platform/base/Gbk.h"

namespace {
constexpr UINT kGbk = 936;
} // namespace

UINT GetACP() {
    return kGbk;
}

UINT GetOEMCP() {
    return kGbk;
}

BOOL GetCPInfo(UINT codePage, LPCPINFO info) {
    if (!info)
        return FALSE;
    // Every ANSI alias and 936 itself share one description; one lead-byte range is filled and the
    // zeroed rest ends the list.
    if (codePage != CP_ACP && codePage != CP_OEMCP && codePage != CP_THREAD_ACP && codePage != kGbk)
        return FALSE;
    *info = CPINFO{};
    info->MaxCharSize = 2;
    info->DefaultChar[0] = '?';
    info->LeadByte[0] = 0x81;
    info->LeadByte[1] = 0xFE;
    return TRUE;
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcLength, wchar_t* dst, int dstLength) {
    CPINFO info;
    if (!src || srcLength < -1 || dstLength < 0 || (dstLength > 0 && !dst) || !GetCPInfo(codePage, &info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminator is converted as well, so the count includes a trailing zero
    // character.
    const size_t bytes = srcLength == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcLength);
    const std::u16string wide = platform::GbkToUtf16(std::string_view(src, bytes));
    const int needed = static_cast<int>(wide.size());
    if (dstLength == 0)
        return needed;
    if (needed > dstLength) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Copied one by one because wchar_t and char16_t are distinct types.
    for (int i = 0; i < needed; ++i)
        dst[i] = static_cast<wchar_t>(wide[static_cast<size_t>(i)]);
    return needed;
}
