// The button frame: its pieces and slots laid out at several widths and slot
// counts, buttons put in and taken out, rebuilding, and the hover fades on
// the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/ButtonFrame.h"
#include "engine/ControlRecord.h"
#include "engine/EngineMessage.h"
#include "engine/Entity.h"
#include "engine/GameBase.h"
#include "engine/ObjectManager.h"
#include "engine/ParamBlockCount.h"
#include "tests/engine/EngineFixture.h"

namespace {

struct Rect {
    LONG left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

Rect RectOf(const Entity* entity) {
    return {entity->GetLeft(), entity->GetTop(), entity->GetRight(), entity->GetBottom()};
}

// Three image descriptors: left cap, right cap, middle tile.
struct FrameBitmap {
    FrameBitmap(LONG leftWidth, LONG rightWidth, LONG tileWidth, LONG height)
        : words{0, 0, 0, static_cast<DWORD>(leftWidth),  static_cast<DWORD>(height), 0,
                0, 0, 0, static_cast<DWORD>(rightWidth), static_cast<DWORD>(height), 0,
                0, 0, 0, static_cast<DWORD>(tileWidth),  static_cast<DWORD>(height), 0} {
        bitmap.images = words;
    }
    DWORD words[18];
    ButtonFrameBitmap bitmap;
};

class ButtonFrameTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        enginetest::EngineFixture::SetUp();
        StartDirect(400, 300);
    }

    ObjectManager& Core() { return engine->GetObjectManager(); }

    // One frame interval of timed behaviours and messages, driven here so
    // that the test does not depend on the rest of the frame.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock->Advance(static_cast<uint64_t>(engine->GetFrameInterval()));
            engine->GetObjectManager().UpdateApplies();
            engine->PumpMessages();
        }
    }

    BUTTONFRAME* MakeFrame(int slots, const FrameBitmap& bitmap, LONG x, LONG y) {
        BUTTONFRAME* frame = engine->CreateButtonFrame(slots, &bitmap.bitmap);
        if (frame != nullptr && frame->GetFrameEntity() != nullptr) {
            frame->GetFrameEntity()->SetPosition(x, y);
            frame->GetFrameEntity()->Refresh();
        }
        return frame;
    }

    // A plane button with a control of its own.
    ControlRecord* MakeButton(LONG width = 30, LONG height = 20) {
        Entity* plane = engine->CreatePlane(4, 0, 0, width, height, 0xff00ff, "");
        return plane != nullptr ? engine->CreateControl(plane->GetId(), kControlWidgetFlags) : nullptr;
    }

    Entity* EntityOf(const ControlRecord* control) { return Core().GetEntity(control->entityId); }

    // Delivers an input event to the frame's control as the input controller
    // does: a fresh state block with the mouse point in words 5 and 6.
    void SendMouse(BUTTONFRAME* frame, DWORD code, LONG x, LONG y) {
        auto* words = static_cast<LONG*>(AllocParamBlock(30 * sizeof(DWORD)));
        words[5] = x;
        words[6] = y;
        EngineMessage msg{code, words, frame->GetControlId()};
        Core().SendMsgRecord(&msg, 0);
    }
};

struct LayoutCase {
    int slots;
    LONG leftWidth, rightWidth, tileWidth, height;
    LONG x, y;
    Rect leftCap, rightCap;
    std::vector<Rect> tiles;
    std::vector<int> dx;
};

TEST_F(ButtonFrameTest, PiecesAndSlotsAreLaidOutFromTheLeftEdge) {
    const LayoutCase cases[] = {
        {3, 10, 10, 40, 30, 200, 100, {130, 85, 140, 115}, {260, 85, 270, 115},
         {{140, 85, 180, 115}, {180, 85, 220, 115}, {220, 85, 260, 115}}, {-40, 0, 40}},
        // Odd widths: every centre rounds its half width up.
        {1, 7, 9, 33, 21, 100, 50, {75, 39, 83, 61}, {115, 39, 125, 61}, {{82, 39, 116, 61}}, {-1}},
        {0, 10, 10, 40, 16, 50, 20, {40, 12, 50, 28}, {50, 12, 60, 28}, {}, {}},
        {5, 12, 12, 24, 24, 160, 60, {88, 48, 100, 72}, {220, 48, 232, 72},
         {{100, 48, 124, 72}, {124, 48, 148, 72}, {148, 48, 172, 72}, {172, 48, 196, 72}, {196, 48, 220, 72}},
         {-48, -24, 0, 24, 48}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.slots);
        FrameBitmap bitmap(c.leftWidth, c.rightWidth, c.tileWidth, c.height);
        BUTTONFRAME* frame = MakeFrame(c.slots, bitmap, c.x, c.y);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetWidth(), c.slots * c.tileWidth + c.leftWidth + c.rightWidth);
        EXPECT_EQ(frame->GetHeight(), c.height);
        frame->LayoutFrame(frame->GetStyle());
        ASSERT_NE(frame->GetPiece(0), nullptr);
        EXPECT_EQ(RectOf(frame->GetPiece(0)), c.leftCap);
        EXPECT_EQ(RectOf(frame->GetPiece(1)), c.rightCap);
        for (int k = 0; k < c.slots; ++k) {
            ASSERT_NE(frame->GetPiece(2 + k), nullptr);
            EXPECT_EQ(RectOf(frame->GetPiece(2 + k)), c.tiles[static_cast<size_t>(k)]) << "tile " << k;
            EXPECT_EQ(frame->GetSlot(k)->dx, c.dx[static_cast<size_t>(k)]) << "slot " << k;
            EXPECT_EQ(frame->GetPiece(2 + k)->GetKind(), static_cast<DWORD>(ENTITY_SPRITE));
            EXPECT_EQ(frame->GetPiece(2 + k)->GetZ(), frame->GetFrameEntity()->GetZ() + 1);
        }
    }
}

