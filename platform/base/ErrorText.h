#pragma once
// The layer's texts for its error codes, as FormatMessageA gives the
// system's: what a box shows for the last error.

#include "platform/base/Types.h"

// The layer's text for an error code. Only system messages are offered
// (FORMAT_MESSAGE_FROM_SYSTEM; inserts are never expanded). With
// FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is an LPSTR* that receives a new
// text for LocalFree; otherwise the text goes into buffer (size bytes).
// Answers the text's length, or 0 with ERROR_MR_MID_NOT_FOUND for a code the
// layer has no text for (ERROR_INSUFFICIENT_BUFFER when it does not fit).
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(primary, sub) ((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary))
#define ERROR_MR_MID_NOT_FOUND 317L
typedef void* HLOCAL;
DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId, char* buffer,
                     DWORD size, void* arguments);
HLOCAL LocalFree(HLOCAL memory);
