// The system object's engine interface: timed behaviours and their
// starters, messages and memory, entities, planes, images, fonts and the
// screen, as the game code and the scripts call them.
// The pixel library first: it names the DrawState record, which the drawing
// layer's DrawState function (through GameBase.h) would hide.
#include "engine/PixelLib.h"
#include "engine/GameBase.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <cstring>
#include <string>

#include "engine/Animation.h"
#include "engine/ApplyUpdate.h"
#include "engine/Blitters.h"
#include "engine/EngineLog.h"
#include "engine/EngineUtil.h"
#include "engine/Entity.h"
#include "engine/InputController.h"
#include "engine/MarkupFont.h"
#include "engine/ParticleEmitter.h"
#include "engine/Plane.h"
#include "engine/Renderer.h"
#include "engine/ResourceManager.h"
#include "engine/Sprite.h"

namespace {
// Word 7 of a move keeps the speed in hundredths.
constexpr int kSpeedScale = 100;
// Fades keep step and target alpha in hundredths.
constexpr double kAlphaScale = 100.0;
// The result of several engine operations that succeeded.
constexpr int kDone = 999999;
// A new animation owns its sequence (16); bit 4 is carried but not examined.
constexpr DWORD kNewAnimationFlags = 20;
// The key colour that means "no key".
constexpr COLORREF kNoKeyColour = 0xff00ff;
} // namespace

// ---- Timed behaviours.

namespace {
// The time limit of n loops of a sprite's frames from a start frame: n
// whole rounds less the frames before the start frame, so the limit falls
// at the end of the n-th loop (0, no limit, when the frames keep no time).
int FrameLoopTimeLimit(const Entity* sprite, int n, int startFrame) {
    // One full round of the frames is total, and before is what GetDurationBetween gives from
    // frame 0 to the start frame. The start frame is wrapped into range first, so with 4 frames a
    // start frame of -1 becomes 3 and 6 becomes 2.
    long long total = Sprite::GetTotalDuration(sprite);
    int frames = Sprite::GetFrameCount(sprite);
    long long before = 0;
    if (frames > 0) {
        int start = ((startFrame % frames) + frames) % frames;
        before = Sprite::GetDurationBetween(sprite, 0, start);
    }
    // n rounds of a long strip may pass any bound: held at the longest wait.
    long long rounds = 0;
    // The product is checked rather than computed blindly. Example: 4 frames of 100 each give
    // total 400; with n 2 and start frame 1 (before 100), the limit is 800 - 100 = 700.
    if (__builtin_mul_overflow(total, static_cast<long long>(n), &rounds))
        return INT_MAX;
    long long limit = rounds - before;
    if (total == 0 || limit <= 0)
        return 0;
    // A limit above INT_MAX that did not overflow the product is clamped here to the longest wait.
    return static_cast<int>(std::min<long long>(limit, INT_MAX));
}

// A move's speed in the units the move steps with (hundredths).
int ScaledSpeed(int speed) {
    // Example: a speed of 3 is stored as 300. The product is formed in 64 bits and then saturated,
    // so a huge speed is held at the int bounds instead of wrapping.
    return SaturateToInt(static_cast<long long>(speed) * kSpeedScale, "移动速度");
}
} // namespace

// An entity id of 0 adds a behaviour tied to no entity, as waits and timers are. A non-zero id
// must name an entity that exists and is attached, or nothing is added and 0 is returned. The
// record is handed to the pending list, and its id is returned before it joins the live list.
DWORD GameBase::AddApply(DWORD entityId, const ApplyDesc& desc, ApplyUpdateFn update, DWORD key, DWORD flags,
                         DWORD pauseValue, int level) {
    if (entityId != 0) {
        Entity* entity = m_objectManager.GetEntity(entityId);
        if (entity == nullptr || !entity->IsAttached())
            return 0;
    }
    Apply record;
    record.flags = flags;
    record.desc = desc;
    record.entityId = entityId;
    record.update = update;
    record.key = key;
    record.pauseValue = pauseValue;
    record.level = level;
    return m_objectManager.AddPendingApply(record);
}

// Example: with the counter at 10, key 10 is accepted and key 11 returns 0 without adding
// anything.
DWORD GameBase::AddApplyByKey(DWORD entityId, const ApplyDesc& desc, ApplyUpdateFn update, DWORD key,
                              DWORD flags, DWORD pauseValue, int level) {
    // Keys are Event ids: one above the counter was never handed out.
    if (key > m_objectManager.GetEventCounter())
        return 0;
    // A key that passes the check still goes through AddApply's entity check.
    return AddApply(entityId, desc, update, key, flags, pauseValue, level);
}

void GameBase::StopApply(DWORD applyId, int level, int mode) {
    // Id 0 names no behaviour and is ignored. Nothing is queued for it.
    if (applyId == 0)
        return;
    // Queued as the starters are, so that it also stops one added in the
    // same step that has not joined the live list yet.
    Event event = MakeEvent(kEventStopById);
    event.follower = applyId;
    event.level = level;
    // The stop mode travels in the event's paused field.
    event.paused = static_cast<DWORD>(mode);
    m_objectManager.QueueEvent(event);
}

