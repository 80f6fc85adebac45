#pragma once
// Timed behaviours ("applies"): the descriptor an update function reads and
// writes, the record the object manager keeps in its pending and live lists
// (also the layout of an Event, a command to the behaviour machinery), and
// the groups that hold applies back until their predecessors are done.
#include "engine/EngineMessage.h"
#include "platform/base/Types.h"

#include <list>
#include <map>

class Entity;
class ObjectManager;
struct ApplyDesc;

// f(entity, descriptor, manager, now) -> nonzero when the behaviour is done.
// The entity is null for a behaviour without one.
using ApplyUpdateFn = int (*)(Entity* entity, ApplyDesc* desc, ObjectManager* core, DWORD now);

// The 22-word descriptor. Words 7-16 mean what the starter that filled them
// says; Param(n) reaches them by their word number.
struct ApplyDesc {
    DWORD lastRun = 0;   // word 0: time of the last run (ms)
    int param = 0;       // word 1: wait time, frame time limit, elapsed time, repetitions
    DWORD startTime = 0; // word 2
    DWORD interval = 0;  // word 3 (ms)
    int targetX = -100;  // word 4
    int targetY = -100;  // word 5
    int runCount = 0;    // word 6: run counter / first-run flag
    int params[10] = {}; // words 7-16
    void* ownedBuffer = nullptr; // word 17: freed (FreeParamBlock) at retirement when word 18 is set
    DWORD ownsBuffer = 0;        // word 18
    EngineMessage message;       // words 19-21: the completion message

    int& Param(int word) { return params[word - 7]; }
    int Param(int word) const { return params[word - 7]; }
};

// Words 0 and 2 := the clock's last value, word 3 := interval, words 4 and
// 5 := -100, words 19-21 := the message; everything else 0.
void InitApplyDesc(ApplyDesc* out, DWORD interval, DWORD msg, void* param, DWORD target);

// Apply flags (word 1).
constexpr DWORD kApplyDestroyEntity = 1; // destroy the entity when retired
constexpr DWORD kApplyFirstOfKey = 16;   // first of its sequence key: runs without waiting

// Event commands (word 1 of an Event).
constexpr DWORD kEventPushGroup = 1;
constexpr DWORD kEventNewGroup = 2;
constexpr DWORD kEventPopGroup = 4;
constexpr DWORD kEventReleaseGroup = 8;
constexpr DWORD kEventTriggerKey = 16;
constexpr DWORD kEventTriggerEntity = 64;
constexpr DWORD kEventStopById = 256;
constexpr DWORD kEventStopEntity = 512;
constexpr DWORD kEventPauseEntity = 4096;
constexpr DWORD kEventPauseApply = 8192;

// The level every starter of the engine interface adds with.
constexpr int kStarterLevel = 2;

// One timed behaviour (id nonzero) or one Event (id 0).
//
// The entity is kept by id, not by pointer, and looked up each time the
// apply runs or is retired: an entity destroyed while its applies are still
// listed (or while their retirement is pending) is then simply missing, and
// nothing touches the removed record.
struct Apply {
    DWORD id = 0;       // word 0: 0 marks a dead Apply, or an Event
    DWORD flags = 0;    // word 1: kApply* flags; an Event's command
    ApplyDesc desc;     // words 2-23
    DWORD entityId = 0; // word 24: 0 for a behaviour without entity
    ApplyUpdateFn update = nullptr; // word 25
    DWORD key = 0;        // word 26: sequence key (0 = none); an Event's key
    DWORD group = 0;      // word 27: group id
    DWORD pauseValue = 0; // word 28
    DWORD paused = 0;     // word 29: an Event's stop mode
    int level = 0;        // word 30
    DWORD follower = 0;   // word 31: next Apply of the key; an Event's Apply or entity id

    // The Event view of the same words.
    DWORD Command() const { return flags; }
    DWORD StopMode() const { return paused; }
    DWORD EventTarget() const { return follower; }
};

// An Event has the layout of an Apply with id 0.
using Event = Apply;

// An Event record with its command; the other words are set by the caller.
Event MakeEvent(DWORD command);

// A group of applies held back until released; completes when its member
// count falls to 0.
struct ApplyGroup {
    DWORD parent = 0;      // the group it was pushed inside
    int members = 0;
    DWORD predecessor = 0; // group that releases this one when done
    DWORD successor = 0;   // group this one releases when done
    DWORD triggerKey = 0;  // key triggered when done
    DWORD triggerApply = 0; // Apply re-armed when done
    EngineMessage message;  // sent (mode 0) when done
};

// The manager's pending and live lists (records keep their address while
// listed) and its group map, keyed by group id.
using ApplyList = std::list<Apply>;
using ApplyGroupMap = std::map<DWORD, ApplyGroup>;
