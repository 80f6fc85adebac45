#include "engine/Renderer.h"

// Drawing one item by its kind, and the pictures the renderer draws from.

ResourceManager* Renderer::FindResourceManager() {
    return nullptr;
}

const ImageInfo* Renderer::FindImage(DWORD) const {
    return nullptr;
}

void Renderer::RenderItem(const DrawItem&, PixelBuffer*) {}