// Queued like StopApply, so it also reaches behaviours of this entity added earlier in the same
// step. Unlike StopApply, an entity id of 0 is queued as given.
void GameBase::StopApplies(DWORD entityId, int level, int mode) {
    Event event = MakeEvent(kEventStopEntity);
    event.follower = entityId;
    event.level = level;
    event.paused = static_cast<DWORD>(mode);
    m_objectManager.QueueEvent(event);
}

// The pause only takes effect when the queued event is handled. kDone is returned whether or not
// applyId names a behaviour.
int GameBase::PauseApply(DWORD applyId, DWORD value) {
    Event event = MakeEvent(kEventPauseApply);
    event.follower = applyId;
    event.pauseValue = value;
    m_objectManager.QueueEvent(event);
    return kDone;
}

int GameBase::IsKeyBusy(DWORD key) {
    return m_objectManager.IsKeyBusy(key);
}

DWORD GameBase::NewEventId() {
    return m_objectManager.NewEventId();
}

DWORD GameBase::StarterInterval(int interval) {
    // Example: an interval of 0 or -5 takes the object manager's frame interval; 16 stays 16.
    return interval < 1 ? m_objectManager.GetFrameInterval() : static_cast<DWORD>(interval);
}

DWORD GameBase::AddStarterApply(Entity* entity, const ApplyDesc& desc, ApplyUpdateFn update, DWORD key,
                                DWORD flags) {
    // A null entity becomes id 0, the entity-less case of AddApply. Every starter runs at
    // kStarterLevel with a pause value of 0. Only a non-zero key goes through the key-range check.
    DWORD entityId = entity != nullptr ? entity->GetId() : 0;
    if (key != 0)
        return AddApplyByKey(entityId, desc, update, key, flags, 0, kStarterLevel);
    return AddApply(entityId, desc, update, key, flags, 0, kStarterLevel);
}

// The entity's target point is (x, y). Param word 7 holds the speed in hundredths, so UpdateMove
// steps with 500 for a speed of 5.
DWORD GameBase::ApplyMove(Entity* entity, DWORD key, int x, int y, int speed, int interval, DWORD msg,
                          void* param, DWORD target) {
    if (entity == nullptr)
        return 0;
    ApplyDesc desc;
    InitApplyDesc(&desc, StarterInterval(interval), msg, param, target);
    desc.targetX = x;
    desc.targetY = y;
    desc.Param(7) = ScaledSpeed(speed);
    return AddStarterApply(entity, desc, UpdateMove, key, 0);
}

// Words 8 to 10 carry limit, acceleration and the ratio in thousandths, so a ratio of 0.25 is
// stored as 250. destroy adds kApplyDestroyEntity to the behaviour's flags.
DWORD GameBase::ApplyMoveAccel(Entity* entity, DWORD key, int x, int y, int speed, int limit, int acceleration,
                               double ratio, int interval, DWORD msg, void* param, DWORD target, int destroy) {
    if (entity == nullptr)
        return 0;
    ApplyDesc desc;
    InitApplyDesc(&desc, StarterInterval(interval), msg, param, target);
    desc.targetX = x;
    desc.targetY = y;
    desc.Param(7) = ScaledSpeed(speed);
    desc.Param(8) = limit;
    desc.Param(9) = acceleration;
    desc.Param(10) = SaturateToInt(ratio * 1000, "移动加速比例");
    // Without a key the new move replaces whatever moves the entity now:
    // those end without their messages (their blocks are freed).
    if (key == 0)
        m_objectManager.StopEntityApplies(entity->GetId(), 3, 1);
    return AddStarterApply(entity, desc, UpdateMove, key, destroy != 0 ? kApplyDestroyEntity : 0);
}

// Step and target alpha are stored in hundredths, so a step of 0.05 and a target of 1.0 become 5
// and 100 in words 7 and 8.
DWORD GameBase::ApplyFade(Entity* entity, double step, double targetAlpha, DWORD key, int interval, DWORD msg,
                          void* param, int destroy, DWORD target) {
    if (entity == nullptr)
        return 0;
    ApplyDesc desc;
    InitApplyDesc(&desc, StarterInterval(interval), msg, param, target);
    // Rounded, not truncated: 0.29 is 29 hundredths, not 28.
    desc.Param(7) = SaturateToInt(std::round(step * kAlphaScale), "渐变步长");
    desc.Param(8) = SaturateToInt(std::round(targetAlpha * kAlphaScale), "渐变目标");
    return AddStarterApply(entity, desc, UpdateFade, key, destroy != 0 ? kApplyDestroyEntity : 0);
}

