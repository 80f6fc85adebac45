/*
 * Implements a particle-emitter entity. At creation it copies a rectangle of a picture into
 * 0xAARRGGBB pixels held in an EmitterRecord, which is attached to the entity and freed by
 * FreeData. Each Update emits particles through the record's create callback, one per whole
 * interval elapsed, until the remaining count runs out. It then moves every particle through the
 * update callback, deletes the ones that die, and invalidates the screen area the survivors left
 * and now cover. SetEmission and SetCallbacks reset the particle list, and Start turns emission
 * on. Two stock behaviour pairs are provided: a default scatter and a rising one.
 */
#include "engine/ParticleEmitter.h"

#include <algorithm>
#include <climits>

#include "engine/EngineClock.h"
#include "engine/EngineUtil.h"
#include "engine/ImageInfo.h"
#include "engine/PixelLib.h"
#include "engine/Renderer.h"
#include "engine/ResourceManager.h"
#include "engine/SpriteKindData.h"
#include "platform/base/Random.h"

namespace {

// The parameters of rising particles without user data.
const EmitterParams kDefaultParams;
constexpr LONG kDefaultLife = 100;
constexpr LONG kDefaultVelocity = 10; // velocities in -5 .. 4
constexpr LONG kDefaultParam = 20;

// One pixel of a picture as 0xAARRGGBB; palettized pixels go through the
// palette, the key index becoming transparent.
DWORD PixelAt(const ImageInfo& image, size_t index) {
    // Unpalettized pixels are four bytes read little-endian. Palette entries are stored R, G, B
    // and rearranged here into 0xAARRGGBB.
    if ((image.dwFlags & IMG_PALETTE) == 0) {
        const BYTE* p = image.pPixels + index * 4;
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
    }
    bool withAlpha = (image.dwFlags & IMG_ALPHA) != 0;
    const BYTE* p = image.pPixels + index * (withAlpha ? 2 : 1);
    // With an alpha byte the alpha is taken from that byte, and the key index is not consulted.
    BYTE alpha = withAlpha ? p[1] : (p[0] == image.dwKeyValue ? 0 : 255);
    const BYTE* rgb = image.pPalette + p[0] * 3;
    return rgb[2] | (rgb[1] << 8) | (rgb[0] << 16) | (static_cast<DWORD>(alpha) << 24);
}

size_t BytesPerPixel(const ImageInfo& image) {
    if ((image.dwFlags & IMG_PALETTE) == 0)
        return 4;
    return (image.dwFlags & IMG_ALPHA) != 0 ? 2 : 1;
}

// Rows of all frames that the pixels really hold.
LONG ReadableRows(const ImageInfo& image) {
    // A zero width would divide by zero in the next steps.
    if (image.wWidth == 0)
        return 0;
    // Frames are stacked as rows. For example, width 10, height 20, 3 frames, 1 byte per pixel and
    // 450 bytes give 60 rows stated but only 45 held, so 45 is answered.
    size_t rows = static_cast<size_t>(image.wHeight) * std::max<WORD>(image.wFrames, 1);
    size_t held = image.dwSize / (BytesPerPixel(image) * image.wWidth);
    return static_cast<LONG>(std::min(rows, held));
}

void Append(EmitterRecord* record, Particle* particle) {
    particle->pNext = nullptr;
    if (record->pLast != nullptr)
        record->pLast->pNext = particle;
    else
        record->pFirst = particle;
    record->pLast = particle;
}

DWORD FrameTimeOf(const Entity* entity) {
    Renderer* renderer = entity->GetRenderer();
    return renderer != nullptr ? AtLeastLastBeat(renderer->GetFrameTime()) : GetLastClockMs();
}

void Emit(Entity* entity, EmitterRecord* record, DWORD time) {
    if (record->dwInterval == 0)
        record->dwInterval = kEmitterNoInterval; // a record set by hand never divides by 0
    if (!record->bRunning || static_cast<DWORD>(time - record->dwLastEmission) <= record->dwInterval)
        return;
    // For example, last 1000, interval 30 and time 1100 give 3 particles. The 10 ms left over are
    // dropped when the last emission time is set to 1100.
    DWORD due = static_cast<DWORD>(time - record->dwLastEmission) / record->dwInterval;
    record->dwLastEmission = time;
    for (DWORD i = 0; i < due && record->nToEmit > 0; ++i) {
        Particle* particle = record->pfnCreate(record->pUserData);
        if (particle == nullptr)
            break;
        // The create callback gives an origin relative to the emitter, which is moved to the
        // entity's x and centre y, saturating at the int range.
        particle->nOriginX = SaturateToInt(static_cast<long long>(particle->nOriginX) + entity->GetX());
        particle->nOriginY = SaturateToInt(static_cast<long long>(particle->nOriginY) + entity->GetCenterY());
        Append(record, particle);
        ++record->nLive;
        --record->nToEmit;
    }
}

// Moves every particle, drops the dead ones and answers the box that the
// survivors cover when drawn (empty when none lives).
RECT MoveParticles(EmitterRecord* record) {
    // The box starts inverted, so it stays empty when no particle survives.
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    Particle* previous = nullptr;
    Particle* particle = record->pFirst;
    while (particle != nullptr) {
        Particle* next = particle->pNext;
        // A zero answer from the update callback kills the particle: it is unlinked, the tail is
        // fixed if it was the last one, and it is deleted.
        if (record->pfnUpdate(particle, record->pUserData) == 0) {
            (previous != nullptr ? previous->pNext : record->pFirst) = next;
            if (record->pLast == particle)
                record->pLast = previous;
            delete particle;
            --record->nLive;
        } else {
            const POINT at = ParticleEmitter::Position(*particle);
            RECT drawn = ParticleEmitter::DrawnBox(*record, *particle, at.x, at.y);
            box = RECT{std::min(box.left, drawn.left), std::min(box.top, drawn.top),
                       std::max(box.right, drawn.right), std::max(box.bottom, drawn.bottom)};
            previous = particle;
        }
        particle = next;
    }
    return box;
}

bool IsEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Hands the particles' box to the entity's layer: the area they left and the
// area they take are redrawn, and the emitter's item with them.
void HandBoxToLayer(Entity* entity, EmitterRecord* record, RECT box) {
    Renderer* renderer = entity->GetRenderer();
    RECT last = record->rcLastBox;
    // The stored box is cleared first, so any early return leaves nothing to invalidate next time.
    record->rcLastBox = RECT{};
    if (renderer == nullptr || !entity->IsAttached())
        return;
    if (!IsEmpty(last))
        renderer->InvalidateRect(last.left, last.top, last.right, last.bottom);
    if (record->nLive == 0 || IsEmpty(box))
        return;
    // A box that lies outside the layer's view is neither invalidated nor remembered.
    if (renderer->ClipToLayerView(entity->GetLayer(), &box) == 0 || IsEmpty(box))
        return;
    renderer->InvalidateRect(box.left, box.top, box.right, box.bottom);
    renderer->ForceRedrawItem(entity->GetLayer(), entity->GetHandle());
    record->rcLastBox = box;
}

} // namespace

