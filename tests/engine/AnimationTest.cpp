/*
 * Tests the static Animation functions on an entity wrapped in Scoped. Create attaches a sequence
 * and a player record, and Step takes an absolute time in milliseconds and answers kAnimFrame,
 * kAnimHeld, kAnimEnded or kAnimNothing. The first Step after a start sets the time base, and
 * later times count from it. Sequences are built by the helper on the stack and only pointed to,
 * so each must outlive the steps that use it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Animation.h"
#include "tests/engine/KindTestSupport.h"

namespace {

using kind_test::Scoped;

// Sequences of frames on the stack: a player that does not own them.
struct Sequence {
    // Backing storage for the frames; pFrames points into this vector, so it must not grow after
    // construction.
    std::vector<AnimFrame> frames;
    AnimSequence sequence;
    // Frame ids count from 1 and each source x is 10 times the frame's index: durations {100, 200}
    // give frames (1, x 0, 100 ms) and (2, x 10, 200 ms).
    explicit Sequence(std::vector<DWORD> durations, LONG repeat = 0) {
        DWORD id = 1;
        for (DWORD ms : durations)
            frames.push_back(AnimFrame{id++, 10 * static_cast<LONG>(frames.size()), 0, ms});
        sequence.nFrameWidth = 8;
        sequence.nFrameHeight = 6;
        sequence.pFrames = frames.data();
        sequence.nFrameCount = static_cast<LONG>(frames.size());
        // A repeat of 0 plays once; the chaining test uses 1 for one extra play.
        sequence.nRepeat = repeat;
    }
};

class AnimationTest : public ::testing::Test {
protected:
    // Starting again reuses the same entity, so a test can switch sequences or flags partway
    // through.
    AnimPlayer* Start(Sequence& s, DWORD flags, double speed = 1.0) {
        Animation::Create(m_anim.get(), &s.sequence, speed, flags);
        return Animation::GetRecord(m_anim.get());
    }

    Scoped<Animation> m_anim;
    // Two frames totalling 300 ms, shared by most tests.
    Sequence m_two{{100, 200}};
};

TEST_F(AnimationTest, CreateAttachesTheSequence) {
    // An answer of 999999 is what the tests take as success.
    EXPECT_EQ(Animation::Create(m_anim.get(), &m_two.sequence, 1.0, ANIM_RUN), 999999);
    const EntityKindHeader* header = m_anim.entity.GetKindHeader();
    EXPECT_EQ(header->dwKind, static_cast<DWORD>(ENTITY_ANIMATION));
    EXPECT_EQ(header->dwRecordSize, kAnimationRecordSize);
    EXPECT_EQ(header->dwResId, 1u);
    EXPECT_EQ(header->nWidth, 8);
    // dwTotal is filled in by Create: 100 + 200 = 300.
    EXPECT_EQ(m_two.sequence.dwTotal, 300u);
    EXPECT_TRUE(Animation::IsPlaying(m_anim.get()));
    // A null sequence is answered 999999 but leaves the attached sequence in place.
    EXPECT_EQ(Animation::SetSequence(m_anim.get(), nullptr, 2.0, 0), 999999);
    EXPECT_EQ(Animation::GetRecord(m_anim.get())->pSequence, &m_two.sequence);
}

TEST_F(AnimationTest, StepsThroughTheFrames) {
    AnimPlayer* player = Start(m_two, ANIM_RUN);
    // The base is 1000, frame 1 starts at 1000 + 100 = 1100, and at 1000 + 300 = 1300 the sequence
    // is over, with the frame back at 0.
    const struct {
        DWORD t;
        int result;
        LONG frame;
    } steps[] = {{1000, kAnimFrame, 0},
                 {1099, kAnimFrame, 0},
                 {1100, kAnimFrame, 1},
                 {1299, kAnimFrame, 1},
                 {1300, kAnimNothing, 0}};
    for (const auto& s : steps) {
        EXPECT_EQ(Animation::Step(m_anim.get(), s.t), s.result) << s.t;
        EXPECT_EQ(player->nFrame, s.frame) << s.t;
    }
    EXPECT_FALSE(Animation::IsPlaying(m_anim.get()));
    EXPECT_FALSE(player->bHasFrame);
}

TEST_F(AnimationTest, CurrentFrameIsStored) {
    AnimPlayer* player = Start(m_two, ANIM_RUN);
    // The first step sets the base at 500, so 650 is 150 ms in, past frame 0's 100 ms: resource id
    // 2, source x 10, and 100 ms consumed by finished frames.
    Animation::Step(m_anim.get(), 500);
    Animation::Step(m_anim.get(), 650);
    EXPECT_EQ(player->dwResId, 2u);
    EXPECT_EQ(player->nSrcX, 10);
    EXPECT_EQ(player->nWidth, 8);
    EXPECT_EQ(player->nHeight, 6);
    EXPECT_EQ(player->dwConsumed, 100u);
}

TEST_F(AnimationTest, StoppedPlayerHoldsItsTime) {
    // Flags of 0 start the player stopped, so even large jumps in time are answered as held.
    AnimPlayer* player = Start(m_two, 0);
    for (DWORD t : {1000u, 5000u, 900000u})
        EXPECT_EQ(Animation::Step(m_anim.get(), t), kAnimHeld);
    EXPECT_EQ(player->nFrame, 0);
    // Playing on takes up where it stopped.
    Animation::Play(m_anim.get());
    EXPECT_EQ(Animation::Step(m_anim.get(), 900050), kAnimFrame);
    EXPECT_EQ(player->nFrame, 0);
    EXPECT_EQ(Animation::Step(m_anim.get(), 900100), kAnimFrame);
    EXPECT_EQ(player->nFrame, 1);
}

TEST_F(AnimationTest, RewindAndNotifyReportsTheEndOnce) {
    // With rewind and notify, the end at 1300 answers kAnimEnded once, sets frame and base back to
    // 0, and the player is held afterwards.
    AnimPlayer* player = Start(m_two, ANIM_RUN | ANIM_REWIND | ANIM_NOTIFY);
    EXPECT_EQ(Animation::Step(m_anim.get(), 1000), kAnimFrame);
    EXPECT_EQ(Animation::Step(m_anim.get(), 1300), kAnimEnded);
    EXPECT_EQ(player->nFrame, 0);
    EXPECT_EQ(player->dwTimeBase, 0u);
    EXPECT_EQ(Animation::Step(m_anim.get(), 1400), kAnimHeld);
    // Without notify the rewound end answers a frame.
    Start(m_two, ANIM_RUN | ANIM_REWIND);
    Animation::Step(m_anim.get(), 1000);
    EXPECT_EQ(Animation::Step(m_anim.get(), 1300), kAnimFrame);
}

TEST_F(AnimationTest, LoopsRepeatsAndChains) {
    // One 50 ms frame with one repeat, chained after m_two through pNext.
    Sequence second({50}, 1);
    m_two.sequence.pNext = &second.sequence;
    AnimPlayer* player = Start(m_two, ANIM_RUN);
    Animation::Step(m_anim.get(), 1000);
    EXPECT_EQ(Animation::Step(m_anim.get(), 1310), kAnimFrame); // 10 ms into the second sequence
    EXPECT_EQ(player->pSequence, &second.sequence);
    EXPECT_EQ(player->dwResId, 1u);
    // 1360 is 60 ms into the second sequence, past its single 50 ms frame and into its repeat.
    EXPECT_EQ(Animation::Step(m_anim.get(), 1360), kAnimFrame); // its one repeat
    EXPECT_EQ(player->pSequence, &second.sequence);
    // 1400 is 100 ms in, past both plays of the 50 ms frame.
    EXPECT_EQ(Animation::Step(m_anim.get(), 1400), kAnimNothing); // ended
}

TEST_F(AnimationTest, LoopingLongAfterStartIsQuick) {
    AnimPlayer* player = Start(m_two, ANIM_RUN | ANIM_LOOP);
    // Sets the base at 1.
    Animation::Step(m_anim.get(), 1);
    // Three billion ms later: 3000000150 % 300 = 150 ms into the loop, frame 1.
    EXPECT_EQ(Animation::Step(m_anim.get(), 1 + 3000000150u), kAnimFrame);
    EXPECT_EQ(player->nFrame, 1);
    EXPECT_TRUE(Animation::IsPlaying(m_anim.get()));
}

TEST_F(AnimationTest, NoTimeAndNoSpeedNeverLoop) {
    // Frames of zero duration give a 0 ms total, so a looping player ends at once instead of
    // spinning.
    Sequence still({0, 0});
    AnimPlayer* player = Start(still, ANIM_RUN | ANIM_LOOP);
    EXPECT_EQ(Animation::Step(m_anim.get(), 1000), kAnimNothing);
    EXPECT_FALSE(Animation::IsPlaying(m_anim.get()));

    Sequence empty({});
    Start(empty, ANIM_RUN | ANIM_LOOP);
    EXPECT_EQ(Animation::Step(m_anim.get(), 1000), kAnimNothing);

    // Zero and negative speeds answer a frame but never move past frame 0, however late the step.
    for (double speed : {0.0, -2.0}) {
        player = Start(m_two, ANIM_RUN | ANIM_LOOP, speed);
        EXPECT_EQ(Animation::Step(m_anim.get(), 1000), kAnimFrame);
        EXPECT_EQ(Animation::Step(m_anim.get(), 4000000000u), kAnimFrame);
        EXPECT_EQ(player->nFrame, 0);
    }
    // A huge speed runs through the loop without hanging.
    player = Start(m_two, ANIM_RUN | ANIM_LOOP, 1e12);
    Animation::Step(m_anim.get(), 1000);
    EXPECT_EQ(Animation::Step(m_anim.get(), 4000000000u), kAnimFrame);
}

TEST_F(AnimationTest, AnEntityWithoutPlayerAnswersNothing) {
    // Never created, so it has no player record to step.
    Scoped<Animation> bare;
    EXPECT_EQ(Animation::Step(bare.get(), 100), kAnimNothing);
    EXPECT_FALSE(Animation::IsPlaying(bare.get()));
    Animation::Create(bare.get(), nullptr, 1.0, ANIM_RUN);
    EXPECT_EQ(Animation::Step(bare.get(), 100), kAnimNothing);
}

} // namespace
