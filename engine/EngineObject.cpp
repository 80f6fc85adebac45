#include "engine/EngineObject.h"

#include "engine/ControlRecord.h"
#include "engine/ObjectManager.h"

int EngineHandler::OnMessage(EngineMessage*) {
    return 1;
}

ObjectManager* EngineHandler::SetCore(ObjectManager* core) {
    m_pCore = core;
    return core;
}

DWORD EngineObject::GetControlId() const {
    return m_pControl != nullptr ? m_pControl->id : 0;
}

void EngineObject::RemoveSelf() {
    if (m_pCore == nullptr)
        return;
    if (m_pControl != nullptr) {
        // Deleting the control deletes its handler, this object: nothing may
        // touch a member afterwards.
        m_pCore->DeleteControl(m_pControl->id);
        return;
    }
    m_pCore->RemoveCoreObject(this);
}
