// The object manager's timed behaviours: the pending and live lists, their
// merge and per-frame walk, retirement, stops, pauses, triggers, groups and
// Event commands.
#include "engine/ApplyUpdate.h"
#include "engine/EngineClock.h"
#include "engine/EngineLog.h"
#include "engine/ObjectManager.h"

#include <algorithm>
#include <vector>

namespace {
// Ids above this still work but are worth a warning in the log.
constexpr DWORD kIdWarningLimit = 2000000000;

// Frees the parameter block only when asked to and when one is set, then value-initialises the
// whole message. With freeParam false the block pointer is dropped without being freed.
void ClearMessage(EngineMessage& message, bool freeParam) {
    if (freeParam && message.param != nullptr)
        FreeParamBlock(message.param);
    message = EngineMessage{};
}
} // namespace

// The command travels in the flags field, and every other field keeps its default.
Event MakeEvent(DWORD command) {
    Event event;
    event.flags = command;
    return event;
}

// The pre-increment makes the first id 1, so 0 stays free to mark an Event in the pending list and
// a stopped record in the live list. Every id past the limit writes the warning again.
DWORD ObjectManager::NewApplyId() {
    DWORD id = ++m_applyCounter;
    if (id > kIdWarningLimit)
        WriteLog("Apply数量超过2亿，警戒!");
    return id;
}

// These ids also name groups, both the ones that kEventNewGroup creates and the ones callers push.
DWORD ObjectManager::NewEventId() {
    DWORD id = ++m_eventCounter;
    if (id > kIdWarningLimit)
        WriteLog("Event数量超过2亿，警戒!");
    return id;
}

// The record is stamped with a fresh id and queued. It only becomes live at the next MergePending,
// so until then FindLiveApply, stops, pauses and triggers cannot reach it by id. The returned id
// is the handle for those calls later.
DWORD ObjectManager::AddPendingApply(Apply record) {
    record.id = NewApplyId();
    m_pendingApplies.push_back(record);
    m_workSignal.Raise(WorkSignal::kFrames);
    return record.id;
}

// The id is forced to 0 so that MergePending runs the event instead of making it live. Because
// events share the queue with applies, they take effect in order: a push-group queued before two
// applies puts both of them in that group.
void ObjectManager::QueueEvent(const Event& event) {
    m_pendingApplies.push_back(event);
    m_pendingApplies.back().id = 0;
    m_workSignal.Raise(WorkSignal::kFrames);
}

// A linear search of the live list only. Id 0 answers null, so stopped records, whose id is 0, are
// never found, and neither are records still pending.
Apply* ObjectManager::FindLiveApply(DWORD applyId) {
    if (applyId == 0)
        return nullptr;
    for (Apply& record : m_liveApplies)
        if (record.id == applyId)
            return &record;
    return nullptr;
}

const ApplyGroup* ObjectManager::FindGroup(DWORD groupId) const {
    auto it = m_applyGroups.find(groupId);
    return it == m_applyGroups.end() ? nullptr : &it->second;
}

ApplyGroup* ObjectManager::FindGroup(DWORD groupId) {
    auto it = m_applyGroups.find(groupId);
    return it == m_applyGroups.end() ? nullptr : &it->second;
}

// ---- Merge and walk.

