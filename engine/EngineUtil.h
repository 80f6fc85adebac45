#pragma once
// Small helpers shared by the whole engine: the program folder, reading a whole
// file, GBK-aware string helpers and array growth.

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/Types.h"

// The program's folder with its trailing separator. The returned buffer is
// shared and stays valid for the life of the process.
const char* GetModuleFolder();
// Program folder + fileName in a shared buffer that every call overwrites.
const char* GetModuleFilePath(const char* fileName);
// Whether FindFirstFile finds program folder + fileName (a pattern may be used).
bool FileExistsInProgramFolder(const char* fileName);

// Reads a whole file into a new buffer with a NUL after the data and answers
// its length in *size. Forward slashes in path are turned into backslashes in
// place. An empty path, or a file that cannot be opened or read, gives null
// (the last two with a log line).
std::unique_ptr<BYTE[]> ReadWholeFile(char* path, DWORD* size);

// Lower-cases the ASCII capitals of a GBK string in place; the two bytes of a
// double-byte character (first byte 0x80 or more) are left as they are.
void LowerAscii(char* str);
// The extension of the file name in path with its dot, lower-cased ("" when
// the name has no dot).
std::string GetFileExtLower(const char* path);
// The file name of path without its folder and its extension.
std::string GetFileTitle(const char* path);

// A number that came from a script, a picture, a file or a caller, held in
// the int range before the engine stores or steps with it: beyond the range
// it becomes the nearest end (a NaN becomes 0). The logged forms write a line
// naming what the value was when it had to be held; the quiet ones serve
// steps that run every frame.
int SaturateToInt(long long value);
int SaturateToInt(double value);
int SaturateToInt(long long value, const char* what);
int SaturateToInt(double value, const char* what);

// The value of a decimal number as atoi reads it (leading blanks, a sign,
// digits); values beyond the 32-bit range are held at its ends.
int ParseInt(const char* str);
// The text between the first and the last double quote; the whole string when
// it holds fewer than two.
std::string GetQuotedText(const char* str);
// The pieces between commas in order, empty ones included, except an empty last
// piece; answers their count (0 for an empty string).
int SplitByComma(const char* str, std::vector<std::string>* pieces);

// Grows an array made with new T[]: the new count is *count + extra, or twice
// *count when extra is 0; the new array is zeroed, the old elements copied and
// the old array deleted. Answers the new array and stores the new count; on
// allocation failure answers null and leaves the old array and count alone.
template <class T> T* GrowArray(T* block, DWORD* count, DWORD extra) {
    static_assert(std::is_trivially_copyable_v<T>, "GrowArray copies elements bytewise");
    DWORD oldCount = *count;
    DWORD newCount = extra != 0 ? oldCount + extra : oldCount * 2;
    if (newCount < oldCount)
        return nullptr; // the count would wrap
    T* grown = new (std::nothrow) T[newCount]();
    if (grown == nullptr)
        return nullptr;
    if (block != nullptr)
        std::copy(block, block + oldCount, grown);
    delete[] block;
    *count = newCount;
    return grown;
}

// Whether the calling thread's main window is visible (false when there is none).
bool IsMainWindowVisible();
// A message box "<operation> 由于以下错误而失败: <text>" with the layer's text
// for the calling thread's last error (its number where the layer has none),
// caption "错误" and the error icon.
void ShowLastErrorBox(const char* operation);
