// Parameter blocks: each block knows its size, so the engine copies and
// checks blocks without guessing; a pointer that is no block (a literal, the
// text of a string) is neither copied nor freed; a copy made for one
// delivery is freed once, whatever its handler answers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/ControlRecord.h"
#include "engine/EngineMessage.h"
#include "engine/GameBase.h"
#include "engine/InputController.h"
#include "engine/ObjectManager.h"
#include "engine/Plane.h"
#include "tests/engine/EngineFixture.h"

namespace {

TEST(ParamBlockTest, BlocksKnowTheirSizeAndOtherPointersAreNoBlocks) {
    void* block = AllocParamBlock(24);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(ParamBlockCapacity(block), 24u);
    std::memcpy(block, "twenty-three characters", 24);
    void* copy = CopyParamBlock(block);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, block);
    EXPECT_EQ(ParamBlockCapacity(copy), 24u);
    EXPECT_EQ(std::memcmp(copy, block, 24), 0);
    FreeParamBlock(copy);
    FreeParamBlock(block);
    EXPECT_EQ(ParamBlockCapacity(block), 0u); // freed: no block any more

    const std::string text = "提示"; // short: its text lies inside the string object
    const std::string longText(100, 'x');
    int onTheStack[4] = {};
    for (const void* other : {static_cast<const void*>("提示"), static_cast<const void*>(text.c_str()),
                              static_cast<const void*>(longText.c_str()),
                              static_cast<const void*>(onTheStack + 1), static_cast<const void*>(nullptr)}) {
        EXPECT_EQ(ParamBlockCapacity(other), 0u);
        EXPECT_EQ(CopyParamBlock(other), nullptr);
        FreeParamBlock(const_cast<void*>(other)); // left alone
    }
    EXPECT_EQ(longText, std::string(100, 'x'));
    void* empty = AllocParamBlock(0); // still a block, of one byte
    EXPECT_EQ(ParamBlockCapacity(empty), 1u);
    FreeParamBlock(empty);
}

TEST(ParamBlockTest, ADeliveryCopyIsFreedWhateverItsHandlerAnswers) {
    void* block = AllocParamBlock(8);
    void* copy = CopyParamBlock(block);
    ReleaseDeliveredParam(copy, 0); // the handler kept nothing: the copy goes
    EXPECT_EQ(ParamBlockCapacity(copy), 0u);
    ReleaseDeliveredParam(block, 0); // the sender's own block stays with the sender
    EXPECT_EQ(ParamBlockCapacity(block), 8u);
    ReleaseDeliveredParam(block, 1); // let go by the handler
    EXPECT_EQ(ParamBlockCapacity(block), 0u);
    ReleaseDeliveredParam(const_cast<char*>("literal"), 1); // no block: left alone
}

// Behaviours cleared before they end never send their messages: the blocks
// those messages carry are freed with them (LeakSanitizer would report them),
// whether the clearing comes between frames or from a handler in the walk.
class ClearedApplyTest : public enginetest::EngineFixture {};

TEST_F(ClearedApplyTest, TheBlocksOfTheirMessagesAreFreed) {
    StartDirect();
    ObjectManager& core = engine->GetObjectManager();
    void* waiting = AllocParamBlock(4);
    engine->ApplyWait(10000, 0x7001, waiting, 0, 0);
    RunFrames(1); // live
    core.ClearApplies();
    EXPECT_EQ(ParamBlockCapacity(waiting), 0u);

    void* literal = const_cast<char*>("literal");
    engine->ApplyWait(10000, 0x7002, literal, 0, 0); // no block: left alone
    RunFrames(1);
    core.ClearApplies();
    EXPECT_EQ(std::strcmp(static_cast<const char*>(literal), "literal"), 0);
}

// The system command of a hovered control's slot 12, as the table's frame
// buttons send it with their label: the game object reads the text and keeps
// nothing (the base answer, 0).
class LabelEngine : public GameBase {
public:
    int OnCommand5B(void* param) override {
        labels.push_back(param != nullptr ? static_cast<const char*>(param) : "");
        return GameBase::OnCommand5B(param);
    }
    std::vector<std::string> labels;
};

class HoverLabelTest : public enginetest::EngineFixture {
protected:
    std::unique_ptr<GameBase> MakeEngine() override { return std::make_unique<LabelEngine>(); }
    LabelEngine& Engine() { return static_cast<LabelEngine&>(*engine); }

    // A plane at (100, 100) whose hover slot sends 0x5b with label; the
    // pointer rests on it twice through the engine's own input calls.
    std::vector<std::string> Hover(void* label) {
        StartDirect();
        ObjectManager& core = engine->GetObjectManager();
        Entity* plane = core.CreateEntity(ENTITY_PLANE, "", 100, 100, 40, 20, 0.0, 1, 1, 1.0);
        EXPECT_NE(plane, nullptr);
        Plane::Create(plane, 40, 20, 0x0000ff);
        plane->Attach(core.GetRenderer(), 4);
        plane->Refresh();
        ControlRecord* control = core.CreateControlFor(plane->GetId(), 0);
        EXPECT_NE(control, nullptr);
        control->SetEvent(CE_HOVER, 0x5b, 0, label);
        core.Render(engine->GetBackDC()); // drawn, so that the pointer finds it
        for (int round = 0; round < 2; ++round) {
            engine->OnMouseMove(0, 100, 100);
            for (int tick = 0; tick < 16; ++tick)
                engine->OnTick(0);
            RunFrames(1);
            engine->OnMouseMove(0, 300, 250); // away, so that the next rest hovers again
        }
        return Engine().labels;
    }
};

TEST_F(HoverLabelTest, ALiteralGoesAsItIs) {
    EXPECT_EQ(Hover(const_cast<char*>("提示")), (std::vector<std::string>{"提示", "提示"}));
}

TEST_F(HoverLabelTest, TheTextOfAStringGoesAsItIs) {
    std::string label = "提示";
    EXPECT_EQ(Hover(label.data()), (std::vector<std::string>{"提示", "提示"}));
    EXPECT_EQ(label, "提示");
}

// A block goes as a copy each time; the copies are freed after the handler
// (LeakSanitizer would report them) and the slot keeps its own block.
TEST_F(HoverLabelTest, ABlockGoesAsACopyThatIsFreedAfterItsHandler) {
    auto* label = static_cast<char*>(AllocParamBlock(8));
    std::memcpy(label, "提示", std::strlen("提示") + 1);
    EXPECT_EQ(Hover(label), (std::vector<std::string>{"提示", "提示"}));
    EXPECT_EQ(ParamBlockCapacity(label), 8u);
    FreeParamBlock(label);
}

} // namespace