ParticleEmitter::ParticleEmitter() : Entity(ENTITY_EMITTER, &ParticleEmitter::FreeData) {}

void ParticleEmitter::FreeParticles(EmitterRecord* record) {
    Particle* particle = record->pFirst;
    while (particle != nullptr) {
        Particle* next = particle->pNext;
        delete particle;
        particle = next;
    }
    record->pFirst = nullptr;
    record->pLast = nullptr;
    record->nLive = 0;
}

void ParticleEmitter::FreeData(void* record, DWORD) {
    auto* emitter = static_cast<EmitterRecord*>(record);
    if (emitter == nullptr)
        return;
    // Deletes the copied pixels, the parameters, every particle and then the record.
    delete[] emitter->pCut;
    delete emitter->pUserData;
    FreeParticles(emitter);
    delete emitter;
}

EmitterRecord* ParticleEmitter::GetRecord(const Entity* entity) {
    return KindRecordOf<EmitterRecord>(entity, ENTITY_EMITTER);
}

int ParticleEmitter::Create(Entity* entity, DWORD resId, LONG srcX, LONG srcY, LONG width, LONG height) {
    // A zero resource id gives no image, so creation answers 0.
    const ImageInfo* image = resId != 0 ? ResourceManager::GetInstance()->GetImageInfo(resId) : nullptr;
    return CreateFromImage(entity, resId, image, srcX, srcY, width, height);
}

