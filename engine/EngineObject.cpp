#include "engine/EngineObject.h"

int EngineHandler::OnMessage(EngineMessage*) {
    return 1;
}

ObjectManager* EngineHandler::SetCore(ObjectManager* core) {
    m_pCore = core;
    return core;
}

void EngineObject::RemoveSelf() {
    // Filled in with the object manager's control and core-object lists.
}
