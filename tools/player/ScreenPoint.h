#pragma once
// Where a person clicks to hit something the engine shows: the middle of the
// entity, in screen coordinates, through the view that hosts the engine.

#include "platform/win.h"

class Entity;

// False (and *out unchanged) when there is nothing to click: no entity, one
// that is hidden or not on a layer, or a view that is not a window.
bool EntityScreenPoint(HWND view, const Entity* entity, POINT* out);

// The same for a point of the view (engine coordinates are the view's
// client coordinates).
bool ViewScreenPoint(HWND view, POINT viewPoint, POINT* out);
