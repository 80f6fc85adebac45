// The system object's message pump and its system commands 0x1f-0x60:
// feedback on controls, the mouse report, moving to the mouse, edge scroll,
// notices, hooks, removals, and the answers that free parameter blocks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/GameApp.h"
#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/GameBase.h"
#include "engine/InputController.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/ResourceManager.h"
#include "engine/ScriptHostApi.h"
#include "engine/ScriptValue.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/KindTestSupport.h"
#include "tests/client/ChatPaneText.h"

namespace {

using enginetest::EngineFixture;

// Game messages as the game object sees them.
class MessageEngine : public GameBase {
public:
    // Every game message code is recorded in the order delivered. The answer tells the pump what
    // to do with the parameter block: 1 lets the pump free it, and 0 (keepParam) leaves it with
    // the handler.
    int OnUserMessage(EngineMessage msg) override {
        seen.push_back(msg.msg);
        // This message is posted while the pump is running, which shows whether messages posted
        // meanwhile wait for the next pump.
        if (msg.msg == 500) // a handler that posts another message
            GetObjectManager().PostEngineMessage(501, nullptr);
        return keepParam ? 0 : 1;
    }
    // System command 0x5b hands its parameter here, and the command answers with this result; the
    // test checks for 7 and the same pointer.
    int OnCommand5B(void* param) override {
        hookParam = param;
        return 7;
    }
    // Message codes in the order OnUserMessage received them.
    std::vector<DWORD> seen;
    void* hookParam = nullptr;
    // When true, OnUserMessage answers 0, so the pump must not free the block.
    bool keepParam = false;
};

// A control handler that counts its messages.
class CountingHandler : public EngineObject {
public:
    // Each message code is recorded, and the handler answers 1.
    int OnMessage(EngineMessage* msg) override {
        messages.push_back(msg->msg);
        return 1;
    }
    std::vector<DWORD> messages;
};

// MakeEngine makes the fixture's engine a MessageEngine. Engine() casts without checking, so only
// tests that keep that engine may call it.
class GameBaseSystemTest : public EngineFixture {
protected:
    std::unique_ptr<GameBase> MakeEngine() override { return std::make_unique<MessageEngine>(); }
    MessageEngine& Engine() { return static_cast<MessageEngine&>(*engine); }
    ObjectManager& Manager() { return engine->GetObjectManager(); }