TEST_F(ButtonFrameTest, ButtonsSitOnTheirTilesAndFollowTheFrame) {
    FrameBitmap bitmap(10, 10, 40, 30);
    BUTTONFRAME* frame = MakeFrame(3, bitmap, 200, 100);
    ASSERT_NE(frame, nullptr);
    frame->LayoutFrame(frame->GetStyle());
    ControlRecord* a = MakeButton();
    ControlRecord* b = MakeButton();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const DWORD aId = a->id;

    EXPECT_EQ(frame->OnButton(2, a), nullptr);
    EXPECT_EQ(EntityOf(a)->GetX(), 240);
    EXPECT_EQ(EntityOf(a)->GetCenterY(), 100);
    EXPECT_EQ(EntityOf(a)->GetZ(), frame->GetFrameEntity()->GetZ() + 2);
    EXPECT_EQ(frame->OnButton(2, a), a); // already there
    EXPECT_EQ(frame->OnButton(2, b), a); // replaced: the previous one comes back
    EXPECT_EQ(frame->GetButton(2), b);

    frame->GetFrameEntity()->MoveBy(-50, 10);
    frame->GetFrameEntity()->Refresh();
    EXPECT_EQ(EntityOf(b)->GetX(), 190);
    EXPECT_EQ(EntityOf(b)->GetCenterY(), 110);

    EXPECT_EQ(frame->OffButton(2), b);
    EXPECT_EQ(frame->GetButton(2), nullptr);
    EXPECT_EQ(frame->OffButton(2), nullptr); // empty

    // A control deleted elsewhere leaves its slot empty.
    ASSERT_EQ(frame->OnButton(0, Core().GetControl(aId)), nullptr);
    Core().DeleteControl(aId);
    EXPECT_EQ(frame->GetButton(0), nullptr);
    EXPECT_EQ(frame->GetSlot(0)->controlId, 0u);
}

TEST_F(ButtonFrameTest, IndexesOutsideTheSlotsAndBadCountsAreRefused) {
    FrameBitmap bitmap(10, 10, 40, 30);
    BUTTONFRAME* frame = MakeFrame(3, bitmap, 200, 100);
    ASSERT_NE(frame, nullptr);
    ControlRecord* button = MakeButton();
    for (int i : {3, 4, -1, -100}) {
        EXPECT_EQ(frame->OnButton(i, button), nullptr) << i;
        EXPECT_EQ(frame->OffButton(i), nullptr) << i;
        EXPECT_EQ(frame->GetButton(i), nullptr) << i;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame->GetButton(i), nullptr);
    EXPECT_EQ(frame->Rebuild(-2, nullptr, 0), -1);
    EXPECT_EQ(frame->GetSlotCount(), 3);
    EXPECT_EQ(engine->CreateButtonFrame(-5, &bitmap.bitmap), nullptr);
}

TEST_F(ButtonFrameTest, RebuildKeepsWhatFitsAndDropsTheRest) {
    FrameBitmap bitmap(10, 10, 40, 30);
    BUTTONFRAME* frame = MakeFrame(3, bitmap, 200, 100);
    ASSERT_NE(frame, nullptr);
    std::vector<DWORD> ids;
    for (int i = 0; i < 3; ++i) {
        ControlRecord* button = MakeButton();
        ids.push_back(button->id);
        frame->OnButton(i, button);
    }
    EXPECT_EQ(frame->Rebuild(-1, nullptr, 0), -1); // nothing changes
    EXPECT_EQ(frame->Rebuild(3, &bitmap.bitmap, 0), -1);

    EXPECT_EQ(frame->Rebuild(2, nullptr, 0), 1);
    EXPECT_EQ(frame->GetSlotCount(), 2);
    EXPECT_EQ(frame->GetWidth(), 100);
    EXPECT_EQ(frame->GetButton(0)->id, ids[0]);
    EXPECT_EQ(frame->GetButton(1)->id, ids[1]);
    ASSERT_NE(Core().GetControl(ids[2]), nullptr); // alive, out of the frame
    // Slot 0 of two tiles of 40 lies 20 left of the centre.
    EXPECT_EQ(EntityOf(frame->GetButton(0))->GetX(), frame->GetFrameEntity()->GetX() - 20);

    FrameBitmap wider(10, 10, 60, 30);
    EXPECT_EQ(frame->Rebuild(1, &wider.bitmap, 1), 1);
    EXPECT_EQ(frame->GetWidth(), 80);
    EXPECT_EQ(Core().GetControl(ids[1]), nullptr); // mode 1 deletes what found no slot
    EXPECT_EQ(frame->GetButton(0)->id, ids[0]);
}