void ObjectManager::MergePending() {
    // Events run here may send group messages whose handlers add more
    // records: they are merged in the same pass, in order.
    while (!m_pendingApplies.empty()) {
        // The record is copied and popped before it is acted on, because ExecuteEvent may queue
        // more records behind it.
        Apply record = m_pendingApplies.front();
        m_pendingApplies.pop_front();
        if (record.id == 0) {
            ExecuteEvent(record);
            continue;
        }
        // A keyed record joins the chain of live records with its key, behind the first one that
        // has no follower yet. For example, with A live under key 5, B becomes A's follower; a
        // later C skips A, which already has a follower, and becomes B's follower.
        bool hasPredecessor = false;
        if (record.key != 0) {
            for (Apply& live : m_liveApplies) {
                if (live.id != 0 && live.key == record.key && live.follower == 0) {
                    live.follower = record.id;
                    hasPredecessor = true;
                    break;
                }
            }
        }
        // Every record remembers the group that is current at merge time, even when it is not
        // counted as a member.
        record.group = m_currentGroup;
        ApplyGroup* group = FindGroup(m_currentGroup);
        // Only the head of a key chain, or an unkeyed record, counts as a group member. Followers
        // are not counted, and RetireApply hands on to them instead of reporting the group done.
        bool joinsGroup = record.key == 0 || !hasPredecessor;
        if (record.key != 0 && !hasPredecessor)
            record.flags |= kApplyFirstOfKey;
        // A counted member starts paused and waits for ReleaseGroup to rearm it.
        if (joinsGroup && group != nullptr) {
            record.paused = 1;
            ++group->members;
        }
        // A follower waits for RetireApply of its predecessor, and a record queued with a pause
        // value waits for a trigger.
        if (hasPredecessor || record.pauseValue != 0)
            record.paused = 1;
        m_liveApplies.push_back(record);
    }
}

// The per-frame walk. It answers 0 when called back from inside a walk or when nothing is live,
// and 1 after a walk.
int ObjectManager::UpdateApplies() {
    if (m_walkingApplies)
        return 0; // a handler called back into the walk: the outer walk goes on
    // The clock is read once, so every record in this walk is judged against the same time.
    DWORD now = GetClockMs();
    SetFrameTime(now);
    MergePending();
    if (m_liveApplies.empty())
        return 0;
    m_walkingApplies = true;
    for (auto it = m_liveApplies.begin(); it != m_liveApplies.end();) {
        Apply& record = *it;
        bool finished = false;
        // Id 0 means MarkStopped was called on the record: it is retired now, with whatever
        // message it still holds.
        if (record.id == 0) {
            finished = true;
        } else if (record.paused != 0 || !IsApplyDue(&record.desc, now)) {
            ++it;
            continue;
        } else {
            Entity* entity = nullptr;
            if (record.entityId != 0)
                entity = GetEntity(record.entityId);
            // An apply whose entity was destroyed behind its back ends as a
            // stopped one would: retired with its message.
            if (record.entityId != 0 && entity == nullptr)
                finished = true;
            else
                finished = record.update == nullptr || record.update(entity, &record.desc, this, now) != 0;
        }
        if (!finished) {
            ++it;
            continue;
        }
        // Off the list first: the retirement's message handlers may add,
        // stop or trigger applies, but never see this one half-retired.
        Apply retired = record;
        it = m_liveApplies.erase(it);
        RetireApply(retired, true);
    }
    m_walkingApplies = false;
    return 1;
}

// With full set, the message is sent, the group is told with its message, and a flagged entity is
// destroyed. ClearApplies passes false, which skips all three but still hands on to a follower and
// frees the owned buffer.
void ObjectManager::RetireApply(Apply& record, bool full) {
    if (full && record.desc.message.msg != 0)
        SendMsgRecord(&record.desc.message, 0);
    // A follower that was stopped (id 0) is not found, so this record reports to its group
    // instead.
    Apply* follower = FindLiveApply(record.follower);
    if (follower != nullptr) {
        // The follower takes the head's place: it is unpaused and flagged so that TriggerByKey and
        // ReleaseGroup can reach it.
        RearmApply(*follower, GetLastClockMs());
        follower->flags |= kApplyFirstOfKey;
    } else if (record.group != 0) {
        GroupMemberDone(record.group, full);
    }
    if (record.desc.ownsBuffer != 0 && record.desc.ownedBuffer != nullptr) {
        FreeParamBlock(record.desc.ownedBuffer);
        record.desc.ownedBuffer = nullptr;
    }
    // The entity may be gone already (destroyed directly, or by another
    // apply that destroys it): then there is nothing left to destroy.
    if (full && (record.flags & kApplyDestroyEntity) != 0 && record.entityId != 0 &&
        GetEntity(record.entityId) != nullptr)
        DestroyEntity(record.entityId);
}

