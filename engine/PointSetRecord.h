#pragma once
// The kind data of a point set entity (kind 256): single coloured pixels in
// world coordinates, kept in a block pool, drawn by the renderer.

#include "engine/BlockPool.h"
#include "engine/PixelBuffer.h"
#include "platform/base/Types.h"

constexpr DWORD kPointSetRecordSize = 36;
// The block pool of a point set: 16-byte blocks, 32 per chunk.
constexpr DWORD kPointSetBlockSize = 16;
constexpr DWORD kPointSetBlocksPerChunk = 32;

struct PointSetPoint {
    LONG nX = 0; // world
    LONG nY = 0;
    BYTE b = 0;
    BYTE g = 0;
    BYTE r = 0;
    BYTE a = 0;
    PointSetPoint* pNext = nullptr; // null ends the list
};

struct PointSetData {
    BlockPool* pPool = nullptr;
    PointSetPoint* pFirst = nullptr;
    DWORD dwReserved[7] = {};
};

// Draws the points of data that lie in the world rectangle rect (left <= x <
// right, top <= y < bottom) into target, the world point origin landing on the
// target's top-left pixel; opacity 1.0 keeps each point's own alpha.
void DrawPointList(PixelBuffer* target, POINT origin, const RECT& rect, const PointSetData* data,
                   double opacity);
