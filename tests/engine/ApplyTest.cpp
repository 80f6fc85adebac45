// Timed behaviours through the engine interface on the virtual clock:
// starters and their intervals, key chains, groups, stops, pauses,
// retirement messages and destruction.

#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/AnimationRecord.h"
#include <climits>
#include <functional>
#include <vector>

#include "engine/ParticleEmitter.h"
#include "tests/engine/ApplyTestSupport.h"
#include "tests/engine/KindTestSupport.h"

namespace {

using apply_test::ApplyFixture;

// Message codes that the behaviours post when they end; the tests read their order and timing from
// `received`.
constexpr DWORD kMsgA = 210001;
constexpr DWORD kMsgB = 210002;
constexpr DWORD kMsgC = 210003;
// A code set directly as a group's own message, expected once all its members are released.
constexpr DWORD kGroupMsg = 210009;

class ApplyTest : public ApplyFixture {
protected:
    void SetUp() override {
        ApplyFixture::SetUp();
        GetClockMs();
    }
    // The current virtual clock, used as the start time for ReceivedAfter.
    DWORD AddedAt() { return GetClockMs(); }
    void Queue(const Event& event) { Core().QueueEvent(event); }
    Event GroupEvent(DWORD command, DWORD group) {
        Event event = MakeEvent(command);
        event.group = group;
        return event;
    }
    // Time from start to the first received message with that code (or ~0u).
    DWORD ReceivedAfter(DWORD msg, DWORD start) const {
        // Linear scan for the first match; ~0u means the message never came, which callers compare
        // against.
        for (const auto& r : received)
            if (r.msg == msg)
                return r.time - start;
        return ~0u;
    }
};

TEST_F(ApplyTest, MoveRunsOnTheFrameIntervalOrItsOwn) {
    Entity* fast = Tile(0, 0);
    Entity* slow = Tile(0, 50);
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(slow, nullptr);
    // An interval of 0 runs the move on every 30 ms frame, 10 px at a time.
    EXPECT_NE(engine->ApplyMove(fast, 0, 300, 0, 10, 0, 0, nullptr, 0), 0u);
    EXPECT_NE(engine->ApplyMove(slow, 0, 300, 50, 10, 100, 0, nullptr, 0), 0u);
    EXPECT_TRUE(Core().HasPendingWork());
    std::vector<int> fastX, slowX;
    for (int i = 0; i < 8; ++i) {
        Frame();
        fastX.push_back(fast->GetX());
        slowX.push_back(slow->GetX());
    }
    EXPECT_EQ(fastX, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80}));
    // Due at 100 ms, then 100 ms after each run, on 30 ms frames.
    EXPECT_EQ(slowX, (std::vector<int>{0, 0, 0, 10, 10, 10, 10, 20}));
    // 80 of 300 px done, so the move is still live on the entity.
    EXPECT_TRUE(Core().HasApplyOnEntity(fast->GetId()));
}

