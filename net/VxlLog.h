#pragma once
// The process-wide dated log of the network library: formatted lines stamped
// with the local date and time, appended to "<name>YYYYMMDD.log" in the
// program's folder. The application opens it as "Game" first thing at start-up;
// the engine's log appends to the same file with its own line format.

#include "platform/win.h"

// End every entry with "\r\n".
constexpr DWORD VXLLOG_CRLF = 0x8;
// Write entries to the daily file.
constexpr DWORD VXLLOG_FILE = 0x80000;
constexpr DWORD VXLLOG_DEFAULT_FLAGS = 0x80008;
// Size of the formatting buffer and of the composed entry, terminator included.
constexpr size_t VXLLOG_BUFFER_SIZE = 4096;

// A non-null name replaces the log name ("VXLLog" until then); nonzero flags
// replace the flag word.
void VxlLogInit(const char* name, DWORD flags);
void VxlLogTerm();
void VxlLogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Composes and writes one entry. A text too long for an entry is cut (never in
// the middle of a character), keeping the line end.
void VxlLogWrite(const char* text);

// The file that an entry written now would go to (for tests and tools).
std::string VxlLogFilePath();
