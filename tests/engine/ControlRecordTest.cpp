// Control records and the control base: event slots and their bounds, the
// enabled state, the entity's input flag, owned data, the system object's
// control operations and the hover check after geometry changes.

#include <gtest/gtest.h>

#include <vector>

#include "engine/GameBase.h"
#include "tests/engine/InputControllerTestSupport.h"

namespace {

using inputtest::RecordingControl;
using Codes = std::vector<DWORD>;

// The tests that need a running engine use this fixture, which provides Start, MakeRecorder,
// MakeTarget, Move, engine and input; the plain TEST cases work on a bare ControlRecord.
class ControlRecordTest : public inputtest::InputFixture {};

TEST(ControlRecordSlots, SlotsOutsideZeroTo29AreRefused) {
    ControlRecord record;
    // Each index lies outside 0 to 29, so both setters answer 0 and store nothing, GetEvent
    // answers null, and HasEvents stays false after the loop.
    for (int i : {-1, 30, 69, 1000}) {
        EXPECT_EQ(record.SetEvent(i, 5, 0, nullptr), 0u) << i;
        EXPECT_EQ(record.SetEventBase(i, 35, 0, nullptr), 0u) << i;
        EXPECT_EQ(record.GetEvent(i), nullptr) << i;
    }
    EXPECT_FALSE(record.HasEvents());
    // Slot 29 is the highest accepted index; the first write there finds the slot empty and so
    // answers 0.
    EXPECT_EQ(record.SetEvent(29, 7, 3, nullptr), 0u);
    EXPECT_EQ(record.SetEvent(29, 8, 3, nullptr), 7u) << "answers the previous message";
    ASSERT_NE(record.GetEvent(29), nullptr);
    EXPECT_EQ(record.GetEvent(29)->target, 3u);
    // SetEventBase fills slot 4 from kFeedbackBase, and the message it stores must come out as
    // 0x27.
    record.SetEventBase(4, kFeedbackBase, 0, nullptr);
    EXPECT_EQ(record.GetEvent(4)->msg, 0x27u);
}

TEST(ControlRecordSlots, OnlyAnEnabledRecordOffersPositiveMessages) {
    ControlRecord record;
    // A fresh record holds no message in any slot, so it is not clickable.
    EXPECT_EQ(record.IsClickable(), 0);
    // 0x80000001 has its top bit set, so read as signed it is negative; the slot then offers
    // nothing through GetEvent.
    record.SetEvent(CE_CLICK, 0x80000001, 0, nullptr); // not positive
    EXPECT_EQ(record.GetEvent(CE_CLICK), nullptr);
    record.SetEvent(CE_CLICK, 9, 0, nullptr);
    EXPECT_EQ(record.IsClickable(), 1);
    // Clearing enabled hides the stored messages: GetEvent answers null and IsClickable answers 0,
    // although slot CE_CLICK still holds 9.
    record.enabled = 0;
    EXPECT_EQ(record.GetEvent(CE_CLICK), nullptr);
    EXPECT_EQ(record.IsClickable(), 0);
}

TEST(ControlRecordSlots, OwnedDataIsFreedByResetAndDestruction) {
    // LeakSanitizer finds a block that either path forgets.
    ControlRecord kept;
    // kControlOwnsData marks the data block as the record's own; Reset must release it and also
    // clear id.
    kept.flags = kControlOwnsData;
    kept.data = AllocParamBlock(16);
    kept.id = 4;
    kept.Reset();
    EXPECT_EQ(kept.data, nullptr);
    EXPECT_EQ(kept.id, 0u);
    ControlRecord moved;
    moved.flags = kControlOwnsData;
    moved.data = AllocParamBlock(16);
    // The move hands the block to target and leaves the source null, so only target still points
    // at the block.
    ControlRecord target(std::move(moved));
    EXPECT_EQ(moved.data, nullptr);
    EXPECT_NE(target.data, nullptr);
}

TEST_F(ControlRecordTest, EnablingTellsTheHandler) {
    Start();
    RecordingControl* control = MakeRecorder(nullptr, {});
    // Enable(0) and then Enable(1) must reach the recorder's handler as CE_DISABLED followed by
    // CE_ENABLED, in call order.
    control->GetControlRecord()->Enable(0);
    control->GetControlRecord()->Enable(1);
    EXPECT_EQ(control->codes, (Codes{CE_DISABLED, CE_ENABLED}));
}

TEST_F(ControlRecordTest, SlotZeroAloneDecidesWhetherTheEntityStopsTakingInput) {
    Start();
    Entity* entity = MakeTarget(100, 100, 20, 20);
    // CreateControl binds a new record to the entity's id; with no message set yet, the entity
    // takes no input.
    ControlRecord* record = engine->CreateControl(entity->GetId(), 0);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(entity->TakesInput()) << "a record without messages";
    record->SetEvent(CE_CLICK, 9, 0, nullptr);
    EXPECT_TRUE(entity->TakesInput());
    // Slot 0 never held a message, so clearing it changes nothing while slot CE_CLICK holds 9.
    record->SetEvent(0, 0, 0, nullptr);
    EXPECT_TRUE(entity->TakesInput()) << "slot 8 still holds a message";
    record->SetEvent(CE_CLICK, 0, 0, nullptr);
    EXPECT_TRUE(entity->TakesInput()) << "clearing slot 8 alone does not stop it";
    // After slot CE_CLICK was emptied above, the input flag stayed on until this write to slot 0.
    record->SetEvent(0, 0, 0, nullptr);
    EXPECT_FALSE(entity->TakesInput()) << "no slot holds a message any more";
}

TEST_F(ControlRecordTest, FeedbackOnAndOffLeavesAlphaAtPointEight) {
    Start();
    Entity* entity = MakeTarget(100, 100, 20, 20);
    ControlRecord* record = engine->CreateControl(entity->GetId(), 0);
    // Turning feedback on raises alpha to 1.2 and fills the click slot and both left-button slots.
    // Turning it off lowers alpha to 0.8 and empties the click slot.
    engine->SetControlFeedback(record, 1);
    EXPECT_DOUBLE_EQ(entity->GetAlpha(), 1.2);
    EXPECT_EQ(record->GetEvent(CE_CLICK)->msg, 0x2bu);
    EXPECT_EQ(record->GetEvent(CE_LBUTTONDOWN)->msg, 0x27u);
    EXPECT_EQ(record->GetEvent(CE_LBUTTONUP)->msg, 0x28u);
    engine->SetControlFeedback(record, 0);
    EXPECT_DOUBLE_EQ(entity->GetAlpha(), 0.8);
    EXPECT_EQ(record->GetEvent(CE_CLICK), nullptr);
}

TEST_F(ControlRecordTest, SystemObjectOperationsCheckTheirArguments) {
    Start();
    // NewControl makes a record bound to no entity; each call below passes either null or that
    // record and must return without failing.
    ControlRecord* unbound = engine->NewControl();
    ASSERT_NE(unbound, nullptr);
    engine->ShowControl(nullptr, 1);
    engine->ShowControl(unbound, 1);
    EXPECT_EQ(engine->MoveControl(nullptr, 1, 2), 0);
    engine->BT_SetBackColor(nullptr, 0);
    Entity* plane = MakeTarget(100, 100, 20, 20);
    engine->BindControl(unbound, plane->GetId(), 0);
    engine->BT_SetBackColor(unbound, 0x123456); // a plane: refused with a log line
    engine->SetControlEvent(nullptr, 8, 1);

    // The input controller's own control: slots 0-29 only.
    engine->SetMouseEvent(30, 5, 0);
    engine->SetMouseEvent(-1, 5, 0);
    EXPECT_FALSE(input->GetControlRecord()->HasEvents());
    engine->SetMouseEvent(29, 5, 0);
    EXPECT_NE(input->GetControlRecord()->GetEvent(29), nullptr);

    // Hiding a record that is now bound to the plane hides the plane itself; unbinding by id
    // answers 1 and leaves the plane with control id 0.
    engine->ShowControl(unbound, 0);
    EXPECT_FALSE(plane->IsVisible());
    EXPECT_EQ(engine->UnbindControl(unbound->id), 1);
    EXPECT_EQ(plane->GetControlId(), 0u);
}

TEST_F(ControlRecordTest, GeometryChangesQueueAHoverRefreshWhenTheHoverIsStale) {
    Start();
    RecordingControl* control = MakeRecorder(MakeTarget(100, 100, 20, 20), {CE_ENTER});
    // drain pops queued engine messages until one with msg 0 comes back, and answers their codes
    // in order.
    auto drain = [&] {
        std::vector<DWORD> codes;
        for (EngineMessage m; Core().PopMessage(&m), m.msg != 0;)
            codes.push_back(m.msg);
        return codes;
    };
    // Draining right after the pointer move clears what the move queued, so only messages from the
    // geometry calls are checked.
    Move(300, 200);
    drain();
    control->SetAlpha(0.5); // no hover check for opacity
    control->MoveBy(5, 0);  // still away from the pointer
    EXPECT_TRUE(drain().empty());
    control->MoveTo(300, 200); // now under it
    EXPECT_EQ(drain(), (Codes{0x54}));
    EXPECT_EQ(control->GetEntity()->GetX(), 300);

    Move(300, 200);
    drain();
    // Growing from 20x20 to 30x30 at the same place keeps the pointer over the control, so the
    // hover is not stale and nothing is queued.
    control->SetSize(30, 30); // still under it
    EXPECT_TRUE(drain().empty());
    // Hiding a hovered control makes its hover stale, which queues the same message as moving
    // under the pointer did.
    control->Hide(); // hovered but hidden
    EXPECT_EQ(drain(), (Codes{0x54}));
    EXPECT_EQ(control->IsVisible(), 0);
}

} // namespace
