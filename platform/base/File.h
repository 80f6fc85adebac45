#pragma once
// Files and folders through the path mapping: attributes, folders, deletion,
// enumeration with '*' and '?' patterns, and opening a file with the C library.

#include <cstdio>
#include <string>

#include "platform/base/Types.h"

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFF

#define ERROR_FILE_EXISTS 80L
#define ERROR_DIR_NOT_EMPTY 145L

#define MOVEFILE_REPLACE_EXISTING 0x00000001

struct WIN32_FIND_DATA {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    DWORD dwReserved0 = 0;
    DWORD dwReserved1 = 0;
    CHAR cFileName[MAX_PATH] = {};
    CHAR cAlternateFileName[14] = {};
};
typedef WIN32_FIND_DATA* LPWIN32_FIND_DATA;

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectory(LPCSTR path);
BOOL DeleteFile(LPCSTR path);
BOOL CopyFile(LPCSTR existing, LPCSTR target, BOOL failIfExists);
BOOL MoveFile(LPCSTR existing, LPCSTR target);
// MoveFile; with MOVEFILE_REPLACE_EXISTING an existing target file (not a
// folder, not a read-only file) is replaced in one step, so that the target
// always names either the old file or the whole new one. Other flags are
// refused.
BOOL MoveFileEx(LPCSTR existing, LPCSTR target, DWORD flags);
// Files answer FILE_ATTRIBUTE_ARCHIVE, folders FILE_ATTRIBUTE_DIRECTORY, and
// either adds FILE_ATTRIBUTE_READONLY when its owner may not write it.
// SetFileAttributes keeps only the read-only bit: set, it takes every write
// permission away; clear, it gives the owner write permission back. As on
// Windows, DeleteFile refuses a read-only file and CopyFile copies the bit.
DWORD GetFileAttributes(LPCSTR path);
BOOL SetFileAttributes(LPCSTR path, DWORD attributes);

// The last component of the pattern may hold '*' and '?' (matched without
// regard to case; a trailing ".*" also matches no extension); "." and ".."
// are listed for a folder as Windows lists them. Results come "." and ".."
// first, then by name without regard to case.
HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data);
BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data);
BOOL FindClose(HANDLE find);

namespace platform {
// fopen of a client path (mapped to the disk).
FILE* OpenFile(const char* path, const char* mode);
// The Win32 error code for an errno value.
DWORD ErrorFromErrno(int error);
// Creates a new empty file beside `path` (in its folder, named after it with a
// unique suffix), exclusively: never a file that exists already. Answers it
// opened for writing ("wb") and its path in `temporary`, or nullptr.
FILE* CreateFileBeside(const char* path, std::string& temporary);
// The same on disk paths: answers the descriptor (or -1 with errno set) and
// the new file's disk path.
int CreateDiskFileBeside(const std::string& diskPath, std::string& temporaryDiskPath);
// Whether two paths name one file on disk (the same device and inode), however
// they are spelt and through links; false when either is missing.
bool IsSameFile(const char* first, const char* second);
} // namespace platform
