#pragma once
// Geometry of rotated draw states for culling, collecting and hit testing:
// the corners of a turned box, a point turned into an item's own frame, and
// whether a turned box touches a rectangle.

#include "engine/DrawState.h"
#include "platform/base/Types.h"

// The world point turned back by the state's angle about the state's centre
// (world x, world y), rounded half away from zero.
POINT RotateIntoFrame(POINT point, const struct DrawState& state);

// Whether the state's box, turned by its angle about its screen centre,
// touches rect (screen coordinates): one of its edges crosses or meets an edge
// of rect, its centre lies inside rect, or rect's centre turned into the
// box's frame lies inside the box.
bool RotatedBoxTouchesRect(const struct DrawState& state, const RECT& rect);
