#include "engine/ObjectManager.h"

#include <algorithm>

#include "engine/Animation.h"
#include "engine/EngineClock.h"
#include "engine/EngineLog.h"
#include "engine/EngineObject.h"
#include "engine/ParticleEmitter.h"
#include "engine/Plane.h"
#include "engine/PointSet.h"
#include "engine/ReleaseList.h"
#include "engine/Reference.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"

namespace {

// System commands whose param points at an object of the engine.
constexpr DWORD kCmdRemoveObject = 0x5d;
constexpr DWORD kCmdDestroyEntity = 0x5e;
constexpr DWORD kCmdDeleteControl = 0x5f;

// The focus is the modal capture of the screen's top layer.
constexpr int kFocusLayer = 4;

// What SetParentControl answers when it succeeds.
constexpr int kParentControlSet = 999999;

// DestroyEntity stops the entity's behaviours up to this level, keeping
// their completion messages.
constexpr int kDestroyStopLevel = 7;

// Builds the record of a kind; the stored copy keeps only the base class,
// with the kind's value and release function.
bool MakeKindEntity(DWORD kind, Entity* out) {
    switch (kind) {
    case ENTITY_PLAIN: *out = Entity(); return true;
    case ENTITY_SPRITE: *out = Sprite(); return true;
    case ENTITY_ANIMATION: *out = Animation(); return true;
    case ENTITY_POINTSET: *out = PointSet(); return true;
    case ENTITY_RELEASELIST: *out = ReleaseList(); return true;
    case ENTITY_REFERENCE: *out = Reference(); return true;
    case ENTITY_PLANE: *out = Plane(); return true;
    case ENTITY_EMITTER: *out = ParticleEmitter(); return true;
    default: return false;
    }
}

// The next id of a counter; 0 means "none" everywhere, so it is skipped
// when the counter wraps.
DWORD NextId(DWORD* counter) {
    if (++*counter == 0)
        ++*counter;
    return *counter;
}

} // namespace

ObjectManager::ObjectManager() : m_pRenderer(new Renderer()) {
    m_pRenderer->SetWorkSignal(&m_workSignal);
    // A fresh engine starts without the previous run's game log settings.
    DWORD needed = GetCurrentDirectory(0, nullptr);
    if (needed == 0)
        return;
    std::string folder(needed, '\0');
    DWORD length = GetCurrentDirectory(needed, folder.data());
    if (length == 0 || length >= needed)
        return;
    folder.resize(length);
    m_strGameLogPath = folder + "\\GameLog.ini";
    DeleteFile(m_strGameLogPath.c_str());
}

ObjectManager::~ObjectManager() {
    // Normally Clear has run (the system object's shutdown). Whatever is left
    // is released here so that nothing outlives its owner: entities give back
    // their links, kind data and draw items, and the engine objects still
    // listed are deleted, as the manager owns them.
    Clear();
    while (!m_coreObjects.empty())
        RemoveCoreObject(m_coreObjects.front());
    // Messages never delivered (the window closed right after an input
    // event queued them) still own their parameter blocks.
    for (const EngineMessage& queued : m_messages)
        FreeParamBlock(queued.param);
    m_messages.clear();
    m_pRenderer->Release();
    delete m_pRenderer;
    m_pRenderer = nullptr;
    // Open music is closed with its owner.
    m_soundPlayer.Shutdown();
}

// ---- Messages.

int ObjectManager::PostEngineMessage(DWORD msg, void* param) {
    if (msg == 0)
        return 0;
    QueueMessage(EngineMessage{msg, param, 0});
    return 1;
}

int ObjectManager::SendMsg(DWORD target, DWORD msg, void* param, int mode) {
    if (msg == 0)
        return 0;
    if (target != 0 && mode == 0)
        return DeliverNow(target, msg, param);
    QueueMessage(EngineMessage{msg, param, target});
    return 1;
}

int ObjectManager::SendMsgRecord(const EngineMessage* msg, int mode) {
    if (msg == nullptr || msg->msg == 0)
        return 0;
    if (msg->target == 0 || mode == 1) {
        QueueMessage(*msg);
        return 1;
    }
    // The message may live in an event slot of a control that its handler
    // deletes: deliver a copy.
    EngineMessage copy = *msg;
    return DeliverNow(copy.target, copy.msg, copy.param);
}

void ObjectManager::QueueMessage(const EngineMessage& message) {
    m_messages.push_back(message);
    m_workSignal.Raise(WorkSignal::kFrames);
}

