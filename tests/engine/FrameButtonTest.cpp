// The picture button driven by input: its four frames, the overlay plane
// that follows the sprite, the click message, the hot key and its sound
// values (a built-in sound number, a file name, or nothing).

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FrameButton.h"
#include "engine/NameHash.h"
#include "engine/ResourceManager.h"
#include "engine/Sprite.h"
#include "tools/ppswriter/PpsWriter.h"
#include "platform/sound/AudioOutput.h"
#include "tests/engine/InputControllerTestSupport.h"

namespace {

// Message number queued for each click, and counted by QueuedClicks.
constexpr DWORD kClickMsg = 210002;
constexpr int kFrameWidth = 40;
constexpr int kFrameHeight = 20;
constexpr DWORD kEnterKey = 13;

class FrameButtonTest : public inputtest::InputFixture {
protected:
    // The picture record is removed while the fixture's engine still runs, and its folder is
    // deleted only after that.
    void TearDown() override {
        if (m_imageId != 0)
            ResourceManager::GetInstance()->RemoveRecord(m_imageId);
        InputFixture::TearDown();
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }

    // A registered picture "fb" of four opaque frames, in a folder of its own.
    void RegisterPicture() {
        PpsPicture picture;
        picture.wWidth = kFrameWidth;
        picture.wHeight = kFrameHeight;
        for (int i = 0; i < 4; ++i) {
            PpsFrameData frame;
            frame.pixels.assign(static_cast<size_t>(kFrameWidth) * kFrameHeight * 4, 0xFF);
            picture.frames.push_back(frame);
        }
        std::vector<BYTE> bytes = WritePps(picture);
        m_folder = std::filesystem::temp_directory_path() / ("qorv-fb-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        std::ofstream(m_folder / "fb.pps", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ResourceManager* resources = ResourceManager::GetInstance();
        // The trailing slash matters because the file name registered next is appended directly to
        // the base directory.
        ASSERT_TRUE(resources->SetBaseDir((m_folder.string() + "/").c_str()));
        m_imageId = resources->Register("fb.pps", "fb", ".imge", 0, 1);
        ASSERT_NE(m_imageId, 0u);
        ASSERT_NE(resources->GetImageInfo(m_imageId), nullptr);
        ASSERT_EQ(resources->GetImageInfo(m_imageId)->wFrames, 4);
    }

    // The button is centred at (100, 100) and shown, so Move(100, 100) puts the cursor over it and
    // Move(300, 250) takes it away.
    FrameButton* MakeButton() {
        RegisterPicture();
        FrameButton* button = AdoptControl(&Core(), new FrameButton);
        button->Create("fb", kClickMsg, nullptr, 0);
        Entity* sprite = Core().GetEntity(button->GetSpriteId());
        EXPECT_NE(sprite, nullptr);
        button->MoveTo(100, 100);
        button->Show();
        return button;
    }
    int Frame(FrameButton* button) { return Sprite::GetFrame(Core().GetEntity(button->GetSpriteId())); }
    std::vector<std::string> SoundCalls() {
        std::vector<std::string> calls;
        for (const auto& event : recorder->Events(platform::sound::SoundEvent::Type::Call))
            calls.push_back(event.text);
        return calls;
    }
    // Pops until a message with number 0 marks the queue empty. Each popped message's param block
    // is freed so the queue does not leak.
    size_t QueuedClicks() {
        size_t clicks = 0;
        for (EngineMessage m; Core().PopMessage(&m), m.msg != 0;) {
            clicks += m.msg == kClickMsg ? 1 : 0;
            if (m.param != nullptr)
                FreeParamBlock(m.param);
        }
        return clicks;
    }

    DWORD m_imageId = 0;
    std::filesystem::path m_folder;
    platform::sound::ScopedSoundRecorder recorder;
};

TEST_F(FrameButtonTest, FramesFollowTheInputAndTheOverlayFollowsTheSprite) {
    Start();
    FrameButton* button = MakeButton();
    Entity* overlay = Core().GetEntity(button->GetOverlayId());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetWidth(), kFrameWidth);
    EXPECT_EQ(overlay->GetX(), 100) << "moved with the sprite";
    EXPECT_TRUE(overlay->IsVisible()) << "shown with the sprite";
    EXPECT_EQ(Frame(button), kFrameNormal);

    Move(100, 100);
    // Hovering gives the hot frame and pressing gives the pressed frame. Releasing over the button
    // returns to hot and queues exactly one click.
    EXPECT_EQ(Frame(button), kFrameHot);
    input->OnLButtonDown(0, 0, 0);
    EXPECT_EQ(Frame(button), kFramePressed);
    input->OnLButtonUp(0, 0, 0);
    EXPECT_EQ(Frame(button), kFrameHot);
    EXPECT_EQ(QueuedClicks(), 1u);
    Move(300, 250);
    EXPECT_EQ(Frame(button), kFrameNormal);

    // Enable(0) switches to the disabled frame, and re-enabling restores the normal frame because
    // the cursor is no longer over the button.
    button->Enable(0);
    EXPECT_EQ(Frame(button), kFrameDisabled);
    button->Enable(1);
    EXPECT_EQ(Frame(button), kFrameNormal);

    // Destroying the sprite takes the owned overlay and the button along.
    DWORD overlayId = button->GetOverlayId();
    DWORD controlId = button->GetControlId();
    // The overlay and the control belong to the sprite, so destroying the sprite by id removes all
    // three.
    Core().DestroyEntity(button->GetSpriteId());
    EXPECT_EQ(Core().GetEntity(overlayId), nullptr);
    EXPECT_EQ(Core().GetControl(controlId), nullptr);
}

TEST_F(FrameButtonTest, SoundValuesAreNumbersOrFileNames) {
    Start();
    FrameButton* button = MakeButton();
    struct Case {
        const char* value;
        const char* call; // the start of the one call expected, or null for none
    };
    // A number picks a built-in sound through PlaySound, and any other text is played as a file
    // with sndPlaySound. Both "0" and the empty string mean no sound.
    const Case cases[] = {
        {"12", "PlaySound("},
        {"click.wav", "sndPlaySound("},
        {"0", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CScriptValue press;
        press = c.value;
        button->SetSounds(press, CScriptValue(), CScriptValue());
        // Calls are cleared after SetSounds, so only calls made by this press and release are
        // counted.
        recorder->Clear();
        Move(100, 100);
        input->OnLButtonDown(0, 0, 0);
        input->OnLButtonUp(0, 0, 0);
        Move(300, 250);
        std::vector<std::string> calls = SoundCalls();
        if (c.call == nullptr) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].rfind(c.call, 0), 0u) << calls[0];
        }
        if (std::string(c.value) == "click.wav") {
            EXPECT_NE(calls[0].find("click.wav"), std::string::npos);
        }
    }
}

TEST_F(FrameButtonTest, HotKeyClicksAVisibleEnabledButtonOnce) {
    Start();
    FrameButton* button = MakeButton();
    button->SetHotKey(kEnterKey);
    button->SetKeyTarget();
    button->SetEventSlot(CE_KEYDOWN, 0, nullptr);
    // Key down and key up together must queue exactly one click. Once the button is hidden, the
    // same key queues none.
    input->OnKeyDown(kEnterKey, 1, 0);
    input->OnKeyUp(kEnterKey, 1, 0);
    EXPECT_EQ(QueuedClicks(), 1u);
    button->Hide();
    input->OnKeyDown(kEnterKey, 1, 0);
    EXPECT_EQ(QueuedClicks(), 0u);
}

} // namespace
