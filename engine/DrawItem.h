#pragma once
// One entity shown in a render layer: the layer's record of where the entity
// was last drawn, how opaque it is and which kind data draws it.

#include "engine/DrawState.h"
#include "platform/base/Types.h"

struct EntityKindHeader;

struct DrawItem {
    DWORD dwHandle = 0; // the item's key in its layer, from 1 upward
    DWORD dwEntityId = 0;
    struct DrawState state;                 // the entity's draw state as it was last drawn
    struct DrawState* pLiveState = nullptr; // the entity's own draw state
    DWORD dwVisible = 0;
    DWORD dwInView = 0;  // result of the layer's cull test
    DWORD dwForced = 0;  // drawn by the next frame even outside the dirty rectangles
    double dAlpha = 1.0; // 1.0 opaque
    // The entity's kind-header field, not the header itself: an entity that
    // re-creates its kind data replaces its header, and the item must draw
    // from the new one.
    EntityKindHeader* const* ppKindHeader = nullptr;
    DWORD dwSpare = 0;

    EntityKindHeader* KindHeader() const { return ppKindHeader ? *ppKindHeader : nullptr; }
};