int ObjectManager::DeliverNow(DWORD target, DWORD msg, void* param) {
    ControlRecord* record = GetControl(target);
    if (record == nullptr) {
        // The control went while its message waited (in the queue, in a
        // behaviour): the message is dropped, and its block with it, since
        // nobody else will free it. Pointers that are no block stay with
        // whoever put them into the message.
        FreeParamBlock(param);
        return 0;
    }
    // The handler may delete its own control: the record is not touched again.
    ReleaseDeliveredParam(param, record->Dispatch(msg, param));
    return 1;
}

void ObjectManager::PopMessage(EngineMessage* out) {
    if (m_messages.empty()) {
        *out = EngineMessage{};
        return;
    }
    *out = m_messages.front();
    m_messages.erase(m_messages.begin());
}

void ObjectManager::DropQueuedCommands(DWORD msg, const void* param) {
    std::erase_if(m_messages, [msg, param](const EngineMessage& queued) {
        return queued.target == 0 && queued.msg == msg && queued.param == param;
    });
}

void ObjectManager::DropQueuedCommands(DWORD msg) {
    std::erase_if(m_messages, [msg](const EngineMessage& queued) {
        return queued.target == 0 && queued.msg == msg;
    });
}

// ---- Entities.

Entity* ObjectManager::CreateEntity(DWORD kind, const char* name, LONG x, LONG y, LONG width,
                                    LONG height, double angle, LONG z, int visible, double alpha) {
    Entity entity;
    if (!MakeKindEntity(kind, &entity))
        return nullptr;
    entity.Init(name, x, y, width, height, angle, z, visible, alpha);
    DWORD id = NextId(&m_dwEntityCounter);
    entity.SetId(id);
    return &m_entities.try_emplace(id, entity).first->second;
}

Entity* ObjectManager::GetEntity(DWORD id) {
    auto it = m_entities.find(id);
    return it != m_entities.end() ? &it->second : nullptr;
}

int ObjectManager::DestroyEntity(DWORD id) {
    StopEntityApplies(id, kDestroyStopLevel, 0);
    Entity* entity = GetEntity(id);
    if (entity == nullptr)
        return 0;
    // The capture is an item of the focus layer; a handle of another layer
    // may equal the captured one and must not release it.
    if (entity->GetLayer() == kFocusLayer && entity->GetHandle() != 0)
        m_pRenderer->ReleaseItem(entity->GetHandle());

    // Children first. Every step may run handlers that destroy entities, so
    // the entity is looked up again by id after each.
    while (entity != nullptr && entity->GetChildCount() > 0) {
        EntityLink link = *entity->GetLink(0);
        DWORD before = entity->GetChildCount();
        if (link.dwFlags & LINK_OWNED)
            DestroyEntity(link.dwChildId);
        entity = GetEntity(id);
        // A child that was not destroyed (or not stored) is only unlinked.
        if (entity != nullptr && entity->GetChildCount() == before &&
            entity->GetLink(0)->dwChildId == link.dwChildId)
            entity->RemoveChild(link.dwChildId);
    }
    if (entity == nullptr)
        return 1;

    DWORD controlId = entity->GetControlId();
    ControlRecord* record = controlId != 0 ? GetControl(controlId) : nullptr;
    if (record != nullptr) {
        if (record->flags & kControlDiesWithEntity)
            RemoveControl(record);
        else
            UnbindControlRecord(record);
        entity = GetEntity(id);
        if (entity == nullptr)
            return 1;
    }

    entity->Release();
    DropQueuedCommands(kCmdDestroyEntity, entity);
    m_entities.erase(id);
    return 1;
}

int ObjectManager::AddChildById(DWORD parentId, DWORD childId, DWORD flags) {
    Entity* parent = GetEntity(parentId);
    if (parent == nullptr) {
        WriteLog("添加子实体错误，父体不存在");
        return 0;
    }
    Entity* child = GetEntity(childId);
    if (child == nullptr) {
        WriteLog("添加子实体错误，子体不存在");
        return 0;
    }
    return parent->AddChild(child, flags);
}

int ObjectManager::AddChild(Entity* parent, Entity* child, DWORD flags) {
    return parent != nullptr ? parent->AddChild(child, flags) : 0;
}

