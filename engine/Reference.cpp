/*
 * Builds and frees a reference entity's kind record. Create checks the target, stores its draw
 * item handle and layer in a new record and hands that record to AttachKindHeader. FreeData
 * deletes the record when the entity's data is freed.
 */
#include "engine/Reference.h"

#include "engine/SpriteKindData.h"

Reference::Reference() : Entity(ENTITY_REFERENCE, &Reference::FreeData) {}

void Reference::FreeData(void* record, DWORD) {
    delete static_cast<ReferenceRecord*>(record);
}

ReferenceRecord* Reference::GetRecord(const Entity* entity) {
    return KindRecordOf<ReferenceRecord>(entity, ENTITY_REFERENCE);
}

int Reference::Create(Entity* entity, Entity* target, int copyState) {
    // A target that is itself a reference, or the entity itself, is refused with 0 before any
    // record is made or attached.
    if (entity == nullptr || target == nullptr || target == entity || target->GetKind() == ENTITY_REFERENCE)
        return 0;
    auto* record = new ReferenceRecord;
    record->dwItem = target->GetHandle();
    record->nLayer = target->GetLayer();
    AttachKindHeader(entity, ENTITY_REFERENCE, 0, kReferenceRecordSize, target->GetWidth(),
                     target->GetHeight(), record, 0);
    if (copyState != 0) {
        entity->SetSize(target->GetWidth(), target->GetHeight());
        entity->SetAngle(target->GetAngle());
        entity->SetAlpha(target->GetAlpha());
        entity->Refresh();
    }
    return 1;
}