// The message target is always 0 here. Word 7 holds show as given for UpdateShow.
DWORD GameBase::ApplyShow(Entity* entity, int show, DWORD key, int interval, DWORD msg, void* param, int destroy) {
    if (entity == nullptr)
        return 0;
    ApplyDesc desc;
    InitApplyDesc(&desc, StarterInterval(interval), msg, param, 0);
    desc.Param(7) = show;
    return AddStarterApply(entity, desc, UpdateShow, key, destroy != 0 ? kApplyDestroyEntity : 0);
}

DWORD GameBase::ApplyResize(Entity* entity, int w0, int h0, int w1, int h1, int stepW, int stepH, DWORD key,
                            int interval, DWORD msg, void* param, DWORD target) {
    if (entity == nullptr)
        return 0;
    // The start size is set and drawn at once, before the behaviour is added, so the entity keeps
    // w0 by h0 even when AddStarterApply returns 0.
    entity->SetSize(w0, h0);
    entity->Refresh();
    ApplyDesc desc;
    InitApplyDesc(&desc, StarterInterval(interval), msg, param, target);
    // Words 7 to 10 hold the end size and the per-step change for UpdateResize.
    desc.Param(7) = w1;
    desc.Param(8) = h1;
    desc.Param(9) = stepW;
    desc.Param(10) = stepH;
    return AddStarterApply(entity, desc, UpdateResize, key, 0);
}

// The wait length goes in desc.param, while the behaviour itself ticks at the frame interval.
DWORD GameBase::ApplyWait(DWORD ms, DWORD msg, void* param, DWORD target, DWORD key) {
    ApplyDesc desc;
    InitApplyDesc(&desc, StarterInterval(0), msg, param, target);
    desc.param = static_cast<int>(ms);
    return AddStarterApply(nullptr, desc, UpdateWait, key, 0);
}

// The delay is the interval itself, and UpdateFinishNow runs when that first interval passes. A
// delay below 1 is used as given, not replaced by the frame interval.
DWORD GameBase::ApplyTimer(DWORD delay, DWORD msg, void* param, DWORD target, DWORD key) {
    ApplyDesc desc;
    InitApplyDesc(&desc, delay, msg, param, target);
    return AddStarterApply(nullptr, desc, UpdateFinishNow, key, 0);
}

DWORD GameBase::ApplyFrames(Entity* sprite, int mode, int n, int startFrame, DWORD key, DWORD msg, void* param,
                            DWORD target) {
    // Only sprites with mode 0 to 3 are accepted. Anything else returns 0 before the frame is set.
    if (sprite == nullptr || sprite->GetKind() != ENTITY_SPRITE || mode < 0 || mode > 3)
        return 0;
    // The start frame is set now, and its duration becomes the first interval. A duration of 0
    // falls back to the frame interval through StarterInterval.
    DWORD duration = Sprite::SetFrame(sprite, startFrame);
    ApplyDesc desc;
    InitApplyDesc(&desc, StarterInterval(static_cast<int>(duration)), msg, param, target);
    desc.Param(7) = mode;
    desc.Param(8) = n;
    // In mode 0 with a positive count, desc.param gets the time limit from FrameLoopTimeLimit,
    // which may be 0. Other modes leave desc.param as InitApplyDesc set it.
    if (mode == 0 && n > 0)
        desc.param = FrameLoopTimeLimit(sprite, n, startFrame);
    return AddStarterApply(sprite, desc, UpdateFrames, key, 0);
}

DWORD GameBase::ApplyParticles(Entity* emitter, DWORD key, DWORD msg, void* param, int destroy) {
    if (emitter == nullptr || emitter->GetKind() != ENTITY_EMITTER)
        return 0;
    ApplyDesc desc;
    InitApplyDesc(&desc, StarterInterval(0), msg, param, 0);
    DWORD id = AddStarterApply(emitter, desc, UpdateParticles, key, destroy != 0 ? kApplyDestroyEntity : 0);
    // The emitter is started only once the behaviour was added, so a refused key or entity leaves
    // it idle.
    if (id != 0)
        ParticleEmitter::Start(emitter, 1);
    return id;
}

// The entity is destroyed through kApplyDestroyEntity when UpdateFinishNow ends the behaviour at
// its first frame interval, after which the message is sent.
DWORD GameBase::ApplyDestroy(Entity* entity, DWORD key, DWORD target, DWORD msg, void* param) {
    if (entity == nullptr)
        return 0;
    ApplyDesc desc;
    InitApplyDesc(&desc, StarterInterval(0), msg, param, target);
    return AddStarterApply(entity, desc, UpdateFinishNow, key, kApplyDestroyEntity);
}

// ---- Messages and memory.

int GameBase::SendMsg(DWORD msg, void* param, DWORD target, int mode) {
    // The object manager takes the target first. Only the argument order differs here.
    return m_objectManager.SendMsg(target, msg, param, mode);
}

