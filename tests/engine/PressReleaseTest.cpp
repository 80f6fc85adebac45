// A press ends with its button's release, wherever the pointer is then, as a
// player meets it through the table pane and the display's input: after a
// middle click the other controls still light up, take keys and clicks; a
// button pressed, dragged off and released elsewhere no longer shows pressed.

#include <gtest/gtest.h>

#include <vector>

#include "engine/AdvancedButton.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "tests/engine/InputControllerTestSupport.h"
#include "tests/platform/UserTestSupport.h"

namespace {

using inputtest::RecordingControl;
using platform::headless::MouseButton;

// The engine started in its real host view; the pointer and the keys come
// from the headless display.
class PressReleaseTest : public inputtest::InputFixture {
protected:
    void SetUp() override {
        inputtest::InputFixture::SetUp();
        platform::input::Reset();
        ASSERT_NE(StartInView(400, 300), nullptr);
        input = engine->GetInputController();
        ASSERT_NE(input, nullptr);
        view->SetFocus();
    }
    // Moves the pointer to the view's point (x, y) and lets the view and a
    // frame handle it.
    void PointAt(int x, int y) {
        POINT screen{x, y};
        ::ClientToScreen(view->m_hWnd, &screen);
        platform::headless::MoveMouse(screen.x, screen.y);
        Settle();
    }
    void Press(MouseButton button) {
        platform::headless::ButtonDown(button);
        Settle();
    }
    void Release(MouseButton button) {
        platform::headless::ButtonUp(button);
        Settle();
    }
    void Settle() {
        usertest::PumpReady();
        RunFrames(1);
    }
};

TEST_F(PressReleaseTest, AfterAPressAndReleaseOfAnyButtonTheOtherControlsHearThePointerAndKeys) {
    const struct {
        const char* name;
        MouseButton button;
    } cases[] = {{"left", MouseButton::Left}, {"middle", MouseButton::Middle}, {"right", MouseButton::Right}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* a = MakeTarget(100, 100, 60, 40);
        Entity* b = MakeTarget(300, 100, 60, 40);
        RecordingControl* first = MakeRecorder(a, {CE_ENTER, CE_LEAVE});
        RecordingControl* second = MakeRecorder(b, {CE_ENTER, CE_CLICK, CE_KEYDOWN});
        RunFrames(1);
        PointAt(100, 100);
        Press(c.button);
        Release(c.button);
        PointAt(300, 100); // the hand's tile rises, the claim button lights
        EXPECT_EQ(second->Count(CE_ENTER), 1u);
        second->SetKeyTarget();
        platform::headless::PressKey('K');
        Settle();
        EXPECT_EQ(second->Count(CE_KEYDOWN), 1u);
        Press(MouseButton::Left);
        Release(MouseButton::Left);
        EXPECT_EQ(second->Count(CE_CLICK), 1u);
        second->ClearKeyTarget();
        PointAt(390, 290);
        Core().DeleteControl(first->GetControlId());
        Core().DeleteControl(second->GetControlId());
    }
}

TEST_F(PressReleaseTest, AMiddlePressDraggedOffAndReleasedElsewhereLetsTheEntityThereLightUp) {
    Entity* a = MakeTarget(100, 100, 60, 40);
    Entity* b = MakeTarget(300, 100, 60, 40);
    RecordingControl* first = MakeRecorder(a, {CE_MBUTTONDOWN, CE_MBUTTONUP});
    RecordingControl* second = MakeRecorder(b, {CE_ENTER, CE_MBUTTONUP});
    RunFrames(1);
    PointAt(100, 100);
    Press(MouseButton::Middle);
    PointAt(300, 100); // blocked while A is pressed
    EXPECT_EQ(second->Count(CE_ENTER), 0u);
    Release(MouseButton::Middle);
    EXPECT_EQ(first->Count(CE_MBUTTONUP), 1u) << "the press ends where it began";
    EXPECT_EQ(second->Count(CE_MBUTTONUP), 0u);
    EXPECT_EQ(second->Count(CE_ENTER), 1u) << "the entity under the pointer is found again";
}

// An engine button pressed, dragged off and released elsewhere: its next
// redraw shows it as a clickable button that the pointer left.
TEST_F(PressReleaseTest, AButtonReleasedAwayFromItLooksAsThePointerLeftIt) {
    AdvancedButton* button = AdoptControl(&Core(), new AdvancedButton);
    button->Create(0x7000, 100, 100, 60, 40, 1);
    Entity* plane = button->GetPlane();
    ASSERT_NE(plane, nullptr);
    RunFrames(1);
    PointAt(100, 100);
    Press(MouseButton::Left);
    EXPECT_NEAR(plane->GetAlpha(), 0.3, 1e-9);
    PointAt(300, 250);
    Release(MouseButton::Left);
    EXPECT_NEAR(plane->GetAlpha(), 0.8, 1e-9);
    button->Redraw();
    EXPECT_NEAR(plane->GetAlpha(), 0.8, 1e-9) << "state " << button->GetState().state;
    EXPECT_EQ(button->GetState().state, kButtonNormal);
    // Pressed and released over it, it is lit as before.
    PointAt(100, 100);
    Press(MouseButton::Left);
    Release(MouseButton::Left);
    EXPECT_NEAR(plane->GetAlpha(), 1.0, 1e-9);
}

// Controls wired with the engine's press feedback: the pressed look ends with
// the release wherever it happens; a control with a leave feedback shows it.
TEST_F(PressReleaseTest, FeedbackControlsReleasedAwayFromThemStopLookingPressed) {
    const struct {
        const char* name;
        bool leaveFeedback;
        double released;
    } cases[] = {{"without a leave slot", false, 1.0}, {"with the leave feedback", true, 0.8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* target = MakeTarget(100, 100, 60, 40);
        ControlRecord* control = Core().CreateControlFor(target->GetId(), kControlWidgetFlags);
        ASSERT_NE(control, nullptr);
        engine->SetControlFeedback(control, 1);
        if (c.leaveFeedback)
            engine->SetControlEvent(control, CE_LEAVE, 0x26);
        target->SetAlpha(1.0);
        RunFrames(1);
        PointAt(100, 100);
        Press(MouseButton::Left);
        EXPECT_NEAR(target->GetAlpha(), 0.3, 1e-9);
        PointAt(300, 250);
        Release(MouseButton::Left);
        EXPECT_NEAR(target->GetAlpha(), c.released, 1e-9);
        Core().DeleteControl(control->id);
    }
}

} // namespace