int ParticleEmitter::CreateFromImage(Entity* entity, DWORD resId, const ImageInfo* image, LONG srcX,
                                     LONG srcY, LONG width, LONG height) {
    if (entity == nullptr || image == nullptr || image->pPixels == nullptr)
        return 0;
    if ((image->dwFlags & IMG_PALETTE) != 0 && image->pPalette == nullptr)
        return 0;
    LONG rows = ReadableRows(*image);
    // Negative starts are moved to 0, and the size is cut to what the picture holds: in an image
    // 64 wide, srcX 60 with width 10 gives a width of 4.
    srcX = std::max<LONG>(srcX, 0);
    srcY = std::max<LONG>(srcY, 0);
    if (srcX >= image->wWidth || srcY >= rows)
        return 0;
    width = std::min<LONG>(width, image->wWidth - srcX);
    height = std::min<LONG>(height, rows - srcY);
    if (width < 1 || height < 1)
        return 0;

    auto* record = new EmitterRecord;
    record->nCutWidth = width;
    record->nCutHeight = height;
    record->pCut = new DWORD[static_cast<size_t>(width) * height];
    for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < width; ++x) {
            size_t from = static_cast<size_t>(srcY + y) * image->wWidth + static_cast<size_t>(srcX + x);
            record->pCut[static_cast<size_t>(y) * width + x] = PixelAt(*image, from);
        }
    }
    record->pfnCreate = &ParticleEmitter::CreateDefault;
    record->pfnUpdate = &ParticleEmitter::UpdateDefault;
    // Starting from now keeps the first Update from emitting for all the time before creation.
    record->dwLastEmission = GetLastClockMs();
    record->nLayer = entity->GetLayer();
    record->dwImageFlags = image->dwFlags;
    AttachKindHeader(entity, ENTITY_EMITTER, resId, kParticleEmitterRecordSize, width, height, record,
                     kParticleEmitterExtra);
    return 1;
}

void ParticleEmitter::SetEmission(Entity* entity, LONG count, LONG interval, const EmitterParams* params) {
    EmitterRecord* record = GetRecord(entity);
    if (record == nullptr)
        return;
    // A negative count becomes 0, and a nonpositive interval becomes kEmitterNoInterval. The
    // parameters are copied, so the caller's structure need not outlive this call.
    record->nToEmit = std::max<LONG>(count, 0);
    record->dwInterval = interval > 0 ? static_cast<DWORD>(interval) : kEmitterNoInterval;
    FreeParticles(record);
    if (params != nullptr) {
        delete record->pUserData;
        record->pUserData = new EmitterParams(*params);
    }
}

void ParticleEmitter::SetCallbacks(Entity* entity, ParticleCreateFn create, ParticleUpdateFn update) {
    EmitterRecord* record = GetRecord(entity);
    if (record == nullptr)
        return;
    // A missing callback would stop the emitter at its first use: the
    // default one stands in.
    record->pfnCreate = create != nullptr ? create : &ParticleEmitter::CreateDefault;
    record->pfnUpdate = update != nullptr ? update : &ParticleEmitter::UpdateDefault;
    // Changing callbacks also stops emission and zeroes the remaining count, so SetEmission and
    // Start are needed again.
    FreeParticles(record);
    record->bRunning = FALSE;
    record->bFinished = FALSE;
    record->nToEmit = 0;
    record->dwLastEmission = GetLastClockMs();
}

void ParticleEmitter::Start(Entity* entity, int run) {
    EmitterRecord* record = GetRecord(entity);
    if (record == nullptr)
        return;
    record->bRunning = run;
    // Emission time counts from this moment, taking the frame time when the entity is in view.
    record->dwLastEmission = entity->IsInView() ? FrameTimeOf(entity) : GetLastClockMs();
}

void ParticleEmitter::Update(Entity* entity, DWORD time) {
    EmitterRecord* record = GetRecord(entity);
    if (record == nullptr)
        return;
    record->nLayer = entity->GetLayer();
    // A zero time stands for the current frame time.
    if (time == 0)
        time = FrameTimeOf(entity);
    Emit(entity, record, time);
    HandBoxToLayer(entity, record, MoveParticles(record));
}