void ObjectManager::ClearApplies() {
    // Merging first runs the queued events and brings pending records into the list, so they are
    // cleared too.
    MergePending();
    // Their messages are never sent: the blocks they carry are freed here,
    // as nobody else holds them (a pointer that is no block is left alone).
    if (m_walkingApplies) {
        // Called from a handler during the walk: the walk retires them.
        for (Apply& record : m_liveApplies) {
            // Mode 1 frees the message's block and empties the message, so the walk's retirement
            // sends nothing. Clearing the flag leaves the entities alive.
            MarkStopped(record, 1);
            record.flags &= ~kApplyDestroyEntity;
        }
        return;
    }
    while (!m_liveApplies.empty()) {
        Apply record = m_liveApplies.front();
        m_liveApplies.pop_front();
        // The record is copied and popped before it is retired, so nothing that retirement calls
        // back into finds it in the list.
        ClearMessage(record.desc.message, true);
        RetireApply(record, false);
    }
    // Groups and nesting are reset only on this path; a clear made during the walk leaves them as
    // they are.
    m_applyGroups.clear();
    m_currentGroup = 0;
    m_outerGroup = 0;
}

// A record that has not run since it started (startTime equal to lastRun) has its start moved to
// now as well, so its timing begins at the trigger. For example, with start = last = 1000 and a
// rearm at 5000, both become 5000.
void ObjectManager::RearmApply(Apply& record, DWORD now) {
    record.paused = 0;
    if (record.desc.startTime == record.desc.lastRun)
        record.desc.startTime = now;
    record.desc.lastRun = now;
    m_workSignal.Raise(WorkSignal::kFrames);
}

// ---- Stops, pauses and triggers.

void ObjectManager::MarkStopped(Apply& record, int mode) {
    // Id 0 hides the record from every lookup, stop and trigger. Mode 0 keeps the message to be
    // sent at retirement, mode 1 empties it and frees its block, and any other nonzero mode
    // empties it without freeing.
    record.id = 0;
    if (mode != 0)
        ClearMessage(record.desc.message, mode == 1);
    // Retired at the next update, with its message.
    m_workSignal.Raise(WorkSignal::kFrames);
}

void ObjectManager::StopApplyById(DWORD applyId, int level, int mode) {
    Apply* record = FindLiveApply(applyId);
    // Only records whose level is at most the given level are stopped.
    if (record != nullptr && record->level <= level)
        MarkStopped(*record, mode);
}

void ObjectManager::StopEntityApplies(DWORD entityId, int level, int mode) {
    if (entityId == 0)
        return;
    for (Apply& record : m_liveApplies)
        if (record.id != 0 && record.entityId == entityId && record.level <= level)
            MarkStopped(record, mode);
}

void ObjectManager::StopApplyByKey(DWORD key, int level, int mode) {
    // Key 0 marks unkeyed records, so it is never treated as a key to match.
    if (key == 0)
        return;
    for (Apply& record : m_liveApplies)
        if (record.id != 0 && record.key == key && record.level <= level)
            MarkStopped(record, mode);
}

void ObjectManager::PauseApply(DWORD applyId, DWORD value) {
    Apply* record = FindLiveApply(applyId);
    if (record == nullptr)
        return;
    record->paused = 1;
    // A zero value is replaced by the apply's own id, so the stored pause value is nonzero;
    // PauseApply(7, 0) stores 7. The record stays paused until it is triggered or released.
    record->pauseValue = value != 0 ? value : applyId;
}

void ObjectManager::TriggerApply(DWORD applyId) {
    Apply* record = FindLiveApply(applyId);
    if (record != nullptr)
        RearmApply(*record, GetLastClockMs());
}

void ObjectManager::PauseEntityApplies(DWORD entityId, DWORD value) {
    if (entityId == 0)
        return;
    for (Apply& record : m_liveApplies) {
        if (record.id != 0 && record.entityId == entityId) {
            record.paused = 1;
            record.pauseValue = value != 0 ? value : record.id;
        }
    }
}

