/*
 * Checks the sprite kind. Set writes an entity kind header and a sprite record whose source
 * rectangle picks one frame from a picture whose frames are stacked vertically, so frame n starts
 * at y = 5 * n. The frame functions move that rectangle and report durations. The fixture
 * registers two pictures of three 4 x 5 frames, one timed at 100, 200 and 300 ms and one without
 * durations, and Show points the sprite at one of them. A sprite without a picture, without sprite
 * data, or with a picture of no frames answers 0 to every frame function tested.
 */
#include <gtest/gtest.h>

#include "engine/Sprite.h"
#include "tests/engine/KindTestSupport.h"

namespace {

using kind_test::RegisteredPicture;
using kind_test::Scoped;

// A sprite showing a picture of three 4 x 5 frames.
class SpriteTest : public ::testing::Test {
protected:
    // Stops on a picture that failed to register, before Set gets id 0, which means no picture.
    void Show(const RegisteredPicture& picture) {
        ASSERT_NE(picture.id, 0u);
        // The source rectangle is one frame in size and starts at frame 0.
        Sprite::Set(m_sprite.get(), picture.id, 0, 0, 4, 5, 0xff00ff);
    }

    Scoped<Sprite> m_sprite;
    RegisteredPicture m_timed{"timed", 4, 5, 3, {100, 200, 300}};
    RegisteredPicture m_untimed{"untimed", 4, 5, 3};
};

TEST_F(SpriteTest, SetBuildsTheHeaderAndKeepsTheBackColour) {
    // Set returns the back colour, which it stores in the header's extra field. The kind is ready
    // even though picture 0 leaves the sprite without an image.
    EXPECT_EQ(Sprite::Set(m_sprite.get(), 0, 3, 4, 10, 20, 0x123456), 0x123456u);
    const EntityKindHeader* header = m_sprite.entity.GetKindHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->dwKind, static_cast<DWORD>(ENTITY_SPRITE));
    EXPECT_EQ(header->dwRecordSize, kSpriteRecordSize);
    EXPECT_EQ(header->nWidth, 10);
    EXPECT_EQ(header->nHeight, 20);
    EXPECT_EQ(header->dwExtra, 0x123456u);
    const SpriteRecord* record = Sprite::GetRecord(m_sprite.get());
    EXPECT_EQ(record->nSrcX, 3);
    EXPECT_EQ(record->nSrcY, 4);
    EXPECT_EQ(Sprite::GetImage(m_sprite.get()), nullptr);
    EXPECT_TRUE(m_sprite.entity.IsKindReady());

    Sprite::SetBackColor(m_sprite.get(), 0x00FF00);
    EXPECT_EQ(Sprite::GetBackColor(m_sprite.get()), 0x00FF00u);
    // Set again reuses the record.
    Sprite::Set(m_sprite.get(), 0, 0, 0, 1, 1, 0xff00ff);
    EXPECT_EQ(Sprite::GetRecord(m_sprite.get()), record);
}

TEST_F(SpriteTest, WithoutAPictureEverythingIsZero) {
    Sprite::Set(m_sprite.get(), 0, 0, 0, 4, 5, 0xff00ff);
    EXPECT_EQ(Sprite::GetFrameCount(m_sprite.get()), 0);
    EXPECT_EQ(Sprite::SetFrame(m_sprite.get(), 2), 0u);
    EXPECT_EQ(Sprite::NextFrame(m_sprite.get()), 0u);
    EXPECT_EQ(Sprite::GetFrameDuration(m_sprite.get(), 0), 0u);
    EXPECT_EQ(Sprite::GetTotalDuration(m_sprite.get()), 0u);
    EXPECT_EQ(Sprite::SetFrameAtTime(m_sprite.get(), 850), 0u);
    // An entity without sprite data answers as well.
    Scoped<Sprite> bare;
    EXPECT_EQ(Sprite::SetFrame(bare.get(), 1), 0u);
    EXPECT_EQ(Sprite::GetDurationBetween(bare.get(), 0, 1), 0u);
}

TEST_F(SpriteTest, SetFrameWrapsIntoTheFrames) {
    Show(m_timed);
    const struct {
        int index;
        int frame;
        DWORD duration;
    } cases[] = {{5, 2, 300}, {0, 0, 100}, {1, 1, 200}, {0x10001, 1, 200}, {-1, 0, 100}, {-2, 2, 300}};
    for (const auto& c : cases) {
        EXPECT_EQ(Sprite::SetFrame(m_sprite.get(), c.index), c.duration) << c.index;
        EXPECT_EQ(Sprite::GetFrame(m_sprite.get()), c.frame) << c.index;
        EXPECT_EQ(Sprite::GetRecord(m_sprite.get())->nSrcY, 5 * c.frame) << c.index;
        EXPECT_EQ(Sprite::GetRecord(m_sprite.get())->nSrcX, 0);
    }
}

