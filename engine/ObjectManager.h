#pragma once
// The engine's core store: entities and control records by id, timed
// behaviours and their groups, the engine message queue, the engine objects
// it owns, the id counters, the frame timing, the screen and the sound player.
#include "engine/Apply.h"
#include "engine/EngineMessage.h"
#include "engine/SoundPlayer.h"
#include "platform/base/Types.h"

class Renderer;

class ObjectManager {
public:
    ObjectManager();
    ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // ---- Messages, entities, controls, core objects, frames and clearing.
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
    int HasApplyOnEntity(DWORD entityId) const;
    // A live apply carries the key.
    int IsKeyBusy(DWORD key) const;
    // The live apply with that nonzero id, or null.
    Apply* FindLiveApply(DWORD applyId);
    const ApplyGroup* FindGroup(DWORD groupId) const;
    ApplyGroup* FindGroup(DWORD groupId);
    DWORD GetCurrentGroup() const { return m_currentGroup; }
    size_t GetLiveApplyCount() const { return m_liveApplies.size(); }
    size_t GetPendingApplyCount() const { return m_pendingApplies.size(); }
    // ---- End of timed behaviours, groups and events.

    SoundPlayer& GetSoundPlayer() { return m_soundPlayer; }

private:
    // ---- Fields of messages, entities, controls, core objects and frames.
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
};
