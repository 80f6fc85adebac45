#pragma once
// The release list kind (512): functions called once, with their arguments
// and in order, when the entity's data is freed. Never drawn.

#include "engine/Entity.h"
#include "engine/ReleaseListRecord.h"

class ReleaseList : public Entity {
public:
    ReleaseList();

    // Calls every entry's function with its argument, in list order, frees the
    // entries and, with del nonzero, the list.
    static void FreeData(void* data, DWORD del);
    static ReleaseListData* GetData(const Entity* entity);
    // Copies count entries into a new list (an earlier list is freed first,
    // its functions called); takeOwnership 1 deletes the caller's array
    // (made with new[]).
    static void InitData(Entity* entity, ReleaseEntry* entries, int count, int takeOwnership);
};
