#pragma once
// Scenes for the renderer's tests and benchmark, built straight from draw
// states and kind records (what the entities would hang off themselves):
// pictures are written as PNG files into a folder and registered with the
// resource manager, sprites and planes are added to a renderer's layers.

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/Entity.h"
#include "engine/PixelLib.h"
#include "engine/PlaneRecord.h"
#include "engine/ReferenceRecord.h"
#include "engine/Renderer.h"
#include "engine/ResourceManager.h"
#include "engine/SpriteRecord.h"
#include "platform/imaging/PngWriter.h"

namespace render_test {

// One entity's share of a scene: its draw state and kind data.
struct SceneItem {
    int nLayer = 1;
    DWORD dwHandle = 0;
    DWORD dwEntityId = 0;
    double dAlpha = 1.0;
    struct DrawState state;
    EntityKindHeader header;
    EntityKindHeader* pHeader = &header;
    SpriteRecord sprite;
    PlaneRecord plane;
    ReferenceRecord reference;
    std::vector<DWORD> pixels; // a plane's pixels
};

class RenderScene {
public:
    // folder: an existing folder for the pictures, ending with '/'.
    explicit RenderScene(std::string folder) : m_folder(std::move(folder)) {}

    // Writes a width x height picture (pixels 0xAARRGGBB) and registers it.
    DWORD AddPicture(const std::string& name, LONG width, LONG height, bool withAlpha,
                     const std::function<DWORD(LONG x, LONG y)>& pixel) {
        std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
        for (LONG y = 0; y < height; ++y)
            for (LONG x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * width + x] = pixel(x, y);
        std::string path = m_folder + name + ".png";
        if (!platform::imaging::SavePng(path, reinterpret_cast<const uint8_t*>(pixels.data()), width, height,
                                        width * 4, withAlpha))
            return 0;
        return ResourceManager::GetInstance()->Register(path.c_str(), name.c_str(), ".imge", 1, 0);
    }

    SceneItem& AddSprite(Renderer& renderer, int layer, DWORD imageId, LONG srcX, LONG srcY, LONG width,
                         LONG height, LONG x, LONG y, LONG z) {
        SceneItem& item = NewItem(x, y, z, width, height);
        item.header.dwKind = ENTITY_SPRITE;
        item.header.dwResId = imageId;
        item.header.pRecord = &item.sprite;
        item.sprite.dwResId = imageId;
        item.sprite.nSrcX = srcX;
        item.sprite.nSrcY = srcY;
        item.sprite.nWidth = width;
        item.sprite.nHeight = height;
        return Attach(renderer, layer, item);
    }

    SceneItem& AddPlane(Renderer& renderer, int layer, LONG width, LONG height, LONG x, LONG y, LONG z,
                        const std::function<DWORD(LONG x, LONG y)>& pixel) {
        SceneItem& item = NewItem(x, y, z, width, height);
        item.pixels.resize(static_cast<size_t>(width) * height);
        for (LONG py = 0; py < height; ++py)
            for (LONG px = 0; px < width; ++px)
                item.pixels[static_cast<size_t>(py) * width + px] = pixel(px, py);
        item.header.dwKind = ENTITY_PLANE;
        item.header.pRecord = &item.plane;
        item.plane.nWidth = width;
        item.plane.nHeight = height;
        item.plane.pPixels = item.pixels.data();
        item.plane.dwBytes = static_cast<DWORD>(item.pixels.size() * 4);
        return Attach(renderer, layer, item);
    }

    SceneItem& AddReference(Renderer& renderer, int layer, const SceneItem& target, LONG x, LONG y, LONG z) {
        SceneItem& item = NewItem(x, y, z, target.state.nWidth, target.state.nHeight);
        item.header.dwKind = ENTITY_REFERENCE;
        item.header.pRecord = &item.reference;
        item.reference.dwItem = target.dwHandle;
        item.reference.nLayer = target.nLayer;
        return Attach(renderer, layer, item);
    }

    // Pushes a changed state to the renderer, as Entity::Refresh does.
    static void Refresh(Renderer& renderer, SceneItem& item) {
        item.state.nRadius = BoundingRadius(item.state.nWidth, item.state.nHeight);
        renderer.UpdateItem(item.nLayer, item.dwHandle, 2, 0, item.dAlpha, &item.state);
    }

private:
    SceneItem& NewItem(LONG x, LONG y, LONG z, LONG width, LONG height) {
        m_items.emplace_back();
        SceneItem& item = m_items.back();
        item.pHeader = &item.header;
        item.dwEntityId = ++m_lastId;
        item.state.nX = x;
        item.state.nY = y;
        item.state.nZ = z;
        item.state.nWidth = width;
        item.state.nHeight = height;
        item.state.nRadius = BoundingRadius(width, height);
        return item;
    }
    SceneItem& Attach(Renderer& renderer, int layer, SceneItem& item) {
        item.nLayer = layer;
        item.dwHandle =
            renderer.AddItem(layer, "", item.dwEntityId, 0, &item.state, item.dAlpha, 1, &item.pHeader);
        return item;
    }

    std::string m_folder;
    std::deque<SceneItem> m_items;
    DWORD m_lastId = 0;
};

} // namespace render_test
