#pragma once
// Helpers shared by the entity kinds: finding a kind's record on an entity
// and hanging a new header off it.

#include "engine/Entity.h"

// The record of the given kind on entity; null when the entity is null, has
// no kind data or carries another kind.
template <class Record> Record* KindRecordOf(const Entity* entity, DWORD kind) {
    if (entity == nullptr)
        return nullptr;
    EntityKindHeader* header = entity->GetKindHeader();
    if (header == nullptr || header->dwKind != kind)
        return nullptr;
    return static_cast<Record*>(header->pRecord);
}

// Releases the entity's current kind data and hangs a new header for record
// off it (kind, resource id, record size, width, height, extra word).
EntityKindHeader* AttachKindHeader(Entity* entity, DWORD kind, DWORD resId, DWORD recordSize, LONG width,
                                   LONG height, void* record, DWORD extra);
