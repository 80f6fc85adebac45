/*
 * Replaces whatever kind data an entity carries with a newly allocated header that describes the
 * given record, and returns that header.
 */
#include "engine/SpriteKindData.h"

EntityKindHeader* AttachKindHeader(Entity* entity, DWORD kind, DWORD resId, DWORD recordSize, LONG width,
                                   LONG height, void* record, DWORD extra) {
    entity->ReleaseKindData();
    auto* header = new EntityKindHeader;
    header->dwKind = kind;
    header->dwResId = resId;
    header->dwRecordSize = recordSize;
    header->nWidth = width;
    header->nHeight = height;
    header->pRecord = record;
    header->dwExtra = extra;
    // The header is filled in completely before the entity is handed it.
    entity->SetKindHeader(header);
    return header;
}