int GameBase::SendMsgRecord(EngineMessage* msg, int mode) {
    // A null record returns 0 and sends nothing.
    if (msg == nullptr)
        return 0;
    return m_objectManager.SendMsgRecord(msg, mode);
}

void* GameBase::NewParamBlock(DWORD value) {
    // A message's block belongs to the message and is freed with
    // FreeParamBlock by whoever handles it: it is not also put on the
    // tracked list, which would free it a second time.
    auto* block = static_cast<DWORD*>(AllocParamBlock(4 * sizeof(DWORD)));
    block[3] = value;
    return block;
}

void* GameBase::NewTrackedBlock(size_t size, TrackedFreeFn freeFn, int) {
    // The size is narrowed to a DWORD, and the third argument is ignored. Blocks from here are
    // freed through FreeMemRes, as GrowMemResArray does.
    return ResourceManager::GetInstance()->NewMemRes(static_cast<DWORD>(size), freeFn);
}

void* GameBase::GrowMemResArray(void* oldBlock, size_t elementSize, int* count, int extra) {
    if (count == nullptr || elementSize == 0)
        return nullptr;
    // A negative count is treated as 0.
    size_t oldCount = *count > 0 ? static_cast<size_t>(*count) : 0;
    // A positive extra adds that many elements, and an extra of 0 doubles. Examples: a count of 8
    // with extra 4 gives 12, with extra 0 gives 16, and with extra -3 stays 8. A count of 0 with
    // extra 0 stays 0 and returns nullptr.
    size_t newCount = extra != 0 ? oldCount + static_cast<size_t>(std::max(extra, 0)) : oldCount * 2;
    size_t bytes = newCount * elementSize;
    // The tracked memory counts bytes in 32 bits.
    if (newCount == 0 || bytes / elementSize != newCount || bytes > 0x7fffffff)
        return nullptr;
    void* block = NewTrackedBlock(bytes, nullptr, 0);
    if (block == nullptr)
        return nullptr;
    // The old elements are copied before the old block is freed, so a failed allocation above
    // leaves oldBlock and *count untouched.
    if (oldBlock != nullptr) {
        std::memcpy(block, oldBlock, std::min(oldCount, newCount) * elementSize);
        ResourceManager::GetInstance()->FreeMemRes(oldBlock);
    }
    *count = static_cast<int>(newCount);
    return block;
}

// ---- Entities.

Entity* GameBase::NewKindEntity(DWORD kind, int x, int y, int w, int h, const char* name) {
    // Each kind-specific creator starts from these fixed values: angle 0.0, scale 1.0 and the
    // flags 1, 0 and 1.
    return m_objectManager.CreateEntity(kind, name, x, y, w, h, 0.0, 1, 0, 1.0);
}

// A failed attach destroys the new entity, so no creator leaves behind an entity that was never
// attached.
Entity* GameBase::AttachOrDestroy(Entity* entity, int layer) {
    if (entity == nullptr)
        return nullptr;
    if (entity->Attach(m_objectManager.GetRenderer(), layer) == 0) {
        m_objectManager.DestroyEntity(entity->GetId());
        return nullptr;
    }
    return entity;
}

Entity* GameBase::CreateSprite(int layer, int x, int y, DWORD resourceId, int srcX, int srcY, int w, int h,
                               const char* name, COLORREF backColor) {
    const ImageInfo* image = nullptr;
    // With resource id 0 the sprite has no picture, and w and h are used as given.
    if (resourceId != 0) {
        // An id that names no picture makes no sprite.
        if (ResourceManager::GetInstance()->GetRecord(resourceId) == nullptr)
            return nullptr;
        image = ResourceManager::GetInstance()->GetImageInfo(resourceId);
        if (image == nullptr)
            return nullptr;
        // A width or height below 1 takes the picture's own size. Example: w 0 on a 64x32 picture
        // gives a width of 64.
        if (w < 1)
            w = image->wWidth;
        if (h < 1)
            h = image->wHeight;
    }
    Entity* entity = NewKindEntity(ENTITY_SPRITE, x, y, w, h, name);
    if (entity == nullptr)
        return nullptr;
    Sprite::Set(entity, resourceId, srcX, srcY, w, h, backColor);
    return AttachOrDestroy(entity, layer);
}

// The extra DWORD argument is ignored.
Entity* GameBase::CreateSpriteEx(int layer, int x, int y, DWORD resourceId, int srcX, int srcY, int w, int h,
                                 DWORD, const char* name, COLORREF backColor) {
    return CreateSprite(layer, x, y, resourceId, srcX, srcY, w, h, name, backColor);
}

