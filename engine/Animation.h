#pragma once
// The animation kind (16): a player of frame sequences. Each step finds the
// frame current at a time; sequences repeat, chain to the next one, loop or
// end (and rewind) by the player's flags.

#include "engine/AnimationRecord.h"
#include "engine/Entity.h"

class Animation : public Entity {
public:
    Animation();

    // With ANIM_OWNS frees the sequence's frames and the sequence (tracked
    // memory); deletes the player.
    static void FreeData(void* record, DWORD size);
    static AnimPlayer* GetRecord(const Entity* entity);

    // Builds the player and attaches the sequence; 999999.
    static int Create(Entity* entity, AnimSequence* sequence, double speed, DWORD flags);
    // A null sequence changes nothing; otherwise the sequence is attached
    // from its start. 999999.
    static int SetSequence(Entity* entity, AnimSequence* sequence, double speed, DWORD flags);
    // kAnimHeld, kAnimFrame, kAnimNothing or kAnimEnded.
    static int Step(Entity* entity, DWORD t);
    static void Play(Entity* entity);
    static bool IsPlaying(const Entity* entity);

    // The player's own step, for a player at hand.
    static int StepPlayer(AnimPlayer* player, DWORD t);
    // Sums the frames' durations into the sequence's total and answers it.
    static DWORD ComputeTotal(AnimSequence* sequence);
};
