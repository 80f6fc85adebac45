#pragma once
// The pixel library's entry points: BlitImage draws a rectangle of a picture
// into a 32-bit pixel buffer at an entity's draw state (scaled to the state's
// size, rotated by its angle, clipped, keyed or blended), and the nearest-
// neighbour scalers that planes and BlitImage use.

#include <memory>

#include "engine/DrawState.h"
#include "engine/ImageInfo.h"
#include "engine/PixelBuffer.h"
#include "platform/base/Types.h"

// Draws the source rectangle (srcX, srcY, srcWidth, srcHeight) of image into
// target, centred on the state's screen position at the state's size. Frames
// are stacked, so srcY may reach into any frame. Nothing is drawn for a
// negative source origin, a state size below 1, an empty rectangle after
// clamping to the image, an opacity at or below 0, or a non-finite angle. A
// palettized image without palette is logged and not drawn. The state's radius
// is computed and stored when it is below 1 and the image is drawn rotated.
void BlitImage(PixelBuffer* target, DrawState* state, const ImageInfo* image, LONG srcX, LONG srcY,
               LONG srcWidth, LONG srcHeight, double opacity, DWORD backColour);

// A new width x height copy of a 32-bit image, nearest neighbour (an equal size
// is a plain copy); null when a side of either size is below 1.
std::unique_ptr<DWORD[]> ScaleImage32(const DWORD* pixels, LONG width, LONG height, LONG newWidth,
                                      LONG newHeight);
// A new newWidth x newHeight copy of the rectangle (x, y, width, height) of a
// palettized image of stride x rows pixels, one byte per pixel, two with
// IMG_ALPHA in flags; null when a size is below 1 or the rectangle is not
// inside the image.
std::unique_ptr<BYTE[]> ScaleIndexed(const BYTE* pixels, LONG stride, LONG rows, LONG x, LONG y, LONG width,
                                     LONG height, LONG newWidth, LONG newHeight, DWORD flags);

// (int)(sqrt(((width+1)/2)^2 + ((height+1)/2)^2) + 0.5) with integer halves;
// 0 when a side is below 1.
LONG BoundingRadius(LONG width, LONG height);
// The rectangle the state draws into: centre +/- radius when the angle is not
// 0 (the radius is computed and stored when below 1), otherwise the box of
// the state's size around its centre.
RECT DrawBoundsOfState(DrawState* state);
// The state's clip rectangle in target coordinates (the clip is kept in world
// coordinates, so it is moved by screen - world), cut to the target.
RECT ClipRectOfState(const PixelBuffer& target, const DrawState& state);
