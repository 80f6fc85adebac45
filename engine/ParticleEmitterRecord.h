#pragma once
// The kind record of a particle emitter entity (kind 0x10000): particles cut
// from a picture, created and moved by two callbacks.

#include "platform/base/Types.h"

constexpr DWORD kParticleEmitterRecordSize = 4;
// The extra word of an emitter's kind header.
constexpr DWORD kParticleEmitterExtra = 2;
// Emission interval of a new emitter, and of SetEmission with no interval (ms).
constexpr DWORD kEmitterStartInterval = 10000;
constexpr DWORD kEmitterNoInterval = 1000000;

// A particle; it is drawn at origin + offset.
struct Particle {
    LONG nOffsetX = 0;
    LONG nOffsetY = 0;
    LONG nAngle = 0; // degrees the cut-out is turned by when drawn
    LONG nOriginX = 0;
    LONG nOriginY = 0;
    LONG nWidth = 0; // drawn size; 0 = the cut size
    LONG nHeight = 0;
    DWORD dwSpare2 = 0;
    double dOpacity = 1.0;
    DWORD dwSpare3[4] = {};
    LONG nLife = 0; // frames left
    DWORD dwSpare4 = 0;
    LONG nVelocityX = 0; // the rising callbacks keep their speed in nVelocityY
    LONG nVelocityY = 0;
    LONG nParam = 0; // the rising callbacks keep their acceleration here
    Particle* pNext = nullptr;
};

// The user data of the rising particles: a block of five integers.
struct EmitterParams {
    LONG nSpreadX = 10;
    LONG nSpreadY = 10;
    LONG nLongestLife = 100;
    LONG nLargestSpeed = 10;
    LONG nLargestAccel = 1;
};

typedef Particle* (*ParticleCreateFn)(EmitterParams* userData);
// Nonzero while the particle lives.
typedef int (*ParticleUpdateFn)(Particle* particle, EmitterParams* userData);

struct EmitterRecord {
    DWORD dwZero = 0;
    LONG nCutWidth = 0;
    LONG nCutHeight = 0;
    LONG nLive = 0;
    DWORD* pCut = nullptr; // cut width x cut height pixels copied from the picture
    Particle* pFirst = nullptr;
    Particle* pLast = nullptr;
    EmitterParams* pUserData = nullptr; // owned; handed to the callbacks
    ParticleCreateFn pfnCreate = nullptr;
    ParticleUpdateFn pfnUpdate = nullptr;
    BOOL bRunning = FALSE;
    BOOL bFinished = FALSE;
    LONG nToEmit = 0;
    DWORD dwInterval = kEmitterStartInterval; // ms
    DWORD dwLastEmission = 0;                 // ms
    LONG nLayer = -1;                         // the entity's layer
    DWORD dwImageFlags = 0;                   // the picture's flags; IMG_ALPHA draws with alpha
    // The view rectangle the particles took at the last update, invalidated
    // with the next one so that nothing stays behind.
    RECT rcLastBox;
};