int ObjectManager::RemoveChild(DWORD parentId, DWORD childId) {
    Entity* parent = GetEntity(parentId);
    if (parent == nullptr) {
        WriteLog("去除子实体错误，父体不存在");
        return 0;
    }
    return parent->RemoveChild(childId);
}

// ---- Controls.

ControlRecord* ObjectManager::CreateControl() {
    DWORD id = NextId(&m_dwControlCounter);
    ControlRecord* record = &m_controls.try_emplace(id).first->second;
    record->id = id;
    return record;
}

ControlRecord* ObjectManager::CreateControlFor(DWORD entityId, DWORD flags) {
    Entity* entity = GetEntity(entityId);
    if (entity == nullptr) {
        WriteLog("控件申请失败，未能获取指定实体");
        return nullptr;
    }
    ControlRecord* record = CreateControl();
    TakeOverEntity(record, entity, flags);
    return record;
}

ControlRecord* ObjectManager::GetControl(DWORD id) {
    auto it = m_controls.find(id);
    return it != m_controls.end() ? &it->second : nullptr;
}

int ObjectManager::BindControl(ControlRecord* record, Entity* entity, DWORD flags) {
    if (record == nullptr) {
        WriteLog("控件绑定失败，控件不存在");
        return 0;
    }
    if (entity == nullptr) {
        WriteLog("控件绑定失败，指定实体不能为空");
        return 0;
    }
    TakeOverEntity(record, entity, flags);
    return 1;
}

void ObjectManager::TakeOverEntity(ControlRecord* record, Entity* entity, DWORD flags) {
    // A record moving to another entity leaves the old one first; otherwise
    // the old entity would still name it and delete it when destroyed.
    if (record->entityId != 0 && record->entityId != entity->GetId()) {
        Entity* previous = GetEntity(record->entityId);
        if (previous != nullptr && previous->GetControlId() == record->id) {
            previous->SetControlId(0);
            previous->SetTakesInput(0);
        }
    }
    record->entityId = entity->GetId();
    record->entity = entity;
    // Rebinding a record to its own entity is no conflict.
    ControlRecord* other = entity->GetControlId() != 0 ? GetControl(entity->GetControlId()) : nullptr;
    if (other != nullptr && other != record) {
        WriteLog("控件申请冲突，申请绑定实体已被其他控件绑定!");
        WriteLog("强制解除原有绑定，可能造成逻辑错误，care!");
        other->entityId = 0;
        other->entity = nullptr;
    }
    entity->SetControlId(record->id);
    if (!entity->TakesInput() && record->HasEvents())
        entity->SetTakesInput(1);
    record->flags = flags;
}

int ObjectManager::UnbindControl(DWORD id) {
    return UnbindControlRecord(GetControl(id));
}

int ObjectManager::UnbindControlRecord(ControlRecord* record) {
    if (record == nullptr) {
        WriteLog("控件解除失败，控件不存在");
        return 0;
    }
    int result = 1;
    if (record->entityId != 0) {
        Entity* entity = GetEntity(record->entityId);
        if (entity == nullptr) {
            WriteLog("控件解除失败，未能获取指定实体");
            result = 0; // the record still lets go of the missing entity below
        } else if (entity->GetControlId() == record->id) {
            entity->SetControlId(0);
            entity->SetTakesInput(0);
        }
    }
    record->entityId = 0;
    record->entity = nullptr;
    record->flags = 0;
    return result;
}

void ObjectManager::RemoveControl(ControlRecord* record) {
    if (record == nullptr)
        return;
    DWORD id = record->id;
    if (record->entityId != 0) {
        Entity* entity = GetEntity(record->entityId);
        if (entity != nullptr && entity->GetControlId() == id) {
            entity->SetTakesInput(0);
            entity->SetControlId(0);
        }
    }
    DropQueuedCommands(kCmdDeleteControl, record);
    if (EngineHandler* handler = record->handler) {
        record->handler = nullptr;
        RemoveCoreObject(handler);
        // The handler's destructor may have removed the control itself.
        record = GetControl(id);
        if (record == nullptr)
            return;
    }
    m_controls.erase(id);
}

int ObjectManager::DeleteControl(DWORD id) {
    ControlRecord* record = GetControl(id);
    if (record == nullptr) {
        WriteLog("控件删除错误：目标控件不存在");
        return 0;
    }
    if ((record->flags & kControlDestroysEntity) && record->entityId != 0) {
        Entity* entity = GetEntity(record->entityId);
        if (entity != nullptr && entity->GetControlId() == id)
            DestroyEntity(entity->GetId());
        // With kControlDiesWithEntity the destruction has removed the
        // control already: only a fresh lookup tells.
        record = GetControl(id);
    }
    if (record != nullptr)
        RemoveControl(record);
    return 1;
}

