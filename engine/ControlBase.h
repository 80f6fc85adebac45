#pragma once
// The base of the engine's widget controls: wraps a control record, binds it
// to an entity and forwards geometry calls to that entity while keeping the
// input controller's hover right.
#include "engine/EngineObject.h"
#include "platform/base/Types.h"

class Entity;
class ObjectManager;
struct RECT;

class ControlBase : public EngineObject {
public:
    // ObjectManager::BindControl(own record, entity, 144).
    virtual void BindEntity(Entity* entity);
    virtual void MoveBy(int dx, int dy);
    virtual void MoveTo(int x, int y);
    virtual void SetZ(int z);
    virtual void SetSize(int width, int height);
    virtual void Scale(double sx, double sy);
    virtual void SetAlpha(double alpha);
    virtual void SetDrawFlags(DWORD flags);
    virtual void SetClip(const RECT* rect);
    virtual void AddAngle(double degrees);
    virtual void SetAngle(double degrees);
    virtual void RotateAbout(int px, int py, double degrees);
    virtual void Show();
    virtual void Hide();
    virtual void Enable(int on);
    virtual void TakeFocus();
    virtual void LoseFocus();
    // This control receives the key events 21-23.
    virtual void SetKeyTarget();
    virtual void ClearKeyTarget();
    virtual void SetParent(DWORD parentId);
    virtual void SetParentRecord(ControlRecord* parent);
    // Slot i (< 30) := {msg, or i when msg is 0, own id, param}.
    virtual void SetEventSlot(int i, DWORD msg, void* param);
    // Queues a hover refresh when this entity's hover state no longer
    // matches the mouse point.
    virtual void CheckHover();

    // The bound entity's visible flag (0 without one).
    int IsVisible();
    // The bound entity, looked up by id (null when unbound or gone).
    Entity* GetEntity();

protected:
    // Runs change on the bound entity, refreshes it and, unless checkHover is
    // false, checks the hover; nothing without a record or an entity.
    template <class Change> void ChangeEntity(Change change, bool checkHover = true);
};

// Gives a new engine object to the manager as a core object with a fresh
// control record of its own (the record's handler is the object), then lets
// it register its events. Answers whether it was adopted (not when either
// argument is null); the manager owns it from now on.
bool AdoptEngineObject(ObjectManager* core, EngineObject* object);
// The same for a control, answered with its own type (null when not adopted).
template <class T> T* AdoptControl(ObjectManager* core, T* control) {
    return AdoptEngineObject(core, control) ? control : nullptr;
}