Entity* GameBase::CreatePlane(int layer, int x, int y, int w, int h, COLORREF backColor, const char* name) {
    // The size is checked before any entity exists, so a bad size costs nothing to undo.
    if (!Plane::IsValidSize(w, h))
        return nullptr;
    Entity* entity = NewKindEntity(ENTITY_PLANE, x, y, w, h, name);
    if (entity == nullptr)
        return nullptr;
    if (Plane::Create(entity, w, h, backColor) == 0) {
        m_objectManager.DestroyEntity(entity->GetId());
        return nullptr;
    }
    // Every new plane gets the shared default font, which may be null.
    Plane::SetOwnFont(entity, GetDefaultFont(), 0);
    return AttachOrDestroy(entity, layer);
}

Entity* GameBase::CreatePlaneNoName(int layer, int x, int y, int w, int h, COLORREF backColor) {
    return CreatePlane(layer, x, y, w, h, backColor, "");
}

// A null sequence makes a 0x0 animation. Animation::Create's result is not checked, so the entity
// is attached regardless.
Entity* GameBase::CreateAnimation(int layer, int x, int y, AnimSequence* sequence, const char* name) {
    int w = sequence != nullptr ? sequence->nFrameWidth : 0;
    int h = sequence != nullptr ? sequence->nFrameHeight : 0;
    Entity* entity = NewKindEntity(ENTITY_ANIMATION, x, y, w, h, name);
    if (entity == nullptr)
        return nullptr;
    Animation::Create(entity, sequence, 1.0, kNewAnimationFlags);
    return AttachOrDestroy(entity, layer);
}

Entity* GameBase::CreateParticles(int layer, int x, int y, DWORD resourceId, int srcX, int srcY, int w, int h,
                                  DWORD, ParticleCreateFn create, ParticleUpdateFn update, const char* name) {
    // An emitter cuts its particles from a picture: an unknown one makes none.
    if (resourceId == 0 || ResourceManager::GetInstance()->GetRecord(resourceId) == nullptr)
        return nullptr;
    Entity* entity = NewKindEntity(ENTITY_EMITTER, x, y, w, h, name);
    if (entity == nullptr)
        return nullptr;
    if (ParticleEmitter::Create(entity, resourceId, srcX, srcY, w, h) == 0) {
        m_objectManager.DestroyEntity(entity->GetId());
        return nullptr;
    }
    // Callbacks are set only when both are given. One callback alone is ignored.
    if (create != nullptr && update != nullptr)
        ParticleEmitter::SetCallbacks(entity, create, update);
    return AttachOrDestroy(entity, layer);
}

Entity* GameBase::GetEntity(DWORD id) {
    return m_objectManager.GetEntity(id);
}

int GameBase::AddChildById(DWORD parentId, DWORD childId, DWORD linkFlags) {
    return m_objectManager.AddChildById(parentId, childId, linkFlags);
}

int GameBase::AddChild(Entity* parent, Entity* child, DWORD linkFlags) {
    return m_objectManager.AddChild(parent, child, linkFlags);
}

// ---- Showing and moving with the hover kept right.

bool GameBase::MouseInside(const Entity* entity) {
    // entity is dereferenced without a check, so callers must pass a non-null entity. Without
    // input state the mouse counts as outside.
    const InputState* state = GetInputState();
    return state != nullptr && entity->ContainsPoint(state->x, state->y);
}

void GameBase::RefreshHover() {
    if (InputController* input = GetInputControlHandler())
        input->Refresh();
}

void GameBase::ShowObject(Entity* entity, int show) {
    if (entity == nullptr) {
        Log("物体隐藏错误，一个不存在的物体");
        return;
    }
    // The entity is shown or hidden and redrawn first, so the hover refresh below sees its new
    // state.
    if (show != 0)
        entity->Show();
    else
        entity->Hide();
    entity->Refresh();
    if (entity->TakesInput() == 0)
        return;
    InputController* input = GetInputControlHandler();
    if (input == nullptr)
        return;
    // The hover is refreshed only for an entity that takes input, and only when it changes: on
    // show when the mouse is over it, on hide when it was the hovered entity.
    if (show != 0 ? MouseInside(entity) : input->GetHoveredEntityId() == entity->GetId())
        input->Refresh();
}

int GameBase::MoveObjectTo(Entity* entity, int x, int y) {
    if (entity == nullptr) {
        Log("物体移动错误，一个不存在的物体");
        return 0;
    }
    // The absolute position becomes a delta from the entity's GetX and GetCenterY, so the hover
    // handling and return value are those of MoveObjectBy.
    return MoveObjectBy(entity, x - entity->GetX(), y - entity->GetCenterY());
}

int GameBase::MoveObjectBy(Entity* entity, int dx, int dy) {
    if (entity == nullptr) {
        Log("物体移动错误，一个不存在的物体");
        return 0;
    }
    // The entity moves and is redrawn before any hover work. Without an input controller the move
    // still happens and 0 is returned.
    entity->MoveBy(dx, dy);
    entity->Refresh();
    InputController* input = GetInputControlHandler();
    if (input == nullptr)
        return 0;
    // The hover is refreshed only when an entity that takes input no longer lies under the mouse.
    if (entity->TakesInput() != 0 && !MouseInside(entity))
        input->Refresh();
    // The result is 1 when the entity is the hovered one after the move, and 0 otherwise.
    return input->GetHoveredEntityId() == entity->GetId() ? 1 : 0;
}

