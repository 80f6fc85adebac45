#pragma once
// The reference kind (1024): an entity that draws another entity's draw item
// in its own place.

#include "engine/Entity.h"
#include "engine/ReferenceRecord.h"

class Reference : public Entity {
public:
    Reference();

    static void FreeData(void* record, DWORD size);
    static ReferenceRecord* GetRecord(const Entity* entity);
    // Records the target's item handle and layer; with copyState takes the
    // target's size, angle and opacity and refreshes. Ignored (0) when the
    // target is null, is a reference itself or is the entity.
    static int Create(Entity* entity, Entity* target, int copyState);
};
