#pragma once
// The kind record of a sprite entity (kind 1): a rectangle of a picture
// resource, its current frame and the back colour handed to the blitter.

#include "platform/base/Types.h"

// Bytes the sprite's record counts in its kind header.
constexpr DWORD kSpriteRecordSize = 32;
// Duration of a frame of a picture that keeps no durations.
constexpr DWORD kSpriteDefaultFrameMs = 100;

struct SpriteRecord {
    DWORD dwResId = 0; // picture resource id, 0 = none
    LONG nSrcX = 0;
    LONG nSrcY = 0;
    LONG nWidth = 0;
    LONG nHeight = 0;
    DWORD dwBackColor = 0xff00ff; // handed to the blitter; 0xff00ff = none
    DWORD dwFrame = 0;            // current frame index (a 16-bit value)
    // The picture is not kept here: it is looked up by dwResId wherever it is
    // read (Sprite::ImageOf), so that registering the name again or releasing
    // the resource never leaves a sprite holding a freed picture.
};