TEST_F(SpriteTest, NextFrameGoesRound) {
    Show(m_timed);
    Sprite::SetFrame(m_sprite.get(), 1);
    // From frame 1, NextFrame moves to frame 2 and returns its 300 ms, then wraps to frame 0 and
    // its 100 ms.
    EXPECT_EQ(Sprite::NextFrame(m_sprite.get()), 300u);
    EXPECT_EQ(Sprite::NextFrame(m_sprite.get()), 100u);
    EXPECT_EQ(Sprite::GetFrame(m_sprite.get()), 0);
    EXPECT_EQ(Sprite::GetRecord(m_sprite.get())->nSrcY, 0);
}

TEST_F(SpriteTest, Durations) {
    Show(m_timed);
    const struct {
        int from;
        int to;
        DWORD sum;
    } between[] = {
        {1, 3, 500}, {0, 3, 600},  {0, 1, 100},  {2, 2, 0},    {2, 1, 0},
        {0, 4, 0},   {-3, 2, 300}, {-1, 3, 300}, {0, -1, 300},
    };
    for (const auto& c : between)
        EXPECT_EQ(Sprite::GetDurationBetween(m_sprite.get(), c.from, c.to), c.sum) << c.from << ".." << c.to;
    EXPECT_EQ(Sprite::GetTotalDuration(m_sprite.get()), 600u);
    EXPECT_EQ(Sprite::GetFrameDuration(m_sprite.get(), 2), 300u);
    // A single frame's index wraps modulo 3 both ways: -1 and -4 are frame 2, and 4 is frame 1.
    EXPECT_EQ(Sprite::GetFrameDuration(m_sprite.get(), -1), 300u);
    EXPECT_EQ(Sprite::GetFrameDuration(m_sprite.get(), -4), 300u);
    EXPECT_EQ(Sprite::GetFrameDuration(m_sprite.get(), 4), 200u);
}

TEST_F(SpriteTest, PictureWithoutDurations) {
    Show(m_untimed);
    // Without durations each frame reports kSpriteDefaultFrameMs. SetFrame still returns 0, yet
    // SetFrameAtTime picks frame 2 for 250 ms from those defaults.
    EXPECT_EQ(Sprite::GetFrameDuration(m_sprite.get(), 1), kSpriteDefaultFrameMs);
    EXPECT_EQ(Sprite::GetTotalDuration(m_sprite.get()), 3 * kSpriteDefaultFrameMs);
    EXPECT_EQ(Sprite::SetFrame(m_sprite.get(), 1), 0u); // no durations kept
    EXPECT_EQ(Sprite::SetFrameAtTime(m_sprite.get(), 250), 0u);
    EXPECT_EQ(Sprite::GetFrame(m_sprite.get()), 2);
}

TEST_F(SpriteTest, SetFrameAtTime) {
    Show(m_timed);
    EXPECT_EQ(Sprite::SetFrameAtTime(m_sprite.get(), 850), 200u); // 850 % 600 = 250: frame 1
    EXPECT_EQ(Sprite::GetFrame(m_sprite.get()), 1);
    // 899 % 600 = 299 is still inside frame 1, and an unchanged frame returns 0.
    EXPECT_EQ(Sprite::SetFrameAtTime(m_sprite.get(), 899), 0u); // still frame 1
    EXPECT_EQ(Sprite::SetFrameAtTime(m_sprite.get(), 300), 300u);
    EXPECT_EQ(Sprite::GetFrame(m_sprite.get()), 2);
    // Time 0 leaves the frame where it was, at 2, and returns 0.
    EXPECT_EQ(Sprite::SetFrameAtTime(m_sprite.get(), 0), 0u);
    EXPECT_EQ(Sprite::GetFrame(m_sprite.get()), 2);
}

TEST_F(SpriteTest, FramesThatTakeNoTimeNeverDivide) {
    RegisteredPicture still("still", 4, 5, 3, {0, 0, 0});
    Show(still);
    // With a total of 0, or a single frame, SetFrameAtTime returns 0 for any time. The span 0..1
    // of the single frame is 0 as well.
    EXPECT_EQ(Sprite::GetTotalDuration(m_sprite.get()), 0u);
    EXPECT_EQ(Sprite::SetFrameAtTime(m_sprite.get(), 12345), 0u);
    RegisteredPicture single("single", 4, 5, 1, {40});
    Show(single);
    EXPECT_EQ(Sprite::SetFrameAtTime(m_sprite.get(), 12345), 0u);
    EXPECT_EQ(Sprite::GetDurationBetween(m_sprite.get(), 0, 1), 0u);
    RegisteredPicture empty("empty", 4, 5, 1);
    empty.Info()->wFrames = 0; // a picture that holds no frame at all
    Show(empty);
    EXPECT_EQ(Sprite::SetFrame(m_sprite.get(), 3), 0u);
    EXPECT_EQ(Sprite::NextFrame(m_sprite.get()), 0u);
    EXPECT_EQ(Sprite::GetFrameDuration(m_sprite.get(), -1), 0u);
}

} // namespace
