#include "engine/ReleaseList.h"

#include "engine/SpriteKindData.h"

ReleaseList::ReleaseList() : Entity(ENTITY_RELEASELIST, &ReleaseList::FreeData) {}

void ReleaseList::FreeData(void* data, DWORD del) {
    auto* list = static_cast<ReleaseListData*>(data);
    if (list == nullptr)
        return;
    // Taken out first, so that each function runs once even if the list is
    // freed again.
    std::vector<ReleaseEntry> entries;
    entries.swap(list->entries);
    for (const ReleaseEntry& entry : entries) {
        if (entry.pfnRelease != nullptr)
            entry.pfnRelease(entry.pArgument);
    }
    if (del != 0)
        delete list;
}

ReleaseListData* ReleaseList::GetData(const Entity* entity) {
    return KindRecordOf<ReleaseListData>(entity, ENTITY_RELEASELIST);
}

void ReleaseList::InitData(Entity* entity, ReleaseEntry* entries, int count, int takeOwnership) {
    if (entity == nullptr)
        return;
    auto* list = new ReleaseListData;
    if (entries != nullptr && count > 0)
        list->entries.assign(entries, entries + count);
    // The earlier list, if any, is freed (its functions called) as the new
    // header replaces it.
    AttachKindHeader(entity, ENTITY_RELEASELIST, 0, kReleaseListRecordSize, 0, 0, list, 2);
    if (takeOwnership == 1)
        delete[] entries;
}
