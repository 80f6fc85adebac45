#pragma once
// The plane kind (4096): an entity drawn from its own 32-bit pixel buffer,
// which can be filled, drawn on and written on with marked-up text.
//
// Stored entities keep the base class, so the operations take the entity;
// each does nothing (or answers 0) when the entity carries no plane.

#include "engine/Entity.h"
#include "engine/PlaneRecord.h"

struct ImageDesc;
struct ImageInfo;

// What the drawing operations answer when they drew.
constexpr int kPlaneDrawn = 999999;

class Plane : public Entity {
public:
    Plane();

    // Frees the pixel buffer and the record.
    static void FreeData(void* record, DWORD size);
    static PlaneRecord* GetRecord(const Entity* entity);
    // Whether a plane of width x height may be made (1-kPlaneMaxSide a side).
    static bool IsValidSize(LONG width, LONG height);

    // Builds the plane's record with a fresh buffer, sets the entity's size
    // and clears the plane; 0 (with a log line) when a side is outside
    // 1-kPlaneMaxSide.
    static int Create(Entity* entity, LONG width, LONG height, DWORD fillColor);
    static void Clear(Entity* entity);
    static void SetFillColor(Entity* entity, DWORD color);
    static void SetBackColor(Entity* entity, DWORD color);
    static void SetPixel(Entity* entity, LONG x, LONG y, DWORD color);
    static void DrawBorder(Entity* entity, DWORD color);
    static void ReplaceColor(Entity* entity, DWORD from, DWORD to);
    // Resamples to the new size (nearest neighbour); refused unless both sides
    // lie in 1-kPlaneMaxSide and the size changes.
    static void Resize(Entity* entity, LONG width, LONG height);
    static DWORD* GetPixels(const Entity* entity);
    // Marked-up text at (x, y) with the plane's style; key-coloured pixels
    // become transparent afterwards.
    static void WriteText(Entity* entity, LONG x, LONG y, const char* text);
    // Resizes the plane to the measured size of the text, each side clamped
    // into 1-kPlaneMaxSide (a long text is cut off, never refused).
    static void FitToText(Entity* entity, const char* text);
    // Draws the rectangle (srcX, srcY, srcWidth, srcHeight) of picture resId
    // into the plane with its top-left corner at (x, y), scaled to width x
    // height (0: the plane's width or height) and turned by angle degrees.
    // kPlaneDrawn, or 0 when nothing is drawn: resource id 0 or unknown, a
    // size outside 1-kPlaneMaxDrawSide, a box wholly outside the plane.
    static int DrawImage(Entity* entity, LONG x, LONG y, DWORD resId, LONG srcX, LONG srcY, LONG srcWidth,
                         LONG srcHeight, LONG width, LONG height, double angle, double opacity,
                         DWORD backColor);
    // The same with the picture's descriptor (its resource and rectangle).
    static int DrawImage(Entity* entity, LONG x, LONG y, const ImageDesc& desc, LONG width, LONG height,
                         double angle, double opacity, DWORD backColor);
    // The same with a picture at hand.
    static int DrawImageInfo(Entity* entity, LONG x, LONG y, const ImageInfo* image, LONG srcX, LONG srcY,
                             LONG srcWidth, LONG srcHeight, LONG width, LONG height, double angle,
                             double opacity, DWORD backColor);
    // The plane writes with font (not owned); takeStyle copies its style.
    static void SetOwnFont(Entity* entity, CMarkupFont* font, int takeStyle);
    static void SetTextColor(Entity* entity, DWORD color);
    static void SetFont(Entity* entity, int size, int weight, const char* face);

    // A Windows colour word 0x00BBGGRR as a plane pixel 0xAARRGGBB: opaque,
    // or with alpha 0 when it is the key colour.
    static DWORD ColorToPixel(DWORD color, DWORD keyColor);
    // Pixels whose blue, green and red are the key colour's get alpha 0.
    static void KeyToTransparent(PlaneRecord* record);
};