int GameBase::IsMouseOverObject(Entity* entity) {
    // A null entity gives 0, not a crash, because MouseInside is reached only for a non-null
    // entity.
    return entity != nullptr && MouseInside(entity) ? 1 : 0;
}

void GameBase::GetMousePos(POINT* out) {
    const InputState* state = GetInputState();
    // Without input state the position written is (0, 0).
    if (out == nullptr)
        return;
    *out = state != nullptr ? POINT{state->x, state->y} : POINT{0, 0};
}

void GameBase::SetHoverTime(DWORD ms) {
    if (InputController* input = GetInputControlHandler())
        input->SetHoverTime(ms);
}

// ---- Planes and images.

Entity* GameBase::FindPlane(DWORD planeId) {
    // The id must name a plane that still has its pixel record. Other kinds and stale ids give
    // nullptr, which callers log.
    Entity* entity = m_objectManager.GetEntity(planeId);
    if (entity == nullptr || entity->GetKind() != ENTITY_PLANE || Plane::GetRecord(entity) == nullptr)
        return nullptr;
    return entity;
}

int GameBase::WriteText(DWORD planeId, int x, int y, const char* text, CMarkupFont* font) {
    Entity* plane = FindPlane(planeId);
    if (plane == nullptr) {
        WriteLog("写平面错误,目标不存在!");
        return 0;
    }
    // A null font falls back to the default font. The text is drawn straight into the plane's
    // pixels at (x, y), and kDone is returned.
    if (font == nullptr)
        font = GetDefaultFont();
    if (font == nullptr || text == nullptr)
        return 0;
    font->DrawMarkupText(Plane::GetPixels(plane), plane->GetWidth(), plane->GetHeight(), x, y, text);
    return kDone;
}

int GameBase::DrawImage(DWORD planeId, int cx, int cy, int w, int h, DWORD resourceId, int srcX, int srcY,
                        int srcW, int srcH, DWORD, double angle, double opacity, COLORREF backColor, DWORD) {
    Entity* plane = FindPlane(planeId);
    if (plane == nullptr) {
        WriteLog("画平面错误,目标不存在!");
        return 0;
    }
    const ImageInfo* image = ResourceManager::GetInstance()->GetImageInfo(resourceId);
    if (image == nullptr)
        return 0;
    // A width or height of 0 takes the source size. The result must then lie between 1 and
    // kPlaneMaxDrawSide on each side.
    if (w == 0)
        w = srcW;
    if (h == 0)
        h = srcH;
    if (w < 1 || h < 1 || w > kPlaneMaxDrawSide || h > kPlaneMaxDrawSide)
        return 0;
    struct DrawState state; // "struct": the drawing layer has a function of that name
    state.dAngle = angle;
    // (cx, cy) is the centre of the drawn image, stored both as screen and as plane position.
    state.nScreenX = cx;
    state.nScreenY = cy;
    state.nX = cx;
    state.nY = cy;
    state.nWidth = w;
    state.nHeight = h;
    RECT box;
    // A rotated image is bounded by the square around its bounding radius. An unrotated one is
    // bounded by its own box, with the odd pixel on the left and top: w 5 at cx 10 gives left 7
    // and right 12.
    if (angle != 0.0) {
        state.nRadius = BoundingRadius(w, h);
        box = RECT{cx - state.nRadius, cy - state.nRadius, cx + state.nRadius, cy + state.nRadius};
    } else {
        LONG left = cx - (w + 1) / 2;
        LONG top = cy - (h + 1) / 2;
        box = RECT{left, top, left + w, top + h};
    }
    PlaneRecord* record = Plane::GetRecord(plane);
    // An image wholly off the plane returns 0 without drawing.
    if (box.right < 0 || box.left >= record->nWidth || box.top >= record->nHeight || box.bottom < 0)
        return 0;
    PixelBuffer target;
    target.pPixels = record->pPixels;
    target.nWidth = record->nWidth;
    target.nHeight = record->nHeight;
    // The plane's pixels have no key colour, and opacity is clamped to 0..1 before blitting.
    target.dwKeyColour = kNoColour;
    BlitImage(&target, &state, image, srcX, srcY, srcW, srcH, std::clamp(opacity, 0.0, 1.0), backColor);
    return kDone;
}

int GameBase::DrawImageAt(DWORD planeId, int x, int y, int w, int h, DWORD resourceId, int srcX, int srcY,
                          int srcW, int srcH, DWORD unused, double angle, double opacity, COLORREF backColor,
                          DWORD unused2) {
    // (x, y) is the top-left corner, turned into the centre DrawImage expects. Example: x 0 and w
    // 4 give cx 2, which DrawImage turns back into left 0.
    return DrawImage(planeId, x + w / 2, y + h / 2, w, h, resourceId, srcX, srcY, srcW, srcH, unused, angle,
                     opacity, backColor, unused2);
}

