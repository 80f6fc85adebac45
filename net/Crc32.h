#pragma once
// CRC-32 of IEEE 802.3 and zlib (reflected polynomial 0x04C11DB7, initial value
// and final complement all ones), which protects frames; also computed on a
// worker thread that reports its progress to a progress bar.

#include "platform/win.h"

// Posted to the progress window's parent when a threaded computation has
// ended: wParam the worker thread's handle, lParam the CRC.
constexpr UINT WM_CRC32_DONE = 0xADB1;
// Data is taken in blocks of this size, with a progress step after each.
constexpr size_t CRC32_BLOCK_SIZE = 102400;

class CCrc32 {
public:
    CCrc32();
    // Runs the table over the bytes; crc is the running value (start with
    // 0xFFFFFFFF and complement at the end).
    void Update(const BYTE* bytes, size_t length, DWORD& crc) const;
    // The CRC-32 of the bytes, or 0 for a null pointer or a length of 0.
    DWORD Compute(const BYTE* bytes, size_t length) const;
    // The same on a worker thread, with a copy of the data: while the
    // progress window exists it gets PBM_SETRANGE32 0-100 and PBM_SETPOS with
    // the percentage done after every block, and its parent WM_CRC32_DONE at
    // the end. The CRC is the thread's exit code. Answers the thread's handle
    // (the caller closes it), or null when the thread cannot be made.
    HANDLE Compute(const BYTE* bytes, size_t length, HWND progressWindow) const;
    // The same over a file, read in blocks on the worker thread; progress is
    // the share of the file's size read so far. A file that cannot be opened
    // gives the CRC of nothing (0). Null for a path of MAX_PATH bytes or more,
    // or when the thread cannot be made.
    HANDLE ComputeFile(const char* path, HWND progressWindow) const;

private:
    DWORD m_table[256] = {};
};

// The record handed to the worker thread; the thread frees it. A job names
// either a file (path not empty) or data.
struct Crc32Job {
    CCrc32 crc; // a copy: the caller's object may go first
    char path[MAX_PATH] = {};
    BYTE* data = nullptr;
    size_t length = 0;
    HWND window = nullptr;
    HANDLE thread = nullptr;
};

DWORD Crc32ThreadProc(LPVOID job);
