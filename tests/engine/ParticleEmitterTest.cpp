/*
 * Drives ParticleEmitter's static functions against a Scoped entity. CreateFromImage cuts a
 * rectangle out of a Picture and registers the emitter's record, which GetRecord then returns.
 * SetEmission sets how many particles to emit and how often, Start lets Update emit, and each
 * Update emits what the elapsed intervals allow and advances the live list. SetCallbacks and
 * SetEmission both empty that list. The rising callbacks and RandomTerm are checked on their own,
 * with the platform generator seeded so that runs repeat.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ParticleEmitter.h"
#include "platform/base/Random.h"
#include "tests/engine/KindTestSupport.h"

namespace {

using kind_test::Picture;
using kind_test::Scoped;

class ParticleEmitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SeedRand(7);
        m_emitter.entity.SetPosition(100, 200);
        // From the 3 x 3 picture, the 2 x 2 rectangle at (1, 1) covers pixels 4, 5, 7 and 8.
        ASSERT_EQ(ParticleEmitter::CreateFromImage(m_emitter.get(), 55, &m_picture.info, 1, 1, 2, 2), 1);
        m_record = ParticleEmitter::GetRecord(m_emitter.get());
    }
    // The live particles form a singly linked list from pFirst through pNext.
    std::vector<Particle*> Particles() const {
        std::vector<Particle*> list;
        for (Particle* p = m_record->pFirst; p != nullptr; p = p->pNext)
            list.push_back(p);
        return list;
    }

    // 3 x 3 pixels numbered 0xFF000000 + i.
    Picture m_picture{3,
                      3,
                      1,
                      {0xFF000000, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006,
                       0xFF000007, 0xFF000008}};
    Scoped<ParticleEmitter> m_emitter;
    // Set in SetUp from the emitter; it is valid only while m_emitter lives.
    EmitterRecord* m_record = nullptr;
};

TEST_F(ParticleEmitterTest, CreateCutsTheRectangleOut) {
    const EntityKindHeader* header = m_emitter.entity.GetKindHeader();
    EXPECT_EQ(header->dwKind, static_cast<DWORD>(ENTITY_EMITTER));
    EXPECT_EQ(header->dwResId, 55u);
    EXPECT_EQ(header->dwRecordSize, kParticleEmitterRecordSize);
    EXPECT_EQ(header->dwExtra, kParticleEmitterExtra);
    EXPECT_EQ(m_record->nCutWidth, 2);
    EXPECT_EQ(m_record->nCutHeight, 2);
    // Row-major order: row 1 gives 4 and 5, row 2 gives 7 and 8.
    EXPECT_EQ(std::vector<DWORD>(m_record->pCut, m_record->pCut + 4),
              (std::vector<DWORD>{0xFF000004, 0xFF000005, 0xFF000007, 0xFF000008}));
    EXPECT_EQ(m_record->dwInterval, kEmitterStartInterval);
    EXPECT_EQ(m_record->nToEmit, 0);
}

TEST_F(ParticleEmitterTest, CutIsClampedToThePicture) {
    const struct {
        LONG x, y, w, h;
        int result;
        LONG cutW, cutH;
    } cases[] = {{2, 0, 10, 10, 1, 1, 3},
                 {-5, -5, 2, 1, 1, 2, 1},
                 {3, 0, 1, 1, 0, 0, 0},
                 {0, 3, 1, 1, 0, 0, 0},
                 {0, 0, 0, 5, 0, 0, 0}};
    for (const auto& c : cases) {
        Scoped<ParticleEmitter> emitter;
        EXPECT_EQ(ParticleEmitter::CreateFromImage(emitter.get(), 1, &m_picture.info, c.x, c.y, c.w, c.h),
                  c.result);
        if (c.result != 0) {
            EXPECT_EQ(ParticleEmitter::GetRecord(emitter.get())->nCutWidth, c.cutW);
            EXPECT_EQ(ParticleEmitter::GetRecord(emitter.get())->nCutHeight, c.cutH);
        }
    }
    Scoped<ParticleEmitter> unregistered;
    // With no picture, creation fails and no record is registered.
    EXPECT_EQ(ParticleEmitter::CreateFromImage(unregistered.get(), 9, nullptr, 0, 0, 1, 1), 0);
    EXPECT_EQ(ParticleEmitter::GetRecord(unregistered.get()), nullptr);
}

TEST_F(ParticleEmitterTest, EmitsWhatIsDueWhileRunning) {
    ParticleEmitter::SetEmission(m_emitter.get(), 3, 10, nullptr);
    m_record->dwLastEmission = 1000;
    ParticleEmitter::Update(m_emitter.get(), 1025); // not started: nothing
    EXPECT_EQ(m_record->nLive, 0);

    ParticleEmitter::Start(m_emitter.get(), 1);
    m_record->dwLastEmission = 1000;
    // An elapsed 10 equals the interval of 10, and nothing is emitted.
    ParticleEmitter::Update(m_emitter.get(), 1010); // not past the interval
    EXPECT_EQ(m_record->nLive, 0);
    // 25 ms is two whole intervals, so 2 of the 3 are emitted, 1 stays owed and the last emission
    // time moves to now.
    ParticleEmitter::Update(m_emitter.get(), 1025); // two intervals
    EXPECT_EQ(m_record->nLive, 2);
    EXPECT_EQ(m_record->nToEmit, 1);
    EXPECT_EQ(m_record->dwLastEmission, 1025u);
    // 75 ms would allow seven, but only the one still owed is emitted.
    ParticleEmitter::Update(m_emitter.get(), 1100); // only one is left to emit
    EXPECT_EQ(m_record->nLive, 3);
    EXPECT_EQ(m_record->nToEmit, 0);
    for (Particle* p : Particles()) {
        EXPECT_EQ(p->nOriginX, 100); // moved by the entity's position
        EXPECT_EQ(p->nOriginY, 200);
        EXPECT_GE(p->nVelocityX, -5);
        EXPECT_LT(p->nVelocityX, 5);
        EXPECT_GE(p->nParam, 0);
        EXPECT_LT(p->nParam, 20);
    }
}

TEST_F(ParticleEmitterTest, DefaultParticlesFadeAndDie) {
    ParticleEmitter::SetEmission(m_emitter.get(), 1, 1, nullptr);
    ParticleEmitter::Start(m_emitter.get(), 1);
    m_record->dwLastEmission = 0;
    // The update that emits a particle also advances it once, so its offset is already one step of
    // speed and its life has dropped by one to 99.
    ParticleEmitter::Update(m_emitter.get(), 5);
    ASSERT_EQ(m_record->nLive, 1);
    Particle* p = m_record->pFirst;
    LONG vx = p->nVelocityX;
    EXPECT_EQ(p->nOffsetX, vx);
    EXPECT_EQ(p->nLife, 99);
    for (DWORD t = 6; t < 6 + 98; ++t)
        ParticleEmitter::Update(m_emitter.get(), t);
    ASSERT_EQ(m_record->nLive, 1);
    // After 99 steps in all, the offset is 99 times the speed and the opacity has fallen to 0.02.
    EXPECT_EQ(p->nOffsetX, 99 * vx);
    EXPECT_DOUBLE_EQ(p->dOpacity, 2 / 100.0);
    ParticleEmitter::Update(m_emitter.get(), 200);
    EXPECT_EQ(m_record->nLive, 0);
    EXPECT_EQ(m_record->pFirst, nullptr);
    EXPECT_EQ(m_record->pLast, nullptr);
}

TEST_F(ParticleEmitterTest, ZeroIntervalEmitsOncePerMillionMs) {
    ParticleEmitter::SetEmission(m_emitter.get(), 5, 0, nullptr);
    // A zero or negative interval becomes kEmitterNoInterval, and the test name puts that at one
    // emission per million ms.
    EXPECT_EQ(m_record->dwInterval, kEmitterNoInterval);
    ParticleEmitter::SetEmission(m_emitter.get(), 5, -3, nullptr);
    EXPECT_EQ(m_record->dwInterval, kEmitterNoInterval);
    ParticleEmitter::Start(m_emitter.get(), 1);
    m_record->dwLastEmission = 0;
    ParticleEmitter::Update(m_emitter.get(), 999999);
    EXPECT_EQ(m_record->nLive, 0);
    ParticleEmitter::Update(m_emitter.get(), 1000001);
    EXPECT_EQ(m_record->nLive, 1);
}

TEST_F(ParticleEmitterTest, SetCallbacksAndSetEmissionEmptyTheList) {
    ParticleEmitter::SetEmission(m_emitter.get(), 4, 1, nullptr);
    ParticleEmitter::Start(m_emitter.get(), 1);
    m_record->dwLastEmission = 0;
    ParticleEmitter::Update(m_emitter.get(), 10);
    ASSERT_EQ(m_record->nLive, 4);
    // Swapping callbacks drops the live particles, stops the emitter and clears what was owed.
    ParticleEmitter::SetCallbacks(m_emitter.get(), &ParticleEmitter::CreateRising,
                                  &ParticleEmitter::UpdateRising);
    EXPECT_EQ(m_record->nLive, 0);
    EXPECT_EQ(m_record->pFirst, nullptr);
    EXPECT_FALSE(m_record->bRunning);
    EXPECT_EQ(m_record->nToEmit, 0);

    ParticleEmitter::SetEmission(m_emitter.get(), 2, 1, nullptr);
    ParticleEmitter::Start(m_emitter.get(), 1);
    m_record->dwLastEmission = 0;
    ParticleEmitter::Update(m_emitter.get(), 10);
    ASSERT_EQ(m_record->nLive, 2);
    EmitterParams params{4, 4, 30, 4, 0};
    // New parameters also empty the list and are kept in pUserData, where the third field is the
    // longest life.
    ParticleEmitter::SetEmission(m_emitter.get(), 1, 5, &params);
    EXPECT_EQ(m_record->nLive, 0);
    ASSERT_NE(m_record->pUserData, nullptr);
    EXPECT_EQ(m_record->pUserData->nLongestLife, 30);
}

// The table hands zero bounds: a term with a bound not above 0 is 0.
TEST(ParticleCallbackTest, RisingParticlesWithZeroBounds) {
    platform::SeedRand(3);
    EmitterParams zero{0, 0, 0, 0, 0};
    // With all bounds 0, each random term is 0 and life, speed and acceleration come out at 1.
    Particle* p = ParticleEmitter::CreateRising(&zero);
    EXPECT_EQ(p->nLife, 1);
    EXPECT_EQ(p->nVelocityY, 1);
    EXPECT_EQ(p->nParam, 1);
    EXPECT_EQ(p->nOriginX, 0);
    EXPECT_EQ(p->nOriginY, 0);
    // Speed 1 plus acceleration 1 moves the offset up by 2. Life runs out, so 0 is returned, and a
    // longest life of 0 leaves the opacity at 1.0.
    EXPECT_EQ(ParticleEmitter::UpdateRising(p, &zero), 0);
    EXPECT_EQ(p->nOffsetY, -2);
    EXPECT_DOUBLE_EQ(p->dOpacity, 1.0);
    delete p;
    EmitterParams negative{-4, -4, -1, -9, -2};
    p = ParticleEmitter::CreateRising(&negative);
    EXPECT_EQ(p->nLife, 1);
    // Negative bounds also give 0 terms; the expected 2 equals 0 minus half of -4.
    EXPECT_EQ(p->nOriginX, 2);
    delete p;
    // The lowest LONG is written as -2147483647 - 1 because the literal 2147483648 does not fit in
    // an int.
    for (LONG bound : {0, -1, -2147483647 - 1})
        EXPECT_EQ(ParticleEmitter::RandomTerm(bound), 0);
}

// A caller's extreme speed and acceleration: the particle rises as far as
// the range goes and stays there, its speed and height never wrapping round.
TEST(ParticleCallbackTest, RisingParticlesWithExtremeBoundsAreHeldInRange) {
    const struct {
        const char* name;
        LONG velocity, accel, offset;
        LONG velocityAfter, offsetAfter;
    } cases[] = {
        {"the fastest speed", INT32_MAX, 1, 0, INT32_MAX, -INT32_MAX},
        {"the largest acceleration", 1, INT32_MAX, 0, INT32_MAX, -INT32_MAX},
        {"already at the top", 5, 5, INT32_MIN, 10, INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Particle p;
        p.nLife = 10;
        p.nVelocityY = c.velocity;
        p.nParam = c.accel;
        p.nOffsetY = c.offset;
        // Each update adds the acceleration to the speed and raises the particle by the new speed.
        // Both saturate instead of wrapping, and Position saturates the sum of origin and offset
        // too.
        EXPECT_EQ(ParticleEmitter::UpdateRising(&p, nullptr), 1);
        EXPECT_EQ(p.nVelocityY, c.velocityAfter);
        EXPECT_EQ(p.nOffsetY, c.offsetAfter);
        p.nOriginY = INT32_MIN;
        EXPECT_EQ(ParticleEmitter::Position(p).y, INT32_MIN);
    }
}

TEST(ParticleCallbackTest, RisingParticlesFollowTheSeededGenerator) {
    EmitterParams params{10, 6, 30, 4, 3};
    auto make = [&] {
        platform::SeedRand(11);
        std::vector<LONG> values;
        for (int i = 0; i < 20; ++i) {
            Particle* p = ParticleEmitter::CreateRising(&params);
            values.insert(values.end(), {p->nLife, p->nOriginX, p->nOriginY, p->nVelocityY, p->nParam});
            delete p;
        }
        return values;
    };
    std::vector<LONG> first = make();
    EXPECT_EQ(first, make());
    for (size_t i = 0; i < first.size(); i += 5) {
        EXPECT_GE(first[i], 1);
        EXPECT_LE(first[i], 30);
        EXPECT_GE(first[i + 1], -5);
        EXPECT_LT(first[i + 1], 5);
        EXPECT_GE(first[i + 2], -3);
        EXPECT_LT(first[i + 2], 3);
        EXPECT_GE(first[i + 3], 1);
        EXPECT_LE(first[i + 3], 4);
        EXPECT_GE(first[i + 4], 1);
        EXPECT_LE(first[i + 4], 3);
    }
    // A rising particle speeds up by its acceleration and fades over its life.
    Particle p;
    p.nLife = 15;
    p.nVelocityY = 2;
    p.nParam = 3;
    // The speed becomes 2 + 3 = 5, so the offset is -5. Opacity is 15 of the longest life of 30,
    // which is 0.5, and then life drops to 14.
    EXPECT_EQ(ParticleEmitter::UpdateRising(&p, &params), 1);
    EXPECT_EQ(p.nOffsetY, -5);
    EXPECT_DOUBLE_EQ(p.dOpacity, 0.5);
    EXPECT_EQ(p.nLife, 14);
}

} // namespace
