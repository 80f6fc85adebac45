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
// handles one frees it with FreeParamBlock. Blocks are zero-filled and the
// engine knows each one's size: it copies and checks a block by that size,
// never by guessing. A pointer that AllocParamBlock did not make (a text or a
// record that stays with whoever put it into a message) is no block: the
// engine neither copies nor frees it.
void* AllocParamBlock(size_t bytes);
// Frees a block; null and pointers that are no block are left alone.
void FreeParamBlock(void* block);
// Bytes the block holds; 0 for null or a pointer that is no block.
size_t ParamBlockCapacity(const void* block);
// A fresh block with the same bytes, made for one delivery (a message kept for
// sending again, such as an event slot or a button's click message, sends a
// copy each time, since whoever handles a message may free its block). Null
// for null or a pointer that is no block.
void* CopyParamBlock(const void* block);
// After the handler of a message answered result: its block is freed when the
// handler let it go (nonzero), and a copy made for this one delivery is freed
// whatever the answer, as nobody else holds it.
void ReleaseDeliveredParam(void* param, int result);
