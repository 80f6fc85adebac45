#pragma once
// A started engine whose timed behaviours are run frame by frame on the
// virtual clock, with every queued message taken off the queue and recorded
// (its param block freed, as a handler answering 1 has it freed).

#include <functional>
#include <vector>

#include "engine/Apply.h"
#include "engine/ApplyUpdate.h"
#include "engine/EngineClock.h"
#include "engine/Entity.h"
#include "engine/ObjectManager.h"
#include "engine/Sprite.h"
#include "tests/engine/EngineFixture.h"

namespace apply_test {

struct Received {
    DWORD msg = 0;
    DWORD param0 = 0; // first word of the param block (0 without one)
    DWORD time = 0;   // clock when it was taken off the queue
};

class ApplyFixture : public enginetest::EngineFixture {
protected:
    static constexpr DWORD kFrameMs = 30;

    void SetUp() override {
        enginetest::EngineFixture::SetUp();
        StartDirect(400, 300);
        // The frame interval of a started engine, which the starters use.
        Core().SetFrameInterval(kFrameMs);
    }

    ObjectManager& Core() { return engine->GetObjectManager(); }
    DWORD Now() const { return GetLastClockMs(); }

    // One frame: the clock moves on by ms, behaviours run, the queue is drained.
    void Frame(DWORD ms = kFrameMs) {
        clock->Advance(ms);
        Core().UpdateApplies();
        Drain();
    }
    void Frames(int n, DWORD ms = kFrameMs) {
        for (int i = 0; i < n; ++i)
            Frame(ms);
    }
    // Frames until pred holds (at most limit frames); whether it held.
    template <class Pred> bool FramesUntil(Pred pred, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (pred())
                return true;
            Frame();
        }
        return pred();
    }
    void Drain() {
        EngineMessage message;
        for (Core().PopMessage(&message); message.msg != 0; Core().PopMessage(&message)) {
            DWORD word0 = message.param != nullptr ? *static_cast<DWORD*>(message.param) : 0;
            received.push_back({message.msg, word0, GetClockMs()});
            if (onMessage)
                onMessage(message);
            FreeParamBlock(message.param);
        }
    }
    // A param block whose first word is value.
    static void* Block(DWORD value) {
        auto* block = static_cast<DWORD*>(AllocParamBlock(4 * sizeof(DWORD)));
        block[0] = value;
        return block;
    }
    // An attached sprite without picture, 10 x 10 at (x, y).
    Entity* Tile(int x = 0, int y = 0) {
        return engine->CreateSprite(1, x, y, 0, 0, 0, 10, 10, "tile", 0xff00ff);
    }
    std::vector<DWORD> Messages() const {
        std::vector<DWORD> codes;
        for (const Received& r : received)
            codes.push_back(r.msg);
        return codes;
    }

    std::vector<Received> received;
    std::function<void(const EngineMessage&)> onMessage;
};

} // namespace apply_test