    // A plain entity of 20 x 10 at (50, 40), attached to layer 1, bound to a
    // new control.
    ControlRecord* MakeControlledEntity() {
        // The entity is 20 x 10. Test 336 shows that the y of 40 given here reads back as
        // GetCenterY.
        Entity* entity = Manager().CreateEntity(0, "box", 50, 40, 20, 10, 0.0, 1, 1, 1.0);
        if (entity == nullptr)
            return nullptr;
        // The entity is attached to layer 1 of the renderer before a control is bound to its id.
        entity->Attach(Manager().GetRenderer(), 1);
        return Manager().CreateControlFor(entity->GetId(), 0);
    }
    // A plain 4 x 4 entity on the screen (behaviours run only on those); its id.
    DWORD ScreenEntity(const char* name) {
        // The entity is 4 x 4 at the origin. Attaching it puts it on the screen, where behaviours
        // such as the disposal's destroy run.
        Entity* entity = Manager().CreateEntity(0, name, 0, 0, 4, 4, 0.0, 1, 1, 1.0);
        if (entity == nullptr)
            return 0;
        entity->Attach(Manager().GetRenderer(), 1);
        return entity->GetId();
    }
    // A control event's block: control id in word 3, mouse in 5 and 6, the
    // movement in 7 and 8.
    static void* EventBlock(DWORD control, int x, int y, int dx = 0, int dy = 0) {
        // The block has room for 30 LONGs, and only words 3 and 5 to 8 are written. A direct
        // OnSystemCommand call leaves the block with the caller, so each test frees it itself.
        auto* words = static_cast<LONG*>(AllocParamBlock(30 * sizeof(LONG)));
        words[3] = static_cast<LONG>(control);
        words[5] = x;
        words[6] = y;
        words[7] = dx;
        words[8] = dy;
        return words;
    }
    // The lookup goes by the control's entityId on each call, so it finds the entity even after
    // the control record is fetched again.
    Entity* EntityOf(ControlRecord* control) { return Manager().GetEntity(control->entityId); }
};

// A pump delivers in order what was queued when it began; what the handlers
// post meanwhile waits for the next pump (the next frame).
TEST_F(GameBaseSystemTest, ThePumpDeliversInOrderWhatWasQueuedAndWhatIsPostedMeanwhileWaits) {
    StartDirect();
    // Message 500 makes the handler post 501 during this pump.
    Manager().PostEngineMessage(500, AllocParamBlock(8));
    Manager().PostEngineMessage(600, nullptr);
    engine->PumpMessages();
    EXPECT_EQ(Engine().seen, (std::vector<DWORD>{500, 600}));
    // The 501 posted during the first pump is the one message left queued.
    EXPECT_EQ(Manager().GetMessageCount(), 1u);
    engine->PumpMessages();
    EXPECT_EQ(Engine().seen, (std::vector<DWORD>{500, 600, 501}));
    EXPECT_EQ(Manager().GetMessageCount(), 0u);
}

TEST_F(GameBaseSystemTest, AMessageForAControlGoesToItsHandler) {
    StartDirect();
    auto* handler = new CountingHandler;
    // The handler is added as a core object before the control is pointed at it.
    Manager().AddCoreObject(handler);
    ControlRecord* control = Manager().CreateControl();
    control->handler = handler;
    // The last argument 1 queues the message instead of delivering it at once, so it arrives only
    // on the pump.
    Manager().SendMsg(control->id, 77, AllocParamBlock(4), 1); // queued
    engine->PumpMessages();
    EXPECT_EQ(handler->messages, (std::vector<DWORD>{77}));
    // A message addressed to a control goes to its handler only and never reaches OnUserMessage.
    EXPECT_TRUE(Engine().seen.empty());
}

TEST_F(GameBaseSystemTest, AKeptParameterBlockIsNotFreedByThePump) {
    StartDirect();
    Engine().keepParam = true;
    void* block = AllocParamBlock(16);
    // With keepParam set, the handler answers 0 for code 700, so the pump leaves this block alone.
    Manager().PostEngineMessage(700, block);
    engine->PumpMessages();
    FreeParamBlock(block); // still ours: no double free under the sanitizer
}

TEST_F(GameBaseSystemTest, CommandsWithoutABlockAnswerOneAndTouchNothing) {
    StartDirect();
    // With a null block, each of these codes answers 1 and touches nothing.
    for (DWORD code : {0x23u, 0x25u, 0x2bu, 0x2du, 0x41u, 0x43u, 0x52u, 0x53u, 0x55u, 0x56u, 0x58u, 0x5du, 0x5eu,
                       0x5fu})
        EXPECT_EQ(engine->OnSystemCommand(code, nullptr, 0), 1) << std::hex << code;
}

TEST_F(GameBaseSystemTest, UnassignedCodesAnswerOneSoTheBlockIsFreed) {
    StartDirect();
    // Logging is switched on first, so the unassigned codes also run with logging enabled.
    engine->OnConsoleCommand("/logon");
    for (DWORD code : {0x1fu, 0x22u, 0x45u, 0x59u, 0x5au, 0x60u})
        EXPECT_EQ(engine->OnSystemCommand(code, nullptr, 0), 1) << std::hex << code;
    // Through the pump the block goes with the answer (the leak check sees it).
    Manager().PostEngineMessage(0x59, AllocParamBlock(32));
    engine->PumpMessages();
    EXPECT_TRUE(Engine().seen.empty());
}

TEST_F(GameBaseSystemTest, CommandsAnswerAsTheTableGives) {
    StartDirect();
    struct Case {
        DWORD code;
        int result;
    };
    // Each of these codes answers 0 with a null block.
    const Case cases[] = {{0x42, 0}, {0x44, 0}, {0x51, 0}, {0x57, 0}, {0x54, 0}, {0x5c, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(engine->OnSystemCommand(c.code, nullptr, 0), c.result) << std::hex << c.code;
    int marker = 0;
    // Code 0x5b forwards its parameter to OnCommand5B and answers with that method's result.
    EXPECT_EQ(engine->OnSystemCommand(0x5b, &marker, 0), 7);
    EXPECT_EQ(Engine().hookParam, &marker);
}

TEST_F(GameBaseSystemTest, FeedbackChangesTheAlphaOfTheControlsEntity) {
    StartDirect();
    ControlRecord* control = MakeControlledEntity();
    ASSERT_NE(control, nullptr);
    const DWORD id = control->id;
    struct Case {
        DWORD code;
        double alpha;
    };
    // The cases run in order, so each alpha is checked after that one command: 0x27 sets 0.3, 0x26
    // sets 0.8, 0x25 sets 1.0, 0x27 sets 0.3 again, and 0x28 restores 1.0. Code 0x30 follows a
    // 1.0, so this cannot tell whether it sets 1.0 or leaves the value alone.
    const Case cases[] = {{0x27, 0.3}, {0x26, 0.8}, {0x25, 1.0}, {0x27, 0.3}, {0x28, 1.0}, {0x30, 1.0}};
    for (const Case& c : cases) {
        void* block = EventBlock(id, 0, 0);
        // A handled feedback command answers 0.
        EXPECT_EQ(engine->OnSystemCommand(c.code, block, 0), 0);
        FreeParamBlock(block);
        // The control is fetched again by id on each pass instead of reusing the pointer from
        // before the loop.
        EXPECT_DOUBLE_EQ(EntityOf(Manager().GetControl(id))->GetAlpha(), c.alpha) << std::hex << c.code;
    }
}

// The input state block a feedback event is queued with is the queue's:
// the pump frees it after the command, which keeps nothing of it (a leak on
// every hover and press otherwise, shown by the leak checker).
TEST_F(GameBaseSystemTest, ThePumpFreesTheBlockOfAQueuedFeedbackCommand) {
    StartDirect();
    ControlRecord* control = MakeControlledEntity();
    ASSERT_NE(control, nullptr);
    // Each command is posted with its own block, and the queue owns those blocks from here on.
    for (DWORD code : {0x25u, 0x26u, 0x27u, 0x28u, 0x2bu, 0x2du, 0x30u})
        Manager().PostEngineMessage(code, EventBlock(control->id, 0, 0));
    engine->PumpMessages();
    // The pump is done: nothing it delivered posted anything new.
    EXPECT_EQ(Manager().GetMessageCount(), 0u);
    EXPECT_DOUBLE_EQ(EntityOf(control)->GetAlpha(), 1.0) << "the last alpha command was the button up";
}

TEST_F(GameBaseSystemTest, FeedbackForAMissingControlOrEntityAnswersOne) {
    StartDirect();
    // No control has id 999, so the feedback command answers 1.
    void* block = EventBlock(999, 0, 0);
    EXPECT_EQ(engine->OnSystemCommand(0x25, block, 0), 1);
    FreeParamBlock(block);
    // This control has no entity bound, which also answers 1.
    ControlRecord* unbound = Manager().CreateControl();
    block = EventBlock(unbound->id, 0, 0);
    EXPECT_EQ(engine->OnSystemCommand(0x25, block, 0), 1);
    FreeParamBlock(block);
}

TEST_F(GameBaseSystemTest, DragFeedbackMovesTheEntityByTheMouseMovement) {
    StartDirect();
    ControlRecord* control = MakeControlledEntity();
    ASSERT_NE(control, nullptr);
    // The movement is 7 and -3, so x goes from 50 to 57 and the centre y goes from 40 to 37.
    void* block = EventBlock(control->id, 0, 0, 7, -3);
    EXPECT_EQ(engine->OnSystemCommand(0x2d, block, 0), 0);
    FreeParamBlock(block);
    Entity* entity = EntityOf(control);
    EXPECT_EQ(entity->GetX(), 57);
    EXPECT_EQ(entity->GetCenterY(), 37);
}

TEST_F(GameBaseSystemTest, ClickFeedbackSendsTheSlot25MessageOfAnEnabledControl) {
    StartDirect();
    auto* handler = new CountingHandler;
    Manager().AddCoreObject(handler);
    ControlRecord* target = Manager().CreateControl();
    target->handler = handler;
    const DWORD targetId = target->id;
    ControlRecord* control = MakeControlledEntity();
    ASSERT_NE(control, nullptr);
    // Slot 25 of the control holds message 321 for the target control, whose handler counts it.
    control->SetEvent(25, 321, targetId, nullptr);
    const DWORD id = control->id;

    void* block = EventBlock(id, 0, 0);
    EXPECT_EQ(engine->OnSystemCommand(0x2b, block, 0), 0);
    EXPECT_EQ(handler->messages, (std::vector<DWORD>{321}));
    // Disabling the control stops the send, but the command still answers 0.
    Manager().GetControl(id)->enabled = 0;
    EXPECT_EQ(engine->OnSystemCommand(0x2b, block, 0), 0);
    EXPECT_EQ(handler->messages.size(), 1u);
    FreeParamBlock(block);
}

TEST_F(GameBaseSystemTest, MoveToMouseCentresTheEntityOnTheMousePoint) {
    StartDirect();
    ControlRecord* control = MakeControlledEntity();
    ASSERT_NE(control, nullptr);
    void* block = EventBlock(control->id, 120, 90);
    // Move-to-mouse answers 1, the value after which the pump frees a block.
    EXPECT_EQ(engine->OnSystemCommand(0x53, block, 0), 1);
    FreeParamBlock(block);
    POINT expected{};
    // The expected point is the mouse point turned into the entity's layer coordinates, so the
    // check holds whatever the view's offset.
    EntityOf(control)->ScreenToLayer(&expected, 120, 90);
    EXPECT_EQ(EntityOf(control)->GetX(), expected.x);
    EXPECT_EQ(EntityOf(control)->GetCenterY(), expected.y);
}

TEST_F(GameBaseSystemTest, TheMouseReportGoesToTheChatPane) {
    StartDirect();
    std::vector<std::string> lines;
    HWND chat = chattest::MakeChatLinesWindow(&lines);
    // The chat-pane seam is replaced so the report goes to a window that collects its lines.
    CGameApp::PaneSeams().chatPane = [chat] { return chat; };
    // The block carries control 12 and mouse point (34, 56), and both appear in the two reported
    // lines.
    void* block = EventBlock(12, 34, 56);
    EXPECT_EQ(engine->OnSystemCommand(0x52, block, 0), 1);
    FreeParamBlock(block);
    EXPECT_EQ(lines, (std::vector<std::string>{"MousePoint:(34,56)\r\n", "GetObject:12\r\n"}));
}

TEST_F(GameBaseSystemTest, EdgeScrollMovesTheCursorAndTheCameraAtEachEdge) {
    // The logical screen is 200 x 100.
    StartDirect(200, 100);
    // The expected cursor positions are offset by this origin. For example, the right band gives x
    // = 300 + 190 and the top band gives y = 200 + 10, while the other axis follows the mouse: 250
    // = 200 + 50 and 400 = 300 + 100.
    engine->SetWindowOrigin(300, 200);
    // At each edge, the camera moves by this speed of 4 in the band's direction.
    engine->SetScrollSpeed(4);
    Renderer* renderer = Manager().GetRenderer();
    ASSERT_NE(renderer, nullptr);
    renderer->SetWorldSize(2000, 2000);
    // With the camera at the middle of the 2000 x 2000 world, a move of 4 either way stays inside
    // the world.
    renderer->SetCamera(1000, 1000, 0);
    ControlRecord* control = Manager().CreateControl();
    struct Case {
        int x, y;
        POINT cursor;
        int dx, dy;
    };
    const Case cases[] = {
        {195, 50, {490, 250}, 4, 0},   // right band
        {3, 50, {310, 250}, -4, 0},    // left band
        {100, 2, {400, 210}, 0, -4},   // top band
        {100, 95, {400, 300}, 0, 4},   // bottom band: the edge itself
        {100, 50, {0, 0}, 0, 0},       // inside: nothing
    };
    for (const Case& c : cases) {
        ViewInfo before;
        renderer->GetViewInfo(&before);
        ::SetCursorPos(0, 0);
        void* block = EventBlock(control->id, c.x, c.y);
        // Edge scroll answers 1 whether or not it scrolled. In the inside case, the cursor keeps
        // the (0, 0) set just before.
        EXPECT_EQ(engine->OnSystemCommand(0x56, block, 0), 1);
        FreeParamBlock(block);
        ViewInfo after;
        renderer->GetViewInfo(&after);
        POINT cursor{};
        ::GetCursorPos(&cursor);
        EXPECT_EQ(cursor.x, c.cursor.x) << c.x << "," << c.y;
        EXPECT_EQ(cursor.y, c.cursor.y) << c.x << "," << c.y;
        EXPECT_EQ(after.nCameraX - before.nCameraX, c.dx) << c.x << "," << c.y;
        EXPECT_EQ(after.nCameraY - before.nCameraY, c.dy) << c.x << "," << c.y;
    }
    // Without its control nothing moves.
    void* block = EventBlock(9999, 195, 50);
    // Control 9999 does not exist. Only the answer is checked here.
    EXPECT_EQ(engine->OnSystemCommand(0x56, block, 0), 1);
    FreeParamBlock(block);
}

TEST_F(GameBaseSystemTest, RemovalCommandsDestroyTheirObjects) {
    StartDirect();
    ControlRecord* control = MakeControlledEntity();
    ASSERT_NE(control, nullptr);
    const DWORD entityId = control->entityId;
    const DWORD controlId = control->id;
    // Code 0x5f takes the control record itself as its parameter, not an event block, and answers
    // 0.
    EXPECT_EQ(engine->OnSystemCommand(0x5f, control, 0), 0);
    EXPECT_EQ(Manager().GetControl(controlId), nullptr);
    Entity* entity = Manager().GetEntity(entityId);
    ASSERT_NE(entity, nullptr);
    // Code 0x5e takes the entity pointer.
    EXPECT_EQ(engine->OnSystemCommand(0x5e, entity, 0), 0);
    EXPECT_EQ(Manager().GetEntity(entityId), nullptr);

    auto* object = new CountingHandler;
    Manager().AddCoreObject(object);
    // The object is given the manager as its core before code 0x5d is asked to remove it.
    object->SetCore(&Manager());
    const DWORD cores = Manager().GetCoreObjectCount();
    // Removing the core object lowers the count by exactly one.
    EXPECT_EQ(engine->OnSystemCommand(0x5d, object, 0), 0);
    EXPECT_EQ(Manager().GetCoreObjectCount(), cores - 1);
}

TEST_F(GameBaseSystemTest, TheNoticeCommandAndThePanelsShowANotice) {
    StartDirect(400, 300);
    const DWORD before = Manager().GetEntityCount();
    char text[] = "hello";
    // Code 0x58 takes the notice text as its parameter and answers 1. The panel it shows adds
    // entities.
    EXPECT_EQ(engine->OnSystemCommand(0x58, text, 0), 1);
    const DWORD afterNotice = Manager().GetEntityCount();
    EXPECT_GT(afterNotice, before);
    // Each panel command adds entities on top of those already counted.
    engine->OnConsoleCommand("/showsystem");
    EXPECT_GT(Manager().GetEntityCount(), afterNotice);
    const DWORD afterSystem = Manager().GetEntityCount();
    engine->OnConsoleCommand("/showgameset");
    EXPECT_GT(Manager().GetEntityCount(), afterSystem);
}

TEST_F(GameBaseSystemTest, MouseMovesAreScaledFromTheWindowToTheLogicalScreen) {
    // The engine is built by hand instead of with StartDirect, because the fixed logical size must
    // be set before Init.
    engine = MakeEngine();
    engine->ResetSettings();
    engine->SetFixedLogicalSize(1, 800, 600);
    engine->Init();
    screenDC = ::GetDC(nullptr);
    // The 1600 x 1200 window over an 800 x 600 logical screen halves each coordinate: (400, 300)
    // becomes (200, 150), and 1599 gives 799.5, which becomes 799.
    engine->InitScreen(screenDC, 1600, 1200);
    engine->OnMouseMove(0, 400, 300);
    EXPECT_EQ(engine->GetInputController()->GetState().x, 200);
    EXPECT_EQ(engine->GetInputController()->GetState().y, 150);
    engine->OnMouseMove(0, 1599, 1199);
    EXPECT_EQ(engine->GetInputController()->GetState().x, 799);
    EXPECT_EQ(engine->GetInputController()->GetState().y, 599);
}

TEST_F(GameBaseSystemTest, KeysGoThroughTheTranslationMap) {
    StartDirect();
    engine->SetKeyTranslation('Q', VK_ESCAPE);
    engine->OnKeyDown('Q', 1, 0);
    EXPECT_EQ(engine->GetInputController()->GetState().lastKeyDown, static_cast<DWORD>(VK_ESCAPE));
    engine->OnKeyDown('W', 1, 0);
    EXPECT_EQ(engine->GetInputController()->GetState().lastKeyDown, static_cast<DWORD>('W'));
}

TEST_F(GameBaseSystemTest, DisposeNowDestroysListedEntitiesAndEmptiesTheList) {
    StartDirect();
    const DWORD keptId = ScreenEntity("kept");
    const DWORD goneId = ScreenEntity("gone");
    ASSERT_NE(keptId, 0u);
    ASSERT_NE(goneId, 0u);
    engine->DisposeLater(goneId);
    // No entity has id 4242, so only its behaviours are stopped.
    engine->DisposeLater(4242); // already gone: only its behaviours stop
    engine->DisposeNow();
    // DisposeNow empties the list at once, although the destroys themselves come in later frames.
    EXPECT_EQ(engine->GetDisposeCount(), 0u);
    RunFrames(3); // the stop runs first, the destroy after one interval
    EXPECT_EQ(Manager().GetEntity(goneId), nullptr);
    EXPECT_NE(Manager().GetEntity(keptId), nullptr);
}

// The disposal is a starter destroy behaviour (level 2), which a stop of
// level 3 reaches: the stopped behaviour is retired at the next update and
// destroys its entity at once, while an unstopped one waits its interval.
TEST_F(GameBaseSystemTest, AStopOfLevelThreeReachesTheDisposalsDestroyBehaviour) {
    StartDirect();
    const DWORD waitingId = ScreenEntity("waiting");
    const DWORD stoppedId = ScreenEntity("stopped");
    ASSERT_NE(waitingId, 0u);
    ASSERT_NE(stoppedId, 0u);
    // The behaviours started by DisposeNow measure their interval from this frame time.
    Manager().UpdateApplies(); // the frame time the behaviours start from is now
    engine->DisposeLater(waitingId);
    engine->DisposeLater(stoppedId);
    engine->DisposeNow();
    // Only the stopped entity gets the stop of level 3.
    engine->StopApplies(stoppedId, 3, 1);
    // One tick is less than a frame interval, so only the stopped behaviour acts on this update.
    clock->Advance(1);
    Manager().UpdateApplies();
    EXPECT_EQ(Manager().GetEntity(stoppedId), nullptr);
    EXPECT_NE(Manager().GetEntity(waitingId), nullptr);
    // A full interval later, the unstopped destroy runs too.
    clock->Advance(engine->GetFrameInterval());
    Manager().UpdateApplies();
    EXPECT_EQ(Manager().GetEntity(waitingId), nullptr);
}

// After Shutdown the input controller is gone with the other controls: the
// calls that would reach it do nothing, and the screen is no longer ready.
TEST_F(GameBaseSystemTest, CallsAfterShutdownThatWouldReachTheInputControllerDoNothing) {
    StartDirect();
    // The controller is given a mouse state before it goes away.
    engine->OnMouseMove(0, 10, 10);
    engine->Shutdown();
    EXPECT_EQ(engine->GetInputController(), nullptr);
    EXPECT_FALSE(engine->IsScreenReady());

    // This sprite is held by the test, not by the manager that Shutdown cleared.
    kind_test::Scoped<Sprite> loose; // an entity the game still holds
    loose.entity.SetTakesInput(1);
    engine->ShowObject(loose.get(), 1);
    engine->ShowObject(loose.get(), 0);
    // After Shutdown, moving the sprite answers 0.
    EXPECT_EQ(engine->MoveObjectTo(loose.get(), 30, 30), 0);
    EXPECT_EQ(engine->IsMouseOverObject(loose.get()), 0);
    POINT mouse{7, 7};
    // GetMousePos overwrites the preset (7, 7) with (0, 0).
    engine->GetMousePos(&mouse);
    EXPECT_EQ(mouse.x, 0);
    EXPECT_EQ(mouse.y, 0);
    // None of these input and tick calls may fail with the controller gone.
    engine->OnMouseMove(0, 12, 12);
    engine->OnLButtonDown(0, 12, 12);
    engine->OnLButtonUp(0, 12, 12);
    engine->OnKeyDown('A', 1, 0);
    engine->OnTick(0);
    engine->OnMouseLeave();
    engine->SetHoverTime(500);
}

TEST_F(GameBaseSystemTest, InitMakesTheInputControllerACoreObjectWithItsControl) {
    StartDirect();
    InputController* input = engine->GetInputController();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(input->GetControlRecord(), nullptr);
    // The manager's input control id is the controller's own record, and that record's handler is
    // the controller itself.
    EXPECT_EQ(Manager().GetInputControlId(), input->GetControlRecord()->id);
    EXPECT_EQ(input->GetControlRecord()->handler, input);
    EXPECT_EQ(engine->GetCore(), &Manager());
    // The default frame interval after StartDirect is 30.
    EXPECT_EQ(Manager().GetFrameInterval(), 30u);
}

// A script host that records what the engine does with it.
class FakeScriptHost : public ScriptHostApi {
public:
    // Each Enable method sets its own bit: 1, 2 and 4.
    void EnableCreateSet() override { flags |= 1; }
    void EnableEntitySet() override { flags |= 2; }
    void EnableResourceSet() override { flags |= 4; }
    int GetScriptCount() override { return 3; }
    int GetRunningCount() override { return 1; }
    int LoadScriptFile(CScriptValue, int) override { return 0; }
    // The flags are static so the test can read them without the host instance the factory hands
    // out.
    static inline DWORD flags = 0;
};

TEST_F(GameBaseSystemTest, TheInstalledFactoryMakesTheScriptHostWithItsThreeSets) {
    FakeScriptHost::flags = 0;
    // The previous factory is restored right after StartDirect, so later tests see the earlier
    // factory.
    ScriptHostFactory previous = SetScriptHostFactory([]() -> ScriptHostApi* { return new FakeScriptHost; });
    StartDirect();
    SetScriptHostFactory(previous);
    // The value 7 means all three sets were enabled.
    EXPECT_EQ(FakeScriptHost::flags, 7u);
    // The cast confirms the host the resource manager holds came from the installed factory.
    auto* host = dynamic_cast<FakeScriptHost*>(ResourceManager::GetInstance()->GetScriptHost());
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->GetControlRecord(), nullptr);
    EXPECT_EQ(host->GetCore(), &Manager());
}

// Shutdown's order: the game's hook first, while everything still exists.
class ShutdownEngine : public GameBase {
public:
    void OnShutdown() override {
        // The counts are taken inside the hook, before Shutdown clears controls and releases
        // buffers.
        controlsAtHook = GetObjectManager().GetControlCount();
        backAtHook = GetBackDC() != nullptr;
    }
    DWORD controlsAtHook = 0;
    bool backAtHook = false;
};

TEST_F(GameBaseSystemTest, ShutdownRunsTheHookFirstThenClearsAndReleases) {
    auto* own = new ShutdownEngine;
    // The engine is replaced before StartDirect, so it starts as a ShutdownEngine. Engine() must
    // not be used here.
    engine.reset(own);
    StartDirect();
    // The user count is read after start-up, so the release in Shutdown shows as one less.
    const int users = ResourceManager::GetInstance()->GetUserCount();
    Manager().PostEngineMessage(900, nullptr);
    engine->Shutdown();
    EXPECT_GT(own->controlsAtHook, 0u);
    EXPECT_TRUE(own->backAtHook);
    EXPECT_EQ(Manager().GetControlCount(), 0u);
    EXPECT_EQ(Manager().GetEntityCount(), 0u);
    EXPECT_EQ(Manager().GetMessageCount(), 1u); // the queue is kept
    EXPECT_EQ(ResourceManager::GetInstance()->GetUserCount(), users - 1);
    EXPECT_EQ(engine->GetBackDC(), nullptr);
}

} // namespace
