// The update functions one run at a time, the due test and the animation
// strip, on entities that need no screen.

#include <gtest/gtest.h>

#include <vector>

#include "engine/Animation.h"
#include "engine/AnimationRecord.h"
#include "engine/ApplyUpdate.h"
#include "engine/EngineClock.h"
#include "engine/Entity.h"
#include "engine/ObjectManager.h"
#include "engine/ResourceManager.h"
#include "engine/Sprite.h"
#include "platform/base/Time.h"
#include "tests/engine/KindTestSupport.h"

namespace {

using kind_test::Scoped;

// Holds a pair of ints: x and centre y of a position in the move tests, and width and height in
// the resize tests.
struct Step {
    int x;
    int y;
};

// Puts the target in targetX/targetY and the speed, limit, acceleration and growth in words 7 to
// 10. A speed of 1000 moved 10 pixels per run in the tests below, and a growth of 500 gave +50%
// per run.
ApplyDesc MoveDesc(int tx, int ty, int speed100, int limit = 0, int accel = 0, int growth = 0) {
    ApplyDesc desc;
    desc.targetX = tx;
    desc.targetY = ty;
    desc.Param(7) = speed100;
    desc.Param(8) = limit;
    desc.Param(9) = accel;
    desc.Param(10) = growth;
    return desc;
}

// Each case gives lastRun, interval and now, then the expected answer and lastRun afterwards. The
// span is unsigned, so 0xFFFFFFF0 to 0x0D is 29 (not due) and to 0x10 is 32 (due). A due run moves
// lastRun to now, and an interval of 0 is due at once.
TEST(IsApplyDueTest, IntervalFromTheLastRunAcrossTheClockWrap) {
    struct Case {
        DWORD last;
        DWORD interval;
        DWORD now;
        int due;
        DWORD lastAfter;
    };
    const Case cases[] = {
        {1000, 30, 1029, 0, 1000},
        {1000, 30, 1030, 1, 1030},
        {1000, 30, 1031, 1, 1031},
        {0xFFFFFFF0u, 30, 0x0000000Du, 0, 0xFFFFFFF0u}, // 29 ms across the wrap
        {0xFFFFFFF0u, 30, 0x00000010u, 1, 0x00000010u}, // 32 ms across the wrap
        {500, 0, 500, 1, 500},
    };
    for (const Case& c : cases) {
        ApplyDesc desc;
        desc.lastRun = c.last;
        desc.interval = c.interval;
        EXPECT_EQ(IsApplyDue(&desc, c.now), c.due) << c.last << " + " << c.interval << " at " << c.now;
        EXPECT_EQ(desc.lastRun, c.lastAfter);
    }
}

TEST(InitApplyDescTest, StampsTheClockAndParksTheTarget) {
    platform::ScopedVirtualClock clock{5000};
    // The clock is read once before InitApplyDesc; both stamps are expected to equal this 5000.
    GetClockMs();
    int block = 0;
    ApplyDesc desc;
    // Word 12 is set beforehand so the test can show that InitApplyDesc clears the param words.
    desc.Param(12) = 77;
    InitApplyDesc(&desc, 40, 210001, &block, 9);
    EXPECT_EQ(desc.lastRun, 5000u);
    EXPECT_EQ(desc.startTime, 5000u);
    EXPECT_EQ(desc.interval, 40u);
    EXPECT_EQ(desc.targetX, -100);
    EXPECT_EQ(desc.targetY, -100);
    EXPECT_EQ(desc.Param(12), 0);
    EXPECT_EQ(desc.message.msg, 210001u);
    EXPECT_EQ(desc.message.param, &block);
    EXPECT_EQ(desc.message.target, 9u);
}

// Run sets the start, then calls UpdateMove until it answers nonzero. It records the position
// after every run that answered 0, so the run that lands on the target is recorded and the one
// after it, which ends the move, is not. Fifty runs without an end fail the test.
class UpdateMoveTest : public ::testing::Test {
protected:
    // Runs the move until it reports done; the positions after each run.
    std::vector<Step> Run(int x, int y, ApplyDesc desc, int limit = 50) {
        m_entity.get()->SetPosition(x, y);
        std::vector<Step> steps;
        for (int i = 0; i < limit; ++i) {
            if (UpdateMove(m_entity.get(), &desc, nullptr, 0) != 0)
                return steps;
            steps.push_back({m_entity.get()->GetX(), m_entity.get()->GetCenterY()});
        }
        ADD_FAILURE() << "the move did not end";
        return steps;
    }
    static std::vector<int> Xs(const std::vector<Step>& steps) {
        std::vector<int> xs;
        for (const Step& s : steps)
            xs.push_back(s.x);
        return xs;
    }
    Scoped<Entity> m_entity;
};

TEST_F(UpdateMoveTest, StraightAndDiagonalStepsRoundHalfAwayFromZero) {
    // The distance is 50 and the step is 10, so each run covers 10/50 of (30, 40): (6, 8). Five
    // runs reach (30, 40).
    auto diagonal = Run(0, 0, MoveDesc(30, 40, 1000));
    ASSERT_EQ(diagonal.size(), 5u);
    EXPECT_EQ(diagonal[0].x, 6);
    EXPECT_EQ(diagonal[0].y, 8);
    EXPECT_EQ(diagonal[1].x, 12);
    EXPECT_EQ(diagonal[1].y, 16);
    EXPECT_EQ(diagonal[4].x, 30);
    EXPECT_EQ(diagonal[4].y, 40);

    // Steps of 10 give 10, then 20, then 25, because the last step stops at the target instead of
    // going on to 30.
    auto down = Run(0, 0, MoveDesc(0, 25, 1000));
    ASSERT_EQ(down.size(), 3u);
    EXPECT_EQ(down[0].y, 10);
    EXPECT_EQ(down[2].y, 25);

    auto left = Run(0, 0, MoveDesc(-25, 0, 1000));
    EXPECT_EQ(Xs(left), (std::vector<int>{-10, -20, -25}));

    // 10 x 3 / 4 = 7.5 and 10 x -3 / 4... rounded away from zero.
    auto back = Run(0, 0, MoveDesc(-30, -40, 1000));
    EXPECT_EQ(back[0].x, -6);
    EXPECT_EQ(back[0].y, -8);
}

TEST_F(UpdateMoveTest, FarOffScreenDistancesDoNotOverflow) {
    // 200000^2 + 200000^2 does not fit 32 bits.
    m_entity.get()->SetPosition(-100000, -100000);
    // A speed of 100000 is 1000 px per run along a 45-degree line, so each axis moves 1000/√2 ≈
    // 707. The squared distance, 8e10, needs more than 32 bits.
    ApplyDesc desc = MoveDesc(100000, 100000, 100000);
    EXPECT_EQ(UpdateMove(m_entity.get(), &desc, nullptr, 0), 0);
    EXPECT_EQ(m_entity.get()->GetX(), -100000 + 707);
    EXPECT_EQ(m_entity.get()->GetCenterY(), -100000 + 707);
}

TEST_F(UpdateMoveTest, AccelerationGrowthAndLimit) {
    // Word 7, the limit and the acceleration are all in hundredths.
    EXPECT_EQ(Xs(Run(0, 0, MoveDesc(20, 0, 100, 300, 100))), (std::vector<int>{1, 3, 6, 9, 12, 15, 18, 20}));
    // +50% per run: 2, 3, 4, 6 (speeds 200, 300, 450, 675).
    auto grown = Xs(Run(0, 0, MoveDesc(15, 0, 200, 0, 0, 500)));
    // The steps are 2, 3 and 4, and the fourth would go past 15, so it stops on the target.
    EXPECT_EQ(grown, (std::vector<int>{2, 5, 9, 15}));
    // A negative limit bounds the magnitude all the same.
    auto limited = Xs(Run(0, 0, MoveDesc(10, 0, 100, -200, 100)));
    // A limit of -200 caps the speed at 2 px, giving steps of 1, 2, 2, 2, 2, then 1 onto the
    // target.
    EXPECT_EQ(limited, (std::vector<int>{1, 3, 5, 7, 9, 10}));
}

TEST(UpdateFadeTest, StepsTowardTheTargetWithoutPassingIt) {
    Scoped<Entity> entity;
    ApplyDesc desc;
    desc.Param(7) = -10;
    desc.Param(8) = 30;
    std::vector<double> alphas;
    int runs = 0;
    // Words 7 and 8 are the step and the target in hundredths of alpha. From the default alpha the
    // loop records 0.9 down to 0.3, which is seven values, and the next run ends the fade. The
    // runs counter stops a fade that never ends.
    while (UpdateFade(entity.get(), &desc, nullptr, 0) == 0 && ++runs < 20)
        alphas.push_back(entity.get()->GetAlpha());
    ASSERT_LT(runs, 20);
    ASSERT_GE(alphas.size(), 7u);
    EXPECT_NEAR(alphas[0], 0.9, 1e-9);
    EXPECT_NEAR(alphas[5], 0.4, 1e-9);
    for (double a : alphas)
        EXPECT_GE(a, 0.3);
    EXPECT_DOUBLE_EQ(entity.get()->GetAlpha(), 0.3);
}

TEST(UpdateFadeTest, EndsAtOnceOrAtTheNearestReachableAlpha) {
    struct Case {
        double start;
        int step;
        int target;
        int runsToEnd; // runs that answer 0 before the one that ends it
        double end;
    };
    // A fade from 0.2 down toward 0.3 is already past its target, so it ends at once with alpha
    // set to 0.3. Out-of-range targets are clamped, and reaching the clamped value still takes one
    // run answering 0.
    const Case cases[] = {
        {0.5, 0, 100, 0, 0.5},   // no step: done at once
        {0.2, -10, 30, 0, 0.3},  // already past the target
        {0.8, 50, 150, 1, 1.0},  // a target above 1.0 is 1.0
        {0.2, -50, -40, 1, 0.0}, // one below 0.0 is 0.0
    };
    for (const Case& c : cases) {
        Scoped<Entity> entity;
        entity.get()->SetAlpha(c.start);
        ApplyDesc desc;
        desc.Param(7) = c.step;
        desc.Param(8) = c.target;
        int runs = 0;
        while (UpdateFade(entity.get(), &desc, nullptr, 0) == 0 && runs < 10)
            ++runs;
        EXPECT_EQ(runs, c.runsToEnd) << c.start << " by " << c.step << " to " << c.target;
        // With a step of 0 the alpha is not checked, only that it stays within [0, 1].
        if (c.step != 0) {
            EXPECT_DOUBLE_EQ(entity.get()->GetAlpha(), c.end);
        }
        EXPECT_GE(entity.get()->GetAlpha(), 0.0);
        EXPECT_LE(entity.get()->GetAlpha(), 1.0);
    }
}

TEST(UpdateShowTest, ShowsOrHidesAtTheFirstRun) {
    Scoped<Entity> entity;
    ApplyDesc desc;
    desc.Param(7) = 0;
    // UpdateShow takes visibility from word 7 and ends at its first run either way.
    EXPECT_EQ(UpdateShow(entity.get(), &desc, nullptr, 0), 1);
    EXPECT_EQ(entity.get()->IsVisible(), 0);
    desc.Param(7) = 1;
    EXPECT_EQ(UpdateShow(entity.get(), &desc, nullptr, 0), 1);
    EXPECT_EQ(entity.get()->IsVisible(), 1);
}

TEST(UpdateResizeTest, StepsEachSideOntoItsTarget) {
    struct Case {
        int w, h, tw, th, sw, sh;
        std::vector<Step> sizes;
    };
    // Words 7 and 8 are the target size, and 9 and 10 are the steps. In the first case, 10x10
    // toward 30x16 by 10 goes to 20x16 (height stopped at its target) and then to 30x16. A step of
    // zero, or one that points away from the target, sets that side straight to the target.
    const std::vector<Case> cases = {
        {10, 10, 30, 16, 10, 10, {{20, 16}, {30, 16}}},
        {30, 30, 10, 25, -15, -15, {{15, 25}, {10, 25}}},
        {10, 10, 40, 5, 0, 0, {{40, 5}}},      // a zero step arrives at once
        {10, 50, 30, 20, -5, 5, {{30, 20}}},    // steps pointing away arrive at once
    };
    for (const Case& c : cases) {
        Scoped<Entity> entity;
        entity.get()->SetSize(c.w, c.h);
        ApplyDesc desc;
        desc.Param(7) = c.tw;
        desc.Param(8) = c.th;
        desc.Param(9) = c.sw;
        desc.Param(10) = c.sh;
        std::vector<Step> sizes;
        for (int i = 0; i < 10 && UpdateResize(entity.get(), &desc, nullptr, 0) == 0; ++i)
            sizes.push_back({entity.get()->GetWidth(), entity.get()->GetHeight()});
        ASSERT_EQ(sizes.size(), c.sizes.size()) << c.w << "x" << c.h;
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i].x, c.sizes[i].x);
            EXPECT_EQ(sizes[i].y, c.sizes[i].y);
        }
    }
}

