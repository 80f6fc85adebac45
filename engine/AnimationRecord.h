#pragma once
// The kind record of an animation entity (kind 16): a player of frame
// sequences, and the sequences it plays.

#include "platform/base/Types.h"

constexpr DWORD kAnimationRecordSize = 64;

// Player flags.
#define ANIM_RUN 0x01      // time advances
#define ANIM_RENDERER 0x02 // the renderer steps the player at each frame with the frame time
#define ANIM_LOOP 0x08     // start the sequence again when it ends and has no next
#define ANIM_OWNS 0x10     // the player owns its sequence (freed with the player)
#define ANIM_NOTIFY 0x20   // the end is reported with the value kAnimEnded
#define ANIM_REWIND 0x40   // rewind at the end

// Results of Animation::Step.
constexpr int kAnimNothing = 0; // nothing to show
constexpr int kAnimFrame = 1;   // a frame is current
constexpr int kAnimHeld = 2;    // stopped; time does not advance
constexpr int kAnimEnded = 4096;

struct AnimFrame {
    DWORD dwResId = 0; // picture resource id
    LONG nSrcX = 0;
    LONG nSrcY = 0;
    DWORD dwDuration = 0; // ms
};

struct AnimSequence {
    LONG nFrameWidth = 0;
    LONG nFrameHeight = 0;
    AnimFrame* pFrames = nullptr;
    LONG nFrameCount = 0;
    DWORD dwTotal = 0; // sum of the frames' durations, computed when attached
    LONG nRepeat = 0;
    AnimSequence* pNext = nullptr; // null = none
};

struct AnimPlayer {
    BOOL bHasFrame = FALSE;
    AnimSequence* pSequence = nullptr;
    DWORD dwTimeBase = 0; // ms; 0 = not started
    LONG nFrame = 0;
    DWORD dwConsumed = 0; // ms taken by the frames before the current one
    LONG nRepeat = 0;     // repeats of the current sequence still to play
    DWORD dwResId = 0;    // current picture
    LONG nSrcX = 0;
    LONG nSrcY = 0;
    LONG nWidth = 0;
    LONG nHeight = 0;
    double dSpeed = 1.0;
    DWORD dwFlags = 0; // ANIM_*
};