// ---- Loading pictures.

namespace {
// A COLORREF keeps red in the low byte, then green, then blue.
BYTE RedOf(COLORREF c) { return static_cast<BYTE>(c & 0xff); }
BYTE GreenOf(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xff); }
BYTE BlueOf(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xff); }

// Pixels of the stacked frames that the pixel buffer really holds.
size_t PixelCount(const ImageInfo& info, size_t bytesPerPixel) {
    // Frames are stacked in one buffer, and a frame count of 0 counts as 1. The count is capped by
    // what dwSize holds. Example: 10x10 with 3 frames declares 300 pixels, but a dwSize of 1000 at
    // 4 bytes gives 250.
    size_t declared = static_cast<size_t>(info.wWidth) * info.wHeight * std::max<WORD>(info.wFrames, 1);
    return std::min(declared, info.dwSize / bytesPerPixel);
}

// A 32-bit picture: the key's pixels become transparent, every other pixel
// without alpha opaque.
void KeyTrueColour(ImageInfo* info, COLORREF key) {
    // The picture is marked as having alpha before its alpha bytes are rewritten.
    info->dwFlags |= IMG_ALPHA;
    info->dwKeyValue = key;
    size_t count = PixelCount(*info, 4);
    for (size_t i = 0; i < count; ++i) {
        BYTE* px = info->pPixels + i * 4; // B, G, R, A
        // Pixels are stored B, G, R, A, so the key is compared in that order. A partial alpha on
        // any other pixel is kept, and only alpha 0 becomes 255.
        if (px[0] == BlueOf(key) && px[1] == GreenOf(key) && px[2] == RedOf(key))
            px[3] = 0;
        else if (px[3] == 0)
            px[3] = 255;
    }
}

// A palettized picture: the key's palette index is stored; with per-pixel
// alpha, that index becomes transparent and every other pixel opaque.
void KeyPalettized(ImageInfo* info, COLORREF key) {
    DWORD index = kNoKeyIndex;
    // Palette entries are R, G, B triples. A named palette is not searched, and without a match
    // the key stays kNoKeyIndex.
    if (info->pPalette != nullptr && (info->dwFlags & IMG_NAMEDPALETTE) == 0) {
        for (int i = 0; i < kPaletteEntries; ++i) {
            const BYTE* entry = info->pPalette + i * 3;
            if (entry[0] == RedOf(key) && entry[1] == GreenOf(key) && entry[2] == BlueOf(key)) {
                index = static_cast<DWORD>(i);
                break;
            }
        }
    }
    info->dwKeyValue = index;
    // Without per-pixel alpha only the key index is stored, and the pixels are left as they are.
    if ((info->dwFlags & IMG_ALPHA) == 0)
        return;
    size_t count = PixelCount(*info, 2);
    for (size_t i = 0; i < count; ++i) {
        BYTE* px = info->pPixels + i * 2; // index, alpha
        // Each pixel is an index byte and an alpha byte. Matching indices become transparent, and
        // a zero alpha elsewhere becomes 255.
        if (px[0] == index)
            px[1] = 0;
        else if (px[1] == 0)
            px[1] = 255;
    }
}
} // namespace

DWORD GameBase::LoadImage(const char* name, int flag, const char* path, COLORREF keyColor, int option) {
    if (path == nullptr)
        return 0;
    // The key colour kNoKeyColour, or a failed register, returns the id with the pixels untouched.
    DWORD id = ResourceManager::GetInstance()->Register(path, name, ".imge", flag, option);
    if (id == 0 || keyColor == kNoKeyColour)
        return id;
    ImageInfo* info = ResourceManager::GetInstance()->GetImageInfo(id);
    if (info == nullptr || info->pPixels == nullptr)
        return id;
    // IMG_TRANSPARENT is set for any keyed picture with pixels. True-colour keying runs only when
    // the picture has neither the palette flag nor a palette.
    info->dwFlags |= IMG_TRANSPARENT;
    if ((info->dwFlags & IMG_PALETTE) == 0) {
        if (info->pPalette == nullptr)
            KeyTrueColour(info, keyColor);
    } else {
        KeyPalettized(info, keyColor);
    }
    return id;
}

DWORD GameBase::LoadImageOnce(const char* name, const char* path, DWORD, int option) {
    ResourceManager* resources = ResourceManager::GetInstance();
    // Without a path the name is the file.
    const char* file = path != nullptr ? path : name;
    if (file == nullptr)
        return 0;
    DWORD id = resources->FindImageIdByName(name != nullptr ? name : file);
    if (id != 0)
        return id;
    // A new picture is registered with flag 0, and no key colour is applied.
    return resources->Register(file, name, ".imge", 0, option);
}

