#pragma once
// Helpers of the control and input tests: an engine on a memory screen with
// its input controller, target planes in the top layer, and controls that
// record the event codes they receive.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "engine/ControlBase.h"
#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/InputController.h"
#include "engine/ObjectManager.h"
#include "engine/Plane.h"
#include "engine/RenderLayer.h"
#include "engine/Renderer.h"
#include "tests/engine/EngineFixture.h"

namespace inputtest {

// Records the code of every message it receives; answers 1 (frees the block).
class RecordingControl : public ControlBase {
public:
    int OnMessage(EngineMessage* msg) override {
        codes.push_back(msg->msg);
        if (const InputState* state = InputStateOfParam(msg->param))
            states.push_back(*state);
        return 1;
    }
    size_t Count(DWORD code) const { return std::count(codes.begin(), codes.end(), code); }

    std::vector<DWORD> codes;
    std::vector<InputState> states;
};

// What the system control's slots report: 1000 + the event code.
constexpr DWORD kSystemCodeBase = 1000;

class InputFixture : public enginetest::EngineFixture {
protected:
    void Start(int width = 400, int height = 300) {
        StartDirect(width, height);
        // The screen takes the view's size when the engine builds it.
        ViewInfo view;
        Core().GetRenderer()->GetViewInfo(&view);
        if (view.nWidth == 0)
            Core().GetRenderer()->SetupScreen(screenDC, width, height);
        input = engine->GetInputController();
        if (input == nullptr)
            input = InputController::CreateFor(&Core());
        ASSERT_NE(input, nullptr);
    }

    ObjectManager& Core() { return engine->GetObjectManager(); }

    // A visible plane of width x height centred at (x, y) in the top layer.
    Entity* MakeTarget(int x, int y, int width, int height, int z = 1) {
        Entity* entity = Core().CreateEntity(ENTITY_PLANE, "", x, y, width, height, 0.0, z, 1, 1.0);
        EXPECT_NE(entity, nullptr);
        EXPECT_NE(Plane::Create(entity, width, height, 0x0000ff), 0);
        EXPECT_NE(entity->Attach(Core().GetRenderer(), 4), 0u);
        entity->Refresh();
        return entity;
    }

    // A recording control bound to the entity whose given slots send their
    // own code back to it.
    RecordingControl* MakeRecorder(Entity* entity, std::initializer_list<DWORD> slots) {
        RecordingControl* control = AdoptControl(&Core(), new RecordingControl);
        for (DWORD code : slots)
            control->SetEventSlot(static_cast<int>(code), code, nullptr);
        if (entity != nullptr)
            control->BindEntity(entity);
        return control;
    }

    // A recorder of the system control: slot k of the input controller's own
    // control sends kSystemCodeBase + k to it.
    RecordingControl* WatchSystem(std::initializer_list<DWORD> slots) {
        RecordingControl* watcher = MakeRecorder(nullptr, {});
        for (DWORD code : slots)
            input->GetControlRecord()->SetEvent(static_cast<int>(code), kSystemCodeBase + code,
                                                watcher->GetControlId(), nullptr);
        return watcher;
    }

    // The screen decides what is in view when it renders; hit tests ask it.
    void Render() { Core().Render(engine->GetBackDC()); }
    void Move(int x, int y) {
        Render();
        input->OnMouseMove(x, y);
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            input->OnTick();
    }
    void Click() {
        input->OnLButtonDown(0, 0, 0);
        input->OnLButtonUp(0, 0, 0);
    }

    InputController* input = nullptr;
};

} // namespace inputtest
