// The plane buttons driven by input: opacity per state, the click message,
// disabling, the hot key, label changes cut on a character boundary, the
// state and user-data copies, and the message-box button closing its panel.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/AdvancedButton.h"
#include "engine/MsgBoxButton.h"
#include "platform/sound/AudioOutput.h"
#include "tests/engine/InputControllerTestSupport.h"

namespace {

// Every button made here is created with this code, and a click on the button is expected to reach
// the game as exactly this message.
constexpr DWORD kClickMsg = 210001;

// Tests make buttons on the running core, drive the mouse and keys through `input`, and read back
// the queued game messages and the recorded sound calls.
class AdvancedButtonTest : public inputtest::InputFixture {
protected:
    // The game messages (target 0, outside the system commands) queued so
    // far, taken off the queue.
    std::vector<DWORD> GameMessages() {
        std::vector<DWORD> codes;
        // Pops until a message with code 0, which marks the empty queue. Every popped parameter
        // block is freed, kept or not, so messages left from one check cannot leak into the next.
        for (EngineMessage m; Core().PopMessage(&m), m.msg != 0;) {
            // Keeps only target-0 codes below 0x1f or above 0x60; kClickMsg passes, while codes in
            // the 0x1f..0x60 range are left out.
            if (m.target == 0 && (m.msg < 0x1f || m.msg > 0x60))
                codes.push_back(m.msg);
            if (m.param != nullptr)
                FreeParamBlock(m.param);
        }
        return codes;
    }

    // The template parameter lets the same helper make a MsgBoxButton. Every button gets an 80x30
    // size at (x, y), and the plane check catches a Create that made no plane.
    template <class Button = AdvancedButton> Button* MakeButton(int x = 100, int y = 100, int visible = 1) {
        Button* button = AdoptControl(&Core(), new Button);
        button->Create(kClickMsg, x, y, 80, 30, visible);
        EXPECT_NE(button->GetPlane(), nullptr);
        return button;
    }
    // Opacity is read from the button's plane, which is what the state tests compare with the
    // kButtonAlpha constants.
    double Alpha(AdvancedButton* button) { return button->GetPlane()->GetAlpha(); }
    // Sends code to the button's control at once; answers whether it went.
    int Send(AdvancedButton* button, DWORD code, void* param) {
        // Goes straight to the button's control id through SendMsg, so the result is that
        // control's answer, which the tests compare.
        return Core().SendMsg(button->GetControlId(), code, param, 0);
    }
    // Counts only Call events, which the hot-key test matches one for one with the clicks.
    size_t SoundCalls() { return recorder->Events(platform::sound::SoundEvent::Type::Call).size(); }