// This also wakes followers that are waiting for a predecessor and group members that are waiting
// for release.
void ObjectManager::TriggerEntityApplies(DWORD entityId) {
    if (entityId == 0)
        return;
    for (Apply& record : m_liveApplies)
        if (record.id != 0 && record.entityId == entityId)
            RearmApply(record, GetLastClockMs());
}

void ObjectManager::TriggerByKey(DWORD key) {
    if (key == 0)
        return;
    for (Apply& record : m_liveApplies) {
        // Only the chain's head carries the first-of-key flag, so at most one record is rearmed,
        // and its followers keep waiting.
        if (record.id != 0 && record.key == key && (record.flags & kApplyFirstOfKey) != 0) {
            RearmApply(record, GetLastClockMs());
            return;
        }
    }
}

// ---- Events and groups.

void ObjectManager::ExecuteEvent(const Event& event) {
    switch (event.Command()) {
    case kEventPushGroup: {
        // The caller names the group (an Event id of its own): pushing an
        // unknown id makes the group.
        if (event.group == 0)
            return;
        // Nesting counts the pushed group as one member of the group that was current, so the
        // outer group finishes only after the inner one does. Pushing the current group again
        // counts nothing.
        DWORD previous = m_currentGroup;
        ApplyGroup& group = m_applyGroups[event.group];
        ApplyGroup* parent = FindGroup(previous);
        if (parent != nullptr && previous != event.group) {
            ++parent->members;
            group.parent = previous;
        }
        // Only one outer level is saved here; deeper levels are recovered through the parent links
        // at pop.
        m_outerGroup = previous;
        m_currentGroup = event.group;
        return;
    }
    case kEventNewGroup: {
        DWORD previousId = m_currentGroup;
        ApplyGroup* previous = FindGroup(previousId);
        // With no current group, a fresh group is made that has no links.
        if (previous == nullptr) {
            DWORD id = NewEventId();
            m_applyGroups[id] = ApplyGroup{};
            m_currentGroup = id;
            return;
        }
        // A group that already has members gets a fresh successor, which GroupMemberDone releases
        // when that group finishes.
        if (previous->members > 0) {
            DWORD id = NewEventId();
            ApplyGroup& created = m_applyGroups[id];
            m_applyGroups[previousId].successor = id;
            created.predecessor = previousId;
            m_currentGroup = id;
        } else if (previous->predecessor != 0) {
            // An empty chained group is replaced by a fresh one that takes its place behind the
            // same predecessor.
            DWORD predecessorId = previous->predecessor;
            m_applyGroups.erase(previousId);
            DWORD id = NewEventId();
            ApplyGroup& created = m_applyGroups[id];
            created.predecessor = predecessorId;
            if (ApplyGroup* predecessor = FindGroup(predecessorId))
                predecessor->successor = id;
            m_currentGroup = id;
        }
        // Neither members nor a predecessor: the empty group stays current.
        return;
    }
    case kEventPopGroup: {
        // For example, push 10 then push 11 (11 gets parent 10, outer becomes 10); popping makes
        // 10 current and 10's parent, 0, the outer group.
        m_currentGroup = m_outerGroup;
        const ApplyGroup* outer = FindGroup(m_outerGroup);
        m_outerGroup = outer != nullptr ? outer->parent : 0;
        return;
    }
    case kEventReleaseGroup:
        ReleaseGroup(event.group);
        return;
    case kEventTriggerKey:
        TriggerByKey(event.key);
        return;
    case kEventTriggerEntity:
        TriggerEntityApplies(event.EventTarget());
        return;
    case kEventStopById:
        // A zero target stops by key instead.
        if (event.EventTarget() != 0)
            StopApplyById(event.EventTarget(), event.level, static_cast<int>(event.StopMode()));
        else
            StopApplyByKey(event.key, event.level, static_cast<int>(event.StopMode()));
        return;
    case kEventStopEntity:
        StopEntityApplies(event.EventTarget(), event.level, static_cast<int>(event.StopMode()));
        return;
    case kEventPauseEntity:
        PauseEntityApplies(event.EventTarget(), event.pauseValue);
        return;
    case kEventPauseApply:
        PauseApply(event.EventTarget(), event.pauseValue);
        return;
    default:
        return;
    }
}

