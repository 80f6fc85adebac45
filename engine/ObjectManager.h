#pragma once
// The engine's core store: entities and control records by id, timed
// behaviours and their groups, the engine message queue, the engine objects
// it owns, the id counters, the frame timing, the screen and the sound player.
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/Apply.h"
#include "engine/ControlRecord.h"
#include "engine/EngineMessage.h"
#include "engine/Entity.h"
#include "engine/SoundPlayer.h"
#include "engine/WorkSignal.h"
#include "platform/base/Types.h"
#include "platform/gdi/GdiTypes.h"

class EngineHandler;
class GameBase;
class EngineObject;
class Renderer;

class ObjectManager {
public:
    ObjectManager();
    ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // ---- Messages, entities, controls, core objects, frames and clearing.
    // Messages. Mode 0 delivers a message for a control at once; queued
    // messages are pumped by the system object, oldest first.
    int PostEngineMessage(DWORD msg, void* param);
    int SendMsg(DWORD target, DWORD msg, void* param, int mode);
    int SendMsgRecord(const EngineMessage* msg, int mode);
    // The oldest queued message, removed; {0, 0, 0} when the queue is empty.
    void PopMessage(EngineMessage* out);
    DWORD GetMessageCount() const { return static_cast<DWORD>(m_messages.size()); }

    // Entities. The factory answers a pointer into the entity map, or null
    // for an unknown kind.
    Entity* CreateEntity(DWORD kind, const char* name, LONG x, LONG y, LONG width, LONG height,
                         double angle, LONG z, int visible, double alpha);
    Entity* GetEntity(DWORD id);
    // Stops the entity's behaviours, destroys owned children, deletes or
    // unbinds its control, releases and erases it. 1 when it was stored.
    int DestroyEntity(DWORD id);
    int AddChildById(DWORD parentId, DWORD childId, DWORD flags);
    int AddChild(Entity* parent, Entity* child, DWORD flags);
    int RemoveChild(DWORD parentId, DWORD childId);
    DWORD GetEntityCount() const { return static_cast<DWORD>(m_entities.size()); }

    // Controls. Records are stored by value; pointers point into the map and
    // stay valid until the record is removed.
    ControlRecord* CreateControl();
    ControlRecord* CreateControlFor(DWORD entityId, DWORD flags);
    ControlRecord* GetControl(DWORD id);
    int BindControl(ControlRecord* record, Entity* entity, DWORD flags);
    int UnbindControl(DWORD id);
    int UnbindControlRecord(ControlRecord* record);
    int DeleteControl(DWORD id);
    void RemoveControl(ControlRecord* record);
    void ClearControls();
    int SetParentControl(DWORD parentId, DWORD childId);
    int SetParentControlRecord(ControlRecord* parent, ControlRecord* child);
    void SetFocus(DWORD id);
    void KillFocus(DWORD id);
    DWORD GetFocusControl();
    // Answers the previous key target.
    DWORD SetKeyTarget(DWORD id);
    DWORD GetKeyTarget() const { return m_dwKeyTarget; }
    DWORD GetControlCount() const { return static_cast<DWORD>(m_controls.size()); }
    void SetInputControlId(DWORD id) { m_dwInputControlId = id; }
    DWORD GetInputControlId() const { return m_dwInputControlId; }

    // Core objects: engine objects that the manager owns and deletes.
    EngineObject* AddCoreObject(EngineObject* object);
    // Deletes the object (listed or not) and answers the remaining count.
    // Controls' handlers are core objects, hence the handler type.
    DWORD RemoveCoreObject(EngineHandler* object);
    DWORD GetCoreObjectCount() const { return static_cast<DWORD>(m_coreObjects.size()); }
    bool IsCoreObject(const EngineHandler* object) const;

    // Frames and clearing.
    int IsFrameDue();
    void SetFrameInterval(DWORD ms) { m_dwFrameInterval = ms; }
    DWORD GetFrameInterval() const { return m_dwFrameInterval; }
    DWORD GetFrameTime() const { return m_dwFrameTime; }
    void SetFrameTime(DWORD ms) { m_dwFrameTime = ms; }
    int Render(HDC dc);
    // Retires the behaviours, deletes every control, releases every entity.
    // The message queue is kept.
    void Clear();
    Renderer* GetRenderer() const { return m_pRenderer; }
    // The system object that embeds this manager (set by its constructor), for
    // engine objects that hold only the manager but start behaviours.
    GameBase* GetSystem() const { return m_pSystem; }
    void SetSystem(GameBase* system) { m_pSystem = system; }
    const std::string& GetGameLogPath() const { return m_strGameLogPath; }
    // ---- End of messages, entities, controls, core objects, frames and clearing.

    // ---- Timed behaviours, groups and events.
    // Appends an apply to the pending list under the next Apply id (it
    // becomes live at the next merge); returns the id.
    DWORD AddPendingApply(Apply record);
    // Appends an Event (its id is forced to 0) to the pending list.
    void QueueEvent(const Event& event);
    DWORD NewApplyId();
    DWORD NewEventId();
    DWORD GetEventCounter() const { return m_eventCounter; }

