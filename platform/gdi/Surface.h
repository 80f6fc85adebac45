#pragma once
// A rectangle of 32-bit pixels, bytes blue, green, red, alpha (a little-endian
// 0xAARRGGBB word). Rows run top first; a bottom-up device-independent bitmap
// is the same surface read with a negative stride.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gdi {

class Surface {
public:
    Surface() = default;
    // A zeroed surface; bottomUp stores the last row first in memory.
    Surface(int width, int height, bool bottomUp = false);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsEmpty() const { return m_width <= 0 || m_height <= 0; }
    bool IsBottomUp() const { return m_bottomUp; }

    uint32_t* Row(int y) { return m_pixels.data() + RowIndex(y); }
    const uint32_t* Row(int y) const { return m_pixels.data() + RowIndex(y); }
    uint32_t& At(int x, int y) { return Row(y)[x]; }
    uint32_t At(int x, int y) const { return Row(y)[x]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // The pixels in memory order (first row in memory first).
    uint32_t* Memory() { return m_pixels.data(); }
    const uint32_t* Memory() const { return m_pixels.data(); }
    size_t ByteSize() const { return m_pixels.size() * 4; }

    void Fill(uint32_t pixel);
    // A copy of the part (x, y, w, h) clipped to the surface; outside pixels 0.
    Surface Crop(int x, int y, int width, int height) const;

private:
    size_t RowIndex(int y) const {
        size_t row = m_bottomUp ? static_cast<size_t>(m_height - 1 - y) : static_cast<size_t>(y);
        return row * static_cast<size_t>(m_width);
    }

    int m_width = 0;
    int m_height = 0;
    bool m_bottomUp = false;
    std::vector<uint32_t> m_pixels;
};

// Pixel words of the drawing layer: GDI writes colours with a zero alpha byte,
// as it does on 32-bit device-independent bitmaps.
inline uint32_t PixelFromColorRef(uint32_t colorRef) {
    return ((colorRef & 0xff) << 16) | (colorRef & 0xff00) | ((colorRef >> 16) & 0xff);
}
inline uint32_t ColorRefFromPixel(uint32_t pixel) {
    return ((pixel & 0xff) << 16) | (pixel & 0xff00) | ((pixel >> 16) & 0xff);
}

// Largest surface the layer creates (pixels), so that a wild size from a file
// or a caller fails instead of exhausting memory.
constexpr int64_t kMaxSurfacePixels = 16 * 1024 * 1024;
bool SurfaceSizeAllowed(int64_t width, int64_t height);

} // namespace platform::gdi
