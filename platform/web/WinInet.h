#pragma once
// The internet download calls: a session, a URL opened in it, its body read
// in chunks, handles closed. The transfer runs inside InternetOpenUrl (on
// the caller's thread, a worker) under the limits of FetchLimits, so a
// server that does not answer ends in a failure and an oversized body is cut
// with a log line. As with the system's calls, a server's error page (a 404)
// is a successful open whose body is the error page. Closing a session from
// another thread cancels the opens running in it.

#include "platform/base/Types.h"

typedef void* HINTERNET;
typedef WORD INTERNET_PORT;

#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3

#define INTERNET_FLAG_TRANSFER_ASCII 0x00000001
#define INTERNET_FLAG_TRANSFER_BINARY 0x00000002
#define INTERNET_FLAG_PRAGMA_NOCACHE 0x00000100
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000
#define INTERNET_FLAG_RELOAD 0x80000000

#define ERROR_INTERNET_TIMEOUT 12002L
#define ERROR_INTERNET_INVALID_URL 12005L
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006L
#define ERROR_INTERNET_OPERATION_CANCELLED 12017L
#define ERROR_INTERNET_CANNOT_CONNECT 12029L

HINTERNET InternetOpen(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags);
inline HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags) {
    return InternetOpen(agent, accessType, proxy, proxyBypass, flags);
}
// headers: extra request lines separated by "\r\n"; headersLength (DWORD)-1
// for a zero-terminated text. Null with GetLastError on failure.
HINTERNET InternetOpenUrl(HINTERNET session, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD flags,
                          DWORD_PTR context);
inline HINTERNET InternetOpenUrlA(HINTERNET session, LPCSTR url, LPCSTR headers, DWORD headersLength,
                                  DWORD flags, DWORD_PTR context) {
    return InternetOpenUrl(session, url, headers, headersLength, flags, context);
}
// The next bytes of the body, up to toRead; *read 0 at the end.
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, LPDWORD read);
BOOL InternetCloseHandle(HINTERNET handle);
