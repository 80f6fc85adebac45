/*
 * Tracks every parameter block the engine allocates in one mutex-guarded table from address to
 * size and delivery-copy flag. Allocation records the block. Freeing erases the entry and releases
 * memory only when the erase found it, so pointers that were never blocks, and second frees, are
 * ignored. Copies and capacities read the recorded size. ReleaseDeliveredParam uses the handler's
 * answer and the copy flag to decide whether a delivered block is freed.
 */
#include "engine/EngineMessage.h"
#include "engine/ParamBlockCount.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct BlockEntry {
    size_t size = 0;
    bool deliveryCopy = false;
};

// The live blocks by address. The addresses are kept disguised, so that the
// table does not count as a reference to a block: a block that nobody frees
// is still reported as a leak.
class BlockTable {
public:
    void Add(const void* block, size_t size, bool deliveryCopy) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_blocks[Key(block)] = BlockEntry{size, deliveryCopy};
    }
    bool Remove(const void* block) {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_blocks.erase(Key(block)) != 0;
    }
    size_t Count() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_blocks.size();
    }
    BlockEntry Find(const void* block) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_blocks.find(Key(block));
        // A miss answers size 0 and no copy flag, which callers read as "not a block".
        return found != m_blocks.end() ? found->second : BlockEntry{};
    }

private:
    // XOR with all ones is one-to-one, so distinct addresses keep distinct keys.
    static uintptr_t Key(const void* block) { return reinterpret_cast<uintptr_t>(block) ^ kDisguise; }
    static constexpr uintptr_t kDisguise = ~uintptr_t{0};

    std::mutex m_lock;
    std::unordered_map<uintptr_t, BlockEntry> m_blocks;
};

BlockTable& Blocks() {
    static BlockTable* table = new BlockTable; // outlives every static that frees a block
    return *table;
}

void* NewBlock(size_t bytes, bool deliveryCopy) {
    // A zero-byte request still gets one byte, so its recorded size is nonzero and CopyParamBlock
    // still treats it as a block.
    size_t size = bytes == 0 ? 1 : bytes;
    void* block = std::calloc(size, 1);
    if (block != nullptr)
        Blocks().Add(block, size, deliveryCopy);
    return block;
}

} // namespace

void* AllocParamBlock(size_t bytes) {
    return NewBlock(bytes, false);
}

void FreeParamBlock(void* block) {
    if (block != nullptr && Blocks().Remove(block))
        std::free(block);
}

size_t ParamBlockCapacity(const void* block) {
    return block != nullptr ? Blocks().Find(block).size : 0;
}

size_t LiveParamBlockCount() {
    return Blocks().Count();
}

void* CopyParamBlock(const void* block) {
    size_t size = ParamBlockCapacity(block);
    if (size == 0)
        return nullptr;
    void* copy = NewBlock(size, true);
    if (copy != nullptr)
        std::memcpy(copy, block, size);
    return copy;
}

void ReleaseDeliveredParam(void* param, int result) {
    if (param == nullptr)
        return;
    if (result != 0 || Blocks().Find(param).deliveryCopy)
        FreeParamBlock(param);
}
