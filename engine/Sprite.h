#pragma once
// The sprite kind (1): an entity drawn from a rectangle of a picture
// resource, with the picture's frames stacked vertically.
//
// Stored entities keep the base class, so the operations take the entity;
// each does nothing (or answers 0) when the entity carries no sprite.
// Frame numbers wrap into the picture's frame range, negative ones too.

#include "engine/Entity.h"
#include "engine/ImageInfo.h"
#include "engine/SpriteRecord.h"

class Sprite : public Entity {
public:
    Sprite();

    static void FreeData(void* record, DWORD size);
    static SpriteRecord* GetRecord(const Entity* entity);
    // The sprite's picture as the resource manager holds it now (loaded on
    // demand); null without a picture or when its id is no longer registered.
    static const ImageInfo* ImageOf(const SpriteRecord* record);
    static const ImageInfo* GetImage(const Entity* entity) { return ImageOf(GetRecord(entity)); }

    // Builds the record on first use and sets picture, source rectangle,
    // frame 0 and back colour; the picture is looked up when resId is nonzero
    // (null when it is not registered). Answers the back colour.
    static DWORD Set(Entity* entity, DWORD resId, LONG srcX, LONG srcY, LONG width, LONG height,
                     DWORD backColor);
    // Set; the name is not kept.
    static DWORD Create(Entity* entity, DWORD resId, LONG srcX, LONG srcY, LONG width, LONG height,
                        const char* name, DWORD backColor);
    static void SetBackColor(Entity* entity, DWORD color);
    static DWORD GetBackColor(const Entity* entity);

    static int GetFrame(const Entity* entity);
    // The picture's frame count; 0 without a picture.
    static int GetFrameCount(const Entity* entity);
    // Selects frame (index AND 0xFFFF) modulo the frame count and refreshes;
    // answers its duration (0 when the picture keeps none or there is none).
    static DWORD SetFrame(Entity* entity, int index);
    // The next frame, refreshed only when the entity is in view and visible.
    static DWORD NextFrame(Entity* entity);
    // kSpriteDefaultFrameMs when the picture keeps no durations; 0 without one.
    static DWORD GetFrameDuration(const Entity* entity, int index);
    // The sum of all frames' durations with at least 2 frames, else 0.
    static DWORD GetTotalDuration(const Entity* entity);
    // The durations of frames from .. to - 1; 0 with fewer than 2 frames, when
    // to is not below the frame count or when from equals to.
    static DWORD GetDurationBetween(const Entity* entity, int from, int to);
    // Selects the frame shown t ms into the loop of all frames; 0 when it is
    // already current, when t is 0 or when the frames take no time.
    static DWORD SetFrameAtTime(Entity* entity, DWORD t);
};