TEST_F(ApplyTest, MovesWithOneKeyRunOneAfterAnother) {
    Entity* tile = Tile(0, 0);
    // One key shared by three moves makes them run in the order they were added.
    DWORD key = engine->NewEventId();
    struct Seen {
        DWORD msg;
        int x, y;
    };
    std::vector<Seen> seen;
    // Records the tile's position when each message arrives, to check where each leg ended.
    onMessage = [&](const EngineMessage& m) { seen.push_back({m.msg, tile->GetX(), tile->GetCenterY()}); };
    EXPECT_NE(engine->ApplyMove(tile, key, 30, 0, 10, 0, kMsgA, nullptr, 0), 0u);
    EXPECT_NE(engine->ApplyMove(tile, key, 30, 30, 10, 0, kMsgB, nullptr, 0), 0u);
    EXPECT_NE(engine->ApplyMove(tile, key, 0, 30, 10, 0, kMsgC, nullptr, 0), 0u);
    EXPECT_TRUE(engine->IsKeyBusy(key));
    std::vector<int> path;
    ASSERT_TRUE(FramesUntil([&] {
        // Packs x and y into one int as x*1000 + y, which decodes correctly while y stays under
        // 1000.
        path.push_back(tile->GetX() * 1000 + tile->GetCenterY());
        return seen.size() == 3;
    }));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].msg, kMsgA);
    EXPECT_EQ(seen[0].x, 30);
    EXPECT_EQ(seen[0].y, 0);
    EXPECT_EQ(seen[1].msg, kMsgB);
    EXPECT_EQ(seen[1].x, 30);
    EXPECT_EQ(seen[1].y, 30);
    EXPECT_EQ(seen[2].msg, kMsgC);
    EXPECT_EQ(seen[2].x, 0);
    // Never off the three legs: the second move did not start early.
    for (int p : path) {
        int x = p / 1000, y = p % 1000;
        EXPECT_TRUE(y == 0 || x == 30 || y == 30) << x << "," << y;
    }
    EXPECT_FALSE(engine->IsKeyBusy(key));
    // The test expects 0 for key + 1000, a key no behaviour was started under.
    EXPECT_EQ(engine->AddApplyByKey(tile->GetId(), ApplyDesc{}, UpdateFinishNow, key + 1000, 0, 0, 2), 0u);
}

TEST_F(ApplyTest, TimerAndWaitDeliverAfterTheirTimes) {
    DWORD start = AddedAt();
    EXPECT_NE(engine->ApplyTimer(500, kMsgA, Block(1), 0, 0), 0u);
    EXPECT_NE(engine->ApplyWait(500, kMsgB, Block(2), 0, 0), 0u);
    Frames(25);
    DWORD timer = ReceivedAfter(kMsgA, start);
    DWORD wait = ReceivedAfter(kMsgB, start);
    // The timer fires within one 30 ms frame after its 500 ms.
    EXPECT_GE(timer, 500u);
    EXPECT_LE(timer, 530u);
    // A wait starts at its first run, one frame interval after it was added.
    EXPECT_GE(wait, 530u);
    EXPECT_LE(wait, 560u);
    EXPECT_FALSE(Core().HasPendingWork());
}

TEST_F(ApplyTest, ShowResizeFadeAndDestroy) {
    Entity* shown = Tile(0, 0);
    Entity* grown = Tile(50, 0);
    Entity* faded = Tile(100, 0);
    Entity* doomed = Tile(150, 0);
    DWORD fadedId = faded->GetId();
    DWORD doomedId = doomed->GetId();
    EXPECT_EQ(shown->IsVisible(), 0);
    EXPECT_NE(engine->ApplyShow(shown, 1, 0, 0, kMsgA, nullptr, 0), 0u);
    // The resize goes from 4x4 toward 24x14 by 10 per step: one step gives 14x14 with the height
    // already at its target, and later steps take the width to 24.
    EXPECT_NE(engine->ApplyResize(grown, 4, 4, 24, 14, 10, 10, 0, 0, 0, nullptr, 0), 0u);
    EXPECT_EQ(grown->GetWidth(), 4); // the start size at once
    // Fades by 0.5 a step toward 0, and flag 1 destroys the entity once the fade ends.
    EXPECT_NE(engine->ApplyFade(faded, -0.5, 0.0, 0, 0, kMsgB, nullptr, 1, 0), 0u);
    EXPECT_NE(engine->ApplyDestroy(doomed, 0, 0, kMsgC, Block(7)), 0u);
    Frame();
    EXPECT_EQ(shown->IsVisible(), 1);
    EXPECT_EQ(grown->GetWidth(), 14);
    EXPECT_EQ(grown->GetHeight(), 14);
    EXPECT_EQ(Core().GetEntity(doomedId), nullptr);
    ASSERT_EQ(ReceivedAfter(kMsgC, 0) != ~0u, true);
    // The destroy's message carries Block(7), whose first value comes back as param0.
    EXPECT_EQ(received.back().param0, 7u);
    Frames(4);
    EXPECT_EQ(grown->GetWidth(), 24);
    EXPECT_EQ(grown->GetHeight(), 14);
    // Faded out, then destroyed with its message first.
    EXPECT_EQ(Core().GetEntity(fadedId), nullptr);
    // Show and destroy finish on the first frame; the fade needs several steps, so its message
    // comes last.
    EXPECT_EQ(Messages(), (std::vector<DWORD>{kMsgA, kMsgC, kMsgB}));
}

