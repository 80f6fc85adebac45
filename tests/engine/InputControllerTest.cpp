// The input controller: enter and leave, clicks and double clicks around the
// double-click delay, presses that end elsewhere, drag, hover after the
// hover delay, the wheel to the focused control, keys with their repeat, the
// modal capture of the top layer and the pointer leaving the view.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/engine/InputControllerTestSupport.h"

namespace {

using inputtest::InputFixture;
using inputtest::kSystemCodeBase;
using inputtest::RecordingControl;
using Codes = std::vector<DWORD>;

class InputControllerTest : public InputFixture {};

const std::initializer_list<DWORD> kMouseSlots = {CE_MOVE,         CE_ENTER,       CE_LEAVE,    CE_LBUTTONDOWN,
                                                  CE_LBUTTONUP,    CE_RBUTTONDOWN, CE_RBUTTONUP, CE_CLICK,
                                                  CE_DBLCLICK,     CE_HOVER,       CE_HOVEREND};

TEST_F(InputControllerTest, EnterMoveAndLeaveReachTheControlAndTheSystem) {
    Start();
    RecordingControl* a = MakeRecorder(MakeTarget(100, 100, 40, 40), kMouseSlots);
    RecordingControl* system = WatchSystem({CE_MOVE, CE_LEAVE});

    Move(10, 10);
    EXPECT_TRUE(a->codes.empty());
    Move(100, 100);
    Move(105, 102);
    Move(300, 200);
    EXPECT_EQ(a->codes, (Codes{CE_ENTER, CE_MOVE, CE_MOVE, CE_LEAVE}));
    EXPECT_EQ(system->codes, (Codes{kSystemCodeBase + CE_MOVE, kSystemCodeBase + CE_MOVE,
                                    kSystemCodeBase + CE_MOVE, kSystemCodeBase + CE_MOVE,
                                    kSystemCodeBase + CE_LEAVE}));
    EXPECT_EQ(input->GetHoveredEntityId(), 0u);
    // The parameter block is the input state: the control id and the point.
    ASSERT_FALSE(a->states.empty());
    EXPECT_EQ(a->states[1].controlId, a->GetControlId());
    EXPECT_EQ(a->states[2].x, 105);
    EXPECT_EQ(a->states[2].y, 102);
    EXPECT_EQ(a->states[2].dx, 5);
    EXPECT_EQ(a->states[2].dy, 2);
}

TEST_F(InputControllerTest, SecondPressWithinTheDoubleClickDelayIsADoubleClick) {
    struct Case {
        int ticks; // 100 ms each between the two presses
        bool moveBetween;
        Codes second; // what the control gets for the second press and release
    };
    const Case cases[] = {
        // A double click takes the place of the press; the release then finds
        // no pressed entity and enters the one under the pointer afresh.
        {4, false, {CE_DBLCLICK, CE_ENTER}},
        {5, false, {CE_LBUTTONDOWN, CE_LBUTTONUP, CE_CLICK}}, // 500 ms is no longer within
        {6, false, {CE_LBUTTONDOWN, CE_LBUTTONUP, CE_CLICK}},
        {1, true, {CE_LBUTTONDOWN, CE_LBUTTONUP, CE_CLICK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        StopEngine();
        Start();
        RecordingControl* a = MakeRecorder(MakeTarget(100, 100, 40, 40), kMouseSlots);
        Move(100, 100);
        Click();
        Tick(c.ticks);
        if (c.moveBetween)
            Move(101, 100);
        a->codes.clear();
        Click();
        Codes seen;
        for (DWORD code : a->codes)
            if (code != CE_MOVE)
                seen.push_back(code);
        EXPECT_EQ(seen, c.second);
    }
}

TEST_F(InputControllerTest, PressEndingOnAnotherEntityClicksNothing) {
    Start();
    RecordingControl* a = MakeRecorder(MakeTarget(100, 100, 40, 40), kMouseSlots);
    RecordingControl* b = MakeRecorder(MakeTarget(250, 100, 40, 40), kMouseSlots);
    RecordingControl* system = WatchSystem({CE_LBUTTONUP, CE_CLICK});

    Move(100, 100);
    input->OnLButtonDown(0, 0, 0);
    Move(250, 100);
    Move(252, 101);
    EXPECT_TRUE(b->codes.empty()) << "nothing reaches B while A is pressed";
    input->OnLButtonUp(0, 0, 0);

    // A hears of the release, so that it no longer shows pressed, but gets
    // no click.
    EXPECT_EQ(a->codes, (Codes{CE_ENTER, CE_MOVE, CE_LBUTTONDOWN, CE_LEAVE, CE_LBUTTONUP}));
    EXPECT_EQ(system->codes, (Codes{kSystemCodeBase + CE_LBUTTONUP, kSystemCodeBase + CE_CLICK}));
    // The entity under the pointer is entered afresh.
    EXPECT_EQ(b->codes, (Codes{CE_ENTER}));
    EXPECT_EQ(input->GetState().pressedId, 0u);
    EXPECT_EQ(input->GetState().controlId, b->GetControlId());
}

TEST_F(InputControllerTest, DragGoesToThePressedControlWithThePointer) {
    Start();
    RecordingControl* a = MakeRecorder(MakeTarget(100, 100, 40, 40), {CE_LBUTTONDOWN, CE_LDRAG});
    Move(100, 100);
    input->OnLButtonDown(0, 0, 0);
    Move(200, 150); // far outside the entity: the drag keeps it
    Move(210, 160);
    EXPECT_EQ(a->codes, (Codes{CE_LBUTTONDOWN, CE_LDRAG, CE_LDRAG}));
    ASSERT_EQ(a->states.size(), 3u);
    EXPECT_EQ(a->states[2].x, 210);
    EXPECT_EQ(a->states[2].dx, 10);
    EXPECT_EQ(input->GetHoveredEntityId(), a->GetEntity()->GetId());
}

TEST_F(InputControllerTest, HoverIsReportedOnTheSixteenthTickOnce) {
    Start();
    RecordingControl* a = MakeRecorder(MakeTarget(100, 100, 40, 40), kMouseSlots);
    RecordingControl* system = WatchSystem({CE_HOVER});
    Move(100, 100);
    a->codes.clear();
    Tick(15);
    EXPECT_EQ(a->Count(CE_HOVER), 0u);
    Tick(1);
    EXPECT_EQ(a->codes, (Codes{CE_HOVER}));
    EXPECT_EQ(system->codes, (Codes{kSystemCodeBase + CE_HOVER}));
    Tick(30);
    EXPECT_EQ(a->Count(CE_HOVER), 1u);
    Move(300, 250);
    EXPECT_EQ(a->codes, (Codes{CE_HOVER, CE_LEAVE, CE_HOVEREND}));
}

TEST_F(InputControllerTest, HoverTimeIsAdjustable) {
    Start();
    RecordingControl* a = MakeRecorder(MakeTarget(100, 100, 40, 40), {CE_HOVER});
    input->SetHoverTime(300);
    Move(100, 100);
    Tick(3);
    EXPECT_TRUE(a->codes.empty());
    Tick(1);
    EXPECT_EQ(a->codes, (Codes{CE_HOVER}));
}

TEST_F(InputControllerTest, WheelGoesToTheFocusedControl) {
    Start();
    RecordingControl* a = MakeRecorder(MakeTarget(100, 100, 40, 40), {CE_WHEELUP, CE_WHEELDOWN});
    RecordingControl* system = WatchSystem({CE_WHEELUP, CE_WHEELDOWN});
    input->OnMouseWheel(0, 0, 120, 0);
    EXPECT_TRUE(a->codes.empty()) << "not focused yet";
    a->TakeFocus();
    input->OnMouseWheel(0, 0, 120, 0);
    input->OnMouseWheel(0, 0, 0, 0);
    input->OnMouseWheel(0, 0, -240, 0);
    EXPECT_EQ(a->codes, (Codes{CE_FOCUS, CE_WHEELUP, CE_WHEELDOWN}));
    EXPECT_EQ(system->codes.size(), 3u);
}

TEST_F(InputControllerTest, HeldKeyIsSeenOnceThenRepeatsOnEveryTickFromTheSixth) {
    Start();
    RecordingControl* target = MakeRecorder(nullptr, {CE_KEYHELD, CE_KEYDOWN, CE_KEYUP});
    RecordingControl* system = WatchSystem({CE_KEYDOWN});
    target->SetKeyTarget();

    input->OnKeyDown('A', 1, 0);
    // The window repeats the held key's WM_KEYDOWN with the previous-state bit.
    input->OnKeyDown('A', 1, kKeyPreviouslyDown);
    Tick(5);
    input->OnKeyDown('A', 1, kKeyPreviouslyDown);
    EXPECT_EQ(target->codes, (Codes{CE_KEYDOWN}));
    Tick(1);
    EXPECT_EQ(target->codes, (Codes{CE_KEYDOWN, CE_KEYHELD}));
    EXPECT_NE(target->states.back().keyFlags & kKeyHeldFlag, 0u);
    EXPECT_EQ(target->states.back().lastKeyDown, static_cast<DWORD>('A'));
    Tick(2);
    input->OnKeyUp('A', 1, 0);
    Tick(10);
    EXPECT_EQ(target->codes, (Codes{CE_KEYDOWN, CE_KEYHELD, CE_KEYHELD, CE_KEYHELD, CE_KEYUP}));
    EXPECT_EQ(system->codes, (Codes{kSystemCodeBase + CE_KEYDOWN}));

    // Without a key target only the system hears the keys.
    target->ClearKeyTarget();
    input->OnKeyDown('B', 1, 0);
    EXPECT_EQ(target->Count(CE_KEYDOWN), 1u);
    EXPECT_EQ(system->codes.size(), 2u);
}

TEST_F(InputControllerTest, FocusedControlCapturesTheTopLayer) {
    Start();
    RecordingControl* below = MakeRecorder(MakeTarget(100, 100, 60, 60, 1), {CE_ENTER});
    RecordingControl* dialog = MakeRecorder(MakeTarget(250, 100, 40, 40, 5), {CE_ENTER});
    dialog->TakeFocus();
    Move(100, 100);
    EXPECT_TRUE(below->codes.empty()) << "items below the captured one are not hit";
    Move(250, 100);
    EXPECT_EQ(dialog->codes, (Codes{CE_FOCUS, CE_ENTER}));
    dialog->LoseFocus();
    Move(100, 100);
    EXPECT_EQ(below->codes, (Codes{CE_ENTER}));
}

// A panel that is hidden, or stops taking input, while a dialog over it
// holds the focus leaves the stack of captures: when the dialog lets the
// focus go, the panel does not get it back, and what lies below it can be
// reached again.
TEST_F(InputControllerTest, PanelHiddenOrWithoutInputDoesNotGetTheFocusBack) {
    Start();
    struct Case {
        const char* name;
        void (*leave)(RecordingControl* panel);
    };
    const Case cases[] = {
        {"hidden", [](RecordingControl* panel) { panel->Hide(); }},
        {"without input", [](RecordingControl* panel) { panel->GetEntity()->SetTakesInput(0); }},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int y = 50 + 100 * row++;
        RecordingControl* below = MakeRecorder(MakeTarget(100, y, 60, 60, 1), {CE_ENTER});
        RecordingControl* panel = MakeRecorder(MakeTarget(200, y, 40, 40, 5), {CE_ENTER});
        RecordingControl* dialog = MakeRecorder(MakeTarget(300, y, 40, 40, 9), {CE_ENTER});
        panel->TakeFocus();
        dialog->TakeFocus();
        c.leave(panel);
        dialog->LoseFocus();
        EXPECT_EQ(Core().GetFocusControl(), 0u);
        EXPECT_EQ(panel->Count(CE_FOCUS), 1u);
        Move(100, y);
        EXPECT_EQ(below->codes, (Codes{CE_ENTER}));
        Move(0, 0);
        for (RecordingControl* control : {below, panel, dialog})
            Core().DestroyEntity(control->GetEntity()->GetId());
    }
}

TEST_F(InputControllerTest, PointerLeavingTheViewReleasesAndLeaves) {
    Start();
    RecordingControl* a = MakeRecorder(MakeTarget(100, 100, 40, 40), kMouseSlots);
    Move(100, 100);
    input->OnLButtonDown(0, 0, 0);
    input->OnMouseLeave();
    EXPECT_EQ(a->codes, (Codes{CE_ENTER, CE_MOVE, CE_LBUTTONDOWN, CE_LBUTTONUP, CE_CLICK, CE_LEAVE}));
    EXPECT_EQ(input->GetState().x, kPointerOutside);
    EXPECT_EQ(input->GetState().bits & kInputLeftDown, 0u);
}

TEST_F(InputControllerTest, HoveredEntityDestroyedByItsHandlerIsForgottenSafely) {
    Start();
    Entity* target = MakeTarget(100, 100, 40, 40);
    DWORD id = target->GetId();
    RecordingControl* a = MakeRecorder(target, kMouseSlots);
    DWORD controlId = a->GetControlId();
    Move(100, 100);
    input->OnLButtonDown(0, 0, 0);
    Core().DestroyEntity(id); // the control goes with it (flag 128)
    EXPECT_EQ(Core().GetControl(controlId), nullptr);
    input->OnLButtonUp(0, 0, 0);
    Move(102, 100);
    Tick(20);
    EXPECT_EQ(input->GetHoveredEntityId(), 0u);
}

TEST_F(InputControllerTest, CursorsById) {
    Start();
    input->SetCursorById(32649);
    EXPECT_EQ(platform::StandardCursorId(input->GetCursorHandle()), 32649);
    EXPECT_EQ(platform::StandardCursorId(::GetCursor()), 32649);
    input->SetCursorByName("none");
    EXPECT_EQ(input->GetCursorHandle(), nullptr);
}

} // namespace

namespace {

TEST_F(InputControllerTest, SlotWithItsOwnBlockSendsACopyEachTime) {
    Start();
    RecordingControl* a = MakeRecorder(MakeTarget(100, 100, 40, 40), {});
    // The handler answers 1, so every delivered block is freed after it.
    InputState mine;
    mine.x = 77;
    void* block = AllocParamBlock(sizeof(InputState));
    std::memcpy(block, &mine, sizeof(InputState));
    a->SetEventSlot(CE_ENTER, 0, block);
    Move(100, 100);
    Move(300, 250);
    Move(100, 100);
    ASSERT_EQ(a->states.size(), 2u);
    EXPECT_EQ(a->states[0].x, 77);
    EXPECT_EQ(a->states[1].x, 77);
    FreeParamBlock(block); // the slot's own block stayed with its owner
}

} // namespace

namespace {

TEST_F(InputControllerTest, HostViewMessagesReachTheControls) {
    ASSERT_NE(StartInView(400, 300), nullptr);
    input = engine->GetInputController();
    ASSERT_NE(input, nullptr);
    RecordingControl* a = MakeRecorder(MakeTarget(100, 100, 40, 40),
                                       {CE_ENTER, CE_LBUTTONDOWN, CE_LBUTTONUP, CE_CLICK, CE_KEYDOWN, CE_KEYUP});
    a->SetKeyTarget();
    Render();
    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    view->SendMessage(WM_KEYDOWN, 'A', 1);
    view->SendMessage(WM_KEYDOWN, 'A', 1 | (1 << 30)); // the window's repeat of the held key
    view->SendMessage(WM_KEYUP, 'A', 1 | (3u << 30));
    EXPECT_EQ(a->codes, (Codes{CE_ENTER, CE_LBUTTONDOWN, CE_LBUTTONUP, CE_CLICK, CE_KEYDOWN, CE_KEYUP}));
}

} // namespace