    // Records sound events for the lifetime of each test.
    platform::sound::ScopedSoundRecorder recorder;
};

TEST_F(AdvancedButtonTest, OpacityFollowsHoverPressAndReleaseAndTheClickReachesTheGame) {
    Start();
    AdvancedButton* button = MakeButton();
    EXPECT_DOUBLE_EQ(Alpha(button), kButtonAlphaNormal);

    Move(100, 100);
    EXPECT_DOUBLE_EQ(Alpha(button), kButtonAlphaHot);
    EXPECT_EQ(button->GetState().state & kButtonHot, kButtonHot);
    input->OnLButtonDown(0, 0, 0);
    EXPECT_DOUBLE_EQ(Alpha(button), kButtonAlphaPressed);
    input->OnLButtonUp(0, 0, 0);
    // Right after release the plane is at full opacity and the state is back to normal, though the
    // pointer is still over the button.
    EXPECT_DOUBLE_EQ(Alpha(button), 1.0);
    EXPECT_EQ(button->GetState().state, kButtonNormal);
    EXPECT_EQ(GameMessages(), (std::vector<DWORD>{kClickMsg}));

    // Moving the pointer off the button brings back the normal opacity.
    Move(300, 250);
    EXPECT_DOUBLE_EQ(Alpha(button), kButtonAlphaNormal);
}

TEST_F(AdvancedButtonTest, DisabledButtonIsDimAndSendsNoClick) {
    Start();
    AdvancedButton* button = MakeButton();
    // A disabled button shows the pressed opacity as its dim look, and clicking over it queues
    // nothing.
    button->Enable(0);
    EXPECT_DOUBLE_EQ(Alpha(button), kButtonAlphaPressed);
    Move(100, 100);
    Click();
    EXPECT_TRUE(GameMessages().empty());
    EXPECT_DOUBLE_EQ(Alpha(button), kButtonAlphaPressed);

    // Enabled again with the pointer still over it, the button takes the next click.
    button->Enable(1);
    EXPECT_DOUBLE_EQ(Alpha(button), kButtonAlphaNormal);
    Click();
    EXPECT_EQ(GameMessages().size(), 1u);
}

TEST_F(AdvancedButtonTest, HotKeyClicksOnlyAnEnabledVisibleButton) {
    struct Case {
        int visible;
        int enabled;
        UINT key;
        size_t clicks;
    };
    // Only the matching key on a visible, enabled button clicks; a different key, a hidden button
    // and a disabled button each give none.
    const Case cases[] = {
        {1, 1, 'K', 1},
        {1, 1, 'J', 0},
        {0, 1, 'K', 0},
        {1, 0, 'K', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible << c.enabled << char(c.key));
        // Restarting per case gives each case a fresh core, queue and button.
        StopEngine();
        Start();
        AdvancedButton* button = MakeButton(100, 100, c.visible);
        button->SetHotKey('K');
        // Gives the button a press sound, so the recorder can count one call per click.
        button->SetSounds(0, 12, 0);
        button->SetKeyTarget();
        button->SetEventSlot(CE_KEYDOWN, 0, nullptr); // key downs come to the button itself
        button->Enable(c.enabled);
        // Clears the setup's sounds, so only calls made by the key press are counted.
        recorder->Clear();
        input->OnKeyDown(c.key, 1, 0);
        input->OnKeyUp(c.key, 1, 0);
        EXPECT_EQ(GameMessages().size(), c.clicks);
        EXPECT_EQ(SoundCalls(), c.clicks) << "the press sound plays with the click";
    }
}

TEST_F(AdvancedButtonTest, LabelsAreCutTo255BytesOnACharacterBoundary) {
    Start();
    AdvancedButton* button = MakeButton();
    // 300 single-byte characters are cut to 255 bytes; labelX shows that the position is still
    // stored.
    button->SetTextAt(4, 5, std::string(300, 'a').c_str(), 1);
    EXPECT_EQ(std::strlen(button->GetState().label), 255u);
    EXPECT_EQ(button->GetState().labelX, 4);

    // 150 double-byte characters: 255 bytes would split the 128th.
    std::string wide;
    for (int i = 0; i < 150; ++i)
        wide += "中";
    // 127 whole characters make 254 bytes, so the cut drops the byte that would have started the
    // 128th.
    button->SetTextAt(0, 0, wide.c_str(), 0);
    EXPECT_EQ(std::strlen(button->GetState().label), 254u);

    // Code 71 reads no further than its block, with or without a NUL.
    void* block = AllocParamBlock(6);
    std::memcpy(block, "abcdef", 6);
    EXPECT_EQ(Send(button, kButtonSetText, block), 1); // answered 1: the block is freed
    EXPECT_STREQ(button->GetState().label, "abcdef");
}

TEST_F(AdvancedButtonTest, StateCopiesGoThroughBlocksBigEnoughOnly) {
    Start();
    AdvancedButton* a = MakeButton(100, 100);
    AdvancedButton* b = MakeButton(200, 200);
    a->SetFillColor(0x00ff00, 0);
    a->SetTextAt(3, 4, "确定", 1);
    a->SetTag(77);
    a->SetHotKey(13);

    // The block is sized kButtonStateBlockBytes, the size the copy accepts; the 16-byte blocks
    // below are refused.
    void* block = AllocParamBlock(kButtonStateBlockBytes);
    ASSERT_EQ(Send(a, kButtonSaveState, block), 1);
    ASSERT_EQ(Send(b, kButtonLoadState, block), 1);
    FreeParamBlock(block); // both answered 0: the block stayed with the sender
    EXPECT_STREQ(b->GetState().label, "确定");
    EXPECT_EQ(b->GetState().fillColour, 0x00ff00u);
    EXPECT_EQ(b->GetTag(), 77u);
    EXPECT_EQ(b->GetState().hotKey, 13u);
    EXPECT_NE(b->GetPlaneId(), a->GetPlaneId()) << "the entity is not copied";

    // A block too small is refused (answered 1, so the delivery frees it).
    EXPECT_EQ(Send(a, kButtonSaveState, AllocParamBlock(16)), 1);
    EXPECT_EQ(Send(a, kButtonLoadState, AllocParamBlock(16)), 1);
    // The refused load left a's tag unchanged.
    EXPECT_EQ(a->GetTag(), 77u);

    // User data: copied out and in only with a block of at least its length.
    void* data = AllocParamBlock(8);
    std::memcpy(data, "userdata", 8);
    a->SetUserData(data, 8);
    // A 4-byte block is shorter than the 8 bytes of user data, so this request copies nothing out.
    EXPECT_EQ(Send(a, kButtonGetData, AllocParamBlock(4)), 1);
    void* out = AllocParamBlock(8);
    EXPECT_EQ(Send(a, kButtonGetData, out), 1);
    EXPECT_EQ(std::memcmp(out, "userdata", 8), 0);
    std::memcpy(out, "newvalue", 8);
    EXPECT_EQ(Send(a, kButtonSetData, out), 1);
    // `out` is freed before the check, so the comparison reads the button's user data, not the
    // block.
    FreeParamBlock(out);
    EXPECT_EQ(std::memcmp(a->GetUserData(), "newvalue", 8), 0);
}

TEST_F(AdvancedButtonTest, HiddenButtonRedrawsAsNormalOrDisabled) {
    Start();
    AdvancedButton* button = MakeButton();
    Move(100, 100); // hot
    // Hidden while hot: the redraw drops the hot bit and shows the normal opacity.
    button->Hide();
    button->Redraw();
    EXPECT_DOUBLE_EQ(Alpha(button), kButtonAlphaNormal);
    EXPECT_EQ(button->GetState().state & kButtonHot, 0u);
    // With the control record's click event cleared, the redraw takes the disabled look, the same
    // opacity as a disabled button.
    button->GetControlRecord()->SetEvent(CE_CLICK, 0, 0, nullptr);
    button->Redraw();
    EXPECT_DOUBLE_EQ(Alpha(button), kButtonAlphaPressed);
}

TEST_F(AdvancedButtonTest, MessageBoxButtonClickClosesItsPanel) {
    // Runs once with the ok button closing its parent panel and once without.
    for (int closeParent : {1, 0}) {
        SCOPED_TRACE(closeParent);
        StopEngine();
        Start();
        // Counted before the panel is made, so a closed panel must bring both counts back to these
        // numbers.
        DWORD entities = Core().GetEntityCount();
        DWORD controls = Core().GetControlCount();
        Entity* panel = MakeTarget(150, 150, 200, 120, 1);
        DWORD panelId = panel->GetId();
        auto* ok = MakeButton<MsgBoxButton>(120, 180);
        auto* cancel = MakeButton<MsgBoxButton>(200, 180);
        DWORD cancelControl = cancel->GetControlId();
        ok->SetCloseParent(closeParent);
        for (MsgBoxButton* button : {ok, cancel}) {
            button->SetZ(5);
            // Both buttons become children of the panel plane, with 0x1802F passed as it stands.
            Core().AddChild(panel, button->GetPlane(), 0x1802F);
        }
        DWORD okControl = ok->GetControlId();

        Move(120, 180);
        // The click removes ok, so the `ok` pointer must not be used after this line.
        Click(); // ok is gone from here on
        EXPECT_EQ(GameMessages(), (std::vector<DWORD>{kClickMsg}));
        Move(125, 181);
        // Further movement and 20 ticks let the closing finish before the checks.
        Tick(20);

        EXPECT_EQ(Core().GetControl(okControl), nullptr);
        // Closing the parent also takes the sibling cancel button with the panel.
        if (closeParent) {
            EXPECT_EQ(Core().GetEntity(panelId), nullptr);
            EXPECT_EQ(Core().GetControl(cancelControl), nullptr);
            EXPECT_EQ(Core().GetEntityCount(), entities);
            EXPECT_EQ(Core().GetControlCount(), controls);
        } else {
            EXPECT_NE(Core().GetEntity(panelId), nullptr);
            EXPECT_NE(Core().GetControl(cancelControl), nullptr);
        }
    }
}

} // namespace
