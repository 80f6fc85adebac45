#pragma once
// The process's ANSI code page: GBK (936), whose lead bytes run from 0x81 to
// 0xFE and whose characters take at most two bytes.

#include "platform/base/Types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2

struct CPINFO {
    UINT MaxCharSize = 0;
    BYTE DefaultChar[MAX_DEFAULTCHAR] = {};
    // Pairs of first and last lead bytes, ended by a pair of zeros.
    BYTE LeadByte[MAX_LEADBYTES] = {};
};
typedef CPINFO* LPCPINFO;

// 936.
UINT GetACP();
UINT GetOEMCP();
// For the ANSI code page (or 936 named itself); FALSE for any other.
BOOL GetCPInfo(UINT codePage, LPCPINFO info);

// GBK bytes to wide characters (one per character: every GBK character lies
// in Unicode's basic plane). srcLength -1: up to and with the terminating
// zero. dstLength 0 asks for the count needed; otherwise answers the
// characters written, or 0 with ERROR_INSUFFICIENT_BUFFER when they do not
// fit (nothing is cut short). A broken byte becomes U+FFFD. Flags are accepted
// and not used.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, wchar_t* dst, int dstLength);
