#pragma once
// Small process-wide helpers of the network library: path splitting, the
// program's folder, file tests, hex text, the operating-system flags, random
// bytes and ids, and the hardware addresses of the Ethernet adapters.

#include "platform/win.h"

// Parts of a path for GetPathParts, concatenated in this order.
constexpr int PATH_DRIVE = 1;
constexpr int PATH_DIR = 2; // with its trailing separator
constexpr int PATH_FNAME = 4;
constexpr int PATH_EXT = 8; // with its dot

// Bits of the operating-system flag word.
constexpr DWORD OS_WIN32S = 0x1;
constexpr DWORD OS_WIN95 = 0x2;
constexpr DWORD OS_WIN98 = 0x4;
constexpr DWORD OS_WINME = 0x8;
constexpr DWORD OS_NT4 = 0x10;
constexpr DWORD OS_WIN2000 = 0x20;
constexpr DWORD OS_WINXP = 0x40;
constexpr DWORD OS_NT60 = 0x80;
constexpr DWORD OS_NT61 = 0x100;
constexpr DWORD OS_NT62 = 0x200;
constexpr DWORD OS_NT7_OR_LATER = 0x10000000;
constexpr DWORD OS_WORKSTATION = 0x20000;
constexpr DWORD OS_SERVER = 0x40000;
constexpr DWORD OS_DOMAIN_CONTROLLER = 0x80000;
constexpr DWORD OS_WINNT = 0x10000;

// 2^n; 1 for n below 1; n of 32 or more is clamped to 31.
DWORD PowerOfTwo(int n);
// Nothing when either pointer is null. A count of -1 copies the whole text with
// its terminator; otherwise at most count - 1 bytes are copied and the result is
// always terminated inside the count bytes, never splitting a GBK character.
void CopyText(char* destination, const char* source, int count);
// Writes into out (outSize bytes, always terminated) the concatenation of the
// selected parts of path, split as the C library's path splitter does (drive at
// most 2, directory 255, name 255, extension 255 characters).
void GetPathParts(const char* path, int parts, char* out, size_t outSize = MAX_PATH);
// Drive and directory of the executable, ending with the separator; answers 1.
int GetModuleDir(char* out, size_t outSize = MAX_PATH);
// True when the path names a folder (wantFolder) or a file (otherwise).
BOOL PathExists(const char* path, BOOL wantFolder);
// Appends each byte as two lower-case hex digits to the terminated text held
// in a buffer of textSize bytes; stops when the buffer is full.
void AppendHexString(const BYTE* bytes, int count, char* text, size_t textSize);
// 1 with the flag word, or 0 (flags 0) when the version cannot be read.
int GetOsVersionFlags(DWORD* flags);
// Fills the buffer from successive random UUIDs; 0 when the generator has no
// address to work from, else 1 (also for a count of 0).
BOOL FillRandomBytes(BYTE* buffer, size_t count);
// Size of the text that FillRandomHexId fills: 30 hex digits and a terminator.
constexpr size_t RANDOM_HEX_ID_SIZE = 31;
// An empty text (of RANDOM_HEX_ID_SIZE bytes) receives 30 random lower-case hex
// digits and 1 is answered; a text that is not empty is kept and 0 answered.
BOOL FillRandomHexId(char* text);
// Copies the hardware address of every Ethernet adapter to out, one after the
// other, as long as whole addresses fit in capacity bytes; answers the number
// of Ethernet adapters, or -1 when the adapter list cannot be read.
int GetAdapterAddresses(BYTE* out, size_t capacity);

// Cuts text in place at each "|" into at most maxFields fields and stores a
// pointer to each in fields; answers the count. A null text answers 0 and
// leaves rest alone. When the end of the text is reached, rest becomes null;
// when maxFields fields were stored before the end, the text is cut at the
// next "|" and rest points behind it. An empty text is one empty field, a
// trailing "|" gives an empty last field.
int SplitFields(char* text, char** fields, int maxFields, char** rest);
