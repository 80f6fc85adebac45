#include "engine/EngineMessage.h"

#include <cstdlib>

void* AllocParamBlock(size_t bytes) {
    return std::calloc(bytes == 0 ? 1 : bytes, 1);
}

void FreeParamBlock(void* block) {
    std::free(block);
}