void ObjectManager::ClearControls() {
    while (!m_controls.empty())
        DeleteControl(m_controls.begin()->first);
}

int ObjectManager::SetParentControl(DWORD parentId, DWORD childId) {
    return SetParentControlRecord(GetControl(parentId), GetControl(childId));
}

int ObjectManager::SetParentControlRecord(ControlRecord* parent, ControlRecord* child) {
    if (parent == nullptr) {
        WriteLog("控件添加错误：父控件不存在");
        return 0;
    }
    if (child == nullptr) {
        WriteLog("控件添加错误：子控件不存在");
        return 0;
    }
    child->parentId = parent->id;
    return kParentControlSet;
}

Entity* ObjectManager::GetFocusableEntity(DWORD controlId) {
    ControlRecord* record = GetControl(controlId);
    if (record == nullptr || record->entityId == 0)
        return nullptr;
    Entity* entity = GetEntity(record->entityId);
    if (entity == nullptr || entity->GetLayer() != kFocusLayer)
        return nullptr;
    return entity;
}

void ObjectManager::SetFocus(DWORD id) {
    Entity* entity = GetFocusableEntity(id);
    if (entity == nullptr)
        return;
    DWORD handle = entity->GetHandle();
    DWORD previous = GetFocusControl();
    if (previous != 0)
        SendMsg(previous, CE_KILLFOCUS, nullptr, 0);
    // The handler of the lost focus may have deleted this control.
    if (GetFocusableEntity(id) == nullptr)
        return;
    m_pRenderer->CaptureItem(handle);
    SendMsg(id, CE_FOCUS, nullptr, 0);
}

void ObjectManager::KillFocus(DWORD id) {
    Entity* entity = GetFocusableEntity(id);
    if (entity == nullptr)
        return;
    m_pRenderer->ReleaseItem(entity->GetHandle());
    SendMsg(id, CE_KILLFOCUS, nullptr, 0);
    DWORD now = GetFocusControl();
    if (now != 0)
        SendMsg(now, CE_FOCUS, nullptr, 0);
}

DWORD ObjectManager::GetFocusControl() {
    DWORD entityId = m_pRenderer->GetCapturedEntity();
    Entity* entity = entityId != 0 ? GetEntity(entityId) : nullptr;
    return entity != nullptr ? entity->GetControlId() : 0;
}

DWORD ObjectManager::SetKeyTarget(DWORD id) {
    DWORD previous = m_dwKeyTarget;
    m_dwKeyTarget = id;
    return previous;
}

// ---- Core objects.

EngineObject* ObjectManager::AddCoreObject(EngineObject* object) {
    // Listed once: a second entry would delete the object twice.
    if (object != nullptr && !IsCoreObject(object))
        m_coreObjects.push_back(object);
    return object;
}

DWORD ObjectManager::RemoveCoreObject(EngineHandler* object) {
    if (object == nullptr)
        return GetCoreObjectCount();
    // Unlinked before it is deleted, so that whatever its destructor does
    // never finds it listed.
    m_coreObjects.remove(object);
    DropQueuedCommands(kCmdRemoveObject, object);
    object->FreeData();
    delete object;
    return GetCoreObjectCount();
}

bool ObjectManager::IsCoreObject(const EngineHandler* object) const {
    return std::find(m_coreObjects.begin(), m_coreObjects.end(), object) != m_coreObjects.end();
}

// ---- Frames and clearing.

int ObjectManager::IsFrameDue() {
    DWORD now = GetClockMs();
    m_dwFrameTime = now;
    if (now - m_dwLastFrameTime < m_dwFrameInterval)
        return 0;
    m_dwLastFrameTime = now;
    return 1;
}

int ObjectManager::Render(HDC dc) {
    return m_pRenderer->Render(m_dwFrameTime, dc);
}

void ObjectManager::Clear() {
    ClearApplies();
    ClearControls();
    for (auto& [id, entity] : m_entities)
        entity.Release();
    m_entities.clear();
    // The queue is kept, but no queued command may name what is gone.
    DropQueuedCommands(kCmdDestroyEntity);
    DropQueuedCommands(kCmdDeleteControl);
}
