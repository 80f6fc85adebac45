#include "engine/ApplyUpdate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/AnimationRecord.h"
#include "engine/EngineClock.h"
#include "engine/EngineUtil.h"
#include "engine/Entity.h"
#include "engine/ObjectManager.h"
#include "engine/ParticleEmitter.h"
#include "engine/ResourceManager.h"
#include "engine/Sprite.h"

void InitApplyDesc(ApplyDesc* out, DWORD interval, DWORD msg, void* param, DWORD target) {
    *out = ApplyDesc{};
    out->lastRun = GetLastClockMs();
    out->startTime = out->lastRun;
    out->interval = interval;
    out->message = EngineMessage{msg, param, target};
}

int IsApplyDue(ApplyDesc* desc, DWORD now) {
    // Unsigned difference: correct across the wrap of the 32-bit clock.
    if (now - desc->lastRun < desc->interval)
        return 0;
    if (GetClockMode() == 1)
        desc->lastRun = now;
    else
        desc->lastRun += desc->interval;
    return 1;
}

namespace {
// Half away from zero, as the engine rounds everywhere.
long long RoundAway(double v) {
    return static_cast<long long>(v > 0 ? v + 0.5 : v - 0.5);
}

// One step of a coordinate toward its target, never past it.
int StepToward(int from, int to, int step) {
    long long distance = static_cast<long long>(to) - from;
    long long magnitude = distance < 0 ? -distance : distance;
    if (magnitude <= step)
        return to;
    return distance > 0 ? from + step : from - step;
}

int ClampToward(int value, int target, int step) {
    if (step == 0)
        return target; // a zero step would otherwise never arrive
    if (step < 0)
        return value < target ? target : value;
    return value > target ? target : value;
}

// Speed changes after each move step: acceleration, growth per mille and
// the limit, in the units of word 7 (speed x 100).
void UpdateSpeed(ApplyDesc* desc) {
    long long speed = desc->Param(7);
    if (desc->Param(9) != 0)
        speed = SaturateToInt(speed + desc->Param(9)); // so the growth below fits 64 bits
    if (desc->Param(10) != 0)
        speed = (desc->Param(10) + 1000LL) * speed / 1000;
    long long limit = desc->Param(8);
    if (limit != 0) {
        long long magnitude = limit < 0 ? -limit : limit;
        if (speed > magnitude)
            speed = magnitude;
        else if (speed < -magnitude)
            speed = -magnitude;
    }
    // Held, not wrapped, once it grows past the range (quietly: this runs
    // every step).
    desc->Param(7) = SaturateToInt(speed);
}
} // namespace

int UpdateMove(Entity* entity, ApplyDesc* desc, ObjectManager*, DWORD) {
    if (entity == nullptr)
        return 1;
    int x = entity->GetX();
    int y = entity->GetCenterY();
    int tx = desc->targetX;
    int ty = desc->targetY;
    if (x == tx && y == ty)
        return 1;
    int step = desc->Param(7) / 100;
    // Distances in 64 bits: entities are parked far off screen (-100000).
    long long dx = static_cast<long long>(tx) - x;
    long long dy = static_cast<long long>(ty) - y;
    long long magnitudeX = dx < 0 ? -dx : dx;
    int nx = tx;
    int ny = ty;
    if (dx == 0) {
        ny = StepToward(y, ty, step);
    } else if (dy == 0 && magnitudeX > step) {
        nx = StepToward(x, tx, step);
    } else {
        double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
        long long d = static_cast<long long>(length);
        if (step < d) {
            nx = static_cast<int>(x + RoundAway(static_cast<double>(step) * dx / d));
            ny = static_cast<int>(y + RoundAway(static_cast<double>(step) * dy / d));
        }
    }
    entity->SetPosition(nx, ny);
    entity->Refresh();
    UpdateSpeed(desc);
    return 0;
}

int UpdateShow(Entity* entity, ApplyDesc* desc, ObjectManager*, DWORD) {
    if (entity == nullptr)
        return 1;
    if (desc->Param(7) != 0)
        entity->Show();
    else
        entity->Hide();
    entity->Refresh();
    return 1;
}

int UpdateFade(Entity* entity, ApplyDesc* desc, ObjectManager*, DWORD) {
    if (entity == nullptr)
        return 1;
    int step = desc->Param(7);
    if (step == 0)
        return 1;
    // Alpha lives in [0, 1]: a target outside it would never be reached.
    double target = std::clamp(desc->Param(8) / 100.0, 0.0, 1.0);
    double alpha = entity->GetAlpha();
    if ((alpha <= target && step < 0) || (alpha >= target && step > 0)) {
        entity->SetAlpha(target);
        entity->Refresh();
        return 1;
    }
    double next = alpha + step / 100.0;
    if ((step < 0 && next < target) || (step > 0 && next > target))
        next = target;
    entity->SetAlpha(std::clamp(next, 0.0, 1.0));
    entity->Refresh();
    return 0;
}

int UpdateWait(Entity*, ApplyDesc* desc, ObjectManager*, DWORD now) {
    if (desc->runCount == 0) {
        desc->Param(7) = static_cast<int>(now);
        desc->runCount = 1;
    }
    return now - static_cast<DWORD>(desc->Param(7)) >= static_cast<DWORD>(desc->param) ? 1 : 0;
}

