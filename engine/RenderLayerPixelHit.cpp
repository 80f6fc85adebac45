#include "engine/RenderLayer.h"

// Pixel hits: whether the pixel of an item's picture under a point is opaque.

bool CRenderLayer::HitsPixel(const DrawItem&, LONG, LONG) const {
    return false;
}
