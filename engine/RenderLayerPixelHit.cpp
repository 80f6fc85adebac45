#include "engine/RenderLayer.h"

// Pixel hits: whether the pixel of an item's picture under a point is opaque.
// The point is relative to the item's top-left corner; a point that falls
// outside the picture or the plane (an item drawn larger than its picture)
// is a miss.

#include <cstdint>

#include "engine/Entity.h"
#include "engine/ImageInfo.h"
#include "engine/PlaneRecord.h"
#include "engine/Sprite.h"
#include "engine/SpriteRecord.h"

namespace {

bool SpritePixelIsOpaque(const SpriteRecord& sprite, LONG x, LONG y) {
    const ImageInfo* image = Sprite::ImageOf(&sprite);
    if (image == nullptr || image->pPixels == nullptr || image->wWidth == 0)
        return false;
    if (x < 0 || y < 0 || x >= image->wWidth || y >= image->wHeight)
        return false;
    bool palettized = (image->dwFlags & (IMG_PALETTE | IMG_NAMEDPALETTE)) != 0;
    size_t pixelBytes = !palettized ? 4 : (image->dwFlags & IMG_ALPHA) ? 2 : 1;
    size_t frame = image->wFrames > 1 ? (sprite.dwFrame & 0xFFFF) % image->wFrames : 0;
    size_t row = frame * image->wHeight + static_cast<size_t>(y);
    size_t at = (row * image->wWidth + static_cast<size_t>(x)) * pixelBytes;
    if (at + pixelBytes > image->dwSize)
        return false;
    const BYTE* pixel = image->pPixels + at;
    switch (pixelBytes) {
    case 4:
        return pixel[3] != 0;
    case 2:
        return pixel[0] != image->dwKeyValue && pixel[1] != 0;
    default:
        return pixel[0] != image->dwKeyValue;
    }
}

bool PlanePixelIsOpaque(const PlaneRecord& plane, LONG x, LONG y) {
    if (plane.pPixels == nullptr || x < 0 || y < 0 || x >= plane.nWidth || y >= plane.nHeight)
        return false;
    size_t at = static_cast<size_t>(y) * plane.nWidth + static_cast<size_t>(x);
    if ((at + 1) * 4 > plane.dwBytes)
        return false;
    return (plane.pPixels[at] >> 24) != 0;
}

} // namespace

bool CRenderLayer::HitsPixel(const DrawItem& item, LONG x, LONG y) const {
    const EntityKindHeader* header = item.KindHeader();
    if (header == nullptr || header->pRecord == nullptr)
        return false;
    switch (header->dwKind) {
    case ENTITY_SPRITE:
        return SpritePixelIsOpaque(*static_cast<const SpriteRecord*>(header->pRecord), x, y);
    case ENTITY_PLANE:
        return PlanePixelIsOpaque(*static_cast<const PlaneRecord*>(header->pRecord), x, y);
    default:
        return false;
    }
}