SIZE ParticleEmitter::DrawnSize(const EmitterRecord& record, const Particle& particle) {
    // A nonpositive size means the size of the cut.
    return SIZE{particle.nWidth > 0 ? particle.nWidth : record.nCutWidth,
                particle.nHeight > 0 ? particle.nHeight : record.nCutHeight};
}

RECT ParticleEmitter::DrawnBox(const EmitterRecord& record, const Particle& particle, LONG x, LONG y) {
    // In 64 bits: a particle far out, or of a caller's huge size, gives the
    // box held at the range's ends.
    SIZE size = DrawnSize(record, particle);
    if (particle.nAngle != 0) {
        // A rotated particle takes a square of its bounding radius around its position.
        const long long r = BoundingRadius(size.cx, size.cy);
        return RECT{SaturateToInt(x - r), SaturateToInt(y - r), SaturateToInt(x + r + 1),
                    SaturateToInt(y + r + 1)};
    }
    // Centred on the position. For example, cx 5 gives left x-3 and right x+3.
    const long long left = x - (static_cast<long long>(size.cx) + 1) / 2;
    const long long top = y - (static_cast<long long>(size.cy) + 1) / 2;
    return RECT{SaturateToInt(left), SaturateToInt(top), SaturateToInt(left + size.cx + 1),
                SaturateToInt(top + size.cy + 1)};
}

POINT ParticleEmitter::Position(const Particle& particle) {
    return POINT{SaturateToInt(static_cast<long long>(particle.nOriginX) + particle.nOffsetX),
                 SaturateToInt(static_cast<long long>(particle.nOriginY) + particle.nOffsetY)};
}

LONG ParticleEmitter::RandomTerm(LONG bound) {
    // A value in 0 .. bound-1, or 0 for a nonpositive bound.
    return bound > 0 ? platform::Rand() % bound : 0;
}

Particle* ParticleEmitter::CreateDefault(EmitterParams*) {
    auto* particle = new Particle;
    particle->dOpacity = 1.0;
    particle->nLife = kDefaultLife;
    particle->nVelocityX = RandomTerm(kDefaultVelocity) - kDefaultVelocity / 2;
    particle->nVelocityY = RandomTerm(kDefaultVelocity) - kDefaultVelocity / 2;
    particle->nParam = RandomTerm(kDefaultParam);
    return particle;
}

int ParticleEmitter::UpdateDefault(Particle* particle, EmitterParams*) {
    particle->nOffsetX += particle->nVelocityX;
    particle->nOffsetY += particle->nVelocityY;
    // Opacity falls linearly with life: a life of 50 gives 0.5.
    particle->dOpacity = std::clamp(particle->nLife / static_cast<double>(kDefaultLife), 0.0, 1.0);
    --particle->nLife;
    // A particle born without life would otherwise never die.
    return particle->nLife > 0 ? 1 : 0;
}

Particle* ParticleEmitter::CreateRising(EmitterParams* params) {
    const EmitterParams& p = params != nullptr ? *params : kDefaultParams;
    auto* particle = new Particle;
    particle->dOpacity = 1.0;
    // Life runs from 1 to nLongestLife, spreads are centred on 0, and the speed and acceleration
    // start at 1 or more.
    particle->nLife = RandomTerm(p.nLongestLife) + 1;
    if (p.nSpreadX != 0)
        particle->nOriginX = RandomTerm(p.nSpreadX) - p.nSpreadX / 2;
    if (p.nSpreadY != 0)
        particle->nOriginY = RandomTerm(p.nSpreadY) - p.nSpreadY / 2;
    particle->nVelocityY = RandomTerm(p.nLargestSpeed) + 1;
    particle->nParam = RandomTerm(p.nLargestAccel) + 1;
    return particle;
}

int ParticleEmitter::UpdateRising(Particle* particle, EmitterParams* params) {
    LONG longest = params != nullptr ? params->nLongestLife : kDefaultLife;
    // A caller's speed and acceleration may be any: held, never wrapped.
    particle->nVelocityY = SaturateToInt(static_cast<long long>(particle->nVelocityY) + particle->nParam);
    particle->nOffsetY = SaturateToInt(static_cast<long long>(particle->nOffsetY) - particle->nVelocityY);
    particle->dOpacity =
        std::clamp(particle->nLife / static_cast<double>(std::max<LONG>(longest, 1)), 0.0, 1.0);
    --particle->nLife;
    return particle->nLife > 0 ? 1 : 0;
}
