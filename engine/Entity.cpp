#include "engine/Entity.h"

#include <cstdlib>

void ReleasePlainKindRecord(void* record, DWORD size) {
    if (size != 0)
        std::free(record);
}

Entity::Entity(DWORD kind, EntityReleaseFn release) : m_dwKind(kind), m_pfnRelease(release) {}

void Entity::Notify(DWORD) {}
