/*
 * Tests for the object manager: its message queue and immediate delivery, who frees a message's
 * parameter block, the entity factory and its ownership links, binding controls to entities, the
 * lifetime of core objects, focus, the frame clock and a side effect of construction. Each fixture
 * test builds one manager `om` on the program-folder fixture, whose `Log()` gives what the manager
 * logged and whose `m_clock` drives `GetTickCount`. Controls made by `NewHandledControl` get a
 * `RecordingHandler` listed as a core object, so the manager deletes it, and the shared `Journal`
 * shows which messages reached it and whether it was deleted.
 */
#include "engine/ObjectManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/EngineObject.h"
#include "engine/Renderer.h"
#include "tests/engine/TestSupport.h"

namespace {

// What the test handlers saw, in order.
struct Journal {
    // One entry per handled message, as "name:msg", in delivery order.
    std::vector<std::string> lines;
    // Counts handler destructors, so a test can tell a handler freed once from one never freed or
    // freed twice.
    int deleted = 0;
};

// A control's handler that writes down its messages and its deletion.
class RecordingHandler : public EngineObject {
public:
    // `result` is what every `OnMessage` call returns; the immediate-delivery test expects 0 to
    // mean the handler keeps the parameter block and 1 to let the manager free it.
    RecordingHandler(Journal* journal, std::string name, int result = 1)
        : m_journal(journal), m_name(std::move(name)), m_result(result) {}
    // Writes through `m_journal`, so the journal must outlive every manager that may still delete
    // this handler.
    ~RecordingHandler() override { m_journal->deleted++; }
    int OnMessage(EngineMessage* msg) override {
        m_journal->lines.push_back(m_name + ":" + std::to_string(msg->msg));
        return m_result;
    }

private:
    Journal* m_journal;
    std::string m_name;
    int m_result;
};

class ObjectManagerTest : public ProgramFolderFixture {
protected:
    // A negative `layer` leaves the entity off the renderer; the focus and clear tests pass a
    // layer so that the entity is attached to one.
    Entity* NewEntity(LONG x = 0, LONG y = 0, int layer = -1) {
        Entity* e = om.CreateEntity(ENTITY_PLAIN, "", x, y, 10, 10, 0.0, 0, 1, 1.0);
        if (layer >= 0)
            e->Attach(om.GetRenderer(), layer);
        return e;
    }
    // A control with a recording handler, owned by the manager.
    ControlRecord* NewHandledControl(const std::string& name, int result = 1) {
        // The handler is listed with `AddCoreObject` before it is linked both ways, handler to
        // record and record to handler, so deleting the control or the manager deletes it.
        ControlRecord* record = om.CreateControl();
        auto* handler = new RecordingHandler(&journal, name, result);
        om.AddCoreObject(handler);
        handler->SetCore(&om);
        handler->SetControlRecord(record);
        record->handler = handler;
        return record;
    }

