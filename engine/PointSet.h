#pragma once
// The point set kind (256): single coloured pixels in world coordinates,
// taken from a block pool and drawn by the renderer.

#include "engine/Entity.h"
#include "engine/PointSetRecord.h"

class PointSet : public Entity {
public:
    PointSet();

    // With del nonzero destroys the pool (every point with it) and the data.
    static void FreeData(void* data, DWORD del);
    static PointSetData* GetData(const Entity* entity);
    // Frees earlier data, then builds empty data with a fresh pool.
    static void InitData(Entity* entity);
    // Takes a point from the pool and puts it first in the list; null when
    // the entity has no point set or the pool is exhausted.
    static PointSetPoint* AddPoint(Entity* entity, LONG x, LONG y, BYTE b, BYTE g, BYTE r, BYTE a);
};
