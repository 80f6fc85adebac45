#pragma once
// A chain of zeroed memory blocks from which a kind of entity takes its small
// records; the whole chain is freed at once. Every block starts with one free
// run that spans its free area.

#include <cstddef>

#include "platform/base/Types.h"

class BlockPool {
public:
    // Header of one block; its free area follows it in the same allocation.
    struct Block {
        DWORD dwSize = 0;         // bytes of the free area
        BYTE* pFree = nullptr;    // start of the free area
        Block* pNext = nullptr;   // the block added before this one
        DWORD dwAvailable = 0;    // the free run: bytes available (size - 8)
        BYTE* pNextRun = nullptr; // the free run's next run (none)
    };

    static constexpr DWORD kDefaultSize = 0xFFFFFFFF;

    BlockPool() = default;
    ~BlockPool() { Release(); }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Sets up the head (default block size (itemSize + 8) x itemCount) and
    // allocates the first block; false when it cannot be allocated.
    bool Create(DWORD itemSize, DWORD itemCount);
    // Allocates one more block of size bytes (kDefaultSize: the default size)
    // and puts it first in the chain; null when it cannot be allocated.
    Block* AddBlock(DWORD size = kDefaultSize);
    // Frees every block; the pool may be created again afterwards.
    void Release();

    DWORD GetBytesHeld() const { return m_dwBytesHeld; }
    DWORD GetBytesHeldTotal() const { return m_dwBytesHeldTotal; }
    DWORD GetDefaultBlockSize() const { return m_dwDefaultBlockSize; }
    DWORD GetBlockCount() const { return m_dwBlockCount; }
    Block* GetFirstBlock() const { return m_pFirst; }

    // Bytes held by all pools of the process together.
    static size_t GetProcessBytes();

private:
    DWORD m_dwBytesHeld = 0;
    DWORD m_dwBytesHeldTotal = 0;
    DWORD m_dwDefaultBlockSize = 0;
    DWORD m_dwBlockCount = 0;
    Block* m_pFirst = nullptr;
};