TEST(UpdateWaitTest, EndsAtTheDurationAfterItsFirstRun) {
    ApplyDesc desc;
    // Word param is the duration, counted from the first run (here at 1000). At 1499 the wait is
    // still running, and at 1500 it has ended. A descriptor left at its defaults ends at its first
    // run.
    desc.param = 500;
    EXPECT_EQ(UpdateWait(nullptr, &desc, nullptr, 1000), 0);
    EXPECT_EQ(UpdateWait(nullptr, &desc, nullptr, 1499), 0);
    EXPECT_EQ(UpdateWait(nullptr, &desc, nullptr, 1500), 1);
    ApplyDesc none;
    EXPECT_EQ(UpdateWait(nullptr, &none, nullptr, 7), 1);
}

// Frames of 100, 200 and 300 ms (running sums 100, 300, 600).
class UpdateFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives the sprite the three-frame picture registered below, with durations 100, 200 and
        // 300 ms.
        Sprite::Set(m_sprite.get(), m_picture.id, 0, 0, 4, 5, 0xff00ff);
    }
    // The start interval is 100 and param is a time limit (0 for none). Word 7 is the mode: 0
    // loops, 1 steps, 2 plays for a time, 3 jumps. Word 8 is that mode's count, time or frame.
    ApplyDesc Desc(int mode, int n, int limit = 0) {
        ApplyDesc desc;
        desc.interval = 100;
        desc.param = limit;
        desc.Param(7) = mode;
        desc.Param(8) = n;
        return desc;
    }
    int Run(ApplyDesc& desc, DWORD now) { return UpdateFrames(m_sprite.get(), &desc, &m_core, now); }
    int Frame() { return Sprite::GetFrame(m_sprite.get()); }

    ObjectManager m_core;
    Scoped<Sprite> m_sprite;
    kind_test::RegisteredPicture m_picture{"frames", 4, 5, 3, {100, 200, 300}};
};

