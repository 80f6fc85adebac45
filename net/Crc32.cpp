/*
 * Computes the reflected CRC-32 with a 256-entry table built in the constructor. The CRC is
 * computed either at once over a buffer, or on a worker thread over a copy of a buffer or over a
 * file. Compute and ComputeFile fill a heap Crc32Job that holds a copy of this object. StartJob
 * then runs Crc32ThreadProc on that job. The thread posts progress to the window and the final CRC
 * to the window's parent, then frees the job.
 */
#include "net/Crc32.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Progress bar messages.
constexpr UINT kProgressSetPos = 0x402;     // PBM_SETPOS
constexpr UINT kProgressSetRange32 = 0x406; // PBM_SETRANGE32

} // namespace

CCrc32::CCrc32() {
    for (DWORD i = 0; i < 256; ++i) {
        DWORD value = i;
        // Each byte value goes through eight shift steps with the reflected polynomial, so entry i
        // is the remainder for byte i alone.
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        m_table[i] = value;
    }
}

void CCrc32::Update(const BYTE* bytes, size_t length, DWORD& crc) const {
    // One table lookup per byte: the low byte of the running value, mixed with the input byte,
    // picks the entry.
    for (size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ m_table[(crc ^ bytes[i]) & 0xFF];
}

DWORD CCrc32::Compute(const BYTE* bytes, size_t length) const {
    if (!bytes || length == 0)
        return 0;
    DWORD crc = 0xFFFFFFFFu;
    Update(bytes, length, crc);
    return ~crc;
}

namespace {

// Starts the worker on a filled job; the job is freed when no thread starts.
HANDLE StartJob(Crc32Job* job) {
    // The thread is created suspended so that job->thread is set before the worker can read it for
    // WM_CRC32_DONE.
    HANDLE thread = CreateThread(nullptr, 0, Crc32ThreadProc, job, CREATE_SUSPENDED, nullptr);
    if (!thread) {
        delete[] job->data;
        delete job;
        return nullptr;
    }
    job->thread = thread;
    ResumeThread(thread);
    return thread;
}

void PostProgress(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && IsWindow(window))
        PostMessage(window, message, wParam, lParam);
}

// Percent of total done so far; 100 for an empty total.
WPARAM Percent(uint64_t done, uint64_t total) {
    // Done is clamped at total: 51200 of 102400 bytes gives 50.
    return static_cast<WPARAM>(total == 0 ? 100 : std::min<uint64_t>(done, total) * 100 / total);
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

HANDLE CCrc32::Compute(const BYTE* bytes, size_t length, HWND progressWindow) const {
    auto* job = new (std::nothrow) Crc32Job;
    if (!job)
        return nullptr;
    // The table goes into the job by value, so the thread does not depend on this object staying
    // alive.
    job->crc = *this;
    if (bytes && length) {
        job->data = new (std::nothrow) BYTE[length];
        if (!job->data) {
            delete job;
            return nullptr;
        }
        std::memcpy(job->data, bytes, length);
        job->length = length;
    }
    job->window = progressWindow;
    return StartJob(job);
}

HANDLE CCrc32::ComputeFile(const char* path, HWND progressWindow) const {
    if (!path || path[0] == '\0' || std::strlen(path) >= MAX_PATH)
        return nullptr;
    auto* job = new (std::nothrow) Crc32Job;
    if (!job)
        return nullptr;
    job->crc = *this;
    std::strcpy(job->path, path);
    job->window = progressWindow;
    return StartJob(job);
}

DWORD Crc32ThreadProc(LPVOID parameter) {
    Crc32Job* job = static_cast<Crc32Job*>(parameter);
    const HWND window = job->window;
    PostProgress(window, kProgressSetPos, 0, 0);
    PostProgress(window, kProgressSetRange32, 0, 100);
    DWORD crc = 0xFFFFFFFFu;
    if (job->path[0] != '\0') {
        // Read to the first short read; the size only scales the progress.
        std::unique_ptr<FILE, FileCloser> file(platform::OpenFile(job->path, "rb"));
        if (file) {
            uint64_t size = 0;
            if (std::fseek(file.get(), 0, SEEK_END) == 0) {
                const long end = std::ftell(file.get());
                // A failed ftell (-1) or an empty file leaves size at 0, which Percent reports as
                // 100 after any read.
                size = end > 0 ? static_cast<uint64_t>(end) : 0;
            }
            std::rewind(file.get());
            std::vector<BYTE> block(CRC32_BLOCK_SIZE);
            uint64_t done = 0;
            for (;;) {
                const size_t got = std::fread(block.data(), 1, block.size(), file.get());
                job->crc.Update(block.data(), got, crc);
                done += got;
                if (got > 0)
                    PostProgress(window, kProgressSetPos, Percent(done, size), 0);
                // A short read ends the loop, whether from end of file or an error; the bytes it
                // did read are still counted.
                if (got < block.size())
                    break;
            }
        }
    } else {
        for (size_t done = 0; done < job->length;) {
            const size_t block = std::min(CRC32_BLOCK_SIZE, job->length - done);
            job->crc.Update(job->data + done, block, crc);
            done += block;
            PostProgress(window, kProgressSetPos, Percent(done, job->length), 0);
        }
    }
    // A file that could not be opened, or empty data, leaves 0xFFFFFFFF here, which the complement
    // turns into 0.
    crc = ~crc;
    if (window && IsWindow(window)) {
        // The result goes only to the parent, and only while the progress window still exists; the
        // exit code carries it either way.
        if (const HWND parent = GetParent(window))
            PostMessage(parent, WM_CRC32_DONE, reinterpret_cast<WPARAM>(job->thread),
                        static_cast<LPARAM>(crc));
    }
    delete[] job->data;
    delete job;
    return crc;
}
