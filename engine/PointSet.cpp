/*
 * Keeps point-set entities: InitData attaches data holding a block pool, and AddPoint places each
 * point in the pool's newest block and links it at the head of a singly linked list. TakePoint
 * shares one piece of state, the per-block count in dwReserved[0], which must be reset whenever a
 * new block is added. FreeData deletes the pool and the data together. DrawPointList walks the
 * list and writes each point inside a world rectangle into a pixel buffer, blending by the point's
 * alpha times the opacity.
 */
#include "engine/PointSet.h"

#include <algorithm>
#include <new>

#include "engine/SpriteKindData.h"

namespace {

// dwReserved[0] of the data counts the points taken from the pool's first
// (newest) block; the pool hands out no memory itself.
constexpr int kTakenInFirstBlock = 0;

PointSetPoint* TakePoint(PointSetData* data) {
    BlockPool* pool = data->pPool;
    BlockPool::Block* block = pool->GetFirstBlock();
    DWORD& taken = data->dwReserved[kTakenInFirstBlock];
    // Points are laid out back to back in the first block; when one more would pass the block's
    // dwSize, a fresh block is added and the count restarts at zero.
    if (block == nullptr || (taken + 1) * sizeof(PointSetPoint) > block->dwSize) {
        block = pool->AddBlock();
        if (block == nullptr)
            return nullptr;
        taken = 0;
    }
    BYTE* at = block->pFree + taken * sizeof(PointSetPoint);
    ++taken;
    return new (at) PointSetPoint;
}

// Divides by 256, not 255, so weight 255 does not give the point's value exactly: point 200 over
// target 0 gives 51000 >> 8 = 199.
BYTE Blend(BYTE point, BYTE target, DWORD weight) {
    return static_cast<BYTE>((point * weight + target * (255 - weight)) >> 8);
}

} // namespace

PointSet::PointSet() : Entity(ENTITY_POINTSET, &PointSet::FreeData) {}

void PointSet::FreeData(void* data, DWORD del) {
    auto* points = static_cast<PointSetData*>(data);
    // With del zero the data is left untouched.
    if (points == nullptr || del == 0)
        return;
    delete points->pPool;
    delete points;
}

PointSetData* PointSet::GetData(const Entity* entity) {
    return KindRecordOf<PointSetData>(entity, ENTITY_POINTSET);
}

void PointSet::InitData(Entity* entity) {
    if (entity == nullptr)
        return;
    auto* data = new PointSetData;
    data->pPool = new BlockPool;
    data->pPool->Create(kPointSetBlockSize, kPointSetBlocksPerChunk);
    AttachKindHeader(entity, ENTITY_POINTSET, 0, kPointSetRecordSize, 0, 0, data, 2);
}

PointSetPoint* PointSet::AddPoint(Entity* entity, LONG x, LONG y, BYTE b, BYTE g, BYTE r, BYTE a) {
    PointSetData* data = GetData(entity);
    if (data == nullptr)
        return nullptr;
    PointSetPoint* point = TakePoint(data);
    if (point == nullptr)
        return nullptr;
    point->nX = x;
    point->nY = y;
    point->b = b;
    point->g = g;
    point->r = r;
    point->a = a;
    // Newest points come first, so drawing runs in reverse insertion order.
    point->pNext = data->pFirst;
    data->pFirst = point;
    return point;
}

void DrawPointList(PixelBuffer* target, POINT origin, const RECT& rect, const PointSetData* data,
                   double opacity) {
    if (target == nullptr || target->pPixels == nullptr || data == nullptr)
        return;
    // The opacity becomes a byte: held to [0, 1] first (not a number: 0).
    DWORD factor = opacity > 0.0 ? static_cast<DWORD>(std::min(opacity, 1.0) * 255) : 0;
    for (const PointSetPoint* point = data->pFirst; point != nullptr; point = point->pNext) {
        if (point->nX < rect.left || point->nX >= rect.right || point->nY < rect.top ||
            point->nY >= rect.bottom)
            continue;
        // The difference is taken in 64 bits so LONG coordinates far from the origin cannot
        // overflow.
        long long tx = static_cast<long long>(point->nX) - origin.x;
        long long ty = static_cast<long long>(point->nY) - origin.y;
        if (tx < 0 || ty < 0 || tx >= target->nWidth || ty >= target->nHeight)
            continue;
        BYTE* pixel = reinterpret_cast<BYTE*>(target->pPixels + ty * target->nWidth + tx);
        // For example, alpha 200 at opacity 0.5 gives factor 127 and weight (200 * 127) >> 8 = 99.
        DWORD weight = factor == 255 ? point->a : (point->a * factor) >> 8;
        // A fully opaque point is copied directly, because Blend would lose one step.
        if (factor == 255 && point->a == 255) {
            pixel[0] = point->b;
            pixel[1] = point->g;
            pixel[2] = point->r;
        } else {
            pixel[0] = Blend(point->b, pixel[0], weight);
            pixel[1] = Blend(point->g, pixel[1], weight);
            pixel[2] = Blend(point->r, pixel[2], weight);
        }
        // The written pixel is always marked opaque, whatever was blended.
        pixel[3] = 255;
    }
}
