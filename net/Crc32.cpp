#include "net/Crc32.h"

#include <cstring>
#include <new>

namespace {

// Progress bar messages.
constexpr UINT kProgressSetPos = 0x402;     // PBM_SETPOS
constexpr UINT kProgressSetRange32 = 0x406; // PBM_SETRANGE32

} // namespace

CCrc32::CCrc32() {
    for (DWORD i = 0; i < 256; ++i) {
        DWORD value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        m_table[i] = value;
    }
}

void CCrc32::Update(const BYTE* bytes, size_t length, DWORD& crc) const {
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

HANDLE CCrc32::Compute(const BYTE* bytes, size_t length, HWND progressWindow) const {
    auto* job = new (std::nothrow) Crc32Job;
    if (!job)
        return nullptr;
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

DWORD Crc32ThreadProc(LPVOID parameter) {
    Crc32Job* job = static_cast<Crc32Job*>(parameter);
    const HWND window = job->window;
    if (window && IsWindow(window)) {
        PostMessage(window, kProgressSetPos, 0, 0);
        PostMessage(window, kProgressSetRange32, 0, 100);
    }
    DWORD crc = 0xFFFFFFFFu;
    for (size_t done = 0; done < job->length;) {
        const size_t block = std::min(CRC32_BLOCK_SIZE, job->length - done);
        job->crc.Update(job->data + done, block, crc);
        done += block;
        if (window && IsWindow(window))
            PostMessage(window, kProgressSetPos, static_cast<WPARAM>(done * 100 / job->length), 0);
    }
    crc = ~crc;
    if (window && IsWindow(window)) {
        if (const HWND parent = GetParent(window))
            PostMessage(parent, WM_CRC32_DONE, reinterpret_cast<WPARAM>(job->thread),
                        static_cast<LPARAM>(crc));
    }
    delete[] job->data;
    delete job;
    return crc;
}