TEST_F(ButtonFrameTest, HoverFadesInThenSwitchesTheButtonsOnAndOutAtOnce) {
    FrameBitmap bitmap(10, 10, 40, 30);
    BUTTONFRAME* frame = MakeFrame(2, bitmap, 200, 100);
    ASSERT_NE(frame, nullptr);
    frame->SetStyle(BUTTONFRAME::kStyleFade | BUTTONFRAME::kStyleActivate);
    ControlRecord* button = MakeButton();
    frame->OnButton(0, button);
    const DWORD buttonId = button->id;
    button->Enable(0);
    Entity* strip = frame->GetFrameEntity();
    strip->SetAlpha(0.0);

    SendMouse(frame, CE_ENTER, 5, 5); // outside: nothing
    EXPECT_EQ(frame->IsHot(), 0);
    SendMouse(frame, CE_ENTER, 200, 100);
    EXPECT_EQ(frame->IsHot(), 1);
    std::vector<double> alphas;
    for (int i = 0; i < 12; ++i) {
        Step(1);
        alphas.push_back(strip->GetAlpha());
    }
    // 0.1 per frame interval from 0 (the first step may come one frame late).
    for (size_t i = 0; i < alphas.size(); ++i) {
        EXPECT_GE(alphas[i], std::min(1.0, 0.1 * static_cast<double>(i)) - 1e-9) << i;
        EXPECT_LE(alphas[i], std::min(1.0, 0.1 * static_cast<double>(i + 1)) + 1e-9) << i;
    }
    EXPECT_NEAR(alphas.back(), 1.0, 1e-9);
    Step(2);
    EXPECT_EQ(Core().GetControl(buttonId)->enabled, 1u); // switched on when faded in

    SendMouse(frame, CE_LEAVE, 5, 5);
    EXPECT_EQ(frame->IsHot(), 0);
    EXPECT_EQ(Core().GetControl(buttonId)->enabled, 0u); // off at once
    Step(3);
    EXPECT_GE(strip->GetAlpha(), 0.7 - 1e-9);
    EXPECT_LE(strip->GetAlpha(), 0.8 + 1e-9);
    Step(10);
    EXPECT_NEAR(strip->GetAlpha(), 0.0, 1e-9);
}

TEST_F(ButtonFrameTest, EventsNeedABuiltFrame) {
    FrameBitmap bitmap(10, 10, 40, 30);
    BUTTONFRAME* frame = MakeFrame(1, bitmap, 100, 100);
    ASSERT_NE(frame, nullptr);
    frame->SetEvent(CE_ENTER, CE_ENTER, frame->GetControlId());
    ASSERT_NE(frame->GetControlRecord()->GetEvent(CE_ENTER), nullptr);
    EXPECT_EQ(frame->GetControlRecord()->GetEvent(CE_ENTER)->msg, static_cast<DWORD>(CE_ENTER));
    BUTTONFRAME unbuilt;
    EXPECT_EQ(unbuilt.SetEvent(CE_ENTER, CE_ENTER, 0), 0);
}

// The fade-in carries a block for its end; a frame deleted while it fades
// in (the table's bar rebuilt under the pointer) leaves no block behind.
TEST_F(ButtonFrameTest, AFrameDeletedDuringItsFadeInLeavesNoBlock) {
    FrameBitmap bitmap(10, 10, 40, 30);
    BUTTONFRAME* frame = MakeFrame(2, bitmap, 200, 100);
    ASSERT_NE(frame, nullptr);
    frame->SetStyle(BUTTONFRAME::kStyleFade | BUTTONFRAME::kStyleActivate);
    frame->GetFrameEntity()->SetAlpha(0.0);
    const size_t before = LiveParamBlockCount();
    SendMouse(frame, CE_ENTER, 200, 100);
    ASSERT_EQ(frame->IsHot(), 1);
    EXPECT_EQ(LiveParamBlockCount(), before + 1); // the fade's block
    Step(2);
    ASSERT_EQ(Core().DeleteControl(frame->GetControlId()), 1);
    Step(3);
    EXPECT_EQ(LiveParamBlockCount(), before);
}

// A message queued for a control that goes before the next pump is dropped
// with its block.
TEST_F(ButtonFrameTest, AQueuedMessageWhoseControlWentIsDroppedWithItsBlock) {
    ControlRecord* button = MakeButton();
    ASSERT_NE(button, nullptr);
    void* block = engine->NewParamBlock(7);
    ASSERT_EQ(ParamBlockCapacity(block), 16u);
    ASSERT_EQ(Core().SendMsg(button->id, CE_REDRAW, block, 1), 1);
    ASSERT_EQ(Core().DeleteControl(button->id), 1);
    engine->PumpMessages();
    EXPECT_EQ(Core().GetMessageCount(), 0u);
    EXPECT_EQ(ParamBlockCapacity(block), 0u);
}

} // namespace