TEST_F(UpdateFramesTest, JumpToAFrame) {
    ApplyDesc desc = Desc(3, 0x10002);
    EXPECT_EQ(Run(desc, 1000), 1);
    EXPECT_EQ(Frame(), 2);
}

TEST_F(UpdateFramesTest, StepFramesWithTheirDurations) {
    ApplyDesc desc = Desc(1, 2);
    // In step mode each run shows the next frame and sets the interval to that frame's duration,
    // 200 and then 300. The run after the second step ends it, and a count of 0 ends at once.
    EXPECT_EQ(Run(desc, 1000), 0);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(desc.interval, 200u);
    EXPECT_EQ(Run(desc, 1200), 0);
    EXPECT_EQ(Frame(), 2);
    EXPECT_EQ(desc.interval, 300u);
    EXPECT_EQ(Run(desc, 1500), 1);
    ApplyDesc none = Desc(1, 0);
    EXPECT_EQ(Run(none, 2000), 1);
}

TEST_F(UpdateFramesTest, PlayForATime) {
    ApplyDesc desc = Desc(2, 250);
    // The first run only sets the start. At 1150, 150 ms have passed, and param holds 150 with
    // frame 1 showing. At 1251 the 250 ms are over. A time of -1 never ends, even after 100 s.
    EXPECT_EQ(Run(desc, 1000), 0); // the start
    EXPECT_EQ(Run(desc, 1150), 0);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(desc.interval, 200u);
    EXPECT_EQ(desc.param, 150);
    EXPECT_EQ(Run(desc, 1251), 1);

    ApplyDesc endless = Desc(2, -1);
    EXPECT_EQ(Run(endless, 5000), 0);
    EXPECT_EQ(Run(endless, 5000 + 100000), 0);
}

