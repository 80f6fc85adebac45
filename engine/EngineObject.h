#pragma once
// The two root classes of every engine object: the system object, the input
// controller, the script host and every control's handler.
#include "platform/base/Types.h"

class ObjectManager;
struct ControlRecord;
struct EngineMessage;

class EngineHandler {
public:
    EngineHandler() = default;
    virtual ~EngineHandler() = default;
    EngineHandler(const EngineHandler&) = delete;
    EngineHandler& operator=(const EngineHandler&) = delete;

    // Releases owned data (before the manager deletes the object).
    virtual void FreeData() {}
    // Nonzero when the message's parameter block may be freed.
    virtual int OnMessage(EngineMessage* msg);
    virtual ObjectManager* SetCore(ObjectManager* core);
    // A control fills its event slots here.
    virtual void RegisterEvents() {}

    ObjectManager* GetCore() const { return m_pCore; }
    ControlRecord* GetControlRecord() const { return m_pControl; }
    void SetControlRecord(ControlRecord* record) { m_pControl = record; }

protected:
    ObjectManager* m_pCore = nullptr;
    ControlRecord* m_pControl = nullptr; // null when the object has none
};

class EngineObject : public EngineHandler {
public:
    // Deletes the object's control through the manager (which deletes the
    // object with it), or removes the object from the core-object list.
    virtual void RemoveSelf();
    virtual void SetCursorById(int id);
    virtual void SetCursorByName(const char* name);

    // Id of the object's control record, 0 when it has none: the target of
    // messages meant for this object.
    DWORD GetControlId() const;
};