    // Merges the pending list, then runs every due live apply once.
    // 0 when no apply is live, else 1.
    int UpdateApplies();
    void MergePending();
    // Merges, then retires every live apply without messages or destruction.
    void ClearApplies();

    void StopApplyById(DWORD applyId, int level, int mode);
    void StopEntityApplies(DWORD entityId, int level, int mode);
    void StopApplyByKey(DWORD key, int level, int mode);
    void PauseApply(DWORD applyId, DWORD value);
    void TriggerApply(DWORD applyId);
    void PauseEntityApplies(DWORD entityId, DWORD value);
    void TriggerEntityApplies(DWORD entityId);
    void TriggerByKey(DWORD key);
    void ExecuteEvent(const Event& event);
    void ReleaseGroup(DWORD groupId);
    void GroupMemberDone(DWORD groupId);

    int HasPendingWork() const;
    // Milliseconds from now until the behaviours and the queue have work:
    // 0 while messages or pending records wait or a stopped behaviour waits
    // to be retired, else until the earliest running behaviour is due;
    // kNoWork when none runs.
    static constexpr DWORD kNoWork = 0xFFFFFFFF;
    DWORD MsUntilWork(DWORD now) const;
    int HasApplyOnEntity(DWORD entityId) const;
    // A live apply carries the key.
    int IsKeyBusy(DWORD key) const;
    // The live apply with that nonzero id, or null.
    Apply* FindLiveApply(DWORD applyId);
    const ApplyGroup* FindGroup(DWORD groupId) const;
    ApplyGroup* FindGroup(DWORD groupId);
    DWORD GetCurrentGroup() const { return m_currentGroup; }
    size_t GetLiveApplyCount() const { return m_liveApplies.size(); }
    size_t GetApplyGroupCount() const { return m_applyGroups.size(); }
    size_t GetPendingApplyCount() const { return m_pendingApplies.size(); }
    // ---- End of timed behaviours, groups and events.

    SoundPlayer& GetSoundPlayer() { return m_soundPlayer; }
    // Raised for frames when a message is queued or a behaviour added,
    // re-armed or stopped (and by the screen when an area becomes dirty).
    WorkSignal& GetWorkSignal() { return m_workSignal; }

private:
    // ---- Fields of messages, entities, controls, core objects and frames.
    // Delivers a message to a control at once; frees param when the handler
    // answered nonzero. 0 when the control does not exist.
    int DeliverNow(DWORD target, DWORD msg, void* param);
    // Entity and record made for one another; logs and clears a control that
    // already holds the entity.
    void TakeOverEntity(ControlRecord* record, Entity* entity, DWORD flags);
    // The entity bound to the record when it lies in the focus layer, else null.
    Entity* GetFocusableEntity(DWORD controlId);
    // Takes queued system commands {msg, param, 0} off the queue: the entity,
    // control or object that param points to is going away, and its address
    // may be reused before the queue is pumped.
    void DropQueuedCommands(DWORD msg, const void* param);
    void DropQueuedCommands(DWORD msg);

    Renderer* m_pRenderer = nullptr;
    GameBase* m_pSystem = nullptr;
    std::map<DWORD, Entity> m_entities;
    std::map<DWORD, ControlRecord> m_controls;
    std::vector<EngineMessage> m_messages;
    std::list<EngineHandler*> m_coreObjects;
    DWORD m_dwEntityCounter = 0;
    DWORD m_dwControlCounter = 0;
    DWORD m_dwKeyTarget = 0;
    DWORD m_dwFrameTime = 0;
    DWORD m_dwFrameInterval = 40;
    DWORD m_dwLastFrameTime = 0;
    std::string m_strGameLogPath;
    DWORD m_dwInputControlId = 0;
    // ---- End of the fields of messages, entities, controls, core objects and frames.

    // ---- Fields of the timed behaviours.
    // Retires one record already taken off the live list; full: with its
    // message and the destruction of its entity (ClearApplies retires
    // without them).
    void RetireApply(Apply& record, bool full);
    void RearmApply(Apply& record, DWORD now);
    void MarkStopped(Apply& record, int mode);
    // sendMessage: false while clearing, which sends no messages.
    void GroupMemberDone(DWORD groupId, bool sendMessage);

    ApplyList m_liveApplies;
    ApplyList m_pendingApplies;
    ApplyGroupMap m_applyGroups;
    DWORD m_applyCounter = 0;
    DWORD m_eventCounter = 0;
    DWORD m_outerGroup = 0;
    DWORD m_currentGroup = 0;
    // Set while UpdateApplies walks the live list: a ClearApplies from a
    // handler called during the walk only marks the records dead.
    bool m_walkingApplies = false;
    // ---- End of the fields of the timed behaviours.

    SoundPlayer m_soundPlayer;
    WorkSignal m_workSignal;
    // Appends to the queue and tells a resting host.
    void QueueMessage(const EngineMessage& message);
};
