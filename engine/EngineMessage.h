#pragma once
// An engine message: a code, a parameter block and the control it is meant
// for (0 = the system object). Copied by value through the message queue.
#include <cstddef>
#include "platform/base/Types.h"

struct EngineMessage {
    DWORD msg = 0;         // 0 = no message
    void* param = nullptr; // a block owned by the message (AllocParamBlock), or another pointer
    DWORD target = 0;      // control id; 0 = the system object
};

// Parameter blocks travel with messages and behaviours; whoever finally
// handles one frees it with FreeParamBlock. Blocks are zero-filled.
void* AllocParamBlock(size_t bytes);
void FreeParamBlock(void* block);