void GameBase::GetImageInfo(ImageInfo* out, DWORD resourceId) {
    if (out == nullptr)
        return;
    const ImageInfo* info = GetImageRecord(resourceId);
    *out = info != nullptr ? *info : ImageInfo{};
    // The copy shares the picture's buffers: it must never own them.
    out->bOwnsPalette = false;
}

ImageInfo* GameBase::GetImageRecord(DWORD resourceId) {
    return ResourceManager::GetInstance()->GetImageInfo(resourceId);
}

namespace {
// The description is zeroed first, so an unknown picture leaves every field 0. The source y of the
// frame comes from FrameSourceY, for frames stacked in one picture.
void FillImageDesc(ImageDesc* out, DWORD resourceId, const ImageInfo* info, int frame) {
    *out = ImageDesc{};
    if (info == nullptr)
        return;
    out->dwResId = resourceId;
    out->nSrcY = FrameSourceY(*info, frame);
    out->nWidth = info->wWidth;
    out->nHeight = info->wHeight;
}
} // namespace

void GameBase::GetImageDesc(ImageDesc* out, DWORD resourceId, int frame) {
    if (out != nullptr)
        FillImageDesc(out, resourceId, GetImageRecord(resourceId), frame);
}

void GameBase::GetImageDescByName(ImageDesc* out, const char* name, int frame) {
    if (out == nullptr)
        return;
    // A null or unknown name gives id 0 and a zeroed description.
    DWORD id = name != nullptr ? ResourceManager::GetInstance()->FindImageIdByName(name) : 0;
    FillImageDesc(out, id, id != 0 ? GetImageRecord(id) : nullptr, frame);
}

void GameBase::SetResourceDir(const char* subFolder) {
    // The folder is the module folder, then the subfolder, then a backslash. A null subfolder
    // gives the module folder with a trailing backslash.
    std::string folder = GetModuleFolder();
    folder += subFolder != nullptr ? subFolder : "";
    folder += "\\";
    ResourceManager::GetInstance()->SetBaseDir(folder.c_str());
}

void GameBase::ReleaseResources(const DWORD* ids, int from, int to) {
    if (ids == nullptr)
        return;
    // The range is half-open, from to to - 1, and a negative from starts at 0. Zero ids are
    // skipped. Example: from -2 and to 3 releases ids[0] to ids[2].
    for (int i = std::max(from, 0); i < to; ++i)
        if (ids[i] != 0)
            ResourceManager::GetInstance()->RemoveRecord(ids[i]);
}

// ---- The shared font.

CMarkupFont* GameBase::GetDefaultFont() {
    // Planes and text drawing without a font of their own use this shared font, so SetFont and
    // SetFontColor change the font they use.
    return ResourceManager::GetInstance()->GetMarkupFont();
}

void GameBase::SetFont(int size, int weight, const char* face) {
    if (CMarkupFont* font = GetDefaultFont())
        font->SetFont(size, weight, face, 0, 0);
}

void GameBase::SetFontColor(COLORREF color) {
    if (CMarkupFont* font = GetDefaultFont())
        font->SetColor(color);
}

int GameBase::GetFontSize() {
    CMarkupFont* font = GetDefaultFont();
    // Without a shared font the size reads as 0.
    return font != nullptr ? font->Style().size : 0;
}

// ---- The screen and the shared objects.

void GameBase::SetCamera(int x, int y) {
    if (Renderer* screen = GetScreen())
        screen->SetCamera(x, y, 1);
}

void GameBase::GetViewInfo(ViewInfo* out) {
    if (out == nullptr)
        return;
    // Without a screen the view is zeroed, so the screen and world getters below then return 0.
    Renderer* screen = GetScreen();
    if (screen != nullptr)
        screen->GetViewInfo(out);
    else
        *out = ViewInfo{};
}

int GameBase::GetScreenWidth() {
    ViewInfo view;
    GetViewInfo(&view);
    return view.nWidth;
}

int GameBase::GetScreenHeight() {
    ViewInfo view;
    GetViewInfo(&view);
    return view.nHeight;
}

int GameBase::GetWorldWidth() {
    ViewInfo view;
    GetViewInfo(&view);
    return view.nWorldWidth;
}

int GameBase::GetWorldHeight() {
    ViewInfo view;
    GetViewInfo(&view);
    return view.nWorldHeight;
}

Renderer* GameBase::GetScreen() {
    return m_objectManager.GetRenderer();
}

ResourceManager* GameBase::GetResourceManager() {
    return ResourceManager::GetInstance();
}

const InputState* GameBase::GetInputState() {
    InputController* input = GetInputControlHandler();
    // Without an input controller there is no state, and callers treat that as the mouse at (0, 0)
    // and outside every entity.
    return input != nullptr ? &input->GetState() : nullptr;
}

ScriptHostApi* GameBase::GetScriptHost() {
    return ResourceManager::GetInstance()->GetScriptHost();
}

InputController* GameBase::GetInputControlHandler() {
    return GetInputController();
}
