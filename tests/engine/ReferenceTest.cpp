/*
 * Checks the reference kind and how kinds answer for a picture id that was never registered. A
 * reference created with a last argument of 1 records the target's handle and layer and takes on
 * its width, height, angle and alpha. With 0 it still succeeds but copies none of that state.
 * Creation fails for no target, for the reference itself, and for a target that is another
 * reference. For an unknown id, sprites report no image and no frames, particle emitters fail to
 * create, and plane drawing returns 0.
 */
#include <gtest/gtest.h>

#include "engine/GameBaseApi.h"
#include "engine/ParticleEmitter.h"
#include "engine/Plane.h"
#include "engine/Reference.h"
#include "engine/Sprite.h"
#include "tests/engine/KindTestSupport.h"

namespace {

using kind_test::Scoped;

TEST(ReferenceTest, RecordsTheTargetAndCopiesItsState) {
    Scoped<Plane> target;
    ASSERT_EQ(Plane::Create(target.get(), 30, 20, 0xff00ff), 1);
    target.entity.SetAngle(45.0);
    target.entity.SetAlpha(0.25);
    Scoped<Reference> reference;
    EXPECT_EQ(Reference::Create(reference.get(), target.get(), 1), 1);
    const EntityKindHeader* header = reference.entity.GetKindHeader();
    EXPECT_EQ(header->dwKind, static_cast<DWORD>(ENTITY_REFERENCE));
    EXPECT_EQ(header->dwRecordSize, kReferenceRecordSize);
    const ReferenceRecord* record = Reference::GetRecord(reference.get());
    // The record keeps the target's handle and layer as it had them when the reference was
    // created.
    EXPECT_EQ(record->dwItem, target.entity.GetHandle());
    EXPECT_EQ(record->nLayer, target.entity.GetLayer());
    EXPECT_EQ(reference.entity.GetWidth(), 30);
    EXPECT_EQ(reference.entity.GetHeight(), 20);
    EXPECT_DOUBLE_EQ(reference.entity.GetAngle(), 45.0);
    EXPECT_DOUBLE_EQ(reference.entity.GetAlpha(), 0.25);
}

TEST(ReferenceTest, RefusesNoTargetItselfAndAnotherReference) {
    Scoped<Plane> target;
    ASSERT_EQ(Plane::Create(target.get(), 30, 20, 0xff00ff), 1);
    Scoped<Reference> first;
    ASSERT_EQ(Reference::Create(first.get(), target.get(), 0), 1);
    EXPECT_EQ(first.entity.GetWidth(), 0); // without copying the state
    Scoped<Reference> second;
    EXPECT_EQ(Reference::Create(second.get(), nullptr, 1), 0);
    // A target that is itself a reference is refused, even though the creation of the first
    // reference succeeded.
    EXPECT_EQ(Reference::Create(second.get(), first.get(), 1), 0);
    EXPECT_EQ(Reference::Create(second.get(), second.get(), 1), 0);
    // None of the three failed calls leaves a record behind on the second reference.
    EXPECT_EQ(Reference::GetRecord(second.get()), nullptr);
}

} // namespace

namespace {

// An id that no record of the resource manager is stored under.
constexpr DWORD kUnregistered = 0x1234567;

TEST(UnregisteredPictureTest, KindsAnswerWithoutAPicture) {
    Scoped<Sprite> sprite;
    Sprite::Set(sprite.get(), kUnregistered, 0, 0, 4, 4, 0xff00ff);
    EXPECT_EQ(Sprite::GetImage(sprite.get()), nullptr);
    EXPECT_EQ(Sprite::GetFrameCount(sprite.get()), 0);
    Scoped<ParticleEmitter> emitter;
    EXPECT_EQ(ParticleEmitter::Create(emitter.get(), kUnregistered, 0, 0, 4, 4), 0);
    EXPECT_EQ(ParticleEmitter::GetRecord(emitter.get()), nullptr);
    Scoped<Plane> plane;
    ASSERT_EQ(Plane::Create(plane.get(), 4, 4, 0xff00ff), 1);
    // Both forms of DrawImage, the one taking the id with source coordinates and the one taking an
    // ImageDesc, return 0 for the same unregistered id.
    EXPECT_EQ(Plane::DrawImage(plane.get(), 0, 0, kUnregistered, 0, 0, 4, 4, 0, 0, 0.0, 1.0, 0xff00ff), 0);
    ImageDesc desc;
    desc.dwResId = kUnregistered;
    desc.nWidth = 4;
    desc.nHeight = 4;
    EXPECT_EQ(Plane::DrawImage(plane.get(), 0, 0, desc, 0, 0, 0.0, 1.0, 0xff00ff), 0);
}

} // namespace
