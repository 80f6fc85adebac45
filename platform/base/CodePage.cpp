#include "platform/base/CodePage.h"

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
    if (codePage != CP_ACP && codePage != CP_OEMCP && codePage != CP_THREAD_ACP && codePage != kGbk)
        return FALSE;
    *info = CPINFO{};
    info->MaxCharSize = 2;
    info->DefaultChar[0] = '?';
    info->LeadByte[0] = 0x81;
    info->LeadByte[1] = 0xFE;
    return TRUE;
}
