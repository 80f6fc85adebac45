// The notice panel's lifetime on the virtual clock: without buttons it fades
// in, out over its duration and is destroyed; an OK button keeps it; a Cancel
// bit alone adds no button and so does not keep it either.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/GameBase.h"
#include "engine/NoticePanel.h"
#include "engine/ObjectManager.h"
#include "engine/Plane.h"
#include "tests/engine/EngineFixture.h"

namespace {

class NoticeTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        enginetest::EngineFixture::SetUp();
        StartDirect(400, 300);
    }

    // One frame interval of timed behaviours and messages, driven here so
    // that the test does not depend on the rest of the frame.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock->Advance(static_cast<uint64_t>(engine->GetFrameInterval()));
            engine->GetObjectManager().UpdateApplies();
            engine->PumpMessages();
        }
    }

    // The newest entity: the panel that ShowNotice just made.
    Entity* Panel(DWORD id) { return engine->GetObjectManager().GetEntity(id); }

    // Shows a notice and answers its panel's id (the next entity id).
    DWORD Show(const char* text, DWORD buttons, DWORD duration) {
        Entity* probe = engine->CreatePlane(4, 0, 0, 1, 1, 0xff00ff, "");
        DWORD panelId = probe->GetId() + 1;
        engine->GetObjectManager().DestroyEntity(probe->GetId());
        engine->ShowNotice(text, buttons, duration, -1000, -1000, 100, 80, 0, 0, 0);
        return panelId;
    }

    // Runs frames until the panel is gone (or max frames); answers the
    // frames run and the largest alpha seen.
    int RunUntilGone(DWORD panelId, int max, double* peak) {
        for (int frame = 1; frame <= max; ++frame) {
            Step(1);
            Entity* panel = Panel(panelId);
            if (panel == nullptr)
                return frame;
            *peak = std::max(*peak, panel->GetAlpha());
        }
        return max + 1;
    }
};

TEST_F(NoticeTest, WithoutButtonsItFadesInOutAndIsDestroyed) {
    DWORD panelId = Show("欢迎", 0, 2000);
    Entity* panel = Panel(panelId);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetX(), engine->GetScreenWidth() / 2);
    EXPECT_NEAR(panel->GetAlpha(), 0.1, 1e-9);
    EXPECT_EQ(panel->IsVisible(), 1);
    double peak = 0;
    int frames = RunUntilGone(panelId, 60, &peak);
    EXPECT_NEAR(peak, 1.0, 1e-9);
    // 9 steps of 0.1 in, 20 of 0.05 out.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 33);
}

TEST_F(NoticeTest, AnOkButtonKeepsThePanel) {
    DWORD panelId = Show("确定要离开吗?", NoticeRecord::kOk | NoticeRecord::kCancel, 2000);
    double peak = 0;
    EXPECT_GT(RunUntilGone(panelId, 80, &peak), 80);
    Entity* panel = Panel(panelId);
    ASSERT_NE(panel, nullptr);
    EXPECT_NEAR(panel->GetAlpha(), 1.0, 1e-9);
    EXPECT_EQ(panel->GetChildCount(), 2u); // OK and Cancel
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(panel->GetChild(i)->GetZ(), panel->GetZ() + 1);
}

TEST_F(NoticeTest, ClickingOkClosesThePanelWithItsButtons) {
    DWORD panelId = Show("确定?", NoticeRecord::kOk | NoticeRecord::kCancel, 2000);
    Step(12);
    Entity* panel = Panel(panelId);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetChildCount(), 2u);
    const DWORD okPlane = panel->GetChild(0)->GetId();
    const DWORD cancelPlane = panel->GetChild(1)->GetId();
    const DWORD okControl = panel->GetChild(0)->GetControlId();
    ASSERT_NE(okControl, 0u);
    EXPECT_EQ(engine->GetObjectManager().SendMsg(okControl, CE_CLICK, nullptr, 0), 1);
    Step(1);
    EXPECT_EQ(Panel(panelId), nullptr);
    EXPECT_EQ(Panel(okPlane), nullptr);
    EXPECT_EQ(Panel(cancelPlane), nullptr);
    EXPECT_EQ(engine->GetObjectManager().GetControl(okControl), nullptr);
}

TEST_F(NoticeTest, ACancelBitAloneMakesATallerPanelThatStillCloses) {
    DWORD panelId = Show("提示", NoticeRecord::kCancel, 1000);
    Entity* panel = Panel(panelId);
    ASSERT_NE(panel, nullptr);
    const PlaneRecord* pixels = Plane::GetRecord(panel);
    ASSERT_NE(pixels, nullptr);
    const int f = engine->GetFontSize();
    // The pixels grow by 2f for the button row; the entity is a further f taller.
    EXPECT_GT(pixels->nHeight, 2 * f);
    EXPECT_EQ(panel->GetHeight(), pixels->nHeight + f);
    EXPECT_EQ(panel->GetChildCount(), 0u);
    double peak = 0;
    EXPECT_LE(RunUntilGone(panelId, 40, &peak), 25);
}

TEST_F(NoticeTest, ALongTextIsCutAndShown) {
    std::string text;
    for (int i = 0; i < 700; ++i)
        text += "长";
    DWORD panelId = Show(text.c_str(), 0, 500);
    ASSERT_NE(Panel(panelId), nullptr);
}

} // namespace