// Numbers from a script or a caller at the ends of the int range: the
// behaviours step with them held in range, never wrapped, and still end
// where they were sent.
TEST_F(ApplyTest, ExtremeNumbersAreHeldAndTheBehavioursStillEnd) {
    // Each case starts a behaviour with extreme numbers and says where the entity must end.
    struct Case {
        const char* name;
        std::function<DWORD(Entity*)> start;
        std::function<bool(const Entity*)> arrived;
    } cases[] = {
        {"a move at the fastest speed",
         [this](Entity* e) { return engine->ApplyMove(e, 0, 300, 200, INT_MAX, 0, kMsgA, nullptr, 0); },
         [](const Entity* e) { return e->GetX() == 300 && e->GetCenterY() == 200; }},
        {"an accelerating move with a growth beyond any",
         [this](Entity* e) {
             return engine->ApplyMoveAccel(e, 0, 350, 250, 1, 0, INT_MAX, 1e30, 0, kMsgA, nullptr, 0, 0);
         },
         [](const Entity* e) { return e->GetX() == 350 && e->GetCenterY() == 250; }},
        {"a resize to the largest width by the largest step",
         [this](Entity* e) {
             return engine->ApplyResize(e, INT_MAX - 5, 4, INT_MAX, 4, INT_MAX, 1, 0, 0, 0, nullptr, 0);
         },
         [](const Entity* e) { return e->GetWidth() == INT_MAX; }},
        {"a resize to the smallest width by the smallest step",
         [this](Entity* e) {
             return engine->ApplyResize(e, INT_MIN + 5, 4, INT_MIN, 4, INT_MIN, 1, 0, 0, 0, nullptr, 0);
         },
         [](const Entity* e) { return e->GetWidth() == INT_MIN; }},
        {"a fade by a step no alpha takes",
         [this](Entity* e) {
             e->SetAlpha(0.0);
             return engine->ApplyFade(e, 1e30, 1.0, 0, 0, kMsgA, nullptr, 0, 0);
         },
         [](const Entity* e) { return e->GetAlpha() == 1.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* entity = Tile(10, 10);
        ASSERT_NE(c.start(entity), 0u);
        // Must arrive within 5 frames, then stay there for 2 more.
        EXPECT_TRUE(FramesUntil([&] { return c.arrived(entity); }, 5));
        Frames(2);
        EXPECT_TRUE(c.arrived(entity));
    }
}

// Frame times that add up past the 32-bit range make the longest sequence,
// not one that wrapped to a few milliseconds.
TEST(AnimationTotal, FrameTimesAreSummedWithoutWrapping) {
    // 0xFFFFFFF0 + 0x20 is past 32 bits, so the sum is held at 0xFFFFFFFF, and the 5 after it adds
    // nothing.
    AnimFrame frames[3] = {{1, 0, 0, 0xFFFFFFF0u}, {1, 0, 0, 0x20}, {1, 0, 0, 5}};
    AnimSequence sequence;
    sequence.pFrames = frames;
    sequence.nFrameCount = 3;
    EXPECT_EQ(Animation::ComputeTotal(&sequence), 0xFFFFFFFFu);
    EXPECT_EQ(sequence.dwTotal, 0xFFFFFFFFu);
    sequence.nFrameCount = 1;
    // With one frame counted, the total is that frame's own time.
    EXPECT_EQ(Animation::ComputeTotal(&sequence), 0xFFFFFFF0u);
}

TEST_F(ApplyTest, StopsByLevelAndMode) {
    struct Case {
        int level;
        int mode;
        bool stopped;
        bool message;
    };
    const Case cases[] = {
        {3, 0, true, true},   // stopped, message kept
        {3, 1, true, false},  // message dropped, its block freed
        {3, 2, true, false},  // message dropped
        {1, 1, false, true},  // the starters' level 2 is above 1
    };
    for (const Case& c : cases) {
        received.clear();
        Entity* tile = Tile(0, 0);
        void* param = c.mode == 2 ? nullptr : Block(3); // mode 2 would keep (leak) a block
        ASSERT_NE(engine->ApplyMove(tile, 0, 300, 0, 10, 0, kMsgA, param, 0), 0u);
        Frame();
        // Stopped after one step has run.
        engine->StopApplies(tile->GetId(), c.level, c.mode);
        Frame();
        int x = tile->GetX();
        // If the x is the same after two more frames, the move was stopped.
        Frames(2);
        EXPECT_EQ(tile->GetX() == x, c.stopped) << "level " << c.level << " mode " << c.mode;
        if (!c.stopped)
            FramesUntil([&] { return !received.empty(); });
        EXPECT_EQ(received.size(), c.message ? 1u : 0u) << "level " << c.level << " mode " << c.mode;
        // Removing the tile keeps one case's behaviours out of the next.
        Core().DestroyEntity(tile->GetId());
        Frame();
    }
}

TEST_F(ApplyTest, PauseAndTrigger) {
    Entity* tile = Tile(0, 0);
    // Interval 0 steps 10 px every frame.
    DWORD id = engine->ApplyMove(tile, 0, 300, 0, 10, 0, 0, nullptr, 0);
    Frame();
    EXPECT_EQ(tile->GetX(), 10);
    // PauseApply answers 999999 when it pauses.
    EXPECT_EQ(engine->PauseApply(id, 0), 999999);
    Frames(3);
    EXPECT_EQ(tile->GetX(), 10);
    // Paused with value 0, the behaviour records its own id as the pause value.
    EXPECT_EQ(Core().FindLiveApply(id)->pauseValue, id);
    Core().TriggerApply(id);
    Frames(2);
    // Triggered, it moves again: two frames take it from 10 to 30.
    EXPECT_EQ(tile->GetX(), 30);

    // Pauses every behaviour on the entity, with value 5.
    Core().PauseEntityApplies(tile->GetId(), 5);
    Frames(2);
    EXPECT_EQ(tile->GetX(), 30);
    Core().TriggerEntityApplies(tile->GetId());
    Frame();
    // A single trigger on the entity resumes them all; one frame adds 10 px.
    EXPECT_EQ(tile->GetX(), 40);
}

TEST_F(ApplyTest, DestroyingTheEntityFirstLeavesNothingDangling) {
    Entity* tile = Tile(0, 0);
    Entity* other = Tile(40, 0);
    DWORD tileId = tile->GetId();
    EXPECT_NE(engine->ApplyMoveAccel(tile, 0, 300, 0, 10, 0, 0, 0.0, 0, kMsgA, Block(1), 0, 1), 0u);
    Frame();
    EXPECT_NE(engine->ApplyFade(tile, -0.1, 0.0, 0, 0, kMsgB, Block(2), 1, 0), 0u); // still pending
    // Posted before the destroy, so it is first in the expected order.
    Core().PostEngineMessage(kMsgC, Block(3));
    Core().DestroyEntity(tileId);
    Frames(3);
    // Both behaviours end with their messages; neither touches the removed entity.
    EXPECT_EQ(Messages(), (std::vector<DWORD>{kMsgC, kMsgA, kMsgB}));
    EXPECT_FALSE(Core().HasApplyOnEntity(tileId));

    // One flag-1 behaviour destroys the entity while another still holds it.
    DWORD otherId = other->GetId();
    // A fade with the destroy flag and a destroy on the same entity: whichever removes the entity
    // first, both behaviours must end.
    EXPECT_NE(engine->ApplyFade(other, -0.01, 0.0, 0, 0, 0, nullptr, 1, 0), 0u);
    EXPECT_NE(engine->ApplyDestroy(other, 0, 0, 0, nullptr), 0u);
    Frames(3);
    EXPECT_EQ(Core().GetEntity(otherId), nullptr);
    // Both behaviours on the destroyed entity are retired.
    EXPECT_EQ(Core().GetLiveApplyCount(), 0u);
}

TEST_F(ApplyTest, RepeatedMessageCarriesItsOwnBlockEachTime) {
    ApplyDesc desc;
    InitApplyDesc(&desc, 30, kMsgA, Block(5), 0);
    // With param 3, three messages arrive, one per repeat.
    desc.param = 3;
    ASSERT_NE(engine->AddApply(0, desc, UpdateRepeatMessage, 0, 0, 0, 2), 0u);
    Frames(6);
    // Each copy was freed by the drain; the last one is the block itself.
    ASSERT_EQ(received.size(), 3u);
    for (const auto& r : received) {
        EXPECT_EQ(r.msg, kMsgA);
        EXPECT_EQ(r.param0, 5u);
    }
    EXPECT_EQ(Core().GetLiveApplyCount(), 0u);
}

TEST_F(ApplyTest, GroupHoldsItsMembersUntilReleased) {
    DWORD group = engine->NewEventId();
    // Timers started between push and pop become members of the group.
    Queue(GroupEvent(kEventPushGroup, group));
    engine->ApplyTimer(30, kMsgA, nullptr, 0, 0);
    engine->ApplyTimer(60, kMsgB, nullptr, 0, 0);
    Queue(MakeEvent(kEventPopGroup));
    Frame();
    ASSERT_NE(Core().FindGroup(group), nullptr);
    EXPECT_EQ(Core().FindGroup(group)->members, 2);
    EXPECT_EQ(Core().GetCurrentGroup(), 0u);
    // Gives the group its own message, posted after its members.
    Core().FindGroup(group)->message = EngineMessage{kGroupMsg, nullptr, 0};
    Frames(5);
    EXPECT_TRUE(received.empty());
    // Once released, the held members run, then the group posts its message and is removed.
    Queue(GroupEvent(kEventReleaseGroup, group));
    Frames(4);
    EXPECT_EQ(Messages(), (std::vector<DWORD>{kMsgA, kMsgB, kGroupMsg}));
    EXPECT_EQ(Core().FindGroup(group), nullptr);
}

TEST_F(ApplyTest, ASecondGroupWaitsForTheFirst) {
    // Opens a group, so the following timer becomes a member.
    Queue(MakeEvent(kEventNewGroup));
    engine->ApplyTimer(60, kMsgA, nullptr, 0, 0);
    Frame();
    DWORD first = Core().GetCurrentGroup();
    ASSERT_NE(first, 0u);
    Queue(MakeEvent(kEventNewGroup));
    engine->ApplyTimer(30, kMsgB, nullptr, 0, 0);
    Queue(MakeEvent(kEventPopGroup));
    Frame();
    // The second group is chained as the first's successor and waits for it.
    DWORD second = Core().FindGroup(first)->successor;
    ASSERT_NE(second, 0u);
    EXPECT_EQ(Core().FindGroup(second)->predecessor, first);
    Frames(3);
    EXPECT_TRUE(received.empty());
    Queue(GroupEvent(kEventReleaseGroup, first));
    Frames(6);
    // The shorter timer of the second group runs only after the first group.
    EXPECT_EQ(Messages(), (std::vector<DWORD>{kMsgA, kMsgB}));
}

TEST_F(ApplyTest, KeyedEventsStopAndTrigger) {
    Entity* tile = Tile(0, 0);
    DWORD key = engine->NewEventId();
    DWORD first = engine->ApplyMove(tile, key, 300, 0, 10, 0, kMsgA, Block(1), 0);
    Frame();
    // Pauses the keyed move after one 10 px step.
    Core().PauseApply(first, 0);
    Event trigger = MakeEvent(kEventTriggerKey);
    trigger.key = key;
    // Triggering by key resumes it, and the tile reaches 20.
    Queue(trigger);
    Frames(2);
    EXPECT_EQ(tile->GetX(), 20);
    Event stop = MakeEvent(kEventStopById);
    stop.key = key;
    stop.level = 2;
    stop.paused = 1;
    // A stop by key at level 2 that includes paused behaviours: the tile stays at 20, no message
    // is sent, and the key is free again.
    Queue(stop);
    Frames(2);
    EXPECT_EQ(tile->GetX(), 20);
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(engine->IsKeyBusy(key));
}

TEST_F(ApplyTest, RefusedStarts) {
    Entity* tile = Tile(0, 0);
    // Created but never attached to the renderer, so behaviours on it are refused.
    Entity* loose = Core().CreateEntity(ENTITY_PLAIN, "", 0, 0, 4, 4, 0.0, 1, 1, 1.0); // not attached
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(engine->AddApply(loose->GetId(), ApplyDesc{}, UpdateFinishNow, 0, 0, 0, 2), 0u);
    EXPECT_EQ(engine->AddApply(999999, ApplyDesc{}, UpdateFinishNow, 0, 0, 0, 2), 0u);
    // A tile with no frames refuses start frame 4 and start frame -1.
    EXPECT_EQ(engine->ApplyFrames(tile, 4, 1, 0, 0, 0, nullptr, 0), 0u);
    EXPECT_EQ(engine->ApplyFrames(tile, -1, 1, 0, 0, 0, nullptr, 0), 0u);
    EXPECT_EQ(engine->ApplyMove(nullptr, 0, 1, 1, 1, 0, 0, nullptr, 0), 0u);
    EXPECT_EQ(engine->ApplyParticles(nullptr, 0, 0, nullptr, 0), 0u);
    // Nothing refused leaves work pending.
    EXPECT_FALSE(Core().HasPendingWork());
    // Pictures that are not registered make no sprite and no emitter.
    EXPECT_EQ(engine->CreateSprite(1, 0, 0, 0x5EEDu, 0, 0, 0, 0, "x", 0xff00ff), nullptr);
    EXPECT_EQ(engine->CreateParticles(1, 0, 0, 0x5EEDu, 0, 0, 4, 4, 0, nullptr, nullptr, "x"), nullptr);
    Core().DestroyEntity(loose->GetId());
}

TEST_F(ApplyTest, FramesStartAtTheirStartFrame) {
    // A registered picture of 3 frames, 100, 200 and 300 ms.
    kind_test::RegisteredPicture picture("frames", 4, 5, 3, {100, 200, 300});
    Entity* sprite = Tile(0, 0);
    Sprite::Set(sprite, picture.id, 0, 0, 4, 5, 0xff00ff);
    // Starts at frame 1 and runs toward frame 2 in steps of 1.
    DWORD id = engine->ApplyFrames(sprite, 1, 2, 1, 0, kMsgA, nullptr, 0);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Sprite::GetFrame(sprite), 1);
    ASSERT_TRUE(FramesUntil([&] { return !received.empty(); }));
    EXPECT_EQ(Sprite::GetFrame(sprite), 0); // 1 -> 2 -> 0
}

// Registering a picture's name again while a sprite shows it and a frames
// behaviour turns its frames: the sprite, the behaviour and the renderer go
// on with the new picture, never with the freed one.
TEST_F(ApplyTest, APictureRegisteredAgainUnderAnAnimatedSpriteIsTheOneItShows) {
    kind_test::RegisteredPicture first("re-registered", 4, 5, 3, {100, 100, 100});
    ASSERT_NE(first.id, 0u);
    Entity* sprite = engine->CreateSprite(1, 20, 20, first.id, 0, 0, 4, 5, "s", 0xff00ff);
    ASSERT_NE(sprite, nullptr);
    engine->ShowObject(sprite, 1);
    // An end of -1 keeps the frames turning.
    ASSERT_NE(engine->ApplyFrames(sprite, 0, -1, 0, 0, 0, nullptr, 0), 0u); // loops without end
    Frames(5);
    Core().Render(engine->GetBackDC());

    // Registering the same name again replaces the record under the same id, now with 2 frames of
    // 100 ms.
    kind_test::RegisteredPicture second("re-registered", 4, 5, 2, {100, 100});
    EXPECT_EQ(second.id, first.id); // the record is the second's now
    Frames(12);
    Core().Render(engine->GetBackDC());
    EXPECT_EQ(Sprite::GetFrameCount(sprite), 2);
    EXPECT_LT(Sprite::GetFrame(sprite), 2);
    EXPECT_EQ(Sprite::GetImage(sprite), second.Info());
    // Two frames of 100 ms: the total comes from the new picture.
    EXPECT_EQ(Sprite::GetTotalDuration(sprite), 200u);
}

TEST_F(ApplyTest, ParticlesRunUntilTheLastOneDies) {
    kind_test::Picture picture(4, 4, 1);
    Entity* emitter = Core().CreateEntity(ENTITY_EMITTER, "", 100, 100, 4, 4, 0.0, 1, 1, 1.0);
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(ParticleEmitter::CreateFromImage(emitter, 0, &picture.info, 0, 0, 4, 4), 0);
    ASSERT_NE(emitter->Attach(Core().GetRenderer(), 1), 0u);
    // Sets the emission numbers to 3 and 10 before the behaviour starts.
    ParticleEmitter::SetEmission(emitter, 3, 10, nullptr);
    // The last argument 1 destroys the emitter once its last particle dies.
    ASSERT_NE(engine->ApplyParticles(emitter, 0, kMsgA, nullptr, 1), 0u);
    DWORD emitterId = emitter->GetId();
    Frame();
    EXPECT_GT(ParticleEmitter::GetRecord(emitter)->nLive, 0);
    EXPECT_TRUE(FramesUntil([&] { return !received.empty(); }, 400));
    EXPECT_EQ(Core().GetEntity(emitterId), nullptr); // destroy flag
}

TEST_F(ApplyTest, ClearingRetiresSilently) {
    Entity* tile = Tile(0, 0);
    ApplyDesc desc;
    InitApplyDesc(&desc, 30, kMsgA, nullptr, 0);
    // A buffer owned by the behaviour, handed over through ownsBuffer.
    desc.ownedBuffer = AllocParamBlock(64);
    desc.ownsBuffer = 1;
    // A wait that would destroy its entity when it ends.
    ASSERT_NE(engine->AddApply(tile->GetId(), desc, UpdateWait, 0, kApplyDestroyEntity, 0, 2), 0u);
    // Opens a group that the clear must also remove.
    Queue(MakeEvent(kEventNewGroup));
    engine->ApplyTimer(30, kMsgB, nullptr, 0, 0);
    // Clearing retires every behaviour without messages and without the destroy, and leaves no
    // current group.
    Core().ClearApplies();
    Drain();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(Core().GetLiveApplyCount(), 0u);
    EXPECT_EQ(Core().GetCurrentGroup(), 0u);
    EXPECT_NE(Core().GetEntity(tile->GetId()), nullptr); // no destruction while clearing
}

} // namespace