    // Declared before `om`, so members are destroyed in reverse order and the manager's
    // destructor, which deletes the handlers, still finds the journal alive.
    Journal journal;
    ObjectManager om;
};

TEST_F(ObjectManagerTest, MessagesKeepTheirOrderAndModeZeroGoesFirst) {
    ControlRecord* a = NewHandledControl("a");
    // Message number 0 is refused by every way in, and nothing is queued.
    EXPECT_EQ(om.PostEngineMessage(0, nullptr), 0);
    EXPECT_EQ(om.SendMsg(a->id, 0, nullptr, 0), 0);
    EXPECT_EQ(om.GetMessageCount(), 0u);

    EXPECT_EQ(om.PostEngineMessage(300, nullptr), 1);
    EXPECT_EQ(om.SendMsg(a->id, 301, nullptr, 1), 1);
    EngineMessage record{302, nullptr, 0};
    // A record with target 0 is queued, not delivered.
    EXPECT_EQ(om.SendMsgRecord(&record, 0), 1); // target 0 is always queued
    record = EngineMessage{303, nullptr, a->id};
    EXPECT_EQ(om.SendMsgRecord(&record, 1), 1);
    EXPECT_EQ(om.GetMessageCount(), 4u);

    // Delivered at once, before anything queued.
    EXPECT_EQ(om.SendMsg(a->id, 7, nullptr, 0), 1);
    record = EngineMessage{8, nullptr, a->id};
    EXPECT_EQ(om.SendMsgRecord(&record, 2), 1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a:7", "a:8"}));

    std::vector<EngineMessage> popped;
    EngineMessage out{};
    // An empty queue is marked by a popped `msg` of 0, so the loop stops there.
    for (om.PopMessage(&out); out.msg != 0; om.PopMessage(&out))
        popped.push_back(out);
    ASSERT_EQ(popped.size(), 4u);
    EXPECT_EQ(popped[0].msg, 300u);
    EXPECT_EQ(popped[1].msg, 301u);
    EXPECT_EQ(popped[1].target, a->id);
    EXPECT_EQ(popped[2].msg, 302u);
    EXPECT_EQ(popped[3].msg, 303u);
    // The pop from the empty queue also clears `param` and `target`.
    EXPECT_EQ(out.param, nullptr);
    EXPECT_EQ(out.target, 0u);
}

TEST_F(ObjectManagerTest, ImmediateDeliveryFreesTheBlockOnlyWhenTheHandlerLetsGo) {
    ControlRecord* keeper = NewHandledControl("keeper", 0);
    ControlRecord* freer = NewHandledControl("freer", 1);
    void* kept = AllocParamBlock(120);
    EXPECT_EQ(om.SendMsg(keeper->id, 5, kept, 0), 1);
    // Handler result 0 means the block was kept, so the test frees it itself.
    FreeParamBlock(kept); // the handler kept it: still ours
    // Handler result 1 lets the manager free the block; a leak here would be reported by the leak
    // checker.
    EXPECT_EQ(om.SendMsg(freer->id, 5, AllocParamBlock(120), 0), 1); // freed by the manager (LeakSanitizer)
    // A missing control: dropped, and its block with it, both ways.
    void* orphan = AllocParamBlock(120);
    // Sending to an unknown control returns 0 and frees the block; a capacity of 0 marks the block
    // as given back.
    EXPECT_EQ(om.SendMsg(999, 5, orphan, 0), 0);
    EXPECT_EQ(ParamBlockCapacity(orphan), 0u);
    void* orphanRecord = AllocParamBlock(16);
    EngineMessage record{5, orphanRecord, 999};
    EXPECT_EQ(om.SendMsgRecord(&record, 0), 0);
    EXPECT_EQ(ParamBlockCapacity(orphanRecord), 0u);
    EXPECT_EQ(om.SendMsgRecord(nullptr, 0), 0);
    // A pointer that is no block stays with whoever put it into the message.
    char text[] = "kept";
    // A plain array is no parameter block, so dropping the message leaves it untouched.
    EXPECT_EQ(om.SendMsg(999, 5, text, 0), 0);
    EXPECT_STREQ(text, "kept");
}

// Messages still queued when the manager goes (the window closed right after
// a mouse move queued its events) give back their parameter blocks.
TEST_F(ObjectManagerTest, UndeliveredMessagesGiveBackTheirBlocksWithTheManager) {
    auto manager = std::make_unique<ObjectManager>();
    void* posted = AllocParamBlock(120);
    void* sent = AllocParamBlock(120);
    int notABlock = 0;
    // The queued blocks belong to the manager until they are popped, and destroying the manager
    // frees them.
    EXPECT_EQ(manager->PostEngineMessage(300, posted), 1);
    EngineMessage record{301, sent, 0};
    EXPECT_EQ(manager->SendMsgRecord(&record, 0), 1);
    // The address of a local `int` is no parameter block, so the manager's destructor must leave
    // it alone.
    EXPECT_EQ(manager->PostEngineMessage(302, &notABlock), 1); // not the manager's to free
    manager.reset();
    EXPECT_EQ(ParamBlockCapacity(posted), 0u);
    EXPECT_EQ(ParamBlockCapacity(sent), 0u);
}

TEST_F(ObjectManagerTest, FactoryBuildsEveryKindAndRefusesOthers) {
    // All eight supported kinds; each one gets its id, angle and alpha from the factory call.
    for (DWORD kind : {ENTITY_PLAIN, ENTITY_SPRITE, ENTITY_ANIMATION, ENTITY_POINTSET, ENTITY_RELEASELIST,
                       ENTITY_REFERENCE, ENTITY_PLANE, ENTITY_EMITTER}) {
        Entity* e = om.CreateEntity(kind, "name", 1, 2, 3, 4, 5.0, 6, 1, 0.5);
        ASSERT_NE(e, nullptr) << kind;
        EXPECT_EQ(e->GetKind(), kind);
        EXPECT_EQ(om.GetEntity(e->GetId()), e);
        EXPECT_EQ(e->GetAngle(), 5.0);
        EXPECT_EQ(e->GetAlpha(), 0.5);
    }
    EXPECT_EQ(om.GetEntity(1)->GetKind(), static_cast<DWORD>(ENTITY_PLAIN)); // ids start at 1
    // Unsupported kinds return null and take no id, which is why the count below stays at 8.
    for (DWORD kind : {2u, 0x20u, 0x800u, 0x20000u})
        EXPECT_EQ(om.CreateEntity(kind, "", 0, 0, 1, 1, 0.0, 0, 1, 1.0), nullptr) << kind;
    EXPECT_EQ(om.GetEntityCount(), 8u);
    EXPECT_EQ(om.GetEntity(0), nullptr);
    EXPECT_EQ(om.DestroyEntity(12345), 0);
}

TEST_F(ObjectManagerTest, DestroyFollowsOwnedLinksAndUnlinksTheRest) {
    Entity* parent = NewEntity();
    Entity* owned = NewEntity();
    Entity* grandchild = NewEntity();
    Entity* loose = NewEntity();
    Entity* ownedByLoose = NewEntity();
    DWORD ids[] = {parent->GetId(), owned->GetId(), grandchild->GetId(), loose->GetId(), ownedByLoose->GetId()};
    ASSERT_EQ(om.AddChildById(ids[0], ids[1], LINK_OWNED | LINK_MOVE), 1);
    ASSERT_EQ(om.AddChildById(ids[1], ids[2], LINK_OWNED), 1);
    // The test expects 2 rather than 1 for a link that has `LINK_MOVE` but not `LINK_OWNED`.
    ASSERT_EQ(om.AddChildById(ids[0], ids[3], LINK_MOVE), 2);
    ASSERT_EQ(om.AddChildById(ids[3], ids[4], LINK_OWNED), 1);
    // Grandchild to parent would close the chain parent, owned, grandchild into a cycle, so the
    // link is refused.
    EXPECT_EQ(om.AddChildById(ids[2], ids[0], LINK_OWNED), 0); // a cycle

    // Destruction follows only owned links: `parent`, `owned` and `grandchild` go, `loose` is just
    // unlinked, and its own owned child stays because the walk does not pass through an unowned
    // link. That leaves 2 entities.
    EXPECT_EQ(om.DestroyEntity(ids[0]), 1);
    EXPECT_EQ(om.GetEntity(ids[0]), nullptr);
    EXPECT_EQ(om.GetEntity(ids[1]), nullptr);
    EXPECT_EQ(om.GetEntity(ids[2]), nullptr);
    ASSERT_EQ(om.GetEntity(ids[3]), loose);
    EXPECT_EQ(loose->GetParent(), nullptr);
    EXPECT_EQ(om.GetEntity(ids[4]), ownedByLoose);
    EXPECT_EQ(om.GetEntityCount(), 2u);
}

TEST_F(ObjectManagerTest, LinkErrorsAreLogged) {
    Entity* e = NewEntity();
    // Unknown parent, unknown child, unknown parent in `RemoveChild`, and a null parent each
    // return 0; the first three each log their own message.
    EXPECT_EQ(om.AddChildById(77, e->GetId(), 0), 0);
    EXPECT_EQ(om.AddChildById(e->GetId(), 78, 0), 0);
    EXPECT_EQ(om.RemoveChild(79, e->GetId()), 0);
    EXPECT_EQ(om.AddChild(nullptr, e, 0), 0);
    std::string log = Log();
    EXPECT_NE(log.find("添加子实体错误，父体不存在"), std::string::npos);
    EXPECT_NE(log.find("添加子实体错误，子体不存在"), std::string::npos);
    EXPECT_NE(log.find("去除子实体错误，父体不存在"), std::string::npos);
}

TEST_F(ObjectManagerTest, BindingASecondControlTakesTheEntityOver) {
    Entity* e = NewEntity();
    // Binding through `CreateControlFor` to a free entity logs no conflict, which the next check
    // confirms.
    ControlRecord* first = om.CreateControlFor(e->GetId(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->entity, e);
    EXPECT_EQ(Log().find("控件申请冲突"), std::string::npos);
    ControlRecord* second = om.CreateControl();
    second->SetEvent(8, 500, 0, nullptr);
    // Binding a second record to a bound entity succeeds but logs the conflict and a forced
    // unbind, then clears the first record's entity pointer and id.
    EXPECT_EQ(om.BindControl(second, e, 16), 1);
    std::string log = Log();
    EXPECT_NE(log.find("控件申请冲突，申请绑定实体已被其他控件绑定!"), std::string::npos);
    EXPECT_NE(log.find("强制解除原有绑定，可能造成逻辑错误，care!"), std::string::npos);
    EXPECT_EQ(first->entity, nullptr);
    EXPECT_EQ(first->entityId, 0u);
    EXPECT_EQ(e->GetControlId(), second->id);
    EXPECT_EQ(second->flags, 16u);
    // Input follows the bound record: `second` was given an event with `SetEvent`, so the entity
    // takes input.
    EXPECT_EQ(e->TakesInput(), 1); // the second record has an event

    // Rebinding the same record is no conflict; moving it frees the old entity.
    size_t before = Log().size();
    // The unchanged log size shows that binding the same record to the same entity again logs
    // nothing.
    EXPECT_EQ(om.BindControl(second, e, 16), 1);
    EXPECT_EQ(Log().size(), before);
    Entity* other = NewEntity();
    // Moving the record to another entity clears the old entity's control id and input.
    EXPECT_EQ(om.BindControl(second, other, 16), 1);
    EXPECT_EQ(e->GetControlId(), 0u);
    EXPECT_EQ(e->TakesInput(), 0);

    // A null record, a null entity and an unknown entity id each fail, and each logs its own
    // message.
    EXPECT_EQ(om.BindControl(nullptr, e, 0), 0);
    EXPECT_EQ(om.BindControl(first, nullptr, 0), 0);
    EXPECT_EQ(om.CreateControlFor(4242, 0), nullptr);
    log = Log();
    EXPECT_NE(log.find("控件绑定失败，控件不存在"), std::string::npos);
    EXPECT_NE(log.find("控件绑定失败，指定实体不能为空"), std::string::npos);
    EXPECT_NE(log.find("控件申请失败，未能获取指定实体"), std::string::npos);
}

TEST_F(ObjectManagerTest, UnbindingReleasesBothSides) {
    Entity* e = NewEntity();
    ControlRecord* record = om.CreateControl();
    record->SetEvent(4, 9, 0, nullptr);
    EXPECT_EQ(om.BindControl(record, e, 144), 1);
    EXPECT_EQ(e->TakesInput(), 1);
    // Unbinding clears both sides: the entity's control id and input, and the record's entity
    // pointer and flags.
    EXPECT_EQ(om.UnbindControl(record->id), 1);
    EXPECT_EQ(e->GetControlId(), 0u);
    EXPECT_EQ(e->TakesInput(), 0);
    EXPECT_EQ(record->entity, nullptr);
    EXPECT_EQ(record->flags, 0u);
    // A record with nothing bound still counts as a success; only an unknown id returns 0 and
    // logs.
    EXPECT_EQ(om.UnbindControl(record->id), 1); // nothing bound: nothing to do
    EXPECT_EQ(om.UnbindControl(31337), 0);
    EXPECT_NE(Log().find("控件解除失败，控件不存在"), std::string::npos);
    // Destroying an entity whose control lacks flag 128 only unbinds it.
    om.BindControl(record, e, 16);
    EXPECT_EQ(om.DestroyEntity(e->GetId()), 1);
    ASSERT_EQ(om.GetControl(record->id), record);
    EXPECT_EQ(record->entityId, 0u);
}

// The widgets' flags 16 + 128 make the control and the entity take each other
// along: every combination frees each object exactly once (checked under ASan).
TEST_F(ObjectManagerTest, DeleteControlAndDestroyEntityFreeEachOnce) {
    struct Case {
        DWORD flags;
        bool byControl; // DeleteControl, else DestroyEntity
        bool entityGone, controlGone;
    };
    // Read across the table: flag 16 makes deleting the control also destroy the entity, and flag
    // 128 makes destroying the entity also delete the control. With 144 both go either way, and
    // with 0 each call removes only its own object.
    for (Case c : {Case{144, true, true, true}, Case{144, false, true, true}, Case{16, true, true, true},
                   Case{16, false, true, false}, Case{128, true, false, true}, Case{128, false, true, true},
                   Case{0, true, false, true}, Case{0, false, true, false}}) {
        // Reset on each pass, so `deleted` counts only this case's handler.
        journal = Journal{};
        Entity* e = NewEntity();
        DWORD entityId = e->GetId();
        ControlRecord* record = NewHandledControl("h");
        DWORD controlId = record->id;
        ASSERT_EQ(om.BindControl(record, e, c.flags), 1);
        // Each control's handler is a core object, so the count must drop by exactly one whenever
        // the control goes.
        DWORD cores = om.GetCoreObjectCount();
        if (c.byControl)
            EXPECT_EQ(om.DeleteControl(controlId), 1);
        else
            EXPECT_EQ(om.DestroyEntity(entityId), 1);
        std::string label = std::to_string(c.flags) + (c.byControl ? " by control" : " by entity");
        EXPECT_EQ(om.GetEntity(entityId) == nullptr, c.entityGone) << label;
        EXPECT_EQ(om.GetControl(controlId) == nullptr, c.controlGone) << label;
        EXPECT_EQ(journal.deleted, c.controlGone ? 1 : 0) << label;
        EXPECT_EQ(om.GetCoreObjectCount(), cores - (c.controlGone ? 1 : 0)) << label;
        // A surviving entity must not keep the id of a deleted or unbound control.
        if (!c.entityGone) {
            EXPECT_EQ(om.GetEntity(entityId)->GetControlId(), 0u) << label;
        }
    }
    EXPECT_EQ(om.DeleteControl(999), 0);
    EXPECT_NE(Log().find("控件删除错误：目标控件不存在"), std::string::npos);
}

TEST_F(ObjectManagerTest, ClearDeletesWidgetsOnceAndKeepsTheQueue) {
    for (int i = 0; i < 5; i++) {
        Entity* e = NewEntity(i, 0, 3);
        om.BindControl(NewHandledControl("w"), e, 144);
    }
    Entity* owner = NewEntity();
    // Entity 1 is also owned by another entity, so `Clear` meets it twice; `deleted` staying at 5
    // shows each widget is freed once.
    om.AddChildById(owner->GetId(), om.GetEntity(1)->GetId(), LINK_OWNED);
    om.PostEngineMessage(1234, nullptr);
    om.Clear();
    EXPECT_EQ(journal.deleted, 5);
    EXPECT_EQ(om.GetControlCount(), 0u);
    EXPECT_EQ(om.GetEntityCount(), 0u);
    EXPECT_EQ(om.GetCoreObjectCount(), 0u);
    // `Clear` empties the objects but keeps the queued message.
    EXPECT_EQ(om.GetMessageCount(), 1u);
}

TEST_F(ObjectManagerTest, QueuedCommandsNeverOutliveWhatTheyName) {
    Entity* e = NewEntity();
    Entity* survivor = NewEntity();
    ControlRecord* record = NewHandledControl("c");
    auto* object = new RecordingHandler(&journal, "o");
    om.AddCoreObject(object);
    // Queued messages 0x5e, 0x5f and 0x5d carry an entity, a control record and a core object.
    // After those are destroyed, deleted or removed, their messages are dropped from the queue,
    // while the one naming `survivor` stays.
    om.PostEngineMessage(0x5e, e);
    om.PostEngineMessage(0x5e, survivor);
    om.PostEngineMessage(0x5f, record);
    om.PostEngineMessage(0x5d, object);
    om.PostEngineMessage(0x60, e); // not a command on an object: kept
    om.DestroyEntity(e->GetId());
    om.DeleteControl(record->id);
    om.RemoveCoreObject(object);
    EngineMessage out{};
    om.PopMessage(&out);
    EXPECT_EQ(out.msg, 0x5eu);
    EXPECT_EQ(out.param, survivor);
    om.PopMessage(&out);
    EXPECT_EQ(out.msg, 0x60u);
    EXPECT_EQ(om.GetMessageCount(), 0u);
}

// A behaviour above the levels that destruction stops stays listed, and a
// queued one was added before: neither may reach the destroyed record.
TEST_F(ObjectManagerTest, BehavioursOfADestroyedEntityNeverReachIt) {
    // Static, so the captureless lambda given to `high.update` can record what it was called with.
    static Entity* seen;
    seen = nullptr;
    Entity* e = NewEntity();
    DWORD id = e->GetId();
    Apply high;
    high.entityId = id;
    high.level = 8;
    // The flag name suggests destruction, yet at level 8 this behaviour is above the levels that
    // destruction stops, so it stays listed.
    high.flags = kApplyDestroyEntity;
    high.update = [](Entity* entity, ApplyDesc*, ObjectManager*, DWORD) {
        seen = entity;
        return 0;
    };
    om.AddPendingApply(high);
    om.UpdateApplies();
    EXPECT_EQ(seen, e); // it runs while the entity lives
    Apply low = high;
    low.level = 2;
    om.AddPendingApply(low);
    // `low` is still pending when the entity is destroyed; the three updates, 50 ms apart, check
    // that neither `high` nor `low` is ever called with the freed entity.
    EXPECT_EQ(om.DestroyEntity(id), 1);
    seen = nullptr;
    for (int i = 0; i < 3; i++) {
        m_clock->Advance(50);
        om.UpdateApplies();
    }
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(om.GetEntity(id), nullptr);
    EXPECT_EQ(om.GetEntityCount(), 0u);
}

TEST_F(ObjectManagerTest, CoreObjectsAreDeletedOnce) {
    Journal local;
    auto* listed = new RecordingHandler(&local, "listed");
    EXPECT_EQ(om.AddCoreObject(listed), listed);
    // A second add of the same pointer returns it again but does not list it twice, so one removal
    // deletes it once.
    EXPECT_EQ(om.AddCoreObject(listed), listed); // listed once
    EXPECT_EQ(om.AddCoreObject(nullptr), nullptr);
    EXPECT_EQ(om.GetCoreObjectCount(), 1u);
    EXPECT_EQ(om.RemoveCoreObject(listed), 0u);
    EXPECT_EQ(local.deleted, 1);
    // `RemoveCoreObject` deletes the object even when it was never listed, and still returns 0.
    EXPECT_EQ(om.RemoveCoreObject(new RecordingHandler(&local, "stray")), 0u); // deleted all the same
    EXPECT_EQ(local.deleted, 2);
    EXPECT_EQ(om.RemoveCoreObject(nullptr), 0u);

    // RemoveSelf: through the control when there is one, else off the list.
    ControlRecord* record = NewHandledControl("self");
    // A handler with a control record removes itself by way of the control, so the control count
    // drops too.
    static_cast<EngineObject*>(record->handler)->RemoveSelf();
    EXPECT_EQ(journal.deleted, 1);
    EXPECT_EQ(om.GetControlCount(), 0u);
    auto* plain = new RecordingHandler(&local, "plain");
    om.AddCoreObject(plain);
    plain->SetCore(&om);
    // Without a control record, `RemoveSelf` takes the object off the core list; `SetCore` must
    // come first so the object knows its manager.
    plain->RemoveSelf();
    EXPECT_EQ(local.deleted, 3);
    EXPECT_EQ(om.GetCoreObjectCount(), 0u);

    // Whatever is still listed goes with the manager.
    {
        // The block ends with the manager's destructor, which deletes the one still listed object,
        // bringing `deleted` to 4.
        ObjectManager scoped;
        scoped.AddCoreObject(new RecordingHandler(&local, "left"));
    }
    EXPECT_EQ(local.deleted, 4);
}

TEST_F(ObjectManagerTest, ParentControlsAndKeyTarget) {
    ControlRecord* parent = om.CreateControl();
    ControlRecord* child = om.CreateControl();
    // The test expects 999999 from a successful parent link and 0, with a log entry, when either
    // id is unknown.
    EXPECT_EQ(om.SetParentControl(parent->id, child->id), 999999);
    EXPECT_EQ(child->parentId, parent->id);
    EXPECT_EQ(om.SetParentControl(55, child->id), 0);
    EXPECT_EQ(om.SetParentControl(parent->id, 56), 0);
    std::string log = Log();
    EXPECT_NE(log.find("控件添加错误：父控件不存在"), std::string::npos);
    EXPECT_NE(log.find("控件添加错误：子控件不存在"), std::string::npos);
    // `SetKeyTarget` returns the previous target, so setting 0 returns the child's id and leaves
    // no target.
    EXPECT_EQ(om.SetKeyTarget(child->id), 0u);
    EXPECT_EQ(om.SetKeyTarget(0), child->id);
    EXPECT_EQ(om.GetKeyTarget(), 0u);
}

TEST_F(ObjectManagerTest, FocusIsTheTopLayersCapture) {
    ControlRecord* a = NewHandledControl("a");
    ControlRecord* b = NewHandledControl("b");
    ControlRecord* low = NewHandledControl("low");
    // `a` and `b` sit in layer 4 and `low` in layer 3; only controls in the top layer may take
    // focus.
    om.BindControl(a, NewEntity(0, 0, 4), 144);
    om.BindControl(b, NewEntity(50, 0, 4), 144);
    om.BindControl(low, NewEntity(0, 0, 3), 144);

    // A refused focus sends nothing to any handler.
    om.SetFocus(low->id); // not in the top layer
    EXPECT_EQ(om.GetFocusControl(), 0u);
    EXPECT_TRUE(journal.lines.empty());

    om.SetFocus(a->id);
    EXPECT_EQ(om.GetFocusControl(), a->id);
    om.SetFocus(b->id);
    EXPECT_EQ(om.GetFocusControl(), b->id);
    om.KillFocus(b->id);
    // Focus moves from `a` to `b` and back, and the journal shows the messages in that order: each
    // `SetFocus` brings 15 then 16 to the gaining control, and `KillFocus(b)` hands focus back to
    // `a` with a 15.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a:15", "a:16", "b:15", "b:16", "a:15"}));
    EXPECT_EQ(om.GetFocusControl(), a->id);

    // Destroying the focused entity releases the capture.
    om.DeleteControl(a->id);
    EXPECT_EQ(om.GetFocusControl(), 0u);
}

TEST_F(ObjectManagerTest, FrameTestUsesTheUnsignedClockDifference) {
    // Moves the virtual clock to an absolute time by advancing it by the unsigned difference from
    // the current tick count.
    auto setClock = [this](DWORD ms) { m_clock->Advance(ms - GetTickCount()); };
    EXPECT_EQ(om.GetFrameInterval(), 40u);
    setClock(1000);
    // The default interval is 40 ms; at 1000 the frame is due and 1000 becomes the reference.
    EXPECT_EQ(om.IsFrameDue(), 1);
    EXPECT_EQ(om.GetFrameTime(), 1000u);
    setClock(1039);
    EXPECT_EQ(om.IsFrameDue(), 0);
    // The frame time is stamped on each call, but due-ness is measured from the last due frame:
    // 1039 − 1000 = 39 is not due, 1040 − 1000 = 40 is.
    EXPECT_EQ(om.GetFrameTime(), 1039u); // stamped even when not due
    setClock(1040);
    EXPECT_EQ(om.IsFrameDue(), 1);
    om.SetFrameInterval(30);
    setClock(1069);
    // With the interval set to 30, 1069 − 1040 = 29 is not due and 1070 is.
    EXPECT_EQ(om.IsFrameDue(), 0);
    setClock(1070);
    EXPECT_EQ(om.IsFrameDue(), 1);
}

TEST(ObjectManagerStart, ConstructionDeletesTheGameLogSettings) {
    std::string folder = (std::filesystem::temp_directory_path() / "qorv-om-XXXXXX").string();
    // `mkdtemp` fills in the XXXXXX in place and needs a writable buffer, hence `folder.data()`.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::filesystem::path old = std::filesystem::current_path();
    // The manager looks for `GameLog.ini` in the current folder, so the test moves into the
    // temporary folder first.
    std::filesystem::current_path(folder);
    std::ofstream(folder + "/GameLog.ini") << "[Log]\n";
    std::ofstream(folder + "/Other.ini") << "[x]\n";
    {
        ObjectManager om;
        // The last 12 characters of the path are a backslash and "GameLog.ini".
        EXPECT_EQ(om.GetGameLogPath().substr(om.GetGameLogPath().size() - 12), "\\GameLog.ini");
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/GameLog.ini"));
    // Only `GameLog.ini` is deleted on construction; other settings files in the folder stay.
    EXPECT_TRUE(std::filesystem::exists(folder + "/Other.ini"));
    // Restores the working folder before removing the temporary one, so later tests and the
    // removal do not run from inside it.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(folder);
}

} // namespace
