/*
 * Plays frame sequences for animation entities. Create attaches a kind header and a new
 * AnimPlayer, and SetSequence resets the player to the start of a sequence. Each StepPlayer call
 * turns clock time into sequence time, measured from dwTimeBase and scaled by the speed. Whole
 * runs move the time base forward and count down repeats, chain to the next sequence, loop, or
 * end. Play sets the run flag. While that flag is clear, each step slides the time base so no time
 * passes.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/EngineLog.h"
#include "engine/ResourceManager.h"
#include "engine/SpriteKindData.h"

namespace {

// Create and SetSequence return this value in every case.
constexpr int kAnimOk = 999999;
// Elapsed sequence time is held below this (ms), whatever the speed.
constexpr double kMaxElapsed = 9.0e15;

// The sequence time t ms after the time base, at the player's speed. A speed
// that is not above 0 holds the time at 0.
int64_t ElapsedAt(const AnimPlayer& player, DWORD t) {
    double speed = player.dSpeed;
    // A NaN speed also fails this test and holds the time at 0.
    if (!(speed > 0.0))
        return 0;
    // The DWORD subtraction wraps, so a clock that passed 2^32 still gives the right difference.
    // For example, base 4294967000 and t 200 give 496 ms, which is 992 at speed 2.
    double elapsed = static_cast<double>(static_cast<DWORD>(t - player.dwTimeBase)) * speed;
    return static_cast<int64_t>(std::min(elapsed, kMaxElapsed));
}

// The clock time that one run of a sequence takes at the player's speed.
DWORD RunTime(const AnimPlayer& player, DWORD total) {
    // This is only reached with a positive speed. At speed 0 the elapsed time is 0, which covers a
    // whole run only for a zero total, and that case ends earlier. For example, a 1000 ms run at
    // speed 2 takes 500 ms of clock time.
    double run = std::min(static_cast<double>(total) / player.dSpeed, 4294967295.0);
    return static_cast<DWORD>(static_cast<int64_t>(run));
}

int End(AnimPlayer* player) {
    // Without rewind the player keeps its position and reports nothing. With rewind it goes back
    // to frame 0 with a time base of 0, so the next step takes its own t as the start.
    player->bHasFrame = FALSE;
    player->dwFlags &= ~static_cast<DWORD>(ANIM_RUN);
    if ((player->dwFlags & ANIM_REWIND) == 0)
        return kAnimNothing;
    player->nFrame = 0;
    player->dwConsumed = 0;
    player->dwTimeBase = 0;
    return (player->dwFlags & ANIM_NOTIFY) != 0 ? kAnimEnded : kAnimFrame;
}

// How many whole runs may be skipped at once: each would only lower the
// repeat counter, or start a lone looping sequence again.
int64_t SkippableRuns(const AnimPlayer& player, int64_t runs) {
    // Skipping is allowed only where runs change nothing but the counter. With chaining or a final
    // end, each run must be walked one at a time.
    if (player.nRepeat > 0)
        return std::min<int64_t>(runs, player.nRepeat);
    const AnimSequence* sequence = player.pSequence;
    if (sequence->pNext == nullptr && (player.dwFlags & ANIM_LOOP) != 0 && sequence->nRepeat <= 0)
        return runs;
    return 0;
}

} // namespace

Animation::Animation() : Entity(ENTITY_ANIMATION, &Animation::FreeData) {}

void Animation::FreeData(void* record, DWORD) {
    auto* player = static_cast<AnimPlayer*>(record);
    if (player == nullptr)
        return;
    if ((player->dwFlags & ANIM_OWNS) != 0 && player->pSequence != nullptr) {
        ResourceManager* resources = ResourceManager::GetInstance();
        resources->FreeMemRes(player->pSequence->pFrames);
        resources->FreeMemRes(player->pSequence);
    }
    delete player;
}

AnimPlayer* Animation::GetRecord(const Entity* entity) {
    return KindRecordOf<AnimPlayer>(entity, ENTITY_ANIMATION);
}

DWORD Animation::ComputeTotal(AnimSequence* sequence) {
    // Summed in 64 bits: frame times of a picture or a caller that add up
    // past the 32-bit range make the longest sequence, not a short one.
    uint64_t total = 0;
    // A sequence without frames totals 0. For example, three frames of 2^31 ms sum to 6442450944,
    // which is held at UINT32_MAX and logged.
    if (sequence->pFrames != nullptr) {
        for (LONG i = 0; i < sequence->nFrameCount; ++i)
            total += sequence->pFrames[i].dwDuration;
    }
    if (total > UINT32_MAX) {
        WriteLog("动画帧时长之和%llu超出范围，按%u处理", static_cast<unsigned long long>(total), UINT32_MAX);
        total = UINT32_MAX;
    }
    sequence->dwTotal = static_cast<DWORD>(total);
    return sequence->dwTotal;
}

int Animation::Create(Entity* entity, AnimSequence* sequence, double speed, DWORD flags) {
    if (entity == nullptr)
        return kAnimOk;
    DWORD resId = 0;
    if (sequence != nullptr && sequence->pFrames != nullptr && sequence->nFrameCount > 0)
        resId = sequence->pFrames[0].dwResId;
    // The player starts from its defaults. A null sequence then leaves it that way, because
    // SetSequence returns early.
    AttachKindHeader(entity, ENTITY_ANIMATION, resId, kAnimationRecordSize, 0, 0, new AnimPlayer, 0);
    return SetSequence(entity, sequence, speed, flags);
}

int Animation::SetSequence(Entity* entity, AnimSequence* sequence, double speed, DWORD flags) {
    AnimPlayer* player = GetRecord(entity);
    if (player == nullptr || sequence == nullptr)
        return kAnimOk;
    ComputeTotal(sequence);
    EntityKindHeader* header = entity->GetKindHeader();
    header->dwResId =
        sequence->pFrames != nullptr && sequence->nFrameCount > 0 ? sequence->pFrames[0].dwResId : 0;
    header->nWidth = sequence->nFrameWidth;
    header->nHeight = sequence->nFrameHeight;
    player->pSequence = sequence;
    player->dSpeed = speed;
    player->dwFlags = flags;
    player->dwTimeBase = 0;
    player->nFrame = 0;
    player->dwConsumed = 0;
    // A time base of 0 makes the next step start the sequence at its own t.
    player->nRepeat = sequence->nRepeat;
    player->bHasFrame = TRUE;
    player->dwResId = 0;
    return kAnimOk;
}

int Animation::Step(Entity* entity, DWORD t) {
    AnimPlayer* player = GetRecord(entity);
    return player != nullptr ? StepPlayer(player, t) : kAnimNothing;
}

int Animation::StepPlayer(AnimPlayer* player, DWORD t) {
    AnimSequence* sequence = player->pSequence;
    if (sequence == nullptr)
        return kAnimNothing;
    // A t of exactly 0 cannot be told apart from "not started", so it is taken as the base again
    // on the next step.
    if (player->dwTimeBase == 0)
        player->dwTimeBase = t;
    if ((player->dwFlags & ANIM_RUN) == 0) {
        // dwConsumed is in sequence ms. At speed 1, a resumed player therefore continues from the
        // start of the current frame.
        player->dwTimeBase = t - player->dwConsumed;
        return kAnimHeld;
    }
    // A sequence that takes no time has nothing to show and ends at once.
    if (sequence->dwTotal == 0)
        return End(player);

    int64_t e = ElapsedAt(*player, t);
    while (e >= static_cast<int64_t>(sequence->dwTotal)) {
        int64_t total = sequence->dwTotal;
        // One run is always left for the single step below. For example, with a total of 1000, e
        // of 5500 and 10 repeats, 4 runs are skipped (e becomes 1500, repeats 6). The step below
        // then leaves e at 500 with 5 repeats.
        int64_t skip = SkippableRuns(*player, e / total - 1);
        if (skip > 0) {
            player->dwTimeBase += static_cast<DWORD>(skip * RunTime(*player, sequence->dwTotal));
            e -= skip * total;
            if (player->nRepeat > 0)
                player->nRepeat -= static_cast<LONG>(skip);
        }
        player->dwTimeBase += RunTime(*player, sequence->dwTotal);
        e -= total;
        player->nFrame = 0;
        player->dwConsumed = 0;
        if (player->nRepeat > 0) {
            --player->nRepeat;
        } else if (sequence->pNext != nullptr) {
            sequence = sequence->pNext;
            player->pSequence = sequence;
            // A chained sequence has its total computed only when it is reached.
            ComputeTotal(sequence);
            player->nRepeat = sequence->nRepeat;
        } else if ((player->dwFlags & ANIM_LOOP) != 0) {
            player->nRepeat = sequence->nRepeat;
        } else {
            return End(player);
        }
        // A chained sequence that takes no time ends the player.
        if (sequence->dwTotal == 0)
            return End(player);
    }

    // The search only moves forward, adding each frame whose end is at or before e. For example,
    // durations of 100, 200 and 300 with e of 250 give frame 1 and 100 consumed.
    LONG frame = std::max<LONG>(player->nFrame, 0);
    while (frame < sequence->nFrameCount &&
           static_cast<int64_t>(player->dwConsumed) + sequence->pFrames[frame].dwDuration <= e) {
        player->dwConsumed += sequence->pFrames[frame].dwDuration;
        ++frame;
    }
    // Past the last frame there is nothing to show.
    if (frame >= sequence->nFrameCount) {
        player->bHasFrame = FALSE;
        return kAnimNothing;
    }
    const AnimFrame& current = sequence->pFrames[frame];
    player->nFrame = frame;
    player->bHasFrame = TRUE;
    player->dwResId = current.dwResId;
    player->nSrcX = current.nSrcX;
    player->nSrcY = current.nSrcY;
    player->nWidth = sequence->nFrameWidth;
    player->nHeight = sequence->nFrameHeight;
    return kAnimFrame;
}

void Animation::Play(Entity* entity) {
    // Play only sets the flag. A held player resumes from the time base it slid to while stopped.
    if (AnimPlayer* player = GetRecord(entity))
        player->dwFlags |= ANIM_RUN;
}

bool Animation::IsPlaying(const Entity* entity) {
    AnimPlayer* player = GetRecord(entity);
    return player != nullptr && (player->dwFlags & ANIM_RUN) != 0;
}
