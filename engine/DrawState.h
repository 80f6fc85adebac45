#pragma once
// The draw state of an entity, shared between the entity and its draw item:
// where and how big it is on the screen, its angle, flags and clip rectangle.

#include "platform/base/Types.h"

// Draw flags.
#define DRAW_CLIP 0x2          // draw only inside the clip rectangle
#define DRAW_PIXELHIT 0x4      // hit testing looks at the pixel under the mouse
#define DRAW_OVEROPAQUE 0x8    // draw only over target pixels whose alpha is 255
#define DRAW_SMOOTH 0x20       // rotated drawing samples bilinearly
#define DRAW_INVERT 0x800      // inverted silhouette under the opaque pixels
#define DRAW_INVIEW 0x10000010 // both bits set while the item is in view

struct DrawState {
    double dAngle = 0.0; // degrees
    LONG nScreenX = 0;   // centre on the screen, written by the layer's cull test
    LONG nScreenY = 0;
    DWORD dwSpare = 0;
    LONG nX = 0; // centre in the world
    LONG nY = 0;
    LONG nZ = 0;
    LONG nWidth = 0;
    LONG nHeight = 0;
    LONG nRadius = 0; // bounding radius; computed where needed when below 1
    DWORD dwFlags = 0;
    RECT rcClip;
};
