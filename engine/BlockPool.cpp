/*
 * Implements the block chain. Create sets the default block size and allocates one block. AddBlock
 * puts zeroed blocks at the head of the chain and adds their size to this pool's counters and to
 * the process-wide counter. Release frees the whole chain and takes those sizes off the
 * process-wide counter again.
 */
#include "engine/BlockPool.h"

#include <new>

namespace {

size_t g_processBytes = 0;

} // namespace

bool BlockPool::Create(DWORD itemSize, DWORD itemCount) {
    Release();
    m_dwBytesHeld = 0;
    m_dwBytesHeldTotal = 0;
    // Each item is counted with 8 extra bytes, and the product is worked out in 64 bits. A result
    // of kDefaultSize or more is refused, because that value stands for the default size. Example:
    // 24-byte items times 10 gives a 320-byte block, leaving 312 bytes available.
    unsigned long long size = (static_cast<unsigned long long>(itemSize) + 8) * itemCount;
    if (size >= kDefaultSize)
        return false;
    m_dwDefaultBlockSize = static_cast<DWORD>(size);
    return AddBlock(kDefaultSize) != nullptr;
}

BlockPool::Block* BlockPool::AddBlock(DWORD size) {
    if (size == kDefaultSize)
        size = m_dwDefaultBlockSize;
    BYTE* memory = new (std::nothrow) BYTE[sizeof(Block) + size]();
    if (memory == nullptr)
        return nullptr;
    Block* block = new (memory) Block;
    block->dwSize = size;
    block->pFree = memory + sizeof(Block);
    block->dwAvailable = size >= 8 ? size - 8 : 0;
    block->pNextRun = nullptr;
    block->pNext = m_pFirst;
    m_pFirst = block;

    g_processBytes += size;
    m_dwBytesHeld += size;
    m_dwBytesHeldTotal += size;
    ++m_dwBlockCount;
    return block;
}

void BlockPool::Release() {
    Block* block = m_pFirst;
    while (block != nullptr) {
        Block* next = block->pNext;
        g_processBytes -= block->dwSize;
        block->~Block();
        delete[] reinterpret_cast<BYTE*>(block);
        block = next;
    }
    m_pFirst = nullptr;
    m_dwBlockCount = 0;
    m_dwBytesHeld = 0;
    m_dwBytesHeldTotal = 0;
}

size_t BlockPool::GetProcessBytes() {
    return g_processBytes;
}
