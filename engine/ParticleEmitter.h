#pragma once
// The particle emitter kind (0x10000): particles that all show one rectangle
// cut out of a picture, created and moved by two callbacks, drawn by the
// renderer at each particle's position.
//
// Random terms come from the platform generator (platform::Rand), seeded in
// tests; a term whose bound is not above 0 is 0.

#include "engine/Entity.h"
#include "engine/ParticleEmitterRecord.h"

struct ImageInfo;

class ParticleEmitter : public Entity {
public:
    ParticleEmitter();

    // Frees the cut-out, the user data, every particle and the record.
    static void FreeData(void* record, DWORD size);
    static EmitterRecord* GetRecord(const Entity* entity);

    // Cuts the rectangle (clamped to the picture) out of picture resId with
    // the default callbacks and nothing to emit; 0 when the picture is not
    // registered or the rectangle is empty.
    static int Create(Entity* entity, DWORD resId, LONG srcX, LONG srcY, LONG width, LONG height);
    // The same with a picture at hand.
    static int CreateFromImage(Entity* entity, DWORD resId, const ImageInfo* image, LONG srcX, LONG srcY,
                               LONG width, LONG height);
    // count particles to emit, one every interval ms (kEmitterNoInterval when
    // interval is not above 0); the live particles are freed. A non-null
    // params is copied and replaces the user data.
    static void SetEmission(Entity* entity, LONG count, LONG interval, const EmitterParams* params);
    static void SetCallbacks(Entity* entity, ParticleCreateFn create, ParticleUpdateFn update);
    static void Start(Entity* entity, int run);
    // Emits what is due at time (0: the renderer's frame time) while running,
    // moves every particle, drops the dead ones and hands the particles' box
    // to the layer.
    static void Update(Entity* entity, DWORD time);

    // The default particles: spread at random, fading over 100 frames.
    static Particle* CreateDefault(EmitterParams* params);
    static int UpdateDefault(Particle* particle, EmitterParams* params);
    // Rising particles, shaped by the five numbers of the user data.
    static Particle* CreateRising(EmitterParams* params);
    static int UpdateRising(Particle* particle, EmitterParams* params);

    // rand() % bound, or 0 when bound is not above 0.
    static LONG RandomTerm(LONG bound);
    // The size a particle is drawn at: its own, the cut's on a side where it
    // gives none.
    static SIZE DrawnSize(const EmitterRecord& record, const Particle& particle);
    // The rectangle a particle drawn at (x, y) covers: the box of its size,
    // or the square of its bounding radius when it is turned.
    static RECT DrawnBox(const EmitterRecord& record, const Particle& particle, LONG x, LONG y);
    // Where a particle is drawn: its origin plus its offset, held in range.
    static POINT Position(const Particle& particle);
    static void FreeParticles(EmitterRecord* record);
};
