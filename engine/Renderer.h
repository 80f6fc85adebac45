#pragma once
// The screen: draw items in five layers, the background, dirty rectangles
// and the conversion of the frame into the target bitmap.
#include "platform/base/Types.h"

class Renderer {
public:
    // ---- Renderer.
    // ---- End of the renderer.
};