// Clearing the predecessor unchains the group, so kEventNewGroup will no longer replace it.
void ObjectManager::ReleaseGroup(DWORD groupId) {
    ApplyGroup* group = FindGroup(groupId);
    if (group == nullptr)
        return;
    group->predecessor = 0;
    // A group inside the group still being filled waits for that one. A
    // top-level group (parent 0) is released whatever the current group.
    if (group->parent != 0 && group->parent == m_currentGroup)
        return;
    for (Apply& record : m_liveApplies) {
        // Followers inside a key chain stay paused; only chain heads and unkeyed members are
        // rearmed.
        bool waitsForKey = record.key != 0 && (record.flags & kApplyFirstOfKey) == 0;
        if (record.id != 0 && record.group == groupId && !waitsForKey)
            RearmApply(record, GetLastClockMs());
    }
    // The child ids are gathered first and released afterwards, because each recursive call walks
    // the map again.
    std::vector<DWORD> children;
    for (const auto& [id, child] : m_applyGroups)
        if (child.parent == groupId && id != groupId)
            children.push_back(id);
    for (DWORD child : children)
        ReleaseGroup(child);
}

void ObjectManager::GroupMemberDone(DWORD groupId) {
    GroupMemberDone(groupId, true);
}

// For example, with members at 2, the first call leaves 1 and returns, and the second finishes the
// group. A successor or trigger of 0 finds nothing to act on.
void ObjectManager::GroupMemberDone(DWORD groupId, bool sendMessage) {
    ApplyGroup* group = FindGroup(groupId);
    if (group == nullptr)
        return;
    if (--group->members > 0)
        return;
    // Erased before anything runs: the handlers below may change the map.
    ApplyGroup done = *group;
    m_applyGroups.erase(groupId);
    if (m_currentGroup == groupId)
        m_currentGroup = 0;
    ReleaseGroup(done.successor);
    TriggerByKey(done.triggerKey);
    TriggerApply(done.triggerApply);
    if (sendMessage && done.message.msg != 0)
        SendMsgRecord(&done.message, 0);
    // The finished group counts as one finished member of its parent, so completion climbs the
    // nesting; the guard stops a group that is its own parent.
    if (done.parent != 0 && done.parent != groupId)
        GroupMemberDone(done.parent, sendMessage);
}

// ---- Queries.

int ObjectManager::HasPendingWork() const {
    // Stopped records still awaiting retirement count as work.
    return !m_liveApplies.empty() || !m_pendingApplies.empty();
}

// Answers 0 when messages or pending records are waiting or a stopped record awaits retirement,
// and kNoWork when every live record is paused.
DWORD ObjectManager::MsUntilWork(DWORD now) const {
    if (!m_messages.empty() || !m_pendingApplies.empty())
        return 0;
    DWORD soonest = kNoWork;
    for (const Apply& record : m_liveApplies) {
        if (record.id == 0)
            return 0;
        if (record.paused != 0)
            continue;
        // Unsigned differences, as the due test takes them.
        const DWORD since = now - record.desc.lastRun;
        // For example, now 1050, lastRun 1000 and interval 100 give since 50 and wait 50. A
        // lastRun later than now wraps since to a large value, which gives 0.
        const DWORD wait = since >= record.desc.interval ? 0 : record.desc.interval - since;
        soonest = std::min(soonest, wait);
    }
    return soonest;
}

int ObjectManager::HasApplyOnEntity(DWORD entityId) const {
    if (entityId == 0)
        return 0;
    // Both lists are searched, so records not yet merged count; events and stopped records, which
    // have id 0, do not.
    for (const ApplyList* list : {&m_liveApplies, &m_pendingApplies})
        for (const Apply& record : *list)
            if (record.id != 0 && record.entityId == entityId)
                return 1;
    return 0;
}

int ObjectManager::IsKeyBusy(DWORD key) const {
    if (key == 0)
        return 0;
    for (const ApplyList* list : {&m_liveApplies, &m_pendingApplies})
        for (const Apply& record : *list)
            if (record.id != 0 && record.key == key)
                return 1;
    return 0;
}
