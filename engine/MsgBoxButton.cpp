#include "engine/MsgBoxButton.h"

#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/ObjectManager.h"

int MsgBoxButton::OnMessage(EngineMessage* msg) {
    if (msg == nullptr || msg->msg != CE_CLICK)
        return AdvancedButton::OnMessage(msg);
    int result = AdvancedButton::OnMessage(msg);
    // Destroying the plane deletes this button with its control: take what
    // is needed first, and touch nothing of this object afterwards.
    ObjectManager* core = m_pCore;
    Entity* plane = GetPlane();
    if (core == nullptr || plane == nullptr)
        return result;
    DWORD doomed = plane->GetId();
    if (m_bCloseParent && plane->GetParent() != nullptr)
        doomed = plane->GetParent()->GetId();
    core->DestroyEntity(doomed);
    return result;
}
