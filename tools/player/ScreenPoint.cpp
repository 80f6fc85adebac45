/*
 * Turns what the engine shows into screen points to click: an entity's middle through the
 * renderer, then view client coordinates through the window.
 */
#include "tools/player/ScreenPoint.h"

#include "engine/Entity.h"
#include "engine/Renderer.h"

bool ViewScreenPoint(HWND view, POINT viewPoint, POINT* out) {
    if (out == nullptr || !::IsWindow(view))
        return false;
    POINT p = viewPoint;
    // ClientToScreen adds the view's screen origin: a view at 100,50 turns 2,2 into 102,52.
    if (!::ClientToScreen(view, &p))
        return false;
    *out = p;
    return true;
}

bool EntityScreenPoint(HWND view, const Entity* entity, POINT* out) {
    if (entity == nullptr || !entity->IsVisible() || !entity->IsAttached() || entity->GetRenderer() == nullptr)
        return false;
    // The entity's position is its middle, in its layer's world coordinates.
    const POINT middle = entity->GetRenderer()->WorldToScreen(entity->GetLayer(), entity->GetX(), entity->GetCenterY());
    return ViewScreenPoint(view, middle, out);
}
