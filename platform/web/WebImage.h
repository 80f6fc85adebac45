#pragma once
// A picture of a web page (an <img>, a background, a list marker): decoded
// from the bytes the server sent, whatever the URL's extension says, into
// 32-bit pixels with alpha, and drawn scaled onto a device context with its
// transparency.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/GdiTypes.h"

namespace platform::web {

class WebImage {
public:
    // The first frame of a BMP, GIF, JPEG, PNG or ICO picture; false when
    // the bytes are none of these or do not decode.
    bool Decode(const std::string& bytes);

    bool IsValid() const { return m_width > 0 && m_height > 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Alpha, red, green, blue (0xAARRGGBB) of a pixel.
    uint32_t At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

    // Draws the picture stretched over the rectangle, blended by its alpha
    // with what is there, within the context's clip.
    void Draw(HDC dc, const RECT& target) const;
    // Draws it as tiles of tileWidth x tileHeight, the first with its corner
    // at (x, y), repeated across and down as asked, within the area: one
    // pass over the area however small the tiles are.
    void DrawTiles(HDC dc, const RECT& area, int x, int y, int tileWidth, int tileHeight, bool repeatX,
                   bool repeatY) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};

} // namespace platform::web
