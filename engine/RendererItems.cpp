#include "engine/Renderer.h"

// Drawing one item by its kind, and the pictures the renderer draws from.

#include <algorithm>

#include "engine/Animation.h"
#include "engine/AnimationRecord.h"
#include "engine/Blitters.h"
#include "engine/Entity.h"
#include "engine/ParticleEmitter.h"
#include "engine/ParticleEmitterRecord.h"
#include "engine/PixelLib.h"
#include "engine/PlaneRecord.h"
#include "engine/PointSetRecord.h"
#include "engine/ReferenceRecord.h"
#include "engine/ResourceManager.h"
#include "engine/SpriteRecord.h"

ResourceManager* Renderer::FindResourceManager() {
    return ResourceManager::GetInstance();
}

const ImageInfo* Renderer::FindImage(DWORD imageId) const {
    if (imageId == 0 || m_pResources == nullptr)
        return nullptr;
    return m_pResources->GetImageInfo(imageId);
}

void Renderer::RenderItem(const DrawItem& item, PixelBuffer* target) {
    const EntityKindHeader* header = item.KindHeader();
    if (header != nullptr && item.pLiveState != nullptr)
        DrawKind(*header, item, target, 0);
}

// Draws item with the pixels that header describes: its own header, or the
// header of the item a reference names (a reference to a reference draws
// nothing, so no chain of references can loop).
void Renderer::DrawKind(const EntityKindHeader& header, const DrawItem& item, PixelBuffer* target,
                        int depth) {
    struct DrawState* state = item.pLiveState;
    double alpha = item.dAlpha;
    if (header.pRecord == nullptr)
        return;
    switch (header.dwKind) {
    case ENTITY_SPRITE: {
        const auto* sprite = static_cast<const SpriteRecord*>(header.pRecord);
        if (sprite->dwResId == 0)
            return;
        BlitImage(target, state, FindImage(sprite->dwResId), sprite->nSrcX, sprite->nSrcY, sprite->nWidth,
                  sprite->nHeight, alpha, sprite->dwBackColor);
        return;
    }
    case ENTITY_ANIMATION: {
        auto* player = static_cast<AnimPlayer*>(header.pRecord);
        if (player->dwFlags & ANIM_RENDERER)
            Animation::StepPlayer(player, m_dwFrameTime);
        if (player->dwResId == 0)
            return;
        BlitImage(target, state, FindImage(player->dwResId), player->nSrcX, player->nSrcY, player->nWidth,
                  player->nHeight, alpha, kNoColour);
        return;
    }
    case ENTITY_POINTSET:
        DrawPointSet(header, item, target);
        return;
    case ENTITY_REFERENCE: {
        const auto* reference = static_cast<const ReferenceRecord*>(header.pRecord);
        const CRenderLayer* layer = GetLayer(reference->nLayer);
        const DrawItem* other = layer ? layer->FindItem(reference->dwItem) : nullptr;
        const EntityKindHeader* otherHeader = other ? other->KindHeader() : nullptr;
        if (otherHeader != nullptr && depth == 0)
            DrawKind(*otherHeader, item, target, depth + 1);
        return;
    }
    case ENTITY_PLANE: {
        const auto* plane = static_cast<const PlaneRecord*>(header.pRecord);
        if (plane->pPixels == nullptr || plane->nWidth < 1 || plane->nHeight < 1 || plane->nWidth > 0xFFFF ||
            plane->nHeight > 0xFFFF)
            return;
        m_scratchImage.wWidth = static_cast<WORD>(plane->nWidth);
        m_scratchImage.wHeight = static_cast<WORD>(plane->nHeight);
        m_scratchImage.wFrames = 1;
        m_scratchImage.pPixels = reinterpret_cast<BYTE*>(plane->pPixels);
        m_scratchImage.dwSize = plane->dwBytes;
        m_scratchImage.dwFlags = IMG_ALPHA;
        BlitImage(target, state, &m_scratchImage, 0, 0, plane->nWidth, plane->nHeight, alpha,
                  plane->dwBackColor);
        // The scratch record never owns the plane's pixels.
        m_scratchImage.pPixels = nullptr;
        return;
    }
    case ENTITY_EMITTER:
        DrawParticles(header, item, target);
        return;
    default:
        return;
    }
}

// The points inside the view's world rectangle (cut to the state's clip
// rectangle with DRAW_CLIP), the view's top-left world point at the target's
// top-left pixel.
void Renderer::DrawPointSet(const EntityKindHeader& header, const DrawItem& item, PixelBuffer* target) {
    const struct DrawState& state = *item.pLiveState;
    POINT origin;
    origin.x = m_view.nCameraX - m_view.nHalfWidth;
    origin.y = m_view.nCameraY - m_view.nHalfHeight;
    RECT visible;
    visible.left = origin.x;
    visible.top = origin.y;
    visible.right = origin.x + target->nWidth;
    visible.bottom = origin.y + target->nHeight;
    if (state.dwFlags & DRAW_CLIP) {
        visible.left = std::max(visible.left, state.rcClip.left);
        visible.top = std::max(visible.top, state.rcClip.top);
        visible.right = std::min(visible.right, state.rcClip.right);
        visible.bottom = std::min(visible.bottom, state.rcClip.bottom);
        if (visible.left >= visible.right || visible.top >= visible.bottom)
            return;
    }
    DrawPointList(target, origin, visible, static_cast<const PointSetData*>(header.pRecord), item.dAlpha);
}

// Every particle shows the emitter's cut-out at its position in the emitter's
// layer, at its own size (the cut's where it gives none), turned by its angle
// and at its opacity: pictures with alpha blend by their alpha, the others
// are keyed, each drawn rotated when the angle is not 0.
void Renderer::DrawParticles(const EntityKindHeader& header, const DrawItem&, PixelBuffer* target) {
    const auto* emitter = static_cast<const EmitterRecord*>(header.pRecord);
    const CRenderLayer* layer = GetLayer(emitter->nLayer);
    if (layer == nullptr || emitter->pCut == nullptr || emitter->nCutWidth < 1 || emitter->nCutHeight < 1 ||
        emitter->nCutWidth > 0xFFFF || emitter->nCutHeight > 0xFFFF)
        return;
    // The cut as a picture of one frame; its transparent pixels (alpha 0) are
    // the key of the keyed blitters.
    ImageInfo cut;
    cut.wWidth = static_cast<WORD>(emitter->nCutWidth);
    cut.wHeight = static_cast<WORD>(emitter->nCutHeight);
    cut.wFrames = 1;
    cut.pPixels = reinterpret_cast<BYTE*>(emitter->pCut);
    cut.dwSize = static_cast<DWORD>(emitter->nCutWidth) * static_cast<DWORD>(emitter->nCutHeight) * 4;
    cut.dwFlags = (emitter->dwImageFlags & IMG_ALPHA) != 0 ? IMG_ALPHA : IMG_TRANSPARENT;
    for (const Particle* particle = emitter->pFirst; particle != nullptr; particle = particle->pNext) {
        const POINT position = ParticleEmitter::Position(*particle);
        POINT at = layer->WorldToScreen(position.x, position.y);
        SIZE size = ParticleEmitter::DrawnSize(*emitter, *particle);
        struct DrawState state;
        state.nScreenX = at.x;
        state.nScreenY = at.y;
        state.nX = at.x;
        state.nY = at.y;
        state.nWidth = size.cx;
        state.nHeight = size.cy;
        state.dAngle = particle->nAngle;
        BlitImage(target, &state, &cut, 0, 0, emitter->nCutWidth, emitter->nCutHeight, particle->dOpacity,
                  kNoColour);
    }
}