int UpdateResize(Entity* entity, ApplyDesc* desc, ObjectManager*, DWORD) {
    if (entity == nullptr)
        return 1;
    int tw = desc->Param(7);
    int th = desc->Param(8);
    int w = entity->GetWidth();
    int h = entity->GetHeight();
    if (w == tw && h == th)
        return 1;
    // Each side steps toward its target and stops on it, whatever the sign
    // of the step: a resize always ends.
    w = ClampToward(SaturateToInt(static_cast<long long>(w) + desc->Param(9)), tw, desc->Param(9));
    h = ClampToward(SaturateToInt(static_cast<long long>(h) + desc->Param(10)), th, desc->Param(10));
    entity->SetSize(w, h);
    entity->Refresh();
    return 0;
}

int UpdateFinishNow(Entity*, ApplyDesc*, ObjectManager*, DWORD) {
    return 1;
}

namespace {
// Shows the frame chosen by the time since the animation's start; the
// interval becomes that frame's duration.
void SelectFrameByTime(Entity* sprite, ApplyDesc* desc, ObjectManager* core, DWORD now) {
    if (now == desc->startTime)
        return;
    DWORD duration = Sprite::SetFrameAtTime(sprite, now - desc->startTime);
    desc->interval = duration != 0 ? duration : core->GetFrameInterval();
}

int UpdateFramesByTime(Entity* sprite, ApplyDesc* desc, ObjectManager* core, DWORD now) {
    int frames = Sprite::GetFrameCount(sprite);
    if (frames <= 0)
        return 1; // no picture
    DWORD limit = static_cast<DWORD>(desc->param);
    if (limit != 0 && now - desc->startTime > limit) {
        Sprite::SetFrame(sprite, frames - 1);
        return 1;
    }
    int& loops = desc->Param(8);
    if (Sprite::GetFrame(sprite) == frames - 1 && loops >= 0) {
        // A count of 0 plays once, like 1: only -1 loops without end.
        if (loops-- <= 1)
            return 1;
    }
    SelectFrameByTime(sprite, desc, core, now);
    return 0;
}

int UpdateFramesStep(Entity* sprite, ApplyDesc* desc, ObjectManager* core) {
    int& steps = desc->Param(8);
    if (steps <= 0 || Sprite::GetFrameCount(sprite) <= 0)
        return 1;
    --steps;
    DWORD duration = Sprite::NextFrame(sprite);
    desc->interval = duration != 0 ? duration : core->GetFrameInterval();
    return 0;
}

int UpdateFramesForTime(Entity* sprite, ApplyDesc* desc, ObjectManager* core, DWORD now) {
    desc->param = static_cast<int>(now - desc->startTime);
    int length = desc->Param(8);
    if (length >= 0 && desc->param > length)
        return 1;
    SelectFrameByTime(sprite, desc, core, now);
    return 0;
}
} // namespace

int UpdateFrames(Entity* entity, ApplyDesc* desc, ObjectManager* core, DWORD now) {
    if (entity == nullptr || entity->GetKind() != ENTITY_SPRITE)
        return 1;
    if (desc->runCount++ == 0)
        desc->startTime = now;
    switch (desc->Param(7)) {
    case 0:
        return UpdateFramesByTime(entity, desc, core, now);
    case 1:
        return UpdateFramesStep(entity, desc, core);
    case 2:
        return UpdateFramesForTime(entity, desc, core, now);
    case 3:
        Sprite::SetFrame(entity, desc->Param(8) & 0xFFFF);
        return 1;
    default:
        return 1;
    }
}

int UpdateParticles(Entity* entity, ApplyDesc*, ObjectManager*, DWORD now) {
    if (entity == nullptr)
        return 1;
    EmitterRecord* record = ParticleEmitter::GetRecord(entity);
    if (record == nullptr)
        return 1;
    if (!record->bRunning)
        return 0;
    if (record->bFinished) {
        ParticleEmitter::Start(entity, 0);
        record->bFinished = FALSE;
        return 1;
    }
    ParticleEmitter::Update(entity, now);
    if (record->nToEmit > 0)
        return 0;
    if (record->nLive == 0)
        record->bFinished = TRUE;
    return 0;
}

int UpdateRepeatMessage(Entity*, ApplyDesc* desc, ObjectManager* core, DWORD) {
    if (desc->param <= 0)
        return 1;
    --desc->param;
    EngineMessage message = desc->message;
    if (desc->param > 0) {
        // Whoever handles a message frees its block: every repetition but
        // the last gets its own copy, the last one the block itself. A
        // pointer that is no block goes as it is each time.
        if (ParamBlockCapacity(message.param) != 0)
            message.param = CopyParamBlock(message.param);
    } else {
        desc->message = EngineMessage{};
    }
    core->SendMsgRecord(&message, 0);
    return 0;
}

void InitAnimStrip(AnimSequence* sequence, int count, DWORD picture, int width, int height, DWORD duration) {
    if (sequence == nullptr)
        return;
    if (sequence->pFrames != nullptr)
        ResourceManager::GetInstance()->FreeMemRes(sequence->pFrames);
    count = std::max(count, 0);
    sequence->nFrameWidth = width;
    sequence->nFrameHeight = height;
    sequence->nFrameCount = count;
    sequence->dwTotal = 0;
    sequence->nRepeat = 0;
    sequence->pNext = nullptr;
    sequence->pFrames = nullptr;
    if (count == 0)
        return;
    auto* frames = static_cast<AnimFrame*>(NewMemRes(static_cast<DWORD>(count * sizeof(AnimFrame)), nullptr));
    if (frames == nullptr) {
        sequence->nFrameCount = 0;
        return;
    }
    for (int i = 0; i < count; ++i)
        frames[i] = AnimFrame{picture, width * i, 0, duration};
    sequence->pFrames = frames;
}