TEST_F(UpdateFramesTest, LoopCountsEndAtTheLastFrame) {
    ApplyDesc once = Desc(0, 1);
    // One loop covers all 600 ms: frame 1 at 1100, frame 2 at 1300, and the end at 1600 on the
    // last frame.
    EXPECT_EQ(Run(once, 1000), 0);
    EXPECT_EQ(Run(once, 1100), 0);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(Run(once, 1300), 0);
    EXPECT_EQ(Frame(), 2);
    EXPECT_EQ(Run(once, 1600), 1);

    Sprite::SetFrame(m_sprite.get(), 0);
    ApplyDesc twice = Desc(0, 2);
    DWORD t = 2000;
    int runs = 0;
    // The time advances by the interval UpdateFrames left after each run. A total above 600 ms
    // proves that a second loop played, and the runs bound catches a loop that never ends.
    while (Run(twice, t) == 0 && runs < 50) {
        t += twice.interval;
        ++runs;
    }
    EXPECT_GT(t - 2000, 600u); // a second loop was played
    EXPECT_LT(runs, 50);
}

TEST_F(UpdateFramesTest, TimeLimitShowsTheLastFrame) {
    ApplyDesc desc = Desc(0, -1, 250);
    // The endless loop ends at the 250 ms limit and is left on the last frame, frame 2. By the
    // running sums, 251 ms would otherwise fall in frame 1.
    EXPECT_EQ(Run(desc, 1000), 0);
    EXPECT_EQ(Run(desc, 1100), 0);
    EXPECT_EQ(Run(desc, 1251), 1);
    EXPECT_EQ(Frame(), 2);
}

TEST_F(UpdateFramesTest, WithoutFramesEveryModeEnds) {
    m_picture.Info()->wFrames = 0; // a picture that holds no frame at all
    // With zero frames, modes 0, 1 and 3 end at their first run. Mode 2 is only bounded by the
    // five runs. A sprite set with picture id 0 ends an endless loop at once.
    for (int mode : {0, 1, 2, 3}) {
        ApplyDesc desc = Desc(mode, 5);
        int runs = 0;
        while (Run(desc, 1000 + runs * 100) == 0 && runs < 5)
            ++runs;
        if (mode != 2) {
            EXPECT_EQ(runs, 0) << "mode " << mode;
        }
    }
    Sprite::Set(m_sprite.get(), 0, 0, 0, 4, 5, 0xff00ff);
    ApplyDesc desc = Desc(0, -1);
    EXPECT_EQ(Run(desc, 1000), 1);
}

TEST(InitAnimStripTest, FramesAlongOneRow) {
    auto* sequence = static_cast<AnimSequence*>(NewMemRes(sizeof(AnimSequence), nullptr));
    // Frame i takes the resource, the source x 32·i on row 0, and the duration. A second build
    // with width 16 puts frame 1 at x 16.
    InitAnimStrip(sequence, 4, 0x1234, 32, 32, 100);
    ASSERT_EQ(sequence->nFrameCount, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sequence->pFrames[i].dwResId, 0x1234u);
        EXPECT_EQ(sequence->pFrames[i].nSrcX, 32 * i);
        EXPECT_EQ(sequence->pFrames[i].nSrcY, 0);
        EXPECT_EQ(sequence->pFrames[i].dwDuration, 100u);
    }
    // Built again: the old frames are replaced (LeakSanitizer sees the rest).
    InitAnimStrip(sequence, 2, 0x1234, 16, 16, 50);
    EXPECT_EQ(sequence->nFrameCount, 2);
    EXPECT_EQ(sequence->pFrames[1].nSrcX, 16);

    Scoped<Animation> animation;
    InitAnimStrip(sequence, 4, 0x1234, 32, 32, 100);
    // Create sums the four durations of 100 into dwTotal, which is 400.
    Animation::Create(animation.get(), sequence, 1.0, ANIM_OWNS);
    EXPECT_EQ(sequence->dwTotal, 400u);
    // The animation owns and frees the sequence.
}

TEST(InitAnimStripTest, NoFrames) {
    AnimSequence sequence;
    // A count of 0 leaves no frames and a null frame pointer, and a negative count also gives 0
    // frames.
    InitAnimStrip(&sequence, 0, 1, 8, 8, 10);
    EXPECT_EQ(sequence.nFrameCount, 0);
    EXPECT_EQ(sequence.pFrames, nullptr);
    InitAnimStrip(&sequence, -3, 1, 8, 8, 10);
    EXPECT_EQ(sequence.nFrameCount, 0);
}

} // namespace
